// The graphics and palette viewer: a full-screen loop inside the per-frame
// call that shows the palette, the colour lookup table and each decoded
// graphics set element by element, paging through them with the UI keys.
#include "frontend/ui_gfx.h"

#include <algorithm>
#include <cstdio>

#include "base/termination.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/input/inputtypes.h"
#include "core/lifecycle.h"
#include "graphics/drawgfx.h"
#include "graphics/gfxdecode.h"
#include "graphics/pixel.h"
#include "frontend/ui_setup.h"
#include "frontend/ui_strings.h"
#include "frontend/ui_text.h"
#include "video/neogeo.h"

namespace {

// One page is the 16 by 16 grid that draw_colors lays out; ui_gfx_keys uses the same number to
// find the last page, so grid and constant must change together.
constexpr int palette_page_entries = 256;

// Meant for the two negative pages: any page other than the palette gets the size of the lookup
// table.
int entries_of(int page)
{
    if (page == GFX_VIEW_PALETTE)
        return int(Machine->drv->total_colors);
    return int(Machine->drv->color_table_len);
}

// A box in UI coordinates, in the user's orientation.
void ui_box(osd_bitmap *bitmap, int x, int y, int width, int height, pen_t pen)
{
    // The two switches form a pair; without the second, later drawing would still run in the
    // user's orientation.
    switch_ui_orientation();
    plot_box(bitmap, Machine->uixmin + x, Machine->uiymin + y, width, height, pen);
    switch_game_orientation();
}

void draw_colors(osd_bitmap *bitmap, const GfxView &view)
{
    const int fw = Machine->uifontwidth, fh = Machine->uifontheight;
    const int total = entries_of(view.page);
    const pen_t *pens = view.page == GFX_VIEW_PALETTE ? Machine->pens : Machine->remapped_colortable;
    ui_text(bitmap, view.page == GFX_VIEW_PALETTE ? "PALETTE" : "CLUT", 0, 0);
    // A machine without a lookup table has a length of 0 here, and a missing pen array must not be
    // indexed below.
    if (total <= 0 || !pens) {
        ui_text(bitmap, "N/A", 3 * fw, 2 * fh);
        return;
    }
    char text[8];
    for (int i = 0; i < 16; i++) {
        std::snprintf(text, sizeof text, "%X", i);
        // Columns are four thirds of a character wide, multiplied before dividing to limit
        // rounding: with a font width of 6 they start at 18, 26, 34 and so on, matching the boxes
        // below.
        ui_text(bitmap, text, 3 * fw + i * fw * 4 / 3, 2 * fh);
    }
    const int first = view.color_page * palette_page_entries;
    // The last page may be partly filled: with 300 entries, page 1 starts at 256 and draws three
    // rows, the last with 12 boxes.
    for (int row = 0; row < 16 && first + row * 16 < total; row++) {
        // The label is the entry number without its last hex digit, which the column heading
        // supplies: row label 12 and column 5 mean entry 125 hex. The mask keeps it to three
        // digits.
        std::snprintf(text, sizeof text, "%3X", (first / 16 + row) & 0xfff);
        ui_text(bitmap, text, 0, (4 + row) * fh);
        for (int col = 0; col < 16 && first + row * 16 + col < total; col++)
            ui_box(bitmap, 3 * fw + col * fw * 4 / 3, (4 + row) * fh, fw * 4 / 3, fh, pens[first + row * 16 + col]);
    }
}

// Besides drawing, this writes page_step and columns back into the view, where ui_gfx_keys takes
// its paging steps from, and pulls first back into the set.
void draw_set(osd_bitmap *bitmap, GfxView &view)
{
    const GfxSet *gfx = Machine->gfx[view.page];
    const bool swap = Machine->orientation & ORIENTATION_SWAP_XY;
    const int width = swap ? gfx->height : gfx->width, height = swap ? gfx->width : gfx->height;
    // At least one column and one row, even for an element larger than the screen. A page_step of
    // 0 would also keep the loop below from ending. One text line is kept for the title: 320 by
    // 240 with font height 8 and 16 by 16 elements gives 20 columns, 14 rows and a step of 280.
    const int columns = std::max(1, Machine->uiwidth / width);
    const int rows = std::max(1, (Machine->uiheight - Machine->uifontheight) / height);
    view.page_step = columns * rows;
    view.columns = columns;
    // Steps back by whole pages until first lies inside the set: 600 in a set of 512 with step 280
    // becomes 320.
    while (view.first > 0 && view.first >= int(gfx->total_elements))
        view.first = std::max(0, view.first - view.page_step);
    // The elements need a flip only where the game's orientation and the user's differ; when the
    // user's swaps the axes, the two flips trade places as well.
    const int diff = Machine->orientation ^ Machine->ui_orientation;
    int flipx = (diff & ORIENTATION_FLIP_X) != 0, flipy = (diff & ORIENTATION_FLIP_Y) != 0;
    if (Machine->ui_orientation & ORIENTATION_SWAP_XY)
        std::swap(flipx, flipy);
    // A Neo-Geo game's sprite tiles are drawn by the Neo-Geo video itself,
    // at full size and clipped to the UI area.
    const bool neogeo_sprites = view.page == 2 && ui_neogeo_game(Machine->gamedrv);
    const rectangle ui_area = {Machine->uixmin, Machine->uixmin + Machine->uiwidth - 1, Machine->uiymin,
                               Machine->uiymin + Machine->uiheight - 1};
    int last = view.first;
    switch_ui_orientation();
    for (int i = 0; i < view.page_step && view.first + i < int(gfx->total_elements); i++) {
        last = view.first + i;
        // Fills row by row: with 20 columns, the element at i = 25 stands in column 5 of row 1,
        // below the title line.
        const int x = Machine->uixmin + (i % columns) * width;
        const int y = Machine->uiymin + Machine->uifontheight + (i / columns) * height;
        // Ordinary sets without a colour table take the raw transparency mode, the others the
        // normal one; neither leaves pixels out.
        if (neogeo_sprites)
            neogeo_drawgfx(bitmap, uint32_t(last), uint32_t(view.color), flipx, flipy, x, y, 16, 16, ui_area);
        else
            drawgfx(bitmap, gfx, unsigned(last), unsigned(view.color), flipx, flipy, x, y, nullptr,
                    gfx->colortable ? TRANS_NONE : TRANS_NONE_RAW, 0);
    }
    switch_game_orientation();
    char title[64];
    std::snprintf(title, sizeof title, "GFXSET %d COLOR %2X CODE %X-%X", view.page, view.color, view.first, last);
    ui_text(bitmap, title, 0, 0);
}

// The range is tested before the array is read, so the page after the last slot is simply refused.
bool has_set(int page) { return page >= 0 && page < MAX_GFX_ELEMENTS && Machine->gfx[page]; }

}  // namespace

