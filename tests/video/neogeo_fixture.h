// The machine around the Neo-Geo video for its tests and benchmark: the plain
// board's record (the raster board's for a 32-bit screen), a synthetic fix ROM and sprite ROM, the palette and the
// decoded sets as the display open makes them, a 320 x 256 screen of the
// depth asked for and the video started. Fix tile 5 of the game's set is
// solid pen 15. Sprite tiles are written in the
// ROM's own format (planes spread over four bytes, right half first).
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/fileio.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/memory/memregion.h"
#include "core/palette.h"
#include "core/png_bitmap.h"
#include "core/state.h"
#include "drivers/neogeo.h"
#include "graphics/drawgfx.h"
#include "graphics/gfxsets.h"
#include "machine/neogeo.h"
#include "osd/headless/null_platform.h"
#include "osd/osdepend.h"
#include "video/neogeo.h"

class NeoGeoVideo {
public:
    GameDriver game = driver_nam1975;
    MachineState saved;
    bool started = false;

    NeoGeoVideo() : saved(*Machine) {}
    ~NeoGeoVideo()
    {
        if (started)
            neogeo_vh_stop();
        gfx_free_machine_sets();
        if (Machine->scrbitmap)
            bitmap_free(Machine->scrbitmap);
        Machine->scrbitmap = nullptr;
        palette_stop();
        free_memory_region(REGION_GFX1);
        free_memory_region(REGION_GFX2);
        state_save_reset();
        neogeo_board = NeoGeoBoardState{};
        *Machine = saved;
    }
    NeoGeoVideo(const NeoGeoVideo &) = delete;
    NeoGeoVideo &operator=(const NeoGeoVideo &) = delete;

    // tiles: sprite tiles of the ROM (128 bytes each).
    bool start(int depth = 16, uint32_t tiles = 64)
    {
        state_save_reset();
        null_platform_reset();
        Machine->gamedrv = &game;
        // A 32-bit screen is what the raster boards' direct colours get.
        Machine->drv = depth == 32 ? &machine_driver_raster : &machine_driver_neogeo;
        Machine->color_depth = depth;
        null_platform.depth = depth;
        Machine->orientation = 0;
        neogeo_board = NeoGeoBoardState{};
        if (new_memory_region(REGION_GFX1, 0x40000, 0) || new_memory_region(REGION_GFX2, tiles * 128, 0))
            return false;
        // Fix tile 5 of the game's set is solid pen 15; the board's is empty.
        std::memset(memory_region(REGION_GFX1) + 5 * 32, 0xff, 32);
        if (palette_start() || gfx_decode_machine_sets())
            return false;
        Machine->scrbitmap = bitmap_alloc_depth(320, 256, depth);
        if (!Machine->scrbitmap)
            return false;
        const rectangle &v = machine_driver_neogeo.default_visible_area;
        set_visible_area(v.min_x, v.max_x, v.min_y, v.max_y);
        if (palette_init())
            return false;
        set_pixel_functions();
        if (neogeo_vh_start())
            return false;
        started = true;
        return true;
    }

    // Pixel (x, y) of a sprite tile in the ROM's format.
    static void tile_pixel(uint32_t tile, int x, int y, int pen)
    {
        uint8_t *g = memory_region(REGION_GFX2) + tile * 128 + (x < 8 ? 64 : 0) + 4 * y;
        const int bit = x & 7;
        static constexpr int plane_byte[4] = {0, 2, 1, 3};
        for (int p = 0; p < 4; p++) {
            uint8_t &b = g[plane_byte[p]];
            b = uint8_t((b & ~(1 << bit)) | (((pen >> p) & 1) << bit));
        }
    }
    static void fill_tile(uint32_t tile, int pen)
    {
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                tile_pixel(tile, x, y, pen);
    }

    // A sprite's control words: x, y (screen line of the top), height in
    // tiles, shrinks, chain bit; and tile row r's code and attributes.
    static void sprite(int s, int x, int y, int height, int zx = 15, int zy = 0xff, bool chained = false)
    {
        neogeo_vidram[0x8000 + s] = uint16_t((zx << 8) | zy);
        neogeo_vidram[0x8200 + s] = uint16_t((((0x200 - y) & 0x1ff) << 7) | (chained ? 0x40 : 0) | height);
        neogeo_vidram[0x8400 + s] = uint16_t((x & 0x1ff) << 7);
    }
    static void tile(int s, int r, uint32_t code, int color = 1, int flags = 0)
    {
        neogeo_vidram[s * 64 + 2 * r] = uint16_t(code);
        neogeo_vidram[s * 64 + 2 * r + 1] = uint16_t((color << 8) | flags);
    }

    // Palette entry i of the current bank set through the 68000's port.
    static void color(int i, uint16_t word) { neo_paletteram_16_w(offs_t(i), word, 0); }

    static pen_t pixel(int x, int y)
    {
        const osd_bitmap *b = Machine->scrbitmap;
        return b->depth == 32 ? b->row<uint32_t>(y)[x] : b->row<uint16_t>(y)[x];
    }
    static pen_t pen(int i) { return Machine->pens[i]; }

    // The screen as a PNG file for a person to look at.
    static bool write_png(const std::string &path)
    {
        FakeFileHandle f{};
        f.type = PLAIN_FILE;
        f.file = std::fopen(path.c_str(), "wb");
        if (!f.file)
            return false;
        const int ok = png_write_bitmap(&f, Machine->scrbitmap);
        std::fclose(f.file);
        return ok == 1;
    }
};
