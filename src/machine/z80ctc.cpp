// The Z80 CTC. A timer-mode channel runs a periodic timer of time constant x
// prescaler periods; its down counter is only kept for counter mode, where
// CLK/TRG edges count it down. The read-back of a timer channel is derived
// from the time left on its timer.
#include "machine/z80ctc.h"

#include <cstring>

#include "base/errorlog.h"
#include "cpu/z80/z80.h"

// Runs the counter and timer channels of the chips in z80ctc[]. z80ctc_w takes control words, time
// constants and the vector, and a channel then either runs a periodic timer or counts edges from
// z80ctc_trg_w. Both ways end in z80ctc_timer_callback, which requests an interrupt and pulses the
// zero-count output. z80ctc_interrupt moves a request into service and z80ctc_reti ends that
// service, each passing the new state on through report. z80ctc_init comes first, as it clears all
// state and sets the prescaler periods.
Z80CtcState z80ctc[MAX_CTC];

namespace {

bool valid(int chip) { return chip >= 0 && chip < MAX_CTC; }

double prescaler_period(const Z80CtcState &c, int mode)
{
    return (mode & CTC_PRESCALER_256) ? c.invclock256 : c.invclock16;
}

// Channel 3 first: a channel in service hides the requests of the channels
// after it (lower priority); requests are ORed together.
void report(Z80CtcState &c)
{
    int state = 0;
    // If channels 2 and 0 request while 1 is in service, the request of 2 is replaced by the state
    // of 1 and that of 0 is added, so only a higher-priority channel can still interrupt.
    for (int n = 3; n >= 0; n--) {
        if (c.ch[n].int_state & Z80_DAISY_IN_SERVICE)
            state = c.ch[n].int_state;
        else
            state |= c.ch[n].int_state;
    }
    if (c.intr)
        c.intr(state);
}

void start_timer(int chip, int n)
{
    Z80CtcState &c = z80ctc[chip];
    Z80CtcChannel &ch = c.ch[n];
    // The old timer goes first, or it would keep firing beside the new one. Chip and channel
    // travel in one parameter: chip 1, channel 2 is 6, which the callback splits again.
    timer_remove(ch.timer);
    ch.timer = nullptr;
    if (!(c.notimer & (1 << n)))
        ch.timer = timer_pulse(prescaler_period(c, ch.mode) * ch.tconst, chip << 2 | n, z80ctc_timer_callback);
}

void log_clock(const Z80CtcState &c, int mode)
{
    errorlog_write("CTC clock %f\n", 1.0 / prescaler_period(c, mode));
}

}  // namespace

void z80ctc_init(const Z80CtcInterface *intf)
{
    std::memset(z80ctc, 0, sizeof z80ctc);
    if (!intf)
        return;
    for (int chip = 0; chip < intf->num && chip < MAX_CTC; chip++) {
        Z80CtcState &c = z80ctc[chip];
        c.clock = intf->baseclock[chip];
        // Seconds per prescaled tick: a 4 MHz clock gives 4 us here and 64 us for 256. The base
        // clock must not be zero.
        c.invclock16 = 16.0 / c.clock;
        c.invclock256 = 256.0 / c.clock;
        c.intr = intf->intr[chip];
        c.zc[0] = intf->zc0[chip];
        c.zc[1] = intf->zc1[chip];
        c.zc[2] = intf->zc2[chip];
        c.zc[3] = nullptr;
        c.notimer = intf->notimer[chip];
        z80ctc_reset(chip);
    }
}

void z80ctc_reset(int chip)
{
    if (!valid(chip))
        return;
    Z80CtcState &c = z80ctc[chip];
    for (Z80CtcChannel &ch : c.ch) {
        ch.mode = CTC_RESET;
        ch.tconst = 256;
        timer_remove(ch.timer);
        ch.timer = nullptr;
        ch.int_state = 0;
    }
    report(c);
}

void z80ctc_0_reset(int) { z80ctc_reset(0); }
void z80ctc_1_reset(int) { z80ctc_reset(1); }

void z80ctc_w(int chip, offs_t offset, int data)
{
    if (!valid(chip))
        return;
    Z80CtcState &c = z80ctc[chip];
    const int n = int(offset & 3);
    Z80CtcChannel &ch = c.ch[n];
    data &= 0xff;

    // This test has to come first: the byte after a control word that announced a constant is
    // always the constant, even with bit 0 set.
    if (ch.mode & CTC_CONSTANT) {
        // A written 0 means the full count of 256.
        ch.tconst = data ? data : 256;
        ch.mode &= ~(CTC_CONSTANT | CTC_RESET);
        if (!(ch.mode & CTC_COUNTER)) {
            if (!(ch.mode & CTC_TRIGGER_START))
                start_timer(chip, n);
            else
                ch.mode |= CTC_WAITING;
        }
        ch.down = ch.tconst;
    } else if (data & CTC_CONTROL) {
        // The new word replaces the whole mode, including a trigger wait. Without the reset bit, a
        // running timer goes on at its old rate until a new constant arrives.
        ch.mode = data;
        errorlog_write("CTC ch.%d mode = %02x\n", n, data);
        if (data & CTC_RESET) {
            timer_remove(ch.timer);
            ch.timer = nullptr;
            if (ch.int_state) {
                ch.int_state = 0;
                report(c);
            }
        }
    } else if (n == 0) {
        // Only channel 0 takes the vector; the chip adds 2 x channel to it.
        c.vector = data & 0xf8;
        errorlog_write("CTC Vector = %02x\n", c.vector);
    }
}

