// The two-operand arithmetic and logic of the 68000-family core: ADD, SUB,
// CMP, AND, OR and EOR between a data register and an operand in both
// directions, their immediate and quick forms, ADDA, SUBA and CMPA, ADDX and
// SUBX, CMPM, and ORI, ANDI and EORI to CCR and SR. One handler template serves
// each shape; the rows and their cycles come from the list of forms.
#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

enum Op : uint8_t { ADD, SUB, CMP, AND, OR, EOR };
// The shapes (Form::arg). X_MM and CMPM carry in Form::mode which operands
// are A7 in the byte forms: bit 0 the source, bit 1 the destination.
enum Shape : uint8_t { ER, RE, IMM, QUICK, ADDR, X_RR, X_MM, CMPM, TO_CCR, TO_SR };

template <int O, int S>
inline uint32_t alu(uint32_t src, uint32_t dst)
{
    if constexpr (O == ADD) {
        return add_flags<S>(src, dst);
    } else if constexpr (O == SUB) {
        return sub_flags<S>(src, dst);
    } else if constexpr (O == CMP) {
        cmp_flags<S>(src, dst);
        return dst;
    } else {
        const uint32_t r = (O == AND ? src & dst : O == OR ? src | dst : src ^ dst) & MASK<S>;
        set_logic_flags<S>(r);
        return r;
    }
}

// <ea>,Dn: the result into the low part of Dn (CMP stores none).
template <int O, int S, int M>
void op_er()
{
    const uint32_t src = Ea<M, S>(m68k_cpu.ir & 7).read();
    uint32_t &dx = reg_x();
    const uint32_t r = alu<O, S>(src, dx & MASK<S>);
    if constexpr (O != CMP)
        set_low<S>(dx, r);
}

// Dn,<ea>: one read and one write at the same address.
template <int O, int S, int M>
void op_re()
{
    Ea<M, S> ea(m68k_cpu.ir & 7);
    const uint32_t dst = ea.read();
    ea.write(alu<O, S>(reg_x() & MASK<S>, dst));
}

// #imm,<ea>: the immediate comes before the destination's extension words.
// CMPI's PC-relative destinations are the 68020's own.
template <int O, int S, int M>
void op_imm()
{
    if constexpr (M == PCDI || M == PCIX) {
        if (!is_68020())
            return lacking_model();
    }
    const uint32_t imm = Ea<I, S>(0).read();
    Ea<M, S> ea(m68k_cpu.ir & 7);
    const uint32_t r = alu<O, S>(imm, ea.read());
    if constexpr (O != CMP)
        ea.write(r);
}

// ADDQ and SUBQ: 1-8 from bits 9-11; on an address register all 32 bits
// change and no flag does.
template <int O, int S, int M>
void op_quick()
{
    const uint32_t q = ((((m68k_cpu.ir >> 9) & 7) - 1) & 7) + 1;
    if constexpr (M == A) {
        uint32_t &ay = m68k_cpu.dar[8 + (m68k_cpu.ir & 7)];
        ay = O == ADD ? ay + q : ay - q;
    } else {
        Ea<M, S> ea(m68k_cpu.ir & 7);
        const uint32_t dst = ea.read();
        ea.write(alu<O, S>(q, dst));
    }
}

// ADDA, SUBA and CMPA: a word source sign-extended, An whole, read after the
// source's step.
template <int O, int S, int M>
void op_addr()
{
    const uint32_t src = sext<S>(Ea<M, S>(m68k_cpu.ir & 7).read());
    uint32_t &ax = m68k_cpu.dar[8 + ((m68k_cpu.ir >> 9) & 7)];
    if constexpr (O == ADD) ax += src;
    else if constexpr (O == SUB) ax -= src;
    else cmp_flags<4>(src, ax);
}

// ADDX and SUBX: X as carry in, Z only cleared.
template <int O, int S>
inline uint32_t alu_x(uint32_t src, uint32_t dst)
{
    if constexpr (O == ADD) return add_flags<S, true>(src, dst);
    else return sub_flags<S, true>(src, dst);
}

template <int O, int S>
void op_x_rr()
{
    uint32_t &dx = reg_x();
    set_low<S>(dx, alu_x<O, S>(reg_y() & MASK<S>, dx & MASK<S>));
}

// -(Ay),-(Ax): the source first; through A7 a byte steps by 2.
template <int O, int S, int A7s>
void op_x_mm()
{
    constexpr int src_mode = A7s & 1 ? PD7 : PD, dst_mode = A7s & 2 ? PD7 : PD;
    const uint32_t src = Ea<src_mode, S>(m68k_cpu.ir & 7).read();
    Ea<dst_mode, S> dst((m68k_cpu.ir >> 9) & 7);
    dst.write(alu_x<O, S>(src, dst.read()));
}

