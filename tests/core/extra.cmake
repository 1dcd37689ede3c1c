# Further ctest labels for the core tests, one row per test file. The
# discovered test lists are known only when ctest runs, so the labels are set
# from a script that ctest includes after the discovery scripts.
set(core_labels_script ${CMAKE_CURRENT_BINARY_DIR}/core_extra_labels.cmake)
file(WRITE ${core_labels_script} [=[
foreach(row IN ITEMS "timer=timers" "irq=timers" "cpuexec=scheduler"
                     "memory_map=memory" "memory_access=memory" "romload=romload"
                     "palette=palette" "input=input" "inptport=input"
                     "inptport_record=input" "inptport_analog=input"
                     "settings=settings" "png_bitmap=png")
  string(REPLACE "=" ";" pair "${row}")
  list(GET pair 0 file)
  list(GET pair 1 label)
  foreach(t IN LISTS core_test_${file}_TESTS)
    set_tests_properties("${t}" PROPERTIES LABELS "core;${label}")
  endforeach()
endforeach()
# A ROM lookup that waits on a FIFO fails its test through this timeout.
foreach(t IN LISTS core_test_romload_TESTS)
  set_tests_properties("${t}" PROPERTIES TIMEOUT 120)
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${core_labels_script})

# The state-file fuzz target: a replay driver feeds it mutated files as a
# short test; with -DKIZO_FUZZ=ON under clang a libFuzzer build of the same
# target runs as well (see the README for long runs).
set(fuzz_src ${CMAKE_CURRENT_LIST_DIR}/fuzz_state_load.cpp)
add_executable(core_fuzz_state_load ${fuzz_src} ${CMAKE_CURRENT_LIST_DIR}/fuzz_state_replay.cpp)
target_link_libraries(core_fuzz_state_load PRIVATE kizo_core kizo_testsupport kizo_osd_headless)
target_include_directories(core_fuzz_state_load PRIVATE ${CMAKE_SOURCE_DIR}/tests)
add_test(NAME StateFuzz.ShortRun COMMAND core_fuzz_state_load 20000)
set_tests_properties(StateFuzz.ShortRun PROPERTIES LABELS "core;state")
kizo_libfuzzer_target(core_libfuzzer_state_load SOURCES ${fuzz_src} LIBS kizo_core)

# The save-state tests also answer to "state".
set(state_labels_script ${CMAKE_CURRENT_BINARY_DIR}/core_state_labels.cmake)
file(WRITE ${state_labels_script} [=[
foreach(t IN LISTS core_test_state_TESTS core_test_memstate_TESTS)
  set_tests_properties("${t}" PROPERTIES LABELS "core;state")
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${state_labels_script})

# The snapshot tests decode what they wrote with libpng, the independent
# oracle that only tests link, and check it with pngfix where installed.
find_package(PNG REQUIRED)
target_link_libraries(core_test_png_bitmap PRIVATE PNG::PNG)
find_program(KIZO_PNGFIX pngfix)
if(KIZO_PNGFIX)
  target_compile_definitions(core_test_png_bitmap PRIVATE KIZO_PNGFIX="${KIZO_PNGFIX}")
endif()

# libFuzzer targets of the settings files (default.cfg and the game's file)
# and of input recordings played back.
kizo_libfuzzer_target(core_libfuzzer_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_settings.cpp LIBS kizo_core
                      RUNS 20000)
kizo_libfuzzer_target(core_libfuzzer_inp_playback SOURCES ${CMAKE_CURRENT_LIST_DIR}/fuzz_inp_playback.cpp
                      LIBS kizo_core)
if(TARGET core_libfuzzer_settings)
  target_compile_definitions(core_libfuzzer_settings PRIVATE KIZO_FUZZ_WORK_DIR="${CMAKE_CURRENT_BINARY_DIR}/fuzz_work")
endif()
