// The palette-RAM write handlers: each stores the written value in the
// board's palette RAM, decodes the affected colour from its layout and sets
// it. A layout is a row of gun positions; a storage form says where the
// colour's bytes lie.
#include "core/palette.h"

#include "base/ui_message.h"

namespace {

// ---- gun expansion ---------------------------------------------------------------------
constexpr uint8_t gun4(uint32_t v) { return uint8_t((v & 0x0f) * 0x11); }
constexpr uint8_t gun5(uint32_t v) { v &= 0x1f; return uint8_t((v << 3) | (v >> 2)); }
// Resistor weights of the 3-bit and 2-bit guns of the 8-bit layouts.
constexpr uint8_t gun3w(uint32_t v) { return uint8_t((v & 1 ? 0x21 : 0) + (v & 2 ? 0x47 : 0) + (v & 4 ? 0x97 : 0)); }
constexpr uint8_t gun2w(uint32_t v) { return uint8_t((v & 1 ? 0x47 : 0) + (v & 2 ? 0x97 : 0)); }

static_assert(gun4(0xf) == 0xff && gun5(0x1f) == 0xff && gun5(0x10) == 0x84);
static_assert(gun3w(7) == 0xff && gun2w(3) == 0xde);

// ---- 16-bit layouts: where each gun's field starts, and its width ---------------------------
struct WordLayout {
    uint8_t r_shift, g_shift, b_shift;
    uint8_t bits;  // 4 or 5
};

constexpr WordLayout xxxxBBBBGGGGRRRR{0, 4, 8, 4};
constexpr WordLayout xxxxBBBBRRRRGGGG{4, 0, 8, 4};
constexpr WordLayout xxxxRRRRBBBBGGGG{8, 0, 4, 4};
constexpr WordLayout xxxxRRRRGGGGBBBB{8, 4, 0, 4};
constexpr WordLayout RRRRGGGGBBBBxxxx{12, 8, 4, 4};
constexpr WordLayout BBBBGGGGRRRRxxxx{4, 8, 12, 4};
constexpr WordLayout xBBBBBGGGGGRRRRR{0, 5, 10, 5};
constexpr WordLayout xRRRRRGGGGGBBBBB{10, 5, 0, 5};
constexpr WordLayout xGGGGGRRRRRBBBBB{5, 10, 0, 5};
constexpr WordLayout RRRRRGGGGGBBBBBx{11, 6, 1, 5};

template <WordLayout L>
void set_word_color(int color, uint32_t word)
{
    auto gun = [](uint32_t v) { return L.bits == 4 ? gun4(v) : gun5(v); };
    palette_set_color(color, gun(word >> L.r_shift), gun(word >> L.g_shift), gun(word >> L.b_shift));
}

// ---- storage forms -----------------------------------------------------------------------
// A byte pair per colour; EvenHigh: the even byte is the word's high byte.
template <void (*Set)(int, uint32_t), bool EvenHigh>
void write_pair(offs_t offset, data8_t data)
{
    if (!paletteram)
        return;
    paletteram[offset] = data;
    const uint32_t even = paletteram[offset & ~1u];
    const uint32_t odd = paletteram[offset | 1u];
    Set(int(offset / 2), EvenHigh ? (even << 8) | odd : (odd << 8) | even);
}

// The low byte in paletteram, the high byte in paletteram_2; Second picks
// which of the two this handler writes.
template <void (*Set)(int, uint32_t), bool Second>
void write_split(offs_t offset, data8_t data)
{
    if (!paletteram || !paletteram_2)
        return;
    (Second ? paletteram_2 : paletteram)[offset] = data;
    Set(int(offset), paletteram[offset] | (uint32_t(paletteram_2[offset]) << 8));
}

// Bits set in mem_mask keep their old value.
void combine_word(offs_t offset, data16_t data, data16_t mem_mask)
{
    paletteram16[offset] = data16_t((paletteram16[offset] & mem_mask) | (data & ~mem_mask));
}

template <void (*Set)(int, uint32_t)>
void write_word(offs_t offset, data16_t data, data16_t mem_mask)
{
    if (!paletteram16)
        return;
    combine_word(offset, data, mem_mask);
    Set(int(offset), paletteram16[offset]);
}

// ---- layouts with their own decoding -----------------------------------------------------

void set_BBGGGRRR(int color, uint32_t v) { palette_set_color(color, gun3w(v), gun3w(v >> 3), gun2w(v >> 6)); }
void set_RRRGGGBB(int color, uint32_t v) { palette_set_color(color, gun3w(v >> 5), gun3w(v >> 2), gun2w(v)); }
void set_BBBGGGRR(int color, uint32_t v) { palette_set_color(color, uint8_t((v & 3) * 0x55), gun3w(v >> 2), gun3w(v >> 5)); }

// Each 2-bit gun is the top half of a 4-bit value whose bottom half is the
// intensity; a gun that is off stays off whatever the intensity.
void set_IIBBGGRR(int color, uint32_t v)
{
    const uint32_t i = (v >> 6) & 3;
    auto gun = [i](uint32_t g) { g &= 3; return g ? gun4((g << 2) | i) : uint8_t(0); };
    palette_set_color(color, gun(v), gun(v >> 2), gun(v >> 4));
}

// Red takes the two low bits as its own; green and blue put them under theirs.
void set_BBGGRRII(int color, uint32_t v)
{
    const uint32_t i = v & 3;
    palette_set_color(color, gun4(v), gun4((((v >> 4) & 3) << 2) | i), gun4((((v >> 6) & 3) << 2) | i));
}

// 4-bit guns with a shared low bit each.
void set_RRRRGGGGBBBBRGBx(int color, uint32_t w)
{
    palette_set_color(color, gun5(((w >> 11) & 0x1e) | ((w >> 3) & 1)), gun5(((w >> 7) & 0x1e) | ((w >> 2) & 1)),
                      gun5(((w >> 3) & 0x1e) | ((w >> 1) & 1)));
}

// Intensity multipliers: full gun at full intensity is 15 x 17 = 255.
constexpr uint8_t intensity_factor[16] = {0, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

// The layouts that need more than 8 bits per gun on the display say so to
// the driver's developer.
void check_6bits_per_gun()
{
    const BoardSpec *drv = Machine->drv;
    if (!drv || !(drv->video_attributes & VIDEO_NEEDS_6BITS_PER_GUN))
        ui_show_message("driver should use VIDEO_NEEDS_6BITS_PER_GUN flag");
}

void set_IIIIRRRRGGGGBBBB(int color, uint32_t w)
{
    const uint32_t f = intensity_factor[(w >> 12) & 15];
    palette_set_color(color, uint8_t(((w >> 8) & 15) * f), uint8_t(((w >> 4) & 15) * f), uint8_t((w & 15) * f));
    check_6bits_per_gun();
}

void set_RRRRGGGGBBBBIIII(int color, uint32_t w)
{
    const uint32_t f = intensity_factor[w & 15];
    palette_set_color(color, uint8_t(((w >> 12) & 15) * f), uint8_t(((w >> 8) & 15) * f),
                      uint8_t(((w >> 4) & 15) * f));
    check_6bits_per_gun();
}

template <void (*Set)(int, uint32_t)>
void write_byte(offs_t offset, data8_t data)
{
    if (!paletteram)
        return;
    paletteram[offset] = data;
    Set(int(offset), data);
}

}  // namespace

// ---- 8-bit layouts ----------------------------------------------------------------------------
void paletteram_BBGGGRRR_w(offs_t o, data8_t d) { write_byte<set_BBGGGRRR>(o, d); }
void paletteram_RRRGGGBB_w(offs_t o, data8_t d) { write_byte<set_RRRGGGBB>(o, d); }
void paletteram_BBBGGGRR_w(offs_t o, data8_t d) { write_byte<set_BBBGGGRR>(o, d); }
void paletteram_IIBBGGRR_w(offs_t o, data8_t d) { write_byte<set_IIBBGGRR>(o, d); }
void paletteram_BBGGRRII_w(offs_t o, data8_t d) { write_byte<set_BBGGRRII>(o, d); }

// ---- 16-bit layouts -----------------------------------------------------------------------------
void paletteram_xxxxBBBBGGGGRRRR_w(offs_t o, data8_t d)        { write_pair<set_word_color<xxxxBBBBGGGGRRRR>, false>(o, d); }
void paletteram_xxxxBBBBGGGGRRRR_swap_w(offs_t o, data8_t d)   { write_pair<set_word_color<xxxxBBBBGGGGRRRR>, true>(o, d); }
void paletteram_xxxxBBBBGGGGRRRR_split1_w(offs_t o, data8_t d) { write_split<set_word_color<xxxxBBBBGGGGRRRR>, false>(o, d); }
void paletteram_xxxxBBBBGGGGRRRR_split2_w(offs_t o, data8_t d) { write_split<set_word_color<xxxxBBBBGGGGRRRR>, true>(o, d); }
void paletteram16_xxxxBBBBGGGGRRRR_word_w(offs_t o, data16_t d, data16_t m) { write_word<set_word_color<xxxxBBBBGGGGRRRR>>(o, d, m); }

void paletteram_xxxxBBBBRRRRGGGG_w(offs_t o, data8_t d)        { write_pair<set_word_color<xxxxBBBBRRRRGGGG>, false>(o, d); }
void paletteram_xxxxBBBBRRRRGGGG_swap_w(offs_t o, data8_t d)   { write_pair<set_word_color<xxxxBBBBRRRRGGGG>, true>(o, d); }
void paletteram_xxxxBBBBRRRRGGGG_split1_w(offs_t o, data8_t d) { write_split<set_word_color<xxxxBBBBRRRRGGGG>, false>(o, d); }
void paletteram_xxxxBBBBRRRRGGGG_split2_w(offs_t o, data8_t d) { write_split<set_word_color<xxxxBBBBRRRRGGGG>, true>(o, d); }

void paletteram_xxxxRRRRBBBBGGGG_split1_w(offs_t o, data8_t d) { write_split<set_word_color<xxxxRRRRBBBBGGGG>, false>(o, d); }
void paletteram_xxxxRRRRBBBBGGGG_split2_w(offs_t o, data8_t d) { write_split<set_word_color<xxxxRRRRBBBBGGGG>, true>(o, d); }

void paletteram_xxxxRRRRGGGGBBBB_w(offs_t o, data8_t d)      { write_pair<set_word_color<xxxxRRRRGGGGBBBB>, false>(o, d); }
void paletteram_xxxxRRRRGGGGBBBB_swap_w(offs_t o, data8_t d) { write_pair<set_word_color<xxxxRRRRGGGGBBBB>, true>(o, d); }
void paletteram16_xxxxRRRRGGGGBBBB_word_w(offs_t o, data16_t d, data16_t m) { write_word<set_word_color<xxxxRRRRGGGGBBBB>>(o, d, m); }

void paletteram_RRRRGGGGBBBBxxxx_swap_w(offs_t o, data8_t d)   { write_pair<set_word_color<RRRRGGGGBBBBxxxx>, true>(o, d); }
void paletteram_RRRRGGGGBBBBxxxx_split1_w(offs_t o, data8_t d) { write_split<set_word_color<RRRRGGGGBBBBxxxx>, false>(o, d); }
void paletteram_RRRRGGGGBBBBxxxx_split2_w(offs_t o, data8_t d) { write_split<set_word_color<RRRRGGGGBBBBxxxx>, true>(o, d); }
void paletteram16_RRRRGGGGBBBBxxxx_word_w(offs_t o, data16_t d, data16_t m) { write_word<set_word_color<RRRRGGGGBBBBxxxx>>(o, d, m); }

void paletteram_BBBBGGGGRRRRxxxx_swap_w(offs_t o, data8_t d)   { write_pair<set_word_color<BBBBGGGGRRRRxxxx>, true>(o, d); }
void paletteram_BBBBGGGGRRRRxxxx_split1_w(offs_t o, data8_t d) { write_split<set_word_color<BBBBGGGGRRRRxxxx>, false>(o, d); }
void paletteram_BBBBGGGGRRRRxxxx_split2_w(offs_t o, data8_t d) { write_split<set_word_color<BBBBGGGGRRRRxxxx>, true>(o, d); }
void paletteram16_BBBBGGGGRRRRxxxx_word_w(offs_t o, data16_t d, data16_t m) { write_word<set_word_color<BBBBGGGGRRRRxxxx>>(o, d, m); }

void paletteram_xBBBBBGGGGGRRRRR_w(offs_t o, data8_t d)      { write_pair<set_word_color<xBBBBBGGGGGRRRRR>, false>(o, d); }
void paletteram_xBBBBBGGGGGRRRRR_swap_w(offs_t o, data8_t d) { write_pair<set_word_color<xBBBBBGGGGGRRRRR>, true>(o, d); }
void paletteram16_xBBBBBGGGGGRRRRR_word_w(offs_t o, data16_t d, data16_t m) { write_word<set_word_color<xBBBBBGGGGGRRRRR>>(o, d, m); }

void paletteram_xRRRRRGGGGGBBBBB_w(offs_t o, data8_t d) { write_pair<set_word_color<xRRRRRGGGGGBBBBB>, false>(o, d); }
void paletteram16_xRRRRRGGGGGBBBBB_word_w(offs_t o, data16_t d, data16_t m) { write_word<set_word_color<xRRRRRGGGGGBBBBB>>(o, d, m); }

void paletteram16_xGGGGGRRRRRBBBBB_word_w(offs_t o, data16_t d, data16_t m) { write_word<set_word_color<xGGGGGRRRRRBBBBB>>(o, d, m); }

void paletteram_RRRRRGGGGGBBBBBx_w(offs_t o, data8_t d) { write_pair<set_word_color<RRRRRGGGGGBBBBBx>, false>(o, d); }
void paletteram16_RRRRRGGGGGBBBBBx_word_w(offs_t o, data16_t d, data16_t m) { write_word<set_word_color<RRRRRGGGGGBBBBBx>>(o, d, m); }

void paletteram16_RRRRGGGGBBBBRGBx_word_w(offs_t o, data16_t d, data16_t m) { write_word<set_RRRRGGGGBBBBRGBx>(o, d, m); }
void paletteram16_IIIIRRRRGGGGBBBB_word_w(offs_t o, data16_t d, data16_t m) { write_word<set_IIIIRRRRGGGGBBBB>(o, d, m); }
void paletteram16_RRRRGGGGBBBBIIII_word_w(offs_t o, data16_t d, data16_t m) { write_word<set_RRRRGGGGBBBBIIII>(o, d, m); }

// Two words per colour: red in the first word's low byte, green and blue in
// the second word's high and low bytes.
void paletteram16_xrgb_word_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    if (!paletteram16)
        return;
    combine_word(offset, data, mem_mask);
    const data16_t first = paletteram16[offset & ~1u];
    const data16_t second = paletteram16[offset | 1u];
    palette_set_color(int(offset / 2), uint8_t(first & 0xff), uint8_t(second >> 8), uint8_t(second & 0xff));
    check_6bits_per_gun();
}
