// The Z80 core: the sound processor of every board. One live register set,
// reached by the rest of the system through the CPU_Z80 row of the CPU
// interface table; a daisy chain of up to four peripherals may hang on it.
#pragma once
#include <cstdint>

#include "core/driver.h"
#include "core/memory/memory.h"
#include "core/scheduling/cpuintrf.h"

// Register ids of z80_get_reg / z80_set_reg (and of the info texts).
enum {
    Z80_PC = 1, Z80_SP, Z80_AF, Z80_BC, Z80_DE, Z80_HL, Z80_IX, Z80_IY,
    Z80_AF2, Z80_BC2, Z80_DE2, Z80_HL2,
    Z80_R, Z80_I, Z80_IM, Z80_IFF1, Z80_IFF2, Z80_HALT,
    Z80_NMI_STATE, Z80_IRQ_STATE,
    Z80_DC0, Z80_DC1, Z80_DC2, Z80_DC3,
};

// Cycle-table selectors of z80_get_cycle_table / z80_set_cycle_tbl.
enum {
    Z80_CYCLES_MAIN  = 0,
    Z80_CYCLES_CB    = 1,
    Z80_CYCLES_ED    = 2,
    Z80_CYCLES_XY    = 3,
    Z80_CYCLES_XYCB  = 4,
    Z80_CYCLES_EXTRA = 5,
};

// Interrupt state of a daisy-chain device, and the packing of what the
// acknowledge callback returns in daisy-chain mode.
inline constexpr uint8_t Z80_DAISY_REQUEST    = 0x01;
inline constexpr uint8_t Z80_DAISY_IN_SERVICE = 0x02;
inline constexpr int Z80_DAISY_VECTOR(int device, int state) { return (device << 8) | state; }
inline constexpr int Z80_MAX_DAISY = 4;

// One peripheral of an interrupt daisy chain; a list ends with irq_param -1.
struct Z80DaisyChain {
    void (*device_reset)(int param);
    int (*interrupt_entry)(int param);     // returns the vector
    void (*interrupt_reti)(int param);
    int irq_param;
};

// The live register set. Register pairs are 32-bit words whose low 16 bits
// are used; the high byte of a pair's low half is the first register named
// (A of AF, B of BC, IXh of IX).
struct Z80Context {
    int32_t prepc;           // instruction being executed; -1 after an interrupt
    uint32_t pc, sp;
    uint32_t af, bc, de, hl, ix, iy;
    uint32_t af2, bc2, de2, hl2;
    uint8_t r;               // refresh counter, all 8 bits count
    uint8_t r2;              // bit 7 of R as last loaded
    uint8_t iff1, iff2, halt, im, i;
    uint8_t irq_max;         // daisy-chain devices installed, 0-4
    int8_t request_irq;      // device requesting service, -1 none
    int8_t service_irq;      // device in service, -1 none
    uint8_t nmi_state, irq_state;
    uint8_t int_state[Z80_MAX_DAISY];
    Z80DaisyChain irq[Z80_MAX_DAISY];
    ::irq_ack_callback irq_ack_callback;
    int32_t extra_cycles;    // owed by interrupts taken outside the run loop
};

// The core's narrow path to the bus for data and I/O. Opcode and operand
// fetches read opcode_base / opcode_arg_base directly, as far as memory lies
// behind them, and the rest through read; the opcode-base check calls
// set_op_base. Defaults to the memory system's 16-bit accessors; tests
// put a flat array behind it.
struct Z80Bus {
    data8_t (*read)(offs_t address);
    void (*write)(offs_t address, data8_t data);
    data8_t (*in)(offs_t port);
    void (*out)(offs_t port, data8_t data);
    void (*set_op_base)(offs_t pc);
};
extern Z80Bus z80_bus;
// Puts the memory system's accessors back behind the bus.
void z80_bus_reset();

extern int z80_icount;

// Opcode and operand bytes the core could not read straight from the memory
// block it had found for their base (found anew, or read through the bus):
// a count for tests that show which memory the core fetches from directly.
extern uint64_t z80_outside_fetches;

// The CPU_Z80 row of the CPU interface table.
extern const CpuInterface z80_cpu_row;

void z80_init();
void z80_reset(const void *param);
void z80_exit();
int z80_execute(int cycles);
void z80_burn(int cycles);
unsigned z80_get_context(void *dst);
void z80_set_context(const void *src);
const void *z80_get_cycle_table(int which);
void z80_set_cycle_tbl(int which, const void *table);
unsigned z80_get_reg(int regnum);
void z80_set_reg(int regnum, unsigned value);
void z80_set_irq_line(int irqline, int state);
void z80_set_irq_callback(irq_ack_callback callback);
const char *z80_info(const void *context, int regnum);
unsigned z80_dasm(char *buffer, unsigned pc);

// Save states: registers the live context's fields for processor cpunum
// under the module "z80", and the step that makes loaded values safe.
void z80_state_register(int cpunum);
void z80_state_postload();
