// Stand-in for the palette's shadow table until the palette module is linked
// in. It is weak: the real definition takes its place without any change
// here; delete this file once it exists.
#include "graphics/machine_services.h"

__attribute__((weak)) uint16_t *palette_shadow_table = nullptr;
