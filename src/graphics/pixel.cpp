// The pixel-function tables: every member is one instance of a template over
// pixel width, dirty marking and orientation, so no member tests either at
// run time.
#include "graphics/pixel.h"

#include <algorithm>
#include <utility>

#include "graphics/gfxenv.h"
#include "osd/osdepend.h"

PlotPixelProc plot_pixel;
ReadPixelProc read_pixel;
PlotBoxProc plot_box;
MarkDirtyProc mark_dirty;

namespace {

// Stored column u and row v of game point (x, y) on a w x h bitmap: the axes
// are exchanged first, then the flips mirror the bitmap's own axes.
template <int O>
constexpr void orient_point(int w, int h, int x, int y, int &u, int &v)
{
    if constexpr (O & ORIENTATION_SWAP_XY) {
        u = y;
        v = x;
    } else {
        u = x;
        v = y;
    }
    if constexpr (O & ORIENTATION_FLIP_X)
        u = w - 1 - u;
    if constexpr (O & ORIENTATION_FLIP_Y)
        v = h - 1 - v;
}

// The same for an inclusive game rectangle, corners kept in order. Wide
// arithmetic: a box's far corner may lie beyond the int range.
struct Span {
    long long x1, y1, x2, y2;
};

template <int O>
constexpr Span orient_span(long long w, long long h, Span r)
{
    if constexpr (O & ORIENTATION_SWAP_XY)
        r = {r.y1, r.x1, r.y2, r.x2};
    if constexpr (O & ORIENTATION_FLIP_X)
        r = {w - 1 - r.x2, r.y1, w - 1 - r.x1, r.y2};
    if constexpr (O & ORIENTATION_FLIP_Y)
        r = {r.x1, h - 1 - r.y2, r.x2, h - 1 - r.y1};
    return r;
}

// Points and boxes outside the bitmap are dropped or cut rather than written
// past its margins: callers clip, but a stray coordinate must not corrupt memory.
bool inside(const osd_bitmap *b, int u, int v) { return unsigned(u) < unsigned(b->width) && unsigned(v) < unsigned(b->height); }

template <class Pixel, bool Dirty, int O>
void plot_pixel_member(osd_bitmap *b, int x, int y, pen_t pen)
{
    int u, v;
    orient_point<O>(b->width, b->height, x, y, u, v);
    if (!inside(b, u, v))
        return;
    b->row<Pixel>(v)[u] = Pixel(pen);
    if constexpr (Dirty)
        gfx_environment.mark_dirty(u, v, u, v);
}

template <class Pixel, int O>
pen_t read_pixel_member(osd_bitmap *b, int x, int y)
{
    int u, v;
    orient_point<O>(b->width, b->height, x, y, u, v);
    if (!inside(b, u, v))
        return 0;
    return b->row<Pixel>(v)[u];
}

// The game box maps onto one stored rectangle whatever the orientation, so it
// is filled in stored rows, with one dirty report for the whole of it.
template <class Pixel, bool Dirty, int O>
void plot_box_member(osd_bitmap *b, int x, int y, int width, int height, pen_t pen)
{
    if (width <= 0 || height <= 0)
        return;
    Span r = orient_span<O>(b->width, b->height, {x, y, x + (long long)width - 1, y + (long long)height - 1});
    r.x1 = std::max(r.x1, 0LL);
    r.y1 = std::max(r.y1, 0LL);
    r.x2 = std::min(r.x2, (long long)b->width - 1);
    r.y2 = std::min(r.y2, (long long)b->height - 1);
    if (r.x1 > r.x2 || r.y1 > r.y2)
        return;
    if constexpr (Dirty)
        gfx_environment.mark_dirty(int(r.x1), int(r.y1), int(r.x2), int(r.y2));
    for (long long v = r.y1; v <= r.y2; v++) {
        Pixel *row = b->row<Pixel>(int(v));
        std::fill(row + r.x1, row + r.x2 + 1, Pixel(pen));
    }
}

template <int O>
void mark_dirty_member(int x1, int y1, int x2, int y2)
{
    const osd_bitmap *screen = Machine->scrbitmap;
    if (!screen)
        return;
    const Span r = orient_span<O>(screen->width, screen->height, {x1, y1, x2, y2});
    gfx_environment.mark_dirty(int(r.x1), int(r.y1), int(r.x2), int(r.y2));
}

// One table: the member template instantiated for orientations 0 to 7.
template <class Pixel, bool Dirty, int... O>
constexpr PlotPixelTable plot_pixel_table(std::integer_sequence<int, O...>)
{
    return {plot_pixel_member<Pixel, Dirty, O>...};
}

template <class Pixel, int... O>
constexpr ReadPixelTable read_pixel_table(std::integer_sequence<int, O...>)
{
    return {read_pixel_member<Pixel, O>...};
}

template <class Pixel, bool Dirty, int... O>
constexpr PlotBoxTable plot_box_table(std::integer_sequence<int, O...>)
{
    return {plot_box_member<Pixel, Dirty, O>...};
}

template <int... O>
constexpr MarkDirtyTable mark_dirty_table(std::integer_sequence<int, O...>)
{
    return {mark_dirty_member<O>...};
}

constexpr auto orientations = std::make_integer_sequence<int, 8>{};

}  // namespace

constexpr PlotPixelTable plot_pixel_8_procs = plot_pixel_table<uint8_t, false>(orientations);
constexpr PlotPixelTable plot_pixel_8_dirty_procs = plot_pixel_table<uint8_t, true>(orientations);
constexpr PlotPixelTable plot_pixel_16_procs = plot_pixel_table<uint16_t, false>(orientations);
constexpr PlotPixelTable plot_pixel_16_dirty_procs = plot_pixel_table<uint16_t, true>(orientations);
constexpr PlotPixelTable plot_pixel_32_procs = plot_pixel_table<uint32_t, false>(orientations);
constexpr PlotPixelTable plot_pixel_32_dirty_procs = plot_pixel_table<uint32_t, true>(orientations);
constexpr ReadPixelTable read_pixel_8_procs = read_pixel_table<uint8_t>(orientations);
constexpr ReadPixelTable read_pixel_16_procs = read_pixel_table<uint16_t>(orientations);
constexpr ReadPixelTable read_pixel_32_procs = read_pixel_table<uint32_t>(orientations);
constexpr PlotBoxTable plot_box_8_procs = plot_box_table<uint8_t, false>(orientations);
constexpr PlotBoxTable plot_box_8_dirty_procs = plot_box_table<uint8_t, true>(orientations);
constexpr PlotBoxTable plot_box_16_procs = plot_box_table<uint16_t, false>(orientations);
constexpr PlotBoxTable plot_box_16_dirty_procs = plot_box_table<uint16_t, true>(orientations);
constexpr PlotBoxTable plot_box_32_procs = plot_box_table<uint32_t, false>(orientations);
constexpr PlotBoxTable plot_box_32_dirty_procs = plot_box_table<uint32_t, true>(orientations);
constexpr MarkDirtyTable mark_dirty_procs = mark_dirty_table(orientations);
