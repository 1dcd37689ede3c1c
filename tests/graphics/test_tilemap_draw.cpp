// Tilemap drawing: the same layer drawn in every orientation and flip against
// the unrotated picture, global, per-row and per-column scroll against a
// wraparound model, category and half selection, the priority bitmap, every
// destination depth, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "graphics/drawgfx.h"
#include "graphics/tilemap.h"
#include "graphics/tilemap_fixture.h"
#include "osd/osdepend.h"

namespace {

// Every pixel of a stored bitmap as the game sees it, with the priority bitmap.
struct Picture {
    // Both vectors are in game order, row by row, so pictures from differently oriented screens
    // can be compared element by element.
    std::vector<uint32_t> screen;
    std::vector<uint32_t> priority;
    bool operator==(const Picture &) const = default;
};

// Fills the stored screen so that its game view is one fixed pattern.
void fill_game_pattern(Bitmap &screen, int orientation, int gw, int gh)
{
    // The loop runs over game coordinates and lets stored_point find the stored pixel. Walking the
    // stored bitmap instead would give a different game picture for each orientation, and the
    // comparison would fail wherever the layer leaves the background visible.
    for (int y = 0; y < gh; y++)
        for (int x = 0; x < gw; x++) {
            int u, v;
            stored_point(orientation, screen.b->width, screen.b->height, x, y, u, v);
            // The values lie between 0x7000 and 0x77ff. Game pixel (1, 0) gets 0x7003 and pixel
            // (0, 1) gets 0x701d, so a shift by one pixel in either direction is noticed.
            screen.set(u, v, 0x7000u + uint32_t(x * 3 + y * 29) % 0x800u);
        }
}

Picture priority_view(const Bitmap &screen, int orientation)
{
    Picture p;
    p.screen = game_view(screen, orientation);
    // game_view takes a Bitmap, so the global priority bitmap is copied into one first. The
    // machine must still be running at this point, since the copy reads its bitmap.
    Bitmap pri(priority_bitmap->width, priority_bitmap->height, 8);
    for (int v = 0; v < pri.b->height; v++)
        for (int u = 0; u < pri.b->width; u++)
            pri.set(u, v, priority_bitmap->row<uint8_t>(v)[u]);
    p.priority = game_view(pri, orientation);
    return p;
}

// A board of cols x rows 8 x 8 tiles with mixed pens (pen 0 frequent), tile
// flips, colours and two categories.
void mixed_board(TestBoard &board, int orientation, int cols, int rows)
{
    board.tile_w = board.tile_h = 8;
    board.transposed = orientation & ORIENTATION_SWAP_XY;
    board.elements.clear();
    // The numbers 100 to 104 are fixed because the pictures compared come from separately built
    // boards, which must hold the same pens.
    for (unsigned e = 0; e < 5; e++)
        board.elements.push_back(random_pens(8, 8, 100 + e));
    board.build();
    board.cells.clear();
    // The periods 5, 7, 4 and 6 differ, so neighbouring cells vary in several ways at once. Cell
    // 10, for example, gets element 0, colour 3, flip flags 2 and category (10 / 3) % 2 = 1.
    for (int i = 0; i < cols * rows; i++)
        board.cells.push_back(TileCell{uint32_t(i % 5), uint32_t(i % 7), i % 4, uint8_t((i / 3) % 2)});
}

struct OrientationCase {
    int orientation;
    int attributes;
};

// Draws the same scene for any orientation and flip. All settings are given in game terms, so two
// calls that differ only in orientation must return equal pictures. The 64 x 48 layer is larger
// than the 48 x 40 screen, and the scroll and the offsets differ between the axes so that mixing
// them up shows.
Picture draw_mixed(int orientation, int attributes)
{
    constexpr int gw = 48, gh = 40;
    TestBoard board;
    mixed_board(board, orientation, 8, 6);
    TilemapMachine machine;
    machine.start(orientation, gw, gh, 16, board);
    fill_game_pattern(*machine.screen, orientation, gw, gh);
    tilemap *tm = tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_TRANSPARENT, 8, 8, 8, 6);
    EXPECT_NE(tm, nullptr);
    tilemap_set_transparent_pen(tm, 0);
    tilemap_set_flip(tm, attributes);
    tilemap_set_scrolldx(tm, 5, -3);
    tilemap_set_scrolldy(tm, 2, 7);
    tilemap_set_scrollx(tm, 0, 13);
    tilemap_set_scrolly(tm, 0, -21);
    // Both ends are included: game columns 3 to 41 and rows 2 to 33 are drawn, and a border of
    // background is left on all four sides.
    const rectangle clip{3, 41, 2, 33};
    tilemap_set_clip(tm, &clip);
    // Category 1 is drawn with priority 4 and category 0 with priority 1. A pixel belongs to one
    // tile and so to one category, which means that the two draws mark separate pixels.
    tilemap_draw(*machine.screen, tm, 1, 4);
    tilemap_draw(*machine.screen, tm, 0, 1);
    return priority_view(*machine.screen, orientation);
}

