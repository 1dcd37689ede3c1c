// Input codes and sequences: the code table over the platform's key and
// joystick lists, press tests with edge memory and auto-repeat, sequence
// matching and recording, and the saved form of codes.
#include "core/input/input.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/ticker.h"
#include "core/driver.h"
#include "core/input/inptport.h"

// Maps input codes to the platform's keys and joystick inputs, tests them for presses, and builds
// and matches sequences of them. Rows below CODE_STANDARD_COUNT are standard codes, resolved
// through the platform lists at each test; rows appended after them are dynamic codes that carry
// their own OS code. Each row's memory flag is shared by the edge tests, auto-repeat, sequence
// matching and the recorder, so a press consumed by one is hidden from the others until a test
// sees the input up. code_init must run first; until then every code reads as not pressed.
CodeInfo *code_table;
int code_count;

namespace {

// Counts 91 ticks per second, the unit of the recorder's 60-tick pause.
int64_t runtime_clock() { return uclock() * 91 / UCLOCKS_PER_SEC; }

// The sequence recorder.
InputCode record_seq[SEQ_MAX];
int record_count;
int64_t record_last;

// The auto-repeat state: one counter and multiplier shared by all codes.
int repeat_counter, repeat_multiplier;

const KeyboardInfo *list_of_type(int type)
{
    return type == CODE_TYPE_KEYBOARD ? osd_get_key_list() : osd_get_joy_list();
}

// The list entry that names a standard code, or null.
const KeyboardInfo *standard_entry(InputCode code)
{
    // The code must already be in the table, since its row is read unchecked. A null list or a
    // null name ends the search.
    for (const KeyboardInfo *k = list_of_type(code_table[code].type); k && k->name; k++)
        if (k->standardcode == code)
            return k;
    return nullptr;
}

// The list entry of a dynamic code: no standard code and the same OS code.
const KeyboardInfo *dynamic_entry(InputCode code)
{
    const CodeInfo &c = code_table[code];
    for (const KeyboardInfo *k = list_of_type(c.type); k && k->name; k++)
        if (k->standardcode == CODE_OTHER && k->code == c.oscode)
            return k;
    return nullptr;
}

bool in_table(InputCode code) { return code_table && code < unsigned(code_count); }

InputCode find_dynamic(unsigned oscode, int type)
{
    // Starts past the standard rows because their oscode field is a filler 0, which would
    // otherwise match a real OS code 0.
    for (int i = int(CODE_STANDARD_COUNT); i < code_count; i++)
        if (code_table[i].type == type && code_table[i].oscode == oscode)
            return InputCode(i);
    return CODE_NONE;
}

// Appends a dynamic code; CODE_NONE when the table cannot grow.
InputCode add_dynamic(unsigned oscode, int type)
{
    if (!code_table)
        return CODE_NONE;
    // Growing may move the table, so a CodeInfo reference taken earlier must not be used after
    // this call. On failure the old table stays valid and unchanged.
    auto *grown = static_cast<CodeInfo *>(std::realloc(code_table, sizeof(CodeInfo) * (code_count + 1)));
    if (!grown)
        return CODE_NONE;
    code_table = grown;
    code_table[code_count] = {0, oscode, type};
    return InputCode(code_count++);
}

InputCode oscode_to_code(unsigned oscode, int type)
{
    InputCode code = find_dynamic(oscode, type);
    if (code != CODE_NONE)
        return code;
    for (const KeyboardInfo *k = list_of_type(type); k && k->name; k++)
        if (k->code == oscode) {
            code = k->standardcode == CODE_OTHER ? CODE_NONE : k->standardcode;
            break;
        }
    // Also reached when the platform list lacks the OS code, so a saved code for an absent device
    // still gets a row; it is then named "n/a".
    if (code == CODE_NONE)
        code = add_dynamic(oscode, type);
    return code;
}

// Gives every platform input without a standard code its dynamic code, so
// that it can be recorded.
void update_dynamic_codes()
{
    for (int type : {CODE_TYPE_KEYBOARD, CODE_TYPE_JOYSTICK})
        for (const KeyboardInfo *k = list_of_type(type); k && k->name; k++)
            if (k->standardcode == CODE_OTHER && find_dynamic(k->code, type) == CODE_NONE)
                add_dynamic(k->code, type);
}

// The edge test: reports a press once, until the input is seen up again.
int pressed_memory(InputCode code)
{
    if (!code_pressed(code)) {
        if (in_table(code))
            code_table[code].memory = 0;
        return 0;
    }
    // Indexing needs no check here: code_pressed returns nonzero only for codes in the table.
    if (code_table[code].memory)
        return 0;
    code_table[code].memory = 1;
    return 1;
}

// As seen by seq_pressed: down and not already reported.
int pressed_not_memorized(InputCode code)
{
    if (!code_pressed(code)) {
        if (in_table(code))
            code_table[code].memory = 0;
        return 0;
    }
    // Unlike pressed_memory this leaves the flag alone, so a sequence keeps reading as pressed for
    // as long as its inputs are held.
    return !code_table[code].memory;
}

// The first code that went down since it was last seen up, in code order.
InputCode first_new_press()
{
    // Stops at the first hit, so a second input pressed at the same moment keeps its flag clear
    // and is returned by the next call.
    for (int i = 0; i < code_count; i++)
        if (pressed_memory(InputCode(i)))
            return InputCode(i);
    return CODE_NONE;
}

double frames_per_second()
{
    const BoardSpec *drv = Machine ? Machine->drv : nullptr;
    return drv && drv->frames_per_second > 0 ? drv->frames_per_second : 60.0;
}


// A recorded sequence is usable when every group has a code without "not",
// no "not" follows another and no "or" comes right after an operator.
bool seq_valid(const InputSeq &seq)
{
    // Example: "A not B or C" passes, while "not A" alone fails because its group never turns
    // positive. An empty sequence fails too.
    bool positive = false;   // the group has a code without "not"
    bool after_not = false;
    int since_operator = 0;  // codes since the last "not" or "or"
    for (int i = 0; i < SEQ_MAX && seq[i] != CODE_NONE; i++) {
        const InputCode c = seq[i];
        if (c == CODE_NOT) {
            if (after_not)
                return false;
            after_not = true;
            since_operator = 0;
        } else if (c == CODE_OR) {
            if (since_operator == 0 || !positive)
                return false;
            positive = after_not = false;
            since_operator = 0;
        } else {
            if (!after_not)
                positive = true;
            after_not = false;
            since_operator++;
        }
    }
    return positive;
}

}  // namespace

