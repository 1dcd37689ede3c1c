// The vector generators running display lists assembled here: beam moves and
// their scales, brightness, the return stack, busy times per length unit,
// the engine types' variants, the colour RAM, and a program that can never
// read beyond vector RAM. One program of lines and a circle is drawn as a
// picture for people (vector_pictures/ in the test folder).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/memory/memregion.h"
#include "machine/time_machine.h"
#include "support/png_picture.h"
#include "vector_fixture.h"
#include "video/avgdvg.h"

namespace {

// ---- DVG instructions ----------------------------------------------------------------
namespace dvg {
uint16_t sm(int v) { return uint16_t((v < 0 ? 0x400 : 0) | (std::abs(v) & 0x3ff)); }
std::vector<uint16_t> vct(int op, int dx, int dy, int z) { return {uint16_t(op << 12 | sm(dy)), uint16_t(z << 12 | sm(dx))}; }
std::vector<uint16_t> labs(int x, int y, int scale) { return {uint16_t(0xa000 | (y & 0xfff)), uint16_t(scale << 12 | (x & 0xfff))}; }
// dx and dy in 0x100 steps (-3..3), z brightness, scale_bits 0-3 (bit 1: +2, bit 0: +1).
std::vector<uint16_t> svec(int dx, int dy, int z, int scale_bits)
{
    return {uint16_t(0xf000 | (dy < 0 ? 0x400 : 0) | (std::abs(dy) << 8) | (dx < 0 ? 0x4 : 0) | std::abs(dx) |
                     z << 4 | (scale_bits & 2 ? 0x8 : 0) | (scale_bits & 1 ? 0x800 : 0))};
}
std::vector<uint16_t> halt() { return {0xb000}; }
std::vector<uint16_t> jsrl(int a) { return {uint16_t(0xc000 | a)}; }
std::vector<uint16_t> rtsl() { return {0xd000}; }
std::vector<uint16_t> jmpl(int a) { return {uint16_t(0xe000 | a)}; }
}  // namespace dvg

// ---- AVG instructions ----------------------------------------------------------------
namespace avg {
std::vector<uint16_t> vctr(int dx, int dy, int z) { return {uint16_t(dy & 0x1fff), uint16_t((z & 0xe) << 12 | (dx & 0x1fff))}; }
std::vector<uint16_t> svec(int dx, int dy, int z) { return {uint16_t(0x4000 | (dy & 0x1f) << 8 | (z & 0xe) << 4 | (dx & 0x1f))}; }
std::vector<uint16_t> stat(int bits) { return {uint16_t(0x6000 | (bits & 0xfff))}; }
// scale = ((~linear & 0xff) << 16) >> (binary + 8)
std::vector<uint16_t> scal(int binary, int linear, int extra = 0) { return {uint16_t(0x7000 | extra | binary << 8 | linear)}; }
std::vector<uint16_t> halt() { return {0x2000}; }
std::vector<uint16_t> cntr() { return {0x8000}; }
std::vector<uint16_t> jsrl(int a) { return {uint16_t(0xa000 | a)}; }
std::vector<uint16_t> rtsl() { return {0xc000}; }
std::vector<uint16_t> jmpl(int a) { return {uint16_t(0xe000 | a)}; }
}  // namespace avg

using Program = std::vector<std::vector<uint16_t>>;

// A machine with vector RAM, the vector display on a 256 x 256 screen and
// emulated time.
class Generator : public ::testing::Test {
protected:
    VectorScreen screen;
    TimeMachine time;
    std::vector<uint8_t> ram = std::vector<uint8_t>(0x4000);

    void TearDown() override
    {
        if (screen.started)
            avg_stop();
        screen.started = false;
        vectorram = nullptr;
        vectorram_size = 0;
        vector_engine = 0;
        avg_backdrop_load = nullptr;
        free_memory_region(REGION_CPU1);
    }