class TilemapOrientation : public ::testing::TestWithParam<OrientationCase> {};

TEST_P(TilemapOrientation, GamePictureDoesNotDependOnTheScreenOrientation)
{
    const OrientationCase &c = GetParam();
    const Picture expected = draw_mixed(ROT0, c.attributes);
    // Both layers leave their marks: the picture is not an empty one.
    EXPECT_NE(std::count(expected.priority.begin(), expected.priority.end(), 4u), 0);
    EXPECT_NE(std::count(expected.priority.begin(), expected.priority.end(), 1u), 0);
    const Picture actual = draw_mixed(c.orientation, c.attributes);
    EXPECT_TRUE(actual.screen == expected.screen);
    EXPECT_TRUE(actual.priority == expected.priority);
}

std::vector<OrientationCase> orientation_cases()
{
    std::vector<OrientationCase> v;
    // Orientation 0 is left out because it is the reference. The other seven, with four flip
    // settings each, give 28 cases.
    for (int o = 1; o < 8; o++)
        for (int a = 0; a < 4; a++)
            v.push_back({o, a});
    return v;
}
INSTANTIATE_TEST_SUITE_P(All, TilemapOrientation, ::testing::ValuesIn(orientation_cases()), [](const auto &info) {
    return "orientation" + std::to_string(info.param.orientation) + "_flip" + std::to_string(info.param.attributes);
});

// A layer whose pixmap equals the screen width: flipping x mirrors the picture.
TEST(TilemapFlipDraw, FlipXMirrorsTheGamePicture)
{
    // The board and the machine live inside the lambda, so the first set is gone before the second
    // is started.
    auto draw = [](int attributes) {
        TestBoard board;
        mixed_board(board, ROT0, 6, 5);
        TilemapMachine machine;
        machine.start(ROT0, 48, 40, 16, board);
        tilemap *tm = tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_OPAQUE, 8, 8, 6, 5);
        tilemap_set_flip(tm, attributes);
        tilemap_draw(*machine.screen, tm, 0, 0);
        return game_view(*machine.screen, ROT0);
    };
    const std::vector<uint32_t> plain = draw(0), flipped = draw(TILEMAP_FLIPX);
    // The 6 x 5 tiles cover exactly 48 x 40 pixels, so the mirrored layer needs no shift: column 0
    // must equal column 47 of the plain picture.
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 48; x++)
            ASSERT_EQ(flipped[size_t(y) * 48 + x], plain[size_t(y) * 48 + 47 - x]) << x << "," << y;
}

// ---- scrolling against a wraparound model ----------------------------------------------------

class ScrollDraw : public ::testing::Test {
protected:
    TestBoard board;
    TilemapMachine machine;
    tilemap *tm = nullptr;
    // The screen contents from before the draw, which are the expected values wherever the layer
    // must not paint.
    std::vector<uint32_t> before;

