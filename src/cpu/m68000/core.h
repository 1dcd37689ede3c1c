// What every handler family shares: the live registers, instruction-stream
// fetches, the memory seam by operand size, the flags word, effective-address
// operands, and the cycle charge.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/memory/memory.h"
#include "cpu/m68000/forms.h"
#include "cpu/m68000/m68000.h"
#include "cpu/m68000/timing.h"

namespace m68k {

inline M68000Context &R = m68000_regs;

// ---- instruction stream: straight from the opcode base ---------------------
// The dispatch loop runs an instruction straight from the opcode base while
// its address lies in [fetch_lo, fetch_hi): memory the base serves, with the
// longest instruction's words inside it. The stream only moves upward, so
// the loop tests the upper bound alone; the changes of flow that land below
// fetch_lo drop the window. Outside it (the program ran on toward the end
// of its memory, or the window was dropped: a jump, the base moved between
// runs, another context) run_outside_window finds the window anew, or runs
// the instruction from a copy of its words.
inline constexpr uint32_t MAX_INSTRUCTION_BYTES = 10;  // an opcode word and four extension words
inline uint32_t fetch_lo, fetch_hi;
inline const uint8_t *fetch_window_base;  // the opcode base the window was found for
bool run_outside_window();

// Code that calls between two memories (a cartridge and a BIOS, ROM and a
// routine in RAM) finds the last two windows again without a search; a reset
// or another context forgets them with the window.
struct Window {
    const uint8_t *base;
    uint8_t entry;
    offs_t lo, hi;
};
extern Window recent_windows[2];
void forget_fetch_windows();

// After the program counter was set: a PC below the window drops it.
inline void check_fetch_window()
{
    if (R.pc < fetch_lo)
        fetch_hi = 0;
}

// Unmasked: inside the window the PC is masked already, and an instruction
// run from a copy of its words (see run_outside_window) reads the copy at
// the PC past the top of the address space as well, where the masked PC
// would wrap to 0, far from the copy.
inline uint32_t fetch16()
{
    uint16_t w;
    std::memcpy(&w, opcode_base + R.pc, 2);
    R.pc += 2;
    return w;
}

inline uint32_t fetch32()
{
    const uint32_t hi = fetch16();
    return hi << 16 | fetch16();
}

// ---- sizes ---------------------------------------------------------------
template <int S> inline constexpr uint32_t MASK = S == 1 ? 0xffu : S == 2 ? 0xffffu : 0xffffffffu;
template <int S> inline constexpr uint32_t SIGN = S == 1 ? 0x80u : S == 2 ? 0x8000u : 0x80000000u;
template <int S> inline constexpr int BITS = S * 8;

template <int S>
constexpr uint32_t sext(uint32_t v)
{
    if constexpr (S == 1) return uint32_t(int32_t(int8_t(v)));
    else if constexpr (S == 2) return uint32_t(int32_t(int16_t(v)));
    else return v;
}

// ---- the memory seam by size --------------------------------------------------
template <int S>
inline uint32_t read(uint32_t address)
{
    if constexpr (S == 1) return m68000_memory.read8(address) & 0xff;
    else if constexpr (S == 2) return m68000_memory.read16(address) & 0xffff;
    else return m68000_memory.read32(address);
}

template <int S>
inline uint32_t read_pc(uint32_t address)
{
    if constexpr (S == 1) return m68000_memory.read8pc(address) & 0xff;
    else if constexpr (S == 2) return m68000_memory.read16pc(address) & 0xffff;
    else return m68000_memory.read32pc(address);
}

template <int S>
inline void write(uint32_t address, uint32_t v)
{
    if constexpr (S == 1) m68000_memory.write8(address, v & 0xff);
    else if constexpr (S == 2) m68000_memory.write16(address, v & 0xffff);
    else m68000_memory.write32(address, v);
}

inline void push32(uint32_t v)
{
    R.a[7] -= 4;
    write<4>(R.a[7], v);
}

inline uint32_t pop32()
{
    const uint32_t v = read<4>(R.a[7]);
    R.a[7] += 4;
    return v;
}

// ---- flags ----------------------------------------------------------------
inline constexpr uint32_t CF = M68K_FLAG_C, ZF = M68K_FLAG_Z, NF = M68K_FLAG_N, VF = M68K_FLAG_V;

template <int S>
constexpr uint32_t nz_flags(uint32_t res)
{
    return ((res & MASK<S>) == 0 ? ZF : 0) | ((res & SIGN<S>) ? NF : 0);
}

// C and V of d + s = r (r masked to the size).
template <int S>
constexpr uint32_t add_cv(uint32_t s, uint32_t d, uint32_t r)
{
    const uint32_t c = ((s & d) | (~r & (s | d))) & SIGN<S>;
    const uint32_t v = (s ^ r) & (d ^ r) & SIGN<S>;
    return (c ? CF : 0) | (v ? VF : 0);
}

// C and V of d - s = r.
template <int S>
constexpr uint32_t sub_cv(uint32_t s, uint32_t d, uint32_t r)
{
    const uint32_t c = ((s & ~d) | (r & (s | ~d))) & SIGN<S>;
    const uint32_t v = (s ^ d) & (r ^ d) & SIGN<S>;
    return (c ? CF : 0) | (v ? VF : 0);
}

inline uint32_t x_bit() { return R.x_flag & 1; }
inline void set_x_from_c(uint32_t flags) { R.x_flag = flags & CF; }

inline bool condition(unsigned cc)
{
    const uint32_t f = R.ccr;
    const bool c = f & CF, z = f & ZF, n = f & NF, v = f & VF;
    switch (cc & 15) {
    case 0: return true;            // T
    case 1: return false;           // F
    case 2: return !c && !z;        // HI
    case 3: return c || z;          // LS
    case 4: return !c;              // CC
    case 5: return c;               // CS
    case 6: return !z;              // NE
    case 7: return z;               // EQ
    case 8: return !v;              // VC
    case 9: return v;               // VS
    case 10: return !n;             // PL
    case 11: return n;              // MI
    case 12: return n == v;         // GE
    case 13: return n != v;         // LT
    case 14: return !z && n == v;   // GT
    default: return z || n != v;    // LE
    }
}

// ---- SR -------------------------------------------------------------------
inline uint32_t get_ccr()
{
    const uint32_t f = R.ccr;
    return (R.x_flag & 1) << 4 | (f & NF ? 8 : 0) | (f & ZF ? 4 : 0) | (f & VF ? 2 : 0) | (f & CF);
}

inline uint32_t get_sr() { return (R.sr_high & 0xff) << 8 | get_ccr(); }

inline void set_ccr(uint32_t ccr)
{
    const uint32_t e = m68000_ccr_to_flags[ccr & 0x1f];
    R.x_flag = (e >> 8) & 1;
    R.ccr = e & ~0x100u;
}

// Loads SR whole; the stack pointers change places when S changes.
inline void set_sr(uint32_t sr)
{
    const bool was_super = R.sr_high & 0x20;
    R.sr_high = (sr >> 8) & 0xff;
    set_ccr(sr);
    const bool super = R.sr_high & 0x20;
    if (was_super && !super) {
        R.isp = R.a[7];
        R.a[7] = R.usp;
    } else if (!was_super && super) {
        R.usp = R.a[7];
        R.a[7] = R.isp;
    }
}

inline bool supervisor() { return R.sr_high & 0x20; }

// ---- registers ------------------------------------------------------------
template <int S>
inline void set_d(unsigned n, uint32_t v)
{
    if constexpr (S == 4) R.d[n] = v;
    else R.d[n] = (R.d[n] & ~MASK<S>) | (v & MASK<S>);
}

// The 16-entry view D0-D7, A0-A7 that index words and MOVEM use.
inline uint32_t &reg16(unsigned n) { return n < 8 ? R.d[n] : R.a[n - 8]; }

inline uint32_t index_of(uint32_t ext)
{
    const uint32_t v = reg16(ext >> 12);
    return ext & 0x800 ? v : sext<2>(v);
}

// ---- cycles and the end of an instruction ---------------------------------
inline void charge(int cycles) { m68k_icount -= cycles; }
// The ordinary exit rule: the next instruction runs unless the counter went negative.
inline bool next() { return m68k_icount >= 0; }
// DIVU, DIVS, MOVEM (An)+, TRAP and the illegal handlers leave at zero too.
inline bool next_unless_spent() { return m68k_icount > 0; }

// ---- engine services for the handlers --------------------------------------
// Ends a change of flow: the odd-address test, full_pc, masking and changepc.
void jump(uint32_t target);
// Interrupt acceptance, when a level is pending and the mask allows it.
void check_interrupts();
// Interrupt acceptance after an instruction that loaded SR.
inline void check_interrupts_after_sr()
{
    if (m68k_icount >= 0)
        check_interrupts();
}

// The address of the current instruction, once its opcode word is consumed
// and before any extension word is.
inline uint32_t instr_pc() { return R.pc - 2; }

// ---- the previous PC ---------------------------------------------------------
// Every handler starts here. An instruction that reaches memory records its
// own address as the previous PC before it consumes any extension word, so
// that its first access, and every later one, sees it.
template <Form F>
inline void begin_instruction()
{
    if constexpr (accesses_memory(F))
        R.previous_pc = instr_pc();
}

// Exception processing for an exception the instruction at opcode_address
// raises: the frame is a memory access like any other, so the instruction
// records its address first. The cycles come from the exception table.
inline void raise_exception(unsigned vector, uint32_t stacked_pc, uint32_t opcode_address)
{
    R.previous_pc = opcode_address;
    m68000_exception(vector, stacked_pc);
}

// ---- effective-address operands -------------------------------------------
// Constructing an operand consumes its extension words and performs the
// (An)+ / -(An) step; read and write then use the computed address.
template <int M, int S>
struct Ea {
    uint32_t addr = 0;
    unsigned reg;

