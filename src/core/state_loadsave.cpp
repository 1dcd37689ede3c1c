// The save and load steps of the main loop: opens the state file of the
// chosen position and runs begin, continue per tag, finish, making each
// processor active around the step for its own tag.
#include "core/cpuintrf.h"
#include "core/driver.h"
#include "core/state.h"
#include "frontend/fileio.h"

namespace {

// The tag steps of one save or load: tag 0 for the machine, then n + 1 with
// processor n active and its banking context set up.
void run_tag_steps(void (*step)())
{
    state_save_set_current_tag(0);
    step();
    for (int cpunum = 0; cpunum < totalcpu; cpunum++) {
        cpuintrf_push_context(cpunum);
        activecpu_reset_banking();
        state_save_set_current_tag(cpunum + 1);
        step();
        cpuintrf_pop_context();
    }
    state_save_set_current_tag(0);
}

}  // namespace

void state_save_handle_loadsave(int type, char position)
{
    if (type != 1 && type != 2)
        return;
    const GameDriver *game = Machine->gamedrv;
    const char name[2] = {position, 0};
    FakeFileHandle *file = state_file_ops.open
                               ? state_file_ops.open(game && game->name ? game->name : "", name,
                                                     OSD_FILETYPE_STATE, type == 1)
                               : nullptr;
    if (!file)
        return;
    if (type == 1) {
        state_save_save_begin(file);
        run_tag_steps(state_save_save_continue);
        state_save_save_finish();
    } else if (state_save_load_begin(file) == 0) {
        run_tag_steps(state_save_load_continue);
        state_save_load_finish();
    }
    if (state_file_ops.close)
        state_file_ops.close(file);
}
