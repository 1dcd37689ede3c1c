// The platform layer as the core and the front end see it: bitmaps, the
// display, pens, dirty marking, frame output, input devices and audio.
#pragma once
#include <cstdint>

#include "osd/pen.h"

// ---- bitmaps (osd/bitmap.cpp) -------------------------------------------------

// A bitmap with a 16-pixel guard margin on every side: line[-16] .. line[height + 15]
// are valid row pointers and every row has 16 spare pixels left and right.
// Depths 15 and 16 store one 16-bit unit per pixel. Bitmaps of equal width
// have equal row pitch counted in pixels, whatever their depth.
struct osd_bitmap {
    int32_t width;
    int32_t height;
    int32_t depth;         // 8, 15, 16 or 32
    void *pixel_block;     // all rows, margins included; owned by the bitmap
    uint8_t **line;        // line[y]: pixel 0 of row y, as a byte pointer
    void *row_table;       // the row table's real start (16 entries before line[0])

    template <class T> T *row(int y) const { return reinterpret_cast<T *>(line[y]); }
};

inline constexpr int BITMAP_GUARD = 16;

// Row stride in pixels of a bitmap of this width.
constexpr int osd_bitmap_stride(int width) { return ((width + 7) & ~7) + 2 * BITMAP_GUARD; }

osd_bitmap *osd_alloc_bitmap(int width, int height, int depth);
void osd_free_bitmap(osd_bitmap *bitmap);

// ---- the dirty grid (osd/bitmap.cpp) ------------------------------------------

inline constexpr int DIRTY_GRID_SIZE = 10000;
inline constexpr int DIRTY_GRID_PITCH = 256;

extern uint8_t dirty_grid[DIRTY_GRID_SIZE];
extern int use_dirty;            // dirty mode as the display open resolved it

// Displayed-area geometry the dirty marking works in.
extern int gfx_display_columns;
extern int gfx_display_lines;
extern int skipcolumns;
extern int skiplines;

void osd_mark_dirty(int x1, int y1, int x2, int y2);

// ---- platform start and stop ---------------------------------------------------
int osd_init();
void osd_exit();

// ---- display -----------------------------------------------------------------
int osd_create_display(int width, int height, int depth, int fps, int attributes, int orientation);
void osd_close_display();
void osd_set_visible_area(int min_x, int max_x, int min_y, int max_y);
int osd_allocate_colors(unsigned totalcolors, const uint8_t *palette, pen_t *pens, int modifiable,
                        pen_t *debug_pens);
void osd_modify_pen(int pen, unsigned char red, unsigned char green, unsigned char blue);
void osd_get_pen(int pen, unsigned char *red, unsigned char *green, unsigned char *blue);
int osd_skip_this_frame();
void osd_frame_output(osd_bitmap *bitmap, osd_bitmap *debug_bitmap, int leds_status);
// The display's brightness in percent (0-100) and its gamma (0.5-2.0).
void osd_set_brightness(int percent);
int osd_get_brightness();
void osd_set_gamma(float gamma);
float osd_get_gamma();

// ---- sound output -------------------------------------------------------------
int osd_start_audio_stream(int stereo);
int osd_update_audio_stream(int16_t *buffer);
void osd_stop_audio_stream();
void osd_set_mastervolume(int attenuation);
int osd_get_mastervolume();
void osd_sound_enable(int enable);

// ---- input ---------------------------------------------------------------------

// A row of the key or joystick list; a list ends with a row whose name is null.
struct KeyboardInfo {
    const char *name;
    uint32_t code;           // platform code
    uint32_t standardcode;   // standard input code, CODE_OTHER when it has none
};
using JoystickInfo = KeyboardInfo;

inline constexpr uint32_t CODE_OTHER = 0x8001;

const KeyboardInfo *osd_get_key_list();
const JoystickInfo *osd_get_joy_list();
int osd_is_key_pressed(int keycode);
int osd_is_joy_pressed(int joycode);
void osd_analogjoy_read(int player, int *analog_x, int *analog_y);
void osd_trak_read(int player, int *deltax, int *deltay);

struct InputPortDefault;
void osd_customize_inputport_defaults(InputPortDefault *defaults);
int osd_readkey_unicode(int flush);

void osd_pause(int paused);

// ---- console (osd/console.cpp) -------------------------------------------------

// Prints the ROM-loading progress line; 1 while LCTRL and C are both held.
int osd_display_loading_rom_message(const char *name, int current, int total);
// Waits for a key on an interactive terminal and returns at once when
// standard input is not one or ends; 1 for Ctrl+C (the user cancels).
int osd_wait_for_key();
