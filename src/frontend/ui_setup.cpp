// The setup menu opened over the game with the Config Menu key: the item
// list and its sub-menus (DIP switches, the general and the game's inputs
// with key-sequence recording, analog controls, bookkeeping, game
// information, history, the cheat menu, the Neo-Geo memory card, reset).
// Changes go straight into the input-port records and the default table,
// which the settings files save when the game stops.
#include "frontend/ui_setup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/options.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/input/inputtypes.h"
#include "core/lifecycle.h"
#include "core/scheduling/cpuexec.h"
#include "core/settings.h"
#include "frontend/cheat.h"
#include "frontend/datafile.h"
#include "frontend/ui_frame.h"
#include "frontend/ui_strings.h"
#include "frontend/ui_text.h"
#include "machine/neogeo.h"

// The card number the menu shows, kept within 0 to 999 by wrapping at both ends.
int memcard_menu_number;
// Outcome of the last card action, shown instead of the menu until Select clears it: 1 load
// failed, 2 loaded, 3 ejected, 4 created, 5 not created; 0 shows the menu.
int memcard_menu_status;

namespace {

// One line of the main list: string is the number for ui_getstring, kind the index into sub_menus.
struct SetupItem {
    int string;
    int kind;
};
std::vector<SetupItem> setup_items;
// Line and sub-menu state at the last closing, from which state -1 reopens the menu.
int remembered_item;
int remembered_state;
// Tells seq_read_async that its next call is the first of a recording; cleared after that call.
bool record_first;

bool cheats_on() { return run_options.cheat != 0; }

// A full redraw and the result: how every sub-menu leaves.
int leave(int result)
{
    schedule_full_refresh();
    return result;
}

// 0 on Cancel, -1 on Config Menu, else the line plus one.
int menu_result(int selected)
{
    if (input_ui_pressed(IPT_UI_CANCEL))
        return leave(0);
    if (input_ui_pressed(IPT_UI_CONFIGURE))
        return leave(-1);
    // Lines count from 0, but a returned 0 means closed, so the state holds the line plus one.
    return selected + 1;
}

int move(int selected, int total)
{
    if (input_ui_pressed_repeat(IPT_UI_DOWN, 8)) {
        selected = (selected + 1) % total;
        record_first = true;
    }
    if (input_ui_pressed_repeat(IPT_UI_UP, 8)) {
        // Adding total first keeps the left side of % from going negative.
        selected = (selected + total - 1) % total;
        record_first = true;
    }
    return selected;
}

bool visible_port(const InputPort &in)
{
    return !(in.type & IPF_UNUSED) && (!(in.type & IPF_CHEAT) || cheats_on());
}

bool neogeo_family(const GameDriver *game)
{
    // Looks at the parent and the parent's parent, not at the game itself. The comparison with
    // stop ends the walk if the parent names itself as its own parent.
    for (const GameDriver *d = game ? game->clone_of : nullptr, *stop = nullptr; d && d != stop; d = d->clone_of) {
        if (d->name && std::strcmp(d->name, "neogeo") == 0)
            return true;
        if (game->clone_of != d)
            break;  // the parent and the parent's parent only
        stop = d;
    }
    return false;
}

std::string return_line()
{
    // ui_display_scroll_text centres a row that starts with a tab, and does not print the tab.
    return std::string("\n\t") + ui_getstring(UI_lefthilight) + ui_getstring(4) + ui_getstring(UI_righthilight);
}

// ---- DIP switches ------------------------------------------------------------------------

int dip_switch_menu(osd_bitmap *bitmap, int state)
{
    // The list is rebuilt from the port records on each call, so nothing has to be kept between
    // frames except the line in the state.
    std::vector<InputPort *> switches;
    for (InputPort *in = Machine->input_ports; in && in->type != IPT_END; in++)
        if (IP_GET_KIND(in->type) == IPT_DIPSWITCH_NAME && input_port_name(in) && visible_port(*in))
            switches.push_back(in);
    // The extra line is the return entry, so the total is at least 1 even without switches.
    const int total = int(switches.size()) + 1;
    // The clamp covers a state that no longer fits the list, such as one past its end.
    int sel = move(std::clamp(state - 1, 0, total - 1), total);

    auto settings_of = [](InputPort *sw) {
        std::vector<InputPort *> out;
        // The settings of a switch follow it directly in the port table, and the first record of
        // another kind ends them.
        for (InputPort *s = sw + 1; IP_GET_KIND(s->type) == IPT_DIPSWITCH_SETTING; s++)
            out.push_back(s);
        return out;
    };
    auto usable = [](const InputPort *s) { return !(s->type & IPF_CHEAT) || cheats_on(); };
    // Finds the setting whose value the switch holds now, the first one if several share it; -1
    // when none matches.
    auto current_of = [](InputPort *sw, const std::vector<InputPort *> &settings) {
        for (size_t i = 0; i < settings.size(); i++)
            if (settings[i]->default_value == sw->default_value)
                return int(i);
        return -1;
    };

    if (sel < total - 1) {
        InputPort *sw = switches[sel];
        const auto settings = settings_of(sw);
        const int at = current_of(sw, settings);
        if (!settings.empty() && input_ui_pressed_repeat(IPT_UI_RIGHT, 8)) {
            // A value that matches no setting goes to the first one with Right and to the last one
            // with Left.
            const int next = at < 0 || at + 1 >= int(settings.size()) ? 0 : at + 1;
            // With cheats off, a setting marked as a cheat is not taken over. The mask limits the
            // stored value to the bits of this switch.
            if (usable(settings[next]))
                sw->default_value = uint16_t(settings[next]->default_value & sw->mask);
            schedule_full_refresh();
        } else if (!settings.empty() && input_ui_pressed_repeat(IPT_UI_LEFT, 8)) {
            if (at > 0)
                sw->default_value = uint16_t(settings[at - 1]->default_value & sw->mask);
            else if (at < 0)
                sw->default_value = uint16_t(settings.back()->default_value & sw->mask);
            schedule_full_refresh();
        }
    }
    if (input_ui_pressed(IPT_UI_SELECT) && sel == total - 1)
        return leave(0);

    std::vector<const char *> items, subs;
    int arrows = 0;
    for (size_t i = 0; i < switches.size(); i++) {
        InputPort *sw = switches[i];
        const auto settings = settings_of(sw);
        const int at = current_of(sw, settings);
        items.push_back(input_port_name(sw));
        // String 11 stands in when the value matches none of the settings.
        subs.push_back(at >= 0 ? input_port_name(settings[at]) : ui_getstring(11));
        if (int(i) == sel) {
            for (int k = 0; k < int(settings.size()); k++) {
                if (!usable(settings[k]))
                    continue;
                // Bit 1 says that a usable setting lies before the current one, bit 2 that one
                // lies after it; with no match both are set. On the first of three usable settings
                // the result is 2.
                if (at < 0 || k < at)
                    arrows |= 1;
                if (at < 0 || k > at)
                    arrows |= 2;
            }
        }
    }
    items.push_back(ui_getstring(4));
    subs.push_back(nullptr);
    // The null entry ends the item list; subs gets one too, so that both lists keep the same
    // length.
    items.push_back(nullptr);
    subs.push_back(nullptr);
    ui_display_menu(bitmap, items.data(), subs.data(), nullptr, sel, arrows);
    return menu_result(sel);
}

// ---- key sequences ------------------------------------------------------------------------

struct SeqLine {
    const char *name;
    // Points into the live table or port record, so a recording changes it in place and needs no
    // copying back.
    InputSeq *seq;
    bool own;  // the game's record has a sequence of its own
};

// Shared by both input menus and kept between frames, since a recording takes many calls of
// sequence_menu.
bool recording;

// The list of one of the two input menus, with recording on Select; a
// cancelled or empty recording leaves `fallback` in the sequence.
int sequence_menu(osd_bitmap *bitmap, int state, const std::vector<SeqLine> &lines, InputCode fallback)
{
    const int total = int(lines.size()) + 1;
    int sel = std::clamp(state - 1, 0, total - 1);
    // While recording, the line stays fixed and move is not called, because the cursor keys may be
    // part of the sequence.
    if (recording) {
        InputSeq *seq = lines[sel].seq;
        const int r = seq_read_async(seq, record_first);
        record_first = false;
        // A negative result means the recording still runs, 0 that it is finished, a positive one
        // that it was cancelled. A finished but empty sequence is treated like a cancelled one.
        if (r >= 0) {
            if (r > 0 || (*seq)[0] == CODE_NONE)
                seq_set_1(seq, fallback);
            recording = false;
            schedule_full_refresh();
        }
    } else {
        sel = move(sel, total);
        if (input_ui_pressed(IPT_UI_SELECT)) {
            if (sel == total - 1)
                return leave(0);
            // Reading begins with the next frame's call; record_first marks that one as the start
            // of a new sequence.
            seq_read_async_start();
            recording = true;
            record_first = true;
        }
    }

    // Sized in advance because subs keeps pointers into these strings: growing the vector could
    // move them and leave the pointers dangling.
    std::vector<std::string> texts(lines.size());
    std::vector<const char *> items, subs;
    std::vector<char> highlights;
    for (size_t i = 0; i < lines.size(); i++) {
        char name[100];
        seq_name(lines[i].seq, name, sizeof name - 4);
        // The line being recorded shows blanks instead of its old keys.
        texts[i] = recording && int(i) == sel ? "    " : name;
        items.push_back(lines[i].name);
        subs.push_back(texts[i].c_str());
        highlights.push_back(lines[i].own ? 1 : 0);
    }
    items.push_back(ui_getstring(4));
    subs.push_back(nullptr);
    highlights.push_back(0);
    items.push_back(nullptr);
    subs.push_back(nullptr);
    ui_display_menu(bitmap, items.data(), subs.data(), highlights.data(), sel, recording ? 3 : 0);
    // Skips menu_result, so that pressing Cancel or Config Menu during a recording does not close
    // the menu here.
    if (recording)
        return sel + 1;
    return menu_result(sel);
}

// Lists the default table, which applies to inputs without a sequence of their own. A cancelled or
// empty recording leaves the entry with no key at all, unlike in the game's menu, which falls back
// to the default.
int input_general_menu(osd_bitmap *bitmap, int state)
{
    std::vector<SeqLine> lines;
    for (InputPortDefault &d : inputport_defaults) {
        if (d.type == IPT_END)
            break;
        if (!d.name || IP_GET_KIND(d.type) == IPT_UNKNOWN || (d.type & IPF_UNUSED) ||
            ((d.type & IPF_CHEAT) && !cheats_on()))
            continue;
        lines.push_back({d.name, &d.seq, false});
    }
    return sequence_menu(bitmap, state, lines, CODE_NONE);
}

int input_game_menu(osd_bitmap *bitmap, int state)
{
    std::vector<SeqLine> lines;
    for (InputPort *in = Machine->input_ports; in && in->type != IPT_END; in++) {
        const char *name = input_port_name(in);
        // The test uses the resolved sequence: an input set to its default is listed if that
        // default has keys, and left out if it resolves to none.
        if (!name || IP_GET_KIND(in->type) == IPT_UNKNOWN || input_port_seq(in)[0][0] == CODE_NONE)
            continue;
        lines.push_back({name, &in->seq, in->seq[0] != CODE_DEFAULT});
    }
    // The line's own sequence is what Select records into; its text shows
    // what the default resolves to.
    return sequence_menu(bitmap, state, lines, CODE_DEFAULT);
}

// ---- analog controls ---------------------------------------------------------------------------

int analog_menu(osd_bitmap *bitmap, int state)
{
    std::vector<InputPort *> ports;
    for (InputPort *in = Machine->input_ports; in && in->type != IPT_END; in++)
        if (ipt_is_analog(in->type) && (!(in->type & IPF_CHEAT) || cheats_on()))
            ports.push_back(in);
    const int total = 3 * int(ports.size()) + 1;
    int sel = move(std::clamp(state - 1, 0, total - 1), total);
    if (sel < total - 1) {
        InputPort *in = ports[sel / 3];
        InputPort *ext = in + 1;  // the range row: sensitivity and key speed
        const int d = input_ui_pressed_repeat(IPT_UI_RIGHT, 8) ? 1 : input_ui_pressed_repeat(IPT_UI_LEFT, 8) ? -1 : 0;
        if (d) {
            switch (sel % 3) {
            case 0: {
                // The key speed lies in bits 16 to 23 of the range row. The clamp keeps it from
                // reaching 0 or spilling into the next byte, and the mask preserves the other
                // bits: speed 11 is stored as 0x0b0000.
                const int speed = std::clamp(IP_GET_DELTA(ext->type) + d, 1, 255);
                ext->type = (ext->type & ~0x00ff0000u) | (uint32_t(speed) << 16);
                break;
            }
            // A switch with two positions, so Left and Right both toggle it. The flag is in the
            // control's own record, not in the range row.
            case 1: in->type ^= IPF_REVERSE; break;
            default: {
                // The sensitivity lies in bits 8 to 15 of the range row, with the same limits as
                // the speed.
                const int sensitivity = std::clamp(IP_GET_SENSITIVITY(ext->type) + d, 1, 255);
                ext->type = (ext->type & ~0x0000ff00u) | (uint32_t(sensitivity) << 8);
                break;
            }
            }
        }
    }
    if (input_ui_pressed(IPT_UI_SELECT) && sel == total - 1)
        return leave(0);
    std::vector<std::string> names, values;
    // The three lines must come in the order of the cases above, since the line number alone
    // decides what a key changes.
    for (InputPort *in : ports) {
        const InputPort *ext = in + 1;
        names.push_back(std::string(input_port_name(in)) + " " + ui_getstring(61));
        values.push_back(std::to_string(IP_GET_DELTA(ext->type)));
        names.push_back(std::string(input_port_name(in)) + " " + ui_getstring(62));
        values.push_back(ui_getstring((in->type & IPF_REVERSE) ? 7 : 8));
        char pct[16];
        std::snprintf(pct, sizeof pct, "%3d%%", IP_GET_SENSITIVITY(ext->type));
        names.push_back(std::string(input_port_name(in)) + " " + ui_getstring(63));
        values.push_back(pct);
    }
    std::vector<const char *> items, subs;
    // Pointers are taken once both string lists are complete, because each further push_back could
    // move the strings.
    for (size_t i = 0; i < names.size(); i++) {
        items.push_back(names[i].c_str());
        subs.push_back(values[i].c_str());
    }
    items.push_back(ui_getstring(4));
    subs.push_back(nullptr);
    items.push_back(nullptr);
    subs.push_back(nullptr);
    ui_display_menu(bitmap, items.data(), subs.data(), nullptr, sel, sel < total - 1 ? 3 : 0);
    return menu_result(sel);
}

// ---- windows ---------------------------------------------------------------------------------

// A message window left with Select or Cancel (0), or Config Menu (-1).
int window(osd_bitmap *bitmap, const std::string &text)
{
    ui_display_message_window(bitmap, text.c_str());
    if (input_ui_pressed(IPT_UI_SELECT) || input_ui_pressed(IPT_UI_CANCEL))
        return leave(0);
    if (input_ui_pressed(IPT_UI_CONFIGURE))
        return leave(-1);
    // A window has no lines to choose from, so 1 merely means that it stays open.
    return 1;
}

// The text is built anew each frame, so the counters stay current while the window is open. It has
// no lines, so the state is ignored.
int bookkeeping_menu(osd_bitmap *bitmap, int)
{
    std::string text;
    char line[80];
    // The ticket line appears once at least one ticket was dispensed.
    if (dispensed_tickets) {
        std::snprintf(line, sizeof line, "%s: %d\n\n", ui_getstring(64), int(dispensed_tickets));
        text += line;
    }
    for (int slot = 0; slot < 4; slot++) {
        std::snprintf(line, sizeof line, "%s %c: ", ui_getstring(65), 'A' + slot);
        text += line;
        // A count of zero shows string 9 instead of a number.
        if (coin_count[slot])
            text += std::to_string(coin_count[slot]);
        else
            text += ui_getstring(9);
        if (coin_locked_out[slot])
            text += std::string(" ") + ui_getstring(66);
        text += "\n";
    }
    return window(bitmap, text + return_line());
}

// ui_setup_menu calls a sub-menu with a state other than 0, so the start-up form of the screen
// does not appear here.
int game_info_menu(osd_bitmap *bitmap, int state) { return ui_game_info_menu(bitmap, state); }

// ---- history ------------------------------------------------------------------------------

std::vector<char> history;
// First text row shown below the up arrow, or 0 for the top of the text without an arrow.
int history_scroll;
// Kept apart from the text, because an empty text is a valid result: testing for emptiness would
// load the history again on every frame.
bool history_loaded;

int history_menu(osd_bitmap *bitmap, int state)
{
    const int fw = Machine->uifontwidth, fh = Machine->uifontheight;
    // Three character widths stay free for the frame: a UI width of 320 and a font width of 6 give
    // 50 columns.
    const int columns = Machine->uiwidth / fw - 3;
    if (!history_loaded) {
        history_loaded = true;
        history_scroll = 0;
        history = ui_history_text(Machine->gamedrv, columns);
    }
    // A row takes one and a half font heights, and eight rows are left free: 240 pixels with font
    // height 8 give 19 - 8 = 11 lines.
    const int lines = (2 * Machine->uiheight - fh) / (3 * fh) - 8;
    int result = state;
    if (!history.empty()) {
        if (input_ui_pressed_repeat(IPT_UI_DOWN, 4))
            history_scroll = history_scroll == 0 ? 2 : history_scroll + 1;
        if (input_ui_pressed_repeat(IPT_UI_UP, 4))
            history_scroll = history_scroll == 2 ? 0 : std::max(0, history_scroll - 1);
        // The scroll position goes in by address, as the display limits it to the text and writes
        // it back. Down can therefore count on past the end without harm.
        ui_display_scroll_text(bitmap, &history_scroll, columns, std::max(lines, 1), history.data());
    } else {
        ui_display_message_window(bitmap, (std::string("\t") + ui_getstring(31) + "\n" + return_line()).c_str());
    }
    if (input_ui_pressed(IPT_UI_SELECT) || input_ui_pressed(IPT_UI_CANCEL))
        result = 0;
    if (input_ui_pressed(IPT_UI_CONFIGURE))
        result = -1;
    // Any way out drops the text and the flag, so the next opening loads the history again and
    // starts at its top.
    if (result <= 0) {
        history.clear();
        history_loaded = false;
        schedule_full_refresh();
    }
    return result;
}

// ---- memory card -----------------------------------------------------------------------------

int memcard_menu(osd_bitmap *bitmap, int state)
{
    // A pending result takes the place of the menu. Select clears it; other keys are not read
    // here, and the unchanged state brings back the same line.
    if (memcard_menu_status) {
        static constexpr int texts[] = {0, 71, 72, 73, 74, 75};
        std::string text = "\n";
        // The status is the index into texts, whose entry 0 is a filler; a status outside 1 to 5
        // shows string 77.
        if (memcard_menu_status >= 1 && memcard_menu_status <= 5)
            text += ui_getstring(texts[memcard_menu_status]);
        else
            text += ui_getstring(77);
        if (memcard_menu_status == 5)
            text += std::string("\n") + ui_getstring(76);
        text += "\n\n";
        ui_display_message_window(bitmap, text.c_str());
        if (input_ui_pressed(IPT_UI_SELECT)) {
            memcard_menu_status = 0;
            schedule_full_refresh();
        }
        return state;
    }
    constexpr int total = 5;
    int sel = move(std::clamp(state - 1, 0, total - 1), total);
    if (input_ui_pressed_repeat(IPT_UI_RIGHT, 8))
        memcard_menu_number = (memcard_menu_number + 1) % 1000;
    if (input_ui_pressed_repeat(IPT_UI_LEFT, 8))
        memcard_menu_number = (memcard_menu_number + 999) % 1000;
    if (input_ui_pressed(IPT_UI_SELECT)) {
        switch (sel) {
        case 0:
            // The old card goes first, whether or not the new one loads. The board's status and
            // number are set after a successful load only.
            neogeo_memcard_eject();
            if (neogeo_memcard_load(memcard_menu_number)) {
                neogeo_board.memcard_status = 1;
                neogeo_board.memcard_number = memcard_menu_number;
                memcard_menu_status = 2;
            } else {
                memcard_menu_status = 1;
            }
            break;
        case 1:
            neogeo_memcard_eject();
            memcard_menu_status = 3;
            break;
        // Creating a card leaves the board's status and number alone; using the new card takes a
        // separate load.
        case 2: memcard_menu_status = neogeo_memcard_create(memcard_menu_number) ? 4 : 5; break;
        case 3:
            // The flag is set before the reset is requested, and -1 closes the whole setup menu
            // instead of returning to its list.
            neogeo_board.memcard_manager = 1;
            machine_reset();
            return leave(-1);
        default: return leave(0);
        }
        // The three card actions arrive here. The menu is drawn once more in this frame; the
        // result message appears with the next call.
        schedule_full_refresh();
    }
    char load[80];
    std::snprintf(load, sizeof load, "%s %03d", ui_getstring(67), memcard_menu_number);
    const char *items[] = {load, ui_getstring(68), ui_getstring(69), ui_getstring(70), ui_getstring(4), nullptr};
    ui_display_menu(bitmap, items, nullptr, nullptr, sel, 0);
    return menu_result(sel);
}

int cheat_entry(osd_bitmap *bitmap, int state) { return cheat_menu(bitmap, state); }

using SubMenu = int (*)(osd_bitmap *, int);
// By item kind; kinds 4 (calibration, which this platform never asks for),
// 9 (reset) and 11 (return) have none.
constexpr SubMenu sub_menus[12] = {
    dip_switch_menu, input_general_menu, input_game_menu, analog_menu, nullptr, bookkeeping_menu,
    game_info_menu,  history_menu,       cheat_entry,     nullptr,     memcard_menu, nullptr,
};

// Applies the same test as analog_menu, so the item is offered exactly when that menu has a
// control to list.
bool has_analog_input()
{
    for (InputPort *in = Machine->input_ports; in && in->type != IPT_END; in++)
        if (ipt_is_analog(in->type) && (!(in->type & IPF_CHEAT) || cheats_on()))
            return true;
    return false;
}

}  // namespace

