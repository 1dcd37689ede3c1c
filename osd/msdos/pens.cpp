// Pens: the game's colours as DAC entries (8-bit display) or as display
// pixels in pal16_lookup (16-bit display), with gamma, brightness and the
// pause dimming applied when they are sent; and the choice of the screen
// blitter for the run.
#include <cmath>
#include <cstring>
#include <new>

#include "base/errorlog.h"
#include "core/driver.h"
#include "frontend/config.h"
#include "frontend/ui_text.h"
#include "osd/msdos/msdos.h"
#include "osd/pc/display_library.h"

// Keeps the game's colours and turns them into what the display needs. osd_allocate_colors builds
// the tables and picks the blitter; later changes of a pen, gamma, brightness or pause only store
// values and raise dirty flags. update_display_pens then does the sending, once a frame before the
// blit, and clears the flags. The display geometry, multipliers and VESA driver must be settled
// before allocation, because the blitter is chosen from them.
int direct_rgb_display;
int pen_count;
int *pen_dirty;
int palette_dirty;
uint8_t *pen_rgb;
uint32_t *pal16_lookup;
const uint8_t *debug_palette_rgb;
// Maps an 8-bit gun level to the level sent: 0 to 63 for the DAC, 0 to 255 for 16-bit pixels, at
// full brightness. It holds zeros until brightness_dirty is first raised, so that has to happen
// before the first send or the pens that go through it come out black.
int gamma_lookup[256];
int brightness_dirty;
float gamma_value = 1.0f;
int brightness_percent = 100;
float pause_brightness = 1.0f;
int use_mmx_copy;
ScreenBlitter update_screen = update_screen_undefined;
ScreenBlitter update_screen_debug = update_screen_undefined;

namespace {

// pen_dirty says which pens to send and palette_dirty whether to look at all; both must be set or
// update_display_pens skips the change. Works before allocation too, when pen_dirty is still null.
void mark_all_pens()
{
    if (pen_dirty)
        for (int i = 0; i < pen_count; i++)
            pen_dirty[i] = 1;
    palette_dirty = 1;
}

// lookup_size: entries of pal16_lookup (0 for none).
int allocate_pen_tables(int count, int lookup_size)
{
    pen_count = count;
    pen_dirty = new (std::nothrow) int[count];
    pen_rgb = new (std::nothrow) uint8_t[size_t(count) * 3];
    pal16_lookup = lookup_size ? new (std::nothrow) uint32_t[lookup_size]() : nullptr;
    const bool with_lookup = lookup_size != 0;
    if (!pen_dirty || !pen_rgb || (with_lookup && !pal16_lookup))
        return 1;   // what was allocated is freed when the display closes
    // Every pen starts dirty, so the first update sends them all. osd_modify_pen marks nothing
    // when a colour equals the stored one, so a pen left at its first colour would otherwise never
    // reach the display.
    mark_all_pens();
    std::memset(pen_rgb, 0, size_t(count) * 3);
    return 0;
}

void choose_blitter(int direct)
{
    if (vesa == 0) {
        static constexpr struct {
            ScreenBlitter blitter;
            const char *name;
        } vga[4] = {
            {blitscreen_dirty0_vga, "blitscreen_dirty0_vga"},
            {blitscreen_dirty1_vga, "blitscreen_dirty1_vga"},
            {blitscreen_dirty0_unchained_vga, "blitscreen_dirty0_unchained_vga"},
            {blitscreen_dirty1_unchained_vga, "blitscreen_dirty1_unchained_vga"},
        };
        // Bit 1 of the index is unchained and bit 0 is dirty, so the rows above must keep that
        // order.
        const auto &b = vga[(unchained ? 2 : 0) + (use_dirty ? 1 : 0)];
        update_screen = update_screen_debug = b.blitter;
        errorlog_write("%s\n", b.name);
        return;
    }
    // The option forces MMX copying on or off with 1 or 0. Any other value leaves it to the test
    // below, which wants an MMX processor, one of two VESA driver types and multipliers of at most
    // 2.
    if (cfg_mmx == 0 || cfg_mmx == 1)
        use_mmx_copy = cfg_mmx;
    else
        use_mmx_copy = gfxlib_cpu_mmx && (vesa_driver_id == PCGFX_VB2L || vesa_driver_id == PCGFX_VBE3) &&
                       xmultiply <= 2 && ymultiply <= 2;
    int table;
    if (!direct)
        table = display_depth == 16 ? BLIT_TABLE_VESA16PAL : BLIT_TABLE_VESA8;
    else
        table = display_depth == 16 ? BLIT_TABLE_VESA16PAL : BLIT_TABLE_VESA32;
    // Multipliers outside the tables' 4 x 3 have no blitter.
    ScreenBlitter blitter = update_screen_undefined;
    if (xmultiply >= 1 && xmultiply <= 4 && ymultiply >= 1 && ymultiply <= 3) {
        // For multipliers 2 x 3 with scanlines and dirty drawing this gives 12 + 8 + 2 + 1 = 23.
        // The largest, 4 x 3 with both, is 47, the last cell of the table.
        const int cell = (xmultiply - 1) * 12 + (ymultiply - 1) * 4 + (cfg_scanlines ? 2 : 0) + (use_dirty ? 1 : 0);
        blitter = update_screen_tables[table][cell];
    }
    update_screen = blitter ? blitter : update_screen_undefined;
    // The debugger's screen uses cell 0: unmagnified, without scanlines or dirty drawing.
    update_screen_debug = update_screen_tables[table][0] ? update_screen_tables[table][0] : update_screen_undefined;
}

void set_ui_pens(pen_t background, pen_t text)
{
    // Entries 0 and 1 are normal text, 2 and 3 the same pair inverted. update_display_pens reads
    // entry 1 to know which pen is the text.
    ui_font_pens[0] = background;
    ui_font_pens[1] = text;
    ui_font_pens[2] = text;
    ui_font_pens[3] = background;
}

}  // namespace

