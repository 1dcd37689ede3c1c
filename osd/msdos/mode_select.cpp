// The choice of the display mode for a game: a tweaked VGA mode, a 15.75 kHz
// mode or a VESA size from the ladder, from the game's size, depth, aspect
// and orientation and the user's options.
#include "base/errorlog.h"
#include "core/driver.h"
#include "core/rectangle.h"
#include "frontend/config.h"
#include "osd/msdos/msdos.h"

// Settles a display size and whether it is reached by VGA registers or VESA. select_display_mode
// runs the steps in order: the 15.75 kHz table, the tweaked VGA table, then the VESA ladder. They
// share gfx_width, gfx_height and vesa, and a step that finds a size already set keeps it. The
// options cfg_scanlines and cfg_tweak can be cleared on the way, so code that reads them later
// sees the changed values.
int gfx_width, gfx_height;
int vesa;
int monitor_15khz;
int vesa_size_automatic;
int unchained;
uint32_t pal_lookup16[256];
uint32_t pal_lookup32[256];

namespace {

// The first row that passes the filters wins, so the table's order is the order of preference.
// Called only with cfg_monitor 1 to 3, which keeps the index into names in range.
void choose_15khz_mode(int width, int height, int attributes)
{
    static const char *const names[4] = {"", "NTSC", "PAL", "arcade monitor"};
    if (cfg_monitor == 3)
        errorlog_write("Using special %s mode.\n", names[cfg_monitor]);
    else
        errorlog_write("Using special %s video mode.\n", names[cfg_monitor]);
    // Cleared before the early return, so scanlines go off for a preset size too.
    cfg_scanlines = 0;
    if (gfx_width || gfx_height)
        return;
    for (const Khz15Mode *m = khz15_modes; m->width; m++) {
        if (cfg_tweak && m->vesa)
            continue;
        if ((cfg_monitor == 1 && m->ntsc != 1) || (cfg_monitor == 2 && m->ntsc != 0))
            continue;
        if (width > m->widest_game || height > m->height)
            continue;
        gfx_width = m->width;
        gfx_height = m->height;
        vesa = m->vesa;
        break;
    }
    // A vector game on PAL gives up the row found and takes the 320 x 256 fallback below.
    if (gfx_width && (attributes & VIDEO_TYPE_VECTOR) && cfg_monitor == 2)
        gfx_width = gfx_height = 0;
    if (!gfx_width) {
        gfx_width = 320;
        gfx_height = cfg_monitor == 2 ? 256 : 240;
        vesa = 0;
    }
}

void choose_tweaked_mode(int width, int height, int orientation)
{
    if (gfx_width || gfx_height)
        return;
    const int swapped = (orientation & ORIENTATION_SWAP_XY) ? 1 : 0;
    bool first = true;
    for (const VgaTweakedMode *m = tweaked_modes; m->width; m++) {
        if (width > m->width || height > m->height)
            continue;
        // Tested once, at the first row large enough and before its rotation is looked at. If no
        // row fits, this case does not apply either.
        if (first && cfg_vsync && game_fps == 57) {
            gfx_width = gfx_height = 256;
            vesa = 0;
            break;
        }
        first = false;
        if (m->rotated != swapped)
            continue;
        gfx_width = m->width;
        gfx_height = m->height;
        vesa = 0;
        // Without scanlines a 320 x 240 picture looks better through VESA.
        if (gfx_width == 320 && gfx_height == 240 && !cfg_scanlines) {
            gfx_width = gfx_height = 0;
            vesa = 1;
        }
        break;
    }
    // Also true after the 320 x 240 case has cleared the size. The size stays 0 x 0, which sends
    // select_display_mode on to choose_vesa_size.
    if (!gfx_width) {
        errorlog_write("Did not find a tweaked VGA mode. Using VESA.\n");
        vesa = 1;
    }
}

void choose_vesa_size(int width, int height, int attributes, int orientation)
{
    vesa_size_automatic = 1;
    vesa = 1;
    if (attributes & VIDEO_TYPE_VECTOR) {
        gfx_width = 640;
        gfx_height = 480;
        return;
    }
    const bool swapped = (orientation & ORIENTATION_SWAP_XY) != 0;
    int xm = 1, ym = 1;
    if (attributes & VIDEO_PIXEL_ASPECT_RATIO_1_2)
        (swapped ? xm : ym) = 2;
    if (attributes & VIDEO_PIXEL_ASPECT_RATIO_2_1)
        (swapped ? ym : xm) = 2;
    // One more step of magnification would not fit 1024 x 768.
    bool roomy = false;
    // Tries to fit the doubled picture: a 320 x 240 game gets xm = ym = 2 and so exactly 640 x
    // 480.
    if (cfg_scanlines && cfg_stretch) {
        if (ym == 1) {
            xm *= 2;
            ym = 2;
        }
        roomy = (ym + 1) * height > 768 || (xm + 1) * width > 1024;
        if (ym * height <= 480 && xm * width <= 640 && (xm > 1 || roomy))
            gfx_width = 640, gfx_height = 480;
        else if (ym * height <= 600 && xm * width <= 800 && (xm > 1 || roomy))
            gfx_width = 800, gfx_height = 600;
        // Neither size was taken for a larger picture, so the doubling is undone before the ladder
        // measures it.
        if (xm > 1 && ym > 1) {
            xm /= 2;
            ym /= 2;
        }
    }
    if (gfx_width || gfx_height)
        return;
    // With stretching on, 640 x 480 and 800 x 600 are taken only if the next magnification would
    // not fit 1024 x 768. A 400 x 200 game with ym = 2 measures 400 x 400; its next steps, 800 and
    // 600, do fit, so it goes on to 1024 x 768.
    roomy = (ym + 1) * height > 768 || (xm + 1) * width > 1024;
    const int h = ym * height, w = xm * width;
    if (h <= 240 && w <= 320)
        gfx_width = 320, gfx_height = 240;
    else if (h <= 300 && w <= 400)
        gfx_width = 400, gfx_height = 300;
    else if (h <= 384 && w <= 512)
        gfx_width = 512, gfx_height = 384;
    else if (h <= 480 && w <= 640 && (!cfg_stretch || roomy))
        gfx_width = 640, gfx_height = 480;
    else if (h <= 600 && w <= 800 && (!cfg_stretch || roomy))
        gfx_width = 800, gfx_height = 600;
    else
        gfx_width = 1024, gfx_height = 768;
}

}  // namespace

void select_display_mode(int width, int height, int depth, int attributes, int orientation)
{
    vesa_size_automatic = 0;
    unchained = 0;
    monitor_15khz = cfg_monitor >= 1 && cfg_monitor <= 3 ? 1 : 0;
    // Repeats an 8-bit pixel across two and four bytes: 0x12 becomes 0x1212 and 0x12121212.
    for (uint32_t p = 0; p < 256; p++) {
        pal_lookup16[p] = p | p << 8;
        pal_lookup32[p] = p * 0x01010101u;
    }
    vesa = -1;
    if (depth == 16 || depth == 32) {
        errorlog_write("Game needs %d-bit colors. Using VESA\n", depth);
        cfg_tweak = 0;
        // This size makes choose_15khz_mode return before its table search, so vesa stays at -1.
        if (monitor_15khz) {
            gfx_width = 640;
            gfx_height = 480;
        }
    }
    if (monitor_15khz)
        choose_15khz_mode(width, height, attributes);
    if (cfg_tweak)
        choose_tweaked_mode(width, height, orientation);
    if (!gfx_width && !gfx_height)
        choose_vesa_size(width, height, attributes, orientation);
}
