// Read-only views of the built memory system, for tests, tools and the
// save-state registration: lookup entries, geometry, banks and the blocks of
// memory outside the program regions.
#pragma once
#include "core/memory/memory.h"

struct MemSpaceInfo {
    bool built;
    int abits;
    int dbits;
    offs_t mask;
    MemGeometry geo;
    int read_subtables;       // in use
    int read_subtable_alloc;  // room in the block
    int write_subtables;
    int write_subtable_alloc;
};

struct MemBankInfo {
    bool used;
    int cpunum;               // 0xff when a map names the bank
    offs_t base;
    offs_t readoffset;
    offs_t writeoffset;
};

struct MemExtInfo {
    offs_t start;
    offs_t end;
    int region;
    uint8_t *data;
};

// The lookup entry (handler number) of an address; -1 when the CPU has no
// memory system.
int memory_lookup_entry(int cpu, bool port, bool write, offs_t address);
MemSpaceInfo memory_space_info(int cpu, bool port);
// Calls visit for every maximal range of one entry, in address order.
void memory_walk_ranges(int cpu, bool port, bool write, void (*visit)(offs_t start, offs_t end, int entry, void *user),
                        void *user);
// The offset a handler number's table entry subtracts.
offs_t memory_handler_offset(int cpu, bool port, bool write, int entry);
MemBankInfo memory_bank_info(int bank);
// Copies up to max blocks; returns how many there are.
int memory_ext_blocks(MemExtInfo *out, int max);

// The host address behind a program address (as memory_find_base) and, in
// *available, the bytes of its block (the region or a block outside it) from
// there on; null and 0 where no memory lies.
uint8_t *memory_find_base_extent(int cpu, offs_t address, uint64_t *available);
// The bytes of known memory (a program region, a block outside the regions or
// a board's block) from a host address on; 0 when it lies in none.
uint64_t memory_host_extent(const uint8_t *host);
