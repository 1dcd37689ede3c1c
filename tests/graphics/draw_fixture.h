// Test helpers for the drawing tests: bitmaps freed at the end of a scope,
// small synthetic element sets, pen tables and the game view of a stored
// bitmap.
#pragma once
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "core/driver.h"
#include "core/rectangle.h"
#include "graphics/gfxdecode.h"
#include "osd/osdepend.h"

struct Bitmap {
    osd_bitmap *b;
    Bitmap(int w, int h, int depth) : b(osd_alloc_bitmap(w, h, depth)) {}
    ~Bitmap() { osd_free_bitmap(b); }
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;
    operator osd_bitmap *() const { return b; }

    // Stored pixel (u, v), zero-extended.
    uint32_t at(int u, int v) const
    {
        switch (b->depth) {
        case 8:  return b->row<uint8_t>(v)[u];
        case 32: return b->row<uint32_t>(v)[u];
        default: return b->row<uint16_t>(v)[u];
        }
    }
    void set(int u, int v, uint32_t value)
    {
        switch (b->depth) {
        case 8:  b->row<uint8_t>(v)[u] = uint8_t(value); break;
        case 32: b->row<uint32_t>(v)[u] = value; break;
        default: b->row<uint16_t>(v)[u] = uint16_t(value); break;
        }
    }
    // Every stored pixel, row by row.
    std::vector<uint32_t> pixels() const
    {
        std::vector<uint32_t> out;
        for (int v = 0; v < b->height; v++)
            for (int u = 0; u < b->width; u++)
                out.push_back(at(u, v));
        return out;
    }
    // Fills the pixels with a pattern of distinct-looking values.
    void pattern(uint32_t seed)
    {
        for (int v = 0; v < b->height; v++)
            for (int u = 0; u < b->width; u++)
                set(u, v, (seed + uint32_t(v) * 131u + uint32_t(u) * 17u) & 0x7fff);
    }
    // Sums every pixel of the guard margins: drawing must leave them zero.
    uint64_t margin_sum() const
    {
        const int bpp = b->depth == 8 ? 1 : b->depth == 32 ? 4 : 2;
        uint64_t sum = 0;
        for (int v = -BITMAP_GUARD; v < b->height + BITMAP_GUARD; v++)
            for (int u = -BITMAP_GUARD; u < b->width + BITMAP_GUARD; u++) {
                if (u >= 0 && u < b->width && v >= 0 && v < b->height)
                    continue;
                const uint8_t *p = b->line[v] + u * bpp;
                for (int k = 0; k < bpp; k++)
                    sum += p[k];
            }
        return sum;
    }
};

// The stored point of game point (x, y) on a stored w x h bitmap.
inline void stored_point(int orientation, int w, int h, int x, int y, int &u, int &v)
{
    u = x;
    v = y;
    if (orientation & ORIENTATION_SWAP_XY)
        std::swap(u, v);
    if (orientation & ORIENTATION_FLIP_X)
        u = w - 1 - u;
    if (orientation & ORIENTATION_FLIP_Y)
        v = h - 1 - v;
}

// The game picture of a stored bitmap, row by row in game coordinates.
inline std::vector<uint32_t> game_view(const Bitmap &stored, int orientation)
{
    const bool swap = orientation & ORIENTATION_SWAP_XY;
    const int gw = swap ? stored.b->height : stored.b->width;
    const int gh = swap ? stored.b->width : stored.b->height;
    std::vector<uint32_t> view;
    for (int y = 0; y < gh; y++)
        for (int x = 0; x < gw; x++) {
            int u, v;
            stored_point(orientation, stored.b->width, stored.b->height, x, y, u, v);
            view.push_back(stored.at(u, v));
        }
    return view;
}

// An element set owned by the test: count elements of w x h pens (game
// layout), stored transposed when transpose is set (as decoding does under a
// swapped orientation), or kept in game layout with GFX_SWAPXY.
struct TestSet {
    GfxSet set{};
    std::vector<uint8_t> data;
    std::vector<uint32_t> usage;

    // pens[n][y * w + x]: pen of game pixel (x, y) of element n.
    TestSet(int w, int h, const std::vector<std::vector<uint8_t>> &pens, pen_t *colortable, uint32_t colors,
            uint32_t granularity, bool transpose = false, bool keep_swapxy = false)
    {
        const int count = int(pens.size());
        const bool swapped = transpose || keep_swapxy;
        set.width = swapped ? h : w;
        set.height = swapped ? w : h;
        set.total_elements = uint32_t(count);
        set.color_granularity = granularity;
        set.colortable = colortable;
        set.total_colors = colors;
        const int stored_rows = transpose ? w : h, stored_cols = transpose ? h : w;
        set.line_modulo = stored_cols;
        set.char_modulo = stored_cols * stored_rows;
        data.assign(size_t(set.char_modulo) * count, 0);
        for (int n = 0; n < count; n++)
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    const int r = transpose ? x : y, c = transpose ? y : x;
                    data[size_t(n) * set.char_modulo + r * stored_cols + c] = pens[n][y * w + x];
                }
        set.gfxdata = data.data();
        if (keep_swapxy)
            set.flags |= GFX_SWAPXY;
    }

    // Gives the set pen-usage masks computed from its pixels.
    void with_pen_usage()
    {
        usage.assign(set.total_elements, 0);
        for (uint32_t n = 0; n < set.total_elements; n++)
            for (int i = 0; i < set.char_modulo; i++)
                usage[n] |= 1u << (data[n * set.char_modulo + i] & 31);
        set.pen_usage = usage.data();
    }
};

// Pens of a w x h element with a mix of pens 0-15, pen 0 frequent.
inline std::vector<uint8_t> random_pens(int w, int h, unsigned seed, int max_pen = 15)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> pens(size_t(w) * h);
    for (auto &p : pens)
        p = (rng() % 3 == 0) ? 0 : uint8_t(rng() % (max_pen + 1));
    return pens;
}
