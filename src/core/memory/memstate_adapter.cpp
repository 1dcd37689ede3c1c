// The state-registration step of memory_init: hands the classification of
// memory state registration each CPU's program maps, widths and region, and
// the memory system's answers to where the memory behind an address lies.
#include <type_traits>
#include <vector>

#include "core/driver.h"
#include "core/memory/memmap.h"
#include "core/memory/memory.h"
#include "core/memory/memregion.h"
#include "core/memory/memstate.h"
#include "core/scheduling/cpuintrf.h"

namespace {

// A map's rows as the classification sees them: marker rows (the start
// marker among them) left out, up to the end row.
template <class Row>
std::vector<RamMapRow> map_rows(const Row *map)
{
    std::vector<RamMapRow> rows;
    for (const Row *r = map; r && !is_end_row(*r); r++) {
        if (is_marker_row(*r))
            continue;
        bool has_base = false;
        if constexpr (std::is_same_v<Row, MemWriteRow>)
            has_base = r->base.width != 0;
        const uint32_t handler = r->handler.is_number() ? r->handler.number : RAM_ROW_FUNCTION;
        rows.push_back(RamMapRow{r->start, r->end, handler, has_base});
    }
    return rows;
}

uint8_t *locate(int cpu, uint32_t address, uint64_t *available)
{
    return memory_find_base_extent(cpu, address, available);
}

}  // namespace

int register_banks()
{
    std::vector<RamCpuSpace> cpus;
    for (int cpu = 0; cpu < totalcpu; cpu++) {
        const MemSpaceInfo info = memory_space_info(cpu, false);
        const BoardCpu *bc = Machine->drv ? &Machine->drv->cpu[cpu] : nullptr;
        cpus.push_back(RamCpuSpace{unsigned(info.abits), unsigned(info.dbits),
                                   memory_region_length(REGION_CPU1 + cpu),
                                   map_rows(bc ? bc->memory_read : nullptr),
                                   map_rows(bc ? bc->memory_write : nullptr)});
    }
    register_ram_and_banks(cpus, RamMemoryInfo{locate, memory_host_extent});
    return 1;
}
