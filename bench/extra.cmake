# The scheduler benchmark runs over the scripted test processors.
if(TARGET bench_scheduler)
  target_link_libraries(bench_scheduler PRIVATE kizo_testsupport)
  target_include_directories(bench_scheduler PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# The mixer benchmark drives the sound system over the headless audio output.
if(TARGET bench_mixer)
  target_link_libraries(bench_mixer PRIVATE kizo_sound kizo_testsupport)
  target_include_directories(bench_mixer PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
# The CPS video benchmark draws through the boards' video.
if(TARGET bench_cps_video)
  target_link_libraries(bench_cps_video PRIVATE kizo_video)
  target_include_directories(bench_cps_video PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
