// The blitter template instantiated for 8-bit destinations.
#include "graphics/blitter_instance.h"

KIZO_BLITTER_INSTANCE(8)
