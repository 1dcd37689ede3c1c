// The machine around the CPS video for the tests and the benchmark: a 512 x
// 256 16-bit screen, the palette and the tilemap manager running, a
// synthetic REGION_GFX1 whose elements are painted in the converted (packed)
// form, the three decoded sets, and the graphics RAM, register block and
// object RAM behind the pointers the board's memory map would set. Steps
// answer false when the machine cannot be set up.
#pragma once
#include <cstdint>
#include <vector>

#include "core/common.h"
#include "core/driver.h"
#include "core/memory/memregion.h"
#include "core/palette.h"
#include "core/state.h"
#include "graphics/drawgfx.h"
#include "graphics/gfxdecode.h"
#include "graphics/tilemap.h"
#include "kit/rom_layout.h"
#include "osd/headless/null_platform.h"
#include "osd/osdepend.h"
#include "video/cps1.h"

// 4093 32 x 32 elements (a prime count, so element numbers taken modulo the
// count stay apart in the tests).
inline constexpr uint32_t CPS_TEST_GFX_BYTES = 4093u * 512u;

class CpsBoard {
public:
    BoardSpec board{};
    GameDriver game{};
    MachineState saved;
    std::vector<uint16_t> gfxram = std::vector<uint16_t>(CPS1_GFXRAM_BYTES / 2);
    std::vector<uint16_t> output = std::vector<uint16_t>(CPS1_OUTPUT_WORDS);
    std::vector<uint16_t> objram1 = std::vector<uint16_t>(CPS2_OBJRAM_BYTES / 2);
    std::vector<uint16_t> objram2 = std::vector<uint16_t>(CPS2_OBJRAM_BYTES / 2);
    std::vector<uint16_t> output2 = std::vector<uint16_t>(6);
    osd_bitmap *screen = nullptr;
    bool video_started = false;
    void (*saved_flip_tilemaps)(int) = flip_screen_tilemaps;

    CpsBoard() : saved(*Machine) {}
    ~CpsBoard()
    {
        if (video_started)
            cps1_vh_stop();
        tilemap_close();
        for (int i = 0; i < 3; i++) {
            freegfx(Machine->gfx[i]);
            Machine->gfx[i] = nullptr;
        }
        free_memory_region(REGION_GFX1);
        free_memory_region(REGION_GFX2);
        palette_stop();
        if (screen)
            osd_free_bitmap(screen);
        state_save_reset();
        flip_screen_x = flip_screen_y = 0;
        flip_screen_tilemaps = saved_flip_tilemaps;
        *Machine = saved;
    }
    CpsBoard(const CpsBoard &) = delete;
    CpsBoard &operator=(const CpsBoard &) = delete;

    // Everything up to, not including, the video start: paint the elements
    // between this and start().
    bool prepare(const char *gamename, bool full_visible_area = false, uint32_t gfx_bytes = CPS_TEST_GFX_BYTES)
    {
        state_save_reset();
        null_platform_reset();
        // As the program wires it: the flip screen flips every tilemap.
        flip_screen_tilemaps = [](int attributes) { tilemap_set_flip(ALL_TILEMAPS, attributes); };
        game.name = gamename;
        game.clone_of = &empty_driver;
        game.drv = &board;
        board.total_colors = 4096;
        board.screen_width = 512;
        board.screen_height = 256;
        board.default_visible_area = full_visible_area ? rectangle{0, 511, 0, 255} : rectangle{64, 447, 16, 239};
        Machine->gamedrv = &game;
        Machine->drv = &board;
        Machine->color_depth = 16;
        null_platform.depth = 16;
        Machine->orientation = 0;
        screen = osd_alloc_bitmap(512, 256, 16);
        Machine->scrbitmap = screen;
        Machine->visible_area = board.default_visible_area;
        if (palette_start() || palette_init())
            return false;
        set_pixel_functions();
        if (tilemap_init() || new_memory_region(REGION_GFX1, gfx_bytes, 0))
            return false;
        gfx_length = gfx_bytes;
        gfx = memory_region(REGION_GFX1);
        cps1_gfxram = gfxram.data();
        cps1_gfxram_size = CPS1_GFXRAM_BYTES;
        cps1_output = output.data();
        cps1_output_size = CPS1_OUTPUT_WORDS * 2;
        cps2_objram1 = objram1.data();
        cps2_objram2 = objram2.data();
        cps2_output = output2.data();
        cps2_output_size = 12;
        return true;
    }

    // Pen of pixel (x, y) of element e in set 0 (8 x 8), 1 (16 x 16) or 2 (32 x 32),
    // in the converted form: rows 8, 8 and 16 bytes apart, even x in the low nibble.
    void paint(int set, uint32_t e, int x, int y, int pen) { romkit::cps_paint(gfx, set, e, x, y, pen); }
    void fill(int set, uint32_t e, int pen)
    {
        const int size = 8 << set;
        for (int y = 0; y < size; y++)
            for (int x = 0; x < size; x++)
                paint(set, e, x, y, pen);
    }

    // The three sets, as the display open decodes the board's list, then the
    // video start of CPS1 or CPS2.
    bool start(int version = 1)
    {
        for (int i = 0; i < 3; i++) {
            GfxSetLayout layout = *cps1_gfxdecodeinfo[i].gfxlayout;
            if (gfxlayout_resolve(&layout, gfx_length, 0))
                return false;
            Machine->gfx[i] = decodegfx(gfx, &layout);
            if (!Machine->gfx[i])
                return false;
            Machine->gfx[i]->colortable = Machine->remapped_colortable;
            Machine->gfx[i]->total_colors = 256;
        }
        if ((version == 1 ? cps1_vh_start() : cps2_vh_start()) != 0)
            return false;
        video_started = true;
        return true;
    }

    // A frame as the board runs it: the update draws the list copied at the
    // previous end of frame, then the frame ends.
    void frame()
    {
        cps1_vh_update(screen, 1);
        cps1_vh_eof();
    }

    // The register word at a byte offset, and a word of graphics RAM at a byte address.
    uint16_t &reg(int byte_offset) { return output[size_t(byte_offset / 2)]; }
    uint16_t &ram(uint32_t byte_address) { return gfxram[byte_address / 2]; }

    // Screen pixel: a palette index at this depth.
    uint32_t pixel(int x, int y) const { return screen->row<uint16_t>(y)[x]; }

    uint8_t *gfx = nullptr;
    uint32_t gfx_length = 0;
};