// CMPM (Ay)+,(Ax)+: the source first; through A7 a byte steps by 2.
template <int S, int A7s>
void op_cmpm()
{
    constexpr int src_mode = A7s & 1 ? PI7 : PI, dst_mode = A7s & 2 ? PI7 : PI;
    const uint32_t src = Ea<src_mode, S>(m68k_cpu.ir & 7).read();
    cmp_flags<S>(src, Ea<dst_mode, S>((m68k_cpu.ir >> 9) & 7).read());
}

// ORI, ANDI and EORI to CCR: any mode, all 16 bits of the word taken, the upper
// byte of SR untouched.
template <int O>
void op_to_ccr()
{
    const uint32_t w = m68k_read_imm_16();
    const uint32_t ccr = m68k_get_sr() & 0x1f;
    set_ccr(O == AND ? ccr & w : O == OR ? ccr | w : ccr ^ w);
}

// ORI, ANDI and EORI to SR: supervisor only; the new SR may switch the stack and
// lower the mask below a pending interrupt, which is taken at once.
template <int O>
void op_to_sr()
{
    if (!m68k_cpu.s_flag)
        return privilege_violation();
    const uint32_t w = m68k_read_imm_16();
    const uint32_t sr = m68k_get_sr();
    m68k_set_sr(O == AND ? sr & w : O == OR ? sr | w : sr ^ w);
}

// ---- the forms and their rows ------------------------------------------------------------
constexpr auto collect()
{
    FormList<619> l;
    auto sized = [&](int op, int shape, const Mode *modes, int n, bool with_a) {
        for (int size : {1, 2, 4})
            for (int i = 0; i < n; i++)
                if (mode_fits(modes[i], size) && (modes[i] != A || (with_a && size != 1)))
                    l.add(op, size, modes[i], shape);
    };
    for (int op : {ADD, SUB, CMP})
        sized(op, ER, all_modes, 14, true);
    for (int op : {AND, OR})
        sized(op, ER, all_modes, 14, false);
    for (int op : {ADD, SUB, AND, OR})
        sized(op, RE, memory_alterable_modes, 9, false);
    sized(EOR, RE, alterable_modes, 10, false);
    for (int op : {OR, AND, SUB, ADD, EOR, CMP})
        sized(op, IMM, alterable_modes, 10, false);
    for (int size : {1, 2, 4})
        for (Mode m : {PCDI, PCIX})
            l.add(CMP, size, m, IMM);
    for (int op : {ADD, SUB}) {
        sized(op, QUICK, alterable_modes, 10, false);
        l.add(op, 2, A, QUICK);
        l.add(op, 4, A, QUICK);
    }
    for (int op : {ADD, SUB, CMP})
        for (int size : {2, 4})
            for (Mode m : all_modes)
                if (mode_fits(m, 2))
                    l.add(op, size, m, ADDR);
    for (int op : {ADD, SUB}) {
        for (int size : {1, 2, 4})
            l.add(op, size, D, X_RR);
        for (int a7 = 0; a7 < 4; a7++)
            l.add(op, 1, a7, X_MM);
        l.add(op, 2, 0, X_MM);
        l.add(op, 4, 0, X_MM);
    }
    for (int a7 = 0; a7 < 4; a7++)
        l.add(CMP, 1, a7, CMPM);
    l.add(CMP, 2, 0, CMPM);
    l.add(CMP, 4, 0, CMPM);
    for (int op : {OR, AND, EOR}) {
        l.add(op, 1, I, TO_CCR);
        l.add(op, 2, I, TO_SR);
    }
    return l;
}

constexpr auto list = collect();
// The opcode map's census: ADD, SUB, CMP <ea>,Dn 37 each, AND and OR 35
// each; Dn,<ea> 23 each and EOR 26; the immediates 26 each and CMPI's two
// PC-relative destinations 6; ADDQ and SUBQ 28 each; ADDA, SUBA, CMPA 24
// each; ADDX and SUBX 9 each; CMPM 6; ORI, ANDI and EORI to CCR and SR 6.
static_assert(list.n == list.forms.size());
static_assert(list.n == 37 * 3 + 35 * 2 + 23 * 4 + 26 + 26 * 6 + 6 + 28 * 2 + 24 * 3 + 9 * 2 + 6 + 6);

struct Alu {
    static constexpr const auto &forms = list.forms;

    static constexpr uint32_t line(int op)
    {
        constexpr uint32_t lines[] = {0xd000, 0x9000, 0xb000, 0xc000, 0x8000, 0xb000};
        return lines[op];
    }

    static constexpr uint32_t immediate_base(int op)
    {
        constexpr uint32_t bases[] = {0x0600, 0x0400, 0x0c00, 0x0200, 0x0000, 0x0a00};
        return bases[op];
    }

