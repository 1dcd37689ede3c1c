// Input ports: expansion of the boards' rows, the sequence and name of a
// record, the per-frame rebuild of the port values and the read handlers.
#include "core/input/inptport.h"

#include <new>

#include "base/errorlog.h"
#include "base/options.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/irq.h"

// Turns the boards' constant row lists into editable records and, once per frame, those records
// and the pressed keys into one 16-bit value per port. input_port_allocate expands a list.
// inputports_update_frame then clears the ports, lets joystick_pass note which directions are
// held, and has port_pass merge the defaults and invert the bits of active rows.
// inputport_vblank_end later takes the vblank bits back and moves the analog positions. Board code
// reads through readinputport, which refreshes an analog port at each read. Edge, pulse and toggle
// handling depends on per-row state indexed by list position.
uint16_t input_port_value[MAX_INPUT_PORTS];
// Bits port_pass inverted for the vblank; inputport_vblank_end inverts the same bits back, so the
// defaults need not be known there.
uint16_t input_vblank[MAX_INPUT_PORTS];
// The analog record driving each port, or null; its range record is the next one in the array. A
// port holds one: with two analog rows in a port, the later replaces the earlier.
InputPort *input_analog[MAX_INPUT_PORTS];
// Positions are kept before sensitivity scaling; the port value is position * sensitivity / 100.
int32_t input_analog_current[MAX_INPUT_PORTS];
int32_t input_analog_previous[MAX_INPUT_PORTS];
// Nonzero asks analog_start to put the position back to the row's default; it is cleared once
// served.
int32_t input_analog_init[MAX_INPUT_PORTS];

