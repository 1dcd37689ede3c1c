// The option readers: every setting of a run from its built-in default, the
// sections of kizo.cfg ("config", "directory", "tweaked" and the game's own)
// and the command line, into the options record, the platform settings and
// the file layer's folders and search paths.
#pragma once
#include <cstdint>

// ---- readers -------------------------------------------------------------------------
// Reads every option in its fixed order; game_path is the directory part of
// the game argument, possibly empty.
void read_options(int argc, char **argv, int game_index, const char *game_path);
// One boolean: 1 yes, 0 no, -1 auto (or any number the file gives).
int get_bool(const char *section, const char *key, const char *alias, int def);
// The ROM and sample search paths and the "-romdir" set name.
void get_rom_sample_path(int argc, char **argv, int game_index, const char *game_path);
// The input-recording folder; read before the game is chosen.
void get_inp_dir();
// 1 when the argument is an option that takes the next argument as its value.
int option_takes_value(const char *arg);

// ---- what the readers fill besides the options record ----------------------------------
extern const char *cheatfile;
extern const char *historyfile;
extern const char *kizoinfofile;

// Platform settings: the display, sound-output and input layers decide what each does.
extern int cfg_scanlines, cfg_stretch, cfg_vsync, cfg_waitvsync, cfg_triplebuffer, cfg_tweak;
extern uint32_t cfg_vesamode;  // a VESA driver identifier
extern int cfg_mmx, cfg_dirty, cfg_vgafreq, cfg_alwayssynced, cfg_skiplines, cfg_skipcolumns;
extern float cfg_gamma;
extern int cfg_frameskip, cfg_autoframeskip;
extern int cfg_soundcard;      // -1 ask at start, 0 no sound
extern int cfg_stereo, cfg_volume, cfg_sampleratedetect, cfg_mouse;
extern int cfg_joystick;       // a joystick-type identifier
extern int cfg_steadykey, cfg_hotrod;
extern int cfg_width, cfg_height;
extern int cfg_monitor, cfg_centerx, cfg_centery, cfg_waitinterlace;

// One byte per key of section "tweaked", in reading order.
inline constexpr int TWEAKED_KEYS = 56;
extern uint8_t tweaked_centering[TWEAKED_KEYS];

// A four-character identifier: the first character in the highest byte.
constexpr uint32_t four_cc(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}
