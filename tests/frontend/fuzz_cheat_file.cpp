// Fuzz target for the cheat-file reader: every input is read as a cheat file
// of a fixed two-CPU machine, then every sub-cheat that writes the memory
// region or the write map is applied and every cheat written out again, so
// that an address, CPU number or line the reader let through lands in
// memory the sanitizers watch.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/driver.h"
#include "core/memory/memory.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuintrf.h"
#include "frontend/cheat.h"
#include "support/test_cpu.h"

// The front end without games: an empty game list.
const GameDriver *const drivers[] = {nullptr};

namespace {

uint8_t *row_memory;
uint8_t row_buffer[0x100];
uint8_t *never_set;  // a base slot the memory system never filled

void handler_w(offs_t, data8_t) {}

MEMORY_WRITE_START(fuzz_write)
    {0x0000, 0x00ff, MAP_RAM, &row_memory},
    {0x0100, 0x01ff, handler_w, &never_set},
    {0x0200, 0x02ff, handler_w},
MEMORY_END

struct FuzzMachine {
    BoardSpec board{};
    GameDriver game{};
    FuzzMachine()
    {
        board.cpu[0].cpu_type = CPU_Z80;
        board.cpu[0].memory_write = fuzz_write;
        board.cpu[1].cpu_type = CPU_M68000;
        board.frames_per_second = 60;
        game.name = "fz";
        game.clone_of = &empty_driver;
        game.drv = &board;
        Machine->gamedrv = &game;
        Machine->drv = &board;
        Machine->uifontheight = 8;
        static ScopedTestCpu z80(CPU_Z80), m68k(CPU_M68000);
        cpuintrf_init();
        cpuintrf_init_cpu(0, CPU_Z80);
        cpuintrf_init_cpu(1, CPU_M68000);
        new_memory_region(REGION_CPU1, 0x300, 0);
        new_memory_region(REGION_CPU2, 0x80, 0);
        row_memory = row_buffer;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzMachine machine;
    cheat_table.clear();
    cheat_active_count = 0;
    cheat_read_lines(reinterpret_cast<const char *>(data), size);
    for (int i = 0; i < int(cheat_table.size()); i++) {
        for (const SubCheat &sub : cheat_table[i].subs)
            if (sub.flags & SUB_DIRECT)
                cheat_write_byte(sub, cheat_read_byte(sub) ^ 0x5a);
        cheat_save(i);  // no save file: formats nothing, writes nothing
    }
    return 0;
}
