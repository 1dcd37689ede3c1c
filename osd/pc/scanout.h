// The scanout decoder: what a VGA monitor would show for the adapter's state,
// worked out from the register meanings that VGA references publish (totals,
// display ends, scan doubling, clocks, address modes, the DAC), independent of
// the code that programs the registers.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct VgaAdapter;

struct ScanoutTiming {
    double dot_clock_hz;           // after the sequencer's divide-by-two
    int dots_per_char;             // 8 or 9
    int horizontal_total;          // character clocks per line
    int horizontal_display;        // character clocks shown
    int vertical_total;            // scan lines per frame
    int vertical_display;          // scan lines shown
    int vertical_retrace_start;    // scan line
    int vertical_retrace_lines;
    int scans_per_row;             // scan lines per picture row (maximum scan line + 1, doubled by bit 7)
    int pixels_per_char;           // 4 in 256-colour modes
    int width, height;             // picture size in pixels
    int chained;                   // chain-4 memory (one plane per address's low bits)
    int address_shift;             // 0 byte, 1 word, 2 doubleword addressing
    int row_bytes;                 // address-counter units per picture row
    int clock_select;              // miscellaneous output bits 2-3
    double horizontal_hz;
    double vertical_hz;
};

ScanoutTiming scanout_timing(const VgaAdapter &adapter);

// The picture: width x height pixels as RGB bytes, from VGA memory in a
// 256-colour register mode or from the linear framebuffer in a VESA mode.
// Both take the shown size from the CRTC: a VESA mode retimed to longer
// lines (the 15.75 kHz modes) shows as many pixels as its display end says.
struct ScanoutPicture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};
ScanoutPicture scanout_picture(const VgaAdapter &adapter);

// The size of the picture the adapter shows; 0 x 0 in text mode or a mode
// the decoder does not show.
struct ScanoutSize {
    int width = 0, height = 0;
};
ScanoutSize scanout_size(const VgaAdapter &adapter);

// Where the 8-bit guns go in a 32-bit pixel.
struct ScanoutFormat {
    int red_shift = 16, green_shift = 8, blue_shift = 0;
};
// The picture straight into 32-bit pixels, each picture pixel as scale x
// scale pixels: picture row y fills lines[y * scale] (size.width * scale
// pixels) and is copied to the scale - 1 lines after it. `size` is what
// scanout_size answered for the adapter's present state.
void scanout_convert(const VgaAdapter &adapter, ScanoutSize size, ScanoutFormat format, int scale,
                     uint8_t *const *lines);
