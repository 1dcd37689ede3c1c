// The presenter over Allegro 4: a windowed 32-bit mode the size of the
// scanout picture times the scale, its canvas converted straight from the
// adapter's memory each frame. A frame is decoded into a picture only when
// one is wanted: when the last frame is asked for (the snapshot at exit), or
// when the display is about to change its mode while a frame shown in the
// old one has not been decoded yet.
#include "osd/pc/present.h"

#include <allegro.h>

#include <vector>

#include "base/errorlog.h"
#include "base/png.h"
#include "osd/pc/display_library.h"
#include "osd/pc/display_vga.h"

namespace {

ScanoutPicture last;
bool frame_pending;      // a frame was presented and not yet decoded into `last`
bool window_open;
int requested_scale;     // 0: the largest up to 2 that fits the screen
int window_scale = 1;
ScanoutSize window_size;
BITMAP *canvas;
std::vector<uint8_t *> canvas_lines;
ScanoutFormat canvas_format;

int scale_for(int w, int h)
{
    if (requested_scale > 0)
        return requested_scale;
    int screen_w = 0, screen_h = 0;
    if (get_desktop_resolution(&screen_w, &screen_h) != 0)
        return 1;
    return w * 2 <= screen_w && h * 2 <= screen_h ? 2 : 1;
}

bool open_window(int w, int h)
{
    if (canvas) {
        destroy_bitmap(canvas);
        canvas = nullptr;
    }
    window_scale = scale_for(w, h);
    set_color_depth(32);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w * window_scale, h * window_scale, 0, 0) != 0)
        return false;
    set_window_title(PRESENT_WINDOW_TITLE);
    canvas = create_bitmap(w * window_scale, h * window_scale);
    if (!canvas)
        return false;
    canvas_lines.assign(canvas->line, canvas->line + canvas->h);
    canvas_format = {_rgb_r_shift_32, _rgb_g_shift_32, _rgb_b_shift_32};
    window_size = {w, h};
    return true;
}

void keep_picture()
{
    ScanoutPicture picture = scanout_picture(vga_adapter);
    // Text mode shows nothing of ours: the last picture stays.
    if (picture.width > 0)
        last = std::move(picture);
    frame_pending = false;
}

void keep_pending_picture()
{
    if (frame_pending)
        keep_picture();
}

}  // namespace

int present_open(int window, int scale)
{
    requested_scale = scale < 0 ? 0 : scale;
    frame_pending = false;
    gfxlib_before_mode_change = keep_pending_picture;
    window_open = false;
    window_size = {};
    if (!window)
        return 0;
    // Without the library's system driver there is no display connection:
    // setting a mode would reach into a library that was never started.
    if (!system_driver || system_driver->id == SYSTEM_NONE) {
        errorlog_write("present_open: the graphics library is not started, no window is opened\n");
        return 1;
    }
    window_open = open_window(320, 240);
    return window_open ? 0 : 1;
}

void present_close()
{
    if (canvas) {
        destroy_bitmap(canvas);
        canvas = nullptr;
    }
    canvas_lines.clear();
    keep_pending_picture();
    gfxlib_before_mode_change = nullptr;
    if (window_open)
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    window_open = false;
}

int present_update_canvas()
{
    if (!window_open)
        return 0;
    const ScanoutSize size = scanout_size(vga_adapter);
    if (size.width <= 0 || size.height <= 0)
        return 0;
    if (size.width != window_size.width || size.height != window_size.height || !canvas) {
        if (!open_window(size.width, size.height)) {
            window_open = false;
            return 0;
        }
    }
    scanout_convert(vga_adapter, size, canvas_format, window_scale, canvas_lines.data());
    return 1;
}

void present_frame()
{
    if (present_update_canvas())
        blit(canvas, screen, 0, 0, 0, 0, canvas->w, canvas->h);
    frame_pending = true;
}

const ScanoutPicture &present_last_frame()
{
    keep_pending_picture();
    return last;
}

int present_write_png(const char *path)
{
    const ScanoutPicture &p = present_last_frame();
    if (p.width <= 0 || p.height <= 0)
        return 1;
    return png_write_rgb_file(path, p.width, p.height, p.rgb.data()) ? 0 : 1;
}

int present_has_window() { return window_open ? 1 : 0; }

int present_window_scale() { return window_open ? window_scale : 0; }
