// The vector display: point lists filled by a vector generator, drawn into the
// screen bitmap each frame with Bresenham lines or anti-aliased beams, erasing
// only the previous frame's pixels and marking dirty only changed vectors.
#include "video/vector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "base/errorlog.h"
#include "base/options.h"
#include "core/driver.h"
#include "core/rectangle.h"
#include "graphics/drawgfx.h"
#include "osd/osdepend.h"

int32_t vector_updates = 0;
int vector_translucency = 0;
VectorDisplay vector_state;

namespace {

struct VectorSettings {
    float intensity = 1.5f;        // multiplies every point's intensity
    float flicker = 0.0f;          // 0-100
    int32_t flicker_correction = 0;
    float gamma = 1.2f;
};

VectorSettings settings;

VectorDisplay &V = vector_state;

// The high 32 bits of the 64-bit product: a coordinate times a 32-bit scale.
int32_t vec_mult(int32_t a, int32_t b) { return int32_t((int64_t(a) * b) >> 32); }

// The coordinate's four-place shift of the scaling product, wrapping in 32 bits.
int32_t shl4(int32_t v) { return int32_t(uint32_t(v) << 4); }

void build_gamma_tables()
{
    for (int i = 0; i < 256; i++) {
        int g = int(255.0 * std::pow(i / 255.0, 1.0 / settings.gamma));
        if (g > 255)
            g = 255;
        V.gamma[i] = uint8_t(g);
        V.gamma_reversed[255 - i] = uint8_t(g);
    }
}

void build_beam_table()
{
    for (int i = 0; i < BEAM_TABLE_SIZE; i++)
        V.pixel_widths[i] = int32_t(268435456.0 / std::cos(std::atan(double(i) / 2048.0)) + 0.5);
}

uint32_t scale_color(uint32_t col, int32_t factor)
{
    const uint32_t r = (((col >> 16) & 0xff) * uint32_t(factor)) >> 8;
    const uint32_t g = (((col >> 8) & 0xff) * uint32_t(factor)) >> 8;
    const uint32_t b = ((col & 0xff) * uint32_t(factor)) >> 8;
    return r << 16 | g << 8 | b;
}

void mark_grid(int32_t x, int32_t y)
{
    // A bitmap larger than the grid covers marks only the blocks it has.
    const int32_t index = (y >> 4) * DIRTY_GRID_PITCH + (x >> 4);
    if (index >= 0 && index < DIRTY_GRID_SIZE)
        dirty_grid[index] = 1;
}

// Records a drawn pixel for the next update's erase, then marks its block.
void record_pixel(int32_t x, int32_t y, int32_t mark_dirty)
{
    if (V.pixel_count < MAX_PIXELS)
        V.pixel[V.pixel_count++] = uint32_t(x) << 16 | uint32_t(y);
    if (mark_dirty)
        mark_grid(x, y);
}

bool clipped(int32_t x, int32_t y)
{
    return x < V.clip_left || x >= V.clip_right || y < V.clip_top || y >= V.clip_bottom;
}

void clip_whole_bitmap()
{
    V.clip_left = 0;
    V.clip_top = 0;
    V.clip_right = V.width;
    V.clip_bottom = V.height;
}

// An end point in vector units to 16.16 bitmap coordinates, through the flip
// bits and the game's orientation.
struct Transformed {
    int32_t x, y;
    bool flipped_x, flipped_y;   // whether each axis was reversed, for ordering clips
};

Transformed transform(int32_t x, int32_t y)
{
    Transformed t{vec_mult(shl4(x), V.x_scale), vec_mult(shl4(y), V.y_scale), false, false};
    const int orientation = Machine->orientation;
    const bool swap = ((V.flip ^ orientation) & ORIENTATION_SWAP_XY) != 0;
    if (V.flip & ORIENTATION_FLIP_X) {
        t.x = (((swap ? V.height : V.width) - 1) << 16) - t.x;
        t.flipped_x = true;
    }
    if (V.flip & ORIENTATION_FLIP_Y) {
        t.y = (((swap ? V.width : V.height) - 1) << 16) - t.y;
        t.flipped_y = true;
    }
    if (swap) {
        std::swap(t.x, t.y);
        std::swap(t.flipped_x, t.flipped_y);
    }
    if (orientation & ORIENTATION_FLIP_X) {
        t.x = ((V.width - 1) << 16) - t.x;
        t.flipped_x = !t.flipped_x;
    }
    if (orientation & ORIENTATION_FLIP_Y) {
        t.y = ((V.height - 1) << 16) - t.y;
        t.flipped_y = !t.flipped_y;
    }
    return t;
}

int32_t list_add(int32_t x, int32_t y, int32_t status)
{
    VectorPoint &p = V.new_list[V.new_index];
    p.x = x;
    p.y = y;
    p.status = status;
    if (++V.new_index == MAX_POINTS) {
        V.new_index = MAX_POINTS - 1;
        errorlog_write("*** Warning! Vector list overflow!\n");
        return -1;
    }
    return V.new_index - 1;
}

// Marks the blocks of every pixel an old point drew in the last update.
void mark_old_point(const VectorPoint &p)
{
    const int32_t first = p.arg1 < 0 ? 0 : p.arg1;
    const int32_t end = p.arg2 > MAX_PIXELS ? MAX_PIXELS : p.arg2;
    for (int32_t i = first; i < end; i++)
        mark_grid(int32_t(V.pixel[i] >> 16), int32_t(V.pixel[i] & 0xffff));
}

struct ClipEdges {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const ClipEdges &) const = default;
};