int osd_allocate_colors(unsigned totalcolors, const uint8_t *palette, pen_t *pens, int, pen_t *debug_pens)
{
    if (display_attributes & VIDEO_RGB_DIRECT) {
        direct_rgb_display = 1;
        return allocate_direct_rgb_colors(totalcolors, palette, pens, debug_palette_rgb, debug_pens);
    }
    direct_rgb_display = 0;
    // The two extra pens are the user interface's black and white. An 8-bit display has 256 DAC
    // entries whatever the game asks for.
    const int count = display_depth == 8 ? 256 : int(totalcolors) + 2;
    if (allocate_pen_tables(count, count))
        return 1;
    // On an 8-bit display a game with more than 254 colours would put the
    // user-interface pens (and its own colours) past the 256 pens: the copy
    // stops at the table's end and the two pens take its last two entries.
    const int copied = int(totalcolors) < count ? int(totalcolors) : count;
    if (palette)
        std::memcpy(pen_rgb, palette, size_t(copied) * 3);
    if (totalcolors <= 65534) {
        // With 300 colours on an 8-bit display black is pen 254 and white 255, replacing the two
        // game colours copied there. With 100 colours they are pens 100 and 101.
        const int black = int(totalcolors) < count - 2 ? int(totalcolors) : count - 2;
        std::memset(pen_rgb + 3 * black, 0x00, 3);
        std::memset(pen_rgb + 3 * (black + 1), 0xff, 3);
        set_ui_pens(pen_t(black), pen_t(black + 1));
    } else {
        set_ui_pens(0, 65535);
    }
    if (debug_pens)
        for (int i = 0; i < 16; i++)
            debug_pens[i] = pen_t(i);
    choose_blitter(0);
    return 0;
}

