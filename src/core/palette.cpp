// The palette manager: sizes and builds the colour tables at video open, keeps
// every colour with its shadow and highlight copies, and updates a pen only
// when its colour really changed.
#include "core/palette.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/errorlog.h"
#include "base/ui_message.h"
#include "core/memory/memregion.h"
#include "core/state.h"
#include "osd/osdepend.h"

// Holds every colour twice, as last set in game_palette and as the pens show it in actual_palette,
// and turns the difference into pen updates. palette_start must come first, as it sizes the tables
// and hands out raw pointers to them; palette_init then fills them once the display can allocate
// colours, and palette_stop empties them. Later changes of colour, brightness or factor all end in
// palette_set_color, which derives the shadow and highlight blocks by calling itself through
// set_copy.
PaletteState palette_state;
uint16_t *palette_shadow_table;
pen_t direct_rgb_components[3];

uint8_t *paletteram;
uint8_t *paletteram_2;
data16_t *paletteram16;
data16_t *paletteram16_2;
data32_t *paletteram32;

namespace {

PaletteState &pal = palette_state;

constexpr uint32_t MAX_PALETTE_COLORS = 65536;
// Every value a 16-bit pixel can hold has a shadow-table entry.
constexpr uint32_t SHADOW_TABLE_ENTRIES = 65536;

// trunc(v * f + 0.5), held to a gun's range (a factor above 1.0, or a
// negative one, could leave it).
uint8_t scale_gun(uint8_t v, double f)
{
    const double x = std::trunc(v * f + 0.5);
    // Negated so that a NaN product also gives 0 instead of reaching the cast.
    if (!(x > 0))
        return 0;
    return x >= 255 ? 255 : uint8_t(x);
}

pen_t direct_pen(const uint8_t *rgb)
{
    // Dividing a gun's full-scale pixel value by its top level gives the step per level. With red
    // at 0x7c00 the step is 0x400, so a gun of 0xff becomes 31 * 0x400 = 0x7c00.
    if (pal.colormode == DIRECT_15BIT)
        return (rgb[0] >> 3) * (direct_rgb_components[0] / 31) + (rgb[1] >> 3) * (direct_rgb_components[1] / 31) +
               (rgb[2] >> 3) * (direct_rgb_components[2] / 31);
    return rgb[0] * (direct_rgb_components[0] / 255) + rgb[1] * (direct_rgb_components[1] / 255) +
           rgb[2] * (direct_rgb_components[2] / 255);
}

// The shadow or highlight copy of a colour. A brightening factor that would
// push the brightest gun past 255 is cut so that gun lands on 255 and the
// hue stays.
void set_copy(uint32_t color, const uint8_t rgb[3], double f)
{
    const uint8_t top = std::max({rgb[0], rgb[1], rgb[2]});
    // For guns 200 and 40 at factor 1/0.6, the top gun would reach 333, so the factor drops to
    // 255/200 = 1.275 and they become 255 and 51.
    if (f > 1 && top > 0 && std::trunc(f * top + 0.5) > 255)
        f = 255.0 / top;
    // The index lies past the driver colours, so palette_set_color returns before deriving further
    // copies and the recursion stops one level down.
    palette_set_color(int(color), scale_gun(rgb[0], f), scale_gun(rgb[1], f), scale_gun(rgb[2], f));
}

// After a state load the pens follow the loaded colours as the pens showed them.
void postload_palettized()
{
    if (!pal.palette_initialized)
        return;
    // actual_palette already includes brightness and the derived blocks, so nothing is recomputed.
    // palette_set_color would not do here: it compares against this same loaded table and would
    // skip pens whose display colour is stale.
    for (uint32_t i = 0; i < pal.palette_total_colors; i++) {
        const uint8_t *c = &pal.actual_palette[3 * i];
        osd_modify_pen(int(pal.pens[i]), c[0], c[1], c[2]);
    }
}

void postload_direct()
{
    for (uint32_t i = 0; i < pal.palette_total_colors; i++)
        pal.pens[i] = direct_pen(&pal.actual_palette[3 * i]);
}

void set_driver_colors_again()
{
    // Setting a colour to its own value still recomputes its brightness and copies with the
    // current factors, so walking the driver colours refreshes the whole table.
    for (uint32_t i = 0; i < pal.total_colors; i++) {
        const uint8_t *c = &pal.game_palette[3 * i];
        palette_set_color(int(i), c[0], c[1], c[2]);
    }
}

void release_tables()
{
    pal.game_palette = {};
    pal.actual_palette = {};
    pal.color_brightness = {};
    pal.pens = {};
    pal.game_colortable = {};
    pal.remapped_colortable = {};
    pal.shadow_table = {};
}

}  // namespace

