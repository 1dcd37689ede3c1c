// The blitter members by name: every element member and bitmap-to-bitmap
// member of the 8- and 16-bit instances, one row each. The rows name the
// template arguments the member is made of (see blitter.h); the cores reach
// the same functions through the member table of their depth.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/driver.h"

// Transparency rules of the element members. The alpha kinds exist at 16 and
// 32 bits only.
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

// The member of the table for (kind, packed source, raw pens, priority,
// swapped source); null for a combination the depth does not have.
BlockmoveProc<uint8_t> blockmove_member8(Kind kind, bool packed, bool raw, bool pri, bool swapxy);
BlockmoveProc<uint16_t> blockmove_member16(Kind kind, bool packed, bool raw, bool pri, bool swapxy);

// ---- rows: X(name, kind, packed, raw, pri, swapxy) -----------------------------------

#define KIZO_BLOCKMOVE8_MEMBERS(X) \
    X(blockmove_8toN_opaque8,                    opaque,      0, 0, 0, 0) \
    X(blockmove_8toN_opaque_swapxy8,             opaque,      0, 0, 0, 1) \
    X(blockmove_8toN_opaque_pri8,                opaque,      0, 0, 1, 0) \
    X(blockmove_8toN_opaque_pri_swapxy8,         opaque,      0, 0, 1, 1) \
    X(blockmove_8toN_opaque_raw8,                opaque,      0, 1, 0, 0) \
    X(blockmove_8toN_opaque_raw_swapxy8,         opaque,      0, 1, 0, 1) \
    X(blockmove_8toN_opaque_raw_pri8,            opaque,      0, 1, 1, 0) \
    X(blockmove_8toN_opaque_raw_pri_swapxy8,     opaque,      0, 1, 1, 1) \
    X(blockmove_4toN_opaque8,                    opaque,      1, 0, 0, 0) \
    X(blockmove_4toN_opaque_swapxy8,             opaque,      1, 0, 0, 1) \
    X(blockmove_4toN_opaque_pri8,                opaque,      1, 0, 1, 0) \
    X(blockmove_4toN_opaque_pri_swapxy8,         opaque,      1, 0, 1, 1) \
    X(blockmove_4toN_opaque_raw8,                opaque,      1, 1, 0, 0) \
    X(blockmove_4toN_opaque_raw_swapxy8,         opaque,      1, 1, 0, 1) \
    X(blockmove_4toN_opaque_raw_pri8,            opaque,      1, 1, 1, 0) \
    X(blockmove_4toN_opaque_raw_pri_swapxy8,     opaque,      1, 1, 1, 1) \
    X(blockmove_8toN_transpen8,                  transpen,    0, 0, 0, 0) \
    X(blockmove_8toN_transpen_swapxy8,           transpen,    0, 0, 0, 1) \
    X(blockmove_8toN_transpen_pri8,              transpen,    0, 0, 1, 0) \
    X(blockmove_8toN_transpen_pri_swapxy8,       transpen,    0, 0, 1, 1) \
    X(blockmove_8toN_transpen_raw8,              transpen,    0, 1, 0, 0) \
    X(blockmove_8toN_transpen_raw_swapxy8,       transpen,    0, 1, 0, 1) \
    X(blockmove_8toN_transpen_raw_pri8,          transpen,    0, 1, 1, 0) \
    X(blockmove_8toN_transpen_raw_pri_swapxy8,   transpen,    0, 1, 1, 1) \
    X(blockmove_4toN_transpen8,                  transpen,    1, 0, 0, 0) \
    X(blockmove_4toN_transpen_swapxy8,           transpen,    1, 0, 0, 1) \
    X(blockmove_4toN_transpen_pri8,              transpen,    1, 0, 1, 0) \
    X(blockmove_4toN_transpen_pri_swapxy8,       transpen,    1, 0, 1, 1) \
    X(blockmove_4toN_transpen_raw8,              transpen,    1, 1, 0, 0) \
    X(blockmove_4toN_transpen_raw_swapxy8,       transpen,    1, 1, 0, 1) \
    X(blockmove_4toN_transpen_raw_pri8,          transpen,    1, 1, 1, 0) \
    X(blockmove_4toN_transpen_raw_pri_swapxy8,   transpen,    1, 1, 1, 1) \
    X(blockmove_8toN_transmask8,                 transmask,   0, 0, 0, 0) \
    X(blockmove_8toN_transmask_swapxy8,          transmask,   0, 0, 0, 1) \
    X(blockmove_8toN_transmask_pri8,             transmask,   0, 0, 1, 0) \
    X(blockmove_8toN_transmask_pri_swapxy8,      transmask,   0, 0, 1, 1) \
    X(blockmove_8toN_transmask_raw8,             transmask,   0, 1, 0, 0) \
    X(blockmove_8toN_transmask_raw_swapxy8,      transmask,   0, 1, 0, 1) \
    X(blockmove_8toN_transmask_raw_pri8,         transmask,   0, 1, 1, 0) \
    X(blockmove_8toN_transmask_raw_pri_swapxy8,  transmask,   0, 1, 1, 1) \
    X(blockmove_8toN_transcolor8,                transcolor,  0, 0, 0, 0) \
    X(blockmove_8toN_transcolor_swapxy8,         transcolor,  0, 0, 0, 1) \
    X(blockmove_8toN_transcolor_pri8,            transcolor,  0, 0, 1, 0) \
    X(blockmove_8toN_transcolor_pri_swapxy8,     transcolor,  0, 0, 1, 1) \
    X(blockmove_8toN_transcolor_raw8,            transcolor,  0, 1, 0, 0) \
    X(blockmove_8toN_transcolor_raw_swapxy8,     transcolor,  0, 1, 0, 1) \
    X(blockmove_8toN_transcolor_raw_pri8,        transcolor,  0, 1, 1, 0) \
    X(blockmove_8toN_transcolor_raw_pri_swapxy8, transcolor,  0, 1, 1, 1) \
    X(blockmove_4toN_transcolor8,                transcolor,  1, 0, 0, 0) \
    X(blockmove_4toN_transcolor_swapxy8,         transcolor,  1, 0, 0, 1) \
    X(blockmove_4toN_transcolor_pri8,            transcolor,  1, 0, 1, 0) \
    X(blockmove_4toN_transcolor_pri_swapxy8,     transcolor,  1, 0, 1, 1) \
    X(blockmove_4toN_transcolor_raw8,            transcolor,  1, 1, 0, 0) \
    X(blockmove_4toN_transcolor_raw_swapxy8,     transcolor,  1, 1, 0, 1) \
    X(blockmove_4toN_transcolor_raw_pri8,        transcolor,  1, 1, 1, 0) \
    X(blockmove_4toN_transcolor_raw_pri_swapxy8, transcolor,  1, 1, 1, 1) \
    X(blockmove_8toN_pentable8,                  pentable,    0, 0, 0, 0) \
    X(blockmove_8toN_pentable_swapxy8,           pentable,    0, 0, 0, 1) \
    X(blockmove_8toN_pentable_pri8,              pentable,    0, 0, 1, 0) \
    X(blockmove_8toN_pentable_pri_swapxy8,       pentable,    0, 0, 1, 1) \
    X(blockmove_8toN_pentable_raw8,              pentable,    0, 1, 0, 0) \
    X(blockmove_8toN_pentable_raw_swapxy8,       pentable,    0, 1, 0, 1) \
    X(blockmove_8toN_pentable_raw_pri8,          pentable,    0, 1, 1, 0) \
    X(blockmove_8toN_pentable_raw_pri_swapxy8,   pentable,    0, 1, 1, 1) \
    X(blockmove_8toN_blend8,                     blend,       0, 0, 0, 0) \
    X(blockmove_8toN_blend_swapxy8,              blend,       0, 0, 0, 1) \
    X(blockmove_8toN_blend_pri8,                 blend,       0, 0, 1, 0) \
    X(blockmove_8toN_blend_pri_swapxy8,          blend,       0, 0, 1, 1) \
    X(blockmove_8toN_blend_raw8,                 blend,       0, 1, 0, 0) \
    X(blockmove_8toN_blend_raw_swapxy8,          blend,       0, 1, 0, 1) \
    X(blockmove_8toN_blend_raw_pri8,             blend,       0, 1, 1, 0) \
    X(blockmove_8toN_blend_raw_pri_swapxy8,      blend,       0, 1, 1, 1)

