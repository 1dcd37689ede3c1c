// The graphics library's display calls, as the platform's display code uses
// them, carried out on the stand-in adapter: colour depth, mode setting with
// the five display drivers, the error text, the retrace wait, DAC entries and
// colour packing.
#pragma once
#include <cstdint>

constexpr uint32_t gfx_driver_code(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}
inline constexpr uint32_t PCGFX_VGA = gfx_driver_code("VGA ");
inline constexpr uint32_t PCGFX_VBE1 = gfx_driver_code("VBE1");
inline constexpr uint32_t PCGFX_VB2B = gfx_driver_code("VB2B");
inline constexpr uint32_t PCGFX_VB2L = gfx_driver_code("VB2L");
inline constexpr uint32_t PCGFX_VBE3 = gfx_driver_code("VBE3");
inline constexpr uint32_t PCGFX_TEXT = 0xffffffffu;   // back to text mode

void gfxlib_set_color_depth(int depth);
// 0 on success, -1 with gfxlib_error set.
int gfxlib_set_gfx_mode(uint32_t driver, int width, int height, int virtual_width, int virtual_height);
// Called before every mode change, while the old mode still stands (the
// presenter keeps the last frame shown); null for none.
extern void (*gfxlib_before_mode_change)();
extern char gfxlib_error[256];
// The description of the driver that set the mode ("" before any).
const char *gfxlib_driver_description();
// The screen bitmap's size (the virtual screen); 0 x 0 without a mode.
extern int gfxlib_screen_w, gfxlib_screen_h;
// The screen bitmap's line routine: the first byte of a line of display
// memory (null outside it), and the bytes a pixel takes.
uint8_t *gfxlib_screen_line(int line);
int gfxlib_screen_bytes_per_pixel();
void gfxlib_vsync();
// One DAC entry, 6-bit guns, through the DAC ports.
void gfxlib_set_color(int index, int red, int green, int blue);
// A display pixel of the current depth from 8-bit guns.
int gfxlib_makecol(int red, int green, int blue);
// The processor has MMX (set by the platform at start).
extern int gfxlib_cpu_mmx;