    bool start(int type, int32_t size = 0x4000)
    {
        if (!screen.configure())
            return false;
        vectorram = ram.data();
        vectorram_size = size;
        avg_init_palette(0);
        screen.started = avgdvg_start(type) == 0;
        return screen.started;
    }
    // Writes the words from word address `at` in the type's byte order.
    void load(const Program &program, uint32_t at = 0, bool big_endian = false)
    {
        for (const auto &instruction : program)
            for (uint16_t w : instruction) {
                ram[2 * at] = uint8_t(big_endian ? w >> 8 : w);
                ram[2 * at + 1] = uint8_t(big_endian ? w : w >> 8);
                at++;
            }
    }
    static void go() { avgdvg_go_w(0, 0); }
    static int points() { return vector_state.new_index; }
    static const VectorPoint &point(int i) { return vector_state.new_list[i]; }
    // Whether the run keeps the generator busy for exactly this many microseconds.
    static void expect_busy_for(double us)
    {
        EXPECT_EQ(avgdvg_done(), 0);
        TimeMachine::advance((us - 0.05) * 1e-6);
        EXPECT_EQ(avgdvg_done(), 0) << us;
        TimeMachine::advance(0.1e-6);
        EXPECT_EQ(avgdvg_done(), 1) << us;
    }
};

constexpr int32_t px(double pixels) { return int32_t(pixels * 65536); }

TEST_F(Generator, StartNeedsVectorRamAndAKnownType)
{
    const struct { int32_t size; int type; const char *message; } cases[] = {
        {0, 1, "Error: vectorram_size not initialized\n"},
        {0x4000, 0, "Error: unknown Atari Vector Game Type\n"},
        {0x4000, 9, "Error: unknown Atari Vector Game Type\n"},
    };
    for (const auto &c : cases) {
        time.log.clear();
        EXPECT_FALSE(start(c.type, c.size));
        EXPECT_EQ(time.log.text(), c.message);
        osd_free_bitmap(screen.bitmap);
        screen.bitmap = nullptr;
    }
}

struct LongVectorCase {
    int labs_scale, opcode, dx;
    int32_t moved;   // 16.16 visible units
    int s;           // the vector's scale, added to the run's total length
};

TEST_F(Generator, DvgLongVectorsShiftByTheirScale)
{
    static constexpr LongVectorCase cases[] = {
        {0, 9, 100, px(100), 9},
        {0, 5, 64, px(4), 5},
        {2, 6, -64, px(-32), 8},
        {1, 9, 512, px(0.5), -1},   // 10 wraps to a shift of 10 and lowers the length
        {7, 3, 64, px(0.0625), -1},
        {15, 1, 64, px(0.125), 0},  // the scale's sum wraps at 16
    };
    for (const LongVectorCase &c : cases) {
        ASSERT_TRUE(start(1));
        load({dvg::labs(10, 200, c.labs_scale), dvg::vct(c.opcode, c.dx, 0, 15), dvg::vct(c.opcode, 0, c.dx, 15), dvg::halt()});
        go();
        ASSERT_EQ(points(), 2);
        EXPECT_EQ(point(0).x, px(10) + c.moved);
        EXPECT_EQ(point(0).y, px(256 - 200));
        EXPECT_EQ(point(1).y, px(256 - 200) - c.moved) << "y grows downwards";
        // Busy for 4.5 microseconds per length unit: 1 plus the two vectors' scales.
        const int length = 1 + 2 * c.s;
        if (length > 0) {
            expect_busy_for(length * 4.5);
        } else {
            TimeMachine::advance(0.01e-6);
            EXPECT_EQ(avgdvg_done(), 1);
        }
        TearDown();
    }
}

TEST_F(Generator, DvgShortVectorsAndBrightness)
{
    ASSERT_TRUE(start(1));
    avg_colorram[1] = 6;   // red and green
    // Scale 2 + 2 + 1 = 5: 0x100 moves 16 units; scale 2: 0x300 moves 6 and -0x200 -4.
    load({dvg::labs(0, 256, 0), dvg::svec(1, 0, 15, 3), dvg::svec(0, -3, 0, 0), dvg::svec(-2, 0, 1, 0), dvg::halt()});
    go();
    ASSERT_EQ(points(), 3);
    EXPECT_EQ(point(0).x, px(16));
    EXPECT_EQ(point(1).y, px(6));
    EXPECT_EQ(point(2).x, px(12));
    EXPECT_EQ(point(0).col, 0xffff00u);
    // z 15 and 1 give (z << 4) | 0x0f; z 0 is dark.
    const int32_t seen[] = {point(0).intensity, point(1).intensity, point(2).intensity};
    EXPECT_EQ(seen[0], 255);
    EXPECT_EQ(seen[1], 0);
    EXPECT_EQ(seen[2], int32_t(0x1f * 1.0f));
}

// A short vector's scale is 2, plus 2 for bit 3 of its word and 1 for bit
// 11, plus the scale of the last labs: each bit alone, with and without one.
TEST_F(Generator, DvgShortVectorScaleBitsAddTwoAndOne)
{
    struct Case {
        int scale_bits, labs_scale, moved;  // 0x100 moves 0x100 >> (9 - scale) units
    };
    const Case cases[] = {
        {1, 0, 4},   // 2 + 1
        {2, 0, 8},   // 2 + 2
        {1, 1, 8},   // 2 + 1 + 1
        {2, 3, 64},  // 2 + 2 + 3
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(start(1));
        load({dvg::labs(0, 256, c.labs_scale), dvg::svec(1, 0, 15, c.scale_bits), dvg::svec(0, 1, 15, c.scale_bits),
              dvg::halt()});
        go();
        ASSERT_EQ(points(), 2);
        EXPECT_EQ(point(0).x, px(c.moved)) << "bits " << c.scale_bits << " labs " << c.labs_scale;
        EXPECT_EQ(point(1).y, px(-c.moved)) << "bits " << c.scale_bits << " labs " << c.labs_scale;
        TearDown();
    }
}

TEST_F(Generator, ARunThatDrawsNothing)
{
    // The DVG counts it and stays busy for one length unit.
    ASSERT_TRUE(start(1));
    vector_updates = 0;
    load({dvg::labs(100, 100, 0), dvg::halt()});
    go();
    EXPECT_EQ(points(), 0);
    EXPECT_EQ(vector_updates, 1);
    expect_busy_for(4.5);
    TearDown();

    // The AVG neither counts it nor stays busy.
    ASSERT_TRUE(start(4));
    vector_updates = 0;
    load({avg::halt()});
    go();
    EXPECT_EQ(vector_updates, 0);
    EXPECT_EQ(avgdvg_done(), 1);
}

TEST_F(Generator, AGoWhileBusyIsIgnoredAndAResetEndsTheWait)
{
    ASSERT_TRUE(start(1));
    vector_updates = 0;
    load({dvg::labs(100, 100, 0), dvg::vct(9, 10, 0, 15), dvg::halt()});
    go();
    go();
    EXPECT_EQ(vector_updates, 1);
    avgdvg_reset_w(0, 0);
    EXPECT_EQ(avgdvg_done(), 1);
    avgdvg_go_word_w(0, 0, 0);
    EXPECT_EQ(vector_updates, 2);
    avgdvg_reset_word_w(0, 0, 0);
    EXPECT_EQ(avgdvg_done(), 1);
}

TEST_F(Generator, AvgZeroedMemoryLeavesTheListAlone)
{
    ASSERT_TRUE(start(4));
    load({avg::scal(0, 0), avg::vctr(32, 0, 14), avg::halt()});
    go();
    ASSERT_EQ(points(), 1);
    time.log.clear();
    std::fill(ram.begin(), ram.end(), 0);
    avgdvg_reset_w(0, 0);
    go();
    EXPECT_EQ(time.log.text(), "VGO with zeroed vector memory\n");
    EXPECT_EQ(points(), 1);
    EXPECT_EQ(avgdvg_done(), 1);
}

struct AvgMoveCase {
    const char *name;
    int type;
    Program program;
    int32_t dx, dy;    // of the last point from the centre, 16.16
    int32_t length;
};

TEST_F(Generator, AvgVectorsMoveByScaleTimesDelta)
{
    const AvgMoveCase cases[] = {
        {"vctr at scale 0xff00", 4, {avg::scal(0, 0), avg::vctr(256, -512, 14)}, 256 * 0xff00, 512 * 0xff00, 1 + 510},
        {"vctr at half scale", 4, {avg::scal(0, 0x7f), avg::vctr(-4096, 4095, 14)}, -4096 * 0x8000, -4095 * 0x8000, 1 + 2048},
        {"svec doubles its delta", 4, {avg::scal(0, 0x7f), avg::svec(-16, 15, 14)}, -32 * 0x8000, -30 * 0x8000, 1 + 16},
        {"binary scale", 4, {avg::scal(3, 0x7f), avg::vctr(64, 0, 14)}, 64 * 0x1000, 0, 1 + 4},
        {"12-bit deltas of type 8", 8, {avg::scal(0, 0x7f), avg::vctr(0x0801, 0x0fff, 14)}, -2047 * 0x8000, 1 * 0x8000, 1 + 1023},
        {"13-bit deltas elsewhere", 4, {avg::scal(0, 0x7f), avg::vctr(0x0801, 0x0fff, 14)}, 2049 * 0x8000, -4095 * 0x8000, 1 + 2047},
        {"x mirror of type 6", 6, {avg::stat(0x400), avg::scal(0, 0x7f), avg::vctr(64, 0, 14)}, -64 * 0x8000, 0, 1 + 32},
        {"cntr returns to the centre", 4, {avg::scal(0, 0x7f), avg::vctr(64, 64, 14), avg::cntr()}, 0, 0, 1 + 32},
    };
    for (const AvgMoveCase &c : cases) {
        if (c.type == 6) {
            ASSERT_EQ(new_memory_region(REGION_CPU1, 0x20000, 0), 0);
        }
        ASSERT_TRUE(start(c.type)) << c.name;
        Program p = c.program;
        p.push_back(avg::halt());
        load(p, 0, c.type == 7);
        go();
        ASSERT_GT(points(), 0) << c.name;
        const VectorPoint &last = point(points() - 1);
        EXPECT_EQ(last.x - px(128), c.dx) << c.name;
        EXPECT_EQ(last.y - px(128), c.dy) << c.name;
        expect_busy_for(c.length * 1.5);
        TearDown();
    }
}

TEST_F(Generator, ProgramWordsFollowTheTypesByteOrder)
{
    const Program program = {avg::scal(0, 0x7f), avg::vctr(40, 20, 14), avg::svec(-6, 4, 14), avg::halt()};
    std::vector<std::pair<int32_t, int32_t>> ends[2];
    for (int type : {4, 7}) {
        ASSERT_TRUE(start(type));
        load(program, 0, type == 7);
        go();
        for (int i = 0; i < points(); i++)
            ends[type == 7].push_back({point(i).x, point(i).y});
        TearDown();
    }
    EXPECT_EQ(ends[0].size(), 2u);
    EXPECT_EQ(ends[0], ends[1]);
    // Type 7 reads the low-byte-first words differently.
    ASSERT_TRUE(start(7));
    load(program, 0, false);
    go();
    EXPECT_NE(points(), 2);
}

struct BrightnessCase {
    int type, translucency, stat_intensity, z;
    int32_t expected;
};

TEST_F(Generator, AvgBrightnessPerType)
{
    static constexpr BrightnessCase cases[] = {
        {4, 0, 5, 14, (14 << 4) | 0x1f},  // 255
        {4, 0, 5, 6, (6 << 4) | 0x1f},
        {4, 0, 5, 0, 0},
        {4, 0, 5, 2, (5 << 4) | 0x1f},    // z 2 takes the stat intensity
        {4, 1, 5, 2, 5 * 12},
        {4, 1, 5, 8, 8 * 12},
        {7, 0, 0x80, 8, (8 * 0x80) >> 3},
        {7, 0, 0xff, 14, 255},            // (14 x 255) >> 3 is limited
        {7, 1, 0xc0, 6, 6 * 0xc0 / 12},
    };
    for (const BrightnessCase &c : cases) {
        ASSERT_TRUE(start(c.type));
        vector_translucency = c.translucency;
        const int stat = c.type == 7 ? (7 << 8) | c.stat_intensity : c.stat_intensity << 4 | 7;
        load({avg::stat(stat), avg::scal(0, 0x7f), avg::vctr(8, 8, c.z), avg::halt()}, 0, c.type == 7);
        go();
        ASSERT_EQ(points(), 1);
        EXPECT_EQ(point(0).intensity, c.expected) << c.type << " z " << c.z;
        EXPECT_EQ(point(0).col, 0xffffffu);
        TearDown();
    }
}

TEST_F(Generator, TheReturnStackHoldsSevenCallsAndRecoversFromOverflow)
{
    for (int type : {1, 4}) {
        const bool is_dvg = type == 1;
        for (int depth : {7, 8}) {
            ASSERT_TRUE(start(type));
                    if (is_dvg)
                load({dvg::jsrl(0x100), dvg::halt()});
            else
                load({avg::scal(0, 0x7f), avg::jsrl(0x100), avg::halt()});
            for (int k = 0; k < depth; k++) {
                const uint32_t here = 0x100 + 4 * k;
                if (k + 1 < depth)
                    load({is_dvg ? dvg::jsrl(int(here + 4)) : avg::jsrl(int(here + 4)),
                          is_dvg ? dvg::rtsl() : avg::rtsl()}, here);
                else
                    load({is_dvg ? dvg::vct(9, 5, 0, 15) : avg::vctr(5, 0, 14), is_dvg ? dvg::rtsl() : avg::rtsl()}, here);
            }
            time.log.clear();
            go();
            const bool overflow = depth == 8;
            EXPECT_EQ(time.log.text(), overflow ? "\n*** Vector generator stack overflow! ***\n" : "") << type;
            // An overflow ends the run before the deepest routine draws.
            EXPECT_EQ(points(), overflow ? 0 : 1) << type << " depth " << depth;
            TearDown();
        }
        ASSERT_TRUE(start(type));
        load({is_dvg ? dvg::rtsl() : avg::rtsl(), is_dvg ? dvg::vct(9, 5, 0, 15) : avg::vctr(5, 0, 14)});
        time.log.clear();
        go();
        EXPECT_EQ(time.log.text(), "\n*** Vector generator stack underflow! ***\n");
        EXPECT_EQ(points(), 0);
        TearDown();
    }
}

TEST_F(Generator, AvgCallOrJumpToWordZeroEndsTheRun)
{
    for (const auto &end : {avg::jsrl(0), avg::jmpl(0)}) {
        ASSERT_TRUE(start(4));
        load({avg::scal(0, 0x7f), avg::vctr(8, 0, 14), end, avg::vctr(8, 0, 14), avg::halt()});
        go();
        EXPECT_EQ(points(), 1);
        TearDown();
    }
    // A jump elsewhere goes on there.
    ASSERT_TRUE(start(4));
    load({avg::scal(0, 0x7f), avg::jmpl(0x40)});
    load({avg::vctr(8, 0, 14), avg::vctr(8, 0, 14), avg::halt()}, 0x40);
    go();
    EXPECT_EQ(points(), 2);
}

// The fault mended: a program counter running out of vector RAM, a bank
// beyond it and a list that never halts all end the run in bounds. The
// test's buffer beyond the RAM's size holds words that would draw.
TEST_F(Generator, AProgramNeverReadsOutsideVectorRam)
{
    const char *outside = "Vector generator program outside vector RAM\n";
    const struct { const char *name; int type; int32_t size; Program program; const char *message; int points; } cases[] = {
        {"DVG jump past a small RAM", 1, 0x100, {dvg::labs(9, 9, 0), dvg::jmpl(0x800)}, outside, 0},
        // Two vectors of the zero words inside the RAM, then its end.
        {"DVG running off the end", 1, 0x10, {dvg::labs(9, 9, 0), dvg::vct(9, 1, 1, 15)}, outside, 3},
        {"AVG call into a missing bank", 4, 0x2000, {avg::jsrl(0x1000)}, outside, 0},
        {"AVG loop without halt", 4, 0x4000, {avg::scal(0, 0x7f), avg::jmpl(1)}, "Vector generator program did not halt\n", 0},
    };
    for (const auto &c : cases) {
        std::fill(ram.begin(), ram.end(), 0);
        for (size_t i = size_t(c.size); i + 1 < ram.size(); i += 2) {
            const uint16_t poison = c.type == 1 ? 0x8000 : 0x4eee;   // vct8 / svec
            ram[i] = uint8_t(poison);
            ram[i + 1] = uint8_t(poison >> 8);
        }
        ASSERT_TRUE(start(c.type, c.size)) << c.name;
        load(c.program);
        time.log.clear();
        go();
        EXPECT_EQ(time.log.text(), c.message) << c.name;
        EXPECT_EQ(points(), c.points) << c.name;
        TearDown();
    }
}

TEST_F(Generator, Type6BankComesFromTheCpuRegionAndStatSelectsIt)
{
    ASSERT_EQ(new_memory_region(REGION_CPU1, 0x20000, 0), 0);
    uint8_t *cpu = memory_region(REGION_CPU1);
    ASSERT_TRUE(start(6));
    // Word 0x1000 is byte 0 of bank 1: window 0 at 0x18000, window 2 at 0x18000 + 0x200 x 32.
    const auto put = [&](uint32_t at, const Program &p) {
        for (const auto &i : p)
            for (uint16_t w : i) {
                cpu[at++] = uint8_t(w);
                cpu[at++] = uint8_t(w >> 8);
            }
    };
    put(0x18000, {avg::vctr(16, 0, 14), avg::rtsl()});
    put(0x18000 + 0x200 * 32, {avg::vctr(0, 16, 14), avg::rtsl()});
    load({avg::scal(0, 0x7f), avg::jsrl(0x1000), avg::stat(0x200), avg::jsrl(0x1000), avg::halt()});
    go();
    ASSERT_EQ(points(), 2);
    EXPECT_EQ(point(0).x - px(128), 16 * 0x8000);
    EXPECT_EQ(point(1).y - point(0).y, -16 * 0x8000);
    TearDown();

    // A list that starts with 0xafe2 draws nothing.
    ASSERT_EQ(new_memory_region(REGION_CPU1, 0x20000, 0), 0);
    ASSERT_TRUE(start(6));
    load({{0xafe2}, avg::scal(0, 0x7f), avg::vctr(8, 0, 14), avg::halt()});
    vector_updates = 0;
    go();
    EXPECT_EQ(points(), 0);
    EXPECT_EQ(vector_updates, 0);
}

TEST_F(Generator, Type6ScaleBit11TogglesAClip)
{
    ASSERT_EQ(new_memory_region(REGION_CPU1, 0x20000, 0), 0);
    ASSERT_TRUE(start(6));
    load({avg::scal(0, 0x7f, 0x800), avg::scal(0, 0x7f, 0x800), avg::vctr(8, 0, 14), avg::halt()});
    go();
    EXPECT_EQ(time.log.text(), "CLIP 2048\nCLIP 2048\n");
    ASSERT_EQ(points(), 3);
    // The toggle starts at -1: the first is the whole area, the second from beam y 0x48 down.
    EXPECT_EQ(point(0).status, VECTOR_CLIP);
    EXPECT_EQ(point(0).y, 0);
    EXPECT_EQ(point(1).status, VECTOR_CLIP);
    EXPECT_EQ(point(1).y, 0x480000);
    EXPECT_EQ(point(1).arg1, px(256));
    EXPECT_EQ(point(1).arg2, px(256));
}

TEST_F(Generator, Type3ColourFlagClipsAndColoursLongVectors)
{
    ASSERT_TRUE(start(3));
    constexpr uint32_t GREEN = 0x00ff00, RED = 0xff0000, MAGENTA = 0xff00ff;
    // stat colour 0: a clip from beam y 0x50 down, colour 2 and a zero flag.
    // stat colour 5: the whole area, and long vectors take 2, or 4 above
    // beam y 0x50, which short vectors keep.
    load({avg::stat(0x70), avg::scal(0, 0x7f), avg::vctr(0, -32, 14), avg::vctr(0, 160, 14), avg::stat(0x75),
          avg::svec(4, 0, 14), avg::vctr(0, 8, 14), avg::svec(4, 0, 14), avg::vctr(0, -64, 14), avg::halt()});
    go();
    ASSERT_EQ(points(), 8);
    const struct { int32_t status; int32_t y; uint32_t col; } expected[] = {
        {VECTOR_CLIP, 0x500000, 0}, {VECTOR_NEW, px(144), GREEN}, {VECTOR_NEW, px(64), GREEN},
        {VECTOR_CLIP, 0, 0},        {VECTOR_NEW, px(64), MAGENTA}, {VECTOR_NEW, px(60), RED},
        {VECTOR_NEW, px(60), RED},  {VECTOR_NEW, px(92), GREEN},
    };
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(point(i).status, expected[i].status) << i;
        EXPECT_EQ(point(i).y, expected[i].y) << i;
        if (expected[i].status != VECTOR_CLIP) {
            EXPECT_EQ(point(i).col, expected[i].col) << i;
        }
    }
}

