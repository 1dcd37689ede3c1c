// The setup menu over the game and its sub-menus; the history window's
// text and scrolling.
#pragma once
#include <vector>

struct GameDriver;
struct osd_bitmap;

// Builds the item list for the running game; called by init_user_interface.
void ui_setup_menu_init();
// One frame of the setup menu: bits 0-11 the selected item plus one, the
// open sub-menu's state above bit 12; returns the next state, 0 closed.
int ui_setup_menu(osd_bitmap *bitmap, int state);
int ui_setup_item_count();
const char *ui_setup_item_text(int item);

// The memory-card menu's card number and the result it shows (0 none).
extern int memcard_menu_number;
extern int memcard_menu_status;

// The history buffer's size; the text and its menu tail both fit in it.
inline constexpr int UI_HISTORY_BUFFER = 8192;
// The game's history wrapped at `columns`, ending with the "Return to Main
// Menu" line; empty when the game has none.
std::vector<char> ui_history_text(const GameDriver *game, int columns);
void ui_display_scroll_text(osd_bitmap *bitmap, int *scroll, int columns, int lines, const char *text);
int ui_history_scroll();