ClipEdges edges_of(const VectorPoint &p) { return {p.x, p.y, p.arg1, p.arg2}; }

bool same_point(const VectorPoint &a, const VectorPoint &b)
{
    return a.x == b.x && a.y == b.y && a.col == b.col && a.intensity == b.intensity;
}

// The additive pixel writers, inlined into the line loops; the named
// writers of the interface are the same code.
template <class Pixel>
inline void add_pixel(int32_t x, int32_t y, uint32_t color, int32_t mark_dirty)
{
    if (clipped(x, y))
        return;
    Pixel &p = V.bitmap->row<Pixel>(y)[x];
    if constexpr (sizeof(Pixel) == 4) {
        const uint32_t r = std::min<uint32_t>(((p >> 16) & 0xff) + ((color >> 16) & 0xff), 0xff);
        const uint32_t g = std::min<uint32_t>(((p >> 8) & 0xff) + ((color >> 8) & 0xff), 0xff);
        const uint32_t b = std::min<uint32_t>((p & 0xff) + (color & 0xff), 0xff);
        p = r << 16 | g << 8 | b;
    } else {
        // 15 bits: the top five bits of each component.
        const uint32_t r = std::min<uint32_t>(((p >> 10) & 0x1f) + ((color >> 19) & 0x1f), 0x1f);
        const uint32_t g = std::min<uint32_t>(((p >> 5) & 0x1f) + ((color >> 11) & 0x1f), 0x1f);
        const uint32_t b = std::min<uint32_t>((p & 0x1f) + ((color >> 3) & 0x1f), 0x1f);
        p = Pixel(r << 10 | g << 5 | b);
    }
    record_pixel(x, y, mark_dirty);
}

// The anti-aliased beam along its major axis: m steps one pixel a column, n
// (16.16) follows by the slope; each column gets a soft leading edge, the
// beam's full rows and a soft trailing edge.
template <class Pixel, bool XMajor>
void draw_beam(int32_t m1, int32_t n1, int32_t m2, int32_t n2, uint32_t col, int32_t mark_dirty)
{
    const auto plot = [mark_dirty](int32_t major, int32_t minor, uint32_t c) {
        if constexpr (XMajor)
            add_pixel<Pixel>(major, minor, c, mark_dirty);
        else
            add_pixel<Pixel>(minor, major, c, mark_dirty);
    };
    const int32_t dm = std::abs(m1 - m2);
    const int32_t step = m1 > m2 ? -1 : 1;
    int32_t slope = 0x10000;
    if (dm >> 12) {
        // Wider than 32 bits so that a line far off the bitmap cannot overflow.
        const int64_t s = (int64_t(n2) - n1) * 16 / (dm >> 12);
        slope = int32_t(s < -0x10000 ? -0x10000 : s > 0x10000 ? 0x10000 : s);
    }
    int32_t m = m1 >> 16;
    const int32_t last = m2 >> 16;
    const int32_t width = vec_mult(shl4(V.beam), V.pixel_widths[std::abs(slope) >> 5]);
    int32_t n = n1;
    if (!V.beam_is_one_pixel)
        n -= width >> 1;
    for (;;) {
        const int32_t row = n >> 16;
        plot(m, row, scale_color(col, V.gamma_reversed[(n >> 8) & 0xff]));
        const int32_t e = (n & 0xffff) + width - 0x10000;
        const int32_t full = e >> 16;
        for (int32_t k = 1; k <= full; k++)
            plot(m, row + k, col);
        plot(m, row + full + 1, scale_color(col, V.gamma[(e >> 8) & 0xff]));
        if (m == last)
            break;
        m += step;
        n += slope;
    }
}

