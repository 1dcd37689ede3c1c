// The save-state module's side of the scheduler and the file layer: the tag
// of each processor's registrations, the entries of module "cpu", and the
// save and load steps of the main loop, which run begin, continue per tag and
// finish on the state file of the chosen position. Kept apart from the
// registry so that programs that only register state need no file layer.
#include "base/errorlog.h"
#include "base/fileio.h"
#include "base/ui_message.h"
#include "core/driver.h"
#include "core/scheduling/cpuexec.h"
#include "core/state.h"

namespace {

void register_cpu_entries(const CpuStateEntries &e)
{
    state_save_register_uint8("cpu", 0, "irq enable", e.irq_enable, e.cpus);
    state_save_register_int32("cpu", 0, "irq vector", e.irq_vector, e.cpus);
    state_save_register_uint8("cpu", 0, "irqline state", e.irqline_state, 8 * e.cpus);
    state_save_register_int32("cpu", 0, "irqline vector", e.irqline_vector, 8 * e.cpus);
    state_save_register_int32("cpu", 0, "watchdog count", e.watchdog_count, 1);
}

void save_step(int tag)
{
    state_save_set_current_tag(tag);
    state_save_save_continue();
}

void load_step(int tag)
{
    state_save_set_current_tag(tag);
    state_save_load_continue();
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
    if (!file) {
        // A save that cannot create its file (a missing state folder, say)
        // says so; a position with no file to load stays quiet.
        if (type == 1) {
            ui_show_message("Error: Could not create save file");
            errorlog_write("Error: Could not create save file %s.sta for position %c\n",
                           game && game->name ? game->name : "", position);
        }
        return;
    }
    if (type == 1) {
        state_save_save_begin(file);
        cpu_loadsave_walk(save_step);
        state_save_save_finish();
    } else if (state_save_load_begin(file) == 0) {
        cpu_loadsave_walk(load_step);
        state_save_load_finish();
    }
    // Later registrations (none are expected during a run) belong to the machine.
    state_save_set_current_tag(0);
    const int closed = state_file_ops.close ? state_file_ops.close(file) : 0;
    // A save that could not be written completely keeps the position's old file.
    if (type == 1 && closed != 0) {
        ui_show_message("Error: Could not write save file");
        errorlog_write("Error: Could not write save file %s.sta for position %c\n",
                       game && game->name ? game->name : "", position);
    }
}

void state_save_connect()
{
    cpu_state_tag_hook = state_save_set_current_tag;
    cpu_state_register_hook = register_cpu_entries;
    cpu_loadsave_hook = state_save_handle_loadsave;
}