namespace {

// Per row of all ports in list order (port starts excluded).
int32_t impulse_count[MAX_INPUT_ROWS];
// Whether the row counted as pressed in the last pass, so that resets, pulses and toggles act on
// the press and not on each frame held.
int32_t row_pressed[MAX_INPUT_ROWS];
// The same edge memory for inputport_playback_resets, kept apart because it follows port values
// and not keys.
int32_t row_reset[MAX_INPUT_ROWS];

// Per player, stick (main, right, left) and direction (up, down, left,
// right): 0 released, else the frame serial of the first frame held.
int32_t joystick_state[4][3][4];
// Starts at 1 because 0 in joystick_state means released.
int32_t frame_serial = 1;

constexpr uint32_t kind_of(uint32_t type) { return IP_GET_KIND(type); }
bool is_port_start(const InputPort *in) { return kind_of(in->type) == IPT_PORT; }
bool is_list_end(const InputPort *in) { return in->type == IPT_END; }

// The first record of one of the machine's two arrays: nothing lies before it.
bool is_array_start(const InputPort *in)
{
    // Walks that look at the record before this one stop here, else they would read in front of
    // the array.
    return in == Machine->input_ports || in == Machine->input_ports_default;
}

// The sequence of a code row: keyboard code k, joystick code j.
InputSeq code_row_seq(uint16_t k, uint16_t j)
{
    // Two real codes give "k or j"; when only k is real, j is dropped.
    if (k <= JOYCODE_LAST && j <= JOYCODE_LAST)
        return seq_of(k, CODE_OR, j);
    if (k <= JOYCODE_LAST)
        return seq_of(k);
    // Here k is a special code: CODE_NONE leaves the row to j alone, another special code stands
    // by itself and j is ignored.
    return k == CODE_NONE ? seq_of(j) : seq_of(k);
}

// An unknown key yields the table's end row, not null, so callers can take its sequence or name
// without a check.
InputPortDefault *find_default(uint32_t key)
{
    InputPortDefault *d = inputport_defaults;
    while (d->type != IPT_END && d->type != key)
        d++;
    return d;
}

// The record whose type names the row: an analog range row is named by its
// analog row.
const InputPort *typed_record(const InputPort *in)
{
    return kind_of(in->type) == IPT_EXTENSION && !is_array_start(in) ? in - 1 : in;
}

// The default row of a record: the type's row, or the one after it for a
// range row.
InputPortDefault *default_row(const InputPort *in)
{
    // The type bits of a range row say only that it is an extension, so the lookup goes by its
    // analog row and then steps one on. The end row is not stepped past.
    InputPortDefault *d = find_default(typed_record(in)->type & IPT_TYPE_KEY_MASK);
    if (kind_of(in->type) == IPT_EXTENSION && d->type != IPT_END)
        d++;
    return d;
}

// Must run before port_pass: joystick_reports compares a direction with others whose rows may come
// later in the list.
void joystick_pass(InputPort *in)
{
    for (int port = 0; !is_list_end(in) && port < MAX_INPUT_PORTS; port++) {
        for (in++; !is_list_end(in) && !is_port_start(in); in++) {
            const uint32_t kind = kind_of(in->type);
            if (kind < IPT_JOYSTICK_UP || kind > IPT_JOYSTICKLEFT_RIGHT)
                continue;
            const InputSeq *seq = input_port_seq(in);
            // A row without keys is skipped, so it cannot mark as released a direction that
            // another row of the same player holds.
            if ((*seq)[0] == CODE_NONE)
                continue;
            // Kinds run in fours per stick: IPT_JOYSTICK_UP + 5 gives 5 / 4 = stick 1 and 5 % 4 =
            // direction 1, the right stick pushed down.
            int32_t &state = joystick_state[IP_GET_PLAYER(in->type)][(kind - IPT_JOYSTICK_UP) / 4]
                                           [(kind - IPT_JOYSTICK_UP) % 4];
            // The serial is stored only on the first frame held and then left alone, so a larger
            // number means a later press.
            if (!seq_pressed(seq))
                state = 0;
            else if (state == 0)
                state = frame_serial;
        }
    }
    // Advanced after the whole list, so directions pressed in the same frame share a serial.
    frame_serial++;
}

// Whether a pressed direction is reported: never with the opposite one held,
// and on a four-way stick not while it is the latest of several held.
bool joystick_reports(uint32_t type)
{
    const uint32_t kind = kind_of(type);
    const int32_t *stick = joystick_state[IP_GET_PLAYER(type)][(kind - IPT_JOYSTICK_UP) / 4];
    const int dir = int(kind - IPT_JOYSTICK_UP) % 4;
    // Directions pair up as 0/1 and 2/3, so flipping the lowest bit gives the opposite one. With
    // both held, neither is reported.
    if (stick[dir ^ 1])
        return false;
    // The older direction wins. Up held since frame 10 and right since 14 give {10, 0, 0, 14}:
    // right is the latest of two and is dropped, up goes through. On equal serials the lower index
    // counts as latest, so up and right pressed together report right.
    if (type & IPF_4WAY) {
        int latest = 0, held = 0;
        for (int d = 0; d < 4; d++) {
            held += stick[d] != 0;
            if (stick[d] > stick[latest])
                latest = d;
        }
        if (latest == dir && held > 1)
            return false;
    }
    return true;
}

void analog_start(int port, InputPort *in)
{
    // Set anew each frame, as inputports_update_frame clears the pointer first.
    input_analog[port] = in;
    if (input_analog_init[port]) {
        input_analog_init[port] = 0;
        const int s = analog_sensitivity(in);
        // The inverse of the scaling done on reads: default 128 at sensitivity 50 gives position
        // 256, and 256 * 50 / 100 is 128 again.
        input_analog_current[port] = input_analog_previous[port] = in->default_value * 100 / s;
    }
}

// A row's live input; r is below MAX_INPUT_ROWS.
void live_row(int port, int r, InputPort *in)
{
    const uint32_t kind = kind_of(in->type);
    uint16_t &value = input_port_value[port];
    const bool pressed = seq_pressed(input_port_seq(in));
    const bool locked_coin = kind >= IPT_COIN1 && kind <= IPT_COIN4 && coin_locked_out[kind - IPT_COIN1];

    // A press on a locked coin enters neither branch and leaves row_pressed alone. A coin first
    // pressed during the lockout and still held when it ends therefore acts as a new press.
    if (pressed && !locked_coin) {
        const bool was_pressed = row_pressed[r];
        // During playback the resets come from the recorded values, through
        // inputport_playback_resets.
        if ((in->type & IPF_RESETCPU) && !was_pressed && !playback_file)
            cpu_set_reset_line(0, LINE_PULSE);
        if (in->type & IPF_IMPULSE) {
            if (IP_GET_IMPULSE(in->type) == 0)
                errorlog_write("error in input port definition: IPF_IMPULSE with length = 0\n");
            // Only the press loads the counter; the code at the end of this function drives the
            // bit. A length of 0 gives no pulse.
            if (!was_pressed)
                impulse_count[r] = IP_GET_IMPULSE(in->type);
        } else if (in->type & IPF_TOGGLE) {
            if (!was_pressed) {
                // Flipping the stored default makes the new state last, since each later frame
                // starts from it. The value is flipped too because this frame's default has
                // already been merged.
                in->default_value ^= in->mask;
                value ^= in->mask;
            }
        } else if (kind >= IPT_JOYSTICK_UP && kind <= IPT_JOYSTICKLEFT_RIGHT) {
            if (joystick_reports(in->type))
                value ^= in->mask;
        } else {
            // Inverting against the default serves both polarities: a bit that rests at 1 drops to
            // 0 when pressed, one that rests at 0 rises to 1.
            value ^= in->mask;
        }
        row_pressed[r] = 1;
    } else if (!pressed) {
        row_pressed[r] = 0;
    }

    // A pulse runs its length from the frame of the press.
    if ((in->type & IPF_IMPULSE) && impulse_count[r] > 0) {
        // With length 3 the bit is active in the frame of the press and the next two, even if the
        // key is let go. Keeping row_pressed set means a press during the pulse does not restart
        // it; the row must first be seen released after the pulse.
        impulse_count[r]--;
        row_pressed[r] = 1;
        value ^= in->mask;
    }
}

// Each port is walked twice: all defaults first, then the live inputs. In a single walk the
// default of a later row sharing a mask bit would wipe out an earlier row's press.
void port_pass(InputPort *in)
{
    // Counts each row but the port starts, even rows that drive nothing, so a row keeps the same
    // index into the per-row state from frame to frame.
    int r = 0;
    for (int port = 0; !is_list_end(in) && port < MAX_INPUT_PORTS; port++) {
        InputPort *const first = ++in;
        for (; !is_list_end(in) && !is_port_start(in); in++) {
            const uint32_t kind = kind_of(in->type);
            // These rows use mask and default for other things, a range row for its minimum and
            // maximum, so merging them would corrupt the port.
            if (kind != IPT_DIPSWITCH_SETTING && kind != IPT_EXTENSION)
                input_port_value[port] = (input_port_value[port] & ~in->mask) | (in->default_value & in->mask);
        }
        for (in = first; !is_list_end(in) && !is_port_start(in); in++, r++) {
            const uint32_t kind = kind_of(in->type);
            if (ipt_is_analog(in->type)) {
                analog_start(port, in);
            } else if (kind == IPT_DIPSWITCH_SETTING || kind == IPT_EXTENSION) {
                // settings and range rows drive nothing
            } else if (kind == IPT_VBLANK) {
                input_port_value[port] ^= in->mask;
                // Remembered so that inputport_vblank_end can undo exactly this change.
                input_vblank[port] ^= in->mask;
                if (Machine->drv && Machine->drv->vblank_duration == 0)
                    errorlog_write("Warning: you are using IPT_VBLANK with vblank_duration = 0. You need to "
                                   "increase vblank_duration for IPT_VBLANK to work.\n");
            } else if (r < MAX_INPUT_ROWS) {
                // Rows past the per-row state keep their defaults.
                live_row(port, r, in);
            }
        }
    }
}

}  // namespace

