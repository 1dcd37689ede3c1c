// The CPS video hardware shared by CPS1 and CPS2: the register block and its
// latch, the graphics RAM with its three split tilemaps, the palette and the
// frame composition in the order the layer-control word sets.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/errorlog.h"
#include "base/ui_message.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/palette.h"
#include "core/state.h"
#include "graphics/drawgfx.h"
#include "video/cps1_private.h"

int cps_version = 1;
const CPS1Config *cps1_game_config = nullptr;

data16_t *cps1_gfxram = nullptr;
int32_t cps1_gfxram_size = 0;
data16_t *cps1_output = nullptr;
int32_t cps1_output_size = 0;
data16_t *cps2_objram1 = nullptr;
data16_t *cps2_objram2 = nullptr;
data16_t *cps2_output = nullptr;
int32_t cps2_output_size = 0;

CpsVideo cps_video;

namespace {

CpsVideo &V = cps_video;

// ---- registers -----------------------------------------------------------------------------

int reg(int byte_offset) { return cps1_output[(byte_offset / 2) & (CPS1_OUTPUT_WORDS - 1)]; }

// A base kept so that extent bytes from it stay inside the graphics RAM: a
// register may point past the 192 KB.
uint32_t clamp_base(uint32_t base, uint32_t extent)
{
    const uint32_t size = uint32_t(std::max(cps1_gfxram_size, 0));
    if (size < extent)
        return 0;
    return std::min(base, size - extent);
}

uint32_t scroll_base_of(int reg_offset) { return clamp_base(((reg(reg_offset) >> 6) & 15) * 0x4000u, 0x4000); }
uint32_t block_base_of(int reg_offset, uint32_t extent)
{
    return clamp_base(((reg(reg_offset) >> 3) & 0x7f) * 0x800u, extent);
}

const data16_t *gfxram_at(uint32_t byte_base) { return cps1_gfxram + byte_base / 2; }

void cps1_latch_video_regs()
{
    const CPS1Config *cfg = cps1_game_config;
    static constexpr int base_regs[3] = {CPS1_SCROLL1_BASE, CPS1_SCROLL2_BASE, CPS1_SCROLL3_BASE};
    for (int i = 0; i < 3; i++) {
        const uint32_t base = scroll_base_of(base_regs[i]);
        if (base != V.scroll_base[i]) {
            V.scroll_base[i] = base;
            tilemap_mark_all_tiles_dirty(V.tilemaps[i]);
        }
    }
    V.obj_base = block_base_of(CPS1_OBJ_BASE, 0x800);
    V.palette_base = block_base_of(CPS1_PALETTE_BASE, 0x2000);
    V.other_base = block_base_of(CPS1_OTHER_BASE, 0x800);

    V.scroll1x = reg(CPS1_SCROLL1_SCROLLX);
    V.scroll1y = reg(CPS1_SCROLL1_SCROLLY);
    V.scroll2x = reg(CPS1_SCROLL2_SCROLLX);
    V.scroll2y = reg(CPS1_SCROLL2_SCROLLY);
    V.scroll3x = reg(CPS1_SCROLL3_SCROLLX);
    V.scroll3y = reg(CPS1_SCROLL3_SCROLLY);
    V.stars1x = reg(CPS1_STARS1_SCROLLX);
    V.stars1y = reg(CPS1_STARS1_SCROLLY);
    V.stars2x = reg(CPS1_STARS2_SCROLLX);
    V.stars2y = reg(CPS1_STARS2_SCROLLY);
    V.rowscroll_offs = reg(CPS1_ROWSCROLL_OFFS);
    V.videocontrol = reg(CPS1_VIDEOCONTROL);

    const int lc = reg(cfg->layer_control_reg);
    V.layer_control = lc;
    tilemap_set_enable(V.tilemaps[0], (lc & cfg->scroll1_enable_mask) != 0);
    tilemap_set_enable(V.tilemaps[1], (lc & cfg->scroll2_enable_mask) != 0);
    tilemap_set_enable(V.tilemaps[2], (lc & cfg->scroll3_enable_mask) != 0);
    V.stars_enabled[0] = (lc & cfg->star1_enable_mask) != 0;
    V.stars_enabled[1] = (lc & cfg->star2_enable_mask) != 0;

    const int known = cfg->scroll1_enable_mask | cfg->scroll2_enable_mask | cfg->scroll3_enable_mask |
                      cfg->star1_enable_mask | cfg->star2_enable_mask;
    if (lc & 0xc03e & ~known)
        ui_show_message("layer %02x contact KIZODEV", lc & 0xc03f);
}

// ---- tilemaps --------------------------------------------------------------------------------

uint32_t cps1_scroll1_scan(uint32_t col, uint32_t row, uint32_t, uint32_t)
{
    return (row & 0x1f) + ((col & 0x3f) << 5) + ((row & 0x20) << 6);
}
uint32_t cps1_scroll2_scan(uint32_t col, uint32_t row, uint32_t, uint32_t)
{
    return (row & 0x0f) + ((col & 0x3f) << 4) + ((row & 0x30) << 6);
}
uint32_t cps1_scroll3_scan(uint32_t col, uint32_t row, uint32_t, uint32_t)
{
    return (row & 0x07) + ((col & 0x3f) << 3) + ((row & 0x38) << 6);
}

// Fills the tile record with element code of set (or the blank tile) in the
// layer's colour code, with the attribute word's flips and split group.
void set_tile(int set, uint32_t code, bool blank, int colour_base, int attr)
{
    const GfxSet *gfx = Machine->gfx[set];
    const int colour = (attr & 0x1f) + colour_base;
    code %= gfx->total_elements;
    const bool packed = gfx->flags & GFX_PACKED;
    tile_info.pen_data = blank ? V.blank_tile : gfx->gfxdata + size_t(code) * size_t(gfx->char_modulo);
    tile_info.pal_data = gfx->colortable ? &gfx->colortable[colour * gfx->color_granularity] : nullptr;
    tile_info.flags = (attr & 0x20 ? TILE_FLIPX : 0) | (attr & 0x40 ? TILE_FLIPY : 0) |
                      TILE_SPLIT((attr >> 7) & 3) | (packed ? TILE_4BPP : 0) |
                      (gfx->flags & GFX_SWAPXY ? TILE_SWAPXY : 0);
    // Element rows may be longer than the tile: scroll1 shows bytes 4-7 of each 8.
    tile_info.skip = (packed ? gfx->line_modulo * 2 : gfx->line_modulo) - gfx->width;
    tile_info.tile_number = int32_t(code);
    tile_info.pen_usage = blank ? 0x8000 : gfx->pen_usage ? gfx->pen_usage[code] : 0xffff;
    tile_info.priority = 0;
    tile_info.mask_data = nullptr;
}

void cps1_scroll1_tile_info(uint32_t m)
{
    const data16_t *t = gfxram_at(V.scroll_base[0]) + 2 * m;
    int code = t[0];
    if (cps1_game_config->quirk == CPS_QUIRK_SCROLL1_F020 && code == 0xf020)
        code = 0x8820;
    set_tile(0, uint32_t(cps1_game_config->bank_scroll1 * 0x8000 + code), code == 0x20, CPS_SCROLL1_COLOR_BASE,
             t[1]);
}

void cps1_scroll2_tile_info(uint32_t m)
{
    const CPS1Config *cfg = cps1_game_config;
    const data16_t *t = gfxram_at(V.scroll_base[1]) + 2 * m;
    const int code = t[0];
    bool blank = code < cfg->start_scroll2 || code > cfg->end_scroll2;
    if (cfg->quirk == CPS_QUIRK_SCROLL2_GAP && code >= 0x1e00 && code <= 0x53ff)
        blank = true;
    set_tile(1, uint32_t(code + cfg->bank_scroll2 * 0x4000), blank, CPS_SCROLL2_COLOR_BASE, t[1]);
}

void cps1_scroll3_tile_info(uint32_t m)
{
    const CPS1Config *cfg = cps1_game_config;
    const data16_t *t = gfxram_at(V.scroll_base[2]) + 2 * m;
    int code = t[0];
    if (cfg->quirk == CPS_QUIRK_3WONDERS && code < 0xe00)
        code += 0x1000;
    else if (cfg->quirk == CPS_QUIRK_SCROLL3_ABOVE_57FF && code > 0x57ff)
        code -= 0x4000;
    else if (cfg->quirk == CPS_QUIRK_SCROLL3_BELOW_5600 && code < 0x5600)
        code += 0x4000;
    const bool blank = code < cfg->start_scroll3 || code > cfg->end_scroll3;
    set_tile(2, uint32_t(cfg->bank_scroll3 * 0x1000 + code), blank, CPS_SCROLL3_COLOR_BASE, t[1]);
}

// Per split group: pens set in the group's priority mask cover sprites (front
// half); pen 15 is transparent in the back half.
void set_transmasks()
{
    for (int g = 0; g < 4; g++) {
        const int r = cps1_game_config->priority_reg[g];
        const uint32_t front = r ? uint32_t(~reg(r)) & 0xffff : 0xffff;
        for (tilemap *tm : V.tilemaps)
            tilemap_set_transmask(tm, g, front, 0x8000);
    }
}

// ---- palette ---------------------------------------------------------------------------------

void cps1_build_palette()
{
    const data16_t *words = gfxram_at(V.palette_base);
    for (int i = 0; i < 4096; i++) {
        const uint16_t w = words[i];
        if (w == V.palette_copy[i] && !V.palette_stale)
            continue;
        const int bright = w >> 12, r = (w >> 8) & 15, g = (w >> 4) & 15, b = w & 15;
        if (cps_version == 1) {
            const int f = bright ? bright + 2 : 0;
            palette_set_color(i, uint8_t(r * f), uint8_t(g * f), uint8_t(b * f));
        } else {
            const int f = bright | 0x10;
            palette_set_color(i, uint8_t(r * f * 17 / 31), uint8_t(g * f * 17 / 31), uint8_t(b * f * 17 / 31));
        }
        V.palette_copy[i] = w;
    }
    V.palette_stale = false;
}

// After a state load the graphics RAM and registers are new: no tile or
// colour converted before may stay on screen. The loaded latches are kept
// to what the board can latch: a bank is one bit, the priority word 16 bits.
void cps_video_postload()
{
    for (tilemap *tm : V.tilemaps)
        tilemap_mark_all_tiles_dirty(tm);
    V.palette_stale = true;
    V.objram_bank &= 1;
    V.objram_latched_bank &= 1;
    V.cps2_priority &= 0xffff;
}

// What the end of a frame latched for the next frame's drawing: the CPS1
// sprite list, and on CPS2 the object-RAM bank as written and as latched and
// the priority word. A load brings them back, so that the first frame drawn
// after it shows the sprites the saved machine would show.
void register_latches()
{
    if (cps_version == 1) {
        state_save_register_uint16(STATE_LATE_MODULE, 0, "sprite buffer", V.sprite_buffer,
                                   int(std::size(V.sprite_buffer)));
        return;
    }
    state_save_register_int(STATE_LATE_MODULE, 0, "object ram bank", &V.objram_bank);
    state_save_register_int(STATE_LATE_MODULE, 0, "object ram bank latched", &V.objram_latched_bank);
    state_save_register_int(STATE_LATE_MODULE, 0, "layer priority", &V.cps2_priority);
}

int32_t cps1_vh_start_common()
{
    cps1_game_config = cps1_config_lookup(Machine->gamedrv ? Machine->gamedrv->name : nullptr);

    V.tilemaps[0] = tilemap_create(cps1_scroll1_tile_info, cps1_scroll1_scan, TILEMAP_SPLIT, 8, 8, 64, 64);
    V.tilemaps[1] = tilemap_create(cps1_scroll2_tile_info, cps1_scroll2_scan, TILEMAP_SPLIT, 16, 16, 64, 64);
    V.tilemaps[2] = tilemap_create(cps1_scroll3_tile_info, cps1_scroll3_scan, TILEMAP_SPLIT, 32, 32, 64, 64);
    if (!V.tilemaps[0] || !V.tilemaps[1] || !V.tilemaps[2])
        return 1;
    memset(V.blank_tile, 0xff, sizeof V.blank_tile);
    memset(V.palette_copy, 0, sizeof V.palette_copy);
    V.palette_stale = false;
    for (int i = 0; i < 4096; i++)
        palette_set_color(i, 0, 0, 0);
    memset(V.sprite_buffer, 0, sizeof V.sprite_buffer);

    if (cps1_gfxram)
        memset(cps1_gfxram, 0, size_t(cps1_gfxram_size));
    if (cps1_output)
        memset(cps1_output, 0, CPS1_OUTPUT_WORDS * sizeof(data16_t));
    if (cps_version == 2) {
        if (cps2_objram1)
            memset(cps2_objram1, 0, CPS2_OBJRAM_BYTES);
        if (cps2_objram2)
            memset(cps2_objram2, 0, CPS2_OBJRAM_BYTES);
    }
    V.objram_bank = V.objram_latched_bank = 0;
    V.cps2_priority = 0;
    V.last_sprite = -1;
    V.cps2_last_sprite = -1;

    cps1_output[CPS1_OBJ_BASE / 2] = 0x9200;
    cps1_output[CPS1_SCROLL1_BASE / 2] = 0x9000;
    cps1_output[CPS1_SCROLL2_BASE / 2] = 0x9040;
    cps1_output[CPS1_SCROLL3_BASE / 2] = 0x9080;
    cps1_output[CPS1_OTHER_BASE / 2] = 0x9100;
    cps1_output[CPS1_PALETTE_BASE / 2] = 0x90c0;

    if (!cps1_game_config) {
        errorlog_write("cps1_game_config hasn't been set up yet");
        return -1;
    }
    // The masks of the cleared register block; each update sets them again.
    set_transmasks();
    for (uint32_t &b : V.scroll_base)
        b = ~0u;  // the first latch marks every tile dirty
    cps1_latch_video_regs();
    cps1_latch_video_regs();
    register_latches();
    state_save_register_func_postload(cps_video_postload);
    return 0;
}

}  // namespace

