// Sample ROMs of the chipplay rows.
#include "chipplay/sample_rom.h"

#include <cstring>
#include <string>

#include "core/memory/memregion.h"

// Checks the size of the setup's ROM bytes, replaces the region with a copy of them, and returns
// null or an error text; exactly 16 MiB still passes.
const char *chipplay_load_sample_rom(const ChipplaySetup &setup, int region, const char *chip)
{
    // Static because the caller gets a pointer into it; the next failed size check overwrites the
    // text.
    static std::string message;
    if (setup.rom.empty()) {
        message = std::string("--rom is required: the ") + chip + " plays its samples from it";
        return message.c_str();
    }
    if (setup.rom.size() > 0x1000000) {
        message = std::string("the ") + chip + " sample ROM is larger than 16 MiB";
        return message.c_str();
    }
    free_memory_region(region);
    if (new_memory_region(region, uint32_t(setup.rom.size()), 0) != 0)
        return "no memory for the sample ROM";
    std::memcpy(memory_region(region), setup.rom.data(), setup.rom.size());
    return nullptr;
}

void chipplay_free_sample_rom(int region) { free_memory_region(region); }
