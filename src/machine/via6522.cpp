// The MOS 6522 VIA. The timers are emulated-time timers: a counter read
// derives its value from the time left or elapsed, converted with the chip's
// clock. A timer of latch L runs L + 3 cycles (the extra cycles of the load
// and the interrupt are folded into one figure).
#include "machine/via6522.h"

#include "core/driver.h"
#include "core/scheduling/timer.h"

// Turns register accesses, pin changes and timer expiries into port output, interrupt flags and
// callbacks, with all state in via[]. via_read and via_write decode the sixteen registers, while
// the via_set_input functions bring in levels from the board. Flags are raised by set_flag and
// dropped by clear_flags, which also keep the summary bit and call the interrupt callback. The
// timers carry the chip number as their parameter and end in via_t1_timeout and via_t2_timeout.
// via_config has to run before a chip is used, because the conversion factors between cycles and
// seconds are zero until then.
ViaState via[MAX_VIA];

namespace {

// ACR bits.
constexpr int ACR_PA_LATCH   = 0x01;
constexpr int ACR_PB_LATCH   = 0x02;
constexpr int ACR_SR_MODE    = 0x1c;
constexpr int ACR_T2_COUNT   = 0x20;   // T2 counts PB6 pulses
constexpr int ACR_T1_CONTINUOUS = 0x40;
constexpr int ACR_T1_PB7     = 0x80;

constexpr int DEFAULT_CLOCK = 1000000;  // when the board gives none

bool valid(int which) { return which >= 0 && which < MAX_VIA; }

const ViaInterface no_callbacks{};
// A chip without an interface gets a set of null callbacks, so callers need only test the one
// entry they want.
const ViaInterface &cb(const ViaState &v) { return v.intf ? *v.intf : no_callbacks; }

int t1_latch(const ViaState &v) { return v.t1lh << 8 | v.t1ll; }
int t2_latch(const ViaState &v) { return v.t2lh << 8 | v.t2ll; }
// In seconds: a latch of 997 at 1 MHz gives 1000 cycles, or 1 ms.
double period(const ViaState &v, int latch) { return (latch + 3) * v.cycles_to_sec; }
int elapsed_cycles(const ViaState &v, double since) { return trunc_to_int((timer_get_time() - since) * v.sec_to_cycles); }
int cycles_left(const ViaState &v, const TimerEntry *t) { return trunc_to_int(timer_timeleft(t) * v.sec_to_cycles); }

void irq(const ViaState &v, int state)
{
    if (cb(v).irq_func)
        cb(v).irq_func(state);
}

// After flags were cleared: bit 7 follows the enabled flags still set.
void refresh(ViaState &v)
{
    // The callback gets a 0 whenever no enabled flag is left, even if the line was already low.
    // While another enabled flag remains, the line stays up and nothing is called.
    if (v.ifr & v.ier & 0x7f) {
        v.ifr |= VIA_INT_ANY;
    } else {
        v.ifr &= ~VIA_INT_ANY;
        irq(v, 0);
    }
}

void clear_flags(ViaState &v, int bits)
{
    v.ifr &= uint8_t(~bits);
    refresh(v);
}

void set_flag(ViaState &v, int bit)
{
    // A flag that is already up raises no second interrupt call. A new flag does call again when
    // an enabled one is pending, so irq_func can see several 1s in a row.
    if (v.ifr & bit)
        return;
    v.ifr |= uint8_t(bit);
    if (v.ifr & v.ier & 0x7f) {
        v.ifr |= VIA_INT_ANY;
        irq(v, 1);
    }
}

// In the independent interrupt modes of CA2 (CB2) a port access leaves the
// C2 flag alone.
int ca_flags(const ViaState &v) { return (v.pcr & 0x0a) == 0x02 ? VIA_INT_CA1 : VIA_INT_CA1 | VIA_INT_CA2; }
int cb_flags(const ViaState &v) { return (v.pcr & 0xa0) == 0x20 ? VIA_INT_CB1 : VIA_INT_CB1 | VIA_INT_CB2; }

// Bits 3-2 equal to 10 make CA2 an output that port A accesses pull low and an active CA1 edge
// lets go. With both bits set, the PCR write sets the level directly.
bool ca2_handshake(const ViaState &v) { return (v.pcr & 0x0c) == 0x08; }
bool cb2_handshake(const ViaState &v) { return (v.pcr & 0xc0) == 0x80; }

void set_ca2(ViaState &v, int level)
{
    v.out_ca2 = uint8_t(level);
    if (cb(v).out_ca2_func)
        cb(v).out_ca2_func(0, uint8_t(level));
}

void set_cb2(ViaState &v, int level)
{
    v.out_cb2 = uint8_t(level);
    if (cb(v).out_cb2_func)
        cb(v).out_cb2_func(0, uint8_t(level));
}

// Pins set as inputs are passed as 0, and with no output pin at all the board is not called.
void output_a(const ViaState &v, int data)
{
    if (cb(v).out_a_func && v.ddr_a)
        cb(v).out_a_func(0, uint8_t(data & v.ddr_a));
}

void output_b(const ViaState &v)
{
    if (cb(v).out_b_func && v.ddr_b)
        cb(v).out_b_func(0, uint8_t(v.out_b & v.ddr_b));
}

// Changes only the stored latch; the caller follows up with output_b to let the board see it.
void set_pb7(ViaState &v, bool high) { v.out_b = uint8_t((v.out_b & 0x7f) | (high ? 0x80 : 0)); }

void start_t1(ViaState &v, int which)
{
    // The latch is read here, at load time, so a later latch write changes the next period and not
    // the one under way.
    const double p = period(v, t1_latch(v));
    if (v.t1)
        timer_reset(v.t1, p);
    else
        v.t1 = timer_set(p, which, via_t1_timeout);
    v.time1 = timer_get_time();
}

void refresh_input_a(ViaState &v)
{
    if (cb(v).in_a_func)
        v.in_a = cb(v).in_a_func(0);
}

void refresh_input_b(ViaState &v)
{
    if (cb(v).in_b_func)
        v.in_b = cb(v).in_b_func(0);
}

// Output pins read back the latch, input pins the outside level. With out 0xa5, in 0x3c and ddr
// 0xf0 this is 0xa0 + 0x0c = 0xac; the two parts never share a bit, so the sum cannot carry.
int port_value(int out, int in, int ddr) { return ((out & ddr) + (in & ~ddr)) & 0xff; }

int t1_counter(const ViaState &v)
{
    if (v.t1)
        return cycles_left(v, v.t1);
    const int elapsed = elapsed_cycles(v, v.time1);
    if (v.acr & ACR_T1_CONTINUOUS) {
        const int l = t1_latch(v);
        return l ? l - elapsed % l - 1 : 0;  // a latch of 0 would divide by zero
    }
    // After a one-shot expires the counter runs on downwards through 0xffff: 0 cycles elapsed
    // reads as 0xffff, 5 cycles as 0xfffa once the callers cut it to bytes.
    return ~elapsed;
}

int t2_counter(const ViaState &v)
{
    if (v.t2)
        return cycles_left(v, v.t2);
    if (v.acr & ACR_T2_COUNT)
        return v.t2ch << 8 | v.t2cl;
    return ~elapsed_cycles(v, v.time2);
}

}  // namespace