// Takes the analog record, not the range record, and reads the setting from the one after it. At
// least 1 is returned because callers divide by it.
int analog_sensitivity(const InputPort *analog)
{
    const int s = IP_GET_SENSITIVITY(analog[1].type);
    return s < 1 ? 1 : s;
}

// ---- expansion -----------------------------------------------------------------------------

namespace {

// One walk over a list serves both the count and the expansion (dst null:
// count only), so that the records written always fit the array. Each group
// is a row, or an analog row with its range row; after the group, one code
// row per record of the group may follow.
int expand_rows(const InputPortRow *src, InputPort *dst)
{
    // Example: a port start, a paddle, its range row, two code rows and the end give 4 records:
    // port, paddle, range and end. The code rows vanish into the sequences of the paddle and the
    // range.
    int records = 0;
    while (src->type != IPT_END) {
        const int group = ipt_is_analog(src->type) ? 2 : 1;
        InputPort rec[2];
        for (int g = 0; g < group; g++) {
            // The source is not advanced here, so the outer loop still finds the end row and
            // stops.
            if (src->type == IPT_END) {
                // An analog row at the end of a list gets an empty range row.
                rec[g] = InputPort{0, 0, IPT_EXTENSION, IP_NAME_DEFAULT, {}};
                continue;
            }
            rec[g] = InputPort{src->mask, src->default_value, src->type, src->name, {}};
            src++;
        }
        for (int g = 0; g < group; g++) {
            const uint32_t kind = kind_of(rec[g].type);
            const bool labelled = kind == IPT_END || kind == IPT_PORT || kind == IPT_DIPSWITCH_NAME ||
                                  kind == IPT_DIPSWITCH_SETTING;
            // The whole type is compared, so only a bare extension counts as a code row; its mask
            // holds the keyboard code and its default the joystick code.
            if (src->type == IPT_EXTENSION) {
                rec[g].seq = code_row_seq(src->mask, src->default_value);
                src++;
            } else {
                // Rows that only label or structure the list get no keys; the others defer to the
                // default table.
                rec[g].seq = seq_of(labelled ? CODE_NONE : CODE_DEFAULT);
            }
        }
        if (dst)
            for (int g = 0; g < group; g++)
                dst[records + g] = rec[g];
        records += group;
    }
    if (dst)
        dst[records] = InputPort{0, 0, IPT_END, nullptr, seq_of()};
    // The end record is counted too, so the result is the array size to allocate.
    return records + 1;
}

}  // namespace

