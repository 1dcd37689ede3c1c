// STAND-IN until the display set-up, mode choice, pens and visible area land
// in osd/msdos: the definitions of their variables and functions that the
// screen blitters and the 15.75 kHz drivers read or call. The display part's
// own files replace this file whole (delete it when they are merged).
#include "base/errorlog.h"
#include "osd/msdos/msdos.h"
#include "osd/pc/pc_io.h"

int gfx_width, gfx_height;
int vesa = -1;
int monitor_15khz;
uint32_t pal_lookup32[256];
int xmultiply = 1, ymultiply = 1;
int gfx_xoffset, gfx_yoffset;
uint32_t *pal16_lookup;
int use_mmx_copy;
int half;
int unchained_page_count = 2, unchained_page_size = 32768;
int triplebuffer_page_width;

void update_screen_undefined(osd_bitmap *)
{
    errorlog_write("msdos/video: undefined update_screen() function for %d x %d!\n", xmultiply, ymultiply);
}

// Stand-in: unlock the CRTC, then each entry in order (the display part
// writes the full sequence).
void write_vga_registers(const VgaRegister *list, int count)
{
    pc_io->outportb(0x3d4, 0x11);
    pc_io->outportb(0x3d5, pc_io->inportb(0x3d5) & 0x7f);
    for (int i = 0; i < count; i++) {
        if (list[i].port == 0x3c2 || list[i].port == 0x3c3)
            pc_io->outportb(int(list[i].port), list[i].value);
        else
            pc_io->outportw(int(list[i].port), list[i].index | list[i].value << 8);
    }
}

// Stand-in: the centring of the display part leaves the list as it is here.
void center_mode(VgaRegister *) {}
