// The one-operand instructions of the 68000-family core: NEG, NEGX, NOT,
// CLR, TST and TAS over their data-alterable modes, and TST's 68020 forms on
// an address register, PC-relative operands and an immediate.
#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

enum Op : uint8_t { NEGX, CLR, NEG, NOT, TST, TAS };

template <int O, int S, int M>
void op_unary()
{
    if constexpr (O == TST && (M == A || M == PCDI || M == PCIX || M == I)) {
        if (!is_68020())
            return lacking_model();
    }
    M68kContext &c = m68k_cpu;
    Ea<M, S> ea(c.ir & 7);
    if constexpr (O == CLR) {
        ea.write(0);  // no read first: see the departures in ops.h
        c.n_flag = c.v_flag = c.c_flag = c.not_z_flag = 0;
    } else if constexpr (O == TST) {
        set_logic_flags<S>(ea.read());
    } else if constexpr (O == TAS) {
        // Two ordinary accesses, not one indivisible cycle; the write is made
        // even when bit 7 was already set.
        const uint32_t v = ea.read();
        set_logic_flags<1>(v);
        ea.write(v | 0x80);
    } else {
        const uint32_t v = ea.read();
        if constexpr (O == NEG) {
            ea.write(sub_flags<S>(v, 0));
        } else if constexpr (O == NEGX) {
            ea.write(sub_flags<S, true>(v, 0));
        } else {
            const uint32_t r = ~v & MASK<S>;
            ea.write(r);
            set_logic_flags<S>(r);
        }
    }
}

constexpr auto collect()
{
    FormList<4 * 26 + 37 + 10> l;
    for (int op : {NEGX, CLR, NEG, NOT, TST})
        for (int size : {1, 2, 4})
            for (Mode m : alterable_modes)
                if (mode_fits(m, size))
                    l.add(op, size, m);
    for (int size : {1, 2, 4})
        for (Mode m : {A, PCDI, PCIX, I})
            if (m != A || size != 1)
                l.add(TST, size, m);
    for (Mode m : alterable_modes)
        l.add(TAS, 1, m);
    return l;
}

constexpr auto list = collect();
// The opcode map's census: NEGX, CLR, NEG and NOT 26 each, TST 37, TAS 10.
static_assert(list.n == list.forms.size());

// CLR's 68010 column, which follows no rule: byte and word, then long.
//                                    D  A  AI  PI  PD  DI  IX  AW  AL  PCDI PCIX I  PI7 PD7
constexpr uint8_t clr_010_bw[14] = {4, 0, 8,  8,  10, 12, 14, 12, 14, 0,   0,   0, 8,  10};
constexpr uint8_t clr_010_l[14]  = {6, 0, 12, 12, 14, 16, 20, 16, 20, 0,   0,   0, 12, 14};

struct Unary {
    static constexpr const auto &forms = list.forms;

    static constexpr M68kOpcodeEntry row(Form f)
    {
        const int op = f.op, s = f.size, m = f.mode;
        const bool l = s == 4;
        const int t = ea_time(m, s);
        constexpr uint32_t bases[] = {0x4000, 0x4200, 0x4400, 0x4600, 0x4a00};
        Cycles c;
        if (op == TAS)
            return entry(mode_mask(0xfff8, m), 0x4ac0 | mode_field(m),
                         m == D ? cycles(4, 4, 4) : cycles(14 + t, 14 + t, rmw_020[m] + 8));
        if (op == TST) {
            if (m == A || m == PCDI || m == PCIX || m == I)
                c = cycles(0, 0, m == I ? 6 : read_020[m]);
            else
                c = cycles(4 + t, 4 + t, read_020[m]);
        } else if (m == D) {
            c = l ? cycles(6, 6, 2) : cycles(4, 4, 2);
        } else {
            const int c000 = (l ? 12 : 8) + t;
            c = cycles(c000, op == CLR ? (l ? clr_010_l : clr_010_bw)[m] : c000, rmw_020[m]);
        }
        return entry(mode_mask(0xfff8, m), bases[op] | size_bits(s) | mode_field(m), c);
    }

    template <Form F>
    static constexpr M68kHandler handler()
    {
        return &op_unary<F.op, F.size, F.mode>;
    }
};

constexpr auto rows = family_rows<Unary>();

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_unary()
{
    return rows;
}
