// The VESA screen blitters and the frame-copy loops against a naive reference
// picture: every cell of the four tables, the dirty walk on a sentinel-filled
// screen, the copy path against the line path and the banked fallback, the
// page flips, and the clipping at the screen line and the end of memory.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "blit_fixture.h"
#include "core/driver.h"
#include "frontend/config.h"
#include "osd/osdepend.h"
#include "support/png_picture.h"

using namespace blit_test;

// The program of this test has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

namespace {

// The cells as the blitter tables lay them out: per size, whether it has
// members, and what its scanline cells hold.
enum ScanCell { NONE, PLAIN, SCAN };
struct SizeRow {
    int x, y;
    bool members;
    ScanCell scan;
};
constexpr SizeRow sizes[] = {
    {1, 1, true, PLAIN}, {1, 2, true, SCAN}, {1, 3, false, NONE}, {2, 1, true, PLAIN},
    {2, 2, true, SCAN},  {2, 3, true, SCAN}, {3, 1, true, NONE},  {3, 2, true, SCAN},
    {3, 3, true, SCAN},  {4, 1, false, NONE}, {4, 2, true, SCAN}, {4, 3, true, SCAN},
};
const char *const tags[] = {"vesa8", "vesa16", "vesa16pal", "vesa32"};

struct Cell {
    int x, y, written;   // written 0: the undefined blitter
    bool scan, dirty;
};
Cell cell_of(int c)
{
    const SizeRow &row = sizes[c / 4];
    const bool scan = c & 2;
    Cell cell{row.x, row.y, row.y, scan, bool(c & 1)};
    if (!row.members || (scan && row.scan == NONE))
        cell.written = 0;
    else if (scan && row.scan == SCAN)
        cell.written = row.y - 1;
    return cell;
}

class VesaBlit : public ::testing::Test {
protected:
    void SetUp() override
    {
        lookup_.resize(65536);
        std::mt19937 rng(7);
        for (auto &e : lookup_)
            e = (rng() & 0xffff) * 0x10001;
        pal16_lookup = lookup_.data();
        std::memset(dirty_grid, 0, sizeof dirty_grid);
        use_mmx_copy = 0;
        cfg_triplebuffer = 0;
        triplebuffer_page_x = 0;
        // A shown window that ends inside a block row and a block column.
        gfx_display_columns = 36;
        gfx_display_lines = 20;
        gfx_xoffset = 8;
        gfx_yoffset = 3;
        skipcolumns = 5;
        skiplines = 2;
    }
    void TearDown() override
    {
        pal16_lookup = nullptr;
        for (auto *b : bitmaps_)
            osd_free_bitmap(b);
    }
    osd_bitmap *bitmap_for(int format)
    {
        osd_bitmap *b = osd_alloc_bitmap(48, 28, bytes_of(format) * 8);
        fill_random(b, format, 65536, 11 + format);
        bitmaps_.push_back(b);
        return b;
    }
    static constexpr int screen_width = 8 + 4 * 36 + 8;
    static constexpr int screen_height = 3 + 3 * 20 + 2;
    std::vector<uint32_t> lookup_;
    std::vector<osd_bitmap *> bitmaps_;
};

std::string member_name(int t, int c)
{
    const Cell cell = cell_of(c);
    char name[64];
    std::snprintf(name, sizeof name, "blitscreen_dirty%d_%s_%dx%d%s", int(cell.dirty), tags[t], cell.x, cell.y,
                  cell.written < cell.y ? "_scan" : "");
    return name;
}

auto everything = [](int, int) { return true; };

TEST_F(VesaBlit, EveryCellMatchesTheReferenceOnEveryPath)
{
    for (int t = 0; t < BLIT_TABLE_COUNT; t++) {
        osd_bitmap *bitmap = bitmap_for(t);
        for (int c = 0; c < UPDATE_SCREEN_CELLS; c++) {
            SCOPED_TRACE(std::string(tags[t]) + " cell " + std::to_string(c));
            const Cell cell = cell_of(c);
            const ScreenBlitter member = update_screen_tables[t][c];
            if (!cell.written) {
                EXPECT_EQ(member, update_screen_undefined);
                continue;
            }
            ASSERT_NE(member, update_screen_undefined);
            EXPECT_EQ(screen_blitter_name(member), member_name(t, c));
            if (cell.dirty) {
                // An all-dirty grid draws the whole frame.
                std::memset(dirty_grid, 1, sizeof dirty_grid);
                TestScreen screen(screen_width, screen_height, bytes_of(t), true);
                member(bitmap);
                EXPECT_EQ(screen.prepares(), 1);
                EXPECT_TRUE(screen.memory() ==
                            reference_picture(screen, bitmap, t, cell.x, cell.y, cell.written, 0, everything));
                continue;
            }
            // The line path, the copy loop on a linear buffer and the copy
            // forced on a banked mode, which must take the line path.
            const struct {
                bool linear;
                int mmx;
                int line_calls;
            } paths[] = {
                {true, 0, gfx_display_lines * cell.written},
                {true, 1, 2},
                {false, 1, gfx_display_lines * cell.written},
            };
            for (const auto &path : paths) {
                SCOPED_TRACE("linear " + std::to_string(path.linear) + " copy " + std::to_string(path.mmx));
                use_mmx_copy = path.mmx;
                TestScreen screen(screen_width, screen_height, bytes_of(t), path.linear);
                member(bitmap);
                EXPECT_EQ(screen.prepares(), 1);
                EXPECT_EQ(screen.line_calls(), path.line_calls);
                EXPECT_TRUE(screen.memory() ==
                            reference_picture(screen, bitmap, t, cell.x, cell.y, cell.written, 0, everything));
            }
            use_mmx_copy = 0;
        }
    }
}

TEST_F(VesaBlit, DirtyMembersWriteOnlyTheMarkedBlocks)
{
    std::mt19937 rng(3);
    for (int r = 0; r < 2; r++)
        for (int q = 0; q < 3; q++)
            dirty_grid[r * DIRTY_GRID_PITCH + q] = rng() & 1;
    dirty_grid[0] = 1;   // at least one block, and the block cut at column 36
    dirty_grid[2] = 1;
    auto marked = [](int x, int y) { return dirty_grid[(y / 16) * DIRTY_GRID_PITCH + x / 16] != 0; };
    for (int t = 0; t < BLIT_TABLE_COUNT; t++) {
        osd_bitmap *bitmap = bitmap_for(t);
        for (int c = 1; c < UPDATE_SCREEN_CELLS; c += 2) {
            const Cell cell = cell_of(c);
            if (!cell.written)
                continue;
            SCOPED_TRACE(member_name(t, c));
            TestScreen screen(screen_width, screen_height, bytes_of(t), true);
            update_screen_tables[t][c](bitmap);
            EXPECT_TRUE(screen.memory() ==
                        reference_picture(screen, bitmap, t, cell.x, cell.y, cell.written, 0, marked));
        }
    }
}

TEST_F(VesaBlit, DirtyWalkJoinsNeighbouringBlocksAndSkipsACleanGrid)
{
    gfx_display_columns = 64;
    gfx_display_lines = 16;
    osd_bitmap *bitmap = bitmap_for(BLIT_TABLE_VESA8);
    const ScreenBlitter member = update_screen_tables[BLIT_TABLE_VESA8][1];   // 1x1 dirty
    {
        TestScreen screen(screen_width, screen_height, 1, true);
        member(bitmap);
        EXPECT_EQ(screen.line_calls(), 0);
        EXPECT_TRUE(screen.memory() == std::vector<uint8_t>(screen.memory().size(), SENTINEL));
    }
    // Blocks 0, 1 and 3: one run of 32 pixels and one of 16, one line each per row.
    dirty_grid[0] = dirty_grid[1] = dirty_grid[3] = 1;
    TestScreen screen(screen_width, screen_height, 1, true);
    member(bitmap);
    EXPECT_EQ(screen.line_calls(), 2 * 16);
}

TEST_F(VesaBlit, TripleBufferingDrawsAndShowsThePagesInTurn)
{
    constexpr int page = 64;
    triplebuffer_page_width = page;
    osd_bitmap *bitmap = bitmap_for(BLIT_TABLE_VESA16);
    const ScreenBlitter member = update_screen_tables[BLIT_TABLE_VESA16][0];
    TestScreen screen(3 * page, screen_height, 2, true);
    member(bitmap);   // triple buffering off: page 0, no flip
    EXPECT_EQ(triplebuffer_page_x, 0);
    EXPECT_TRUE(screen.starts().empty());

    cfg_triplebuffer = 1;
    const int pages[] = {0, page, 2 * page, 0};
    for (int frame = 0; frame < 4; frame++) {
        SCOPED_TRACE(frame);
        use_mmx_copy = frame & 1;
        screen.reset();
        member(bitmap);
        EXPECT_TRUE(screen.memory() == reference_picture(screen, bitmap, BLIT_TABLE_VESA16, 1, 1, 1, pages[frame],
                                                         everything));
        ASSERT_EQ(screen.starts().size(), size_t(frame + 1));
        EXPECT_EQ(screen.starts().back(), std::make_pair(pages[frame], 0));
    }
    // The dirty-block members draw at page 0 and never flip.
    std::memset(dirty_grid, 1, sizeof dirty_grid);
    screen.reset();
    update_screen_tables[BLIT_TABLE_VESA16][1](bitmap);
    EXPECT_EQ(screen.starts().size(), 4u);
    EXPECT_TRUE(screen.memory() == reference_picture(screen, bitmap, BLIT_TABLE_VESA16, 1, 1, 1, 0, everything));
}

// The column count rounded up to a multiple of 4 can reach past the screen
// line at 3x and 4x, and a window placed low can reach past display memory:
// neither path writes there; the shown 4-pixel groups that fit are drawn.
TEST_F(VesaBlit, NothingIsWrittenPastALineOrPastDisplayMemory)
{
    constexpr int width = 320, height = 40;
    gfx_display_columns = 108;   // 106 fit at 3x
    gfx_display_lines = 24;      // 48 lines at 2x, 40 exist
    gfx_xoffset = 0;
    gfx_yoffset = 0;
    skipcolumns = 0;
    skiplines = 0;
    osd_bitmap *bitmap = osd_alloc_bitmap(120, 30, 8);
    bitmaps_.push_back(bitmap);
    fill_random(bitmap, BLIT_TABLE_VESA8, 256, 5);
    const int cell = 2 * 12 + 1 * 4;   // 3x2, whole
    for (int mmx = 0; mmx < 2; mmx++) {
        for (int dirty = 0; dirty < 2; dirty++) {
            SCOPED_TRACE("copy " + std::to_string(mmx) + " dirty " + std::to_string(dirty));
            use_mmx_copy = mmx;
            std::memset(dirty_grid, dirty, sizeof dirty_grid);
            TestScreen screen(width, height, 1, true);
            update_screen_tables[BLIT_TABLE_VESA8][cell + dirty](bitmap);
            auto expected =
                reference_picture(screen, bitmap, BLIT_TABLE_VESA8, 3, 2, 2, 0, [](int x, int y) {
                    return x < 104 && y < 20;
                });
            EXPECT_TRUE(screen.memory() == expected);
        }
    }
}

// The main road: a 384 x 224 palette picture doubled with scanlines into an
// 800 x 600 16-bit screen, left in the test pictures as screen_blit_2x2_scan.png for people.
TEST_F(VesaBlit, MainRoadPictureWithScanlines)
{
    gfx_display_columns = 384;
    gfx_display_lines = 224;
    gfx_xoffset = 16;
    gfx_yoffset = 76;
    skipcolumns = skiplines = 0;
    osd_bitmap *bitmap = osd_alloc_bitmap(384, 224, 16);
    bitmaps_.push_back(bitmap);
    // Pens 0-63 in diagonal bands through a lookup of 5-6-5 colours.
    for (int pen = 0; pen < 64; pen++) {
        const uint32_t red = (pen & 3) * 10, green = (pen >> 2 & 3) * 21, blue = (pen >> 4) * 10;
        const uint32_t pixel = red << 11 | green << 5 | blue;
        lookup_[pen] = pixel * 0x10001;
    }
    for (int y = 0; y < 224; y++)
        for (int x = 0; x < 384; x++)
            bitmap->row<uint16_t>(y)[x] = uint16_t((x + y) / 8 % 64);
    use_mmx_copy = 1;
    TestScreen screen(800, 600, 2, true);
    update_screen_tables[BLIT_TABLE_VESA16PAL][18](bitmap);
    EXPECT_TRUE(screen.memory() == reference_picture(screen, bitmap, BLIT_TABLE_VESA16PAL, 2, 2, 1, 0, everything));

    std::vector<uint8_t> rgb(800 * 600 * 3);
    for (int y = 0; y < 600; y++)
        for (int x = 0; x < 800; x++) {
            uint16_t p;
            std::memcpy(&p, screen.memory().data() + size_t(y) * screen.pitch() + 2 * x, 2);
            if (p == (SENTINEL << 8 | SENTINEL))
                p = 0;
            uint8_t *out = &rgb[(size_t(y) * 800 + x) * 3];
            out[0] = uint8_t((p >> 11) << 3);
            out[1] = uint8_t((p >> 5 & 63) << 2);
            out[2] = uint8_t((p & 31) << 3);
        }
    EXPECT_EQ(png_picture_write(test_picture_path("screen_blit_2x2_scan.png").c_str(), 800, 600, rgb.data()), 1);
}

TEST_F(VesaBlit, EveryFrameCopyLoopMatchesTheReference)
{
    for (int t = 0; t < BLIT_TABLE_COUNT; t++) {
        osd_bitmap *bitmap = bitmap_for(t);
        const int b = bytes_of(t);
        for (int i = 0; i < FRAME_COPY_LOOPS; i++) {
            const int x = i / 8 + 1, y = i % 8 / 2 + 1;
            const bool scan = i & 1;
            char name[40];
            std::snprintf(name, sizeof name, "mmxblit_%dx%d%s_%s", x, y, scan ? "_scan" : "",
                          t == 0 ? "8" : t == 1 ? "16" : t == 2 ? "16pal" : "32");
            SCOPED_TRACE(name);
            EXPECT_STREQ(frame_copy_name(t, i), name);
            TestScreen screen(8 + 4 * 36 + 8, 3 + 4 * 20 + 2, b, true);
            std::vector<uint8_t> &memory = const_cast<std::vector<uint8_t> &>(screen.memory());
            frame_copy_loops[t][i](gfx_display_columns * b / 4, gfx_display_lines,
                                   bitmap->line[skiplines] + skipcolumns * b, int(bitmap->line[1] - bitmap->line[0]),
                                   memory.data() + size_t(gfx_yoffset) * screen.pitch() + gfx_xoffset * b,
                                   screen.pitch());
            const int written = y > 1 && scan ? y - 1 : y;
            EXPECT_TRUE(memory == reference_picture(screen, bitmap, t, x, y, written, 0, everything));
        }
    }
}

}  // namespace
