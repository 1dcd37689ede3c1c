// The PC platform's start and end for one run of a game: the card profile and
// the presenter from the platform's settings, the size preset from the
// "resolution" option, then sound output and input, stopped in the same
// order; the run settings of the environment (throttling at the start,
// quitting after a number of frames, the last frame written at exit).
#include "osd/msdos/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/errorlog.h"
#include "frontend/config.h"
#include "osd/msdos/input.h"
#include "osd/frameskip.h"
#include "osd/msdos/msdos.h"
#include "osd/osdepend.h"
#include "osd/pc/display_vga.h"
#include "osd/pc/input_device.h"
#include "osd/pc/present.h"

PlatformSettings msdos_settings;

void msdos_read_settings() { platform_read_environment(&msdos_settings); }

int msdos_display_init()
{
    const AdapterProfile *card = adapter_profile_find(msdos_settings.card);
    if (!card) {
        errorlog_write("Warning: unknown display card profile \"%s\", using \"%s\"\n", msdos_settings.card,
                       adapter_profiles[0].name);
        card = &adapter_profiles[0];
    }
    vga_reset(card);
    gfx_width = cfg_width;
    gfx_height = cfg_height;
    vesa_driver_id = cfg_vesamode ? cfg_vesamode : vesa_driver_id;
    // The frame-skip and gamma options (the display open clamps the level).
    frameskip_level = cfg_frameskip;
    auto_frameskip = cfg_autoframeskip ? 1 : 0;
    osd_set_gamma(platform_gamma_of_option(cfg_gamma));
    if (present_open(msdos_settings.window, msdos_settings.scale) != 0)
        errorlog_write("Warning: no window could be opened, the display runs headless\n");
    return 0;
}

void msdos_display_exit()
{
    // The user named the file: a snapshot that cannot be written is told on
    // the console. Written once per run, though the platform may be stopped
    // twice (a signal's end stops it again).
    const char *snapshot = msdos_settings.snapshot_path;
    if (snapshot[0] && present_last_frame().width > 0 && present_write_png(snapshot) != 0) {
        const int error = errno;
        errorlog_write("Error: the last frame could not be written to %s\n", snapshot);
        std::printf("Cannot write the snapshot %s: %s\n", snapshot, std::strerror(error));
        std::fflush(stdout);
    }
    msdos_settings.snapshot_path[0] = 0;
    present_close();
}

int osd_init()
{
    // Read again here: the settings may have changed since the program's
    // start (a test sets them just before it starts the platform).
    msdos_read_settings();
    if (msdos_display_init())
        return 1;
    if (msdos_init_sound())
        return 1;
    msdos_init_input();
    throttle_enabled = msdos_settings.throttle;
    input_state.quit_after_frames = msdos_settings.quit_after_frames;
    return 0;
}

void osd_exit()
{
    msdos_shutdown_sound();
    msdos_shutdown_input();
    msdos_display_exit();
}

int msdos_window_takes_keys() { return present_has_window() && input_device == &allegro_input_device ? 1 : 0; }
