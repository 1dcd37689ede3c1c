// Decimal arithmetic of the 68000-family core: ABCD and SBCD between data
// registers or predecremented bytes, NBCD over the data-alterable modes, and
// the 68020's PACK and UNPK with their adjustment word. Digits above 9 go
// through the same arithmetic unchecked. Z is only ever cleared, so a chain
// over the bytes of a long number leaves it set only when every byte was 0;
// V is left as it was.
#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

enum Op : uint8_t { ABCD, SBCD, NBCD, PACK, UNPK };

inline uint32_t x_in() { return (m68k_cpu.x_flag >> 8) & 1; }

inline void set_decimal_flags(uint32_t res, bool carry)
{
    M68kContext &c = m68k_cpu;
    c.x_flag = c.c_flag = carry ? 0x100 : 0;
    c.n_flag = res;
    c.not_z_flag |= res & 0xff;
}

// dst + src + X in decimal.
uint32_t abcd(uint32_t src, uint32_t dst)
{
    uint32_t res = (src & 0x0f) + (dst & 0x0f) + x_in();
    if (res > 9)
        res += 6;
    res += (src & 0xf0) + (dst & 0xf0);
    const bool carry = res > 0x99;
    if (carry)
        res -= 0xa0;
    set_decimal_flags(res, carry);
    return res & 0xff;
}

// dst - src - X in decimal; the comparisons are unsigned, so a borrow out
// of either digit counts as above the limit.
uint32_t sbcd(uint32_t src, uint32_t dst)
{
    uint32_t lo = (dst & 0x0f) - (src & 0x0f) - x_in();
    if (lo > 9)
        lo -= 6;
    uint32_t res = lo + (dst & 0xf0) - (src & 0xf0);
    const bool carry = res > 0x99;
    if (carry)
        res += 0xa0;
    set_decimal_flags(res, carry);
    return res & 0xff;
}

// The byte pair ABCD, SBCD, PACK and UNPK take: the register's low byte, or
// the predecremented byte through Ay or Ax (by 2 through A7).
template <int O, bool Memory, int A7s>
void op_pair()
{
    M68kContext &c = m68k_cpu;
    if constexpr (Memory) {
        constexpr int src_mode = A7s & 1 ? PD7 : PD, dst_mode = A7s & 2 ? PD7 : PD;
        const uint32_t src = Ea<src_mode, 1>(c.ir & 7).read();
        Ea<dst_mode, 1> dst((c.ir >> 9) & 7);
        dst.write(O == ABCD ? abcd(src, dst.read()) : sbcd(src, dst.read()));
    } else {
        uint32_t &dx = reg_x();
        const uint32_t src = reg_y() & 0xff;
        set_low<1>(dx, O == ABCD ? abcd(src, dx & 0xff) : sbcd(src, dx & 0xff));
    }
}

// NBCD: 0 - operand - X in decimal from the constant 0x9a. An operand and X
// that give 0 leave the operand unwritten and Z as it was, with C and X
// clear and N reading as set.
template <int M>
void op_nbcd()
{
    M68kContext &c = m68k_cpu;
    Ea<M, 1> ea(c.ir & 7);
    const uint32_t t = 0x9a - x_in() - ea.read();
    if ((t & 0xff) == 0x9a) {
        c.c_flag = c.x_flag = 0;
        c.n_flag = 0x9a;
        return;
    }
    uint32_t r = t & 0xff;
    if ((t & 0x0f) == 0x0a)
        r = ((t & 0xf0) + 0x10) & 0xff;
    ea.write(r);
    c.not_z_flag |= r;
    c.c_flag = c.x_flag = 0x100;
    c.n_flag = r;
}

inline uint32_t packed(uint32_t s) { return ((s >> 4) & 0xf0) | (s & 0x0f); }
inline uint32_t unpacked(uint32_t b) { return ((b << 4) & 0x0f00) | (b & 0x0f); }

