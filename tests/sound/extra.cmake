# The chipplay rows are tested through chipplay's own player.
if(TARGET sound_test_chipplay_rows)
  target_link_libraries(sound_test_chipplay_rows PRIVATE kizo_chipplay)
endif()
# The Z80 sound programs are assembled with the Z80 fixtures.
if(TARGET sound_test_sound_z80)
  target_link_libraries(sound_test_sound_z80 PRIVATE kizo_z80)
  add_dependencies(sound_test_sound_z80 z80_fixtures)
  target_compile_definitions(sound_test_sound_z80 PRIVATE Z80_FIXTURES="${CMAKE_CURRENT_BINARY_DIR}/z80_fixtures")
endif()