void via_config(int which, const ViaInterface *intf)
{
    if (!valid(which))
        return;
    ViaState &v = via[which];
    v.intf = intf;
    // These starting latches matter to a program that starts T1 without writing both halves;
    // via_reset carries them over.
    v.t1ll = 0xf3;
    v.t1lh = 0xb5;
    v.t2ll = 0xff;
    v.t2lh = 0xff;
    v.time1 = v.time2 = timer_get_time();
    // A new machine's timers are all new: none of the old ones is ours.
    v.t1 = v.t2 = nullptr;
    const int clock = Machine && Machine->drv ? Machine->drv->cpu[0].cpu_clock : 0;
    // This sets the rate anew, so a board with a different clock must call via_set_clock after
    // via_config.
    via_set_clock(which, clock > 0 ? clock : DEFAULT_CLOCK);
}

void via_set_clock(int which, int clock)
{
    if (!valid(which) || clock <= 0)
        return;
    // Both factors change together. A timer already running keeps its expiry in seconds; only its
    // read-back is converted at the new rate.
    via[which].sec_to_cycles = clock;
    via[which].cycles_to_sec = 1.0 / clock;
}

void via_reset()
{
    for (ViaState &v : via) {
        // The running timers go with the rest: left alone they would fire
        // into the reset chip.
        timer_remove(v.t1);
        timer_remove(v.t2);
        // What is not copied becomes zero: ports, directions, control and interrupt registers, and
        // the timer pointers just removed. The interface, latches, start times and clock factors
        // survive, so no new via_config is needed.
        ViaState kept{};
        kept.intf = v.intf;
        kept.t1ll = v.t1ll;
        kept.t1lh = v.t1lh;
        kept.t2ll = v.t2ll;
        kept.t2lh = v.t2lh;
        kept.time1 = v.time1;
        kept.time2 = v.time2;
        kept.cycles_to_sec = v.cycles_to_sec;
        kept.sec_to_cycles = v.sec_to_cycles;
        v = kept;
    }
}