    static constexpr M68kOpcodeEntry row(Form f)
    {
        const int op = f.op, s = f.size, m = f.mode;
        const bool l = s == 4;
        const int t = ea_time(m, s);
        switch (f.arg) {
        case ER: {
            Cycles c = cycles((l ? 6 : 4) + t, (l ? 6 : 4) + t, m == I && l ? 6 : read_020[m]);
            if (m == I && op != CMP)
                c = l ? cycles(16, 14, 6) : cycles(10, 8, 4);
            return entry(mode_mask(0xf1f8, m), line(op) | size_bits(s) | mode_field(m), c);
        }
        case RE: {
            const Cycles c = m == D ? (l ? cycles(8, 6, 2) : cycles(4, 4, 2))
                                    : cycles((l ? 12 : 8) + t, (l ? 12 : 8) + t, rmw_020[m]);
            return entry(mode_mask(0xf1f8, m), line(op) | 0x100 | size_bits(s) | mode_field(m), c);
        }
        case IMM: {
            Cycles c;
            if (m == D)
                c = !l ? cycles(8, 8, 2) : op == AND ? cycles(14, 14, 2) : op == CMP ? cycles(14, 12, 2) : cycles(16, 14, 2);
            else if (m == PCDI || m == PCIX)
                c = cycles(0, 0, read_020[m]);
            else if (op == CMP)
                c = cycles((l ? 12 : 8) + t, (l ? 12 : 8) + t, read_020[m]);
            else
                c = cycles((l ? 20 : 12) + t, (l ? 20 : 12) + t, rmw_020[m]);
            return entry(mode_mask(0xfff8, m), immediate_base(op) | size_bits(s) | mode_field(m), c);
        }
        case QUICK: {
            Cycles c = cycles((l ? 12 : 8) + t, (l ? 12 : 8) + t, rmw_020[m]);
            if (m == D)
                c = l ? cycles(8, 8, 2) : cycles(4, 4, 2);
            else if (m == A)
                c = l ? cycles(8, 8, 2) : op == SUB ? cycles(8, 4, 2) : cycles(4, 4, 2);
            return entry(mode_mask(0xf1f8, m), 0x5000 | (op == SUB ? 0x100 : 0) | size_bits(s) | mode_field(m), c);
        }
        case ADDR: {
            const uint32_t match = line(op) | (l ? 0x1c0 : 0xc0) | mode_field(m);
            if (op == CMP)
                return entry(mode_mask(0xf1f8, m), match, cycles(6 + t, 6 + t, (m == I && l ? 6 : read_020[m]) + 2));
            Cycles c = cycles((l ? 6 : 8) + t, (l ? 6 : 8) + t, m == I && l ? 6 : read_020[m]);
            if (m == I)
                c = l ? cycles(16, 14, 6) : cycles(14, 12, 4);
            return entry(mode_mask(0xf1f8, m), match, c);
        }
        case X_RR:
            return entry(0xf1f8, line(op) | 0x100 | size_bits(s), l ? cycles(8, 6, 2) : cycles(4, 4, 2));
        case X_MM:
        case CMPM: {
            const uint32_t mask = 0xf1f8 | (m & 1 ? 7 : 0) | (m & 2 ? 0xe00 : 0);
            const uint32_t match = line(op) | 0x108 | size_bits(s) | (m & 1 ? 7 : 0) | (m & 2 ? 0xe00 : 0);
            const Cycles c = f.arg == CMPM ? (l ? cycles(20, 20, 9) : cycles(12, 12, 9))
                                           : (l ? cycles(30, 30, 12) : cycles(18, 18, 12));
            return entry(mask, match, c);
        }
        default:  // TO_CCR, TO_SR
            return entry(0xffff, immediate_base(op) | (f.arg == TO_SR ? 0x7c : 0x3c), cycles(20, 16, 12));
        }
    }

    template <Form F>
    static constexpr M68kHandler handler()
    {
        constexpr int O = F.op, S = F.size, M = F.mode;
        if constexpr (F.arg == ER) return &op_er<O, S, M>;
        else if constexpr (F.arg == RE) return &op_re<O, S, M>;
        else if constexpr (F.arg == IMM) return &op_imm<O, S, M>;
        else if constexpr (F.arg == QUICK) return &op_quick<O, S, M>;
        else if constexpr (F.arg == ADDR) return &op_addr<O, S, M>;
        else if constexpr (F.arg == X_RR) return &op_x_rr<O, S>;
        else if constexpr (F.arg == X_MM) return &op_x_mm<O, S, M>;
        else if constexpr (F.arg == CMPM) return &op_cmpm<S, M>;
        else if constexpr (F.arg == TO_CCR) return &op_to_ccr<O>;
        else return &op_to_sr<O>;
    }
};

constexpr auto rows = family_rows<Alu>();

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_alu()
{
    return rows;
}
