// Decoding follows the published VGA register definitions: CRTC 0x00 is the
// line length in character clocks minus 5, 0x01 the displayed characters
// minus 1, 0x06 the frame length in scan lines minus 2 with bits 8 and 9 in
// the overflow register 0x07, 0x12 the displayed lines minus 1, 0x09 the
// maximum scan line (bits 0-4) and double scanning (bit 7), 0x13 the row
// offset in words, 0x14 bit 6 and 0x17 bit 6 the address size; the
// miscellaneous output register picks the 25.175 or 28.322 MHz clock.
#include "osd/pc/scanout.h"

#include <cstring>

#include "osd/pc/display_vga.h"

namespace {

int bits(int value, int lsb, int count) { return (value >> lsb) & ((1 << count) - 1); }

}  // namespace

ScanoutTiming scanout_timing(const VgaAdapter &a)
{
    ScanoutTiming t{};
    const uint8_t *cr = a.crtc;
    const int overflow = cr[0x07];
    t.clock_select = bits(a.misc, 2, 2);
    static constexpr double clocks[4] = {25175000.0, 28322000.0, 25175000.0, 25175000.0};
    t.dot_clock_hz = clocks[t.clock_select] / ((a.seq[1] & 0x08) ? 2.0 : 1.0);
    t.dots_per_char = (a.seq[1] & 0x01) ? 8 : 9;
    t.horizontal_total = cr[0x00] + 5;
    t.horizontal_display = cr[0x01] + 1;
    t.vertical_total = (cr[0x06] | bits(overflow, 0, 1) << 8 | bits(overflow, 5, 1) << 9) + 2;
    t.vertical_display = (cr[0x12] | bits(overflow, 1, 1) << 8 | bits(overflow, 6, 1) << 9) + 1;
    t.vertical_retrace_start = cr[0x10] | bits(overflow, 2, 1) << 8 | bits(overflow, 7, 1) << 9;
    // The retrace ends when the line counter's low four bits equal CRTC 0x11's.
    t.vertical_retrace_lines = ((cr[0x11] & 0x0f) - (t.vertical_retrace_start & 0x0f)) & 0x0f;
    t.scans_per_row = (bits(cr[0x09], 0, 5) + 1) * ((cr[0x09] & 0x80) ? 2 : 1);
    // Attribute mode bit 6: 8-bit pixels, two dots each, so a character
    // clock of 8 dots carries 4 pixels.
    const bool wide_pixels = (a.attr[0x10] & 0x40) != 0;
    t.pixels_per_char = wide_pixels ? t.dots_per_char / 2 : t.dots_per_char;
    t.width = t.horizontal_display * t.pixels_per_char;
    t.height = t.vertical_display / t.scans_per_row;
    t.chained = (a.seq[4] & 0x08) ? 1 : 0;
    t.address_shift = (cr[0x14] & 0x40) ? 2 : (cr[0x17] & 0x40) ? 0 : 1;
    t.row_bytes = cr[0x13] * 2;
    t.horizontal_hz = t.dot_clock_hz / (double(t.horizontal_total) * t.dots_per_char);
    t.vertical_hz = t.vertical_total > 0 ? t.horizontal_hz / t.vertical_total : 0.0;
    return t;
}

