# The chip tests that play scripts through the chipplay tool's rows.
if(TARGET sound_test_chipplay_rows)
  target_link_libraries(sound_test_chipplay_rows PRIVATE kizo_chipplay)
endif()
