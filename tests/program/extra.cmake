# The test build of the program: the program's own main with the test games
# in place of the game list, their 68000 and Z80 programs assembled here and
# their ROM sets made by romtool with the CRC-32s the records name.
find_program(M68K_AS m68k-linux-gnu-as REQUIRED)
find_program(M68K_LD m68k-linux-gnu-ld REQUIRED)
find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)
find_program(Z80ASM z80asm REQUIRED)

set(tg_src ${CMAKE_CURRENT_LIST_DIR})
set(tg_out ${CMAKE_CURRENT_BINARY_DIR}/testgames)
file(MAKE_DIRECTORY ${tg_out})
add_custom_command(OUTPUT ${tg_out}/board.bin
  COMMAND ${M68K_AS} -m68000 -o ${tg_out}/board.o ${tg_src}/roms/board.s
  COMMAND ${M68K_LD} -e 0 -Ttext=0 -o ${tg_out}/board.elf ${tg_out}/board.o
  COMMAND ${M68K_OBJCOPY} -O binary ${tg_out}/board.elf ${tg_out}/board.bin
  DEPENDS ${tg_src}/roms/board.s VERBATIM)
add_custom_command(OUTPUT ${tg_out}/sound.bin
  COMMAND ${Z80ASM} -o ${tg_out}/sound.bin ${tg_src}/roms/sound.asm
  DEPENDS ${tg_src}/roms/sound.asm VERBATIM)

add_executable(testgames_romtool ${tg_src}/roms/romtool.cpp)
target_link_libraries(testgames_romtool PRIVATE ZLIB::ZLIB)
add_custom_command(OUTPUT ${tg_out}/testgame_crcs.h ${tg_out}/roms/tparent/tp_p.u1
  COMMAND testgames_romtool ${tg_out}/roms ${tg_out}/testgame_crcs.h ${tg_out}/board.bin ${tg_out}/sound.bin
  DEPENDS testgames_romtool ${tg_out}/board.bin ${tg_out}/sound.bin VERBATIM)
add_custom_target(testgames_roms DEPENDS ${tg_out}/testgame_crcs.h ${tg_out}/roms/tparent/tp_p.u1)

add_executable(kizo_testgames ${CMAKE_SOURCE_DIR}/osd/main/main.cpp ${tg_src}/testgames.cpp)
add_dependencies(kizo_testgames testgames_roms)
target_include_directories(kizo_testgames PRIVATE ${tg_out})
target_link_libraries(kizo_testgames PRIVATE kizo_frontend kizo_video kizo_osd_headless kizo_core kizo_cpus kizo_sound
                      kizo_graphics kizo_base)

file(GLOB tg_tests CONFIGURE_DEPENDS ${tg_src}/test_*.cpp)
add_library(testgames_run OBJECT ${tg_src}/program_run.cpp)
target_compile_definitions(testgames_run PRIVATE KIZO_TESTGAMES_ROMS="${tg_out}/roms")
foreach(src ${tg_tests})
  get_filename_component(name ${src} NAME_WE)
  add_dependencies(program_${name} kizo_testgames kizo)
  target_link_libraries(program_${name} PRIVATE testgames_run)
  target_compile_definitions(program_${name} PRIVATE
    KIZO_TESTGAMES="$<TARGET_FILE:kizo_testgames>" KIZO_PROGRAM="$<TARGET_FILE:kizo>"
    KIZO_TESTGAMES_ROMS="${tg_out}/roms" KIZO_GOLDEN="${tg_src}/golden"
    KIZO_ROMDATA_DIR="${KIZO_ROMDATA_DIR}" KIZO_GAMELIST_CHOICES="${CMAKE_SOURCE_DIR}/src/drivers/gamelist_sets.tsv")
endforeach()

# The program names no folder of the machine that built it: its strings, with
# the debug information taken away, hold no absolute path of the source
# folder. The sanitizers' own source locations are not remapped, so the
# check is for builds without them (as CI's Release build with assertions).
if(NOT KIZO_SANITIZE AND NOT KIZO_FUZZ)
  add_test(NAME Program.NamesNoFolderOfTheBuildMachine
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:kizo> -DSOURCE=${CMAKE_SOURCE_DIR} -DOBJCOPY=${CMAKE_OBJCOPY}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/no_build_folders -P ${tg_src}/no_build_folders.cmake)
  set_tests_properties(Program.NamesNoFolderOfTheBuildMachine PROPERTIES LABELS program)
endif()

# The program's file tests: the settings of an ordinary user are tested as
# that user through setpriv when the tests run as root.
find_program(KIZO_SETPRIV setpriv)
if(KIZO_SETPRIV)
  target_compile_definitions(testgames_run PRIVATE KIZO_SETPRIV="${KIZO_SETPRIV}")
endif()
# The tests that run the program while it waits (for a signal, a frame count,
# a kill, a FIFO or an endless device in a file's place) fail through this
# timeout when it waits for ever.
set(program_timeout_script ${CMAKE_CURRENT_BINARY_DIR}/program_timeout.cmake)
file(WRITE ${program_timeout_script} [=[
foreach(t IN LISTS program_test_signals_TESTS program_test_recording_TESTS program_test_files_TESTS)
  set_tests_properties("${t}" PROPERTIES TIMEOUT 60)
endforeach()
]=])
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${program_timeout_script})
