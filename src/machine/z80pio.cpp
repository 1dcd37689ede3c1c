// The Z80 PIO. A port's interrupt request follows its condition (ready line
// low, or the monitored bits in bit control mode) each time it is checked;
// the request stays while the port is in service, so a condition that still
// holds interrupts again after the RETI.
#include "machine/z80pio.h"

#include <cstring>

#include "base/errorlog.h"
#include "cpu/z80/z80.h"

// Models the Z80 PIO as state in a global array indexed by chip number. Processor-side and
// peripheral-side calls change a port's latches and ready line, and most of those changes end in
// check_irq, which derives the port's request again and reports a changed state through the chip's
// intr callback. The daisy-chain calls then move a request into service and out again. Port A goes
// first throughout, and a bidirectional port A borrows port B's ready line and interrupt for its
// input. z80pio_init has to run first, since it installs the callbacks.
Z80PioState z80pio[MAX_PIO];

namespace {

constexpr int PORT_A = 0;
constexpr int PORT_B = 1;

// The exported calls that index the array test this first; a bad chip number makes them do
// nothing, or return 0.
bool valid(int chip) { return chip >= 0 && chip < MAX_PIO; }
int port_index(int port) { return port ? PORT_B : PORT_A; }
char port_name(int p) { return p ? 'B' : 'A'; }

// Port A in service hides port B.
void report(Z80PioState &c)
{
    const Z80PioPort &a = c.port[PORT_A];
    const Z80PioPort &b = c.port[PORT_B];
    // B in service also hides B's own request, but a request from A still shows: A requesting
    // while B is in service gives both bits.
    int state;
    if (a.int_state & Z80_DAISY_IN_SERVICE)
        state = Z80_DAISY_IN_SERVICE;
    else
        state = a.int_state | ((b.int_state & Z80_DAISY_IN_SERVICE) ? Z80_DAISY_IN_SERVICE : b.int_state);
    if (c.intr)
        c.intr(state);
}

void set_rdy(Z80PioPort &p, int level)
{
    // Stored before the callback runs, so a callback that looks at the port finds the new level.
    p.rdy = level;
    if (p.rdy_cb)
        p.rdy_cb(level);
}

// Bit control follows the datasheet: the monitored bits are the inputs whose
// mask bit is 0; active high or low; AND wants every monitored bit active,
// OR any of them.
bool bit_condition(const Z80PioPort &p)
{
    // With dir 0x0f and mask 0xfc, bits 0 and 1 are monitored. If in is 0x01 and active is high,
    // OR is met (0x01) but AND is not (0x01 is not 0x03). With nothing monitored, neither is met.
    const int monitored = p.dir & ~p.mask & 0xff;
    const int active = ((p.enable & PIO_INT_HIGH) ? p.in : ~p.in) & monitored;
    if (p.enable & PIO_INT_AND)
        return monitored && active == monitored;
    return active != 0;
}

void check_irq(Z80PioState &c, int p)
{
    Z80PioPort &port = c.port[p];
    bool irq = false;
    if (port.enable & PIO_INT_ENABLE) {
        if (port.mode == PIO_MODE3) {
            irq = bit_condition(port);
            // Port B's handshake serves port A while A is bidirectional.
            if (p == PORT_B && c.port[PORT_A].mode == PIO_MODE2 && port.rdy == 0)
                irq = true;
        } else {
            irq = port.rdy == 0;
        }
    }
    const int old = port.int_state;
    // Only the request bit follows the condition; the in-service bit is left for z80pio_reti to
    // clear.
    port.int_state = irq ? (old | Z80_DAISY_REQUEST) : (old & ~Z80_DAISY_REQUEST);
    if (port.int_state != old)
        report(c);
}

// A ready-line change of port p and the interrupt check that follows it.
void handshake(Z80PioState &c, int p, int level)
{
    // The level must change before the check, which reads port.rdy.
    set_rdy(c.port[p], level);
    check_irq(c, p);
}

// Bit control: inputs from the latch, outputs from the output register.
int bit_mode_value(const Z80PioPort &pr) { return (pr.dir & pr.in) | (~pr.dir & pr.out & 0xff); }

}  // namespace

void z80pio_init(const Z80PioInterface *intf)
{
    // Null callbacks are skipped wherever they would be called, so a null interface still leaves a
    // usable, silent chip.
    std::memset(z80pio, 0, sizeof z80pio);
    if (!intf)
        return;
    for (int chip = 0; chip < intf->num && chip < MAX_PIO; chip++) {
        Z80PioState &c = z80pio[chip];
        c.intr = intf->intr[chip];
        c.port[PORT_A].rdy_cb = intf->rdyA[chip];
        c.port[PORT_B].rdy_cb = intf->rdyB[chip];
        // Comes after the callbacks are set, because the reset already announces ready low and the
        // interrupt state through them.
        z80pio_reset(chip);
    }
}

