// Bitmaps with guard margins and the dirty grid.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "osd/osdepend.h"
#include "support/capture.h"

namespace {

// The stride is the width rounded up to a multiple of 8, plus 16 guard pixels on each side: 1
// gives 8 + 32 = 40, 9 gives 16 + 32 = 48 and 320 gives 352.
struct StrideCase {
    int width;
    int stride_pixels;
};

class BitmapStride : public ::testing::TestWithParam<StrideCase> {};

TEST_P(BitmapStride, SamePixelPitchAtEveryDepth)
{
    const auto [width, stride] = GetParam();
    for (int depth : {8, 15, 16, 32}) {
        osd_bitmap *b = osd_alloc_bitmap(width, 4, depth);
        ASSERT_NE(b, nullptr);
        // Depth 15 takes two bytes a pixel, like 16.
        const int bpp = depth == 8 ? 1 : depth == 32 ? 4 : 2;
        EXPECT_EQ(b->line[1] - b->line[0], stride * bpp) << "depth " << depth;
        // The bitmap has 4 lines, so line[4] is already a guard row and must keep the same pitch.
        EXPECT_EQ(b->line[4] - b->line[3], stride * bpp);
        osd_free_bitmap(b);
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, BitmapStride,
                         ::testing::Values(StrideCase{1, 40}, StrideCase{8, 40}, StrideCase{9, 48},
                                           StrideCase{320, 352}),
                         [](const auto &info) { return "width" + std::to_string(info.param.width); });

TEST(Bitmap, GuardRowsAndColumnsAreAddressableAndZero)
{
    osd_bitmap *b = osd_alloc_bitmap(320, 224, 16);
    ASSERT_NE(b, nullptr);
    // 352 pixels of two bytes each.
    EXPECT_EQ(b->line[1] - b->line[0], 704);
    EXPECT_EQ(b->width, 320);
    EXPECT_EQ(b->height, 224);
    EXPECT_EQ(b->depth, 16);
    // line[-16] is the block's first row, 16 pixels in.
    EXPECT_EQ(b->line[-16], static_cast<uint8_t *>(b->pixel_block) + 32);
    for (int y = -16; y < 224 + 16; y++) {
        const uint16_t *row = b->row<uint16_t>(y);
        for (int x = -16; x < 320 + 16; x++)
            ASSERT_EQ(row[x], 0) << x << "," << y;
    }
    // Writing into every margin stays inside the block (checked by ASan).
    b->row<uint16_t>(-16)[-16] = 1;
    // The last guard pixel: 224 + 15 down and 320 + 15 across.
    b->row<uint16_t>(239)[335] = 1;
    osd_free_bitmap(b);
}

TEST(Bitmap, UnknownDepthIsLoggedAndRefused)
{
    // Must exist before the call, so that the message lands in it.
    ErrorLogCapture log;
    EXPECT_EQ(osd_alloc_bitmap(10, 10, 24), nullptr);
    EXPECT_EQ(log.text(), "osd_alloc_bitmap() unknown depth 24\n");
    osd_free_bitmap(nullptr);  // ignored
}

// The tests share the global grid and display window, so each starts from a clear grid and a 320 x
// 224 window, which is 20 x 14 blocks of 16 pixels.
class DirtyGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::memset(dirty_grid, 0, sizeof dirty_grid);
        use_dirty = 1;
        skipcolumns = skiplines = 0;
        gfx_display_columns = 320;
        gfx_display_lines = 224;
    }
    void TearDown() override { use_dirty = 0; }
    // Adds up the whole grid, so a stray mark far from the expected block shows too. The sum is a
    // count only while marks are 1.
    int marked() const
    {
        int n = 0;
        for (uint8_t b : dirty_grid)
            n += b;
        return n;
    }
};

TEST_F(DirtyGrid, MarksBlocksFromTheRectangleCorner)
{
    osd_mark_dirty(0, 0, 0, 0);
    EXPECT_EQ(dirty_grid[0], 1);
    EXPECT_EQ(marked(), 1);

    std::memset(dirty_grid, 0, sizeof dirty_grid);
    osd_mark_dirty(0, 0, 15, 0);
    // The far edge is rounded up to the next block: 15 reaches block 1 although pixels 0 to 15 all
    // lie in block 0, and 31 reaches block 2. Only a far edge of 0 stays within one block.
    EXPECT_EQ(marked(), 2);
    EXPECT_EQ(dirty_grid[1], 1);

    std::memset(dirty_grid, 0, sizeof dirty_grid);
    osd_mark_dirty(0, 0, 31, 0);
    EXPECT_EQ(marked(), 3);
}

TEST_F(DirtyGrid, WholeRangeMarksOneBeyondTheArea)
{
    // The far corner is cut to the display window first, then the same rounding adds column 20 and
    // row 14. The loops go one further each way to show that marking stops there.
    osd_mark_dirty(0, 0, 65535, 65535);
    // 20 x 14 blocks of the area, plus one row and one column beyond.
    for (int row = 0; row < 16; row++)
        for (int col = 0; col < 22; col++)
            EXPECT_EQ(dirty_grid[row * 256 + col], row <= 14 && col <= 20 ? 1 : 0) << row << "," << col;
}

TEST_F(DirtyGrid, OutsideTheAreaOrDirtyOffMarksNothing)
{
    osd_mark_dirty(320, 0, 400, 10);
    osd_mark_dirty(0, 224, 10, 300);
    osd_mark_dirty(-50, -50, -1, -1);
    EXPECT_EQ(marked(), 0);
    use_dirty = 0;
    osd_mark_dirty(0, 0, 100, 100);
    EXPECT_EQ(marked(), 0);
}

TEST_F(DirtyGrid, SkippedColumnsAndLinesShiftTheRectangle)
{
    skipcolumns = 16;
    skiplines = 32;
    // Less the skipped 16 columns and 32 lines, this is the single pixel 0,0 of the window.
    osd_mark_dirty(16, 32, 16, 32);
    EXPECT_EQ(dirty_grid[0], 1);
    EXPECT_EQ(marked(), 1);
}

}  // namespace
