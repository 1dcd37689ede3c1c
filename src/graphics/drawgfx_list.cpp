// Sprite lists: pdrawgfx for many elements of one set, one clip and one mode.
// The checks and look-ups that give the same answer for every element are
// made once per list, and the common sprite goes straight to the row form.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "graphics/blitter.h"
#include "graphics/drawgfx.h"

PdrawgfxList pdrawgfx_list(osd_bitmap *dest, const GfxSet *gfx, const rectangle *clip, int transparency,
                           int transparent_color)
{
    PdrawgfxList list;
    list.dest = dest;
    list.gfx = gfx;
    if (clip) {
        list.clip = *clip;
        list.clipped = true;
    }
    list.transparency = transparency;
    list.transparent_color = transparent_color;

    // What the element core finds for every element of such a list: no
    // rotation, no dirty marks, a priority bitmap it uses, the packed member
    // 16 pixels wide, and pens that are the palette indexes themselves (its
    // identity shortcut, which leaves it the raw member).
    const BoardSpec *drv = Machine->drv;
    const pen_t *indexes = Machine->remapped_colortable;
    osd_bitmap *pri = dest ? blitter::usable_priority(priority_bitmap, dest) : nullptr;
    const bool sprites = gfx && gfx->width == 16 && gfx->height == 16 && (gfx->flags & GFX_PACKED) &&
                         !(gfx->flags & GFX_SWAPXY) && gfx->total_elements > 0 && gfx->colortable;
    const bool mode = transparency == TRANS_PEN && transparent_color >= 0 && transparent_color <= 15;
    const bool screen = dest && (dest->depth == 15 || dest->depth == 16) && Machine->orientation == 0 && drv &&
                        !(drv->video_attributes & (VIDEO_SUPPORTS_DIRTY | VIDEO_RGB_DIRECT));
    if (!sprites || !mode || !screen || !pri || drv->color_table_len != 0 || !indexes ||
        gfx->colortable < indexes || gfx->colortable >= indexes + drv->total_colors)
        return list;

    // The clip cut to the bitmap, then the corners of the elements inside it.
    const rectangle &c = clip ? *clip : rectangle{0, dest->width - 1, 0, dest->height - 1};
    const int left = std::max(c.min_x, 0), right = std::min(c.max_x, dest->width - 1);
    const int top = std::max(c.min_y, 0), bottom = std::min(c.max_y, dest->height - 1);
    if (right < 15 || bottom < 15 || right - 15 < left || bottom - 15 < top)
        return list;
    list.direct = true;
    list.corners = {left, right - 15, top, bottom - 15};
    list.colour_index = int(gfx->colortable - indexes);
    list.colours = int(drv->total_colors);
    list.pri = pri;
    return list;
}

bool pdrawgfx_list_direct(const PdrawgfxList &list, unsigned code, unsigned color, int sx, int sy)
{
    const rectangle &c = list.corners;
    return list.direct && code < list.gfx->total_elements && color < list.gfx->total_colors && sx >= c.min_x &&
           sx <= c.max_x && sy >= c.min_y && sy <= c.max_y &&
           list.colour_index + int64_t(color) * list.gfx->color_granularity < list.colours;
}

namespace {

// The element as the core would hand it to its member: the whole 16 x 16, its
// colour's first palette index as the colour base.
BlockmoveArgs<uint16_t> direct_args(const PdrawgfxList &list, unsigned code, unsigned color, int flipx, int flipy,
                                    int sx, int sy, uint32_t priority_mask)
{
    const GfxSet *gfx = list.gfx;
    return {
        .srcdata = gfx->gfxdata + size_t(code) * size_t(gfx->char_modulo),
        .srcwidth = 16,
        .srcheight = 16,
        .srcmodulo = gfx->line_modulo,
        .leftskip = 0,
        .topskip = 0,
        .flipx = flipx,
        .flipy = flipy,
        .dstdata = list.dest->row<uint16_t>(sy) + sx,
        .dstwidth = 16,
        .dstheight = 16,
        .dstmodulo = blitter::stride_of<uint16_t>(list.dest),
        .paldata = nullptr,
        .colorbase = list.colour_index + int(color * gfx->color_granularity),
        .pridata = list.pri->line[sy] + sx,
        .pri_mask = priority_mask | 0x80000000u,
        .colortable16 = nullptr,
        .transparent_color = list.transparent_color,
        .alphapen = 0,
    };
}

template <Kind K>
void draw_direct(const BlockmoveArgs<uint16_t> &a)
{
#if defined(KIZO_BLITTER_ROWS)
    // The row form as the member enters it: from the corner the first stored
    // line lands on.
    const ptrdiff_t line_step = a.flipy ? -ptrdiff_t(a.dstmodulo) : ptrdiff_t(a.dstmodulo);
    const ptrdiff_t corner = (a.flipx ? 15 : 0) + (a.flipy ? 15 * ptrdiff_t(a.dstmodulo) : 0);
    blitter::pri_rows16<K>(a, a.srcdata, a.dstdata + corner, a.pridata + corner, line_step, 16);
#else
    blitter::blockmove<uint16_t, K, true, true, true, false>(a);
#endif
}

}  // namespace

void pdrawgfx_listed(const PdrawgfxList &list, unsigned code, unsigned color, int flipx, int flipy, int sx, int sy,
                     uint32_t priority_mask)
{
    if (!pdrawgfx_list_direct(list, code, color, sx, sy)) {
        pdrawgfx(list.dest, list.gfx, code, color, flipx, flipy, sx, sy, list.clipped ? &list.clip : nullptr,
                 list.transparency, list.transparent_color, priority_mask);
        return;
    }
    // gfx_pen_usage's verdict for a 4-bit transparent pen.
    const uint32_t transparent = 1u << list.transparent_color;
    const uint32_t used = list.gfx->pen_usage ? list.gfx->pen_usage[code] : ~0u;
    if ((used & ~transparent) == 0)
        return;
    const BlockmoveArgs<uint16_t> a = direct_args(list, code, color, flipx, flipy, sx, sy, priority_mask);
    if ((used & transparent) == 0)
        draw_direct<Kind::opaque>(a);
    else
        draw_direct<Kind::transpen>(a);
}
