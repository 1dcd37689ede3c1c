// The Neo-Geo board's handlers reached through the 68000's and Z80's memory
// and port maps of a started machine: the program bank, the Z80 windows, the
// controls, the Z80's reply bit while a command waits, the blanking bit at
// its edges, the auto-animation period at each speed, IRQ2 position and
// acknowledge, the BIOS patches and reset words, the palette bank select,
// SRAM with its lock, the memory card and its files, and the Home Edition
// byte order.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "base/fileio.h"
#include "base/options.h"
#include "core/scheduling/cpuintrf.h"
#include "drivers/neogeo/neogeo_machine.h"
#include "support/capture.h"
#include "support/state_registry.h"

namespace {

// The 68000 (or the Z80) made the active processor for map accesses.
class ActiveCpu {
public:
    explicit ActiveCpu(int cpu) { cpuintrf_push_context(cpu); }
    ~ActiveCpu() { cpuintrf_pop_context(); }
    ActiveCpu(const ActiveCpu &) = delete;
    ActiveCpu &operator=(const ActiveCpu &) = delete;
};

uint16_t read16(uint32_t a)
{
    ActiveCpu cpu(0);
    return cpu_readmem24bew_word(a);
}
void write16(uint32_t a, uint16_t v)
{
    ActiveCpu cpu(0);
    cpu_writemem24bew_word(a, v);
}
void write8(uint32_t a, uint8_t v)
{
    ActiveCpu cpu(0);
    cpu_writemem24bew(a, v);
}
uint8_t z80_in(uint16_t port)
{
    ActiveCpu cpu(1);
    return cpu_readport16(port);
}
void z80_out(uint16_t port, uint8_t v)
{
    ActiveCpu cpu(1);
    cpu_writeport16(port, v);
}

// A started machine of the test set.
class NeoGeoBoard : public ::testing::Test {
protected:
    void start()
    {
        m.write_set();
        ASSERT_TRUE(m.start());
    }
    NeoGeoMachine m;
    ErrorLogCapture log;
};

// ---- program bank ------------------------------------------------------------------------------

// A 3 MB program: the fixed megabyte, then two banks whose bytes are their
// megabyte number.
ROM_START( bank3mb )
    ROM_REGION( 0x300000, REGION_CPU1, 0 )
    ROM_LOAD16_WORD_SWAP( "nam_p1.rom", 0x000000, 0x080000, 0 )
    ROM_LOAD16_WORD_SWAP( "bank_p2.rom", 0x100000, 0x200000, 0 )
    ROM_REGION( 0x40000, REGION_GFX1, 0 )
    ROM_LOAD( "nam_s1.rom", 0x00000, 0x10000, 0 )
    ROM_REGION( 0x20000, REGION_USER1, ROMREGION_16BIT | ROMREGION_BE )
    ROM_LOAD16_WORD_SWAP( "neo-geo.rom", 0x00000, 0x20000, 0 )
    ROM_REGION( 0x40000, REGION_CPU2, 0 )
    ROM_LOAD( "nam_m1.rom", 0x00000, 0x10000, 0 )
    ROM_REGION( 0x80000, REGION_SOUND1, ROMREGION_SOUNDONLY )
    ROM_LOAD( "nam_v11.rom", 0x000000, 0x080000, 0 )
ROM_END

// The 3 MB program's list and its bank file, whose megabytes hold their number.
void write_bank3mb(NeoGeoMachine &m)
{
    m.game.rom = rom_bank3mb;
    std::vector<uint8_t> banks(0x200000, 1);
    std::fill(banks.begin() + 0x100000, banks.end(), 2);
    m.roms.write(m.game.name, "bank_p2.rom", banks);
}

struct BankCase {
    uint16_t data;
    uint8_t megabyte;  // what 0x200000 shows afterwards
    bool warns;
};

class NeoGeoProgramBank : public NeoGeoBoard, public ::testing::WithParamInterface<BankCase> {};

TEST_P(NeoGeoProgramBank, WindowStaysInsideTheProgram)
{
    write_bank3mb(m);
    start();
    EXPECT_EQ(read16(0x200000), 0x0101);  // the start shows the first bank
    write16(0x2ffff0, 0x0001);
    log.clear();
    write16(0x2ffff0, GetParam().data);
    EXPECT_EQ(read16(0x2ffffe), GetParam().megabyte * 0x0101);
    EXPECT_EQ(log.text().find("warning: bankswitch to empty bank") != std::string::npos, GetParam().warns) << log.text();
}

INSTANTIATE_TEST_SUITE_P(Banks, NeoGeoProgramBank,
                         ::testing::Values(BankCase{0, 1, false}, BankCase{1, 2, false},
                                           BankCase{2, 1, true},   // starts at the region's end
                                           BankCase{7, 1, true}, BankCase{8, 1, false}));

// A state of the 3 MB program loads any program bank its bank switch can
// give; one that starts elsewhere, or whose megabyte lies past the program,
// is refused and the bank stays where it was (the third megabyte).
struct LoadedProgramBank {
    uint32_t offset;
    uint8_t megabyte;  // what 0x200000 shows after the load
};

class NeoGeoLoadedProgramBank : public NeoGeoBoard, public ::testing::WithParamInterface<LoadedProgramBank> {};

TEST_P(NeoGeoLoadedProgramBank, IsOneTheBankSwitchCanGive)
{
    write_bank3mb(m);
    start();
    write16(0x2ffff0, 0x0001);
    ASSERT_TRUE(state_load_with_value("neogeo", 0, "program bank", 0, GetParam().offset));
    EXPECT_EQ(read16(0x200000), GetParam().megabyte * 0x0101);
}

INSTANTIATE_TEST_SUITE_P(Offsets, NeoGeoLoadedProgramBank,
                         ::testing::Values(LoadedProgramBank{0x100000, 1}, LoadedProgramBank{0x200000, 2},
                                           LoadedProgramBank{0x180000, 2},   // inside, off a megabyte
                                           LoadedProgramBank{0x300000, 2},   // past the program
                                           LoadedProgramBank{0, 2}));        // the fixed megabyte

TEST_F(NeoGeoBoard, OneMegabyteProgramHasNoBanks)
{
    start();
    write16(0x2ffff0, 3);
    EXPECT_NE(log.text().find("warning: bankswitch to 03 but no banks available\n"), std::string::npos);
}

// ---- Z80 ports ------------------------------------------------------------------------------------

// Every window with bank n in the port's high byte, n from 0 to the port's
// bank mask, shows REGION_CPU2 from n times the window's size.
TEST_F(NeoGeoBoard, EachZ80WindowShowsBankNAtNTimesItsSize)
{
    start();
    uint8_t *z80 = memory_region(REGION_CPU2);
    ASSERT_GE(memory_region_length(REGION_CPU2), 0x40000u);
    struct Window {
        uint8_t port;
        uint16_t start;  // the window in the Z80's memory
        uint32_t size;
        int max_bank;
    };
    for (const Window w : {Window{0x08, 0xf000, 0x0800, 0x7f}, Window{0x09, 0xe000, 0x1000, 0x3f},
                           Window{0x0a, 0xc000, 0x2000, 0x1f}, Window{0x0b, 0x8000, 0x4000, 0x0f}}) {
        for (int n = 0; n <= w.max_bank; n++) {
            const uint32_t at = uint32_t(n) * w.size;
            const uint8_t saved[2] = {z80[at], z80[at + w.size - 1]};
            z80[at] = uint8_t(0x40 + n);
            z80[at + w.size - 1] = uint8_t(0xc0 - n);
            ActiveCpu cpu(1);
            cpu_readport16(uint16_t(n << 8 | w.port));
            EXPECT_EQ(cpu_readmem16(w.start), 0x40 + n) << "port " << int(w.port) << " bank " << n;
            EXPECT_EQ(cpu_readmem16(offs_t(w.start + w.size - 1)), 0xc0 - n) << "port " << int(w.port) << " bank " << n;
            z80[at] = saved[0];
            z80[at + w.size - 1] = saved[1];
        }
    }
}

TEST_F(NeoGeoBoard, Z80PortReadsSwitchTheWindows)
{
    start();
    uint8_t *z80 = memory_region(REGION_CPU2);
    struct Window {
        uint8_t port;
        int bank;
        uint32_t offset_of_7f;  // the window's offset for 0x7f in the high byte
    };
    for (const Window w : {Window{0x08, 8, 0x3f800}, Window{0x09, 7, 0x3f000}, Window{0x0a, 6, 0x3e000},
                           Window{0x0b, 5, 0x3c000}}) {
        ActiveCpu cpu(1);
        EXPECT_EQ(cpu_readport16(0x7f00 | w.port), 0);
        EXPECT_EQ(cpu_bankbase[w.bank] - z80, ptrdiff_t(w.offset_of_7f)) << "port " << int(w.port);
    }
    {
        ActiveCpu cpu(1);
        cpu_readport16(0x0003);
        cpu_writeport16(0x0020, 0x12);
    }
    EXPECT_NE(log.text().find("read unmapped port 03\n"), std::string::npos);
    EXPECT_NE(log.text().find("write 12 to unmapped port 20\n"), std::string::npos);
}

// ---- controls and interrupts ----------------------------------------------------------------------

TEST_F(NeoGeoBoard, CardInSlotPullsTheDetectBitsLow)
{
    start();
    const uint16_t without = read16(0x380000);
    neogeo_board.memcard_status = 1;
    EXPECT_EQ(read16(0x380000), without & 0x8f00);
    EXPECT_NE(without & 0x7000, 0);
}

// Each coin, service, start and select control pressed alone clears its own
// bit, active low, of the word the game reads: coins and service in the low
// byte of 0x320000, starts and selects in the high byte of 0x380000. The
// control is given a key of its own first, as the setup menu would: SELECT 1
// and coin 2 share key 6 by default.
struct ControlBit {
    const char *name;
    uint32_t address;
    uint16_t bit;
};

void PrintTo(const ControlBit &c, std::ostream *os) { *os << c.name; }

class NeoGeoControlBits : public NeoGeoBoard, public ::testing::WithParamInterface<ControlBit> {};

TEST_P(NeoGeoControlBits, PressedAloneClearsOnlyItsOwnBit)
{
    start();
    InputPort *control = nullptr;
    for (InputPort *in = Machine->input_ports; in->type != IPT_END; in++)
        if (const char *name = input_port_name(in); name && std::string(name) == GetParam().name)
            control = in;
    ASSERT_NE(control, nullptr);
    control->seq = seq_of(KEYCODE_K);
    // The calendar's two outputs in bits 6-7 of 0x320000 change on their own.
    constexpr uint16_t calendar = 0x00c0;
    const auto words = [] {
        return std::array<uint16_t, 2>{uint16_t(read16(0x320000) & ~calendar), read16(0x380000)};
    };
    NeoGeoMachine::run_frames(1);
    const std::array<uint16_t, 2> idle = words();
    null_platform_press("K", true);
    NeoGeoMachine::run_frames(1);
    const std::array<uint16_t, 2> pressed = words();
    null_platform_press("K", false);
    for (int i = 0; i < 2; i++) {
        const uint32_t address = i == 0 ? 0x320000 : 0x380000;
        const uint16_t cleared = address == GetParam().address ? GetParam().bit : 0;
        EXPECT_EQ(idle[i] & cleared, cleared) << std::hex << address << " idle " << idle[i];
        EXPECT_EQ(idle[i] ^ pressed[i], cleared) << std::hex << address << " pressed " << pressed[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Controls, NeoGeoControlBits,
                         ::testing::Values(ControlBit{"Coin 1", 0x320000, 0x0001},
                                           ControlBit{"Coin 2", 0x320000, 0x0002},
                                           ControlBit{"Service 1", 0x320000, 0x0004},
                                           ControlBit{"1 Player Start", 0x380000, 0x0100},
                                           ControlBit{"SELECT 1", 0x380000, 0x0200},
                                           ControlBit{"2 Players Start", 0x380000, 0x0400},
                                           ControlBit{"SELECT 2", 0x380000, 0x0800}),
                         [](const auto &info) {
                             std::string name = info.param.name;
                             std::erase(name, ' ');
                             return name;
                         });

TEST_F(NeoGeoBoard, IrqAcknowledgeTakesTheLowByte)
{
    start();
    neogeo_board.vblank_pending = neogeo_board.irq2_pending = 1;
    write8(0x3c000c, 0x06);  // the high byte only
    EXPECT_EQ(neogeo_board.vblank_pending + neogeo_board.irq2_pending, 2);
    write16(0x3c000c, 0x0002);
    EXPECT_EQ(neogeo_board.irq2_pending, 0);
    EXPECT_EQ(neogeo_board.vblank_pending, 1);
    write16(0x3c000c, 0x0004);
    EXPECT_EQ(neogeo_board.vblank_pending, 0);
}

TEST_F(NeoGeoBoard, Irq2PositionWithBit5CountsFromTheCurrentLine)
{
    start();
    neogeo_board.current_rasterline = 40;
    write16(0x3c0006, 0x0020);
    write16(0x3c0008, 0);
    write16(0x3c000a, uint16_t(0x180 * 7 - 0x3b));
    EXPECT_EQ(neogeo_board.irq2start, 47);
    EXPECT_EQ(neogeo_board.irq2pos, uint32_t(0x180 * 7 - 0x3b));
}

TEST_F(NeoGeoBoard, F1CyclesTheRasterEffects)
{
    m.game.drv = &machine_driver_raster;
    Machine->drv = &machine_driver_raster;
    start();
    UiMessageRecorder shown;
    std::vector<int> modes;
    for (int press = 0; press < 3; press++) {
        null_platform_press("F1", true);
        NeoGeoMachine::run_frames(1);
        null_platform_press("F1", false);
        NeoGeoMachine::run_frames(1);
        modes.push_back(neogeo_board.raster_enable);
    }
    EXPECT_EQ(modes, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(shown.messages(),
              (std::vector<std::string>{"raster effects enabled", "raster effects disabled", "raster effects enabled"}));
}

// A state file whose raster mode is none of the three: F1 turns the effects
// off, as after the last of the three.
TEST_F(NeoGeoBoard, F1TurnsALoadedModeOutsideTheThreeOff)
{
    m.game.drv = &machine_driver_raster;
    Machine->drv = &machine_driver_raster;
    start();
    ASSERT_TRUE(state_load_with_value("neogeo", 0, "raster enable", 0, 0x7fffffff));
    UiMessageRecorder shown;
    null_platform_press("F1", true);
    NeoGeoMachine::run_frames(1);
    null_platform_press("F1", false);
    EXPECT_EQ(neogeo_board.raster_enable, 0);
    EXPECT_EQ(shown.messages(), (std::vector<std::string>{"raster effects disabled"}));
}

// With sound on, bit 15 at 0x320000 (the reply's top bit) reads clear from
// the 68000's sound command until the Z80 reads the command; then the high
// byte follows the reply again.
TEST(NeoGeoSoundReply, TopBitWaitsForTheZ80ToTakeTheCommand)
{
    NeoGeoMachine m(machine_driver_neogeo, 44100);
    m.write_set();
    ASSERT_TRUE(m.start());
    struct Step {
        const char *what;
        void (*act)();
        uint8_t high_byte;  // at 0x320000 afterwards
    };
    const Step steps[] = {
        {"the Z80 replies 0xc3", [] { z80_out(0x0c, 0xc3); }, 0xc3},
        {"the 68000 sends a command", [] { write8(0x320000, 0x05); }, 0x43},
        {"the Z80 replies 0x81 before taking it", [] { z80_out(0x0c, 0x81); }, 0x01},
        {"the Z80 takes the command", [] { z80_in(0x00); }, 0x81},
        {"the Z80 replies 0x01", [] { z80_out(0x0c, 0x01); }, 0x01},
        {"the Z80 replies 0x80", [] { z80_out(0x0c, 0x80); }, 0x80},
    };
    for (const Step &step : steps) {
        step.act();
        EXPECT_EQ(read16(0x320000) >> 8, step.high_byte) << step.what;
    }
}

// Bit 15 of 0x3c0006 outside IRQ2: set above scan line 16 and from line 240
// on, clear between; the scan line in bits 7-14.
TEST_F(NeoGeoBoard, ControlBit15MarksTheBlankingEdges)
{
    start();
    neogeo_board.irq2_taken = 0;
    struct Row {
        int line;
        int blank;
    };
    for (const Row r : {Row{15, 1}, Row{16, 0}, Row{239, 0}, Row{240, 1}}) {
        neogeo_board.current_scanline = r.line;
        const uint16_t v = read16(0x3c0006);
        EXPECT_EQ(v >> 15, r.blank) << "line " << r.line;
        EXPECT_EQ((v >> 7) & 0xff, r.line & 0xff) << "line " << r.line;
    }
}

// The auto-animation counter (bits 0-2 of 0x3c0006) steps once every speed
// + 1 frames: the frame counter passes the speed, restarts at 0, and counts
// the frame.
class NeoGeoAnimation : public NeoGeoBoard, public ::testing::WithParamInterface<int> {};

TEST_P(NeoGeoAnimation, StepsEverySpeedPlusOneFrames)
{
    start();
    NeoGeoMachine::run_frames(3);  // the game has set its control word
    const int speed = GetParam();
    write16(0x3c0006, uint16_t(speed << 8));
    std::vector<int> steps_at;
    int counter = read16(0x3c0006) & 7;
    for (int frame = 1; steps_at.size() < 4 && frame <= 8 * (speed + 1); frame++) {
        NeoGeoMachine::run_frames(1);
        const int now = read16(0x3c0006) & 7;
        if (now != counter)
            steps_at.push_back(frame);
        EXPECT_TRUE(now == counter || now == ((counter + 1) & 7)) << "frame " << frame;
        counter = now;
    }
    ASSERT_EQ(steps_at.size(), 4u);
    for (size_t i = 1; i < steps_at.size(); i++)
        EXPECT_EQ(steps_at[i] - steps_at[i - 1], speed + 1) << "speed " << speed;
}

INSTANTIATE_TEST_SUITE_P(Speeds, NeoGeoAnimation, ::testing::Values(0, 1, 4, 7));

// A state file's animation counts may be any numbers: a speed past the
// control word's byte steps as speed 255, a frame count past it restarts at
// once, and a counter at the top of its range steps on to 0.
struct LoadedAnimation {
    const char *entry;
    uint32_t value;
    int frames_to_step;  // the next step of bits 0-2 comes after this many frames
};

class NeoGeoLoadedAnimation : public NeoGeoBoard, public ::testing::WithParamInterface<LoadedAnimation> {};

TEST_P(NeoGeoLoadedAnimation, StepsWithinTheControlWordsPeriod)
{
    start();
    NeoGeoMachine::run_frames(3);
    write16(0x3c0006, 0);  // speed 0: a step every frame
    NeoGeoMachine::run_frames(1);
    ASSERT_TRUE(state_load_with_value("neogeo", 0, "animation frames", 0, 0x7fffffff));
    ASSERT_TRUE(state_load_with_value("neogeo", 0, GetParam().entry, 0, GetParam().value));
    const int counter = read16(0x3c0006) & 7;
    NeoGeoMachine::run_frames(GetParam().frames_to_step);
    EXPECT_EQ(read16(0x3c0006) & 7, (counter + 1) & 7);
}

INSTANTIATE_TEST_SUITE_P(Counts, NeoGeoLoadedAnimation,
                         ::testing::Values(LoadedAnimation{"animation speed", 0x7fffffff, 1},
                                           LoadedAnimation{"animation counter", 0x7fffffff, 1}),
                         [](const auto &info) { return std::string(info.param.entry).substr(10); });

// ---- BIOS and reset -----------------------------------------------------------------------------

struct BiosCase {
    bool variant_a;
    int flag;               // the BIOS variant flag
    uint32_t jump_offset;   // the patched jmp
    uint16_t jump_target;   // its low word
};

class NeoGeoBios : public NeoGeoBoard, public ::testing::WithParamInterface<BiosCase> {};

TEST_P(NeoGeoBios, PatchesItsVariant)
{
    m.bios_variant_a = GetParam().variant_a;
    start();
    const uint16_t *bios = reinterpret_cast<const uint16_t *>(memory_region(REGION_USER1));
    EXPECT_EQ(neogeo_board.bios_variant, GetParam().flag);
    EXPECT_EQ(bios[GetParam().jump_offset / 2], 0x4ef9);
    EXPECT_EQ(bios[GetParam().jump_offset / 2 + 1], 0x00c1);
    EXPECT_EQ(bios[GetParam().jump_offset / 2 + 2], GetParam().jump_target);
    // The BIOS as the 68000 sees it at 0xc00000.
    EXPECT_EQ(read16(0xc00000 + GetParam().jump_offset), 0x4ef9);
}

INSTANTIATE_TEST_SUITE_P(Variants, NeoGeoBios,
                         ::testing::Values(BiosCase{true, 0, 0x11b16, 0x1b6a}, BiosCase{false, 1, 0x10c40, 0x0c94}));

TEST_F(NeoGeoBoard, ResetWritesTerritoryModeAndCardManagerWords)
{
    start();
    const uint16_t *bios = reinterpret_cast<const uint16_t *>(memory_region(REGION_USER1));
    EXPECT_EQ(bios[0x400 / 2], 0x8002);  // Europe, arcade
    neogeo_board.memcard_manager = 1;
    scheduler_reset();
    EXPECT_EQ(bios[0x11b1a / 2], 0x500a);
    EXPECT_EQ(neogeo_board.memcard_manager, 0);
    scheduler_reset();
    EXPECT_EQ(bios[0x11b1a / 2], 0x1b6a);
}

TEST_F(NeoGeoBoard, ControllerSelectReadsPort7OnTheSecondBios)
{
    m.bios_variant_a = false;
    start();
    const uint16_t port0 = read16(0x300000) & 0xff00;
    write16(0x380000, 1);
    EXPECT_EQ(read16(0x300000) & 0xff00, (readinputport(7) << 8) & 0xff00);
    write16(0x380000, 0);
    EXPECT_EQ(read16(0x300000) & 0xff00, port0);
}

// The per-game fixes of the driver initialisation, by the game's name.
TEST_F(NeoGeoBoard, GameFixesPatchTheirPrograms)
{
    struct Fix {
        const char *name;
        uint32_t offset;   // a program word the fix sets
        uint16_t value;
    };
    for (const Fix fix : {Fix{"gururin", 0x1328, 0x4e71}, Fix{"gururin", 0x132e, 0x4e71}, Fix{"fatfury3", 0, 0x0010}}) {
        NeoGeoMachine game;
        game.game.name = fix.name;
        std::vector<uint8_t> program = neogeo_test::fixture("neogeo_game.bin");
        program.resize(0x2000, 0);
        program[fix.offset] = program[fix.offset + 1] = 0xff;  // big-endian, as the assembler wrote it
        game.write_set(program);
        ASSERT_TRUE(game.start());
        EXPECT_EQ(reinterpret_cast<const uint16_t *>(memory_region(REGION_CPU1))[fix.offset / 2], fix.value) << fix.name;
    }
}

TEST_F(NeoGeoBoard, PopbouncWithoutSoundSkipsItsWaitForTheZ80)
{
    m.game.name = "popbounc";
    start();
    neogeo_ram[0x4fbc / 2] = 0x1234;
    EXPECT_EQ(read16(0x104fbc), 0x1234);
    cpunum_set_reg(0, REG_PC, 0x6b10);
    EXPECT_EQ(read16(0x104fbc), 0);
}

// ---- palette banks -----------------------------------------------------------------------------

// A write to 0x3a000e selects the second palette bank for 0x400000, one to
// 0x3a001e the first; the bank not selected keeps its words.
TEST_F(NeoGeoBoard, PaletteBankSelectWritesPickWhereAColourLands)
{
    start();
    struct Step {
        uint32_t select;
        uint16_t colour;  // then written to 0x400000
        int bank;         // where it lands
    };
    for (const Step s : {Step{0x3a000e, 0x1234, 1}, Step{0x3a001e, 0x4321, 0}, Step{0x3a000e, 0x0f0f, 1}}) {
        const uint16_t other = neogeo_palettebank[1 - s.bank][0];
        write16(s.select, 0);
        write16(0x400000, s.colour);
        EXPECT_EQ(neogeo_palettebank[s.bank][0], s.colour) << std::hex << s.select;
        EXPECT_EQ(neogeo_palettebank[1 - s.bank][0], other) << std::hex << s.select;
        EXPECT_EQ(read16(0x400000), s.colour) << std::hex << s.select;
    }
}

// ---- SRAM --------------------------------------------------------------------------------------------

TEST_F(NeoGeoBoard, SramLockDropsWrites)
{
    start();
    EXPECT_EQ(read16(0xd00100), 0);  // no NVRAM file: cleared
    write16(0xd00100, 0x1234);
    write8(0xd00101, 0xab);
    EXPECT_EQ(read16(0xd00100), 0x12ab);
    write16(0x3a000c, 0);  // lock
    log.clear();
    write16(0xd00100, 0xffff);
    EXPECT_EQ(read16(0xd00100), 0x12ab);
    EXPECT_NE(log.text().find("warning: write ffff to SRAM 0100 while it was protected\n"), std::string::npos);
    write16(0x3a001c, 0);  // unlock
    write16(0xd00100, 0x4321);
    EXPECT_EQ(read16(0xd00100), 0x4321);
}

// ---- memory card ----------------------------------------------------------------------------------

TEST_F(NeoGeoBoard, CardAreaIsOpenBusWithoutACard)
{
    start();
    write8(0x800001, 0x42);
    for (uint32_t a : {0x800000u, 0x800002u, 0x800ffeu})
        EXPECT_EQ(read16(a), 0xffff);
    EXPECT_EQ(neogeo_memcard[0], 0);
}

TEST_F(NeoGeoBoard, CardCreateLoadWriteEject)
{
    start();
    const std::string card5 = m.files + "/MEMCARD.005";
    ASSERT_EQ(neogeo_memcard_create(5), 1);
    EXPECT_EQ(m.file("MEMCARD.005"), std::vector<uint8_t>(NEOGEO_MEMCARD_BYTES, 0));
    {
        std::ofstream f(card5, std::ios::binary);
        f << "SNK";
        f.write(std::string(NEOGEO_MEMCARD_BYTES - 3, '\x07').data(), NEOGEO_MEMCARD_BYTES - 3);
    }
    EXPECT_EQ(neogeo_memcard_create(5), 0);  // exists: left untouched
    EXPECT_EQ(m.file("MEMCARD.005")[0], 'S');
    EXPECT_EQ(neogeo_memcard_load(6), 0);    // no such card

    // The menu's load: the card goes in.
    ASSERT_EQ(neogeo_memcard_load(5), 1);
    neogeo_board.memcard_number = 5;
    neogeo_board.memcard_status = 1;
    EXPECT_EQ(read16(0x800000), 0xff00 | 'S');
    EXPECT_EQ(read16(0x800002), 0xff00 | 'N');
    write16(0x800004, 0x0055);  // a word write changes nothing
    EXPECT_EQ(read16(0x800004), 0xff00 | 'K');
    write8(0x800005, 0x99);     // the low byte of word 2
    EXPECT_EQ(read16(0x800004), 0xff99);

    neogeo_memcard_eject();
    EXPECT_EQ(neogeo_board.memcard_number, -1);
    EXPECT_EQ(read16(0x800004), 0xffff);
    std::vector<uint8_t> saved = m.file("MEMCARD.005");
    ASSERT_EQ(saved.size(), NEOGEO_MEMCARD_BYTES);
    EXPECT_EQ(saved[2], 0x99);
    // After the eject a save writes nothing.
    std::filesystem::remove(card5);
    neogeo_memcard_save();
    EXPECT_FALSE(std::filesystem::exists(card5));
}

// A card save that fails (a full disk) keeps the old card and says so on the
// console; a card that cannot be created is not reported created.
TEST_F(NeoGeoBoard, AFailedCardSaveKeepsTheOldCardAndIsToldOnTheConsole)
{
    start();
    ASSERT_EQ(neogeo_memcard_create(5), 1);
    const std::vector<uint8_t> blank = m.file("MEMCARD.005");
    ASSERT_EQ(neogeo_memcard_load(5), 1);
    neogeo_board.memcard_number = 5;
    neogeo_board.memcard_status = 1;
    write8(0x800001, 0x99);
    osd_fail_write_at(1);
    testing::internal::CaptureStdout();
    neogeo_memcard_save();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The memory card could not be saved to MEMCARD.005\n");
    EXPECT_EQ(m.file("MEMCARD.005"), blank);

    osd_fail_write_at(1);
    EXPECT_EQ(neogeo_memcard_create(6), 0);
    osd_fail_write_at(0);
    EXPECT_FALSE(std::filesystem::exists(m.files + "/MEMCARD.006"));

    // Without the card's folder nothing is saved, and that is no failure to tell.
    const char *saved = memcarddir;
    memcarddir = "no-such-folder";
    testing::internal::CaptureStdout();
    neogeo_memcard_save();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    memcarddir = saved;
}

TEST_F(NeoGeoBoard, RunEndSavesSramAndTheCurrentCard)
{
    start();
    write16(0xd00000, 0xa1b2);
    write16(0xd01ffe, 0xc3d4);
    write16(0xd02000, 0xeeee);  // past the saved part
    neogeo_memcard[0] = 0x77;   // card 0 chosen at start, not inserted
    m.finish();
    const std::vector<uint8_t> nv = m.file("nam1975.nv");
    ASSERT_EQ(nv.size(), NEOGEO_SRAM_SAVED_BYTES);
    EXPECT_EQ((std::vector<uint8_t>{nv[0], nv[1], nv[0x1ffe], nv[0x1fff]}), (std::vector<uint8_t>{0xa1, 0xb2, 0xc3, 0xd4}));
    EXPECT_EQ(m.file("MEMCARD.000").at(0), 0x77);
}

// ---- Home Edition byte order ---------------------------------------------------------------------------

TEST(NeoGeoSwapBlocks, InterleavesTheTwoHalves)
{
    // Every block size the sprite ROMs reduce to: byte i ends up as byte
    // i / 2 of the first half for even i, of the second half for odd i.
    for (uint32_t n : {4u, 6u, 8u, 12u, 24u, 0x60u, 0x300000u}) {
        std::vector<uint8_t> v(n);
        for (uint32_t i = 0; i < n; i++)
            v[i] = uint8_t(i * 7 + i / 256);
        const std::vector<uint8_t> in = v;
        neogeo_swap_blocks(v.data(), n);
        bool ok = true;
        for (uint32_t i = 0; i < n && ok; i++)
            ok = v[i] == in[i / 2 + (i & 1) * (n / 2)];
        EXPECT_TRUE(ok) << "n = " << n;
    }
}

}  // namespace
