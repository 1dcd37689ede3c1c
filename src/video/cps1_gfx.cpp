// The CPS graphics ROM in drawing form: four bit planes per group of 8 pixels
// become 8 packed 4-bit pixels, and on CPS2 every 2 MB block is first put
// back into the order the planes expect.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

#include "core/memory/memregion.h"
#include "base/errorlog.h"
#include "video/cps1.h"

namespace {

// Bit (7 - j) of a plane byte moved to bit 4j: pixel j's bit of that plane.
constexpr std::array<uint32_t, 256> plane_spread = [] {
    std::array<uint32_t, 256> t{};
    for (int b = 0; b < 256; b++)
        for (int j = 0; j < 8; j++)
            if (b & (0x80 >> j))
                t[b] |= 1u << (4 * j);
    return t;
}();

constexpr GfxSetLayout cps1_layout8x8 = {
    8, 8, RGN_FRAC(1, 1), 4, {GFX_RAW}, {4 * 8}, {8 * 8}, 64 * 8,
};
constexpr GfxSetLayout cps1_layout16x16 = {
    16, 16, RGN_FRAC(1, 1), 4, {GFX_RAW}, {0}, {8 * 8}, 128 * 8,
};
constexpr GfxSetLayout cps1_layout32x32 = {
    32, 32, RGN_FRAC(1, 1), 4, {GFX_RAW}, {0}, {16 * 8}, 512 * 8,
};

}  // namespace

const GfxSetDecode cps1_gfxdecodeinfo[] = {
    {REGION_GFX1, 0, &cps1_layout8x8, 0, 0x100},
    {REGION_GFX1, 0, &cps1_layout16x16, 0, 0x100},
    {REGION_GFX1, 0, &cps1_layout32x32, 0, 0x100},
    {-1, 0, nullptr, 0, 0},
};

const GfxSetDecode cps2_gfxdecodeinfo[] = {
    {REGION_GFX1, 0, &cps1_layout8x8, 0, 0x100},
    {REGION_GFX1, 0, &cps1_layout16x16, 0, 0x100},
    {REGION_GFX1, 0, &cps1_layout32x32, 0, 0x100},
    {-1, 0, nullptr, 0, 0},
};

void cps1_gfx_convert(uint8_t *data, uint32_t length)
{
    for (uint32_t i = 0; i + 4 <= length; i += 4) {
        const uint32_t v = plane_spread[data[i]] | (plane_spread[data[i + 1]] << 1) |
                           (plane_spread[data[i + 2]] << 2) | (plane_spread[data[i + 3]] << 3);
        data[i] = uint8_t(v);
        data[i + 1] = uint8_t(v >> 8);
        data[i + 2] = uint8_t(v >> 16);
        data[i + 3] = uint8_t(v >> 24);
    }
}

void cps1_gfx_decode()
{
    if (uint8_t *gfx = memory_region(REGION_GFX1))
        cps1_gfx_convert(gfx, memory_region_length(REGION_GFX1));
}

void cps2_gfx_unshuffle(uint8_t *words, int n)
{
    if (n == 2)
        return;
    if (n % 4) {
        errorlog_write("cps2_gfx_unshuffle: %d words is not a multiple of 4\n", n);
        std::exit(1);
    }
    cps2_gfx_unshuffle(words, n / 2);
    cps2_gfx_unshuffle(words + size_t(n / 2) * 8, n / 2);
    // The second quarter changes places with the third.
    const size_t quarter = size_t(n / 4) * 8;
    std::swap_ranges(words + quarter, words + 2 * quarter, words + 2 * quarter);
}

void cps2_gfx_decode()
{
    constexpr uint32_t block = 0x200000;
    uint8_t *gfx = memory_region(REGION_GFX1);
    const uint32_t length = memory_region_length(REGION_GFX1);
    for (uint32_t at = 0; gfx && at + block <= length; at += block)
        cps2_gfx_unshuffle(gfx + at, block / 8);
    cps1_gfx_decode();
}
