# Further ctest labels for the core tests: the memory-system tests also answer
# to "memory", the ROM-loading tests to "romload". The discovered test lists
# are known only when ctest runs, so the labels are set from a script that
# ctest includes after the discovery scripts.
set(memory_labels_script ${CMAKE_CURRENT_BINARY_DIR}/core_memory_labels.cmake)
file(WRITE ${memory_labels_script} [=[
foreach(t IN LISTS core_test_memory_map_TESTS core_test_memory_access_TESTS)
  set_tests_properties("${t}" PROPERTIES LABELS "core;memory")
endforeach()
foreach(t IN LISTS core_test_romload_TESTS)
  set_tests_properties("${t}" PROPERTIES LABELS "core;romload")
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${memory_labels_script})
