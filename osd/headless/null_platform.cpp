// The headless platform behind the osd_ display, pen, input and audio calls.
#include "osd/headless/null_platform.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "base/fileio.h"
#include "base/png.h"
#include "core/driver.h"
#include "osd/frameskip.h"
#include "osd/osdepend.h"
#include "osd/platform_settings.h"

// Keeps the state of a pretend display, keyboard, joystick and sound device in this one global
// record, which the osd_ calls read and write in place of hardware. Opening the display must come
// before allocating colours, because the depth stored there decides how pens are made. A frame is
// first asked about in osd_skip_this_frame, then handed to osd_frame_output, which moves the skip
// phase on and remembers the bitmap for the snapshot written at close. Brightness, gamma and
// master volume live outside the record.
NullPlatform null_platform;

void null_platform_reset()
{
    // Zeroing also drops the hooks, the options callback and the settings taken from the
    // environment, so null_platform_read_environment has to run after this, not before.
    std::memset(&null_platform, 0, sizeof null_platform);
}

int null_platform_key_code(const char *name) { return platform_key_code(name); }

void null_platform_press(const char *keyname, bool down)
{
    // A negative code marks a name the key table does not know; it must not become an array index,
    // so the press is dropped.
    const int code = null_platform_key_code(keyname);
    if (code >= 0)
        null_platform.keys[code] = down;
}

int osd_init()
{
    NullPlatform &p = null_platform;
    if (p.init_fails)
        return 1;
    // Without an options callback the skip level, phase and gamma keep whatever values they
    // already had.
    if (p.options) {
        const NullPlatformOptions o = p.options();
        p.frameskip_level = frameskip_clamp_level(o.frameskip);
        p.auto_frameskip = o.autoframeskip ? 1 : 0;
        p.frameskip_phase = 0;
        osd_set_gamma(platform_gamma_of_option(o.gamma));
    }
    return 0;
}
void osd_exit() {}

int osd_create_display(int width, int height, int depth, int fps, int attributes, int orientation)
{
    if (null_platform.display_fails)
        return 1;
    NullPlatform &p = null_platform;
    p.display_open = 1;
    p.width = width;
    p.height = height;
    p.depth = depth;
    p.fps = fps;
    p.attributes = attributes;
    p.orientation = orientation;
    // osd_mark_dirty clips its rectangles to these two sizes, so they have to follow the size of
    // the open display.
    gfx_display_columns = width;
    gfx_display_lines = height;
    return 0;
}

void osd_close_display()
{
    NullPlatform &p = null_platform;
    // The user named the file: one that cannot be written is told on the console.
    if (p.snapshot_path[0] && p.last_frame && null_platform_write_ppm(p.snapshot_path, p.last_frame) != 0) {
        std::printf("Cannot write the snapshot %s: %s\n", p.snapshot_path, std::strerror(errno));
        std::fflush(stdout);
    }
    // The record only borrows the bitmap: it must still exist when the display closes, and
    // clearing the pointer here keeps a second close from writing the snapshot again.
    p.last_frame = nullptr;
    p.display_open = 0;
}

void osd_set_visible_area(int min_x, int max_x, int min_y, int max_y)
{
    NullPlatform &p = null_platform;
    p.visible_min_x = min_x;
    p.visible_max_x = max_x;
    p.visible_min_y = min_y;
    p.visible_max_y = max_y;
    // The whole area is always shown, so the range the first column and line
    // shown may be panned within is the area's corner alone: wherever they
    // stood, they are clamped to it.
    skipcolumns = min_x;
    skiplines = min_y;
    if (p.visible_area_changed)
        p.visible_area_changed(min_x, min_y, max_x, max_y);
}

