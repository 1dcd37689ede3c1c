// What the handler families of the 68000-family core share: the per-mode
// operand times behind their cycle columns, the condition tests, the flag
// rules of addition and subtraction, the model gate, and the builder that
// turns a family's list of forms into its opcode rows.
#pragma once
#include <array>
#include <cstddef>
#include <utility>

#include "cpu/m68020/ea.h"
#include "cpu/m68020/opcode_table.h"

// Deliberate departures from the processor, kept on purpose:
// - CLR writes its operand without reading it first (the 68000 reads it), so
//   a device register there sees exactly one write.
// - Scc to memory writes its byte without reading it first, for the same
//   reason; and Scc Dn costs its row's cycles whether the condition holds or
//   not (on the 68000 only ST Dn costs 6, every other condition 4).
// - No word or long access checks its alignment: there is no address error.
// - T1 and T0 are kept, stacked and restored, but no trace exception is taken.
// - MOVEM to -(An) with An in the list stores An's value from before the
//   instruction on every model (the 68020 stores the lowered value).
// - MOVES reaches the one memory every access does: SFC and DFC are kept
//   and moved by MOVEC but select nothing.
// - DIVU.W, DIVS.W and the 64-bit DIVL leave C as it was on overflow (the
//   processor clears it).
// - DIVS.W of 0x80000000 by -1 gives 0 with Z set and V clear (the processor
//   sets V and keeps the register).
// - DIVS.L of a 32-bit 0x80000000 by -1 gives the quotient 0x80000000 and the
//   remainder 0 with N set and V clear (the processor sets V).
// - DIVS.L of a 64-bit dividend overflows whenever the quotient's magnitude
//   is 2^31 or more, so a true quotient of -2^31 sets V (the processor
//   delivers it), except for the dividend 2^31 by -1, which gives 0x80000000
//   with N set.
// - CAS2.W whose compare fails loads a compare register whole, sign-extended,
//   when bit 15 of its extension word (its address register's A bit) is set;
//   the processor loads the low word.
// - CHK2 and CMP2 of an address register at byte or word size compare all
//   32 bits of An with zero-extended bounds (the processor sign-extends the
//   bounds), so an An whose bit 8 or 16 is set reads as out of bounds.
// - BKPT takes the illegal-instruction exception (no breakpoint cycle); the
//   68020's coprocessor instructions are passed over as one word (no
//   coprocessor is attached), and CALLM and RTM are passed over (no modules).
// - RTE stops after eight throwaway frames in a row with a format error and
//   a line in the error log, where the processor would go on popping.

namespace m68020 {

using Cycles = std::array<uint8_t, 3>;  // 68000, 68010, 68EC020 and 68020

// ---- operand times -----------------------------------------------------------------------
// The 68000's effective-address time of an operand, byte and word then long.
//                                   D  A  AI PI PD DI IX  AW AL  PCDI PCIX I  PI7 PD7
inline constexpr uint8_t ea_time_bw[14] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8,   10,  4, 4,  6};
inline constexpr uint8_t ea_time_l[14]  = {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 8, 8,  10};
// The 68020's cost of reading an operand, and of a read-modify-write of one.
inline constexpr uint8_t read_020[14]   = {2, 2, 6, 6, 7, 7, 9, 6, 6, 7,    9,   4, 6,  7};
inline constexpr uint8_t rmw_020[14]    = {2, 2, 8, 8, 9, 9, 11, 8, 8, 9,   11,  6, 8,  9};

constexpr int ea_time(int mode, int size) { return size == 4 ? ea_time_l[mode] : ea_time_bw[mode]; }

constexpr Cycles cycles(int c000, int c010, int c020) { return {uint8_t(c000), uint8_t(c010), uint8_t(c020)}; }

// Bits 6-7 of the opcodes whose size field is 00 byte, 01 word, 10 long.
constexpr uint32_t size_bits(int size) { return size == 1 ? 0x00 : size == 2 ? 0x40 : 0x80; }

