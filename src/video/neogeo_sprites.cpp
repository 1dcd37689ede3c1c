// The Neo-Geo sprites: 384 vertical strips of 16 x 16 tiles, each strip
// shrinkable and chainable to the one before it, decoded from the sprite ROM
// on first use and drawn through the zoom tables; then the fix layer on top.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/driver.h"
#include "core/memory/memregion.h"
#include "core/palette.h"
#include "graphics/drawgfx.h"
#include "graphics/gfxdecode.h"
#include "machine/neogeo.h"
#include "osd/osdepend.h"
#include "video/neogeo.h"

namespace {

constexpr uint8_t zoom_row(const char *bits, int k) { return uint8_t(bits[k] - '0'); }

}  // namespace

// clang-format off
#define NEOGEO_ZOOM_ROW(s) { zoom_row(s, 0), zoom_row(s, 1), zoom_row(s, 2), zoom_row(s, 3), \
                             zoom_row(s, 4), zoom_row(s, 5), zoom_row(s, 6), zoom_row(s, 7), \
                             zoom_row(s, 8), zoom_row(s, 9), zoom_row(s, 10), zoom_row(s, 11), \
                             zoom_row(s, 12), zoom_row(s, 13), zoom_row(s, 14), zoom_row(s, 15) }
constexpr uint8_t neogeo_zoomx_table[16][16] = {
    NEOGEO_ZOOM_ROW("0000000010000000"),  //  0
    NEOGEO_ZOOM_ROW("0000100010000000"),  //  1
    NEOGEO_ZOOM_ROW("0000100010001000"),  //  2
    NEOGEO_ZOOM_ROW("0010100010001000"),  //  3
    NEOGEO_ZOOM_ROW("0010100010001010"),  //  4
    NEOGEO_ZOOM_ROW("0010101010001010"),  //  5
    NEOGEO_ZOOM_ROW("0010101010101010"),  //  6
    NEOGEO_ZOOM_ROW("1010101010101010"),  //  7
    NEOGEO_ZOOM_ROW("1010101011101010"),  //  8
    NEOGEO_ZOOM_ROW("1011101011101010"),  //  9
    NEOGEO_ZOOM_ROW("1011101011101011"),  // 10
    NEOGEO_ZOOM_ROW("1011101111101011"),  // 11
    NEOGEO_ZOOM_ROW("1011101111101111"),  // 12
    NEOGEO_ZOOM_ROW("1111101111101111"),  // 13
    NEOGEO_ZOOM_ROW("1111101111111111"),  // 14
    NEOGEO_ZOOM_ROW("1111111111111111"),  // 15
};
#undef NEOGEO_ZOOM_ROW
// clang-format on

