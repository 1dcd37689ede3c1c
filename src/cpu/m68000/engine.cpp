// The 68000 engine: the live register block, the run loop, changes of flow,
// exception processing and interrupt acceptance.
#include <cstdio>

#include "base/errorlog.h"
#include "core/scheduling/cpuintrf.h"
#include "cpu/m68000/core.h"

M68000Context m68000_regs;
int m68k_icount;
M68kMemoryInterface m68000_memory;

// Cycles of exception processing for vectors 0-47.
const uint8_t m68000_exception_cycles[48] = {
    0, 0, 0, 0,          // reset SSP, reset PC, bus error, address error
    38,                  // 4 illegal instruction
    42,                  // 5 zero divide
    44,                  // 6 CHK
    38,                  // 7 TRAPV
    38,                  // 8 privilege violation
    0,                   // 9 trace
    38, 38,              // 10 line 1010, 11 line 1111
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,      // 12-23
    46, 46, 46, 46, 46, 46, 46, 46,          // 24 spurious, 25-31 autovectors 1-7
    38, 38, 38, 38, 38, 38, 38, 38,          // 32-39 TRAP #0-#7
    38, 38, 38, 38, 38, 38, 38, 38,          // 40-47 TRAP #8-#15
};

// Flags word (with X in bit 8) for each CCR value X N Z V C.
constexpr uint32_t ccr_entry(unsigned ccr)
{
    return (ccr & 1 ? M68K_FLAG_C : 0) | (ccr & 2 ? M68K_FLAG_V : 0) | (ccr & 4 ? M68K_FLAG_Z : 0) |
           (ccr & 8 ? M68K_FLAG_N : 0) | (ccr & 16 ? 0x100u : 0);
}

const uint32_t m68000_ccr_to_flags[32] = {
    ccr_entry(0),  ccr_entry(1),  ccr_entry(2),  ccr_entry(3),  ccr_entry(4),  ccr_entry(5),  ccr_entry(6),  ccr_entry(7),
    ccr_entry(8),  ccr_entry(9),  ccr_entry(10), ccr_entry(11), ccr_entry(12), ccr_entry(13), ccr_entry(14), ccr_entry(15),
    ccr_entry(16), ccr_entry(17), ccr_entry(18), ccr_entry(19), ccr_entry(20), ccr_entry(21), ccr_entry(22), ccr_entry(23),
    ccr_entry(24), ccr_entry(25), ccr_entry(26), ccr_entry(27), ccr_entry(28), ccr_entry(29), ccr_entry(30), ccr_entry(31),
};
static_assert(ccr_entry(31) == 0x9C1);

namespace {

using namespace m68k;

// A double fault: the address-error vector itself is odd. The real chip halts
// until reset; so does the core, rather than taking the same error forever.
void halt(uint32_t target)
{
    errorlog_write("error: cpu #%d (PC=%08X) address error vector %08X is odd, 68000 halted until reset\n",
                   activecpu, R.previous_pc, target);
    R.halted = 1;
    if (m68k_icount >= 0)
        m68k_icount = -1;  // ends the run after the current instruction
}

void take_exception(unsigned vector, uint32_t stacked_pc, bool from_interrupt)
{
    vector &= 255;
    // Vectors beyond the table cost as an interrupt does when an interrupt
    // delivered them, and nothing otherwise.
    m68k_icount -= vector < 48 ? m68000_exception_cycles[vector] : from_interrupt ? 46 : 0;
    const uint32_t sr = get_sr();
    if (!supervisor()) {
        R.sr_high |= 0x20;
        R.usp = R.a[7];
        R.a[7] = R.isp;
    }
    R.a[7] -= 6;
    write<2>(R.a[7], sr);
    write<4>(R.a[7] + 2, stacked_pc);
    const uint32_t target = read<4>(R.vbr + 4 * vector);
    if ((target & 1) && vector == 3) {
        halt(target);
        return;
    }
    jump(target);
}

}  // namespace

void m68000_exception(unsigned vector, uint32_t stacked_pc)
{
    take_exception(vector, stacked_pc, false);
}

namespace m68k {

void jump(uint32_t target)
{
    if (target & 1) {
        // Only odd targets of changes of flow raise the address error.
        take_exception(3, target - 2, false);
        return;
    }
    R.full_pc = target;
    R.pc = target & mem_amask;
    m68000_memory.changepc(R.pc);
}

void check_interrupts()
{
    const unsigned level = R.int_level & 7;
    if (level == 0 || (level < 7 && level <= (R.sr_high & 7)) || R.halted)
        return;
    R.int_level &= ~0x87u;
    const int result = R.int_ack_callback ? R.int_ack_callback(int(level)) : M68K_INT_ACK_AUTOVECTOR;
    const unsigned vector = result < 0 ? 24 + level : unsigned(result) & 255;
    take_exception(vector, R.pc, true);
    R.sr_high = (R.sr_high & ~7u) | level;
}

}  // namespace m68k

namespace {

void run_exit()
{
    if (supervisor())
        R.isp = R.a[7];
    else
        R.usp = R.a[7];
}

}  // namespace

void m68000_run()
{
    if (!R.halted) {
        if (R.int_level & 7)
            check_interrupts();
        if (m68k_icount >= 0 && !R.halted) {
            for (;;) {
                const uint32_t op = fetch16();
                if (!m68000_dispatch[op](op))
                    break;
            }
        }
    }
    run_exit();
}
