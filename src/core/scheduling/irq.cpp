// Interrupt, reset and halt lines. Every change is packed into the parameter
// of a zero-time timer, so it lands between slices, right after the current
// instruction of the running processor (setting the timer cut its slice).
#include "core/scheduling/irq.h"

#include <cstdint>

#include "base/errorlog.h"
#include "core/scheduling/cpuexec.h"

// Setters and interrupt generators queue requests, and the timer callbacks at the end apply them
// to the target processor's core or suspend state. When the core takes an interrupt, its
// acknowledge callback looks up the vector stored here and releases a held line. The arrays link
// the two halves: the timer callback records state and vector per line, and the acknowledge reads
// them back. irq_init_cpu must have recorded a processor's type before values are translated to
// lines, and irq_reset_cpu sets the enable flag and latched vector that the generators read.
uint8_t irq_enable[MAX_CPU];
int32_t irq_vector[MAX_CPU];
uint8_t irqline_state[MAX_CPU][8];
int32_t irqline_vector[MAX_CPU][8];

namespace {

// Board callbacks that may replace the vector; irq_reset_cpu drops them, so a board has to install
// its callback again after that call.
irq_ack_callback driver_irq_callback[MAX_CPU];
int irq_cputype[MAX_CPU];
// The non-maskable input's state, kept so that a held NMI is released when
// the processor takes it (a 68000-type core takes it as level 7).
uint8_t nmi_state[MAX_CPU];

bool cpu_exists(int cpunum) { return cpunum >= 0 && cpunum < totalcpu; }

// Packed change: bits 0-3 processor, 4-7 state, 8-14 line, 15 a vector is
// given, 16-31 the vector, signed.
struct LineChange {
    int cpunum, state, line;
    bool has_vector;
    int vector;
};

int32_t pack(int cpunum, int state, int line, bool has_vector, int vector)
{
    const uint32_t v = uint32_t(cpunum & 0xf) | uint32_t(state & 0xf) << 4 | uint32_t(line & 0x7f) << 8 |
                       uint32_t(has_vector) << 15 | uint32_t(vector & 0xffff) << 16;
    return int32_t(v);
}

LineChange unpack(int32_t param)
{
    const uint32_t v = uint32_t(param);
    // The int16_t cast restores the sign: 0xffff comes back as -1, the autovector marker, and not
    // as 65535.
    return {int(v & 0xf), int(v >> 4 & 0xf), int(v >> 8 & 0x7f), bool(v >> 15 & 1), int(int16_t(v >> 16))};
}

void schedule_change(int cpunum, int line, int state, bool has_vector, int vector)
{
    // The status is tested when the change is requested, not when it lands. Changes requested at
    // the same moment land in the order they were made, because the timer list puts equal times
    // behind one another.
    if (!cpu_getstatus(cpunum))
        return;
    timer_set(0, pack(cpunum, state, line, has_vector, vector), cpu_manualirqcallback);
}

// The parameter is the bare processor number, not the packed form, since cpu_clearintcallback
// releases all the lines at once.
void schedule_clear(int cpunum) { timer_set(0, cpunum, cpu_clearintcallback); }

bool takes_nmi_as_level7(int cpunum)
{
    return irq_cputype[cpunum] == CPU_M68000 || irq_cputype[cpunum] == CPU_M68020;
}

// An acknowledge callback receives only the line, so the processor number is compiled in as N. It
// must run while processor N is the active one, because the releases go through
// activecpu_set_irq_line.
template <int N>
int standard_irq_callback(int line)
{
    int vector;
    if (line >= 0 && line < 8) {
        vector = irqline_vector[N][line];
        // Only a held line is released by the acknowledge; an asserted one stays up until it is
        // cleared explicitly.
        if (irqline_state[N][line] == LINE_HOLD) {
            activecpu_set_irq_line(line, LINE_INTERNAL_CLEAR);
            irqline_state[N][line] = LINE_CLEAR;
        }
    } else {
        vector = cpunum_default_irq_vector(N);
    }
    if (nmi_state[N] == LINE_HOLD && (line == LINE_NMI || (line == 7 && takes_nmi_as_level7(N)))) {
        activecpu_set_irq_line(LINE_NMI, LINE_INTERNAL_CLEAR);
        nmi_state[N] = LINE_CLEAR;
    }
    // Asked last, so the held lines are already released whatever the board callback returns; its
    // result replaces the stored vector.
    if (driver_irq_callback[N])
        vector = driver_irq_callback[N](line);
    return vector;
}

template <int N>
int m68_level_irq()
{
    if (activecpu < 0) {
        errorlog_write("m68_irq() called with no active cpu!\n");
        return NO_INTERRUPT;
    }
    const int cpunum = activecpu;
    if (irq_enable[cpunum]) {
        // The vector is set to the autovector at once, while the line change waits for its timer
        // and carries no vector of its own.
        if (cpunum < totalcpu)
            irqline_vector[cpunum][N] = -1;
        schedule_change(cpunum, N, LINE_HOLD, false, 0);
    }
    // The interrupt is already queued here, so returning a line as well would make a caller that
    // passes the result to raise_interrupt queue it twice.
    return NO_INTERRUPT;
}

}  // namespace

