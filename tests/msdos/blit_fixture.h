// A screen of display memory for the blitter tests: a sentinel-filled buffer
// with slack after every line and spare lines below the screen, the line
// routine that hands out its lines (counting the calls), and a naive
// reference picture of what a blit must leave there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "osd/msdos/blit.h"

namespace blit_test {

inline constexpr uint8_t SENTINEL = 0xa5;
inline constexpr int LINE_SLACK = 64;   // bytes after every line
inline constexpr int SPARE_LINES = 4;   // lines of memory below the screen

// Display memory behind blit_screen for the lifetime of the object.
class TestScreen {
public:
    TestScreen(int width, int height, int bytes_per_pixel, bool linear)
        : pitch_(width * bytes_per_pixel + LINE_SLACK),
          memory_(size_t(pitch_) * (height + SPARE_LINES), SENTINEL)
    {
        record_ = {width, height, bytes_per_pixel, linear, &TestScreen::write_line, &TestScreen::display_start,
                   &TestScreen::prepare};
        current_ = this;
        saved_ = blit_screen;
        blit_screen = &record_;
    }
    ~TestScreen()
    {
        blit_screen = saved_;
        current_ = nullptr;
    }
    TestScreen(const TestScreen &) = delete;
    TestScreen &operator=(const TestScreen &) = delete;

    const std::vector<uint8_t> &memory() const { return memory_; }
    int pitch() const { return pitch_; }
    int line_calls() const { return line_calls_; }
    int prepares() const { return prepares_; }
    const std::vector<std::pair<int, int>> &starts() const { return starts_; }
    void reset() { std::fill(memory_.begin(), memory_.end(), SENTINEL); }

private:
    static uint8_t *write_line(int line)
    {
        current_->line_calls_++;
        return current_->memory_.data() + size_t(line) * current_->pitch_;
    }
    static void display_start(int x, int y) { current_->starts_.push_back({x, y}); }
    static void prepare(BlitScreen *) { current_->prepares_++; }

    static inline TestScreen *current_ = nullptr;
    BlitScreen record_;
    BlitScreen *saved_;
    int pitch_;
    std::vector<uint8_t> memory_;
    int line_calls_ = 0;
    int prepares_ = 0;
    std::vector<std::pair<int, int>> starts_;
};

// The display pixel of one source pixel: itself, or the low half of its
// lookup entry for the 16-bit pen lookup.
inline uint32_t display_pixel(int format, uint32_t value)
{
    return format == BLIT_TABLE_VESA16PAL ? pal16_lookup[value] & 0xffff : value;
}

inline int bytes_of(int format) { return format == BLIT_TABLE_VESA8 ? 1 : format == BLIT_TABLE_VESA32 ? 4 : 2; }

inline uint32_t source_pixel(const osd_bitmap *bitmap, int format, int x, int y)
{
    uint32_t v = 0;
    std::memcpy(&v, bitmap->line[y] + size_t(x) * bytes_of(format), bytes_of(format));
    return v;
}

inline void put(std::vector<uint8_t> &memory, size_t at, uint32_t value, int bytes)
{
    std::memcpy(memory.data() + at, &value, bytes);
}

// The naive reference: dest(xo + X*x + i, yo + Y*y + k) = f(src(skipcolumns + x,
// skiplines + y)) for i < X and k < the lines the member writes, for every
// shown pixel that `shown` accepts; everything else keeps the sentinel.
template <class Shown>
std::vector<uint8_t> reference_picture(const TestScreen &screen, const osd_bitmap *bitmap, int format, int x_mul,
                                       int y_mul, int written, int page_x, Shown shown)
{
    std::vector<uint8_t> expected(screen.memory().size(), SENTINEL);
    const int b = bytes_of(format);
    for (int y = 0; y < gfx_display_lines; y++)
        for (int x = 0; x < gfx_display_columns; x++) {
            if (!shown(x, y))
                continue;
            const uint32_t p = display_pixel(format, source_pixel(bitmap, format, skipcolumns + x, skiplines + y));
            for (int k = 0; k < written; k++)
                for (int i = 0; i < x_mul; i++)
                    put(expected,
                        size_t(gfx_yoffset + y_mul * y + k) * screen.pitch() +
                            size_t(page_x + gfx_xoffset + x_mul * x + i) * b,
                        p, b);
        }
    return expected;
}

// Fills every pixel of the bitmap, margins included, from a fixed seed; 16-bit
// values stay below `values` (the pen lookup's size).
inline void fill_random(osd_bitmap *bitmap, int format, uint32_t values, unsigned seed)
{
    std::mt19937 rng(seed);
    const int stride = osd_bitmap_stride(bitmap->width);
    for (int y = -BITMAP_GUARD; y < bitmap->height + BITMAP_GUARD; y++)
        for (int x = -BITMAP_GUARD; x < stride - BITMAP_GUARD; x++) {
            uint32_t v = rng();
            if (format == BLIT_TABLE_VESA8)
                v &= 0xff;
            else if (format != BLIT_TABLE_VESA32)
                v %= values;
            std::memcpy(bitmap->line[y] + ptrdiff_t(x) * bytes_of(format), &v, bytes_of(format));
        }
}

}  // namespace blit_test
