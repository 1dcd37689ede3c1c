// STAND-IN for the display until it lands on main: a display that accepts
// any mode, keeps pens in memory and shows nothing; the retrace is one
// 60 Hz period on the clock.
#include "osd/msdos/display_standin.h"

#include <cstring>

#include "base/ticker.h"
#include "frontend/config.h"
#include "osd/msdos/msdos.h"
#include "osd/osdepend.h"

// Stands in for the display with plain memory: creating it records the size, rate and frame skip,
// the visible area sets the panning position, and pens are stored as RGB triples that can be read
// back. Both blitters do nothing, so frame output can run its whole course unseen. The starting
// rates of 60 hold until a game supplies its own.
int game_fps = 60;
int display_rate = 60;
int timing_reset;
int visible_area_changed;
VisibleArea game_visible_area;
int debugger_has_focus;
int skipcolumns_min, skipcolumns_max, skiplines_min, skiplines_max;

namespace {
void show_nothing(osd_bitmap *) {}
uint8_t stored_rgb[65536][3];
}  // namespace

ScreenBlitter update_screen = show_nothing;
ScreenBlitter update_screen_debug = show_nothing;

// Bounds are inclusive, so 0 to 319 gives 320 columns.
void apply_visible_area(int min_x, int max_x, int min_y, int max_y, int)
{
    gfx_display_columns = max_x - min_x + 1;
    gfx_display_lines = max_y - min_y + 1;
    skipcolumns = min_x;
    skiplines = min_y;
}

void osd_debugger_focus(int focus) { debugger_has_focus = focus; }
void update_display_pens(const osd_bitmap *) {}

void display_wait_retrace()
{
    // Counted from the call itself, so the wait lasts a full period however late it begins.
    const TICKER until = ticker() + ticks_per_sec / 60;
    while (ticker() < until) {
    }
}

int osd_create_display(int width, int height, int, int fps, int, int)
{
    // A rate of zero or less becomes 60, which keeps later divisions by the rate valid.
    game_fps = display_rate = fps > 0 ? fps : 60;
    gfx_display_columns = width;
    gfx_display_lines = height;
    frameskip_level = cfg_frameskip < 0 ? 0 : cfg_frameskip > 11 ? 11 : cfg_frameskip;
    auto_frameskip = cfg_autoframeskip;
    timing_reset = 1;
    leds_refresh = 1;
    return 0;
}

void osd_close_display() {}

void osd_set_visible_area(int min_x, int max_x, int min_y, int max_y)
{
    game_visible_area = {min_x, max_x, min_y, max_y};
    apply_visible_area(min_x, max_x, min_y, max_y, 0);
}

int osd_allocate_colors(unsigned totalcolors, const uint8_t *palette, pen_t *pens, int, pen_t *debug_pens)
{
    // Pens map to their own index. Entries past 65535 are left unset, and a null palette keeps the
    // stored colours.
    for (unsigned i = 0; i < totalcolors && i < 65536; i++) {
        if (pens)
            pens[i] = i;
        if (palette)
            std::memcpy(stored_rgb[i], palette + 3 * i, 3);
    }
    if (debug_pens)
        for (int i = 0; i < 16; i++)
            debug_pens[i] = pen_t(i);
    return 0;
}

void osd_modify_pen(int pen, unsigned char red, unsigned char green, unsigned char blue)
{
    if (pen >= 0 && pen < 65536) {
        stored_rgb[pen][0] = red;
        stored_rgb[pen][1] = green;
        stored_rgb[pen][2] = blue;
    }
}

void osd_get_pen(int pen, unsigned char *red, unsigned char *green, unsigned char *blue)
{
    // Outside the range the three outputs keep what the caller had in them.
    if (pen >= 0 && pen < 65536) {
        *red = stored_rgb[pen][0];
        *green = stored_rgb[pen][1];
        *blue = stored_rgb[pen][2];
    }
}

void osd_pause(int) {}