namespace {

struct SpriteTiles {
    uint8_t *base;               // REGION_GFX2, decoded tiles in place
    uint32_t count;
    bool ext16, ext17, ext18;    // tile-number bits 16, 17, 18 in use
    uint32_t *pen_usage;         // calloc'd; owned by set 2 when it exists
    bool owns_pen_usage;
    const uint8_t *zoomx;        // the current horizontal shrink row
    uint8_t shrunk_rows[17];     // source rows to step before each output row
};
SpriteTiles tiles;

constexpr uint8_t full_rows[17] = {0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Pen n of a decoded half row: pixel 0 in the top nibble.
inline unsigned half_pen(uint32_t half, int n) { return (half >> (28 - 4 * n)) & 15; }

template <class T>
void draw_tile(osd_bitmap *bitmap, const uint8_t *tile, const pen_t *pens, bool flipx, bool flipy, int x, int y,
               int width, int height, const rectangle &clip)
{
    const int first = std::max(y, clip.min_y);
    const int last = std::min(y + height - 1, clip.max_y);
    const uint8_t *steps = height == 16 ? full_rows : tiles.shrunk_rows;
    // The source row of output row k is the sum of the steps up to k: a
    // clipped start counts the rows it skips, and never passes row 15.
    int source = 0;
    for (int k = 0; k <= first - y; k++)
        source += steps[k];
    for (int line = first; line <= last; line++) {
        if (line > first)
            source += steps[line - y];
        const int row = std::min(source, 15);
        uint32_t half[2];
        std::memcpy(half, tile + 8 * (flipy ? 15 - row : row), sizeof half);
        if (!(half[0] | half[1]))
            continue;
        // Flip x draws the right half first, each half's pixels reversed.
        const uint32_t a = flipx ? half[1] : half[0], b = flipx ? half[0] : half[1];
        T *dst = bitmap->row<T>(line) + x;
        if (width == 16) {
            for (int n = 0; n < 8; n++) {
                const unsigned pa = half_pen(a, flipx ? 7 - n : n), pb = half_pen(b, flipx ? 7 - n : n);
                if (pa)
                    dst[n] = T(pens[pa]);
                if (pb)
                    dst[8 + n] = T(pens[pb]);
            }
        } else {
            for (int k = 0; k < 16; k++)
                if (tiles.zoomx[k]) {
                    const uint32_t h = k < 8 ? a : b;
                    const int n = k & 7;
                    if (const unsigned p = half_pen(h, flipx ? 7 - n : n))
                        *dst = T(pens[p]);
                    dst++;
                }
        }
    }
}

// The shrunk-tile table for one tile: how many source rows to step before
// each output row; returns the output rows.
int build_shrunk_rows(int zy, int &accumulator)
{
    int step = 0;
    tiles.shrunk_rows[0] = 0;
    for (int i = 0; i < 16; i++) {
        tiles.shrunk_rows[step + 1] = 0;
        accumulator -= zy + 1;
        if (accumulator <= 0) {
            step++;
            accumulator += 0x100;
        }
        tiles.shrunk_rows[step]++;
    }
    return step;
}

// The same step count and accumulator as build_shrunk_rows, without the
// table: 16 rows of zy + 1 each, a new output row whenever the accumulator
// falls to 0 or below, which leaves it in 1..0x100.
int skip_shrunk_rows(int zy, int &accumulator)
{
    // The accumulator ends in 1..0x100: one step per 0x100 it fell, if it fell.
    const int fall = 16 * (zy + 1) - accumulator;
    const int step = fall >= 0 ? fall / 0x100 + 1 : 0;
    accumulator = 0x100 * step - fall;
    return step;
}

void convert_palette()
{
    const uint16_t *bank = neogeo_palettebank[neogeo_video.palette_bank];
    for (uint32_t i = 0; i < NEOGEO_PALETTE_WORDS; i++) {
        uint8_t r, g, b;
        neogeo_palette_word_rgb(bank[i], &r, &g, &b);
        palette_set_color(int(i), r, g, b);
    }
    neogeo_video.palette_dirty = 0;
}

}  // namespace

int neogeo_sprites_start()
{
    tiles = SpriteTiles{};
    tiles.base = memory_region(REGION_GFX2);
    tiles.count = memory_region_length(REGION_GFX2) >> 7;
    tiles.ext16 = tiles.count > 0x10000;
    tiles.ext17 = tiles.count > 0x20000;
    tiles.ext18 = tiles.count > 0x40000;
    tiles.zoomx = neogeo_zoomx_table[15];
    tiles.pen_usage = static_cast<uint32_t *>(std::calloc(std::max(tiles.count, 1u), sizeof(uint32_t)));
    if (!tiles.pen_usage)
        return 1;
    if (GfxSet *set = Machine->gfx[2]) {
        std::free(set->pen_usage);
        set->pen_usage = tiles.pen_usage;
        set->total_elements = tiles.count;
    } else {
        tiles.owns_pen_usage = true;
    }
    return 0;
}

void neogeo_sprites_stop()
{
    if (tiles.owns_pen_usage)
        std::free(tiles.pen_usage);
    tiles = SpriteTiles{};
}

uint32_t neogeo_tile_count() { return tiles.count; }
uint32_t neogeo_tile_pen_usage(uint32_t tile) { return tile < tiles.count ? tiles.pen_usage[tile] : 0; }

void neogeo_decode_tile(uint32_t tile)
{
    uint8_t *src = tiles.base + size_t(tile) * 128;
    uint32_t out[32];
    uint32_t usage = 0;
    for (int row = 0; row < 16; row++)
        for (int half = 0; half < 2; half++) {
            // Bytes 64-127 hold the left halves, 0-63 the right ones.
            const uint8_t *g = src + (half == 0 ? 64 : 0) + 4 * row;
            uint32_t word = 0;
            for (int n = 0; n < 8; n++) {
                const int pen = ((g[0] >> n) & 1) | (((g[2] >> n) & 1) << 1) | (((g[1] >> n) & 1) << 2) |
                                (((g[3] >> n) & 1) << 3);
                word |= uint32_t(pen) << (28 - 4 * n);
                usage |= 1u << pen;
            }
            out[2 * row + half] = word;
        }
    std::memcpy(src, out, sizeof out);
    tiles.pen_usage[tile] = usage;
}

void neogeo_drawgfx(osd_bitmap *bitmap, uint32_t code, uint32_t color, int flipx, int flipy, int x, int y, int width,
                    int height, const rectangle &clip)
{
    if (x < -15 || !tiles.count)
        return;
    const uint32_t tile = code % tiles.count;
    if (!tiles.pen_usage[tile])
        neogeo_decode_tile(tile);
    if (!(tiles.pen_usage[tile] & ~1u))
        return;
    const uint8_t *decoded = tiles.base + size_t(tile) * 128;
    const pen_t *pens = Machine->pens + (color & 0xff) * 16;
    if (bitmap->depth == 32)
        draw_tile<uint32_t>(bitmap, decoded, pens, flipx, flipy, x, y, width, height, clip);
    else
        draw_tile<uint16_t>(bitmap, decoded, pens, flipx, flipy, x, y, width, height, clip);
}

void neogeo_render(osd_bitmap *bitmap, const rectangle &clip)
{
    if (neogeo_video.palette_dirty)
        convert_palette();
    fillbitmap(bitmap, Machine->pens[4095], &clip);

    const bool whole_screen = clip.max_y - clip.min_y > 8 || clip.min_y == Machine->visible_area.min_y;
    int x = 0, sprite_y = 0, height = 0, zy = 1, full_mode = 0, step_width = 16;
    const uint16_t *vram = neogeo_vidram;
    for (int s = 0; s < NEOGEO_SPRITES; s++) {
        const uint16_t b2 = vram[0x8000 + s], b3 = vram[0x8200 + s], b4 = vram[0x8400 + s];
        const int zx = (b2 >> 8) & 15;
        if (b3 & 0x40) {
            // Chained: the next strip to the right, at the same height.
            x += step_width;
            if (x > 0x1ef)
                x -= 0x200;
        } else {
            zy = b2 & 0xff;
            x = b4 >> 7;
            if (x > 0x1ef)
                x -= 0x200;
            height = b3 & 0x3f;
            full_mode = height == 0x20 ? 1 : height >= 0x21 ? 2 : 0;
            sprite_y = 0x200 - (b3 >> 7);
            if (whole_screen) {
                if (sprite_y > 0x110)
                    sprite_y -= 0x200;
                if (full_mode == 2 || (full_mode == 1 && zy == 0xff))
                    while (sprite_y < 0)
                        sprite_y += 2 * (zy + 1);
            }
            if (zy < 0xff && height >= 1 && height <= 15)
                height = std::min(((height << 12) / (zy + 1) + 15) >> 4, 16);
            height = std::min(height, 32);
        }
        if (height == 0)
            continue;
        step_width = zx + 1;
        tiles.zoomx = neogeo_zoomx_table[zx];
        if (x > 319)
            continue;
        int accumulator = 0;
        int y = sprite_y;
        const uint16_t *entry = vram + s * 64;
        const auto draw_row = [&](int r, int y, int step) {
            uint32_t code = entry[2 * r];
            const uint16_t attr = entry[2 * r + 1];
            if (tiles.ext16 && (attr & 0x10))
                code += 0x10000;
            if (tiles.ext17 && (attr & 0x20))
                code += 0x20000;
            if (tiles.ext18 && (attr & 0x40))
                code += 0x40000;
            if (attr & 0x08)
                code = (code & ~7u) | ((code + uint32_t(neogeo_board.animation_counter)) & 7);
            else if (attr & 0x04)
                code = (code & ~3u) | ((code + uint32_t(neogeo_board.animation_counter)) & 3);
            neogeo_drawgfx(bitmap, code, attr >> 8, attr & 1, attr & 2, x, y, step_width, step, clip);
        };
        if (zy == 0xff) {
            // Full-size tiles: 16 lines each, and every wrap is 0x200 lines
            // (2 x (zy + 1)), past 0xf7 in the full modes, past 0x110 otherwise.
            const int wrap_above = full_mode ? 0xf7 : 0x110;
            for (int r = 0; r < height; r++, y += 16) {
                if (y > wrap_above)
                    y -= 0x200;
                if (y + 15 >= clip.min_y && y <= clip.max_y)
                    draw_row(r, y, 16);
            }
            continue;
        }
        for (int r = 0; r < height; r++) {
            if (full_mode == 2) {
                if (y > 0xf7)
                    y -= 2 * (zy + 1);
            } else if (full_mode == 1) {
                if (r == 16)
                    y -= 2 * (zy + 1);
            } else if (y > 0x110) {
                y -= 0x200;
            }
            const bool visible = y + 15 >= clip.min_y && y <= clip.max_y;
            const int step = visible ? build_shrunk_rows(zy, accumulator) : skip_shrunk_rows(zy, accumulator);
            if (visible)
                draw_row(r, y, step);
            y += step;
        }
    }

    const GfxSet *fix = Machine->gfx[neogeo_video.fix_source];
    if (!fix)
        return;
    for (int j = clip.min_y / 8; j <= clip.max_y / 8; j++)
        for (int i = 0; i < 40; i++) {
            const uint16_t word = vram[0x7000 + 32 * i + j];
            const uint32_t code = word & 0xfff;
            if (fix->pen_usage && !(fix->pen_usage[code % fix->total_elements] & ~1u))
                continue;
            drawgfx(bitmap, fix, code, word >> 12, 0, 0, 8 * i, 8 * j, &clip, TRANS_PEN, 0);
        }
}