int via_read(int which, int offset)
{
    if (!valid(which))
        return 0;
    ViaState &v = via[which];
    switch (offset & 15) {
    case 0: {  // IRB
        // With latching on, in_b keeps what the last active CB1 edge captured; otherwise the pins
        // are sampled now.
        if (!(v.acr & ACR_PB_LATCH))
            refresh_input_b(v);
        clear_flags(v, cb_flags(v));
        // While T1 drives PB7, bit 7 reads from the output latch whatever the direction register
        // says.
        const int ddr = (v.acr & ACR_T1_PB7) ? (v.ddr_b | 0x80) : v.ddr_b;
        return port_value(v.out_b, v.in_b, ddr);
    }
    case 1: {  // IRA with handshake
        if (!(v.acr & ACR_PA_LATCH))
            refresh_input_a(v);
        // Taken before the flags and CA2 change, since a callback run by those may already supply
        // the next byte.
        const int value = port_value(v.out_a, v.in_a, v.ddr_a);
        clear_flags(v, ca_flags(v));
        if (ca2_handshake(v) && v.out_ca2)
            set_ca2(v, 0);
        return value;
    }
    case 15:  // IRA without handshake
        if (!(v.acr & ACR_PA_LATCH))
            refresh_input_a(v);
        return port_value(v.out_a, v.in_a, v.ddr_a);
    case 2: return v.ddr_b;
    case 3: return v.ddr_a;
    case 4:  // T1C-L
        // Reading the low byte acknowledges the T1 interrupt; reading the high byte does not.
        clear_flags(v, VIA_INT_T1);
        return t1_counter(v) & 0xff;
    case 5: return (t1_counter(v) >> 8) & 0xff;  // T1C-H
    case 6: return v.t1ll;
    case 7: return v.t1lh;
    case 8:  // T2C-L
        clear_flags(v, VIA_INT_T2);
        return t2_counter(v) & 0xff;
    case 9: return (t2_counter(v) >> 8) & 0xff;  // T2C-H
    case 10: return v.sr;
    case 11: return v.acr;
    case 12: return v.pcr;
    case 13: return v.ifr;
    default: return v.ier | 0x80;  // 14
    }
}

