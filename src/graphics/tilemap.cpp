// Tilemap records and their upkeep: creation and disposal, the maps between
// the board's memory offsets and the tiles of the pixmap, flips, scrolling,
// the clip, transparency settings, dirty marking, and the manager's start and
// stop with the priority bitmap.
#include "graphics/tilemap.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>

#include "core/state.h"
#include "graphics/drawgfx.h"
#include "graphics/tilemap_private.h"
#include "osd/osdepend.h"

tilemap *first_tilemap;
int tilemap_screen_width;
int tilemap_screen_height;
int priority_bitmap_pitch_line;

namespace {

// Scroll values wrap like the 32-bit registers they come from.
int32_t wrap_add(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t wrap_sub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }

// Largest tile width the pen-to-pixel entries (x + 32 * y) can hold.
constexpr uint32_t MAX_CACHED_TILE_WIDTH = 32;

void free_tilemap(tilemap *tm)
{
    osd_free_bitmap(tm->pixmap);
    osd_free_bitmap(tm->transparency_bitmap);
    delete tm;
}

void tilemap_mappings_update(tilemap *tm)
{
    std::fill(tm->memory_offset_to_cached_indx.begin(), tm->memory_offset_to_cached_indx.end(), -1);
    const int o = tm->orientation;
    for (uint32_t i = 0; i < tm->num_tiles; i++) {
        const uint32_t col = i % tm->num_logical_cols;
        const uint32_t row = i / tm->num_logical_cols;
        const uint32_t offset = tm->get_memory_offset(col, row, tm->num_logical_cols, tm->num_logical_rows);
        uint32_t u = col, v = row;
        if (o & ORIENTATION_SWAP_XY)
            std::swap(u, v);
        if (o & ORIENTATION_FLIP_X)
            u = tm->num_cached_cols - 1 - u;
        if (o & ORIENTATION_FLIP_Y)
            v = tm->num_cached_rows - 1 - v;
        const uint32_t cached = u + v * tm->num_cached_cols;
        // max_memory_offset was taken over this same walk, so the offset fits.
        tm->memory_offset_to_cached_indx[offset] = int32_t(cached);
        tm->cached_indx_to_memory_offset[cached] = offset;
    }

    const int g = Machine->orientation;
    for (int f = 0; f < 4; f++) {
        int flip = f;
        if (tm->attributes & TILEMAP_FLIPX)
            flip ^= TILE_FLIPX;
        if (tm->attributes & TILEMAP_FLIPY)
            flip ^= TILE_FLIPY;
        if (g & ORIENTATION_SWAP_XY) {
            if (g & ORIENTATION_FLIP_X)
                flip ^= TILE_FLIPY;
            if (g & ORIENTATION_FLIP_Y)
                flip ^= TILE_FLIPX;
        } else {
            if (g & ORIENTATION_FLIP_X)
                flip ^= TILE_FLIPX;
            if (g & ORIENTATION_FLIP_Y)
                flip ^= TILE_FLIPY;
        }
        if (o & ORIENTATION_SWAP_XY)
            flip = ((flip & TILE_FLIPX) << 1) | ((flip & TILE_FLIPY) >> 1);
        tm->logical_flip_to_cached_flip[f] = flip;
    }
}

// The scroll lines that move the pixmap along one stored axis (0: x, 1: y):
// one value per pixmap row for x, per pixmap column for y.
struct ScrollLines {
    std::vector<int32_t> &values;
    int32_t &count;
    uint32_t most;        // the pixmap's extent across the axis: one line per pixel
    int32_t span;         // the screen's extent along the axis minus the pixmap's
    int flip_along;       // the orientation flag that mirrors this axis
    int flip_across;      // and the one that reverses the order of its lines
};

ScrollLines scroll_lines(tilemap *tm, int axis)
{
    if (axis == 0)
        return {tm->rowscroll, tm->scroll_rows, tm->cached_height, tilemap_screen_width - int32_t(tm->cached_width),
                ORIENTATION_FLIP_X, ORIENTATION_FLIP_Y};
    return {tm->colscroll, tm->scroll_cols, tm->cached_width, tilemap_screen_height - int32_t(tm->cached_height),
            ORIENTATION_FLIP_Y, ORIENTATION_FLIP_X};
}

// The stored axis along which a game axis (0: x, 1: y) scrolls.
int stored_axis(const tilemap *tm, int game_axis)
{
    return (tm->orientation & ORIENTATION_SWAP_XY) ? 1 - game_axis : game_axis;
}

// Brings the stored scroll values along when the flip-dependent offsets change.
void update_scroll_offsets(tilemap *tm)
{
    const int32_t old_delta[2] = {tm->scrollx_delta, tm->scrolly_delta};
    tm->scrollx_delta = (tm->attributes & TILEMAP_FLIPX) ? tm->dx_if_flipped : tm->dx;
    tm->scrolly_delta = (tm->attributes & TILEMAP_FLIPY) ? tm->dy_if_flipped : tm->dy;
    const int32_t delta[2] = {tm->scrollx_delta, tm->scrolly_delta};
    for (int game_axis = 0; game_axis < 2; game_axis++) {
        const ScrollLines lines = scroll_lines(tm, stored_axis(tm, game_axis));
        int32_t e = wrap_sub(delta[game_axis], old_delta[game_axis]);
        if (tm->orientation & lines.flip_along)
            e = wrap_sub(0, e);
        if (e)
            for (int i = 0; i < lines.count; i++)
                lines.values[size_t(i)] = wrap_add(lines.values[size_t(i)], e);
    }
}

// The pen-to-pixel entry of data pixel (tx, ty) for table i.
uint32_t pen_to_pixel_entry(const tilemap *tm, int i, uint32_t tx, uint32_t ty)
{
    uint32_t x = tx, y = ty;
    // A transposed element only fits a square tile; for any other shape the
    // exchange would put pixels outside the tile, so it is left out.
    if ((i & TILE_SWAPXY) && tm->tile_width == tm->tile_height)
        std::swap(x, y);
    if (i & TILE_FLIPX)
        x = tm->tile_width - 1 - x;
    if (i & TILE_FLIPY)
        y = tm->tile_height - 1 - y;
    return x + 32 * y;
}

int bitmap_pitch(const osd_bitmap *b, int bytes_per_pixel)
{
    return int((b->line[1] - b->line[0]) / bytes_per_pixel);
}

}  // namespace

