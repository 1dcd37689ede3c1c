// The cheat menus drawn over the game, once per frame while the game stands
// still: switching cheats and choosing their values, the cheat list and
// editor, the memory searches and their results, the watches, help and the
// search options. Each menu takes its state (the selected line plus one)
// and returns the next one: 0 back to the parent, -1 the menu key.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/ui_message.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/input/inputtypes.h"
#include "core/lifecycle.h"
#include "core/memory/memory.h"
#include "core/scheduling/cpuintrf.h"
#include "frontend/cheat.h"
#include "frontend/ui_strings.h"
#include "frontend/ui_text.h"
#include "osd/osdepend.h"

// cheat_menu hands the whole frame to an open submenu and otherwise moves its own line and opens
// the next one; some submenus keep a child in the same way, in a file-level variable. A line menu
// clamps its selection, acts on the keys by changing cheat_table, cheat_search or cheat_watches
// directly, then builds a MenuLines from the result and draws it. A parent sets an index such as
// edit_cheat before its child runs, and the child closes when that index is out of range.
// cheat_menu_reset puts this navigation state back to its start, and cheat_menu raises
// cheat_menu_ran on every call.
bool cheat_menu_ran;

// Left and Right on the editor's name line step through these. cheat_edit_menu wraps its index
// with a literal 34, so a change of the count has to be made there too.
const char *const cheat_name_suggestions[34] = {
    "Infinite Lives", "Infinite Lives PL1", "Infinite Lives PL2", "Infinite Time", "Infinite Time PL1",
    "Infinite Time PL2", "Invincibility", "Invincibility PL1", "Invincibility PL2", "Infinite Energy",
    "Infinite Energy PL1", "Infinite Energy PL2", "Select next level", "Select current level", "Infinite Ammo",
    "Infinite Ammo PL1", "Infinite Ammo PL2", "Infinite Bombs", "Infinite Bombs PL1", "Infinite Bombs PL2",
    "Infinite Smart Bombs", "Infinite Smart Bombs PL1", "Infinite Smart Bombs PL2", "Select Score PL1",
    "Select Score PL2", "Drain all Energy Now! PL1", "Drain all Energy Now! PL2", "Watch me for good answer",
    "Infinite", "Always have", "Get", "Lose", "Finish this", "---> <ENTER> To Edit <---",
};

