// The user interface as the core sees it: messages over the game, the
// per-frame menus, the start-up notices and the UI font.
#pragma once

struct osd_bitmap;
struct GfxSet;
struct FakeFileHandle;

// The current one-line message and the frames it is still shown for.
extern char ui_message_text[80];
extern int ui_message_frames;

// Formats a message into ui_message_text (replacing any shown) and shows it
// for twice the board's frames per second, truncated. Never fails.
void ui_show_message(const char *format, ...) __attribute__((format(printf, 1, 2)));
void ui_show_message_secs(int seconds, const char *format, ...) __attribute__((format(printf, 2, 3)));

// Called with each formatted message when set: a seam for tests.
extern void (*ui_show_message_hook)(const char *text);

int uisting_init(FakeFileHandle *language);
void uisting_shutdown();
int ui_show_copyright(osd_bitmap *bitmap);
int ui_show_game_warnings(osd_bitmap *bitmap);
void init_user_interface();
int ui_frame(osd_bitmap *bitmap);
GfxSet *ui_build_font();
void switch_ui_orientation();
void switch_game_orientation();

// Screenshot numbering, reset by init_user_interface.
extern int snapshot_counter;