std::vector<char> ui_history_text(const GameDriver *game, int columns)
{
    // The text and its menu tail both fit the buffer: the history is read
    // into what is left after room for the tail.
    const std::string tail = return_line();
    // Filled with zeros, so whatever the loader writes is followed by one.
    std::vector<char> buffer(UI_HISTORY_BUFFER, 0);
    // Leaves room behind the history for the tail, its zero and one spare byte.
    const int room = UI_HISTORY_BUFFER - int(tail.size()) - 2;
    // A failure gives an empty vector, which history_menu answers with its message window.
    if (load_driver_history(game, buffer.data(), room) != 0)
        return {};
    buffer[size_t(room)] = 0;
    // Wrapped in place: the last blank before the column limit ends the line.
    char *line = buffer.data();
    // Runs until the rest fits on one line. The text is longer than columns inside the loop, so
    // reading up to line + columns stays within it.
    while (std::strlen(line) > size_t(columns)) {
        char *nl = std::strchr(line, '\n');
        // A line that already ends within the limit is kept; with 50 columns, a newline at offset
        // 50 ends a line of exactly 50 characters.
        if (nl && nl - line <= columns) {
            line = nl + 1;
            continue;
        }
        // Keeps the last blank found. Replacing it with a newline leaves the length unchanged, so
        // the room reserved for the tail still holds.
        char *blank = nullptr;
        for (char *p = line; p <= line + columns; p++)
            if (*p == ' ')
                blank = p;
        // No blank within reach ends the wrapping, and the rest stays as it is.
        if (!blank)
            break;
        *blank = '\n';
        line = blank + 1;
    }
    std::strcat(buffer.data(), tail.c_str());
    // Cuts the buffer down to the text and its zero.
    buffer.resize(std::strlen(buffer.data()) + 1);
    return buffer;
}