namespace {

// Black and white for the user interface: direct colours, or the two pens
// after the game's.
void allocate_ui_pens(unsigned totalcolors, int depth)
{
    pen_t *ui = null_platform.ui_pens;
    if (!ui)
        return;
    // In 15-bit colour white is five set bits for each of red, green and blue, 0x7fff; the 32-bit
    // value has eight bits for each.
    pen_t black = 0, white = depth == 15 ? 0x7fff : 0xffffff;
    if (depth != 15 && depth != 32) {
        // With 256 game colours black becomes pen 256 and white pen 257. The cap at 65534 leaves
        // room for white at 65535, the highest pen the calls below accept.
        black = std::min(totalcolors, 65534u);
        white = black + 1;
        std::memset(null_platform.pen_rgb[black], 0x00, 3);
        std::memset(null_platform.pen_rgb[white], 0xff, 3);
    }
    ui[0] = black;
    ui[1] = white;
    ui[2] = white;
    ui[3] = black;
}

}  // namespace

int osd_allocate_colors(unsigned totalcolors, const uint8_t *palette, pen_t *pens, int, pen_t *debug_pens)
{
    const int depth = null_platform.depth;
    allocate_ui_pens(totalcolors, depth);
    if (depth == 15 || depth == 32) {
        // Direct colour: the three calls' colours are pure red, green, blue.
        static const pen_t pure15[3] = {0x7c00, 0x03e0, 0x001f};
        static const pen_t pure32[3] = {0xff0000, 0x00ff00, 0x0000ff};
        // The palette is not read and pen_rgb is not filled here: at these depths the pixels carry
        // their own colour, and the snapshot writer unpacks it from them.
        for (unsigned i = 0; i < totalcolors && i < 3 && pens; i++)
            pens[i] = depth == 15 ? pure15[i] : pure32[i];
        return 0;
    }
    // Pens map one to one onto palette entries, so pixel values index pen_rgb directly.
    for (unsigned i = 0; i < totalcolors && i < 65536; i++) {
        if (pens)
            pens[i] = i;
        if (palette)
            std::memcpy(null_platform.pen_rgb[i], palette + 3 * i, 3);
    }
    if (debug_pens)
        for (int i = 0; i < 16; i++)
            debug_pens[i] = i;
    return 0;
}

void osd_modify_pen(int pen, unsigned char red, unsigned char green, unsigned char blue)
{
    if (pen >= 0 && pen < 65536) {
        null_platform.pen_rgb[pen][0] = red;
        null_platform.pen_rgb[pen][1] = green;
        null_platform.pen_rgb[pen][2] = blue;
    }
}

void osd_get_pen(int pen, unsigned char *red, unsigned char *green, unsigned char *blue)
{
    if (pen >= 0 && pen < 65536) {
        *red = null_platform.pen_rgb[pen][0];
        *green = null_platform.pen_rgb[pen][1];
        *blue = null_platform.pen_rgb[pen][2];
    }
}

int osd_skip_this_frame()
{
    NullPlatform &p = null_platform;
    // Forced skips are used up before the pattern is consulted. The phase is not moved here, so
    // once they are gone, asking twice before a frame is output gives the same answer.
    if (p.skip_frames > 0) {
        p.skip_frames--;
        return 1;
    }
    return frameskip_table[frameskip_clamp_level(p.frameskip_level)][p.frameskip_phase % FRAMESKIP_LEVELS];
}

void osd_frame_output(osd_bitmap *bitmap, osd_bitmap *, int)
{
    NullPlatform &p = null_platform;
    // Counting comes before the quit test, so a limit of 100 presses Escape in the 100th call,
    // releases it in the 101st and presses it again in the 102nd.
    p.frames++;
    p.last_frame = bitmap;
    p.frameskip_phase = (p.frameskip_phase + 1) % FRAMESKIP_LEVELS;
    if (p.throttle) {
        const BoardSpec *drv = Machine->drv;
        // The 60.0 stands in when the board gives no positive rate, so the throttle is not handed
        // a zero or negative one.
        platform_throttle_frame(drv && drv->frames_per_second > 0 ? drv->frames_per_second : 60.0);
    }
    // Escape is pressed again and again, as by a user who wants to quit: a
    // start-up screen that takes it for any key, or a menu that it closes,
    // is left at one press and the run quits at a later one.
    if (p.quit_after_frames > 0 && p.frames >= p.quit_after_frames)
        null_platform_press("ESC", (p.frames - p.quit_after_frames) % 2 == 0);
    if (p.frame_output_hook)
        p.frame_output_hook(p.frames);
}