namespace {

uint8_t gun(uint8_t six) { return uint8_t(six << 2 | six >> 4); }
uint8_t five(uint32_t v) { return uint8_t(v << 3 | v >> 2); }
uint8_t six(uint32_t v) { return uint8_t(v << 2 | v >> 4); }

// What the row decoders need, worked out once a frame from the registers.
struct Layout {
    ScanoutSize size;
    // VESA: bytes per pixel, bytes between shown rows, the first shown byte.
    int bytes;
    size_t stride, first;
    // Register modes: the start address, address units per row, the address size.
    int start, row_units, address_shift;
};

int vesa_bytes(int depth) { return depth == 8 ? 1 : depth == 32 ? 4 : 2; }

Layout layout_of(const VgaAdapter &a)
{
    Layout l{};
    if (a.vesa_mode) {
        // A VESA mode's CRTC: 8 pixels a character clock, the displayed
        // lines from the vertical display end. The offset register holds the
        // row length in units of 8 bytes as far as its 8 bits reach; a longer
        // row lies in the card's extension bits, which follow the logical
        // scan line. The display start counts in logical scan lines.
        const uint8_t *cr = a.crtc;
        const int overflow = cr[0x07];
        const int lines = (cr[0x12] | bits(overflow, 1, 1) << 8 | bits(overflow, 6, 1) << 9) + 1;
        const int scans = (bits(cr[0x09], 0, 5) + 1) * ((cr[0x09] & 0x80) ? 2 : 1);
        l.bytes = vesa_bytes(a.vesa_depth);
        l.size = {(cr[0x01] + 1) * 8, lines / scans};
        l.stride = a.vesa_pitch / 8 <= 255 ? size_t(cr[0x13]) * 8 : size_t(a.vesa_pitch);
        l.first = size_t(a.vesa_start_y) * a.vesa_pitch + size_t(a.vesa_start_x) * l.bytes;
        return l;
    }
    if (!(a.attr[0x10] & 0x01))   // alphanumeric mode: no graphics picture
        return l;
    const ScanoutTiming t = scanout_timing(a);
    if (t.width <= 0 || t.height <= 0 || t.pixels_per_char != 4)
        return l;
    l.size = {t.width, t.height};
    l.start = a.crtc[0x0c] << 8 | a.crtc[0x0d];
    l.row_units = t.row_bytes;
    l.address_shift = t.address_shift;
    return l;
}

// Walks the picture row by row: sink.row(y) gives the row's output, sink.put
// stores one pixel's guns there, sink.black(y) blanks a row, sink.done(y)
// ends a row.
template <class Sink>
void decode(const VgaAdapter &a, const Layout &l, Sink &sink)
{
    const int w = l.size.width, h = l.size.height;
    if (!a.vesa_mode) {
        uint8_t dac_rgb[256][3];
        for (int i = 0; i < 256; i++)
            for (int c = 0; c < 3; c++)
                dac_rgb[i][c] = gun(a.dac[i][c]);
        for (int y = 0; y < h; y++) {
            auto out = sink.row(y);
            for (int x = 0; x < w; x++) {
                // Each character clock fetches one byte from each plane:
                // pixels 4c .. 4c + 3 come from planes 0 .. 3 at the same address.
                const int counter = l.start + y * l.row_units + x / 4;
                const int address = (counter << l.address_shift) & 0xffff;
                const uint8_t *c = dac_rgb[a.planes[x & 3][address] & a.dac_mask];
                sink.put(out, x, c[0], c[1], c[2]);
            }
            sink.done(y);
        }
        return;
    }
    uint8_t dac_rgb[256][3];
    if (a.vesa_depth == 8)
        for (int i = 0; i < 256; i++)
            for (int c = 0; c < 3; c++)
                dac_rgb[i][c] = gun(a.dac[i & a.dac_mask][c]);
    for (int y = 0; y < h; y++) {
        const size_t at = l.first + size_t(y) * l.stride;
        // A row that runs past the framebuffer shows black.
        if (at + size_t(w) * l.bytes > a.lfb_size) {
            sink.black(y);
            continue;
        }
        const uint8_t *in = &a.lfb[at];
        auto out = sink.row(y);
        switch (a.vesa_depth) {
        case 8:
            for (int x = 0; x < w; x++) {
                const uint8_t *c = dac_rgb[in[x]];
                sink.put(out, x, c[0], c[1], c[2]);
            }
            break;
        case 15:
            for (int x = 0; x < w; x++) {
                const uint32_t v = uint32_t(in[2 * x]) | uint32_t(in[2 * x + 1]) << 8;
                sink.put(out, x, five(v >> 10 & 31), five(v >> 5 & 31), five(v & 31));
            }
            break;
        case 16:
            for (int x = 0; x < w; x++) {
                const uint32_t v = uint32_t(in[2 * x]) | uint32_t(in[2 * x + 1]) << 8;
                sink.put(out, x, five(v >> 11), six(v >> 5 & 63), five(v & 31));
            }
            break;
        default:
            for (int x = 0; x < w; x++)
                sink.put(out, x, in[4 * x + 2], in[4 * x + 1], in[4 * x]);
            break;
        }
        sink.done(y);
    }
}

// RGB bytes, row after row.
struct RgbSink {
    uint8_t *base;
    int width;
    uint8_t *row(int y) { return base + size_t(y) * width * 3; }
    static void put(uint8_t *out, int x, uint8_t r, uint8_t g, uint8_t b)
    {
        out[3 * x] = r, out[3 * x + 1] = g, out[3 * x + 2] = b;
    }
    void black(int y) { std::memset(row(y), 0, size_t(width) * 3); }
    void done(int) {}
};

// 32-bit pixels, each repeated `scale` times along the row; the other lines
// of a picture row are copies of its first.
struct Pixel32Sink {
    uint8_t *const *lines;
    int width;   // picture pixels
    int scale;
    ScanoutFormat f;
    uint32_t *row(int y) { return reinterpret_cast<uint32_t *>(lines[size_t(y) * scale]); }
    void put(uint32_t *out, int x, uint8_t r, uint8_t g, uint8_t b) const
    {
        const uint32_t p = uint32_t(r) << f.red_shift | uint32_t(g) << f.green_shift | uint32_t(b) << f.blue_shift;
        for (int i = 0; i < scale; i++)
            out[x * scale + i] = p;
    }
    void black(int y)
    {
        std::memset(row(y), 0, size_t(width) * scale * 4);
        done(y);
    }
    void done(int y)
    {
        for (int j = 1; j < scale; j++)
            std::memcpy(lines[size_t(y) * scale + j], lines[size_t(y) * scale], size_t(width) * scale * 4);
    }
};

}  // namespace