// A Bresenham line along its major axis, both ends included.
template <class Pixel, bool XMajor>
void draw_line(int32_t m1, int32_t n1, int32_t m2, int32_t n2, uint32_t col, int32_t mark_dirty)
{
    const auto plot = [col, mark_dirty](int32_t major, int32_t minor) {
        if constexpr (XMajor)
            add_pixel<Pixel>(major, minor, col, mark_dirty);
        else
            add_pixel<Pixel>(minor, major, col, mark_dirty);
    };
    const int32_t dm = std::abs(m1 - m2), dn = std::abs(n1 - n2);
    const int32_t sm = m1 > m2 ? -1 : 1, sn = n1 > n2 ? -1 : 1;
    int32_t error = dm / 2;
    plot(m1, n1);
    while (m1 != m2) {
        m1 += sm;
        error -= dn;
        if (error < 0) {
            n1 += sn;
            error += dm;
        }
        plot(m1, n1);
    }
}

// A line or beam from (x1, y1) to (x2, y2) along its major axis.
template <class Pixel>
void draw_between(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t col, int32_t mark_dirty)
{
    const bool x_major = std::abs(x1 - x2) >= std::abs(y1 - y2);
    if (V.antialias) {
        if (x_major)
            draw_beam<Pixel, true>(x1, y1, x2, y2, col, mark_dirty);
        else
            draw_beam<Pixel, false>(y1, x1, y2, x2, col, mark_dirty);
    } else if (x_major) {
        draw_line<Pixel, true>(x1, y1, x2, y2, col, mark_dirty);
    } else {
        draw_line<Pixel, false>(y1, x1, y2, x2, col, mark_dirty);
    }
}

template <class Pixel>
void erase_pixels(osd_bitmap *bitmap)
{
    for (int32_t i = V.pixel_count - 1; i >= 0; i--) {
        const int32_t x = int32_t(V.pixel[i] >> 16), y = int32_t(V.pixel[i] & 0xffff);
        // A pixel of an earlier, larger bitmap has nothing to erase here.
        if (x < bitmap->width && y < bitmap->height)
            bitmap->row<Pixel>(y)[x] = 0;
    }
    V.pixel_count = 0;
}

}  // namespace

// ---- settings ----------------------------------------------------------------------------

void vector_set_intensity(float intensity) { settings.intensity = intensity; }
float vector_get_intensity() { return settings.intensity; }

void vector_set_flicker(float flicker)
{
    settings.flicker = flicker;
    settings.flicker_correction = int32_t(double(flicker) * 2.55);
}
float vector_get_flicker() { return settings.flicker; }
int32_t vector_get_flicker_correction() { return settings.flicker_correction; }

void vector_set_gamma(float gamma)
{
    settings.gamma = gamma;
    build_gamma_tables();
}
float vector_get_gamma() { return settings.gamma; }

void vector_set_flip_x(int32_t on) { V.flip = on ? V.flip | ORIENTATION_FLIP_X : V.flip & ~ORIENTATION_FLIP_X; }
void vector_set_flip_y(int32_t on) { V.flip = on ? V.flip | ORIENTATION_FLIP_Y : V.flip & ~ORIENTATION_FLIP_Y; }
void vector_set_swap_xy(int32_t on) { V.flip = on ? V.flip | ORIENTATION_SWAP_XY : V.flip & ~ORIENTATION_SWAP_XY; }
void vector_set_shift(int32_t shift) { V.shift = shift; }

