// The user interface's entry from the emulation core: the per-frame handling
// of the UI keys (menus, on-screen display, pause and frame step, state
// save and load, reset, snapshot), the on-screen message, and the two
// start-up screens shown before the first frame.
#pragma once
#include <string>

struct osd_bitmap;

// Module state; init_user_interface resets the menu states and the step flag.
extern int ui_setup_state;      // 0 closed; else the setup menu's state word (-1 opens it)
extern int ui_osd_state;        // 0 closed; -1 opens at ui_osd_last; k + 1 shows adjuster k
extern int ui_osd_last;         // adjuster last shown
extern bool ui_single_step;     // the pause was left with Shift held: pause again after one frame
extern bool ui_profiler_shown;

// Once per frame, after the board drew the bitmap: 1 when the user quits
// (UI Cancel with no setup menu open), else 0. Menus, the pause and the
// position prompt loop inside, so emulated time stands still meanwhile.
int ui_frame(osd_bitmap *bitmap);

// The legal notice and the known-problems and information screens: 1 when
// the user cancelled, 0 when accepted.
int ui_show_copyright(osd_bitmap *bitmap);
int ui_show_game_warnings(osd_bitmap *bitmap);
// The known-problems text of the running game; empty when it has none.
std::string ui_game_warnings_text();

// Resets the module for a new run.
void init_user_interface();

int ui_onscreen_display_active();
int ui_setup_menu_active();

// ---- ui_gameinfo.cpp ----------------------------------------------------------------------------
// The game information screen. State 0 is its start-up form: the whole UI
// area framed, the text with the product title and "Press Any Key"; it
// returns 0 once a key is newly pressed, else 1.
int ui_game_info_menu(osd_bitmap *bitmap, int state);
// The information text: description, year and maker, processors, sound
// chips and screen, into buffer (at most size bytes with the zero).
void ui_game_info_text(char *buffer, int size);
