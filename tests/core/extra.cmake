# The memory-system and ROM-loading suites also run as one test each under
# their own labels, so that `ctest -L memory` / `ctest -L romload` pick them.
foreach(suite memory_map memory_access)
  if(TARGET core_test_${suite})
    add_test(NAME memory_${suite} COMMAND core_test_${suite})
    set_tests_properties(memory_${suite} PROPERTIES LABELS memory)
  endif()
endforeach()
foreach(suite romload)
  if(TARGET core_test_${suite})
    add_test(NAME romload_${suite} COMMAND core_test_${suite})
    set_tests_properties(romload_${suite} PROPERTIES LABELS romload)
  endif()
endforeach()