ScanoutSize scanout_size(const VgaAdapter &a) { return layout_of(a).size; }

ScanoutPicture scanout_picture(const VgaAdapter &a)
{
    const Layout l = layout_of(a);
    ScanoutPicture p;
    if (l.size.width <= 0 || l.size.height <= 0)
        return p;
    p.width = l.size.width;
    p.height = l.size.height;
    p.rgb.resize(size_t(p.width) * p.height * 3);
    RgbSink sink{p.rgb.data(), p.width};
    decode(a, l, sink);
    return p;
}

namespace {

// One VESA row into 32-bit pixels, each Scale times (the guns' places in
// locals, the rows apart, so the loops stay tight).
template <int Scale>
void vesa_row32(const uint8_t *__restrict in, uint32_t *__restrict out, int w, int depth, const uint32_t *dac32,
                ScanoutFormat f, int scale)
{
    const int rs = f.red_shift, gs = f.green_shift, bs = f.blue_shift;
    const auto store = [&](int x, uint32_t p) {
        if constexpr (Scale == 1) {
            out[x] = p;
        } else if constexpr (Scale == 2) {
            out[2 * x] = p;
            out[2 * x + 1] = p;
        } else {
            for (int i = 0; i < scale; i++)
                out[x * scale + i] = p;
        }
    };
    switch (depth) {
    case 8:
        for (int x = 0; x < w; x++)
            store(x, dac32[in[x]]);
        break;
    case 15:
        for (int x = 0; x < w; x++) {
            const uint32_t v = uint32_t(in[2 * x]) | uint32_t(in[2 * x + 1]) << 8;
            const uint32_t r = v >> 10 & 31, g = v >> 5 & 31, b = v & 31;
            store(x, (r << 3 | r >> 2) << rs | (g << 3 | g >> 2) << gs | (b << 3 | b >> 2) << bs);
        }
        break;
    case 16:
        for (int x = 0; x < w; x++) {
            const uint32_t v = uint32_t(in[2 * x]) | uint32_t(in[2 * x + 1]) << 8;
            const uint32_t r = v >> 11, g = v >> 5 & 63, b = v & 31;
            store(x, (r << 3 | r >> 2) << rs | (g << 2 | g >> 4) << gs | (b << 3 | b >> 2) << bs);
        }
        break;
    default:
        for (int x = 0; x < w; x++)
            store(x, uint32_t(in[4 * x + 2]) << rs | uint32_t(in[4 * x + 1]) << gs | uint32_t(in[4 * x]) << bs);
        break;
    }
}

template <int Scale>
void convert_vesa(const VgaAdapter &a, const Layout &l, ScanoutFormat f, int scale, uint8_t *const *lines)
{
    const int w = l.size.width, h = l.size.height;
    const size_t row_bytes = size_t(w) * scale * 4;
    uint32_t dac32[256];
    for (int i = 0; i < 256; i++) {
        const uint8_t *c = a.dac[i & a.dac_mask];
        dac32[i] = uint32_t(gun(c[0])) << f.red_shift | uint32_t(gun(c[1])) << f.green_shift |
                   uint32_t(gun(c[2])) << f.blue_shift;
    }
    const uint8_t *lfb = a.lfb.data();
    for (int y = 0; y < h; y++) {
        uint8_t *first = lines[size_t(y) * scale];
        const size_t at = l.first + size_t(y) * l.stride;
        // A row that runs past the framebuffer shows black.
        if (at + size_t(w) * l.bytes > a.lfb_size)
            std::memset(first, 0, row_bytes);
        else
            vesa_row32<Scale>(lfb + at, reinterpret_cast<uint32_t *>(first), w, a.vesa_depth, dac32, f, scale);
        for (int j = 1; j < scale; j++)
            std::memcpy(lines[size_t(y) * scale + j], first, row_bytes);
    }
}

}  // namespace

void scanout_convert(const VgaAdapter &a, ScanoutSize size, ScanoutFormat format, int scale, uint8_t *const *lines)
{
    const Layout l = layout_of(a);
    if (l.size.width != size.width || l.size.height != size.height || size.width <= 0 || size.height <= 0 || scale < 1)
        return;
    if (a.vesa_mode) {
        if (scale == 1)
            convert_vesa<1>(a, l, format, 1, lines);
        else if (scale == 2)
            convert_vesa<2>(a, l, format, 2, lines);
        else
            convert_vesa<0>(a, l, format, scale, lines);
        return;
    }
    // The register modes are small (320 x 240 at most): one walk for any scale.
    Pixel32Sink sink{lines, size.width, scale, format};
    decode(a, l, sink);
}
