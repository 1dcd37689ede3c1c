// Status-register and control-register moves of the 68000-family core: MOVE
// from and to SR and CCR over their modes, MOVE to and from USP, and MOVEC
// with the control registers each model has. The model and privilege tests
// come before any extension word is read.
#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

enum Kind : uint8_t { FROM_SR, FROM_CCR, TO_CCR, TO_SR };

// The modes of the four moves, in the order of the cycle columns below; the
// moves from SR and CCR stop before the PC-relative and immediate sources.
constexpr Mode sr_modes[11] = {D, AI, PI, PD, DI, IX, AW, AL, PCDI, PCIX, I};

//                                        D            AI            PI            PD            DI            IX            AW            AL            PCDI          PCIX          I
constexpr Cycles from_sr_cycles[8]  = {{{6, 4, 8}},   {{12, 12, 12}}, {{12, 12, 12}}, {{14, 14, 13}}, {{16, 16, 13}}, {{18, 18, 15}}, {{16, 16, 12}}, {{20, 20, 12}}};
constexpr Cycles from_ccr_cycles[8] = {{{0, 4, 4}},   {{0, 12, 8}},   {{0, 12, 8}},   {{0, 14, 9}},   {{0, 16, 9}},   {{0, 18, 11}},  {{0, 16, 8}},   {{0, 20, 8}}};
constexpr Cycles to_ccr_cycles[11]  = {{{12, 12, 4}}, {{16, 16, 8}},  {{16, 16, 8}},  {{18, 18, 9}},  {{20, 20, 9}},  {{22, 22, 11}}, {{20, 20, 8}},  {{24, 24, 8}},  {{20, 20, 9}},  {{22, 22, 11}}, {{16, 16, 6}}};
constexpr Cycles to_sr_cycles[11]   = {{{12, 12, 8}}, {{16, 16, 12}}, {{16, 16, 12}}, {{18, 18, 13}}, {{20, 20, 13}}, {{22, 22, 15}}, {{20, 20, 12}}, {{24, 24, 12}}, {{20, 20, 13}}, {{22, 22, 15}}, {{16, 16, 10}}};

// MOVE from SR (privileged from the 68010 on) and from CCR (the 68010 on):
// the destination is written without a read first.
template <int K, int M>
void op_move_from()
{
    const M68kContext &c = m68k_cpu;
    if constexpr (K == FROM_CCR) {
        if (is_68000())
            return lacking_model();
    } else {
        if (!is_68000() && !c.s_flag)
            return privilege_violation();
    }
    const uint32_t sr = m68k_get_sr();
    Ea<M, 2>(c.ir & 7).write(K == FROM_CCR ? sr & 0x1f : sr);
}

// MOVE to CCR (every model, either state) and to SR (privileged): the new SR
// may switch the stack and admit a pending interrupt, taken at once.
template <int K, int M>
void op_move_to()
{
    if constexpr (K == TO_SR) {
        if (!m68k_cpu.s_flag)
            return privilege_violation();
    }
    const uint32_t v = Ea<M, 2>(m68k_cpu.ir & 7).read();
    if constexpr (K == TO_SR) m68k_set_sr(v);
    else set_ccr(v);
}

// MOVE An,USP and MOVE USP,An: supervisor only; through A7 the active stack
// pointer itself is copied or replaced.
template <bool ToUsp>
void op_move_usp()
{
    M68kContext &c = m68k_cpu;
    if (!c.s_flag)
        return privilege_violation();
    uint32_t &an = c.dar[8 + (c.ir & 7)];
    if constexpr (ToUsp) c.sp_bank[0] = an;
    else an = c.sp_bank[0];
}

// The control register a MOVEC code names on the running model, or nullptr.
// MOVEC runs in supervisor state, so MSP or ISP is the active A7 exactly
// when M selects it.
uint32_t *control_register(uint32_t code)
{
    M68kContext &c = m68k_cpu;
    const bool is020 = is_68020();
    switch (code) {
    case 0x000: return &c.sfc;
    case 0x001: return &c.dfc;
    case 0x002: return is020 ? &c.cacr : nullptr;
    case 0x800: return &c.sp_bank[0];  // USP
    case 0x801: return &c.vbr;
    case 0x802: return is020 ? &c.caar : nullptr;
    case 0x803: return !is020 ? nullptr : c.m_flag ? &c.dar[15] : &c.sp_bank[6];  // MSP
    case 0x804: return !is020 ? nullptr : c.m_flag ? &c.sp_bank[4] : &c.dar[15];  // ISP
    }
    return nullptr;
}

// MOVEC: the 68010 on, supervisor only. An unknown code, or one the model
// lacks, is an illegal instruction after the extension word.
template <bool ToControl>
void op_movec()
{
    M68kContext &c = m68k_cpu;
    if (is_68000())
        return lacking_model();
    if (!c.s_flag)
        return privilege_violation();
    const uint32_t ext = m68k_read_imm_16();
    const uint32_t code = ext & 0xfff;
    uint32_t *reg = control_register(code);
    if (!reg)
        return m68k_take_exception(4, c.ppc);
    uint32_t &rn = c.dar[ext >> 12];
    if constexpr (ToControl) *reg = code <= 0x001 ? rn & 7 : rn;
    else rn = *reg;
}

// Form: op the kind; mode; arg 0. MOVE USP and MOVEC are rows of their own.
constexpr auto collect()
{
    FormList<8 + 8 + 11 + 11> l;
    for (int k : {FROM_SR, FROM_CCR, TO_CCR, TO_SR})
        for (int i = 0; i < (k == FROM_SR || k == FROM_CCR ? 8 : 11); i++)
            l.add(k, 2, sr_modes[i]);
    return l;
}

constexpr auto list = collect();
static_assert(list.n == list.forms.size());

struct StatusMoves {
    static constexpr const auto &forms = list.forms;

    static constexpr M68kOpcodeEntry row(Form f)
    {
        constexpr uint32_t bases[] = {0x40c0, 0x42c0, 0x44c0, 0x46c0};
        const int i = index_in(sr_modes, f.mode);
        const Cycles c = f.op == FROM_SR ? from_sr_cycles[i] : f.op == FROM_CCR ? from_ccr_cycles[i]
                       : f.op == TO_CCR  ? to_ccr_cycles[i]  : to_sr_cycles[i];
        return entry(mode_mask(0xfff8, f.mode), bases[f.op] | mode_field(f.mode), c);
    }

    template <Form F>
    static constexpr M68kHandler handler()
    {
        if constexpr (F.op == FROM_SR || F.op == FROM_CCR) return &op_move_from<F.op, F.mode>;
        else return &op_move_to<F.op, F.mode>;
    }
};

constexpr auto move_rows = family_rows<StatusMoves>();

constexpr M68kOpcodeEntry other_rows[] = {
    //  handler                 mask    match   68000 68010 020
    {op_move_usp<true>,      0xfff8, 0x4e60, {4, 6, 2}},
    {op_move_usp<false>,     0xfff8, 0x4e68, {4, 6, 2}},
    {op_movec<false>,        0xffff, 0x4e7a, {0, 12, 6}},
    {op_movec<true>,         0xffff, 0x4e7b, {0, 10, 12}},
};

constexpr auto rows = join_rows(move_rows, other_rows);
// The opcode map's census: MOVE from SR and from CCR 8 each, to CCR and to
// SR 11 each, MOVE USP 2, MOVEC 2.
static_assert(rows.size() == 8 + 8 + 11 + 11 + 2 + 2);

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_sr()
{
    return rows;
}
