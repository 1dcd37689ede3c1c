// Traps and bound checks of the 68000-family core: TRAP #n, TRAPV, the
// 68020's TRAPcc in its three lengths, CHK in its word form and the 68020's
// long form, and the 68020's CHK2 and CMP2 against a pair of bounds in
// memory. Each costs its row, plus the exception when it traps.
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

// The difference of a CHK2 or CMP2 test into Z and C: byte and word
// differences are whole 32-bit ones, C their bit 8 or 16; the long one
// borrows out of bit 31.
template <int S>
bool bound_test(uint32_t minuend, uint32_t subtrahend)
{
    M68kContext &c = m68k_cpu;
    const uint32_t d = minuend - subtrahend;
    c.not_z_flag = d & MASK<S>;
    if constexpr (S == 4) c.c_flag = ((subtrahend & d) | (~minuend & (subtrahend | d))) >> 23;
    else if constexpr (S == 2) c.c_flag = d >> 8;
    else c.c_flag = d;
    return c.c_flag & 0x100;
}

// CHK2 and CMP2: the register against the lower bound at the address and
// the upper one behind it, both read first. A data register compares its
// low byte or word signed with sign-extended bounds; an address register
// compares whole with zero-extended bounds, as the processor's byte and word
// forms do for An. N and V keep their values.
template <int S, int M>
void m68k_op_chk2cmp2()
{
    M68kContext &c = m68k_cpu;
    if (!is_68020())
        return lacking_model();
    const uint32_t ext = m68k_read_imm_16();
    const uint32_t rn = c.dar[ext >> 12];
    const uint32_t addr = Ea<M, S>(c.ir & 7).addr;
    constexpr bool pc_relative = M == PCDI || M == PCIX;
    uint32_t lower = pc_relative ? read_pcrel<S>(addr) : read<S>(addr);
    uint32_t upper = pc_relative ? read_pcrel<S>(addr + S) : read<S>(addr + S);
    uint32_t value = rn;
    if (S != 4 && !(ext & 0x8000)) {
        value = sext<S>(rn);
        lower = sext<S>(lower);
        upper = sext<S>(upper);
    }
    const bool out = bound_test<S>(value, lower) || bound_test<S>(upper, value);
    if (out && (ext & 0x800))
        m68k_take_trap_fmt2(6);
}

constexpr Mode chk2_modes[7] = {AI, DI, IX, AW, AL, PCDI, PCIX};

constexpr Mode chk_modes[11] = {D, AI, PI, PD, DI, IX, AW, AL, PCDI, PCIX, I};

// Form: op 0 TRAPcc, 1 CHK, 2 CHK2 and CMP2; size; mode; arg the condition
// (TRAPcc). For TRAPcc the size is the count of operand words.
constexpr auto collect()
{
    FormList<48 + 22 + 21> l;
    for (int cc = 0; cc < 16; cc++)
        for (int words : {0, 1, 2})
            l.add(0, words, 0, cc);
    for (int size : {2, 4})
        for (Mode m : chk_modes)
            l.add(1, size, m);
    for (int size : {1, 2, 4})
        for (Mode m : chk2_modes)
            l.add(2, size, m);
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
        if (f.op == 2) {
            const uint32_t size_code = f.size == 1 ? 0x0000 : f.size == 2 ? 0x0200 : 0x0400;
            const int c = m == IX ? 25 : m == DI || m == PCDI || m == PCIX ? 23 : 22;
            return entry(mode_mask(0xfff8, m), size_code | 0xc0 | mode_field(m), cycles(0, 0, c));
        }
        const int c020 = (f.size == 4 && m == I ? 12 : read_020[m] + 6);
        const Cycles c = f.size == 4 ? cycles(0, 0, c020) : cycles(10 + ea_time(m, 2), 8 + ea_time(m, 2), c020);
        return entry(mode_mask(0xf1f8, m), (f.size == 4 ? 0x4100 : 0x4180) | mode_field(m), c);
    }

    template <Form F>
    static constexpr M68kHandler handler()
    {
        if constexpr (F.op == 0) return &m68k_op_trapcc<F.arg, F.size>;
        else if constexpr (F.op == 1) return &m68k_op_chk<F.size, F.mode>;
        else return &m68k_op_chk2cmp2<F.size, F.mode>;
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
// CHK.L 11 each, CHK2 and CMP2 7 per size, TRAP and TRAPV one row each.
static_assert(rows.size() == 48 + 22 + 21 + 2);

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_trap()
{
    return rows;
}
