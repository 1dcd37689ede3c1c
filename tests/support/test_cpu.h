// A scripted processor core for tests of everything that sits above the CPU
// interface: it runs pseudo-instructions of a fixed cycle count, honours the
// icount contract, calls hooks at given cycle counts, logs its interrupt-line
// changes and can take an interrupt through the acknowledge callback.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "core/scheduling/cpuintrf.h"

// The live state the core keeps and swaps through get/set_context.
struct TestCpuState {
    int id;                       // processor number it was created as
    uint32_t pc;                  // advances by 1 per pseudo-instruction
    uint32_t sp;
    uint64_t cycles;              // cycles run since reset
    int instruction_cycles;       // k: cycles of every pseudo-instruction
    int irq_state[9];             // lines 0-7, [8] the NMI
    irq_ack_callback callback;
    int resets;
    const void *reset_param;
};

struct TestCpuLineChange {
    int cpu;
    int line;
    int state;
};

struct TestCpuAccept {
    int cpu;
    int line;
    int vector;
};

// Everything the tests can script and observe.
struct TestCpuWorld {
    int icount;                                   // the core's cycle counter
    int default_instruction_cycles = 4;           // k given to new processors
    std::vector<TestCpuLineChange> line_log;      // every set_irq_line call
    std::vector<TestCpuAccept> accept_log;        // every taken interrupt
    std::vector<int> burn_log;                    // every burn call
    std::vector<std::pair<int, int>> execute_log; // (cpu, cycles asked)
    struct Hook {
        int cpu;
        uint64_t at_cycle;                        // fires in the instruction that reaches it
        std::function<void()> action;
        bool fired;
    };
    std::vector<Hook> hooks;
    bool accept_on_assert = false;                // take an asserted line at the next instruction
};

extern TestCpuWorld test_cpu_world;

// Clears the world (logs, hooks) and sets the instruction length.
void test_cpu_reset_world(int instruction_cycles = 4);

// Adds a hook that runs when processor cpu has run at least at_cycle cycles.
void test_cpu_at(int cpu, uint64_t at_cycle, std::function<void()> action);

// Takes an interrupt on the live state: calls the acknowledge callback with
// line and logs the vector it returns.
int test_cpu_accept(int line);

// The live state (of whichever processor owns the core).
TestCpuState &test_cpu_live();

// A row for the given CPU type: the type's constants from the table with the
// test core's functions; with_burn chooses whether the row has a burn.
CpuInterface test_cpu_row(int cputype, bool with_burn = true);

// Installs the test core into a row of the table and restores the old row
// when it goes out of scope.
class ScopedTestCpu {
public:
    explicit ScopedTestCpu(int cputype, bool with_burn = true);
    ~ScopedTestCpu();
    ScopedTestCpu(const ScopedTestCpu &) = delete;
    ScopedTestCpu &operator=(const ScopedTestCpu &) = delete;

private:
    int type_;
    CpuInterface saved_;
};
