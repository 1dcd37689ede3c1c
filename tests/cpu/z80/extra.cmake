# Z80 tests: where the independent vectors and exercisers live, and the
# assembled fixtures.
file(GLOB z80_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.cpp)
foreach(src ${z80_tests})
  get_filename_component(name ${src} NAME_WE)
  target_compile_definitions(z80_${name} PRIVATE KIZO_TESTDATA="${KIZO_TESTDATA_DIR}")
endforeach()

# The exercisers run billions of instructions: one program of their own with
# the label z80_long besides z80. Under the sanitizers only a few groups run.
add_executable(z80_exerciser ${CMAKE_CURRENT_LIST_DIR}/z80_exerciser.cpp)
target_link_libraries(z80_exerciser PRIVATE kizo_z80 kizo_testsupport kizo_osd_headless GTest::gtest GTest::gtest_main)
target_include_directories(z80_exerciser PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(z80_exerciser PRIVATE KIZO_TESTDATA="${KIZO_TESTDATA_DIR}")
if(KIZO_SANITIZE)
  target_compile_definitions(z80_exerciser PRIVATE KIZO_Z80_REDUCED_EXERCISER=1)
endif()
foreach(t DocumentedFlagsAllGroupsOk AllFlagsDifferOnlyInUndocumentedBits)
  add_test(NAME z80_exerciser.${t} COMMAND z80_exerciser --gtest_filter=Exerciser.${t})
  set_tests_properties(z80_exerciser.${t} PROPERTIES LABELS "z80;z80_long" TIMEOUT 900)
endforeach()

# Z80 program fixtures, assembled with z80asm into the build folder.
find_program(Z80ASM z80asm REQUIRED)
file(GLOB z80_asm_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/asm/*.asm)
set(z80_fixture_dir ${CMAKE_CURRENT_BINARY_DIR}/z80_fixtures)
set(z80_fixture_bins)
foreach(asm ${z80_asm_sources})
  get_filename_component(base ${asm} NAME_WE)
  set(bin ${z80_fixture_dir}/${base}.bin)
  add_custom_command(OUTPUT ${bin}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${z80_fixture_dir}
    COMMAND ${Z80ASM} -o ${bin} ${asm}
    DEPENDS ${asm} VERBATIM)
  list(APPEND z80_fixture_bins ${bin})
endforeach()
add_custom_target(z80_fixtures DEPENDS ${z80_fixture_bins})
add_dependencies(z80_test_z80_programs z80_fixtures)
target_compile_definitions(z80_test_z80_programs PRIVATE Z80_FIXTURES="${z80_fixture_dir}")