// ---- life ---------------------------------------------------------------------------------------

void cps_set_version(int version) { cps_version = version; }

int32_t cps1_vh_start()
{
    cps_version = 1;
    return cps1_vh_start_common();
}

int32_t cps2_vh_start()
{
    cps_version = 2;
    return cps1_vh_start_common();
}

void cps1_vh_stop()
{
    // The tilemaps go with the tilemap manager; the buffers are the video's own.
    for (tilemap *&tm : V.tilemaps)
        tm = nullptr;
}

void cps1_vh_eof()
{
    cps1_latch_video_regs();
    if (cps_version == 1) {
        memcpy(V.sprite_buffer, gfxram_at(V.obj_base), sizeof V.sprite_buffer);
    } else {
        V.cps2_priority = cps2_output ? cps2_output[2] : 0;
        V.objram_latched_bank = V.objram_bank;
    }
}

// ---- 68000 handlers ------------------------------------------------------------------------------

data16_t cps1_output_r(offs_t offset, data16_t mem_mask)
{
    const CPS1Config *cfg = cps1_game_config;
    const int n = int(offset & (CPS1_OUTPUT_WORDS - 1));
    if (n != 0) {
        // A register offset of 0 in the row means the chip lacks the register.
        if (n == cfg->id_reg / 2)
            return data16_t(cfg->id_value);
        const uint32_t product = uint32_t(reg(cfg->mult_factor1_reg)) * uint32_t(reg(cfg->mult_factor2_reg));
        if (n == cfg->mult_result_lo_reg / 2)
            return data16_t(product);
        if (n == cfg->mult_result_hi_reg / 2)
            return data16_t(product >> 16);
    }
    if (cfg->quirk == CPS_QUIRK_EEPROM_PORT && n == 0x7a / 2)
        return cps1_eeprom_port_r(0, mem_mask);
    return cps1_output[n];
}

