// Placing the game's visible area in the display mode: the size multipliers,
// the centring offsets, the window shown when the picture is larger than the
// screen and its panning range; and the switch to the debugger's bitmap.
#include "base/errorlog.h"
#include "core/driver.h"
#include "frontend/config.h"
#include "frontend/ui_text.h"
#include "graphics/drawgfx.h"
#include "osd/msdos/msdos.h"

// Leaves its whole result in globals rather than returning it. osd_set_visible_area stores the
// area and hands it to apply_visible_area, which takes the usable width from effective_width, lets
// choose_multipliers enlarge the picture, and then derives window size, offsets and panning
// limits. The mode's gfx_width and gfx_height must be set before that. osd_debugger_focus computes
// no layout: it raises visible_area_changed, marks the pens dirty and blanks the display when the
// debugger loses focus.
int xmultiply = 1, ymultiply = 1;
int gfx_xoffset, gfx_yoffset;
int skipcolumns_min, skipcolumns_max, skiplines_min, skiplines_max;
int visible_width, visible_height;
VisibleArea game_visible_area;
int debugger_has_focus;
int visible_area_changed;

namespace {

int effective_width()
{
    if (khz15_driver && khz15_driver->display_width && monitor_15khz && vesa == 1)
        return khz15_driver->display_width(gfx_width);
    return gfx_width;
}

// Raises both factors from the caller's starting values. Without cfg_stretch only the pixel shape
// counts, so the result may outgrow the screen; apply_visible_area then shows a part of it.
void choose_multipliers(int e, int vw, int vh)
{
    const bool swapped = (display_orientation & ORIENTATION_SWAP_XY) != 0;
    const bool aspect12 = (display_attributes & VIDEO_PIXEL_ASPECT_RATIO_1_2) != 0;
    const bool aspect21 = (display_attributes & VIDEO_PIXEL_ASPECT_RATIO_2_1) != 0;
    const bool tall_mode = (gfx_width == 320 && gfx_height == 480) || (gfx_width == 400 && gfx_height == 600);
    // Each axis grows alone to the largest whole factor that fits: a 256x224 picture in 1024x768
    // gets 4 across (1024) and 3 down (672).
    if (cfg_stretch && !swapped && !(display_attributes & 0x80)) {
        if ((xmultiply + 1) * vw <= e)
            while ((xmultiply + 1) * vw <= e)
                xmultiply++;
        if (2 * vh <= gfx_height)
            while ((ymultiply + 1) * vh <= gfx_height)
                ymultiply++;
        return;
    }
    // Both axes gain the same k here. An axis that is doubled at the end has its room halved
    // first, so the doubling is allowed for. A 224x288 picture in 1024x768 without doubling stops
    // at k = 1, as 3 * 288 = 864 is too high, and both factors become 2.
    if (cfg_stretch) {
        int w = e, h = gfx_height;
        if (aspect12)
            (swapped ? w : h) /= 2;
        if (aspect21)
            (swapped ? h : w) /= 2;
        if (tall_mode)
            h /= 2;
        if ((xmultiply + 1) * vw <= w && 2 * vh <= h) {
            int k = 1;
            while ((xmultiply + k + 1) * vw <= w && (k + 2) * vh <= h)
                k++;
            xmultiply += k;
            ymultiply = 1 + k;
        }
        if (aspect12)
            (swapped ? xmultiply : ymultiply) *= 2;
        if (aspect21)
            (swapped ? ymultiply : xmultiply) *= 2;
        if (tall_mode)
            ymultiply *= 2;
        return;
    }
    if (aspect12) {
        if (swapped)
            xmultiply *= 2;
        else
            ymultiply = 2;
    }
    if (aspect21) {
        if (swapped)
            ymultiply = 2;
        else
            xmultiply *= 2;
    }
    if (tall_mode)
        ymultiply *= 2;
}

}  // namespace

