// The platform layer's start and stop for one run of a game: sound output,
// then input, stopped in the same order; the run settings of the
// environment (throttling at the start, quitting after a number of frames).
#include "osd/environment.h"
#include "osd/msdos/input.h"
#include "osd/msdos/msdos.h"
#include "osd/osdepend.h"

int osd_init()
{
    if (msdos_init_sound())
        return 1;
    msdos_init_input();
    const PlatformEnvironment env = platform_environment_read();
    throttle_enabled = env.throttle;
    input_state.quit_after_frames = env.quit_after_frames;
    return 0;
}

void osd_exit()
{
    msdos_shutdown_sound();
    msdos_shutdown_input();
}
