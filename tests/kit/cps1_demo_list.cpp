// The game list of the demo build of the program: the test-ROM kit's CPS1
// and CPS2 demo sets in place of the real games.
#include "kit/cps1_demo_games.h"
#include "kit/cps2_demo_games.h"

const GameDriver *const drivers[] = {
    &driver_cps1demo,
    &driver_cps1dems,
    &driver_cps1demz,
    &driver_cps1qdem,
    &driver_cps2demo,
    nullptr,
};