void cps1_output_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    const int n = int(offset & (CPS1_OUTPUT_WORDS - 1));
    if (cps1_game_config->quirk == CPS_QUIRK_EEPROM_PORT && n == 0x7a / 2) {
        cps1_eeprom_port_w(0, data, mem_mask);
        return;
    }
    cps1_output[n] = data16_t((cps1_output[n] & mem_mask) | (data & ~mem_mask));
}

void cps1_gfxram_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    if (offset >= uint32_t(cps1_gfxram_size) / 2)
        return;
    const data16_t old = cps1_gfxram[offset];
    const data16_t now = data16_t((old & mem_mask) | (data & ~mem_mask));
    if (now == old)
        return;
    cps1_gfxram[offset] = now;
    // A layer's page is 16 KB; each tile is two words of it.
    const uint32_t page = offset / 0x2000, tile = (offset >> 1) & 0xfff;
    for (int i = 0; i < 3; i++)
        if (V.tilemaps[i] && V.scroll_base[i] / 0x4000 == page)
            tilemap_mark_tile_dirty(V.tilemaps[i], tile);
}

void cps2_objram_bank_w(offs_t, data16_t data, data16_t mem_mask)
{
    if ((mem_mask & 0x00ff) == 0)
        V.objram_bank = data & 1;
}