namespace {

// Activation-key names by standard keyboard code 0-104.
constexpr const char *key_names[105] = {
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T",
    "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "[0]", "[1]", "[2]", "[3]", "[4]", "[5]", "[6]", "[7]", "[8]", "[9]",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "ESC", "~", "-", "=", "BACKSPACE", "TAB", "[", "]", "ENTER", ":", "'", "\\", "\\", ",", ".", "/",
    "SPACE", "INS", "DEL", "HOME", "END", "PGUP", "PGDN", "LEFT", "RIGHT", "UP", "DOWN",
    "[/]", "[*]", "[-]", "[+]", "[DEL]", "[ENT]", "PTSCR", "PAUSE", "LSHIFT", "RSHIFT", "LCONTROL",
    "RCONTROL", "LALT", "RALT", "SCRLLK", "NUMLK", "CAPSLK", "LWIN", "RWIN", "MENU",
};

// Indexed by cheat_search.energy, which search_menu wraps with a literal 7. Reordering the names
// changes what the screen shows for the same stored value.
constexpr const char *compare_names[7] = {"E", "L", "G", "LE", "GE", "NE", "FE"};

// ---- held keys that repeat faster over time ------------------------------------------------------

struct Repeat {
    // The port type now held, or -1 for none.
    int key = -1;
    // The repeat interval given to input_ui_pressed_repeat; it shrinks while the key stays down.
    int speed = 0;
    // Calls left before the interval is halved.
    int count = 0;
};
// One record is shared by every key that goes through pressed. If two are held at once, each takes
// the record from the other and starts again at its own slow speed.
Repeat repeat;

// Call it once per frame for a key, since it counts calls as time. With speed 8 and count 80, the
// interval is 8 for the first 80 repeat calls, then 4 for 40, 2 for 20, and from then on 1, where
// std::max holds it. Letting go clears the record, so the next press starts slowly again.
bool pressed(int type, int speed, int count)
{
    if (seq_pressed(input_port_type_seq(type))) {
        if (repeat.key == type) {
            if (--repeat.count < 1) {
                repeat.speed = std::max(1, repeat.speed / 2);
                repeat.count = repeat.speed * 10;
            }
        } else {
            repeat = {type, speed, count};
        }
    } else if (repeat.key == type) {
        repeat.key = -1;
    }
    return input_ui_pressed_repeat(type, repeat.key == type ? repeat.speed : speed);
}

bool up() { return pressed(IPT_UI_UP, 8, 80); }
bool down() { return pressed(IPT_UI_DOWN, 8, 80); }
bool left() { return pressed(IPT_UI_LEFT, 5, 50); }
bool right() { return pressed(IPT_UI_RIGHT, 5, 50); }
bool shift_held() { return code_pressed(KEYCODE_LSHIFT) || code_pressed(KEYCODE_RSHIFT); }

// The common end of a menu's frame: 0 on Cancel, -1 on the menu key, else
// the selected line plus one; a full redraw when the menu closes.
int menu_result(int selected)
{
    int result = selected + 1;
    if (input_ui_pressed(IPT_UI_CANCEL))
        result = 0;
    // Tested after Cancel, so the menu key wins when both are pressed in one frame.
    if (input_ui_pressed(IPT_UI_CONFIGURE))
        result = -1;
    if (result <= 0)
        schedule_full_refresh();
    return result;
}

int closed()
{
    schedule_full_refresh();
    return 0;
}

// A menu of lines built per frame; texts are kept until drawn.
struct MenuLines {
    std::vector<std::string> items, subs;
    std::vector<bool> has_sub;
    void add(std::string item) { add(std::move(item), "", false); }
    void add(std::string item, std::string sub, bool with_sub = true)
    {
        items.push_back(std::move(item));
        subs.push_back(std::move(sub));
        has_sub.push_back(with_sub);
    }
    int size() const { return int(items.size()); }
    void draw(osd_bitmap *bitmap, int selected, int arrows = 0) const
    {
        // These hold bare pointers into items and subs, so they are collected after the last add
        // and used before the MenuLines goes away.
        std::vector<const char *> i, s;
        bool any = false;
        for (int n = 0; n < size(); n++) {
            i.push_back(items[n].c_str());
            // A null entry means the line has no right-hand text at all, which differs from an
            // empty string added with with_sub set.
            s.push_back(has_sub[n] ? subs[n].c_str() : nullptr);
            any = any || has_sub[n];
        }
        i.push_back(nullptr);
        s.push_back(nullptr);
        // When no line has a right-hand text the whole second column is passed as null, and arrows
        // are dropped when the selected line has nothing to adjust.
        ui_display_menu(bitmap, i.data(), any ? s.data() : nullptr, nullptr, selected,
                        selected < size() && has_sub[selected] ? arrows : 0);
    }
};

std::string format(const char *fmt, auto... args)
{
    // Longer results are cut to 299 characters by snprintf. The arguments go through C varargs, so
    // strings must be passed as char pointers and not as std::string.
    char text[300];
    std::snprintf(text, sizeof text, fmt, args...);
    return text;
}

int clamp_selection(int state, int total) { return std::clamp(state - 1, 0, std::max(total - 1, 0)); }

// UI Up and Down, cyclic.
int step_selection(int sel, int total)
{
    if (up())
        sel = (sel + total - 1) % total;
    if (down())
        sel = (sel + 1) % total;
    return sel;
}

// The next CPU in the direction, skipping sound CPUs while sound runs.
int step_cpu(int cpu, int direction)
{
    if (totalcpu <= 0)
        return 0;
    // The last try lands on the starting CPU again, so the loop ends even if every CPU is skipped,
    // and the CPU then stays as it was. With three CPUs and a sound CPU at 1, stepping up from 0
    // gives 2 while the sample rate is nonzero.
    for (int tries = 0; tries < totalcpu; tries++) {
        cpu = (cpu + direction + totalcpu) % totalcpu;
        const bool audio = Machine->drv && (Machine->drv->cpu[cpu].cpu_type & CPU_AUDIO_CPU);
        if (!audio || Machine->sample_rate == 0)
            return cpu;
    }
    return cpu;
}

const char *return_text() { return ui_getstring(5); }

bool is_value_select(const CheatEntry &c) { return c.flags & (CHEAT_VALUE_SELECT | CHEAT_VALUE_BCD); }

// Looks at the low two hex digits and ignores higher bits: 0x19 passes, 0x1A does not.
bool bcd_digits(int v) { return (v & 0x0f) <= 9 && ((v >> 4) & 0x0f) <= 9; }

// ---- Enable/Disable, the value window and the comment window -----------------------------------------

struct ValueWindow {
    int cheat = -1;
    // The value being chosen. It reaches the cheat only on Select, so Cancel leaves the cheat's
    // own data as it was.
    int value = 0;
};
ValueWindow value_window;

void open_value_window(int cheat)
{
    value_window = {cheat, cheat_table[cheat].subs[0].data};
}

}  // namespace

int cheat_value_menu(osd_bitmap *bitmap, int)
{
    const int index = value_window.cheat;
    // The index is kept between frames while the table can change, so it is checked again before
    // use.
    if (index < 0 || index >= int(cheat_table.size()))
        return closed();
    CheatEntry &cheat = cheat_table[index];
    SubCheat &first = cheat.subs[0];
    const bool bcd = cheat.flags & CHEAT_VALUE_BCD;
    auto step = [&](int direction) {
        int v = value_window.value;
        // A plain value moves one step. A BCD value keeps moving past codes that are not decimal
        // digits, so 0x09 goes up to 0x10; the bound of 999 ends the loop if the range from min to
        // max holds no such value.
        for (int tries = 0; tries < (bcd ? 999 : 1); tries++) {
            v += direction;
            if (v > first.max)
                v = first.min;
            if (v < first.min)
                v = first.max;
            if (!bcd || bcd_digits(v))
                break;
        }
        value_window.value = v;
    };
    if (right())
        step(1);
    if (left())
        step(-1);

    int shown = value_window.value;
    // Only the number on screen is raised; the stored value stays one lower.
    if (cheat.flags & CHEAT_PLUS_ONE) {
        shown++;
        // The added one can break the decimal form, so the shown value runs on to the next valid
        // one: 0x09 becomes 0x0A and then 0x10. For 0x99 the loop stops at 0x100, which prints as
        // 100.
        if (bcd)
            while (!bcd_digits(shown) && shown < 0x100)
                shown++;
    }
    std::string text = std::string("\t") + ui_getstring(129) + "\n\t" +
                       (bcd ? format("%.2X", shown) : format("%.2X (%d)", shown, shown)) + "\n\t" +
                       ui_getstring(UI_lefthilight) + ui_getstring(10) + ui_getstring(UI_righthilight);
    ui_display_message_window(bitmap, text.c_str());

    if (input_ui_pressed(IPT_UI_SELECT)) {
        // The data is written before cheat_activate, so the cheat is switched on with the chosen
        // value already in place.
        first.data = uint8_t(value_window.value);
        cheat_activate(index, 1);
        cheats_enabled = 1;
        return closed();
    }
    // The menu key closes just this window here, because closed returns 0 and not -1.
    if (input_ui_pressed(IPT_UI_CANCEL) || input_ui_pressed(IPT_UI_CONFIGURE))
        return closed();
    return 1;
}

