// The game information screen: what the machine is made of (processors,
// sound chips, screen). The warnings screen shows it in its start-up form.
#include <cstdarg>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/version.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/input/inputtypes.h"
#include "core/lifecycle.h"
#include "core/scheduling/cpuintrf.h"
#include "frontend/ui_frame.h"
#include "frontend/ui_strings.h"
#include "frontend/ui_text.h"
#include "sound/sndintrf.h"

namespace {

// Appends to a buffer of fixed size; what does not fit is dropped.
struct Appender {
    char *buffer;
    int size;
    // Characters written so far, without the zero; stays at size - 1 or below.
    int used = 0;

    // The implicit object is argument 1 of a member function, so the format is argument 2 and the
    // values start at 3.
    void operator()(const char *format, ...) __attribute__((format(printf, 2, 3)))
    {
        // One free byte is already taken by the terminating zero, so nothing more can be added.
        if (used >= size - 1)
            return;
        va_list args;
        va_start(args, format);
        const int n = std::vsnprintf(buffer + used, size_t(size - used), format, args);
        va_end(args);
        // vsnprintf returns the length the whole text would have had, not what it stored, so the
        // sum is capped: with size 2048, used 2040 and n 20, used becomes 2047 and later calls
        // return at once. A negative result leaves used as it was.
        if (n > 0)
            used = std::min(used + n, size - 1);
    }
    void clock(int hz)
    {
        // Integer split with a zero-padded remainder, so no digits are lost: 3579545 gives
        // "3.579545 MHz" and 400000 gives "400.000 kHz".
        if (hz >= 1000000)
            (*this)("%d.%06d MHz", hz / 1000000, hz % 1000000);
        else
            (*this)("%d.%03d kHz", hz / 1000, hz % 1000);
    }
};

}  // namespace

void ui_game_info_text(char *buffer, int size)
{
    // Without this, the zero written next would land outside a buffer of no size.
    if (size <= 0)
        return;
    buffer[0] = '\0';
    const MachineState &m = *Machine;
    const GameDriver &game = *m.gamedrv;
    const BoardSpec &drv = *m.drv;
    Appender out{buffer, size};

    out("%s\n%s %s\n\n%s:\n", game.description, game.year, game.manufacturer, ui_getstring(13));
    // The first slot without a processor type ends the list, so the slots must be filled without
    // gaps to show up.
    for (int i = 0; i < MAX_CPU && boardcpu_type(drv.cpu[i]); i++) {
        out("%s ", cputype_name(int(boardcpu_type(drv.cpu[i]))));
        out.clock(drv.cpu[i].cpu_clock);
        // The audio flag is tested in the raw cpu_type field, while the name above comes from what
        // boardcpu_type returns.
        if (drv.cpu[i].cpu_type & CPU_AUDIO_CPU)
            out(" (%s)", ui_getstring(17));
        out("\n");
    }

    out("\n%s", ui_getstring(16));
    if (drv.sound_attributes & SOUND_SUPPORTS_STEREO)
        out(" (%s)", ui_getstring(18));
    out(":\n");
    for (int i = 0; i < MAX_SOUND && drv.sound[i].sound_type != SOUND_NONE; i++) {
        // The count is a prefix for several chips of one kind, as in "2x"; a single chip shows its
        // name alone.
        if (sound_num(&drv.sound[i]) > 1)
            out("%dx", sound_num(&drv.sound[i]));
        out("%s", sound_name(&drv.sound[i]));
        // A clock of zero means there is none to print, so the line ends after the name.
        if (const int clock = sound_clock(&drv.sound[i])) {
            out(" ");
            out.clock(clock);
        }
        out("\n");
    }

    if (drv.video_attributes & VIDEO_TYPE_VECTOR) {
        out("\n%s\n", ui_getstring(19));
    } else {
        out("\n%s:\n", ui_getstring(20));
        // Both ends of the visible area are inclusive, hence the + 1: columns 0 to 319 make 320.
        out("%d x %d (%s) %f Hz\n", m.visible_area.max_x - m.visible_area.min_x + 1,
            m.visible_area.max_y - m.visible_area.min_y + 1, (game.flags & ORIENTATION_SWAP_XY) ? "V" : "H",
            double(drv.frames_per_second));
    }
}

// State 0: the start-up form, left with any key; otherwise the setup menu's
// form, left with Select or Cancel (0) or the menu key (-1).
int ui_game_info_menu(osd_bitmap *bitmap, int state)
{
    char text[2048];
    ui_game_info_text(text, sizeof text);
    Appender out{text, int(sizeof text)};
    // The appender continues behind the finished text; with used left at 0 the closing lines would
    // overwrite the description.
    out.used = int(std::strlen(text));
    if (state == 0) {
        out("\n\t%s %s\n\t%s", ui_getstring(0), build_version, ui_getstring(UI_anykey));
        ui_draw_box(bitmap, 0, 0, Machine->uiwidth, Machine->uiheight);
        ui_display_message_window(bitmap, text);
        return code_read_async() != CODE_NONE ? 0 : 1;
    }
    out("\n\t%s%s%s", ui_getstring(UI_lefthilight), ui_getstring(4), ui_getstring(UI_righthilight));
    ui_display_message_window(bitmap, text);
    if (input_ui_pressed(IPT_UI_SELECT) || input_ui_pressed(IPT_UI_CANCEL)) {
        // The window was drawn over the game picture, which must be redrawn whole once it closes.
        schedule_full_refresh();
        return 0;
    }
    if (input_ui_pressed(IPT_UI_CONFIGURE)) {
        schedule_full_refresh();
        return -1;
    }
    // Handing the state back unchanged keeps the screen open for the next frame.
    return state;
}