// X(name, blend, remap, flipx)
#define KIZO_BLOCKMOVE8_NTON_MEMBERS(X) \
    X(blockmove_NtoN_opaque_noremap8,       0, 0, 0) \
    X(blockmove_NtoN_opaque_noremap_flipx8, 0, 0, 1) \
    X(blockmove_NtoN_opaque_remap8,         0, 1, 0) \
    X(blockmove_NtoN_opaque_remap_flipx8,   0, 1, 1) \
    X(blockmove_NtoN_blend_noremap8,        1, 0, 0) \
    X(blockmove_NtoN_blend_noremap_flipx8,  1, 0, 1) \
    X(blockmove_NtoN_blend_remap8,          1, 1, 0) \
    X(blockmove_NtoN_blend_remap_flipx8,    1, 1, 1)

#define KIZO_BLOCKMOVE16_MEMBERS(X) \
    X(blockmove_8toN_opaque16,                    opaque,      0, 0, 0, 0) \
    X(blockmove_8toN_opaque_swapxy16,             opaque,      0, 0, 0, 1) \
    X(blockmove_8toN_opaque_pri16,                opaque,      0, 0, 1, 0) \
    X(blockmove_8toN_opaque_pri_swapxy16,         opaque,      0, 0, 1, 1) \
    X(blockmove_8toN_opaque_raw16,                opaque,      0, 1, 0, 0) \
    X(blockmove_8toN_opaque_raw_swapxy16,         opaque,      0, 1, 0, 1) \
    X(blockmove_8toN_opaque_raw_pri16,            opaque,      0, 1, 1, 0) \
    X(blockmove_8toN_opaque_raw_pri_swapxy16,     opaque,      0, 1, 1, 1) \
    X(blockmove_4toN_opaque16,                    opaque,      1, 0, 0, 0) \
    X(blockmove_4toN_opaque_swapxy16,             opaque,      1, 0, 0, 1) \
    X(blockmove_4toN_opaque_pri16,                opaque,      1, 0, 1, 0) \
    X(blockmove_4toN_opaque_pri_swapxy16,         opaque,      1, 0, 1, 1) \
    X(blockmove_4toN_opaque_raw16,                opaque,      1, 1, 0, 0) \
    X(blockmove_4toN_opaque_raw_swapxy16,         opaque,      1, 1, 0, 1) \
    X(blockmove_4toN_opaque_raw_pri16,            opaque,      1, 1, 1, 0) \
    X(blockmove_4toN_opaque_raw_pri_swapxy16,     opaque,      1, 1, 1, 1) \
    X(blockmove_8toN_transpen16,                  transpen,    0, 0, 0, 0) \
    X(blockmove_8toN_transpen_swapxy16,           transpen,    0, 0, 0, 1) \
    X(blockmove_8toN_transpen_pri16,              transpen,    0, 0, 1, 0) \
    X(blockmove_8toN_transpen_pri_swapxy16,       transpen,    0, 0, 1, 1) \
    X(blockmove_8toN_transpen_raw16,              transpen,    0, 1, 0, 0) \
    X(blockmove_8toN_transpen_raw_swapxy16,       transpen,    0, 1, 0, 1) \
    X(blockmove_8toN_transpen_raw_pri16,          transpen,    0, 1, 1, 0) \
    X(blockmove_8toN_transpen_raw_pri_swapxy16,   transpen,    0, 1, 1, 1) \
    X(blockmove_4toN_transpen16,                  transpen,    1, 0, 0, 0) \
    X(blockmove_4toN_transpen_swapxy16,           transpen,    1, 0, 0, 1) \
    X(blockmove_4toN_transpen_pri16,              transpen,    1, 0, 1, 0) \
    X(blockmove_4toN_transpen_pri_swapxy16,       transpen,    1, 0, 1, 1) \
    X(blockmove_4toN_transpen_raw16,              transpen,    1, 1, 0, 0) \
    X(blockmove_4toN_transpen_raw_swapxy16,       transpen,    1, 1, 0, 1) \
    X(blockmove_4toN_transpen_raw_pri16,          transpen,    1, 1, 1, 0) \
    X(blockmove_4toN_transpen_raw_pri_swapxy16,   transpen,    1, 1, 1, 1) \
    X(blockmove_8toN_transmask16,                 transmask,   0, 0, 0, 0) \
    X(blockmove_8toN_transmask_swapxy16,          transmask,   0, 0, 0, 1) \
    X(blockmove_8toN_transmask_pri16,             transmask,   0, 0, 1, 0) \
    X(blockmove_8toN_transmask_pri_swapxy16,      transmask,   0, 0, 1, 1) \
    X(blockmove_8toN_transmask_raw16,             transmask,   0, 1, 0, 0) \
    X(blockmove_8toN_transmask_raw_swapxy16,      transmask,   0, 1, 0, 1) \
    X(blockmove_8toN_transmask_raw_pri16,         transmask,   0, 1, 1, 0) \
    X(blockmove_8toN_transmask_raw_pri_swapxy16,  transmask,   0, 1, 1, 1) \
    X(blockmove_8toN_transcolor16,                transcolor,  0, 0, 0, 0) \
    X(blockmove_8toN_transcolor_swapxy16,         transcolor,  0, 0, 0, 1) \
    X(blockmove_8toN_transcolor_pri16,            transcolor,  0, 0, 1, 0) \
    X(blockmove_8toN_transcolor_pri_swapxy16,     transcolor,  0, 0, 1, 1) \
    X(blockmove_8toN_transcolor_raw16,            transcolor,  0, 1, 0, 0) \
    X(blockmove_8toN_transcolor_raw_swapxy16,     transcolor,  0, 1, 0, 1) \
    X(blockmove_8toN_transcolor_raw_pri16,        transcolor,  0, 1, 1, 0) \
    X(blockmove_8toN_transcolor_raw_pri_swapxy16, transcolor,  0, 1, 1, 1) \
    X(blockmove_4toN_transcolor16,                transcolor,  1, 0, 0, 0) \
    X(blockmove_4toN_transcolor_swapxy16,         transcolor,  1, 0, 0, 1) \
    X(blockmove_4toN_transcolor_pri16,            transcolor,  1, 0, 1, 0) \
    X(blockmove_4toN_transcolor_pri_swapxy16,     transcolor,  1, 0, 1, 1) \
    X(blockmove_4toN_transcolor_raw16,            transcolor,  1, 1, 0, 0) \
    X(blockmove_4toN_transcolor_raw_swapxy16,     transcolor,  1, 1, 0, 1) \
    X(blockmove_4toN_transcolor_raw_pri16,        transcolor,  1, 1, 1, 0) \
    X(blockmove_4toN_transcolor_raw_pri_swapxy16, transcolor,  1, 1, 1, 1) \
    X(blockmove_8toN_pentable16,                  pentable,    0, 0, 0, 0) \
    X(blockmove_8toN_pentable_swapxy16,           pentable,    0, 0, 0, 1) \
    X(blockmove_8toN_pentable_pri16,              pentable,    0, 0, 1, 0) \
    X(blockmove_8toN_pentable_pri_swapxy16,       pentable,    0, 0, 1, 1) \
    X(blockmove_8toN_pentable_raw16,              pentable,    0, 1, 0, 0) \
    X(blockmove_8toN_pentable_raw_swapxy16,       pentable,    0, 1, 0, 1) \
    X(blockmove_8toN_pentable_raw_pri16,          pentable,    0, 1, 1, 0) \
    X(blockmove_8toN_pentable_raw_pri_swapxy16,   pentable,    0, 1, 1, 1) \
    X(blockmove_8toN_blend16,                     blend,       0, 0, 0, 0) \
    X(blockmove_8toN_blend_swapxy16,              blend,       0, 0, 0, 1) \
    X(blockmove_8toN_blend_pri16,                 blend,       0, 0, 1, 0) \
    X(blockmove_8toN_blend_pri_swapxy16,          blend,       0, 0, 1, 1) \
    X(blockmove_8toN_blend_raw16,                 blend,       0, 1, 0, 0) \
    X(blockmove_8toN_blend_raw_swapxy16,          blend,       0, 1, 0, 1) \
    X(blockmove_8toN_blend_raw_pri16,             blend,       0, 1, 1, 0) \
    X(blockmove_8toN_blend_raw_pri_swapxy16,      blend,       0, 1, 1, 1) \
    X(blockmove_8toN_alphaone16,                  alphaone,    0, 0, 0, 0) \
    X(blockmove_8toN_alphaone_swapxy16,           alphaone,    0, 0, 0, 1) \
    X(blockmove_8toN_alphaone_pri16,              alphaone,    0, 0, 1, 0) \
    X(blockmove_8toN_alphaone_pri_swapxy16,       alphaone,    0, 0, 1, 1) \
    X(blockmove_8toN_alphaone_raw16,              alphaone,    0, 1, 0, 0) \
    X(blockmove_8toN_alphaone_raw_swapxy16,       alphaone,    0, 1, 0, 1) \
    X(blockmove_8toN_alphaone_raw_pri16,          alphaone,    0, 1, 1, 0) \
    X(blockmove_8toN_alphaone_raw_pri_swapxy16,   alphaone,    0, 1, 1, 1) \
    X(blockmove_8toN_alpha16,                     alpha,       0, 0, 0, 0) \
    X(blockmove_8toN_alpha_swapxy16,              alpha,       0, 0, 0, 1) \
    X(blockmove_8toN_alpha_pri16,                 alpha,       0, 0, 1, 0) \
    X(blockmove_8toN_alpha_pri_swapxy16,          alpha,       0, 0, 1, 1) \
    X(blockmove_8toN_alpha_raw16,                 alpha,       0, 1, 0, 0) \
    X(blockmove_8toN_alpha_raw_swapxy16,          alpha,       0, 1, 0, 1) \
    X(blockmove_8toN_alpha_raw_pri16,             alpha,       0, 1, 1, 0) \
    X(blockmove_8toN_alpha_raw_pri_swapxy16,      alpha,       0, 1, 1, 1)

