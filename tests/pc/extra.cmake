# The Allegro audio path again under an X virtual framebuffer, where Allegro
# starts its full system and reaches ALSA (here its null device): it must
# play there, not fall back to silence.
find_program(KIZO_XVFB_RUN xvfb-run)
if(KIZO_XVFB_RUN)
  add_test(NAME pc.allegro_audio_on_alsa
           COMMAND ${KIZO_XVFB_RUN} -a env KIZO_EXPECT_ALSA=1 $<TARGET_FILE:pc_test_audio_seal>
                   --gtest_filter=AllegroAudio.*)
  set_tests_properties(pc.allegro_audio_on_alsa PROPERTIES LABELS pc)
endif()