InputPort *input_port_allocate(const InputPortRow *list)
{
    // The first pass only counts, the second fills. Returns null when memory runs out; the caller
    // releases the array with input_port_free.
    InputPort *ports = new (std::nothrow) InputPort[expand_rows(list, nullptr)]();
    if (!ports)
        return nullptr;
    expand_rows(list, ports);
    return ports;
}

void input_port_free(InputPort *ports) { delete[] ports; }

// Resolves where a record's keys come from: an earlier record, its own sequence or the default
// table. The pointer is not a copy, so writing through it to a default row changes the keys of all
// records that use that row.
InputSeq *input_port_seq(InputPort *in)
{
    // Shared by all disabled records and emptied again before each return, since a caller may have
    // written to it.
    static InputSeq empty;
    // CODE_PREVIOUS borrows the keys of the record before, and such records may be chained; the
    // walk stays within the port and the array.
    while (in->seq[0] == CODE_PREVIOUS && !is_port_start(in) && !is_array_start(in))
        in--;
    // A range row is judged by the flags of its analog row.
    const uint32_t type = typed_record(in)->type;
    if ((type & IPF_UNUSED) || ((type & IPF_CHEAT) && !run_options.cheat)) {
        empty = seq_of();
        return &empty;
    }
    if (in->seq[0] != CODE_DEFAULT)
        return &in->seq;
    return &default_row(in)->seq;
}

const char *input_port_name(const InputPort *in)
{
    if (in->name != IP_NAME_DEFAULT)
        return in->name;
    return default_row(in)->name;
}

// An unknown type gives the sequence of the table's end row.
InputSeq *input_port_type_seq(int type) { return &find_default(uint32_t(type))->seq; }

// ---- user-interface inputs ----------------------------------------------------------------

namespace {

// Press flags of the user-interface types, and their auto-repeat state.
int ui_type_pressed[IPT_COUNT];
// One pair serves all types, so repeat timing is not tracked separately for each key.
int ui_repeat_counter, ui_repeat_multiplier;

}  // namespace

