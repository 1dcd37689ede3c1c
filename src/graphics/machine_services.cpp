// Stand-ins for the palette's shadow table and the scheduler's frame number
// until those modules are linked in. Both are weak: the real definitions take
// their place without any change here; delete this file once both exist.
#include "graphics/machine_services.h"

__attribute__((weak)) uint16_t *palette_shadow_table = nullptr;

__attribute__((weak)) int cpu_getcurrentframe() { return 0; }
