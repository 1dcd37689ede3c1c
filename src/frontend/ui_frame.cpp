// The per-frame user interface, the one-line message drawn over the game and
// the start-up screens (the legal notice and the game's known problems).
#include "frontend/ui_frame.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/errorlog.h"
#include "base/options.h"
#include "base/termination.h"
#include "base/ui_message.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/input/inputtypes.h"
#include "core/lifecycle.h"
#include "core/scheduling/cpuexec.h"
#include "frontend/cheat.h"
#include "frontend/profiler.h"
#include "frontend/startup.h"
#include "frontend/ui_adjust.h"
#include "frontend/ui_setup.h"
#include "frontend/ui_gfx.h"
#include "frontend/ui_strings.h"
#include "frontend/ui_text.h"
#include "graphics/drawgfx.h"
#include "osd/osdepend.h"

// Handles the user interface once per frame and shows the blocking start-up screens. ui_frame
// polls the keys in a fixed order and returns 1 when the run should end; the pause and state
// prompts hold it in loops of their own that keep calling frame_output. The setup menu and the
// on-screen adjusters each keep a state that is zero when closed, and opening one closes the
// other, from the pause loop as well. init_user_interface must have run for the game before the
// first frame.
int ui_setup_state;
// 0 is closed, -1 just opened, and otherwise the index of the shown adjuster plus one: adjuster 3
// is stored as 4, so that adjuster 0 differs from closed.
int ui_osd_state;
// The adjuster to show on reopening. init_user_interface leaves it alone, so it carries over into
// the next game.
int ui_osd_last;
// Set while each frame ends in a new pause, so that the game advances one frame at a time.
bool ui_single_step;
bool ui_profiler_shown;

