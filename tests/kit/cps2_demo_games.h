// The test-ROM kit's CPS2 demo record: the demo set on the real CPS2 board
// record, its program runnable only through the opcode image.
#pragma once
#include "core/driver.h"

extern const GameDriver driver_cps2demo;  // folder set "cps2demo"
