// The Intel 8255 PPI. Only mode 0 is emulated; a control word asking for
// modes 1 or 2 is logged and leaves the chip as it was. An output callback
// sees input lines as 1.
#include "machine/ppi8255.h"

#include "base/errorlog.h"
#include "core/scheduling/cpuintrf.h"

// Emulates the port latches and direction masks of the PPI chips and passes port traffic to the
// board's callbacks. ppi8255_init has to run first: it sets the chip count that check tests on
// each register access, installs the callbacks and makes the ports inputs. After that, control
// writes go to ppi8255_set_mode or change one bit of port C, while port accesses combine latch,
// in_mask and callback.
PpiState ppi8255[MAX_8255];
int ppi8255_num;

namespace {

constexpr int PORT_A = 0, PORT_B = 1, PORT_C = 2, CONTROL = 3;

unsigned pc() { return activecpu_get_reg(REG_PC); }

bool check(int which, int offset)
{
    // The count comes from the board's interface, so the array size is tested as well.
    if (which < 0 || which >= ppi8255_num || which >= MAX_8255) {
        errorlog_write("Attempting to access an unmapped 8255 chip.  PC: %04X\n", pc());
        return false;
    }
    if (offset < 0 || offset > CONTROL) {
        errorlog_write("Attempting to access an invalid 8255 register.  PC: %04X\n", pc());
        return false;
    }
    return true;
}

// Skips a missing callback silently, whereas a direct port write in ppi8255_write logs it.
void send(const PpiState &c, int port, int value)
{
    if (c.port_write[port])
        c.port_write[port](0, uint8_t(value));
}

}  // namespace

void ppi8255_init(const PpiInterface *intf)
{
    // With a null interface the count is 0, so check refuses each access.
    ppi8255_num = intf ? intf->num : 0;
    for (int i = 0; i < ppi8255_num && i < MAX_8255; i++) {
        PpiState &c = ppi8255[i];
        c.port_read[PORT_A] = intf->portAread[i];
        c.port_read[PORT_B] = intf->portBread[i];
        c.port_read[PORT_C] = intf->portCread[i];
        c.port_write[PORT_A] = intf->portAwrite[i];
        c.port_write[PORT_B] = intf->portBwrite[i];
        c.port_write[PORT_C] = intf->portCwrite[i];
        // 0x1b selects mode 0 with A, B and both halves of C as inputs. The 0 keeps the callbacks
        // from being called during initialisation.
        ppi8255_set_mode(i, 0x1b, 0);
    }
}

int ppi8255_read(int which, int offset)
{
    if (!check(which, offset))
        return 0xff;
    PpiState &c = ppi8255[which];
    if (offset == CONTROL)
        return 0xff;
    // A port that is all output reads back its latch without calling the board.
    if (c.in_mask[offset] == 0)
        return c.latch[offset];
    if (!c.port_read[offset]) {
        errorlog_write("8255 chip %d: Port %c is being read but has no handler.  PC: %04X\n", which, 'A' + offset, pc());
        return 0xff;
    }
    const int v = c.port_read[offset](0);
    // Only port C can mix directions: output bits come from the latch, input bits from the
    // callback. With in_mask 0xf0, latch 0x06 and input 0x93 the result is 0x96.
    if (offset == PORT_C)
        return (c.latch[PORT_C] & ~c.in_mask[PORT_C]) | (v & c.in_mask[PORT_C]);
    return v & 0xff;
}

void ppi8255_write(int which, int offset, int data)
{
    if (!check(which, offset))
        return;
    PpiState &c = ppi8255[which];
    data &= 0xff;
    if (offset == CONTROL) {
        // Bit 7 separates the two commands: set, it is a mode word; clear, it changes one bit of
        // port C.
        if (data & 0x80) {
            ppi8255_set_mode(which, data & 0x7f, 1);
        } else {
            // Port C bit set/reset.
            const int bit = 1 << ((data >> 1) & 7);
            // Bits 1-3 pick the bit and bit 0 its new value: 0x05 sets bit 2 and 0x04 clears it.
            if (data & 1)
                c.latch[PORT_C] |= bit;
            else
                c.latch[PORT_C] &= ~bit;
            send(c, PORT_C, c.in_mask[PORT_C] | c.latch[PORT_C]);
        }
        return;
    }
    c.latch[offset] = data;
    // Input lines are forced to 1: data 0x3c with in_mask 0xf0 goes out as 0xfc, while the latch
    // keeps 0x3c.
    const int value = (data & ~c.in_mask[offset]) | c.in_mask[offset];
    if (c.port_write[offset])
        c.port_write[offset](0, uint8_t(value));
    else
        errorlog_write("8255 chip %d: Port %c is being written to but has no handler.  PC: %08X - %02X\n", which,
                       'A' + offset, pc(), value);
}

