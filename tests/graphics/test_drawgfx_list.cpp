// Sprite lists: every element drawn through a list gives the pixels and
// priority bytes pdrawgfx gives, whether it takes the straight path or not,
// over flips, the clip's edges, the bitmap's edges, colours past the palette,
// skipped and opaque elements and priority masks, with both row forms.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "graphics/blitter_rows.h"
#include "graphics/draw_fixture.h"
#include "graphics/drawgfx.h"
#include "graphics/machine_scope.h"

namespace {

constexpr int W = 64, H = 48;  // the destination
constexpr int COLOURS = 64;    // the board's palette indexes

// A packed 16 x 16 set as the sprite hardware's graphics decode: 8 bytes a
// row, the even pixel in the low nibble; pen 15 the transparent one.
struct PackedSprites {
    GfxSet set{};
    std::vector<uint8_t> data;
    std::vector<uint32_t> usage;

    explicit PackedSprites(pen_t *colortable)
    {
        // 0, 1: blobs with a transparent surround; 2: no pen 15 (drawn
        // opaque); 3: all pen 15 (skipped); 4: random pens.
        constexpr int count = 5;
        data.assign(size_t(count) * 128, 0);
        usage.assign(count, 0);
        std::mt19937 rng(7);
        for (int n = 0; n < count; n++)
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++) {
                    const int d2 = (2 * x - 15) * (2 * x - 15) + (2 * y - 15) * (2 * y - 15);
                    int pen = 0;
                    switch (n) {
                    case 0:
                    case 1:  pen = d2 < 120 + 60 * n ? (x + 3 * y + n) % 15 : 15; break;
                    case 2:  pen = (x * y + x) % 15; break;
                    case 3:  pen = 15; break;
                    default: pen = int(rng() % 16); break;
                    }
                    uint8_t &b = data[size_t(n) * 128 + size_t(y) * 8 + size_t(x / 2)];
                    b = uint8_t(x & 1 ? (b & 0x0f) | (pen << 4) : (b & 0xf0) | pen);
                    usage[size_t(n)] |= 1u << pen;
                }
        set.width = 16;
        set.height = 16;
        set.total_elements = count;
        set.color_granularity = 16;
        set.colortable = colortable;
        set.total_colors = 4;  // from palette index 16 on: colour 3 lies past the palette
        set.gfxdata = data.data();
        set.line_modulo = 8;
        set.char_modulo = 128;
        set.flags = GFX_PACKED;
        set.pen_usage = usage.data();
    }
};

struct Sprite {
    const char *what;
    unsigned code, colour;
    int flipx, flipy, sx, sy;
    uint32_t mask;
    bool direct;  // takes the straight path
};

// The clip is (4, 59) x (2, 45) of the 64 x 48 bitmap.
constexpr Sprite sprites[] = {
    {"inside",                     0, 0, 0, 0, 10, 8, 0x00, true},
    {"inside, mirrored",           1, 1, 1, 0, 20, 6, 0xaa, true},
    {"inside, upside down",        0, 2, 0, 1, 30, 20, 0xcc, true},
    {"inside, both flips",         4, 1, 1, 1, 24, 14, 0xf0, true},
    {"at the clip's corners",      1, 0, 0, 0, 4, 2, 0x02, true},
    {"at the far corners",         4, 0, 1, 0, 44, 30, 0x00, true},
    {"opaque element",             2, 1, 0, 1, 12, 18, 0xaa, true},
    {"nothing to draw",            3, 1, 0, 0, 16, 16, 0x00, true},
    {"mask of every level",        0, 1, 0, 0, 18, 10, 0x7fffffff, true},
    {"mask of levels 16-31",       4, 2, 1, 1, 8, 24, 0xffff0000, true},
    {"one column past the left",   0, 0, 0, 0, 3, 8, 0x00, false},
    {"one column past the right",  1, 1, 1, 0, 45, 8, 0x00, false},
    {"one line past the top",      4, 0, 0, 1, 20, 1, 0xcc, false},
    {"one line past the bottom",   0, 2, 1, 1, 20, 31, 0x00, false},
    {"outside the bitmap",         4, 0, 0, 0, -10, -12, 0x00, false},
    {"far outside",                1, 0, 0, 0, 900, 600, 0x00, false},
    {"colour past the palette",    0, 3, 0, 0, 26, 12, 0x00, false},
    {"colour past the set",        4, 9, 0, 0, 26, 12, 0x00, false},
    {"code past the set",          6, 0, 1, 0, 14, 4, 0xaa, false},
};

class DrawgfxList : public ::testing::Test {
protected:
    MachineScope machine;
    BoardSpec board = board_with_attributes(0);
    pen_t colortable[2 * COLOURS];  // room for a colour past the palette
    osd_bitmap *saved_priority = priority_bitmap;
    const bool saved_width = blitter::pri_rows16_wide;
    const rectangle clip{4, 59, 2, 45};

    void SetUp() override
    {
        board.total_colors = COLOURS;
        board.color_table_len = 0;
        machine.set(ROT0, 16, &board);
        set_pixel_functions();
        for (int i = 0; i < 2 * COLOURS; i++)
            colortable[i] = pen_t(0x100 + i);  // differs from the index: a table read would show
        Machine->remapped_colortable = colortable;
    }
    void TearDown() override
    {
        priority_bitmap = saved_priority;
        blitter::pri_rows16_wide = saved_width;
    }

