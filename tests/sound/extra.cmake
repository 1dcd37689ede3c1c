# The chipplay rows are tested through chipplay's own player.
if(TARGET sound_test_chipplay_rows)
  target_link_libraries(sound_test_chipplay_rows PRIVATE kizo_chipplay)
endif()