// Whether a mode exists at a size: the A7 byte forms at byte size only.
constexpr bool mode_fits(int mode, int size) { return (mode != PI7 && mode != PD7) || size == 1; }

// The mask of a row whose mode sits in bits 0-5: the register bits join it
// where the mode fixes the register.
constexpr uint32_t mode_mask(uint32_t mask, int mode) { return register_free(mode) ? mask : mask | 7; }

// ---- conditions --------------------------------------------------------------------------
// The sixteen conditions; only each flag word's own bit counts.
template <unsigned Cc>
inline bool cond()
{
    const M68kContext &c = m68k_cpu;
    const bool carry = c.c_flag & 0x100, zero = c.not_z_flag == 0, neg = c.n_flag & 0x80, ovf = c.v_flag & 0x80;
    const bool lt = (c.n_flag ^ c.v_flag) & 0x80;
    if constexpr (Cc == 0) return true;
    else if constexpr (Cc == 1) return false;
    else if constexpr (Cc == 2) return !carry && !zero;
    else if constexpr (Cc == 3) return carry || zero;
    else if constexpr (Cc == 4) return !carry;
    else if constexpr (Cc == 5) return carry;
    else if constexpr (Cc == 6) return !zero;
    else if constexpr (Cc == 7) return zero;
    else if constexpr (Cc == 8) return !ovf;
    else if constexpr (Cc == 9) return ovf;
    else if constexpr (Cc == 10) return !neg;
    else if constexpr (Cc == 11) return neg;
    else if constexpr (Cc == 12) return !lt;
    else if constexpr (Cc == 13) return lt;
    else if constexpr (Cc == 14) return !lt && !zero;
    else return lt || zero;
}

// ---- flags -------------------------------------------------------------------------------
template <int S> inline constexpr int TOP = 8 * (S - 1);  // the shift that brings the sign to bit 7

// src + dst (+ X): X, N, V, C from the unreduced sum; Z replaced, or only
// cleared in the extended form.
template <int S, bool Extend = false>
inline uint32_t add_flags(uint32_t src, uint32_t dst)
{
    M68kContext &c = m68k_cpu;
    const uint32_t res = src + dst + (Extend ? (c.x_flag >> 8) & 1 : 0);
    c.n_flag = res >> TOP<S>;
    c.v_flag = ((src ^ res) & (dst ^ res)) >> TOP<S>;
    if constexpr (S == 4) c.x_flag = c.c_flag = ((src & dst) | (~res & (src | dst))) >> 23;
    else c.x_flag = c.c_flag = res >> TOP<S>;
    if constexpr (Extend) c.not_z_flag |= res & MASK<S>;
    else c.not_z_flag = res & MASK<S>;
    return res & MASK<S>;
}

// dst - src (- X) with the same rules; a compare stores the same flags but
// leaves X alone.
template <int S, bool Extend = false, bool SetX = true>
inline uint32_t sub_flags(uint32_t src, uint32_t dst)
{
    M68kContext &c = m68k_cpu;
    const uint32_t res = dst - src - (Extend ? (c.x_flag >> 8) & 1 : 0);
    c.n_flag = res >> TOP<S>;
    c.v_flag = ((src ^ dst) & (res ^ dst)) >> TOP<S>;
    if constexpr (S == 4) c.c_flag = ((src & res) | (~dst & (src | res))) >> 23;
    else c.c_flag = res >> TOP<S>;
    if constexpr (SetX) c.x_flag = c.c_flag;
    if constexpr (Extend) c.not_z_flag |= res & MASK<S>;
    else c.not_z_flag = res & MASK<S>;
    return res & MASK<S>;
}

template <int S>
inline void cmp_flags(uint32_t src, uint32_t dst)
{
    sub_flags<S, false, false>(src, dst);
}

// ---- model gate and register fields ----------------------------------------------------------
// A form the model lacks: the illegal-instruction exception, before any
// extension word is read.
inline void lacking_model()
{
    m68k_take_exception(4, m68k_cpu.ppc);
}