namespace {

int comment_cheat = -1;

}  // namespace

int cheat_comment_window(osd_bitmap *bitmap, int)
{
    if (comment_cheat < 0 || comment_cheat >= int(cheat_table.size()))
        return closed();
    const CheatEntry &cheat = cheat_table[comment_cheat];
    const std::string text = std::string("\t") + ui_getstring(93) + "\n\t" + cheat.name + "\n\n" + cheat.comment +
                             "\n\t" + ui_getstring(UI_lefthilight) + return_text() + ui_getstring(UI_righthilight);
    ui_display_message_window(bitmap, text.c_str());
    if (input_ui_pressed(IPT_UI_SELECT) || input_ui_pressed(IPT_UI_CANCEL) || input_ui_pressed(IPT_UI_CONFIGURE))
        return closed();
    return 1;
}

namespace {

// The lines a menu shows at once (as ui_display_menu lays them out).
int screenful(int total)
{
    // A menu line takes one and a half font heights, and one line is left out. A height of 240
    // with an 8 pixel font gives 240 / 12 - 1 = 19 lines.
    const int visible = Machine->uiheight / (3 * Machine->uifontheight / 2) - 1;
    return std::max(1, std::min(visible, total));
}

int enable_child;  // 0 none, 1 the value window, 2 the comment window

}  // namespace

int cheat_enable_menu(osd_bitmap *bitmap, int state)
{
    // The child has the frame to itself, including the one in which it closes, so the key that
    // closed it is not read again by the list. Returning state unchanged keeps the selected line.
    if (enable_child) {
        const int r = enable_child == 1 ? cheat_value_menu(bitmap, 1) : cheat_comment_window(bitmap, 1);
        if (r <= 0)
            enable_child = 0;
        return state;
    }
    const int count = int(cheat_table.size());
    const int total = count + 1;
    int sel = clamp_selection(state, total);
    auto comment_at = [&](int i) { return i < count && (cheat_table[i].flags & CHEAT_COMMENT); };
    // Moves off comment lines, which cannot be selected. The return line at index count is never
    // one of them, so there is always a line to stop at.
    auto skip = [&](int direction) {
        for (int tries = 0; tries < total && comment_at(sel); tries++)
            sel = (sel + direction + total) % total;
    };
    if (up()) {
        sel = (sel + total - 1) % total;
        skip(-1);
    }
    if (down()) {
        sel = (sel + 1) % total;
        skip(1);
    }
    if (pressed(IPT_UI_PAN_UP, 8, 80)) {
        // Paging stops at the ends instead of wrapping. The skip then runs the opposite way, so a
        // comment at the very top leads down to the next line and not round to the bottom.
        sel = std::max(0, sel - screenful(total));
        skip(1);
    }
    if (pressed(IPT_UI_PAN_DOWN, 8, 80)) {
        sel = std::min(total - 1, sel + screenful(total));
        skip(-1);
    }
    // Covers the frames without movement: the menu may open on a comment line, or the table may
    // have changed under the selection.
    skip(1);

    if (sel < count) {
        CheatEntry &cheat = cheat_table[sel];
        const bool adjustable = !(cheat.flags & (CHEAT_COMMENT | CHEAT_ONE_SHOT));
        if (adjustable && (left() || right())) {
            // An active cheat is switched off at once, and a plain one is toggled. A value cheat
            // that is off needs its value first, so the window opens and does the activation
            // itself.
            if (!is_value_select(cheat) || (cheat.flags & CHEAT_ACTIVE)) {
                cheat_activate(sel, !(cheat.flags & CHEAT_ACTIVE));
                cheats_enabled = 1;
            } else {
                open_value_window(sel);
                enable_child = 1;
            }
        }
        if (pressed(IPT_UI_SAVE_CHEAT, 8, 80))
            cheat_save(sel);
        if (pressed(IPT_UI_WATCH_VALUE, 8, 80))
            cheat_add_watches(sel);
    }
    if (input_ui_pressed(IPT_UI_SELECT)) {
        if (sel == count)
            return closed();
        CheatEntry &cheat = cheat_table[sel];
        // Shift with Select shows the comment, if there is one, and never activates the cheat.
        // One-shot cheats ignore Left and Right above, so a plain Select is how they are run.
        if (shift_held()) {
            if (!cheat.comment.empty()) {
                comment_cheat = sel;
                enable_child = 2;
            }
        } else if (is_value_select(cheat)) {
            open_value_window(sel);
            enable_child = 1;
        } else {
            cheat_activate(sel, 1);
            cheats_enabled = 1;
        }
    }

    MenuLines lines;
    for (const CheatEntry &cheat : cheat_table) {
        // The plus sign marks a cheat whose comment Shift and Select will show.
        std::string name = (cheat.comment.empty() ? "" : "+") + cheat.name;
        if (cheat.flags & CHEAT_COMMENT)
            lines.add(name);
        else if (cheat.flags & CHEAT_ONE_SHOT)
            lines.add(name, ui_getstring(99));
        else
            lines.add(name, ui_getstring((cheat.flags & CHEAT_ACTIVE) ? 7 : 8));
    }
    lines.add(return_text());
    // In the frame that opens a window the list is no longer drawn; the window draws itself from
    // the next frame on.
    if (!enable_child)
        lines.draw(bitmap, sel, 3);
    return menu_result(sel);
}

