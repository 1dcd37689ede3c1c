// The state of the 68000-family core: the models and what each installs, the
// exception-cycle tables, the status register composed from its split words,
// and register access by number.
#include <array>

#include "cpu/m68020/core.h"

// Keeps the core's live context and converts between its working form and the programmer's view of
// the registers. Choosing a model copies one table row into the context, and the SR and address
// masks it brings then govern later writes to SR and PC. Flags live in separate words, which sr_of
// packs and m68k_set_sr_flags unpacks. The active stack pointer sits in dar[15] and the others
// wait in sp_bank, so S and M decide where the register accessors find each one.
M68kContext m68k_cpu;

namespace {

// Cycles per vector for one model column: the rows of the exception table.
struct VectorCycles {
    uint8_t reset, bus_address, illegal, zero_divide, chk, trapv, privilege, trace, line, uninitialised,
        interrupt, trap, other;
};

// Tests the ranges from low to high, the first match winning. Vectors that no range covers, such
// as 12 to 14, 16 to 23 and 48 upwards, take other. With the 68010 column, vector 33 falls in 32
// to 47 and yields 38.
constexpr std::array<uint8_t, 256> exception_column(VectorCycles c)
{
    std::array<uint8_t, 256> t{};
    for (unsigned v = 0; v < 256; v++) {
        uint8_t n = c.other;
        if (v <= 1) n = c.reset;
        else if (v <= 3) n = c.bus_address;
        else if (v == 4) n = c.illegal;
        else if (v == 5) n = c.zero_divide;
        else if (v == 6) n = c.chk;
        else if (v == 7) n = c.trapv;
        else if (v == 8) n = c.privilege;
        else if (v == 9) n = c.trace;
        else if (v <= 11) n = c.line;
        else if (v == 15) n = c.uninitialised;
        else if (v >= 24 && v <= 31) n = c.interrupt;
        else if (v >= 32 && v <= 47) n = c.trap;
        t[v] = n;
    }
    return t;
}

//                                                   reset bus/addr illegal zdiv chk trapv priv trace line uninit int trap other
constexpr auto cycles_000 = exception_column({4,   50,      34,     38,  40, 34,   34,  34,   4,   44,    44, 34,  4});
constexpr auto cycles_010 = exception_column({4,   126,     38,     44,  44, 34,   38,  38,   4,   44,    46, 38,  4});
constexpr auto cycles_020 = exception_column({4,   50,      20,     38,  40, 20,   34,  25,   20,  30,    30, 20,  4});

struct Model {
    uint32_t cpu_type, address_mask, sr_mask;
    const uint8_t *cyc_instruction;
    const uint8_t *cyc_exception;
    int32_t bcc_notake_b, bcc_notake_w, dbcc_f_noexp, dbcc_f_exp, movem_w, movem_l, shift, reset;
};

// Indexed by the public type number less one, so the rows must stay in that order. SR mask 0xf71f
// keeps T0 and M, which 0xa71f drops; the last two rows differ only in type and address mask.
const Model models[4] = {
    //  type           address mask  SR mask  instruction cycles exception cycles          Bcc.B Bcc.W DBcc  DBcc  MOVEM.W .L shift RESET
    {CPU_TYPE_000,   0x00ffffff, 0xa71f, m68k_cycles_000, m68k_exception_cycles[0].data(), -2,   2,   -2,   2,    2,    3,  1,    132},
    {CPU_TYPE_010,   0x00ffffff, 0xa71f, m68k_cycles_010, m68k_exception_cycles[1].data(), -4,   0,    0,   6,    2,    3,  1,    130},
    {CPU_TYPE_EC020, 0x00ffffff, 0xf71f, m68k_cycles_020, m68k_exception_cycles[2].data(), -2,   0,    0,   4,    2,    2,  0,    518},
    {CPU_TYPE_020,   0xffffffff, 0xf71f, m68k_cycles_020, m68k_exception_cycles[2].data(), -2,   0,    0,   4,    2,    2,  0,    518},
};

// Each mask picks the one bit of a flag word that counts, and the shift brings it to its SR place;
// Z is stored inverted, so zero means set. T1, T0 and the interrupt mask are held in place
// already. For example s_flag 4, int_mask 0x700 and not_z_flag 0, the rest clear, give 0x2704.
uint32_t sr_of(const M68kContext &c)
{
    return c.t1_flag | c.t0_flag | (c.s_flag << 11) | (c.m_flag << 11) | c.int_mask | ((c.x_flag & 0x100) >> 4) |
           ((c.n_flag & 0x80) >> 4) | (c.not_z_flag == 0 ? 4 : 0) | ((c.v_flag & 0x80) >> 6) | ((c.c_flag & 0x100) >> 8);
}

unsigned model_number(uint32_t cpu_type)
{
    switch (cpu_type) {
    case CPU_TYPE_000: return M68K_CPU_TYPE_68000;
    case CPU_TYPE_010: return M68K_CPU_TYPE_68010;
    case CPU_TYPE_EC020: return M68K_CPU_TYPE_68EC020;
    case CPU_TYPE_020: return M68K_CPU_TYPE_68020;
    }
    return 0;
}

}  // namespace

const std::array<uint8_t, 256> m68k_exception_cycles[3] = {cycles_000, cycles_010, cycles_020};

