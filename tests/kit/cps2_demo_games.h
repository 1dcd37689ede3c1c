// The test-ROM kit's CPS2 records: the demo set on the real CPS2 board record,
// its program runnable only through the opcode image, and the busiest scene.
#pragma once
#include "core/driver.h"

extern const GameDriver driver_cps2demo;  // folder set "cps2demo"
extern const GameDriver driver_cps2busy;  // folder set "cps2busy": the busiest scene of the CPS2 board
