// Dispatch speed of the 68000 core: runs cross-compiled C programs (the
// conformance programs) on a flat memory and reports emulated instructions
// and emulated cycles per second of host time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "cpu/m68000/m68000.h"
#include "support/m68k_flat_memory.h"

namespace {

constexpr uint32_t LOAD_ADDRESS = 0x1000;

struct Loaded {
    uint32_t start = 0, done = 0;
    bool ok = false;
};

Loaded load_program(const std::string &name)
{
    Loaded l;
    const std::string base = std::string(M68K_PROGRAM_DIR) + "/" + name;
    const auto image = flatmem::read_file(base + ".bin");
    if (image.empty())
        return l;
    if (FILE *f = std::fopen((base + ".sym").c_str(), "r")) {
        char line[512], kind[8], sym[400];
        unsigned addr;
        while (std::fgets(line, sizeof line, f)) {
            if (std::sscanf(line, "%x %7s %399s", &addr, kind, sym) != 3) continue;
            if (std::string(sym) == "_start") l.start = addr;
            if (std::string(sym) == "_done") l.done = addr;
        }
        std::fclose(f);
    }
    flatmem::load(LOAD_ADDRESS, image);
    flatmem::poke32(0, 0x100000);
    flatmem::poke32(4, l.start);
    l.ok = l.start && l.done;
    return l;
}

// Runs the program from reset to its end loop; counts instructions one step
// at a time when asked (slow), else runs in large slices.
uint64_t run_program(const Loaded &l, bool count_instructions, uint64_t *cycles)
{
    m68000_reset(nullptr);
    uint64_t instructions = 0, total = 0;
    while (m68000_regs.pc != l.done) {
        if (count_instructions) {
            total += m68000_execute(1);
            instructions++;
        } else {
            total += m68000_execute(200000);
        }
    }
    *cycles = total;
    return instructions;
}

void BM_m68000_program(benchmark::State &state, const char *name)
{
    flatmem::Installed mem;
    const Loaded l = load_program(name);
    if (!l.ok) {
        state.SkipWithError("program image not built");
        return;
    }
    uint64_t cycles = 0;
    const uint64_t instructions = run_program(l, true, &cycles);
    uint64_t total_cycles = 0;
    for (auto _ : state) {
        uint64_t c;
        run_program(l, false, &c);
        total_cycles += c;
    }
    state.SetItemsProcessed(int64_t(instructions * state.iterations()));
    state.counters["instructions/s"] = benchmark::Counter(double(instructions * state.iterations()), benchmark::Counter::kIsRate);
    // Emulated clock: cycles per second of host time (2.3G/s reads as 2,300 MHz).
    state.counters["emulated cycles/s"] = benchmark::Counter(double(total_cycles), benchmark::Counter::kIsRate);
    state.counters["instructions"] = double(instructions);
}

BENCHMARK_CAPTURE(BM_m68000_program, crc32, "crc32")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_m68000_program, sort, "sort")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_m68000_program, interp, "interp")->Unit(benchmark::kMillisecond);

}  // namespace
