// The test-ROM kit's CPS1 records: the demo set on the real CPS1 board record,
// as a folder set and as stored and deflated zip sets, and the busiest scene.
#pragma once
#include "core/driver.h"

extern const GameDriver driver_cps1demo;  // folder set "cps1demo"
extern const GameDriver driver_cps1dems;  // zip set "cps1dems.zip", stored members
extern const GameDriver driver_cps1demz;  // zip set "cps1demz.zip", deflated members
extern const GameDriver driver_cps1qdem;  // folder set "cps1qdem" on the QSound board, a clone of cps1demo
extern const GameDriver driver_cps1busy;  // folder set "cps1busy": the busiest scene of the CPS1 board