int64_t (*seq_clock)() = runtime_clock;

// ---- the code table -------------------------------------------------------------------

int code_init()
{
    // Frees any earlier table, so a repeated call starts afresh and drops all dynamic codes.
    code_close();
    code_table = static_cast<CodeInfo *>(std::malloc(sizeof(CodeInfo) * CODE_STANDARD_COUNT));
    if (!code_table)
        return -1;
    for (int i = 0; i < int(CODE_STANDARD_COUNT); i++)
        code_table[i] = {0, 0, i <= int(KEYCODE_LAST) ? CODE_TYPE_KEYBOARD : CODE_TYPE_JOYSTICK};
    code_count = CODE_STANDARD_COUNT;
    return 0;
}

void code_close()
{
    std::free(code_table);
    code_table = nullptr;
    code_count = 0;
}

int code_pressed(InputCode code)
{
    if (!in_table(code))
        return 0;
    const CodeInfo &c = code_table[code];
    unsigned oscode = c.oscode;
    // A standard code takes its OS code from the current list, and one the platform does not list
    // is never pressed.
    if (code < CODE_STANDARD_COUNT) {
        const KeyboardInfo *k = standard_entry(code);
        if (!k)
            return 0;
        oscode = k->code;
    }
    return c.type == CODE_TYPE_KEYBOARD ? osd_is_key_pressed(int(oscode)) : osd_is_joy_pressed(int(oscode));
}

int code_pressed_memory(InputCode code) { return pressed_memory(code); }

