// The blitter members by name: every element member and bitmap-to-bitmap
// member of each depth's instance, one row each. The rows name the
// template arguments the member is made of (see blitter.h); the cores reach
// the same functions through the member table of their depth.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/driver.h"

// Transparency rules of the element members. The alpha kinds exist at 16 and
// 32 bits only; the 32-bit names spell the pen-table kind pen_table.
enum class Kind : uint8_t { opaque, transpen, transmask, transcolor, pentable, blend, alphaone, alpha };
inline constexpr int BLOCKMOVE_KINDS = 8;

// Arguments of an element member, in the order the drawing cores compute
// them. The member draws the whole rectangle it is given: it neither clips nor
// checks anything.
template <class Pixel>
struct BlockmoveArgs {
    const uint8_t *srcdata;        // first byte of the stored element
    int srcwidth;                  // element width in destination columns
    int srcheight;                 // element height in destination rows
    int srcmodulo;                 // bytes from one stored row to the next
    int leftskip;                  // columns of the unmirrored element clipped away at the left
    int topskip;                   // rows clipped away at the top
    int flipx;                     // mirror left to right
    int flipy;                     // mirror top to bottom
    Pixel *dstdata;                // destination pixel at the clipped top-left corner
    int dstwidth;                  // columns to draw, at least 1
    int dstheight;                 // rows to draw, at least 1
    int dstmodulo;                 // destination pixels from one row to the next
    const pen_t *paldata;          // remapped members: the colour's pens
    int colorbase;                 // raw members: added to every pen
    uint8_t *pridata;              // _pri members: priority byte under dstdata
    uint32_t pri_mask;             // _pri members: levels that hide the element
    const uint16_t *colortable16;  // transcolor: the colour's colour-lookup entries
    int transparent_color;         // pen, pen mask or colour-lookup value, by kind
    int alphapen;                  // alphaone: the blended pen
};

template <class Pixel>
using BlockmoveProc = void (*)(const BlockmoveArgs<Pixel> &args);

// Bitmap-to-bitmap member: height rows of width pixels. srcdata is the first
// pixel read (the rightmost of its row for the _flipx forms); a negative
// srcmodulo reads the rows bottom to top. paldata is read by the remap forms,
// shift (taken modulo 32) by the blend forms.
template <class Pixel>
using BlockmoveNtoNProc = void (*)(const Pixel *srcdata, int width, int height, int srcmodulo, Pixel *dstdata,
                                   int dstmodulo, const pen_t *paldata, int shift);

// The member of the depth's table for (kind, packed source, raw pens,
// priority, swapped source); null for a combination the depth does not have.
// Instantiated by each depth's instance file.
template <class Pixel>
BlockmoveProc<Pixel> blockmove_member(Kind kind, bool packed, bool raw, bool pri, bool swapxy);

// The pixel type of a destination depth's instance.
template <int Bits>
using depth_pixel = std::conditional_t<Bits == 8, uint8_t, std::conditional_t<Bits == 16, uint16_t, uint32_t>>;

// ---- the named members: one list for every depth ----------------------------------------
// Rows X(depth, name, kind, packed, raw, pri, swapxy); a member's full name is
// the row's name followed by the depth (blockmove_8toN_opaque_pri16). PT is
// the depth's spelling of the pen-table kind in the names.