// X(name, blend, remap, flipx)
#define KIZO_BLOCKMOVE16_NTON_MEMBERS(X) \
    X(blockmove_NtoN_opaque_noremap16,       0, 0, 0) \
    X(blockmove_NtoN_opaque_noremap_flipx16, 0, 0, 1) \
    X(blockmove_NtoN_opaque_remap16,         0, 1, 0) \
    X(blockmove_NtoN_opaque_remap_flipx16,   0, 1, 1) \
    X(blockmove_NtoN_blend_noremap16,        1, 0, 0) \
    X(blockmove_NtoN_blend_noremap_flipx16,  1, 0, 1) \
    X(blockmove_NtoN_blend_remap16,          1, 1, 0) \
    X(blockmove_NtoN_blend_remap_flipx16,    1, 1, 1)

inline constexpr int BLOCKMOVE8_MEMBER_COUNT = 72;
inline constexpr int BLOCKMOVE16_MEMBER_COUNT = 88;

#define KIZO_DECLARE_BLOCKMOVE8(name, kind, packed, raw, pri, swapxy) extern const BlockmoveProc<uint8_t> name;
#define KIZO_DECLARE_BLOCKMOVE16(name, kind, packed, raw, pri, swapxy) extern const BlockmoveProc<uint16_t> name;
#define KIZO_DECLARE_NTON8(name, blend, remap, flipx) extern const BlockmoveNtoNProc<uint8_t> name;
#define KIZO_DECLARE_NTON16(name, blend, remap, flipx) extern const BlockmoveNtoNProc<uint16_t> name;
KIZO_BLOCKMOVE8_MEMBERS(KIZO_DECLARE_BLOCKMOVE8)
KIZO_BLOCKMOVE16_MEMBERS(KIZO_DECLARE_BLOCKMOVE16)
KIZO_BLOCKMOVE8_NTON_MEMBERS(KIZO_DECLARE_NTON8)
KIZO_BLOCKMOVE16_NTON_MEMBERS(KIZO_DECLARE_NTON16)
#undef KIZO_DECLARE_BLOCKMOVE8
#undef KIZO_DECLARE_BLOCKMOVE16
#undef KIZO_DECLARE_NTON8
#undef KIZO_DECLARE_NTON16
