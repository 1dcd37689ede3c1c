# The board tests' programs: every programs/*.s is assembled for the 68000
# and linked at 0 (its vectors first), every programs/*.asm assembled for the
# Z80, both with the programs/*.inc they include; the raw images land in one
# folder that the tests read.
find_program(M68K_AS m68k-linux-gnu-as REQUIRED)
find_program(M68K_LD m68k-linux-gnu-ld REQUIRED)
find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)
find_program(Z80ASM z80asm REQUIRED)

set(board_prog_dir ${CMAKE_CURRENT_BINARY_DIR}/board_programs)
file(MAKE_DIRECTORY ${board_prog_dir})
set(board_prog_outputs)
file(GLOB board_m68k CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/programs/*.s)
file(GLOB board_includes CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/programs/*.inc)
foreach(src ${board_m68k})
  get_filename_component(name ${src} NAME_WE)
  set(out ${board_prog_dir}/${name}.68k)
  add_custom_command(OUTPUT ${out}
    COMMAND ${M68K_AS} -m68000 -I ${CMAKE_CURRENT_LIST_DIR}/programs -o ${board_prog_dir}/${name}.o ${src}
    COMMAND ${M68K_LD} -e 0 -Ttext=0 -o ${board_prog_dir}/${name}.elf ${board_prog_dir}/${name}.o
    COMMAND ${M68K_OBJCOPY} -O binary ${board_prog_dir}/${name}.elf ${out}
    DEPENDS ${src} ${board_includes} VERBATIM)
  list(APPEND board_prog_outputs ${out})
endforeach()
file(GLOB board_z80 CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/programs/*.asm)
foreach(src ${board_z80})
  get_filename_component(name ${src} NAME_WE)
  set(out ${board_prog_dir}/${name}.z80)
  add_custom_command(OUTPUT ${out} COMMAND ${Z80ASM} -I ${CMAKE_CURRENT_LIST_DIR}/programs -o ${out} ${src}
    DEPENDS ${src} ${board_includes} VERBATIM)
  list(APPEND board_prog_outputs ${out})
endforeach()
add_custom_target(board_programs ALL DEPENDS ${board_prog_outputs})

file(GLOB board_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/test_*.cpp)
foreach(src ${board_tests})
  get_filename_component(tname ${src} NAME_WE)
  add_dependencies(drivers_${tname} board_programs)
  target_compile_definitions(drivers_${tname} PRIVATE BOARD_PROGRAM_DIR="${board_prog_dir}")
  target_link_libraries(drivers_${tname} PRIVATE kizo_cpus kizo_video)
endforeach()
foreach(src ${board_tests})
  get_filename_component(tname ${src} NAME_WE)
  target_link_libraries(drivers_${tname} PRIVATE kizo_cps1kit)
endforeach()
# The program-level tests run the demo build of the program.
if(TARGET drivers_test_cps1_program)
  add_dependencies(drivers_test_cps1_program kizo_demo)
  target_link_libraries(drivers_test_cps1_program PRIVATE testgames_run)
  target_compile_definitions(drivers_test_cps1_program PRIVATE KIZO_DEMO="$<TARGET_FILE:kizo_demo>")
endif()

# The state files carried across processes run the probe below, and read
# the state files kept from earlier builds.
if(TARGET drivers_test_state_files)
  add_dependencies(drivers_test_state_files drivers_state_probe)
  target_link_libraries(drivers_test_state_files PRIVATE testgames_run ZLIB::ZLIB)
  target_compile_definitions(drivers_test_state_files PRIVATE KIZO_STATE_PROBE="$<TARGET_FILE:drivers_state_probe>"
                             KIZO_STATE_FILES="${CMAKE_CURRENT_LIST_DIR}/states")
endif()

# The Neo-Geo board tests and their test game.
include(${CMAKE_CURRENT_LIST_DIR}/neogeo/neogeo.cmake)

# The game-list generator stops the build on a fault in its inputs.
foreach(fault misspelt_config_row telling_row_differs choice_of_no_game short_name_twice clone_of_unknown_parent
              chunk_past_region_end sprite_pair_first_larger sprite_pair_second_larger)
  add_test(NAME GameListGenerator.Refuses.${fault}
    COMMAND ${CMAKE_COMMAND} -DPYTHON=${Python3_EXECUTABLE} -DGEN=${CMAKE_SOURCE_DIR}/tools/gen_gamelist.py
            -DTABLE=${CMAKE_SOURCE_DIR}/src/drivers/gamelist.tsv -DCHOICES=${CMAKE_SOURCE_DIR}/src/drivers/gamelist_sets.tsv
            -DROMDATA=${KIZO_ROMDATA_DIR} -DCONFIG=${CMAKE_SOURCE_DIR}/src/video/cps1_config.cpp
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/gen_gamelist_${fault} -DFAULT=${fault}
            -P ${CMAKE_CURRENT_LIST_DIR}/gamelist/refuses.cmake)
  set_tests_properties(GameListGenerator.Refuses.${fault} PROPERTIES LABELS drivers)
endforeach()

# The save-state sweep over the boards' demo and test sets: each board's rows
# shared among a few CTest entries (board:parts), so that they run side by
# side. The run keeps the sanitizer's own SIGSEGV handler, so that no handler
# of the program's can hide a wild access from its report.
add_executable(drivers_state_sweep ${CMAKE_CURRENT_LIST_DIR}/state_sweep.cpp)
target_link_libraries(drivers_state_sweep PRIVATE kizo_drivers kizo_video kizo_cpus kizo_sound kizo_cps1kit
                      kizo_neogeokit kizo_testsupport kizo_osd_headless kizo_testsupport_headless
                      GTest::gtest GTest::gtest_main)
target_include_directories(drivers_state_sweep PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(drivers_state_sweep PRIVATE NEOGEO_FIXTURES="${neogeo_fixture_dir}")
add_dependencies(drivers_state_sweep neogeo_fixtures)
# One run of a board in a process of its own, its steps read from the
# environment: the tests that load a state in a new process run it.
add_executable(drivers_state_probe ${CMAKE_CURRENT_LIST_DIR}/state_probe.cpp)
target_link_libraries(drivers_state_probe PRIVATE kizo_drivers kizo_video kizo_cpus kizo_sound kizo_cps1kit
                      kizo_neogeokit kizo_testsupport kizo_osd_headless kizo_testsupport_headless
                      GTest::gtest GTest::gtest_main ZLIB::ZLIB)
target_include_directories(drivers_state_probe PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_LIST_DIR})
target_compile_definitions(drivers_state_probe PRIVATE NEOGEO_FIXTURES="${neogeo_fixture_dir}"
                           BOARD_PROGRAM_DIR="${board_prog_dir}")
add_dependencies(drivers_state_probe neogeo_fixtures board_programs)
foreach(board_parts Cps1Demo:6 Cps1QSoundDemo:2 Cps2Demo:2 NeoGeoBusiestScene:6)
  string(REPLACE ":" ";" board_parts ${board_parts})
  list(GET board_parts 0 board)
  list(GET board_parts 1 parts)
  math(EXPR last_part "${parts} - 1")
  foreach(part RANGE ${last_part})
    add_test(NAME StateSweep.${board}.${part} COMMAND drivers_state_sweep --gtest_filter=StateSweep.${board})
    set_tests_properties(StateSweep.${board}.${part} PROPERTIES LABELS drivers TIMEOUT 300
                         ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:allow_user_segv_handler=0;KIZO_SWEEP_PART=${part}/${parts}")
  endforeach()
endforeach()
