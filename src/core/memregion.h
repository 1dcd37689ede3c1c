// One memory region of the running machine: ROM images, decoded data and
// work areas live in 32 slots of MachineState.memory_region.
#pragma once
#include <cstdint>

inline constexpr int MAX_MEMORY_REGIONS = 32;

struct MemoryRegion {
    uint8_t *base;    // region memory; null marks a free slot
    uint32_t length;  // length in bytes
    uint32_t type;    // region type (REGION_CPU1 ...), for regions made by type
    uint32_t flags;   // region flags, for regions made by type
};
