// The one-line message store: what any floor shows over the game is
// formatted here and kept with the frames it is still due; the user
// interface draws it and counts the frames down.
#pragma once

// The current one-line message and the frames it is still shown for.
extern char ui_message_text[80];
extern int ui_message_frames;

// Formats a message into ui_message_text (replacing any shown) and shows it
// for twice the frame rate given by ui_message_set_frame_rate, truncated.
// Never fails.
void ui_show_message(const char *format, ...) __attribute__((format(printf, 1, 2)));
void ui_show_message_secs(int seconds, const char *format, ...) __attribute__((format(printf, 2, 3)));

// The frames per second the display runs at; the machine hands the board's
// rate in when it starts. 60 until then.
void ui_message_set_frame_rate(float frames_per_second);

// Called with each formatted message when set: a seam for tests.
extern void (*ui_show_message_hook)(const char *text);
