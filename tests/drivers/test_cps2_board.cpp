// The CPS2 board on assembled programs: the opcode image against the data
// image under both ways of building it, code running from work RAM, the
// EEPROM port and the fixed register reads, and a program that runs on past
// the end of its region.
#include <gtest/gtest.h>

#include "drivers/cps1_rig.h"
#include "drivers/cps2.h"
#include "machine/eeprom.h"

namespace {

constexpr uint32_t CPU1_LENGTH = 0x400000;
constexpr uint32_t PROBE = 0x1000;     // the program's probe word
constexpr uint16_t PROBE_DATA = 0x1144;
constexpr uint16_t PROBE_IMAGE = 0x2233;  // what the opcode image holds there: both bytes differ

// The rig with a CPS2-sized program region, an opcode region and the QSound
// Z80 idling on a zeroed program.
struct Cps2Rig : Cps1Rig {
    explicit Cps2Rig(uint32_t user1_length = CPU1_LENGTH) : Cps1Rig(machine_driver_cps2, 0x50000, 0, CPU1_LENGTH)
    {
        EXPECT_EQ(new_memory_region(REGION_USER1, user1_length, 0), 0);
    }
    ~Cps2Rig() { cps2_opcode_image_mode = Cps2OpcodeImage::combined; }
    uint8_t *user1() { return memory_region(REGION_USER1); }
    // A host-order word of a region, by the big-endian address.
    static void put(uint8_t *region, uint32_t a, uint16_t w)
    {
        region[a] = uint8_t(w);
        region[a + 1] = uint8_t(w >> 8);
    }
    static uint16_t get(const uint8_t *region, uint32_t a) { return uint16_t(region[a] | region[a + 1] << 8); }
};

uint32_t find_word(const std::vector<uint8_t> &image, uint16_t w)
{
    for (uint32_t a = 0; a + 1 < image.size(); a += 2)
        if (image[a] == w >> 8 && image[a + 1] == (w & 0xff))
            return a;
    return 0;
}

class Cps2Image : public ::testing::TestWithParam<Cps2OpcodeImage> {};

TEST_P(Cps2Image, OpcodesAndPcRelativeReadsFromTheImageDataAndVectorsFromTheProgram)
{
    const bool combined = GetParam() == Cps2OpcodeImage::combined;
    Cps2Rig rig;
    const std::vector<uint8_t> program = board_program("cps2_image.68k");
    rig.load_68000(program);
    const uint32_t moveq = find_word(program, 0x7a5b);  // moveq #0x5b,%d5
    ASSERT_NE(moveq, 0u);

    // The opcode image wanted: the program, with another probe word, the
    // moveq turned into moveq #2, and vectors no reset may use.
    uint8_t *cpu1 = memory_region(REGION_CPU1);
    uint8_t *user1 = rig.user1();
    if (!combined)
        std::memcpy(user1, cpu1, CPU1_LENGTH);
    auto want = [&](uint32_t a, uint16_t w) { Cps2Rig::put(user1, a, combined ? w ^ Cps2Rig::get(cpu1, a) : w); };
    want(PROBE, PROBE_IMAGE);
    want(moveq, 0x7a02);
    for (uint32_t a = 0; a < 8; a += 2)
        want(a, 0xdead);

    cps2_opcode_image_mode = GetParam();
    ASSERT_NO_FATAL_FAILURE(rig.build(init_cps2));
    ASSERT_NO_FATAL_FAILURE(rig.run_frames(3));

    EXPECT_EQ(rig.m68k_word(0xff000e), 1) << "the program finished";
    EXPECT_EQ(rig.m68k_word(0xff0000), PROBE_IMAGE) << "(d16,PC) reads the opcode image";
    EXPECT_EQ(rig.m68k_word(0xff0002), PROBE_DATA) << "an absolute read reads the program";
    EXPECT_EQ(rig.m68k_word(0xff0012), PROBE_IMAGE >> 8) << "a (d16,PC) byte at an even address: the image's high byte";
    EXPECT_EQ(rig.m68k_word(0xff0014), PROBE_IMAGE & 0xff) << "at an odd address: its low byte";
    EXPECT_EQ(rig.m68k_word(0xff0010), 2) << "the opcode came from the image";
    EXPECT_EQ(rig.m68k_word(0xff000a), 0x5a5a) << "code in work RAM runs and reads its own words";
    EXPECT_EQ(rig.m68k_word(0xff0004), 0xe021);
    EXPECT_EQ(rig.m68k_word(0xff0006), 0xffff);
    EXPECT_EQ(rig.m68k_word(0xff0008), 0xffff);
    EXPECT_EQ(rig.m68k_word(0xff000c) & 1, 1) << "EEPROM ready after the reset delay";

    const std::vector<uint8_t> bytes = saved_nvram(machine_driver_cps2, "cps2img");
    ASSERT_EQ(bytes.size(), 128u) << "6 address bits of 16-bit cells";
    EXPECT_EQ(bytes[0], PROBE_IMAGE >> 8) << "high byte first";
    EXPECT_EQ(bytes[1], PROBE_IMAGE & 0xff);
}

INSTANTIATE_TEST_SUITE_P(Modes, Cps2Image,
                         ::testing::Values(Cps2OpcodeImage::combined, Cps2OpcodeImage::as_loaded));

// The opcode image covers the program and no more: where USER1 is longer,
// its bytes past the program (ILLEGAL opcodes here) are never run, and the
// instruction stream past the program comes through the bus.
struct RunoffCase {
    const char *label;
    uint32_t user1_length;
    Cps2OpcodeImage mode;
};

class Cps2Runoff : public ::testing::TestWithParam<RunoffCase> {};

TEST_P(Cps2Runoff, RunsStraightOffTheEndOfItsRegionIntoTheRamBehindIt)
{
    const RunoffCase &c = GetParam();
    Cps2Rig rig(c.user1_length);
    rig.load_68000(board_program("cps2_runoff.68k"));
    // The region's last instruction: move.l #0x1234xxxx,%d0, its low word past the end.
    uint8_t *cpu1 = memory_region(REGION_CPU1);
    Cps2Rig::put(cpu1, CPU1_LENGTH - 4, 0x203c);
    Cps2Rig::put(cpu1, CPU1_LENGTH - 2, 0x1234);
    if (c.mode == Cps2OpcodeImage::as_loaded)
        std::memcpy(rig.user1(), cpu1, CPU1_LENGTH);
    for (uint32_t a = CPU1_LENGTH; a < c.user1_length; a += 2)
        Cps2Rig::put(rig.user1(), a, 0x4afc);
    cps2_opcode_image_mode = c.mode;
    ASSERT_NO_FATAL_FAILURE(rig.build(init_cps2));
    ASSERT_NO_FATAL_FAILURE(rig.run_frames(2));
    EXPECT_EQ(rig.m68k_word(0xff0000), 0x1234) << "the immediate's word inside the region";
    EXPECT_EQ(rig.m68k_word(0xff0002), 0x5678) << "its word fetched from the RAM behind the region";
    EXPECT_EQ(rig.m68k_word(0xff0004), 1) << "the code fetched from that RAM ran and came back";
}

INSTANTIATE_TEST_SUITE_P(Images, Cps2Runoff, ::testing::Values(
    RunoffCase{"ImageAsLongAsTheProgram", CPU1_LENGTH, Cps2OpcodeImage::combined},
    RunoffCase{"ImageLongerThanTheProgram", CPU1_LENGTH + 0x10000, Cps2OpcodeImage::as_loaded}
), [](const auto &info) { return std::string(info.param.label); });

TEST(Cps2Program, SoundProgramReadsBankZeroBeforeItsFirstBankWrite)
{
    Cps2Rig rig;
    rig.load_68000(board_program("cps2_image.68k"));
    rig.load_z80(board_program("qsound_bank_reset.z80"));
    ASSERT_NO_FATAL_FAILURE(rig.build(init_cps2));
    expect_bank_zero_from_reset(rig, 0xc010);
}

TEST(Cps2Ports, EepromPortByteAndWordWritesReachDifferentLines)
{
    Cps2Rig rig;
    rig.load_68000(board_program("cps2_image.68k"));
    ASSERT_NO_FATAL_FAILURE(rig.build(init_cps2));
    rig.activate_68000();

    // The low byte: coin counter 0 and the four lockouts; the EEPROM untouched.
    rig.write_word(0x804040, 0x7000);  // data 1, clock high, selected
    const int latch = eeprom.latch, clock = eeprom.clock_line, reset = eeprom.reset_line;
    rig.write_byte(0x804041, 0x51);    // counter on, slots 0 and 2 open
    EXPECT_EQ(eeprom.latch, latch);
    EXPECT_EQ(eeprom.clock_line, clock);
    EXPECT_EQ(eeprom.reset_line, reset);
    const int locked[4] = {0, 1, 0, 1};
    for (int slot = 0; slot < 4; slot++)
        EXPECT_EQ(coin_locked_out[slot], locked[slot]) << slot;
    EXPECT_EQ(coin_count[0], 1);

    // A word write drives only the EEPROM lines.
    rig.write_word(0x804040, 0x00f0);
    EXPECT_EQ(eeprom.latch, 0);
    EXPECT_EQ(eeprom.clock_line, LINE_CLEAR);
    EXPECT_NE(eeprom.reset_line, LINE_CLEAR);
    for (int slot = 0; slot < 4; slot++)
        EXPECT_EQ(coin_locked_out[slot], locked[slot]) << slot;

    // Bit 0 of the system port is the EEPROM's, the rest input port 2.
    input_port_value[2] = 0xfff0;
    EXPECT_EQ(rig.read_word(0x804020) & 0xfffe, 0xfff0);

    // Idle inputs hold bit 0 high: the EEPROM's 0 still reads 0, and its 1
    // reads 1 over an input bit 0 that is low. After a reset the EEPROM
    // answers busy (0) five times, then ready (1).
    rig.write_word(0x804040, 0x00f0);
    static constexpr struct {
        uint16_t inputs, port;
    } reads[] = {{0xffff, 0xfffe}, {0xffff, 0xfffe}, {0xffff, 0xfffe}, {0xffff, 0xfffe}, {0xffff, 0xfffe},
                 {0xfff0, 0xfff1}, {0xfffe, 0xffff}};
    for (const auto &r : reads) {
        input_port_value[2] = r.inputs;
        EXPECT_EQ(rig.read_word(0x804020), r.port) << "inputs " << std::hex << r.inputs;
    }
}

TEST(Cps2Ports, ObjectRamBankWordSwapsTheBuffersBehindBothRanges)
{
    Cps2Rig rig;
    rig.load_68000(board_program("cps2_image.68k"));
    ASSERT_NO_FATAL_FAILURE(rig.build(init_cps2));
    rig.activate_68000();
    ASSERT_NE(cps2_objram1, nullptr);
    ASSERT_NE(cps2_objram2, nullptr);

    rig.write_word(0x8040e0, 0);
    rig.write_word(0x700000, 0xaaaa);
    rig.write_word(0x708002, 0xbbbb);
    EXPECT_EQ(cps2_objram1[0], 0xaaaa);
    EXPECT_EQ(cps2_objram2[1], 0xbbbb);
    EXPECT_EQ(rig.read_word(0x70e002), 0xbbbb) << "the upper rows mirror the second range";

    rig.write_word(0x8040e0, 1);
    EXPECT_EQ(rig.read_word(0x708000), 0xaaaa) << "bank 1: the second range shows the first buffer";
    rig.write_word(0x700002, 0xcccc);
    EXPECT_EQ(cps2_objram2[1], 0xcccc);
    rig.write_word(0x8040e0, 0);
}

TEST(Cps2Ports, QSoundVolumeWordByGame)
{
    const struct { const char *name; uint16_t word; } cases[] = {{"ssf2tb", 0x2021}, {"ssf2", 0xe021}};
    for (const auto &c : cases) {
        GameDriver game{};
        game.name = c.name;
        const GameDriver *saved = Machine->gamedrv;
        Machine->gamedrv = &game;
        EXPECT_EQ(cps2_qsound_volume_r(0, 0), c.word) << c.name;
        Machine->gamedrv = saved;
    }
}

}  // namespace