    void make(int cols, int rows, int gw, int gh)
    {
        mixed_board(board, ROT0, cols, rows);
        // tilemap_draw selects by category, so all cells are moved to category 0 and one call
        // draws the whole layer.
        for (TileCell &cell : board.cells)
            cell.category = 0;
        machine.start(ROT0, gw, gh, 16, board);
        machine.screen->pattern(5);
        before = machine.screen->pixels();
        tm = tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_OPAQUE, 8, 8, cols, rows);
        // A failed ASSERT returns from this function only, which is also why the function has to
        // be void. The calling test would carry on.
        ASSERT_NE(tm, nullptr);
    }
    uint32_t pix(int64_t x, int64_t y) const
    {
        // The remainder of a negative number is negative in C++, so the size is added and the
        // remainder taken again. For x = -3 and a width of 64 that gives -3, then 61.
        const int64_t w = tm->cached_width, h = tm->cached_height;
        return tilemap_get_pixmap(tm)->row<uint16_t>(int(((y % h) + h) % h))[((x % w) + w) % w];
    }
    uint32_t old(int x, int y) const { return before[size_t(y) * machine.screen->b->width + x]; }
};

TEST_F(ScrollDraw, NegativeGlobalScrollShowsTheWrappedPixmap)
{
    make(64, 64, 384, 224);
    // The screen shows pixmap columns 84 to 84 + 383 = 467 of the 512, so the model reads at x +
    // 84.
    tilemap_set_scrollx(tm, 0, 84);
    EXPECT_EQ(tm->rowscroll[0], -84);
    tilemap_draw(*machine.screen, tm, 0, 0);
    for (int y = 0; y < 224; y++)
        for (int x = 0; x < 384; x++)
            ASSERT_EQ(machine.screen->at(x, y), pix(x + 84, y)) << x << "," << y;
}

TEST_F(ScrollDraw, ScrollOfAWholePixmapDrawsTheUnscrolledPicture)
{
    make(8, 8, 48, 40);
    // The pixmap is 64 x 64, so 64 and -128 are whole multiples of it and must give the same
    // picture as no scroll at all.
    tilemap_set_scrollx(tm, 0, 64);
    tilemap_set_scrolly(tm, 0, -128);
    tilemap_draw(*machine.screen, tm, 0, 0);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 48; x++)
            ASSERT_EQ(machine.screen->at(x, y), pix(x, y));
}

struct BandCase {
    const char *name;
    bool by_rows;                   // scroll rows, else scroll columns
    int count;
    std::vector<int32_t> values;    // game scroll values, repeated to fill count
    int32_t other;                  // the scroll of the other axis
};

// ScrollDraw already derives from testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class ScrollBands : public ScrollDraw, public ::testing::WithParamInterface<BandCase> {};

