// The one template every VESA screen blitter and frame-copy loop comes from:
// a pixel kernel per format and horizontal multiplier, the destination lines
// per source row by vertical multiplier and scanlines, and the geometry both
// families read at every call. Only blit_vesa.cpp and blit_copy.cpp include it.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "osd/msdos/blit.h"

namespace blit {

// The pixel of a format, the same in the source bitmap and on the display.
template <int F>
using Pixel = std::conditional_t<F == BLIT_TABLE_VESA8, uint8_t,
                                 std::conditional_t<F == BLIT_TABLE_VESA32, uint32_t, uint16_t>>;
template <int F> inline constexpr int pixel_bytes = int(sizeof(Pixel<F>));

// Destination lines written per source row: with scanlines the last of the Y
// lines is left as display memory holds it (a Y = 1 member has no scanline look).
constexpr int lines_written(int y, bool scan) { return y > 1 && scan ? y - 1 : y; }

template <class T> inline void store(uint8_t *dst, T value) { std::memcpy(dst, &value, sizeof value); }

// One source row of w pixels to X x w display pixels, left to right. The
// 16-bit lookup entries hold the display pixel in both halves, so an even
// multiplier stores whole entries.
template <int F, int X>
inline void kernel(const uint8_t *src_bytes, uint8_t *dst, int w)
{
    using P = Pixel<F>;
    const P *src = reinterpret_cast<const P *>(src_bytes);
    if constexpr (X == 1 && F != BLIT_TABLE_VESA16PAL) {
        std::memcpy(dst, src, size_t(w) * sizeof(P));
    } else if constexpr (F == BLIT_TABLE_VESA16PAL) {
        const uint32_t *lookup = pal16_lookup;
        for (int i = 0; i < w; i++) {
            const uint32_t both = lookup[src[i]];
            uint8_t *out = dst + 2 * X * i;
            for (int j = 0; j + 2 <= X; j += 2)
                store<uint32_t>(out + 2 * j, both);
            if constexpr (X % 2)
                store<uint16_t>(out + 2 * (X - 1), uint16_t(both));
        }
    } else {
        for (int i = 0; i < w; i++) {
            const P p = src[i];
            uint8_t *out = dst + sizeof(P) * X * i;
            for (int j = 0; j < X; j++)
                store<P>(out + sizeof(P) * j, p);
        }
    }
}

// The geometry of one call, read from the display state: where the shown
// window starts in the bitmap and how much of it fits on the screen line
// (the rounded-up column count may not, at 3x or 4x near the right edge).
struct Window {
    const uint8_t *source;   // first shown pixel
    int pitch;               // bytes from one bitmap row to the next
    int columns;             // shown columns that fit on the screen line
    int lines;               // shown rows
};

template <int F, int X>
inline Window window_of(const osd_bitmap *bitmap, int page_x)
{
    if (blit_screen->prepare)
        blit_screen->prepare(blit_screen);
    Window w;
    w.pitch = int(bitmap->line[1] - bitmap->line[0]);
    w.source = bitmap->line[skiplines] + skipcolumns * pixel_bytes<F>;
    const int room = (blit_screen->width - page_x - gfx_xoffset) / X;
    w.columns = gfx_display_columns;
    if (w.columns > room)
        w.columns = std::max(0, room) & ~3;
    w.lines = gfx_display_lines;
    return w;
}

// Writes source row `row` of the window (w pixels from source column x) to its
// destination lines, asking for each line's address just before writing it;
// lines below display memory are not written.
template <int F, int X, int Y, bool Scan>
inline void write_row(const uint8_t *src, int row, int x, int w, int page_x)
{
    const int column_byte = (page_x + gfx_xoffset + X * x) * pixel_bytes<F>;
    const int first = gfx_yoffset + Y * row;
    for (int k = 0; k < lines_written(Y, Scan); k++) {
        if (first + k >= blit_screen->height)
            return;
        kernel<F, X>(src, blit_screen->write_line(first + k) + column_byte, w);
    }
}

// The frame-copy loop of one format, size and scanline look: the kernel forms
// each source line once and the copy repeats it on the other written lines.
// It writes exactly the count words' pixels of each line: no rounding up to
// whole 16-byte blocks, so nothing lands past the shown columns.
template <int F, int X, int Y, bool Scan>
void frame_copy(int count, int lines, const uint8_t *src, int src_pitch, uint8_t *dst, int dst_pitch)
{
    const int pixels = count * 4 / pixel_bytes<F>;
    const size_t line_bytes = size_t(pixels) * X * pixel_bytes<F>;
    for (int n = 0; n < lines; n++) {
        kernel<F, X>(src, dst, pixels);
        for (int k = 1; k < lines_written(Y, Scan); k++)
            std::memcpy(dst + ptrdiff_t(k) * dst_pitch, dst, line_bytes);
        src += src_pitch;
        dst += ptrdiff_t(Y) * dst_pitch;
    }
}

}  // namespace blit
