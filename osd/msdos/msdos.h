// The PC platform's shared state: the display geometry, the pens, the chosen
// screen blitter and the names each part of the platform reads of the others.
// Every variable is defined once, in the file of the part that owns it; the
// blocks below say which.
#pragma once
#include <array>
#include <cstdint>

#include "base/ticker.h"
#include "osd/osdepend.h"

// ---- register lists and mode tables (msdos/vga_tables.cpp) -------------------------------

// One register write: port, index (unused for the miscellaneous output and
// port 0x3c3), value. Lists are written in array order.
struct VgaRegister {
    uint32_t port;
    uint8_t index;
    uint8_t value;
};

inline constexpr int VGA_REGISTER_COUNT = 21;   // entries of every list
inline constexpr int VGA_LIST_COUNT = 25;       // L0 .. L24
extern VgaRegister (&vga_lists)[VGA_LIST_COUNT][VGA_REGISTER_COUNT];
// Puts every list back to its built-in values (the set-up adjusts the chosen one in place).
void vga_tables_reset();

struct VgaTweakedMode {
    int width, height;
    VgaRegister *registers;
    int register_count;
    int clock_select;
    int unchained;
    int rotated;
};
struct Khz15Mode {
    int width, height;
    VgaRegister *registers;   // null for the VESA row
    int register_count;
    int clock_select;
    int vesa;
    int ntsc;
    int half;
    int widest_game;
};
// Each ends with a row of zeros.
extern VgaTweakedMode tweaked_modes[13];
extern Khz15Mode khz15_modes[17];

// Centring rows: values written over entry 1 (horizontal total) and entry 7
// (vertical total) of the chosen list. Each table ends with a row of zeros.
struct CentringRow {
    int width, height;
    const uint8_t *horizontal;
    const uint8_t *vertical;
    int rotated;
};
extern const CentringRow tweaked_centring[13];
extern const CentringRow arcade_centring[15];

// ---- mode choice (msdos/mode_select.cpp) ------------------------------------------------
extern int gfx_width, gfx_height;   // 0 x 0: not chosen yet
extern int vesa;                    // 1 VESA, 0 VGA registers, -1 not decided
extern int monitor_15khz;
extern int vesa_size_automatic;
extern int unchained;
extern uint32_t pal_lookup16[256];
extern uint32_t pal_lookup32[256];

void select_display_mode(int width, int height, int depth, int attributes, int orientation);

// ---- display set-up (msdos/display.cpp) -------------------------------------------------

// A 15.75 kHz SVGA driver (built by the 15.75 kHz driver part).
struct Svga15KHzDriver {
    char name[64];
    int (*detect)();
    int (*display_width)(int width);
    int (*setmode)(int doublescan, int width, int height);
    void (*reset)();
};

extern int display_depth;
extern int game_fps;
extern int display_attributes, display_orientation;
extern int vector_display;
extern int display_mode_set;
extern int display_rate;
extern int timing_reset;
extern Svga15KHzDriver *khz15_driver;
extern uint32_t vesa_driver_id;       // VBE1, VB2B, VB2L or VBE3 (four-character codes)
extern int triplebuffer_page_width;
extern VgaRegister *vga_register_list;
extern int vga_register_count;
extern int vga_clock_select;
extern int half;
extern int unchained_page_count, unchained_page_size;
extern VgaRegister scanline_register_list[32];

int set_display(int width, int height, int depth, int attributes, int orientation);
void write_vga_registers(const VgaRegister *list, int count);
void write_vga_register(uint32_t port, int index_value);
void unlock_crtc();
// Centres the picture by the "centerx" and "centery" options and rewrites the
// blank and retrace registers from the totals; the registers are found in the
// list by port and index, so shorter lists of another order work too.
void center_mode(VgaRegister *list, int count = VGA_REGISTER_COUNT);
void make_unchained(VgaRegister *list);
VgaRegister *make_scanline_mode(VgaRegister *list, int count);
void reset_page_counter();

// The clock the display set-up measures the refresh rate with: ticker by
// default; tests put the simulated adapter's clock here.
extern TICKER (*display_ticker)();

// ---- pens and the screen blitter (msdos/pens.cpp) ---------------------------------------
using ScreenBlitter = void (*)(osd_bitmap *bitmap);

