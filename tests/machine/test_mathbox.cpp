// The math box driven through its write handler: register loads, the three
// projection stages against the exact 32-bit sums they stand for, the
// restoring division against whole-number division, midpoint and distance.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "machine/mathbox.h"
#include "support/capture.h"

namespace {

uint16_t result() { return uint16_t(mathbox_result_hi_r(0) << 8 | mathbox_result_lo_r(0)); }

// Loads a register that has a low and a high load address.
void load(offs_t low_offset, int16_t value)
{
    mathbox_go_w(low_offset, uint8_t(value));
    mathbox_go_w(low_offset + 1, uint8_t(uint16_t(value) >> 8));
}

void clear_registers() { mathbox = MathBoxState{}; }

// The high half of the exact sum of two products with their lowest bits
// dropped: what the unit's halved-low-word carry amounts to.
int16_t exact_high(int64_t a, int64_t b) { return int16_t(uint16_t(((a & ~1LL) + (b & ~1LL)) >> 16)); }
uint16_t exact_low(int64_t a, int64_t b) { return uint16_t((a & ~1LL) + (b & ~1LL)); }

struct LoadCase {
    offs_t offset;
    int reg;
    bool high;
};

TEST(MathBox, RegisterLoadsSetOneByteAndAnswerTheRegister)
{
    static constexpr LoadCase cases[] = {
        {0x00, 0, false}, {0x01, 0, true},  {0x02, 1, false},  {0x03, 1, true},  {0x04, 2, false},
        {0x05, 2, true},  {0x06, 3, false}, {0x07, 3, true},   {0x08, 4, false}, {0x09, 4, true},
        {0x0a, 5, false}, {0x0d, 10, false}, {0x0e, 10, true}, {0x0f, 11, false}, {0x10, 11, true},
        {0x15, 7, false}, {0x16, 7, true},  {0x1a, 8, false},  {0x1b, 8, true},
    };
    for (const LoadCase &c : cases) {
        clear_registers();
        mathbox.reg[c.reg] = int16_t(0x1234);
        mathbox_go_w(c.offset, 0xab);
        const uint16_t expected = c.high ? 0xab34 : 0x12ab;
        EXPECT_EQ(uint16_t(mathbox.reg[c.reg]), expected) << "offset " << c.offset;
        EXPECT_EQ(result(), expected) << "offset " << c.offset;
    }
    // Register 6 takes the whole byte as a small positive count.
    mathbox.reg[6] = -1;
    mathbox_go_w(0x0c, 0xf0);
    EXPECT_EQ(mathbox.reg[6], 0xf0);
}

TEST(MathBox, ResultReadsAndOffsetsOutsideTheMapChangeNothing)
{
    clear_registers();
    mathbox.reg[7] = 0x0107;
    mathbox.reg[8] = 0x0108;
    mathbox.reg[9] = 0x0109;
    const struct { offs_t offset; uint16_t expected; } reads[] = {{0x17, 0x0107}, {0x18, 0x0109}, {0x19, 0x0108}};
    for (const auto &r : reads) {
        mathbox_go_w(r.offset, 0xff);
        EXPECT_EQ(result(), r.expected);
    }
    const MathBoxState before = mathbox;
    for (offs_t offset : {0x20u, 0x21u, 0x3fu, 0xffu})
        mathbox_go_w(offset, 0x55);
    EXPECT_EQ(0, std::memcmp(&before, &mathbox, sizeof before));
    EXPECT_EQ(mathbox_status_r(0), 0);

    ErrorLogCapture log;
    mathbox_go_w(0x1f, 0);
    EXPECT_EQ(log.text(), "math box function 0x1f\n");
    EXPECT_EQ(0, std::memcmp(&before, &mathbox, sizeof before));
}

// Offset 0x0b moves the point relative to (register 2, register 3) and runs
// stage 1 alone; 0x12 then runs stage 2 alone, as register 15 stays negative.
TEST(MathBox, StagesOneAndTwoRunOneByOneMatchTheExactSums)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> any(-32768, 32767);
    for (int i = 0; i < 2000; i++) {
        clear_registers();
        const int16_t r0 = int16_t(any(rng)), r1 = int16_t(any(rng)), r2 = int16_t(any(rng) / 4),
                      r3 = int16_t(any(rng) / 4), r4 = int16_t(any(rng) / 4), r5 = int16_t(any(rng) / 4);
        load(0x00, r0);
        load(0x02, r1);
        load(0x04, r2);
        load(0x06, r3);
        load(0x08, r4);
        mathbox_go_w(0x0a, uint8_t(r5));
        mathbox_go_w(0x0b, uint8_t(uint16_t(r5) >> 8));
        const int64_t x = int16_t(r4 - r2), y = int16_t(r5 - r3);
        ASSERT_EQ(mathbox.reg[4], x);
        ASSERT_EQ(mathbox.reg[5], y);
        ASSERT_EQ(mathbox.reg[15], -1);
        const int16_t first = exact_high(r0 * x, -int64_t(r1) * y);
        ASSERT_EQ(int16_t(result()), first) << i;
        ASSERT_EQ(mathbox.reg[7], first) << "stage 1 stops before adding register 2";

        mathbox_go_w(0x12, 0);
        const int16_t second = exact_high(r1 * x, r0 * y);
        ASSERT_EQ(int16_t(result()), second) << i;
        ASSERT_EQ(mathbox.reg[8], second);
        ASSERT_EQ(uint16_t(mathbox.reg[9]), exact_low(r1 * x, r0 * y)) << i;
    }
}

