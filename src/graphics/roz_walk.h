// The walk of a rotate-zoom copy: a 16.16 source position for the first pixel
// of a destination area and its steps per destination pixel and row, taken
// from game coordinates into the stored orientation of the bitmaps. Shared by
// the bitmap copy and the tilemap draw.
#pragma once
#include <cstdint>
#include <utility>

#include "core/rectangle.h"

struct RozWalk {
    uint32_t start[2];   // source x and y at destination pixel (0, 0), then at (lo[0], lo[1])
    uint32_t inc[2][2];  // inc[d][s]: step of source axis s for one destination step along axis d
    int lo[2], hi[2];    // the destination area, inclusive
};

// Moves the start to the area's first pixel, then turns the walk by the
// orientation: the swap exchanges the axes of both the area and the source;
// a mirrored axis starts from the far side of the source (of `source_size`
// units) and of the destination (of `dest_size` pixels), its cross steps
// negated. The arithmetic wraps at 32 bits, as the stepping does.
inline void roz_orient(RozWalk &w, int orientation, const uint32_t source_size[2], const int dest_size[2])
{
    for (int s = 0; s < 2; s++)
        w.start[s] += uint32_t(w.lo[0]) * w.inc[0][s] + uint32_t(w.lo[1]) * w.inc[1][s];

    if (orientation & ORIENTATION_SWAP_XY) {
        std::swap(w.start[0], w.start[1]);
        std::swap(w.lo[0], w.lo[1]);
        std::swap(w.hi[0], w.hi[1]);
        std::swap(w.inc[0][0], w.inc[1][1]);
        std::swap(w.inc[0][1], w.inc[1][0]);
    }
    for (int a = 0; a < 2; a++) {
        if (!(orientation & (a == 0 ? ORIENTATION_FLIP_X : ORIENTATION_FLIP_Y)))
            continue;
        const int b = 1 - a;
        const uint32_t span = uint32_t(w.hi[a] - w.lo[a]);
        w.start[a] = (source_size[a] << 16) - w.start[a] - 1 - w.inc[a][a] * span;
        w.start[b] += w.inc[a][b] * span;
        w.inc[a][b] = 0u - w.inc[a][b];
        w.inc[b][a] = 0u - w.inc[b][a];
        const int lo = dest_size[a] - 1 - w.hi[a], hi = dest_size[a] - 1 - w.lo[a];
        w.lo[a] = lo;
        w.hi[a] = hi;
    }
}
