// Stand-ins for the pieces the per-frame user interface calls and later work
// builds; each does the least that keeps the UI usable.
#include "frontend/ui_standins.h"

// STAND-IN for the graphics viewer: left at once.
void ui_show_gfx(osd_bitmap *) {}
