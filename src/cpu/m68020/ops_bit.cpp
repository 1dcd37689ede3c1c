// Single-bit operations and conditional sets of the 68000-family core:
// BTST, BCHG, BCLR and BSET with the bit number in a data register or in an
// extension word, on a whole data register or a memory byte; and Scc, a byte
// of all ones or zeros by each of the sixteen conditions.
#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

enum Op : uint8_t { TST, CHG, CLR, SET, SCC };

// Static forms take the bit number from the extension word before the
// destination's own. A register holds 32 bits, memory one byte.
template <int O, int M, bool Static>
void op_bit()
{
    M68kContext &c = m68k_cpu;
    const uint32_t number = Static ? m68k_read_imm_16() : reg_x();
    constexpr int S = M == D ? 4 : 1;
    Ea<M, S> ea(c.ir & 7);
    const uint32_t v = ea.read();
    const uint32_t bit = 1u << (number & (8 * S - 1));
    c.not_z_flag = v & bit;
    if constexpr (O == CHG) ea.write(v ^ bit);
    else if constexpr (O == CLR) ea.write(v & ~bit);
    else if constexpr (O == SET) ea.write(v | bit);
}

template <unsigned Cc, int M>
void op_scc()
{
    Ea<M, 1> ea(m68k_cpu.ir & 7);
    ea.write(cond<Cc>() ? 0xff : 0);  // no read first: see the departures in ops.h
}

// Form: op, mode; arg 1 for the static bit operations, the condition for Scc.
constexpr auto collect()
{
    FormList<43 + 42 + 160> l;
    for (int stat : {0, 1})
        for (int op : {TST, CHG, CLR, SET}) {
            for (Mode m : alterable_modes)
                l.add(op, 1, m, stat);
            if (op == TST) {
                l.add(op, 1, PCDI, stat);
                l.add(op, 1, PCIX, stat);
                if (!stat)
                    l.add(op, 1, I, stat);
            }
        }
    for (int cc = 0; cc < 16; cc++)
        for (Mode m : alterable_modes)
            l.add(SCC, 1, m, cc);
    return l;
}

constexpr auto list = collect();
// The opcode map's census: the bit number in a register 43 (BTST 13, the
// others 10 each), in an extension word 42 (BTST 12), Scc 16 times 10.
static_assert(list.n == list.forms.size());

struct Bit {
    static constexpr const auto &forms = list.forms;

    static constexpr M68kOpcodeEntry row(Form f)
    {
        const int op = f.op, m = f.mode;
        const int t = ea_time(m, 1);
        if (op == SCC) {
            const Cycles c = m == D ? (f.arg == 0 ? cycles(6, 4, 4) : cycles(4, 4, 4)) : cycles(8 + t, 8 + t, rmw_020[m] + 2);
            return entry(mode_mask(0xfff8, m), 0x50c0 | uint32_t(f.arg) << 8 | mode_field(m), c);
        }
        const bool stat = f.arg;
        Cycles c;
        if (m == D) {
            constexpr uint8_t dynamic[4] = {6, 8, 10, 8}, fixed[4] = {10, 12, 14, 12};
            const int c000 = (stat ? fixed : dynamic)[op];
            c = cycles(c000, c000, 4);
        } else {
            const int c000 = (op == TST ? 4 : 8) + (stat ? 4 : 0) + t;
            c = cycles(c000, c000 + (op == CLR && !stat ? 2 : 0), rmw_020[m]);
        }
        const uint32_t base = stat ? 0x0800 : 0x0100;
        return entry(mode_mask(stat ? 0xfff8 : 0xf1f8, m), base | uint32_t(op) << 6 | mode_field(m), c);
    }

    template <Form F>
    static constexpr M68kHandler handler()
    {
        if constexpr (F.op == SCC) return &op_scc<F.arg, F.mode>;
        else return &op_bit<F.op, F.mode, F.arg != 0>;
    }
};

constexpr auto rows = family_rows<Bit>();

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_bit()
{
    return rows;
}
