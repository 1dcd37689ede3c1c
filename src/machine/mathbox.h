// The math box: an arithmetic co-processor of vector boards. The game writes
// operand bytes into sixteen 16-bit registers and starts a function (a
// three-stage rotation and projection, a division, a midpoint search, a
// distance estimate) by the address it writes to; the result is read back as
// two bytes. Every function completes at once, so the unit is never busy.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

struct MathBoxState {
    int16_t reg[16];   // 0 at program start, never reset by the unit
    uint16_t result;
};

extern MathBoxState mathbox;

// offset 0x00-0x1f picks the function, data is its operand; higher offsets do nothing.
void mathbox_go_w(offs_t offset, data8_t data);
data8_t mathbox_status_r(offs_t offset);     // always 0: idle
data8_t mathbox_result_lo_r(offs_t offset);
data8_t mathbox_result_hi_r(offs_t offset);
