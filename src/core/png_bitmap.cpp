// The screen bitmap as a PNG image: pens through the machine's palette, or
// direct-colour pixels through the display's component masks. MNG frames are
// the same datastreams behind an MNG header.
#include "core/png_bitmap.h"

#include <cstdio>
#include <cstring>

#include "base/errorlog.h"
#include "base/fileio.h"
#include "base/png.h"
#include "base/version.h"
#include "core/driver.h"
#include "core/palette.h"
#include "osd/osdepend.h"

namespace {

bool mng_running;

// The 16-bit unit (or byte) at x of row y.
unsigned pixel_at(const osd_bitmap *bitmap, int x, int y)
{
    switch (bitmap->depth) {
    case 8: return bitmap->row<uint8_t>(y)[x];
    case 32: return bitmap->row<uint32_t>(y)[x];
    default: return bitmap->row<uint16_t>(y)[x];
    }
}

// A component of a direct-colour pixel scaled to 0..top by its mask. A mask
// narrower than the scale (no display set up) reads as 0 instead of dividing
// by zero.
uint8_t component(unsigned pixel, pen_t mask, unsigned top)
{
    if (mask / top == 0)
        return 0;
    return uint8_t((pixel & mask) / (mask / top));
}

void build_palette_image(PngInfo &info, const osd_bitmap *bitmap)
{
    info.color_type = 3;
    info.num_palette = 256;
    info.palette.assign(768, 0);
    const uint32_t colors = Machine->drv ? Machine->drv->total_colors : 0;
    for (uint32_t i = 0; i < 256 && i < colors; i++)
        palette_get_color(int(i), &info.palette[i * 3], &info.palette[i * 3 + 1], &info.palette[i * 3 + 2]);
    info.image.resize(size_t(info.width) * info.height);
    for (uint32_t y = 0; y < info.height; y++)
        for (uint32_t x = 0; x < info.width; x++)
            info.image[size_t(y) * info.width + x] = uint8_t(pixel_at(bitmap, int(x), int(y)));
    png_delete_unused_colors(&info);
    const uint32_t used = info.num_palette;
    info.bit_depth = used > 16 ? 8 : used > 4 ? 4 : used < 3 ? 1 : 2;
    png_pack_pixels(&info);
}

void build_rgb_image(PngInfo &info, const osd_bitmap *bitmap)
{
    info.color_type = 2;
    info.bit_depth = 8;
    info.rowbytes = info.width * 3;
    info.image.assign(size_t(info.rowbytes) * info.height, 0);
    const int depth = bitmap->depth;
    if (depth != 15 && depth != 16 && depth != 32) {
        errorlog_write("Unknown color depth\n");
        return;
    }
    for (uint32_t y = 0; y < info.height; y++) {
        uint8_t *out = info.image.data() + size_t(y) * info.rowbytes;
        for (uint32_t x = 0; x < info.width; x++, out += 3) {
            const unsigned pixel = pixel_at(bitmap, int(x), int(y));
            if (depth == 16) {
                palette_get_color(int(pixel), &out[0], &out[1], &out[2]);
                continue;
            }
            for (int c = 0; c < 3; c++) {
                if (depth == 32) {
                    out[c] = component(pixel, direct_rgb_components[c], 255);
                } else {
                    const uint8_t m = component(pixel, direct_rgb_components[c], 31);
                    out[c] = uint8_t(m << 3 | m >> 2);
                }
            }
        }
    }
}

}  // namespace

int png_build_image(FakeFileHandle *fp, const osd_bitmap *bitmap)
{
    PngInfo info{};
    info.width = uint32_t(bitmap->width);
    info.height = uint32_t(bitmap->height);
    const uint32_t colors = Machine->drv ? Machine->drv->total_colors : 0;
    if (colors > 256)
        build_rgb_image(info, bitmap);
    else
        build_palette_image(info, bitmap);
    if (!png_add_filter_bytes(&info) || !png_pack_idat(&info))
        return 0;
    return png_emit_chunks(fp, &info);
}

int png_write_bitmap(FakeFileHandle *fp, const osd_bitmap *bitmap)
{
    char text[512];
    std::snprintf(text, sizeof text, "KIZO %s", build_version);
    png_queue_text("Software", text);
    const GameDriver *game = Machine->gamedrv;
    std::snprintf(text, sizeof text, "%s %s", game && game->manufacturer ? game->manufacturer : "",
                  game && game->description ? game->description : "");
    png_queue_text("System", text);

    const int ok = png_emit_signature(fp) && png_build_image(fp, bitmap);
    // Texts of a failed write must not turn up in the next image.
    png_clear_text();
    return ok;
}

int mng_begin(FakeFileHandle *fp, const osd_bitmap *bitmap)
{
    if (osd_fwrite(fp, MNG_SIGNATURE, 8) != 8) {
        errorlog_write("MNG sig write failed\n");
        return 0;
    }
    uint8_t mhdr[28] = {};
    auto put = [&](int at, uint32_t v) {
        mhdr[at] = uint8_t(v >> 24);
        mhdr[at + 1] = uint8_t(v >> 16);
        mhdr[at + 2] = uint8_t(v >> 8);
        mhdr[at + 3] = uint8_t(v);
    };
    put(0, uint32_t(bitmap->width));                                             // frame width
    put(4, uint32_t(bitmap->height));                                            // frame height
    put(8, Machine->drv ? uint32_t(int(Machine->drv->frames_per_second)) : 0);   // ticks per second
    // 12, 16, 20: layer count, frame count and play time left unknown (0)
    put(24, 0x41);                                                               // simplicity profile
    if (!png_write_chunk(fp, "MHDR", mhdr, sizeof mhdr))
        return 0;
    mng_running = true;
    return 1;
}

int mng_add_frame(FakeFileHandle *fp, const osd_bitmap *bitmap)
{
    if (!mng_running) {
        errorlog_write("MNG recording not running\n");
        return 0;
    }
    return png_build_image(fp, bitmap);
}

int mng_finish(FakeFileHandle *fp)
{
    mng_running = false;
    return png_write_chunk(fp, "MEND", nullptr, 0);
}
