# The ROM-loading report reads its folder through the test file access until
# the file layer reaches the core.
if(TARGET romload_report)
  target_link_libraries(romload_report PRIVATE kizo_testsupport)
  target_include_directories(romload_report PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endif()
