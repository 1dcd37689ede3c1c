# The window test again under an X virtual framebuffer, where it must run.
find_program(KIZO_XVFB_RUN xvfb-run)
if(KIZO_XVFB_RUN)
  add_test(NAME msdos.input_window_on_xvfb
           COMMAND ${KIZO_XVFB_RUN} -a env KIZO_EXPECT_WINDOW=1 $<TARGET_FILE:msdos_test_input_window>)
  set_tests_properties(msdos.input_window_on_xvfb PROPERTIES LABELS msdos RESOURCE_LOCK xvfb)
endif()