// The division's quotient for a positive dividend below the divisor, with 16
// quotient bits: high:low as a 15.16 fraction over the divisor.
int64_t fraction(int64_t high, uint16_t low, int64_t divisor) { return (high * 32768 + (low >> 1)) / divisor; }

TEST(MathBox, DivisionMatchesWholeNumberDivisionWithSixteenBits)
{
    std::mt19937 rng(11);
    for (int i = 0; i < 3000; i++) {
        clear_registers();
        const int16_t divisor = int16_t(1 + rng() % 16383);
        const int16_t high = int16_t(rng() % uint32_t(divisor));
        const uint16_t low = uint16_t(rng());
        const bool negative_divisor = i & 1;
        mathbox.reg[6] = 15;
        load(0x15, negative_divisor ? int16_t(-divisor) : divisor);
        load(0x0d, int16_t(low));
        load(0x0f, high);
        mathbox_go_w(0x14, 0);
        const int64_t q = fraction(high, low, divisor);
        ASSERT_EQ(result(), uint16_t(negative_divisor ? -q : q)) << high << ":" << low << "/" << divisor;
    }
}

struct DivisionCase {
    const char *name;
    int16_t divisor, high;
    uint16_t low;
    int16_t bits_minus_one;   // register 6
    uint16_t expected;
};

TEST(MathBox, DivisionEdgeCases)
{
    static constexpr DivisionCase cases[] = {
        // One quotient bit: the low word moves up one place and takes the bit.
        {"single bit set", 100, 150, 0x4001, 0, 0x8003},
        {"single bit clear", 100, 50, 0x4001, 0, 0x8002},
        // A negative dividend with a zero low word is taken as NOT high.
        {"negative high, zero low", 0x1000, -0x0801, 0x0000, 15, uint16_t(-0x4000)},
        // With a low word in 1..0x7fff, as -high, and the low word negated.
        {"negative high, small low", 0x1000, -0x0800, 0x4000, 15, uint16_t(-0x4006)},
    };
    for (const DivisionCase &c : cases) {
        clear_registers();
        mathbox.reg[6] = c.bits_minus_one;
        load(0x15, c.divisor);
        load(0x0d, int16_t(c.low));
        load(0x0f, c.high);
        mathbox_go_w(0x14, 0);
        EXPECT_EQ(result(), c.expected) << c.name;
    }
}

