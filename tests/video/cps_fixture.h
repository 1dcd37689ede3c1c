// The CPS video's test machine (cps_board.h) with each set-up step checked,
// and the picture writer of the frame tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "video/cps1_private.h"
#include "video/cps_board.h"

class CpsMachine : public CpsBoard {
public:
    void prepare(const char *gamename, bool full_visible_area = false, uint32_t gfx_bytes = CPS_TEST_GFX_BYTES)
    {
        ASSERT_TRUE(CpsBoard::prepare(gamename, full_visible_area, gfx_bytes));
    }
    void start(int version = 1) { ASSERT_TRUE(CpsBoard::start(version)); }

    // Writes the visible area as a binary PPM through the display's pens.
    void write_ppm(const std::string &path) const
    {
        const rectangle &v = Machine->visible_area;
        FILE *f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fprintf(f, "P6\n%d %d\n255\n", v.max_x - v.min_x + 1, v.max_y - v.min_y + 1);
        for (int y = v.min_y; y <= v.max_y; y++)
            for (int x = v.min_x; x <= v.max_x; x++)
                fwrite(null_platform.pen_rgb[pixel(x, y)], 1, 3, f);
        fclose(f);
    }
};
