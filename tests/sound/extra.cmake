# The YM2151 tests play scripts through chipplay's player, and also answer to
# the label "ym2151".
if(TARGET sound_test_ym2151)
  target_link_libraries(sound_test_ym2151 PRIVATE kizo_chipplay)
endif()
set(ym2151_labels_script ${CMAKE_CURRENT_BINARY_DIR}/sound_ym2151_labels.cmake)
file(WRITE ${ym2151_labels_script} [=[
foreach(t IN LISTS sound_test_ym2151_TESTS)
  set_tests_properties("${t}" PROPERTIES LABELS "sound;ym2151")
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ym2151_labels_script})
