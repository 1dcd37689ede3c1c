// The VESA screen blitters: the dirty-block family (changed 16 x 16 blocks,
// neighbouring ones joined into runs) and the whole-frame family (through the
// frame-copy loop on a linear frame buffer, else line by line, with the
// triple-buffer page flip), and the four tables of 48 cells they fill.
#include <cstdio>
#include <utility>

#include "frontend/config.h"
#include "osd/msdos/blit_template.h"

BlitScreen *blit_screen;
int triplebuffer_page_x;

namespace blit {
namespace {

template <int F, int X, int Y, bool Scan>
void dirty_walk(osd_bitmap *bitmap)
{
    const Window win = window_of<F, X>(bitmap, 0);
    walk_dirty_runs(win.lines, win.columns, [&](int y, int x, int w) {
        for (int j = 0; j < 16 && y + j < win.lines; j++)
            write_row<F, X, Y, Scan>(win.source + ptrdiff_t(y + j) * win.pitch + x * pixel_bytes<F>, y + j, x, w, 0);
    });
}

template <int F, int X, int Y, bool Scan>
void whole_frame(osd_bitmap *bitmap)
{
    const int page_x = triplebuffer_page_x;
    const Window win = window_of<F, X>(bitmap, page_x);
    const int written = lines_written(Y, Scan);
    // The loop addresses every line from the first two, which only a linear
    // frame buffer allows; a banked mode takes the line path even when the
    // copy is forced on. Rows whose lines would run past display memory are
    // left out, as the line path leaves out those lines.
    const int below = blit_screen->height - gfx_yoffset;
    if (use_mmx_copy && blit_screen->linear && below >= 2) {
        const int rows = std::min(win.lines, below < written ? 0 : (below - written) / Y + 1);
        uint8_t *a = blit_screen->write_line(gfx_yoffset);
        uint8_t *e = blit_screen->write_line(gfx_yoffset + 1);
        if (rows > 0 && win.columns > 0)
            frame_copy<F, X, Y, Scan>(win.columns * pixel_bytes<F> / 4, rows, win.source, win.pitch,
                                      a + (page_x + gfx_xoffset) * pixel_bytes<F>, int(e - a));
    } else {
        for (int i = 0; i < win.lines; i++)
            write_row<F, X, Y, Scan>(win.source + ptrdiff_t(i) * win.pitch, i, 0, win.columns, page_x);
    }
    if (cfg_triplebuffer) {
        blit_screen->set_display_start(page_x, 0);
        const int w = triplebuffer_page_width;
        triplebuffer_page_x = (page_x + w) % (3 * w);
    }
}

// Cells with a member: every size but 1x3 and 4x1; 3x1 has no scanline member,
// and the Y = 1 scanline cells of 1x and 2x hold the plain member.
constexpr bool cell_defined(int x, int y, bool scan)
{
    if ((x == 1 && y == 3) || (x == 4 && y == 1))
        return false;
    return !(x == 3 && y == 1 && scan);
}

template <int F, int C>
constexpr ScreenBlitter cell_member()
{
    constexpr int X = C / 12 + 1;
    constexpr int Y = C % 12 / 4 + 1;
    constexpr bool scan_cell = C & 2;
    constexpr bool Scan = scan_cell && Y > 1;
    if constexpr (!cell_defined(X, Y, scan_cell))
        return update_screen_undefined;
    else if constexpr (C & 1)
        return dirty_walk<F, X, Y, Scan>;
    else
        return whole_frame<F, X, Y, Scan>;
}

template <int F, size_t... C>
constexpr std::array<ScreenBlitter, UPDATE_SCREEN_CELLS> table_of(std::index_sequence<C...>)
{
    return {cell_member<F, int(C)>()...};
}

constexpr const char *table_tags[BLIT_TABLE_COUNT] = {"vesa8", "vesa16", "vesa16pal", "vesa32"};

}  // namespace
}  // namespace blit

constinit std::array<std::array<ScreenBlitter, UPDATE_SCREEN_CELLS>, BLIT_TABLE_COUNT> update_screen_tables = {
    blit::table_of<BLIT_TABLE_VESA8>(std::make_index_sequence<UPDATE_SCREEN_CELLS>()),
    blit::table_of<BLIT_TABLE_VESA16>(std::make_index_sequence<UPDATE_SCREEN_CELLS>()),
    blit::table_of<BLIT_TABLE_VESA16PAL>(std::make_index_sequence<UPDATE_SCREEN_CELLS>()),
    blit::table_of<BLIT_TABLE_VESA32>(std::make_index_sequence<UPDATE_SCREEN_CELLS>()),
};

const char *screen_blitter_name(ScreenBlitter blitter)
{
    static const struct {
        ScreenBlitter blitter;
        const char *name;
    } vga[] = {
        {blitscreen_dirty0_vga, "blitscreen_dirty0_vga"},
        {blitscreen_dirty1_vga, "blitscreen_dirty1_vga"},
        {blitscreen_dirty0_unchained_vga, "blitscreen_dirty0_unchained_vga"},
        {blitscreen_dirty1_unchained_vga, "blitscreen_dirty1_unchained_vga"},
    };
    for (const auto &v : vga)
        if (v.blitter == blitter)
            return v.name;
    if (blitter == update_screen_undefined)
        return "update_screen_undefined";
    // A member is named by its family, table and the first cell that holds it.
    static char names[BLIT_TABLE_COUNT][UPDATE_SCREEN_CELLS][48];
    for (int t = 0; t < BLIT_TABLE_COUNT; t++)
        for (int c = 0; c < UPDATE_SCREEN_CELLS; c++)
            if (update_screen_tables[t][c] == blitter) {
                const int y = c % 12 / 4 + 1;
                std::snprintf(names[t][c], sizeof names[t][c], "blitscreen_dirty%d_%s_%dx%d%s", c & 1,
                              blit::table_tags[t], c / 12 + 1, y, (c & 2) && y > 1 ? "_scan" : "");
                return names[t][c];
            }
    return nullptr;
}
