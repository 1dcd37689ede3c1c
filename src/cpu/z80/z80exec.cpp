// The Z80 run loop with the unprefixed instructions expanded inline, the
// prefix dispatch, HALT and the idle-loop speed-ups, and the unprefixed and
// CB handler tables.
#include "cpu/z80/z80ops.h"

#include <cstdint>

namespace z80core {

Z80Context Z;
bool ei_shadow;
uint32_t z80_ea;

namespace {
template <int I> struct PickMain { static constexpr Handler fn = &op<I>; };
template <int I> struct PickCb { static constexpr Handler fn = &cb<I>; };
}  // namespace

constinit const HandlerTable z80_main_handlers = make_table<PickMain>(std::make_index_sequence<256>{});
constinit const HandlerTable z80_cb_handlers = make_table<PickCb>(std::make_index_sequence<256>{});

// The prefixes: count the second opcode fetch, charge the prefixed
// instruction's whole cost from its own table, and run it.
template <bool Whole> void prefix_cb()
{
    Z.r++;
    uint8_t op = fetch_op<Whole>();
    z80_icount -= cost(Z80_CYCLES_CB, op);
    z80_cb_handlers[op]();
}

template <bool Whole> void prefix_dd()
{
    Z.r++;
    uint8_t op = fetch_op<Whole>();
    z80_icount -= cost(Z80_CYCLES_XY, op);
    z80_dd_handlers[op]();
}

template <bool Whole> void prefix_ed()
{
    Z.r++;
    uint8_t op = fetch_op<Whole>();
    z80_icount -= cost(Z80_CYCLES_ED, op);
    z80_ed_handlers[op]();
}

template <bool Whole> void prefix_fd()
{
    Z.r++;
    uint8_t op = fetch_op<Whole>();
    z80_icount -= cost(Z80_CYCLES_XY, op);
    z80_fd_handlers[op]();
}

template void prefix_cb<false>();
template void prefix_cb<true>();
template void prefix_dd<false>();
template void prefix_dd<true>();
template void prefix_ed<false>();
template void prefix_ed<true>();
template void prefix_fd<false>();
template void prefix_fd<true>();

// HALT refetches itself: PC stays on it, and the rest of the slice is spent
// as NOPs (not while it runs in the shadow of an EI, which takes an interrupt
// right after it).
void halt()
{
    Z.pc = (Z.pc - 1) & 0xffff;
    Z.halt = 1;
    if (!ei_shadow)
        z80_burn(z80_icount);
}

namespace {
// Charges K passes of a waiting loop of `pass` cycles and `instructions`
// instructions, as many as fit in `budget`.
void charge_passes(int budget, int pass, int instructions)
{
    // A replaced cycle table may make a pass free; then nothing is skipped.
    if (budget <= 0 || pass <= 0)
        return;
    int k = budget / pass;
    Z.r = uint8_t(Z.r + unsigned(k) * unsigned(instructions));
    z80_icount -= k * pass;
}
}  // namespace

// JR e / JP nn that wait in place: a jump to itself, to a NOP or EI just
// before it, or to an LD SP,nn three bytes before it.
void jr_jp_speedup(uint8_t opcode)
{
    if (ei_shadow)
        return;
    const uint8_t *cm = cycle_tables[Z80_CYCLES_MAIN];
    int j = cm[opcode];
    int target = int(Z.pc);
    if (target == Z.prepc) {
        charge_passes(z80_icount, j, 1);
    } else if (target == Z.prepc - 1) {
        uint8_t b = op_byte(Z.pc);
        if (b == 0x00 || b == 0xfb)
            charge_passes(z80_icount - cm[0x00], cm[0x00] + j, 2);
    } else if (target == Z.prepc - 3) {
        if (op_byte(Z.pc) == 0x31)
            charge_passes(z80_icount - cm[0x31], cm[0x31] + j, 2);
    }
}

// DEC rr; LD A,hi; OR lo; JR NZ / JP NZ back to the DEC: count the pair down
// in one go, charging each pass of the three instructions after the DEC.
template <int P, bool Whole> void dec_loop_speedup()
{
    uint32_t &pair = rp<P>();
    if (pair <= 1 || Z.pc > 0xfffb)
        return;
    const uint8_t *cm = cycle_tables[Z80_CYCLES_MAIN];
    const uint8_t *ce = cycle_tables[Z80_CYCLES_EXTRA];
    const uint8_t ld_hi = uint8_t(0x78 + 2 * P), ld_lo = uint8_t(0x79 + 2 * P);
    const uint8_t or_lo = uint8_t(0xb1 + 2 * P), or_hi = uint8_t(0xb0 + 2 * P);
    uint8_t b0 = op_byte<Whole>(Z.pc);
    uint8_t b1 = op_byte<Whole>(Z.pc + 1);
    if (!((b0 == ld_hi && b1 == or_lo) || (b0 == ld_lo && b1 == or_hi)))
        return;
    uint8_t b2 = op_byte<Whole>(Z.pc + 2);
    int pass = cm[ld_hi] + cm[or_lo];
    if (b2 == 0x20 && arg_byte<Whole>(Z.pc + 3) == 0xfb) {
        pass += cm[0x20] + ce[0x20];
    } else if (b2 == 0xc2) {
        uint32_t target = arg_byte<Whole>(Z.pc + 3) | (uint32_t(arg_byte<Whole>(Z.pc + 4)) << 8);
        if (target != Z.pc - 1)
            return;
        pass += cm[0xc2] + ce[0xc2];
    } else {
        return;
    }
    while (z80_icount > pass) {
        if (pass > 0)
            z80_icount -= pass;
        Z.r = uint8_t(Z.r + 4);
        pair -= 1;
        if (pair == 0)
            break;
    }
}

template void dec_loop_speedup<0, false>();
template void dec_loop_speedup<1, false>();
template void dec_loop_speedup<2, false>();
template void dec_loop_speedup<0, true>();
template void dec_loop_speedup<1, true>();
template void dec_loop_speedup<2, true>();

}  // namespace z80core

