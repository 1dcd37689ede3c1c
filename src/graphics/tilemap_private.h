// What the tilemap manager's files share among themselves: the renderer
// chosen for a tilemap type and the wrap of a scroll value into the pixmap.
#pragma once
#include <cstdint>

#include "graphics/tilemap.h"

using tilemap_renderer = uint8_t (*)(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags);

// The renderer for a tilemap type; index renderers store colour indices, the
// others display pens.
tilemap_renderer tilemap_pick_renderer(int type, bool index);

// Renders every dirty tile of the tilemap, cached row by cached row.
void tilemap_render_dirty_tiles(tilemap *tm);

// The selection test of a draw: a pixel is drawn when (its transparency
// code AND mask) equals value.
void tilemap_selection(const tilemap *tm, int flags, int &mask, int &value);

// Ends the process for a screen or destination depth a tilemap cannot draw.
[[noreturn]] void tilemap_unsupported_depth();
