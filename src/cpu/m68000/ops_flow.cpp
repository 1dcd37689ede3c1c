// Program control and system instructions: branches, DBcc, Scc, JMP/JSR,
// the returns, the traps and CHK, NOP, STOP, RESET, the SR/CCR/USP moves and
// immediates, the illegal and line-1010/1111 opcodes, and the three 68010
// instructions held behind cpu_version.
#include "cpu/m68000/core.h"
#include "cpu/m68000/form_list.h"

namespace {

using namespace m68k;

// Return addresses keep the top byte of the last change of flow, so a
// program that runs from a mirror above the 24-bit space returns to it.
uint32_t return_address()
{
    return (R.full_pc & 0xff000000u) | (R.pc & 0x00ffffffu);
}

// An instruction that the 68000 does not have (or a 68010 one on a 68000).
bool illegal_instruction(unsigned vector)
{
    raise_exception(vector, instr_pc(), instr_pc());
    return next_unless_spent();
}

// A privileged instruction in user state: the exception before any operand
// is touched, then the instruction's own cycles as well.
bool privilege_violation(int own_cycles)
{
    raise_exception(8, instr_pc(), instr_pc());
    charge(own_cycles);
    return next();
}

template <int X>
uint32_t logic(uint32_t a, uint32_t b)
{
    return X == AND ? a & b : X == OR ? a | b : a ^ b;
}

inline bool interrupt_can_be_taken()
{
    const unsigned level = R.int_level & 7;
    return level != 0 && (level == 7 || level > (R.sr_high & 7));
}

// Each instruction below returns whether the run goes on; those that end in
// the ordinary way return through done().
template <Form F>
bool done()
{
    charge(m68000_cycles(F));
    return next();
}

template <Form F>
bool bcc(uint32_t op)
{
    const uint32_t base = R.pc;  // the opcode address + 2
    const uint32_t disp = F.size == 2 ? sext<2>(fetch16()) : sext<1>(op);
    if constexpr (F.x == 1) {  // BSR
        push32(return_address());
        jump(base + disp);
    } else if (condition(F.x)) {
        const uint32_t target = base + disp;
        if (target & 1)  // the address error's frame is the branch's first access
            R.previous_pc = base - 2;
        jump(target);
    } else {
        charge(m68000_cycles(F) - 2);
        return next();
    }
    return done<F>();
}

template <Form F>
bool dbcc(uint32_t op)
{
    const unsigned ry = op & 7;
    if (condition(F.x)) {
        R.pc += 2;
        return done<F>();
    }
    const uint32_t count = (R.d[ry] - 1) & 0xffff;
    set_d<2>(ry, count);
    if (count == 0xffff) {
        R.pc += 2;
        return done<F>();
    }
    // No masking, no odd-address test and no changepc.
    const uint32_t base = R.pc;
    R.pc = base + sext<2>(fetch16());
    check_fetch_window();
    charge(m68000_cycles(F) - 2);
    return next();
}

template <Form F>
bool scc(uint32_t op)
{
    const uint32_t v = condition(F.x) ? 0xff : 0;
    if constexpr (F.m1 == DN) {
        set_d<1>(op & 7, v);
        charge(v ? 2 : 0);  // Dn true takes 6
    } else {
        Ea<F.m1, 1>(op & 7).write(v);  // written, not read first
    }
    return done<F>();
}

template <Form F>
bool jmp(uint32_t op)
{
    jump(Ea<F.m1, 4>(op & 7).addr);
    return done<F>();
}

template <Form F>
bool jsr(uint32_t op)
{
    const uint32_t target = Ea<F.m1, 4>(op & 7).addr;
    push32(return_address());
    jump(target);
    return done<F>();
}

template <Form F>
bool rts(uint32_t)
{
    R.pc = instr_pc();  // the return address is read with the PC at the RTS
    jump(pop32());
    return done<F>();
}

// RTR and RTE: a status word and a return address off the stack.
template <Form F>
bool rtr_rte(uint32_t)
{
    const uint32_t status = read<2>(R.a[7]);
    const uint32_t target = read<4>(R.a[7] + 2);
    R.a[7] += 6;
    if constexpr (F.op == RTR) {
        set_ccr(status);
        jump(target);
        return done<F>();
    } else {
        set_sr(status);
        jump(target);
        charge(m68000_cycles(F));
        check_interrupts_after_sr();
        return next();
    }
}

template <Form F>
bool rtd(uint32_t)
{
    const uint32_t disp = sext<2>(fetch16());
    const uint32_t target = pop32();
    R.a[7] += disp;
    jump(target);
    return done<F>();
}

template <Form F>
bool trap(uint32_t op)
{
    raise_exception(32 + (op & 15), R.pc, instr_pc());
    return next_unless_spent();
}

template <Form F>
bool trapv(uint32_t)
{
    if (R.ccr & VF)
        raise_exception(7, R.pc, instr_pc());
    return done<F>();
}

template <Form F>
bool chk(uint32_t op)
{
    const uint32_t start = instr_pc();
    const int32_t bound = int16_t(Ea<F.m1, 2>(op & 7).read());
    const int32_t value = int16_t(R.d[(op >> 9) & 7]);
    if (value < 0) {
        R.ccr |= NF;
        raise_exception(6, R.pc, start);
    } else if (value > bound) {
        R.ccr &= ~(NF | VF);
        raise_exception(6, R.pc, start);
    }
    return done<F>();
}

template <Form F>
bool stop(uint32_t)
{
    set_sr(fetch16());
    if (interrupt_can_be_taken()) {
        check_interrupts();  // STOP's own cycles are not charged then
        return next();
    }
    m68k_icount = 0;
    R.int_level |= 0x80;
    charge(m68000_cycles(F));
    return false;
}

template <Form F>
bool reset(uint32_t)
{
    if (R.reset_callback && *R.reset_callback) {
        // The next opcode is read before the external reset and runs
        // whatever the counter says.
        const uint32_t next_op = fetch16();
        (*R.reset_callback)();
        charge(m68000_cycles(F));
        return m68000_dispatch[next_op](next_op);
    }
    charge(m68000_cycles(F));
    return true;
}

// MOVE to SR, and the immediate AND, OR and EOR to SR: SR loaded whole, and
// a pending interrupt that the new mask lets through is taken at once.
template <Form F>
bool load_sr(uint32_t op)
{
    if constexpr (F.op == MOVE_TO_SR) {
        set_sr(Ea<F.m1, 2>(op & 7).read());
    } else {
        set_sr(logic<F.x>(get_sr(), fetch16()));
    }
    charge(m68000_cycles(F));
    check_interrupts_after_sr();
    return next();
}

template <Form F>
bool move_to_ccr(uint32_t op)
{
    set_ccr(Ea<F.m1, 2>(op & 7).read());
    return done<F>();
}

template <Form F>
bool ccr_imm(uint32_t)
{
    set_ccr(logic<F.x>(get_ccr(), fetch16() & 0xff));
    return done<F>();
}

// MOVE from SR and from CCR.
template <Form F>
bool move_from_status(uint32_t op)
{
    Ea<F.m1, 2> dst(op & 7);  // a memory destination is only written
    dst.write(F.op == MOVE_FROM_SR ? get_sr() : get_ccr());
    return done<F>();
}

template <Form F>
bool move_usp(uint32_t op)
{
    if constexpr (F.m1 == 0) R.usp = R.a[op & 7];
    else R.a[op & 7] = R.usp;
    return done<F>();
}

template <Form F>
bool movec(uint32_t)
{
    const uint32_t ext = fetch16();
    uint32_t &general = reg16(ext >> 12);
    uint32_t *control;
    switch (ext & 0x801) {
    case 0x000: control = &R.sfc; break;
    case 0x001: control = &R.dfc; break;
    case 0x800: control = &R.usp; break;
    default: control = &R.vbr; break;
    }
    if constexpr (F.m1 == 0) {
        general = *control;
    } else {
        *control = general;
        if (control == &R.sfc || control == &R.dfc)
            *control &= 7;
    }
    return done<F>();
}

template <Form F>
bool handler(uint32_t op)
{
    constexpr bool privileged = F.op == RTE || F.op == STOP || F.op == RESET || F.op == MOVE_TO_SR ||
                                F.op == MOVE_USP || F.op == SR_IMM || F.op == MOVEC;
    constexpr bool mc68010 = F.op == RTD || F.op == MOVEC || F.op == MOVE_FROM_CCR;
    begin_instruction<F>();
    if constexpr (mc68010) {
        if (R.cpu_version == 0)
            return illegal_instruction(4);
    }
    if constexpr (privileged) {
        if (!supervisor())
            return privilege_violation(m68000_cycles(F));
    }

    if constexpr (F.op == BCC) return bcc<F>(op);
    else if constexpr (F.op == DBCC) return dbcc<F>(op);
    else if constexpr (F.op == SCC) return scc<F>(op);
    else if constexpr (F.op == JMP) return jmp<F>(op);
    else if constexpr (F.op == JSR) return jsr<F>(op);
    else if constexpr (F.op == RTS) return rts<F>(op);
    else if constexpr (F.op == RTR || F.op == RTE) return rtr_rte<F>(op);
    else if constexpr (F.op == RTD) return rtd<F>(op);
    else if constexpr (F.op == TRAP) return trap<F>(op);
    else if constexpr (F.op == TRAPV) return trapv<F>(op);
    else if constexpr (F.op == CHK) return chk<F>(op);
    else if constexpr (F.op == NOP) return done<F>();
    else if constexpr (F.op == STOP) return stop<F>(op);
    else if constexpr (F.op == RESET) return reset<F>(op);
    else if constexpr (F.op == MOVE_TO_SR || F.op == SR_IMM) return load_sr<F>(op);
    else if constexpr (F.op == MOVE_TO_CCR) return move_to_ccr<F>(op);
    else if constexpr (F.op == CCR_IMM) return ccr_imm<F>(op);
    else if constexpr (F.op == MOVE_FROM_SR || F.op == MOVE_FROM_CCR) return move_from_status<F>(op);
    else if constexpr (F.op == MOVE_USP) return move_usp<F>(op);
    else if constexpr (F.op == MOVEC) return movec<F>(op);
    else if constexpr (F.op == ILLEGAL) return illegal_instruction(4);
    else if constexpr (F.op == LINE_A) return illegal_instruction(10);
    else if constexpr (F.op == LINE_F) return illegal_instruction(11);
    else static_assert(F.op == NOP, "a flow form without an instruction");
}

}  // namespace

M68000_FAMILY_TABLE(m68000_family_flow, Family::Flow, handler)
