// The MC6821 PIA. Control register per side: bit 0 C1 interrupt enable,
// bit 1 C1 active edge, bit 2 data register (else direction), bits 3-5 C2:
// with bit 5 an output (bit 4 set: follows bit 3; clear: handshake, bit 3
// pulse), without it an input (bit 4 active edge, bit 3 interrupt enable).
#include "machine/pia6821.h"

#include <cstring>

// Holds the state of the PIA chips and turns register accesses and control-line changes into port
// callbacks and interrupt calls. The CPU enters through pia_read and pia_write, the board through
// the pia_set_input functions, and the per-side helpers serve A and B alike. An active edge on C1
// or C2 sets a flag in its side; pia_update_irq then weighs flags against enable bits and calls
// the board only when the result changes. The callbacks come from the interface given to
// pia_config, so a chip has to be configured before the board hears from it.
PiaState pia[MAX_PIA];

namespace {

constexpr int CTL_C1_ENABLE   = 0x01;
constexpr int CTL_C1_RISING   = 0x02;
constexpr int CTL_DATA        = 0x04;
constexpr int CTL_C2_BIT3     = 0x08;  // output level / pulse, or input interrupt enable
constexpr int CTL_C2_RISING   = 0x10;  // input: active edge; output: manual
constexpr int CTL_C2_OUTPUT   = 0x20;

bool valid(int which) { return which >= 0 && which < MAX_PIA; }
// Tests bits 5 and 4 only, so both handshake (0x20) and pulse (0x28) match; bit 3 tells them apart
// later.
bool c2_handshake(const PiaSide &s) { return (s.ctl & 0x30) == 0x20; }

constexpr int alternate_order[4] = {0, 2, 1, 3};

// Every configured PIA that asserts a side through the same callback keeps
// the shared line up.
int shared_line(void (*irq)(int))
{
    for (const PiaState &p : pia) {
        // An unconfigured chip has no callbacks to compare.
        if (!p.intf)
            continue;
        // One callback may serve both sides of a chip as well as several chips. If chips 0 and 1
        // share it and chip 0 drops its side while chip 1 still asserts, the result stays 1.
        if ((p.a.irq_state && p.intf->irq_a_func == irq) || (p.b.irq_state && p.intf->irq_b_func == irq))
            return 1;
    }
    return 0;
}

void update_side(PiaSide &s, void (*irq)(int))
{
    // A flag asserts the output only together with its enable bit, so a control write can raise or
    // drop the interrupt without a new edge.
    const uint8_t state = ((s.irq1 && (s.ctl & CTL_C1_ENABLE)) || (s.irq2 && (s.ctl & CTL_C2_BIT3))) ? 1 : 0;
    if (state == s.irq_state)
        return;
    // Must be stored before the callback, because shared_line reads irq_state to work out the
    // level it passes on.
    s.irq_state = state;
    if (irq)
        irq(shared_line(irq));
}

void set_c2_out(PiaSide &s, int level, write8_handler out)
{
    s.c2_out = uint8_t(level);
    if (out)
        out(0, uint8_t(level));
}

// A read (port A) or write (port B) in handshake mode drops C2, and in pulse
// mode raises it again at once.
void c2_strobe(PiaSide &s, write8_handler out)
{
    // If C2 is already low there is nothing to drop: in handshake mode it stays low until an
    // active C1 edge raises it in set_c1.
    if (!c2_handshake(s) || !s.c2_out)
        return;
    set_c2_out(s, 0, out);
    if (s.ctl & CTL_C2_BIT3)
        set_c2_out(s, 1, out);
}

// A read of the data register clears the side's flags; on side A it also
// strobes CA2 in handshake mode.
int read_data(PiaState &p, PiaSide &s, read8_handler in, bool strobe, write8_handler c2_out)
{
    // With bit 2 clear the CPU gets the direction register, and neither the flags nor C2 change.
    if (!(s.ctl & CTL_DATA))
        return s.ddr;
    // Without a callback, the read uses the latch as pia_set_input_a or pia_set_input_b last left
    // it.
    if (in)
        s.in = in(0);
    // The two masks never overlap, so the sum equals an OR. With out 0xa5, ddr 0xf0 and in 0x3c it
    // gives 0xa0 + 0x0c = 0xac.
    const int v = (s.out & s.ddr) + (s.in & ~s.ddr);
    s.irq1 = s.irq2 = 0;
    pia_update_irq(p);
    if (strobe)
        c2_strobe(s, c2_out);
    return v & 0xff;
}

void write_port(PiaSide &s, int data, write8_handler out)
{
    if (s.ctl & CTL_DATA) {
        s.out = uint8_t(data);
        // Input bits go out as 0, and a port with no output bits makes no call.
        if (out && s.ddr)
            out(0, uint8_t(data & s.ddr));
    } else if (s.ddr != data) {
        // A changed direction sends the stored output again through the new mask: out 0xff with
        // ddr going from 0x00 to 0x0f sends 0x0f. Turning the whole port to input sends nothing.
        s.ddr = uint8_t(data);
        if (out && data)
            out(0, uint8_t(data & s.out));
    }
}

int read_control(PiaState &p, PiaSide &s, read8_handler c1, read8_handler c2, bool side_a)
{
    // The lines are polled before the flags are read, so an edge found here already shows in the
    // value returned. The chip number comes from the position of p, which must therefore be an
    // element of pia.
    if (c1)
        side_a ? pia_set_input_ca1(int(&p - pia), c1(0)) : pia_set_input_cb1(int(&p - pia), c1(0));
    if (c2)
        side_a ? pia_set_input_ca2(int(&p - pia), c2(0)) : pia_set_input_cb2(int(&p - pia), c2(0));
    int v = s.ctl;
    if (s.irq1)
        v |= 0x80;
    // The C2 flag is reported only while C2 is an input.
    if (s.irq2 && !(s.ctl & CTL_C2_OUTPUT))
        v |= 0x40;
    return v;
}

void write_control(PiaState &p, PiaSide &s, int data, write8_handler c2_out)
{
    // Bits 7 and 6 are the flags added by read_control; a write cannot change them.
    data &= 0x3f;
    // In every output mode C2 takes the level of bit 3 here, so writing 0x20 drops it and 0x28
    // raises it. The callback runs only if the level changes.
    if (data & CTL_C2_OUTPUT) {
        const int level = (data & CTL_C2_BIT3) ? 1 : 0;
        if (level != s.c2_out)
            set_c2_out(s, level, c2_out);
    }
    s.ctl = uint8_t(data);
    // The enable bits may have changed while a flag was already set.
    pia_update_irq(p);
}

void set_c1(PiaState &p, PiaSide &s, int level, write8_handler c2_out)
{
    level = level ? 1 : 0;
    // An edge counts when the level changes and the new level is the active one. With bit 1 set, 0
    // to 1 sets the flag and 1 to 0 does not; either way the level is kept for the next
    // comparison.
    if (level != s.c1 && level == ((s.ctl & CTL_C1_RISING) ? 1 : 0)) {
        s.irq1 = 1;
        pia_update_irq(p);
        // Ends the handshake that c2_strobe began. The mask includes bit 3 to leave out pulse
        // mode, where the strobe raises C2 itself.
        if ((s.ctl & 0x38) == 0x20 && !s.c2_out)
            set_c2_out(s, 1, c2_out);
    }
    s.c1 = uint8_t(level);
}

void set_c2(PiaState &p, PiaSide &s, int level)
{
    level = level ? 1 : 0;
    // The same edge test as for C1, with bit 4 choosing the edge. While C2 is an output no flag is
    // set, but the input level is still recorded below.
    if (!(s.ctl & CTL_C2_OUTPUT) && level != s.c2 && level == ((s.ctl & CTL_C2_RISING) ? 1 : 0)) {
        s.irq2 = 1;
        pia_update_irq(p);
    }
    s.c2 = uint8_t(level);
}

// All entries are null, so callers can test single callbacks without first testing intf.
const PiaInterface no_callbacks{};
const PiaInterface &callbacks(const PiaState &p) { return p.intf ? *p.intf : no_callbacks; }

}  // namespace

