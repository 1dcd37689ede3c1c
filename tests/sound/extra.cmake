# The chip tests play scripts through chipplay's player; the YM2151's also
# answer to the label "ym2151".
foreach(t sound_test_ym2151 sound_test_chipplay)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE kizo_chipplay)
  endif()
endforeach()
# The Z80 program that plays the chip is assembled with the Z80 fixtures.
if(TARGET sound_test_ym2151_z80)
  target_link_libraries(sound_test_ym2151_z80 PRIVATE kizo_z80)
  add_dependencies(sound_test_ym2151_z80 z80_fixtures)
  target_compile_definitions(sound_test_ym2151_z80 PRIVATE Z80_FIXTURES="${CMAKE_CURRENT_BINARY_DIR}/z80_fixtures")
endif()
set(ym2151_labels_script ${CMAKE_CURRENT_BINARY_DIR}/sound_ym2151_labels.cmake)
file(WRITE ${ym2151_labels_script} [=[
foreach(t IN LISTS sound_test_ym2151_TESTS sound_test_ym2151_z80_TESTS)
  set_tests_properties("${t}" PROPERTIES LABELS "sound;ym2151")
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ym2151_labels_script})
# The chip tests that play scripts through the chipplay tool's rows.
foreach(t sound_test_chipplay_rows sound_test_chipplay_samples)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE kizo_chipplay)
  endif()
endforeach()
# The Z80 sound programs are assembled with the Z80 fixtures.
if(TARGET sound_test_sound_z80)
  target_link_libraries(sound_test_sound_z80 PRIVATE kizo_z80)
  add_dependencies(sound_test_sound_z80 z80_fixtures)
  target_compile_definitions(sound_test_sound_z80 PRIVATE Z80_FIXTURES="${CMAKE_CURRENT_BINARY_DIR}/z80_fixtures")
endif()
