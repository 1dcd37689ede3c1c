// Cost of the memory accessors on their hot paths: RAM and ROM served inline,
// a sparse RAM bank, and a handler-mapped range, on the 68000 and Z80 buses.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "core/driver.h"
#include "core/memory/memory.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuintrf.h"

namespace {

// A processor row with a context, so that the CPU interface creates it; the
// benchmark never runs it.
uint8_t bench_context[16];
// With a null buffer it only reports the size of the context; otherwise it copies the context out
// as well.
unsigned bench_get_context(void *buffer)
{
    if (buffer)
        std::memcpy(buffer, bench_context, sizeof bench_context);
    return sizeof bench_context;
}
// Nothing is restored, as no instruction ever runs on these processors.
void bench_set_context(const void *) {}
void bench_init() {}

// The handlers do next to no work, so the handler benchmarks measure the cost of reaching them.
data16_t io16(offs_t offset, data16_t) { return data16_t(offset); }
data8_t io8(offs_t offset) { return data8_t(offset); }

// The benchmarks below depend on these ranges: ROM in the first 1 MB, a handler over 0x200 bytes,
// and RAM in the top 64 KB.
MEMORY_READ16_START(m68k_read)
    {0x000000, 0x0fffff, MAP_ROM},
    {0x800000, 0x8001ff, io16},
    {0xff0000, 0xffffff, MAP_RAM},
MEMORY_END
MEMORY_WRITE16_START(m68k_write)
    {0x000000, 0x0fffff, MAP_ROM},
    {0xff0000, 0xffffff, MAP_RAM},
MEMORY_END
MEMORY_READ_START(z80_read)
    {0x0000, 0x7fff, MAP_ROM},
    {0xc000, 0xdfff, MAP_RAM},
    {0xe000, 0xe0ff, io8},
MEMORY_END
MEMORY_WRITE_START(z80_write)
    {0xc000, 0xdfff, MAP_RAM},
MEMORY_END

BoardSpec board;

// Builds the machine once, from the constructor of a global object, and all benchmarks share it.
// The board and the regions are in place before memory_init, which comes last.
struct Machine2 {
    Machine2()
    {
        for (int type : {CPU_Z80, CPU_M68000}) {
            // Works on a copy of the existing row and replaces three functions, so the other
            // properties of the processor stay as they were.
            CpuInterface row = cpuintrf[type];
            row.init = bench_init;
            row.get_context = bench_get_context;
            row.set_context = bench_set_context;
            cpuintrf_install_row(row);
        }
        board.cpu[0].cpu_type = CPU_M68000;
        board.cpu[0].memory_read = m68k_read;
        board.cpu[0].memory_write = m68k_write;
        board.cpu[1].cpu_type = CPU_Z80;
        board.cpu[1].memory_read = z80_read;
        board.cpu[1].memory_write = z80_write;
        Machine->drv = &board;
        // The first region is exactly as long as the 68000's ROM range; the second spans the Z80's
        // whole 64 KB address space.
        new_memory_region(REGION_CPU1, 0x100000, 0);
        new_memory_region(REGION_CPU2, 0x10000, 0);
        cpuintrf_init();
        cpuintrf_init_cpu(0, CPU_M68000);
        cpuintrf_init_cpu(1, CPU_Z80);
        // Stops the program, as no timing would mean anything without a memory map.
        if (!memory_init())
            std::abort();
    }
} machine2;

// Addresses walk a 4 KB window so that the accesses stay in the cache, as a
// program's working set mostly does.
template <class F>
void walk(benchmark::State &state, int cpu, offs_t base, offs_t step, F access, offs_t window = 0xfff)
{
    // Selects whose map the accessors use: 0 is the 68000 and 1 the Z80. It must come before the
    // first access.
    memory_set_context(cpu);
    offs_t a = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(access(base + a));
        // The window has to be a power of two less one for the mask to wrap it: with step 2, 0xffe
        // is followed by 0. An even step from an even base also keeps word accesses aligned.
        a = (a + step) & window;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_readmem24bew_word_rom(benchmark::State &s) { walk(s, 0, 0x001000, 2, cpu_readmem24bew_word); }
void BM_readmem24bew_word_ram_bank(benchmark::State &s) { walk(s, 0, 0xff0000, 2, cpu_readmem24bew_word); }
void BM_readmem24bew_byte_rom(benchmark::State &s) { walk(s, 0, 0x001000, 1, cpu_readmem24bew); }
// The window shrinks to the 0x200 bytes of the handler; the default one would run past 0x8001ff
// into unmapped addresses.
void BM_readmem24bew_word_handler(benchmark::State &s) { walk(s, 0, 0x800000, 2, cpu_readmem24bew_word, 0x1ff); }
void BM_writemem24bew_word_ram_bank(benchmark::State &s)
{
    // The write returns nothing, so the lambda supplies a value for walk to hand to DoNotOptimize.
    walk(s, 0, 0xff0000, 2, [](offs_t a) {
        cpu_writemem24bew_word(a, data16_t(a));
        return 0;
    });
}
void BM_readmem16_rom(benchmark::State &s) { walk(s, 1, 0x1000, 1, cpu_readmem16); }
void BM_readmem16_ram(benchmark::State &s) { walk(s, 1, 0xc000, 1, cpu_readmem16); }
// The handler here covers 0xe000 to 0xe0ff, hence a window of 0x100 bytes.
void BM_readmem16_handler(benchmark::State &s) { walk(s, 1, 0xe000, 1, cpu_readmem16, 0xff); }

BENCHMARK(BM_readmem24bew_word_rom);
BENCHMARK(BM_readmem24bew_word_ram_bank);
BENCHMARK(BM_readmem24bew_byte_rom);
BENCHMARK(BM_readmem24bew_word_handler);
BENCHMARK(BM_writemem24bew_word_ram_bank);
BENCHMARK(BM_readmem16_rom);
BENCHMARK(BM_readmem16_ram);
BENCHMARK(BM_readmem16_handler);

}  // namespace