#define KIZO_BLOCKMOVE_COMMON_MEMBERS(X, D, PT) \
    X(D, blockmove_8toN_opaque,                    opaque,      0, 0, 0, 0) \
    X(D, blockmove_8toN_opaque_swapxy,             opaque,      0, 0, 0, 1) \
    X(D, blockmove_8toN_opaque_pri,                opaque,      0, 0, 1, 0) \
    X(D, blockmove_8toN_opaque_pri_swapxy,         opaque,      0, 0, 1, 1) \
    X(D, blockmove_8toN_opaque_raw,                opaque,      0, 1, 0, 0) \
    X(D, blockmove_8toN_opaque_raw_swapxy,         opaque,      0, 1, 0, 1) \
    X(D, blockmove_8toN_opaque_raw_pri,            opaque,      0, 1, 1, 0) \
    X(D, blockmove_8toN_opaque_raw_pri_swapxy,     opaque,      0, 1, 1, 1) \
    X(D, blockmove_4toN_opaque,                    opaque,      1, 0, 0, 0) \
    X(D, blockmove_4toN_opaque_swapxy,             opaque,      1, 0, 0, 1) \
    X(D, blockmove_4toN_opaque_pri,                opaque,      1, 0, 1, 0) \
    X(D, blockmove_4toN_opaque_pri_swapxy,         opaque,      1, 0, 1, 1) \
    X(D, blockmove_4toN_opaque_raw,                opaque,      1, 1, 0, 0) \
    X(D, blockmove_4toN_opaque_raw_swapxy,         opaque,      1, 1, 0, 1) \
    X(D, blockmove_4toN_opaque_raw_pri,            opaque,      1, 1, 1, 0) \
    X(D, blockmove_4toN_opaque_raw_pri_swapxy,     opaque,      1, 1, 1, 1) \
    X(D, blockmove_8toN_transpen,                  transpen,    0, 0, 0, 0) \
    X(D, blockmove_8toN_transpen_swapxy,           transpen,    0, 0, 0, 1) \
    X(D, blockmove_8toN_transpen_pri,              transpen,    0, 0, 1, 0) \
    X(D, blockmove_8toN_transpen_pri_swapxy,       transpen,    0, 0, 1, 1) \
    X(D, blockmove_8toN_transpen_raw,              transpen,    0, 1, 0, 0) \
    X(D, blockmove_8toN_transpen_raw_swapxy,       transpen,    0, 1, 0, 1) \
    X(D, blockmove_8toN_transpen_raw_pri,          transpen,    0, 1, 1, 0) \
    X(D, blockmove_8toN_transpen_raw_pri_swapxy,   transpen,    0, 1, 1, 1) \
    X(D, blockmove_4toN_transpen,                  transpen,    1, 0, 0, 0) \
    X(D, blockmove_4toN_transpen_swapxy,           transpen,    1, 0, 0, 1) \
    X(D, blockmove_4toN_transpen_pri,              transpen,    1, 0, 1, 0) \
    X(D, blockmove_4toN_transpen_pri_swapxy,       transpen,    1, 0, 1, 1) \
    X(D, blockmove_4toN_transpen_raw,              transpen,    1, 1, 0, 0) \
    X(D, blockmove_4toN_transpen_raw_swapxy,       transpen,    1, 1, 0, 1) \
    X(D, blockmove_4toN_transpen_raw_pri,          transpen,    1, 1, 1, 0) \
    X(D, blockmove_4toN_transpen_raw_pri_swapxy,   transpen,    1, 1, 1, 1) \
    X(D, blockmove_8toN_transmask,                 transmask,   0, 0, 0, 0) \
    X(D, blockmove_8toN_transmask_swapxy,          transmask,   0, 0, 0, 1) \
    X(D, blockmove_8toN_transmask_pri,             transmask,   0, 0, 1, 0) \
    X(D, blockmove_8toN_transmask_pri_swapxy,      transmask,   0, 0, 1, 1) \
    X(D, blockmove_8toN_transmask_raw,             transmask,   0, 1, 0, 0) \
    X(D, blockmove_8toN_transmask_raw_swapxy,      transmask,   0, 1, 0, 1) \
    X(D, blockmove_8toN_transmask_raw_pri,         transmask,   0, 1, 1, 0) \
    X(D, blockmove_8toN_transmask_raw_pri_swapxy,  transmask,   0, 1, 1, 1) \
    X(D, blockmove_8toN_transcolor,                transcolor,  0, 0, 0, 0) \
    X(D, blockmove_8toN_transcolor_swapxy,         transcolor,  0, 0, 0, 1) \
    X(D, blockmove_8toN_transcolor_pri,            transcolor,  0, 0, 1, 0) \
    X(D, blockmove_8toN_transcolor_pri_swapxy,     transcolor,  0, 0, 1, 1) \
    X(D, blockmove_8toN_transcolor_raw,            transcolor,  0, 1, 0, 0) \
    X(D, blockmove_8toN_transcolor_raw_swapxy,     transcolor,  0, 1, 0, 1) \
    X(D, blockmove_8toN_transcolor_raw_pri,        transcolor,  0, 1, 1, 0) \
    X(D, blockmove_8toN_transcolor_raw_pri_swapxy, transcolor,  0, 1, 1, 1) \
    X(D, blockmove_4toN_transcolor,                transcolor,  1, 0, 0, 0) \
    X(D, blockmove_4toN_transcolor_swapxy,         transcolor,  1, 0, 0, 1) \
    X(D, blockmove_4toN_transcolor_pri,            transcolor,  1, 0, 1, 0) \
    X(D, blockmove_4toN_transcolor_pri_swapxy,     transcolor,  1, 0, 1, 1) \
    X(D, blockmove_4toN_transcolor_raw,            transcolor,  1, 1, 0, 0) \
    X(D, blockmove_4toN_transcolor_raw_swapxy,     transcolor,  1, 1, 0, 1) \
    X(D, blockmove_4toN_transcolor_raw_pri,        transcolor,  1, 1, 1, 0) \
    X(D, blockmove_4toN_transcolor_raw_pri_swapxy, transcolor,  1, 1, 1, 1) \
    X(D, blockmove_8toN_##PT,                      pentable,    0, 0, 0, 0) \
    X(D, blockmove_8toN_##PT##_swapxy,             pentable,    0, 0, 0, 1) \
    X(D, blockmove_8toN_##PT##_pri,                pentable,    0, 0, 1, 0) \
    X(D, blockmove_8toN_##PT##_pri_swapxy,         pentable,    0, 0, 1, 1) \
    X(D, blockmove_8toN_##PT##_raw,                pentable,    0, 1, 0, 0) \
    X(D, blockmove_8toN_##PT##_raw_swapxy,         pentable,    0, 1, 0, 1) \
    X(D, blockmove_8toN_##PT##_raw_pri,            pentable,    0, 1, 1, 0) \
    X(D, blockmove_8toN_##PT##_raw_pri_swapxy,     pentable,    0, 1, 1, 1) \
    X(D, blockmove_8toN_blend,                     blend,       0, 0, 0, 0) \
    X(D, blockmove_8toN_blend_swapxy,              blend,       0, 0, 0, 1) \
    X(D, blockmove_8toN_blend_pri,                 blend,       0, 0, 1, 0) \
    X(D, blockmove_8toN_blend_pri_swapxy,          blend,       0, 0, 1, 1) \
    X(D, blockmove_8toN_blend_raw,                 blend,       0, 1, 0, 0) \
    X(D, blockmove_8toN_blend_raw_swapxy,          blend,       0, 1, 0, 1) \
    X(D, blockmove_8toN_blend_raw_pri,             blend,       0, 1, 1, 0) \
    X(D, blockmove_8toN_blend_raw_pri_swapxy,      blend,       0, 1, 1, 1)

// The alpha kinds: at 16 and 32 bits only.
#define KIZO_BLOCKMOVE_ALPHA_MEMBERS(X, D) \
    X(D, blockmove_8toN_alphaone,                  alphaone,    0, 0, 0, 0) \
    X(D, blockmove_8toN_alphaone_swapxy,           alphaone,    0, 0, 0, 1) \
    X(D, blockmove_8toN_alphaone_pri,              alphaone,    0, 0, 1, 0) \
    X(D, blockmove_8toN_alphaone_pri_swapxy,       alphaone,    0, 0, 1, 1) \
    X(D, blockmove_8toN_alphaone_raw,              alphaone,    0, 1, 0, 0) \
    X(D, blockmove_8toN_alphaone_raw_swapxy,       alphaone,    0, 1, 0, 1) \
    X(D, blockmove_8toN_alphaone_raw_pri,          alphaone,    0, 1, 1, 0) \
    X(D, blockmove_8toN_alphaone_raw_pri_swapxy,   alphaone,    0, 1, 1, 1) \
    X(D, blockmove_8toN_alpha,                     alpha,       0, 0, 0, 0) \
    X(D, blockmove_8toN_alpha_swapxy,              alpha,       0, 0, 0, 1) \
    X(D, blockmove_8toN_alpha_pri,                 alpha,       0, 0, 1, 0) \
    X(D, blockmove_8toN_alpha_pri_swapxy,          alpha,       0, 0, 1, 1) \
    X(D, blockmove_8toN_alpha_raw,                 alpha,       0, 1, 0, 0) \
    X(D, blockmove_8toN_alpha_raw_swapxy,          alpha,       0, 1, 0, 1) \
    X(D, blockmove_8toN_alpha_raw_pri,             alpha,       0, 1, 1, 0) \
    X(D, blockmove_8toN_alpha_raw_pri_swapxy,      alpha,       0, 1, 1, 1)

// The element members of each depth.
#define KIZO_BLOCKMOVE_MEMBERS8(X) KIZO_BLOCKMOVE_COMMON_MEMBERS(X, 8, pentable)
#define KIZO_BLOCKMOVE_MEMBERS16(X) KIZO_BLOCKMOVE_COMMON_MEMBERS(X, 16, pentable) KIZO_BLOCKMOVE_ALPHA_MEMBERS(X, 16)
#define KIZO_BLOCKMOVE_MEMBERS32(X) KIZO_BLOCKMOVE_COMMON_MEMBERS(X, 32, pen_table) KIZO_BLOCKMOVE_ALPHA_MEMBERS(X, 32)

// Bitmap-to-bitmap members, rows X(depth, name, blend, remap, flipx).
#define KIZO_BLOCKMOVE_NTON_MEMBERS(X, D) \
    X(D, blockmove_NtoN_opaque_noremap,       0, 0, 0) \
    X(D, blockmove_NtoN_opaque_noremap_flipx, 0, 0, 1) \
    X(D, blockmove_NtoN_opaque_remap,         0, 1, 0) \
    X(D, blockmove_NtoN_opaque_remap_flipx,   0, 1, 1) \
    X(D, blockmove_NtoN_blend_noremap,        1, 0, 0) \
    X(D, blockmove_NtoN_blend_noremap_flipx,  1, 0, 1) \
    X(D, blockmove_NtoN_blend_remap,          1, 1, 0) \
    X(D, blockmove_NtoN_blend_remap_flipx,    1, 1, 1)

inline constexpr int BLOCKMOVE8_MEMBER_COUNT = 72;
inline constexpr int BLOCKMOVE16_MEMBER_COUNT = 88;
inline constexpr int BLOCKMOVE32_MEMBER_COUNT = 88;

#define KIZO_DECLARE_BLOCKMOVE(D, name, kind, packed, raw, pri, swapxy) \
    extern const BlockmoveProc<depth_pixel<D>> name##D;
#define KIZO_DECLARE_NTON(D, name, blend, remap, flipx) extern const BlockmoveNtoNProc<depth_pixel<D>> name##D;
KIZO_BLOCKMOVE_MEMBERS8(KIZO_DECLARE_BLOCKMOVE)
KIZO_BLOCKMOVE_MEMBERS16(KIZO_DECLARE_BLOCKMOVE)
KIZO_BLOCKMOVE_MEMBERS32(KIZO_DECLARE_BLOCKMOVE)
KIZO_BLOCKMOVE_NTON_MEMBERS(KIZO_DECLARE_NTON, 8)
KIZO_BLOCKMOVE_NTON_MEMBERS(KIZO_DECLARE_NTON, 16)
KIZO_BLOCKMOVE_NTON_MEMBERS(KIZO_DECLARE_NTON, 32)
#undef KIZO_DECLARE_BLOCKMOVE
#undef KIZO_DECLARE_NTON
