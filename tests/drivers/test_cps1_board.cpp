// The CPS1 board's maps and handlers on the real board records: reads and
// writes through the memory system (row precedence inside the register
// block, byte lanes, dials, banks), and assembled 68000 and Z80 programs run
// by the scheduler on both boards' processors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "base/fileio.h"
#include "base/options.h"
#include "core/lifecycle.h"
#include "cps1_rig.h"
#include "support/state_registry.h"

namespace {

class Cps1Map : public ::testing::Test {
protected:
    Cps1Map() : rig(machine_driver_cps1, 0x18000) {}
    void SetUp() override
    {
        // The 68000 waits in a loop while the scheduler lands the latch writes.
        rig.load_68000({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00});  // stack 0x1000000, start 0x400
        memory_region(REGION_CPU1)[0x400] = 0xfe;  // bra.s to itself, in host-order words
        memory_region(REGION_CPU1)[0x401] = 0x60;
        ASSERT_NO_FATAL_FAILURE(rig.build());
        rig.activate_68000();
    }
    Cps1Rig rig;
};

TEST_F(Cps1Map, ReadRowsServeTheirPortsAndEarlierRowsWinInsideTheRegisterBlock)
{
    static constexpr uint16_t ports[7] = {0x10, 0x11, 0x12, 0x13, 0x1234, 0x56, 0x67};
    for (int i = 0; i < 7; i++)
        input_port_value[i] = ports[i];
    rig.write_word(0x800174, 0xabcd);  // register words beside the input rows
    rig.write_word(0x800176, 0x4444);
    rig.write_word(0x8001fe, 0xbeef);
    static constexpr struct {
        offs_t address;
        uint16_t expected;
        const char *what;
    } rows[] = {
        {0x800000, 0x1234, "players 1 and 2"},
        {0x800010, 0x1234, "players 1 and 2, mirror"},
        {0x800018, 0x1010, "port 0 in both halves"},
        {0x80001a, 0x1111, "DIP A"},
        {0x80001c, 0x1212, "DIP B"},
        {0x80001e, 0x1313, "DIP C"},
        {0x800020, 0x0000, "no-op row"},
        {0x800174, 0xabcd, "register block below the input row"},
        {0x800176, 0x5656, "port 5 over the register block"},
        {0x8001fc, 0x5656, "port 5 over the register block"},
        {0x8001fe, 0xbeef, "register block above the input row"},
        {0xf1c000, 0x5656, "players 3 and 4"},
        {0xf1c002, 0x6767, "port 6"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(rig.read_word(r.address), r.expected) << std::hex << r.address << " " << r.what;
    EXPECT_EQ(cps1_output[0x176 / 2 - 0x80], 0x4444) << "the register itself still took the write";
}

TEST_F(Cps1Map, SoundCommandAndFadeTakeOnlyTheLowByteAndLeaveTheRegisterBlock)
{
    static constexpr struct {
        offs_t address;
        int bytes;  // 1 byte write, 2 word write
        uint16_t data;
        int command, fade;  // expected afterwards; -1: unchanged
    } rows[] = {
        {0x800180, 1, 0x55, -1, -1},      // high byte: no command
        {0x800181, 1, 0x42, 0x42, -1},    // low byte
        {0x800180, 2, 0x9977, 0x77, -1},  // word: the low byte
        {0x800188, 1, 0x66, -1, -1},      // high byte: the fade stays
        {0x800189, 1, 0x33, -1, 0x33},
        {0x800188, 2, 0x1122, -1, 0x22},
    };
    for (const auto &r : rows) {
        soundlatch_clear_w(0, 0);
        rig.settle();
        cps1_sound_fade = 0xee;
        if (r.bytes == 1)
            rig.write_byte(r.address, uint8_t(r.data));
        else
            rig.write_word(r.address, r.data);
        rig.settle();
        EXPECT_EQ(soundlatch_r(0), r.command < 0 ? 0 : r.command) << std::hex << r.address << " " << r.data;
        EXPECT_EQ(cps1_sound_fade, r.fade < 0 ? 0xee : r.fade) << std::hex << r.address << " " << r.data;
    }
    EXPECT_EQ(cps1_output[0x40], 0) << "0x800180 never reached the register block";
    EXPECT_EQ(cps1_output[0x44], 0) << "0x800188 never reached the register block";
}

TEST_F(Cps1Map, CoinControlCountsAndLocksOnTheHighByteAndLightsLedsOnTheLowByte)
{
    led_status = 0;
    rig.write_byte(0x800031, 0xff);  // low byte: LEDs only
    EXPECT_EQ(coin_count[0] + coin_count[1], 0u);
    EXPECT_EQ(coin_locked_out[0] + coin_locked_out[1], 0u);
    EXPECT_EQ(led_status, 7u);
    rig.write_byte(0x800031, 0x0a);  // bits 1 and 3: LEDs 0 and 2
    EXPECT_EQ(led_status, 5u);
    rig.write_byte(0x800030, 0x03);  // counters 0 and 1 up; lock bits clear: both slots locked
    EXPECT_EQ(coin_count[0], 1u);
    EXPECT_EQ(coin_count[1], 1u);
    EXPECT_EQ(coin_locked_out[0], 1u);
    EXPECT_EQ(coin_locked_out[1], 1u);
    EXPECT_EQ(led_status, 5u) << "a high-byte write leaves the LEDs";
    rig.write_word(0x800030, 0x0800);  // counters down, slot 1 open, slot 0 locked
    EXPECT_EQ(coin_locked_out[0], 1u);
    EXPECT_EQ(coin_locked_out[1], 0u);
    EXPECT_EQ(led_status, 0u) << "the word's low byte turned the LEDs off";

    rig.write_byte(0xf1c004, 0x0f);  // coinctrl2 high byte: nothing
    EXPECT_EQ(coin_count[2] + coin_count[3], 0u);
    rig.write_byte(0xf1c005, 0x05);  // counters 2 and 3 up, both slots locked
    EXPECT_EQ(coin_count[2], 1u);
    EXPECT_EQ(coin_count[3], 1u);
    EXPECT_EQ(coin_locked_out[2], 1u);
    EXPECT_EQ(coin_locked_out[3], 1u);
    rig.write_byte(0xf1c005, 0x0a);
    EXPECT_EQ(coin_locked_out[2] + coin_locked_out[3], 0u);
}

TEST_F(Cps1Map, DialsReadTheMovementSinceTheirResetByteByByte)
{
    static constexpr struct {
        uint16_t at_reset, now;
        uint8_t low, high;
    } rows[] = {
        {0x0100, 0x0100, 0x00, 0x00},  // no movement since the reset
        {0x0100, 0x0134, 0x34, 0x00},
        {0x0000, 0x0abc, 0xbc, 0x0a},
        {0x0ff0, 0x0010, 0x20, 0xf0},  // moved backwards past the latch: a negative difference
    };
    for (int dial = 0; dial < 2; dial++) {
        const offs_t reset = dial ? 0x800048 : 0x800040, read = dial ? 0x80005a : 0x800052;
        for (const auto &r : rows) {
            input_port_value[5 + dial] = r.at_reset;
            rig.write_word(reset, 0);
            input_port_value[5 + dial] = r.now;
            EXPECT_EQ(rig.read_word(read), r.low) << "dial " << dial << " " << std::hex << r.now;
            EXPECT_EQ(rig.read_word(read + 2), r.high) << "dial " << dial << " " << std::hex << r.now;
        }
    }
}

TEST_F(Cps1Map, SoundRomWindowWithoutItsRegionReadsZeroAndSaysSo)
{
    EXPECT_EQ(rig.read_word(0xf00004), 0);
    ASSERT_EQ(rig.messages.messages().size(), 1u);
    EXPECT_NE(rig.messages.messages()[0].find(": read sound ROM byte 0002"), std::string::npos)
        << rig.messages.messages()[0];

    ASSERT_EQ(new_memory_region(REGION_USER1, 0x8000, 0), 0);
    memory_region(REGION_USER1)[2] = 0x5c;
    EXPECT_EQ(rig.read_word(0xf00004), 0xff5c);
    EXPECT_EQ(rig.messages.messages().size(), 1u);
}

// A region shorter than the window: its last byte reads as the others, the
// word past it reads 0 and says so.
TEST_F(Cps1Map, SoundRomWindowEndsAtItsRegionsLastByte)
{
    ASSERT_EQ(new_memory_region(REGION_USER1, 0x4000, 0), 0);
    memory_region(REGION_USER1)[0x3fff] = 0xa7;
    static constexpr struct {
        offs_t offset;
        uint16_t word;
        const char *message;  // null: none
    } rows[] = {
        {0x3fff, 0xffa7, nullptr},
        {0x4000, 0x0000, ": read sound ROM byte 4000"},
    };
    const std::vector<std::string> &shown = rig.messages.messages();
    for (const auto &r : rows) {
        const size_t before = shown.size();
        EXPECT_EQ(rig.read_word(0xf00000 + 2 * r.offset), r.word) << std::hex << r.offset;
        ASSERT_EQ(shown.size(), before + (r.message ? 1 : 0)) << std::hex << r.offset;
        if (r.message) {
            EXPECT_NE(shown.back().find(r.message), std::string::npos) << shown.back();
        }
    }
}

// The QSound board's two shared blocks: each 68000 word of 0xf18000-0xf19fff
// and 0xf1e000-0xf1ffff is one byte of the Z80's RAM at 0xc000 or 0xf000, all
// 4 KB of it; a write in the upper half lands there, not on the lower half.
TEST(Cps1QSoundMap, SharedRamReachesEveryByteOfBothBlocks)
{
    Cps1Rig rig(machine_driver_qsound, 0x28000);
    rig.load_68000({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00});  // stack 0x1000000, start 0x400
    memory_region(REGION_CPU1)[0x400] = 0xfe;  // bra.s to itself, in host-order words
    memory_region(REGION_CPU1)[0x401] = 0x60;
    ASSERT_NO_FATAL_FAILURE(rig.build());
    rig.activate_68000();
    static constexpr struct {
        offs_t base;  // the 68000's window
        offs_t z80;   // the Z80's RAM behind it
    } blocks[] = {{0xf18000, 0xc000}, {0xf1e000, 0xf000}};
    static constexpr offs_t offsets[] = {0x800, 0x801, 0xfff};
    for (const auto &b : blocks) {
        rig.write_word(b.base, 0x0011);  // offset 0
        for (const offs_t off : offsets) {
            const uint8_t value = uint8_t(0x40 + (off & 0x3f));
            rig.write_word(b.base + 2 * off, value);
            EXPECT_EQ(rig.read_word(b.base + 2 * off), 0xff00 | value) << std::hex << b.base << " offset " << off;
            EXPECT_EQ(rig.z80_byte(b.z80 + off), value) << std::hex << b.z80 << " + " << off;
            EXPECT_EQ(rig.read_word(b.base), 0xff11) << std::hex << b.base << " offset 0 after " << off;
            EXPECT_EQ(rig.z80_byte(b.z80), 0x11) << std::hex << b.z80;
        }
    }
}

// ---- the Z80 banks -------------------------------------------------------------------------------

struct BankCase {
    bool qsound;
    uint32_t region_length;
    uint8_t data;
    uint32_t bank_offset;  // REGION_CPU2 offset that bank 1 shows afterwards
    const char *log;       // expected in the error log, or ""
};

class Cps1Bank : public ::testing::TestWithParam<BankCase> {};

TEST_P(Cps1Bank, BankRegisterSelectsItsWindow)
{
    const BankCase &c = GetParam();
    Cps1Rig rig(c.qsound ? machine_driver_qsound : machine_driver_cps1, c.region_length, 44100);
    ASSERT_NO_FATAL_FAILURE(rig.build());
    cpuintrf_push_context(1);
    memory_set_context(1);
    rig.log.clear();
    cpu_writemem16(c.qsound ? 0xd003 : 0xf004, c.data);
    EXPECT_EQ(cpu_bankbase[1] - rig.z80_rom(), ptrdiff_t(c.bank_offset));
    if (*c.log)
        EXPECT_NE(rig.log.text().find(c.log), std::string::npos) << rig.log.text();
    else
        EXPECT_EQ(rig.log.text(), "");
    cpuintrf_pop_context();
}

INSTANTIATE_TEST_SUITE_P(Banks, Cps1Bank, ::testing::Values(
    BankCase{false, 0x18000, 0, 0x10000, ""},
    BankCase{false, 0x18000, 1, 0x14000, ""},
    BankCase{false, 0x18000, 2, 0x10000, ": write 02 to f004\n"},   // folded onto bank 0
    BankCase{false, 0x18000, 3, 0x14000, ": write 03 to f004\n"},
    BankCase{false, 0x28000, 3, 0x14000, ": write 03 to f004\n"},   // the mask lacks bit 15
    BankCase{false, 0x28000, 4, 0x20000, ": write 04 to f004\n"},
    BankCase{false, 0x50000, 0xff, 0x4c000, ": write ff to f004\n"},
    BankCase{true, 0x28000, 1, 0x14000, ""},
    BankCase{true, 0x28000, 5, 0x24000, ""},                         // the last whole bank
    BankCase{true, 0x28000, 0x15, 0x24000, ""},                      // only the low four bits count
    BankCase{true, 0x28000, 6, 0x10000, "WARNING: Q sound bank overflow (06)\n"},
    BankCase{true, 0x26000, 5, 0x10000, "WARNING: Q sound bank overflow (05)\n"}  // starts inside, ends past
));

// The bank latch starts at 0: from every reset the window shows bank 0.
struct FirstBankCase {
    const BoardSpec *board;
    const char *program;
    uint32_t region_length;
    offs_t ram;  // where the program stores what it read
};

class Cps1FirstBank : public ::testing::TestWithParam<FirstBankCase> {};

TEST_P(Cps1FirstBank, SoundProgramReadsBankZeroBeforeItsFirstBankWrite)
{
    const FirstBankCase &c = GetParam();
    Cps1Rig rig(*c.board, c.region_length, 44100);
    rig.load_68000({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00});  // stack 0x1000000, start 0x400
    memory_region(REGION_CPU1)[0x400] = 0xfe;  // bra.s to itself, in host-order words
    memory_region(REGION_CPU1)[0x401] = 0x60;
    rig.load_z80(board_program(c.program));
    ASSERT_NO_FATAL_FAILURE(rig.build());
    expect_bank_zero_from_reset(rig, c.ram);
}

INSTANTIATE_TEST_SUITE_P(Boards, Cps1FirstBank, ::testing::Values(
    FirstBankCase{&machine_driver_cps1, "cps1_bank_reset.z80", 0x18000, 0xd010},
    FirstBankCase{&machine_driver_qsound, "qsound_bank_reset.z80", 0x28000, 0xc010},
    // Exactly one bank past the fixed part: bank 0 is the whole banked area.
    FirstBankCase{&machine_driver_cps1, "cps1_bank_reset.z80", 0x14000, 0xd010},
    FirstBankCase{&machine_driver_qsound, "qsound_bank_reset.z80", 0x14000, 0xc010}
));

// The QSound board's register at 0xd003 reaches all sixteen banks where the
// region holds them: bank n from 0x10000 + n x 0x4000.
TEST(Cps1Bank, QSoundRegisterReachesEverySixteenthBank)
{
    Cps1Rig rig(machine_driver_qsound, 0x50000, 44100);
    ASSERT_NO_FATAL_FAILURE(rig.build());
    cpuintrf_push_context(1);
    memory_set_context(1);
    for (int n = 0; n < 16; n++)
        rig.z80_rom()[0x10000 + n * 0x4000 + 0x3fff] = uint8_t(0xa0 + n);  // the last byte of each bank
    for (int n = 0; n < 16; n++) {
        cpu_writemem16(0xd003, n);
        EXPECT_EQ(cpu_bankbase[1] - rig.z80_rom(), ptrdiff_t(0x10000 + n * 0x4000)) << "bank " << n;
        EXPECT_EQ(cpu_readmem16(0xbfff), 0xa0 + n) << "bank " << n;
    }
    cpuintrf_pop_context();
}

// A state may hold any number as the sound bank latch: after the load the
// window shows what a write of that number to the bank register shows (the
// data bus carries its low byte), folded or fallen back as the write would.
struct LoadedBankCase {
    const BoardSpec *board;
    uint32_t region_length;
    offs_t bank_register;
    int32_t latch;
};

void PrintTo(const LoadedBankCase &c, std::ostream *os)
{
    *os << (c.board == &machine_driver_qsound ? "QSound board, " : "CPS1 board, ") << std::hex << c.latch;
}

class Cps1LoadedBank : public ::testing::TestWithParam<LoadedBankCase> {};

TEST_P(Cps1LoadedBank, ShowsWhatAWriteOfItShows)
{
    const LoadedBankCase &c = GetParam();
    Cps1Rig rig(*c.board, c.region_length, 44100);
    state_save_connect();
    ASSERT_NO_FATAL_FAILURE(rig.build(init_cps1));
    cpuintrf_push_context(1);
    memory_set_context(1);
    cpu_writemem16(c.bank_register, data8_t(c.latch));
    const ptrdiff_t written = cpu_bankbase[1] - rig.z80_rom();
    cpu_writemem16(c.bank_register, written == 0x10000 ? 1 : 0);  // another bank where there is one
    cpuintrf_pop_context();
    ASSERT_TRUE(state_load_with_value(STATE_LATE_MODULE, 1, "bank latch", 0, uint32_t(c.latch)));
    EXPECT_EQ(cpu_bankbase[1] - rig.z80_rom(), written);
}

INSTANTIATE_TEST_SUITE_P(Latches, Cps1LoadedBank, ::testing::Values(
    LoadedBankCase{&machine_driver_cps1, 0x18000, 0xf004, 0},
    LoadedBankCase{&machine_driver_cps1, 0x18000, 0xf004, 2},            // folds onto bank 0
    LoadedBankCase{&machine_driver_cps1, 0x18000, 0xf004, 0x103},        // the low byte, folded onto bank 1
    LoadedBankCase{&machine_driver_cps1, 0x18000, 0xf004, INT32_MIN},
    LoadedBankCase{&machine_driver_cps1, 0x14000, 0xf004, 1},            // one bank only
    LoadedBankCase{&machine_driver_qsound, 0x28000, 0xd003, 3},
    LoadedBankCase{&machine_driver_qsound, 0x28000, 0xd003, 6},          // past the region: the first bank
    LoadedBankCase{&machine_driver_qsound, 0x28000, 0xd003, 0x12},       // bank 2
    LoadedBankCase{&machine_driver_qsound, 0x28000, 0xd003, 0x7fffffff}, // bank 15, past the region
    LoadedBankCase{&machine_driver_qsound, 0x50000, 0xd003, -1}          // bank 15
));

// ---- programs ---------------------------------------------------------------------------------------

void load_sound_board(Cps1Rig &rig)
{
    rig.load_68000(board_program("cps1_io.68k"));
    rig.load_z80(board_program("cps1_sound.z80"));
    rig.z80_rom()[0x10000] = 0xb0;  // first byte of bank 0
    rig.z80_rom()[0x14000] = 0xb1;  // and of bank 1
    static constexpr uint16_t ports[7] = {0xf7, 0xff, 0x00, 0x03, 0xfffe, 0x5a, 0xa5};
    for (int i = 0; i < 7; i++)
        input_port_value[i] = ports[i];
}

TEST(Cps1Programs, MainProgramReadsInputsCommandsTheSoundCpuAndCountsFrames)
{
    Cps1Rig rig(machine_driver_cps1, 0x18000, 44100);
    load_sound_board(rig);
    ASSERT_NO_FATAL_FAILURE(rig.build());
    ASSERT_NO_FATAL_FAILURE(rig.run_frames(4));

    static constexpr struct {
        offs_t address;
        uint16_t expected;
    } probes[] = {
        {0xff0000, 0xfffe}, {0xff0002, 0xfffe}, {0xff0004, 0xf7f7}, {0xff0006, 0xffff}, {0xff0008, 0x0000},
        {0xff000a, 0x0303}, {0xff000c, 0x5a5a}, {0xff000e, 0x5a5a}, {0xff0010, 0x5a5a}, {0xff0012, 0xa5a5},
        {0xff0014, 0x0000}, {0xff0016, 0x0000},
    };
    for (const auto &p : probes)
        EXPECT_EQ(rig.m68k_word(p.address), p.expected) << std::hex << p.address;
    EXPECT_GE(rig.m68k_word(0xff0100), 3) << "vblank interrupts taken";

    static constexpr uint8_t sound_ram[6] = {0x42, 0x33, 0xb1, 0xb0, 0xb0, 0xff};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(rig.z80_byte(0xd000 + i), sound_ram[i]) << "Z80 RAM d00" << i;
    EXPECT_NE(rig.log.text().find(": write 02 to f004\n"), std::string::npos);
    EXPECT_EQ(coin_count[0], 1u);
    EXPECT_EQ(coin_count[1], 1u);
    EXPECT_EQ(coin_locked_out[0] + coin_locked_out[1], 0u);
}

TEST(Cps1Programs, WithSoundOffTheAudioCpuStaysSuspended)
{
    Cps1Rig rig(machine_driver_cps1, 0x18000, 0);
    load_sound_board(rig);
    ASSERT_NO_FATAL_FAILURE(rig.build());
    ASSERT_NO_FATAL_FAILURE(rig.run_frames(4));
    EXPECT_EQ(rig.m68k_word(0xff0000), 0xfffe) << "the 68000 ran";
    EXPECT_EQ(rig.z80_byte(0xd000), 0) << "the Z80 never read the command";
    EXPECT_EQ(rig.log.text().find("to f004"), std::string::npos);
}

TEST(Cps1Programs, QSoundSharedRamPingPongAndTheAnswerInTheEepromFile)
{
    Cps1Rig rig(machine_driver_qsound, 0x28000, 0);  // the QSound Z80 runs with sound off too
    rig.load_68000(board_program("qsound_ping.68k"));
    rig.load_z80(board_program("qsound_ping.z80"));
    rig.z80_rom()[0x10000] = 0xc0;
    rig.z80_rom()[0x14000] = 0xc1;
    ASSERT_NO_FATAL_FAILURE(rig.build());
    ASSERT_NO_FATAL_FAILURE(rig.run_frames(5));

    EXPECT_EQ(rig.m68k_word(0xff0000), 0xff5b) << "the pong in block 1";
    EXPECT_EQ(rig.m68k_word(0xff0002), 0xff5b) << "the pong in block 2";
    EXPECT_EQ(rig.m68k_word(0xff0004), 0xffc0) << "bank 15 fell back to the first bank";
    EXPECT_EQ(rig.m68k_word(0xff0006), 0xffc1) << "bank 1";
    EXPECT_EQ(rig.m68k_word(0xff0008) & 1, 1) << "EEPROM ready";
    EXPECT_EQ(rig.m68k_word(0xff000a), 1) << "the program finished";
    EXPECT_EQ(rig.z80_byte(0xc004), 0) << "a high-byte write does not reach the Z80's RAM";
    EXPECT_NE(rig.log.text().find("WARNING: Q sound bank overflow (0f)\n"), std::string::npos);

    const std::vector<uint8_t> bytes = saved_nvram(machine_driver_qsound, "qsping");
    ASSERT_EQ(bytes.size(), 128u) << "7 address bits of 8-bit cells";
    EXPECT_EQ(bytes[0], 0x5b);
    EXPECT_EQ(bytes[1], 0xff);
}

// An instruction at the last word of a memory runs whole, the words it takes
// past the end read as the memory at their addresses: the 68000 calls the
// last word of each of its memories, then runs jmp abs.L at 0xfffffe, whose
// address words wrap to 0.
TEST(Cps1Programs, MainProgramRunsTheLastWordOfEachMemoryAndWrapsPastTheTop)
{
    Cps1Rig rig(machine_driver_cps1, 0x18000, 0);
    rig.load_68000(board_program("cps1_last_words.68k"));
    memory_region(REGION_CPU1)[0x1ffffe] = 0x75;  // rts, in host order
    memory_region(REGION_CPU1)[0x1fffff] = 0x4e;
    ASSERT_NO_FATAL_FAILURE(rig.build());
    ASSERT_NO_FATAL_FAILURE(rig.run_frames(2));
    EXPECT_EQ(rig.m68k_word(0xff0000), 1) << "back from the program ROM's last word";
    EXPECT_EQ(rig.m68k_word(0xff0002), 2) << "back from the graphics RAM's";
    EXPECT_EQ(rig.m68k_word(0xff0004), 3) << "back from the work RAM's";
    EXPECT_EQ(rig.m68k_word(0xff0006), 4) << "the jump took its address from 0 and 2";
}

// Runs a QSound Z80 program on a 0x18000 region for some frames, the 68000
// waiting in a loop.
void run_qsound_program(Cps1Rig &rig, const char *program, int frames)
{
    rig.load_68000({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00});  // stack 0x1000000, start 0x400
    memory_region(REGION_CPU1)[0x400] = 0xfe;  // bra.s to itself, in host-order words
    memory_region(REGION_CPU1)[0x401] = 0x60;
    rig.load_z80(board_program(program));
    ASSERT_NO_FATAL_FAILURE(rig.build());
    ASSERT_NO_FATAL_FAILURE(rig.run_frames(frames));
}

// The QSound Z80 runs on past the end of a bank whose memory ends its region:
// the bytes beyond the window are those at their addresses, the shared RAM.
TEST(Cps1Programs, SoundProgramRunsOnPastTheEndOfItsBankIntoTheRamBehindIt)
{
    Cps1Rig rig(machine_driver_qsound, 0x18000, 0);
    ASSERT_NO_FATAL_FAILURE(run_qsound_program(rig, "qsound_bank_runoff.z80", 2));
    EXPECT_EQ(rig.z80_byte(0xc100), 0x5a) << "the routine in the shared RAM ran";
}

// The QSound Z80 selects another bank for the code it runs, and jumps into
// it several slices later: the new bank's bytes run, up to its end and on
// through the bus into the shared RAM behind it, after the old bank's code
// ran from a window that lay wholly inside the region.
TEST(Cps1Programs, SoundProgramJumpsIntoTheBankItSwitchedToSlicesBefore)
{
    Cps1Rig rig(machine_driver_qsound, 0x18000, 0);
    ASSERT_NO_FATAL_FAILURE(run_qsound_program(rig, "qsound_bank_slices.z80", 10));
    EXPECT_EQ(rig.z80_byte(0xc101), 0x33) << "bank 0's routine ran";
    EXPECT_EQ(rig.z80_byte(0xc100), 0x5a) << "bank 1's last bytes led on to the routine in the shared RAM";
    EXPECT_EQ(cpunum_get_reg(1, REG_PC) & 0xf000, 0xc000u) << "the Z80 waits in the shared RAM";
}

// The QSound Z80 switches the bank it runs from under itself: the next
// instruction comes from the new bank, whether that bank's window lies
// wholly inside the region or runs past its end.
TEST(Cps1Programs, SoundProgramGoesOnInTheBankItSwitchesInUnderItself)
{
    for (const uint32_t length : {0x18000u, 0x1c000u}) {
        Cps1Rig rig(machine_driver_qsound, length, 0);
        ASSERT_NO_FATAL_FAILURE(run_qsound_program(rig, "qsound_bank_under.z80", 2));
        EXPECT_EQ(rig.z80_byte(0xc102), 0xb1) << std::hex << "region of " << length;
    }
}

// A listing of a processor's word (the CPU dump's) reads only memory behind
// the opcode base, never past it nor through the bus: the 68000 at an
// address its map serves by a handler and at the program region's last,
// odd byte, whose word would take a byte past the region; the Z80 past the
// end of a short program region. Each lists such a word as 0.
TEST(Cps1Programs, ListingsOfWordsOutsideMemoryReadNothing)
{
    Cps1Rig rig(machine_driver_cps1, 0x8000);
    rig.load_68000({0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0x00});  // stack 0x1000000, start 0x400
    uint8_t *program = memory_region(REGION_CPU1);
    program[0x400] = 0xfe;  // bra.s to itself, in host-order words
    program[0x401] = 0x60;
    program[0x1ffffe] = 0xcd;  // the region's last word, 0xabcd
    program[0x1fffff] = 0xab;
    rig.z80_rom()[0x7fff] = 0xc9;
    ASSERT_NO_FATAL_FAILURE(rig.build());
    static constexpr struct {
        int cpu;
        offs_t pc;
        unsigned length;
        const char *text, *what;
    } rows[] = {
        {0, 0x400, 2, "$60FE", "a word of the program"},
        {0, 0xf00000, 2, "$0000", "the QSound ROM window is a handler"},
        {0, 0x1ffffe, 2, "$ABCD", "the program region's last word"},
        {0, 0x1fffff, 2, "$0000", "a word at the program region's last, odd byte"},
        {1, 0x7fff, 1, "$C9", "the 32 KB region's last byte"},
        {1, 0xf000, 1, "$00", "past the 32 KB region"},
    };
    for (const auto &r : rows) {
        char buf[16];
        EXPECT_EQ(cpunum_dasm(r.cpu, buf, r.pc), r.length) << r.what;
        EXPECT_STREQ(buf, r.text) << r.what;
    }
}

}  // namespace
