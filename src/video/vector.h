// The vector display: a vector generator fills a list of beam moves (points
// with colour and intensity, and clip rectangles); the board's video update
// draws it into the screen bitmap additively, optionally anti-aliased with a
// beam width and gamma, erasing only the pixels of the previous frame and
// marking dirty only what changed. Its intensity and flicker settings and the
// generators' update count exist from program start for the user interface.
#pragma once
#include <cstdint>

struct osd_bitmap;

// Generator runs that drew something since the platform layer last read it.
extern int32_t vector_updates;
// Set from the "translucency" option when the display starts; read by the generators.
extern int vector_translucency;

// ---- one list entry ----------------------------------------------------------------
inline constexpr int32_t VECTOR_UNCHANGED = 0;  // as in the previous frame: drawn without marking dirty
inline constexpr int32_t VECTOR_NEW = 1;        // drawn and marked dirty
inline constexpr int32_t VECTOR_CLIP = 2;       // a clip rectangle for the points that follow

struct VectorPoint {
    int32_t x;          // vector units with `shift` fraction bits; a clip's left edge
    int32_t y;          // a clip's top edge
    uint32_t col;       // red in bits 16-23, green 8-15, blue 0-7
    int32_t intensity;  // 0-255
    int32_t arg1;       // first pixel drawn in the last update; a clip's right edge
    int32_t arg2;       // one past the last pixel; a clip's bottom edge
    int32_t status;
};

inline constexpr int MAX_POINTS = 5000;       // slots per list; a list holds one less
inline constexpr int MAX_PIXELS = 850000;     // pixels recorded per update for erasing
inline constexpr int BEAM_TABLE_SIZE = 2049;

// The display's state, one per machine. The lists, pixel list and beam-width
// table are allocated by vector_vh_start and freed by vector_vh_stop.
struct VectorDisplay {
    VectorPoint *new_list;    // being filled for the next update
    VectorPoint *old_list;    // drawn by the last update
    int32_t new_index;
    int32_t old_index;
    uint32_t *pixel;          // x << 16 | y of every pixel the last update drew
    int32_t pixel_count;
    int32_t *pixel_widths;    // the beam widening of a sloped line, by slope >> 5
    uint8_t gamma[256];
    uint8_t gamma_reversed[256];
    int32_t beam;             // 16.16 pixels
    int beam_is_one_pixel;
    int antialias;
    int32_t flip;             // bit 0 flip x, bit 1 flip y, bit 2 swap x and y
    int32_t shift;            // fraction bits of point coordinates
    int32_t clears_since_update;
    // geometry of the current update
    osd_bitmap *bitmap;
    int32_t width, height;
    int32_t x_scale, y_scale;
    int32_t clip_left, clip_top, clip_right, clip_bottom;   // right and bottom exclusive
    int32_t beam_x, beam_y;   // 16.16 with anti-aliasing, whole pixels otherwise
    void (*plot)(int32_t x, int32_t y, uint32_t col, int32_t mark_dirty);
};

extern VectorDisplay vector_state;

// ---- video slots --------------------------------------------------------------------
int32_t vector_vh_start();
void vector_vh_stop();
void vector_vh_update(osd_bitmap *bitmap, int32_t full_refresh);

// ---- what a generator calls ------------------------------------------------------------
void vector_clear_list();
void vector_add_point(int32_t x, int32_t y, uint32_t color, int32_t intensity);
void vector_add_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void vector_set_flip_x(int32_t on);
void vector_set_flip_y(int32_t on);
void vector_set_swap_xy(int32_t on);
void vector_set_shift(int32_t shift);

// ---- settings ------------------------------------------------------------------------------
void vector_set_intensity(float intensity);
float vector_get_intensity();
// Also sets the flicker correction, the flicker scaled to 0-255.
void vector_set_flicker(float flicker);
float vector_get_flicker();
int32_t vector_get_flicker_correction();
// Also rebuilds both gamma tables.
void vector_set_gamma(float gamma);
float vector_get_gamma();

// ---- drawing steps of the update, for the tests ------------------------------------------
void vector_set_clip(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void vector_draw_to(int32_t x, int32_t y, uint32_t color, int32_t intensity, int32_t mark_dirty);
void vector_plot_pixel_15(int32_t x, int32_t y, uint32_t color, int32_t mark_dirty);
void vector_plot_pixel_32(int32_t x, int32_t y, uint32_t color, int32_t mark_dirty);
void vector_mark_stale_pixels();
