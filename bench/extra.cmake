# The scheduler benchmark runs over the scripted test processors.
if(TARGET bench_scheduler)
  target_link_libraries(bench_scheduler PRIVATE kizo_testsupport)
  target_include_directories(bench_scheduler PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
