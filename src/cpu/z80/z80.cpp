// The Z80 core's CPU-interface slots: creation and reset, context switches,
// cycle tables, registers by number, information texts, and the CPU_Z80 row.
#include "cpu/z80/z80core.h"

#include <cstdio>
#include <cstring>

using namespace z80core;

// Connects the live register set Z to the CPU interface, with z80_cpu_row at the end publishing
// the functions as slots. Reset and context loading finish with opbase_check, because opcode
// fetches go through base pointers that lie outside Z and must match the new PC. The bus accessors
// and cycle tables lie outside Z too, so a context switch does not change them. Register reads and
// writes share the id lookups, while z80_info can format a saved context as well as the live one.
Z80Bus z80_bus = {cpu_readmem16, cpu_writemem16, cpu_readport16, cpu_writeport16, cpu_setopbase16};

void z80_bus_reset()
{
    z80_bus = {cpu_readmem16, cpu_writemem16, cpu_readport16, cpu_writeport16, cpu_setopbase16};
}

void z80_init()
{
    // The flag tables are constant data; only the save-state entries remain.
    z80_state_register(activecpu);
}

void z80_reset(const void *param)
{
    // This clears the interrupt callback and the line states too, so a callback has to be
    // installed again after a reset.
    Z = Z80Context{};
    forget_fetch_blocks();
    Z.ix = Z.iy = 0xffff;
    Z.af = 0x0040;
    // Zero would name the first daisy-chain device, so "no device" has to be -1.
    Z.request_irq = Z.service_irq = -1;

    // The daisy chain: up to four devices, the list ending at irq_param -1.
    const auto *chain = static_cast<const Z80DaisyChain *>(param);
    if (chain && chain[0].irq_param != -1) {
        for (int n = 0; n < Z80_MAX_DAISY; n++) {
            Z.irq[n] = chain[n];
            if (chain[n].device_reset)
                chain[n].device_reset(chain[n].irq_param);
            Z.irq_max++;
            // The bound is tested first, so a full list of four is not read past its last entry
            // and needs no end marker. With irq_param values 0, 1, -1 the loop installs two
            // devices and irq_max ends at 2.
            if (n + 1 < Z80_MAX_DAISY && chain[n + 1].irq_param == -1)
                break;
        }
    }
    opbase_check();
}

void z80_exit() {}

// The size is returned even for a null dst, so a caller can size its buffer first. The copy
// includes the daisy chain's function pointers, so it is meaningful only within the running
// process.
unsigned z80_get_context(void *dst)
{
    if (dst)
        std::memcpy(dst, &Z, sizeof(Z));
    return sizeof(Z80Context);
}

void z80_set_context(const void *src)
{
    if (src)
        std::memcpy(&Z, src, sizeof(Z));
    opbase_check();
}

const void *z80_get_cycle_table(int which)
{
    if (which >= Z80_CYCLES_MAIN && which <= Z80_CYCLES_XYCB)
        return cycle_tables[which];
    return nullptr;
}

void z80_set_cycle_tbl(int which, const void *table)
{
    // The pointer is kept, not the contents: the table must outlive its use and hold 256 entries,
    // since it is indexed by a byte.
    if (which >= Z80_CYCLES_MAIN && which <= Z80_CYCLES_EXTRA && table)
        cycle_tables[which] = static_cast<const uint8_t *>(table);
}

namespace {

uint32_t *pair_by_id(Z80Context &c, int id)
{
    switch (id) {
    case Z80_AF: return &c.af;
    case Z80_BC: return &c.bc;
    case Z80_DE: return &c.de;
    case Z80_HL: return &c.hl;
    case Z80_IX: return &c.ix;
    case Z80_IY: return &c.iy;
    case Z80_AF2: return &c.af2;
    case Z80_BC2: return &c.bc2;
    case Z80_DE2: return &c.de2;
    case Z80_HL2: return &c.hl2;
    default: return nullptr;
    }
}

uint8_t *byte_by_id(Z80Context &c, int id)
{
    switch (id) {
    case Z80_I: return &c.i;
    case Z80_IM: return &c.im;
    case Z80_IFF1: return &c.iff1;
    case Z80_IFF2: return &c.iff2;
    case Z80_HALT: return &c.halt;
    default: return nullptr;
    }
}

// Address of stack entry n for a REG_SP_CONTENTS id, or -1 when the entry
// lies beyond the address space.
int64_t stack_entry(int id)
{
    // Lower ids go deeper into the stack: with SP 0xfffc, REG_SP_CONTENTS - 1 gives 0xfffe, and
    // REG_SP_CONTENTS - 2 gives 0x10000, hence -1. A word needs two bytes, so 0xffff is refused as
    // well. The 64-bit sum keeps far ids from wrapping.
    int64_t addr = int64_t(Z.sp) + 2 * (int64_t(REG_SP_CONTENTS) - id);
    return addr > 0xfffe ? -1 : addr;
}

}  // namespace