int cpu_0_irq_callback(int line) { return standard_irq_callback<0>(line); }
int cpu_1_irq_callback(int line) { return standard_irq_callback<1>(line); }
int cpu_2_irq_callback(int line) { return standard_irq_callback<2>(line); }
int cpu_3_irq_callback(int line) { return standard_irq_callback<3>(line); }
int cpu_4_irq_callback(int line) { return standard_irq_callback<4>(line); }
int cpu_5_irq_callback(int line) { return standard_irq_callback<5>(line); }
int cpu_6_irq_callback(int line) { return standard_irq_callback<6>(line); }
int cpu_7_irq_callback(int line) { return standard_irq_callback<7>(line); }

// Indexed by processor number: entry n must be the instance for n, or an acknowledge would release
// and read another processor's lines. cpu_resetcallback hands the entry to the core.
const irq_ack_callback cpu_irq_callbacks[MAX_CPU] = {
    cpu_0_irq_callback, cpu_1_irq_callback, cpu_2_irq_callback, cpu_3_irq_callback,
    cpu_4_irq_callback, cpu_5_irq_callback, cpu_6_irq_callback, cpu_7_irq_callback,
};

// Bounded by MAX_CPU and not by totalcpu, so it does not depend on the processor count being set
// yet.
void irq_init_cpu(int cpunum, int cputype)
{
    if (cpunum < 0 || cpunum >= MAX_CPU)
        return;
    irq_cputype[cpunum] = cputype;
    for (int line = 0; line < 8; line++) {
        irqline_state[cpunum][line] = LINE_CLEAR;
        irqline_vector[cpunum][line] = cpunum_default_irq_vector(cpunum);
    }
    nmi_state[cpunum] = LINE_CLEAR;
}

// Leaves the stored line vectors alone: those set by irq_init_cpu or by the board outlive a reset.
void irq_reset_cpu(int cpunum)
{
    if (cpunum < 0 || cpunum >= MAX_CPU)
        return;
    irq_enable[cpunum] = 1;
    irq_vector[cpunum] = 0xff;
    driver_irq_callback[cpunum] = nullptr;
    nmi_state[cpunum] = LINE_CLEAR;  // the core's reset releases its lines
}

// ---- setting lines -----------------------------------------------------------------

void cpu_set_irq_line(int cpunum, int line, int state) { schedule_change(cpunum, line, state, false, 0); }

void cpu_set_irq_line_and_vector(int cpunum, int line, int state, int vector)
{
    schedule_change(cpunum, line, state, true, vector);
}

// Takes effect immediately, without a timer; the next acknowledge of that line returns the new
// vector.
void cpu_irq_line_vector_w(int cpunum, int line, int vector)
{
    if (cpu_exists(cpunum) && line >= 0 && line < 8)
        irqline_vector[cpunum][line] = vector;
}

void cpu_set_irq_callback(int cpunum, irq_ack_callback callback)
{
    if (cpunum >= 0 && cpunum < MAX_CPU)
        driver_irq_callback[cpunum] = callback;
}

