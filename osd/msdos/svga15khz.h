// The 15.75 kHz SVGA drivers: "ATI" retimes a 640 x 480 VESA mode on a Mach64
// with the internal clock (pixel clock, CRTC timing, interlace, display FIFO),
// "Generic" rewrites the VGA CRTC of any card and doubles the logical line
// length. find_15khz_driver and wait_interlace are declared in msdos.h.
#pragma once
#include <cstdint>

#include "osd/msdos/msdos.h"

extern Svga15KHzDriver khz15_drivers[2];   // "ATI", then "Generic"
extern int khz_interlaced;

struct Mach64ClockInfo {
    int type, select;
    int ref_freq, ref_div, min_freq, max_freq, mem_clock;   // 10 kHz units
};
struct Mach64ChipInfo {
    int id, revision, family, memory_size, memory_type;
};
extern Mach64ClockInfo mach64_clock;
extern Mach64ChipInfo mach64_chip;
extern int dsp_saved;
extern uint16_t dsp_saved_values[2];
extern int dsp_adjust;

void set_interlace(int interlaced);
int generic_15khz_check_mode(int width, int height);
int read_crtc_register(int index);
int read_vertical_display_end();

int generic_15khz_detect();
int generic_15khz_width(int width);
int generic_15khz_setmode(int doublescan, int width, int height);
void generic_15khz_reset();

int ati_15khz_detect();
int ati_15khz_width(int width);
int ati_15khz_setmode(int doublescan, int width, int height);
void ati_15khz_reset();
// The PLL setting nearest the target clock; answers the clock obtained.
int ati_15khz_pll(int target, int *n, int *post_divider, int *external);
// Programs the display FIFO; answers the value written, 0 on failure.
int ati_15khz_dsp(int adjust);
void ati_15khz_restore_dsp();