unsigned z80_get_reg(int regnum)
{
    if (uint32_t *w = pair_by_id(Z, regnum))
        return *w;
    if (uint8_t *b = byte_by_id(Z, regnum))
        return *b;
    switch (regnum) {
    case Z80_PC: return Z.pc & 0xffff;
    case Z80_SP: return Z.sp & 0xffff;
    // The counter runs through all 8 bits, but bit 7 of R keeps its last loaded value: r 0x85 with
    // r2 0 reads as 0x05.
    case Z80_R: return (Z.r & 0x7f) | (Z.r2 & 0x80);
    case Z80_NMI_STATE: return Z.nmi_state;
    case Z80_IRQ_STATE: return Z.irq_state;
    case Z80_DC0: case Z80_DC1: case Z80_DC2: case Z80_DC3: return Z.int_state[regnum - Z80_DC0];
    case REG_PREVIOUSPC: return unsigned(Z.prepc) & 0xffff;
    case REG_PC: return Z.pc;
    case REG_SP: return Z.sp;
    default:
        if (regnum <= REG_SP_CONTENTS) {
            int64_t a = stack_entry(regnum);
            // The entry is read through the bus, so a handler behind that address sees the access.
            return a < 0 ? 0 : rm16(uint32_t(a));
        }
        return 0;
    }
}

void z80_set_reg(int regnum, unsigned value)
{
    if (uint32_t *w = pair_by_id(Z, regnum)) {
        *w = value & 0xffff;
        return;
    }
    if (uint8_t *b = byte_by_id(Z, regnum)) {
        *b = uint8_t(value);
        return;
    }
    switch (regnum) {
    case Z80_PC: Z.pc = value & 0xffff; break;
    case Z80_SP: Z.sp = value & 0xffff; break;
    case Z80_R: Z.r = uint8_t(value); Z.r2 = uint8_t(value & 0x80); break;
    // Line states go through z80_set_irq_line, so a write here acts as a change of the line, not a
    // bare store.
    case Z80_NMI_STATE: z80_set_irq_line(LINE_NMI, int(value)); break;
    case Z80_IRQ_STATE: z80_set_irq_line(0, int(value)); break;
    case Z80_DC0: case Z80_DC1: case Z80_DC2: case Z80_DC3:
        Z.int_state[regnum - Z80_DC0] = uint8_t(value);
        break;
    case REG_PREVIOUSPC: break;
    // Unlike Z80_PC, which just stores the value, this also checks the opcode base.
    case REG_PC: jump(value); break;
    case REG_SP: Z.sp = value & 0xffff; break;
    default:
        if (regnum <= REG_SP_CONTENTS) {
            int64_t a = stack_entry(regnum);
            if (a >= 0)
                wm16(uint32_t(a), value);
        }
        break;
    }
}

