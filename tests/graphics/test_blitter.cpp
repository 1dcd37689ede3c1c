// The blitter members: every element member of both instances against a
// pixel-by-pixel model of its kind, over flips, clipped windows, packed and
// swapped sources and the priority bitmap; the named members and the member
// tables; the bitmap-to-bitmap members; the edge cases of the pixel rules.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/palette.h"
#include "graphics/blitter_rows.h"
#include "graphics/blockmove.h"
#include "graphics/draw_fixture.h"
#include "graphics/drawgfx.h"

namespace {

constexpr const char *kind_names[] = {"opaque", "transpen", "transmask", "transcolor",
                                      "pentable", "blend", "alphaone", "alpha"};

template <class Pixel>
BlockmoveProc<Pixel> member(Kind k, bool packed, bool raw, bool pri, bool swapxy)
{
    return blockmove_member<Pixel>(k, packed, raw, pri, swapxy);
}

// ---- the named members are the table's ----------------------------------------------------

TEST(BlockmoveMembers, EveryNamedMemberIsTheTableEntryOfItsRow)
{
    int rows8 = 0, rows16 = 0, rows32 = 0;
#define CHECK(D, name, kind, packed, raw, pri, swapxy)                                                      \
    EXPECT_EQ(name##D, blockmove_member<depth_pixel<D>>(Kind::kind, packed, raw, pri, swapxy)) << #name #D; \
    EXPECT_NE(name##D, nullptr) << #name #D;                                                               \
    rows##D++;
    KIZO_BLOCKMOVE_MEMBERS8(CHECK)
    KIZO_BLOCKMOVE_MEMBERS16(CHECK)
    KIZO_BLOCKMOVE_MEMBERS32(CHECK)
#undef CHECK
    EXPECT_EQ(rows8, BLOCKMOVE8_MEMBER_COUNT);
    EXPECT_EQ(rows16, BLOCKMOVE16_MEMBER_COUNT);
    EXPECT_EQ(rows32, BLOCKMOVE32_MEMBER_COUNT);

    // The 8- and 16-bit tables hold exactly the rows' members; the 32-bit one
    // also has packed members for every kind, unnamed, so that a packed set
    // is read as nibbles in every mode.
    int table8 = 0, table16 = 0, table32 = 0;
    for (int k = 0; k < BLOCKMOVE_KINDS; k++)
        for (int i = 0; i < 16; i++) {
            const bool packed = i & 8, raw = i & 4, pri = i & 2, swapxy = i & 1;
            table8 += member<uint8_t>(Kind(k), packed, raw, pri, swapxy) != nullptr;
            table16 += member<uint16_t>(Kind(k), packed, raw, pri, swapxy) != nullptr;
            table32 += member<uint32_t>(Kind(k), packed, raw, pri, swapxy) != nullptr;
        }
    EXPECT_EQ(table8, 72);
    EXPECT_EQ(table16, 88);
    EXPECT_EQ(table32, BLOCKMOVE_KINDS * 16);
    EXPECT_EQ(member<uint8_t>(Kind::alpha, false, false, false, false), nullptr) << "no alpha kinds at 8 bits";
    EXPECT_EQ(member<uint16_t>(Kind::transmask, true, false, false, false), nullptr) << "no packed transmask";
}

// ---- the model ------------------------------------------------------------------------

// Shared tables of the model and the members: colour pens, colour-lookup
// entries, shadow table, draw modes and alpha rows, put back afterwards.
class BlitterTables : public ::testing::Test {
public:
    pen_t pal[256];
    uint16_t lookup[256];
    std::vector<uint16_t> shadow = std::vector<uint16_t>(65536);
    uint8_t saved_drawmodes[256];
    const uint8_t *saved_alphas = nullptr, *saved_alphad = nullptr;
    uint16_t *saved_shadow = nullptr;

    void SetUp() override
    {
        alpha_init();
        saved_alphas = alpha_cache.alphas;
        saved_alphad = alpha_cache.alphad;
        // Rows that are not complementary, so that field sums carry.
        alpha_cache.alphas = alpha_cache.alpha[200];
        alpha_cache.alphad = alpha_cache.alpha[160];
        for (int p = 0; p < 256; p++) {
            // Every third pen wide: above 0xffff it has no shadow entry.
            pal[p] = pen_t(0x0200 + p * 37 + (p % 3 == 0 ? 0x01230000u : 0));
            lookup[p] = uint16_t((p * 3) % 17);
        }
        for (int v = 0; v < 65536; v++)
            shadow[v] = uint16_t(v * 5 + 1);
        saved_shadow = palette_shadow_table;
        palette_shadow_table = shadow.data();
        std::memcpy(saved_drawmodes, gfx_drawmode_table, sizeof saved_drawmodes);
        for (int p = 0; p < 256; p++)
            gfx_drawmode_table[p] = uint8_t(p % 4);  // none, source, shadow, and one invalid value
    }
    void TearDown() override
    {
        alpha_cache.alphas = saved_alphas;
        alpha_cache.alphad = saved_alphad;
        palette_shadow_table = saved_shadow;
        std::memcpy(gfx_drawmode_table, saved_drawmodes, sizeof saved_drawmodes);
    }

    // Three fields of 5 bits (16-bit pixels) or 8 bits (32-bit), each through
    // its row, the two sums added whole.
    template <class Pixel = uint16_t>
    static uint32_t blend_model(uint32_t x, uint32_t d)
    {
        const uint8_t *S = alpha_cache.alphas, *D = alpha_cache.alphad;
        const int bits = sizeof(Pixel) == 4 ? 8 : 5;
        const uint32_t mask = (1u << bits) - 1;
        uint32_t n = 0, o = 0;
        for (int f = 0; f < 3; f++) {
            n |= uint32_t(S[(x >> (bits * f)) & mask]) << (bits * f);
            o |= uint32_t(D[(d >> (bits * f)) & mask]) << (bits * f);
        }
        return n + o;
    }

    // S(x): the shadow table's entry, where the table exists and has one.
    static uint32_t shadow_model(uint32_t x)
    {
        return palette_shadow_table && x < 0x10000 ? palette_shadow_table[x] : x;
    }

    // What one pen does to destination value d and priority byte b, by the
    // rules of the kinds and the priority step, written out pixel by pixel.
    template <class Pixel>
    void model_pixel(const BlockmoveArgs<Pixel> &a, Kind k, bool raw, bool pri, unsigned pen, Pixel &d, uint8_t &b)
    {
        const auto P = [&](unsigned p) -> uint32_t { return raw ? uint32_t(a.colorbase) + p : a.paldata[p]; };
        bool handled = true, shadow_pixel = false;
        switch (k) {
        case Kind::opaque:     break;
        case Kind::transmask:  handled = !((uint32_t(a.transparent_color) >> (pen % 32)) & 1); break;
        case Kind::transcolor: handled = a.colortable16[pen] != a.transparent_color; break;
        case Kind::pentable:
            handled = int(pen) != a.transparent_color &&
                      (gfx_drawmode_table[pen] == DRAWMODE_SOURCE || gfx_drawmode_table[pen] == DRAWMODE_SHADOW);
            shadow_pixel = gfx_drawmode_table[pen] == DRAWMODE_SHADOW;
            break;
        default:               handled = int(pen) != a.transparent_color; break;
        }
        if (!handled)
            return;
        uint32_t v;
        switch (k) {
        case Kind::blend:    v = d | P(pen); break;
        case Kind::alpha:    v = blend_model<Pixel>(P(pen), d); break;
        case Kind::alphaone: v = int(pen) == a.alphapen ? blend_model<Pixel>(P(pen), d) : P(pen); break;
        case Kind::pentable: v = shadow_pixel ? shadow_model(d) : P(pen); break;
        default:             v = P(pen); break;
        }
        if (!pri) {
            d = Pixel(v);
            return;
        }
        const int after = shadow_pixel ? (pdrawgfx_shadow_lowpri ? 0 : 0x80) : 31;
        if (!((a.pri_mask >> (b & 31)) & 1))
            d = Pixel((b & 0x80) ? shadow_model(v) : v);
        b = uint8_t((b & 0x7f) | after);
    }
};

struct Window {
    int leftskip, topskip, dstwidth, dstheight;
};

// Whole element, clipped on each side, a single pixel, a single row and column.
constexpr Window windows[] = {
    {0, 0, 11, 7}, {3, 0, 8, 7}, {0, 2, 11, 5}, {0, 0, 6, 3}, {1, 1, 9, 5}, {5, 3, 1, 1}, {2, 6, 9, 1}, {10, 0, 1, 7},
};

constexpr int W = 11, H = 7;

template <class Pixel>
void run_member_against_model(BlitterTables &t, Kind k, bool packed, bool raw, bool pri, bool swapxy)
{
    SCOPED_TRACE(std::string(kind_names[int(k)]) + (packed ? " packed" : "") + (raw ? " raw" : "") +
                 (pri ? " pri" : "") + (swapxy ? " swapxy" : "") + " at " + std::to_string(8 * sizeof(Pixel)));
    const BlockmoveProc<Pixel> proc = member<Pixel>(k, packed, raw, pri, swapxy);
    ASSERT_NE(proc, nullptr);

    // Game pen of element pixel (x, y): pen 0 frequent, high pens where the
    // source has a byte per pixel (33 and 37 share mask bits with 1 and 5).
    std::vector<uint8_t> pens = random_pens(W, H, 7u + unsigned(k), packed ? 15 : 40);
    pens[3] = 33;
    if (!packed)
        pens[4] = 200;

    // Stored data 16 bytes a line, one line per row (per column when swapped),
    // started one byte off alignment so the word reads begin mid-line.
    alignas(16) uint8_t store[16 * 16 + 16] = {};
    for (int offset : {0, 1}) {
        std::memset(store, 0, sizeof store);
        uint8_t *src = store + offset;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const int line = swapxy ? x : y, pos = swapxy ? y : x;
                const uint8_t pen = pens[y * W + x];
                if (packed)
                    src[line * 16 + pos / 2] |= uint8_t((pen & 15) << ((pos & 1) * 4));
                else
                    src[line * 16 + pos] = pen;
            }

        for (int flipx = 0; flipx < 2; flipx++)
            for (int flipy = 0; flipy < 2; flipy++)
                for (const Window &w : windows) {
                    SCOPED_TRACE(::testing::Message() << "offset " << offset << " flipx " << flipx << " flipy "
                                                      << flipy << " window " << w.leftskip << "," << w.topskip
                                                      << " " << w.dstwidth << "x" << w.dstheight);
                    constexpr int DW = 20, DH = 12, OX = 3, OY = 2;
                    std::vector<Pixel> dest(DW * DH), want;
                    std::vector<uint8_t> prio(DW * DH), want_prio;
                    for (int i = 0; i < DW * DH; i++) {
                        // High halves that only a 32-bit pixel keeps.
                        dest[i] = Pixel(0x1234 + i * 97 + uint32_t(i % 5) * 0x00370000u);
                        prio[i] = uint8_t(i * 29 + 3);
                    }
                    want = dest;
                    want_prio = prio;

                    BlockmoveArgs<Pixel> a{};
                    a.srcdata = src;
                    a.srcwidth = W;
                    a.srcheight = H;
                    a.srcmodulo = 16;
                    a.leftskip = w.leftskip;
                    a.topskip = w.topskip;
                    a.flipx = flipx;
                    a.flipy = flipy;
                    a.dstdata = dest.data() + OY * DW + OX;
                    a.dstwidth = w.dstwidth;
                    a.dstheight = w.dstheight;
                    a.dstmodulo = DW;
                    a.paldata = t.pal;
                    // At 32 bits colour base + pen carries out of bit 23.
                    a.colorbase = sizeof(Pixel) == 4 ? 0x00fffff8 : 0x150;
                    a.pridata = pri ? prio.data() + OY * DW + OX : nullptr;
                    a.pri_mask = 0x8000f0f0u;
                    a.colortable16 = t.lookup;
                    a.transparent_color = k == Kind::transmask ? 0x00010021 : 0;
                    a.alphapen = 4;

                    BlockmoveArgs<Pixel> m = a;
                    for (int j = 0; j < w.dstheight; j++)
                        for (int i = 0; i < w.dstwidth; i++) {
                            const int ex = flipx ? W - 1 - w.leftskip - i : w.leftskip + i;
                            const int ey = flipy ? H - 1 - w.topskip - j : w.topskip + j;
                            const unsigned pen = packed ? pens[ey * W + ex] & 15u : pens[ey * W + ex];
                            const int at = (OY + j) * DW + OX + i;
                            t.model_pixel(m, k, raw, pri, pen, want[at], want_prio[at]);
                        }

                    proc(a);
                    ASSERT_EQ(dest, want);
                    ASSERT_EQ(prio, want_prio);
                    ASSERT_EQ(afterdrawmask, 31);
                }
    }
}

class EveryMember : public BlitterTables, public ::testing::WithParamInterface<int> {};

TEST_P(EveryMember, MatchesThePixelModel)
{
    const int depth = GetParam();
    for (int k = 0; k < BLOCKMOVE_KINDS; k++)
        for (int i = 0; i < 16; i++) {
            const bool packed = i & 8, raw = i & 4, pri = i & 2, swapxy = i & 1;
            if (depth == 8 && member<uint8_t>(Kind(k), packed, raw, pri, swapxy))
                run_member_against_model<uint8_t>(*this, Kind(k), packed, raw, pri, swapxy);
            if (depth == 16 && member<uint16_t>(Kind(k), packed, raw, pri, swapxy))
                run_member_against_model<uint16_t>(*this, Kind(k), packed, raw, pri, swapxy);
            if (depth == 32 && member<uint32_t>(Kind(k), packed, raw, pri, swapxy))
                run_member_against_model<uint32_t>(*this, Kind(k), packed, raw, pri, swapxy);
            if (HasFatalFailure())
                return;
        }
}

TEST_P(EveryMember, ShadowLowPriorityClearsBitSevenInsteadOfSettingIt)
{
    pdrawgfx_shadow_lowpri = 1;
    if (GetParam() == 8)
        run_member_against_model<uint8_t>(*this, Kind::pentable, false, false, true, false);
    else if (GetParam() == 16)
        run_member_against_model<uint16_t>(*this, Kind::pentable, false, true, true, true);
    else
        run_member_against_model<uint32_t>(*this, Kind::pentable, true, false, true, true);
    pdrawgfx_shadow_lowpri = 0;
}

// The direct-colour configuration has no shadow table: a shadow, by draw mode
// or by a marked priority byte, leaves the value as it is.
TEST_F(BlitterTables, WithoutAShadowTableShadowsKeepTheirValue)
{
    palette_shadow_table = nullptr;
    for (bool raw : {false, true}) {
        run_member_against_model<uint16_t>(*this, Kind::opaque, false, raw, true, true);
        run_member_against_model<uint32_t>(*this, Kind::pentable, false, raw, true, false);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, EveryMember, ::testing::Values(8, 16, 32));

// Elements 16 pixels wide and unclipped, the shape of the sprites, are drawn
// a whole row at a time where the machine allows it; the result must be the
// pixel model's for every row: rows all transparent, all opaque, over bytes
// already taken (level 31), over shadow-marked bytes, under masks of few and
// of many levels, mirrored or not.
TEST_F(BlitterTables, SixteenWideRowsMatchThePixelModel)
{
    constexpr int S = 16, DW = 24, DH = 20, OX = 5, OY = 2;
    std::mt19937 rng(91);
    std::vector<uint8_t> pens = random_pens(S, S, 17);
    for (int x = 0; x < S; x++) {
        pens[1 * S + x] = 15;                  // a row of pen 15
        pens[2 * S + x] = 0;                   // a row of pen 0
        pens[3 * S + x] = uint8_t(1 + x % 14);  // a row with neither
    }
    alignas(16) uint8_t src[S * 8] = {};
    for (int y = 0; y < S; y++)
        for (int x = 0; x < S; x++)
            src[y * 8 + x / 2] |= uint8_t((pens[y * S + x] & 15) << ((x & 1) * 4));

    // Priority bytes: levels 0-31 (bits 5 and 6 set at random) under most
    // rows, a row all 31, a row all 31 but one, a row with shadow-marked bytes.
    std::vector<uint8_t> prio0(DW * DH);
    for (auto &b : prio0)
        b = uint8_t(rng() % 128);
    for (int x = 0; x < S; x++) {
        prio0[(OY + 4) * DW + OX + x] = 31;
        prio0[(OY + 5) * DW + OX + x] = x == 9 ? 2 : 31;
        prio0[(OY + 6) * DW + OX + x] = uint8_t(x % 3 == 0 ? 0x80 | (rng() % 32) : rng() % 32);
    }

    static constexpr uint32_t masks[] = {0x80000000u, 0x8000f0f0u, 0x800000feu, 0xfffeffffu, 0x7fffffffu, 0x00000006u};

    // rows: 16 draws the whole element, 15 clips one row at the top (an odd count).
    const auto check = [&](int rows, Kind k, int tc, uint32_t mask, int base, int flipx, int flipy) {
        std::vector<uint16_t> dest(DW * DH);
        for (int i = 0; i < DW * DH; i++)
            dest[i] = uint16_t(0x1234 + i * 97);
        std::vector<uint8_t> prio = prio0;
        std::vector<uint16_t> want = dest;
        std::vector<uint8_t> want_prio = prio;

        BlockmoveArgs<uint16_t> a{};
        a.srcdata = src;
        a.srcwidth = S;
        a.srcheight = S;
        a.srcmodulo = 8;
        a.topskip = S - rows;
        a.flipx = flipx;
        a.flipy = flipy;
        a.dstdata = dest.data() + OY * DW + OX;
        a.dstwidth = S;
        a.dstheight = rows;
        a.dstmodulo = DW;
        a.colorbase = base;
        a.pridata = prio.data() + OY * DW + OX;
        a.pri_mask = mask;
        a.transparent_color = tc;
        for (int j = 0; j < rows; j++)
            for (int i = 0; i < S; i++) {
                const int ex = flipx ? S - 1 - i : i;
                const int ey = flipy ? rows - 1 - j : S - rows + j;
                const int at = (OY + j) * DW + OX + i;
                model_pixel(a, k, true, true, pens[ey * S + ex], want[at], want_prio[at]);
            }
        member<uint16_t>(k, true, true, true, false)(a);
        EXPECT_EQ(dest, want);
        EXPECT_EQ(prio, want_prio);
        return dest == want && prio == want_prio;
    };

#if defined(KIZO_BLITTER_ROWS_WIDE)
    // Both row forms where the processor has the wider one.
    const bool saved_width = blitter::pri_rows16_wide;
    const std::vector<bool> widths = {false, blitter::pri_rows16_wide_supported()};
#else
    const std::vector<bool> widths = {false};
#endif
    bool ok = true;
    for (bool wide : widths) {
#if defined(KIZO_BLITTER_ROWS_WIDE)
        blitter::pri_rows16_wide = wide;
#endif
        for (int rows : {16, 15})
            for (Kind k : {Kind::opaque, Kind::transpen})
                for (int tc : {0, 15})
                    for (uint32_t mask : masks)
                        for (int base : {0x150, 0xfff8})
                            for (int flip = 0; flip < 4 && ok; flip++) {
                                SCOPED_TRACE(::testing::Message()
                                             << (wide ? "wide " : "") << rows << " rows " << kind_names[int(k)]
                                             << " pen " << tc << " mask " << std::hex << mask << " base " << base
                                             << std::dec << " flipx " << (flip & 1) << " flipy " << (flip >> 1));
                                ok = check(rows, k, tc, mask, base, flip & 1, flip >> 1);
                            }
    }
#if defined(KIZO_BLITTER_ROWS_WIDE)
    blitter::pri_rows16_wide = saved_width;
#endif
}

// ---- edge cases of the pixel rules, by value -----------------------------------------------

class MemberEdges : public BlitterTables {
protected:
    // One row of pens drawn by a 16-bit member into a row of destination pixels.
    template <class Pixel>
    BlockmoveArgs<Pixel> row_args(const uint8_t *src, int width, Pixel *dst, uint8_t *prio)
    {
        BlockmoveArgs<Pixel> a{};
        a.srcdata = src;
        a.srcwidth = width;
        a.srcheight = 1;
        a.srcmodulo = 16;
        a.dstdata = dst;
        a.dstwidth = width;
        a.dstheight = 1;
        a.dstmodulo = 64;
        a.paldata = pal;
        a.pridata = prio;
        return a;
    }
};

TEST_F(MemberEdges, OpaquePriorityRewritesEveryByteWhetherOrNotItDraws)
{
    const uint8_t src[4] = {1, 2, 3, 4};
    uint16_t dst[4] = {9, 9, 9, 9};
    uint8_t prio[4] = {0x00, 0x65, 0x1f, 0xe2};
    auto a = row_args<uint16_t>(src, 4, dst, prio);
    a.pri_mask = 0;
    blockmove_8toN_opaque_pri16(a);
    EXPECT_EQ(dst[0], pal[1]);
    EXPECT_EQ(dst[3], shadow[pal[4]]) << "bit 7 draws through the shadow table";
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(prio[i], (std::array<uint8_t, 4>{0x00, 0x65, 0x1f, 0xe2}[i] & 0x60) | 31);

    uint16_t hidden[4] = {9, 9, 9, 9};
    uint8_t prio2[4] = {0x00, 0x65, 0x1f, 0xe2};
    a.dstdata = hidden;
    a.pridata = prio2;
    a.pri_mask = 0xffffffffu;
    blockmove_8toN_opaque_pri16(a);
    EXPECT_EQ(std::vector<uint16_t>(hidden, hidden + 4), std::vector<uint16_t>(4, 9));
    EXPECT_EQ(prio2[1], 0x65 | 31);
}

TEST_F(MemberEdges, TransmaskTestsThePenModulo32)
{
    const uint8_t src[2] = {33, 34};
    uint8_t dst[2] = {0, 0};
    auto a = row_args<uint8_t>(src, 2, dst, nullptr);
    a.transparent_color = 0x2;  // bit 1: pens 1, 33, 65 ...
    blockmove_8toN_transmask8(a);
    EXPECT_EQ(dst[0], 0);
    EXPECT_EQ(dst[1], uint8_t(pal[34]));
}

TEST_F(MemberEdges, PackedRowsStartWithTheHighNibbleAfterAnOddSkip)
{
    // Stored columns 0-3: pens 1, 2, 3, 4 (even columns in the low nibble).
    const uint8_t src[2] = {0x21, 0x43};
    uint16_t dst[3] = {};
    auto a = row_args<uint16_t>(src, 3, dst, nullptr);
    a.srcwidth = 4;
    a.leftskip = 1;
    a.colorbase = 0;
    blockmove_4toN_opaque_raw16(a);
    EXPECT_EQ(std::vector<uint16_t>(dst, dst + 3), (std::vector<uint16_t>{2, 3, 4}));

    // The same element mirrored with leftskip 0 and srcwidth - dstwidth odd
    // also reads from column 1 on, right to left into the destination.
    uint16_t flipped[3] = {};
    a.dstdata = flipped;
    a.leftskip = 0;
    a.flipx = 1;
    blockmove_4toN_opaque_raw16(a);
    EXPECT_EQ(std::vector<uint16_t>(flipped, flipped + 3), (std::vector<uint16_t>{4, 3, 2}));
}

TEST_F(MemberEdges, TransColorComparesTheLookupEntryAndAValueAbove16BitsNeverMatches)
{
    const uint8_t src[3] = {3, 20, 37};  // lookup values 9, 9 and 9: (p * 3) % 17
    for (const int transcolor : {9, 9 + 0x10000}) {
        uint32_t dst[3] = {1, 1, 1};
        auto a = row_args<uint32_t>(src, 3, dst, nullptr);
        a.colortable16 = lookup;
        a.transparent_color = transcolor;
        a.colorbase = 0x100;
        blockmove_8toN_transcolor_raw32(a);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(dst[i], transcolor == 9 ? 1u : 0x100u + src[i]) << transcolor << " pixel " << i;
    }
}

TEST_F(MemberEdges, TransparentPensBeyondAByteNeverMatch)
{
    // 256 replicated into a word would look like pens 0 and 1.
    const uint8_t src[8] = {0, 1, 0, 1, 0, 1, 0, 1};
    alignas(4) uint8_t aligned[8];
    std::memcpy(aligned, src, 8);
    uint16_t dst[8] = {};
    auto a = row_args<uint16_t>(aligned, 8, dst, nullptr);
    a.transparent_color = 0x100;
    blockmove_8toN_transpen16(a);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(dst[i], uint16_t(pal[src[i]])) << i;
}

TEST_F(MemberEdges, SixteenBitStoresTheLowHalfOfWidePens)
{
    const uint8_t src[2] = {1, 2};
    uint16_t dst[2] = {};
    pen_t wide[3] = {0, 0x12345, 0xfffff};
    auto a = row_args<uint16_t>(src, 2, dst, nullptr);
    a.paldata = wide;
    blockmove_8toN_opaque16(a);
    EXPECT_EQ(dst[0], 0x2345);
    EXPECT_EQ(dst[1], 0xffff);
}

TEST_F(MemberEdges, BlendingByValue)
{
    alpha_cache.alphas = alpha_cache.alpha[256];
    alpha_cache.alphad = alpha_cache.alpha[0];
    const uint8_t src[4] = {3, 5, 4, 6};
    {
        // Raw blend ORs colour base + pen into the pixel.
        uint16_t dst[1] = {0x0100};
        auto a = row_args<uint16_t>(src, 1, dst, nullptr);
        a.colorbase = 0x20;
        a.transparent_color = 0;
        blockmove_8toN_blend_raw16(a);
        EXPECT_EQ(dst[0], 0x0123);
    }
    {
        // With the start rows a blend is the new colour alone, bit 15 dropped.
        pen_t white[4] = {0, 0xffff, 0xffff, 0xffff};
        const uint8_t ones[2] = {1, 2};
        uint16_t dst[2] = {0x8000, 0x1234};
        auto a = row_args<uint16_t>(ones, 2, dst, nullptr);
        a.paldata = white;
        a.transparent_color = 0;
        blockmove_8toN_alpha16(a);
        EXPECT_EQ(dst[0], 0x7fff);
        EXPECT_EQ(dst[1], 0x7fff);
    }
    {
        // alphaone: the transparent pen wins over the blended pen.
        alpha_cache.alphas = alpha_cache.alpha[128];
        alpha_cache.alphad = alpha_cache.alpha[128];
        uint16_t dst[4] = {0x7fff, 0x7fff, 0x7fff, 0x7fff};
        uint8_t prio[4] = {1, 1, 1, 1};
        auto a = row_args<uint16_t>(src, 4, dst, prio);
        a.transparent_color = 5;
        a.alphapen = 3;
        blockmove_8toN_alphaone_pri16(a);
        EXPECT_EQ(dst[0], blend_model(pal[3], 0x7fff)) << "pen 3 blended";
        EXPECT_EQ(dst[1], 0x7fff) << "pen 5 transparent";
        EXPECT_EQ(prio[1], 1) << "a transparent pen leaves its priority byte";
        EXPECT_EQ(dst[2], pal[4]) << "pen 4 opaque";
        EXPECT_EQ(prio[2], 31);

        uint16_t same[2] = {7, 7};
        auto b = row_args<uint16_t>(src, 2, same, nullptr);
        b.transparent_color = 5;
        b.alphapen = 5;
        blockmove_8toN_alphaone16(b);
        EXPECT_EQ(same[0], uint16_t(pal[3]));
        EXPECT_EQ(same[1], 7) << "a pen both transparent and blended is transparent";
    }
}

// ---- bitmap-to-bitmap members -------------------------------------------------------

template <class Pixel>
void check_nton(BlockmoveNtoNProc<Pixel> proc, bool blend, bool remap, bool flipx, const pen_t *pal)
{
    SCOPED_TRACE(::testing::Message() << "blend " << blend << " remap " << remap << " flipx " << flipx << " at "
                                      << 8 * sizeof(Pixel));
    constexpr int SW = 13, SH = 3, MOD = 16;
    Pixel src[SH * MOD], dst[SH * MOD], want[SH * MOD];
    for (int i = 0; i < SH * MOD; i++) {
        src[i] = Pixel((i * 7 + 1) & 0x1f);
        dst[i] = want[i] = Pixel((i * 3) & 0x0f);
    }
    const int shift = 36;  // taken modulo 32
    // Rows read bottom to top (negative modulo), the flipped forms from the right.
    const Pixel *first = src + 2 * MOD + (flipx ? SW - 1 : 0);
    for (int r = 0; r < SH; r++)
        for (int i = 0; i < SW; i++) {
            const uint32_t s = first[-r * MOD + (flipx ? -i : i)];
            uint32_t v = blend ? want[r * MOD + i] | (s << 4) : s;
            if (remap)
                v = pal[v];
            want[r * MOD + i] = Pixel(v);
        }
    proc(first, SW, SH, -MOD, dst, MOD, pal, shift);
    EXPECT_EQ(std::vector<Pixel>(dst, dst + SH * MOD), std::vector<Pixel>(want, want + SH * MOD));
}

TEST(BlockmoveNtoN, EveryMemberCopiesByItsForm)
{
    std::vector<pen_t> pal(1024);
    for (size_t i = 0; i < pal.size(); i++)
        pal[i] = pen_t(0x10000 + i * 3);
#define CHECK(D, name, blend, remap, flipx) check_nton<depth_pixel<D>>(name##D, blend, remap, flipx, pal.data());
    KIZO_BLOCKMOVE_NTON_MEMBERS(CHECK, 8)
    KIZO_BLOCKMOVE_NTON_MEMBERS(CHECK, 16)
    KIZO_BLOCKMOVE_NTON_MEMBERS(CHECK, 32)
#undef CHECK
}

TEST(BlockmoveNtoN, BlendRemapLooksUpTheOr)
{
    std::vector<pen_t> pal(256);
    for (size_t i = 0; i < pal.size(); i++)
        pal[i] = pen_t(0x50000 + i);
    const uint16_t src[1] = {0x0002};
    uint16_t dst[1] = {0x0001};
    blockmove_NtoN_blend_remap16(src, 1, 1, 0, dst, 0, pal.data(), 4);
    EXPECT_EQ(dst[0], 0x0021);
}

TEST(BlockmoveNtoN, ThirtyTwoBitBlendsShiftByTheLowFiveBits)
{
    for (int shift : {3, 35}) {
        const uint32_t src[2] = {0x2, 0x5};
        uint32_t dst[2] = {0x10, 0x10};
        blockmove_NtoN_blend_noremap32(src, 2, 1, 2, dst, 2, nullptr, shift);
        EXPECT_EQ(dst[0], 0x10u) << shift;
        EXPECT_EQ(dst[1], 0x38u) << shift;
    }
    // The remapped blend rewrites every pixel, a zero source included.
    std::vector<pen_t> pal(64);
    for (size_t i = 0; i < pal.size(); i++)
        pal[i] = pen_t(0xff000000u + i);
    const uint32_t src[2] = {0, 1};
    uint32_t dst[2] = {7, 8};
    blockmove_NtoN_blend_remap32(src, 2, 1, 2, dst, 2, pal.data(), 4);
    EXPECT_EQ(dst[0], 0xff000007u);
    EXPECT_EQ(dst[1], 0xff000018u);
}

}  // namespace