// ---- video slots ----------------------------------------------------------------------------

int32_t vector_vh_start()
{
    V.antialias = run_options.antialias;
    vector_translucency = run_options.translucency;
    vector_set_flicker(run_options.flicker);
    V.beam = run_options.beam;
    V.beam_is_one_pixel = V.beam == 0x10000;
    V.pixel_count = 0;
    V.new_index = V.old_index = 0;
    V.clears_since_update = 0;

    switch (Machine->color_depth) {
    case 15: V.plot = vector_plot_pixel_15; break;
    case 32: V.plot = vector_plot_pixel_32; break;
    default:
        errorlog_write("Vector games have to use direct RGB modes!\n");
        return 1;
    }

    V.pixel_widths = static_cast<int32_t *>(std::malloc(BEAM_TABLE_SIZE * sizeof(int32_t)));
    V.pixel = static_cast<uint32_t *>(std::malloc(MAX_PIXELS * sizeof(uint32_t)));
    // Zeroed, so that a list never drawn records no pixel range.
    V.old_list = static_cast<VectorPoint *>(std::calloc(MAX_POINTS, sizeof(VectorPoint)));
    V.new_list = static_cast<VectorPoint *>(std::calloc(MAX_POINTS, sizeof(VectorPoint)));
    if (!V.pixel_widths || !V.pixel || !V.old_list || !V.new_list) {
        vector_vh_stop();
        return 1;
    }
    build_beam_table();
    V.flip = 0;
    build_gamma_tables();
    return 0;
}

void vector_vh_stop()
{
    std::free(V.pixel_widths);
    std::free(V.pixel);
    std::free(V.old_list);
    std::free(V.new_list);
    V.pixel_widths = nullptr;
    V.pixel = nullptr;
    V.old_list = V.new_list = nullptr;
}

// ---- the lists ------------------------------------------------------------------------------

void vector_clear_list()
{
    // Only the first clear after an update keeps what was drawn as the old
    // list, so a generator that runs twice between updates compares against it.
    if (V.clears_since_update == 0) {
        V.old_index = V.new_index;
        std::swap(V.old_list, V.new_list);
    }
    V.new_index = 0;
    V.clears_since_update++;
}

void vector_add_point(int32_t x, int32_t y, uint32_t color, int32_t intensity)
{
    intensity = int32_t(float(intensity) * settings.intensity);
    if (intensity > 255)
        intensity = 255;
    if (settings.flicker_correction && intensity > 0) {
        const int32_t r = std::rand() & 0xff;
        intensity += ((128 - r) * intensity * settings.flicker_correction) >> 16;
        intensity = intensity < 0 ? 0 : intensity > 255 ? 255 : intensity;
    }
    const int32_t slot = list_add(x, y, VECTOR_NEW);
    if (slot < 0)
        return;
    V.new_list[slot].col = color;
    V.new_list[slot].intensity = intensity;
}

void vector_add_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int32_t slot = list_add(x1, y1, VECTOR_CLIP);
    if (slot < 0)
        return;
    V.new_list[slot].arg1 = x2;
    V.new_list[slot].arg2 = y2;
}

// ---- drawing --------------------------------------------------------------------------------

void vector_set_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (x1 >= x2 || y1 >= y2) {
        errorlog_write("Error in clipping parameters.\n");
        clip_whole_bitmap();
        return;
    }
    Transformed a = transform(x1, y1), b = transform(x2, y2);
    // A reversed axis reverses the rectangle's edges on it.
    if (a.flipped_x)
        std::swap(a.x, b.x);
    if (a.flipped_y)
        std::swap(a.y, b.y);
    V.clip_left = std::max(a.x >> 16, 0);
    V.clip_top = std::max(a.y >> 16, 0);
    V.clip_right = std::min(b.x >> 16, V.width);
    V.clip_bottom = std::min(b.y >> 16, V.height);
}

