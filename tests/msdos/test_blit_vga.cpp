// The VGA register-mode blitters on a small VGA of the test's own: chained
// memory in the 64 KB window, four planes behind the sequencer's map mask,
// the CRTC start address and the display-off bit. Checked: the chained
// picture and its dirty blocks, the planar plane bytes, every second row with
// `half`, the page order and the flip done with interrupts off after the
// display-off bit.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/driver.h"
#include "osd/msdos/blit.h"
#include "osd/pc/pc_io.h"
#include "osd/osdepend.h"

// The program of this test has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

namespace {

constexpr uint8_t SENTINEL = 0x5a;

struct Flip {
    int start;
    bool waited;     // the display-off bit was seen just before
    bool disabled;   // interrupts were off for both writes
};

// The VGA as the blitters see it through pc_io.
struct SmallVga {
    bool chained = true;
    std::vector<uint8_t> window = std::vector<uint8_t>(0x10000, SENTINEL);   // chained
    std::vector<uint8_t> planes[4];
    int map_mask = 0xf;
    int crtc[0x20] = {};
    int status_reads = 0;
    bool display_off_seen = false;
    bool interrupts_off = false;
    bool high_written_off = false;
    std::vector<Flip> flips;
    PcIo io{};

    SmallVga()
    {
        for (auto &p : planes)
            p.assign(0x10000, SENTINEL);
        io.memory_write = [](uint32_t address, const uint8_t *bytes, int count) { vga->write(address, bytes, count); };
        io.outportw = [](int port, int value) { vga->outw(port, value); };
        io.inportb = [](int port) { return vga->in(port); };
        io.disable_interrupts = [] { vga->interrupts_off = true; };
        io.enable_interrupts = [] { vga->interrupts_off = false; };
        vga = this;
        saved = pc_io;
        pc_io = &io;
    }
    ~SmallVga()
    {
        pc_io = saved;
        vga = nullptr;
    }
    PcIo *saved;
    void write(uint32_t address, const uint8_t *bytes, int count)
    {
        ASSERT_GE(address, 0xa0000u);
        const uint32_t offset = address - 0xa0000;
        ASSERT_LE(offset + count, 0x10000u) << "write past the window";
        for (int i = 0; i < count; i++) {
            if (chained)
                window[offset + i] = bytes[i];
            else
                for (int p = 0; p < 4; p++)
                    if (map_mask & 1 << p)
                        planes[p][offset + i] = bytes[i];
        }
        display_off_seen = false;
    }
    void outw(int port, int value)
    {
        const int index = value & 0xff, data = value >> 8 & 0xff;
        if (port == 0x3c4 && index == 2)
            map_mask = data;
        if (port != 0x3d4)
            return;
        crtc[index & 0x1f] = data;
        if (index == 0x0c)
            high_written_off = interrupts_off;
        if (index == 0x0d)
            flips.push_back({crtc[0x0c] << 8 | data, display_off_seen, interrupts_off && high_written_off});
    }
    int in(int port)
    {
        if (port != 0x3da)
            return 0xff;
        // The display-off bit comes on at every third read.
        const bool off = ++status_reads % 3 == 0;
        display_off_seen = off;
        return off ? 1 : 0;
    }
    static inline SmallVga *vga = nullptr;
};

class VgaBlit : public ::testing::Test {
protected:
    void SetUp() override
    {
        bitmap_ = osd_alloc_bitmap(320, 240, 8);
        std::mt19937 rng(9);
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                bitmap_->line[y][x] = uint8_t(rng());
        std::memset(dirty_grid, 0, sizeof dirty_grid);
        unchained_page = -1;
        unchained_page_count = 2;
        unchained_page_size = 32768;
        half = 0;
        skipcolumns = 3;
        skiplines = 1;
    }
    void TearDown() override { osd_free_bitmap(bitmap_); }
    uint8_t shown(int x, int y) const { return bitmap_->line[skiplines + y][skipcolumns + x]; }
    void geometry(int width, int columns, int lines, int xoffset, int yoffset)
    {
        gfx_width = width;
        gfx_display_columns = columns;
        gfx_display_lines = lines;
        gfx_xoffset = xoffset;
        gfx_yoffset = yoffset;
    }
    // The chained screen the blit must leave: shown pixels that `drawn`
    // accepts and that fit on the line, the sentinel elsewhere.
    template <class Drawn> std::vector<uint8_t> chained_picture(Drawn drawn) const
    {
        std::vector<uint8_t> expected(0x10000, SENTINEL);
        for (int y = 0; y < gfx_display_lines; y++)
            for (int x = 0; x < gfx_display_columns && gfx_xoffset + x < gfx_width; x++)
                if (drawn(x, y))
                    expected[size_t(gfx_yoffset + y) * gfx_width + gfx_xoffset + x] = shown(x, y);
        return expected;
    }
    // One page of the planar screen: plane p, byte of column x of plane line l
    // is the pixel at column 4x + p of bitmap row l << half.
    template <class Drawn> void expect_page(const SmallVga &vga, int page, Drawn drawn) const
    {
        const int length = gfx_width / 4;
        for (int p = 0; p < 4; p++)
            for (int l = 0; l < gfx_display_lines >> half; l++)
                for (int i = 0; i < gfx_display_columns / 4; i++) {
                    const size_t at = size_t(page) * unchained_page_size + gfx_xoffset / 4 +
                                      size_t((gfx_yoffset >> half) + l) * length + i;
                    const int x = 4 * i + p, y = l << half;
                    const uint8_t want = drawn(x, y) ? shown(x, y) : SENTINEL;
                    ASSERT_EQ(vga.planes[p][at], want) << "page " << page << " plane " << p << " line " << l
                                                       << " byte " << i;
                }
    }
    osd_bitmap *bitmap_ = nullptr;
};

auto everything = [](int, int) { return true; };

TEST_F(VgaBlit, ChainedWholeFrameAndDirtyBlocks)
{
    struct Case {
        int width, columns, lines, xoffset, yoffset;
    } cases[] = {
        {256, 256, 224, 0, 8},   // 256 x 224 in a 256 x 240 mode
        {256, 256, 30, 8, 2},    // wider than what is left of the line: cut at the line's end
        {288, 200, 40, 40, 0},   // a last block column of 8 and a last block row of 8
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.width * 1000 + c.columns);
        geometry(c.width, c.columns, c.lines, c.xoffset, c.yoffset);
        {
            SmallVga vga;
            blitscreen_dirty0_vga(bitmap_);
            EXPECT_TRUE(vga.window == chained_picture(everything));
        }
        // Blocks 0, 1 and 3 of the first row and the last block of the last row.
        std::memset(dirty_grid, 0, sizeof dirty_grid);
        const int last_row = (c.lines - 1) / 16, last_column = (c.columns - 1) / 16;
        dirty_grid[0] = dirty_grid[1] = dirty_grid[3] = 1;
        dirty_grid[last_row * DIRTY_GRID_PITCH + last_column] = 1;
        SmallVga vga;
        blitscreen_dirty1_vga(bitmap_);
        EXPECT_TRUE(vga.window == chained_picture([](int x, int y) {
            return dirty_grid[(y / 16) * DIRTY_GRID_PITCH + x / 16] != 0;
        }));
    }
}

