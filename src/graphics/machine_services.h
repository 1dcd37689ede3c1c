// What the drawing code needs of machine modules that are built elsewhere:
// the palette's shadow table and the scheduler's frame number. Only the
// declarations live here; the owning modules define them.
#pragma once
#include <cstdint>

// Per pen, the pen that draws its darkened copy; null in the direct-colour
// modes. Defined by the palette module.
extern uint16_t *palette_shadow_table;

// Number of the current video frame. Defined by the scheduler.
int cpu_getcurrentframe();