int code_pressed_memory_repeat(InputCode code, int speed)
{
    if (!code_pressed(code)) {
        if (in_table(code))
            code_table[code].memory = 0;
        return 0;
    }
    // The code's own flag marks the first press, but the counter and multiplier are shared, so a
    // new press of another code restarts the delay for both.
    return input_repeat_step(code_table[code].memory, repeat_counter, repeat_multiplier, speed);
}

InputCode code_read_async()
{
    update_dynamic_codes();
    return first_new_press();
}

int code_read_hex_async()
{
    update_dynamic_codes();
    // A press that is no hex digit is consumed as well and gives -1, just like no press.
    const InputCode c = first_new_press();
    if (c >= KEYCODE_A && c <= KEYCODE_F)
        return int(c - KEYCODE_A) + 10;
    if (c >= KEYCODE_0 && c <= KEYCODE_9)
        return int(c - KEYCODE_0);
    return -1;
}

const char *code_name(InputCode code)
{
    if (in_table(code)) {
        const KeyboardInfo *k = code < CODE_STANDARD_COUNT ? standard_entry(code) : dynamic_entry(code);
        return k ? k->name : "n/a";
    }
    switch (code) {
    case CODE_NONE: return "None";
    case CODE_NOT: return "not";
    case CODE_OR: return "or";
    default: return "n/a";
    }
}

InputCode keyoscode_to_code(unsigned oscode) { return oscode_to_code(oscode, CODE_TYPE_KEYBOARD); }
InputCode joyoscode_to_code(unsigned oscode) { return oscode_to_code(oscode, CODE_TYPE_JOYSTICK); }

uint32_t code_to_savecode(InputCode code)
{
    // The top four bits tag the form. Standard codes and the special ones outside the table are
    // saved as they are; a dynamic code is saved by OS code, because its index depends on the
    // order of appending. Keyboard OS code 0x1234 becomes 0x20001234.
    if (code < CODE_STANDARD_COUNT || !in_table(code))
        return 0x10000000 | code;
    const CodeInfo &c = code_table[code];
    return (c.type == CODE_TYPE_KEYBOARD ? 0x20000000 : 0x30000000) | c.oscode;
}

InputCode savecode_to_code(uint32_t savecode)
{
    const uint32_t low = savecode & 0x0fffffff;
    switch (savecode & 0xf0000000) {
    case 0x10000000: return low;
    // Tags 2 and 3 can append a row to the table, so code_init must have run; without a table the
    // result is CODE_NONE.
    case 0x20000000: return keyoscode_to_code(low);
    case 0x30000000: return joyoscode_to_code(low);
    default: return CODE_NONE;
    }
}

// ---- sequences -------------------------------------------------------------------------

void seq_set_0(InputSeq *seq) { *seq = seq_of(); }
void seq_set_1(InputSeq *seq, InputCode a) { *seq = seq_of(a); }
void seq_set_2(InputSeq *seq, InputCode a, InputCode b) { *seq = seq_of(a, b); }
void seq_set_3(InputSeq *seq, InputCode a, InputCode b, InputCode c) { *seq = seq_of(a, b, c); }
void seq_copy(InputSeq *dst, const InputSeq *src) { *dst = *src; }

int seq_cmp(const InputSeq *a, const InputSeq *b)
{
    // Compares all slots, including those after the first CODE_NONE, and gives no ordering: any
    // difference is -1.
    return std::memcmp(a->code, b->code, sizeof a->code) == 0 ? 0 : -1;
}

void seq_name(const InputSeq *seq, char *buffer, unsigned max)
{
    if (!buffer || max == 0)
        return;
    char *dest = buffer;
    for (int i = 0; i < SEQ_MAX && (*seq)[i] != CODE_NONE; i++) {
        if (i > 0 && max > 1) {
            *dest++ = ' ';
            max--;
        }
        const char *name = code_name((*seq)[i]);
        const unsigned len = unsigned(std::strlen(name));
        // max counts the bytes left including the terminator. A name that does not fit is skipped
        // whole, though its space stays: "A or B" in 4 bytes gives "A" and two spaces.
        if (len + 1 <= max) {
            std::memcpy(dest, name, len);
            dest += len;
            max -= len;
        }
    }
    if (dest == buffer && max > 4) {
        std::memcpy(dest, "None", 4);
        dest += 4;
    }
    *dest = 0;
}