namespace {
data16_t *objram_for(bool first_address_range)
{
    // Bank 1 exchanges the two buffers behind their addresses.
    return (V.objram_bank == 1) == first_address_range ? cps2_objram2 : cps2_objram1;
}
constexpr offs_t OBJRAM_WORD_MASK = CPS2_OBJRAM_BYTES / 2 - 1;
}  // namespace

data16_t cps2_objram1_r(offs_t offset, data16_t) { return objram_for(true)[offset & OBJRAM_WORD_MASK]; }
data16_t cps2_objram2_r(offs_t offset, data16_t) { return objram_for(false)[offset & OBJRAM_WORD_MASK]; }

void cps2_objram1_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    data16_t &w = objram_for(true)[offset & OBJRAM_WORD_MASK];
    w = data16_t((w & mem_mask) | (data & ~mem_mask));
}

void cps2_objram2_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    data16_t &w = objram_for(false)[offset & OBJRAM_WORD_MASK];
    w = data16_t((w & mem_mask) | (data & ~mem_mask));
}

// ---- the frame ------------------------------------------------------------------------------------

void cps1_find_last_sprite()
{
    V.last_sprite = 255;
    for (int i = 0; i < 256; i++)
        if (V.sprite_buffer[4 * i + 3] == 0xff00) {
            V.last_sprite = i - 1;
            break;
        }
}

