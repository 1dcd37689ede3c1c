// Program control and register handling of the 68000-family core: JMP, JSR,
// LEA and PEA over the control modes, LINK and UNLK, RTS, NOP, SWAP, EXG,
// EXT and the 68020's EXTB.
#include <array>

#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

// The control modes and the cycles of each instruction over them
// (68000 / 68010 / 68EC020 and 68020).
constexpr Mode control_modes[7] = {AI, DI, IX, AW, AL, PCDI, PCIX};

//                                    (An)        (d16,An)      (d8,An,Xn)    (xxx).W       (xxx).L       (d16,PC)      (d8,PC,Xn)
constexpr Cycles jmp_cycles[7] = {{{8, 8, 4}},   {{10, 10, 5}}, {{12, 12, 7}}, {{10, 10, 4}}, {{12, 12, 4}}, {{10, 10, 5}}, {{14, 14, 7}}};
constexpr Cycles jsr_cycles[7] = {{{16, 16, 4}}, {{18, 18, 5}}, {{22, 22, 7}}, {{18, 18, 4}}, {{20, 20, 4}}, {{18, 18, 5}}, {{22, 22, 7}}};
constexpr Cycles lea_cycles[7] = {{{4, 4, 6}},   {{8, 8, 7}},   {{12, 12, 9}}, {{8, 8, 6}},   {{12, 12, 6}}, {{8, 8, 7}},   {{12, 12, 9}}};
constexpr Cycles pea_cycles[7] = {{{10, 10, 9}}, {{16, 16, 10}}, {{20, 20, 12}}, {{16, 16, 9}}, {{20, 20, 9}}, {{16, 16, 10}}, {{20, 20, 12}}};

// The address of a control-mode operand: extension words fetched, nothing read.
template <int M>
uint32_t control_address()
{
    return Ea<M, 4>(m68k_cpu.ir & 7).addr;
}

void jump(uint32_t target)
{
    m68k_cpu.pc = target;
    m68k_memory.changepc(target & m68k_cpu.address_mask);
}

template <int M>
void m68k_op_jmp_32()
{
    jump(control_address<M>());
    if (m68k_cpu.pc == m68k_cpu.ppc)
        m68k_icount = 0;  // a jump to itself gives up the time slice
}

template <int M>
void m68k_op_jsr_32()
{
    const uint32_t target = control_address<M>();  // A7 as it was before the push
    push32(m68k_cpu.pc);
    jump(target);
}

template <int M>
void m68k_op_lea_32()
{
    const uint32_t address = control_address<M>();
    m68k_cpu.dar[8 + ((m68k_cpu.ir >> 9) & 7)] = address;
}

template <int M>
void m68k_op_pea_32()
{
    push32(control_address<M>());
}

// LINK: the frame pointer is pushed before the displacement is fetched.
// Through A7 the value pushed is the lowered A7 itself.
template <bool Long, bool ThroughA7>
void m68k_op_link()
{
    M68kContext &c = m68k_cpu;
    if constexpr (Long) {
        if (!(c.cpu_type & CPU_TYPE_020))
            return lacking_model();
    }
    uint32_t &an = c.dar[8 + (c.ir & 7)];
    if constexpr (ThroughA7) {
        c.dar[15] -= 4;
        write32(c.dar[15], c.dar[15]);
    } else {
        push32(an);
        an = c.dar[15];
    }
    c.dar[15] += Long ? m68k_read_imm_32() : sext<2>(m68k_read_imm_16());
}

template <bool ThroughA7>
void m68k_op_unlk_32()
{
    M68kContext &c = m68k_cpu;
    if constexpr (ThroughA7) {
        c.dar[15] = read32(c.dar[15]);
    } else {
        uint32_t &an = c.dar[8 + (c.ir & 7)];
        const uint32_t old = an;
        c.dar[15] = old + 4;
        an = read32(old);
    }
}

void m68k_op_rts()
{
    M68kContext &c = m68k_cpu;
    const uint32_t target = read32(c.dar[15]);
    c.dar[15] += 4;
    jump(target);
}

void m68k_op_nop() {}

void m68k_op_swap_32()
{
    uint32_t &d = m68k_cpu.dar[m68k_cpu.ir & 7];
    d = d << 16 | d >> 16;
    set_logic_flags<4>(d);
}

// EXG: 0 Dx,Dy  1 Ax,Ay  2 Dx,Ay.
template <int Kind>
void m68k_op_exg_32()
{
    M68kContext &c = m68k_cpu;
    uint32_t &x = c.dar[(Kind == 1 ? 8 : 0) + ((c.ir >> 9) & 7)];
    uint32_t &y = c.dar[(Kind == 0 ? 0 : 8) + (c.ir & 7)];
    std::swap(x, y);
}