void pia_config(int which, int addressing, const PiaInterface *intf)
{
    if (!valid(which))
        return;
    // The pointer is kept, not a copy, so the interface must stay alive as long as the chip is in
    // use. The registers are left as they are.
    pia[which].intf = intf;
    pia[which].addr = addressing;
}

void pia_unconfig() { std::memset(pia, 0, sizeof pia); }

void pia_reset()
{
    // Clears registers, latches and flags but keeps the interface and addressing flags, and makes
    // no callback.
    for (PiaState &p : pia) {
        p.a = PiaSide{};
        p.b = PiaSide{};
    }
}

void pia_update_irq(PiaState &p)
{
    const PiaInterface &cb = callbacks(p);
    update_side(p.a, cb.irq_a_func);
    update_side(p.b, cb.irq_b_func);
}

int pia_read(int which, offs_t offset)
{
    if (!valid(which))
        return 0;
    PiaState &p = pia[which];
    const PiaInterface &cb = callbacks(p);
    // Only the low two bits count, so the four registers repeat through a larger window.
    int reg = int(offset & 3);
    if (p.addr & PIA_ALTERNATE_ORDERING)
        reg = alternate_order[reg];
    switch (reg) {
    case 0:  // port A or DDR A
        return read_data(p, p.a, cb.in_a_func, true, cb.out_ca2_func);
    case 1:  // control A
        return read_control(p, p.a, cb.in_ca1_func, cb.in_ca2_func, true);
    case 2:  // port B or DDR B
        // Reading port B never strobes CB2; that side strobes on writes.
        return read_data(p, p.b, cb.in_b_func, false, cb.out_cb2_func);
    default:  // control B
        return read_control(p, p.b, cb.in_cb1_func, cb.in_cb2_func, false);
    }
}

