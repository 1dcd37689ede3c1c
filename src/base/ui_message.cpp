// The one-line message shown over the game.
#include "base/ui_message.h"

#include <cstdarg>
#include <cstdio>

// Formats a message into one shared buffer with the number of frames it is due, so a new message
// replaces the one before it.
char ui_message_text[80];
int ui_message_frames;
void (*ui_show_message_hook)(const char *text);

namespace {

float frame_rate = 60.0f;

void show(float frames, const char *format, va_list args)
{
    std::vsnprintf(ui_message_text, sizeof ui_message_text, format, args);
    // The fraction is dropped: at 59.9 frames per second, two seconds give 119.8 and so 119
    // frames.
    ui_message_frames = int(frames);
    if (ui_show_message_hook)
        ui_show_message_hook(ui_message_text);
}

}  // namespace

void ui_message_set_frame_rate(float frames_per_second) { frame_rate = frames_per_second; }

void ui_show_message(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    show(frame_rate * 2.0f, format, args);
    va_end(args);
}

void ui_show_message_secs(int seconds, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    show(frame_rate * float(seconds), format, args);
    va_end(args);
}
