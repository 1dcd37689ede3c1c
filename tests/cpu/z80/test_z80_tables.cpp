// The Z80 core's flag, decimal-adjust, block-I/O and cycle tables: entries
// with known values, and the tables checked against the rules they encode.
#include <gtest/gtest.h>

#include <bit>

#include "cpu/z80/z80core.h"

using namespace z80core;

namespace {

TEST(Z80FlagTables, KnownEntries)
{
    EXPECT_EQ(flags_sz[0], 0x40);
    EXPECT_EQ(flags_sz_bit[0], 0x44);
    EXPECT_EQ(flags_szp[0], 0x44);
    EXPECT_EQ(flags_inc8[0x80], 0x94);
    EXPECT_EQ(flags_dec8[0x7f], 0x3e);
    EXPECT_EQ(flags_dec8[0], 0x42);
}

TEST(Z80FlagTables, EveryEntryFollowsItsRule)
{
    for (unsigned v = 0; v < 256; v++) {
        SCOPED_TRACE(v);
        const uint8_t sz = uint8_t((v == 0 ? 0x40 : (v & 0x80)) | (v & 0x28));
        const bool even = std::popcount(v) % 2 == 0;
        EXPECT_EQ(flags_sz[v], sz);
        EXPECT_EQ(flags_szp[v], sz | (even ? 0x04 : 0));
        EXPECT_EQ(flags_sz_bit[v], v == 0 ? 0x44 : sz);
        EXPECT_EQ(flags_inc8[v], sz | (v == 0x80 ? 0x04 : 0) | ((v & 0x0f) == 0 ? 0x10 : 0));
        EXPECT_EQ(flags_dec8[v], sz | 0x02 | (v == 0x7f ? 0x04 : 0) | ((v & 0x0f) == 0x0f ? 0x10 : 0));
    }
}

struct DaaCase {
    uint8_t a, f;          // before (C, H, N in F)
    uint8_t want_a, want_f;
};

class Z80Daa : public ::testing::TestWithParam<DaaCase> {};

TEST_P(Z80Daa, AdjustsAccumulator)
{
    const DaaCase &c = GetParam();
    unsigned idx = c.a | ((c.f & 0x01) << 8) | ((c.f & 0x10) << 5) | ((c.f & 0x02) << 9);
    EXPECT_EQ(daa_table[idx] >> 8, c.want_a);
    EXPECT_EQ(daa_table[idx] & 0xff, c.want_f);
}

INSTANTIATE_TEST_SUITE_P(Z80, Z80Daa, ::testing::Values(
    DaaCase{0x9a, 0x00, 0x00, 0x55},   // 9A + 66 wraps: Z, H, P, C
    DaaCase{0x15, 0x12, 0x0f, 0x1e},   // after a subtraction with H: 15 - 06
    DaaCase{0x0f, 0x00, 0x15, 0x10},   // low digit above 9
    DaaCase{0x99, 0x00, 0x99, 0x8c},   // already decimal: S, bit 3, P
    DaaCase{0x00, 0x01, 0x60, 0x25},   // carry in: + 60, C kept
    DaaCase{0x66, 0x13, 0x00, 0x47}    // 66 - 66 after a borrow: Z, P, N, C
));

// Adding two BCD numbers with ADD and DAA gives their decimal sum, for all
// pairs of two-digit numbers.
TEST(Z80DaaTable, DecimalAdditionAndSubtraction)
{
    for (int x = 0; x < 100; x++) {
        for (int y = 0; y < 100; y++) {
            unsigned bx = unsigned((x / 10) << 4 | (x % 10)), by = unsigned((y / 10) << 4 | (y % 10));
            unsigned sum = bx + by;
            unsigned hf = ((bx ^ by ^ sum) & 0x10);
            unsigned idx = (sum & 0xff) | ((sum >> 8) << 8) | (hf << 5);
            int want = (x + y) % 100;
            EXPECT_EQ(daa_table[idx] >> 8, unsigned((want / 10) << 4 | (want % 10))) << x << "+" << y;
            EXPECT_EQ(daa_table[idx] & 1, unsigned(x + y >= 100));

            unsigned diff = (bx - by) & 0x1ff;
            hf = ((bx ^ by ^ diff) & 0x10);
            idx = (diff & 0xff) | ((diff >> 8) << 8) | (hf << 5) | 0x400;
            want = (x - y + 100) % 100;
            EXPECT_EQ(daa_table[idx] >> 8, unsigned((want / 10) << 4 | (want % 10))) << x << "-" << y;
            EXPECT_EQ(daa_table[idx] & 1, unsigned(x < y));
        }
    }
}

// The block-I/O P/V comes from three small tables; indexed by B before its
// decrement they give parity(((value + k) & 7) ^ (B - 1)), the rule that
// silicon follows. (Indexed after the decrement they would not.)
TEST(Z80BlockIoTables, ReproduceParityRule)
{
    for (int dir = 0; dir < 2; dir++) {
        const uint8_t (&part)[4][4] = dir == 0 ? block_io_inc_flags : block_io_dec_flags;
        for (unsigned b = 0; b < 256; b++) {
            for (unsigned c = 0; c < 256; c++) {
                for (unsigned v = 0; v < 256; v += 5) {
                    unsigned k = (c + (dir == 0 ? 1 : 255)) & 0xff;
                    unsigned ref = std::popcount(((v + k) & 7) ^ ((b - 1) & 0xff)) % 2 == 0;
                    unsigned got = (part[c & 3][v & 3] ^ block_io_b_flags[b] ^ ((c >> 2) & 1) ^
                                    ((v >> 2) & 1)) & 1;
                    ASSERT_EQ(got, ref) << "dir " << dir << " b " << b << " c " << c << " v " << v;
                }
            }
        }
    }
}

TEST(Z80CycleTables, InterfaceAndKnownCosts)
{
    auto main = static_cast<const uint8_t *>(z80_get_cycle_table(Z80_CYCLES_MAIN));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main[0x76], 4);
    EXPECT_EQ(main[0xdd], 0);
    EXPECT_EQ(z80_get_cycle_table(Z80_CYCLES_EXTRA), nullptr);
    EXPECT_EQ(z80_get_cycle_table(-1), nullptr);

    auto cb = static_cast<const uint8_t *>(z80_get_cycle_table(Z80_CYCLES_CB));
    auto ed = static_cast<const uint8_t *>(z80_get_cycle_table(Z80_CYCLES_ED));
    auto xycb = static_cast<const uint8_t *>(z80_get_cycle_table(Z80_CYCLES_XYCB));
    EXPECT_EQ(cb[0x00], 8);
    EXPECT_EQ(cb[0x06], 15);
    EXPECT_EQ(cb[0x46], 12);
    EXPECT_EQ(cb[0xfe], 15);
    EXPECT_EQ(ed[0xb0], 16);
    EXPECT_EQ(ed[0x67], 18);
    EXPECT_EQ(ed[0x57], 9);
    EXPECT_EQ(ed[0x45], 8);
    EXPECT_EQ(ed[0x00], 8);
    EXPECT_EQ(xycb[0x46], 20);
    EXPECT_EQ(xycb[0x06], 23);
    // Every prefix byte costs nothing of its own in the unprefixed table.
    for (uint8_t p : {0xcb, 0xdd, 0xed, 0xfd})
        EXPECT_EQ(main[p], 0) << int(p);
    EXPECT_EQ(cycles_extra[0xff], 2);
    EXPECT_EQ(cycles_extra[0xc4], 7);
    EXPECT_EQ(cycles_extra[0xc2], 0);
    EXPECT_EQ(cycles_extra[0xb8], 5);
}

}  // namespace