// Screen row y shows pixmap row (y - sy) mod H; its band's value scrolls it
// across, a band marked 0x80000000 stays untouched.
TEST_P(ScrollBands, EveryBandShowsItsOwnScroll)
{
    const BandCase &c = GetParam();
    make(8, 8, 48, 40);  // 64 x 64 pixmap, larger than the screen
    std::vector<int32_t> stored(size_t(c.count));
    if (c.by_rows) {
        tilemap_set_scroll_rows(tm, c.count);
        tilemap_set_scrolly(tm, 0, c.other);
    } else {
        tilemap_set_scroll_cols(tm, c.count);
        tilemap_set_scrollx(tm, 0, c.other);
    }
    for (int i = 0; i < c.count; i++) {
        const int32_t v = c.values[size_t(i) % c.values.size()];
        if (c.by_rows)
            tilemap_set_scrollx(tm, i, v);
        else
            tilemap_set_scrolly(tm, i, v);
        // The negation is done unsigned because negating INT_MIN as a signed number overflows. 0 -
        // 0x80000000 wraps back to 0x80000000, so the mark for a skipped band survives it.
        stored[size_t(i)] = int32_t(0u - uint32_t(v));
    }
    tilemap_draw(*machine.screen, tm, 0, 0);

    // The division rounds down: six bands on 64 rows are 10 rows high and cover rows 0 to 59. Rows
    // beyond the last band belong to none, which is why the band number is checked against the
    // count before it is used as an index.
    const int64_t w = 64, h = 64, band = (c.by_rows ? h : w) / c.count;
    const int64_t other = -int64_t(c.other);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 48; x++) {
            const int64_t along = c.by_rows ? y : x;
            // Finds the pixmap row or column that lies under the screen pixel, and with it the
            // band. With 16 row bands and a y scroll of 11, screen row 0 shows pixmap row 11,
            // which is in band 11 / 4 = 2. That band has scroll 4, so pixel x is read from x + 4.
            const int64_t p = (((along - other) % (c.by_rows ? h : w)) + (c.by_rows ? h : w)) % (c.by_rows ? h : w);
            const int64_t b = p / band;
            uint32_t expect;
            if (b >= c.count || uint32_t(stored[size_t(b)]) == 0x80000000u)
                expect = old(x, y);
            else if (c.by_rows)
                expect = pix(x - stored[size_t(b)], p);
            else
                expect = pix(p, y - stored[size_t(b)]);
            ASSERT_EQ(machine.screen->at(x, y), expect) << x << "," << y;
        }
}

// The values include 64, a whole pixmap, and -70, more than one, so wrapping is covered in both
// directions. INT_MIN marks a band to be skipped, and since short lists repeat, {2, INT_MIN, 5}
// skips bands 1, 4 and 7 of 8.
const BandCase band_cases[] = {
    {"rows_each_different", true, 8, {0, 3, -5, 17, 64, -70, 1, 9}, 0},
    {"rows_runs_of_equal", true, 16, {4, 4, 4, -9, -9, 30}, 11},
    {"rows_with_skipped_band", true, 8, {2, INT_MIN, 5}, -6},
    {"rows_not_dividing", true, 6, {1, -2, 3}, 0},
    {"cols_each_different", false, 8, {0, -3, 5, 17, 64, -70, 1, 9}, 0},
    {"cols_with_skipped_band", false, 4, {INT_MIN, 7, 7, -1}, 13},
};
INSTANTIATE_TEST_SUITE_P(Model, ScrollBands, ::testing::ValuesIn(band_cases),
                         [](const auto &info) { return std::string(info.param.name); });

// Having several scroll rows and several scroll columns at once is not a supported combination,
// and the draw leaves the screen as it was.
TEST_F(ScrollDraw, RowsAndColumnsTogetherDrawNothing)
{
    make(8, 8, 48, 40);
    tilemap_set_scroll_rows(tm, 2);
    tilemap_set_scroll_cols(tm, 2);
    tilemap_draw(*machine.screen, tm, 0, 0);
    EXPECT_EQ(machine.screen->pixels(), before);
}

// The copies the draw slot is asked for.
int copies;
// Counts the call and passes it on, so the picture is still drawn and can be compared. It forwards
// to the 16-bit routine, which fits because the fixture starts the machine at depth 16.
void count_copy(tilemap *tm, int xpos, int ypos, int mask, int value)
{
    copies++;
    tilemap_draw16(tm, xpos, ypos, mask, value);
}

TEST_F(ScrollDraw, EqualScrollRowsAreOneBand)
{
    make(4, 128, 48, 40);  // 32 x 1024 pixmap
    auto draw_with_rows = [&](int n) {
        tilemap_set_scroll_rows(tm, n);
        for (int i = 0; i < n; i++)
            tilemap_set_scrollx(tm, i, 7);
        // Puts the counter in place of the tilemap's own copy routine, and the count restarts at 0
        // for each run.
        tm->draw = count_copy;
        copies = 0;
        tilemap_draw(*machine.screen, tm, 0, 0);
        return std::pair(copies, machine.screen->pixels());
    };
    const auto two = draw_with_rows(2);
    // 1024 rows means one scroll value per pixel row. As all values are equal, neighbouring rows
    // have to be joined, and the number of copies must not grow over the run with two rows. The
    // layer is opaque and wraps over the whole screen, so nothing of the first picture shows
    // through in the second.
    const auto many = draw_with_rows(1024);
    EXPECT_EQ(many.first, two.first);
    EXPECT_EQ(many.second, two.second);
}