TEST_F(VgaBlit, PlanarWholeFrameWritesThePlaneBytesAndFlipsInOrder)
{
    struct Case {
        int half, pages;
        int order[4];   // pages drawn by four blits
    } cases[] = {
        {0, 2, {1, 0, 1, 0}},
        {1, 2, {1, 0, 1, 0}},   // every second bitmap row, half the plane lines
        {0, 3, {1, 2, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.half * 10 + c.pages);
        unchained_page = -1;
        half = c.half;
        unchained_page_count = c.pages;
        unchained_page_size = c.pages == 3 ? 0x4000 : 0x8000;   // three pages share the 64 KB window
        geometry(320, 300, 40, 8, 4);   // 75 bytes per plane line
        SmallVga vga;
        vga.chained = false;
        for (int frame = 0; frame < 4; frame++) {
            for (auto &p : vga.planes)
                std::fill(p.begin(), p.end(), SENTINEL);
            blitscreen_dirty0_unchained_vga(bitmap_);
            expect_page(vga, c.order[frame], everything);
            ASSERT_EQ(vga.flips.size(), size_t(frame + 1));
            EXPECT_EQ(vga.flips.back().start, c.order[frame] * unchained_page_size);
            EXPECT_TRUE(vga.flips.back().waited);
            EXPECT_TRUE(vga.flips.back().disabled);
            EXPECT_FALSE(vga.interrupts_off);
        }
    }
}

TEST_F(VgaBlit, PlanarDirtyBlocksReachEveryPage)
{
    for (int pages = 2; pages <= 3; pages++) {
        SCOPED_TRACE(pages);
        unchained_page = -1;
        unchained_page_count = pages;
        unchained_page_size = pages == 3 ? 0x4000 : 0x8000;
        geometry(320, 100, 40, 0, 0);
        std::memset(dirty_grid, 0, sizeof dirty_grid);
        dirty_grid[1] = dirty_grid[2] = dirty_grid[DIRTY_GRID_PITCH + 6] = 1;   // the last, cut at column 100
        SmallVga vga;
        vga.chained = false;
        blitscreen_dirty1_unchained_vga(bitmap_);
        auto marked = [](int x, int y) { return dirty_grid[(y / 16) * DIRTY_GRID_PITCH + x / 16] != 0; };
        for (int page = 0; page < pages; page++)
            expect_page(vga, page, marked);
        // The flip shows the page drawn first: page 1 at the first blit.
        ASSERT_EQ(vga.flips.size(), 1u);
        EXPECT_EQ(vga.flips[0].start, unchained_page_size);
        EXPECT_EQ(unchained_page, 2 % pages);
    }
}

}  // namespace
