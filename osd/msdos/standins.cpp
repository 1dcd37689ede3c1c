// STAND-IN for the sound output, the input and the frame output, until their
// parts replace this file piece by piece: silence paced by the clock, keys
// nobody presses (except the quit key after KIZO_FRAMES frames), and a frame
// output that sends the pens, blits, presents and paces the frame.
#include <cstring>

#include "core/driver.h"
#include "osd/msdos/msdos.h"
#include "osd/msdos/platform.h"
#include "osd/pc/present.h"

int throttle_enabled = 1;
int frameskip_level;
int auto_frameskip;
int leds_refresh;
int frames_shown;
TICKER fps_start_time, fps_end_time;

namespace {

uint8_t keys[256];
int frames;
int master_volume;

int samples_per_frame()
{
    const BoardSpec *drv = Machine->drv;
    const double fps = drv && drv->frames_per_second > 0 ? drv->frames_per_second : 60.0;
    return int(Machine->sample_rate / fps);
}

}  // namespace

// ---- platform start and end ----------------------------------------------------
int osd_init()
{
    throttle_enabled = msdos_settings.throttle;
    return msdos_display_init();
}

void osd_exit() { msdos_display_exit(); }

// ---- sound output ------------------------------------------------------------------
int osd_start_audio_stream(int) { return samples_per_frame(); }
int osd_update_audio_stream(int16_t *) { return samples_per_frame(); }
void osd_stop_audio_stream() {}
void osd_set_mastervolume(int attenuation) { master_volume = attenuation; }
int osd_get_mastervolume() { return master_volume; }
void osd_sound_enable(int) {}
int msdos_update_audio() { return 0; }

// ---- input ---------------------------------------------------------------------
const KeyboardInfo *osd_get_key_list() { return platform_key_list(); }
const JoystickInfo *osd_get_joy_list() { return platform_joy_list(); }
int osd_is_key_pressed(int keycode) { return keycode >= 0 && keycode < 256 ? keys[keycode] : 0; }
int osd_is_joy_pressed(int) { return 0; }
void osd_analogjoy_read(int, int *analog_x, int *analog_y) { *analog_x = *analog_y = 0; }
void osd_trak_read(int, int *deltax, int *deltay) { *deltax = *deltay = 0; }
void osd_customize_inputport_defaults(InputPortDefault *) {}
int osd_readkey_unicode(int) { return 0; }
void msdos_poll_input()
{
    if (msdos_settings.quit_after_frames > 0 && frames >= msdos_settings.quit_after_frames)
        keys[platform_key_code("ESC")] = 1;
}

// ---- frame output --------------------------------------------------------------
int osd_skip_this_frame() { return 0; }

void osd_frame_output(osd_bitmap *bitmap, osd_bitmap *, int)
{
    if (visible_area_changed) {
        visible_area_changed = 0;
        apply_visible_area(game_visible_area.min_x, game_visible_area.max_x, game_visible_area.min_y,
                           game_visible_area.max_y, 0);
    }
    msdos_update_audio();
    update_display_pens(bitmap);
    update_screen(bitmap);
    if (use_dirty)
        std::memset(dirty_grid, 0, sizeof dirty_grid);
    present_frame();
    frames++;
    frames_shown++;
    if (throttle_enabled && game_fps > 0)
        platform_throttle_frame(game_fps);
    msdos_poll_input();
}
