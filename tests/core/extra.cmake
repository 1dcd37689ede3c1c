# Further ctest labels for the core tests: the timer and interrupt-line tests
# also answer to "timers", the scheduler tests to "scheduler". The discovered
# test lists are known only when ctest runs, so the labels are set from a
# script that ctest includes after the discovery scripts.
set(core_labels_script ${CMAKE_CURRENT_BINARY_DIR}/core_extra_labels.cmake)
file(WRITE ${core_labels_script} [=[
foreach(t IN LISTS core_test_timer_TESTS core_test_irq_TESTS)
  set_tests_properties("${t}" PROPERTIES LABELS "core;timers")
endforeach()
foreach(t IN LISTS core_test_cpuexec_TESTS)
  set_tests_properties("${t}" PROPERTIES LABELS "core;scheduler")
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${core_labels_script})
