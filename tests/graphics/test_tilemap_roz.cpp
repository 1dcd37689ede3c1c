// Rotated tilemap drawing: unscaled, zoomed, wrapped and turned copies against
// the pixmap, the priority the drawn pixels add, the same geometry in every
// orientation against the unrotated picture, and the disabled and refused
// cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/drawgfx.h"
#include "graphics/tilemap.h"
#include "graphics/tilemap_fixture.h"
#include "osd/osdepend.h"

namespace {

// Draws tilemaps through tilemap_draw_roz and compares the screen and the priority bitmap with
// results worked out separately. RozDraw tests call make() first, which builds the board, starts
// the manager, saves the old screen and creates the tilemap; draw() then runs one geometry, and
// most tests let check() compare the pixels. The orientation tests draw the same scene twice
// through draw_in() and compare both in game coordinates. Positions and steps are 16.16 fixed
// point, so ONE is one pixmap pixel.
constexpr int ONE = 0x10000;

// Screen pixel (x, y) shows the pixmap point (startx + x * incxx + y * incyx, starty + x * incxy +
// y * incyy), both shifted right by 16.
struct Geometry {
    const char *name;
    int startx, starty, incxx, incxy, incyx, incyy, wrap;
};

// A 64 x 32 layer of opaque 8 x 8 tiles (category 0) on a 48 x 40 game screen.
class RozDraw : public ::testing::Test {
protected:
    // Declared before the machine, so it is destroyed after it: tilemap_close still finds the
    // board and its colour table alive.
    TestBoard board;
    TilemapMachine machine;
    tilemap *tm = nullptr;
    std::vector<uint32_t> before;

    void make(int orientation, int cols = 8, int rows = 4, int depth = 16)
    {
        board.tile_w = board.tile_h = 8;
        board.transposed = orientation & ORIENTATION_SWAP_XY;
        for (unsigned e = 0; e < 4; e++)
            board.elements.push_back(random_pens(8, 8, 40 + e));
        // Needs the elements and the transposed flag set first, because both decide the layout
        // that the tile callback hands out.
        board.build();
        // Code and flags repeat every 4 cells and the colour every 9, so cell 13 gets element 1,
        // colour 4, flags 1. No two of the default 32 cells are alike, and a wrongly fetched cell
        // can show.
        for (int i = 0; i < cols * rows; i++)
            board.cells.push_back(TileCell{uint32_t(i % 4), uint32_t(i % 9), i % 4, 0});
        // Runs tilemap_init, so it has to come before tilemap_create.
        machine.start(orientation, 48, 40, depth, board);
        machine.screen->pattern(9);
        // Taken after the pattern and before any draw: this is what untouched pixels are compared
        // with.
        before = machine.screen->pixels();
        tm = tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_TRANSPARENT, 8, 8, cols, rows);
        ASSERT_NE(tm, nullptr);
    }
    void draw(const Geometry &g, int flags = 0, int priority = 0)
    {
        // The casts wrap a negative start modulo 2^32: -5 * ONE is passed as 0xfffb0000.
        tilemap_draw_roz(*machine.screen, tm, uint32_t(g.startx), uint32_t(g.starty), g.incxx, g.incxy, g.incyx,
                         g.incyy, g.wrap, flags, priority);
    }
    // Pixmap pixel at (x, y) of the unrotated map, or the old screen pixel when
    // the point lies outside the pixmap.
    uint32_t expect(int x, int y, int64_t px, int64_t py) const
    {
        if (px < 0 || py < 0 || px >= int64_t(tm->cached_width) || py >= int64_t(tm->cached_height))
            return before[size_t(y) * 48 + x];
        // Compares raw pixmap values with screen pixels, which holds for the 16-bit screen only; a
        // 32-bit one stores looked-up colours.
        return tm->pixmap->row<uint16_t>(int(py))[px];
    }
    // Checks every pixel of the screen against the point each one should show.
    template <class Fn>
    void check(const rectangle &clip, Fn point)
    {
        // Covers the whole screen and not just the clip, so a pixel drawn outside the clip fails
        // too.
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 48; x++) {
                uint32_t want = before[size_t(y) * 48 + x];
                if (x >= clip.min_x && x <= clip.max_x && y >= clip.min_y && y <= clip.max_y) {
                    int64_t px, py;
                    point(x, y, px, py);
                    want = expect(x, y, px, py);
                }
                ASSERT_EQ(machine.screen->at(x, y), want) << x << "," << y;
            }
    }
};