using namespace z80core;

int z80_icount;

#define Z80_CASE(n)                                                  \
    case (n):                                                        \
        if constexpr (Whole && (n) == 0)                             \
            if (!fetch_whole()) [[unlikely]] {                       \
                take_back_fetch();                                   \
                return;                                              \
            }                                                        \
        op<(n), Whole>();                                            \
        if constexpr (!Whole && may_move_opcode_base(n))             \
            if (fetch_whole()) [[unlikely]]                          \
                return;                                              \
        break;
#define Z80_CASE4(n) Z80_CASE(n) Z80_CASE(n + 1) Z80_CASE(n + 2) Z80_CASE(n + 3)
#define Z80_CASE16(n) Z80_CASE4(n) Z80_CASE4(n + 4) Z80_CASE4(n + 8) Z80_CASE4(n + 12)
#define Z80_CASE64(n) Z80_CASE16(n) Z80_CASE16(n + 16) Z80_CASE16(n + 32) Z80_CASE16(n + 48)

namespace {

// Whether an unprefixed instruction can move the opcode base: it loads PC, or
// touches the bus (a handler may switch the bank the code runs from), or runs
// more than itself (EI, a prefix). The rest only step PC. After those the
// bounded loop looks whether it may go on in Whole mode.
constexpr bool may_move_opcode_base(int op)
{
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7, p = y >> 1;
    if (x == 1)
        return op != 0x76 && (y == 6 || z == 6);
    if (x == 2)
        return z == 6;
    if (x == 0) {
        switch (z) {
        case 0: return y >= 2;            // DJNZ, JR, JR cc
        case 1: case 3: case 7: return false;
        case 2: return true;              // loads and stores through BC, DE, nn
        default: return y == 6;           // INC, DEC, LD of (HL)
        }
    }
    switch (z) {
    case 1: return p == 0 || p == 2 || (y & 1) == 0;  // POP, RET, JP (HL)
    case 3: return y != 5 && y != 6;      // all but EX DE,HL and DI
    case 6: return false;                 // ALU n
    default: return true;                 // RET cc, JP cc, CALL, PUSH, prefixes, RST
    }
}

// The opcode fetch from the unbacked window of a base moved under Whole mode,
// undone so that the bounded loop fetches it again.
void take_back_fetch()
{
    Z.pc = (Z.pc - 1) & 0xffff;
    Z.r--;
    z80_icount += cycle_tables[Z80_CYCLES_MAIN][0x00];
}

// The loop in one fetch mode: it ends with the slice, or when the opcode
// base was set for memory of the other mode (a jump, a bank switched under
// the code): Whole mode at the next opcode fetch, the bounded loop after an
// instruction that can move the base.
template <bool Whole> void run()
{
    do {
        Z.prepc = int32_t(Z.pc);
        uint8_t opcode = op_byte<Whole>(Z.pc);
        Z.r++;
        Z.pc = (Z.pc + 1) & 0xffff;
        z80_icount -= cycle_tables[Z80_CYCLES_MAIN][opcode];
        switch (opcode) {
            Z80_CASE64(0x00) Z80_CASE64(0x40) Z80_CASE64(0x80) Z80_CASE64(0xc0)
        }
    } while (z80_icount > 0);
}

}  // namespace

int z80_execute(int cycles)
{
    if (!fetch_blocks_current())
        find_fetch_blocks();
    opcode_bases_moved = find_fetch_blocks;
    z80_icount = cycles - Z.extra_cycles;
    Z.extra_cycles = 0;
    do {
        if (fetch_whole())
            run<true>();
        else
            run<false>();
    } while (z80_icount > 0);
    opcode_bases_moved = nullptr;
    z80_icount -= Z.extra_cycles;
    Z.extra_cycles = 0;
    return cycles - z80_icount;
}

void z80_burn(int cycles)
{
    if (cycles <= 0)
        return;
    int64_t n = (int64_t(cycles) + 3) / 4;
    Z.r = uint8_t(Z.r + n);
    int64_t left = int64_t(z80_icount) - 4 * n;
    z80_icount = left < INT32_MIN ? INT32_MIN : int(left);
}
