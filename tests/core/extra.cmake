# Further ctest labels for the core tests, one row per test file. The
# discovered test lists are known only when ctest runs, so the labels are set
# from a script that ctest includes after the discovery scripts.
set(core_labels_script ${CMAKE_CURRENT_BINARY_DIR}/core_extra_labels.cmake)
file(WRITE ${core_labels_script} [=[
foreach(row IN ITEMS "timer=timers" "irq=timers" "cpuexec=scheduler"
                     "memory_map=memory" "memory_access=memory" "romload=romload")
  string(REPLACE "=" ";" pair "${row}")
  list(GET pair 0 file)
  list(GET pair 1 label)
  foreach(t IN LISTS core_test_${file}_TESTS)
    set_tests_properties("${t}" PROPERTIES LABELS "core;${label}")
  endforeach()
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${core_labels_script})
