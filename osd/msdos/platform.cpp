// The platform layer's start and stop for one run of a game: sound output,
// then input; stopped in the same order.
#include "osd/msdos/msdos.h"
#include "osd/osdepend.h"

int osd_init()
{
    if (msdos_init_sound())
        return 1;
    msdos_init_input();
    return 0;
}

void osd_exit()
{
    msdos_shutdown_sound();
    msdos_shutdown_input();
}
