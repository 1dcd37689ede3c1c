# The window test again under an X virtual framebuffer, where it must run.
find_program(KIZO_XVFB_RUN xvfb-run)
if(KIZO_XVFB_RUN)
  add_test(NAME msdos.input_window_on_xvfb
           COMMAND ${KIZO_XVFB_RUN} -a env KIZO_EXPECT_WINDOW=1 $<TARGET_FILE:msdos_test_input_window>)
  set_tests_properties(msdos.input_window_on_xvfb PROPERTIES LABELS msdos RESOURCE_LOCK xvfb)
  # The platform's start with a display but the graphics library not started:
  # the window is refused and the run goes on headless.
  add_test(NAME msdos.platform_on_xvfb COMMAND ${KIZO_XVFB_RUN} -a $<TARGET_FILE:msdos_test_platform>)
  set_tests_properties(msdos.platform_on_xvfb PROPERTIES LABELS msdos RESOURCE_LOCK xvfb)
endif()

# kizo_demo_pc: the demo build of the program on the PC platform (the
# display through the stand-in adapter, a window when KIZO_VIDEO asks for
# one), run by the tests below headless and, under a virtual X server, in a window.
add_executable(kizo_demo_pc ${CMAKE_SOURCE_DIR}/osd/main/main.cpp ${kit_src}/cps1_demo_list.cpp)
set_target_properties(kizo_demo_pc PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${kit_out})
target_compile_definitions(kizo_demo_pc PRIVATE KIZO_PLATFORM_MSDOS)
target_link_libraries(kizo_demo_pc PRIVATE kizo_cps1kit kizo_frontend kizo_osd_msdos kizo_core kizo_cpus
                      kizo_sound kizo_graphics kizo_base)

# The program-level test runs kizo_demo_pc and decodes its snapshot with libpng.
if(TARGET msdos_test_demo_program)
  find_package(PNG REQUIRED)
  add_dependencies(msdos_test_demo_program kizo_demo_pc)
  target_link_libraries(msdos_test_demo_program PRIVATE testgames_run kizo_cps1kit kizo_drivers kizo_cpus kizo_core PNG::PNG)
  target_compile_definitions(msdos_test_demo_program PRIVATE KIZO_DEMO_PC="$<TARGET_FILE:kizo_demo_pc>")
endif()

# kizo_window_pc: the window test build of the program on the PC platform,
# the CPS1 demo counting its frames and a clone flagged not working; the
# start-up screens test types at its window under an X server of its own.
add_executable(kizo_window_pc ${CMAKE_SOURCE_DIR}/osd/main/main.cpp ${dir}/window_games.cpp)
target_compile_definitions(kizo_window_pc PRIVATE KIZO_PLATFORM_MSDOS)
target_link_libraries(kizo_window_pc PRIVATE kizo_cps1kit kizo_frontend kizo_osd_msdos kizo_core kizo_cpus
                      kizo_sound kizo_graphics kizo_base)
if(TARGET msdos_test_startup_window)
  find_package(PNG REQUIRED)
  add_dependencies(msdos_test_startup_window kizo_window_pc)
  target_link_libraries(msdos_test_startup_window PRIVATE testgames_run kizo_cps1kit PNG::PNG)
  target_compile_definitions(msdos_test_startup_window PRIVATE KIZO_WINDOW_PC="$<TARGET_FILE:kizo_window_pc>")
  if(KIZO_XVFB_RUN)
    add_test(NAME msdos.startup_screens_on_xvfb
             COMMAND ${KIZO_XVFB_RUN} -a -s "-screen 0 1024x768x24" env KIZO_EXPECT_WINDOW=1
                     $<TARGET_FILE:msdos_test_startup_window>)
    set_tests_properties(msdos.startup_screens_on_xvfb PROPERTIES LABELS msdos RESOURCE_LOCK xvfb TIMEOUT 300)
  endif()
endif()

# The demo runs and the device menu's console wait for a signal: they fail
# through this timeout when the wait never ends.
set(demo_timeout_script ${CMAKE_CURRENT_BINARY_DIR}/msdos_demo_timeout.cmake)
file(WRITE ${demo_timeout_script} [=[
foreach(t IN LISTS msdos_test_demo_program_TESTS msdos_test_sound_TESTS)
  set_tests_properties("${t}" PROPERTIES TIMEOUT 60)
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${demo_timeout_script})
