// The Neo-Geo busiest scene's ROM list, laid out as the Neo-Geo lists are,
// and its record on the raster board. The CRC-32s come from neokit, which
// made the files.
#include "kit/neogeo_busy_games.h"

#include "core/memory/memregion.h"
#include "core/romload.h"
#include "drivers/neogeo.h"
#include "machine/neogeo.h"
#include "neobusy_crcs.h"

ROM_START(neobusy)
    ROM_REGION(0x100000, REGION_CPU1, 0)
    ROM_LOAD16_WORD_SWAP("nb_p1.rom", 0x000000, 0x020000, CRC_NB_P1_ROM)
    ROM_REGION(0x40000, REGION_GFX1, 0)
    ROM_LOAD("nb_s1.rom", 0x00000, 0x20000, CRC_NB_S1_ROM)
    ROM_LOAD("ng-sfix.rom", 0x20000, 0x20000, CRC_NG_SFIX_ROM)
    ROM_REGION(0x20000, REGION_USER1, ROMREGION_16BIT | ROMREGION_BE)
    ROM_LOAD16_WORD_SWAP("neo-geo.rom", 0x00000, 0x20000, CRC_NEO_GEO_ROM)
    ROM_REGION(0x40000, REGION_CPU2, 0)
    ROM_LOAD("nb_m1.rom", 0x00000, 0x20000, CRC_NB_M1_ROM)
    ROM_REGION(0x100000, REGION_SOUND1, ROMREGION_SOUNDONLY)
    ROM_LOAD("nb_v1.rom", 0x000000, 0x100000, CRC_NB_V1_ROM)
    ROM_REGION(0x100000, REGION_GFX2, 0)
    ROM_LOAD16_BYTE("nb_c1.rom", 0x000000, 0x80000, CRC_NB_C1_ROM)
    ROM_LOAD16_BYTE("nb_c2.rom", 0x000001, 0x80000, CRC_NB_C2_ROM)
ROM_END

const GameDriver driver_neobusy = {
    .source_file = "tests/kit/neogeo_busy_games.cpp",
    .clone_of = &empty_driver,
    .name = "neobusy",
    .description = "Neo-Geo Busiest Scene (380 shrunk strips, IRQ2 every line)",
    .year = "2026",
    .manufacturer = "KIZO test-ROM kit",
    .drv = &machine_driver_raster,
    .input_ports = input_ports_neogeo,
    .driver_init = init_neogeo,
    .rom = rom_neobusy,
    .flags = ROT0,
};