void vector_draw_to(int32_t x, int32_t y, uint32_t color, int32_t intensity, int32_t mark_dirty)
{
    const Transformed t = transform(x, y);
    int32_t x2 = t.x, y2 = t.y;
    if (!V.antialias) {
        x2 >>= 16;
        y2 >>= 16;
    } else if (V.beam_is_one_pixel) {
        x2 = int32_t(uint32_t(x2 + 0x8000) & 0xffff0000u);
        y2 = int32_t(uint32_t(y2 + 0x8000) & 0xffff0000u);
    }
    if (intensity != 0) {
        const uint32_t col = scale_color(color, intensity);
        const int32_t x1 = V.beam_x, y1 = V.beam_y;
        if (V.plot == vector_plot_pixel_32)
            draw_between<uint32_t>(x1, y1, x2, y2, col, mark_dirty);
        else
            draw_between<uint16_t>(x1, y1, x2, y2, col, mark_dirty);
    }
    V.beam_x = x2;
    V.beam_y = y2;
}

void vector_plot_pixel_15(int32_t x, int32_t y, uint32_t color, int32_t mark_dirty)
{
    add_pixel<uint16_t>(x, y, color, mark_dirty);
}

void vector_plot_pixel_32(int32_t x, int32_t y, uint32_t color, int32_t mark_dirty)
{
    add_pixel<uint32_t>(x, y, color, mark_dirty);
}

void vector_mark_stale_pixels()
{
    const int32_t common = std::min(V.new_index, V.old_index);
    ClipEdges new_clip, old_clip;
    bool clips_equal = true;
    bool previous_matched = false;
    int32_t i = 0;
    for (; i < common; i++) {
        VectorPoint &n = V.new_list[i];
        const VectorPoint &o = V.old_list[i];
        if (n.status == VECTOR_CLIP || o.status == VECTOR_CLIP) {
            if (n.status == VECTOR_CLIP)
                new_clip = edges_of(n);
            if (o.status == VECTOR_CLIP)
                old_clip = edges_of(o);
            clips_equal = new_clip == old_clip;
            if (!clips_equal)
                previous_matched = false;
            if (o.status != VECTOR_CLIP)
                mark_old_point(o);
            continue;
        }
        // A line starts at the previous point, so it is unchanged only when
        // it and its predecessor both match.
        if (clips_equal && same_point(n, o)) {
            if (previous_matched) {
                n.status = VECTOR_UNCHANGED;
                continue;
            }
            previous_matched = true;
        } else {
            previous_matched = false;
        }
        mark_old_point(o);
    }
    for (; i < V.old_index; i++)
        if (V.old_list[i].status != VECTOR_CLIP)
            mark_old_point(V.old_list[i]);
}

void vector_vh_update(osd_bitmap *bitmap, int32_t full_refresh)
{
    if (full_refresh)
        fillbitmap(bitmap, 0, nullptr);
    V.bitmap = bitmap;
    V.width = bitmap->width;
    V.height = bitmap->height;
    const rectangle &va = Machine->visible_area;
    const int32_t unit = int32_t(1u << (44 - V.shift));
    const int32_t sx = unit / (va.max_x - va.min_x);
    const int32_t sy = unit / (va.max_y - va.min_y);
    // Products wrap in 32 bits as the scale's fixed-point form expects.
    const auto wrap_mul = [](int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); };
    if ((Machine->orientation ^ V.flip) & ORIENTATION_SWAP_XY) {
        V.x_scale = wrap_mul(sx, V.height);
        V.y_scale = wrap_mul(sy, V.width);
    } else {
        V.x_scale = wrap_mul(sx, V.width);
        V.y_scale = wrap_mul(sy, V.height);
    }
    clip_whole_bitmap();
    V.clears_since_update = 0;

    vector_mark_stale_pixels();
    if (bitmap->depth == 32)
        erase_pixels<uint32_t>(bitmap);
    else
        erase_pixels<uint16_t>(bitmap);

    for (int32_t i = 0; i < V.new_index; i++) {
        VectorPoint &p = V.new_list[i];
        if (p.status == VECTOR_CLIP) {
            vector_set_clip(p.x, p.y, p.arg1, p.arg2);
            continue;
        }
        p.arg1 = V.pixel_count;
        vector_draw_to(p.x, p.y, p.col, V.gamma[p.intensity], p.status);
        p.arg2 = V.pixel_count;
    }
}
