# The zip reader's fuzz target. Everywhere: a driver that mutates archives
# built in it, run briefly as a test (under the sanitizers in their build).
# With clang and -DKIZO_FUZZ=ON: the libFuzzer build for long runs.
add_executable(base_fuzz_zip ${dir}/fuzz_zip.cpp ${dir}/fuzz_zip_main.cpp)
target_link_libraries(base_fuzz_zip PRIVATE kizo_base kizo_testsupport kizo_osd_headless ZLIB::ZLIB)
target_include_directories(base_fuzz_zip PRIVATE ${CMAKE_SOURCE_DIR}/tests ${dir})
add_test(NAME base_fuzz_zip_short COMMAND base_fuzz_zip 20000)
set_tests_properties(base_fuzz_zip_short PROPERTIES LABELS base)

kizo_libfuzzer_target(base_libfuzzer_zip SOURCES ${dir}/fuzz_zip.cpp LIBS kizo_base ZLIB::ZLIB)
