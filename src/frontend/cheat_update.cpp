// The cheats' per-frame work: the watches drawn over the game, the
// activation keys, every active cheat applied by its type's schedule, and
// the Toggle Cheat key.
#include <cstdio>

#include "base/ui_message.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/input/inputtypes.h"
#include "core/scheduling/cpuintrf.h"
#include "frontend/cheat.h"
#include "frontend/ui_strings.h"
#include "frontend/ui_text.h"

namespace {

// One frame of one sub-cheat of an active cheat.
void apply(SubCheat &sub)
{
    const int type = sub.type;
    // Type 0 is handled ahead of the countdown, so it writes on each frame that cheat_update runs
    // it.
    if (type == 0) {
        cheat_write_byte(sub, sub.data);
        return;
    }
    // A countdown of n skips n frames. With a delay of 2, types 2 to 4 write, pause for two frames
    // and write again on the third.
    if (sub.countdown > 0) {
        sub.countdown--;
        return;
    }
    // The types that work in two steps use SUB_WAITING to tell the second step from the first.
    const bool waiting = sub.flags & SUB_WAITING;
    switch (type) {
    case 1: case 70: case 71: case 72: case 73: case 74: case 75:
        cheat_write_byte(sub, sub.data);
        sub.flags |= SUB_DONE;
        break;
    case 2: case 3: case 4:
        cheat_write_byte(sub, sub.data);
        sub.countdown = sub.delay;
        break;
    case 5: case 6: case 7: case 15: case 16: case 17:
        if (!waiting) {
            // A byte that differs from the data starts the delay. The write after it comes without
            // a second look at the byte, and types 15 to 17 are then finished while 5 to 7 start
            // watching again.
            if (cheat_read_byte(sub) != sub.data) {
                sub.countdown = sub.delay;
                sub.flags |= SUB_WAITING;
            }
        } else {
            cheat_write_byte(sub, sub.data);
            sub.flags &= ~SUB_WAITING;
            if (type >= 15)
                sub.flags |= SUB_DONE;
        }
        break;
    case 8: case 9: case 10: case 11:
        if (!waiting) {
            sub.remembered = uint8_t(cheat_read_byte(sub));
            // The countdown of 1 uses up the next frame, so the comparison comes two frames after
            // this read.
            sub.countdown = 1;
            sub.flags |= SUB_WAITING;
        } else {
            // The byte moved by exactly type - 9 (-1, 0, +1, +2) is left alone.
            if (cheat_read_byte(sub) != sub.remembered + (type - 9))
                cheat_write_byte(sub, sub.data);
            sub.flags &= ~SUB_WAITING;
        }
        break;
    case 20: case 21: case 22: case 23: case 24:
    case 40: case 41: case 42: case 43: case 44: {
        const int byte = cheat_read_byte(sub);
        // The twenties set the data's bits and the forties clear them: with data 0x03, 0xF4
        // becomes 0xF7 and 0xF7 goes back to 0xF4.
        cheat_write_byte(sub, type < 40 ? byte | sub.data : byte & ~sub.data);
        // Types 21 and 41 act once, 20 and 40 on each frame, and the rest repeat after the delay.
        if (type == 21 || type == 41)
            sub.flags |= SUB_DONE;
        else if (type != 20 && type != 40)
            sub.countdown = sub.delay;
        break;
    }
    case 60: case 61: case 62: case 63: case 64: case 65:
        // The byte is remembered once. SUB_WAITING then stays set, and the byte is checked on each
        // frame until it changes, which brings the single write.
        if (!waiting) {
            sub.remembered = uint8_t(cheat_read_byte(sub));
            sub.countdown = 1;
            sub.flags |= SUB_WAITING;
        } else if (cheat_read_byte(sub) != sub.remembered) {
            cheat_write_byte(sub, sub.data);
            sub.flags |= SUB_DONE;
        }
        break;
    case 100: case 102: case 110: case 112:
        cheat_write_byte(sub, sub.data);
        break;
    case 101: case 103: case 111: case 113:
        cheat_write_byte(sub, sub.data);
        sub.flags |= SUB_DONE;
        break;
    // SUB_DONE is never set here, so such a sub-cheat keeps its cheat from being switched off as
    // finished.
    default:  // 998, 999 and numbers of no type
        break;
    }
}

void activation_key(int index)
{
    CheatEntry &cheat = cheat_table[index];
    if (cheat.key == -1 || (cheat.flags & (CHEAT_COMMENT | CHEAT_VALUE_SELECT | CHEAT_VALUE_BCD)) || cheat_menu_ran)
        return;
    // Releasing the key clears CHEAT_KEY_HELD, so holding it down acts once per press and not once
    // per frame.
    if (!code_pressed(InputCode(cheat.key))) {
        cheat.flags &= ~CHEAT_KEY_HELD;
        return;
    }
    if (cheat.flags & CHEAT_KEY_HELD)
        return;
    // A key toggles a cheat and fires a one-shot cheat again.
    cheat_activate(index, (cheat.flags & CHEAT_ONE_SHOT) || !(cheat.flags & CHEAT_ACTIVE));
    // The entry is looked up again, so nothing depends on the earlier reference outliving
    // cheat_activate.
    cheat_table[index].flags |= CHEAT_KEY_HELD;
}

const char *on_off(int on) { return ui_getstring(on ? 7 : 8); }

}  // namespace