namespace {

// ---- the cheat list and the editor -------------------------------------------------------------

int edit_cheat = -1;
// Keeps its place between cheats. From 0, the first Right offers entry 1 and the first Left entry
// 33.
int name_suggestion = 0;
// Shared by the cheat editor and the watch editor. While it is set, Up, Down, Left and Right do
// nothing in them and typed keys go to the selected line.
bool text_entry = false;

void end_text_entry()
{
    if (text_entry)
        osd_readkey_unicode(1);
    text_entry = false;
}

// A menu's result; leaving it ends any text entry.
int result_ending_entry(int selected)
{
    const int r = menu_result(selected);
    // The flag outlives the menu, so without this the next editor opened would start in the middle
    // of a text entry.
    if (r <= 0)
        end_text_entry();
    return r;
}

// Passes the frame to an open child menu (a nonzero state); true while one
// is open, and the child's state 0 once it has closed.
bool child_step(int &child, int (*menu)(osd_bitmap *, int), osd_bitmap *bitmap)
{
    if (!child)
        return false;
    const int r = menu(bitmap, child);
    // A child's -1 is stored as 0 too, so the menu key in a child goes back one level and does not
    // close the parent.
    child = r > 0 ? r : 0;
    return true;
}

// Printable characters typed go to the text, backspace takes the last away.
void type_into(std::string &text, size_t limit)
{
    // Reads until no key is left, so several keys typed within one frame are all taken. Once the
    // text has reached limit, further characters are read and dropped.
    for (int c; (c = osd_readkey_unicode(0)) != 0;) {
        if (c == 8) {
            if (!text.empty())
                text.pop_back();
        } else if (c >= 0x20 && c < 0x7f && text.size() < limit) {
            text += char(c);
        }
    }
}

void type_hex(uint32_t &address, int cpu)
{
    const int digit = code_read_hex_async();
    // The digit enters from the right and the mask drops what no longer fits. On a CPU with the
    // mask 0xFFFF, typing 5 after 0x1234 gives 0x2345.
    if (digit >= 0)
        address = ((address << 4) | uint32_t(digit)) & cpunum_address_mask(cpu);
}

}  // namespace