namespace {

constexpr uint32_t warning_flags = GAMEFLAG_NOT_WORKING | GAMEFLAG_UNEMULATED_PROTECTION | GAMEFLAG_WRONG_COLORS |
                                   GAMEFLAG_IMPERFECT_COLORS | GAMEFLAG_IMPERFECT_GRAPHICS | GAMEFLAG_NO_COCKTAIL |
                                   GAMEFLAG_NO_SOUND | GAMEFLAG_IMPERFECT_SOUND;
// Stops the build if a flag changes its value or the set above gains or loses one.
static_assert(warning_flags == 0x7f8);

// Text built in a buffer of fixed size; what does not fit is dropped.
class TextBuffer {
public:
    // The size counts the terminating zero as a C buffer would, so it must be at least 1 and one
    // character fewer fits.
    explicit TextBuffer(size_t size) : size_(size) {}
    TextBuffer &operator<<(const char *text)
    {
        // The inner minimum keeps the unsigned subtraction from wrapping once the buffer is full.
        // With 2040 of 2048 used, 7 more characters are taken.
        text_.append(text, std::min(std::strlen(text), size_ - 1 - std::min(text_.size(), size_ - 1)));
        return *this;
    }
    void clear() { text_.clear(); }
    const char *c_str() const { return text_.c_str(); }

private:
    size_t size_;
    std::string text_;
};

void clear_screen(osd_bitmap *bitmap)
{
    fillbitmap(bitmap, ui_font_pens[0], nullptr);
    schedule_full_refresh();
}

void mute_and_dim()
{
    osd_sound_enable(0);
    osd_pause(1);
}

void undim_and_unmute()
{
    osd_pause(0);
    osd_sound_enable(1);
}

// The notice text with the game's description in place of the first %s.
// Every other character, a translation's included, is shown as it stands:
// a language file never chooses what a format does.
std::string insert_name(const char *text, const char *name)
{
    // For the name "Foo", "%s: 100%% of %s" becomes "Foo: 100% of %s". The name is copied without
    // being scanned, so a percent sign in it survives.
    std::string out;
    bool inserted = false;
    for (const char *p = text; *p; p++) {
        if (p[0] == '%' && p[1] == 's' && !inserted) {
            out += name;
            inserted = true;
            p++;
        } else if (p[0] == '%' && p[1] == '%') {
            out += '%';
            p++;
        } else {
            out += *p;
        }
    }
    return out;
}

// The "OK" wait of the start-up screens: O (or UI Left), then K (or UI
// Right). 1 when the user cancelled, or a signal asked the program to end
// (the break signal's CPU dump is printed here, while the machine exists).
int wait_for_ok()
{
    // Remembers the first key across frames, so the two need not be held together. One pass
    // accepts only one of them, which enforces the order.
    bool first_letter = false;
    for (;;) {
        frame_output();
        if (input_ui_pressed(IPT_UI_CANCEL) || startup_check_signals())
            return 1;
        if (!first_letter && (code_pressed_memory(KEYCODE_O) || input_ui_pressed(IPT_UI_LEFT)))
            first_letter = true;
        else if (first_letter && (code_pressed_memory(KEYCODE_K) || input_ui_pressed(IPT_UI_RIGHT)))
            return 0;
    }
}

void snapshot_step(osd_bitmap *bitmap)
{
    // The snapshot is attempted only on a key press, as the && ends at its left side otherwise.
    if (input_ui_pressed(IPT_UI_SNAPSHOT) && !save_screen_snapshot(bitmap))
        errorlog_write("The snapshot could not be written\n");
}

// The setup menu's turn: 1 when the user quits (UI Cancel with the menu closed).
int setup_menu_step(osd_bitmap *bitmap)
{
    // Cancel means quit only while the menu is closed; an open menu handles the key itself.
    if (!ui_setup_state) {
        if (input_ui_pressed(IPT_UI_CANCEL))
            return 1;
        if (input_ui_pressed(IPT_UI_CONFIGURE)) {
            ui_setup_state = -1;
            if (ui_osd_state) {
                ui_osd_state = 0;
                schedule_full_refresh();
            }
        }
    }
    // Also reached in the frame that opened the menu, with -1. The returned value is the next
    // state, and zero closes it.
    if (ui_setup_state)
        ui_setup_state = ui_setup_menu(bitmap, ui_setup_state);
    return 0;
}

void onscreen_display_step(osd_bitmap *bitmap)
{
    if (!ui_osd_state && input_ui_pressed(IPT_UI_ON_SCREEN_DISPLAY)) {
        ui_osd_state = -1;
        if (ui_setup_state) {
            ui_setup_state = 0;
            schedule_full_refresh();
        }
    }
    if (!ui_osd_state)
        return;
    if (ui_adjuster_count <= 0) {
        ui_osd_state = 0;
        return;
    }
    int current = ui_osd_state == -1 ? ui_osd_last : ui_osd_state - 1;
    // The remembered index may come from a game with more adjusters: 12 with a list of 10 becomes
    // 2.
    current %= ui_adjuster_count;
    int increment = 0;
    if (input_ui_pressed_repeat(IPT_UI_RIGHT, 8))
        increment = 1;
    else if (input_ui_pressed_repeat(IPT_UI_LEFT, 8))
        increment = -1;
    if (input_ui_pressed_repeat(IPT_UI_DOWN, 8))
        current = (current + 1) % ui_adjuster_count;
    // The count is added before the remainder is taken so that moving up from 0 gives the last
    // entry, not -1.
    if (input_ui_pressed_repeat(IPT_UI_UP, 8))
        current = (current + ui_adjuster_count - 1) % ui_adjuster_count;
    // Called after the selection has moved, so an increment in the same frame applies to the newly
    // chosen adjuster.
    ui_adjusters[current].adjust(bitmap, increment, ui_adjusters[current].arg);
    ui_osd_last = current;
    if (input_ui_pressed(IPT_UI_ON_SCREEN_DISPLAY)) {
        ui_osd_state = 0;
        schedule_full_refresh();
    } else {
        ui_osd_state = current + 1;
    }
}

// The position character of a newly pressed key: a letter or a digit of
// either row; 0 for any other code or none.
char position_key(InputCode code)
{
    // Relies on the key codes of letters, and of each row of digits, being consecutive and in
    // order.
    if (code >= KEYCODE_A && code <= KEYCODE_Z)
        return char('a' + (code - KEYCODE_A));
    if (code >= KEYCODE_0 && code <= KEYCODE_9)
        return char('0' + (code - KEYCODE_0));
    if (code >= KEYCODE_0_PAD && code <= KEYCODE_9_PAD)
        return char('0' + (code - KEYCODE_0_PAD));
    return 0;
}

void state_step(osd_bitmap *bitmap)
{
    int kind = 0;
    if (input_ui_pressed(IPT_UI_SAVE_STATE))
        kind = 1;
    // Tested second, so load wins if both keys are pressed in one frame.
    if (input_ui_pressed(IPT_UI_LOAD_STATE))
        kind = 2;
    if (!kind)
        return;
    mute_and_dim();
    char position = 0;
    // The game stands still here until a usable key, Cancel or a request to end. The last two
    // leave position at 0, which takes the cancelled branch below.
    while (!position) {
        ui_display_message(bitmap, kind == 1 ? "Select position to save to" : "Select position to load from");
        frame_output();
        if (input_ui_pressed(IPT_UI_CANCEL) || termination_pending())
            break;
        position = position_key(code_read_async());
    }
    undim_and_unmute();
    if (position) {
        if (kind == 1)
            ui_show_message("Save to position %c", position);
        else
            ui_show_message("Load from position %c", position);
        cpu_loadsave_schedule(kind, position);
    } else {
        ui_show_message(kind == 1 ? "Save cancelled" : "Load cancelled");
    }
}

// The pause: 1 when the user quits from inside it, or a signal asks the
// program to end.
int pause_step(osd_bitmap *bitmap)
{
    if (!ui_single_step && !input_ui_pressed(IPT_UI_PAUSE))
        return 0;
    // In single step the sound is still off and the picture dimmed from the previous pause, so
    // this is not repeated.
    if (!ui_single_step)
        mute_and_dim();
    while (!input_ui_pressed(IPT_UI_PAUSE)) {
        if (termination_pending())
            return 1;
        // The game does not advance here, so the picture is redrawn for menus and bars to go over
        // a fresh copy.
        if (!osd_skip_this_frame())
            draw_screen();
        snapshot_step(bitmap);
        if (setup_menu_step(bitmap))
            return 1;
        onscreen_display_step(bitmap);
        if (run_options.cheat)
            cheat_display_watches(bitmap);
        // The frame counter is not lowered during a pause, so a message stays up until the game
        // resumes.
        if (ui_message_frames > 0)
            ui_display_message(bitmap, ui_message_text);
        frame_output();
    }
    // Leaving the pause with Shift held lets one frame run, still muted, and ui_single_step brings
    // the next call straight back into the loop.
    if (code_pressed(KEYCODE_LSHIFT) || code_pressed(KEYCODE_RSHIFT)) {
        ui_single_step = true;
    } else {
        ui_single_step = false;
        undim_and_unmute();
    }
    return 0;
}

}  // namespace

