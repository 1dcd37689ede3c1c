// The game list of the demo build of the program: the test-ROM kit's CPS1
// and CPS2 demo sets in place of the real games.
#include "kit/cps1_demo_games.h"
#include "kit/cps2_demo_games.h"

#define DEMO_GAMES &driver_cps1demo, &driver_cps1dems, &driver_cps1demz, &driver_cps1qdem, &driver_cps2demo
const GameDriver *const drivers[] = {DEMO_GAMES, nullptr};
// Every record is listed.
const GameDriver *const game_records[] = {DEMO_GAMES, nullptr};