// ---- selection, priority and depths --------------------------------------------------------------

// Two 8 x 8 tiles side by side: tile 0 all pen 5, tile 1 pens 0 and 5 in a
// checkerboard; tile 0 category 0, tile 1 category 1 unless both are asked.
class SelectDraw : public ::testing::Test {
protected:
    TestBoard board;
    TilemapMachine machine;
    tilemap *tm = nullptr;
    std::vector<uint32_t> before;

    // The 16 x 8 screen is exactly covered by the two tiles, with no scroll and no wrapping. The
    // pattern is painted and saved before any drawing, so untouched pixels can be checked against
    // before.
    void make(int type, int depth = 16, bool same_category = true)
    {
        board.tile_w = board.tile_h = 8;
        std::vector<uint8_t> checker(64);
        for (int i = 0; i < 64; i++)
            checker[size_t(i)] = ((i % 8) + (i / 8)) % 2 ? 5 : 0;
        board.elements = {std::vector<uint8_t>(64, 5), checker};
        board.build();
        board.cells = {TileCell{0, 0, 0, 0}, TileCell{1, 1, 0, uint8_t(same_category ? 0 : 1)}};
        machine.start(ROT0, 16, 8, depth, board);
        machine.screen->pattern(3);
        before = machine.screen->pixels();
        tm = tilemap_create(TestBoard::info, tilemap_scan_rows, type, 8, 8, 2, 1);
        ASSERT_NE(tm, nullptr);
    }
    // Takes screen coordinates. The second tile starts at the even column 8, so the parity is the
    // same as inside the tile.
    static bool checker_opaque(int x, int y) { return (x + y) % 2; }
    uint32_t pen_of(int x, int y) const { return x < 8 ? 5 : (checker_opaque(x, y) ? 5 : 0); }
    // The tiles use colour codes 0 and 1, and a code spans 16 entries. Pixel (0, 0) expects 5,
    // pixel (8, 0) expects 16 + 0 and pixel (9, 0) expects 16 + 5 = 21.
    uint32_t index_of(int x, int y) const { return (x < 8 ? 0 : 16) + pen_of(x, y); }
};

