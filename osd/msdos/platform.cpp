// The PC platform's start and end for one run of a game: the card profile and
// the presenter from the platform's settings, the size preset from the
// "resolution" option, then sound output and input, stopped in the same
// order; the run settings of the environment (throttling at the start,
// quitting after a number of frames, the last frame written at exit).
#include "osd/msdos/platform.h"

#include <cstdio>

#include "base/errorlog.h"
#include "frontend/config.h"
#include "osd/msdos/input.h"
#include "osd/msdos/msdos.h"
#include "osd/osdepend.h"
#include "osd/pc/display_vga.h"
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
    if (present_open(msdos_settings.window, msdos_settings.scale) != 0)
        errorlog_write("Warning: no window could be opened, the display runs headless\n");
    return 0;
}

void msdos_display_exit()
{
    if (msdos_settings.snapshot_path[0] && present_write_png(msdos_settings.snapshot_path) != 0)
        errorlog_write("Error: the last frame could not be written to %s\n", msdos_settings.snapshot_path);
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