int ui_frame(osd_bitmap *bitmap)
{
    snapshot_step(bitmap);
    if (run_options.cheat)
        cheat_update(bitmap);
    if (setup_menu_step(bitmap))
        return 1;
    onscreen_display_step(bitmap);
    if (input_ui_pressed(IPT_UI_RESET_MACHINE))
        machine_reset();
    state_step(bitmap);
    if (pause_step(bitmap))
        return 1;

    // The frame that brings the counter to zero still shows the message, then asks for a full
    // redraw to wipe it off.
    if (ui_message_frames > 0) {
        ui_display_message(bitmap, ui_message_text);
        if (--ui_message_frames == 0)
            schedule_full_refresh();
    }

    if (input_ui_pressed(IPT_UI_SHOW_PROFILER)) {
        ui_profiler_shown = !ui_profiler_shown;
        if (ui_profiler_shown) {
            profiler_start();
        } else {
            profiler_stop();
            schedule_full_refresh();
        }
    }
    if (ui_profiler_shown)
        profiler_show(bitmap);

    // The viewer holds the game up until it returns, so the sound is off meanwhile.
    if (input_ui_pressed(IPT_UI_SHOW_GFX)) {
        osd_sound_enable(0);
        ui_show_gfx(bitmap);
        osd_sound_enable(1);
    }
    return 0;
}

