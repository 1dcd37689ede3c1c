// Tile rendering: one tile's element pixels written into the tilemap's pixmap
// (display pens or colour indices) with a transparency code per pixel, and the
// summary byte that lets the draw pass treat a uniform tile as a whole.
#include <cstdint>

#include "graphics/tilemap.h"
#include "graphics/tilemap_private.h"
#include "osd/osdepend.h"

// Brings a tilemap's cached pixmap up to date, tile by tile. A pass over the cached grid finds the
// tiles marked dirty; for each, the tilemap's callback describes the tile in the global declared
// here, and the tilemap's draw function turns that into pixels and transparency codes. Because the
// global carries the tile from callback to renderer, the callback has to run just before the draw.
// The renderers are instances of one template, chosen by tilemap type and by whether colours are
// stored as indices.
TileInfo tile_info;

namespace {

// How a renderer works out a pixel's transparency code.
enum class Rule { opaque, transparent, transparent_color, split, split_penbit, bitmask };

// Stand-ins for what a tile-info callback left null: a row of pen 0 and a
// colour table of zeros, so that a careless callback draws an empty tile.
constexpr uint8_t zero_pens[32] = {};
// 256 entries cover whatever value a pen byte can hold, so the lookup needs no range check.
constexpr pen_t zero_colours[256] = {};

// The position of the tile's colours in the remapped colour table.
uint32_t colour_index_base(const pen_t *pal_data)
{
    const pen_t *table = Machine->remapped_colortable;
    if (!pal_data || !table)
        return 0;
    // A palette pointer 16 entries into the table gives 16, and pen 3 of that tile is then stored
    // as index 19.
    return uint32_t((reinterpret_cast<uintptr_t>(pal_data) - reinterpret_cast<uintptr_t>(table)) / sizeof(pen_t));
}

// Reads the source pens in their stored order and lets the placement table decide where each one
// lands, so a flipped tile needs another table, not another loop.
template <Rule R, bool Index>
uint8_t render(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags)
{
    const uint32_t tw = tm->tile_width, th = tm->tile_height;
    const uint32_t *place = tm->pen_to_pixel[flags & 7].data();
    uint16_t *pix = tm->pixmap->row<uint16_t>(int(y0)) + x0;
    uint8_t *codes = tm->transparency_bitmap->row<uint8_t>(int(y0)) + x0;
    const int32_t pix_pitch = tm->pixmap_pitch_line;
    const int32_t code_pitch = tm->transparency_bitmap_pitch_line;

    const pen_t *pal = tile_info.pal_data ? tile_info.pal_data : zero_colours;
    const uint32_t base = Index ? colour_index_base(tile_info.pal_data) : 0;
    const uint8_t category = tile_info.priority & 0x0f;
    const uint32_t tpen = uint32_t(tm->transparent_pen);
    const bool ignore = flags & TILE_IGNORE_TRANSPARENCY;
    const uint32_t group = (flags >> 5) & 3;
    const uint32_t fgmask = tm->fgmask[group], bgmask = tm->bgmask[group];
    const uint8_t *mask = tile_info.mask_data;

    const uint8_t *row = tile_info.pen_data ? tile_info.pen_data : zero_pens;
    const bool packed = flags & TILE_4BPP;
    // The skip counts pens, not bytes, so it is halved together with the width: 8 pens plus a skip
    // of 8 make 16 pens, or 8 bytes when packed.
    int32_t stride = int32_t(tw) + tile_info.skip;
    if (packed)
        stride /= 2;
    // With no pen data each row rereads the same 32 zeros; a moving pointer would run off the end
    // of them.
    if (!tile_info.pen_data)
        stride = 0;

    // These starting values are neutral for AND and OR, so the first pixel sets both. A tile whose
    // pixels all share one code ends with the two equal and returns 0.
    uint8_t all_and = 0xff, all_or = 0;
    // Counts pixels across the whole tile without restarting per row; it indexes both the
    // placement table and the mask bits.
    uint32_t k = 0;
    auto put = [&](uint32_t pen) {
        const uint32_t colour = Index ? base + pen : pal[pen];
        uint8_t code = category;
        if constexpr (R == Rule::transparent) {
            if (ignore || pen != tpen)
                code |= TILE_FLAG_FG_OPAQUE;
        } else if constexpr (R == Rule::transparent_color) {
            // Tests the resolved colour, not the raw pen, so the same pen can be transparent under
            // one palette and opaque under another.
            if (colour != tpen)
                code |= TILE_FLAG_FG_OPAQUE;
        } else if constexpr (R == Rule::split) {
            // A set mask bit makes the pen transparent in that layer. Only the pen's low five bits
            // count, so pens 1 and 33 share bit 1.
            if (!((fgmask >> (pen & 31)) & 1))
                code |= TILE_FLAG_FG_OPAQUE;
            if (!((bgmask >> (pen & 31)) & 1))
                code |= TILE_FLAG_BG_OPAQUE;
        } else if constexpr (R == Rule::split_penbit) {
            // The pen must have all the bits of the transparent pen to go to the foreground;
            // otherwise it goes to the background, never to both.
            code |= (pen & tpen) == tpen ? TILE_FLAG_FG_OPAQUE : TILE_FLAG_BG_OPAQUE;
        } else if constexpr (R == Rule::bitmask) {
            // The mask holds one bit per pixel, highest bit first, with no padding between rows:
            // pixel 10 is bit 5 of byte 1. Without a mask no pixel becomes opaque.
            if (mask && ((mask[k >> 3] >> (7 - (k & 7))) & 1))
                code |= TILE_FLAG_FG_OPAQUE;
        }
        // An entry packs the row above bit 4 and the column in the low five bits: 37 means row 1,
        // column 5. This limits a tile to 32 pixels in width.
        const uint32_t e = place[k++];
        pix[int32_t(e >> 5) * pix_pitch + int32_t(e & 31)] = uint16_t(colour);
        codes[int32_t(e >> 5) * code_pitch + int32_t(e & 31)] = code;
        all_and &= code;
        all_or |= code;
    };

    for (uint32_t ty = 0; ty < th; ty++) {
        if (packed) {
            for (uint32_t b = 0; b < tw / 2; b++) {
                // The low nibble comes first: byte 0x52 yields pen 2, then pen 5.
                put(row[b] & 0x0f);
                put(row[b] >> 4);
            }
        } else {
            for (uint32_t tx = 0; tx < tw; tx++)
                put(row[tx]);
        }
        row += stride;
    }
    // Category bits are equal in every pixel and cancel: what is left are the
    // opacity bits that vary across the tile.
    return uint8_t(all_and ^ all_or);
}

uint8_t draw_tile_opaque(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags)
{
    return render<Rule::opaque, false>(tm, x0, y0, flags);
}
uint8_t draw_tile_opaque_index(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags)
{
    return render<Rule::opaque, true>(tm, x0, y0, flags);
}
uint8_t draw_tile_transparent(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags)
{
    return render<Rule::transparent, false>(tm, x0, y0, flags);
}
uint8_t draw_tile_transparent_index(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags)
{
    return render<Rule::transparent, true>(tm, x0, y0, flags);
}
uint8_t draw_tile_transparent_color(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags)
{
    return render<Rule::transparent_color, false>(tm, x0, y0, flags);
}
uint8_t draw_tile_transparent_color_index(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags)
{
    return render<Rule::transparent_color, true>(tm, x0, y0, flags);
}
uint8_t draw_tile_split(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags)
{
    return render<Rule::split, false>(tm, x0, y0, flags);
}
uint8_t draw_tile_split_index(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags)
{
    return render<Rule::split, true>(tm, x0, y0, flags);
}
uint8_t draw_tile_split_penbit(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags)
{
    return render<Rule::split_penbit, false>(tm, x0, y0, flags);
}
uint8_t draw_tile_split_penbit_index(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags)
{
    return render<Rule::split_penbit, true>(tm, x0, y0, flags);
}
uint8_t draw_tile_bitmask(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags)
{
    return render<Rule::bitmask, false>(tm, x0, y0, flags);
}
uint8_t draw_tile_bitmask_index(tilemap *tm, uint32_t x0, uint32_t y0, uint32_t flags)
{
    return render<Rule::bitmask, true>(tm, x0, y0, flags);
}

}  // namespace

