// Pixel functions: every orientation commutes with the unrotated picture, the
// edge cases of the orientation transform, pixel widths and dirty reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>
#include <vector>

#include "graphics/drawgfx.h"
#include "graphics/gfx_recorder.h"
#include "graphics/machine_scope.h"
#include "osd/osdepend.h"

namespace {

const GfxRecording recording;

// At namespace scope because the machine is given its address. Tests that leave this board out
// expect plotting to report nothing.
const BoardSpec dirty_board = board_with_attributes(VIDEO_SUPPORTS_DIRTY);

// A bitmap of any depth, freed at the end of the scope.
struct Bitmap {
    osd_bitmap *b;
    // The extents are the stored ones, so a caller with an exchanged orientation passes the game's
    // height as w and its width as h.
    Bitmap(int w, int h, int depth) : b(osd_alloc_bitmap(w, h, depth)) {}
    ~Bitmap() { osd_free_bitmap(b); }
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;
    // Stored pixel (u, v), zero-extended.
    uint32_t at(int u, int v) const
    {
        // Depths 15 and 16 share the default case, as both are stored in 16 bits. There is no
        // range check: u and v must lie within the bitmap.
        switch (b->depth) {
        case 8:  return b->row<uint8_t>(v)[u];
        case 32: return b->row<uint32_t>(v)[u];
        default: return b->row<uint16_t>(v)[u];
        }
    }
};

// The part of a pen that survives being stored. Depth 15 gets the full 16 bits, since nothing
// masks off the top one.
uint32_t depth_mask(int depth) { return depth == 8 ? 0xffu : depth == 32 ? 0xffffffffu : 0xffffu; }

// The game picture held by a stored bitmap: every stored pixel is taken back
// through the inverse of the orientation (flips undone, then the exchange).
std::vector<uint32_t> game_view(const Bitmap &stored, int orientation, int gw, int gh)
{
    // The filler makes a game pixel that no stored pixel maps to stand out in a comparison.
    std::vector<uint32_t> view(size_t(gw) * gh, 0xdeadbeef);
    for (int v = 0; v < stored.b->height; v++)
        for (int u = 0; u < stored.b->width; u++) {
            // Flips act on stored axes, so they are undone before the exchange. With ROT90 and a
            // bitmap 7 wide, stored (1, 3) unflips to (5, 3) and exchanges to game pixel (3, 5).
            int cu = orientation & ORIENTATION_FLIP_X ? stored.b->width - 1 - u : u;
            int cv = orientation & ORIENTATION_FLIP_Y ? stored.b->height - 1 - v : v;
            const int x = orientation & ORIENTATION_SWAP_XY ? cv : cu;
            const int y = orientation & ORIENTATION_SWAP_XY ? cu : cv;
            view[size_t(y) * gw + x] = stored.at(u, v);
        }
    return view;
}

// Game width and height chosen odd and unequal so that an exchanged or
// mirrored axis cannot hide.
constexpr int GW = 13, GH = 7;

// The parameters are the depth and the orientation. dirty_reports is shared by all tests and has
// to be emptied before each one.
class OrientationCommutes : public ::testing::TestWithParam<std::tuple<int, int>> {
protected:
    void SetUp() override { dirty_reports.clear(); }
    MachineScope machine;
};

struct Box {
    int x, y, w, h;
    pen_t pen;
};
// Covers an inner box, a full-height column, the last corner pixel and a box ending at the right
// edge. The first and the last overlap at (5, 1), so drawing order matters. The pens differ in
// their low bytes and so stay distinct at depth 8.
constexpr Box boxes[] = {
    {2, 1, 4, 3, 0x11223344},
    {0, 0, 1, GH, 0x55667788},
    {GW - 1, GH - 1, 1, 1, 0x99aabbcc},
    {5, 0, 8, 2, 0xddeeff01},
};

TEST_P(OrientationCommutes, PixelsAndBoxesMapBackToTheUnrotatedPicture)
{
    const auto [depth, orientation] = GetParam();
    const bool swap = orientation & ORIENTATION_SWAP_XY;

    // The unrotated reference.
    machine.set(ROT0, depth);
    // Has to follow each machine.set(), because it picks the functions for the orientation and
    // depth in force.
    set_pixel_functions();
    Bitmap plain(GW, GH, depth);
    // The low byte, x + 13 * y + 1, runs from 1 to 91, so all pixels differ from each other and
    // from blank even at depth 8. The high half checks that 32-bit pixels keep all their bits.
    for (int y = 0; y < GH; y++)
        for (int x = 0; x < GW; x++)
            plot_pixel(plain.b, x, y, 0xa5a50000u | (y << 8) | (x + GW * y + 1));
    const std::vector<uint32_t> want_pixels = game_view(plain, ROT0, GW, GH);
    Bitmap plain_boxes(GW, GH, depth);
    for (const Box &box : boxes)
        plot_box(plain_boxes.b, box.x, box.y, box.w, box.h, box.pen);
    const std::vector<uint32_t> want_boxes = game_view(plain_boxes, ROT0, GW, GH);

    machine.set(orientation, depth);
    set_pixel_functions();
    Bitmap turned(swap ? GH : GW, swap ? GW : GH, depth);
    for (int y = 0; y < GH; y++)
        for (int x = 0; x < GW; x++)
            plot_pixel(turned.b, x, y, 0xa5a50000u | (y << 8) | (x + GW * y + 1));
    EXPECT_EQ(game_view(turned, orientation, GW, GH), want_pixels);
    // Reading back through read_pixel() checks it on its own against the unrotated picture, not
    // merely against plot_pixel() under the same orientation.
    for (int y = 0; y < GH; y++)
        for (int x = 0; x < GW; x++)
            ASSERT_EQ(read_pixel(turned.b, x, y), want_pixels[size_t(y) * GW + x]) << x << "," << y;

    Bitmap turned_boxes(swap ? GH : GW, swap ? GW : GH, depth);
    for (const Box &box : boxes)
        plot_box(turned_boxes.b, box.x, box.y, box.w, box.h, box.pen);
    EXPECT_EQ(game_view(turned_boxes, orientation, GW, GH), want_boxes);
    EXPECT_TRUE(dirty_reports.empty()) << "a board without dirty support reports nothing";
}

// The dirty forms report exactly the stored pixels they change: one point per
// plotted pixel, and for a box the bounding rectangle of what it filled.
TEST_P(OrientationCommutes, DirtyFormsReportWhatChanged)
{
    const auto [depth, orientation] = GetParam();
    const bool swap = orientation & ORIENTATION_SWAP_XY;
    machine.set(orientation, depth, &dirty_board);
    set_pixel_functions();
    Bitmap turned(swap ? GH : GW, swap ? GW : GH, depth);

    plot_pixel(turned.b, 3, 5, 7);
    ASSERT_EQ(dirty_reports.size(), 1u);
    // The report must be a single point. Looking it up in the bitmap needs no orientation formula:
    // under ROT90, game (3, 5) is stored and reported at (1, 3).
    const DirtyRect point = dirty_reports[0];
    EXPECT_EQ(point.x1, point.x2);
    EXPECT_EQ(point.y1, point.y2);
    EXPECT_EQ(turned.at(point.x1, point.y1), 7u);

    for (const Box &box : boxes) {
        // A new bitmap for each box keeps earlier fills out of the bounding rectangle.
        Bitmap fresh(turned.b->width, turned.b->height, depth);
        dirty_reports.clear();
        plot_box(fresh.b, box.x, box.y, box.w, box.h, box.pen);
        ASSERT_EQ(dirty_reports.size(), 1u) << "one report per box";
        // Starts inside out, minimum at the extents and maximum at -1, so that the first matching
        // pixel sets all four edges.
        DirtyRect filled{fresh.b->width, fresh.b->height, -1, -1};
        for (int v = 0; v < fresh.b->height; v++)
            for (int u = 0; u < fresh.b->width; u++)
                if (fresh.at(u, v) == (box.pen & depth_mask(depth))) {
                    filled.x1 = std::min(filled.x1, u);
                    filled.y1 = std::min(filled.y1, v);
                    filled.x2 = std::max(filled.x2, u);
                    filled.y2 = std::max(filled.y2, v);
                }
        EXPECT_EQ(dirty_reports[0], filled) << "box at " << box.x << "," << box.y;
    }
}

// mark_dirty takes a game rectangle on the screen bitmap and reports the
// stored rectangle that the same game pixels occupy.
TEST_P(OrientationCommutes, MarkDirtyReportsTheStoredRectangle)
{
    const auto [depth, orientation] = GetParam();
    const bool swap = orientation & ORIENTATION_SWAP_XY;
    // Without the dirty board plot_box() reports nothing, so the single report expected below
    // comes from mark_dirty() alone.
    machine.set(orientation, depth);
    set_pixel_functions();
    Bitmap screen(swap ? GH : GW, swap ? GW : GH, depth);
    Machine->scrbitmap = screen.b;
    const Box &box = boxes[0];
    plot_box(screen.b, box.x, box.y, box.w, box.h, 1);
    // The corners are inclusive, hence the - 1: a box 4 wide from column 2 ends at column 5.
    mark_dirty(box.x, box.y, box.x + box.w - 1, box.y + box.h - 1);
    ASSERT_EQ(dirty_reports.size(), 1u);
    const DirtyRect r = dirty_reports[0];
    for (int v = 0; v < screen.b->height; v++)
        for (int u = 0; u < screen.b->width; u++) {
            // Comparing for equality checks both directions: no filled pixel lies outside the
            // reported rectangle and no blank one inside it.
            const bool in_rect = u >= r.x1 && u <= r.x2 && v >= r.y1 && v <= r.y2;
            ASSERT_EQ(in_rect, screen.at(u, v) == 1) << u << "," << v;
        }
}

// Three depths times orientations 0 to 7 make 24 runs of each test; the upper bound of Range is
// excluded.
INSTANTIATE_TEST_SUITE_P(DepthsAndOrientations, OrientationCommutes,
                         ::testing::Combine(::testing::Values(8, 16, 32), ::testing::Range(0, 8)));

class PixelEdges : public ::testing::Test {
protected:
    void SetUp() override { dirty_reports.clear(); }
    MachineScope machine;
};

TEST_F(PixelEdges, TurnedScreenCorners)
{
    // A 256 x 224 game shown turned: the stored bitmap is 224 wide, 256 high.
    struct Case {
        int orientation, x, y, column, row;
    };
    // Axes are exchanged first and the flip then applies to the stored axis. With ROT90, game (0,
    // 0) goes to column 224 - 1 - 0 = 223, row 0; ROT270 flips the rows instead and gives column
    // 0, row 255.
    constexpr Case cases[] = {
        {ROT90, 0, 0, 223, 0},
        {ROT90, 255, 223, 0, 255},
        {ROT270, 0, 0, 0, 255},
        {ROT270, 255, 223, 223, 0},
        {ORIENTATION_SWAP_XY | ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y, 0, 0, 223, 255},
    };
    for (const Case &c : cases) {
        machine.set(c.orientation, 16);
        set_pixel_functions();
        Bitmap screen(224, 256, 16);
        plot_pixel(screen.b, c.x, c.y, 0x4321);
        EXPECT_EQ(screen.at(c.column, c.row), 0x4321u) << "orientation " << c.orientation << " at " << c.x << "," << c.y;
    }
}

TEST_F(PixelEdges, PensAreTruncatedAndReadBackZeroExtended)
{
    struct Case {
        int depth;
        pen_t pen, stored;
    };
    // The pens with their top stored bit set, such as 0xff at depth 8, would show a read that
    // extends the sign. At depth 15, 0x18000 loses bit 16 but keeps bit 15.
    constexpr Case cases[] = {
        {8, 0x1234, 0x34}, {8, 0xff, 0xff}, {15, 0x18000, 0x8000},
        {16, 0x8000, 0x8000}, {32, 0xfedcba98, 0xfedcba98},
    };
    for (const Case &c : cases) {
        machine.set(ROT0, c.depth);
        set_pixel_functions();
        Bitmap b(4, 4, c.depth);
        plot_pixel(b.b, 1, 2, c.pen);
        EXPECT_EQ(b.at(1, 2), c.stored) << "depth " << c.depth;
        EXPECT_EQ(read_pixel(b.b, 1, 2), c.stored) << "depth " << c.depth;
    }
}

TEST_F(PixelEdges, SwappedBoxFillsAndReportsTheExchangedRectangle)
{
    machine.set(ORIENTATION_SWAP_XY, 16, &dirty_board);
    set_pixel_functions();
    Bitmap b(64, 64, 16);
    plot_box(b.b, 10, 20, 3, 2, 9);
    for (int v = 0; v < 64; v++)
        for (int u = 0; u < 64; u++) {
            // Game columns 10-12 become stored rows 10-12 and game rows 20-21 become stored
            // columns 20-21, so a box 3 wide and 2 high is stored 2 wide and 3 high.
            const bool in_box = u >= 20 && u <= 21 && v >= 10 && v <= 12;
            ASSERT_EQ(b.at(u, v), in_box ? 9u : 0u) << u << "," << v;
        }
    ASSERT_EQ(dirty_reports.size(), 1u);
    EXPECT_EQ(dirty_reports[0], (DirtyRect{20, 10, 21, 12}));
}

TEST_F(PixelEdges, EmptyBoxesChangeAndReportNothing)
{
    machine.set(ROT90, 8, &dirty_board);
    set_pixel_functions();
    Bitmap b(16, 16, 8);
    // Zero and negative sizes are tried on each axis separately, so a check of only one axis would
    // be noticed.
    for (auto [w, h] : {std::pair{0, 3}, {3, 0}, {-1, 4}, {4, -1}})
        plot_box(b.b, 2, 2, w, h, 0xff);
    for (int v = 0; v < 16; v++)
        for (int u = 0; u < 16; u++)
            ASSERT_EQ(b.at(u, v), 0u);
    EXPECT_TRUE(dirty_reports.empty());
}

TEST_F(PixelEdges, MarkDirtyWithBothFlips)
{
    machine.set(ROT180, 16);
    set_pixel_functions();
    Bitmap screen(320, 240, 16);
    Machine->scrbitmap = screen.b;
    mark_dirty(5, 6, 7, 8);
    ASSERT_EQ(dirty_reports.size(), 1u);
    // Each flip turns the far edge into the near one: columns 5-7 become 319 - 7 = 312 to 319 - 5
    // = 314, rows 6-8 become 239 - 8 = 231 to 239 - 6 = 233.
    EXPECT_EQ(dirty_reports[0], (DirtyRect{312, 231, 314, 233}));

    Machine->scrbitmap = nullptr;  // no screen yet: nothing to report against
    mark_dirty(5, 6, 7, 8);
    EXPECT_EQ(dirty_reports.size(), 1u);
}

// Coordinates off the bitmap never reach memory beyond it: a point is
// dropped, a read gives 0, a box is cut to the bitmap and reports the cut part.
TEST_F(PixelEdges, StrayCoordinatesStayInsideTheBitmap)
{
    machine.set(ROT90, 32, &dirty_board);
    set_pixel_functions();
    Bitmap b(8, 10, 32);  // a 10 x 8 game
    // Each point lies outside the 10 x 8 game on one axis, either just past an edge or far enough
    // away to land well beyond the guard.
    for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {10, 0}, {0, 8}, {-100000, 5}, {3, 1 << 30}})
        plot_pixel(b.b, x, y, 0xffffffff);
    EXPECT_TRUE(dirty_reports.empty());
    // The scan includes the guard band around the bitmap, where a stray write next to an edge
    // would land.
    for (int v = -BITMAP_GUARD; v < 10 + BITMAP_GUARD; v++)
        for (int u = -BITMAP_GUARD; u < 8 + BITMAP_GUARD; u++)
            ASSERT_EQ(b.b->row<uint32_t>(v)[u], 0u) << u << "," << v;
    // Under ROT90 game (-1, 0) maps to column 8 - 1 - 0 = 7, row -1. The planted value would come
    // back from a read that skipped the range check.
    b.b->row<uint32_t>(-1)[7] = 0x77;  // a guard pixel right next to game (-1, 0)
    EXPECT_EQ(read_pixel(b.b, -1, 0), 0u);

    plot_box(b.b, 8, 6, 1000, 1000, 5);  // game columns 8-9, rows 6-7 lie inside
    ASSERT_EQ(dirty_reports.size(), 1u);
    // Rows 6-7 flip to stored columns 1-0 and columns 8-9 become stored rows 8-9. The report must
    // cover these four pixels, not the 1000 x 1000 that were asked for.
    EXPECT_EQ(dirty_reports[0], (DirtyRect{0, 8, 1, 9}));
    int written = 0;
    // Counting over the guard band as well shows that the cut box wrote nothing beyond its four
    // pixels.
    for (int v = -BITMAP_GUARD; v < 10 + BITMAP_GUARD; v++)
        for (int u = -BITMAP_GUARD; u < 8 + BITMAP_GUARD; u++)
            written += b.b->row<uint32_t>(v)[u] == 5;
    EXPECT_EQ(written, 4);
    for (int y = 6; y < 8; y++)
        for (int x = 8; x < 10; x++)
            EXPECT_EQ(read_pixel(b.b, x, y), 5u);
}