// Evaluates groups joined by "or": within a group all codes must be down, or up after "not". With
// "A not B or C", A down and B up returns 1 at the "or"; otherwise C alone decides.
int seq_pressed(const InputSeq *seq)
{
    int res = 1, inv = 0, count = 0;
    for (int i = 0; i < SEQ_MAX; i++) {
        const InputCode c = (*seq)[i];
        if (c == CODE_NONE)
            break;
        if (c == CODE_NOT) {
            inv = !inv;
        } else if (c == CODE_OR) {
            if (res && count)
                return 1;
            res = 1;
            count = 0;
        } else {
            // Once a group has failed, its remaining codes are not tested, so their flags are not
            // cleared on this pass. A code already reported counts as up, which satisfies a "not".
            if (res)
                res = (pressed_not_memorized(c) != 0) != (inv != 0);
            inv = 0;
            count++;
        }
    }
    // The count keeps an empty sequence from reading as pressed.
    return res && count;
}

void seq_read_async_start()
{
    record_count = 0;
    for (InputCode &c : record_seq)
        c = CODE_NONE;
    record_last = seq_clock();
    // Marks every input as already reported, so one still held from choosing the menu entry is not
    // recorded until it is released and pressed again.
    for (int i = 0; i < code_count; i++)
        code_table[i].memory = 1;
}

// Call repeatedly after seq_read_async_start: -1 means still recording, 1 cancelled with the
// sequence untouched, 0 finished and stored. A nonzero first replaces the sequence; zero adds the
// recording as an alternative.
int seq_read_async(InputSeq *seq, int first)
{
    if (input_ui_pressed(IPT_UI_CANCEL))
        return 1;

    // The pause counts only after a first press, so the recorder waits for that without limit.
    // After it, more than 60 ticks (about two thirds of a second) without a new press ends the
    // recording.
    if (record_count == SEQ_MAX || (record_count > 0 && seq_clock() > record_last + 60)) {
        int pos = 0;
        if (!first)
            while (pos < SEQ_MAX && (*seq)[pos] != CODE_NONE)
                pos++;
        // The alternative needs one extra slot for the "or": 3 stored codes and 2 recorded ones
        // take 6. When that exceeds SEQ_MAX, the recording replaces the old sequence.
        if (pos > 0 && pos + 1 + record_count > SEQ_MAX)
            pos = 0;
        if (pos > 0)
            (*seq)[pos++] = CODE_OR;
        for (int i = 0; i < record_count; i++)
            (*seq)[pos++] = record_seq[i];
        while (pos < SEQ_MAX)
            (*seq)[pos++] = CODE_NONE;
        // Checks the combined result, so an unusable recording also clears the alternatives that
        // were there before.
        if (!seq_valid(*seq))
            seq_set_0(seq);
        return 0;
    }

    update_dynamic_codes();
    const InputCode c = first_new_press();
    if (c == CODE_NONE)
        return -1;
    // Pressing the same input twice records "not" and the input.
    if (record_count > 0 && record_seq[record_count - 1] == c)
        record_seq[record_count - 1] = CODE_NOT;
    // Presses A, B, B leave "A not B". A third B gives "A not not B", which seq_valid rejects at
    // the end. The full check above keeps this index in range.
    record_seq[record_count++] = c;
    record_last = seq_clock();
    return -1;
}

int input_repeat_step(int &flag, int &counter, int &multiplier, int speed)
{
    if (!flag) {
        flag = 1;
        multiplier = 3;
        counter = 0;
        return 1;
    }
    counter++;
    // The delay is scaled from sixtieths of a second to calls, assuming one call per frame. With
    // speed 8 at 60 frames per second, the first repeat comes on the 25th call after the press,
    // later ones every 9th. The caller must clear flag on release.
    if (speed * multiplier * frames_per_second() / 60 < counter) {
        multiplier = 1;
        counter = 0;
        return 1;
    }
    return 0;
}