void z80pio_reset(int chip)
{
    if (!valid(chip))
        return;
    Z80PioState &c = z80pio[chip];
    // The vector, the input latch and the callbacks survive a reset.
    for (Z80PioPort &p : c.port) {
        p.mask = 0xff;
        p.enable = 0;
        p.mode = PIO_MODE1;
        p.dir = 0x01;
        set_rdy(p, 0);
        p.out = 0;
        p.strobe = 0;
        p.int_state = 0;
    }
    report(c);
}

void z80pio_0_reset(int) { z80pio_reset(0); }

void z80pio_c_w(int chip, int port, int data)
{
    if (!valid(chip))
        return;
    Z80PioState &c = z80pio[chip];
    const int p = port_index(port);
    Z80PioPort &pr = c.port[p];
    data &= 0xff;

    if (pr.mode == PIO_MODE3_SET) {
        // The whole byte is the direction word here, even if its low bits look like a command.
        // This is tested before the mask word, so a pending direction word is taken first.
        pr.dir = data;
        pr.mode = PIO_MODE3;
        return;
    }
    if (pr.enable & PIO_INT_MASK) {
        pr.mask = data;
        pr.enable &= ~PIO_INT_MASK;
        errorlog_write("PIO-%c interrupt mask %02x\n", port_name(p), data);
        return;
    }
    switch (data & 0x0f) {
    case 0x07:  // interrupt control word
        // 0x97 stores 0x90: enabled, with a mask word to follow. The next byte becomes the mask
        // and clears the 0x10 flag, leaving 0x80. Without a mask word, the zero mask monitors
        // every input.
        pr.enable = data & 0xf0;
        pr.mask = 0;
        errorlog_write("PIO-%c Controll %02x\n", port_name(p), data);
        break;
    case 0x0f:  // mode word
        // The top two bits select the mode: 0x4f gives 1 (input), 0xcf gives 3, which is held as
        // PIO_MODE3_SET until the direction word arrives.
        pr.mode = data >> 6;
        if (pr.mode == PIO_MODE3)
            pr.mode = PIO_MODE3_SET;
        errorlog_write("PIO-%c Mode %x\n", port_name(p), pr.mode);
        break;
    case 0x03:  // interrupt enable only
        // 0x83 enables and 0x03 disables; the AND/OR and polarity choices stay as they were.
        pr.enable = (pr.enable & ~PIO_INT_ENABLE) | (data & PIO_INT_ENABLE);
        errorlog_write("PIO-%c enable %02x\n", port_name(p), data & 0x80);
        break;
    default:
        // The command codes above are all odd, so every even byte lands here and is the vector.
        if (data & 1)
            errorlog_write("PIO-%c illegal command %02x\n", port_name(p), data);
        else {
            pr.vector = data;
            errorlog_write("PIO-%c vector %02x\n", port_name(p), data);
        }
        break;
    }
    // The enable bit or mode may have changed: disabling withdraws a pending request at once.
    check_irq(c, p);
}

int z80pio_c_r(int, int port)
{
    errorlog_write("PIO-%c controll read\n", port_name(port_index(port)));
    return 0;
}

void z80pio_d_w(int chip, int port, int data)
{
    if (!valid(chip))
        return;
    Z80PioState &c = z80pio[chip];
    const int p = port_index(port);
    Z80PioPort &pr = c.port[p];
    pr.out = data & 0xff;
    switch (pr.mode) {
    case PIO_MODE0:
    case PIO_MODE2:
        // Ready high means output is waiting for the peripheral, which also withdraws the request;
        // z80pio_p_r or a strobe lowers it again.
        handshake(c, p, 1);
        break;
    case PIO_MODE1:
    case PIO_MODE3:
        break;
    default:
        errorlog_write("PIO-%c data write,bad mode\n", port_name(p));
        break;
    }
}

int z80pio_d_r(int chip, int port)
{
    if (!valid(chip))
        return 0;
    Z80PioState &c = z80pio[chip];
    const int p = port_index(port);
    Z80PioPort &pr = c.port[p];
    switch (pr.mode) {
    case PIO_MODE0:
        return pr.out;
    case PIO_MODE1:
        // Taking the byte raises ready for the next one and drops the request that z80pio_p_w
        // caused by lowering it.
        handshake(c, p, 1);
        return pr.in;
    case PIO_MODE2:
        // Bidirectional port A hands its input over with port B's handshake.
        if (c.port[PORT_B].mode == PIO_MODE2)
            errorlog_write("PIO-B mode 2 \n");
        handshake(c, PORT_B, 1);
        return pr.in;
    case PIO_MODE3:
        // With dir 0xf0, in 0xa5 and out 0x3c this reads 0xac.
        return bit_mode_value(pr);
    default:
        errorlog_write("PIO-%c data read,bad mode\n", port_name(p));
        return 0;
    }
}