// The first three tests look for a bit, so a type carrying several of them gets the earliest
// match. The two transparent types must match exactly, and whatever remains is drawn opaque.
tilemap_renderer tilemap_pick_renderer(int type, bool index)
{
    if (type & TILEMAP_BITMASK)
        return index ? draw_tile_bitmask_index : draw_tile_bitmask;
    if (type & TILEMAP_SPLIT_PENBIT)
        return index ? draw_tile_split_penbit_index : draw_tile_split_penbit;
    if (type & TILEMAP_SPLIT)
        return index ? draw_tile_split_index : draw_tile_split;
    if (type == TILEMAP_TRANSPARENT)
        return index ? draw_tile_transparent_index : draw_tile_transparent;
    if (type == TILEMAP_TRANSPARENT_COLOR)
        return index ? draw_tile_transparent_color_index : draw_tile_transparent_color;
    return index ? draw_tile_opaque_index : draw_tile_opaque;
}

void tilemap_render_tile(tilemap *tm, uint32_t cached_indx, uint32_t col, uint32_t row)
{
    tm->tile_get_info(tm->cached_indx_to_memory_offset[cached_indx]);
    // The two low bits are the tile's own flip and go through the tilemap's flip table; the other
    // six pass unchanged. Flags 0x41 become 0x40 combined with table entry 1.
    const uint32_t flags =
        uint32_t(tile_info.flags & 0xfc) | uint32_t(tm->logical_flip_to_cached_flip[tile_info.flags & 3]);
    // Storing the summary byte overwrites the dirty mark, so the tile is not rendered again until
    // something marks it anew.
    tm->transparency_data[cached_indx] = tm->draw_tile(tm, col * tm->tile_width, row * tm->tile_height, flags);
}

void tilemap_render_dirty_tiles(tilemap *tm)
{
    // Advances with the column even over clean tiles, so it stays equal to row * columns + column:
    // with 64 columns, row 2, column 3 is 131.
    uint32_t index = 0;
    for (uint32_t row = 0; row < tm->num_cached_rows; row++)
        for (uint32_t col = 0; col < tm->num_cached_cols; col++, index++)
            if (tm->transparency_data[index] == TILE_FLAG_DIRTY)
                tilemap_render_tile(tm, index, col, row);
}
