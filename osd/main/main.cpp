// The program's entry and composition root: it wires the floors together
// (the core's seams to the drawing, sound, user interface and platform
// layers above it), then runs the start-up sequence.
#include "base/fileio.h"
#include "core/common.h"
#include "core/input/inptport.h"
#include "core/lifecycle.h"
#include "core/romload.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/cpuintrf.h"
#include "core/settings.h"
#include "core/state.h"
#include "frontend/artwork.h"
#include "frontend/hiscore.h"
#include "frontend/cheat.h"
#include "frontend/config.h"
#include "frontend/standins.h"
#include "frontend/startup.h"
#include "frontend/ui_frame.h"
#include "frontend/ui_strings.h"
#include "frontend/ui_text.h"
#include "graphics/drawgfx.h"
#include "graphics/gfxsets.h"
#include "graphics/tilemap.h"
#ifdef KIZO_PLATFORM_MSDOS
#include "osd/msdos/msdos.h"
#include "osd/msdos/platform.h"
#else
#include "osd/headless/null_platform.h"
#endif
#include "osd/osdepend.h"
#include "sound/sndintrf.h"
#include "video/avgdvg.h"

namespace {

void alpha_setup(int active)
{
    alpha_active = active;
    if (active)
        alpha_init();
}

int end_of_frame()
{
    const int quit = frame_update();
    return startup_check_signals() || quit;
}

#ifdef KIZO_PLATFORM_MSDOS
// The start-up screens wait for the user to type "OK" or press a key: shown
// while the PC platform's window is open and takes keys; without one (no
// display, or KIZO_VIDEO=headless) no one could answer, and the game starts.
int show_copyright(osd_bitmap *bitmap) { return msdos_window_takes_keys() ? ui_show_copyright(bitmap) : 0; }
int show_game_warnings(osd_bitmap *bitmap) { return msdos_window_takes_keys() ? ui_show_game_warnings(bitmap) : 0; }
#else
// The headless platform has no keyboard a user types on: its runs start the
// game at once.
constexpr int (*show_copyright)(osd_bitmap *) = nullptr;
constexpr int (*show_game_warnings)(osd_bitmap *) = nullptr;

// The front end's options the headless platform applies at its start (it
// shows the whole area: the skip options have nothing to pan there).
NullPlatformOptions headless_options()
{
    return {cfg_frameskip, cfg_autoframeskip, cfg_gamma};
}
#endif

}  // namespace

int main(int argc, char **argv)
{
    cpuintrf_install_cores();
    run_game_list = drivers;
    startup_known_records = game_records;
    rom_file_access = RomFileAccess{osd_fopen, osd_fread, osd_fseek, osd_fsize, osd_fcrc, osd_fclose,
                                    osd_display_loading_rom_message, osd_wait_for_key, osd_fopen_rom, osd_fsize64};
    state_file_ops = StateFileOps{osd_fopen, osd_fread, osd_fwrite, osd_fsize, osd_fclose_checked};
    state_save_connect();
    inputport_connect();
    scheduler_services.sound_reset = sound_reset;
    scheduler_services.frame_update = end_of_frame;
    scheduler_services.begin_resource_tracking = begin_resource_tracking;
    scheduler_services.end_resource_tracking = end_resource_tracking;
    scheduler_services.hiscore_init = hiscore_init;
    scheduler_services.hiscore_open = hiscore_open;
    scheduler_services.hiscore_update = hiscore_update;
    scheduler_services.hiscore_close = hiscore_close;
    settings_mixer_read_config = mixer_read_config;
    settings_mixer_write_config = mixer_write_config;
    flip_screen_tilemaps = [](int attributes) { tilemap_set_flip(ALL_TILEMAPS, attributes); };
    avg_backdrop_load = backdrop_load;

    lifecycle_services = LifecycleServices{
        .set_pixel_functions = set_pixel_functions,
        .alpha_setup = alpha_setup,
        .decode_gfx = gfx_decode_machine_sets,
        .free_gfx = gfx_free_machine_sets,
        .drawing_reset = [] { pdrawgfx_shadow_lowpri = 0; },
        .tilemap_init = tilemap_init,
        .tilemap_close = tilemap_close,
        .sound_start = sound_start,
        .sound_stop = sound_stop,
        .sound_update = sound_update,
        .uisting_init = uisting_init,
        .uisting_shutdown = uisting_shutdown,
        .ui_build_font = ui_build_font,
        .switch_ui_orientation = switch_ui_orientation,
        .switch_game_orientation = switch_game_orientation,
        .ui_show_copyright = show_copyright,
        .ui_show_game_warnings = show_game_warnings,
        .init_user_interface = init_user_interface,
        .ui_frame = ui_frame,
        .cheat_init = cheat_init,
        .cheat_exit = cheat_exit,
        .open_record = startup_open_record,
        .artwork_bitmap = [] { return artwork_real_scrbitmap; },
        .artwork_draw = artwork_draw,
        .artwork_kill = artwork_kill,
    };

#ifdef KIZO_PLATFORM_MSDOS
    // The PC platform: its settings from the environment; a window needs the
    // library's display driver.
    msdos_read_settings();
    startup_platform.want_display = msdos_settings.window;
    startup_platform.audio_library_start = msdos_init_seal;
#else
    // The headless platform (the demo and test builds of the program).
    startup_platform.want_display = null_platform_read_environment();
    null_platform.visible_area_changed = ui_set_visible_area;
    null_platform.ui_pens = ui_font_pens;
    null_platform.options = headless_options;
    startup_platform.audio_library_start = audio_library_start;
#endif
    return kizo_start(argc, argv);
}