void cps2_find_last_sprite()
{
    const data16_t *ram = V.objram_latched_bank == 1 ? cps2_objram2 : cps2_objram1;
    V.cps2_last_sprite = ram ? 1023 : -1;
    if (!ram)
        return;
    for (int i = 0; i < 1024; i++)
        if ((ram[4 * i + 1] & 0x8000) || ram[4 * i + 3] >= 0xff00) {
            V.cps2_last_sprite = i - 1;
            break;
        }
}

void cps1_render_layer(osd_bitmap *bitmap, int layer, int primask)
{
    if (layer == 0)
        cps1_render_sprites(bitmap);
    else
        tilemap_draw(bitmap, V.tilemaps[layer - 1], TILEMAP_BACK, primask);
}

void cps1_render_high_layer(int layer)
{
    if (layer != 0)
        tilemap_draw(nullptr, V.tilemaps[layer - 1], TILEMAP_FRONT, 1);
}

void cps1_vh_update(osd_bitmap *bitmap, int32_t)
{
    flip_screen_set(reg(CPS1_VIDEOCONTROL) & 0x8000);
    cps1_latch_video_regs();
    cps1_find_last_sprite();
    if (cps_version == 2)
        cps2_find_last_sprite();
    cps1_build_palette();
    set_transmasks();

    tilemap_set_scrollx(V.tilemaps[0], 0, V.scroll1x);
    tilemap_set_scrolly(V.tilemaps[0], 0, V.scroll1y);
    if (V.videocontrol & 1) {
        const data16_t *rows = gfxram_at(V.other_base);
        tilemap_set_scroll_rows(V.tilemaps[1], 1024);
        for (int i = 0; i < 256; i++)
            tilemap_set_scrollx(V.tilemaps[1], (i + V.scroll2y) & 0x3ff,
                                rows[(V.rowscroll_offs + i) & 0x3ff] + V.scroll2x);
    } else {
        tilemap_set_scroll_rows(V.tilemaps[1], 1);
        tilemap_set_scrollx(V.tilemaps[1], 0, V.scroll2x);
    }
    tilemap_set_scrolly(V.tilemaps[1], 0, V.scroll2y);
    tilemap_set_scrollx(V.tilemaps[2], 0, V.scroll3x);
    tilemap_set_scrolly(V.tilemaps[2], 0, V.scroll3y);

    fillbitmap(bitmap, Machine->pens[4095], &Machine->visible_area);
    cps1_render_stars(bitmap);
    fillbitmap(priority_bitmap, 0, nullptr);

    const int lc = V.layer_control;
    int l[4] = {(lc >> 6) & 3, (lc >> 8) & 3, (lc >> 10) & 3, (lc >> 12) & 3};

    if (cps_version == 1) {
        // Sprites drawn after a layer are hidden by that layer's front pens.
        cps1_render_layer(bitmap, l[0], 0);
        for (int k = 1; k < 4; k++) {
            if (l[k] == 0) {
                cps1_render_high_layer(l[k - 1]);
                cps1_render_sprites(bitmap);
            } else {
                cps1_render_layer(bitmap, l[k], 0);
            }
        }
        return;
    }

    // CPS2: the sprites leave the order and are drawn last, each hidden by the
    // layers whose priority is at least the sprite's. The priority word holds
    // one nibble per layer number (scroll1 bits 4-7, scroll2 8-11, scroll3
    // 12-15), and each nibble goes with its layer wherever the order puts it.
    int p[4];
    for (int i = 0; i < 4; i++)
        p[i] = (V.cps2_priority >> (4 * l[i])) & 15;
    for (int pos = 0; pos < 3; pos++)
        if (l[pos] == 0)
            for (int j = pos; j < 3; j++) {
                l[j] = l[j + 1];
                p[j] = p[j + 1];
            }
    int primasks[8];
    for (int i = 0; i < 8; i++)
        primasks[i] = (i <= p[0] ? 0xaa : 0) | (i <= p[1] ? 0xcc : 0) | (i <= p[2] ? 0xf0 : 0);
    cps1_render_layer(bitmap, l[0], 1);
    cps1_render_layer(bitmap, l[1], 2);
    cps1_render_layer(bitmap, l[2], 4);
    cps2_render_sprites(bitmap, primasks);
}
