# The test-ROM kit's Neo-Geo busiest scene: its 68000 and Z80 programs
# assembled, neokit built and run to lay them out into the folder set
# "neobusy" with a header of the files' CRC-32s, and the record as an object
# library for the board tests and the benchmark that run it.
add_custom_command(OUTPUT ${kit_out}/neobusy.68k
  COMMAND ${M68K_AS} -m68000 -o ${kit_out}/neobusy.o ${kit_src}/programs/neobusy.s
  COMMAND ${M68K_LD} -e 0 -Ttext=0 -o ${kit_out}/neobusy.elf ${kit_out}/neobusy.o
  COMMAND ${M68K_OBJCOPY} -O binary ${kit_out}/neobusy.elf ${kit_out}/neobusy.68k
  DEPENDS ${kit_src}/programs/neobusy.s VERBATIM)
add_custom_command(OUTPUT ${kit_out}/neobusy.z80
  COMMAND ${Z80ASM} -o ${kit_out}/neobusy.z80 ${kit_src}/programs/neobusy.asm
  DEPENDS ${kit_src}/programs/neobusy.asm VERBATIM)

add_executable(neokit ${kit_src}/neokit.cpp)
target_include_directories(neokit PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(neokit PRIVATE ZLIB::ZLIB)
add_custom_command(OUTPUT ${kit_out}/neobusy_crcs.h ${KIZO_KIT_ROMS}/neobusy/nb_p1.rom
  COMMAND neokit ${KIZO_KIT_ROMS} ${kit_out}/neobusy_crcs.h ${kit_out}/neobusy.68k ${kit_out}/neobusy.z80
  DEPENDS neokit ${kit_out}/neobusy.68k ${kit_out}/neobusy.z80
  VERBATIM)
add_custom_target(neogeo_kit_roms ALL DEPENDS ${kit_out}/neobusy_crcs.h ${KIZO_KIT_ROMS}/neobusy/nb_p1.rom)

add_library(kizo_neogeokit OBJECT ${kit_src}/neogeo_busy_games.cpp)
add_dependencies(kizo_neogeokit neogeo_kit_roms)
target_include_directories(kizo_neogeokit PUBLIC ${kit_out} ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(kizo_neogeokit PUBLIC KIZO_KIT_ROMS="${KIZO_KIT_ROMS}")
target_link_libraries(kizo_neogeokit PUBLIC kizo_drivers kizo_video)