void apply_visible_area(int min_x, int max_x, int min_y, int max_y, int debugger)
{
    errorlog_write("set visible area %d-%d %d-%d\n", min_x, max_x, min_y, max_y);
    const int e = effective_width();
    visible_width = max_x - min_x + 1;
    visible_height = max_y - min_y + 1;
    const int vw = visible_width, vh = visible_height;
    if (debugger) {
        xmultiply = ymultiply = 1;
    } else {
        // The usable width can differ from gfx_width, so the factor starts at their ratio. A ratio
        // below 1 gives 0, which the last clamp lifts to 1 before the divisions further down.
        xmultiply = gfx_width > 0 ? e / gfx_width : 1;
        ymultiply = 1;
        if (vesa != 0 && !vector_display)
            choose_multipliers(e, vw, vh);
        if (xmultiply > 4)
            xmultiply = 4;
        if (ymultiply > 3)
            ymultiply = 3;
        if (xmultiply < 1)
            xmultiply = 1;
    }

    gfx_display_columns = vw;
    gfx_display_lines = vh;
    const int xo = (e - vw * xmultiply) / 2;
    if (vw > e / xmultiply)
        gfx_display_columns = e / xmultiply;
    const int yo = (gfx_height - vh * ymultiply) / 2;
    if (vh > gfx_height / ymultiply)
        gfx_display_lines = gfx_height / ymultiply;
    // The dirty grid holds 39 block rows and 256 block columns with one
    // block of marking overrun: the displayed area never outgrows it.
    if (gfx_display_lines > 608)
        gfx_display_lines = 608;
    if (gfx_display_columns > 4080)
        gfx_display_columns = 4080;
    // The window may start anywhere from the picture's first line to the point where its last line
    // is still shown: 480 lines from 0 on a 400-line screen give 0 to 80. If everything fits, both
    // limits are equal.
    skiplines_min = min_y;
    skiplines_max = min_y + vh - gfx_display_lines;
    skipcolumns_min = min_x;
    skipcolumns_max = min_x + vw - gfx_display_columns;
    // Rounds down to a multiple of 8, below zero too: 20 becomes 16, -20 becomes -24.
    gfx_xoffset = xo & ~7;
    gfx_yoffset = yo;
    skipcolumns += min_x;
    skiplines += min_y;
    if (gfx_xoffset < 0) {
        skipcolumns -= gfx_xoffset;
        gfx_xoffset = 0;
    }
    // A picture too tall starts its window further down instead of above the screen. In the
    // 480-line case at factor 1, yo is -40, so a skiplines of 0 becomes 40, the middle of its
    // range.
    if (yo < 0) {
        skiplines -= yo;
        gfx_yoffset = 0;
    }
    if (skiplines < skiplines_min)
        skiplines = skiplines_min;
    if (skipcolumns < skipcolumns_min)
        skipcolumns = skipcolumns_min;
    if (skiplines > skiplines_max)
        skiplines = skiplines_max;
    if (skipcolumns > skipcolumns_max)
        skipcolumns = skipcolumns_max;

    errorlog_write("gfx_width = %d gfx_height = %d\ngfx_xoffset = %d gfx_yoffset = %d\nxmin %d ymin %d xmax %d ymax %d\n"
                   "skiplines %d skipcolumns %d\ngfx_display_lines %d gfx_display_columns %d\nxmultiply %d ymultiply %d\n",
                   gfx_width, gfx_height, gfx_xoffset, gfx_yoffset, min_x, min_y, max_x, max_y, skiplines, skipcolumns,
                   gfx_display_lines, gfx_display_columns, xmultiply, ymultiply);
    ui_set_visible_area(skipcolumns, skiplines, skipcolumns + gfx_display_columns - 1,
                        skiplines + gfx_display_lines - 1);
    // Rounds up to a multiple of 4, as 253 to 256, only after the UI has been given the exact
    // width.
    gfx_display_columns = (gfx_display_columns + 3) & ~3;
}

void osd_set_visible_area(int min_x, int max_x, int min_y, int max_y)
{
    game_visible_area = {min_x, max_x, min_y, max_y};
    apply_visible_area(min_x, max_x, min_y, max_y, 0);
}

void osd_debugger_focus(int flag)
{
    if (flag == debugger_has_focus)
        return;
    debugger_has_focus = flag;
    visible_area_changed = 1;
    if (pen_dirty)
        for (int i = 0; i < pen_count; i++)
            pen_dirty[i] = 1;
    palette_dirty = 1;
    // Gaining focus needs no blanking; the rest runs only on the way back to the game.
    if (flag)
        return;
    osd_bitmap *blank = osd_alloc_bitmap(gfx_display_columns, gfx_display_lines, display_depth);
    if (!blank)
        return;
    fillbitmap(blank, ui_font_pens[0], nullptr);
    // Three copies clear every page of a triple-buffered display.
    for (int i = 0; i < 3; i++)
        update_screen_debug(blank);
    osd_free_bitmap(blank);
}
