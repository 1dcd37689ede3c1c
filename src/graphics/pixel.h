// Single-pixel functions in game coordinates: one member per operation, pixel
// width, dirty marking and orientation, gathered in tables indexed by the
// orientation value; set_pixel_functions copies the fitting ones into the four
// pointers below.
#pragma once
#include <array>
#include <cstdint>

#include "core/driver.h"

struct osd_bitmap;

using PlotPixelProc = void (*)(osd_bitmap *bitmap, int x, int y, pen_t pen);
using ReadPixelProc = pen_t (*)(osd_bitmap *bitmap, int x, int y);
using PlotBoxProc = void (*)(osd_bitmap *bitmap, int x, int y, int width, int height, pen_t pen);
using MarkDirtyProc = void (*)(int x1, int y1, int x2, int y2);

// The members for the orientation in force; valid once set_pixel_functions ran.
extern PlotPixelProc plot_pixel;
extern ReadPixelProc read_pixel;
extern PlotBoxProc plot_box;
extern MarkDirtyProc mark_dirty;

// Index: the orientation, an OR of ORIENTATION_FLIP_X (1), ORIENTATION_FLIP_Y
// (2) and ORIENTATION_SWAP_XY (4). The 8 tables serve 8-bit bitmaps, the 16
// ones 15- and 16-bit bitmaps, the 32 ones 32-bit bitmaps; the dirty forms
// also report what they change through gfx_environment.mark_dirty.
using PlotPixelTable = std::array<PlotPixelProc, 8>;
using ReadPixelTable = std::array<ReadPixelProc, 8>;
using PlotBoxTable = std::array<PlotBoxProc, 8>;
using MarkDirtyTable = std::array<MarkDirtyProc, 8>;

extern const PlotPixelTable plot_pixel_8_procs;
extern const PlotPixelTable plot_pixel_8_dirty_procs;
extern const PlotPixelTable plot_pixel_16_procs;
extern const PlotPixelTable plot_pixel_16_dirty_procs;
extern const PlotPixelTable plot_pixel_32_procs;
extern const PlotPixelTable plot_pixel_32_dirty_procs;
extern const ReadPixelTable read_pixel_8_procs;
extern const ReadPixelTable read_pixel_16_procs;
extern const ReadPixelTable read_pixel_32_procs;
extern const PlotBoxTable plot_box_8_procs;
extern const PlotBoxTable plot_box_8_dirty_procs;
extern const PlotBoxTable plot_box_16_procs;
extern const PlotBoxTable plot_box_16_dirty_procs;
extern const PlotBoxTable plot_box_32_procs;
extern const PlotBoxTable plot_box_32_dirty_procs;
extern const MarkDirtyTable mark_dirty_procs;

// Each member by name: the table's name with _procs replaced by the suffix of
// its orientation, n, fx, fy, fxy, s, s_fx, s_fy, s_fxy (plot_pixel_8_n,
// plot_pixel_32_s_fx, mark_dirty_s_fxy ...).
#define KIZO_PIXEL_MEMBER_NAMES(family)                           \
    inline const auto &family##_n = family##_procs[0];           \
    inline const auto &family##_fx = family##_procs[1];          \
    inline const auto &family##_fy = family##_procs[2];          \
    inline const auto &family##_fxy = family##_procs[3];         \
    inline const auto &family##_s = family##_procs[4];           \
    inline const auto &family##_s_fx = family##_procs[5];        \
    inline const auto &family##_s_fy = family##_procs[6];        \
    inline const auto &family##_s_fxy = family##_procs[7];

KIZO_PIXEL_MEMBER_NAMES(plot_pixel_8)
KIZO_PIXEL_MEMBER_NAMES(plot_pixel_8_dirty)
KIZO_PIXEL_MEMBER_NAMES(plot_pixel_16)
KIZO_PIXEL_MEMBER_NAMES(plot_pixel_16_dirty)
KIZO_PIXEL_MEMBER_NAMES(plot_pixel_32)
KIZO_PIXEL_MEMBER_NAMES(plot_pixel_32_dirty)
KIZO_PIXEL_MEMBER_NAMES(read_pixel_8)
KIZO_PIXEL_MEMBER_NAMES(read_pixel_16)
KIZO_PIXEL_MEMBER_NAMES(read_pixel_32)
KIZO_PIXEL_MEMBER_NAMES(plot_box_8)
KIZO_PIXEL_MEMBER_NAMES(plot_box_8_dirty)
KIZO_PIXEL_MEMBER_NAMES(plot_box_16)
KIZO_PIXEL_MEMBER_NAMES(plot_box_16_dirty)
KIZO_PIXEL_MEMBER_NAMES(plot_box_32)
KIZO_PIXEL_MEMBER_NAMES(plot_box_32_dirty)
KIZO_PIXEL_MEMBER_NAMES(mark_dirty)

#undef KIZO_PIXEL_MEMBER_NAMES
