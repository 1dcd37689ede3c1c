// The one-line message shown over the game.
#include <cstdarg>
#include <cstdio>

#include "core/driver.h"
#include "frontend/usrintrf.h"

// Longer messages are cut to 79 characters and the zero.
char ui_message_text[80];
int ui_message_frames;
void (*ui_show_message_hook)(const char *text);

namespace {

void show(double frames, const char *format, va_list args)
{
    std::vsnprintf(ui_message_text, sizeof ui_message_text, format, args);
    // A fraction of a frame is dropped: two seconds at 60.5 frames per second give 121.
    ui_message_frames = int(frames);
    // The hook is optional and gets the finished, possibly shortened text.
    if (ui_show_message_hook)
        ui_show_message_hook(ui_message_text);
}

double board_fps()
{
    const BoardSpec *drv = Machine->drv;
    // Without a board, durations are counted at 60 frames per second.
    return drv ? double(drv->frames_per_second) : 60.0;
}

}  // namespace

void ui_show_message(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    show(float(board_fps()) * 2.0f, format, args);
    va_end(args);
}

void ui_show_message_secs(int seconds, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    show(float(board_fps()) * float(seconds), format, args);
    va_end(args);
}
