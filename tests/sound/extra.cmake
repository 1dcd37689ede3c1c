# The chip tests play scripts through chipplay's player; the YM2151's also
# answer to the label "ym2151".
foreach(t sound_test_ym2151 sound_test_chipplay)
  if(TARGET ${t})
    target_link_libraries(${t} PRIVATE kizo_chipplay)
  endif()
endforeach()
set(ym2151_labels_script ${CMAKE_CURRENT_BINARY_DIR}/sound_ym2151_labels.cmake)
file(WRITE ${ym2151_labels_script} [=[
foreach(t IN LISTS sound_test_ym2151_TESTS)
  set_tests_properties("${t}" PROPERTIES LABELS "sound;ym2151")
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ym2151_labels_script})