// PACK and UNPK: the 68020 only; no flag changes. In memory the unpacked
// pair is a big-endian word, its low byte at the higher address, read first
// by PACK and written first by UNPK.
template <int O, bool Memory, int A7s>
void op_pack()
{
    M68kContext &c = m68k_cpu;
    if (!is_68020())
        return lacking_model();
    constexpr int src_mode = A7s & 1 ? PD7 : PD, dst_mode = A7s & 2 ? PD7 : PD;
    if constexpr (O == PACK) {
        uint32_t pair;
        if constexpr (Memory) {
            const uint32_t low = Ea<src_mode, 1>(c.ir & 7).read();
            const uint32_t high = Ea<src_mode, 1>(c.ir & 7).read();
            pair = high << 8 | low;
        } else {
            pair = reg_y();
        }
        const uint32_t s = pair + m68k_read_imm_16();
        if constexpr (Memory) Ea<dst_mode, 1>((c.ir >> 9) & 7).write(packed(s));
        else set_low<1>(reg_x(), packed(s));
    } else {
        const uint32_t b = Memory ? Ea<src_mode, 1>(c.ir & 7).read() : reg_y();
        const uint32_t w = unpacked(b) + m68k_read_imm_16();
        if constexpr (Memory) {
            Ea<dst_mode, 1>((c.ir >> 9) & 7).write(w);
            Ea<dst_mode, 1>((c.ir >> 9) & 7).write(w >> 8);
        } else {
            set_low<2>(reg_x(), w);
        }
    }
}

constexpr Mode nbcd_modes[10] = {D, AI, PI, PI7, PD, PD7, DI, IX, AW, AL};

// Form: op; mode D for the register pair, else PD with arg the A7 operands
// (bit 0 the source, bit 1 the destination); NBCD over its modes.
constexpr auto collect()
{
    FormList<4 * 5 + 10> l;
    for (int op : {ABCD, SBCD, PACK, UNPK}) {
        l.add(op, 1, D);
        for (int a7 = 0; a7 < 4; a7++)
            l.add(op, 1, PD, a7);
    }
    for (Mode m : nbcd_modes)
        l.add(NBCD, 1, m);
    return l;
}

constexpr auto list = collect();
// The opcode map's census: ABCD, SBCD, PACK and UNPK 5 each (the register
// pair and four predecrement rows), NBCD 10.
static_assert(list.n == list.forms.size());

struct Decimal {
    static constexpr const auto &forms = list.forms;

    static constexpr M68kOpcodeEntry row(Form f)
    {
        if (f.op == NBCD) {
            const int m = f.mode;
            const Cycles c = m == D ? cycles(6, 6, 6) : cycles(8 + ea_time(m, 1), 8 + ea_time(m, 1), rmw_020[m] + 2);
            return entry(mode_mask(0xfff8, m), 0x4800 | mode_field(m), c);
        }
        constexpr uint32_t bases[] = {0xc100, 0x8100, 0, 0x8140, 0x8180};
        const uint32_t base = bases[f.op];
        if (f.mode == D) {
            const Cycles c = f.op == PACK ? cycles(0, 0, 6) : f.op == UNPK ? cycles(0, 0, 8) : cycles(6, 6, 4);
            return entry(0xf1f8, base, c);
        }
        const Cycles c = f.op == PACK || f.op == UNPK ? cycles(0, 0, 13) : cycles(18, 18, 16);
        const uint32_t mask = 0xf1f8 | (f.arg & 1 ? 7 : 0) | (f.arg & 2 ? 0xe00 : 0);
        const uint32_t match = base | 8 | (f.arg & 1 ? 7 : 0) | (f.arg & 2 ? 0xe00 : 0);
        return entry(mask, match, c);
    }

    template <Form F>
    static constexpr M68kHandler handler()
    {
        if constexpr (F.op == NBCD) return &op_nbcd<F.mode>;
        else if constexpr (F.op == ABCD || F.op == SBCD) return &op_pair<F.op, F.mode == PD, F.arg>;
        else return &op_pack<F.op, F.mode == PD, F.arg>;
    }
};

constexpr auto rows = family_rows<Decimal>();

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_bcd()
{
    return rows;
}
