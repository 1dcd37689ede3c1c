// The CPS graphics conversion: four plane bytes to eight packed pixels, and
// the CPS2 reordering of each 2 MB block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "video/cps1.h"

namespace {

TEST(CpsGfx, PlaneBytesBecomePackedPixelsLittleEndian)
{
    struct Case {
        uint8_t planes[4];
        uint32_t packed;  // pixel j in bits 4j-4j+3
    };
    static constexpr Case cases[] = {
        {{0x80, 0x00, 0x00, 0x00}, 0x00000001},  // pixel 0, plane 0
        {{0x00, 0x00, 0x00, 0x01}, 0x80000000},  // pixel 7, plane 3
        {{0x00, 0x40, 0x00, 0x00}, 0x00000020},  // pixel 1, plane 1
        {{0xff, 0xff, 0xff, 0xff}, 0xffffffff},
        {{0xaa, 0xcc, 0xf0, 0x00}, 0x01234567},  // pixels 7, 6, 5 ... 0
        {{0x0f, 0x33, 0x55, 0xff}, 0xfbd9eac8},  // pixels 8, c, a, e, 9, d, b, f
    };
    for (const Case &c : cases) {
        uint8_t data[8];
        memcpy(data, c.planes, 4);
        memcpy(data + 4, c.planes, 4);
        cps1_gfx_convert(data, sizeof data);
        for (int g = 0; g < 2; g++) {
            const uint32_t v = data[4 * g] | (data[4 * g + 1] << 8) | (data[4 * g + 2] << 16) |
                               (uint32_t(data[4 * g + 3]) << 24);
            EXPECT_EQ(v, c.packed) << std::hex << int(c.planes[0]) << " " << int(c.planes[1]);
        }
    }
}

// The recursive reordering of n words puts the even-numbered words first and
// the odd-numbered after them, each in their order.
TEST(CpsGfx, UnshuffleMovesEvenWordsAheadOfOddWords)
{
    for (int n : {2, 4, 8, 64, 0x40000}) {
        std::vector<uint64_t> words(static_cast<size_t>(n));
        for (int i = 0; i < n; i++)
            words[size_t(i)] = 0x0101010101010101ull * uint64_t(i & 0xff) ^ (uint64_t(i) << 20);
        std::vector<uint8_t> bytes(size_t(n) * 8);
        memcpy(bytes.data(), words.data(), bytes.size());
        cps2_gfx_unshuffle(bytes.data(), n);
        std::vector<uint64_t> out(static_cast<size_t>(n));
        memcpy(out.data(), bytes.data(), bytes.size());
        for (int j = 0; j < n; j++) {
            const int from = j < n / 2 ? 2 * j : 2 * (j - n / 2) + 1;
            ASSERT_EQ(out[size_t(j)], words[size_t(from)]) << "n " << n << " word " << j;
        }
    }
}

TEST(CpsGfxDeathTest, UnshuffleOfACountNotAMultipleOfFourEndsTheProcess)
{
    uint8_t bytes[6 * 8] = {};
    EXPECT_EXIT(cps2_gfx_unshuffle(bytes, 6), ::testing::ExitedWithCode(1), "");
}

}  // namespace
