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
    check_fetch_window();
}

Window recent_windows[2];
// The lookup block of the last fetch no base served, ~0 when there is none.
uint32_t baseless_block = ~0u;

void forget_fetch_windows()
{
    fetch_hi = 0;
    recent_windows[0] = recent_windows[1] = Window{};
    baseless_block = ~0u;
}

namespace {

// Finds the window for R.pc: the opcode base set again for it, then the
// memory around it that the base serves, less the longest instruction's
// reach at its end. Answers the end of that memory (0 when there is none).
offs_t find_fetch_window()
{
    // The base is set again even when pc's lookup entry is the one it was
    // set for: that entry may need another offset (code that ran on across
    // the end of a separate opcode image). Code running through I/O, where
    // no base serves, asks once per lookup block, so that it does not warn
    // at every instruction.
    if (R.pc >> 11 != baseless_block) {
        opcode_entry = MAP_ROM;  // in no read table: changepc sets the base
        m68000_memory.changepc(R.pc);
    }
    offs_t lo = 0, hi = 0;
    int hit = -1;
    for (int i = 0; i < 2 && hit < 0; i++) {
        const Window &w = recent_windows[i];
        if (w.base == opcode_base && w.entry == opcode_entry && R.pc >= w.lo && R.pc < w.hi)
            hit = i;
    }
    if (hit >= 0) {
        lo = recent_windows[hit].lo;
        hi = recent_windows[hit].hi;
    } else {
        memory_opcode_window(R.pc, &lo, &hi);
        if (hi > lo) {
            recent_windows[1] = recent_windows[0];
            recent_windows[0] = Window{opcode_base, opcode_entry, lo, hi};
        }
    }
    baseless_block = R.pc >= lo && R.pc < hi ? ~0u : R.pc >> 11;
    fetch_lo = lo;
    fetch_hi = hi - lo > MAX_INSTRUCTION_BYTES ? hi - (MAX_INSTRUCTION_BYTES - 2) : lo;
    fetch_window_base = opcode_base;
    return R.pc >= lo && R.pc < hi ? hi : 0;
}

}  // namespace

bool run_outside_window()
{
    R.pc &= mem_amask;
    const offs_t end = find_fetch_window();
    if (R.pc >= fetch_lo && R.pc < fetch_hi)
        return true;
    // The instruction may reach past the memory the base serves, or no base
    // serves it: it runs from a copy of its words, those past the memory
    // read through the memory interface. Both opcode bases move together
    // onto the copy, so that a base set anew during the instruction (a jump,
    // a bank switched) comes out right; when none was, they move back.
    alignas(2) static uint16_t copy[MAX_INSTRUCTION_BYTES / 2];
    for (unsigned i = 0; i < MAX_INSTRUCTION_BYTES / 2; i++) {
        const uint32_t a = (R.pc + 2 * i) & mem_amask;
        if (a < end && a >= R.pc)
            std::memcpy(&copy[i], opcode_base + a, 2);
        else
            copy[i] = uint16_t(m68000_memory.read16pc(a));
    }
    const uintptr_t shift = uintptr_t(copy) - R.pc - uintptr_t(opcode_base);
    opcode_base = reinterpret_cast<uint8_t *>(uintptr_t(opcode_base) + shift);
    opcode_arg_base = reinterpret_cast<uint8_t *>(uintptr_t(opcode_arg_base) + shift);
    const uint8_t *const moved_arg_base = opcode_arg_base;
    const uint32_t op = fetch16();
    const bool more = m68000_dispatch[op](op);
    if (opcode_arg_base == moved_arg_base) {
        opcode_base = reinterpret_cast<uint8_t *>(uintptr_t(opcode_base) - shift);
        opcode_arg_base = reinterpret_cast<uint8_t *>(uintptr_t(opcode_arg_base) - shift);
    }
    fetch_hi = 0;  // the next instruction finds its window again
    return more;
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
    // The base may have been set for other memory since the last run.
    if (opcode_base != m68k::fetch_window_base)
        m68k::fetch_hi = 0;
    if (!R.halted) {
        if (R.int_level & 7)
            check_interrupts();
        if (m68k_icount >= 0 && !R.halted) {
            for (;;) {
                if (R.pc >= m68k::fetch_hi) [[unlikely]] {
                    if (!m68k::run_outside_window())
                        break;
                    continue;
                }
                const uint32_t op = fetch16();
                if (!m68000_dispatch[op](op))
                    break;
            }
        }
    }
    run_exit();
}
