// Stand-ins for what the user interface calls and later work builds: the
// on-screen adjusters and the graphics viewer. Each is marked where it is
// defined.
#pragma once

struct osd_bitmap;

// An on-screen adjuster draws itself and applies the increment (-1, 0, +1).
struct UiAdjuster {
    void (*adjust)(osd_bitmap *bitmap, int increment, int arg);
    int arg;
};
extern UiAdjuster ui_adjusters[];
extern int ui_adjuster_count;
void ui_adjuster_list_init();

void ui_show_gfx(osd_bitmap *bitmap);