TEST_F(RozDraw, UnitStepCopiesThePixmapInsideTheClip)
{
    make(ROT0, 4, 3);  // 32 x 24: smaller than the screen
    const rectangle clip{5, 40, 3, 30};
    tilemap_set_clip(tm, &clip);
    tilemap_set_transparent_pen(tm, -1);
    draw({"", 0, 0, ONE, 0, 0, ONE, 0});
    // Columns 32 to 40 and rows 24 to 30 lie inside the clip but beyond the pixmap, so expect()
    // wants the old pixels there.
    check(clip, [](int x, int y, int64_t &px, int64_t &py) { px = x, py = y; });
}

TEST_F(RozDraw, NegativeStartLeavesTheFirstColumnsUntouched)
{
    make(ROT0);
    const rectangle clip{0, 47, 0, 39};
    tilemap_set_clip(tm, &clip);
    draw({"", -5 * ONE, 0, ONE, 0, 0, ONE, 0});
    // Column 4 samples pixmap column -1 and stays as it was; column 5 is the first to reach column
    // 0.
    EXPECT_EQ(machine.screen->at(4, 0), before[4]);
    EXPECT_EQ(machine.screen->at(5, 0), tm->pixmap->row<uint16_t>(0)[0]);
    check(clip, [](int x, int y, int64_t &px, int64_t &py) { px = x - 5, py = y; });
}

TEST_F(RozDraw, HalfStepsDoubleThePicture)
{
    make(ROT0);
    const rectangle clip{0, 47, 0, 39};
    tilemap_set_clip(tm, &clip);
    draw({"", 0, 0, ONE / 2, 0, 0, ONE / 2, 0});
    // Integer division matches the dropped fraction: x = 3 samples 0x18000, which is pixmap column
    // 1.
    check(clip, [](int x, int y, int64_t &px, int64_t &py) { px = x / 2, py = y / 2; });
}

TEST_F(RozDraw, WraparoundMasksThePosition)
{
    make(ROT0, 64, 64);  // 512 x 512
    const rectangle clip{0, 47, 0, 39};
    tilemap_set_clip(tm, &clip);
    // The start lies beyond the 512 pixel width, so screen column 0 shows pixmap column 513 & 511
    // = 1.
    draw({"", 513 * ONE, 0, ONE, 0, 0, ONE, 1});
    check(clip, [](int x, int y, int64_t &px, int64_t &py) { px = (513 + x) & 511, py = y; });
}

TEST_F(RozDraw, QuarterTurnDrawsOnlyInsideThePixmap)
{
    make(ROT0);
    const rectangle clip{0, 47, 0, 39};
    tilemap_set_clip(tm, &clip);
    draw({"", 20 * ONE, 0, 0, ONE, -ONE, 0, 0});
    // Row 20 shows pixmap column 0; rows below it give a negative px, and columns from 32 on pass
    // the pixmap's height, so both keep the old screen.
    check(clip, [](int x, int y, int64_t &px, int64_t &py) { px = 20 - y, py = x; });
}

TEST_F(RozDraw, DisabledTilemapDrawsAndRendersNothing)
{
    make(ROT0);
    tilemap_set_enable(tm, 0);
    // Priority 1 is passed so that a draw which ignored the disabled state would leave a mark in
    // the priority bitmap.
    draw({"", 0, 0, ONE, 0, 0, ONE, 0}, 0, 1);
    EXPECT_EQ(machine.screen->pixels(), before);
    EXPECT_EQ(board.info_calls, 0);
    EXPECT_EQ(priority_bitmap->row<uint8_t>(0)[0], 0);
}