inline bool is_68020() { return m68k_cpu.cpu_type & CPU_TYPE_020; }
inline bool is_68000() { return m68k_cpu.cpu_type == CPU_TYPE_000; }

// A privileged instruction in user state: the privilege-violation exception,
// before any extension word is read. Its frame holds the instruction's own
// address, as the processor stacks it.
inline void privilege_violation()
{
    m68k_take_exception(8, m68k_cpu.ppc);
}

inline uint32_t &reg_x() { return m68k_cpu.dar[(m68k_cpu.ir >> 9) & 7]; }  // Dx of bits 9-11
inline uint32_t &reg_y() { return m68k_cpu.dar[m68k_cpu.ir & 7]; }         // Dy of bits 0-2

// The condition codes from bits 0-4 of a value; the rest of SR untouched.
inline void set_ccr(uint32_t v)
{
    M68kContext &c = m68k_cpu;
    c.x_flag = (v & 0x10) << 4;
    c.n_flag = (v & 8) << 4;
    c.not_z_flag = v & 4 ? 0 : 1;
    c.v_flag = (v & 2) << 6;
    c.c_flag = (v & 1) << 8;
}

// The low S bits of a register replaced.
template <int S>
inline void set_low(uint32_t &r, uint32_t v)
{
    r = (r & ~MASK<S>) | (v & MASK<S>);
}

// A row of the table; the handler is filled in by build_rows.
constexpr M68kOpcodeEntry entry(uint32_t mask, uint32_t match, Cycles c)
{
    return {nullptr, mask, match, {c[0], c[1], c[2]}};
}

// A family's generated rows followed by its hand-written ones.
template <std::size_t A, std::size_t B>
constexpr std::array<M68kOpcodeEntry, A + B> join_rows(const std::array<M68kOpcodeEntry, A> &a,
                                                       const M68kOpcodeEntry (&b)[B])
{
    std::array<M68kOpcodeEntry, A + B> out{};
    for (std::size_t i = 0; i < A; i++)
        out[i] = a[i];
    for (std::size_t i = 0; i < B; i++)
        out[A + i] = b[i];
    return out;
}

// ---- rows from forms ---------------------------------------------------------------------
// A form of an instruction family: what the family's one handler template is
// instantiated on. The fields mean what the family says.
struct Form {
    uint8_t op;
    uint8_t size;
    uint8_t mode;
    uint8_t arg;
};

// Family F supplies `forms` (a constexpr array of Form), `row(Form)` (the
// mask, match and cycles; the handler left empty) and `handler<Form>()`.
template <class F, std::size_t... I>
constexpr auto build_rows(std::index_sequence<I...>)
{
    std::array<M68kOpcodeEntry, sizeof...(I)> out{};
    ((out[I] = F::row(F::forms[I]), out[I].handler = F::template handler<F::forms[I]>()), ...);
    return out;
}

template <class F>
constexpr auto family_rows()
{
    return build_rows<F>(std::make_index_sequence<F::forms.size()>{});
}

// Collects forms into a fixed-size array; the count must come out exact.
template <std::size_t N>
struct FormList {
    std::array<Form, N> forms{};
    std::size_t n = 0;
    constexpr void add(int op, int size, int mode, int arg = 0)
    {
        forms[n++] = Form{uint8_t(op), uint8_t(size), uint8_t(mode), uint8_t(arg)};
    }
};

// The place of a mode in a family's list of modes (its cycle column).
template <std::size_t N>
constexpr int index_in(const Mode (&modes)[N], int m)
{
    for (std::size_t i = 0; i < N; i++)
        if (modes[i] == m)
            return int(i);
    return -1;
}

// Modes in table order.
inline constexpr Mode all_modes[14] = {D, A, AI, PI, PI7, PD, PD7, DI, IX, AW, AL, PCDI, PCIX, I};
inline constexpr Mode alterable_modes[10] = {D, AI, PI, PI7, PD, PD7, DI, IX, AW, AL};
inline constexpr Mode memory_alterable_modes[9] = {AI, PI, PI7, PD, PD7, DI, IX, AW, AL};

}  // namespace m68020
