// Interrupts of the Z80 core: the NMI, the maskable line in modes 0, 1 and 2,
// the one-instruction delay after EI, and the daisy chain of peripherals
// that a board hangs on the CPU through the reset parameter.
#include "base/errorlog.h"
#include "cpu/z80/z80core.h"

namespace z80core {

namespace {
bool irq_pending() { return Z.irq_state != LINE_CLEAR || Z.request_irq >= 0; }
}  // namespace

void take_interrupt()
{
    if (!Z.iff1)
        return;
    Z.prepc = -1;
    if (Z.halt) {
        Z.halt = 0;
        Z.pc = (Z.pc + 1) & 0xffff;
    }

    int vector = 0xff;
    if (Z.irq_max) {
        // A loaded state may name a device that is not installed.
        if (Z.request_irq < 0 || Z.request_irq >= Z.irq_max)
            return;
        Z.iff1 = Z.iff2 = 0;
        const Z80DaisyChain &dev = Z.irq[Z.request_irq];
        if (dev.interrupt_entry)
            vector = dev.interrupt_entry(dev.irq_param);
        Z.request_irq = -1;
    } else {
        Z.iff1 = Z.iff2 = 0;
        if (Z.irq_ack_callback)
            vector = Z.irq_ack_callback(0);
    }

    const uint8_t *cm = cycle_tables[Z80_CYCLES_MAIN];
    const uint8_t *ce = cycle_tables[Z80_CYCLES_EXTRA];
    if (Z.im == 2) {
        push(Z.pc);
        uint32_t table = (uint32_t(vector) & 0xff) | (uint32_t(Z.i) << 8);
        Z.pc = rm16(table);
        Z.extra_cycles += cm[0xcd];
    } else if (Z.im == 1) {
        push(Z.pc);
        Z.pc = 0x0038;
        Z.extra_cycles += cm[0xff] + ce[0xff];
    } else {
        // Mode 0 executes what the device puts on the bus: a CALL, a JP or
        // (anything else) a restart.
        switch ((uint32_t(vector) >> 16) & 0xff) {
        case 0xcd:
            push(Z.pc);
            Z.pc = uint32_t(vector) & 0xffff;
            Z.extra_cycles += cm[0xcd] + ce[0xff];
            break;
        case 0xc3:
            Z.pc = uint32_t(vector) & 0xffff;
            Z.extra_cycles += cm[0xc3] + ce[0xff];
            break;
        default: {
            uint8_t rst = uint8_t(vector & 0x38);
            push(Z.pc);
            Z.pc = rst;
            Z.extra_cycles += cm[rst] + ce[rst];
            break;
        }
        }
    }
    opbase_check();
}

// EI takes effect after the next instruction, which runs here; a pending
// interrupt is then taken at once.
void ei()
{
    if (Z.iff1) {
        Z.iff2 = 1;
        return;
    }
    Z.iff1 = Z.iff2 = 1;
    Z.prepc = int32_t(Z.pc);
    Z.r++;
    // A run of EIs is consumed here, but at most one lap of the address
    // space: memory full of EI (or an EI that a replaced table makes free)
    // would otherwise never let the slice end.
    for (int n = 0; n < 0x10000 && op_byte(Z.pc) == 0xfb; n++) {
        z80_icount -= cycle_tables[Z80_CYCLES_MAIN][0xfb];
        Z.prepc = int32_t(Z.pc);
        Z.pc = (Z.pc + 1) & 0xffff;
        Z.r++;
    }
    uint8_t op = fetch_op();
    z80_icount -= cycle_tables[Z80_CYCLES_MAIN][op];
    if (irq_pending()) {
        ei_shadow = true;
        z80_main_handlers[op]();
        ei_shadow = false;
        take_interrupt();
    } else {
        z80_main_handlers[op]();
    }
}

// RETN: back from an NMI; interrupts come back on when they were on before it.
void retn()
{
    jump(pop());
    if (Z.iff1 == 0 && Z.iff2 == 1) {
        Z.iff1 = 1;
        if (irq_pending())
            take_interrupt();
    } else {
        Z.iff1 = Z.iff2;
    }
}

// RETI: tells the device in service that its routine has ended.
void reti()
{
    int device = Z.service_irq;
    jump(pop());
    if (device >= 0 && device < Z.irq_max && Z.irq[device].interrupt_reti)
        Z.irq[device].interrupt_reti(Z.irq[device].irq_param);
}

}  // namespace z80core

using namespace z80core;

void z80_set_irq_line(int irqline, int state)
{
    if (irqline == LINE_NMI) {
        if (Z.nmi_state == state)
            return;
        Z.nmi_state = uint8_t(state);
        if (state == LINE_CLEAR)
            return;
        Z.prepc = -1;
        if (Z.halt) {
            Z.halt = 0;
            Z.pc = (Z.pc + 1) & 0xffff;
        }
        Z.iff1 = 0;
        push(Z.pc);
        Z.pc = 0x0066;
        opbase_check();
        Z.extra_cycles += 11;
        return;
    }

    Z.irq_state = uint8_t(state);
    if (state == LINE_CLEAR)
        return;
    if (Z.irq_max == 0) {
        take_interrupt();
        return;
    }

    // Daisy chain: the acknowledge callback reports which device changed
    // state; the chain then decides who may interrupt.
    if (!Z.irq_ack_callback)
        return;
    int v = Z.irq_ack_callback(irqline);
    int device = v >> 8;
    uint8_t new_state = uint8_t(v & 0xff);
    if (device < 0 || device >= Z.irq_max) {
        errorlog_write("warning - Z80 #%d daisy chain: no device %d\n", activecpu, device);
        return;
    }
    if (Z.int_state[device] == new_state)
        return;
    Z.int_state[device] = new_state;
    Z.service_irq = -1;
    Z.request_irq = -1;
    for (int d = 0; d < Z.irq_max; d++) {
        // A device in service blocks every request before it in the chain.
        if (Z.int_state[d] & Z80_DAISY_IN_SERVICE) {
            Z.request_irq = -1;
            Z.service_irq = int8_t(d);
        }
        if (Z.int_state[d] & Z80_DAISY_REQUEST)
            Z.request_irq = int8_t(d);
    }
    if (Z.request_irq < 0)
        return;
    take_interrupt();
}

void z80_set_irq_callback(irq_ack_callback callback)
{
    Z.irq_ack_callback = callback;
}