void via_write(int which, int offset, int data)
{
    if (!valid(which))
        return;
    ViaState &v = via[which];
    data &= 0xff;
    switch (offset & 15) {
    case 0:  // ORB
        // PB7 belongs to T1 while it drives it.
        v.out_b = (v.acr & ACR_T1_PB7) ? uint8_t((v.out_b & 0x80) | (data & 0x7f)) : uint8_t(data);
        output_b(v);
        clear_flags(v, cb_flags(v));
        // Only a write starts the port B handshake, whereas port A starts it on reads as well. The
        // test on out_cb2 avoids a repeated call when the line is already low.
        if (cb2_handshake(v) && v.out_cb2)
            set_cb2(v, 0);
        break;
    case 1:  // ORA with handshake
        v.out_a = uint8_t(data);
        output_a(v, data);
        clear_flags(v, ca_flags(v));
        if (ca2_handshake(v) && v.out_ca2)
            set_ca2(v, 0);
        break;
    case 15:  // ORA without handshake
        v.out_a = uint8_t(data);
        output_a(v, data);
        break;
    case 2:  // DDRB
        // Pins that just became outputs must show the latched value at once, so a changed
        // direction sends the port again.
        if (data != v.ddr_b) {
            v.ddr_b = uint8_t(data);
            output_b(v);
        }
        break;
    case 3:  // DDRA
        if (data != v.ddr_a) {
            v.ddr_a = uint8_t(data);
            output_a(v, v.out_a);
        }
        break;
    case 4:  // T1C-L: the latch
    case 6:  // T1L-L
        v.t1ll = uint8_t(data);
        break;
    case 7:  // T1L-H
        v.t1lh = uint8_t(data);
        clear_flags(v, VIA_INT_T1);
        break;
    case 5:  // T1C-H: load and start
        // The high byte is stored first because start_t1 builds the period from both latch halves.
        // Low byte 0x10 followed by 0x27 here gives 0x2710 = 10000, so the timer runs 10003
        // cycles.
        v.t1lh = uint8_t(data);
        v.t1cl = v.t1ll;
        v.t1ch = v.t1lh;
        clear_flags(v, VIA_INT_T1);
        // PB7 goes low for as long as the one-shot runs; via_t1_timeout raises it again.
        if (v.acr & ACR_T1_PB7) {
            set_pb7(v, false);
            output_b(v);
        }
        start_t1(v, which);
        break;
    case 8:  // T2C-L: the latch
        v.t2ll = uint8_t(data);
        break;
    case 9:  // T2C-H: load and start
        v.t2lh = uint8_t(data);
        v.t2cl = v.t2ll;
        v.t2ch = v.t2lh;
        clear_flags(v, VIA_INT_T2);
        if (!(v.acr & ACR_T2_COUNT)) {
            const double p = period(v, t2_latch(v));
            // A reload cuts the current run short, so the board is told how long it lasted before
            // timer_reset starts the time over.
            if (v.t2) {
                if (cb(v).t2_callback)
                    cb(v).t2_callback(timer_timeelapsed(v.t2));
                timer_reset(v.t2, p);
            } else {
                v.t2 = timer_set(p, which, via_t2_timeout);
            }
        }
        v.time2 = timer_get_time();
        break;
    case 10:  // SR
        v.sr = uint8_t(data);
        if ((v.acr & ACR_SR_MODE) == 0x18 && cb(v).out_shift_func)
            cb(v).out_shift_func(data);
        // The byte goes out in one call instead of bit by bit, so the shift counts as finished and
        // its flag is set right away.
        if ((v.acr & ACR_SR_MODE) == 0x1c) {
            if (cb(v).out_shift_func2)
                cb(v).out_shift_func2(data);
            set_flag(v, VIA_INT_SR);
        }
        break;
    case 11:  // ACR
        v.acr = uint8_t(data);
        if (v.acr & ACR_T1_PB7) {
            // PB7 takes the level that fits the timer: low while T1 is running, high when it is
            // idle.
            set_pb7(v, v.t1 == nullptr);
            output_b(v);
        }
        // Free-running mode starts T1 from its latch here, without a T1C-H write.
        if (v.acr & ACR_T1_CONTINUOUS)
            start_t1(v, which);
        if ((v.acr & ACR_SR_MODE) == 0x0c && cb(v).si_ready_func)
            cb(v).si_ready_func();
        break;
    case 12:  // PCR
        v.pcr = uint8_t(data);
        // In manual output mode bit 1 is the level: 0x0e drives CA2 high, 0x0c low. The board is
        // called only on a change.
        if ((v.pcr & 0x0c) == 0x0c && ((v.pcr >> 1) & 1) != v.out_ca2)
            set_ca2(v, (v.pcr >> 1) & 1);
        if ((v.pcr & 0xc0) == 0xc0 && ((v.pcr >> 5) & 1) != v.out_cb2)
            set_cb2(v, (v.pcr >> 5) & 1);
        break;
    case 13:  // IFR: written bits clear, bit 7 clears them all
        clear_flags(v, (data & 0x80) ? 0x7f : data & 0x7f);
        break;
    default:  // 14 IER
        // Bit 7 chooses between setting and clearing the other bits named: 0xc0 enables the T1
        // interrupt, 0x40 disables it.
        if (data & 0x80)
            v.ier |= uint8_t(data & 0x7f);
        else
            v.ier &= uint8_t(~(data & 0x7f));
        // The flags are weighed again because enabling a source can expose one that was set
        // earlier, and disabling one can drop the line.
        if (v.ifr & v.ier & 0x7f) {
            v.ifr |= VIA_INT_ANY;
            irq(v, 1);
        } else {
            v.ifr &= ~VIA_INT_ANY;
            irq(v, 0);
        }
        break;
    }
}

