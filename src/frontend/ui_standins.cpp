// Stand-ins for the pieces the per-frame user interface calls and later work
// builds; each does the least that keeps the UI usable.
#include "frontend/ui_standins.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/input/inputtypes.h"
#include "frontend/ui_strings.h"
#include "frontend/ui_text.h"
#include "osd/osdepend.h"

namespace {

// STAND-IN for the adjuster list: the master volume only, in steps of one
// decibel of attenuation from -32 to 0.
void adjust_volume(osd_bitmap *bitmap, int increment, int)
{
    const int attenuation = std::clamp(osd_get_mastervolume() + increment, -32, 0);
    if (increment)
        osd_set_mastervolume(attenuation);
    char text[40];
    std::snprintf(text, sizeof text, "%s %ddB", ui_getstring(22), attenuation);
    const int fw = Machine->uifontwidth, fh = Machine->uifontheight;
    const int width = Machine->uiwidth / 2;
    const int x = (Machine->uiwidth - width) / 2;
    ui_draw_box(bitmap, 0, Machine->uiheight - 3 * fh - 2 * fh, Machine->uiwidth, 5 * fh);
    ui_draw_bar(bitmap, x, Machine->uiheight - 3 * fh - fh, width, fh, 100 * (attenuation + 32) / 32, 100);
    ui_text(bitmap, text, (Machine->uiwidth - int(std::char_traits<char>::length(text)) * fw) / 2,
            Machine->uiheight - 2 * fh + fh / 2 - fh);
}

}  // namespace

UiAdjuster ui_adjusters[1];
int ui_adjuster_count;

void ui_adjuster_list_init()
{
    ui_adjusters[0] = {adjust_volume, 0};
    ui_adjuster_count = 1;
}

// STAND-IN for the graphics viewer: left at once.
void ui_show_gfx(osd_bitmap *) {}
