// Stand-ins for what later work builds: the user interface's strings, font,
// notices and per-frame handling and the cheat engine. Each does the least
// that lets a run go on: no screen, no key wait, no sound.
#pragma once

struct FakeFileHandle;
struct GfxSet;
struct osd_bitmap;

// User interface (stand-ins).
int uisting_init(FakeFileHandle *language);
void uisting_shutdown();
GfxSet *ui_build_font();
void switch_ui_orientation();
void switch_game_orientation();
int ui_show_copyright(osd_bitmap *bitmap);
int ui_show_game_warnings(osd_bitmap *bitmap);
void init_user_interface();
// 1 when the user quits: the UI cancel input.
int ui_frame(osd_bitmap *bitmap);

// Cheat engine (stand-ins).
void cheat_init();
void cheat_exit();

// The audio library's start (stand-in): there is no sound card to start.
int audio_library_start();