void via_t1_timeout(int32_t which)
{
    if (!valid(which))
        return;
    ViaState &v = via[which];
    // Free-running T1 reloads from the current latch and flips PB7, so a full wave on that pin
    // takes two periods.
    if (v.acr & ACR_T1_CONTINUOUS) {
        if (v.acr & ACR_T1_PB7)
            v.out_b ^= 0x80;
        timer_reset(v.t1, period(v, t1_latch(v)));
    } else {
        if (v.acr & ACR_T1_PB7)
            set_pb7(v, true);
        // The null pointer marks the one-shot as expired: t1_counter then counts from time1, and
        // start_t1 creates a new timer.
        v.t1 = nullptr;
    }
    v.time1 = timer_get_time();
    // The port goes out before the flag is raised, so an interrupt callback finds PB7 already
    // changed.
    output_b(v);
    set_flag(v, VIA_INT_T1);
}

void via_t2_timeout(int32_t which)
{
    if (!valid(which))
        return;
    ViaState &v = via[which];
    // The elapsed time has to be read while v.t2 still points to the timer.
    if (cb(v).t2_callback)
        cb(v).t2_callback(timer_timeelapsed(v.t2));
    v.t2 = nullptr;
    v.time2 = timer_get_time();
    set_flag(v, VIA_INT_T2);
}

namespace {

// CA1 and CB1: an active edge latches the port (when latching is on), sets
// the flag, and ends a C2 handshake.
void set_c1(ViaState &v, uint8_t &stored, int level, int rising_bit, int latch_bit, int flag, bool side_a)
{
    // Any non-zero level counts as 1, so a change from 1 to 0x80 is no edge.
    level = level ? 1 : 0;
    // With rising_bit set in pcr only a 0 to 1 change is active, with it clear only 1 to 0.
    if (level != stored && level == ((v.pcr & rising_bit) ? 1 : 0)) {
        // The port is sampled before the flag is set, so a handler reading it gets the byte
        // belonging to this edge.
        if (v.acr & latch_bit)
            side_a ? refresh_input_a(v) : refresh_input_b(v);
        set_flag(v, flag);
        if (side_a && ca2_handshake(v) && !v.out_ca2)
            set_ca2(v, 1);
        if (!side_a && cb2_handshake(v) && !v.out_cb2)
            set_cb2(v, 1);
    }
    // Inactive edges are stored as well; without that the next active one would not show as a
    // change.
    stored = uint8_t(level);
}

// CA2 and CB2 as inputs: pcr_field is the line's bits 3-2 (CA2) or 7-6 (CB2)
// moved down to 3-2.
void set_c2(ViaState &v, uint8_t &stored, int level, int field, int flag)
{
    if (field & 0x08)
        return;  // an output
    level = level ? 1 : 0;
    // Field 0x04 or 0x0c never coincide here, as outputs have left already: 0x04 selects the
    // rising edge and 0 the falling one.
    if (level != stored && level == (field == 0x04 ? 1 : 0))
        set_flag(v, flag);
    stored = uint8_t(level);
}

}  // namespace

