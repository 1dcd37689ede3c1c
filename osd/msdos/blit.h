// The screen blitters: the display memory they write into, the VESA blitter
// families and the frame-copy loops, all generated from one template over
// pixel format, multipliers and the scanline look (blit_vesa.cpp,
// blit_copy.cpp), and the VGA register-mode blitters (blit_vga.cpp).
#pragma once
#include <cstddef>
#include <cstdint>

#include "osd/msdos/msdos.h"

// ---- display memory of a VESA mode (filled by the display set-up) ---------------

// What the graphics library's screen bitmap gives the blitters: one address
// per screen line, asked for just before the line is written (a banked mode
// switches its window there), and for a linear frame buffer the fixed distance
// between lines that the frame-copy loops rely on.
struct BlitScreen {
    int width;             // pixels per line of the virtual screen (three pages with triple buffering)
    int height;            // lines of display memory
    int bytes_per_pixel;   // 1, 2 or 4
    int linear;            // nonzero: every line lies at a fixed distance from the previous
    uint8_t *(*write_line)(int line);      // the line's first byte, its bank made current
    void (*set_display_start)(int x, int y);   // the VESA display-start call (page flips)
    // May be null. Called at the start of every VESA blit to bring the record
    // up to date with the mode in force (a driver may change the line length
    // after the mode is set).
    void (*prepare)(BlitScreen *screen);
};
// The screen the VESA blitters draw into; null while no VESA mode is set.
extern BlitScreen *blit_screen;

// First pixel column of the page the whole-frame blitters draw next (0, W, 2W
// with triple buffering; W = triplebuffer_page_width). Lives for the run.
extern int triplebuffer_page_x;

// ---- the families ---------------------------------------------------------------

// The formats are those of the blitter tables (BLIT_TABLE_VESA8 .. VESA32).
// Frame-copy loop: count source 32-bit words per line, lines source lines,
// src/src_pitch the source, dst/dst_pitch the first destination line and the
// distance between screen lines.
using FrameCopyLoop = void (*)(int count, int lines, const uint8_t *src, int src_pitch, uint8_t *dst,
                               int dst_pitch);
inline constexpr int FRAME_COPY_LOOPS = 32;   // per format: (X - 1) x 8 + (Y - 1) x 2 + scan
extern const std::array<std::array<FrameCopyLoop, FRAME_COPY_LOOPS>, BLIT_TABLE_COUNT> frame_copy_loops;

// Names of the members, as the blitter choice and the tests print them
// ("blitscreen_dirty0_vesa16pal_2x2_scan", "mmxblit_2x2_scan_16pal"); null for
// a blitter of none of the families.
const char *screen_blitter_name(ScreenBlitter blitter);
const char *frame_copy_name(int format, int index);

// The dirty-block walk every dirty-block blitter shares: for each block row
// (y = 0, 16, ... below lines) the runs of horizontally neighbouring marked
// blocks, left to right, as run(y, x, w) in pixels; a run is cut at columns.
// The grid is only read.
template <class Run>
inline void walk_dirty_runs(int lines, int columns, Run run)
{
    for (int y = 0; y < lines; y += 16) {
        const uint8_t *grid = dirty_grid + (y / 16) * DIRTY_GRID_PITCH;
        int x = 0;
        while (x < columns) {
            if (!grid[x / 16]) {
                x += 16;
                continue;
            }
            int w = 16;
            while (x + w < columns && grid[(x + w) / 16])
                w += 16;
            if (x + w > columns)
                w = columns - x;
            run(y, x, w);
            x += w;
        }
    }
}

// ---- VGA register modes (blit_vga.cpp) ---------------------------------------------
// The chained and planar blitters write through pc_io (osd/pc/pc_io.h):
// conventional memory at 0xa0000, the sequencer's map mask, the CRTC start
// address and the input status register.