// The flag gates the generators, not cpu_set_irq_line. Disabling also drops what is already
// pending, and enabling again does not bring it back.
void cpu_interrupt_enable(int cpunum, int enabled)
{
    if (!cpu_exists(cpunum))
        return;
    irq_enable[cpunum] = uint8_t(enabled);
    if (!enabled)
        schedule_clear(cpunum);
}

void interrupt_enable_w(offs_t, data8_t data)
{
    if (activecpu < 0) {
        errorlog_write("interrupt_enable_w() called with no active cpu!\n");
        return;
    }
    irq_enable[activecpu] = data & 0xff;
    if (!irq_enable[activecpu])
        schedule_clear(activecpu);
}

void interrupt_vector_w(offs_t, data8_t data)
{
    if (activecpu < 0) {
        errorlog_write("interrupt_vector_w() called with no active cpu!\n");
        return;
    }
    // A changed vector withdraws pending interrupts; writing the same value again must leave them
    // pending, hence the comparison.
    if (irq_vector[activecpu] != (data & 0xff)) {
        irq_vector[activecpu] = data & 0xff;
        schedule_clear(activecpu);
    }
}

// The reset and halt inputs are not gated on cpu_getstatus: a processor held
// in reset or halt must still see the line being released.
void cpu_set_reset_line(int cpunum, int state)
{
    // Simpler packing than pack(): processor in bits 0-7, state from bit 8 up. LINE_ASSERT for
    // processor 2 gives 0x102.
    if (cpu_exists(cpunum))
        timer_set(0, cpunum | state << 8, cpu_resetcallback);
}

void cpu_set_halt_line(int cpunum, int state)
{
    if (cpu_exists(cpunum))
        timer_set(0, cpunum | state << 8, cpu_haltcallback);
}

// ---- generators ------------------------------------------------------------------------

int cpu_interrupt_value_to_line(int cpunum, int value, int *vector)
{
    *vector = value;
    int line = value;
    const int type = cpu_exists(cpunum) ? irq_cputype[cpunum] : CPU_DUMMY;
    switch (type) {
    case CPU_Z80:
        line = 0;  // the value is the vector a Z80 in mode 0 or 2 reads from the bus
        break;
    case CPU_M68000:
    case CPU_M68020:
        *vector = -1;  // the autovector of the level
        break;
    }
    return line;
}

// Ordinary lines are held until the processor acknowledges them; the NMI is pulsed and needs no
// acknowledge to be released.
void raise_interrupt(int cpunum, int value)
{
    if (value == NO_INTERRUPT)
        return;
    if (value == LINE_NMI) {
        schedule_change(cpunum, LINE_NMI, LINE_PULSE, false, 0);
        return;
    }
    int vector;
    const int line = cpu_interrupt_value_to_line(cpunum, value, &vector);
    schedule_change(cpunum, line & 0x7f, LINE_HOLD, true, vector);
}

int interrupt()
{
    if (activecpu < 0) {
        errorlog_write("interrupt() called with no active cpu!\n");
        return NO_INTERRUPT;
    }
    if (!irq_enable[activecpu])
        return NO_INTERRUPT;
    const int v = activecpu_default_irq_line();
    return v == -1000 ? irq_vector[activecpu] : v;
}

int nmi_interrupt()
{
    if (activecpu < 0) {
        errorlog_write("nmi_interrupt() called with no active cpu!\n");
        return NO_INTERRUPT;
    }
    if (irq_enable[activecpu])
        schedule_change(activecpu, LINE_NMI, LINE_PULSE, false, 0);
    return NO_INTERRUPT;
}

int ignore_interrupt()
{
    if (activecpu < 0)
        errorlog_write("ignore_interrupt() called with no active cpu!\n");
    return NO_INTERRUPT;
}

int m68_level1_irq() { return m68_level_irq<1>(); }
int m68_level2_irq() { return m68_level_irq<2>(); }
int m68_level3_irq() { return m68_level_irq<3>(); }
int m68_level4_irq() { return m68_level_irq<4>(); }
int m68_level5_irq() { return m68_level_irq<5>(); }
int m68_level6_irq() { return m68_level_irq<6>(); }
int m68_level7_irq() { return m68_level_irq<7>(); }

// ---- timer callbacks ----------------------------------------------------------------------

