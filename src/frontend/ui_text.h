// The drawing layer of the user interface: the built-in font, the UI area
// (the part of the screen bitmap the UI may use, in the user's orientation)
// and the text, box, bar, menu and message primitives every screen is made
// of. Everything is drawn straight into the screen bitmap over the game.
#pragma once
#include <cstdint>

#include "osd/pen.h"

struct GfxSet;
struct GfxSetLayout;
struct osd_bitmap;

// ---- ui_font.cpp ------------------------------------------------------------------------
// 256 glyphs of 6 x 8 pixels, 8 bytes each, one byte per row, bit 7 leftmost.
extern const uint8_t *const ui_font_data;
// Pen 0 and 1: paper and ink of colour code 0 (code 1 the reverse); filled by
// the display layer, black and white.
extern pen_t ui_font_pens[4];
// The layout ui_build_font picks for the board's pixel aspect and the UI area.
const GfxSetLayout *ui_font_layout();
// The decoded UI font (null when decoding failed); sets uifontwidth and
// uifontheight.
GfxSet *ui_build_font();

// ---- ui_text.cpp ------------------------------------------------------------------------
// UI drawing nests: the first switch puts the user's orientation in force,
// the matching last one the game's again.
void switch_ui_orientation();
void switch_game_orientation();
extern int ui_orientation_depth;

// The shown rectangle of the screen bitmap changed: the UI area follows it.
void ui_set_visible_area(int min_x, int min_y, int max_x, int max_y);

// One line of text to draw at (x, y) in UI pixels; a list ends with a null text.
struct UiTextItem {
    const char *text;
    int color;  // 0 white on black, 1 black on white
    int x, y;
};

void ui_text(osd_bitmap *bitmap, const char *text, int x, int y);
void ui_display_text(osd_bitmap *bitmap, const UiTextItem *items);
void ui_draw_box(osd_bitmap *bitmap, int x, int y, int width, int height);
void ui_draw_bar(osd_bitmap *bitmap, int x, int y, int width, int height, int percentage, int default_percentage);
// A menu centred on the UI area. subitems and highlights may be null;
// arrows bit 0 and 1 draw the value markers left and right of the selected
// sub-item.
void ui_display_menu(osd_bitmap *bitmap, const char **items, const char **subitems, const char *highlights,
                     int selected, int arrows);
void ui_display_message_window(osd_bitmap *bitmap, const char *text);
void ui_display_message(osd_bitmap *bitmap, const char *text);
// Text between text and end wrapped at max_columns characters.
void ui_wordwrap_measure(int *width, int *height, const char *text, const char *end, int max_columns);
void ui_wordwrap_draw(osd_bitmap *bitmap, const char *text, const char *end, int max_columns, int x, int y,
                      int color);