// An unknown type leaves the context as it was. Registers and flags are not touched, so a new
// sr_mask takes effect at the next SR write.
void m68k_set_cpu_type(unsigned type)
{
    if (type < M68K_CPU_TYPE_68000 || type > M68K_CPU_TYPE_68020)
        return;
    const Model &m = models[type - 1];
    M68kContext &c = m68k_cpu;
    c.cpu_type = m.cpu_type;
    c.address_mask = m.address_mask;
    c.sr_mask = m.sr_mask;
    c.cyc_instruction = m.cyc_instruction;
    c.cyc_exception = m.cyc_exception;
    c.cyc_bcc_notake_b = m.bcc_notake_b;
    c.cyc_bcc_notake_w = m.bcc_notake_w;
    c.cyc_dbcc_f_noexp = m.dbcc_f_noexp;
    c.cyc_dbcc_f_exp = m.dbcc_f_exp;
    c.cyc_movem_w = m.movem_w;
    c.cyc_movem_l = m.movem_l;
    c.cyc_shift = m.shift;
    c.cyc_reset = m.reset;
}

uint32_t m68k_get_sr()
{
    return sr_of(m68k_cpu);
}

// Unpacks SR without swapping stack pointers: dar[15] and sp_bank stay as they are, so a caller
// that changes S or M must move them itself.
void m68k_set_sr_flags(uint32_t value)
{
    M68kContext &c = m68k_cpu;
    const uint32_t v = value & c.sr_mask;
    c.t1_flag = v & 0x8000;
    c.t0_flag = v & 0x4000;
    c.int_mask = v & 0x700;
    c.x_flag = (v & 0x10) << 4;
    c.n_flag = (v & 8) << 4;
    c.not_z_flag = v & 4 ? 0 : 1;
    c.v_flag = (v & 2) << 6;
    c.c_flag = (v & 1) << 8;
    // S becomes 4 and M becomes 2, so in supervisor mode their sum, 4 or 6, is the sp_bank slot of
    // ISP or MSP.
    c.s_flag = (v >> 11) & 4;
    c.m_flag = (v >> 11) & 2;
}

void m68k_set_sr(uint32_t value)
{
    m68020::set_sr_noint(value);
    // The new interrupt mask must be in place before this check, since lowering it can let a
    // waiting interrupt through.
    m68k_service_interrupt();
}

unsigned m68k_get_reg(const void *context, int regnum)
{
    const M68kContext &c = context ? *static_cast<const M68kContext *>(context) : m68k_cpu;
    const bool super = c.s_flag;
    switch (regnum) {
    case M68K_REG_PC: return c.pc;
    case M68K_REG_SR: return sr_of(c);
    case M68K_REG_SP: return c.dar[15];
    // In user mode A7 is the USP and both supervisor pointers are banked; in supervisor mode M
    // tells which of the two is in A7.
    case M68K_REG_USP: return super ? c.sp_bank[0] : c.dar[15];
    case M68K_REG_ISP: return super && !c.m_flag ? c.dar[15] : c.sp_bank[4];
    case M68K_REG_MSP: return super && c.m_flag ? c.dar[15] : c.sp_bank[6];
    case M68K_REG_SFC: return c.sfc;
    case M68K_REG_DFC: return c.dfc;
    case M68K_REG_VBR: return c.vbr;
    case M68K_REG_CACR: return c.cacr;
    case M68K_REG_CAAR: return c.caar;
    case M68K_REG_PREF_ADDR: return c.pref_addr;
    case M68K_REG_PREF_DATA: return c.pref_data;
    case M68K_REG_PPC: return c.ppc;
    case M68K_REG_IR: return c.ir;
    case M68K_REG_CPU_TYPE: return model_number(c.cpu_type);
    }
    if (regnum >= M68K_REG_D0 && regnum <= M68K_REG_A7)
        return c.dar[regnum];
    return 0;
}

void m68k_set_reg(int regnum, unsigned value)
{
    M68kContext &c = m68k_cpu;
    const bool super = c.s_flag;
    switch (regnum) {
    case M68K_REG_PC:
        // PC keeps the full value, while the memory system is given the address cut to the model's
        // address mask.
        c.pc = value;
        m68k_memory.changepc(value & c.address_mask);
        return;
    case M68K_REG_SR: m68k_set_sr(value); return;
    case M68K_REG_SP: c.dar[15] = value; return;
    case M68K_REG_USP: (super ? c.sp_bank[0] : c.dar[15]) = value; return;
    case M68K_REG_ISP: (super && !c.m_flag ? c.dar[15] : c.sp_bank[4]) = value; return;
    case M68K_REG_MSP: (super && c.m_flag ? c.dar[15] : c.sp_bank[6]) = value; return;
    case M68K_REG_SFC: c.sfc = value & 7; return;
    case M68K_REG_DFC: c.dfc = value & 7; return;
    case M68K_REG_VBR: c.vbr = value; return;
    case M68K_REG_CACR: c.cacr = value; return;
    case M68K_REG_CAAR: c.caar = value; return;
    case M68K_REG_PPC: c.ppc = value; return;
    case M68K_REG_IR: c.ir = value & 0xffff; return;
    case M68K_REG_CPU_TYPE: m68k_set_cpu_type(value); return;
    }
    if (regnum >= M68K_REG_D0 && regnum <= M68K_REG_A7)
        c.dar[regnum] = value;
}
