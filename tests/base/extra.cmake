# The zip reader's fuzz target. Everywhere: a driver that mutates archives
# built in it, run briefly as a test (under the sanitizers in their build).
# With clang and -DKIZO_FUZZ=ON: the libFuzzer build for long runs.
add_executable(base_fuzz_zip ${dir}/fuzz_zip.cpp ${dir}/fuzz_zip_main.cpp)
target_link_libraries(base_fuzz_zip PRIVATE kizo_base kizo_testsupport kizo_osd_headless ZLIB::ZLIB)
target_include_directories(base_fuzz_zip PRIVATE ${CMAKE_SOURCE_DIR}/tests ${dir})
add_test(NAME base_fuzz_zip_short COMMAND base_fuzz_zip 20000)
set_tests_properties(base_fuzz_zip_short PROPERTIES LABELS base)

kizo_libfuzzer_target(base_libfuzzer_zip SOURCES ${dir}/fuzz_zip.cpp LIBS kizo_base ZLIB::ZLIB)

# The PNG reader's fuzz target, in the same two forms.
add_executable(base_fuzz_png ${dir}/fuzz_png.cpp ${dir}/fuzz_png_main.cpp)
target_link_libraries(base_fuzz_png PRIVATE kizo_base kizo_testsupport kizo_osd_headless ZLIB::ZLIB)
target_include_directories(base_fuzz_png PRIVATE ${CMAKE_SOURCE_DIR}/tests ${dir})
add_test(NAME base_fuzz_png_short COMMAND base_fuzz_png 20000)
set_tests_properties(base_fuzz_png_short PROPERTIES LABELS base)
kizo_libfuzzer_target(base_libfuzzer_png SOURCES ${dir}/fuzz_png.cpp LIBS kizo_base ZLIB::ZLIB)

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
