// The program's entry: the error log, the choice of the game and the hand-over
// to the run. The game list is filled as the board drivers are built.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/errorlog.h"
#include "base/options.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/cpuintrf.h"
#include "core/settings.h"
#include "core/state.h"
#include "frontend/hiscore.h"
#include "graphics/tilemap.h"
#include "sound/sndintrf.h"

int main(int argc, char **argv)
{
    run_options = RunOptions{};
    ignore_config = 0;
    const char *game = nullptr;
    for (int i = 1; i < argc; i++) {
        if (strcasecmp(argv[i], "-ignorecfg") == 0)
            ignore_config = 1;
        else if (strcasecmp(argv[i], "-log") == 0)
            errorlog_open();
        else if (argv[i][0] != '-' && !game)
            game = argv[i];
    }
    cpuintrf_install_cores();
    state_save_connect();
    inputport_connect();
    scheduler_services.sound_reset = sound_reset;
    scheduler_services.hiscore_init = hiscore_init;
    scheduler_services.hiscore_open = hiscore_open;
    scheduler_services.hiscore_update = hiscore_update;
    scheduler_services.hiscore_close = hiscore_close;
    settings_mixer_read_config = mixer_read_config;
    settings_mixer_write_config = mixer_write_config;
    flip_screen_tilemaps = [](int attributes) { tilemap_set_flip(ALL_TILEMAPS, attributes); };

    int result = 0;
    if (!game) {
        std::printf("Usage:  KIZO gamename [options]\n");
    } else {
        result = 1;
        for (int i = 0; drivers[i]; i++)
            if (strcasecmp(drivers[i]->name, game) == 0)
                result = 0;
        if (result)
            std::printf("Game \"%s\" not supported\n", game);
    }
    errorlog_close();
    return result;
}