TEST_F(SelectDraw, SplitHalvesCopyOrSkipUniformTilesAndTestMixedOnes)
{
    make(TILEMAP_SPLIT);
    // Pen 0 back only, every other pen front only.
    tilemap_set_transmask(tm, 0, 0x0001, 0xfffe);
    tilemap_draw(*machine.screen, tm, TILEMAP_FRONT, 0);
    // Tile 0 has only pen 5, so its pixels share one code and the summary is 0: the tile can be
    // copied or skipped as a whole. Tile 1 mixes 0x10 and 0x20, and its summary 0x30 calls for a
    // test of each pixel.
    EXPECT_EQ(tm->transparency_data[0], 0);
    EXPECT_EQ(tm->transparency_data[1], 0x30);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(machine.screen->at(x, y), pen_of(x, y) == 5 ? index_of(x, y) : before[size_t(y) * 16 + x]);
    // Paints over the front half with the same pattern that make used. Without this, pixels left
    // from the first draw would be compared with before and fail.
    machine.screen->pattern(3);
    tilemap_draw(*machine.screen, tm, TILEMAP_BACK, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(machine.screen->at(x, y), pen_of(x, y) == 0 ? index_of(x, y) : before[size_t(y) * 16 + x]);
}

TEST_F(SelectDraw, IgnoreTransparencyDrawsTheWholeCategoryAndNothingElse)
{
    make(TILEMAP_TRANSPARENT, 16, false);
    tilemap_set_transparent_pen(tm, 0);
    // The flag switches off the pen test but not the category test. Pen 0 pixels of tile 1 are
    // drawn with index 16, while tile 0 in category 0 stays untouched.
    tilemap_draw(*machine.screen, tm, 1 | TILEMAP_IGNORE_TRANSPARENCY, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(machine.screen->at(x, y), x >= 8 ? index_of(x, y) : before[size_t(y) * 16 + x]);
}

TEST_F(SelectDraw, WithoutDestinationOnlyThePriorityBitmapChanges)
{
    make(TILEMAP_TRANSPARENT);
    tilemap_set_transparent_pen(tm, 0);
    // A bit set beforehand shows that the priority value is combined with the old one by OR. Pixel
    // (0, 0) has pen 5, so it must end as 0x40 | 2 = 0x42.
    priority_bitmap->row<uint8_t>(0)[0] = 0x40;
    tilemap_draw(nullptr, tm, 0, 2);
    EXPECT_EQ(machine.screen->pixels(), before);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++) {
            const uint8_t expect = uint8_t((pen_of(x, y) ? 2 : 0) | (x == 0 && y == 0 ? 0x40 : 0));
            ASSERT_EQ(priority_bitmap->row<uint8_t>(y)[x], expect) << x << "," << y;
        }
}

TEST_F(SelectDraw, DisabledTilemapTouchesNothingAndRendersNothing)
{
    make(TILEMAP_OPAQUE);
    tilemap_set_enable(tm, 0);
    tilemap_draw(*machine.screen, tm, 0, 1);
    tilemap_draw(nullptr, tm, 0, 1);
    EXPECT_EQ(machine.screen->pixels(), before);
    EXPECT_EQ(priority_bitmap->row<uint8_t>(3)[3], 0);
    // The tilemap is checked for being enabled before any rendering, so not even the callback
    // runs. Enabling it with 7 then shows that a nonzero argument is stored as 1.
    EXPECT_EQ(board.info_calls, 0);
    tilemap_set_enable(tm, 7);
    EXPECT_EQ(tm->enable, 1);
}

TEST_F(SelectDraw, TilesOutsideTheClipStayDirty)
{
    make(TILEMAP_OPAQUE);
    const rectangle left_half{0, 7, 0, 7};
    tilemap_set_clip(tm, &left_half);
    tilemap_draw(*machine.screen, tm, 0, 0);
    // Only the tile inside the clip is fetched. The other one keeps its dirty mark, so it will be
    // rendered when a later draw reaches it.
    EXPECT_EQ(board.info_calls, 1);
    EXPECT_EQ(tm->transparency_data[1], TILE_FLAG_DIRTY);
    EXPECT_EQ(machine.screen->at(8, 0), before[8]);
}

// Destinations that do not match the screen are kept safe: the copy steps in
// the destination's own pixel width and stays inside its bounds.
TEST_F(SelectDraw, MismatchedDestinationsAreDrawnInsideTheirBounds)
{
    make(TILEMAP_OPAQUE);
    // The machine runs at 16 bits while this destination has 32, so the expected pixels are the
    // colours from the table and not the indices in the pixmap.
    Bitmap wide(16, 8, 32);
    tilemap_draw(wide, tm, 0, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++)
            ASSERT_EQ(wide.at(x, y), board.colours[index_of(x, y)]);
    Bitmap small(6, 3, 16);
    // Opens the clip to the whole 16 x 8 pixmap, so only the destination's own size of 6 x 3 can
    // limit the copy. Pixel (5, 2) is its last one and must be drawn, while the margin around it
    // must stay zero.
    tilemap_set_clip(tm, nullptr);
    tilemap_draw(small, tm, 0, 0);
    EXPECT_EQ(small.at(5, 2), index_of(5, 2));
    EXPECT_EQ(small.margin_sum(), 0u);
}

struct DepthCase {
    const char *name;
    int depth;
    int flags;
    // The destination pixel for colour c over old pixel d.
    uint32_t (*expect)(uint32_t index, pen_t colour, uint32_t old);
};

// With the alpha tables at level 128 for both sides every component halves.
uint32_t half(uint32_t v, int bits)
{
    uint32_t out = 0;
    for (int i = 0; i < 3; i++) {
        const uint32_t m = (1u << bits) - 1;
        // A component is masked out before it is scaled, so its lowest bit cannot slip into the
        // one below. At 5 bits, 31 becomes 31 * 128 >> 8 = 15. Two halves add up to at most 30, so
        // the sum in the alpha cases never carries over.
        out |= ((((v >> (i * bits)) & m) * 128) >> 8) << (i * bits);
    }
    return out;
}

// At depth 16 the destination receives pixmap indices, and as an index cannot be blended, the
// alpha flag makes no difference there. Depths 15 and 32 look the index up in the colour table
// first.
const DepthCase depth_cases[] = {
    {"copy16", 16, 0, [](uint32_t index, pen_t, uint32_t) { return index; }},
    {"copy16_alpha_ignored", 16, TILEMAP_ALPHA, [](uint32_t index, pen_t, uint32_t) { return index; }},
    {"remap15", 15, 0, [](uint32_t, pen_t c, uint32_t) { return c & 0xffff; }},
    {"remap32", 32, 0, [](uint32_t, pen_t c, uint32_t) { return c; }},
    {"alpha15", 15, TILEMAP_ALPHA,
     [](uint32_t, pen_t c, uint32_t d) { return (half(c & 0xffff, 5) + half(d, 5)) & 0xffff; }},
    {"alpha32", 32, TILEMAP_ALPHA, [](uint32_t, pen_t c, uint32_t d) { return half(c, 8) + half(d, 8); }},
};

class DepthDraw : public SelectDraw, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DepthDraw, DestinationPixelFollowsTheDepth)
{
    const DepthCase &c = GetParam();
    alpha_init();
    // Source and destination use the same table for level 128, which is what the half function
    // models. These pointers are set after alpha_init and before the draw that reads them.
    alpha_cache.alphas = alpha_cache.alpha[128];
    alpha_cache.alphad = alpha_cache.alpha[128];
    make(TILEMAP_TRANSPARENT, c.depth);
    tilemap_set_transparent_pen(tm, 0);
    tilemap_draw(*machine.screen, tm, c.flags, 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++) {
            const uint32_t old = before[size_t(y) * 16 + x];
            const uint32_t index = index_of(x, y);
            // Pen 0 is transparent, so its pixels keep the old value in all depths, with or
            // without alpha.
            const uint32_t expect = pen_of(x, y) ? c.expect(index, board.colours[index], old) : old;
            ASSERT_EQ(machine.screen->at(x, y), expect) << x << "," << y;
        }
    // alpha_cache is global and outlives this case, so it is set up afresh for whatever runs next.
    alpha_init();
}

INSTANTIATE_TEST_SUITE_P(Depths, DepthDraw, ::testing::ValuesIn(depth_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TilemapDrawDeath, DestinationDepthOtherThan15_16_32EndsTheProcessSilently)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The machine itself runs at the accepted depth 16 and only the destination has 8 bits, so the
    // exit must come from the draw. Everything is built inside the statement because it runs in a
    // child process.
    EXPECT_EXIT(
        {
            TestBoard board;
            mixed_board(board, ROT0, 2, 2);
            TilemapMachine machine;
            machine.start(ROT0, 16, 16, 16, board);
            tilemap *tm = tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_OPAQUE, 8, 8, 2, 2);
            Bitmap eight(16, 16, 8);
            tilemap_draw(eight, tm, 0, 0);
        },
        ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
