// Multiply and divide of the 68000-family core: MULU.W and MULS.W, the
// 68020's MULU.L and MULS.L with 32- and 64-bit products, DIVU.W and DIVS.W,
// and the 68020's DIVU.L and DIVS.L with 32- and 64-bit dividends. No input
// can make the host's division trap: a zero divisor takes the exception
// first, and the one quotient that signed host division cannot represent
// (the most negative value by -1) is caught before dividing.
//
// The departures of the divisions from the processor (C on overflow, the
// most negative dividend by -1, DIVS.L's range) are listed with the core's
// others in ops.h.
#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

enum Op : uint8_t { MULU, MULS, MULL, DIVU, DIVS, DIVL };

constexpr Mode data_modes[11] = {D, AI, PI, PD, DI, IX, AW, AL, PCDI, PCIX, I};

// The source of a multiply or divide: the mode's words are fetched, and an
// address register stepped, before the register operands are read.
template <int S, int M>
uint32_t source()
{
    return Ea<M, S>(m68k_cpu.ir & 7).read();
}

void set_result_flags(uint32_t n_source, uint32_t value)
{
    M68kContext &c = m68k_cpu;
    c.n_flag = n_source;
    c.not_z_flag = value;
    c.v_flag = 0;
    c.c_flag = 0;
}

template <bool Signed, int M>
void op_mul_16()
{
    const uint32_t src = source<2, M>();
    uint32_t &dx = reg_x();
    const uint32_t r = Signed ? uint32_t(int32_t(int16_t(src)) * int32_t(int16_t(dx)))
                              : (src & 0xffff) * (dx & 0xffff);
    dx = r;
    set_result_flags(r >> 24, r);
}

// MULU.L and MULS.L: the extension word chooses signedness and a 32- or
// 64-bit product; with Dh equal to Dl the register keeps the low long.
template <int M>
void op_mul_32()
{
    M68kContext &c = m68k_cpu;
    if (!is_68020())
        return lacking_model();
    const uint32_t ext = m68k_read_imm_16();
    const uint32_t src = source<4, M>();
    uint32_t &dl = c.dar[(ext >> 12) & 7];
    const bool is_signed = ext & 0x800;
    const uint64_t product = is_signed ? uint64_t(int64_t(int32_t(src)) * int64_t(int32_t(dl)))
                                       : uint64_t(src) * dl;
    const uint32_t hi = uint32_t(product >> 32), lo = uint32_t(product);
    if (ext & 0x400) {
        c.dar[ext & 7] = hi;
        dl = lo;
        set_result_flags(hi >> 24, hi | lo);
        return;
    }
    dl = lo;
    set_result_flags(lo >> 24, lo);
    const bool fits = is_signed ? hi == (lo & 0x80000000 ? 0xffffffffu : 0) : hi == 0;
    c.v_flag = fits ? 0 : 0x80;
}

template <bool Signed, int M>
void op_div_16()
{
    M68kContext &c = m68k_cpu;
    const uint32_t src = source<2, M>();
    if ((src & 0xffff) == 0)
        return m68k_take_trap_fmt2(5);
    uint32_t &dx = reg_x();
    if constexpr (Signed) {
        const int32_t divisor = int16_t(src), dividend = int32_t(dx);
        if (dividend == INT32_MIN && divisor == -1) {
            dx = 0;
            set_result_flags(0, 0);
            return;
        }
        const int32_t q = dividend / divisor, r = dividend % divisor;
        if (q < -32768 || q > 32767) {
            c.v_flag = 0x80;
            return;
        }
        dx = uint32_t(r) << 16 | (uint32_t(q) & 0xffff);
        set_result_flags(uint32_t(q >> 8), uint32_t(q));
    } else {
        const uint32_t divisor = src & 0xffff;
        const uint32_t q = dx / divisor, r = dx % divisor;
        if (q > 0xffff) {
            c.v_flag = 0x80;
            return;
        }
        dx = r << 16 | q;
        set_result_flags(q >> 8, q);
    }
}

// The quotient and remainder of a DIVL, or nothing on overflow.
struct Quotient {
    bool ok;
    uint32_t q, r;
};