    // The start of both pictures: varied pixels, priority bytes of every
    // level, some already taken (31) and some shadow-marked (bit 7).
    static void start(Bitmap &dest, Bitmap &prio)
    {
        dest.pattern(5);
        for (int v = 0; v < H; v++)
            for (int u = 0; u < W; u++) {
                const uint32_t level = uint32_t(u * 7 + v * 3) % 32;
                prio.set(u, v, (u / 8 + v / 8) % 5 == 4 ? 31 : (u + v) % 23 == 0 ? level | 0x80 : level);
            }
    }
};

TEST_F(DrawgfxList, EveryElementDrawsWhatPdrawgfxDraws)
{
    const std::vector<bool> widths = {false, blitter::pri_rows16_wide_supported()};
    for (bool wide : widths) {
        blitter::pri_rows16_wide = wide;
        PackedSprites set(colortable + 16);  // the set's colour 0 is palette index 16
        Bitmap want(W, H, 16), want_pri(W, H, 8), got(W, H, 16), got_pri(W, H, 8);
        start(want, want_pri);
        start(got, got_pri);
        priority_bitmap = got_pri;
        const PdrawgfxList list = pdrawgfx_list(got, &set.set, &clip, TRANS_PEN, 15);
        ASSERT_TRUE(list.direct);

        // One after the other, so that later ones meet the bytes earlier ones left.
        for (const Sprite &s : sprites) {
            SCOPED_TRACE(std::string(wide ? "256-bit rows, " : "128-bit rows, ") + s.what);
            EXPECT_EQ(pdrawgfx_list_direct(list, s.code, s.colour, s.sx, s.sy), s.direct);
            priority_bitmap = want_pri;
            pdrawgfx(want, &set.set, s.code, s.colour, s.flipx, s.flipy, s.sx, s.sy, &clip, TRANS_PEN, 15, s.mask);
            priority_bitmap = got_pri;
            pdrawgfx_listed(list, s.code, s.colour, s.flipx, s.flipy, s.sx, s.sy, s.mask);
            ASSERT_EQ(got.pixels(), want.pixels());
            ASSERT_EQ(got_pri.pixels(), want_pri.pixels());
        }
        Bitmap untouched(W, H, 16), untouched_pri(W, H, 8);
        start(untouched, untouched_pri);
        EXPECT_NE(got.pixels(), untouched.pixels()) << "the sprites drew something";
        EXPECT_EQ(got.margin_sum(), 0u);
        EXPECT_EQ(got_pri.margin_sum(), 0u);
    }
}

// Where the core would not take the raw 16-bit member with priority for
// every element, no element of the list takes the straight path.
TEST_F(DrawgfxList, ListsTheCoreDrawsOtherwiseTakeNoStraightPath)
{
    PackedSprites set(colortable + 16);
    Bitmap dest(W, H, 16), prio(W, H, 8), small_prio(W, H - 1, 8), deep(W, H, 32);
    BoardSpec dirty = board_with_attributes(VIDEO_SUPPORTS_DIRTY);
    dirty.total_colors = COLOURS;
    BoardSpec lookup = board;
    lookup.color_table_len = COLOURS;
    priority_bitmap = prio;
    struct Case {
        const char *what;
        std::function<void()> change;
        osd_bitmap *dest;
        int mode, pen;
    };
    const Case cases[] = {
        {"as the sprites are", [] {}, dest, TRANS_PEN, 15},
        {"rotated", [&] { machine.set(ROT90, 16, &board); }, dest, TRANS_PEN, 15},
        {"dirty marks", [&] { machine.set(ROT0, 16, &dirty); }, dest, TRANS_PEN, 15},
        {"a colour lookup table", [&] { machine.set(ROT0, 16, &lookup); }, dest, TRANS_PEN, 15},
        {"a priority bitmap too small", [&] { priority_bitmap = small_prio; }, dest, TRANS_PEN, 15},
        {"no priority bitmap", [&] { priority_bitmap = nullptr; }, dest, TRANS_PEN, 15},
        {"32-bit destination", [] {}, deep, TRANS_PEN, 15},
        {"raw mode", [] {}, dest, TRANS_PEN_RAW, 15},
        {"pen past 4 bits", [] {}, dest, TRANS_PEN, 16},
        {"set outside the palette", [&] { set.set.colortable = colortable + COLOURS; }, dest, TRANS_PEN, 15},
        {"set not packed", [&] { set.set.flags = 0; }, dest, TRANS_PEN, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        const PdrawgfxList list = pdrawgfx_list(c.dest, &set.set, &clip, c.mode, c.pen);
        EXPECT_EQ(list.direct, &c == &cases[0]);
        EXPECT_EQ(pdrawgfx_list_direct(list, 0, 0, 10, 8), &c == &cases[0]);
        machine.set(ROT0, 16, &board);
        priority_bitmap = prio;
        set.set.colortable = colortable + 16;
        set.set.flags = GFX_PACKED;
    }
}

}  // namespace
