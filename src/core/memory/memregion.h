// One memory region of the running machine: ROM images, decoded data and
// work areas live in 32 slots of MachineState.memory_region, found by slot
// number (0-31) or by region type (REGION_CPU1 ...).
#pragma once
#include <cstdint>

inline constexpr int MAX_MEMORY_REGIONS = 32;

struct MemoryRegion {
    uint8_t *base;    // region memory; null marks a free slot
    uint32_t length;  // length in bytes
    uint32_t type;    // region type (REGION_CPU1 ...), for regions made by type
    uint32_t flags;   // region flags, for regions made by type
};

// Region types: numbers above 31 name a kind of region, which takes the first
// free slot.
enum {
    REGION_INVALID = 0x80,
    REGION_CPU1, REGION_CPU2, REGION_CPU3, REGION_CPU4, REGION_CPU5, REGION_CPU6, REGION_CPU7, REGION_CPU8,
    REGION_GFX1, REGION_GFX2, REGION_GFX3, REGION_GFX4, REGION_GFX5, REGION_GFX6, REGION_GFX7, REGION_GFX8,
    REGION_PROMS,
    REGION_SOUND1, REGION_SOUND2, REGION_SOUND3, REGION_SOUND4, REGION_SOUND5, REGION_SOUND6, REGION_SOUND7,
    REGION_SOUND8,
    REGION_USER1, REGION_USER2, REGION_USER3, REGION_USER4, REGION_USER5, REGION_USER6, REGION_USER7,
    REGION_USER8,
    REGION_MAX
};
static_assert(REGION_CPU1 == 0x81 && REGION_GFX1 == 0x89 && REGION_PROMS == 0x91 && REGION_SOUND1 == 0x92 &&
              REGION_USER1 == 0x9a && REGION_USER8 == 0xa1);

// Region flags (the offset word of a ROM_REGION row).
inline constexpr uint32_t ROMREGION_WIDTHMASK   = 0x00000003;  // data width 8 << n bits
inline constexpr uint32_t ROMREGION_8BIT        = 0x00000000;
inline constexpr uint32_t ROMREGION_16BIT       = 0x00000001;
inline constexpr uint32_t ROMREGION_32BIT       = 0x00000002;
inline constexpr uint32_t ROMREGION_64BIT       = 0x00000003;
inline constexpr uint32_t ROMREGION_LE          = 0x00000000;
inline constexpr uint32_t ROMREGION_BE          = 0x00000004;
inline constexpr uint32_t ROMREGION_INVERT      = 0x00000008;
inline constexpr uint32_t ROMREGION_DISPOSE     = 0x00000010;
inline constexpr uint32_t ROMREGION_SOUNDONLY   = 0x00000020;
inline constexpr uint32_t ROMREGION_ERASE       = 0x00000080;
inline constexpr uint32_t ROMREGION_ERASEVALMASK = 0x0000ff00;
constexpr uint32_t ROMREGION_ERASEVAL(uint32_t byte) { return ((byte & 0xff) << 8) | ROMREGION_ERASE; }

// Every block of memory behind a processor's map (the regions, the blocks
// the memory system makes outside them, a board's own RAM behind a bank)
// carries this many bytes past its end. The accessors read and write RAM at
// the unaligned host place, and an odd program counter's words are fetched
// there too, so a word or dword at a block's last byte reaches past it; so
// do the words an instruction still fetches when a bank is switched under it.
// Those bytes land here instead of past the allocation.
inline constexpr uint32_t MEMORY_GUARD_BYTES = 16;

// The one allocator for such blocks: length zeroed bytes and the guard
// behind them, null when memory runs out; freed with std::free.
uint8_t *memory_block_alloc(uint64_t length);

// Base and length of region num (a slot 0-31 or a region type); null and 0
// when absent.
uint8_t *memory_region(int num);
uint32_t memory_region_length(int num);
// Creates a region; 0 on success, 1 when no slot is free or memory runs out.
int new_memory_region(int num, uint32_t length, uint32_t flags);
// Frees a region and clears its slot; an absent region is ignored.
void free_memory_region(int num);