int null_platform_read_environment()
{
    PlatformSettings settings;
    platform_read_environment(&settings);
    NullPlatform &p = null_platform;
    p.throttle = settings.throttle;
    p.quit_after_frames = settings.quit_after_frames;
    std::snprintf(p.snapshot_path, sizeof p.snapshot_path, "%s", settings.snapshot_path);
    // The headless platform draws no window: a window run draws headless too.
    return settings.window;
}

int null_platform_write_ppm(const char *path, const osd_bitmap *bitmap)
{
    const NullPlatform &p = null_platform;
    int x0 = p.visible_min_x, x1 = p.visible_max_x, y0 = p.visible_min_y, y1 = p.visible_max_y;
    // A reversed range cannot be cropped to, so the whole bitmap is written instead.
    if (x1 < x0 || y1 < y0) {
        x0 = y0 = 0;
        x1 = bitmap->width - 1;
        y1 = bitmap->height - 1;
    }
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    x1 = x1 >= bitmap->width ? bitmap->width - 1 : x1;
    y1 = y1 >= bitmap->height ? bitmap->height - 1 : y1;
    const int width = x1 - x0 + 1, height = y1 - y0 + 1;
    if (width <= 0 || height <= 0)
        return 1;
    std::vector<uint8_t> rgb;
    rgb.reserve(size_t(width) * size_t(height) * 3);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            uint8_t c3[3];
            if (bitmap->depth == 32) {
                const uint32_t c = bitmap->row<uint32_t>(y)[x];
                c3[0] = uint8_t(c >> 16), c3[1] = uint8_t(c >> 8), c3[2] = uint8_t(c);
            } else if (bitmap->depth == 15) {
                const uint16_t c = bitmap->row<uint16_t>(y)[x];
                for (int i = 0; i < 3; i++) {
                    // The shift is 10, 5, then 0, which picks red, green, blue from the top down.
                    const int v = (c >> (10 - 5 * i)) & 0x1f;
                    // Repeating the top three bits at the bottom stretches 0-31 over the full
                    // 0-255: 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132.
                    c3[i] = uint8_t(v << 3 | v >> 2);
                }
            } else {
                const int pen = bitmap->depth == 8 ? bitmap->row<uint8_t>(y)[x] : bitmap->row<uint16_t>(y)[x];
                // Colours are looked up at the time of writing, so a pen modified after the frame
                // was drawn appears in its new colour.
                std::memcpy(c3, p.pen_rgb[pen], 3);
            }
            rgb.insert(rgb.end(), c3, c3 + 3);
        }

    // A name ending in ".png" gets a PNG file, any other a PPM file.
    const size_t n = std::strlen(path);
    if (n >= 4 && strcasecmp(path + n - 4, ".png") == 0)
        return png_write_rgb_file(path, width, height, rgb.data()) ? 0 : 1;
    std::FILE *f = osd_fopen_output(path);
    if (!f)
        return 1;
    std::fprintf(f, "P6\n%d %d\n255\n", width, height);
    const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    // The file is closed first even after a short write, and a failing close counts as failure
    // because buffered data may only reach the disk then.
    return std::fclose(f) == 0 && ok ? 0 : 1;
}