// Reports a press once: the first call sees it, later calls return 0 until a call finds the key
// released and clears the flag. Types outside the table have no flag and report the key as it is.
int input_ui_pressed(int type)
{
    const int pressed = seq_pressed(input_port_type_seq(type));
    if (type < 0 || type >= IPT_COUNT)
        return pressed;
    if (pressed && ui_type_pressed[type])
        return 0;
    ui_type_pressed[type] = pressed;
    return pressed;
}

int input_ui_pressed_repeat(int type, int speed)
{
    const int pressed = seq_pressed(input_port_type_seq(type));
    if (type < 0 || type >= IPT_COUNT)
        return pressed;
    // The release has to be noted here so that the next press starts a new repeat sequence.
    if (!pressed) {
        ui_type_pressed[type] = 0;
        return 0;
    }
    return input_repeat_step(ui_type_pressed[type], ui_repeat_counter, ui_repeat_multiplier, speed);
}

// ---- per frame -------------------------------------------------------------------------------

void inputport_reset_state()
{
    // Forgets held keys, running pulses and analog positions, so nothing carries over. The records
    // are untouched, including defaults flipped by toggle rows.
    for (int i = 0; i < MAX_INPUT_ROWS; i++)
        impulse_count[i] = row_pressed[i] = row_reset[i] = 0;
    for (auto &player : joystick_state)
        for (auto &stick : player)
            for (int32_t &d : stick)
                d = 0;
    frame_serial = 1;
    for (int port = 0; port < MAX_INPUT_PORTS; port++) {
        input_port_value[port] = input_vblank[port] = 0;
        input_analog[port] = nullptr;
        input_analog_current[port] = input_analog_previous[port] = input_analog_init[port] = 0;
    }
    inputport_reset_analog_devices();
}

void inputports_update_frame()
{
    // Done before the list is checked, so with a missing or malformed list the ports read 0 and no
    // stale analog pointer remains.
    for (int port = 0; port < MAX_INPUT_PORTS; port++) {
        input_port_value[port] = 0;
        input_vblank[port] = 0;
        input_analog[port] = nullptr;
    }
    InputPort *in = Machine->input_ports;
    if (!in || is_list_end(in))
        return;
    // Both passes step over the first record without looking at it, so it has to be a port start.
    if (!is_port_start(in)) {
        errorlog_write("Error in InputPort definition: expecting PORT_START\n");
        return;
    }
    joystick_pass(in);
    port_pass(in);
    inputport_playback_frame();
    inputport_record_frame();
}

void inputport_vblank_end()
{
    for (int port = 0; port < MAX_INPUT_PORTS; port++)
        if (input_vblank[port]) {
            // Inverting twice restores the bit; clearing the mask keeps a second call from
            // inverting it again.
            input_port_value[port] ^= input_vblank[port];
            input_vblank[port] = 0;
        }
    // Positions move here, after the vblank, and reads then interpolate from the previous position
    // towards the new one.
    inputport_update_analog();
}

void inputport_connect()
{
    // The scheduler reaches these functions through pointers, so they have to be set before frames
    // are run.
    scheduler_services.inputports_update_frame = inputports_update_frame;
    scheduler_services.inputport_vblank_end = inputport_vblank_end;
}

// Rows with IPF_RESETCPU act on played-back values: a row counts as pressed
// when its bits differ from its default.
void inputport_playback_resets()
{
    // Needs a list in Machine->input_ports, and rows are counted as in port_pass.
    InputPort *in = Machine->input_ports;
    int r = 0;
    for (int port = 0; !is_list_end(in) && port < MAX_INPUT_PORTS; port++) {
        for (in++; !is_list_end(in) && !is_port_start(in); in++, r++) {
            if (!(in->type & IPF_RESETCPU) || r >= MAX_INPUT_ROWS)
                continue;
            const int pressed = ((input_port_value[port] ^ in->default_value) & in->mask) != 0;
            // Only the change to pressed pulses the line, so a bit held over several frames resets
            // the CPU once.
            if (pressed && !row_reset[r])
                cpu_set_reset_line(0, LINE_PULSE);
            row_reset[r] = pressed;
        }
    }
}

