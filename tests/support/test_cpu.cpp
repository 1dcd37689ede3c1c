// The scripted test core.
#include "support/test_cpu.h"

#include <cstdio>
#include <cstring>

// Simulates a processor that only counts: each pseudo-instruction adds one to pc and a fixed
// number of cycles, then runs the hooks that have come due. The CPU interface reaches the tc_
// functions through the row that test_cpu_row builds. Processors share the single live state,
// swapped by the context functions, while scripts, logs and icount stay in this world object.
// Reset the world before adding hooks or initialising processors, because that clears both.
TestCpuWorld test_cpu_world;

namespace {

TestCpuState live;

void run_hooks()
{
    for (auto &hook : test_cpu_world.hooks)
        if (!hook.fired && hook.cpu == live.id && live.cycles >= hook.at_cycle) {
            hook.fired = true;
            hook.action();
        }
}

void tc_init()
{
    live = TestCpuState{};
    live.id = activecpu;
    live.instruction_cycles = test_cpu_world.default_instruction_cycles;
}

void tc_reset(const void *param)
{
    // Identity, instruction length and the reset count survive a reset. The interrupt callback
    // does not, so until it is set again accepted interrupts log vector -1.
    const int id = live.id;
    const int k = live.instruction_cycles;
    const int resets = live.resets;
    live = TestCpuState{};
    live.id = id;
    live.instruction_cycles = k;
    live.resets = resets + 1;
    live.reset_param = param;
}

void tc_exit() {}

int tc_execute(int cycles)
{
    test_cpu_world.execute_log.emplace_back(live.id, cycles);
    int &icount = test_cpu_world.icount;
    icount = cycles;
    while (icount > 0) {
        // The lowest asserted line wins and at most one is taken per instruction; slot 8, the NMI,
        // is not scanned. Nothing here clears the line, so it is taken again at each instruction
        // until something lowers it.
        if (test_cpu_world.accept_on_assert)
            for (int line = 0; line < 8; line++)
                if (live.irq_state[line]) {
                    test_cpu_accept(line);
                    break;
                }
        live.pc++;
        live.cycles += live.instruction_cycles;
        icount -= live.instruction_cycles;
        run_hooks();
    }
    // The last instruction always completes, so the result can exceed the request: 10 cycles at 4
    // each leave icount at -2 and return 12.
    return cycles - icount;
}

void tc_burn(int cycles)
{
    test_cpu_world.burn_log.push_back(cycles);
    // Burned cycles leave live.cycles and pc alone, so they bring no hook closer.
    test_cpu_world.icount -= cycles;
}

unsigned tc_get_context(void *buffer)
{
    if (buffer)
        std::memcpy(buffer, &live, sizeof live);
    return sizeof live;
}

void tc_set_context(const void *buffer)
{
    if (buffer)
        std::memcpy(&live, buffer, sizeof live);
}

unsigned tc_get_reg(int id)
{
    switch (id) {
    case REG_PC:
    case REG_PREVIOUSPC: return live.pc;
    case REG_SP: return live.sp;
    case 1: return live.pc;
    case 2: return live.sp;
    case 3: return unsigned(live.cycles);
    }
    return 0;
}

void tc_set_reg(int id, unsigned value)
{
    switch (id) {
    case REG_PC:
    case 1: live.pc = value; break;
    case REG_SP:
    case 2: live.sp = value; break;
    }
}

void tc_set_irq_line(int line, int state)
{
    test_cpu_world.line_log.push_back({live.id, line, state});
    const int slot = line == 127 ? 8 : line;
    if (slot >= 0 && slot < 9)
        live.irq_state[slot] = state;
}

void tc_set_irq_callback(irq_ack_callback callback) { live.callback = callback; }

// Register layout: PC, SP, then the cycle count on a new line.
const signed char layout[] = {1, 2, -1, 3, 0};

const char *tc_info(const void *context, int query)
{
    static char buffer[4][32];
    static int which;
    const TestCpuState &s = context ? *static_cast<const TestCpuState *>(context) : live;
    // Four buffers in rotation let a caller hold four register strings at once; a fifth overwrites
    // the oldest.
    char *out = buffer[which = (which + 1) % 4];
    switch (query) {
    case CPU_INFO_REG + 1: std::snprintf(out, 32, "PC:%04X", s.pc); return out;
    case CPU_INFO_REG + 2: std::snprintf(out, 32, "SP:%04X", s.sp); return out;
    case CPU_INFO_REG + 3: std::snprintf(out, 32, "CY:%llu", (unsigned long long)s.cycles); return out;
    case CPU_INFO_FLAGS: return "--";
    case CPU_INFO_NAME: return "Test";
    case CPU_INFO_FAMILY: return "Test CPU";
    case CPU_INFO_VERSION: return "1.0";
    case CPU_INFO_FILE: return "tests/support/test_cpu";
    case CPU_INFO_CREDITS: return "test core";
    case CPU_INFO_REG_LAYOUT: return reinterpret_cast<const char *>(layout);
    case CPU_INFO_WIN_LAYOUT: return reinterpret_cast<const char *>(layout);
    }
    return "";
}

unsigned tc_dasm(char *buffer, unsigned pc)
{
    std::sprintf(buffer, "step %u", pc);
    return 1;
}

}  // namespace

void test_cpu_reset_world(int instruction_cycles)
{
    test_cpu_world = TestCpuWorld{};
    test_cpu_world.default_instruction_cycles = instruction_cycles;
    // This leaves instruction_cycles at 0, with which icount would not fall in tc_execute, so
    // tc_init has to run first.
    live = TestCpuState{};
}

void test_cpu_at(int cpu, uint64_t at_cycle, std::function<void()> action)
{
    test_cpu_world.hooks.push_back({cpu, at_cycle, std::move(action), false});
}

int test_cpu_accept(int line)
{
    const int vector = live.callback ? live.callback(line) : -1;
    test_cpu_world.accept_log.push_back({live.id, line, vector});
    return vector;
}

TestCpuState &test_cpu_live() { return live; }

CpuInterface test_cpu_row(int cputype, bool with_burn)
{
    CpuInterface row = cpuintrf[cputype];
    row.init = tc_init;
    row.reset = tc_reset;
    row.exit_cpu = tc_exit;
    row.execute = tc_execute;
    row.burn = with_burn ? tc_burn : nullptr;
    row.get_context = tc_get_context;
    row.set_context = tc_set_context;
    row.get_reg = tc_get_reg;
    row.set_reg = tc_set_reg;
    row.set_irq_line = tc_set_irq_line;
    row.set_irq_callback = tc_set_irq_callback;
    row.info = tc_info;
    row.dasm = tc_dasm;
    row.icount = &test_cpu_world.icount;
    return row;
}

ScopedTestCpu::ScopedTestCpu(int cputype, bool with_burn) : type_(cputype), saved_(cpuintrf[cputype])
{
    cpuintrf_install_row(test_cpu_row(cputype, with_burn));
}

ScopedTestCpu::~ScopedTestCpu() { cpuintrf[type_] = saved_; }