TEST_F(Generator, Type5SparkleTakesRandomColoursWhileBit11IsClear)
{
    ASSERT_TRUE(start(5));
    Program p = {avg::stat(0x070), avg::scal(0, 0x7f)};
    for (int i = 0; i < 40; i++)
        p.push_back(avg::svec(1, 0, 14));
    p.push_back(avg::stat(0x871));
    p.push_back(avg::svec(1, 0, 14));
    p.push_back(avg::halt());
    load(p);
    std::srand(5);
    go();
    ASSERT_EQ(points(), 41);
    std::set<uint32_t> colours;
    for (int i = 0; i < 40; i++)
        colours.insert(point(i).col);
    EXPECT_GT(colours.size(), 4u);
    EXPECT_EQ(point(40).col, 0x0000ffu);
}

TEST_F(Generator, ColourRamWritesAndPaletteSetUps)
{
    static constexpr uint8_t plain[16] = {7, 7, 3, 3, 6, 6, 2, 2, 5, 5, 1, 1, 4, 4, 0, 0};
    static constexpr uint8_t logged[16] = {7, 6, 5, 4, 7, 6, 5, 4, 3, 2, 1, 0, 3, 2, 1, 0};
    static constexpr uint8_t word[16] = {7, 0, 3, 1, 2, 5, 6, 4, 7, 0, 3, 1, 2, 5, 6, 4};
    for (int v = 0; v < 16; v++) {
        avg_colorram_w(0x13, uint8_t(0xf0 | v));
        EXPECT_EQ(avg_colorram[3], plain[v]);
        avg_colorram_logged_w(4, uint8_t(v));
        EXPECT_EQ(avg_colorram[4], logged[v]);
        avg_colorram_word_w(5, uint16_t(0xff00 | v), 0x0000);
        EXPECT_EQ(avg_colorram[5], word[v]);
    }
    EXPECT_NE(time.log.text().find("colorram: 04: 0f\n"), std::string::npos);
    avg_colorram[6] = 1;
    avg_colorram_word_w(6, 7, 0x00ff);   // the low byte is not written
    EXPECT_EQ(avg_colorram[6], 1);

    static std::vector<std::pair<std::string, int>> loaded;
    avg_backdrop_load = [](const char *name, int pen) { loaded.push_back({name, pen}); };
    const struct { int type; int code, value; const char *backdrop; } setups[] = {
        {1, 1, 7, nullptr}, {2, 0, 3, nullptr}, {3, 1, 1, "bzone.png"}, {6, 1, 3, "astdelux.png"}, {4, 1, 1, nullptr},
    };
    for (const auto &s : setups) {
        loaded.clear();
        time.log.clear();
        avg_init_palette(s.type);
        EXPECT_EQ(avg_colorram[s.code], s.value) << s.type;
        EXPECT_EQ(avg_colorram[9], 1) << "codes start as i & 7";
        EXPECT_EQ(loaded.size(), s.backdrop ? 1u : 0u);
        if (s.backdrop) {
            EXPECT_EQ(loaded[0], (std::pair<std::string, int>{s.backdrop, 256}));
        }
    }
    EXPECT_EQ(time.log.text(), "Wrong palette type in avgdvg.c");
}