int cheat_edit_menu(osd_bitmap *bitmap, int state)
{
    if (edit_cheat < 0 || edit_cheat >= int(cheat_table.size())) {
        end_text_entry();
        return closed();
    }
    CheatEntry &cheat = cheat_table[edit_cheat];
    const int subs = int(cheat.subs.size());
    const int total = 3 + 4 * subs + 1;
    int sel = clamp_selection(state, total);
    const int sub_index = sel >= 3 && sel < total - 1 ? (sel - 3) / 4 : -1;
    const int field = sub_index >= 0 ? (sel - 3) % 4 : -1;  // 0 CPU, 1 address, 2 value, 3 type

    if (text_entry) {
        // The key line waits for a single key press. Cancel here clears the key to -1, and any
        // code other than Enter becomes the new key.
        if (sel == 2) {
            if (input_ui_pressed(IPT_UI_CANCEL)) {
                cheat.key = -1;
                text_entry = false;
            } else if (const InputCode code = code_read_async(); code != CODE_NONE && code != KEYCODE_ENTER) {
                cheat.key = int32_t(code);
                text_entry = false;
            }
            // The result is dropped on purpose of the entry's rule that Enter neither ends it nor
            // becomes the key.
            input_ui_pressed(IPT_UI_SELECT);
        } else {
            if (sel == 0)
                type_into(cheat.name, 255);
            else if (sel == 1)
                type_into(cheat.comment, 255);
            else if (field == 1)
                type_hex(cheat.subs[sub_index].address, cheat.subs[sub_index].cpu);
            if (input_ui_pressed(IPT_UI_SELECT))
                end_text_entry();
        }
    } else {
        sel = step_selection(sel, total);
        // Worked out again because step_selection may just have moved to another subcheat or
        // field.
        const int s = sel >= 3 && sel < total - 1 ? (sel - 3) / 4 : -1;
        const int f = s >= 0 ? (sel - 3) % 4 : -1;
        const int direction = right() ? 1 : left() ? -1 : 0;
        if (direction && sel == 0) {
            name_suggestion = (name_suggestion + direction + 34) % 34;
            cheat.name = cheat_name_suggestions[name_suggestion];
        } else if (direction && s >= 0) {
            SubCheat &sub = cheat.subs[s];
            const bool alt = code_pressed(KEYCODE_LALT) || code_pressed(KEYCODE_RALT);
            switch (f) {
            case 0:
                sub.cpu = step_cpu(sub.cpu, direction);
                // The new CPU may have a smaller address space, so the old address is cut to fit
                // it.
                sub.address &= cpunum_address_mask(sub.cpu);
                break;
            case 1:
                // A step down is added as a large unsigned number and the mask brings it back into
                // range, so with the mask 0xFFFF one step below 0 is 0xFFFF.
                sub.address = (sub.address + uint32_t(direction * (alt ? 256 : 1))) & cpunum_address_mask(sub.cpu);
                break;
            case 2: {
                // Must pick the same field as the drawing code below, which shows max for
                // value-select subcheats. The cast wraps the byte, so 0xFF plus 1 is 0.
                uint8_t &v = (sub.flags & SUB_VALUE_SELECT) ? sub.max : sub.data;
                v = uint8_t(v + direction * (code_pressed(KEYCODE_LALT) ? 16 : 1));
                break;
            }
            default: {
                // The literal 47 has to match the number of entries in cheat_types. A type that is
                // not in the list gives at == n, and either direction then starts at the first
                // entry.
                const int *types = cheat_types, n = 47;
                const int at = int(std::find(types, types + n, sub.type) - types);
                const int next = at == n ? 0 : (at + direction + n) % n;
                // The maximum of a value-select type is its value again, so
                // a change of type keeps it.
                if (sub.flags & SUB_VALUE_SELECT)
                    sub.data = sub.max;
                cheat_set_type(sub, types[next], edit_cheat);
                break;
            }
            }
        }
        // On the lines that belong to no subcheat, Add inserts at the end and Delete takes the
        // last one.
        if (pressed(IPT_UI_ADD_CHEAT, 8, 80))
            subcheat_insert_new(edit_cheat, s >= 0 ? s : subs);
        // One subcheat must remain, since the value window reads and writes subs[0] without
        // checking.
        if (pressed(IPT_UI_DELETE_CHEAT, 8, 80) && subs > 1)
            subcheat_delete(edit_cheat, s >= 0 ? s : subs - 1);
        if (pressed(IPT_UI_SAVE_CHEAT, 8, 80))
            cheat_save(edit_cheat);
        if (pressed(IPT_UI_WATCH_VALUE, 8, 80))
            cheat_add_watches(edit_cheat);
        if (input_ui_pressed(IPT_UI_SELECT)) {
            if (sel == total - 1)
                return closed();
            // Name, comment, key and address can be typed; the other fields change with Left and
            // Right alone.
            if (sel <= 2 || f == 1) {
                text_entry = true;
                if (sel == 2)
                    code_read_async();  // the Enter that opened the entry
            }
        }
    }

    // Adding or deleting a subcheat moves the total by four lines, so the count is taken again and
    // the selection pulled back before drawing.
    CheatEntry &shown = cheat_table[edit_cheat];
    const int shown_total = 3 + 4 * int(shown.subs.size()) + 1;
    sel = std::min(sel, shown_total - 1);
    MenuLines lines;
    lines.add(ui_getstring(94), shown.name);
    lines.add(ui_getstring(95), shown.comment.empty() ? ui_getstring(12) : shown.comment);
    lines.add(ui_getstring(96), cheat_key_name(shown.key));
    for (const SubCheat &sub : shown.subs) {
        lines.add(ui_getstring(13), format("%d", sub.cpu));
        lines.add(ui_getstring(14), format("%.*X", cheat_address_digits(sub.cpu), sub.address));
        const bool max = sub.flags & SUB_VALUE_SELECT;
        const int v = max ? sub.max : sub.data;
        lines.add(ui_getstring(max ? 98 : 15), format("%.2X (%d)", v, v));
        lines.add(ui_getstring(97), format("%d", sub.type));
    }
    lines.add(return_text());
    lines.draw(bitmap, sel, 3);
    // While a key is awaited the frame ends before menu_result, so neither Cancel nor the menu key
    // can close the editor.
    if (text_entry && sel == 2)
        return sel + 1;
    return result_ending_entry(sel);
}

namespace {

int edit_list_child;

}  // namespace

int cheat_edit_list_menu(osd_bitmap *bitmap, int state)
{
    if (child_step(edit_list_child, cheat_edit_menu, bitmap))
        return state;
    const int count = int(cheat_table.size());
    const int total = count + 1;
    int sel = clamp_selection(state, total);
    sel = step_selection(sel, total);
    // On the return line sel equals the number of cheats, so the new cheat goes to the end of the
    // table.
    if (pressed(IPT_UI_ADD_CHEAT, 8, 80))
        cheat_insert_new(sel);
    if (pressed(IPT_UI_DELETE_CHEAT, 4, 40) && sel < count)
        cheat_delete(sel);
    if (sel < int(cheat_table.size())) {
        if (pressed(IPT_UI_SAVE_CHEAT, 8, 80))
            cheat_save(sel);
        if (pressed(IPT_UI_WATCH_VALUE, 8, 80))
            cheat_add_watches(sel);
    }
    // The keys above may have added or removed a cheat. From here on the old total would put the
    // return line in the wrong place.
    const int now_total = int(cheat_table.size()) + 1;
    sel = std::min(sel, now_total - 1);
    if (input_ui_pressed(IPT_UI_SELECT)) {
        if (sel == now_total - 1)
            return closed();
        // Stores the index and not a pointer, as the table may move its entries when it grows. The
        // editor itself first runs in the next frame.
        edit_cheat = sel;
        edit_list_child = 1;
    }
    MenuLines lines;
    for (const CheatEntry &cheat : cheat_table)
        lines.add(cheat.name.empty() ? ui_getstring(12) : cheat.name);
    lines.add(return_text());
    lines.draw(bitmap, sel);
    return menu_result(sel);
}

