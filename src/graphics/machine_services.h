// What the drawing code needs of the palette module, which is built
// elsewhere: its shadow table. Only the declaration lives here; the palette
// module defines it.
#pragma once
#include <cstdint>

// Per pen, the pen that draws its darkened copy; null in the direct-colour
// modes. Defined by the palette module.
extern uint16_t *palette_shadow_table;
