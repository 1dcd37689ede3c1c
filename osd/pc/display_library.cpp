// The mode-setting rules of the five display drivers over the card profile:
// "VGA " sets only BIOS mode 0x13; VBE3 needs a VESA 3 BIOS, VB2L and VB2B a
// VESA 2 BIOS, VBE1 any; each asks the card for the size and depth.
#include "osd/pc/display_library.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "osd/pc/display_ports.h"
#include "osd/pc/display_vga.h"

char gfxlib_error[256];
int gfxlib_screen_w, gfxlib_screen_h;
int gfxlib_cpu_mmx;
void (*gfxlib_before_mode_change)();

namespace {

int color_depth = 8;
const char *description = "";
// The screen bitmap's line length in bytes, fixed when the mode is set: a
// later change of the logical scan line through the BIOS (as a 15.75 kHz
// driver makes) moves what the CRTC shows, not where the bitmap's lines lie.
size_t screen_pitch;

}  // namespace

void gfxlib_set_color_depth(int depth) { color_depth = depth; }

const char *gfxlib_driver_description() { return description; }

int gfxlib_set_gfx_mode(uint32_t driver, int width, int height, int virtual_width, int)
{
    gfxlib_error[0] = 0;
    if (gfxlib_before_mode_change)
        gfxlib_before_mode_change();
    if (driver == PCGFX_TEXT) {
        vga_set_text_mode();
        screen_pitch = 0;
        gfxlib_screen_w = gfxlib_screen_h = 0;
        description = "";
        return 0;
    }
    if (driver == PCGFX_VGA) {
        if (width != 320 || height != 200 || color_depth != 8 || virtual_width > 320) {
            std::snprintf(gfxlib_error, sizeof gfxlib_error, "Unsupported screen size");
            return -1;
        }
        vga_set_mode13();
        screen_pitch = 0;
        gfxlib_screen_w = 320;
        gfxlib_screen_h = 200;
        description = "Standard VGA";
        return 0;
    }
    struct Row {
        uint32_t id;
        int version;
        const char *description;
    };
    static constexpr Row rows[] = {
        {PCGFX_VBE3, 0x300, "VESA 3.0"},
        {PCGFX_VB2L, 0x200, "VESA 2.0 (linear)"},
        {PCGFX_VB2B, 0x200, "VESA 2.0 (banked)"},
        {PCGFX_VBE1, 0x100, "VESA 1.x"},
    };
    const Row *row = nullptr;
    for (const Row &r : rows)
        if (r.id == driver)
            row = &r;
    if (!row) {
        std::snprintf(gfxlib_error, sizeof gfxlib_error, "Unknown graphics driver");
        return -1;
    }
    if (vga_adapter.card->vbe_version < row->version) {
        std::snprintf(gfxlib_error, sizeof gfxlib_error, "VESA %d.0 not available", row->version >> 8);
        return -1;
    }
    if (const char *why = vesa_set_mode(width, height, color_depth, virtual_width)) {
        std::snprintf(gfxlib_error, sizeof gfxlib_error, "%s", why);
        return -1;
    }
    screen_pitch = size_t(vga_adapter.vesa_pitch);
    gfxlib_screen_w = vga_adapter.vesa_virtual_width;
    gfxlib_screen_h = vga_adapter.vesa_height;
    description = row->description;
    return 0;
}

void gfxlib_vsync() { vga_wait_retrace(); }

uint8_t *gfxlib_screen_line(int line)
{
    VgaAdapter &a = vga_adapter;
    if (!a.vesa_mode || !screen_pitch || line < 0 || line >= gfxlib_screen_h ||
        size_t(line) * screen_pitch >= a.lfb_size)
        return nullptr;
    return &a.lfb[size_t(line) * screen_pitch];
}

int gfxlib_screen_bytes_per_pixel()
{
    const int depth = vga_adapter.vesa_depth;
    return depth == 8 ? 1 : depth == 32 ? 4 : 2;
}

void gfxlib_set_color(int index, int red, int green, int blue)
{
    outportb(0x3c8, uint8_t(index));
    outportb(0x3c9, uint8_t(red));
    outportb(0x3c9, uint8_t(green));
    outportb(0x3c9, uint8_t(blue));
}

int gfxlib_makecol(int red, int green, int blue)
{
    switch (color_depth) {
    case 15: return (red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3);
    case 16: return (red >> 3) << 11 | (green >> 2) << 5 | (blue >> 3);
    case 32: return red << 16 | green << 8 | blue;
    default: return (red >> 5) << 5 | (green >> 5) << 2 | (blue >> 6);   // a 3-3-2 guess on an 8-bit display
    }
}
