// The blitter template instantiated for 32-bit destinations: a pixel is a
// display pen stored whole.
#include "graphics/blitter_instance.h"

KIZO_BLITTER_INSTANCE(32)