namespace {

// ---- searches ---------------------------------------------------------------------------

void search_lines(MenuLines &lines, bool continuing)
{
    const CheatSearch &s = cheat_search;
    lines.add(ui_getstring(13), format("%d", s.cpu));
    lines.add(ui_getstring(112), format("%.2X (%d)", s.lives, s.lives));
    if (continuing) {
        lines.add(ui_getstring(113), format("%+d", s.timer_step));
        lines.add(ui_getstring(114), compare_names[s.energy]);
        lines.add(ui_getstring(115), s.status_ne ? "NE" : "E");
        lines.add(ui_getstring(116), s.sure_ne ? "NE" : "E");
    } else {
        // A new search has nothing earlier to compare with on these four lines, so they show no
        // setting, and search_menu ignores Left and Right on them.
        for (int i = 113; i <= 116; i++)
            lines.add(ui_getstring(i));
    }
    lines.add(return_text());
}

int search_menu(osd_bitmap *bitmap, int state, bool continuing)
{
    constexpr int total = 7;
    int sel = clamp_selection(state, total);
    sel = step_selection(sel, total);
    const int direction = right() ? 1 : left() ? -1 : 0;
    CheatSearch &s = cheat_search;
    if (direction) {
        switch (sel) {
        case 0:
            s.cpu = step_cpu(s.cpu, direction);
            // The memory areas belong to a CPU, so they are chosen again whenever it changes.
            cheat_select_memory_areas(s.cpu);
            break;
        case 1: s.lives = (s.lives + direction + 256) % 256; break;
        // Stops at both ends, unlike the byte above, which wraps from 255 to 0.
        case 2: if (continuing) s.timer_step = std::clamp(s.timer_step + direction, -255, 255); break;
        case 3: if (continuing) s.energy = (s.energy + direction + 7) % 7; break;
        // Cycles through the seven comparisons. The two lines after it are set by direction, Right
        // for NE and Left for E, so repeating a key changes nothing.
        case 4: if (continuing) s.status_ne = direction > 0; break;
        case 5: if (continuing) s.sure_ne = direction > 0; break;
        default: break;
        }
    }
    if (input_ui_pressed(IPT_UI_SELECT)) {
        if (sel == total - 1)
            return closed();
        if (sel >= 1) {
            if (continuing)
                cheat_search_continue(sel - 1, shift_held());
            else
                cheat_search_start(sel - 1, shift_held());
            return closed();
        }
    }
    MenuLines lines;
    search_lines(lines, continuing);
    lines.draw(bitmap, sel, 3);
    return menu_result(sel);
}

}  // namespace

int cheat_search_start_menu(osd_bitmap *bitmap, int state) { return search_menu(bitmap, state, false); }

int cheat_search_continue_menu(osd_bitmap *bitmap, int state) { return search_menu(bitmap, state, true); }

namespace {


}  // namespace

int cheat_search_results_menu(osd_bitmap *bitmap, int state)
{
    // Fetched afresh each frame, up to the limit, so the list follows the state of the search.
    std::vector<CheatCandidate> found = cheat_search_candidates(MAX_SEARCH_RESULTS);
    const int total = int(found.size()) + 1;
    int sel = clamp_selection(state, total);
    sel = step_selection(sel, total);
    if (sel < int(found.size())) {
        if (pressed(IPT_UI_WATCH_VALUE, 8, 80))
            cheat_add_watch(-1, found[sel].address, cheat_search.cpu);
        if (pressed(IPT_UI_ADD_CHEAT, 8, 80))
            cheat_add_search_result(found[sel]);
        if (pressed(IPT_UI_DELETE_CHEAT, 6, 60)) {
            cheat_search_drop(found[sel].address);
            // found is a copy, so it is fetched again after a drop. If the last candidate went,
            // the selection falls on the return line.
            found = cheat_search_candidates(MAX_SEARCH_RESULTS);
            sel = std::min(sel, int(found.size()));
        }
    }
    if (input_ui_pressed(IPT_UI_SELECT) && sel == int(found.size()))
        return closed();
    MenuLines lines;
    const int digits = cheat_address_digits(cheat_search.cpu);
    for (const CheatCandidate &c : found)
        lines.add(format("%.*X = %.2X %.2X", digits, c.address, c.start, c.last));
    lines.add(return_text());
    lines.draw(bitmap, sel);
    return menu_result(sel);
}

namespace {

// ---- watches -------------------------------------------------------------------------------

int edit_watch = -1;

void note_watches_in_use()
{
    // A slot with a byte count of 0 is free.
    watches_in_use = std::any_of(std::begin(cheat_watches), std::end(cheat_watches),
                                 [](const CheatWatch &w) { return w.bytes != 0; });
}

// The Save, Add and Delete keys on one watch.
void watch_keys(int slot, bool delete_all)
{
    if (pressed(IPT_UI_SAVE_CHEAT, 8, 80))
        cheat_save_watch(slot);
    if (pressed(IPT_UI_ADD_CHEAT, 8, 80))
        cheat_add_from_watch(slot);
    if (pressed(IPT_UI_DELETE_CHEAT, 4, 40)) {
        // Reached from the watch list with Shift held; the watch editor always passes false and
        // frees its own slot alone.
        if (delete_all)
            for (int i = 0; i < MAX_WATCHES; i++)
                cheat_free_watch(i);
        else
            cheat_free_watch(slot);
    }
}

}  // namespace

