// The run's options: cleared by main, filled by the option readers from the
// built-in defaults, kizo.cfg and the command line.
#pragma once
#include <cstdint>

struct FakeFileHandle;

struct RunOptions {
    FakeFileHandle *record;         // "-record" input log being written, or null
    FakeFileHandle *playback;       // "-playback" input log being read, or null
    FakeFileHandle *language_file;  // "language"
    int debug;                      // never set in this system
    int cheat;                      // "cheat"
    int skip_rom_prompt;            // never set in this system
    int samplerate;                 // "samplerate"
    int use_samples;                // "samples"
    int use_emulated_ym3812;        // "ym3812opl", inverted
    int use_filter;                 // "resamplefilter"
    int color_depth;                // "depth": 0 automatic, 8, 15, 16, 32
    int vector_width;               // "resolution" / "vectorres"
    int vector_height;
    int debug_width;                // debugger display only
    int debug_height;
    int norotate;                   // "norotate"
    int ror;                        // "ror"
    int rol;                        // "rol"
    int flipx;                      // "flipx"
    int flipy;                      // "flipy"
    int beam;                       // "beam", 16.16 fixed point
    float flicker;                  // "flicker"
    int translucency;               // "translucency"
    int antialias;                  // "antialias"
    int use_artwork;                // "artwork"
    int8_t savegame;                // position of a state to load at start; never set
};

extern RunOptions run_options;

// Set by main when any argument is "-ignorecfg".
extern int ignore_config;

// Search paths and set name for the file layer, ';'-separated; the option
// readers set them, with these defaults until they run.
extern const char *rompath;
extern const char *samplepath;
extern const char *romdir;

// Folders of the per-type files (section "directory" of kizo.cfg), with these
// defaults until the option readers run.
extern const char *nvramdir;
extern const char *hidir;
extern const char *cfgdir;
extern const char *inpdir;
extern const char *stadir;
extern const char *artworkdir;
extern const char *memcarddir;
extern const char *snapdir;
extern const char *cheatdir;