void pia_write(int which, offs_t offset, int data)
{
    if (!valid(which))
        return;
    PiaState &p = pia[which];
    const PiaInterface &cb = callbacks(p);
    // write_port compares the value with the 8-bit ddr, so higher bits would look like a change.
    data &= 0xff;
    int reg = int(offset & 3);
    if (p.addr & PIA_ALTERNATE_ORDERING)
        reg = alternate_order[reg];
    switch (reg) {
    case 0:  // port A or DDR A
        write_port(p.a, data, cb.out_a_func);
        break;
    case 1:  // control A
        write_control(p, p.a, data, cb.out_ca2_func);
        break;
    case 2:  // port B or DDR B
        write_port(p.b, data, cb.out_b_func);
        // Only a data write strobes CB2, and only after the byte has gone out; a direction write
        // does not.
        if (p.b.ctl & CTL_DATA)
            c2_strobe(p.b, cb.out_cb2_func);
        break;
    default:  // control B
        write_control(p, p.b, data, cb.out_cb2_func);
        break;
    }
}

void pia_set_input_a(int which, int data)
{
    // Only the latch changes. If the chip has an input callback, the next data read replaces this
    // value.
    if (valid(which))
        pia[which].a.in = uint8_t(data);
}

void pia_set_input_b(int which, int data)
{
    if (valid(which))
        pia[which].b.in = uint8_t(data);
}

void pia_set_input_ca1(int which, int level)
{
    if (valid(which))
        set_c1(pia[which], pia[which].a, level, callbacks(pia[which]).out_ca2_func);
}

void pia_set_input_cb1(int which, int level)
{
    if (valid(which))
        set_c1(pia[which], pia[which].b, level, callbacks(pia[which]).out_cb2_func);
}

void pia_set_input_ca2(int which, int level)
{
    if (valid(which))
        set_c2(pia[which], pia[which].a, level);
}

