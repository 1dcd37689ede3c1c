// The test-ROM kit's layout rules: how a home-written program or picture is
// cut into ROM files so that the boards' ROM lists load it back. Each rule is
// the inverse of one loading rule: even/odd byte pairs, word-swapped 16-bit
// files, the CPS graphics interleave of four 16-bit files per 8-byte group,
// the CPS graphics conversion from bit planes to packed pixels, and the
// CPS2 graphics order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace romkit {

using Bytes = std::vector<uint8_t>;

// A copy of `data` from `offset`, `length` bytes, zero past its end.
inline Bytes slice(const Bytes &data, size_t offset, size_t length)
{
    Bytes out(length, 0);
    for (size_t i = 0; i < length && offset + i < data.size(); i++)
        out[i] = data[offset + i];
    return out;
}

// Every `step`-th byte from `first`: the file a ROM row with ROM_SKIP(step - 1)
// loads to offset `first` (step 2: the even and odd halves of a 68000 program).
inline Bytes every_nth(const Bytes &data, size_t first, size_t step)
{
    Bytes out;
    for (size_t i = first; i < data.size(); i += step)
        out.push_back(data[i]);
    return out;
}

// The file a 16-bit row with reversed byte order loads as `data`: each pair exchanged.
inline Bytes word_swap(const Bytes &data)
{
    Bytes out = data;
    for (size_t i = 0; i + 1 < out.size(); i += 2) {
        out[i] = data[i + 1];
        out[i + 1] = data[i];
    }
    return out;
}

// File `f` (0-3) of a CPS graphics bank: the words at byte offset 2f of every
// 8-byte group, which its row loads with group size 2 and skip 6.
inline Bytes cps_gfx_file(const Bytes &region, int f)
{
    Bytes out;
    for (size_t g = 0; g + 8 <= region.size(); g += 8) {
        out.push_back(region[g + size_t(2 * f)]);
        out.push_back(region[g + size_t(2 * f) + 1]);
    }
    return out;
}

// The graphics in ROM form from their drawing form: each 4-byte group of
// eight packed pixels (pixel j in bits 4j-4j+3 of the little-endian group)
// becomes four plane bytes, plane k's bit of pixel j at bit 7 - j of byte k.
inline Bytes cps_planes_from_packed(const Bytes &packed)
{
    Bytes out(packed.size(), 0);
    for (size_t i = 0; i + 4 <= packed.size(); i += 4) {
        const uint32_t v = uint32_t(packed[i]) | uint32_t(packed[i + 1]) << 8 | uint32_t(packed[i + 2]) << 16 |
                           uint32_t(packed[i + 3]) << 24;
        for (int j = 0; j < 8; j++)
            for (int k = 0; k < 4; k++)
                if (v >> (4 * j + k) & 1)
                    out[i + size_t(k)] |= uint8_t(0x80 >> j);
    }
    return out;
}

// The CPS2 graphics order from the CPS1 order, n 64-bit words in place: the
// inverse of the CPS2 board's reordering of each 2 MB block, which orders
// both halves and then exchanges the second quarter with the third. n a
// power of two.
inline void cps2_gfx_shuffle(uint8_t *words, size_t n)
{
    if (n <= 2)
        return;
    const size_t quarter = n / 4 * 8;
    for (size_t i = 0; i < quarter; i++)
        std::swap(words[quarter + i], words[2 * quarter + i]);
    cps2_gfx_shuffle(words, n / 2);
    cps2_gfx_shuffle(words + n / 2 * 8, n / 2);
}

// Paints one pixel of a CPS graphics element in drawing form: set 0 (8 x 8,
// the right half of 16 x 16 rows), 1 (16 x 16) or 2 (32 x 32).
inline void cps_paint(uint8_t *packed, int set, uint32_t element, int x, int y, int pen)
{
    static constexpr uint32_t element_bytes[3] = {64, 128, 512}, row_bytes[3] = {8, 8, 16}, start[3] = {4, 0, 0};
    uint8_t &b = packed[element * element_bytes[set] + start[set] + uint32_t(y) * row_bytes[set] + uint32_t(x) / 2];
    b = x & 1 ? uint8_t((b & 0x0f) | (pen << 4)) : uint8_t((b & 0xf0) | pen);
}
inline void cps_paint(Bytes &packed, int set, uint32_t element, int x, int y, int pen)
{
    cps_paint(packed.data(), set, element, x, y, pen);
}

}  // namespace romkit