TEST_F(RozDraw, ColourDepthsLookThePixmapUp)
{
    make(ROT0, 8, 4, 32);
    tilemap_set_transparent_pen(tm, -1);
    draw({"", 0, 0, ONE, 0, 0, ONE, 0}, 0, 3);
    const uint32_t index = tm->pixmap->row<uint16_t>(2)[7];
    EXPECT_EQ(machine.screen->at(7, 2), board.colours[index]);
    EXPECT_EQ(priority_bitmap->row<uint8_t>(2)[7], 3);
}

// A drawn pixel ORs the draw's priority into the priority bitmap; a pixel
// left alone (a transparent pen, or outside the clip) keeps its byte.
TEST_F(RozDraw, DrawnPixelsOrTheirPriorityIntoTheBitmap)
{
    make(ROT0);  // 64 x 32
    const rectangle clip{4, 40, 2, 30};
    tilemap_set_clip(tm, &clip);
    tilemap_set_transparent_pen(tm, 0);
    // Starting from 0x01 tells an OR from a plain store: a draw with 0x02 must leave 0x03, not
    // 0x02.
    for (int y = 0; y < priority_bitmap->height; y++)
        for (int x = 0; x < priority_bitmap->width; x++)
            priority_bitmap->row<uint8_t>(y)[x] = 0x01;
    draw({"", 0, 0, ONE, 0, 0, ONE, 0}, 0, 0x02);
    int drawn = 0, kept = 0;
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 48; x++) {
            bool opaque = false;
            if (x >= clip.min_x && x <= clip.max_x && y >= clip.min_y && y <= clip.max_y) {
                // Works out the pen from the cells and elements alone, mirroring within the 8 x 8
                // tile for each flip flag: under TILE_FLIPX, x = 10 reads element column 7 - 2 =
                // 5.
                const TileCell &cell = board.cells.at(size_t(y / 8 * 8 + x / 8));
                const int ex = cell.flags & TILE_FLIPX ? 7 - x % 8 : x % 8;
                const int ey = cell.flags & TILE_FLIPY ? 7 - y % 8 : y % 8;
                opaque = board.elements[cell.code][size_t(ey * 8 + ex)] != 0;
            }
            (opaque ? drawn : kept)++;
            ASSERT_EQ(int(priority_bitmap->row<uint8_t>(y)[x]), opaque ? 0x03 : 0x01) << x << "," << y;
        }
    EXPECT_GT(drawn, 0);
    // The clip covers 37 * 29 = 1073 of 1920 pixels, so more than 847 kept ones prove that a
    // transparent pen was met inside it.
    EXPECT_GT(kept, 48 * 40 - (clip.max_x - clip.min_x + 1) * (clip.max_y - clip.min_y + 1));
}

// ---- every orientation against the unrotated picture --------------------------------------

struct RozOrientationCase {
    int orientation;
    Geometry g;
};

struct RozPicture {
    std::vector<uint32_t> screen, priority;
};

// Builds a complete board and machine for one orientation and returns copies in game coordinates.
// Both are gone on return, so the next call can set up its own; only one board can be current.
RozPicture draw_in(int orientation, const Geometry &g)
{
    TestBoard board;
    board.tile_w = board.tile_h = 8;
    board.transposed = orientation & ORIENTATION_SWAP_XY;
    for (unsigned e = 0; e < 4; e++)
        board.elements.push_back(random_pens(8, 8, 60 + e));
    board.build();
    for (int i = 0; i < 32; i++)
        board.cells.push_back(TileCell{uint32_t(i % 4), uint32_t(i % 9), i % 4, 0});
    TilemapMachine machine;
    machine.start(orientation, 48, 40, 16, board);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 48; x++) {
            int u, v;
            // Places each background pixel where this orientation stores game point (x, y), so
            // that every orientation starts from the same game picture.
            stored_point(orientation, machine.screen->b->width, machine.screen->b->height, x, y, u, v);
            // Background values run from 0x6000 to 0x68ff, clear of the 4096 colour indexes a
            // drawn pixel can hold.
            machine.screen->set(u, v, 0x6000u + uint32_t(x * 5 + y * 61) % 0x900u);
        }
    tilemap *tm = tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_TRANSPARENT, 8, 8, 8, 4);
    tilemap_set_transparent_pen(tm, 0);
    const rectangle clip{2, 45, 1, 37};
    tilemap_set_clip(tm, &clip);
    tilemap_draw_roz(*machine.screen, tm, uint32_t(g.startx), uint32_t(g.starty), g.incxx, g.incxy, g.incyx, g.incyy,
                     g.wrap, 0, 2);
    RozPicture p;
    p.screen = game_view(*machine.screen, orientation);
    // The priority bitmap is copied into a Bitmap because game_view takes one to turn it back.
    Bitmap pri(priority_bitmap->width, priority_bitmap->height, 8);
    for (int v = 0; v < pri.b->height; v++)
        for (int u = 0; u < pri.b->width; u++)
            pri.set(u, v, priority_bitmap->row<uint8_t>(v)[u]);
    p.priority = game_view(pri, orientation);
    return p;
}

