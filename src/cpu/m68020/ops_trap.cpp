// Traps and bound checks of the 68000-family core: TRAP #n, TRAPV, the
// 68020's TRAPcc in its three lengths, and CHK in its word form and the
// 68020's long form. Each costs its row, plus the exception when it traps.
#include "base/errorlog.h"
#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

void m68k_op_trap()
{
    m68k_take_trap(32 + (m68k_cpu.ir & 0xf));
}

void m68k_op_trapv()
{
    if (m68k_cpu.v_flag & 0x80)
        m68k_take_trap_fmt2(7);
}

// TRAPcc with 0, 1 or 2 operand words, which are stepped over unread: a
// trap handler finds them behind the instruction address of its frame.
template <unsigned Cc, int Words>
void m68k_op_trapcc()
{
    if (!is_68020())
        return lacking_model();
    m68k_cpu.pc += 2 * Words;
    if (cond<Cc>())
        m68k_take_trap_fmt2(7);
}

// CHK: Dn against 0 and the bound, both signed. N tells which end failed;
// the other flags keep their values in every outcome. The long form notes
// each run in the error log, as a trace of where it is used.
template <int S, int M>
void m68k_op_chk()
{
    M68kContext &c = m68k_cpu;
    if constexpr (S == 4) {
        errorlog_write(M == D ? "%08x: Chk 32d\n" : "%08x: Chk 32\n", unsigned(c.pc));
        if (!is_68020())
            return lacking_model();
    }
    const int32_t v = int32_t(sext<S>(reg_x()));
    const int32_t bound = int32_t(sext<S>(Ea<M, S>(c.ir & 7).read()));
    if (v >= 0 && v <= bound)
        return;
    c.n_flag = v < 0 ? 0x80 : 0;
    m68k_take_trap_fmt2(6);
}

constexpr Mode chk_modes[11] = {D, AI, PI, PD, DI, IX, AW, AL, PCDI, PCIX, I};

// Form: op 0 TRAPcc, 1 CHK; size; mode (CHK); arg the condition (TRAPcc).
// For TRAPcc the size is the count of operand words.
constexpr auto collect()
{
    FormList<48 + 22> l;
    for (int cc = 0; cc < 16; cc++)
        for (int words : {0, 1, 2})
            l.add(0, words, 0, cc);
    for (int size : {2, 4})
        for (Mode m : chk_modes)
            l.add(1, size, m);
    return l;
}

constexpr auto list = collect();
static_assert(list.n == list.forms.size());

struct Traps {
    static constexpr const auto &forms = list.forms;

    static constexpr M68kOpcodeEntry row(Form f)
    {
        if (f.op == 0) {
            constexpr uint32_t low[3] = {0xfc, 0xfa, 0xfb};
            return entry(0xffff, 0x5000 | uint32_t(f.arg) << 8 | low[f.size], cycles(0, 0, 4 + 2 * f.size));
        }
        const int m = f.mode;
        const int c020 = (f.size == 4 && m == I ? 12 : read_020[m] + 6);
        const Cycles c = f.size == 4 ? cycles(0, 0, c020) : cycles(10 + ea_time(m, 2), 8 + ea_time(m, 2), c020);
        return entry(mode_mask(0xf1f8, m), (f.size == 4 ? 0x4100 : 0x4180) | mode_field(m), c);
    }

    template <Form F>
    static constexpr M68kHandler handler()
    {
        if constexpr (F.op == 0) return &m68k_op_trapcc<F.arg, F.size>;
        else return &m68k_op_chk<F.size, F.mode>;
    }
};

constexpr auto other_rows = family_rows<Traps>();

constexpr M68kOpcodeEntry fixed_rows[] = {
    //  handler          mask    match   68000 68010 020
    {m68k_op_trap,    0xfff0, 0x4e40, {4, 4, 4}},
    {m68k_op_trapv,   0xffff, 0x4e76, {4, 4, 4}},
};

constexpr auto rows = join_rows(other_rows, fixed_rows);
// The opcode map's census: TRAPcc 16 conditions by 3 lengths, CHK.W and
// CHK.L 11 each, TRAP and TRAPV one row each.
static_assert(rows.size() == 48 + 22 + 2);

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_trap()
{
    return rows;
}
