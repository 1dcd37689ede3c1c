// Stand-ins the game records name until their boards' own code exists.
#include "drivers/gamelist.h"

// Stand-in: replaced by the CPS2 board's record.
const BoardSpec &machine_driver_cps2 = machine_driver_qsound;

// Stand-in: replaced by the CPS2 board's initialisation.
void init_cps2() { init_cps1(); }

// Stand-in: kof99's program decryption is not built; only the common part runs.
void init_kof99() { init_neogeo(); }