// EXT.W (byte to word), EXT.L (word to long) and EXTB.L (byte to long).
template <int From, int To>
void m68k_op_ext()
{
    M68kContext &c = m68k_cpu;
    if constexpr (From == 1 && To == 4) {
        if (!(c.cpu_type & CPU_TYPE_020))
            return lacking_model();
    }
    uint32_t &d = c.dar[c.ir & 7];
    const uint32_t v = sext<From>(d) & MASK<To>;
    d = (d & ~MASK<To>) | v;
    set_logic_flags<To>(v);
}

// One row per control mode of an instruction whose opcode is base | mode field.
template <void (*... H)()>
constexpr std::array<M68kOpcodeEntry, 7> control_rows(uint32_t base, uint32_t fixed_mask, const Cycles (&cycles)[7])
{
    constexpr M68kHandler handlers[] = {H...};
    std::array<M68kOpcodeEntry, 7> out{};
    for (int i = 0; i < 7; i++) {
        const Mode m = control_modes[i];
        out[i] = {handlers[i], register_free(m) ? fixed_mask & ~7u : fixed_mask, base | mode_field(m),
                  {cycles[i][0], cycles[i][1], cycles[i][2]}};
    }
    return out;
}

#define CONTROL_ROWS(op, base, mask, cycles)                                                                 \
    control_rows<op<AI>, op<DI>, op<IX>, op<AW>, op<AL>, op<PCDI>, op<PCIX>>(base, mask, cycles)

constexpr auto jmp_rows = CONTROL_ROWS(m68k_op_jmp_32, 0x4ec0, 0xffff, jmp_cycles);
constexpr auto jsr_rows = CONTROL_ROWS(m68k_op_jsr_32, 0x4e80, 0xffff, jsr_cycles);
constexpr auto lea_rows = CONTROL_ROWS(m68k_op_lea_32, 0x41c0, 0xf1ff, lea_cycles);
constexpr auto pea_rows = CONTROL_ROWS(m68k_op_pea_32, 0x4840, 0xffff, pea_cycles);
#undef CONTROL_ROWS

constexpr M68kOpcodeEntry other_rows[] = {
    //  handler                          mask    match   68000 68010 020
    {m68k_op_link<false, false>,      0xfff8, 0x4e50, {16, 16, 5}},
    {m68k_op_link<false, true>,       0xffff, 0x4e57, {16, 16, 5}},
    {m68k_op_link<true, false>,       0xfff8, 0x4808, {0, 0, 6}},
    {m68k_op_link<true, true>,        0xffff, 0x480f, {0, 0, 6}},
    {m68k_op_unlk_32<false>,          0xfff8, 0x4e58, {12, 12, 6}},
    {m68k_op_unlk_32<true>,           0xffff, 0x4e5f, {12, 12, 6}},
    {m68k_op_rts,                     0xffff, 0x4e75, {16, 16, 10}},
    {m68k_op_nop,                     0xffff, 0x4e71, {4, 4, 2}},
    {m68k_op_swap_32,                 0xfff8, 0x4840, {4, 4, 4}},
    {m68k_op_exg_32<0>,               0xf1f8, 0xc140, {6, 6, 2}},
    {m68k_op_exg_32<1>,               0xf1f8, 0xc148, {6, 6, 2}},
    {m68k_op_exg_32<2>,               0xf1f8, 0xc188, {6, 6, 2}},
    {m68k_op_ext<1, 2>,               0xfff8, 0x4880, {4, 4, 4}},
    {m68k_op_ext<2, 4>,               0xfff8, 0x48c0, {4, 4, 4}},
    {m68k_op_ext<1, 4>,               0xfff8, 0x49c0, {0, 0, 4}},
};

constexpr auto rows = [] {
    std::array<M68kOpcodeEntry, 4 * 7 + std::size(other_rows)> out{};
    size_t n = 0;
    for (const auto &family : {jmp_rows, jsr_rows, lea_rows, pea_rows})
        for (const M68kOpcodeEntry &e : family)
            out[n++] = e;
    for (const M68kOpcodeEntry &e : other_rows)
        out[n++] = e;
    return out;
}();
// The opcode map's census: JMP, JSR, LEA, PEA 7 each, LINK 4, UNLK 2, RTS,
// NOP, SWAP 1 each, EXG 3, EXT 2, EXTB 1.
static_assert(rows.size() == 4 * 7 + 4 + 2 + 3 + 3 + 2 + 1);

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_control()
{
    return rows;
}
