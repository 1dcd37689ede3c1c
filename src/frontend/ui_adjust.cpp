// The on-screen adjusters: one value at a time as a caption over a bar near
// the bottom of the screen, changed with UI Left and Right. The master
// volume, each named mixer channel, each CPU's overclock (with the "cheat"
// option), the display's brightness and gamma, and for vector games the
// vector display's flicker and intensity.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/options.h"
#include "core/driver.h"
#include "core/input/input.h"
#include "core/scheduling/cpuintrf.h"
#include "core/scheduling/timer.h"
#include "frontend/ui_adjust.h"
#include "frontend/ui_strings.h"
#include "frontend/ui_text.h"
#include "osd/osdepend.h"
#include "sound/mixer.h"
#include "video/vector.h"

// Each entry of this table pairs a callback with an argument, and ui_adjuster_list_init refills it
// for the running game. The caller picks an entry and passes -1, 0 or +1; the callback reads its
// setting, applies the step and draws the result, and with 0 it draws without writing anything
// back. Drawing ends in ui_display_adjuster, which works from the machine's UI and font sizes, so
// these must be set beforehand. The mixer callback alone keeps state between calls, in reference.
UiAdjuster ui_adjusters[UI_MAX_ADJUSTERS];
// The number of filled entries; slots from here up hold nothing usable.
int ui_adjuster_count;

namespace {

bool held(InputCode a, InputCode b) { return code_pressed(a) || code_pressed(b); }
bool ctrl() { return held(KEYCODE_LCONTROL, KEYCODE_RCONTROL); }
bool shift() { return held(KEYCODE_LSHIFT, KEYCODE_RSHIFT); }
bool alt() { return held(KEYCODE_LALT, KEYCODE_RALT); }
// Steps of five unless a Ctrl key is held.
int coarse(int increment) { return ctrl() ? increment : 5 * increment; }

// The levels the relative mode scales, taken for one board.
struct MixerReference {
    // Null means no levels are held, so the next relative step takes new ones.
    const BoardSpec *board = nullptr;
    int level[MIXER_MAX_CHANNELS] = {};
};
MixerReference reference;

// The setting is an attenuation from -32 to 0 dB, shifted up by 32 for the bar: -8 dB gives 24 *
// 100 / 32 = 75.
void adjust_volume(osd_bitmap *bitmap, int increment, int)
{
    const int db = std::clamp(osd_get_mastervolume() + increment, -32, 0);
    if (increment)
        osd_set_mastervolume(db);
    char caption[40];
    std::snprintf(caption, sizeof caption, "%s %3ddB", ui_getstring(22), db);
    ui_display_adjuster(bitmap, caption, (db + 32) * 100 / 32, 100);
}

void adjust_mixer_level(osd_bitmap *bitmap, int increment, int channel)
{
    increment = coarse(increment);
    char caption[80];
    // With Alt held, all channels move in proportion. Scaling starts from the held levels, not the
    // current ones, so truncation does not pile up: from 50 and 25, two steps of +5 on the first
    // give the second 27 (from 27.5) and then 30, not 29.
    if (alt()) {
        if (reference.board != Machine->drv) {
            reference.board = Machine->drv;
            for (int ch = 0; ch < MIXER_MAX_CHANNELS; ch++)
                reference.level[ch] = mixer_get_mixing_level(ch);
        }
        const int base = reference.level[channel];
        // A channel held at zero has no ratio to scale by, so 1 is used and the held levels stay
        // as they are.
        const float ratio = base ? float(mixer_get_mixing_level(channel) + increment) / float(base) : 1.0f;
        bool fits = true;
        for (int ch = 0; ch < MIXER_MAX_CHANNELS; ch++) {
            const float v = float(reference.level[ch]) * ratio;
            // Only named channels can block the change, though the loop below scales the unnamed
            // ones too.
            if (mixer_get_name(ch) && (v < 0.0f || v > 100.0f))
                fits = false;
        }
        // A change that would push any channel out of range is refused whole.
        if (increment && fits)
            for (int ch = 0; ch < MIXER_MAX_CHANNELS; ch++)
                mixer_set_mixing_level(ch, int(float(reference.level[ch]) * ratio));
        std::snprintf(caption, sizeof caption, "%s %s %3d%%", ui_getstring(24), ui_getstring(23),
                      mixer_get_mixing_level(channel));
    } else {
        // Drawing once without Alt drops the held levels, so the next relative change starts from
        // whatever the user has set since.
        reference.board = nullptr;
        // With Shift this one level, taken from the selected channel, is given to every channel,
        // and their differences are lost.
        const int level = std::clamp(mixer_get_mixing_level(channel) + increment, 0, 100);
        if (increment) {
            if (shift())
                for (int ch = 0; ch < MIXER_MAX_CHANNELS; ch++)
                    mixer_set_mixing_level(ch, level);
            else
                mixer_set_mixing_level(channel, level);
        }
        std::snprintf(caption, sizeof caption, "%s %s %3d%%", shift() ? ui_getstring(24) : mixer_get_name(channel),
                      ui_getstring(22), level);
    }
    ui_display_adjuster(bitmap, caption, mixer_get_mixing_level(channel), mixer_get_default_mixing_level(channel));
}

void adjust_overclock(osd_bitmap *bitmap, int increment, int cpu)
{
    increment = coarse(increment);
    if (increment) {
        // One increment is one percentage point, limited to 1-200%; Shift copies the selected
        // CPU's factor to all CPUs.
        const double factor = std::clamp(timer_get_overclock(cpu) + 0.01 * increment, 0.01, 2.0);
        if (shift())
            for (int c = 0; c < totalcpu; c++)
                timer_set_overclock(c, factor);
        else
            timer_set_overclock(cpu, factor);
    }
    // Rounding matters here: 1.15 * 100.0 comes out just under 115 in binary, and truncation would
    // show 114.
    const int percent = int(std::lround(timer_get_overclock(cpu) * 100.0));
    char caption[80];
    if (shift())
        std::snprintf(caption, sizeof caption, "%s %s %3d%%", ui_getstring(30), ui_getstring(29), percent);
    else
        std::snprintf(caption, sizeof caption, "%s %s%d %3d%%", ui_getstring(29), ui_getstring(13), cpu, percent);
    // The range reaches 200%, so the bar takes half the percentage and normal speed has its tick
    // at 50.
    ui_display_adjuster(bitmap, caption, percent / 2, 50);
}

void adjust_brightness(osd_bitmap *bitmap, int increment, int)
{
    const int percent = std::clamp(osd_get_brightness() + 5 * increment, 0, 100);
    if (increment)
        osd_set_brightness(percent);
    char caption[40];
    std::snprintf(caption, sizeof caption, "%s %3d%%", ui_getstring(25), percent);
    ui_display_adjuster(bitmap, caption, percent, 100);
}

// A setting of the platform or the vector display moved by `delta` within
// lo-hi; its caption the value with two decimals, its bar where the value
// lies between the limits.
void adjust_setting(osd_bitmap *bitmap, float delta, float (*get)(), void (*set)(float), float lo, float hi,
                    int name, int default_percentage)
{
    // The clamp also applies to what is shown, so a stored value outside the limits appears as the
    // nearest limit until a step writes it.
    const float value = std::clamp(get() + delta, lo, hi);
    if (delta != 0.0f)
        set(value);
    char caption[40];
    std::snprintf(caption, sizeof caption, "%s %1.2f", ui_getstring(name), double(value));
    // A gamma of 1.0 within 0.5-2.0 gives 0.5 * 100 / 1.5 = 33, the tick that adjust_gamma passes.
    ui_display_adjuster(bitmap, caption, int((value - lo) * 100.0f / (hi - lo)), default_percentage);
}

void adjust_gamma(osd_bitmap *bitmap, int increment, int)
{
    adjust_setting(bitmap, 0.05f * float(increment), osd_get_gamma, osd_set_gamma, 0.5f, 2.0f, 26, 33);
}

void adjust_vector_flicker(osd_bitmap *bitmap, int increment, int)
{
    adjust_setting(bitmap, float(coarse(increment)), vector_get_flicker, vector_set_flicker, 0.0f, 100.0f, 27, 0);
}

void adjust_vector_intensity(osd_bitmap *bitmap, int increment, int)
{
    adjust_setting(bitmap, 0.05f * float(increment), vector_get_intensity, vector_set_intensity, 0.5f, 3.0f, 28,
                   40);
}

void add(void (*adjust)(osd_bitmap *, int, int), int arg)
{
    // A full table ignores further entries, so the order of the calls in ui_adjuster_list_init
    // decides which ones are kept.
    if (ui_adjuster_count < UI_MAX_ADJUSTERS)
        ui_adjusters[ui_adjuster_count++] = {adjust, arg};
}

}  // namespace