int cheat_watch_menu(osd_bitmap *bitmap, int state)
{
    if (edit_watch < 0 || edit_watch >= MAX_WATCHES)
        return closed();
    CheatWatch &w = cheat_watches[edit_watch];
    constexpr int total = 9;
    int sel = clamp_selection(state, total);
    if (text_entry) {
        if (sel == 1) {
            uint32_t a = w.address;
            type_hex(a, w.cpu);
            w.address = a;
        } else {
            type_into(w.label, MAX_WATCH_LABEL);
        }
        if (input_ui_pressed(IPT_UI_SELECT))
            end_text_entry();
    } else {
        sel = step_selection(sel, total);
        const int d = right() ? 1 : left() ? -1 : 0;
        // Brings negative values back into range: one below 0 of 3 is (-1 % 3 + 3) % 3 = 2. A size
        // of zero or less gives 0 and avoids a division by zero.
        auto wrap = [](int v, int n) { return n > 0 ? (v % n + n) % n : 0; };
        if (d) {
            switch (sel) {
            case 0:
                w.cpu = int16_t(step_cpu(w.cpu, d));
                w.address &= cpunum_address_mask(w.cpu);
                break;
            case 1: w.address = (w.address + uint32_t(d)) & cpunum_address_mask(w.cpu); break;
            // The cycle includes 0, which turns the watch off and frees its slot.
            case 2: w.bytes = uint8_t(wrap(w.bytes + d, MAX_WATCH_BYTES + 1)); break;
            case 3: w.display = uint8_t(wrap(w.display + d, 3)); break;
            case 4: w.label_type = uint8_t(wrap(w.label_type + d, 3)); break;
            case 6: w.x = uint16_t(wrap(w.x + d, Machine->uiwidth)); break;
            case 7: w.y = uint16_t(wrap(w.y + d, Machine->uiheight)); break;
            default: break;
            }
            schedule_full_refresh();
        }
        watch_keys(edit_watch, false);
        if (input_ui_pressed(IPT_UI_SELECT)) {
            if (sel == total - 1) {
                // This path returns before the call at the end of the menu, so the flag is updated
                // here as well.
                note_watches_in_use();
                return closed();
            }
            if (sel == 1 || sel == 5)
                text_entry = true;
        }
    }
    static constexpr int display_names[3] = {109, 110, 111};
    static constexpr int label_names[3] = {12, 14, 21};
    MenuLines lines;
    lines.add(ui_getstring(13), format("%d", w.cpu));
    lines.add(ui_getstring(14), format("%.*X", cheat_address_digits(w.cpu), w.address));
    lines.add(ui_getstring(102), format("%d", w.bytes));
    // The modulo keeps the index inside the three-entry table whatever the watch holds.
    lines.add(ui_getstring(103), ui_getstring(display_names[w.display % 3]));
    lines.add(ui_getstring(104), ui_getstring(label_names[w.label_type % 3]));
    lines.add(ui_getstring(105), w.label.empty() ? ui_getstring(12) : w.label);
    lines.add(ui_getstring(106), format("%d", w.x));
    lines.add(ui_getstring(107), format("%d", w.y));
    lines.add(return_text());
    lines.draw(bitmap, sel, 3);
    note_watches_in_use();
    return result_ending_entry(sel);
}

namespace {

int watches_child;

}  // namespace

int cheat_watches_menu(osd_bitmap *bitmap, int state)
{
    if (child_step(watches_child, cheat_watch_menu, bitmap))
        return state;
    constexpr int total = MAX_WATCHES + 1;
    int sel = clamp_selection(state, total);
    sel = step_selection(sel, total);
    // Save, Add and Delete act on the selected slot without opening it, and the return line is
    // left out because it has no slot.
    if (sel < MAX_WATCHES)
        watch_keys(sel, shift_held());
    if (input_ui_pressed(IPT_UI_SELECT)) {
        if (sel == total - 1)
            return closed();
        edit_watch = sel;
        watches_child = 1;
    }
    MenuLines lines;
    for (int i = 0; i < MAX_WATCHES; i++) {
        const CheatWatch &w = cheat_watches[i];
        std::string line = format("%s %d: ", ui_getstring(88), i);
        line += w.bytes ? format("%.*X", cheat_address_digits(w.cpu), w.address) : ui_getstring(89);
        lines.add(line);
    }
    lines.add(return_text());
    lines.draw(bitmap, sel);
    note_watches_in_use();
    return menu_result(sel);
}

namespace {

// ---- help, options and memory areas --------------------------------------------------------------

}  // namespace

int cheat_help_menu(osd_bitmap *bitmap, int)
{
    const std::string text = std::string("\t") + ui_getstring(101) + "\n\n\t" + ui_getstring(UI_lefthilight) +
                             return_text() + ui_getstring(UI_righthilight);
    ui_display_message_window(bitmap, text.c_str());
    if (input_ui_pressed(IPT_UI_SELECT) || input_ui_pressed(IPT_UI_CANCEL))
        return closed();
    if (input_ui_pressed(IPT_UI_CONFIGURE)) {
        schedule_full_refresh();
        // cheat_menu treats a child's -1 like 0, so from there the menu key leads back to the main
        // cheat menu.
        return -1;
    }
    return 1;
}

int cheat_memory_areas_menu(osd_bitmap *bitmap, int state)
{
    struct Area {
        const MemWriteRow *row;
    };
    std::vector<Area> areas;
    const int cpu = cheat_search.cpu;
    if (cpu >= 0 && cpu < totalcpu && Machine->drv)
        for (const MemWriteRow *row = Machine->drv->cpu[cpu].memory_write; row; row++) {
            // Marker rows are not areas: one with end 0 closes the table, and others are passed
            // over without using up an index.
            if (row->start == MEMPORT_MARKER) {
                if (row->end == 0)
                    break;
                continue;
            }
            // The position in this list is also the index into cheat_search.area, so it must not
            // grow past that limit. Later rows are left out of the menu.
            if (int(areas.size()) < MAX_MEMORY_AREAS)
                areas.push_back({row});
        }
    const int total = int(areas.size()) + 1;
    int sel = clamp_selection(state, total);
    sel = step_selection(sel, total);
    if (sel < int(areas.size()) && (left() || right()))
        cheat_search.area[sel] = !cheat_search.area[sel];
    if (input_ui_pressed(IPT_UI_SELECT) && sel == total - 1)
        return closed();
    MenuLines lines;
    const int digits = cheat_address_digits(cpu);
    for (size_t i = 0; i < areas.size(); i++) {
        const MemWriteRow &row = *areas[i].row;
        const char *name = cheat_handler_name(row.handler.number, !row.handler.is_number());
        lines.add(format("%.*X-%.*X %.6s", digits, row.start, digits, row.end, name),
                  ui_getstring(cheat_search.area[i] ? 7 : 8));
    }
    lines.add(return_text());
    lines.draw(bitmap, sel, 3);
    return menu_result(sel);
}

