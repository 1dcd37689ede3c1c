// Placeholder cores for 32-bit destinations: they refuse every draw with the
// cores' own messages. The 32-bit instance of the blitter template replaces
// this file.
#include "base/ui_message.h"
#include "graphics/drawgfx_cores.h"

void drawgfx_core32(osd_bitmap *, const GfxSet *, unsigned, unsigned, int, int, int, int, const rectangle *, int, int,
                    osd_bitmap *pri_buffer, uint32_t)
{
    ui_show_message(pri_buffer ? "pdrawgfx pen mode not supported" : "drawgfx pen mode not supported");
}

void copybitmap_core32(osd_bitmap *, osd_bitmap *, int, int, int, int, const rectangle *, int, int)
{
    ui_show_message("copybitmap pen mode not supported");
}

void copyrozbitmap_core32(osd_bitmap *, osd_bitmap *, uint32_t, uint32_t, int, int, int, int, int, const rectangle *,
                          int transparency, int, int)
{
    ui_show_message("copyrozbitmap unsupported trans %02x", transparency);
}
