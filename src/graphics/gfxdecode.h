// Graphics decoding: a board's ROM layouts turned into element sets of one
// pen per pixel (or borrowed in place for data already in drawing form), each
// element with a mask of the pens it uses.
#pragma once
#include <cstdint>

#include "core/driver.h"

inline constexpr int MAX_GFX_PLANES = 8;
inline constexpr int MAX_GFX_SIZE = 64;

// ---- layout values as a fraction of the graphics region ----------------------
// Bit 31 marks a fraction; bits 27-30 numerator, 23-26 denominator, 0-22 an
// addend (add it to the fraction: RGN_FRAC(1, 2) + 8).
constexpr uint32_t RGN_FRAC(uint32_t num, uint32_t den) { return 0x80000000u | (num << 27) | (den << 23); }
constexpr bool is_rgn_frac(uint32_t value) { return (value & 0x80000000u) != 0; }
constexpr uint32_t rgn_frac_num(uint32_t value) { return (value >> 27) & 0x0f; }
constexpr uint32_t rgn_frac_den(uint32_t value) { return (value >> 23) & 0x0f; }
constexpr uint32_t rgn_frac_addend(uint32_t value) { return value & 0x007fffff; }

// planeoffset[0] of a layout whose data are already in drawing form.
inline constexpr uint32_t GFX_RAW = 0x12345678;

// How one kind of element lies in ROM. Every offset is a bit position from the
// set's data start, plus n * charincrement for element n; bit b is tested
// with 0x80 >> (b & 7) in byte b / 8. Plane 0 gives the pen's top bit.
struct GfxSetLayout {
    uint16_t width;                        // pixels, at most 64
    uint16_t height;                       // pixels, at most 64
    uint32_t total;                        // elements, or an RGN_FRAC value
    uint16_t planes;                       // bits per pixel, 1 to 8
    uint32_t planeoffset[MAX_GFX_PLANES];  // [0] == GFX_RAW: a raw layout
    uint32_t xoffset[MAX_GFX_SIZE];        // raw: [0] is the first element's offset
    uint32_t yoffset[MAX_GFX_SIZE];        // raw: [0] is the distance between rows
    uint16_t charincrement;                // bits from one element to the next
};

// One row of a board's decode list; a region of -1 ends the list.
struct GfxSetDecode {
    int32_t memory_region;
    int32_t start;                         // byte offset of the set in the region
    const GfxSetLayout *gfxlayout;
    int32_t color_codes_start;             // first entry of the colour table used
    int32_t total_color_codes;
};

// GfxSet.flags
inline constexpr uint32_t GFX_PACKED = 1;            // two pixels a byte, even x in the low nibble
inline constexpr uint32_t GFX_SWAPXY = 2;            // data kept untransposed under a swapped orientation
inline constexpr uint32_t GFX_DONTFREE_GFXDATA = 4;  // gfxdata borrows a memory region

// A decoded element set. Pixel (x, y) of element n is the byte at
// gfxdata + n * char_modulo + y * line_modulo + x (x / 2 for a packed set).
struct GfxSet {
    int32_t width;                 // as stored: the layout's height under ORIENTATION_SWAP_XY
    int32_t height;
    uint32_t total_elements;       // drawing takes the code modulo this
    uint32_t color_granularity;    // colours per colour code, 1 << planes
    pen_t *colortable;             // filled by the video open; null without a remapped table
    uint32_t total_colors;         // colour codes, filled by the video open
    uint32_t *pen_usage;           // bit n: pen n occurs; null above 32 colours
    uint8_t *gfxdata;              // element 0
    int32_t line_modulo;           // bytes from row to row
    int32_t char_modulo;           // bytes from element to element
    uint32_t flags;                // GFX_*
};

// Resolves the RGN_FRAC values of a working copy of a layout against the
// region that holds the set (region_length bytes, the set from byte start on),
// then checks that the layout's elements lie wholly inside the region.
// 0 on success; otherwise logs why and returns non-zero.
int gfxlayout_resolve(GfxSetLayout *layout, uint32_t region_length, uint32_t start);

// A new set from the data at src and a resolved layout; colortable and
// total_colors are left for the caller. Null when memory runs out or the
// layout's geometry is unusable (logged).
GfxSet *decodegfx(const uint8_t *src, const GfxSetLayout *gl);

// Decodes element num into the set's storage and updates its pen-usage mask.
void decodechar(GfxSet *gfx, int num, const uint8_t *src, const GfxSetLayout *gl);

// Recomputes the pen-usage mask of element num; nothing without a table.
void calc_penusage(GfxSet *gfx, int num);

// Frees the masks, the pixels (unless borrowed) and the record; null is ignored.
void freegfx(GfxSet *gfx);
