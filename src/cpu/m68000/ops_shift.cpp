// Shifts, rotates and single-bit instructions: ASL/ASR, LSL/LSR, ROXL/ROXR,
// ROL/ROR on data registers and memory words; BTST, BCHG, BCLR, BSET.
#include "cpu/m68000/core.h"
#include "cpu/m68000/form_list.h"

namespace {

using namespace m68k;

// Shifts or rotates v (an operand of S bytes) by a count of 0-63, with the
// published results for counts at or above the operand width. Sets the flags
// and X; 64-bit arithmetic keeps every shift amount defined.
template <int Type, bool Left, int S>
uint32_t shift(uint32_t v, unsigned n)
{
    constexpr unsigned w = BITS<S>;
    constexpr uint64_t mask = MASK<S>;
    const uint64_t u = v & mask;
    uint64_t r;
    uint32_t c = 0, vflag = 0;
    bool sets_x = true;
    if (n == 0) {
        r = u;
        c = Type == SH_ROX ? x_bit() : 0;
        sets_x = false;
    } else if constexpr (Type == SH_AS || Type == SH_LS) {
        if constexpr (Left) {
            r = n <= w ? (u << n) & mask : 0;
            c = n <= w ? (u >> (w - n)) & 1 : 0;
            if constexpr (Type == SH_AS) {
                // V: the sign bit changed at some point of the shift.
                if (n >= w) {
                    vflag = u != 0;
                } else {
                    const uint64_t top = (((uint64_t(1) << (n + 1)) - 1) << (w - 1 - n)) & mask;
                    vflag = (u & top) != 0 && (u & top) != top;
                }
            }
        } else if constexpr (Type == SH_LS) {
            r = n < w ? u >> n : 0;
            c = n <= w ? (u >> (n - 1)) & 1 : 0;
        } else {
            const int64_t sv = S == 1 ? int64_t(int8_t(u)) : S == 2 ? int64_t(int16_t(u)) : int64_t(int32_t(u));
            if (n >= w) {
                // Every bit is the sign now, and so is the last bit out.
                r = sv < 0 ? mask : 0;
                c = sv < 0;
            } else {
                r = uint64_t(sv >> n) & mask;
                c = uint32_t(sv >> (n - 1)) & 1;
            }
        }
    } else if constexpr (Type == SH_RO) {
        const unsigned k = n % w;
        r = k ? ((Left ? (u << k) | (u >> (w - k)) : (u >> k) | (u << (w - k))) & mask) : u;
        c = Left ? r & 1 : (r >> (w - 1)) & 1;
        sets_x = false;
    } else {
        // ROXL/ROXR rotate the operand and X as one word of w + 1 bits.
        const unsigned k = n % (w + 1);
        const uint64_t m1 = (uint64_t(1) << (w + 1)) - 1;
        const uint64_t ux = u | uint64_t(x_bit()) << w;
        const uint64_t rx = k ? ((Left ? (ux << k) | (ux >> (w + 1 - k)) : (ux >> k) | (ux << (w + 1 - k))) & m1) : ux;
        r = rx & mask;
        c = (rx >> w) & 1;
    }
    R.ccr = nz_flags<S>(uint32_t(r)) | (c ? CF : 0) | (vflag ? VF : 0);
    if (sets_x)
        R.x_flag = c;
    return uint32_t(r);
}

template <int X>
uint32_t bit_op(uint32_t v, unsigned bit)
{
    const uint32_t m = uint32_t(1) << bit;
    R.ccr = (R.ccr & ~ZF) | (v & m ? 0 : ZF);
    if constexpr (X == BCHG) return v ^ m;
    else if constexpr (X == BCLR) return v & ~m;
    else if constexpr (X == BSET) return v | m;
    else return v;
}

template <Form F>
bool handler(uint32_t op)
{
    constexpr int cycles = m68000_cycles(F);
    const unsigned rx = (op >> 9) & 7, ry = op & 7;
    begin_instruction<F>();
    if constexpr (F.op == SHIFT_REG) {
        constexpr int S = F.size;
        unsigned n;
        if constexpr (F.m2 == COUNT_REG) n = R.d[rx] & 63;
        else n = ((rx - 1) & 7) + 1;  // 0 means 8
        set_d<S>(ry, shift<F.x, F.m1 == 1, S>(R.d[ry], n));
        // ASL #1 has its own handlers and a flat count.
        charge(F.m2 == COUNT_ASL1 ? cycles : cycles + 2 * int(n));
        return next();
    } else if constexpr (F.op == SHIFT_MEM) {
        Ea<F.m2, 2> dst(ry);
        dst.write(shift<F.x, F.m1 == 1, 2>(dst.read(), 1));
    } else {
        // BIT_DYN takes the bit number from Dn, BIT_STAT from an extension word.
        unsigned bit;
        if constexpr (F.op == BIT_DYN) bit = R.d[rx];
        else bit = fetch16();
        constexpr int M = F.m1;
        if constexpr (M == DN) {
            const uint32_t r = bit_op<F.x>(R.d[ry], bit & 31);
            if constexpr (F.x != BTST) R.d[ry] = r;
        } else {
            Ea<M, 1> dst(ry);
            const uint32_t r = bit_op<F.x>(dst.read(), bit & 7);
            if constexpr (F.x != BTST) dst.write(r);
        }
    }
    charge(cycles);
    return next();
}

}  // namespace

M68000_FAMILY_TABLE(m68000_family_shiftbit, Family::ShiftBit, handler)
