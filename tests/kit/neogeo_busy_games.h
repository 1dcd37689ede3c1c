// The test-ROM kit's Neo-Geo busiest scene: its record on the raster board.
#pragma once
#include "core/driver.h"

extern const GameDriver driver_neobusy;  // folder set "neobusy"
