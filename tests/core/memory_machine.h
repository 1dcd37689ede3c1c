// A small machine for memory-system tests: up to a few CPUs run by the
// scripted test core, each with its program region and its maps, built with
// memory_init and torn down again.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/driver.h"
#include "core/memory/memaccess.h"
#include "core/memory/memmap.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuintrf.h"
#include "support/test_cpu.h"

// Builds a map at run time: the start marker, the rows, the end row.
template <class Row>
struct MapBuilder {
    std::vector<Row> rows;
    explicit MapBuilder(uint32_t flags) { rows.push_back(Row{MEMPORT_MARKER, flags, MAP_NOP}); }
    MapBuilder &add(const Row &row)
    {
        rows.push_back(row);
        return *this;
    }
    const Row *done()
    {
        rows.push_back(Row{MEMPORT_MARKER, 0, MAP_NOP});
        return rows.data();
    }
};

constexpr uint32_t width_flag(int dbits) { return dbits == 8 ? MEMPORT_WIDTH_8 : dbits == 16 ? MEMPORT_WIDTH_16 : MEMPORT_WIDTH_32; }
constexpr uint32_t mem_read_flags(int dbits) { return MEMPORT_DIRECTION_READ | MEMPORT_TYPE_MEM | width_flag(dbits); }
constexpr uint32_t mem_write_flags(int dbits) { return MEMPORT_DIRECTION_WRITE | MEMPORT_TYPE_MEM | width_flag(dbits); }
constexpr uint32_t port_read_flags(int dbits) { return MEMPORT_DIRECTION_READ | MEMPORT_TYPE_IO | width_flag(dbits); }
constexpr uint32_t port_write_flags(int dbits) { return MEMPORT_DIRECTION_WRITE | MEMPORT_TYPE_IO | width_flag(dbits); }

// The bus of a CPU type that tests configure freely: the 68020 row, given the
// accessors and width of the member under test.
struct BusRow {
    int databus_width;
    unsigned endianess;
    data8_t (*read_byte)(offs_t);
    void (*write_byte)(offs_t, data8_t);
    void (*set_op_base)(offs_t);
};

class MemoryMachine {
public:
    MemoryMachine()
        : z80_(CPU_Z80), m68k_(CPU_M68000), custom_(CPU_M68020)
    {
        test_cpu_reset_world();
        std::memset(&spec_, 0, sizeof spec_);
        game_ = GameDriver{};
        game_.name = "memtest";
        game_.clone_of = &empty_driver;
        game_.drv = &spec_;
        Machine->gamedrv = &game_;
        Machine->drv = &spec_;
    }
    ~MemoryMachine()
    {
        while (pushed_-- > 0)
            cpuintrf_pop_context();
        memory_shutdown();
        for (int i = 0; i < MAX_MEMORY_REGIONS; i++)
            free_memory_region(i);
        cpuintrf_init();
        Machine->drv = nullptr;
        Machine->gamedrv = nullptr;
    }
    MemoryMachine(const MemoryMachine &) = delete;
    MemoryMachine &operator=(const MemoryMachine &) = delete;

    // Makes the 68020 row a CPU of the given bus.
    void configure_bus(const BusRow &bus)
    {
        CpuInterface row = test_cpu_row(CPU_M68020);
        row.databus_width = bus.databus_width;
        row.endianess = bus.endianess;
        row.read_byte = bus.read_byte;
        row.write_byte = bus.write_byte;
        row.set_op_base = bus.set_op_base;
        cpuintrf_install_row(row);
    }

    // Adds a CPU with a program region of region_length bytes (0: none).
    int add_cpu(uint32_t cpu_type, uint32_t region_length, const MemReadRow *rmap, const MemWriteRow *wmap,
                const PortReadRow *prmap = nullptr, const PortWriteRow *pwmap = nullptr)
    {
        const int n = ncpu_++;
        spec_.cpu[n] = BoardCpu{};
        spec_.cpu[n].cpu_type = cpu_type;
        spec_.cpu[n].cpu_clock = 1000000;
        spec_.cpu[n].memory_read = rmap;
        spec_.cpu[n].memory_write = wmap;
        spec_.cpu[n].port_read = prmap;
        spec_.cpu[n].port_write = pwmap;
        if (region_length) {
            EXPECT_EQ(new_memory_region(REGION_CPU1 + n, region_length, 0), 0);
        }
        return n;
    }

    // Creates the CPUs and builds the memory system; memory_init's result.
    int build()
    {
        cpuintrf_init();
        for (int i = 0; i < ncpu_; i++)
            EXPECT_EQ(cpuintrf_init_cpu(i, int(spec_.cpu[i].cpu_type & ~CPU_FLAGS_MASK)), 0);
        return memory_init();
    }

    // Makes cpu the active one (context switch through the CPU interface).
    void activate(int cpu, unsigned pc = 0x1234)
    {
        cpunum_set_reg(cpu, REG_PC, pc);
        cpuintrf_push_context(cpu);
        pushed_++;
    }

    uint8_t *region(int cpu) { return memory_region(REGION_CPU1 + cpu); }

private:
    ScopedTestCpu z80_, m68k_, custom_;
    BoardSpec spec_;
    GameDriver game_;
    int ncpu_ = 0;
    int pushed_ = 0;
};