namespace {

int options_child;

}  // namespace

int cheat_options_menu(osd_bitmap *bitmap, int state)
{
    if (child_step(options_child, cheat_memory_areas_menu, bitmap))
        return state;
    constexpr int total = 4;
    int sel = clamp_selection(state, total);
    sel = step_selection(sel, total);
    if (sel == 1) {
        const int d = right() ? 1 : left() ? -1 : 0;
        if (d) {
            // Wraps within 0 to 4, which also keeps 118 + speed on the five captions 118 to 122;
            // 123 is already the memory area line.
            cheat_search.speed = (cheat_search.speed + d + 5) % 5;
            // Chooses the memory areas again for the new speed, which replaces switches set by
            // hand if that choice differs.
            cheat_select_memory_areas(cheat_search.cpu);
        }
    }
    if (input_ui_pressed(IPT_UI_SELECT)) {
        switch (sel) {
        case 0: options_child = 1; break;
        case 2: cheat_load_files(); break;
        case 3: return closed();
        default: break;
        }
    }
    MenuLines lines;
    lines.add(ui_getstring(123));
    lines.add(ui_getstring(117), ui_getstring(118 + cheat_search.speed));
    lines.add(ui_getstring(87));
    lines.add(return_text());
    lines.draw(bitmap, sel, 3);
    return menu_result(sel);
}

namespace {

// ---- the main cheat menu ---------------------------------------------------------------------

using SubMenu = int (*)(osd_bitmap *, int);
// The order must match the captions 78 to 86 drawn by cheat_menu, since the selected line indexes
// this table directly.
constexpr SubMenu main_entries[9] = {
    cheat_enable_menu,          // Enable/Disable a Cheat
    cheat_edit_list_menu,       // Add/Edit a Cheat
    cheat_search_start_menu,    // Start a New Cheat Search
    cheat_search_continue_menu, // Continue Search
    cheat_search_results_menu,  // View Last Results
    nullptr,                    // Restore Previous Results: at once
    cheat_watches_menu,         // Configure Watchpoints
    cheat_help_menu,            // General Help
    cheat_options_menu,         // Options
};
// The open entry of main_entries, or -1 when the main menu itself has the keys.
int main_child = -1;
int main_child_state;

}  // namespace

// The bound 104 is the last index of key_names. Any other code, including the -1 of a cheat
// without a key, shows the same text as an empty field.
const char *cheat_key_name(int key) { return key >= 0 && key <= 104 ? key_names[key] : ui_getstring(12); }

void cheat_add_from_watch(int slot)
{
    // A full table is refused here because the naming below relies on a cheat having been added.
    if (slot < 0 || slot >= MAX_WATCHES || int(cheat_table.size()) >= MAX_CHEATS)
        return;
    const CheatWatch &w = cheat_watches[slot];
    // The new cheat starts from the byte now in memory, or from 0 if the watch names a CPU that
    // does not exist.
    const int value = w.cpu >= 0 && w.cpu < totalcpu ? cpunum_read_byte(w.cpu, w.address) : 0;
    cheat_add_address(w.address, value, w.cpu);
    // Takes the new cheat to be the last in the table and replaces its name with the watch's
    // address and CPU.
    cheat_table.back().name = format("%s - %.*X (%d)", ui_getstring(108), cheat_address_digits(w.cpu), w.address,
                                     int(w.cpu));
}

// Closes every open submenu and forgets the stored indexes, which would otherwise point at
// whatever cheat or watch now has that number. The cheats, the watches and the search are not
// touched.
void cheat_menu_reset()
{
    repeat = Repeat{};
    main_child = -1;
    main_child_state = 0;
    enable_child = edit_list_child = watches_child = options_child = 0;
    value_window = ValueWindow{};
    comment_cheat = edit_cheat = edit_watch = -1;
    name_suggestion = 0;
    text_entry = false;
}

int cheat_menu(osd_bitmap *bitmap, int state)
{
    cheat_menu_ran = true;
    // state is handed back unchanged while a submenu is open, so the main menu comes back on the
    // line it was left from.
    if (main_child >= 0) {
        main_child_state = main_entries[main_child](bitmap, main_child_state);
        if (main_child_state <= 0)
            main_child = -1;
        return state;
    }
    constexpr int total = 10;
    int sel = clamp_selection(state, total);
    sel = step_selection(sel, total);
    if (input_ui_pressed(IPT_UI_SELECT)) {
        if (sel == total - 1)
            return closed();
        if (main_entries[sel]) {
            main_child = sel;
            // State 1 is the first line, so a submenu opens at its top. It runs from the next
            // frame, and this one still draws the main menu.
            main_child_state = 1;
        } else {
            // The null entry has no screen of its own: the earlier results are restored at once
            // and the main menu stays open.
            cheat_search_restore();
        }
    }
    MenuLines lines;
    for (int i = 78; i <= 86; i++)
        lines.add(ui_getstring(i));
    lines.add(ui_getstring(4));
    lines.draw(bitmap, sel);
    return menu_result(sel);
}
