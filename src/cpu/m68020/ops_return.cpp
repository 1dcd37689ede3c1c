// Exception return and machine control of the 68000-family core: RTE over
// the frame formats each model builds, RTD, RTR, the 68020's module call and
// return CALLM and RTM (passed over: no modules are modelled), STOP, which
// waits for an interrupt, and RESET, which pulses the outside reset line
// through its callback.
#include "base/errorlog.h"
#include "cpu/m68020/ops.h"

using namespace m68020;

namespace {

// A longer chain of throwaway frames than one RTE may pop: a 68020 builds
// one per interrupt taken in master state, so a stack holding more is not a
// stack of frames; the RTE then takes a format error instead of looping.
constexpr int THROWAWAY_LIMIT = 8;

// The format error: RTE found a frame it does not accept. Frames popped
// before it stay popped. The frame holds the RTE's own address, as the
// processor stacks it.
void format_error()
{
    m68k_take_exception(14, m68k_cpu.ppc);
}

void m68k_op_rte()
{
    M68kContext &c = m68k_cpu;
    if (!c.s_flag)
        return privilege_violation();
    uint32_t new_sr = 0, new_pc = 0;
    if (is_68000()) {
        new_sr = pull16();
        new_pc = pull32();
    } else {
        for (int throwaway = 0;;) {
            const unsigned format = read16(c.dar[15] + 6) >> 12;
            if (format == 1 && (c.cpu_type & (CPU_TYPE_EC020 | CPU_TYPE_020))) {
                if (++throwaway > THROWAWAY_LIMIT) {
                    errorlog_write("68020 #%d (PC=%08X): RTE met more than %d throwaway frames in a row, format error\n",
                                   activecpu, unsigned(c.ppc), THROWAWAY_LIMIT);
                    return format_error();
                }
                const uint32_t sr = pull16();
                c.dar[15] += 6;  // the PC and the format word
                set_sr_noint(sr);  // may move to the master stack
                continue;
            }
            const bool format2 = format == 2 && (c.cpu_type & (CPU_TYPE_EC020 | CPU_TYPE_020));
            if (format != 0 && !format2)
                return format_error();
            new_sr = pull16();
            new_pc = pull32();
            c.dar[15] += format2 ? 6 : 2;  // the format word, and the instruction address
            break;
        }
    }
    c.pc = new_pc;
    m68k_memory.changepc(new_pc & c.address_mask);
    m68k_set_sr(new_sr);
}

// RTD #d: the return address popped, then A7 moved by the displacement.
void m68k_op_rtd()
{
    M68kContext &c = m68k_cpu;
    if (is_68000())
        return lacking_model();
    const uint32_t new_pc = pull32();
    c.dar[15] += sext<2>(m68k_read_imm_16());
    c.pc = new_pc;
    m68k_memory.changepc(new_pc & c.address_mask);
}

// RTR: the condition codes from the stacked word's low five bits only.
void m68k_op_rtr()
{
    M68kContext &c = m68k_cpu;
    set_ccr(pull16());
    c.pc = pull32();
    m68k_memory.changepc(c.pc & c.address_mask);
}

// RTM: no module frames are modelled, so on the 68EC020 and 68020 it costs
// its row's cycles and changes nothing.
void m68k_op_rtm()
{
    if (!(m68k_cpu.cpu_type & (CPU_TYPE_EC020 | CPU_TYPE_020)))
        return lacking_model();
}

// CALLM: the effective address is worked out (its words read, a
// memory-indirect pointer fetched) and dropped, and one more word stepped
// over unread.
template <int M>
void m68k_op_callm()
{
    if (!(m68k_cpu.cpu_type & (CPU_TYPE_EC020 | CPU_TYPE_020)))
        return lacking_model();
    Ea<M, 4> ea(m68k_cpu.ir & 7);
    m68k_cpu.pc += 2;
}

// STOP #sr: the new SR, then any interrupt it admits at once, which ends
// the STOP state again; the time slice ends either way.
void m68k_op_stop()
{
    M68kContext &c = m68k_cpu;
    if (!c.s_flag)
        return privilege_violation();
    const uint32_t sr = m68k_read_imm_16();
    c.stopped |= 1;
    set_sr_noint(sr);
    m68k_service_interrupt();
    m68k_icount = 0;
}

// RESET: the outside devices are reset through the callback; the processor's
// own registers are not touched. Its whole cost is the model's reset time.
void m68k_op_reset()
{
    M68kContext &c = m68k_cpu;
    if (!c.s_flag)
        return privilege_violation();
    c.reset_instr_callback();
    m68k_icount -= c.cyc_reset;
}

constexpr M68kOpcodeEntry rows[] = {
    //  handler                mask    match   68000 68010 020
    {m68k_op_callm<AI>,     0xfff8, 0x06d0, {0, 0, 64}},
    {m68k_op_callm<DI>,     0xfff8, 0x06e8, {0, 0, 65}},
    {m68k_op_callm<IX>,     0xfff8, 0x06f0, {0, 0, 67}},
    {m68k_op_callm<AW>,     0xffff, 0x06f8, {0, 0, 64}},
    {m68k_op_callm<AL>,     0xffff, 0x06f9, {0, 0, 64}},
    {m68k_op_callm<PCDI>,   0xffff, 0x06fa, {0, 0, 65}},
    {m68k_op_callm<PCIX>,   0xffff, 0x06fb, {0, 0, 67}},
    {m68k_op_rte,           0xffff, 0x4e73, {20, 24, 20}},
    {m68k_op_rtd,           0xffff, 0x4e74, {0, 16, 10}},
    {m68k_op_rtr,           0xffff, 0x4e77, {20, 20, 14}},
    {m68k_op_rtm,           0xfff0, 0x06c0, {0, 0, 19}},
    {m68k_op_stop,          0xffff, 0x4e72, {4, 4, 8}},
    {m68k_op_reset,         0xffff, 0x4e70, {0, 0, 0}},
};
// The opcode map's census: CALLM 7, RTE, RTD, RTR, RTM, STOP and RESET one
// row each.
static_assert(std::size(rows) == 7 + 6);

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_return()
{
    return rows;
}