namespace {
int samples_per_frame()
{
    if (null_platform.audio_frame_samples > 0 && Machine->sample_rate > 0)
        return null_platform.audio_frame_samples;
    const BoardSpec *drv = Machine->drv;
    const double fps = drv && drv->frames_per_second > 0 ? drv->frames_per_second : 60.0;
    // The fraction is cut off: 44100 at 60 frames a second gives 735, 22050 gives 367 rather than
    // 367.5. A sample rate of 0 asks for no samples.
    return int(Machine->sample_rate / fps);
}
int master_volume;
int brightness = 100;
float gamma_value = 1.0f;
}  // namespace

void osd_set_brightness(int percent) { brightness = percent; }
int osd_get_brightness() { return brightness; }
void osd_set_gamma(float gamma) { gamma_value = gamma; }
float osd_get_gamma() { return gamma_value; }

int osd_start_audio_stream(int stereo)
{
    null_platform.audio_open = 1;
    null_platform.audio_stereo = stereo ? 1 : 0;
    null_platform.audio_frames = 0;
    return null_platform.audio_request = samples_per_frame();
}

int osd_update_audio_stream(int16_t *buffer)
{
    // The buffer answers the previous request, so its length must be worked out before
    // audio_request is replaced below. A request of 735 in stereo means 1470 values.
    const int values = null_platform.audio_request * (null_platform.audio_stereo ? 2 : 1);
    // At most 16384 values are kept, which is 8192 stereo pairs; the rest of a longer buffer is
    // ignored.
    const int kept = values < 16384 ? values : 16384;
    if (buffer && kept > 0)
        std::memcpy(null_platform.audio_last, buffer, size_t(kept) * sizeof(int16_t));
    null_platform.audio_frames++;
    return null_platform.audio_request = samples_per_frame();
}

void osd_stop_audio_stream() { null_platform.audio_open = 0; }
void osd_set_mastervolume(int attenuation) { master_volume = attenuation; }
int osd_get_mastervolume() { return master_volume; }
void osd_sound_enable(int) {}

const KeyboardInfo *osd_get_key_list() { return platform_key_list(); }
const JoystickInfo *osd_get_joy_list() { return platform_joy_list(); }

int osd_is_key_pressed(int keycode)
{
    return keycode >= 0 && keycode < 256 ? null_platform.keys[keycode] : 0;
}

int osd_is_joy_pressed(int joycode)
{
    return joycode >= 0 && joycode < 256 ? null_platform.joys[joycode] : 0;
}

void osd_analogjoy_read(int player, int *analog_x, int *analog_y)
{
    const bool ok = player >= 0 && player < 4;
    *analog_x = ok ? null_platform.analog_x[player] : 0;
    *analog_y = ok ? null_platform.analog_y[player] : 0;
}

int osd_joystick_needs_calibration() { return null_platform.calibration_steps != nullptr; }

void osd_joystick_start_calibration()
{
    null_platform.calibration_starts++;
    null_platform.calibration_next = 0;
}

const char *osd_joystick_calibrate_next()
{
    const char *const *steps = null_platform.calibration_steps;
    // The step list ends with a null pointer. The index stays on it, so further calls keep
    // returning null until a calibration start rewinds it.
    if (!steps || !steps[null_platform.calibration_next])
        return nullptr;
    return steps[null_platform.calibration_next++];
}

void osd_joystick_calibrate() { null_platform.calibration_done++; }
void osd_joystick_end_calibration() { null_platform.calibration_ends++; }

void osd_trak_read(int player, int *deltax, int *deltay)
{
    const bool ok = player >= 0 && player < 4;
    *deltax = ok ? null_platform.trak_dx[player] : 0;
    *deltay = ok ? null_platform.trak_dy[player] : 0;
    // Reading uses up the movement: a second read returns 0 until new deltas are stored.
    if (ok)
        null_platform.trak_dx[player] = null_platform.trak_dy[player] = 0;
}

void osd_customize_inputport_defaults(InputPortDefault *) {}
int osd_readkey_unicode(int) { return 0; }
void osd_pause(int paused)
{
    // Only requests to pause are counted; resuming leaves the counter alone.
    if (paused)
        null_platform.dim_requests++;
}