void ppi8255_set_mode(int which, int mode, int update_outputs)
{
    if (which < 0 || which >= MAX_8255)
        return;
    PpiState &c = ppi8255[which];
    c.groupA_mode = (mode >> 5) & 3;
    c.groupB_mode = (mode >> 2) & 1;
    // Returning here leaves the direction masks and latches unchanged.
    if (c.groupA_mode || c.groupB_mode) {
        errorlog_write("8255 chip %d: Setting an unsupported mode %02X.  PC: %04X\n", which, mode & 0x64, pc());
        return;
    }
    c.in_mask[PORT_A] = (mode & 0x10) ? 0xff : 0;
    c.in_mask[PORT_B] = (mode & 0x02) ? 0xff : 0;
    c.in_mask[PORT_C] = ((mode & 0x08) ? 0xf0 : 0) | ((mode & 0x01) ? 0x0f : 0);
    // A mode word clears the latches, so outputs start at 0 and the values sent below equal the
    // masks. Control word 0x8a, for example, sends 0x00 to A, 0xff to B and 0xf0 to C.
    c.latch[PORT_A] = c.latch[PORT_B] = c.latch[PORT_C] = 0;
    if (update_outputs) {
        send(c, PORT_A, c.in_mask[PORT_A]);
        send(c, PORT_B, c.in_mask[PORT_B] | c.latch[PORT_B]);
        send(c, PORT_C, c.in_mask[PORT_C] | c.latch[PORT_C]);
    }
}

namespace {
// The type of fn picks between the two overloads. ppi8255_init overwrites the callbacks of the
// chips it sets up, so replacements must be installed after it.
void set_callback(int which, int port, read8_handler fn)
{
    if (which >= 0 && which < MAX_8255)
        ppi8255[which].port_read[port] = fn;
}
void set_callback(int which, int port, write8_handler fn)
{
    if (which >= 0 && which < MAX_8255)
        ppi8255[which].port_write[port] = fn;
}
}  // namespace

void ppi8255_set_portAread(int which, read8_handler fn) { set_callback(which, PORT_A, fn); }
void ppi8255_set_portBread(int which, read8_handler fn) { set_callback(which, PORT_B, fn); }
void ppi8255_set_portCread(int which, read8_handler fn) { set_callback(which, PORT_C, fn); }
void ppi8255_set_portAwrite(int which, write8_handler fn) { set_callback(which, PORT_A, fn); }
void ppi8255_set_portBwrite(int which, write8_handler fn) { set_callback(which, PORT_B, fn); }
void ppi8255_set_portCwrite(int which, write8_handler fn) { set_callback(which, PORT_C, fn); }

// The offset is not masked, so one above 3 is logged by check and reads as 0xff.
data8_t ppi8255_0_r(offs_t offset) { return data8_t(ppi8255_read(0, int(offset))); }
data8_t ppi8255_1_r(offs_t offset) { return data8_t(ppi8255_read(1, int(offset))); }
data8_t ppi8255_2_r(offs_t offset) { return data8_t(ppi8255_read(2, int(offset))); }
data8_t ppi8255_3_r(offs_t offset) { return data8_t(ppi8255_read(3, int(offset))); }
void ppi8255_0_w(offs_t offset, data8_t data) { ppi8255_write(0, int(offset), data); }
void ppi8255_1_w(offs_t offset, data8_t data) { ppi8255_write(1, int(offset), data); }
void ppi8255_2_w(offs_t offset, data8_t data) { ppi8255_write(2, int(offset), data); }
void ppi8255_3_w(offs_t offset, data8_t data) { ppi8255_write(3, int(offset), data); }