int palette_start()
{
    const BoardSpec *drv = Machine->drv;
    if (!drv)
        return 1;
    if ((drv->video_attributes & VIDEO_RGB_DIRECT) && drv->color_table_len) {
        errorlog_write("Error: VIDEO_RGB_DIRECT requires color_table_len to be 0.\n");
        return 1;
    }
    uint64_t total = drv->total_colors;
    // Blocks follow each other in the order driver, shadow, highlight. With 256 colours and both
    // attributes the total is 768, shadows at 256-511 and highlights at 512-767; without shadows
    // the highlights move down to 256.
    if (drv->video_attributes & VIDEO_HAS_SHADOWS)
        total += drv->total_colors;
    if (drv->video_attributes & VIDEO_HAS_HIGHLIGHTS)
        total += drv->total_colors;
    // Exactly 65536 is accepted, since indexes up to 65535 still fit the 16-bit colour table and
    // shadow table entries.
    if (total > MAX_PALETTE_COLORS) {
        errorlog_write("Error: palette has more than 65536 colors.\n");
        return 1;
    }

    pal.total_colors = drv->total_colors;
    pal.palette_total_colors = uint32_t(total);
    pal.shadow_factor = 0.6;
    pal.highlight_factor = 1 / 0.6;
    // Keeps palette_set_color from sending palettized pens to the display before palette_init has
    // allocated them.
    pal.palette_initialized = 0;
    pal.colormode = Machine->color_depth == 15   ? DIRECT_15BIT
                    : Machine->color_depth == 32 ? DIRECT_32BIT
                                                 : PALETTIZED_16BIT;
    try {
        pal.game_palette.assign(3 * total, 0);
        pal.actual_palette.assign(3 * total, 0);
        pal.color_brightness.assign(drv->total_colors, 1.0);
        pal.pens.assign(total, 0);
        pal.game_colortable.assign(drv->color_table_len, 0);
        pal.remapped_colortable.assign(drv->color_table_len, 0);
        if (pal.colormode == PALETTIZED_16BIT) {
            pal.shadow_table.resize(SHADOW_TABLE_ENTRIES);
            const bool shadows = drv->video_attributes & VIDEO_HAS_SHADOWS;
            // With 256 colours and shadows, entry 5 holds 261 while entry 300 holds 300, so
            // shadowing a pixel that is already a shadow does not move it again.
            for (uint32_t p = 0; p < SHADOW_TABLE_ENTRIES; p++)
                pal.shadow_table[p] = uint16_t(shadows && p < pal.total_colors ? p + pal.total_colors : p);
        }
    } catch (const std::bad_alloc &) {
        errorlog_write("palette_start: out of memory\n");
        palette_stop();
        return 1;
    }

    // These pointers, and those given to the save-state registry below, point into the vectors,
    // which must therefore not be resized until palette_stop.
    Machine->pens = pal.pens.data();
    Machine->game_colortable = drv->color_table_len ? pal.game_colortable.data() : nullptr;
    // Without a colour table, lookups go straight to the live pens, so later pen changes in the
    // direct modes show through.
    Machine->remapped_colortable = drv->color_table_len ? pal.remapped_colortable.data() : pal.pens.data();
    palette_shadow_table = pal.colormode == PALETTIZED_16BIT ? pal.shadow_table.data() : nullptr;

    state_save_register_uint8("palette", 0, "colors", pal.game_palette.data(), int(3 * total));
    state_save_register_uint8("palette", 0, "actual_colors", pal.actual_palette.data(), int(3 * total));
    state_save_register_double("palette", 0, "brightness", pal.color_brightness.data(), int(drv->total_colors));
    // Pens are not saved; the function chosen here rebuilds or resends them from the loaded
    // colours.
    switch (pal.colormode) {
    case PALETTIZED_16BIT: state_save_register_func_postload(postload_palettized); break;
    default:               state_save_register_func_postload(postload_direct); break;
    }
    return 0;
}

