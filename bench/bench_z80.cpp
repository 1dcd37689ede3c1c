// Speed of the Z80 core on a fixed slice of the documented-flags exerciser
// (the first 200 million T-states after its start), on a flat 64 KB memory:
// emulated instructions and T-states per second of host time.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cpu/z80/z80.h"

namespace {

uint8_t ram[0x10000];
uint8_t pages[0x1000];

data8_t rd(offs_t a) { return ram[a & 0xffff]; }
void wr(offs_t a, data8_t v) { ram[a & 0xffff] = v; }
data8_t in(offs_t) { return 0xff; }
void out(offs_t, data8_t) {}   // the exerciser's console output goes nowhere
void opbase(offs_t) {}

constexpr int64_t SLICE_CYCLES = 200'000'000;

bool load_exerciser()
{
    const char *dir = std::getenv("KIZO_TESTDATA");
    std::string path = std::string(dir ? dir : KIZO_TESTDATA) + "/z80-exerciser/zexdoc.com";
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (image.empty())
        return false;
    std::memset(ram, 0, sizeof(ram));
    std::memcpy(ram + 0x100, image.data(), std::min<size_t>(image.size(), 0x10000 - 0x100));
    const uint8_t bdos[] = {0xc3, 0x00, 0xf0};      // JP 0xF000
    const uint8_t trap[] = {0xd3, 0xff, 0xc9};      // OUT (0xFF),A; RET
    std::memcpy(ram + 5, bdos, sizeof(bdos));
    std::memcpy(ram + 0xf000, trap, sizeof(trap));
    ram[0] = 0x76;
    opcode_base = opcode_arg_base = ram;
    mem_amask = 0xffff;
    opcode_entry = 0;
    cur_mrhard = pages;
    z80_bus = {rd, wr, in, out, opbase};
    z80_reset(nullptr);
    z80_set_reg(Z80_PC, 0x100);
    z80_set_reg(Z80_SP, 0xf000);
    return true;
}

// Instructions in the slice, counted once by running it one pass of the run
// loop at a time (an EI and the instruction it shadows count as one).
int64_t instructions_in_slice()
{
    static int64_t count = -1;
    if (count < 0 && load_exerciser()) {
        count = 0;
        for (int64_t cycles = 0; cycles < SLICE_CYCLES; count++)
            cycles += z80_execute(1);
    }
    return count;
}

void BM_Z80_Exerciser(benchmark::State &state)
{
    const int64_t instructions = instructions_in_slice();
    if (instructions <= 0) {
        state.SkipWithError("zexdoc.com not found (set KIZO_TESTDATA)");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        load_exerciser();
        state.ResumeTiming();
        for (int64_t cycles = 0; cycles < SLICE_CYCLES;)
            cycles += z80_execute(100000);
    }
    state.counters["instructions/s"] =
        benchmark::Counter(double(instructions), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["T-states/s"] =
        benchmark::Counter(double(SLICE_CYCLES), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Z80_Exerciser)->Unit(benchmark::kMillisecond);

}  // namespace