[[noreturn]] void tilemap_unsupported_depth() { std::exit(1); }

int tilemap_init()
{
    first_tilemap = nullptr;
    osd_bitmap *screen = Machine->scrbitmap;
    if (!screen)
        return -1;
    tilemap_screen_width = screen->width;
    tilemap_screen_height = screen->height;
    state_save_register_func_postload(tilemap_postload);
    osd_free_bitmap(priority_bitmap);
    priority_bitmap = osd_alloc_bitmap(tilemap_screen_width, tilemap_screen_height, 8);
    if (!priority_bitmap)
        return -1;
    priority_bitmap_pitch_line = bitmap_pitch(priority_bitmap, 1);
    return 0;
}

void tilemap_close()
{
    while (first_tilemap)
        tilemap_dispose(first_tilemap);
    osd_free_bitmap(priority_bitmap);
    priority_bitmap = nullptr;
}

tilemap *tilemap_create(tilemap_info_fn tile_get_info, tilemap_offset_fn get_memory_offset, int type,
                        int tile_width, int tile_height, int num_cols, int num_rows)
{
    // The draw function follows the screen's depth.
    const int depth = Machine->scrbitmap ? Machine->scrbitmap->depth : 0;
    void (*draw)(tilemap *, int, int, int, int) = nullptr;
    switch (depth) {
    case 15:
    case 16: draw = tilemap_draw16; break;
    case 32: draw = tilemap_draw32; break;
    default: tilemap_unsupported_depth();
    }

    if (!tile_get_info || !get_memory_offset || tile_width <= 0 || tile_height <= 0 || num_cols <= 0 ||
        num_rows <= 0)
        return nullptr;
    const uint64_t tiles = uint64_t(num_cols) * uint64_t(num_rows);
    const uint64_t width_px = uint64_t(tile_width) * uint64_t(num_cols);
    const uint64_t height_px = uint64_t(tile_height) * uint64_t(num_rows);
    if (tiles > INT32_MAX || width_px > INT32_MAX || height_px > INT32_MAX)
        return nullptr;

    tilemap *tm = new (std::nothrow) tilemap{};
    if (!tm)
        return nullptr;
    try {
        tm->num_logical_cols = uint32_t(num_cols);
        tm->num_logical_rows = uint32_t(num_rows);
        tm->num_tiles = uint32_t(tiles);

        uint32_t tw = uint32_t(tile_width), th = uint32_t(tile_height);
        uint32_t cols = uint32_t(num_cols), rows = uint32_t(num_rows);
        if (Machine->orientation & ORIENTATION_SWAP_XY) {
            std::swap(tw, th);
            std::swap(cols, rows);
        }
        if (tw > MAX_CACHED_TILE_WIDTH) {
            free_tilemap(tm);
            return nullptr;
        }
        tm->num_cached_cols = cols;
        tm->num_cached_rows = rows;
        tm->cached_tile_width = tm->tile_width = tw;
        tm->cached_tile_height = tm->tile_height = th;
        tm->num_pixels = tw * th;
        tm->cached_width = tw * cols;
        tm->cached_height = th * rows;

        tm->tile_get_info = tile_get_info;
        tm->get_memory_offset = get_memory_offset;
        tm->type = type;
        tm->orientation = Machine->orientation;
        tm->enable = 1;
        tm->scroll_rows = 1;
        tm->scroll_cols = 1;
        tm->transparent_pen = -1;

        tm->rowscroll.assign(tm->cached_height, 0);
        tm->colscroll.assign(tm->cached_width, 0);
        tm->transparency_data.assign(tm->num_tiles, TILE_FLAG_DIRTY);
        tm->transparency_data_row.assign(tm->num_cached_rows, nullptr);
        tm->pixmap = osd_alloc_bitmap(int(tm->cached_width), int(tm->cached_height), 16);
        tm->transparency_bitmap = osd_alloc_bitmap(int(tm->cached_width), int(tm->cached_height), 8);
        if (!tm->pixmap || !tm->transparency_bitmap) {
            free_tilemap(tm);
            return nullptr;
        }

        uint64_t largest = 0;
        for (uint32_t row = 0; row < tm->num_logical_rows; row++)
            for (uint32_t col = 0; col < tm->num_logical_cols; col++)
                largest = std::max<uint64_t>(largest, get_memory_offset(col, row, tm->num_logical_cols,
                                                                        tm->num_logical_rows));
        if (largest + 1 > UINT32_MAX) {
            free_tilemap(tm);
            return nullptr;
        }
        tm->max_memory_offset = uint32_t(largest + 1);
        tm->memory_offset_to_cached_indx.assign(tm->max_memory_offset, -1);
        tm->cached_indx_to_memory_offset.assign(tm->num_tiles, 0);

        tm->pixmap_pitch_line = bitmap_pitch(tm->pixmap, 2);
        tm->pixmap_pitch_row = tm->pixmap_pitch_line * int32_t(tm->tile_height);
        tm->transparency_bitmap_pitch_line = bitmap_pitch(tm->transparency_bitmap, 1);
        tm->transparency_bitmap_pitch_row = tm->transparency_bitmap_pitch_line * int32_t(tm->tile_height);
        for (uint32_t r = 0; r < tm->num_cached_rows; r++)
            tm->transparency_data_row[r] = tm->transparency_data.data() + size_t(r) * tm->num_cached_cols;

        for (int i = 0; i < 8; i++) {
            tm->pen_to_pixel[i].resize(tm->num_pixels);
            uint32_t k = 0;
            for (uint32_t ty = 0; ty < tm->cached_tile_height; ty++)
                for (uint32_t tx = 0; tx < tm->cached_tile_width; tx++)
                    tm->pen_to_pixel[i][k++] = pen_to_pixel_entry(tm, i, tx, ty);
        }
    } catch (const std::bad_alloc &) {
        free_tilemap(tm);
        return nullptr;
    }

    tm->draw_tile = tilemap_pick_renderer(type, Machine->game_colortable == nullptr);
    tm->draw = draw;
    tilemap_mappings_update(tm);
    tilemap_set_clip(tm, &Machine->visible_area);
    tm->next = first_tilemap;
    first_tilemap = tm;
    return tm;
}

