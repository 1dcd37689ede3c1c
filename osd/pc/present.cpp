// The presenter over Allegro 4: a windowed 32-bit mode the size of the
// scanout picture times the scale, redrawn from a memory bitmap each frame.
#include "osd/pc/present.h"

#include <allegro.h>

#include <cstring>

#include "base/png.h"
#include "osd/pc/display_vga.h"

namespace {

ScanoutPicture last;
bool window_open;
int window_scale = 1;
int window_w, window_h;
BITMAP *canvas;

bool open_window(int w, int h)
{
    if (canvas) {
        destroy_bitmap(canvas);
        canvas = nullptr;
    }
    set_color_depth(32);
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w * window_scale, h * window_scale, 0, 0) != 0)
        return false;
    set_window_title(PRESENT_WINDOW_TITLE);
    canvas = create_bitmap(w * window_scale, h * window_scale);
    window_w = w;
    window_h = h;
    return canvas != nullptr;
}

void show_in_window()
{
    if (last.width <= 0 || last.height <= 0)
        return;
    if (last.width != window_w || last.height != window_h || !canvas) {
        if (!open_window(last.width, last.height)) {
            window_open = false;
            return;
        }
    }
    // One scaled row per picture row, copied to the scale's window rows.
    const int w = last.width * window_scale;
    for (int y = 0; y < last.height; y++) {
        auto *row = reinterpret_cast<uint32_t *>(canvas->line[y * window_scale]);
        const uint8_t *p = &last.rgb[size_t(y) * last.width * 3];
        for (int x = 0; x < last.width; x++, p += 3) {
            const uint32_t c = uint32_t(makecol32(p[0], p[1], p[2]));
            for (int i = 0; i < window_scale; i++)
                row[x * window_scale + i] = c;
        }
        for (int j = 1; j < window_scale; j++)
            std::memcpy(canvas->line[y * window_scale + j], row, size_t(w) * 4);
    }
    blit(canvas, screen, 0, 0, 0, 0, canvas->w, canvas->h);
}

}  // namespace

int present_open(int window, int scale)
{
    window_scale = scale < 1 ? 1 : scale;
    window_open = false;
    window_w = window_h = 0;
    if (!window)
        return 0;
    window_open = open_window(320, 240);
    return window_open ? 0 : 1;
}

void present_close()
{
    if (canvas) {
        destroy_bitmap(canvas);
        canvas = nullptr;
    }
    if (window_open)
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    window_open = false;
}

void present_frame()
{
    ScanoutPicture picture = scanout_picture(vga_adapter);
    // Text mode shows nothing of ours: the last picture stays.
    if (picture.width > 0)
        last = std::move(picture);
    if (window_open)
        show_in_window();
}

const ScanoutPicture &present_last_frame() { return last; }

int present_write_png(const char *path)
{
    if (last.width <= 0 || last.height <= 0)
        return 1;
    return png_write_rgb_file(path, last.width, last.height, last.rgb.data()) ? 0 : 1;
}

int present_has_window() { return window_open ? 1 : 0; }
