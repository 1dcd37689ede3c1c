# The Z80 programs of the device tests, assembled into the build folder.
find_program(Z80ASM z80asm REQUIRED)
file(GLOB machine_asm_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/asm/*.asm)
set(machine_fixture_dir ${CMAKE_CURRENT_BINARY_DIR}/machine_fixtures)
set(machine_fixture_bins)
foreach(asm ${machine_asm_sources})
  get_filename_component(base ${asm} NAME_WE)
  set(bin ${machine_fixture_dir}/${base}.bin)
  add_custom_command(OUTPUT ${bin}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${machine_fixture_dir}
    COMMAND ${Z80ASM} -o ${bin} ${asm}
    DEPENDS ${asm} VERBATIM)
  list(APPEND machine_fixture_bins ${bin})
endforeach()
add_custom_target(machine_fixtures DEPENDS ${machine_fixture_bins})
if(TARGET machine_test_z80_daisy_chain)
  target_link_libraries(machine_test_z80_daisy_chain PRIVATE kizo_z80)
  add_dependencies(machine_test_z80_daisy_chain machine_fixtures)
  target_compile_definitions(machine_test_z80_daisy_chain PRIVATE Z80_FIXTURES="${machine_fixture_dir}")
endif()
