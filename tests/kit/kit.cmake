# The test-ROM kit: the CPS1 and CPS2 demos' and busiest scenes' 68000 and Z80 programs assembled, romkit
# built and run to lay them out into the demo sets (folder, stored zip,
# deflated zip) with a header of their CRC-32s, and the demo's records as an
# object library for the tests and programs that run them.
find_program(M68K_AS m68k-linux-gnu-as REQUIRED)
find_program(M68K_LD m68k-linux-gnu-ld REQUIRED)
find_program(M68K_OBJCOPY m68k-linux-gnu-objcopy REQUIRED)
find_program(Z80ASM z80asm REQUIRED)

set(kit_src ${CMAKE_CURRENT_LIST_DIR})
set(kit_out ${CMAKE_BINARY_DIR}/kit)
set(KIZO_KIT_ROMS ${kit_out}/roms)
file(MAKE_DIRECTORY ${kit_out} ${KIZO_KIT_ROMS})
add_custom_command(OUTPUT ${kit_out}/cps1demo.68k
  COMMAND ${M68K_AS} -m68000 -o ${kit_out}/cps1demo.o ${kit_src}/programs/cps1demo.s
  COMMAND ${M68K_LD} -e 0 -Ttext=0 -o ${kit_out}/cps1demo.elf ${kit_out}/cps1demo.o
  COMMAND ${M68K_OBJCOPY} -O binary ${kit_out}/cps1demo.elf ${kit_out}/cps1demo.68k
  DEPENDS ${kit_src}/programs/cps1demo.s VERBATIM)
add_custom_command(OUTPUT ${kit_out}/cps1demo.z80
  COMMAND ${Z80ASM} -o ${kit_out}/cps1demo.z80 ${kit_src}/programs/cps1demo.asm
  DEPENDS ${kit_src}/programs/cps1demo.asm VERBATIM)

# The QSound board's programs come from the board tests' ping-pong pair.
set(kit_qsound_src ${CMAKE_SOURCE_DIR}/tests/drivers/programs)
add_custom_command(OUTPUT ${kit_out}/cps1qdem.68k
  COMMAND ${M68K_AS} -m68000 -o ${kit_out}/cps1qdem.o ${kit_qsound_src}/qsound_ping.s
  COMMAND ${M68K_LD} -e 0 -Ttext=0 -o ${kit_out}/cps1qdem.elf ${kit_out}/cps1qdem.o
  COMMAND ${M68K_OBJCOPY} -O binary ${kit_out}/cps1qdem.elf ${kit_out}/cps1qdem.68k
  DEPENDS ${kit_qsound_src}/qsound_ping.s VERBATIM)
add_custom_command(OUTPUT ${kit_out}/cps1qdem.z80
  COMMAND ${Z80ASM} -o ${kit_out}/cps1qdem.z80 ${kit_qsound_src}/qsound_ping.asm
  DEPENDS ${kit_qsound_src}/qsound_ping.asm VERBATIM)

# The CPS2 demo's programs; the 68000's takes the EEPROM write of the board tests' programs.
add_custom_command(OUTPUT ${kit_out}/cps2demo.68k
  COMMAND ${M68K_AS} -m68000 -I ${CMAKE_SOURCE_DIR}/tests/drivers/programs -o ${kit_out}/cps2demo.o
          ${kit_src}/programs/cps2demo.s
  COMMAND ${M68K_LD} -e 0 -Ttext=0 -o ${kit_out}/cps2demo.elf ${kit_out}/cps2demo.o
  COMMAND ${M68K_OBJCOPY} -O binary ${kit_out}/cps2demo.elf ${kit_out}/cps2demo.68k
  DEPENDS ${kit_src}/programs/cps2demo.s ${CMAKE_SOURCE_DIR}/tests/drivers/programs/cps2_eeprom.inc VERBATIM)
add_custom_command(OUTPUT ${kit_out}/cps2demo.z80
  COMMAND ${Z80ASM} -o ${kit_out}/cps2demo.z80 ${kit_src}/programs/cps2demo.asm
  DEPENDS ${kit_src}/programs/cps2demo.asm VERBATIM)

# The busiest-scene programs of both boards, sharing their steps.
foreach(busy cps1busy cps2busy)
  add_custom_command(OUTPUT ${kit_out}/${busy}.68k
    COMMAND ${M68K_AS} -m68000 -I ${kit_src}/programs -o ${kit_out}/${busy}.o ${kit_src}/programs/${busy}.s
    COMMAND ${M68K_LD} -e 0 -Ttext=0 -o ${kit_out}/${busy}.elf ${kit_out}/${busy}.o
    COMMAND ${M68K_OBJCOPY} -O binary ${kit_out}/${busy}.elf ${kit_out}/${busy}.68k
    DEPENDS ${kit_src}/programs/${busy}.s ${kit_src}/programs/busy_scene.inc VERBATIM)
endforeach()

add_executable(romkit ${kit_src}/romkit.cpp)
target_include_directories(romkit PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(romkit PRIVATE ZLIB::ZLIB)
add_custom_command(OUTPUT ${kit_out}/cps1demo_crcs.h ${KIZO_KIT_ROMS}/cps1demz.zip
  COMMAND romkit ${KIZO_KIT_ROMS} ${kit_out}/cps1demo_crcs.h ${kit_out}/cps1demo.68k ${kit_out}/cps1demo.z80
          ${kit_out}/cps1qdem.68k ${kit_out}/cps1qdem.z80 ${kit_out}/cps2demo.68k ${kit_out}/cps2demo.z80
          ${kit_out}/cps1busy.68k ${kit_out}/cps2busy.68k
  DEPENDS romkit ${kit_out}/cps1demo.68k ${kit_out}/cps1demo.z80 ${kit_out}/cps1qdem.68k ${kit_out}/cps1qdem.z80
          ${kit_out}/cps2demo.68k ${kit_out}/cps2demo.z80 ${kit_out}/cps1busy.68k ${kit_out}/cps2busy.68k
  VERBATIM)
add_custom_target(kit_roms ALL DEPENDS ${kit_out}/cps1demo_crcs.h ${KIZO_KIT_ROMS}/cps1demz.zip)

add_library(kizo_cps1kit OBJECT ${kit_src}/cps1_demo_games.cpp ${kit_src}/cps2_demo_games.cpp)
add_dependencies(kizo_cps1kit kit_roms)
target_include_directories(kizo_cps1kit PUBLIC ${kit_out} ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(kizo_cps1kit PUBLIC KIZO_KIT_ROMS="${KIZO_KIT_ROMS}")
target_link_libraries(kizo_cps1kit PUBLIC kizo_drivers kizo_video)

# kizo_demo: the program's own main with the demo sets as its game list, so
# that a newcomer sees a machine run without owning any ROM:
#   build/kit/kizo_demo build/kit/roms/cps1demo
add_executable(kizo_demo ${CMAKE_SOURCE_DIR}/osd/main/main.cpp ${kit_src}/cps1_demo_list.cpp)
set_target_properties(kizo_demo PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${kit_out})
target_link_libraries(kizo_demo PRIVATE kizo_cps1kit kizo_frontend kizo_osd_headless kizo_core kizo_cpus
                      kizo_sound kizo_graphics kizo_base)

# The Neo-Geo busiest scene's set.
include(${kit_src}/neogeo_kit.cmake)
