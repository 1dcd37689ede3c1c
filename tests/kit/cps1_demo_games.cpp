// The CPS1 demo's and busiest scene's ROM lists, laid out as the CPS1 ROM lists are,
// and their records on the CPS1 board. The CRC-32s come from romkit, which made the files.
#include "kit/cps1_demo_games.h"

#include "core/romload.h"
#include "drivers/cps1.h"
#include "drivers/cps1_inputs.h"
#include "cps1demo_crcs.h"

// The graphics bank both sets share, and the star ROM copied from it.
#define DEMO_GRAPHICS \
    ROM_REGION(0x200000, REGION_GFX1, 0) \
    ROM_LOAD64_WORD("cd_g0.02", 0x000000, 0x80000, CRC_CD_G0_02) \
    ROM_LOAD64_WORD("cd_g1.09", 0x000002, 0x80000, CRC_CD_G1_09) \
    ROM_LOAD64_WORD("cd_g2.06", 0x000004, 0x80000, CRC_CD_G2_06) \
    ROM_LOAD64_WORD("cd_g3.13", 0x000006, 0x80000, CRC_CD_G3_13) \
    ROM_REGION(0x8000, REGION_GFX2, 0) \
    ROM_COPY(REGION_GFX1, 0x000000, 0x000000, 0x8000)

// Defines three ROM lists and the five game records that use them. Each list names the files,
// their CRCs and where their bytes land in each memory region; demo_record() then joins a list to
// a board, input ports and the common start-up function. The three plain demo records share this
// one list and differ in name and description only, so a change here reaches all of them.
ROM_START(cps1demo)
    ROM_REGION(0x200000, REGION_CPU1, 0)
    ROM_LOAD16_BYTE("cd_p0.11a", 0x00000, 0x10000, CRC_CD_P0_11A)
    ROM_LOAD16_BYTE("cd_p1.15a", 0x00001, 0x10000, CRC_CD_P1_15A)
    ROM_LOAD16_WORD_SWAP("cd_p2.07", 0x80000, 0x80000, CRC_CD_P2_07)
    DEMO_GRAPHICS
    ROM_REGION(0x18000, REGION_CPU2, 0)
    ROM_LOAD("cd_s0.00", 0x00000, 0x08000, CRC_CD_S0_00)
    ROM_CONTINUE(0x10000, 0x08000)
    ROM_REGION(0x40000, REGION_SOUND1, 0)
    ROM_LOAD("cd_v0.03", 0x00000, 0x20000, CRC_CD_V0_03)
    ROM_LOAD("cd_v1.04", 0x20000, 0x20000, CRC_CD_V1_04)
ROM_END

// The QSound board: the ping-pong programs, their answer kept in the EEPROM.
ROM_START(cps1qdem)
    ROM_REGION(0x200000, REGION_CPU1, 0)
    ROM_LOAD16_BYTE("cq_p0.11a", 0x00000, 0x10000, CRC_CQ_P0_11A)
    ROM_LOAD16_BYTE("cq_p1.15a", 0x00001, 0x10000, CRC_CQ_P1_15A)
    DEMO_GRAPHICS
    ROM_REGION(0x28000, REGION_CPU2, 0)
    ROM_LOAD("cq_s0.00", 0x00000, 0x08000, CRC_CQ_S0_00)
    ROM_CONTINUE(0x10000, 0x18000)
    ROM_REGION(0x20000, REGION_SOUND1, 0)
    ROM_LOAD("cq_q0.03", 0x00000, 0x20000, CRC_CQ_Q0_03)
ROM_END

// The busiest scene: its own program and graphics, the demo's sound program and samples.
ROM_START(cps1busy)
    ROM_REGION(0x200000, REGION_CPU1, 0)
    ROM_LOAD16_BYTE("cb_p0.11a", 0x00000, 0x10000, CRC_CB_P0_11A)
    ROM_LOAD16_BYTE("cb_p1.15a", 0x00001, 0x10000, CRC_CB_P1_15A)
    ROM_REGION(0x200000, REGION_GFX1, 0)
    ROM_LOAD64_WORD("cb_g0.02", 0x000000, 0x80000, CRC_CB_G0_02)
    ROM_LOAD64_WORD("cb_g1.09", 0x000002, 0x80000, CRC_CB_G1_09)
    ROM_LOAD64_WORD("cb_g2.06", 0x000004, 0x80000, CRC_CB_G2_06)
    ROM_LOAD64_WORD("cb_g3.13", 0x000006, 0x80000, CRC_CB_G3_13)
    ROM_REGION(0x18000, REGION_CPU2, 0)
    ROM_LOAD("cb_s0.00", 0x00000, 0x08000, CRC_CB_S0_00)
    ROM_CONTINUE(0x10000, 0x08000)
    ROM_REGION(0x40000, REGION_SOUND1, 0)
    ROM_LOAD("cb_v0.03", 0x00000, 0x20000, CRC_CB_V0_03)
    ROM_LOAD("cb_v1.04", 0x20000, 0x20000, CRC_CB_V1_04)
ROM_END

namespace {
// Fills in what the records have in common; the defaults describe the plain demo, and a record
// passes only what differs. Without a parent, clone_of points at empty_driver and is not null.
constexpr GameDriver demo_record(const char *name, const char *description, const GameDriver *parent = nullptr,
                                 const BoardSpec *board = &machine_driver_cps1, const RomModule *rom = rom_cps1demo,
                                 const InputPortRow *ports = input_ports_forgottn)
{
    // Designated initialisers must follow the order in which GameDriver declares its members, so a
    // new field has to be slotted in at its place.
    return GameDriver{
        .source_file = "tests/kit/cps1_demo_games.cpp",
        .clone_of = parent ? parent : &empty_driver,
        .name = name,
        .description = description,
        .year = "2026",
        .manufacturer = "KIZO test-ROM kit",
        .drv = board,
        .input_ports = ports,
        .driver_init = init_cps1,
        .rom = rom,
        .flags = ROT0,
    };
}
}  // namespace

// A const object at namespace scope is local to its source file by default; the extern
// declarations in the included header are what make these records visible elsewhere.
const GameDriver driver_cps1demo = demo_record("cps1demo", "CPS1 Demo (folder set)");
const GameDriver driver_cps1dems = demo_record("cps1dems", "CPS1 Demo (stored zip set)");
const GameDriver driver_cps1demz = demo_record("cps1demz", "CPS1 Demo (deflated zip set)");
// Board, ROM list and input ports are replaced together: this list loads a 0x28000 byte sound CPU
// region and a single sample file, unlike the plain demo's.
const GameDriver driver_cps1qdem = demo_record("cps1qdem", "CPS1 QSound Demo (EEPROM ping-pong)", &driver_cps1demo,
                                                &machine_driver_qsound, rom_cps1qdem, input_ports_wof);
// The null parent and the default board are spelled out only because the ROM list comes after them
// in the parameter order; the input ports stay at their default.
const GameDriver driver_cps1busy = demo_record("cps1busy", "CPS1 Busiest Scene (three layers, full sprite list)",
                                                nullptr, &machine_driver_cps1, rom_cps1busy);
