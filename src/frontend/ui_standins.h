// Stand-ins for what the user interface calls and later work builds: the
// graphics viewer. Each is marked where it is defined.
#pragma once

struct osd_bitmap;

void ui_show_gfx(osd_bitmap *bitmap);
