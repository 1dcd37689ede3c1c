// The Neo-Geo board running the assembled test game and sound program from a
// test set: the sound command and its reply, SRAM through the NVRAM file, the
// calendar as the program reads it, IRQ2 on the programmed raster line, the
// run without sound, the order of two pending interrupts, the sound CPU's
// work RAM apart from its banked ROM and code run straight from it, a save
// state that restores the machine completely and one that gives the sound
// CPU's code window its bank back, and a state file of an earlier build.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <utility>

#include <zlib.h>

#include "core/scheduling/cpuintrf.h"
#include "cpu/z80/z80.h"
#include "support/state_memfile.h"
#include "support/state_registry.h"
#include "drivers/neogeo/neogeo_machine.h"
#include "machine/calendar.h"
#include "support/capture.h"

namespace {

constexpr uint32_t RAM_FRAMES = 0x100000, RAM_IRQ2 = 0x100004, RAM_CONTROL = 0x100008, RAM_DONE = 0x10000a;
constexpr int IRQ2_LINE = 100;

uint8_t sram_byte(uint32_t address)
{
    const uint16_t w = neogeo_sram[(address - 0xd00000) / 2];
    return uint8_t(address & 1 ? w : w >> 8);
}

// Starts the test set and runs it until the game has reached its idle loop.
void run_to_idle(NeoGeoMachine &m, int frames)
{
    m.write_set();
    ASSERT_TRUE(m.start());
    NeoGeoMachine::run_frames(frames);
    ASSERT_EQ(NeoGeoMachine::ram_word(RAM_DONE), 0x600d);
}

TEST(NeoGeoGame, SoundCommandRoundTripLandsInTheNvramFile)
{
    NeoGeoMachine m(machine_driver_neogeo, 44100);
    ASSERT_NO_FATAL_FAILURE(run_to_idle(m, 10));
    // The word write sent nothing: one command, the byte-written 3.
    EXPECT_EQ(NeoGeoMachine::z80_ram(0xf800), 1);
    EXPECT_EQ(NeoGeoMachine::z80_ram(0xf801), 3);
    m.finish();
    const std::vector<uint8_t> nv = m.file("nam1975.nv");
    ASSERT_EQ(nv.size(), NEOGEO_SRAM_SAVED_BYTES);
    EXPECT_EQ(nv[0], neogeo_test::bank_marker(3));  // high byte first
    EXPECT_EQ(nv[1], 0x5a);
}

TEST(NeoGeoGame, WithoutSoundTheTimerWordLetsTheGameGoOn)
{
    NeoGeoMachine m(machine_driver_neogeo, 0);
    ASSERT_NO_FATAL_FAILURE(run_to_idle(m, 10));
    EXPECT_EQ(sram_byte(0xd00000), 0x01);            // bit 8 alone: no reply
    EXPECT_EQ(NeoGeoMachine::z80_ram(0xf800), 0);    // the Z80 never ran
    EXPECT_GE(NeoGeoMachine::ram_long(RAM_FRAMES), 8u);
}

TEST(NeoGeoGame, CalendarReadByTheProgramIsTheInjectedClock)
{
    const char *tz = std::getenv("TZ");
    const std::string saved_tz = tz ? tz : "";
    setenv("TZ", "UTC0", 1);
    tzset();
    {
        NeoGeoMachine m;
        neogeo_clock = [] { return time_t(1700000000); };  // Tuesday 14 November 2023, 22:13:20
        ASSERT_NO_FATAL_FAILURE(run_to_idle(m, 3));
        // Seconds, minutes, hours, day (BCD), weekday and month (4 bits each), year (BCD).
        const uint64_t expected = 0x20ull | 0x13ull << 8 | 0x22ull << 16 | 0x14ull << 24 | 2ull << 32 |
                                  11ull << 36 | 0x23ull << 40;
        const int port_bit = (readinputport(4) >> 7) & 1;  // the data line is seen through it
        uint64_t read = 0;
        for (int i = 0; i < 48; i++)
            read |= uint64_t(sram_byte(0xd00010 + i) ^ port_bit) << i;
        EXPECT_EQ(read, expected) << std::hex << read;
    }
    if (tz)
        setenv("TZ", saved_tz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

// IRQ2 control 0x50 with position 0x180 x 100 - 3: line 100 of every frame on
// the raster boards; the plain board never raises it.
struct Irq2Case {
    const char *board_name;
    const BoardSpec *board;
    uint32_t per_frame;
};

class NeoGeoIrq2 : public ::testing::TestWithParam<Irq2Case> {};

TEST_P(NeoGeoIrq2, FiresOnTheProgrammedLine)
{
    NeoGeoMachine m(*GetParam().board);
    ASSERT_NO_FATAL_FAILURE(run_to_idle(m, 5));
    const uint32_t before = NeoGeoMachine::ram_long(RAM_IRQ2);
    NeoGeoMachine::run_frames(6);
    EXPECT_EQ(NeoGeoMachine::ram_long(RAM_IRQ2) - before, 6 * GetParam().per_frame);
    if (GetParam().per_frame) {
        // The handler read the control register on the IRQ2 line: its scan
        // line in bits 7-14, and bit 15 for IRQ2 taken.
        EXPECT_EQ(NeoGeoMachine::ram_word(RAM_CONTROL) & 0xff80, 0x8000 | ((IRQ2_LINE - 22) << 7));
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, NeoGeoIrq2,
                         ::testing::Values(Irq2Case{"plain", &machine_driver_neogeo, 0},
                                           Irq2Case{"raster", &machine_driver_raster, 1},
                                           Irq2Case{"raster_busy", &machine_driver_raster_busy, 1}),
                         [](const auto &info) { return std::string(info.param.board_name); });

// Vblank (level 1) and IRQ2 (level 2) pending together: the 68000 takes
// IRQ2 first, and vblank follows once IRQ2 is acknowledged.
TEST(NeoGeoGame, Irq2WinsOverAPendingVblank)
{
    NeoGeoMachine m(machine_driver_raster);
    m.write_set(neogeo_test::fixture("neogeo_irqorder.bin"));
    ASSERT_TRUE(m.start());
    NeoGeoMachine::run_frames(8);
    // Unmasked with both pending: 2 then 1; afterwards each frame's own
    // vblank and IRQ2 as they come.
    EXPECT_EQ(NeoGeoMachine::ram_word(0x100000), 2);
    EXPECT_EQ(NeoGeoMachine::ram_word(0x100002), 1);
    EXPECT_NE(NeoGeoMachine::ram_word(0x100004), 0);
}

// The sound CPU's 2 KB of work RAM at 0xf800-0xffff is a chip of its own:
// the Z80 program finds it cleared at the start of every run, also of a
// second run in one process after the first filled it; after the program
// has filled it with its stack, every bank window whose bank covers ROM
// offsets 0xf800-0xffff shows the ROM's bytes there, and a routine copied
// into the RAM runs from it.
TEST(NeoGeoGame, Z80WorkRamLiesApartFromTheBankedRom)
{
    // A pattern at ROM offsets 0xf800-0xffff, and the copy at 0x7000 that
    // the program compares the windows with.
    std::vector<uint8_t> sound = neogeo_test::fixture("neogeo_z80ram.bin");
    ASSERT_LT(sound.size(), 0x7000u);
    sound.resize(0x10000, 0xff);
    for (int i = 0; i < 0x800; i++)
        sound[size_t(0x7000 + i)] = sound[size_t(0xf800 + i)] = uint8_t(i * 37 + (i >> 8) + 1);
    struct Row {
        const char *what;
        uint16_t address;  // of the program's result
        int bytes;
        int expected;
    };
    const Row rows[] = {
        {"bytes of the RAM not 0 at the start", 0xf80a, 2, 0},
        {"16 KB window, bank 3: bytes unlike the ROM's", 0xf800, 2, 0},
        {"8 KB window, bank 7: bytes unlike the ROM's", 0xf802, 2, 0},
        {"4 KB window, bank 15: bytes unlike the ROM's", 0xf804, 2, 0},
        {"2 KB window, bank 31: bytes unlike the ROM's", 0xf806, 2, 0},
        {"the byte the routine in the RAM wrote", 0xf808, 1, 0x77},
    };
    for (int run = 1; run <= 2; run++) {
        SCOPED_TRACE("run " + std::to_string(run));
        NeoGeoMachine m(machine_driver_neogeo, 44100);
        m.write_set(neogeo_test::fixture("neogeo_game.bin"), sound);
        ASSERT_TRUE(m.start());
        NeoGeoMachine::run_frames(20);
        ASSERT_EQ(NeoGeoMachine::z80_ram(0xf809), 0x5a) << "the program did not finish";
        // The stack went to the RAM, and the fixed map reads it back there.
        EXPECT_EQ(NeoGeoMachine::z80_ram(0xf900), 0x5a);
        EXPECT_EQ(NeoGeoMachine::z80_ram(0xf901), 0xa5);
        for (const Row &r : rows) {
            int value = NeoGeoMachine::z80_ram(r.address);
            if (r.bytes == 2)
                value |= NeoGeoMachine::z80_ram(r.address + 1u) << 8;
            EXPECT_EQ(value, r.expected) << r.what;
        }
    }
}

// Code copied into the sound CPU's work RAM runs straight from it, the RAM
// being memory the Z80's fetches know: from the start of the run on, no
// opcode or operand byte took the way outside the memory found for it, and
// the routine's sum over a table of the ROM comes out right.
TEST(NeoGeoGame, Z80CodeCopiedIntoItsWorkRamRunsStraightFromIt)
{
    std::vector<uint8_t> sound = neogeo_test::fixture("neogeo_z80ram_code.bin");
    ASSERT_LT(sound.size(), 0x7000u);
    sound.resize(0x10000, 0xff);
    unsigned sum = 0;
    for (int i = 0; i < 256; i++)
        sum += sound[size_t(0x7000 + i)] = uint8_t(i * 37 + 11);
    NeoGeoMachine m(machine_driver_neogeo, 44100);
    m.write_set(neogeo_test::fixture("neogeo_game.bin"), sound);
    const uint64_t outside = z80_outside_fetches;
    ASSERT_TRUE(m.start());
    NeoGeoMachine::run_frames(5);
    ASSERT_EQ(NeoGeoMachine::z80_ram(0xf802), 0x5a) << "the program did not finish";
    EXPECT_EQ(NeoGeoMachine::z80_ram(0xf800) | NeoGeoMachine::z80_ram(0xf801) << 8, int(sum));
    EXPECT_EQ(z80_outside_fetches - outside, 0u);
}

// What a run leaves behind: work RAM, Z80 RAM, video RAM, the board's
// registers and the 68000's program counter. Left out: the count of the
// game's idle loop and the Z80's place in its polling loop, which move with
// the few cycles a processor overran its last slice by before the save; the
// scheduler does not carry that overrun across a load.
std::vector<uint8_t> machine_snapshot()
{
    std::vector<uint16_t> ram(neogeo_ram, neogeo_ram + NEOGEO_RAM_BYTES / 2);
    ram[(0x10000c - 0x100000) / 2] = ram[(0x10000e - 0x100000) / 2] = 0;  // the idle count
    std::vector<uint8_t> s(reinterpret_cast<const uint8_t *>(ram.data()),
                           reinterpret_cast<const uint8_t *>(ram.data()) + NEOGEO_RAM_BYTES);
    for (uint32_t a = 0xf800; a <= 0xffff; a++)
        s.push_back(NeoGeoMachine::z80_ram(a));
    const uint8_t *vram = reinterpret_cast<const uint8_t *>(neogeo_vidram);
    s.insert(s.end(), vram, vram + sizeof neogeo_vidram);
    const uint8_t *palettes = reinterpret_cast<const uint8_t *>(neogeo_palettebank);
    s.insert(s.end(), palettes, palettes + sizeof neogeo_palettebank);
    const uint8_t *board = reinterpret_cast<const uint8_t *>(&neogeo_board);
    s.insert(s.end(), board, board + sizeof neogeo_board);
    const unsigned pc = cpunum_get_reg(0, REG_PC);
    s.insert(s.end(), reinterpret_cast<const uint8_t *>(&pc), reinterpret_cast<const uint8_t *>(&pc) + 4);
    return s;
}

TEST(NeoGeoGame, SaveStateRestoresTheMachine)
{
    NeoGeoMachine m(machine_driver_raster, 44100);
    m.write_set();
    ASSERT_TRUE(m.start());
    MemStateFile state;
    NeoGeoMachine::run_frames(8);
    cpu_loadsave_schedule(1, 'a');
    scheduler_turn();
    ASSERT_FALSE(state.data.empty());
    NeoGeoMachine::run_frames(4);
    const std::vector<uint8_t> first = machine_snapshot();
    // Spoil what a load must restore.
    std::memset(neogeo_ram, 0x55, NEOGEO_RAM_BYTES);
    neogeo_vidram[0] ^= 0xffff;
    neogeo_palettebank[1][5] ^= 0xffff;
    neogeo_board.irq2control = 0;  // IRQ2 would stop
    cpu_loadsave_schedule(2, 'a');
    scheduler_turn();
    NeoGeoMachine::run_frames(4);
    EXPECT_TRUE(machine_snapshot() == first);
}

// The sound CPU runs a loop from its bank window at 0x8000 when the state is
// saved; then bank 3 is switched in under the loop, and its own loop runs.
// The state's load gives the window bank 2 again, and the fetches that follow
// run bank 2's loop: bank 3's counter stays as the load left it.
TEST(NeoGeoGame, AStateLoadThatChangesTheZ80CodeBankIsSeenByTheNextFetch)
{
    std::vector<uint8_t> sound = neogeo_test::fixture("neogeo_z80bank_loop.bin");
    ASSERT_LT(sound.size(), 0x8000u);
    sound.resize(0x10000, 0xff);
    // ld hl,(word); inc hl; ld (word),hl; jr back: 0x10 into banks 2 and 3.
    for (const auto &[at, word] : {std::pair{0x8010, 0xf800}, std::pair{0xc010, 0xf802}}) {
        const uint8_t lo = uint8_t(word), hi = uint8_t(word >> 8);
        const uint8_t loop[] = {0x2a, lo, hi, 0x23, 0x22, lo, hi, 0x18, 0xf7};
        std::copy(std::begin(loop), std::end(loop), sound.begin() + at);
    }
    auto count = [](uint32_t word) { return NeoGeoMachine::z80_ram(word) | NeoGeoMachine::z80_ram(word + 1) << 8; };
    NeoGeoMachine m(machine_driver_neogeo, 44100);
    m.write_set(neogeo_test::fixture("neogeo_game.bin"), sound);
    ASSERT_TRUE(m.start());
    NeoGeoMachine::run_frames(3);
    ASSERT_NE(count(0xf800), 0) << "bank 2's loop did not run";
    ASSERT_EQ(count(0xf802), 0);
    MemStateFile state;
    cpu_loadsave_schedule(1, 'a');
    scheduler_turn();
    // Bank 3 into the window, as the Z80's read of port 0x030b puts it.
    cpuintrf_push_context(1);
    cpu_readport16(0x030b);
    cpuintrf_pop_context();
    NeoGeoMachine::run_frames(2);
    ASSERT_NE(count(0xf802), 0) << "bank 3's loop did not run";
    cpu_loadsave_schedule(2, 'a');
    scheduler_turn();
    const int loaded = count(0xf800);
    NeoGeoMachine::run_frames(2);
    EXPECT_EQ(count(0xf802), 0) << "bank 3's loop ran after the load";
    EXPECT_NE(count(0xf800), loaded) << "bank 2's loop did not run on";
}

// A state file of an earlier build of the board (gzipped), saved when the
// test game with sound had reached its idle loop: it loads into today's
// machine, the Z80 finds its RAM as it was (one command taken, command 3),
// and the machine runs on from it.
TEST(NeoGeoGame, AStateFileOfAnEarlierBuildLoads)
{
    NeoGeoMachine m(machine_driver_neogeo, 44100);
    m.write_set();
    ASSERT_TRUE(m.start());
    MemStateFile state;
    gzFile f = gzopen(NEOGEO_SOURCE_DIR "/nam1975_idle.sta.gz", "rb");
    ASSERT_NE(f, nullptr);
    uint8_t chunk[16384];
    for (int n; (n = gzread(f, chunk, sizeof chunk)) > 0;)
        state.data.insert(state.data.end(), chunk, chunk + n);
    gzclose(f);
    ASSERT_GT(state.data.size(), 24u);
    EXPECT_EQ(NeoGeoMachine::ram_word(RAM_DONE), 0);
    UiMessageRecorder shown;
    cpu_loadsave_schedule(2, 'a');
    scheduler_turn();
    EXPECT_TRUE(shown.messages().empty()) << shown.messages().front();
    EXPECT_EQ(NeoGeoMachine::ram_word(RAM_DONE), 0x600d);
    EXPECT_EQ(NeoGeoMachine::z80_ram(0xf800), 1);
    EXPECT_EQ(NeoGeoMachine::z80_ram(0xf801), 3);
    const uint32_t frames = NeoGeoMachine::ram_long(RAM_FRAMES);
    NeoGeoMachine::run_frames(3);
    EXPECT_GE(NeoGeoMachine::ram_long(RAM_FRAMES), frames + 2);
    EXPECT_EQ(NeoGeoMachine::z80_ram(0xf800), 1);
}

// A state file whose bank offset is none the board can show: a load keeps
// the offset the bank showed before, and the error log says so; every offset
// the board's bank switching can give loads as it is. The sound program has
// switched its 0x8000 window to bank 3 for the test game's command; the
// markers tell the banks apart as the Z80 reads them through its windows
// (each at the address of its start offset). The test set's program has
// only its fixed megabyte, so 0 is its one program bank.
struct LoadedBank {
    const char *label;
    int window;  // element of "z80 banks", or -1 for "program bank"
    uint32_t value;
    bool refused;
    uint8_t seen;  // what the Z80 reads through the window after the load
};

class NeoGeoLoadedBank : public ::testing::TestWithParam<LoadedBank> {};

TEST_P(NeoGeoLoadedBank, OutsideTheBoardsOffsetsIsRefused)
{
    const LoadedBank &row = GetParam();
    NeoGeoMachine m(machine_driver_neogeo, 44100);
    ASSERT_NO_FATAL_FAILURE(run_to_idle(m, 10));
    ASSERT_EQ(NeoGeoMachine::z80_ram(0x8000), neogeo_test::bank_marker(3));
    const int32_t before = row.window < 0 ? neogeo_board.program_bank : neogeo_board.z80_bank[row.window];
    ErrorLogCapture log;
    ASSERT_TRUE(state_load_with_value("neogeo", 0, row.window < 0 ? "program bank" : "z80 banks",
                                      std::max(row.window, 0), row.value));
    if (row.window < 0) {
        EXPECT_EQ(uint32_t(neogeo_board.program_bank), row.refused ? uint32_t(before) : row.value);
        cpuintrf_push_context(0);
        EXPECT_EQ(cpu_readmem24bew_word(0x200000), cpu_readmem24bew_word(0)) << "the first megabyte";
        cpuintrf_pop_context();
    } else {
        EXPECT_EQ(uint32_t(neogeo_board.z80_bank[row.window]), row.refused ? uint32_t(before) : row.value);
        EXPECT_EQ(NeoGeoMachine::z80_ram(uint32_t(neogeo_z80_windows[row.window].start)), row.seen);
    }
    const bool logged = log.text().find("Error: save state refused its") != std::string::npos;
    EXPECT_EQ(logged, row.refused) << log.text();
}

using neogeo_test::bank_marker;
// clang-format off
constexpr LoadedBank loaded_banks[] = {
    {"StartOffset",                    3, 0x8000,     false, bank_marker(2)},
    {"LastWholeWindow",                3, 0x3c000,    false, bank_marker(15)},
    {"OffTheWindowsAlignment",         3, 0xc001,     true,  bank_marker(3)},
    {"PastTheSoundProgram",            3, 0x40000,    true,  bank_marker(3)},
    {"FarOutside",                     3, 0xffff0000, true,  bank_marker(3)},
    {"Negative",                       3, 0x80000000, true,  bank_marker(3)},
    {"SmallWindowOnItsStep",           0, 0x3c000,    false, bank_marker(15)},
    {"SmallWindowPastTheEnd",          0, 0x3f801,    true,  0},
    {"FixedProgramOnly",              -1, 0,          false, 0},
    {"SecondMegabyteOfAShortProgram", -1, 0x100000,   true,  0},
    {"ProgramBankFarOutside",         -1, 0x7fffffff, true,  0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Offsets, NeoGeoLoadedBank, ::testing::ValuesIn(loaded_banks),
                         [](const auto &info) { return std::string(info.param.label); });

}  // namespace