// ---- reads -------------------------------------------------------------------------------------

uint16_t readinputport(int port)
{
    // An out-of-range port reads as 0.
    if (port < 0 || port >= MAX_INPUT_PORTS)
        return 0;
    // Worked out anew at each read, so two reads in one frame can differ as the position advances.
    if (input_analog[port])
        inputport_interpolate_analog(port);
    return input_port_value[port];
}

// The byte handlers ignore the offset and return the low 8 bits of the port.
data8_t input_port_0_r(offs_t) { return data8_t(readinputport(0)); }
data8_t input_port_1_r(offs_t) { return data8_t(readinputport(1)); }
data8_t input_port_2_r(offs_t) { return data8_t(readinputport(2)); }
data8_t input_port_3_r(offs_t) { return data8_t(readinputport(3)); }
data8_t input_port_4_r(offs_t) { return data8_t(readinputport(4)); }
data8_t input_port_5_r(offs_t) { return data8_t(readinputport(5)); }
data8_t input_port_6_r(offs_t) { return data8_t(readinputport(6)); }
data8_t input_port_7_r(offs_t) { return data8_t(readinputport(7)); }
data8_t input_port_8_r(offs_t) { return data8_t(readinputport(8)); }
data8_t input_port_9_r(offs_t) { return data8_t(readinputport(9)); }
data8_t input_port_10_r(offs_t) { return data8_t(readinputport(10)); }
data8_t input_port_11_r(offs_t) { return data8_t(readinputport(11)); }
data8_t input_port_12_r(offs_t) { return data8_t(readinputport(12)); }
data8_t input_port_13_r(offs_t) { return data8_t(readinputport(13)); }
data8_t input_port_14_r(offs_t) { return data8_t(readinputport(14)); }
data8_t input_port_15_r(offs_t) { return data8_t(readinputport(15)); }
data8_t input_port_16_r(offs_t) { return data8_t(readinputport(16)); }
data8_t input_port_17_r(offs_t) { return data8_t(readinputport(17)); }
data8_t input_port_18_r(offs_t) { return data8_t(readinputport(18)); }
data8_t input_port_19_r(offs_t) { return data8_t(readinputport(19)); }

// The word handlers return all 16 bits and ignore both arguments.
data16_t input_port_0_word_r(offs_t, data16_t) { return readinputport(0); }
data16_t input_port_1_word_r(offs_t, data16_t) { return readinputport(1); }
data16_t input_port_2_word_r(offs_t, data16_t) { return readinputport(2); }
data16_t input_port_3_word_r(offs_t, data16_t) { return readinputport(3); }
data16_t input_port_4_word_r(offs_t, data16_t) { return readinputport(4); }
data16_t input_port_5_word_r(offs_t, data16_t) { return readinputport(5); }
data16_t input_port_6_word_r(offs_t, data16_t) { return readinputport(6); }
data16_t input_port_7_word_r(offs_t, data16_t) { return readinputport(7); }
data16_t input_port_8_word_r(offs_t, data16_t) { return readinputport(8); }
data16_t input_port_9_word_r(offs_t, data16_t) { return readinputport(9); }
data16_t input_port_10_word_r(offs_t, data16_t) { return readinputport(10); }
data16_t input_port_11_word_r(offs_t, data16_t) { return readinputport(11); }
data16_t input_port_12_word_r(offs_t, data16_t) { return readinputport(12); }
data16_t input_port_13_word_r(offs_t, data16_t) { return readinputport(13); }
data16_t input_port_14_word_r(offs_t, data16_t) { return readinputport(14); }
data16_t input_port_15_word_r(offs_t, data16_t) { return readinputport(15); }
data16_t input_port_16_word_r(offs_t, data16_t) { return readinputport(16); }
data16_t input_port_17_word_r(offs_t, data16_t) { return readinputport(17); }
data16_t input_port_18_word_r(offs_t, data16_t) { return readinputport(18); }
data16_t input_port_19_word_r(offs_t, data16_t) { return readinputport(19); }
