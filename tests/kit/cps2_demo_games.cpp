// The CPS2 demo's and busiest scene's ROM lists, laid out as the CPS2 ROM lists are,
// and their records on the CPS2 board. The CRC-32s come from romkit, which made the files.
#include "kit/cps2_demo_games.h"

#include "core/memory/memregion.h"
#include "core/romload.h"
#include "drivers/cps2.h"
#include "drivers/cps2_inputs.h"
#include "cps1demo_crcs.h"

ROM_START(cps2demo)
    ROM_REGION(0x400000, REGION_CPU1, 0)
    ROM_LOAD16_WORD_SWAP("c2_p0.03", 0x000000, 0x80000, CRC_C2_P0_03)
    ROM_REGION(0x400000, REGION_USER1, ROMREGION_16BIT | ROMREGION_BE)
    ROM_LOAD16_WORD_SWAP("c2_u0.03", 0x000000, 0x80000, CRC_C2_U0_03)
    ROM_REGION(0x200000, REGION_GFX1, 0)
    ROM_LOAD64_WORD("c2_g0.13", 0x000000, 0x80000, CRC_C2_G0_13)
    ROM_LOAD64_WORD("c2_g1.15", 0x000002, 0x80000, CRC_C2_G1_15)
    ROM_LOAD64_WORD("c2_g2.17", 0x000004, 0x80000, CRC_C2_G2_17)
    ROM_LOAD64_WORD("c2_g3.19", 0x000006, 0x80000, CRC_C2_G3_19)
    ROM_REGION(0x50000, REGION_CPU2, 0)
    ROM_LOAD("c2_s0.01", 0x00000, 0x08000, CRC_C2_S0_01)
    ROM_CONTINUE(0x10000, 0x18000)
    ROM_REGION(0x20000, REGION_SOUND1, 0)
    ROM_LOAD("c2_q0.11", 0x00000, 0x20000, CRC_C2_Q0_11)
ROM_END

const GameDriver driver_cps2demo = {
    .source_file = "tests/kit/cps2_demo_games.cpp",
    .clone_of = &empty_driver,
    .name = "cps2demo",
    .description = "CPS2 Demo (opcode image, QSound tone)",
    .year = "2026",
    .manufacturer = "KIZO test-ROM kit",
    .drv = &machine_driver_cps2,
    .input_ports = input_ports_19xx,
    .driver_init = init_cps2,
    .rom = rom_cps2demo,
    .flags = ROT0,
};

// The busiest scene: its own program (its opcode file all keys of zero) and
// graphics, the demo's QSound program and samples.
ROM_START(cps2busy)
    ROM_REGION(0x400000, REGION_CPU1, 0)
    ROM_LOAD16_WORD_SWAP("cy_p0.03", 0x000000, 0x80000, CRC_CY_P0_03)
    ROM_REGION(0x400000, REGION_USER1, ROMREGION_16BIT | ROMREGION_BE)
    ROM_LOAD16_WORD_SWAP("cy_u0.03", 0x000000, 0x80000, CRC_CY_U0_03)
    ROM_REGION(0x200000, REGION_GFX1, 0)
    ROM_LOAD64_WORD("cy_g0.13", 0x000000, 0x80000, CRC_CY_G0_13)
    ROM_LOAD64_WORD("cy_g1.15", 0x000002, 0x80000, CRC_CY_G1_15)
    ROM_LOAD64_WORD("cy_g2.17", 0x000004, 0x80000, CRC_CY_G2_17)
    ROM_LOAD64_WORD("cy_g3.19", 0x000006, 0x80000, CRC_CY_G3_19)
    ROM_REGION(0x50000, REGION_CPU2, 0)
    ROM_LOAD("cy_s0.01", 0x00000, 0x08000, CRC_CY_S0_01)
    ROM_CONTINUE(0x10000, 0x18000)
    ROM_REGION(0x20000, REGION_SOUND1, 0)
    ROM_LOAD("cy_q0.11", 0x00000, 0x20000, CRC_CY_Q0_11)
ROM_END

const GameDriver driver_cps2busy = {
    .source_file = "tests/kit/cps2_demo_games.cpp",
    .clone_of = &empty_driver,
    .name = "cps2busy",
    .description = "CPS2 Busiest Scene (three layers, full object RAM, mixed priorities)",
    .year = "2026",
    .manufacturer = "KIZO test-ROM kit",
    .drv = &machine_driver_cps2,
    .input_ports = input_ports_19xx,
    .driver_init = init_cps2,
    .rom = rom_cps2busy,
    .flags = ROT0,
};
