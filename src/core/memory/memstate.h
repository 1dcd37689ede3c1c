// Memory state registration: works out from a machine's memory maps which
// stretches of each CPU's program space are RAM, and registers them (and the
// memory behind every bank a map names) with the save-state registry.
#pragma once
#include <cstdint>
#include <vector>

// RamRange.flags: a read half (bits 0-7) and a write half (bits 8-15).
inline constexpr uint32_t RAM_READ_RAM    = 0x001;
inline constexpr uint32_t RAM_READ_OTHER  = 0x002;
inline constexpr uint32_t RAM_WRITE_RAM   = 0x100;
inline constexpr uint32_t RAM_WRITE_OTHER = 0x200;

// One stretch of a program space with one classification; a list of them is
// disjoint and sorted by address.
struct RamRange {
    uint32_t start;
    uint32_t end;    // inclusive
    uint32_t flags;
};

constexpr bool ram_range_is_ram(const RamRange &r) { return (r.flags & (RAM_READ_RAM | RAM_WRITE_RAM)) != 0; }

// Classifies [start, end] with flags: the uncovered parts become new ranges,
// ranges reaching across either end are split there, and every range inside
// takes the halves of flags that are set.
void ram_range_add(std::vector<RamRange> &list, uint32_t start, uint32_t end, uint32_t flags);

// ---- the seam to the memory system ---------------------------------------------
// A program-map row as the classification needs it: marker rows left out,
// in map order.
inline constexpr uint32_t RAM_ROW_FUNCTION = 32;  // `handler` of a row naming a handler function

struct RamMapRow {
    uint32_t start;
    uint32_t end;
    uint32_t handler;   // a built-in number 0-31, or RAM_ROW_FUNCTION
    bool has_base;      // write rows: the row stores its base pointer
};

// One CPU's program space.
struct RamCpuSpace {
    unsigned address_bits;
    unsigned data_bits;          // 8, 16 or 32; any other width gets no entries
    uint32_t region_length;      // bytes of the CPU's program region
    std::vector<RamMapRow> read;
    std::vector<RamMapRow> write;
};

// Where the memory behind the entries lies: the memory system answers, and
// an entry is never registered over more bytes than the block it starts in.
struct RamMemoryInfo {
    // The host address behind a program address of a CPU (as memory_find_base)
    // and the bytes of its block from there on; null and 0 where there is none.
    uint8_t *(*locate)(int cpu, uint32_t address, uint64_t *available);
    // The bytes of known memory (a region or a block) from a host address on;
    // 0 when it lies in none.
    uint64_t (*extent)(const uint8_t *host);
};

// The RAM ranges of one space, merged into maximal runs; records into
// bank_size / bank_cpu (indexed 1-24) every bank the maps name.
std::vector<RamRange> ram_runs_of_space(int cpu, const RamCpuSpace &space, uint32_t bank_size[25], int bank_cpu[25]);

// Registers every RAM run of every CPU ("memory", instance the CPU) and then
// every bank a map names ("bank", instance the bank, entry "ram").
void register_ram_and_banks(const std::vector<RamCpuSpace> &cpus, const RamMemoryInfo &memory);

// One RAM run of a CPU as a "memory" entry named "%08x-%08x", in units of the
// CPU's data width.
void register_ram_range(int cpu, unsigned data_bits, uint32_t start, uint32_t end, uint8_t *memory);

// ---- bank selection ------------------------------------------------------------
// Bank latches are board state: a board registers its latch here (module
// STATE_LATE_MODULE, instance the bank, entry "bank latch"), and after a load
// the bank is switched again to base_of(latch) with cpu_setbank. base_of
// takes any value a file may hold and bounds it as the board's bank write
// does; null leaves the bank as it is (a region with no bank to show).
using bank_base_func = uint8_t *(*)(int latch);

void memstate_register_bank_latch(int bank, int *latch, bank_base_func base_of);
// Forgets every latch (a new machine); registers the post-load function that
// re-applies them.
void memstate_reset_bank_latches();
