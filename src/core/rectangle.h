// The inclusive clip rectangle shared by the core, the drawing interface and
// the board records.
#pragma once
#include <cstdint>

struct rectangle {
    int32_t min_x;  // leftmost column drawn
    int32_t max_x;  // rightmost column drawn
    int32_t min_y;  // top row
    int32_t max_y;  // bottom row
};

// Orientation flags of pictures, bitmaps and element sets.
inline constexpr int ORIENTATION_FLIP_X  = 0x0001;
inline constexpr int ORIENTATION_FLIP_Y  = 0x0002;
inline constexpr int ORIENTATION_SWAP_XY = 0x0004;
