# The fuzz targets of the zip reader and of the PNG reader. Everywhere: a
# driver that mutates inputs built in it, run briefly as a test (under the
# sanitizers in their build); with clang and -DKIZO_FUZZ=ON also the libFuzzer
# builds for long runs, e.g. build-fuzz/tests/base_libfuzzer_png -runs=1000000.
foreach(reader zip png)
  add_executable(base_fuzz_${reader} ${dir}/fuzz_${reader}.cpp ${dir}/fuzz_${reader}_main.cpp)
  target_link_libraries(base_fuzz_${reader} PRIVATE kizo_base kizo_testsupport kizo_osd_headless ZLIB::ZLIB)
  target_include_directories(base_fuzz_${reader} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${dir})
  add_test(NAME base_fuzz_${reader}_short COMMAND base_fuzz_${reader} 20000)
  set_tests_properties(base_fuzz_${reader}_short PROPERTIES LABELS base)
  kizo_libfuzzer_target(base_libfuzzer_${reader} SOURCES ${dir}/fuzz_${reader}.cpp LIBS kizo_base ZLIB::ZLIB)
endforeach()

# libpng is the PNG tests' oracle; nothing outside the tests links it.
find_package(PNG REQUIRED)
target_link_libraries(base_test_png PRIVATE PNG::PNG)

# The PNG reader's tests and its fuzz run also answer to "png".
set(png_labels_script ${CMAKE_CURRENT_BINARY_DIR}/base_png_labels.cmake)
file(WRITE ${png_labels_script} [=[
foreach(t IN LISTS base_test_png_TESTS)
  set_tests_properties("${t}" PROPERTIES LABELS "base;png")
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${png_labels_script})
set_tests_properties(base_fuzz_png_short PROPERTIES LABELS "base;png")

# A lookup that waits on a FIFO named like a file fails its test through this
# timeout.
set(fileio_timeout_script ${CMAKE_CURRENT_BINARY_DIR}/base_fileio_timeout.cmake)
file(WRITE ${fileio_timeout_script} [=[
foreach(t IN LISTS base_test_fileio_TESTS)
  set_tests_properties("${t}" PROPERTIES TIMEOUT 60)
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${fileio_timeout_script})