void cpu_manualirqcallback(int32_t param)
{
    const LineChange c = unpack(param);
    if (!cpu_exists(c.cpunum))
        return;
    // The core's line input works on the active processor, so the target's context is switched in
    // here and must be popped on every path below.
    cpuintrf_push_context(c.cpunum);
    if (c.line < 8) {
        // Recorded before the core sees the line, so that an acknowledge made from within the
        // assert already finds LINE_HOLD and the new vector.
        irqline_state[c.cpunum][c.line] = uint8_t(c.state);
        if (c.has_vector)
            irqline_vector[c.cpunum][c.line] = c.vector;
    } else if (c.line == LINE_NMI) {
        nmi_state[c.cpunum] = uint8_t(c.state);
    }
    switch (c.state) {
    case LINE_PULSE:
        // No cycles run between the two calls, so the pulse counts only if the core reacts to the
        // assert itself.
        activecpu_set_irq_line(c.line, LINE_INTERNAL_ASSERT);
        activecpu_set_irq_line(c.line, LINE_INTERNAL_CLEAR);
        if (c.line == LINE_NMI)
            nmi_state[c.cpunum] = LINE_CLEAR;
        break;
    case LINE_HOLD:
    case LINE_ASSERT:
        activecpu_set_irq_line(c.line, LINE_INTERNAL_ASSERT);
        break;
    case LINE_CLEAR:
        activecpu_set_irq_line(c.line, LINE_INTERNAL_CLEAR);
        break;
    default:
        errorlog_write("cpu_manualirqcallback cpu #%d, line %d, unknown state %d\n", c.cpunum, c.line, c.state);
        break;
    }
    cpuintrf_pop_context();
    if (c.state != LINE_CLEAR)
        cpu_triggerint(c.cpunum);
}

void cpu_clearintcallback(int32_t cpunum)
{
    if (!cpu_exists(cpunum))
        return;
    const int type = irq_cputype[cpunum];
    // An unknown type gives a count of 0, which keeps the table index in range; the NMI is still
    // released.
    const unsigned lines = type >= 0 && type < CPU_COUNT ? cpuintrf[type].num_irqs : 0;
    cpuintrf_push_context(cpunum);
    activecpu_set_irq_line(LINE_NMI, LINE_INTERNAL_CLEAR);
    nmi_state[cpunum] = LINE_CLEAR;
    for (unsigned line = 0; line < lines; line++)
        activecpu_set_irq_line(int(line), LINE_INTERNAL_CLEAR);
    cpuintrf_pop_context();
}

void cpu_resetcallback(int32_t param)
{
    const int cpunum = param & 0xff;
    const int state = param >> 8;
    if (!cpu_exists(cpunum))
        return;
    // Asserting only suspends the processor. The core is reset on release, and a clear resets it
    // only if it was suspended for reset, so a redundant clear does not restart a running program.
    // A pulse resets it straight away.
    if (state == LINE_ASSERT) {
        timer_suspendcpu(cpunum, 1, SUSPEND_REASON_RESET);
    } else if (state == LINE_PULSE || (state == LINE_CLEAR && timer_iscpususpended(cpunum, SUSPEND_REASON_RESET))) {
        // The core is reset before the suspension is lifted, so it cannot be scheduled with its
        // old state.
        cpunum_reset(cpunum, Machine->drv->cpu[cpunum].reset_param, cpu_irq_callbacks[cpunum]);
        timer_suspendcpu(cpunum, 0, SUSPEND_REASON_RESET);
    } else {
        timer_suspendcpu(cpunum, 0, SUSPEND_REASON_RESET);
    }
}

// Unlike the reset input, releasing halt leaves the core's state alone and execution resumes where
// it stopped. A pulse has no effect, and timer_suspendcpu ignores numbers out of range.
void cpu_haltcallback(int32_t param)
{
    const int cpunum = param & 0xff;
    const int state = param >> 8;
    if (state == LINE_ASSERT)
        timer_suspendcpu(cpunum, 1, SUSPEND_REASON_HALT);
    else if (state == LINE_CLEAR)
        timer_suspendcpu(cpunum, 0, SUSPEND_REASON_HALT);
}