    explicit Ea(unsigned r) : reg(r)
    {
        if constexpr (M == AI) addr = R.a[reg];
        else if constexpr (M == PI) { addr = R.a[reg]; R.a[reg] += S; }
        else if constexpr (M == PI7) { addr = R.a[7]; R.a[7] += 2; }
        else if constexpr (M == PD) { R.a[reg] -= S; addr = R.a[reg]; }
        else if constexpr (M == PD7) { R.a[7] -= 2; addr = R.a[7]; }
        else if constexpr (M == DI) addr = R.a[reg] + sext<2>(fetch16());
        else if constexpr (M == IX) {
            const uint32_t base = R.a[reg];
            const uint32_t ext = fetch16();
            addr = base + sext<1>(ext) + index_of(ext);
        } else if constexpr (M == AW) addr = sext<2>(fetch16());
        else if constexpr (M == AL) addr = fetch32();
        else if constexpr (M == PCDI) {
            const uint32_t base = R.pc;
            addr = base + sext<2>(fetch16());
        } else if constexpr (M == PCIX) {
            const uint32_t base = R.pc;
            const uint32_t ext = fetch16();
            addr = base + sext<1>(ext) + index_of(ext);
        }
    }

    uint32_t read()
    {
        if constexpr (M == DN) return R.d[reg] & MASK<S>;
        else if constexpr (M == AN) return R.a[reg] & MASK<S>;
        else if constexpr (M == IMM) {
            if constexpr (S == 4) return fetch32();
            else return fetch16() & MASK<S>;
        } else if constexpr (M == PCDI || M == PCIX) return read_pc<S>(addr);
        else return m68k::read<S>(addr);
    }

    void write(uint32_t v)
    {
        static_assert(M != IMM && M != PCDI && M != PCIX, "not an alterable mode");
        if constexpr (M == DN) set_d<S>(reg, v);
        else if constexpr (M == AN) R.a[reg] = v;
        else m68k::write<S>(addr, v);
    }
};

}  // namespace m68k
