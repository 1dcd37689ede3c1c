// Decoding follows the published VGA register definitions: CRTC 0x00 is the
// line length in character clocks minus 5, 0x01 the displayed characters
// minus 1, 0x06 the frame length in scan lines minus 2 with bits 8 and 9 in
// the overflow register 0x07, 0x12 the displayed lines minus 1, 0x09 the
// maximum scan line (bits 0-4) and double scanning (bit 7), 0x13 the row
// offset in words, 0x14 bit 6 and 0x17 bit 6 the address size; the
// miscellaneous output register picks the 25.175 or 28.322 MHz clock.
#include "osd/pc/scanout.h"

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

// The framebuffer's pixels of one row, converted by the depth's rule; the
// row is whole inside the framebuffer (the caller checks).
template <int Bytes, class Convert>
void convert_row(const uint8_t *in, uint8_t *out, int width, Convert convert)
{
    for (int x = 0; x < width; x++, in += Bytes, out += 3) {
        uint32_t v = in[0];
        if constexpr (Bytes >= 2)
            v |= uint32_t(in[1]) << 8;
        if constexpr (Bytes == 4)
            v |= uint32_t(in[2]) << 16;
        convert(v, out);
    }
}

uint8_t five(int v) { return uint8_t(v << 3 | v >> 2); }

ScanoutPicture vesa_picture(const VgaAdapter &a)
{
    ScanoutPicture p;
    p.width = a.vesa_width;
    p.height = a.vesa_height;
    p.rgb.assign(size_t(p.width) * p.height * 3, 0);
    const int bytes = a.vesa_depth == 8 ? 1 : a.vesa_depth == 32 ? 4 : 2;
    uint8_t dac_rgb[256][3];
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            dac_rgb[i][c] = gun(a.dac[i & a.dac_mask][c]);
    for (int y = 0; y < p.height; y++) {
        const size_t at = size_t(y + a.vesa_start_y) * a.vesa_pitch + size_t(a.vesa_start_x) * bytes;
        // A display start that runs the row past the framebuffer shows black.
        if (at + size_t(p.width) * bytes > a.lfb_size)
            continue;
        const uint8_t *in = &a.lfb[at];
        uint8_t *out = &p.rgb[size_t(y) * p.width * 3];
        switch (a.vesa_depth) {
        case 8:
            convert_row<1>(in, out, p.width, [&](uint32_t v, uint8_t *o) {
                o[0] = dac_rgb[v][0], o[1] = dac_rgb[v][1], o[2] = dac_rgb[v][2];
            });
            break;
        case 15:
            convert_row<2>(in, out, p.width, [](uint32_t v, uint8_t *o) {
                o[0] = five(bits(int(v), 10, 5)), o[1] = five(bits(int(v), 5, 5)), o[2] = five(bits(int(v), 0, 5));
            });
            break;
        case 16:
            convert_row<2>(in, out, p.width, [](uint32_t v, uint8_t *o) {
                const int g = bits(int(v), 5, 6);
                o[0] = five(bits(int(v), 11, 5)), o[1] = uint8_t(g << 2 | g >> 4), o[2] = five(bits(int(v), 0, 5));
            });
            break;
        default:
            convert_row<4>(in, out, p.width, [](uint32_t v, uint8_t *o) {
                o[0] = uint8_t(v >> 16), o[1] = uint8_t(v >> 8), o[2] = uint8_t(v);
            });
            break;
        }
    }
    return p;
}

}  // namespace

ScanoutPicture scanout_picture(const VgaAdapter &a)
{
    if (a.vesa_mode)
        return vesa_picture(a);
    ScanoutPicture p;
    if (!(a.attr[0x10] & 0x01))   // alphanumeric mode: no graphics picture
        return p;
    const ScanoutTiming t = scanout_timing(a);
    if (t.width <= 0 || t.height <= 0 || t.pixels_per_char != 4)
        return p;
    p.width = t.width;
    p.height = t.height;
    p.rgb.assign(size_t(p.width) * p.height * 3, 0);
    const int start = a.crtc[0x0c] << 8 | a.crtc[0x0d];
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++) {
            // Each character clock fetches one byte from each plane: pixels
            // 4c .. 4c + 3 come from planes 0 .. 3 at the same address.
            const int counter = start + y * t.row_bytes + x / 4;
            const int address = (counter << t.address_shift) & 0xffff;
            const uint8_t pen = a.planes[x & 3][address] & a.dac_mask;
            uint8_t *out = &p.rgb[(size_t(y) * p.width + x) * 3];
            out[0] = gun(a.dac[pen][0]), out[1] = gun(a.dac[pen][1]), out[2] = gun(a.dac[pen][2]);
        }
    return p;
}
