// The on-screen adjusters called as the on-screen display calls them, with
// the modifier keys held on the headless platform: the list per machine,
// ranges and clamps, the step sizes, and the relative mixer mode's refusal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/options.h"
#include "core/input/input.h"
#include "frontend/ui_adjust.h"
#include "frontend/ui_fixture.h"
#include "osd/headless/null_platform.h"
#include "sound/mixer.h"

// The front end without games: an empty game list.
const GameDriver *const drivers[] = {nullptr};

namespace {

// Each test calls entries of ui_adjusters through their function pointers, as a key press would,
// then reads the value back from the mixer or the platform. The values live in globals that
// outlast a test, so SetUp puts them all at known starting points: volume 0, channels 50 and 80,
// brightness 100, gamma 1.0. Tests that need a fresh start midway call TearDown and SetUp
// themselves.
class Adjusters : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(code_init(), 0);
        Machine->sample_rate = 44100;
        mixer_start();
        const int words[2] = {50, 80};
        mixer_allocate_channels(2, words);
        mixer_set_name(0, "Left chip");
        mixer_set_name(1, "Right chip");
        osd_set_mastervolume(0);
        osd_set_brightness(100);
        osd_set_gamma(1.0f);
        run_options.cheat = 0;
        // The list is built from the state at this moment, so it comes after the sample rate and
        // the channels are set.
        ui_adjuster_list_init();
    }
    void TearDown() override
    {
        mixer_stop();
        Machine->sample_rate = 0;
    }
    // Applies the adjuster `n` times with the increment, keys held meanwhile.
    void adjust(int which, int increment, int n = 1, std::vector<const char *> held = {})
    {
        for (const char *k : held)
            null_platform_press(k, true);
        // The keys stay down through all n calls. An increment of 0 draws the adjuster without
        // moving its value.
        for (int i = 0; i < n; i++)
            ui_adjusters[which].adjust(m.bitmap(), increment, ui_adjusters[which].arg);
        for (const char *k : held)
            null_platform_press(k, false);
    }
    UiMachine m{320, 240};
};

TEST_F(Adjusters, TheListStartsWithTheVolumeAndItsChannelsOnlyWhileSoundRuns)
{
    EXPECT_EQ(ui_adjuster_count, 5) << "volume, two channels, brightness, gamma";
    EXPECT_EQ(ui_adjusters[1].arg, 0);
    EXPECT_EQ(ui_adjusters[2].arg, 1);
    // A rate of zero means no sound. The list does not follow by itself and has to be rebuilt,
    // after which index 0 is brightness.
    Machine->sample_rate = 0;
    ui_adjuster_list_init();
    EXPECT_EQ(ui_adjuster_count, 2);
    adjust(0, -1);
    EXPECT_EQ(osd_get_brightness(), 95) << "without sound the list starts with brightness";
}

struct RangeCase {
    const char *what;
    int adjuster, increment, times;
    std::vector<const char *> held;
    double expected;
};

TEST_F(Adjusters, EachValueMovesByItsStepAndStopsAtItsLimits)
{
    const RangeCase cases[] = {
        {"volume stops at 0 dB", 0, 1, 3, {}, 0},
        {"volume moves by 1 dB", 0, -1, 3, {}, -3},
        {"volume stops at -32 dB", 0, -1, 40, {}, -32},
        {"a channel moves by 5", 1, 1, 1, {}, 55},
        {"by 1 with Ctrl", 1, 1, 1, {"LCTRL"}, 51},
        {"a channel stops at 100", 1, 1, 30, {}, 100},
        {"a channel stops at 0", 1, -1, 30, {}, 0},
        {"brightness moves by 5 even with Ctrl", 3, -1, 1, {"LCTRL"}, 95},
        {"brightness stops at 0", 3, -1, 30, {}, 0},
        {"gamma moves by 0.05", 4, 1, 2, {}, 1.10},
        {"gamma stops at 2.0", 4, 1, 40, {}, 2.0},
        {"gamma stops at 0.5", 4, -1, 40, {}, 0.5},
    };
    for (const RangeCase &c : cases) {
        // The fixture has already run SetUp once and will run TearDown once more after the loop,
        // so both must bear being called twice in a row.
        SetUp();
        adjust(c.adjuster, c.increment, c.times, c.held);
        // The index follows the list order with sound on; entry 1 is mixer channel 0, hence the
        // minus one.
        const double value = c.adjuster == 0   ? osd_get_mastervolume()
                             : c.adjuster <= 2 ? mixer_get_mixing_level(c.adjuster - 1)
                             : c.adjuster == 3 ? osd_get_brightness()
                                               : osd_get_gamma();
        // The tolerance is for gamma, whose steps of 0.05 have no exact float value.
        EXPECT_NEAR(value, c.expected, 1e-4) << c.what;
        TearDown();
    }
}

TEST_F(Adjusters, ShiftSetsEveryChannelAndTheRelativeModeScalesThemAllOrNone)
{
    // The second channel takes the new level itself, going from 80 to 55, not up by 5 to 85.
    adjust(1, 1, 1, {"LSHIFT"});
    EXPECT_EQ(mixer_get_mixing_level(0), 55);
    EXPECT_EQ(mixer_get_mixing_level(1), 55);

    TearDown();
    SetUp();
    adjust(1, 1, 1, {"ALT"});  // 50 -> 55: every channel times 1.1
    EXPECT_EQ(mixer_get_mixing_level(0), 55);
    EXPECT_EQ(mixer_get_mixing_level(1), 88);
    // The first channel goes to 60, which is 60 / 50 = 1.2, and 80 * 1.2 = 96.
    adjust(1, 1, 1, {"ALT"});  // times 1.2 of the reference
    EXPECT_EQ(mixer_get_mixing_level(1), 96);
    adjust(1, 1, 1, {"ALT"});  // times 1.3 would give 104: refused whole
    // 65 would be in range for this channel, but it stays at 60 because the other one cannot
    // follow.
    EXPECT_EQ(mixer_get_mixing_level(0), 60);
    EXPECT_EQ(mixer_get_mixing_level(1), 96);
}

TEST_F(Adjusters, TheCaptionStandsOverTheBar)
{
    adjust(0, -1, 5);
    // Wipes what the five steps drew, so the text read below comes from the single call that
    // follows.
    m.clear(UiMachine::background);
    adjust(0, 0);
    // The number is padded to three places, which makes the second space and keeps the caption's
    // width steady.
    const std::string caption = "Volume  -5dB";
    const int fw = Machine->uifontwidth, fh = Machine->uifontheight;
    EXPECT_EQ(m.text_at((Machine->uiwidth - int(caption.size()) * fw) / 2, Machine->uiheight - 2 * fh + 2,
                        int(caption.size())),
              caption);
}

}  // namespace
