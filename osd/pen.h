// A pen: the platform's value for one colour, as palette set-up hands it out
// and the drawing code writes it into bitmaps.
#pragma once
#include <cstdint>

using pen_t = uint32_t;