void tilemap_dispose(tilemap *tm)
{
    if (!tm)
        return;
    if (first_tilemap == tm) {
        first_tilemap = tm->next;
    } else {
        for (tilemap *prev = first_tilemap; prev; prev = prev->next)
            if (prev->next == tm) {
                prev->next = tm->next;
                break;
            }
    }
    free_tilemap(tm);
}

void tilemap_set_flip(tilemap *tm, int attributes)
{
    if (tm == ALL_TILEMAPS) {
        for (tilemap *t = first_tilemap; t; t = t->next)
            tilemap_set_flip(t, attributes);
        return;
    }
    if (tm->attributes == attributes)
        return;

    const int old_orientation = tm->orientation;
    tm->attributes = attributes;
    // The attributes flip the game picture; on a swapped screen game x is the
    // stored y axis, the axis the tiles' own flips are turned to as well.
    const bool swapped = Machine->orientation & ORIENTATION_SWAP_XY;
    tm->orientation = Machine->orientation;
    if (attributes & TILEMAP_FLIPY)
        tm->orientation ^= swapped ? ORIENTATION_FLIP_X : ORIENTATION_FLIP_Y;
    if (attributes & TILEMAP_FLIPX)
        tm->orientation ^= swapped ? ORIENTATION_FLIP_Y : ORIENTATION_FLIP_X;
    tilemap_mappings_update(tm);

    // Re-base the stored values so that they show the same game scroll under
    // the new orientation.
    // A mirrored axis turns its own values around the span and reverses the
    // order of the other axis's lines.
    const int changed = old_orientation ^ tm->orientation;
    for (int axis = 0; axis < 2; axis++) {
        const ScrollLines along = scroll_lines(tm, axis), across = scroll_lines(tm, 1 - axis);
        if (!(changed & along.flip_along))
            continue;
        std::reverse(across.values.begin(), across.values.begin() + across.count);
        for (int i = 0; i < along.count; i++)
            along.values[size_t(i)] = wrap_sub(along.span, along.values[size_t(i)]);
    }
    if (changed & (ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y))
        update_scroll_offsets(tm);
    tilemap_mark_all_tiles_dirty(tm);
}