const char *z80_info(const void *context, int regnum)
{
    static char buffer[32][48];
    static int which = 0;
    static const int8_t reg_layout[] = {
        Z80_PC, Z80_SP, Z80_AF, Z80_BC, Z80_DE, Z80_HL, -1,
        Z80_IX, Z80_IY, Z80_AF2, Z80_BC2, Z80_DE2, Z80_HL2, -1,
        Z80_R, Z80_I, Z80_IM, Z80_IFF1, Z80_IFF2, -1,
        Z80_NMI_STATE, Z80_IRQ_STATE, Z80_DC0, Z80_DC1, Z80_DC2, Z80_DC3, 0,
    };
    // Debugger windows {x, y, width, height}: registers, disassembly, two
    // memory windows, command line.
    static const uint8_t win_layout[] = {
        27, 0, 53, 4,
        0, 0, 26, 22,
        27, 5, 53, 8,
        27, 14, 53, 8,
        0, 23, 80, 1,
    };
    static const char *const pair_names[] = {"PC:%04X", "SP:%04X", "AF:%04X", "BC:%04X",
                                             "DE:%04X", "HL:%04X", "IX:%04X", "IY:%04X",
                                             "AF'%04X", "BC'%04X", "DE'%04X", "HL'%04X"};

    // Results rotate through 32 buffers, so a formatted text holds until the 32nd call after it;
    // callers must not rely on it longer.
    which = (which + 1) % 32;
    char *out = buffer[which];
    out[0] = 0;
    const Z80Context &c = context ? *static_cast<const Z80Context *>(context) : Z;
    const size_t n = sizeof(buffer[0]);
    // Same order as pair_names and the ids from Z80_PC to Z80_HL2; the three must change together.
    const uint32_t pairs[] = {c.pc, c.sp, c.af, c.bc, c.de, c.hl, c.ix, c.iy, c.af2, c.bc2, c.de2, c.hl2};

    if (regnum >= CPU_INFO_REG + Z80_PC && regnum <= CPU_INFO_REG + Z80_HL2) {
        std::snprintf(out, n, pair_names[regnum - Z80_PC], unsigned(pairs[regnum - Z80_PC] & 0xffff));
        return out;
    }
    if (regnum >= CPU_INFO_REG + Z80_DC0 && regnum <= CPU_INFO_REG + Z80_DC3) {
        int dev = regnum - Z80_DC0;
        if (dev < c.irq_max)
            std::snprintf(out, n, "DC%d:%X", dev, c.int_state[dev]);
        return out;
    }
    switch (regnum) {
    case CPU_INFO_REG + Z80_R: std::snprintf(out, n, "R:%02X", (c.r & 0x7f) | (c.r2 & 0x80)); break;
    case CPU_INFO_REG + Z80_I: std::snprintf(out, n, "I:%02X", c.i); break;
    case CPU_INFO_REG + Z80_IM: std::snprintf(out, n, "IM:%X", c.im); break;
    case CPU_INFO_REG + Z80_IFF1: std::snprintf(out, n, "IFF1:%X", c.iff1); break;
    case CPU_INFO_REG + Z80_IFF2: std::snprintf(out, n, "IFF2:%X", c.iff2); break;
    case CPU_INFO_REG + Z80_HALT: std::snprintf(out, n, "HALT:%X", c.halt); break;
    case CPU_INFO_REG + Z80_NMI_STATE: std::snprintf(out, n, "NMI:%X", c.nmi_state); break;
    case CPU_INFO_REG + Z80_IRQ_STATE: std::snprintf(out, n, "IRQ:%X", c.irq_state); break;
    case CPU_INFO_FLAGS: {
        static const char names[] = "SZ5H3PNC";
        // Position 0 tests bit 7, so F = 0x41 gives .Z.....C; the buffer may hold older text,
        // hence the explicit end below.
        for (int b = 0; b < 8; b++)
            out[b] = (c.af & (0x80 >> b)) ? names[b] : '.';
        out[8] = 0;
        break;
    }
    case CPU_INFO_NAME: return "Z80";
    case CPU_INFO_FAMILY: return "Zilog Z80";
    case CPU_INFO_VERSION: return "3.3";
    case CPU_INFO_FILE: return "src/cpu/z80/z80";
    case CPU_INFO_CREDITS: return "Z80 core of KIZO: all documented and undocumented instructions";
    case CPU_INFO_REG_LAYOUT: return reinterpret_cast<const char *>(reg_layout);
    case CPU_INFO_WIN_LAYOUT: return reinterpret_cast<const char *>(win_layout);
    default: break;
    }
    return out;
}

unsigned z80_dasm(char *buffer, unsigned pc)
{
    // Only memory behind the base is read here, never the bus: a listing
    // has no side effects.
    const offs_t a = pc & mem_amask;
    uintptr_t lo, hi;
    // Writes the raw byte as text, such as $3E, with no mnemonic decoded, which is why the length
    // is 1 for any opcode. The byte is read only when memory_fetch_block finds memory there;
    // otherwise 0 is shown. The buffer needs room for 8 characters.
    std::snprintf(buffer, 8, "$%02X", memory_fetch_block(opcode_base, a, &lo, &hi) ? opcode_base[a] : 0);
    return 1;
}

// The accessors named here are the memory system's own, so replacing z80_bus in a test does not
// change them. The icount slot points at the same counter that charge_extra lowers.
const CpuInterface z80_cpu_row = {
    .cpu_id = CPU_Z80,
    .init = z80_init,
    .reset = z80_reset,
    .exit_cpu = z80_exit,
    .execute = z80_execute,
    .burn = z80_burn,
    .get_context = z80_get_context,
    .set_context = z80_set_context,
    .get_cycle_table = z80_get_cycle_table,
    .set_cycle_tbl = z80_set_cycle_tbl,
    .get_reg = z80_get_reg,
    .set_reg = z80_set_reg,
    .set_irq_line = z80_set_irq_line,
    .set_irq_callback = z80_set_irq_callback,
    .info = z80_info,
    .dasm = z80_dasm,
    .num_irqs = 1,
    .default_irq_vector = 0xff,
    .icount = &z80_icount,
    .overclock = 1.0,
    .default_irq_line = -1000,
    .databus_width = 8,
    .read_byte = cpu_readmem16,
    .write_byte = cpu_writemem16,
    .internal_read = nullptr,
    .internal_write = nullptr,
    .pgm_memory_base = 0,
    .set_op_base = cpu_setopbase16,
    .address_shift = 0,
    .address_bits = 16,
    .endianess = 0,
    .align_unit = 1,
    .max_inst_len = 4,
};
