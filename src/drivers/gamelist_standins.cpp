// Stand-ins the game records name until their boards' own code exists.
#include "drivers/gamelist.h"

// Stand-in: kof99's program decryption is not built; only the common part runs.
void init_kof99() { init_neogeo(); }