std::string cheat_watch_text(const CheatWatch &w)
{
    std::string text;
    char piece[300];
    // A watch on a CPU the machine lacks shows zeros instead of reading memory.
    const bool cpu_ok = w.cpu >= 0 && w.cpu < totalcpu;
    for (int i = 0; i < w.bytes; i++) {
        const int byte = cpu_ok ? cpunum_read_byte(w.cpu, w.address + uint32_t(i)) : 0;
        if (i)
            text += ' ';
        // The value 10 appears as 010 in decimal, 00001010 in binary and 0A in hexadecimal.
        if (w.display == 1) {
            std::snprintf(piece, sizeof piece, "%.3d", byte);
        } else if (w.display == 2) {
            for (int bit = 0; bit < 8; bit++)
                piece[bit] = (byte & (0x80 >> bit)) ? '1' : '0';
            piece[8] = 0;
        } else {
            std::snprintf(piece, sizeof piece, "%.2X", byte);
        }
        text += piece;
    }
    if (w.label_type == 1) {
        std::snprintf(piece, sizeof piece, " (%.*X)", cheat_address_digits(w.cpu), w.address);
        text += piece;
    } else if (w.label_type == 2) {
        // The label is joined as a string, so the size of piece does not limit its length.
        text += " (" + w.label + ")";
    }
    return text;
}

void cheat_display_watches(osd_bitmap *bitmap)
{
    if (!watches_in_use || !watches_shown)
        return;
    for (const CheatWatch &w : cheat_watches)
        if (w.bytes)
            ui_text(bitmap, cheat_watch_text(w).c_str(), w.x, w.y);
}

void cheat_update(osd_bitmap *bitmap)
{
    // Watches are drawn even while cheats are switched off, as they have their own switch.
    cheat_display_watches(bitmap);
    if (cheats_enabled) {
        for (int i = 0; i < int(cheat_table.size()); i++) {
            // The key is handled first, so a cheat it turns on already acts in this frame.
            activation_key(i);
            CheatEntry &cheat = cheat_table[i];
            if (!(cheat.flags & CHEAT_ACTIVE))
                continue;
            // The flag starts true, so a cheat without sub-cheats is switched off at once.
            bool all_done = true;
            for (SubCheat &sub : cheat.subs) {
                if (!(sub.flags & SUB_DONE))
                    apply(sub);
                all_done = all_done && (sub.flags & SUB_DONE);
            }
            if (all_done)
                cheat_activate(i, 0);
        }
    }
    if (input_ui_pressed(IPT_UI_TOGGLE_CHEAT)) {
        // With Shift the key switches the watches, without it the cheats, and then only if at
        // least one is active.
        if (code_pressed(KEYCODE_LSHIFT) || code_pressed(KEYCODE_RSHIFT)) {
            watches_shown = !watches_shown;
            ui_show_message_secs(1, "%s %s", ui_getstring(91), on_off(watches_shown));
        } else if (cheat_active_count > 0) {
            cheats_enabled = !cheats_enabled;
            ui_show_message_secs(1, "%s %s", ui_getstring(90), on_off(cheats_enabled));
        }
    }
    // The mark is cleared at the very end, so a menu that set it before this call has blocked the
    // activation keys for this one update.
    cheat_menu_ran = false;
}