int ui_show_copyright(osd_bitmap *bitmap)
{
    const std::string text = std::string(ui_getstring(UI_copyright1)) + "\n\n" +
                             insert_name(ui_getstring(UI_copyright2), Machine->gamedrv->description) + "\n\n" +
                             ui_getstring(UI_copyright3);
    clear_screen(bitmap);
    ui_display_message_window(bitmap, text.c_str());
    if (wait_for_ok())
        return 1;
    clear_screen(bitmap);
    frame_output();
    return 0;
}

std::string ui_game_warnings_text()
{
    // An empty result tells ui_show_game_warnings that there is no screen to show.
    const GameDriver *game = Machine->gamedrv;
    if (!(game->flags & warning_flags))
        return {};
    TextBuffer text(2048);
    text << ui_getstring(UI_knownproblems) << "\n\n";
    static constexpr struct {
        uint32_t flag;
        int string;
    } problems[] = {
        {GAMEFLAG_IMPERFECT_COLORS, UI_imperfectcolors},     {GAMEFLAG_WRONG_COLORS, UI_wrongcolors},
        {GAMEFLAG_IMPERFECT_GRAPHICS, UI_imperfectgraphics}, {GAMEFLAG_IMPERFECT_SOUND, UI_imperfectsound},
        {GAMEFLAG_NO_SOUND, UI_nosound},                     {GAMEFLAG_NO_COCKTAIL, UI_nococktail},
    };
    for (const auto &p : problems)
        if (game->flags & p.flag)
            text << ui_getstring(p.string) << "\n";

    constexpr uint32_t broken = GAMEFLAG_NOT_WORKING | GAMEFLAG_UNEMULATED_PROTECTION;
    if (game->flags & broken) {
        // A game that does not work drops the heading and the lesser problems collected so far,
        // leaving only the message that matters.
        if (game->flags & GAMEFLAG_NOT_WORKING) {
            text.clear();
            text << ui_getstring(UI_brokengame) << "\n";
        }
        if (game->flags & GAMEFLAG_UNEMULATED_PROTECTION)
            text << ui_getstring(UI_brokenprotection) << "\n";
        // The working members of the family: the parent (or the game when
        // its parent is not a listed game) and its clones.
        const GameDriver *head = game->clone_of && gamedrv_is_listed(game->clone_of) ? game->clone_of : game;
        // The heading is written with the first working member found, so a family without one gets
        // no empty list.
        bool first = true;
        for (int i = 0; drivers[i]; i++) {
            const GameDriver *d = drivers[i];
            // The broken game is itself in the family and is passed over by its own flags.
            if ((d != head && d->clone_of != head) || (d->flags & broken))
                continue;
            if (first)
                text << "\n\n" << ui_getstring(UI_workingclones) << "\n\n";
            first = false;
            text << d->name << "\n";
        }
    }
    text << "\n\n" << ui_getstring(UI_typeok);
    // The return type makes a string of its own from the pointer, so it outlives the local buffer.
    return text.c_str();
}

int ui_show_game_warnings(osd_bitmap *bitmap)
{
    const std::string warnings = ui_game_warnings_text();
    if (!warnings.empty()) {
        clear_screen(bitmap);
        ui_display_message_window(bitmap, warnings.c_str());
        if (wait_for_ok())
            return 1;
    }

    clear_screen(bitmap);
    // Uses up key presses left from the previous screen, so that they do not act on the
    // information screen that follows.
    while (code_read_async() != CODE_NONE) {
        if (startup_check_signals())
            return 1;
    }
    // The information screen stays until its menu returns 0; a signal ends the wait early.
    while (ui_game_info_menu(bitmap, 0)) {
        if (startup_check_signals())
            return 1;
        frame_output();
    }
    clear_screen(bitmap);
    for (int i = 0; i < 4; i++)
        frame_output();
    return 0;
}

void init_user_interface()
{
    snapshot_counter = 0;
    ui_setup_menu_init();
    ui_setup_state = 0;
    // Reads the mixer's channel names and the CPU count, so both must be in place before this
    // call.
    ui_adjuster_list_init();
    ui_osd_state = 0;
    ui_single_step = false;
    ui_orientation_depth = 0;
}

// This is the raw state, which may be -1, so callers should test for non-zero and not for a
// positive value.
int ui_onscreen_display_active() { return ui_osd_state; }
int ui_setup_menu_active() { return ui_setup_state; }
