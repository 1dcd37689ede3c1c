// The blitter template instantiated for 15- and 16-bit destinations: one
// 16-bit unit per pixel; the depth only tells what the pens hold.
#include "graphics/blitter_instance.h"

KIZO_BLITTER_INSTANCE(16)
