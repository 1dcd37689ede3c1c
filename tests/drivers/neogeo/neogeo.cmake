# The Neo-Geo test game: a 68000 program linked at 0 with its own vectors and
# a Z80 sound program (and a second 68000 program for the interrupt order,
# more Z80 programs for the sound CPU's RAM, code copied into it, and a loop
# run from a bank window), assembled into the build folder; the board tests
# and the benchmark load them as the ROMs of a test set.
find_program(M68K_AS m68k-linux-gnu-as REQUIRED)
find_program(M68K_LD m68k-linux-gnu-ld REQUIRED)
find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)
find_program(Z80ASM z80asm REQUIRED)
set(neogeo_src ${CMAKE_CURRENT_LIST_DIR})
set(neogeo_fixture_dir ${CMAKE_CURRENT_BINARY_DIR}/neogeo_fixtures)
file(MAKE_DIRECTORY ${neogeo_fixture_dir})
add_custom_command(OUTPUT ${neogeo_fixture_dir}/neogeo_game.bin
  COMMAND ${M68K_AS} -m68000 -o ${neogeo_fixture_dir}/neogeo_game.o ${neogeo_src}/game.s
  COMMAND ${M68K_LD} -e 0 -Ttext=0 -o ${neogeo_fixture_dir}/neogeo_game.elf ${neogeo_fixture_dir}/neogeo_game.o
  COMMAND ${M68K_OBJCOPY} -O binary ${neogeo_fixture_dir}/neogeo_game.elf ${neogeo_fixture_dir}/neogeo_game.bin
  DEPENDS ${neogeo_src}/game.s VERBATIM)
add_custom_command(OUTPUT ${neogeo_fixture_dir}/neogeo_irqorder.bin
  COMMAND ${M68K_AS} -m68000 -o ${neogeo_fixture_dir}/neogeo_irqorder.o ${neogeo_src}/irqorder.s
  COMMAND ${M68K_LD} -e 0 -Ttext=0 -o ${neogeo_fixture_dir}/neogeo_irqorder.elf ${neogeo_fixture_dir}/neogeo_irqorder.o
  COMMAND ${M68K_OBJCOPY} -O binary ${neogeo_fixture_dir}/neogeo_irqorder.elf ${neogeo_fixture_dir}/neogeo_irqorder.bin
  DEPENDS ${neogeo_src}/irqorder.s VERBATIM)
add_custom_command(OUTPUT ${neogeo_fixture_dir}/neogeo_sound.bin
  COMMAND ${Z80ASM} -o ${neogeo_fixture_dir}/neogeo_sound.bin ${neogeo_src}/sound.asm
  DEPENDS ${neogeo_src}/sound.asm VERBATIM)
add_custom_command(OUTPUT ${neogeo_fixture_dir}/neogeo_z80ram.bin
  COMMAND ${Z80ASM} -o ${neogeo_fixture_dir}/neogeo_z80ram.bin ${neogeo_src}/z80ram.asm
  DEPENDS ${neogeo_src}/z80ram.asm VERBATIM)
foreach(z80prog z80bank_loop z80ram_code)
  add_custom_command(OUTPUT ${neogeo_fixture_dir}/neogeo_${z80prog}.bin
    COMMAND ${Z80ASM} -o ${neogeo_fixture_dir}/neogeo_${z80prog}.bin ${neogeo_src}/${z80prog}.asm
    DEPENDS ${neogeo_src}/${z80prog}.asm VERBATIM)
endforeach()
add_custom_target(neogeo_fixtures DEPENDS ${neogeo_fixture_dir}/neogeo_game.bin ${neogeo_fixture_dir}/neogeo_irqorder.bin
  ${neogeo_fixture_dir}/neogeo_sound.bin ${neogeo_fixture_dir}/neogeo_z80ram.bin
  ${neogeo_fixture_dir}/neogeo_z80bank_loop.bin ${neogeo_fixture_dir}/neogeo_z80ram_code.bin)

file(GLOB neogeo_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../test_neogeo*.cpp)
# The random-program runs take the Neo-Geo machine too.
list(APPEND neogeo_tests ${CMAKE_CURRENT_LIST_DIR}/../test_random_programs.cpp)
foreach(src ${neogeo_tests})
  get_filename_component(name ${src} NAME_WE)
  target_link_libraries(drivers_${name} PRIVATE kizo_video kizo_drivers kizo_cpus kizo_neogeokit)
  add_dependencies(drivers_${name} neogeo_fixtures)
  target_compile_definitions(drivers_${name} PRIVATE NEOGEO_FIXTURES="${neogeo_fixture_dir}"
                             NEOGEO_SOURCE_DIR="${neogeo_src}")
endforeach()

# The Neo-Geo machine benchmark runs the same test set and the test-ROM
# kit's busiest scene; the bench folder is configured after this one.
function(neogeo_wire_bench fixture_dir)
  if(TARGET bench_neogeo)
    target_link_libraries(bench_neogeo PRIVATE kizo_video kizo_drivers kizo_cpus kizo_sound kizo_neogeokit GTest::gtest)
    add_dependencies(bench_neogeo neogeo_fixtures)
    target_compile_definitions(bench_neogeo PRIVATE NEOGEO_FIXTURES="${fixture_dir}")
  endif()
endfunction()
cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL neogeo_wire_bench [[${neogeo_fixture_dir}]])")
