// The game records of the three boards, made by the build from the game-list
// table (gamelist.tsv) and the ROM-set facts: the listed games in list order,
// and every record including those reachable only as another's clone-of.
#pragma once
#include "core/driver.h"
#include "core/romload.h"
#include "drivers/cps1.h"
#include "drivers/cps1_inputs.h"
#include "drivers/cps2.h"
#include "drivers/cps2_inputs.h"
#include "drivers/neogeo.h"
#include "machine/neogeo.h"

// ---- stand-ins (gamelist_standins.cpp) -------------------------------------------------
// kof99's own initialisation; a stand-in that does only the common part.
void init_kof99();

// The listed games in list order are `drivers` and every record of the three
// boards (listed or not) is `game_records` (both declared in core/driver.h),
// defined here for a program that links the boards.