Quotient divide_64(uint32_t hi, uint32_t lo, uint32_t divisor, bool is_signed)
{
    bool negative_dividend = false, negative_divisor = false;
    if (is_signed) {
        if (hi == 0 && lo == 0x80000000 && divisor == 0xffffffff)
            return {true, 0x80000000, 0};
        if (hi & 0x80000000) {
            negative_dividend = true;
            hi = ~hi + (lo == 0 ? 1 : 0);
            lo = -lo;
        }
        if (divisor & 0x80000000) {
            negative_divisor = true;
            divisor = -divisor;
        }
    }
    if (hi >= divisor)
        return {false, 0, 0};
    const uint64_t dividend = uint64_t(hi) << 32 | lo;
    uint32_t q = uint32_t(dividend / divisor), r = uint32_t(dividend % divisor);
    if (is_signed) {
        if (q & 0x80000000)
            return {false, 0, 0};
        if (negative_dividend) {
            q = -q;
            r = -r;
        }
        if (negative_divisor)
            q = -q;
    }
    return {true, q, r};
}

Quotient divide_32(uint32_t dividend, uint32_t divisor, bool is_signed)
{
    if (!is_signed)
        return {true, dividend / divisor, dividend % divisor};
    if (dividend == 0x80000000 && divisor == 0xffffffff)
        return {true, 0x80000000, 0};
    const int32_t n = int32_t(dividend), d = int32_t(divisor);
    return {true, uint32_t(n / d), uint32_t(n % d)};
}

// DIVU.L and DIVS.L: the extension word names Dq (the quotient, the low
// dividend long) and Dr (the remainder, the high dividend long); Dr is
// written first, so with Dq equal to Dr the register keeps the quotient.
template <int M>
void op_div_32()
{
    M68kContext &c = m68k_cpu;
    if (!is_68020())
        return lacking_model();
    const uint32_t ext = m68k_read_imm_16();
    const uint32_t divisor = source<4, M>();
    if (divisor == 0)
        return m68k_take_trap_fmt2(5);
    uint32_t &dq = c.dar[(ext >> 12) & 7], &dr = c.dar[ext & 7];
    const bool is_signed = ext & 0x800;
    const Quotient res = ext & 0x400 ? divide_64(dr, dq, divisor, is_signed) : divide_32(dq, divisor, is_signed);
    if (!res.ok) {
        c.v_flag = 0x80;
        return;
    }
    dr = res.r;
    dq = res.q;
    set_result_flags(res.q >> 24, res.q);
}

// Form: op; mode. The sizes follow from the op.
constexpr auto collect()
{
    FormList<6 * 11> l;
    for (int op : {MULU, MULS, MULL, DIVU, DIVS, DIVL})
        for (Mode m : data_modes)
            l.add(op, op == MULL || op == DIVL ? 4 : 2, m);
    return l;
}

constexpr auto list = collect();
// The opcode map's census: MULU.W, MULS.W, MULx.L, DIVU.W, DIVS.W and DIVx.L
// over the eleven data modes each.
static_assert(list.n == list.forms.size());

struct MulDiv {
    static constexpr const auto &forms = list.forms;

    static constexpr M68kOpcodeEntry row(Form f)
    {
        const int m = f.mode;
        // The 68020's cost of the source beyond a register: read_020 less
        // the register's 2, and a long immediate 2 more than a word one.
        const int src_020 = read_020[m] - 2 + (f.size == 4 && m == I ? 2 : 0);
        const int t = ea_time(m, 2);
        const uint32_t mode = mode_field(m);
        switch (f.op) {
        case MULU: return entry(mode_mask(0xf1f8, m), 0xc0c0 | mode, cycles(54 + t, 30 + t, 27 + src_020));
        case MULS: return entry(mode_mask(0xf1f8, m), 0xc1c0 | mode, cycles(54 + t, 32 + t, 27 + src_020));
        case MULL: return entry(mode_mask(0xfff8, m), 0x4c00 | mode, cycles(0, 0, 43 + src_020));
        case DIVU: return entry(mode_mask(0xf1f8, m), 0x80c0 | mode, cycles(140 + t, 108 + t, 44 + src_020));
        case DIVS: return entry(mode_mask(0xf1f8, m), 0x81c0 | mode, cycles(158 + t, 122 + t, 56 + src_020));
        default:   return entry(mode_mask(0xfff8, m), 0x4c40 | mode, cycles(0, 0, 84 + src_020));
        }
    }

    template <Form F>
    static constexpr M68kHandler handler()
    {
        if constexpr (F.op == MULU || F.op == MULS) return &op_mul_16<F.op == MULS, F.mode>;
        else if constexpr (F.op == MULL) return &op_mul_32<F.mode>;
        else if constexpr (F.op == DIVU || F.op == DIVS) return &op_div_16<F.op == DIVS, F.mode>;
        else return &op_div_32<F.mode>;
    }
};

constexpr auto rows = family_rows<MulDiv>();

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_muldiv()
{
    return rows;
}
