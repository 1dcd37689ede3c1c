// The machine's 32 memory regions, found by slot number or by region type.
#include "core/memory/memregion.h"

#include <cstdint>
#include <cstdlib>

#include "core/driver.h"
#include "core/memory/memory.h"

namespace {

// Slot numbers index the table directly, so the entry returned may be empty; larger numbers match
// the type of occupied slots, lowest slot first, and negative ones find nothing.
MemoryRegion *find_region(int num)
{
    if (num >= 0 && num < MAX_MEMORY_REGIONS)
        return &Machine->memory_region[num];
    if (num < MAX_MEMORY_REGIONS)
        return nullptr;
    for (MemoryRegion &r : Machine->memory_region)
        if (r.base && r.type == uint32_t(num))
            return &r;
    return nullptr;
}

}  // namespace

uint8_t *memory_block_alloc(uint64_t length)
{
    // Without this test the sum could wrap, and calloc would return a block far smaller than asked
    // for.
    if (length > SIZE_MAX - MEMORY_GUARD_BYTES)
        return nullptr;
    return static_cast<uint8_t *>(std::calloc(size_t(length) + MEMORY_GUARD_BYTES, 1));
}

uint8_t *memory_region(int num)
{
    const MemoryRegion *r = find_region(num);
    return r ? r->base : nullptr;
}

uint32_t memory_region_length(int num)
{
    const MemoryRegion *r = find_region(num);
    return r && r->base ? r->length : 0;
}

int new_memory_region(int num, uint32_t length, uint32_t flags)
{
    MemoryRegion *slot = nullptr;
    if (num >= 0 && num < MAX_MEMORY_REGIONS) {
        slot = &Machine->memory_region[num];
        // Replacing a slot frees what it held rather than leaking it.
        std::free(slot->base);
        *slot = MemoryRegion{};
        // Reported here too, because the allocation below can still fail after the old block is
        // gone.
        memory_backing_changed();
    } else if (num >= MAX_MEMORY_REGIONS) {
        // Duplicate types are not rejected: two regions of type 0x81 take two slots, and lookups
        // return the lower one.
        for (MemoryRegion &r : Machine->memory_region)
            if (!r.base) {
                slot = &r;
                break;
            }
        if (!slot)
            return 1;
        // Slots filled by number keep type 0 and ignore the flags argument.
        slot->type = uint32_t(num);
        slot->flags = flags;
    } else {
        return 1;
    }
    // Regions always start zeroed; a length of 0 still gets a valid block.
    slot->base = memory_block_alloc(length);
    if (!slot->base) {
        *slot = MemoryRegion{};
        return 1;
    }
    slot->length = length;
    memory_backing_changed();
    return 0;
}

void free_memory_region(int num)
{
    // An empty slot still passes the null test; freeing its null base is harmless.
    MemoryRegion *r = find_region(num);
    if (!r)
        return;
    std::free(r->base);
    *r = MemoryRegion{};
    memory_backing_changed();
}