extern int direct_rgb_display;
extern int pen_count;
extern int *pen_dirty;
extern int palette_dirty;
extern uint8_t *pen_rgb;            // 3 bytes a pen
extern uint32_t *pal16_lookup;      // display pixel x 0x10001
extern const uint8_t *debug_palette_rgb;
extern int gamma_lookup[256];
extern int brightness_dirty;
extern float gamma_value;
extern int brightness_percent;
extern float pause_brightness;
extern int use_mmx_copy;
extern ScreenBlitter update_screen;
extern ScreenBlitter update_screen_debug;

void update_screen_undefined(osd_bitmap *bitmap);
int allocate_direct_rgb_colors(unsigned totalcolors, const uint8_t *palette, pen_t *pens,
                               const uint8_t *debug_palette, pen_t *debug_pens);
// Sends the changed pens to the display for a bitmap of this depth (once per
// drawn frame, before the blit).
void update_display_pens(const osd_bitmap *bitmap);
void osd_set_gamma(float gamma);
float osd_get_gamma();
void osd_set_brightness(int percent);
int osd_get_brightness();

// ---- visible area (msdos/visible_area.cpp) ----------------------------------------------
extern int xmultiply, ymultiply;
extern int gfx_xoffset, gfx_yoffset;
extern int skipcolumns_min, skipcolumns_max, skiplines_min, skiplines_max;
extern int visible_width, visible_height;
struct VisibleArea {
    int min_x, max_x, min_y, max_y;
};
extern VisibleArea game_visible_area;
extern int debugger_has_focus;
extern int visible_area_changed;

void apply_visible_area(int min_x, int max_x, int min_y, int max_y, int debugger);
void osd_debugger_focus(int flag);

// ---- screen blitters (the VESA and VGA blitter part) ------------------------------------
inline constexpr int UPDATE_SCREEN_CELLS = 48;
enum { BLIT_TABLE_VESA8, BLIT_TABLE_VESA16, BLIT_TABLE_VESA16PAL, BLIT_TABLE_VESA32, BLIT_TABLE_COUNT };
// Filled at compile time from one template; cell (X - 1) x 12 + (Y - 1) x 4 + scanlines x 2 +
// dirty. Writable, so that a test may put markers in the cells.
extern std::array<std::array<ScreenBlitter, UPDATE_SCREEN_CELLS>, BLIT_TABLE_COUNT> update_screen_tables;
void blitscreen_dirty1_unchained_vga(osd_bitmap *bitmap);
void blitscreen_dirty1_vga(osd_bitmap *bitmap);
void blitscreen_dirty0_unchained_vga(osd_bitmap *bitmap);
void blitscreen_dirty0_vga(osd_bitmap *bitmap);
extern int unchained_page;

// ---- 15.75 kHz SVGA drivers (the 15.75 kHz driver part) ---------------------------------
// Finds the first driver whose detect succeeds (null when none).
Svga15KHzDriver *find_15khz_driver();
void wait_interlace();

// ---- frame output (the frame-output part) -----------------------------------------------
// The display side asks three things of the platform's start, end and frame
// output (osd/msdos/platform.h): osd_init calls msdos_display_init(), osd_exit
// calls msdos_display_exit(), and osd_frame_output calls present_frame()
// (osd/pc/present.h) right after the blit, so the window shows the frame.
extern int throttle_enabled;
extern int frameskip_level;
extern int frameskip_phase;
extern int auto_frameskip;
extern int leds_refresh;
extern int frames_shown;
extern TICKER fps_start_time, fps_end_time;
extern int speed_percent;
extern int vector_update_count;
int osd_skip_this_frame();
void osd_save_snapshot(osd_bitmap *bitmap);

// ---- sound output (msdos/sound.cpp) -----------------------------------------------------
int msdos_init_seal();
int msdos_init_sound();
void msdos_shutdown_sound();
// Copies the frame's sound into the ring; nonzero when it was copied in step
// with the card.
int msdos_update_audio();
void osd_opl_control(int chip, int reg);
void osd_opl_write(int chip, int data);
extern int opl_chips_used;

// ---- input (msdos/input.cpp) ------------------------------------------------------------
int msdos_init_input();
void msdos_shutdown_input();
void msdos_poll_input();