int palette_init()
{
    const BoardSpec *drv = Machine->drv;
    if (!drv || pal.pens.size() != pal.palette_total_colors)
        return 1;
    const uint32_t total = pal.palette_total_colors;

    // Default colours repeat every eight entries: index 3 is red plus green, index 8 is black
    // again.
    for (uint32_t i = 0; i < total; i++) {
        uint8_t *c = &pal.game_palette[3 * i];
        c[0] = (i & 1) ? 0xff : 0;
        c[1] = (i & 2) ? 0xff : 0;
        c[2] = (i & 4) ? 0xff : 0;
    }
    std::copy(pal.game_palette.begin(), pal.game_palette.end(), pal.actual_palette.begin());
    for (size_t i = 0; i < pal.game_colortable.size(); i++)
        pal.game_colortable[i] = uint16_t(total ? i % total : 0);

    // The board may fill the table it is handed or call palette_set_color, as
    // palette_RRRR_GGGG_BBBB_convert_prom does; both leave their result in game_palette, which the
    // pens are built from next.
    if (drv->vh_init_palette)
        drv->vh_init_palette(pal.game_palette.data(), Machine->game_colortable, memory_region(REGION_PROMS));

    if (pal.colormode == PALETTIZED_16BIT) {
        if (osd_allocate_colors(total, pal.game_palette.data(), nullptr, 0, nullptr) != 0)
            return 1;
        for (uint32_t i = 0; i < total; i++)
            pal.pens[i] = i;
    } else {
        // Allocating the three pure colours yields the component values that direct_pen divides
        // up, so this must precede any pen built below.
        static const uint8_t pure[3 * 3] = {0xff, 0, 0, 0, 0xff, 0, 0, 0, 0xff};
        if (osd_allocate_colors(3, pure, direct_rgb_components, 0, nullptr) != 0)
            return 1;
        for (uint32_t i = 0; i < total; i++)
            pal.pens[i] = direct_pen(&pal.game_palette[3 * i]);
    }
    // The display now shows game_palette; from here on the pens are live, so
    // the shadow and highlight copies derived below reach the display too.
    std::copy(pal.game_palette.begin(), pal.game_palette.end(), pal.actual_palette.begin());
    pal.palette_initialized = 1;
    // Relies on actual_palette matching the colours just allocated, because palette_set_color
    // leaves a pen alone when its colour is equal there.
    set_driver_colors_again();

    for (size_t i = 0; i < pal.game_colortable.size(); i++) {
        const uint16_t entry = pal.game_colortable[i];
        // An entry out of range is reported and keeps the 0 that palette_start gave it.
        if (entry < total)
            pal.remapped_colortable[i] = pal.pens[entry];
        else
            ui_show_message("colortable[%d] (=%d) out of range (total_colors = %d)", int(i), int(entry), int(total));
    }

    // Each k fills a pair from its two nibbles: k = 0x3a sets entries 116 and 117 to debug pens 3
    // and 10.
    for (int k = 0; k < 256; k++) {
        Machine->debug_remapped_colortable[2 * k] = Machine->debug_pens[k >> 4];
        Machine->debug_remapped_colortable[2 * k + 1] = Machine->debug_pens[k & 15];
    }
    return 0;
}

void palette_stop()
{
    release_tables();
    pal.total_colors = 0;
    // With the count at 0, palette_set_color rejects every index and cannot touch the emptied
    // tables.
    pal.palette_total_colors = 0;
    pal.palette_initialized = 0;
    Machine->pens = nullptr;
    Machine->game_colortable = nullptr;
    Machine->remapped_colortable = nullptr;
    palette_shadow_table = nullptr;
}

void palette_set_color(int color, uint8_t r, uint8_t g, uint8_t b)
{
    if (color < 0 || uint32_t(color) >= pal.palette_total_colors) {
        errorlog_write("error: palette_set_color() called with color %d, but only %d allocated.\n", color,
                       int(pal.palette_total_colors));
        return;
    }
    const uint32_t c = uint32_t(color);
    uint8_t *game = &pal.game_palette[3 * c];
    game[0] = r;
    game[1] = g;
    game[2] = b;

    const bool driver_color = c < pal.total_colors;
    uint8_t rgb[3] = {r, g, b};
    // Brightness belongs to driver colours alone; the copies inherit it because they are scaled
    // from the adjusted rgb.
    if (driver_color && pal.color_brightness[c] != 1.0) {
        const double f = pal.color_brightness[c];
        for (uint8_t &gun : rgb)
            gun = scale_gun(gun, f);
    }

    uint8_t *actual = &pal.actual_palette[3 * c];
    if (actual[0] != rgb[0] || actual[1] != rgb[1] || actual[2] != rgb[2]) {
        actual[0] = rgb[0];
        actual[1] = rgb[1];
        actual[2] = rgb[2];
        if (pal.colormode == PALETTIZED_16BIT) {
            if (pal.palette_initialized)
                osd_modify_pen(int(pal.pens[c]), rgb[0], rgb[1], rgb[2]);
        } else {
            pal.pens[c] = direct_pen(rgb);
        }
    }

    // Reached even when the colour did not change: a new shadow or highlight factor alters the
    // copies while the driver colour stays equal, so an early return above would leave them stale.
    if (!driver_color)
        return;
    const uint32_t attributes = Machine->drv ? Machine->drv->video_attributes : 0;
    // Steps through the blocks in the layout of palette_start: with 256 colours and both
    // attributes, colour 5 updates 261 and then 517.
    uint32_t block = c;
    if (attributes & VIDEO_HAS_SHADOWS) {
        block += pal.total_colors;
        set_copy(block, rgb, pal.shadow_factor);
    }
    if (attributes & VIDEO_HAS_HIGHLIGHTS) {
        block += pal.total_colors;
        set_copy(block, rgb, pal.highlight_factor);
    }
}