void via_set_input_a(int which, int data)
{
    if (valid(which))
        via[which].in_a = uint8_t(data);
}

void via_set_input_b(int which, int data)
{
    if (valid(which))
        via[which].in_b = uint8_t(data);
}

void via_set_input_ca1(int which, int data)
{
    if (valid(which))
        set_c1(via[which], via[which].in_ca1, data, 0x01, ACR_PA_LATCH, VIA_INT_CA1, true);
}

void via_set_input_cb1(int which, int data)
{
    if (valid(which))
        set_c1(via[which], via[which].in_cb1, data, 0x10, ACR_PB_LATCH, VIA_INT_CB1, false);
}

void via_set_input_ca2(int which, int data)
{
    if (valid(which))
        set_c2(via[which], via[which].in_ca2, data, via[which].pcr & 0x0c, VIA_INT_CA2);
}

void via_set_input_cb2(int which, int data)
{
    // Shifting by four lets set_c2 serve both lines: a pcr of 0x40 becomes field 0x04, a rising
    // edge on CB2.
    if (valid(which))
        set_c2(via[which], via[which].in_cb2, data, (via[which].pcr >> 4) & 0x0c, VIA_INT_CB2);
}

void via_set_input_sr(int which, int data)
{
    if (!valid(which))
        return;
    set_flag(via[which], VIA_INT_SR);
    via[which].sr = uint8_t(data);
}

// Map handlers take no chip number, so each chip gets its own functions with N built in. The port
// and line reads return the stored input levels and touch no flag, unlike via_read.
#define KIZO_VIA_HANDLERS(N)                                                          \
    data8_t via_##N##_r(offs_t offset) { return data8_t(via_read(N, int(offset & 15))); } \
    void via_##N##_w(offs_t offset, data8_t data) { via_write(N, int(offset & 15), data); } \
    void via_##N##_porta_w(offs_t, data8_t data) { via_set_input_a(N, data); }         \
    void via_##N##_portb_w(offs_t, data8_t data) { via_set_input_b(N, data); }         \
    data8_t via_##N##_porta_r() { return via[N].in_a; }                                \
    data8_t via_##N##_portb_r() { return via[N].in_b; }                                \
    void via_##N##_ca1_w(offs_t, data8_t data) { via_set_input_ca1(N, data); }         \
    void via_##N##_ca2_w(offs_t, data8_t data) { via_set_input_ca2(N, data); }         \
    void via_##N##_cb1_w(offs_t, data8_t data) { via_set_input_cb1(N, data); }         \
    void via_##N##_cb2_w(offs_t, data8_t data) { via_set_input_cb2(N, data); }         \
    data8_t via_##N##_ca1_r() { return via[N].in_ca1; }                                \
    data8_t via_##N##_ca2_r() { return via[N].in_ca2; }                                \
    data8_t via_##N##_cb1_r() { return via[N].in_cb1; }                                \
    data8_t via_##N##_cb2_r() { return via[N].in_cb2; }
KIZO_VIA_HANDLERS(0)
KIZO_VIA_HANDLERS(1)
KIZO_VIA_HANDLERS(2)
KIZO_VIA_HANDLERS(3)
KIZO_VIA_HANDLERS(4)
KIZO_VIA_HANDLERS(5)
KIZO_VIA_HANDLERS(6)
KIZO_VIA_HANDLERS(7)
#undef KIZO_VIA_HANDLERS