namespace {

// The number of scroll lines for a game axis (0: x, per game row; 1: y, per
// game column); a count that does not fit the scroll array is ignored.
void set_scroll_count(tilemap *tm, int game_axis, int n)
{
    const ScrollLines lines = scroll_lines(tm, stored_axis(tm, game_axis));
    if (n >= 1 && uint32_t(n) <= lines.most)
        lines.count = n;
}

// Stores the game scroll value of line `which` along a game axis; `which`
// counts from the far end when the lines' order is reversed, and an index
// beyond the count is ignored.
void set_scroll(tilemap *tm, int game_axis, int which, int value)
{
    const ScrollLines lines = scroll_lines(tm, stored_axis(tm, game_axis));
    int32_t v = wrap_sub(game_axis ? tm->scrolly_delta : tm->scrollx_delta, value);
    if (tm->orientation & lines.flip_along)
        v = wrap_sub(lines.span, v);
    if (tm->orientation & lines.flip_across)
        which = lines.count - 1 - which;
    if (which >= 0 && which < lines.count)
        lines.values[size_t(which)] = v;
}

}  // namespace

void tilemap_set_scroll_rows(tilemap *tm, int n) { set_scroll_count(tm, 0, n); }

void tilemap_set_scroll_cols(tilemap *tm, int n) { set_scroll_count(tm, 1, n); }

void tilemap_set_scrollx(tilemap *tm, int which, int value) { set_scroll(tm, 0, which, value); }

void tilemap_set_scrolly(tilemap *tm, int which, int value) { set_scroll(tm, 1, which, value); }

void tilemap_set_scrolldx(tilemap *tm, int dx, int dx_if_flipped)
{
    tm->dx = dx;
    tm->dx_if_flipped = dx_if_flipped;
    update_scroll_offsets(tm);
}

