// The machine around the vector display for its tests and benchmark: a
// visible area and bitmap of 256 x 256 pixels, so that one vector unit (16
// fraction bits) is one pixel, the display started on the options given.
// The display is one per machine: one screen at a time.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/options.h"
#include "core/driver.h"
#include "osd/osdepend.h"
#include "support/capture.h"
#include "video/vector.h"

class VectorScreen {
public:
    static constexpr int SIZE = 256;
    MachineState saved;
    RunOptions saved_options;
    osd_bitmap *bitmap = nullptr;
    bool started = false;

    VectorScreen() : saved(*Machine), saved_options(run_options) {}
    ~VectorScreen()
    {
        if (started)
            vector_vh_stop();
        osd_free_bitmap(bitmap);
        *Machine = saved;
        run_options = saved_options;
        vector_set_intensity(1.5f);
        vector_set_flicker(0.0f);
        vector_set_gamma(1.2f);
    }
    VectorScreen(const VectorScreen &) = delete;
    VectorScreen &operator=(const VectorScreen &) = delete;

    // The machine and options the display starts on; beam: 16.16 pixels.
    bool configure(int depth = 32, int antialias = 0, int beam = 0x10000, int orientation = 0, int size = SIZE)
    {
        Machine->color_depth = depth;
        Machine->orientation = orientation;
        Machine->visible_area = {0, size, 0, size};
        run_options.antialias = antialias;
        run_options.beam = beam;
        run_options.flicker = 0;
        run_options.translucency = 0;
        // Intensities pass through unchanged unless a test sets them.
        vector_set_intensity(1.0f);
        vector_set_gamma(1.0f);
        vector_set_shift(16);
        osd_free_bitmap(bitmap);
        bitmap = osd_alloc_bitmap(size, size, depth);
        std::memset(dirty_grid, 0, sizeof dirty_grid);
        return bitmap != nullptr;
    }
    bool start(int depth = 32, int antialias = 0, int beam = 0x10000, int orientation = 0, int size = SIZE)
    {
        started = configure(depth, antialias, beam, orientation, size) && vector_vh_start() == 0;
        return started;
    }

    static int32_t unit(int pixels) { return pixels << 16; }

    uint32_t pixel(int x, int y) const
    {
        return bitmap->depth == 32 ? bitmap->row<uint32_t>(y)[x] : bitmap->row<uint16_t>(y)[x];
    }
    int lit_pixels() const
    {
        int n = 0;
        for (int y = 0; y < bitmap->height; y++)
            for (int x = 0; x < bitmap->width; x++)
                n += pixel(x, y) != 0;
        return n;
    }
    static int dirty_blocks()
    {
        int n = 0;
        for (uint8_t d : dirty_grid)
            n += d;
        return n;
    }
    static void clear_dirty() { std::memset(dirty_grid, 0, sizeof dirty_grid); }

    // One generator run: a move to the first point, then lines through the rest.
    struct Move {
        int x, y;
        uint32_t col;
        int intensity;
    };
    static void run(std::initializer_list<Move> moves)
    {
        vector_clear_list();
        for (const Move &m : moves)
            vector_add_point(unit(m.x), unit(m.y), m.col, m.intensity);
    }
    void update(int full_refresh = 0) { vector_vh_update(bitmap, full_refresh); }
};