int z80ctc_r(int chip, offs_t offset)
{
    if (!valid(chip))
        return 0;
    Z80CtcState &c = z80ctc[chip];
    const Z80CtcChannel &ch = c.ch[offset & 3];
    if (ch.mode & CTC_COUNTER)
        return ch.down;
    const double period = prescaler_period(c, ch.mode);
    log_clock(c, ch.mode);
    if (!ch.timer)
        return 0;
    // A tick that has begun counts in full: 2.5 periods left read as 3. A full count of 256 reads
    // as 0 in eight bits.
    return (trunc_to_int(timer_timeleft(ch.timer) / period) + 1) & 0xff;
}

void z80ctc_0_w(offs_t offset, data8_t data) { z80ctc_w(0, offset, data); }
void z80ctc_1_w(offs_t offset, data8_t data) { z80ctc_w(1, offset, data); }
data8_t z80ctc_0_r(offs_t offset) { return data8_t(z80ctc_r(0, offset)); }
data8_t z80ctc_1_r(offs_t offset) { return data8_t(z80ctc_r(1, offset)); }

void z80ctc_timer_callback(int32_t param)
{
    const int chip = param >> 2;
    const int n = param & 3;
    if (!valid(chip))
        return;
    Z80CtcState &c = z80ctc[chip];
    Z80CtcChannel &ch = c.ch[n];
    // A request already pending is not reported again, but a channel in service can gather a new
    // one for after its RETI.
    if ((ch.mode & CTC_INTERRUPT) && !(ch.int_state & Z80_DAISY_REQUEST)) {
        ch.int_state |= Z80_DAISY_REQUEST;
        report(c);
    }
    if (c.zc[n]) {
        // Up and down at once, so a trigger input wired to this output sees both edges.
        c.zc[n](0, 1);
        c.zc[n](0, 0);
    }
    ch.down = ch.tconst;
}

void z80ctc_trg_w(int chip, int channel, offs_t, int data)
{
    if (!valid(chip))
        return;
    Z80CtcState &c = z80ctc[chip];
    const int n = channel & 3;
    Z80CtcChannel &ch = c.ch[n];
    const int level = data ? 1 : 0;
    if (level == ch.extclk)
        return;
    // Both edges are recorded, though only the selected one acts below.
    ch.extclk = level;
    if (level != ((ch.mode & CTC_EDGE_RISING) ? 1 : 0))
        return;

    if ((ch.mode & (CTC_WAITING | CTC_COUNTER)) == CTC_WAITING) {
        log_clock(c, ch.mode);
        start_timer(chip, n);
    }
    // The first active edge uses up the wait, so later ones do not restart the timer.
    ch.mode &= ~CTC_WAITING;
    // With a constant of 3 the third active edge gets here; the callback then reloads the counter.
    if ((ch.mode & CTC_COUNTER) && --ch.down == 0)
        z80ctc_timer_callback(chip << 2 | n);
}

void z80ctc_0_trg0_w(offs_t offset, data8_t data) { z80ctc_trg_w(0, 0, offset, data); }
void z80ctc_0_trg1_w(offs_t offset, data8_t data) { z80ctc_trg_w(0, 1, offset, data); }
void z80ctc_0_trg2_w(offs_t offset, data8_t data) { z80ctc_trg_w(0, 2, offset, data); }
void z80ctc_0_trg3_w(offs_t offset, data8_t data) { z80ctc_trg_w(0, 3, offset, data); }
void z80ctc_1_trg0_w(offs_t offset, data8_t data) { z80ctc_trg_w(1, 0, offset, data); }
void z80ctc_1_trg1_w(offs_t offset, data8_t data) { z80ctc_trg_w(1, 1, offset, data); }
void z80ctc_1_trg2_w(offs_t offset, data8_t data) { z80ctc_trg_w(1, 2, offset, data); }
void z80ctc_1_trg3_w(offs_t offset, data8_t data) { z80ctc_trg_w(1, 3, offset, data); }

int z80ctc_interrupt(int chip)
{
    if (!valid(chip))
        return 0;
    Z80CtcState &c = z80ctc[chip];
    int n = 0;
    // The lowest channel number has the highest priority.
    while (n < 4 && !c.ch[n].int_state)
        n++;
    if (n < 4) {
        if (c.ch[n].int_state == Z80_DAISY_REQUEST)
            c.ch[n].int_state = Z80_DAISY_IN_SERVICE;
    } else {
        errorlog_write("CTC entry INT : non IRQ\n");
        n = 0;
    }
    report(c);
    // The low three bits of the vector are clear, so 0xe0 with channel 2 gives 0xe4.
    return c.vector + 2 * n;
}

void z80ctc_reti(int chip)
{
    if (!valid(chip))
        return;
    Z80CtcState &c = z80ctc[chip];
    for (Z80CtcChannel &ch : c.ch)
        if (ch.int_state & Z80_DAISY_IN_SERVICE) {
            ch.int_state &= ~Z80_DAISY_IN_SERVICE;
            // Only the highest-priority channel in service is released. With nested handlers that
            // is the innermost one, and the interrupted channel stays in service.
            break;
        }
    report(c);
}

double z80ctc_getperiod(int chip, int channel)
{
    if (!valid(chip))
        return 0;
    const Z80CtcState &c = z80ctc[chip];
    const Z80CtcChannel &ch = c.ch[channel & 3];
    if (ch.mode & CTC_RESET)
        return 0;
    if (ch.mode & CTC_COUNTER) {
        errorlog_write("CTC %d is CounterMode : Can't calcrate period\n", channel);
        return 0;
    }
    // At 4 MHz with prescaler 16 and constant 125 this is 500 us.
    return prescaler_period(c, ch.mode) * ch.tconst;
}