// Clears the whole bitmap first, since the pages differ in size and would leave remains of each
// other. The game's picture is lost by this, hence the full refresh.
void ui_gfx_draw(osd_bitmap *bitmap, GfxView &view)
{
    fillbitmap(bitmap, ui_font_pens[0], nullptr);
    schedule_full_refresh();
    if (view.page < 0)
        draw_colors(bitmap, view);
    else
        draw_set(bitmap, view);
}

bool ui_gfx_keys(GfxView &view)
{
    const bool ctrl = code_pressed(KEYCODE_LCONTROL) || code_pressed(KEYCODE_RCONTROL);
    const bool shift = code_pressed(KEYCODE_LSHIFT) || code_pressed(KEYCODE_RSHIFT);
    // Shift moves by one element and wins over Ctrl, which moves by one row; otherwise a full
    // page. Row and page are those of the last drawing, so a view should be drawn before its keys
    // are read.
    const int step = shift ? 1 : ctrl ? view.columns : view.page_step;
    bool changed = false;
    if (input_ui_pressed_repeat(IPT_UI_RIGHT, 8)) {
        int next = view.page + 1;
        // A machine without a lookup table goes from the palette straight to set 0.
        if (next == GFX_VIEW_CLUT && Machine->drv->color_table_len == 0)
            next = 0;
        // The two colour pages can be entered without a test, a set must exist. The first empty
        // slot therefore ends the paging to the right.
        if (next < 0 || has_set(next)) {
            // A new page starts from the defaults: colour 0, element 0 and steps of 1 until the
            // next drawing measures them.
            view = GfxView{.page = next};
            changed = true;
        }
    }
    if (input_ui_pressed_repeat(IPT_UI_LEFT, 8) && view.page > GFX_VIEW_PALETTE) {
        int previous = view.page - 1;
        if (previous == GFX_VIEW_CLUT && Machine->drv->color_table_len == 0)
            previous = GFX_VIEW_PALETTE;
        view = GfxView{.page = previous};
        changed = true;
    }
    if (code_pressed_memory_repeat(KEYCODE_PGDN, 4)) {
        if (view.page >= 0) {
            // Moves only if the new first element exists: in a set of 512 with step 280, 0 goes to
            // 280, but 280 stays, as 560 is past the end.
            if (view.first + step < int(Machine->gfx[view.page]->total_elements))
                view.first += step;
        } else if ((view.color_page + 1) * palette_page_entries < entries_of(view.page)) {
            // With 300 entries, page 1 is the last, because page 2 would start at 512.
            view.color_page++;
        }
        changed = true;
    }
    if (code_pressed_memory_repeat(KEYCODE_PGUP, 4)) {
        if (view.page >= 0)
            view.first = std::max(0, view.first - step);
        else if (view.color_page > 0)
            view.color_page--;
        changed = true;
    }
    if (view.page >= 0) {
        if (input_ui_pressed_repeat(IPT_UI_UP, 6) && view.color < int(Machine->gfx[view.page]->total_colors) - 1) {
            view.color++;
            changed = true;
        }
        if (input_ui_pressed_repeat(IPT_UI_DOWN, 6) && view.color > 0) {
            view.color--;
            changed = true;
        }
    }
    return changed;
}

// The view is local, so each opening starts at the palette. The first pass draws before any key is
// read, which also sets the paging steps; afterwards the bitmap is redrawn only on a change, while
// frame_output runs on every pass.
void ui_show_gfx(osd_bitmap *bitmap)
{
    GfxView view;
    bool changed = true;
    for (;;) {
        if (changed)
            ui_gfx_draw(bitmap, view);
        frame_output();
        changed = ui_gfx_keys(view);
        if (input_ui_pressed(IPT_UI_SNAPSHOT))
            save_screen_snapshot(bitmap);
        // A signal that asks the program to end closes the viewer; the end of
        // the frame then ends the run.
        if (input_ui_pressed(IPT_UI_SHOW_GFX) || input_ui_pressed(IPT_UI_CANCEL) || termination_pending())
            break;
    }
    schedule_full_refresh();
}