void palette_get_color(int color, uint8_t *r, uint8_t *g, uint8_t *b)
{
    // Shadow and highlight indexes are in range too and return their derived colours.
    const bool ok = color >= 0 && uint32_t(color) < pal.palette_total_colors;
    const uint8_t *c = ok ? &pal.game_palette[3 * uint32_t(color)] : nullptr;
    *r = c ? c[0] : 0;
    *g = c ? c[1] : 0;
    *b = c ? c[2] : 0;
}

void palette_set_brightness(int color, double factor)
{
    // Bounded by the driver colours, as color_brightness has no entries for the copies.
    if (color < 0 || uint32_t(color) >= pal.total_colors)
        return;
    if (pal.color_brightness[uint32_t(color)] == factor)
        return;
    pal.color_brightness[uint32_t(color)] = factor;
    // Starts from the colour as set, so factors never compound: 200 at 0.5 shows as 100, and back
    // at 1.0 as 200.
    const uint8_t *c = &pal.game_palette[3 * uint32_t(color)];
    palette_set_color(color, c[0], c[1], c[2]);
}

void palette_set_shadow_factor(double factor)
{
    if (pal.shadow_factor == factor)
        return;
    pal.shadow_factor = factor;
    // Before palette_init the factor is only stored; palette_init derives the copies with it.
    if (pal.palette_initialized)
        set_driver_colors_again();
}

void palette_set_highlight_factor(double factor)
{
    if (pal.highlight_factor == factor)
        return;
    pal.highlight_factor = factor;
    set_driver_colors_again();
}

void palette_RRRR_GGGG_BBBB_convert_prom(uint8_t *, uint16_t *, const uint8_t *color_prom)
{
    if (!color_prom)
        return;
    // Bytes past the end of the PROM region read as 0.
    const uint64_t length = color_prom == memory_region(REGION_PROMS) ? memory_region_length(REGION_PROMS) : UINT64_MAX;
    const uint32_t n = pal.total_colors;
    // The four bit weights add up to 255, so 0x0f gives full intensity and 0x05 gives 0x0e + 0x43
    // = 81. The upper four bits are ignored.
    auto gun = [&](uint64_t at) {
        const uint8_t v = at < length ? color_prom[at] : 0;
        return uint8_t(((v & 1) ? 0x0e : 0) + ((v & 2) ? 0x1f : 0) + ((v & 4) ? 0x43 : 0) + ((v & 8) ? 0x8f : 0));
    };
    // The PROMs lie n bytes apart: with 256 colours, colour 2 reads bytes 2, 258 and 514.
    for (uint32_t i = 0; i < n; i++)
        palette_set_color(int(i), gun(i), gun(uint64_t(i) + n), gun(uint64_t(i) + 2 * uint64_t(n)));
}

// ---- palette RAM read handlers ------------------------------------------------------

data8_t paletteram_r(offs_t offset) { return paletteram ? paletteram[offset] : 0; }
data8_t paletteram_2_r(offs_t offset) { return paletteram_2 ? paletteram_2[offset] : 0; }
// The offset counts 16-bit words, and the mask is ignored: the full word is returned. With no
// palette RAM attached the read gives 0.
data16_t paletteram16_word_r(offs_t offset, data16_t) { return paletteram16 ? paletteram16[offset] : 0; }
data16_t paletteram16_2_word_r(offs_t offset, data16_t) { return paletteram16_2 ? paletteram16_2[offset] : 0; }
data32_t paletteram32_word_r(offs_t offset, data32_t) { return paletteram32 ? paletteram32[offset] : 0; }