void pia_set_input_cb2(int which, int level)
{
    if (valid(which))
        set_c2(pia[which], pia[which].b, level);
}

namespace {

template <int N>
struct PiaHandlers {
    static data8_t r(offs_t offset) { return data8_t(pia_read(N, offset)); }
    static void w(offs_t offset, data8_t data) { pia_write(N, offset, data); }
    static data16_t lsb_r(offs_t offset) { return data16_t(pia_read(N, offset) & 0xff); }
    static void lsb_w(offs_t offset, data16_t data, data16_t mem_mask)
    {
        // Set bits in mem_mask mark bits not being written: 0xff00 passes here, 0x00ff passes in
        // msb_w, and 0x0000 passes in both.
        if (!(mem_mask & 0x00ff))
            pia_write(N, offset, data & 0xff);
    }
    static data16_t msb_r(offs_t offset) { return data16_t((pia_read(N, offset) & 0xff) << 8); }
    static void msb_w(offs_t offset, data16_t data, data16_t mem_mask)
    {
        if (mem_mask < 0x100)
            pia_write(N, offset, data >> 8);
    }
};

}  // namespace

// The porta_r, portb_r and control-line readers return stored state directly, so unlike the
// register reads they call no input callback and clear no flag.
#define KIZO_PIA_HANDLERS(N)                                                                        \
    data8_t pia_##N##_r(offs_t offset) { return PiaHandlers<N>::r(offset); }                        \
    void pia_##N##_w(offs_t offset, data8_t data) { PiaHandlers<N>::w(offset, data); }              \
    data16_t pia_##N##_lsb_r(offs_t offset, data16_t) { return PiaHandlers<N>::lsb_r(offset); }     \
    void pia_##N##_lsb_w(offs_t offset, data16_t data, data16_t mem_mask)                           \
    {                                                                                               \
        PiaHandlers<N>::lsb_w(offset, data, mem_mask);                                              \
    }                                                                                               \
    data16_t pia_##N##_msb_r(offs_t offset, data16_t) { return PiaHandlers<N>::msb_r(offset); }     \
    void pia_##N##_msb_w(offs_t offset, data16_t data, data16_t mem_mask)                           \
    {                                                                                               \
        PiaHandlers<N>::msb_w(offset, data, mem_mask);                                              \
    }                                                                                               \
    void pia_##N##_porta_w(offs_t, data8_t data) { pia_set_input_a(N, data); }                      \
    void pia_##N##_portb_w(offs_t, data8_t data) { pia_set_input_b(N, data); }                      \
    data8_t pia_##N##_porta_r() { return pia[N].a.in; }                                             \
    data8_t pia_##N##_portb_r() { return pia[N].b.in; }                                             \
    void pia_##N##_ca1_w(offs_t, data8_t data) { pia_set_input_ca1(N, data); }                      \
    void pia_##N##_ca2_w(offs_t, data8_t data) { pia_set_input_ca2(N, data); }                      \
    void pia_##N##_cb1_w(offs_t, data8_t data) { pia_set_input_cb1(N, data); }                      \
    void pia_##N##_cb2_w(offs_t, data8_t data) { pia_set_input_cb2(N, data); }                      \
    data8_t pia_##N##_ca1_r() { return pia[N].a.c1; }                                               \
    data8_t pia_##N##_ca2_r() { return pia[N].a.c2; }                                               \
    data8_t pia_##N##_cb1_r() { return pia[N].b.c1; }                                               \
    data8_t pia_##N##_cb2_r() { return pia[N].b.c2; }
KIZO_PIA_HANDLERS(0)
KIZO_PIA_HANDLERS(1)
KIZO_PIA_HANDLERS(2)
KIZO_PIA_HANDLERS(3)
KIZO_PIA_HANDLERS(4)
KIZO_PIA_HANDLERS(5)
KIZO_PIA_HANDLERS(6)
KIZO_PIA_HANDLERS(7)
#undef KIZO_PIA_HANDLERS
