// Shifts and rotates of the 68000-family core: ASL, ASR, LSL, LSR, ROL, ROR,
// ROXL and ROXR of a data register by a count in the opcode (1-8) or in a
// data register (0-63), and of a memory word by one. One routine computes
// every result and its flags, straight-line on a 64-bit host word.
#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

// The instruction field: bits 3-4 of the register forms, 9-11 of the memory forms.
enum Kind : uint8_t { AS, LS, ROX, RO };

// Shifts an S-byte value by n (1-63) and sets the flags.
template <int K, bool Left, int S>
inline uint32_t shift_value(uint32_t src, unsigned n)
{
    M68kContext &c = m68k_cpu;
    constexpr unsigned W = 8 * S;
    constexpr uint64_t mask = MASK<S>;
    uint64_t res;
    uint32_t carry;  // the last bit out, 0 or 1
    uint32_t overflow = 0;
    if constexpr (K == AS && !Left) {
        const int64_t v = int64_t(int32_t(sext<S>(src)));
        res = uint64_t(v >> n) & mask;
        carry = uint32_t(v >> (n - 1)) & 1;
    } else if constexpr (K == AS || K == LS) {
        if constexpr (Left) {
            res = (uint64_t(src) << n) & mask;
            carry = n <= W ? (src >> (W - n)) & 1 : 0;
        } else {
            res = uint64_t(src) >> n;
            carry = n <= W ? (src >> (n - 1)) & 1 : 0;
        }
        if constexpr (K == AS) {
            // V: the top n + 1 bits of the operand are not all equal (every
            // bit shifted out, or the sign changed on the way).
            const uint64_t top = n < W ? mask & ~(mask >> (n + 1)) : mask;
            const uint64_t bits = src & top;
            overflow = n < W ? bits != 0 && bits != top : src != 0;
        }
    } else if constexpr (K == RO) {
        const unsigned r = n % W;
        res = r == 0 ? src : Left ? ((uint64_t(src) << r) | (src >> (W - r))) & mask : ((src >> r) | (uint64_t(src) << (W - r))) & mask;
        carry = Left ? res & 1 : (res >> (W - 1)) & 1;
    } else {  // ROX: X is the bit above the operand
        const unsigned r = n % (W + 1);
        if (r == 0) {
            res = src;
            carry = (c.x_flag >> 8) & 1;
        } else {
            const uint64_t wide_mask = (uint64_t(1) << (W + 1)) - 1;
            const uint64_t w = uint64_t((c.x_flag >> 8) & 1) << W | src;
            const uint64_t rot = Left ? ((w << r) | (w >> (W + 1 - r))) & wide_mask
                                      : ((w >> r) | (w << (W + 1 - r))) & wide_mask;
            res = rot & mask;
            carry = uint32_t(rot >> W) & 1;
        }
    }
    const uint32_t r32 = uint32_t(res);
    c.n_flag = r32 >> TOP<S>;
    c.not_z_flag = r32;
    c.v_flag = overflow << 7;
    c.c_flag = carry << 8;
    if constexpr (K != RO)
        c.x_flag = c.c_flag;
    return r32;
}

// A data register, by the count in bits 9-11 (0 meaning 8) or in Dx modulo 64.
template <int K, bool Left, int S, bool CountInReg>
void op_shift_reg()
{
    M68kContext &c = m68k_cpu;
    uint32_t &dy = reg_y();
    const uint32_t src = dy & MASK<S>;
    unsigned n;
    if constexpr (CountInReg) {
        n = reg_x() & 63;
        if (n == 0) {
            // Nothing moves: C cleared (ROXL and ROXR: C takes X), X kept.
            c.n_flag = src >> TOP<S>;
            c.not_z_flag = src;
            c.v_flag = 0;
            c.c_flag = K == ROX ? c.x_flag & 0x100 : 0;
            return;
        }
        m68k_icount -= int(n << c.cyc_shift);  // the per-bit time of a register count
    } else {
        n = ((((c.ir >> 9) & 7) - 1) & 7) + 1;
    }
    set_low<S>(dy, shift_value<K, Left, S>(src, n));
}

// A memory word by one.
template <int K, bool Left, int M>
void op_shift_mem()
{
    Ea<M, 2> ea(m68k_cpu.ir & 7);
    const uint32_t v = ea.read();
    ea.write(shift_value<K, Left, 2>(v, 1));
}

// Form: op = kind, arg = direction (1 left) | 2 for a count in a register;
// mode D for the register forms.
constexpr auto collect()
{
    FormList<48 + 56> l;
    for (int k : {AS, LS, ROX, RO})
        for (int left : {0, 1}) {
            for (int size : {1, 2, 4})
                for (int reg : {0, 2})
                    l.add(k, size, D, left | reg);
            for (Mode m : {AI, PI, PD, DI, IX, AW, AL})
                l.add(k, 2, m, left);
        }
    return l;
}

constexpr auto list = collect();
// The opcode map's census: 24 register forms and 28 memory forms of each
// direction pair: AS, LS, ROX, RO by immediate and register count in three
// sizes, and by one on seven memory modes.
static_assert(list.n == list.forms.size());

struct Shift {
    static constexpr const auto &forms = list.forms;

    static constexpr M68kOpcodeEntry row(Form f)
    {
        const int k = f.op, s = f.size, m = f.mode;
        const bool left = f.arg & 1, reg = f.arg & 2, l = s == 4;
        if (m == D) {
            // The 68020 column by instruction; LSL and LSR by an immediate count cost less.
            int c020 = k == AS ? (left ? 8 : 6) : k == LS ? (reg ? 6 : 4) : k == ROX ? 12 : 8;
            const int c000 = l ? 8 : 6;
            const uint32_t match = 0xe000 | (left ? 0x100 : 0) | size_bits(s) | (reg ? 0x20 : 0) | k << 3;
            return entry(0xf1f8, match, cycles(c000, c000, c020));
        }
        const int base_020 = k == AS && left ? 10 : k == RO ? 11 : 9;
        constexpr uint8_t mode_020[14] = {0, 0, 0, 0, 1, 1, 3, 0, 0, 0, 0, 0, 0, 0};
        const int c000 = 8 + ea_time(m, 2);
        const uint32_t match = 0xe0c0 | k << 9 | (left ? 0x100 : 0) | mode_field(m);
        return entry(mode_mask(0xfff8, m), match, cycles(c000, c000, base_020 + mode_020[m]));
    }

    template <Form F>
    static constexpr M68kHandler handler()
    {
        if constexpr (F.mode == D) return &op_shift_reg<F.op, (F.arg & 1) != 0, F.size, (F.arg & 2) != 0>;
        else return &op_shift_mem<F.op, (F.arg & 1) != 0, F.mode>;
    }
};

constexpr auto rows = family_rows<Shift>();

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_shift()
{
    return rows;
}