void z80pio_p_w(int chip, int port, int data)
{
    if (!valid(chip))
        return;
    Z80PioState &c = z80pio[chip];
    const int p = port_index(port);
    Z80PioPort &pr = c.port[p];
    pr.in = data & 0xff;
    switch (pr.mode) {
    case PIO_MODE0:
        errorlog_write("PIO-%c OUTPUT mode and data write\n", port_name(p));
        break;
    case PIO_MODE1:
        handshake(c, p, 0);
        break;
    case PIO_MODE2:
        // The byte is latched in port A, but the request is raised on port B, under B's enable bit
        // and vector.
        handshake(c, PORT_B, 0);
        break;
    case PIO_MODE3:
        check_irq(c, p);
        break;
    default:
        break;
    }
}

int z80pio_p_r(int chip, int port)
{
    if (!valid(chip))
        return 0;
    Z80PioState &c = z80pio[chip];
    const int p = port_index(port);
    Z80PioPort &pr = c.port[p];
    switch (pr.mode) {
    case PIO_MODE0:
    case PIO_MODE2:
        handshake(c, p, 0);
        break;
    case PIO_MODE1:
        errorlog_write("PIO-%c INPUT mode and data read\n", port_name(p));
        break;
    case PIO_MODE3:
        return bit_mode_value(pr);
    default:
        break;
    }
    return pr.out;
}

namespace {

void strobe(int chip, int p, int level)
{
    if (!valid(chip))
        return;
    Z80PioState &c = z80pio[chip];
    Z80PioPort &pr = c.port[p];
    if (pr.mode != PIO_MODE0)
        return;
    level &= 1;
    // Acts on the rising edge only: levels 0, 1, 1, 0, 1 count as two strobes.
    if (level && !pr.strobe) {
        errorlog_write("PIO-%c positive strobe\n", port_name(p));
        set_rdy(pr, 0);
        if (pr.enable & PIO_INT_ENABLE)
            pr.int_state |= Z80_DAISY_REQUEST;
    }
    pr.strobe = level;
    report(c);
}

}  // namespace

void z80pio_astb_w(int chip, int level) { strobe(chip, PORT_A, level); }
void z80pio_bstb_w(int chip, int level) { strobe(chip, PORT_B, level); }

int z80pio_interrupt(int chip)
{
    if (!valid(chip))
        return 0;
    Z80PioState &c = z80pio[chip];
    Z80PioPort &a = c.port[PORT_A];
    Z80PioPort &b = c.port[PORT_B];
    int served = PORT_A;
    if (a.int_state == Z80_DAISY_REQUEST)
        a.int_state = Z80_DAISY_REQUEST | Z80_DAISY_IN_SERVICE;
    // B is considered only when A has neither a request nor service pending. The request bit is
    // kept beside the in-service bit, so it is still there after the RETI.
    if (a.int_state == 0) {
        if (b.int_state == Z80_DAISY_REQUEST)
            b.int_state = Z80_DAISY_REQUEST | Z80_DAISY_IN_SERVICE;
        if (b.int_state)
            served = PORT_B;
        else
            errorlog_write("PIO entry INT : non IRQ\n");
    }
    report(c);
    // With nothing pending, this is port A's vector.
    return c.port[served].vector;
}

void z80pio_reti(int chip)
{
    if (!valid(chip))
        return;
    Z80PioState &c = z80pio[chip];
    // One RETI ends one port's service, A's before B's.
    if (c.port[PORT_A].int_state & Z80_DAISY_IN_SERVICE)
        c.port[PORT_A].int_state &= ~Z80_DAISY_IN_SERVICE;
    else
        c.port[PORT_B].int_state &= ~Z80_DAISY_IN_SERVICE;
    report(c);
}

void z80pio_0_w(offs_t offset, data8_t data)
{
    // Offsets 0 to 3 are A data, A control, B data, B control.
    if (offset & 1)
        z80pio_c_w(0, int(offset >> 1 & 1), data);
    else
        z80pio_d_w(0, int(offset >> 1 & 1), data);
}

data8_t z80pio_0_r(offs_t offset)
{
    if (offset & 1)
        return data8_t(z80pio_c_r(0, int(offset >> 1 & 1)));
    return data8_t(z80pio_d_r(0, int(offset >> 1 & 1)));
}

// This read has side effects: in output or bidirectional mode it lowers ready and can raise an
// interrupt.
data8_t z80pioA_0_p_r() { return data8_t(z80pio_p_r(0, 0)); }
data8_t z80pioB_0_p_r() { return data8_t(z80pio_p_r(0, 1)); }
void z80pioA_0_p_w(offs_t, data8_t data) { z80pio_p_w(0, 0, data); }
void z80pioB_0_p_w(offs_t, data8_t data) { z80pio_p_w(0, 1, data); }
