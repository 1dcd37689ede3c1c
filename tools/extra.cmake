# The scheduler demo runs a board of the scripted test processors.
if(TARGET scheduler_demo)
  target_link_libraries(scheduler_demo PRIVATE kizo_testsupport)
  target_include_directories(scheduler_demo PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