int allocate_direct_rgb_colors(unsigned totalcolors, const uint8_t *, pen_t *pens, const uint8_t *debug_palette,
                               pen_t *debug_pens)
{
    if (display_depth == 16) {
        // A 15-bit pixel with bit 15 set indexes the upper half, which mirrors
        // the lower one: no read past the table.
        if (allocate_pen_tables(32768, 65536))
            return 1;
        // The pen number is the 5-5-5 colour itself. Copying the top bits into the low ones
        // stretches 0..31 over the full 0..255: 31 gives 248 | 7 = 255, and 16 gives 128 | 4 =
        // 132.
        for (int r = 0; r < 32; r++)
            for (int g = 0; g < 32; g++)
                for (int b = 0; b < 32; b++) {
                    uint8_t *p = pen_rgb + 3 * (r * 1024 + g * 32 + b);
                    p[0] = uint8_t(r << 3 | r >> 2);
                    p[1] = uint8_t(g << 3 | g >> 2);
                    p[2] = uint8_t(b << 3 | b >> 2);
                }
        if (pens && totalcolors >= 3) {
            pens[0] = 0x7c00;
            pens[1] = 0x3e0;
            pens[2] = 0x1f;
        }
        set_ui_pens(0, 0x7fff);
        if (debug_pens && debug_palette)
            for (int i = 0; i < 16; i++) {
                const uint8_t *c = debug_palette + 3 * i;
                // Each gun scaled into its own 5-bit field: a scaled sum would
                // carry part of red into green and blue.
                debug_pens[i] = pen_t((c[0] * 31 / 255) << 10 | (c[1] * 31 / 255) << 5 | (c[2] * 31 / 255));
            }
        choose_blitter(1);
        return 0;
    }
    if (display_depth == 32) {
        // No pen lookup is built, since update_display_pens does nothing for a 32-bit bitmap.
        // Brightness is therefore worked into the three masks here, at allocation.
        if (allocate_pen_tables(2, 0))
            return 1;
        // The inputs are only 0 and 255, which a positive gamma leaves unchanged, so brightness
        // alone counts: at 50 percent 255 becomes 127.
        auto level = [](int g) {
            return int(std::pow(g / 255.0, 1.0 / gamma_value) * (brightness_percent * 255) / 100.0);
        };
        // The core asks for pure red, green and blue: the display's component masks.
        static constexpr uint8_t pure[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        for (unsigned i = 0; pens && i < totalcolors && i < 3; i++)
            pens[i] = pen_t(gfxlib_makecol(level(pure[i][0]), level(pure[i][1]), level(pure[i][2])));
        set_ui_pens(pen_t(gfxlib_makecol(0, 0, 0)), pen_t(gfxlib_makecol(255, 255, 255)));
        if (debug_pens && debug_palette)
            for (int i = 0; i < 16; i++) {
                const uint8_t *c = debug_palette + 3 * i;
                debug_pens[i] = pen_t(gfxlib_makecol(c[0], c[1], c[2]));
            }
        choose_blitter(1);
        return 0;
    }
    return 0;
}

void osd_modify_pen(int pen, unsigned char red, unsigned char green, unsigned char blue)
{
    if (direct_rgb_display) {
        errorlog_write("error: osd_modify_pen() called with rgb direct mode\n");
        return;
    }
    if (!pen_rgb || pen < 0 || pen >= pen_count)
        return;
    uint8_t *p = pen_rgb + 3 * pen;
    // An unchanged colour costs nothing: without this test, rewriting the same palette each frame
    // would redraw the whole 16-bit screen when dirty drawing is on.
    if (p[0] == red && p[1] == green && p[2] == blue)
        return;
    p[0] = red;
    p[1] = green;
    p[2] = blue;
    pen_dirty[pen] = 1;
    palette_dirty = 1;
}

// For table pens this gives the colour as stored, before gamma, brightness and pause dimming. A
// pen outside the table reads as black.
void osd_get_pen(int pen, unsigned char *red, unsigned char *green, unsigned char *blue)
{
    if (direct_rgb_display && display_depth == 16) {
        // A direct 15-bit colour is its own pen.
        const int v = pen & 0x7fff;
        *red = uint8_t(((v >> 10) & 31) << 3 | ((v >> 10) & 31) >> 2);
        *green = uint8_t(((v >> 5) & 31) << 3 | ((v >> 5) & 31) >> 2);
        *blue = uint8_t((v & 31) << 3 | (v & 31) >> 2);
        return;
    }
    if (direct_rgb_display) {
        *red = uint8_t(pen >> 16), *green = uint8_t(pen >> 8), *blue = uint8_t(pen);
        return;
    }
    if (!pen_rgb || pen < 0 || pen >= pen_count) {
        *red = *green = *blue = 0;
        return;
    }
    *red = pen_rgb[3 * pen];
    *green = pen_rgb[3 * pen + 1];
    *blue = pen_rgb[3 * pen + 2];
}

void osd_set_gamma(float gamma)
{
    // Raises both kinds of flag: brightness_dirty rebuilds gamma_lookup, and the dirty pens are
    // then sent again through it. Either one alone would leave the old levels on the display.
    gamma_value = gamma;
    mark_all_pens();
    brightness_dirty = 1;
}

float osd_get_gamma() { return gamma_value; }

void osd_set_brightness(int percent)
{
    brightness_percent = percent;
    mark_all_pens();
    brightness_dirty = 1;
}

int osd_get_brightness() { return brightness_percent; }

void osd_pause(int paused)
{
    pause_brightness = paused ? 0.65f : 1.0f;
    mark_all_pens();
    brightness_dirty = 1;
}

void update_display_pens(const osd_bitmap *bitmap)
{
    const int depth = bitmap->depth;
    if (depth == 32)
        return;
    // Comes before the palette test so that the pens sent below use the new levels. While paused
    // at gamma 1 and full brightness, level 128 becomes 83 for a 16-bit display and 21 for the
    // DAC.
    if (brightness_dirty) {
        brightness_dirty = 0;
        const double top = depth == 8 ? 63.0 : 255.0;
        for (int i = 0; i < 256; i++) {
            const float rate = float(std::pow(i / 255.0, 1.0 / gamma_value) * brightness_percent * pause_brightness / 100.0);
            gamma_lookup[i] = int(top * rate + 0.5);
        }
    }
    if (!palette_dirty || !pen_rgb)
        return;
    // Pixels already on a 16-bit screen hold finished colours, so a new palette shows only where
    // they are drawn again. An 8-bit screen changes through the DAC without a redraw.
    if (depth != 8 && use_dirty)
        std::memset(dirty_grid, 1, sizeof dirty_grid);
    palette_dirty = 0;
    const int text_pen = int(ui_font_pens[1]);
    if (debugger_has_focus) {
        for (int i = 0; i < 16 && debug_palette_rgb; i++) {
            const uint8_t *c = debug_palette_rgb + 3 * i;
            if (depth == 8)
                gfxlib_set_color(i, c[0] >> 2, c[1] >> 2, c[2] >> 2);
            else if (i < pen_count)
                pal16_lookup[i] = uint32_t(gfxlib_makecol(c[0], c[1], c[2])) * 0x10001u;
        }
        // The game's pen_dirty flags are left set, so its changes wait until palette_dirty is
        // raised again with the focus back on the game.
        return;
    }
    for (int pen = 0; pen < pen_count; pen++) {
        if (!pen_dirty[pen])
            continue;
        pen_dirty[pen] = 0;
        const uint8_t *c = pen_rgb + 3 * pen;
        int r, g, b;
        if (pen == text_pen) {
            // The user interface's text is never dimmed.
            r = depth == 8 ? c[0] >> 2 : c[0];
            g = depth == 8 ? c[1] >> 2 : c[1];
            b = depth == 8 ? c[2] >> 2 : c[2];
        } else {
            r = gamma_lookup[c[0]], g = gamma_lookup[c[1]], b = gamma_lookup[c[2]];
        }
        if (depth == 8)
            gfxlib_set_color(pen, r, g, b);
        else if (pal16_lookup) {
            // The factor puts the same 16-bit pixel in both halves of the entry: 0x7c00 becomes
            // 0x7c007c00.
            pal16_lookup[pen] = uint32_t(gfxlib_makecol(r, g, b)) * 0x10001u;
            // Keeps the upper half equal to the lower. Direct pens end at 0x7fff, so the index
            // stays within the 65536 entries.
            if (direct_rgb_display)
                pal16_lookup[pen | 0x8000] = pal16_lookup[pen];
        }
    }
}

// Stands in wherever no blitter exists, so the pointers can be called without a null test; it logs
// the multipliers and draws nothing.
void update_screen_undefined(osd_bitmap *)
{
    errorlog_write("msdos/video: undefined update_screen() function for %d x %d!\n", xmultiply, ymultiply);
}