void tilemap_set_scrolldy(tilemap *tm, int dy, int dy_if_flipped)
{
    tm->dy = dy;
    tm->dy_if_flipped = dy_if_flipped;
    update_scroll_offsets(tm);
}

void tilemap_set_clip(tilemap *tm, const rectangle *clip)
{
    if (!clip) {
        tm->logical_clip = Machine->visible_area;
        tm->clip_left = 0;
        tm->clip_right = int32_t(tm->cached_width);
        tm->clip_top = 0;
        tm->clip_bottom = int32_t(tm->cached_height);
        return;
    }
    tm->logical_clip = *clip;
    int32_t left = clip->min_x, right = clip->max_x + 1, top = clip->min_y, bottom = clip->max_y + 1;
    if (tm->orientation & ORIENTATION_SWAP_XY) {
        std::swap(left, top);
        std::swap(right, bottom);
    }
    if (tm->orientation & ORIENTATION_FLIP_X) {
        const int32_t l = left;
        left = tilemap_screen_width - right;
        right = tilemap_screen_width - l;
    }
    if (tm->orientation & ORIENTATION_FLIP_Y) {
        const int32_t t = top;
        top = tilemap_screen_height - bottom;
        bottom = tilemap_screen_height - t;
    }
    tm->clip_left = left;
    tm->clip_right = right;
    tm->clip_top = top;
    tm->clip_bottom = bottom;
}

void tilemap_set_enable(tilemap *tm, int enable) { tm->enable = enable ? 1 : 0; }

void tilemap_set_transparent_pen(tilemap *tm, int pen) { tm->transparent_pen = pen; }

void tilemap_set_transmask(tilemap *tm, int which, uint32_t fgmask, uint32_t bgmask)
{
    if (which < 0 || which > 3)
        return;
    if (tm->fgmask[which] != fgmask || tm->bgmask[which] != bgmask) {
        tm->fgmask[which] = fgmask;
        tm->bgmask[which] = bgmask;
        tilemap_mark_all_tiles_dirty(tm);
    }
}

void tilemap_set_depth(tilemap *tm, int tile_depth, int tile_granularity)
{
    std::vector<uint8_t>().swap(tm->tile_dirty_map);
    const uint32_t colors = Machine->drv ? Machine->drv->total_colors : 0;
    const uint32_t shift = uint32_t(tile_granularity);
    const size_t size = shift >= 32 ? 0 : size_t(colors >> shift);
    try {
        tm->tile_dirty_map.resize(size);
    } catch (const std::bad_alloc &) {
        return;
    }
    tm->tile_depth = uint16_t(tile_depth);
    tm->tile_granularity = uint16_t(tile_granularity);
}

void tilemap_mark_tile_dirty(tilemap *tm, uint32_t memory_offset)
{
    if (memory_offset >= tm->max_memory_offset)
        return;
    const int32_t cached = tm->memory_offset_to_cached_indx[memory_offset];
    if (cached >= 0)
        tm->transparency_data[size_t(cached)] = TILE_FLAG_DIRTY;
}

void tilemap_mark_all_tiles_dirty(tilemap *tm)
{
    if (tm == ALL_TILEMAPS) {
        for (tilemap *t = first_tilemap; t; t = t->next)
            tilemap_mark_all_tiles_dirty(t);
        return;
    }
    std::fill(tm->transparency_data.begin(), tm->transparency_data.end(), TILE_FLAG_DIRTY);
}

osd_bitmap *tilemap_get_pixmap(tilemap *tm)
{
    tile_info = TileInfo{};
    tilemap_render_dirty_tiles(tm);
    return tm->pixmap;
}

osd_bitmap *tilemap_get_transparency_bitmap(tilemap *tm) { return tm->transparency_bitmap; }

uint32_t tilemap_scan_rows(uint32_t col, uint32_t row, uint32_t num_cols, uint32_t /*num_rows*/)
{
    return row * num_cols + col;
}

uint32_t tilemap_scan_cols(uint32_t col, uint32_t row, uint32_t /*num_cols*/, uint32_t num_rows)
{
    return col * num_rows + row;
}

void tilemap_postload() { tilemap_mark_all_tiles_dirty(ALL_TILEMAPS); }