void ui_display_scroll_text(osd_bitmap *bitmap, int *scroll, int columns, int lines, const char *text)
{
    const int fw = Machine->uifontwidth, fh = Machine->uifontheight;
    std::vector<std::string> rows;
    // Splits the text at its newlines; an empty line becomes an empty row, while a newline at the
    // very end adds none.
    for (const char *p = text; *p;) {
        const char *nl = std::strchr(p, '\n');
        rows.emplace_back(p, nl ? size_t(nl - p) : std::strlen(p));
        if (!nl)
            break;
        p = nl + 1;
    }
    // The extra column gives half a character of margin on each side. Rows are one and a half font
    // heights apart with half a height left over: 11 lines at font height 8 make 136 pixels.
    const int width = (columns + 1) * fw;
    const int height = (3 * lines + 1) * fh / 2;
    const int left = (Machine->uiwidth - width) / 2, top = (Machine->uiheight - height) / 2;
    ui_draw_box(bitmap, left, top, width, height);
    if (*scroll)
        *scroll = std::max(0, std::min(*scroll, int(rows.size()) - lines + 1));
    // Counts text rows, while i counts lines of the box; an arrow uses up a line but no row.
    int row = *scroll;
    for (int i = 0; i < lines; i++) {
        const int y = top + (3 * i + 1) * fh / 2;
        if (i == 0 && *scroll) {
            ui_text(bitmap, ui_getstring(UI_uparrow), left + width / 2 - fw / 2, y);
            continue;
        }
        // The down arrow appears when at least two rows remain. A single remaining row is shown
        // itself, since it fits here.
        if (i == lines - 1 && row < int(rows.size()) - 1) {
            ui_text(bitmap, ui_getstring(UI_downarrow), left + width / 2 - fw / 2, y);
            break;
        }
        if (row >= int(rows.size()))
            break;
        const std::string &r = rows[size_t(row++)];
        // The leading tab asks for centring; it is neither printed nor counted in the width.
        if (!r.empty() && r[0] == '\t')
            ui_text(bitmap, r.c_str() + 1, left + (width - int(r.size() - 1) * fw) / 2, y);
        else
            ui_text(bitmap, r.c_str(), left + fw / 2, y);
    }
}

