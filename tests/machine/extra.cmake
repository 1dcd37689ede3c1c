# The daisy-chain program is assembled with the Z80 fixtures.
if(TARGET machine_test_z80_daisy_chain)
  target_link_libraries(machine_test_z80_daisy_chain PRIVATE kizo_z80)
  add_dependencies(machine_test_z80_daisy_chain z80_fixtures)
  target_compile_definitions(machine_test_z80_daisy_chain PRIVATE Z80_FIXTURES="${CMAKE_CURRENT_BINARY_DIR}/z80_fixtures")
endif()
