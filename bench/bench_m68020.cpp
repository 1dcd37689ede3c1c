// Dispatch speed of the 68000-family core of CPU_M68020: runs assembled
// programs on a flat 32-bit bus (one of moves and branches, a tight
// arithmetic and branch loop, one of arithmetic, logic, shifts and bit
// operations), on the 68000 and the 68020 models, and reports emulated
// instructions and cycles per second.
#include <benchmark/benchmark.h>

#include <cstring>

#include "core/state.h"
#include "support/m68k_flat_memory32.h"
#include "tests/cpu/program_image.h"

namespace {

using namespace m68020test;

void BM_m68020_program(benchmark::State &state, const char *name, unsigned model)
{
    const ProgramImage &p = program_image(M68020_PROGRAM_DIR, name);
    if (p.image.empty() || !p.symbols.count("done")) {
        state.SkipWithError("program image not built");
        return;
    }
    const uint32_t done = p.symbols.at("done");
    std::memset(bytes().data(), 0, bytes().size());
    for (size_t i = 0; i < p.image.size(); i++)
        poke8(LOAD_ADDRESS + uint32_t(i), p.image[i]);
    poke32(0, RESET_SSP);
    poke32(4, LOAD_ADDRESS);
    opcode_base = bytes().data();
    mem_amask = SIZE - 1;
    cur_mrhard = nullptr;
    recording = false;
    state_save_reset();
    m68k_cpu = M68kContext{};
    m68020_init();
    state_save_reset();
    m68k_memory = flat_interface();
    m68k_set_cpu_type(model);

    // One counted run for the number of instructions.
    m68k_pulse_reset();
    uint64_t instructions = 0;
    while (m68k_cpu.pc != done) {
        m68k_execute(1);
        instructions++;
    }
    uint64_t cycles = 0;
    for (auto _ : state) {
        m68k_pulse_reset();
        while (m68k_cpu.pc != done)
            cycles += uint64_t(m68k_execute(200000));
    }
    state.SetItemsProcessed(int64_t(instructions * state.iterations()));
    state.counters["instructions/s"] = benchmark::Counter(double(instructions * state.iterations()), benchmark::Counter::kIsRate);
    state.counters["emulated cycles/s"] = benchmark::Counter(double(cycles), benchmark::Counter::kIsRate);
    state.counters["instructions"] = double(instructions);
}

BENCHMARK_CAPTURE(BM_m68020_program, model_68000, "busy", M68K_CPU_TYPE_68000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_m68020_program, model_68020, "busy", M68K_CPU_TYPE_68020)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_m68020_program, loop_68000, "loop", M68K_CPU_TYPE_68000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_m68020_program, loop_68020, "loop", M68K_CPU_TYPE_68020)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_m68020_program, arith_68000, "arith_68000", M68K_CPU_TYPE_68000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_m68020_program, arith_68020, "arith_68000", M68K_CPU_TYPE_68020)->Unit(benchmark::kMicrosecond);

}  // namespace
