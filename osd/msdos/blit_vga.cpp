// The VGA register-mode blitters of an 8-bit picture at 1 x 1: chained modes
// (one byte per pixel in the 64 KB window) and planar modes (each plane's
// bytes gathered per line, pages cycled through the CRTC start address), each
// whole or by changed blocks.
#include <algorithm>
#include <cstring>

#include "osd/msdos/blit.h"
#include "osd/pc/pc_io.h"

int unchained_page = -1;

namespace {

constexpr uint32_t VGA_WINDOW = 0xa0000;
constexpr uint32_t VGA_WINDOW_SIZE = 0x10000;
constexpr int SEQUENCER = 0x3c4, SEQ_MAP_MASK = 0x02;
constexpr int CRTC = 0x3d4, CRTC_START_HIGH = 0x0c, CRTC_START_LOW = 0x0d;
constexpr int INPUT_STATUS = 0x3da, DISPLAY_OFF = 0x01;

const uint8_t *shown_row(const osd_bitmap *bitmap, int row) { return bitmap->line[skiplines + row] + skipcolumns; }

// Columns of a chained screen line that the picture may take from the offset
// on, and whether a line of the chained window lies wholly inside it.
int chained_columns() { return std::min(gfx_display_columns, std::max(0, gfx_width - gfx_xoffset)); }
bool in_window(uint32_t offset, int count) { return offset + uint32_t(count) <= VGA_WINDOW_SIZE; }

void chained_copy(const uint8_t *src, int screen_line, int column, int count)
{
    const uint32_t offset = uint32_t(screen_line) * gfx_width + column;
    if (count > 0 && in_window(offset, count))
        pc_io->memory_write(VGA_WINDOW + offset, src, count);
}

// What a planar mode fixes at its first blit for the rest of the run.
struct PlanarLayout {
    int lines;          // plane lines per page: gfx_display_lines >> half
    int row_shift;      // bitmap rows per plane line, as a shift (half)
    int bytes;          // plane bytes per line: gfx_display_columns / 4, cut to the screen line
    int line_length;    // gfx_width / 4
    uint32_t start;     // offset of the picture's first byte within a page
};
PlanarLayout planar;

void planar_begin()
{
    if (unchained_page != -1)
        return;
    unchained_page = 1;
    planar.row_shift = half;
    planar.line_length = gfx_width / 4;
    planar.bytes = std::min(gfx_display_columns / 4, std::max(0, planar.line_length - gfx_xoffset / 4));
    planar.start = uint32_t(gfx_xoffset / 4 + (gfx_yoffset >> half) * planar.line_length);
    // A page holds what lies inside it; lines that would reach the next page are not drawn.
    const int room = planar.line_length ? (unchained_page_size - int(planar.start)) / planar.line_length : 0;
    planar.lines = std::min(gfx_display_lines >> half, std::max(0, room));
}

void select_plane(int plane) { pc_io->outportw(SEQUENCER, SEQ_MAP_MASK | (1 << plane) << 8); }

// count bytes of one plane line: source pixels plane, plane + 4, plane + 8, ...
void planar_line(const uint8_t *src, uint32_t address, int count)
{
    uint8_t gathered[VGA_WINDOW_SIZE / 4];
    count = std::min(count, int(sizeof gathered));
    for (int i = 0; i < count; i++)
        gathered[i] = src[4 * i];
    if (count > 0)
        pc_io->memory_write(address, gathered, count);
}

uint32_t page_address(int page) { return VGA_WINDOW + uint32_t(page) * unchained_page_size + planar.start; }

void flip_page()
{
    const int start = unchained_page * unchained_page_size;
    unchained_page = (unchained_page + 1) % unchained_page_count;
    pc_io->disable_interrupts();
    while (!(pc_io->inportb(INPUT_STATUS) & DISPLAY_OFF)) {
    }
    pc_io->outportw(CRTC, CRTC_START_HIGH | (start >> 8 & 0xff) << 8);
    pc_io->outportw(CRTC, CRTC_START_LOW | (start & 0xff) << 8);
    pc_io->enable_interrupts();
}

// The dirty runs of the picture into one page, plane by plane.
void planar_dirty_pass(const osd_bitmap *bitmap, int page)
{
    const int columns = planar.bytes * 4;
    for (int p = 0; p < 4; p++) {
        select_plane(p);
        walk_dirty_runs(gfx_display_lines, columns, [&](int y, int x, int w) {
            for (int i = 0; i < 16 >> planar.row_shift; i++) {
                const int row = y + (i << planar.row_shift);
                const int plane_line = (y >> planar.row_shift) + i;
                if (row >= gfx_display_lines || plane_line >= planar.lines)
                    break;
                planar_line(shown_row(bitmap, row) + x + p,
                            page_address(page) + uint32_t(plane_line * planar.line_length + x / 4), w / 4);
            }
        });
    }
}

}  // namespace

void blitscreen_dirty0_vga(osd_bitmap *bitmap)
{
    const int columns = chained_columns();
    for (int r = 0; r < gfx_display_lines; r++)
        chained_copy(shown_row(bitmap, r), gfx_yoffset + r, gfx_xoffset, columns);
}

void blitscreen_dirty1_vga(osd_bitmap *bitmap)
{
    walk_dirty_runs(gfx_display_lines, chained_columns(), [&](int y, int x, int w) {
        for (int row = y; row < y + 16 && row < gfx_display_lines; row++)
            chained_copy(shown_row(bitmap, row) + x, gfx_yoffset + row, gfx_xoffset + x, w);
    });
}

void blitscreen_dirty0_unchained_vga(osd_bitmap *bitmap)
{
    planar_begin();
    const uint32_t base = page_address(unchained_page);
    for (int p = 0; p < 4; p++) {
        select_plane(p);
        for (int l = 0; l < planar.lines; l++)
            planar_line(shown_row(bitmap, l << planar.row_shift) + p, base + uint32_t(l * planar.line_length),
                        planar.bytes);
    }
    flip_page();
}

void blitscreen_dirty1_unchained_vga(osd_bitmap *bitmap)
{
    planar_begin();
    const int page = unchained_page;
    const int next = (page + 1) % unchained_page_count;
    planar_dirty_pass(bitmap, page);
    if (unchained_page_count == 3)
        planar_dirty_pass(bitmap, next);
    flip_page();
    planar_dirty_pass(bitmap, (page + unchained_page_count - 1) % unchained_page_count);
}
