// Builds the memory system for one of a few sample boards and prints each
// CPU's lookup geometry and the ranges its read, write and port tables hold.
// Usage: memmap_dump [z80 | m68000]   (no argument: all of them)
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "core/driver.h"
#include "core/memory/memmap.h"
#include "core/memory/memory.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuintrf.h"

namespace {

// Feeds small hand-written address maps to the memory system and reads back the lookup tables it
// built. For each chosen Sample, main fills a board, hangs it on Machine, makes the program region
// and starts the CPU interface before memory_init, which needs them in place. dump_space then
// prints each space, with print_range as the callback of memory_walk_ranges and a WalkContext
// telling it which table is being walked. main never executes a CPU, so the stub handlers serve
// only as entries for the tables.
uint8_t context[16];
// A null buffer asks only for the size, which is returned either way.
unsigned get_context(void *buffer)
{
    if (buffer)
        std::memcpy(buffer, context, sizeof context);
    return sizeof context;
}
void set_context(const void *) {}
void init() {}

data8_t latch_r(offs_t) { return 0; }
void latch_w(offs_t, data8_t) {}
data8_t ym_r(offs_t) { return 0; }
void ym_w(offs_t, data8_t) {}
data16_t inputs_r(offs_t, data16_t) { return 0xffff; }
data16_t output_r(offs_t, data16_t) { return 0; }
void output_w(offs_t, data16_t, data16_t) {}

// A sound board: ROM, a bank, RAM, a few chip registers.
MEMORY_READ_START(z80_read)
    {0x0000, 0x7fff, MAP_ROM},
    {0x8000, 0xbfff, MAP_BANK1},
    {0xd000, 0xd7ff, MAP_RAM},
    {0xf001, 0xf001, ym_r},
    {0xf008, 0xf008, latch_r},
MEMORY_END
MEMORY_WRITE_START(z80_write)
    {0xd000, 0xd7ff, MAP_RAM},
    {0xf000, 0xf001, ym_w},
    {0xf004, 0xf004, latch_w},
MEMORY_END
PORT_READ_START(z80_port_read)
    {0x0c, 0x0c, latch_r},
PORT_END

// A main board whose overlapping rows rely on the earlier row winning.
MEMORY_READ16_START(m68k_read)
    {0x000000, 0x1fffff, MAP_ROM},
    {0x800000, 0x800001, inputs_r},
    {0x800176, 0x800177, inputs_r},
    {0x800100, 0x8001ff, output_r},
    {0x900000, 0x92ffff, MAP_RAM},
    {0xff0000, 0xffffff, MAP_RAM},
MEMORY_END
MEMORY_WRITE16_START(m68k_write)
    {0x000000, 0x1fffff, MAP_ROM},
    {0x800100, 0x8001ff, output_w},
    {0x900000, 0x92ffff, MAP_RAM},
    {0xff0000, 0xffffff, MAP_RAM},
MEMORY_END

struct Sample {
    // Compared with the command-line argument as a whole, case included.
    const char *name;
    uint32_t type;
    // Size of REGION_CPU1 in bytes. The 68000's 0x200000 just covers its ROM row 000000-1fffff, so
    // its RAM rows from 900000 up lie beyond the region.
    uint32_t region;
    const MemReadRow *read;
    const MemWriteRow *write;
    // Null when the board has no port map, as for the 68000.
    const PortReadRow *port_read;
};

const Sample samples[] = {
    {"z80", CPU_Z80, 0x10000, z80_read, z80_write, z80_port_read},
    {"m68000", CPU_M68000, 0x200000, m68k_read, m68k_write, nullptr},
};

// Formats into the caller's buffer and returns that same pointer, so the text lasts only as long
// as the buffer. Values that match no MAP_ constant tested here are printed as handler numbers.
const char *entry_name(int entry, char *buffer, size_t size)
{
    if (entry >= MAP_BANK1 && entry <= MAP_BANK24)
        std::snprintf(buffer, size, "bank %d", entry);
    else if (entry == MAP_RAM)
        std::snprintf(buffer, size, "RAM");
    else if (entry == MAP_ROM)
        std::snprintf(buffer, size, "ROM");
    else if (entry == MAP_RAMROM)
        std::snprintf(buffer, size, "RAM/ROM");
    else if (entry == MAP_NOP)
        std::snprintf(buffer, size, "no-op");
    else if (entry == MAP_UNMAP)
        std::snprintf(buffer, size, "unmapped");
    else
        std::snprintf(buffer, size, "handler %d", entry);
    return buffer;
}

struct WalkContext {
    int cpu;
    bool port, write;
};

void print_range(offs_t start, offs_t end, int entry, void *user)
{
    // Unmapped ranges are dropped, so a gap between two printed lines is address space with
    // nothing behind it.
    if (entry == MAP_UNMAP)
        return;
    const auto *w = static_cast<const WalkContext *>(user);
    char name[32];
    std::printf("    %08x-%08x  %-10s", start, end, entry_name(entry, name, sizeof name));
    // Only banks and the handlers numbered from MAP_COUNT up have their offset looked up; RAM, ROM
    // and no-op entries print none.
    if (entry >= MAP_COUNT || (entry >= MAP_BANK1 && entry <= MAP_BANK24))
        std::printf("  offset %08x", memory_handler_offset(w->cpu, w->port, w->write, entry));
    std::printf("\n");
}

void dump_space(int cpu, bool port)
{
    const MemSpaceInfo info = memory_space_info(cpu, port);
    std::printf("  %s space: %d address bits, %d-bit bus, mask %08x\n", port ? "port" : "program", info.abits,
                info.dbits, info.mask);
    // The geometry stores bit counts, so the shift turns them into entry counts: 8 bits would
    // print as 256 entries.
    std::printf("    first level %d entries, subtables of %d entries, first-level shift %d\n", 1 << info.geo.l1bits,
                1 << info.geo.l2bits, info.geo.l1shift);
    std::printf("    subtables: read %d (room for %d), write %d (room for %d)\n", info.read_subtables,
                info.read_subtable_alloc, info.write_subtables, info.write_subtable_alloc);
    for (bool write : {false, true}) {
        std::printf("   %s:\n", write ? "write" : "read");
        // Passed as the user pointer, which print_range casts back to this type.
        WalkContext w{cpu, port, write};
        memory_walk_ranges(cpu, port, write, print_range, &w);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    for (int type : {CPU_Z80, CPU_M68000}) {
        // Works on a copy of the existing row and replaces just three functions, so the bus width
        // and address bits that shape the tables stay those of the CPU type.
        CpuInterface row = cpuintrf[type];
        row.init = init;
        row.get_context = get_context;
        row.set_context = set_context;
        cpuintrf_install_row(row);
    }
    int shown = 0;
    for (const Sample &s : samples) {
        if (argc > 1 && std::strcmp(argv[1], s.name) != 0)
            continue;
        // Static because Machine->drv keeps pointing at it; the assignment below clears it, so
        // nothing of the previous sample's maps carries over.
        static BoardSpec board;
        board = BoardSpec{};
        board.cpu[0].cpu_type = s.type;
        board.cpu[0].memory_read = s.read;
        board.cpu[0].memory_write = s.write;
        board.cpu[0].port_read = s.port_read;
        Machine->drv = &board;
        new_memory_region(REGION_CPU1, s.region, 0);
        cpuintrf_init();
        cpuintrf_init_cpu(0, int(s.type));
        std::printf("%s (program region %u bytes)\n", s.name, s.region);
        if (!memory_init()) {
            std::printf("memory_init failed\n");
            return 1;
        }
        dump_space(0, false);
        dump_space(0, true);
        // Banks are numbered from 1, hence the inclusive upper bound.
        for (int b = 1; b <= MAX_BANKS; b++) {
            const MemBankInfo bank = memory_bank_info(b);
            if (bank.used)
                std::printf("  bank %d: cpu %d, base %08x\n", b, bank.cpunum, bank.base);
        }
        MemExtInfo ext[64];
        const int blocks = memory_ext_blocks(ext, 64);
        // The second test keeps the loop inside ext should the returned count exceed the array.
        for (int i = 0; i < blocks && i < 64; i++)
            std::printf("  memory outside the region: %08x-%08x\n", ext[i].start, ext[i].end);
        // Undone before the next pass, which sets up CPU 0 and REGION_CPU1 again.
        memory_shutdown();
        free_memory_region(REGION_CPU1);
        cpuintrf_init();
        shown++;
    }
    // No sample matched the argument; status 2 sets this apart from the 1 of a failed memory_init.
    if (!shown) {
        std::printf("usage: memmap_dump [z80 | m68000]\n");
        return 2;
    }
    return 0;
}
