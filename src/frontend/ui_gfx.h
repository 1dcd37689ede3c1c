// The graphics and palette viewer opened with the Show Gfx key.
#pragma once

struct osd_bitmap;

inline constexpr int GFX_VIEW_PALETTE = -2;
inline constexpr int GFX_VIEW_CLUT = -1;

// What the viewer shows: the page (the palette, the lookup table or a
// graphics set 0-31), the colour code and first element of a set, the page
// of 256 colours, and the paging steps the last drawing measured.
struct GfxView {
    int page = GFX_VIEW_PALETTE;
    int color = 0;
    int first = 0;
    int color_page = 0;
    int page_step = 1;
    int columns = 1;
};

// Runs until Show Gfx or UI Cancel; a full redraw afterwards.
void ui_show_gfx(osd_bitmap *bitmap);
// One drawing of the view, and one pass of its keys (true when it changed).
void ui_gfx_draw(osd_bitmap *bitmap, GfxView &view);
bool ui_gfx_keys(GfxView &view);
