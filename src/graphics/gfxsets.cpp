// The machine's element sets, decoded from the board's decode list.
#include "graphics/gfxsets.h"

#include "core/driver.h"
#include "core/memory/memregion.h"
#include "graphics/gfxdecode.h"

// Walks the board's decode list up to its -1 row or the size limit, resolving and decoding each
// row into the same index of Machine->gfx. The first failure stops the walk and leaves the sets
// already made in place, so gfx_free_machine_sets is what releases them.
int gfx_decode_machine_sets()
{
    const GfxSetDecode *list = Machine->drv ? Machine->drv->gfxdecodeinfo : nullptr;
    if (!list)
        return 0;
    for (int i = 0; i < MAX_GFX_ELEMENTS && list[i].memory_region != -1; i++) {
        const GfxSetDecode &row = list[i];
        const uint32_t length = memory_region_length(row.memory_region);
        // The board's layout stays as it is: its fractions resolve in a copy.
        GfxSetLayout layout = *row.gfxlayout;
        GfxSet *set = nullptr;
        // The data pointer is formed only after start has been checked against the region's
        // length.
        if (gfxlayout_resolve(&layout, length, uint32_t(row.start)) == 0)
            set = decodegfx(memory_region(row.memory_region) + row.start, &layout);
        Machine->gfx[i] = set;
        if (!set)
            return 1;
        if (Machine->remapped_colortable) {
            set->colortable = Machine->remapped_colortable + row.color_codes_start;
            set->total_colors = uint32_t(row.total_color_codes);
        }
    }
    return 0;
}

void gfx_free_machine_sets()
{
    // Nulling each pointer makes a second call harmless, since freegfx ignores null.
    for (GfxSet *&set : Machine->gfx) {
        freegfx(set);
        set = nullptr;
    }
    freegfx(Machine->uifont);
    freegfx(Machine->debugger_font);
    Machine->uifont = nullptr;
    Machine->debugger_font = nullptr;
}
