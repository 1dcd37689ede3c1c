# The Allegro audio path again under an X virtual framebuffer, where Allegro
# starts its full system and reaches ALSA (here its null device): it must
# play there, not fall back to silence.
find_program(KIZO_XVFB_RUN xvfb-run)
if(KIZO_XVFB_RUN)
  add_test(NAME pc.allegro_audio_on_alsa
           COMMAND ${KIZO_XVFB_RUN} -a env KIZO_EXPECT_ALSA=1 $<TARGET_FILE:pc_test_audio_seal>
                   --gtest_filter=AllegroAudio.*)
  # Allegro's ALSA driver leaves a few bytes of ALSA's own behind at exit
  # (its output handle, and a block of its plugin, unloaded by then): the leak
  # check is off for this run only.
  set_tests_properties(pc.allegro_audio_on_alsa PROPERTIES LABELS pc RESOURCE_LOCK xvfb
                       ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

# The window test: the presenter's Allegro window under a virtual X server,
# read back through X11. It skips itself when no display can be reached.
find_package(X11 QUIET)
find_program(KIZO_XVFB_RUN xvfb-run)
if(X11_FOUND)
  add_executable(pc_window_present ${dir}/window_present.cpp)
  target_link_libraries(pc_window_present PRIVATE kizo_osd_pc ${X11_LIBRARIES} kizo_testsupport kizo_osd_headless
                        GTest::gtest GTest::gtest_main)
  target_include_directories(pc_window_present PRIVATE ${CMAKE_SOURCE_DIR}/tests ${X11_INCLUDE_DIR})
  if(KIZO_XVFB_RUN)
    add_test(NAME pc.window_present COMMAND ${KIZO_XVFB_RUN} -a -s "-screen 0 1024x768x24"
             $<TARGET_FILE:pc_window_present>)
  else()
    add_test(NAME pc.window_present COMMAND pc_window_present)
  endif()
  set_tests_properties(pc.window_present PROPERTIES LABELS pc RESOURCE_LOCK xvfb)
endif()
