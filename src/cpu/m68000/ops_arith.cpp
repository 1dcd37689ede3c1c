// Integer arithmetic, logic, test and decimal instructions: ADD, SUB, CMP,
// AND, OR, EOR in all their forms, ADDX/SUBX, CMPM, NEG, NEGX, NOT, CLR, TST,
// TAS, EXT, MULU/MULS, DIVU/DIVS, ABCD, SBCD, NBCD.
#include "cpu/m68000/core.h"
#include "cpu/m68000/form_list.h"

namespace {

using namespace m68k;

// d op s for the two-operand ALU: sets the flags (and X for ADD and SUB);
// CMP only sets the flags.
template <int X, int S>
uint32_t alu(uint32_t s, uint32_t d)
{
    uint32_t r;
    if constexpr (X == ADD) {
        r = (d + s) & MASK<S>;
        R.ccr = nz_flags<S>(r) | add_cv<S>(s, d, r);
        // X is stored apart from the flags word, which the line above replaces whole. ADD, SUB and
        // NEG copy C into X; CMP and the logic operations leave X as it was.
        set_x_from_c(R.ccr);
    } else if constexpr (X == SUB || X == CMP) {
        r = (d - s) & MASK<S>;
        R.ccr = nz_flags<S>(r) | sub_cv<S>(s, d, r);
        if constexpr (X == SUB)
            set_x_from_c(R.ccr);
    } else {
        r = X == AND ? d & s : X == OR ? d | s : d ^ s;
        r &= MASK<S>;
        // A logic operation clears C and V, since the whole word is replaced by N and Z alone.
        R.ccr = nz_flags<S>(r);
    }
    return r;
}

// ADDX, SUBX, NEGX: X joins the operation, and Z is only ever cleared.
template <bool Add, int S>
uint32_t alu_extended(uint32_t s, uint32_t d)
{
    const uint32_t r = (Add ? d + s + x_bit() : d - s - x_bit()) & MASK<S>;
    const uint32_t cv = Add ? add_cv<S>(s, d, r) : sub_cv<S>(s, d, r);
    // A zero result keeps the old Z and a nonzero one clears it, so after a chain of ADDX or SUBX
    // over a long number Z tells whether every part was zero. This needs Z set before the first
    // step.
    R.ccr = (nz_flags<S>(r) & NF) | cv | (r == 0 ? R.ccr & ZF : 0);
    set_x_from_c(R.ccr);
    return r;
}

template <int X, int S>
uint32_t unary(uint32_t d)
{
    uint32_t r;
    if constexpr (X == NEG) {
        r = (0 - d) & MASK<S>;
        // NEG is 0 - d, so d is the source and 0 the destination when carry and overflow are
        // worked out.
        R.ccr = nz_flags<S>(r) | sub_cv<S>(d, 0, r);
        set_x_from_c(R.ccr);
    } else if constexpr (X == NEGX) {
        r = alu_extended<false, S>(d, 0);
    } else if constexpr (X == NOT) {
        r = ~d & MASK<S>;
        R.ccr = nz_flags<S>(r);
    } else {
        r = 0;
        R.ccr = ZF;
    }
    return r;
}

// The decimal adjustments, defined for every input, digits above 9 included.
uint32_t abcd(uint32_t s, uint32_t d)
{
    // Adds in binary, then corrects each digit. For 0x19 + 0x28 with X clear the sum is 0x41; the
    // low digits carried (9 + 8 = 17), so 6 is added and the result is 0x47.
    const uint32_t x = x_bit();
    const uint32_t sum = d + s + x;
    const bool half = (d & 15) + (s & 15) + x > 15;
    const uint32_t s8 = sum & 0xff;
    uint32_t r = s8;
    if ((s8 & 15) > 9 || half)
        r += 6;
    bool c = false;
    // Tests the sum before the low correction: 0x99 + 0x01 gives 0x9a, which exceeds 0x99, so both
    // corrections apply and the result is 0x00 with the carry in bit 8.
    if (s8 > 0x99 || sum > 0xff) {
        r += 0x60;
        c = true;
    }
    return (r & 0xff) | (c ? 0x100 : 0);
}

// Returns d - s - X with the borrow in bit 8. For 0x42 - 0x13 with X clear, the binary difference
// 0x2f has a low-digit borrow, and taking off 6 gives 0x29.
uint32_t sbcd(uint32_t s, uint32_t d)
{
    const uint32_t x = x_bit();
    const int diff = int(d) - int(s) - int(x);
    const bool half = int(d & 15) - int(s & 15) - int(x) < 0;
    const int d8 = diff & 0xff;
    int r = d8;
    bool c = false;
    if ((d8 & 15) > 9 || half) {
        // The low correction can itself fall below zero, but only with a digit above 9: 0x10 -
        // 0x0f leaves 1, then -5, giving 0xfb with the borrow set.
        c = r < 6;
        r -= 6;
    }
    if (d8 > 0x99 || diff < 0) {
        r -= 0x60;
        c = true;
    }
    return (uint32_t(r) & 0xff) | (c ? 0x100 : 0);
}

// Flags of ABCD and SBCD: X = C = N; Z only cleared; V unchanged.
void bcd_flags(uint32_t rc)
{
    const uint32_t r = rc & 0xff;
    const bool c = rc & 0x100;
    R.ccr = (R.ccr & (VF | (r == 0 ? ZF : 0))) | (c ? CF | NF : 0);
    R.x_flag = c;
}

// Byte steps through A7 are 2, which keeps the stack pointer even.
template <int S>
uint32_t step_of(unsigned reg)
{
    return S == 1 && reg == 7 ? 2 : S;
}

// Each form gets its own instance, in which only the branch for F.op is compiled. The field in
// bits 9-11 is rx, the one in bits 0-2 is ry.
template <Form F>
bool handler(uint32_t op)
{
    constexpr int S = F.size;
    constexpr int cycles = m68000_cycles(F);
    const unsigned rx = (op >> 9) & 7, ry = op & 7;
    begin_instruction<F>();
    if constexpr (F.op == ALU_ER) {
        const uint32_t s = Ea<F.m1, S>(ry).read();
        const uint32_t r = alu<F.x, S>(s, R.d[rx] & MASK<S>);
        if constexpr (F.x != CMP)
            set_d<S>(rx, r);
    } else if constexpr (F.op == ALU_RE) {
        Ea<F.m1, S> dst(ry);
        dst.write(alu<F.x, S>(R.d[rx] & MASK<S>, dst.read()));
    } else if constexpr (F.op == ALU_IMM) {
        // The immediate comes before the destination's extension words in the instruction stream,
        // so it must be fetched before the operand is set up. A byte immediate takes a full word,
        // whose high byte is masked off.
        const uint32_t imm = S == 4 ? fetch32() : fetch16() & MASK<S>;
        Ea<F.m1, S> dst(ry);
        const uint32_t r = alu<F.x, S>(imm, dst.read());
        if constexpr (F.x != CMP)
            dst.write(r);
    } else if constexpr (F.op == ALUA) {
        // Word sources are sign-extended, as the whole address register takes part. The operand is
        // read first, so any step it makes to the same register is already in place.
        const uint32_t s = sext<S>(Ea<F.m1, S>(ry).read());
        if constexpr (F.x == ADD) R.a[rx] += s;
        else if constexpr (F.x == SUB) R.a[rx] -= s;
        else alu<CMP, 4>(s, R.a[rx]);  // CMPA compares all 32 bits
    } else if constexpr (F.op == QUICK) {
        // A field of 3 gives (2 & 7) + 1 = 3; a field of 0 wraps to 7 and gives 8.
        const uint32_t q = (((op >> 9) - 1) & 7) + 1;  // 0 means 8
        Ea<F.m1, S> dst(ry);
        dst.write(alu<F.x, S>(q, dst.read()));
    } else if constexpr (F.op == QUICKA) {
        const uint32_t q = (((op >> 9) - 1) & 7) + 1;
        if constexpr (F.x == ADD) R.a[ry] += q;
        else R.a[ry] -= q;  // no flags, every size
    } else if constexpr (F.op == ALUX) {
        if constexpr (F.m1 == 0) {
            set_d<S>(rx, alu_extended<F.x == ADD, S>(R.d[ry] & MASK<S>, R.d[rx] & MASK<S>));
        } else {
            // The source is stepped and read before the destination. With rx equal to ry the two
            // operands are therefore neighbours, the source at the higher address.
            R.a[ry] -= step_of<S>(ry);
            const uint32_t s = read<S>(R.a[ry]);
            R.a[rx] -= step_of<S>(rx);
            const uint32_t addr = R.a[rx];
            write<S>(addr, alu_extended<F.x == ADD, S>(s, read<S>(addr)));
        }
    } else if constexpr (F.op == CMPM) {
        const uint32_t sa = R.a[ry];
        R.a[ry] += step_of<S>(ry);
        const uint32_t s = read<S>(sa);
        const uint32_t da = R.a[rx];
        R.a[rx] += step_of<S>(rx);
        alu<CMP, S>(s, read<S>(da));
    } else if constexpr (F.op == UNARY) {
        Ea<F.m1, S> dst(ry);
        if constexpr (F.x == CLR)
            dst.write(unary<CLR, S>(0));  // written, never read
        else
            dst.write(unary<F.x, S>(dst.read()));
    } else if constexpr (F.op == TST) {
        R.ccr = nz_flags<S>(Ea<F.m1, S>(ry).read());
    } else if constexpr (F.op == TAS) {
        Ea<F.m1, 1> dst(ry);
        const uint32_t v = dst.read();
        // The flags describe the byte as it was before bit 7 is set.
        R.ccr = nz_flags<1>(v);
        dst.write(v | 0x80);
    } else if constexpr (F.op == EXT) {
        if constexpr (S == 2) {
            set_d<2>(ry, sext<1>(R.d[ry]));
            R.ccr = nz_flags<2>(R.d[ry]);
        } else {
            R.d[ry] = sext<2>(R.d[ry]);
            R.ccr = nz_flags<4>(R.d[ry]);
        }
    } else if constexpr (F.op == MUL) {
        const uint32_t s = Ea<F.m1, 2>(ry).read();
        const uint32_t d = R.d[rx] & 0xffff;
        const uint32_t r = F.x == 0 ? s * d : uint32_t(int32_t(int16_t(s)) * int32_t(int16_t(d)));
        R.d[rx] = r;
        R.ccr = nz_flags<4>(r);
    } else if constexpr (F.op == DIV) {
        // Taken before the operand is read, because its extension words advance R.pc.
        const uint32_t start = instr_pc();
        const uint32_t s = Ea<F.m1, 2>(ry).read();
        R.ccr &= ~CF;
        if (s == 0) {
            raise_exception(5, R.pc, start);
            charge(cycles - (F.x ? DIVS_EXTRA : 0) - DIV_ZERO_LESS);
            return next_unless_spent();
        }
        const uint32_t d = R.d[rx];
        if constexpr (F.x == 0) {
            const uint32_t q = d / s, rem = d % s;
            // On overflow the destination register keeps the dividend. For example 0x100000 / 0x10
            // is 0x10000, one more than the quotient's 16 bits can hold.
            if (q > 0xffff) {
                R.ccr = (R.ccr & (NF | ZF)) | VF;
            } else {
                R.d[rx] = rem << 16 | q;
                R.ccr = nz_flags<2>(q);
            }
        } else {
            // 64-bit so that 0x80000000 / -1 cannot trap on the host.
            const int64_t n = int32_t(d), v = int16_t(s);
            // Division truncates toward zero and the remainder takes the dividend's sign: -7 / 2
            // gives quotient -3 and remainder -1, stored as 0xfffffffd.
            const int64_t q = n / v, rem = n % v;
            if (q < -32768 || q > 32767) {
                R.ccr = (R.ccr & (NF | ZF)) | VF;
            } else {
                R.d[rx] = (uint32_t(rem) & 0xffff) << 16 | (uint32_t(q) & 0xffff);
                R.ccr = nz_flags<2>(uint32_t(q));
            }
        }
        charge(cycles);
        return next_unless_spent();
    } else if constexpr (F.op == BCD) {
        const auto fn = F.x == 0 ? abcd : sbcd;
        if constexpr (F.m1 == 0) {
            const uint32_t rc = fn(R.d[ry] & 0xff, R.d[rx] & 0xff);
            set_d<1>(rx, rc);
            bcd_flags(rc);
        } else {
            R.a[ry] -= step_of<1>(ry);
            const uint32_t s = read<1>(R.a[ry]);
            R.a[rx] -= step_of<1>(rx);
            const uint32_t addr = R.a[rx];
            const uint32_t rc = fn(s, read<1>(addr));
            bcd_flags(rc);
            write<1>(addr, rc);
        }
    } else if constexpr (F.op == NBCD) {
        Ea<F.m1, 1> dst(ry);
        // NBCD is 0 - operand - X in decimal: 0x01 with X clear becomes 0x99 with a borrow.
        const uint32_t rc = sbcd(dst.read(), 0);
        const uint32_t r = rc & 0xff;
        const bool c = rc & 0x100;
        // N from bit 7 of the result; V left as it was.
        R.ccr = (R.ccr & (VF | (r == 0 ? ZF : 0))) | (c ? CF : 0) | (r & 0x80 ? NF : 0);
        R.x_flag = c;
        dst.write(r);
    }
    charge(cycles);
    return next();
}

}  // namespace

M68000_FAMILY_TABLE(m68000_family_arith, Family::Arith, handler)
