// The vector display: list limits, its tables, Bresenham and anti-aliased
// lines, clipping, flips, additive plotting, and the incremental redraw that
// erases only the last frame's pixels and marks only changed vectors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

#include "core/rectangle.h"
#include "vector_fixture.h"

namespace {

constexpr uint32_t WHITE = 0xffffff;

using Pixels = std::set<std::pair<int, int>>;

Pixels lit(const VectorScreen &s)
{
    Pixels p;
    for (int y = 0; y < s.bitmap->height; y++)
        for (int x = 0; x < s.bitmap->width; x++)
            if (s.pixel(x, y))
                p.insert({x, y});
    return p;
}

TEST(VectorDisplay, StartNeedsADirectColourDepth)
{
    for (int depth : {8, 16}) {
        VectorScreen s;
        ErrorLogCapture log;
        EXPECT_FALSE(s.start(depth));
        EXPECT_EQ(log.text(), "Vector games have to use direct RGB modes!\n");
    }
}

TEST(VectorDisplay, AListHoldsOneEntryLessThanItsSlots)
{
    using Add = void (*)(int32_t);
    const Add adds[] = {
        [](int32_t i) { vector_add_point(i, i, WHITE, 100); },
        [](int32_t i) { vector_add_clip(i, i, i + 1, i + 1); },
    };
    for (Add add : adds) {
        VectorScreen s;
        ASSERT_TRUE(s.start());
        vector_clear_list();
        ErrorLogCapture log;
        for (int32_t i = 0; i < MAX_POINTS - 1; i++)
            add(i);
        EXPECT_EQ(log.text(), "");
        ASSERT_EQ(vector_state.new_index, MAX_POINTS - 1);
        const VectorPoint last = vector_state.new_list[MAX_POINTS - 2];
        add(77777);
        EXPECT_EQ(log.text(), "*** Warning! Vector list overflow!\n");
        EXPECT_EQ(vector_state.new_index, MAX_POINTS - 1);
        EXPECT_EQ(0, std::memcmp(&last, &vector_state.new_list[MAX_POINTS - 2], sizeof last));
    }
}

TEST(VectorDisplay, BeamWidthAndGammaTables)
{
    VectorScreen s;
    ASSERT_TRUE(s.start());
    const int32_t *w = vector_state.pixel_widths;
    // Level lines keep the beam width; a 45-degree line widens it by the square root of two.
    EXPECT_EQ(w[0], 1 << 28);
    EXPECT_EQ(w[2048], int32_t(std::sqrt(2.0) * (1 << 28) + 0.5));
    EXPECT_EQ(w[1024], int32_t(std::sqrt(1.25) * (1 << 28) + 0.5));
    for (int i = 1; i < BEAM_TABLE_SIZE; i++)
        ASSERT_GT(w[i], w[i - 1]);

    vector_set_gamma(2.0f);
    EXPECT_EQ(vector_get_gamma(), 2.0f);
    const uint8_t *g = vector_state.gamma;
    EXPECT_EQ(g[0], 0);
    EXPECT_EQ(g[255], 255);
    EXPECT_EQ(g[64], int(255 * std::sqrt(64 / 255.0)));   // 127
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(vector_state.gamma_reversed[255 - i], g[i]);
}

struct IntensityCase {
    float factor;
    int32_t in, out;
};

TEST(VectorDisplay, PointIntensityIsScaledAndLimited)
{
    static constexpr IntensityCase cases[] = {{1.5f, 100, 150}, {1.5f, 200, 255}, {1.0f, 0, 0}, {0.5f, 255, 127}};
    VectorScreen s;
    ASSERT_TRUE(s.start());
    for (const IntensityCase &c : cases) {
        vector_set_intensity(c.factor);
        vector_clear_list();
        vector_add_point(0, 0, WHITE, c.in);
        EXPECT_EQ(vector_state.new_list[0].intensity, c.out) << c.factor << " x " << c.in;
        EXPECT_EQ(vector_state.new_list[0].status, VECTOR_NEW);
    }
    // Flicker moves intensities up and down but keeps them in 0-255; intensity 0 stays 0.
    vector_set_intensity(1.0f);
    vector_set_flicker(100.0f);
    std::srand(1);
    std::set<int32_t> seen;
    vector_clear_list();
    for (int i = 0; i < 1000; i++) {
        vector_add_point(0, 0, WHITE, i % 2 ? 250 : 0);
        const int32_t v = vector_state.new_list[vector_state.new_index - 1].intensity;
        ASSERT_TRUE(i % 2 ? v >= 0 && v <= 255 : v == 0) << v;
        seen.insert(v);
    }
    EXPECT_GT(seen.size(), 20u);
    EXPECT_TRUE(seen.count(255));
}

TEST(VectorDisplay, PlottingAddsAndSaturatesPerComponent)
{
    const struct { int depth; uint32_t before, color, after; } cases[] = {
        {32, 0xc8c8c8, 0x646464, 0xffffff},   // 200 + 100 per component stops at 255
        {32, 0x102030, 0x010203, 0x112233},
        {15, 0x7c00 | (20 << 5) | 3, 0xf8a008, 0x7c00 | (31 << 5) | 4},  // 31 + 31, 20 + 20, 3 + 1
    };
    for (const auto &c : cases) {
        VectorScreen s;
        ASSERT_TRUE(s.start(c.depth));
        s.update(1);
        if (c.depth == 32)
            s.bitmap->row<uint32_t>(5)[7] = c.before;
        else
            s.bitmap->row<uint16_t>(5)[7] = uint16_t(c.before);
        vector_state.plot(7, 5, c.color, 1);
        EXPECT_EQ(s.pixel(7, 5), c.after) << c.depth;
        EXPECT_EQ(vector_state.pixel_count, 1);
        EXPECT_EQ(vector_state.pixel[0], (7u << 16) | 5u);
        EXPECT_EQ(dirty_grid[0], 1);
        // Outside the clip nothing is drawn or recorded.
        vector_state.plot(-1, 5, c.color, 1);
        vector_state.plot(256, 5, c.color, 1);
        EXPECT_EQ(vector_state.pixel_count, 1);
    }
}

// Every pixel of a Bresenham line lies within half a pixel of the ideal
// line, one per step along the major axis, both ends included.
TEST(VectorDisplay, BresenhamLinesEndOnWholePixels)
{
    const struct { int x1, y1, x2, y2; } lines[] = {
        {10, 10, 40, 21}, {40, 21, 10, 10}, {100, 5, 103, 60}, {7, 200, 7, 180}, {30, 30, 90, 30}, {50, 50, 50, 50},
    };
    for (const auto &l : lines) {
        VectorScreen s;
        ASSERT_TRUE(s.start());
        s.run({{l.x1, l.y1, WHITE, 0}, {l.x2, l.y2, WHITE, 255}});
        s.update(1);
        const Pixels p = lit(s);
        const int dx = l.x2 - l.x1, dy = l.y2 - l.y1;
        ASSERT_EQ(int(p.size()), std::max(std::abs(dx), std::abs(dy)) + 1);
        EXPECT_TRUE(p.count({l.x1, l.y1}) && p.count({l.x2, l.y2}));
        const double length = std::hypot(dx, dy);
        for (const auto &[x, y] : p) {
            const double off = length ? std::abs(dy * (x - l.x1) - dx * (y - l.y1)) / length : 0.0;
            EXPECT_LE(off, 0.75) << x << "," << y;
        }
        EXPECT_EQ(vector_state.beam_x, l.x2);
        EXPECT_EQ(vector_state.beam_y, l.y2);
    }
}

TEST(VectorDisplay, ADarkPointMovesTheBeamAndTheNextLineStartsThere)
{
    VectorScreen s;
    ASSERT_TRUE(s.start());
    s.run({{0, 0, WHITE, 0}, {20, 0, WHITE, 255}, {20, 30, WHITE, 0}, {40, 30, WHITE, 255}});
    s.update(1);
    const Pixels p = lit(s);
    EXPECT_EQ(p.size(), 21u + 21u);
    EXPECT_TRUE(p.count({20, 30}) && p.count({40, 30}));
    EXPECT_FALSE(p.count({20, 15}));
}

struct FlipCase {
    const char *name;
    int flip_x, flip_y, swap_xy, orientation;
    int px, py;   // where the point (30, 10) lands
};

TEST(VectorDisplay, FlipsAndOrientationMoveThePoint)
{
    constexpr int M = VectorScreen::SIZE - 1;
    static constexpr FlipCase cases[] = {
        {"plain", 0, 0, 0, 0, 30, 10},
        {"flip x", 1, 0, 0, 0, M - 30, 10},
        {"flip y", 0, 1, 0, 0, 30, M - 10},
        {"swap", 0, 0, 1, 0, 10, 30},
        {"game flip x", 0, 0, 0, ORIENTATION_FLIP_X, M - 30, 10},
        {"game swap", 0, 0, 0, ORIENTATION_SWAP_XY, 10, 30},
        {"swap twice", 0, 0, 1, ORIENTATION_SWAP_XY, 30, 10},
        {"flip x then swap", 1, 0, 1, 0, 10, M - 30},
        {"rotated 90", 0, 0, 0, ORIENTATION_SWAP_XY | ORIENTATION_FLIP_X, M - 10, 30},
    };
    for (const FlipCase &c : cases) {
        VectorScreen s;
        ASSERT_TRUE(s.start(32, 0, 0x10000, c.orientation));
        vector_set_flip_x(c.flip_x);
        vector_set_flip_y(c.flip_y);
        vector_set_swap_xy(c.swap_xy);
        s.run({{30, 10, WHITE, 0}, {30, 10, WHITE, 255}});
        s.update(1);
        EXPECT_EQ(lit(s), (Pixels{{c.px, c.py}})) << c.name;
    }
}

TEST(VectorDisplay, ClipRectanglesLimitTheLinesAfterThem)
{
    VectorScreen s;
    ASSERT_TRUE(s.start());
    vector_clear_list();
    vector_add_clip(s.unit(16), s.unit(0), s.unit(32), s.unit(256));
    vector_add_point(0, s.unit(8), WHITE, 0);
    vector_add_point(s.unit(100), s.unit(8), WHITE, 255);
    s.update(1);
    Pixels expected;
    for (int x = 16; x < 32; x++)
        expected.insert({x, 8});
    EXPECT_EQ(lit(s), expected);

    // A flipped screen keeps the rectangle ordered.
    vector_set_flip_x(1);
    s.update(1);
    expected.clear();
    for (int x = 255 - 32; x < 255 - 16; x++)
        expected.insert({x, 8});
    EXPECT_EQ(lit(s), expected);
    vector_set_flip_x(0);

    // An empty rectangle clips nothing, with a message.
    ErrorLogCapture log;
    vector_clear_list();
    vector_add_clip(s.unit(16), 0, s.unit(16), s.unit(256));
    vector_add_point(0, s.unit(8), WHITE, 0);
    vector_add_point(s.unit(100), s.unit(8), WHITE, 255);
    s.update(1);
    EXPECT_EQ(log.text(), "Error in clipping parameters.\n");
    EXPECT_EQ(lit(s).size(), 101u);
}

TEST(VectorDisplay, AntiAliasedBeamCoversItsWidthOnEveryColumn)
{
    const struct { int beam, rows; } cases[] = {{0x10000, 1}, {0x20000, 2}, {0x40000, 4}};
    for (const auto &c : cases) {
        VectorScreen s;
        ASSERT_TRUE(s.start(32, 1, c.beam));
        s.run({{20, 100, WHITE, 0}, {60, 100, WHITE, 255}});
        s.update(1);
        // A level line: every column carries the beam's width in full-colour rows.
        for (int x = 20; x <= 60; x++) {
            int sum = 0, rows = 0;
            for (int y = 90; y < 110; y++) {
                sum += int(s.pixel(x, y) & 0xff);
                rows += s.pixel(x, y) != 0;
            }
            ASSERT_NEAR(sum, 254 * c.rows, 2) << "beam " << c.beam << " column " << x;
            ASSERT_EQ(rows, c.rows);
        }
        EXPECT_EQ(s.pixel(19, 100) | s.pixel(61, 100), 0u);
    }
    // A sloped line spreads more light on each column than a level one.
    VectorScreen s;
    ASSERT_TRUE(s.start(32, 1, 0x20000));
    s.run({{20, 20, WHITE, 0}, {120, 120, WHITE, 255}});
    s.update(1);
    int total = 0;
    for (int y = 0; y < 256; y++)
        total += int(s.pixel(70, y) & 0xff);
    EXPECT_GT(total, 254 * 2);
    EXPECT_LE(total, 254 * 3);
}

// Draws a frame of a move and three lines: the last within the first block
// row, the others in blocks of their own.
void frame(VectorScreen &s, int third_y)
{
    s.run({{8, 8, WHITE, 0}, {40, 8, WHITE, 255}, {40, third_y, WHITE, 255}, {100, 200, WHITE, 255}});
    s.update();
}

TEST(VectorDisplay, AnIdenticalFrameMarksNothing)
{
    VectorScreen s;
    ASSERT_TRUE(s.start());
    frame(s, 120);
    const Pixels first = lit(s);
    EXPECT_GT(VectorScreen::dirty_blocks(), 0);
    VectorScreen::clear_dirty();
    frame(s, 120);
    EXPECT_EQ(VectorScreen::dirty_blocks(), 0);
    EXPECT_EQ(lit(s), first);
    // Only the first point of the run of matches was left as new.
    EXPECT_EQ(vector_state.new_list[0].status, VECTOR_NEW);
    for (int i = 1; i < 4; i++)
        EXPECT_EQ(vector_state.new_list[i].status, VECTOR_UNCHANGED);
}

TEST(VectorDisplay, AChangedPointMarksItsOldAndNewLinesAndErasesTheOld)
{
    VectorScreen s;
    ASSERT_TRUE(s.start());
    frame(s, 120);
    VectorScreen::clear_dirty();
    frame(s, 160);
    // The first line is unchanged and its blocks stay clean; the old and new
    // second and third lines are marked.
    EXPECT_EQ(dirty_grid[0 * DIRTY_GRID_PITCH + 1], 0);    // (16..31, 8)
    EXPECT_EQ(dirty_grid[(120 / 16) * DIRTY_GRID_PITCH + 2], 1);  // old corner (40, 120)
    EXPECT_EQ(dirty_grid[(160 / 16) * DIRTY_GRID_PITCH + 2], 1);  // new corner (40, 160)
    EXPECT_EQ(dirty_grid[(200 / 16) * DIRTY_GRID_PITCH + 100 / 16], 1);

    // What is left is the same frame drawn afresh.
    const Pixels incremental = lit(s);
    s.update(1);
    EXPECT_EQ(incremental, lit(s));
}

TEST(VectorDisplay, TwoClearsBetweenUpdatesCompareWithTheFrameLastDrawn)
{
    VectorScreen s;
    ASSERT_TRUE(s.start());
    frame(s, 120);
    VectorScreen::clear_dirty();
    // A run that is never drawn, then the same frame again.
    s.run({{200, 200, WHITE, 0}, {210, 250, WHITE, 255}});
    frame(s, 120);
    EXPECT_EQ(VectorScreen::dirty_blocks(), 0);
}

TEST(VectorDisplay, PointsThatWentAwayAreMarkedAndErased)
{
    VectorScreen s;
    ASSERT_TRUE(s.start());
    frame(s, 120);
    VectorScreen::clear_dirty();
    s.run({{8, 8, WHITE, 0}, {40, 8, WHITE, 255}});
    s.update();
    EXPECT_EQ(dirty_grid[(200 / 16) * DIRTY_GRID_PITCH + 100 / 16], 1);
    EXPECT_EQ(lit(s).size(), 33u);
}

TEST(VectorDisplay, PixelsBeyondTheListAreDrawnButNotErased)
{
    VectorScreen s;
    ASSERT_TRUE(s.start());
    vector_clear_list();
    // 3,320 full-width lines over row 0 (849,920 plots), then one line on
    // each of rows 200-239: the list is full after 80 pixels of row 200.
    vector_add_point(0, 0, 0x808080, 0);
    for (int i = 0; i < 3320; i++)
        vector_add_point(i % 2 ? 0 : s.unit(255), 0, 0x808080, 255);
    for (int y = 200; y < 240; y++) {
        vector_add_point(0, s.unit(y), 0x808080, 0);
        vector_add_point(s.unit(255), s.unit(y), 0x808080, 255);
    }
    s.update(1);
    EXPECT_EQ(vector_state.pixel_count, MAX_PIXELS);
    vector_clear_list();
    s.update();
    EXPECT_EQ(vector_state.pixel_count, 0);
    // Only the first 80 pixels of row 200 were recorded; the rest stay lit.
    EXPECT_EQ(s.lit_pixels(), 40 * 256 - 80);
}

}  // namespace
