// Whether high scores may be read and written: not while an input recording
// or playback runs, and not once a cheat was switched on.
#include "base/hiscore_gate.h"

#include "base/options.h"

int cheat_was_used;

int highscore_enabled()
{
    if (run_options.record || run_options.playback || cheat_was_used)
        return 0;
    return 1;
}