void ui_display_adjuster(osd_bitmap *bitmap, const char *caption, int percentage, int default_percentage)
{
    const int cw = Machine->uifontwidth, ch = Machine->uifontheight;
    // The box takes 95% of the columns, rounded down: 320 pixels at 6 per character give 53
    // columns and a box of 50.
    const int n = (Machine->uiwidth / cw) * 19 / 20;
    ui_draw_box(bitmap, (Machine->uiwidth - n * cw) / 2, Machine->uiheight - 7 * ch / 2, n * cw, 3 * ch);
    ui_draw_bar(bitmap, (Machine->uiwidth - (n - 1) * cw) / 2, Machine->uiheight - 3 * ch, (n - 1) * cw, ch,
                percentage, default_percentage);
    // One byte is one character cell, as the font has a glyph for each byte value.
    const int width = int(std::strlen(caption)) * cw;
    ui_text(bitmap, caption, (Machine->uiwidth - width) / 2, Machine->uiheight - 2 * ch + 2);
}

void ui_adjuster_list_init()
{
    ui_adjuster_count = 0;
    // Forgets levels taken for an earlier game, whose channels may differ.
    reference = MixerReference{};
    // Without a sample rate there is no sound to adjust, so the volume and mixer entries are left
    // out.
    if (Machine->sample_rate) {
        add(adjust_volume, 0);
        for (int ch = 0; ch < MIXER_MAX_CHANNELS; ch++)
            if (mixer_get_name(ch))
                add(adjust_mixer_level, ch);
    }
    if (run_options.cheat)
        for (int cpu = 0; cpu < totalcpu; cpu++)
            add(adjust_overclock, cpu);
    add(adjust_brightness, 0);
    add(adjust_gamma, 0);
    if (Machine->drv->video_attributes & VIDEO_TYPE_VECTOR) {
        add(adjust_vector_flicker, 0);
        add(adjust_vector_intensity, 0);
    }
}