// A DVG program of a square, a cross and a circle of 48 long vectors, drawn
// on the 256 x 256 screen and written as a picture.
TEST_F(Generator, DrawsLinesAndACircle)
{
    ASSERT_TRUE(start(1));
    avg_colorram[1] = 3;   // cyan
    // A dark vector after each absolute move brings the display's beam there.
    Program p = {dvg::labs(28, 228, 0), dvg::vct(9, 0, 0, 0)};
    for (const auto &[dx, dy] : {std::pair{200, 0}, {0, -200}, {-200, 0}, {0, 200}})
        p.push_back(dvg::vct(9, dx, dy, 12));
    p.push_back(dvg::vct(9, 200, -200, 8));
    p.push_back(dvg::labs(28, 28, 0));
    p.push_back(dvg::vct(9, 0, 0, 0));
    p.push_back(dvg::vct(9, 200, 200, 8));
    constexpr int R = 80, STEPS = 48;
    p.push_back(dvg::labs(128 + R, 128, 0));
    p.push_back(dvg::vct(9, 0, 0, 0));
    int cx = R, cy = 0;
    for (int i = 1; i <= STEPS; i++) {
        const int nx = int(std::lround(R * std::cos(2 * M_PI * i / STEPS)));
        const int ny = int(std::lround(R * std::sin(2 * M_PI * i / STEPS)));
        p.push_back(dvg::vct(9, nx - cx, ny - cy, 15));
        cx = nx;
        cy = ny;
    }
    p.push_back(dvg::halt());
    load(p);
    go();
    ASSERT_EQ(points(), 9 + STEPS);
    screen.update(1);

    // Every pixel lies on the square, a diagonal or within a pixel of the circle.
    int on_circle = 0;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            if (!screen.pixel(x, y))
                continue;
            const bool square = ((x == 28 || x == 228) && y >= 28 && y <= 228) || ((y == 28 || y == 228) && x >= 28 && x <= 228);
            const bool diagonal = std::abs(x - y) <= 1 || std::abs(x + y - 256) <= 1;
            const double r = std::hypot(x - 128, y - 128);
            on_circle += std::abs(r - R) <= 1.5;
            ASSERT_TRUE(square || diagonal || std::abs(r - R) <= 1.5) << x << "," << y;
        }
    EXPECT_GT(on_circle, int(2 * M_PI * R * 0.9));

    std::vector<uint8_t> rgb;
    for (int y = 0; y < 256; y++)
        for (int x = 0; x < 256; x++) {
            const uint32_t c = screen.pixel(x, y);
            rgb.insert(rgb.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
        }
    const std::string path = test_picture_path("vector_pictures/dvg_lines_and_circle.png");
    EXPECT_EQ(png_picture_write(path.c_str(), 256, 256, rgb.data()), 1);
}

}  // namespace
