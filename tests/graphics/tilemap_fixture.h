// Test helpers for the tilemap tests: a small synthetic board whose video
// memory is a table of cells (element, colour, flags, category), elements of
// pens made in the test, a colour table, and a screen set up for the manager.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/state.h"
#include "graphics/draw_fixture.h"
#include "graphics/machine_scope.h"
#include "graphics/tilemap.h"

struct TileCell {
    uint32_t code = 0;      // element number
    uint32_t color = 0;     // colour code: 16 colours each
    int32_t flags = 0;      // TILE_* as the board reports them
    uint8_t category = 0;
};

// The board the callbacks read. One board at a time, like the real machine.
struct TestBoard {
    int tile_w = 8, tile_h = 8;         // logical element size
    bool transposed = false;            // element data stored transposed (swapped screens)
    std::vector<std::vector<uint8_t>> elements;  // pens in game layout, y * tile_w + x
    std::vector<uint8_t> data;          // element pixels as the renderer reads them
    std::vector<uint8_t> masks;         // TILEMAP_BITMASK data, per element
    std::vector<TileCell> cells;        // per memory offset
    std::vector<pen_t> colours = std::vector<pen_t>(4096);
    int info_calls = 0;

    static TestBoard *current;

    TestBoard()
    {
        for (size_t i = 0; i < colours.size(); i++)
            colours[i] = pen_t(0x00a50000u + i * 7u);
        current = this;
    }
    ~TestBoard() { current = nullptr; }

    // Stores the elements in the layout the renderer reads: transposed when the
    // screen is swapped, as decoding does.
    void build()
    {
        const size_t n = size_t(tile_w) * size_t(tile_h);
        data.assign(elements.size() * n, 0);
        for (size_t e = 0; e < elements.size(); e++)
            for (int y = 0; y < tile_h; y++)
                for (int x = 0; x < tile_w; x++) {
                    const size_t at = transposed ? size_t(x) * tile_h + y : size_t(y) * tile_w + x;
                    data[e * n + at] = elements[e][size_t(y) * tile_w + x];
                }
    }

    static void info(uint32_t offset)
    {
        TestBoard &b = *current;
        b.info_calls++;
        const TileCell &c = b.cells.at(offset);
        const size_t n = size_t(b.tile_w) * size_t(b.tile_h);
        tile_info.pen_data = b.data.data() + c.code * n;
        tile_info.pal_data = b.colours.data() + c.color * 16;
        tile_info.flags = c.flags;
        tile_info.priority = c.category;
        if (!b.masks.empty())
            tile_info.mask_data = b.masks.data() + c.code * (n / 8);
    }
};
inline TestBoard *TestBoard::current = nullptr;

// The machine and the manager around one test: a screen of the given stored
// size and depth, the orientation, and the colour tables. tilemap_init runs in
// start(), tilemap_close and a fresh save-state registry at the end.
class TilemapMachine {
public:
    MachineScope scope;
    BoardSpec drv{};
    std::unique_ptr<Bitmap> screen;
    std::vector<uint16_t> game_colortable = std::vector<uint16_t>(16);
    bool started = false;

    // Game size gw x gh; the stored screen is exchanged under a swap.
    void start(int orientation, int gw, int gh, int depth, TestBoard &board, bool with_game_colortable = false)
    {
        const bool swap = orientation & ORIENTATION_SWAP_XY;
        screen = std::make_unique<Bitmap>(swap ? gh : gw, swap ? gw : gh, depth);
        drv.total_colors = 4096;
        scope.set(orientation, depth, &drv);
        Machine->scrbitmap = *screen;
        Machine->visible_area = {0, gw - 1, 0, gh - 1};
        Machine->remapped_colortable = board.colours.data();
        Machine->game_colortable = with_game_colortable ? game_colortable.data() : nullptr;
        state_save_reset();
        ASSERT_EQ(tilemap_init(), 0);
        started = true;
    }
    ~TilemapMachine()
    {
        if (started)
            tilemap_close();
        state_save_reset();
    }
};