// Offset 0x11 chains the stages: stage 1 plus register 2 is the depth,
// stage 2 plus register 3 the height, and the result their quotient.
TEST(MathBox, ChainedStagesProjectThroughTheDivision)
{
    std::mt19937 rng(3);
    std::uniform_int_distribution<int> any(-32768, 32767);
    int checked = 0;
    for (int i = 0; i < 20000 && checked < 500; i++) {
        clear_registers();
        const int16_t r0 = int16_t(any(rng)), r1 = int16_t(any(rng)), r2 = int16_t(any(rng) / 2),
                      r3 = int16_t(any(rng) / 2), r4 = int16_t(any(rng)), r5 = int16_t(any(rng));
        const int16_t depth = int16_t(exact_high(int64_t(r0) * r4, -int64_t(r1) * r5) + r2);
        const int16_t height = int16_t(exact_high(int64_t(r1) * r4, int64_t(r0) * r5) + r3);
        const uint16_t low = exact_low(int64_t(r1) * r4, int64_t(r0) * r5) & 0xff00;
        if (depth <= 0 || depth > 16383 || height < 0 || height >= depth)
            continue;
        load(0x00, r0);
        load(0x02, r1);
        load(0x04, r2);
        load(0x06, r3);
        load(0x08, r4);
        mathbox_go_w(0x0c, 15);
        mathbox_go_w(0x0a, uint8_t(r5));
        mathbox_go_w(0x11, uint8_t(uint16_t(r5) >> 8));
        ASSERT_EQ(mathbox.reg[7], depth);
        ASSERT_EQ(mathbox.reg[8], height);
        ASSERT_EQ(uint16_t(mathbox.reg[9]), low);
        ASSERT_EQ(result(), uint16_t(fraction(height, low, depth)));
        checked++;
    }
    EXPECT_EQ(checked, 500);
}

struct MidpointCase {
    int16_t r4, r5, r7, r8, r11, steps_minus_one;
    int16_t expected_r4, expected_r5, expected_r7, expected_r8;
};

// Each step halves (r4, r5)-(r7, r8): the midpoint replaces the far end when
// it lies right of register 11, below the diagonal and on the positive side,
// else the near end.
TEST(MathBox, MidpointSearchNarrowsTheSegment)
{
    static constexpr MidpointCase cases[] = {
        {0, 0, 100, 50, -1000, 0, 0, 0, 50, 25},
        {0, 0, 100, 50, 60, 0, 50, 25, 100, 50},
        {0, 0, 100, 50, 30, 1, 25, 12, 50, 25},
        {-9, -9, 2, 0, -10, 0, -4, -5, 2, 0},
    };
    for (const MidpointCase &c : cases) {
        clear_registers();
        load(0x08, c.r4);
        load(0x15, c.r7);
        load(0x1a, c.r8);
        load(0x0f, c.r11);
        mathbox_go_w(0x0c, uint8_t(c.steps_minus_one));
        mathbox_go_w(0x0a, uint8_t(c.r5));
        mathbox_go_w(0x1c, uint8_t(uint16_t(c.r5) >> 8));
        EXPECT_EQ(mathbox.reg[4], c.expected_r4);
        EXPECT_EQ(mathbox.reg[5], c.expected_r5);
        EXPECT_EQ(mathbox.reg[7], c.expected_r7);
        EXPECT_EQ(mathbox.reg[8], c.expected_r8);
        EXPECT_EQ(result(), uint16_t(c.expected_r8));
        EXPECT_EQ(uint16_t(mathbox.reg[6]), 0xffff);
    }
}

TEST(MathBox, DistanceIsTheLargerSidePlusThreeEighthsOfTheSmaller)
{
    const struct { int16_t a, b; uint16_t expected; } sides[] = {
        {100, 40, 115}, {40, 100, 115}, {64, 64, 64 + 16 + 8}, {0, 7, 7}, {-16, -8, uint16_t(-8 - 4 - 2)},
    };
    for (const auto &c : sides) {
        clear_registers();
        load(0x04, c.a);
        load(0x06, c.b);
        mathbox_go_w(0x1e, 0);
        EXPECT_EQ(result(), c.expected) << c.a << "," << c.b;
    }
    // 0x1d measures from (register 0, register 1) to (register 2, register 3) first.
    clear_registers();
    load(0x00, 10);
    load(0x02, 200);
    load(0x04, 110);
    mathbox_go_w(0x06, 160);
    mathbox_go_w(0x1d, 0);
    EXPECT_EQ(mathbox.reg[2], 100);
    EXPECT_EQ(mathbox.reg[3], 40);
    EXPECT_EQ(result(), 115);
}

}  // namespace