class RozOrientation : public ::testing::TestWithParam<RozOrientationCase> {};

TEST_P(RozOrientation, GamePictureDoesNotDependOnTheScreenOrientation)
{
    const RozOrientationCase &c = GetParam();
    const RozPicture expected = draw_in(ROT0, c.g);
    // Guards against two empty pictures matching: the reference must have drawn at least one pixel
    // with priority 2.
    EXPECT_NE(std::count(expected.priority.begin(), expected.priority.end(), 2u), 0);
    const RozPicture actual = draw_in(c.orientation, c.g);
    EXPECT_TRUE(actual.screen == expected.screen);
    EXPECT_TRUE(actual.priority == expected.priority);
}

// The wrap case starts near the far corner of the 64 x 32 map: on the top row, x = 4 already
// reaches 61 + 3.6 and wraps to column 0.
const Geometry geometries[] = {
    {"unit_step", -3 * ONE, 2 * ONE, ONE, 0, 0, ONE, 0},
    {"zoom", ONE / 3, 0, ONE * 3 / 4, 0, 0, ONE * 5 / 4, 0},
    {"turn", 30 * ONE, -4 * ONE, ONE * 4 / 5, ONE * 3 / 10, -ONE * 3 / 10, ONE * 4 / 5, 0},
    {"wrap", 61 * ONE + 123, 29 * ONE, ONE * 9 / 10, ONE / 5, -ONE / 7, ONE, 1},
};

std::vector<RozOrientationCase> roz_cases()
{
    std::vector<RozOrientationCase> v;
    // Starts at 1 because orientation 0 is the reference itself; 7 orientations by 4 geometries
    // give 28 cases.
    for (int o = 1; o < 8; o++)
        for (const Geometry &g : geometries)
            v.push_back({o, g});
    return v;
}
// GoogleTest needs unique names of letters, digits and underscores, which the geometry name plus
// orientation number supplies.
INSTANTIATE_TEST_SUITE_P(All, RozOrientation, ::testing::ValuesIn(roz_cases()), [](const auto &info) {
    return std::string(info.param.g.name) + "_orientation" + std::to_string(info.param.orientation);
});

TEST(RozDrawDeath, DestinationDepthOtherThan15_16_32EndsTheProcessSilently)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Everything is built inside the statement, so it exists in the child process. The machine is
    // a valid 16-bit one and only the destination is 8 bits deep; "^$" demands empty stderr.
    EXPECT_EXIT(
        {
            TestBoard board;
            board.elements.assign(1, std::vector<uint8_t>(64, 1));
            board.build();
            board.cells.assign(4, TileCell{});
            TilemapMachine machine;
            machine.start(ROT0, 16, 16, 16, board);
            tilemap *tm = tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_OPAQUE, 8, 8, 2, 2);
            Bitmap eight(16, 16, 8);
            tilemap_draw_roz(eight, tm, 0, 0, ONE, 0, 0, ONE, 0, 0, 0);
        },
        ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
