# Tools that run on the scripted test processors (scheduler demo) or read a
# ROM folder through the test file access (ROM-loading report).
foreach(tool scheduler_demo romload_report)
  if(TARGET ${tool})
    target_link_libraries(${tool} PRIVATE kizo_testsupport)
    target_include_directories(${tool} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  endif()
endforeach()