TEST(PixelTables, EveryMemberIsFilledAndNamedByItsOrientation)
{
    const PlotPixelTable *plots[] = {&plot_pixel_8_procs,  &plot_pixel_8_dirty_procs,  &plot_pixel_16_procs,
                                     &plot_pixel_16_dirty_procs, &plot_pixel_32_procs, &plot_pixel_32_dirty_procs};
    const PlotBoxTable *boxes_[] = {&plot_box_8_procs,  &plot_box_8_dirty_procs,  &plot_box_16_procs,
                                    &plot_box_16_dirty_procs, &plot_box_32_procs, &plot_box_32_dirty_procs};
    const ReadPixelTable *reads[] = {&read_pixel_8_procs, &read_pixel_16_procs, &read_pixel_32_procs};
    // The tables are indexed directly by the orientation's value, 0 to 7, so an empty entry would
    // mean a call through a null pointer for that orientation.
    for (int o = 0; o < 8; o++) {
        for (auto *t : plots)
            EXPECT_NE((*t)[o], nullptr);
        for (auto *t : boxes_)
            EXPECT_NE((*t)[o], nullptr);
        for (auto *t : reads)
            EXPECT_NE((*t)[o], nullptr);
        EXPECT_NE(mark_dirty_procs[o], nullptr);
    }
    // Ties names to indices: ROT90 is the exchange with a flip of x, ROT270 the exchange with a
    // flip of y, and 7 has all three bits set. Reordering a table would break this without leaving
    // any entry empty.
    EXPECT_EQ(plot_pixel_8_n, plot_pixel_8_procs[0]);
    EXPECT_EQ(plot_pixel_32_s_fx, plot_pixel_32_procs[ROT90]);
    EXPECT_EQ(read_pixel_16_s_fy, read_pixel_16_procs[ROT270]);
    EXPECT_EQ(mark_dirty_s_fxy, mark_dirty_procs[7]);
    // Distinct orientations are distinct members.
    for (int a = 0; a < 8; a++)
        for (int b = a + 1; b < 8; b++)
            EXPECT_NE(plot_box_16_procs[a], plot_box_16_procs[b]);
}

}  // namespace