int ui_history_scroll() { return history_scroll; }

// Builds the list for the running game, whose ports and driver decide on some of the items, so
// Machine must be set up first. It also drops the remembered position, an unfinished recording and
// the loaded history.
void ui_setup_menu_init()
{
    setup_items.clear();
    // Each call gives the string number first, then the kind; the order of the calls is the order
    // on screen.
    auto add = [](int string, int kind) { setup_items.push_back({string, kind}); };
    add(49, 1);
    add(54, 2);
    add(50, 0);
    if (has_analog_input())
        add(51, 3);
    add(53, 5);
    add(55, 6);
    add(56, 7);
    if (cheats_on())
        add(59, 8);
    if (neogeo_family(Machine->gamedrv))
        add(60, 10);
    add(57, 9);
    add(58, 11);
    remembered_item = 0;
    remembered_state = 0;
    recording = false;
    history.clear();
    history_loaded = false;
}

int ui_setup_item_count() { return int(setup_items.size()); }
// The index is not checked and must be below ui_setup_item_count.
const char *ui_setup_item_text(int i) { return ui_getstring(setup_items[size_t(i)].string); }

int ui_setup_menu(osd_bitmap *bitmap, int state)
{
    if (setup_items.empty())
        ui_setup_menu_init();
    // Reopens where the menu was last closed, possibly inside a sub-menu. This must come before
    // the word is split, as -1 is no valid combination.
    if (state == -1)
        state = (remembered_item + 1) | (remembered_state << 12);
    const int total = int(setup_items.size());
    int sel = std::clamp((state & 0xfff) - 1, 0, total - 1);
    int sub = state >> 12;
    const int kind = setup_items[size_t(sel)].kind;
    if (sub) {
        // A kind without a function yields 0, which leads back to the list.
        const int r = sub_menus[kind] ? sub_menus[kind](bitmap, sub) : 0;
        // Config Menu inside a sub-menu closes everything at once and stores both parts of the
        // position for the next opening.
        if (r == -1) {
            remembered_item = sel;
            remembered_state = sub;
            schedule_full_refresh();
            return 0;
        }
        // A result of 0 returns to the main list with the same line selected; a positive one stays
        // in the sub-menu.
        sub = r > 0 ? r : 0;
        return (sel + 1) | (sub << 12);
    }
    // Reached only without an open sub-menu, so a key press moves one list and not both.
    sel = move(sel, total);
    std::vector<const char *> items;
    for (const SetupItem &item : setup_items)
        items.push_back(ui_getstring(item.string));
    items.push_back(nullptr);
    ui_display_menu(bitmap, items.data(), nullptr, nullptr, sel, 0);
    if (input_ui_pressed(IPT_UI_SELECT)) {
        switch (setup_items[size_t(sel)].kind) {
        // Leaves the switch and goes on to the end of the function, so a reset does not close the
        // menu by itself.
        case 9: machine_reset(); break;
        case 11:
            // The return item forgets the position, so the next opening starts at the first line;
            // Cancel and Config Menu below keep the line.
            remembered_item = 0;
            remembered_state = 0;
            return leave(0);
        default:
            schedule_full_refresh();
            // Opens the sub-menu with state 1, its first line; it is drawn from the next frame on.
            return (sel + 1) | (1 << 12);
        }
    }
    if (input_ui_pressed(IPT_UI_CANCEL) || input_ui_pressed(IPT_UI_CONFIGURE)) {
        remembered_item = sel;
        remembered_state = 0;
        return leave(0);
    }
    return sel + 1;
}
