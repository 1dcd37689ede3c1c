// Internals of the Z80 core shared by the engine and the handler families:
// the live context, fetches and bus access, register selection by opcode
// field, the flag tables and the ALU helpers that every family uses.
#pragma once
#include <array>
#include <utility>
#include <cstdint>

#include "cpu/z80/z80.h"

namespace z80core {

// ---- state ------------------------------------------------------------------
extern Z80Context Z;          // the one live register set
extern bool ei_shadow;        // set while the instruction after an EI runs inside it
extern uint32_t z80_ea;       // effective address of the last indexed or (nn) operand
extern const uint8_t *cycle_tables[6];

using Handler = void (*)();
using HandlerTable = std::array<Handler, 256>;
extern const HandlerTable z80_main_handlers;
extern const HandlerTable z80_cb_handlers;
extern const HandlerTable z80_ed_handlers;
extern const HandlerTable z80_dd_handlers;
extern const HandlerTable z80_fd_handlers;
extern const HandlerTable z80_xycb_handlers;

// ---- flags ------------------------------------------------------------------
inline constexpr uint8_t SF = 0x80, ZF = 0x40, YF = 0x20, HF = 0x10, XF = 0x08,
                         VF = 0x04, NF = 0x02, CF = 0x01;

extern const std::array<uint8_t, 256> flags_sz;
extern const std::array<uint8_t, 256> flags_sz_bit;
extern const std::array<uint8_t, 256> flags_szp;
extern const std::array<uint8_t, 256> flags_inc8;
extern const std::array<uint8_t, 256> flags_dec8;
extern const std::array<uint16_t, 2048> daa_table;
extern const uint8_t block_io_inc_flags[4][4];
extern const uint8_t block_io_dec_flags[4][4];
extern const std::array<uint8_t, 256> block_io_b_flags;

// The built-in cycle tables.
extern const std::array<uint8_t, 256> cycles_main, cycles_cb, cycles_ed, cycles_xy,
    cycles_xycb, cycles_extra;

// ---- register words ---------------------------------------------------------
inline uint8_t hi(uint32_t w) { return uint8_t(w >> 8); }
inline uint8_t lo(uint32_t w) { return uint8_t(w); }
inline void set_hi(uint32_t &w, uint8_t v) { w = (w & 0x00ff) | (uint32_t(v) << 8); }
inline void set_lo(uint32_t &w, uint8_t v) { w = (w & 0xff00) | v; }

inline uint8_t A() { return hi(Z.af); }
inline uint8_t F() { return lo(Z.af); }
inline void set_A(uint8_t v) { set_hi(Z.af, v); }
inline void set_F(uint8_t v) { set_lo(Z.af, v); }

// Index-register selector: 0 HL (unprefixed), 1 IX (DD), 2 IY (FD).
template <int X> inline uint32_t &xy()
{
    if constexpr (X == 0) return Z.hl;
    else if constexpr (X == 1) return Z.ix;
    else return Z.iy;
}

// An 8-bit register by its 3-bit opcode field: B C D E H L - A. With X
// non-zero, H and L stand for the halves of IX or IY.
template <int R, int X = 0> inline uint8_t get_r()
{
    static_assert(R >= 0 && R <= 7 && R != 6);
    if constexpr (R == 0) return hi(Z.bc);
    else if constexpr (R == 1) return lo(Z.bc);
    else if constexpr (R == 2) return hi(Z.de);
    else if constexpr (R == 3) return lo(Z.de);
    else if constexpr (R == 4) return hi(xy<X>());
    else if constexpr (R == 5) return lo(xy<X>());
    else return hi(Z.af);
}

template <int R, int X = 0> inline void set_r(uint8_t v)
{
    static_assert(R >= 0 && R <= 7 && R != 6);
    if constexpr (R == 0) set_hi(Z.bc, v);
    else if constexpr (R == 1) set_lo(Z.bc, v);
    else if constexpr (R == 2) set_hi(Z.de, v);
    else if constexpr (R == 3) set_lo(Z.de, v);
    else if constexpr (R == 4) set_hi(xy<X>(), v);
    else if constexpr (R == 5) set_lo(xy<X>(), v);
    else set_hi(Z.af, v);
}

// A register pair by its 2-bit field: BC DE HL(/IX/IY) SP.
template <int P, int X = 0> inline uint32_t &rp()
{
    if constexpr (P == 0) return Z.bc;
    else if constexpr (P == 1) return Z.de;
    else if constexpr (P == 2) return xy<X>();
    else return Z.sp;
}

// The same for PUSH and POP, where the fourth pair is AF.
template <int P, int X = 0> inline uint32_t &rp2()
{
    if constexpr (P == 3) return Z.af;
    else return rp<P, X>();
}

// ---- fetches and bus --------------------------------------------------------
// Opcode and operand bytes come straight from their bases. Where one block of
// memory backs the whole 64 KB window of the opcode base (then the operand
// base too: a program region of 64 KB or more from its start, a test's flat
// memory), the run loop reads them from whole_base, that base, with no bound
// at all: the loop's Whole mode. Elsewhere a byte is read straight only
// inside the host block found for its base (a region, a block outside the
// regions, a board's own block); a byte outside it finds its block anew, and
// where the base points at no memory at all (code run on past the end of a
// bank's memory, the bases kept while code runs through I/O) it is read
// through the bus. The blocks are found whenever a base is set (the memory
// system says so while a slice runs) and kept across slices for as long as
// the bases and the memory system's stamp stay those they were found for.
struct FetchBlock {
    uintptr_t lo = 0, size = 0;
};
inline FetchBlock op_block, arg_block;
// What whole_base holds while no block backs the opcode base's window: a
// window of zeros of its own. A base moved in the middle of an instruction
// leaves Whole mode at the next opcode fetch, a NOP read from here, which the
// loop takes back (no instruction fetches a byte of its own after a bus
// access or a jump).
inline uint8_t unbacked_window[0x10000];
inline const uint8_t *whole_base = unbacked_window;  // the base whose 64 KB window one block backs
inline const uint8_t *found_op_base, *found_arg_base;
inline uint64_t found_stamp;
void forget_fetch_blocks();
void find_fetch_blocks();
[[gnu::cold]] uint8_t op_byte_outside(uint32_t address);
[[gnu::cold]] uint8_t arg_byte_outside(uint32_t address);

inline bool fetch_blocks_current()
{
    return opcode_base == found_op_base && opcode_arg_base == found_arg_base && memory_fetch_stamp == found_stamp;
}
// The run loop's mode: whole_base is the opcode base itself, and the operand
// base, while one block backs their window.
inline bool fetch_whole() { return whole_base != unbacked_window; }

// Inlined everywhere, as the plain base-and-offset read was: a call per byte
// would slow the run loop markedly. The address is a 16-bit one; a narrower
// space keeps no block, so its mask is applied on the way outside.
// The opcode byte and the operand byte at an address, without moving PC.
template <bool Whole = false>
[[gnu::always_inline]] inline uint8_t op_byte(uint32_t address)
{
    if constexpr (Whole)
        return whole_base[address & 0xffff];
    const uintptr_t p = uintptr_t(opcode_base) + (address & 0xffff);
    if (p - op_block.lo < op_block.size) [[likely]]
        return *reinterpret_cast<const uint8_t *>(p);
    return op_byte_outside(address & 0xffff);
}
template <bool Whole = false>
[[gnu::always_inline]] inline uint8_t arg_byte(uint32_t address)
{
    if constexpr (Whole)
        return whole_base[address & 0xffff];
    const uintptr_t p = uintptr_t(opcode_arg_base) + (address & 0xffff);
    if (p - arg_block.lo < arg_block.size) [[likely]]
        return *reinterpret_cast<const uint8_t *>(p);
    return arg_byte_outside(address & 0xffff);
}

template <bool Whole = false>
[[gnu::always_inline]] inline uint8_t fetch_op()
{
    uint8_t op = op_byte<Whole>(Z.pc);
    Z.pc = (Z.pc + 1) & 0xffff;
    return op;
}

template <bool Whole = false>
[[gnu::always_inline]] inline uint8_t arg8()
{
    uint8_t v = arg_byte<Whole>(Z.pc);
    Z.pc = (Z.pc + 1) & 0xffff;
    return v;
}

template <bool Whole = false>
[[gnu::always_inline]] inline uint32_t arg16()
{
    uint32_t l = arg8<Whole>();
    return l | (uint32_t(arg8<Whole>()) << 8);
}

inline uint8_t rm(uint32_t a) { return z80_bus.read(a & 0xffff); }
inline void wm(uint32_t a, uint8_t v) { z80_bus.write(a & 0xffff, v); }
inline uint32_t rm16(uint32_t a)
{
    uint32_t l = rm(a);
    return l | (uint32_t(rm(a + 1)) << 8);
}
inline void wm16(uint32_t a, uint32_t v)
{
    wm(a, uint8_t(v));
    wm(a + 1, uint8_t(v >> 8));
}

inline void push(uint32_t v)
{
    Z.sp = (Z.sp - 2) & 0xffff;
    wm16(Z.sp, v);
}
inline uint32_t pop()
{
    uint32_t v = rm16(Z.sp);
    Z.sp = (Z.sp + 2) & 0xffff;
    return v;
}

// After every load of PC other than the step to the next instruction: repoint
// the opcode base when the new PC lies in another first-level page, and find
// the blocks behind the new bases.
void repoint_opcode_base();
inline void opbase_check()
{
    if (!cur_mrhard || cur_mrhard[(Z.pc & mem_amask) >> 4] != opcode_entry)
        repoint_opcode_base();
}

inline void jump(uint32_t target)
{
    Z.pc = target & 0xffff;
    opbase_check();
}

// Cycle charges beyond the table entry that dispatch has taken.
inline int cost(int table, uint8_t entry) { return cycle_tables[table][entry]; }
inline void charge_extra(uint8_t entry) { z80_icount -= cycle_tables[Z80_CYCLES_EXTRA][entry]; }

// ---- ALU ----------------------------------------------------------------------
inline void add8(uint8_t v, unsigned carry)
{
    unsigned a = A(), res = a + v + carry;
    set_F(uint8_t(flags_sz[res & 0xff] | ((a ^ v ^ res) & HF) |
                  (((a ^ res) & (v ^ res) & 0x80) >> 5) | ((res >> 8) & CF)));
    set_A(uint8_t(res));
}

inline uint8_t sub8_flags(uint8_t v, unsigned borrow, unsigned &res)
{
    unsigned a = A();
    res = (a - v - borrow) & 0x1ff;
    return uint8_t(NF | ((a ^ v ^ res) & HF) | (((a ^ v) & (a ^ res) & 0x80) >> 5) |
                   ((res >> 8) & CF));
}

inline void sub8(uint8_t v, unsigned borrow)
{
    unsigned res;
    uint8_t f = sub8_flags(v, borrow, res);
    set_F(uint8_t(f | flags_sz[res & 0xff]));
    set_A(uint8_t(res));
}

// CP takes bits 5 and 3 from the operand, not from the difference.
inline void cp8(uint8_t v)
{
    unsigned res;
    uint8_t f = sub8_flags(v, 0, res);
    set_F(uint8_t(f | (flags_sz[res & 0xff] & ~(YF | XF)) | (v & (YF | XF))));
}

// The eight accumulator operations by their 3-bit opcode field.
template <int Y> inline void alu(uint8_t v)
{
    if constexpr (Y == 0) add8(v, 0);
    else if constexpr (Y == 1) add8(v, F() & CF);
    else if constexpr (Y == 2) sub8(v, 0);
    else if constexpr (Y == 3) sub8(v, F() & CF);
    else if constexpr (Y == 4) { uint8_t r = A() & v; Z.af = (uint32_t(r) << 8) | flags_szp[r] | HF; }
    else if constexpr (Y == 5) { uint8_t r = A() ^ v; Z.af = (uint32_t(r) << 8) | flags_szp[r]; }
    else if constexpr (Y == 6) { uint8_t r = A() | v; Z.af = (uint32_t(r) << 8) | flags_szp[r]; }
    else cp8(v);
}

inline uint8_t inc8(uint8_t v)
{
    uint8_t r = uint8_t(v + 1);
    set_F(uint8_t((F() & CF) | flags_inc8[r]));
    return r;
}

inline uint8_t dec8(uint8_t v)
{
    uint8_t r = uint8_t(v - 1);
    set_F(uint8_t((F() & CF) | flags_dec8[r]));
    return r;
}

// The CB rotations and shifts by their 3-bit field: RLC RRC RL RR SLA SRA SLL SRL.
template <int Y> inline uint8_t rot(uint8_t v)
{
    unsigned r, c;
    if constexpr (Y == 0) { c = v >> 7; r = (v << 1) | c; }
    else if constexpr (Y == 1) { c = v & 1; r = (v >> 1) | (c << 7); }
    else if constexpr (Y == 2) { c = v >> 7; r = (v << 1) | (F() & CF); }
    else if constexpr (Y == 3) { c = v & 1; r = (v >> 1) | ((F() & CF) << 7); }
    else if constexpr (Y == 4) { c = v >> 7; r = v << 1; }
    else if constexpr (Y == 5) { c = v & 1; r = (v >> 1) | (v & 0x80); }
    else if constexpr (Y == 6) { c = v >> 7; r = (v << 1) | 1; }
    else { c = v & 1; r = v >> 1; }
    r &= 0xff;
    set_F(uint8_t(flags_szp[r] | c));
    return uint8_t(r);
}

inline void bit_flags(int n, uint8_t v)
{
    set_F(uint8_t((F() & CF) | HF | flags_sz_bit[v & (1u << n)]));
}

inline void add16(uint32_t &dst, uint32_t v)
{
    uint32_t d = dst, res = d + v;
    set_F(uint8_t((F() & (SF | ZF | VF)) | (((d ^ v ^ res) >> 8) & HF) | ((res >> 16) & CF) |
                  ((res >> 8) & (YF | XF))));
    dst = res & 0xffff;
}

// Conditions by their 3-bit field: NZ Z NC C PO PE P M.
template <int CC> inline bool cond()
{
    uint8_t f = F();
    if constexpr (CC == 0) return !(f & ZF);
    else if constexpr (CC == 1) return f & ZF;
    else if constexpr (CC == 2) return !(f & CF);
    else if constexpr (CC == 3) return f & CF;
    else if constexpr (CC == 4) return !(f & VF);
    else if constexpr (CC == 5) return f & VF;
    else if constexpr (CC == 6) return !(f & SF);
    else return f & SF;
}

// ---- shared entry points ------------------------------------------------------
void take_interrupt();
void ei();
void halt();
void jr_jp_speedup(uint8_t opcode);
template <int P, bool Whole = false> void dec_loop_speedup();
void retn();
void reti();
template <bool Whole = false> void prefix_cb();
template <bool Whole = false> void prefix_dd();
template <bool Whole = false> void prefix_ed();
template <bool Whole = false> void prefix_fd();

}  // namespace z80core
