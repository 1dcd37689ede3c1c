// The machine lifecycle: starting a game, building and running its machine,
// the end-of-frame work, and tearing it all down again.
#pragma once
#include <cstddef>
#include <cstdint>

struct FakeFileHandle;
struct GameDriver;
struct GfxSet;
struct osd_bitmap;

// ---- seams to the floors above the core ----------------------------------------------
// Drawing, tilemaps, sound, the user interface, cheats and artwork lie above
// the core; main fills this table with their functions. A null entry is
// skipped and counts as success (a null font entry leaves the font null).
struct LifecycleServices {
    // drawing
    void (*set_pixel_functions)();
    void (*alpha_setup)(int active);          // sets alpha_active; alpha_init when active
    int (*decode_gfx)();                      // the board's decode list into Machine->gfx; non-zero: no memory
    void (*free_gfx)();                       // the 32 sets, the UI and debugger fonts; pointers nulled
    void (*drawing_reset)();                  // per display open: pdrawgfx_shadow_lowpri = 0
    int (*tilemap_init)();
    void (*tilemap_close)();
    // sound
    int (*sound_start)();
    void (*sound_stop)();
    void (*sound_update)();
    // user interface
    int (*uisting_init)(FakeFileHandle *language);
    void (*uisting_shutdown)();
    GfxSet *(*ui_build_font)();
    void (*switch_ui_orientation)();
    void (*switch_game_orientation)();
    int (*ui_show_copyright)(osd_bitmap *bitmap);      // non-zero: the user quit
    int (*ui_show_game_warnings)(osd_bitmap *bitmap);  // non-zero: the user quit
    void (*init_user_interface)();
    int (*ui_frame)(osd_bitmap *bitmap);               // non-zero: the user quit
    // cheats
    void (*cheat_init)();
    void (*cheat_exit)();
    // input recording: the recording the command line asks for, opened with
    // its header written; called once the game has started, so that a start
    // that fails leaves an older recording of that name as it was (null: none)
    FakeFileHandle *(*open_record)();
    // artwork: the composed bitmap when a backdrop or overlay is loaded, else null
    osd_bitmap *(*artwork_bitmap)();
    void (*artwork_draw)(osd_bitmap *dest, osd_bitmap *source);
    void (*artwork_kill)();
};
extern LifecycleServices lifecycle_services;

// ---- phases ---------------------------------------------------------------------------
// The game list run_game indexes: the program's `drivers`, registered by its
// composition root (the core defines no list of its own).
extern const GameDriver *const *run_game_list;
// Runs the game run_game_list[index]: 0 when it ran and stopped normally, 1
// when a start-up step failed (the first failure is printed on the console).
int run_game(int index);
int init_machine();
int run_machine();
void shutdown_machine();
int vh_open();
void vh_close();

// ---- per frame --------------------------------------------------------------------------
// The end of a frame, called by the scheduler: 1 when the user quits.
int frame_update();
void draw_screen();
void frame_output();

// A full redraw was asked for; passed to the board's video update and cleared after it.
extern int full_refresh_pending;
// Asks for a full redraw at the next draw_screen.
void schedule_full_refresh();

// ---- state of the run ----------------------------------------------------------------------
extern int debugger_enabled;               // never set in this system
extern osd_bitmap *real_scrbitmap;         // what the UI draws over and the display shows
extern int settings_loaded;                // the game's settings file existed
extern uint32_t led_status;                // one bit per LED
void set_led_status(int num, int on);

// Generic sprite buffers of VIDEO_BUFFERS_SPRITERAM boards: sizes set by board
// code before the display opens, buffers made by vh_open.
extern int spriteram_size;
extern int spriteram_2_size;
extern uint8_t *buffered_spriteram;
extern uint8_t *buffered_spriteram_2;
extern uint16_t *buffered_spriteram16;
extern uint32_t *buffered_spriteram32;
extern uint16_t *buffered_spriteram16_2;
extern uint32_t *buffered_spriteram32_2;

// ---- allocation tracking ----------------------------------------------------------------------
extern int resource_tracking_tag;
void begin_resource_tracking();
void end_resource_tracking();
// A block freed when the tracking level it was made at ends; null on failure.
void *tracked_malloc(size_t size);

// ---- orientation and depth ----------------------------------------------------------------------
// The screen depth run_game picks for a board's video attributes and the
// depth option; and the game and UI orientations for the game's orientation
// bits and the rotation options.
int lifecycle_color_depth(uint32_t video_attributes, int depth_option);
struct LifecycleOrientation {
    int game;
    int ui;
};
LifecycleOrientation lifecycle_orientation(int game_orientation, int norotate, int ror, int rol, int flipx,
                                           int flipy);
