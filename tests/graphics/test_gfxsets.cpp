// The machine's element sets: the board's decode list decoded with its
// fractions of the region resolved in a copy of the layout, each set pointed
// at its colours, and all of them freed with the fonts.
#include <gtest/gtest.h>

#include <vector>

#include "core/driver.h"
#include "core/memory/memregion.h"
#include "graphics/gfxdecode.h"
#include "graphics/gfxsets.h"

namespace {

// Half the region's elements of 128 bits; plane 0 starts half-way plus 8 bits.
constexpr GfxSetLayout half_layout = {
    .width = 8,
    .height = 8,
    .total = RGN_FRAC(1, 2),
    .planes = 2,
    .planeoffset = {RGN_FRAC(1, 2) + 8, 0},
    .xoffset = {0, 1, 2, 3, 4, 5, 6, 7},
    .yoffset = {0, 16, 32, 48, 64, 80, 96, 112},
    .charincrement = 128,
};

constexpr GfxSetDecode decode[] = {
    {REGION_GFX1, 0, &half_layout, 4, 8},
    {-1, 0, nullptr, 0, 0},
};

TEST(GfxSets, FractionsResolveAgainstTheRegionAndTheBoardsLayoutStays)
{
    BoardSpec board{};
    board.gfxdecodeinfo = decode;
    Machine->drv = &board;
    ASSERT_EQ(new_memory_region(REGION_GFX1, 0x100000, 0), 0);
    // Bit 4,194,312 is where plane 0 of element 0's first pixel lies.
    memory_region(REGION_GFX1)[4194312 / 8] = 0x80 >> (4194312 % 8);
    std::vector<pen_t> colors(64);
    Machine->remapped_colortable = colors.data();

    ASSERT_EQ(gfx_decode_machine_sets(), 0);
    const GfxSet *set = Machine->gfx[0];
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->total_elements, 32768u);
    EXPECT_EQ(set->gfxdata[0], 2) << "plane 0 is the pen's top bit";
    EXPECT_EQ(set->gfxdata[1], 0);
    EXPECT_EQ(set->colortable, colors.data() + 4);
    EXPECT_EQ(set->total_colors, 8u);
    EXPECT_EQ(half_layout.total, RGN_FRAC(1, 2));
    EXPECT_EQ(Machine->gfx[1], nullptr);

    gfx_free_machine_sets();
    EXPECT_EQ(Machine->gfx[0], nullptr);
    EXPECT_EQ(Machine->uifont, nullptr);

    // A region too short for the layout's elements makes no set.
    free_memory_region(REGION_GFX1);
    ASSERT_EQ(new_memory_region(REGION_GFX1, 0x100, 0), 0);
    static constexpr GfxSetLayout fixed = {8, 8, 64, 1, {0}, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 8, 16, 24, 32, 40, 48, 56}, 64};
    static constexpr GfxSetDecode too_long[] = {{REGION_GFX1, 0, &fixed, 0, 1}, {-1, 0, nullptr, 0, 0}};
    board.gfxdecodeinfo = too_long;
    EXPECT_EQ(gfx_decode_machine_sets(), 1);
    EXPECT_EQ(Machine->gfx[0], nullptr);
    gfx_free_machine_sets();

    free_memory_region(REGION_GFX1);
    Machine->remapped_colortable = nullptr;
    Machine->drv = nullptr;
}

}  // namespace
