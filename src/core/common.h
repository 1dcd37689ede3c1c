// Small machine services that boards, the sound system and the front end
// share: WAV sample sets, snapshot names, coin counters and lockouts, the
// visible area and bitmaps allocated in game coordinates.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct FakeFileHandle;
struct osd_bitmap;

// ---- samples ---------------------------------------------------------------------
struct WaveSample {
    int32_t length;           // bytes of sample data
    int32_t smpfreq;          // Hz
    int32_t resolution;       // 8 or 16 bits per sample
    std::vector<int8_t> data; // 8-bit signed, or 16-bit little-endian signed; 16 spare zero bytes after length
};

struct WaveSampleList {
    int total;
    std::vector<std::unique_ptr<WaveSample>> sample;  // null where a sample failed to load
};

// Parses one open WAV file (PCM, mono, 8 or 16 bits); null on any fault.
WaveSample *read_wav_sample(FakeFileHandle *file);
// Loads the samples of a name list ending at a null pointer; a first name
// "*set" names a shared set where samples missing from basename's set are
// looked for. Null when samples are off or the list names none.
WaveSampleList *readsamples(const char **names, const char *basename);
// Frees every sample and the list; null is ignored.
void freesamples(WaveSampleList *samples);

// ---- snapshots -----------------------------------------------------------------
// The number of the next numbered snapshot name; the user interface resets it.
extern int snapshot_counter;

// A snapshot name of the game that is not taken yet (the file layer adds
// ".png"): the short name, else its first four characters and a four-digit
// number taken from snapshot_counter, which moves past it.
std::string snapshot_pick_name(const char *gamename);

// A copy of the visible area of the bitmap in screen orientation, each pixel
// repeated by the board's pixel aspect ratio; null when it cannot be allocated.
osd_bitmap *snapshot_copy_visible(const osd_bitmap *bitmap);

// Writes the visible part of the bitmap (the whole bitmap for a vector game)
// as a PNG image into the open file. 1 on success.
int save_screen_snapshot_as(FakeFileHandle *fp, const osd_bitmap *bitmap);
// Writes the bitmap under the next free snapshot name. 1 on success; a
// picture that could not be written whole is removed again, and 0 tells the
// caller to report it.
int save_screen_snapshot(const osd_bitmap *bitmap);

// ---- coins ------------------------------------------------------------------------
inline constexpr int COIN_COUNTERS = 4;

extern uint32_t coin_count[COIN_COUNTERS];
extern uint32_t coin_last_signal[COIN_COUNTERS];
extern uint32_t coin_locked_out[COIN_COUNTERS];

// Counts a coin on each rising edge of the signal; slots above 3 are ignored.
void coin_counter_w(int num, int on);
void coin_lockout_w(int num, int on);
void coin_lockout_global_w(int on);

// ---- flip screen ----------------------------------------------------------------------
// 0 or all bits set (-1); both start at 0.
extern int flip_screen_x;
extern int flip_screen_y;

// Flip-screen control for board code: each setter requests a full refresh,
// flips every tilemap and mirrors the visible area when its value changes.
void flip_screen_set(int on);
void flip_screen_x_set(int on);
void flip_screen_y_set(int on);

// Stores the value and requests a full refresh when it differs from the stored one.
void set_vh_global_attribute(int *attribute, int value);

// The tilemap manager lies above the core: main points this at the call that
// sets the flip of every tilemap (1 flips x, 2 flips y). Null: skipped.
extern void (*flip_screen_tilemaps)(int attributes);

// ---- screen geometry -------------------------------------------------------------------
// Sets the visible area in game coordinates and passes it to the display in
// stored coordinates.
void set_visible_area(int min_x, int max_x, int min_y, int max_y);

// Bitmaps asked for in game coordinates: the axes are exchanged for a game
// whose orientation swaps them. bitmap_alloc takes the screen bitmap's depth.
osd_bitmap *bitmap_alloc(int width, int height);
osd_bitmap *bitmap_alloc_depth(int width, int height, int depth);
void bitmap_free(osd_bitmap *bitmap);

// ---- front end --------------------------------------------------------------------------
void show_disclaimer();
