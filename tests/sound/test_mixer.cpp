// The mixer: level words, volumes and gain, pan routing in mono and stereo,
// resampling with and without the low-pass, looping, clipping, changes that
// land inside a frame, and the mixer-levels block of the settings file.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/errorlog.h"
#include "base/fileio.h"
#include "sound_machine.h"

namespace {

// Small enough for whole frames to be written out as expected values, and divisible by four, so
// the quarter, half and three-quarter frame points used below fall on whole samples: 2, 4 and 6.
constexpr int FRAME = 8;  // samples per frame asked of the headless output

// Runs count frames and joins their output into one list, so a test can check that nothing is lost
// or repeated at frame boundaries. The side is passed on to last_frame: the stereo tests use 0 for
// left and 1 for right, while the mono tests leave it at -1.
std::vector<int> frames_of(int count, int side = -1)
{
    std::vector<int> out;
    for (int f = 0; f < count; f++) {
        sound_update();
        for (int v : SoundMachine::last_frame(FRAME, side))
            out.push_back(v);
    }
    return out;
}

// ---- level words ---------------------------------------------------------------------------

struct WordCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and hold
    // only letters, digits and underscores.
    const char *label;
    // Packs three fields: the level in the low byte, the pan in bits 8-9 and the gain shift in
    // bits 10-11. 0xc00 | 0x100 | 50 is thus gain shift 3, pan left, level 50.
    int word;
    // The level after scaling. A byte of 100 is kept, while 200 becomes 19 and 255 becomes 25,
    // which fits byte * 25 / 255 rounded down (5000 / 255 = 19.6).
    int level;
    int pan;
    int gain;
    const char *name;
};

// An empty fixture that only carries the parameter type. Each test body builds its own
// SoundMachine, so no channel is carried over from one case to the next.
class LevelWords : public ::testing::TestWithParam<WordCase> {};

TEST_P(LevelWords, FieldsOfTheWord)
{
    const WordCase &c = GetParam();
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    // Takes channel 0, so that the channel under test is number 1 and its default name shows a
    // number other than zero.
    mixer_allocate_channel(0);
    const int ch = mixer_allocate_channel(c.word);
    EXPECT_EQ(ch, 1);
    EXPECT_EQ(mixer_get_default_mixing_level(ch), c.level);
    // With no saved settings in force, the current level starts out equal to the default one.
    EXPECT_EQ(mixer_get_mixing_level(ch), c.level);
    EXPECT_EQ(mixer_channel(ch)->pan_mode, c.pan);
    EXPECT_EQ(mixer_channel(ch)->gain_shift, c.gain);
    EXPECT_STREQ(mixer_get_name(ch), c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Words, LevelWords,
    ::testing::Values(WordCase{"level_100", 100, 100, 0, 0, "<channel #1>"},
                      WordCase{"scaled_200", 200, 19, 0, 0, "<channel #1>"},
                      WordCase{"scaled_255", 255, 25, 0, 0, "<channel #1>"},
                      WordCase{"left", 0x100 | 35, 35, MIXER_PAN_LEFT, 0, "<channel #1> (Lt)"},
                      WordCase{"right", 0x200 | 35, 35, MIXER_PAN_RIGHT, 0, "<channel #1> (Rt)"},
                      WordCase{"gain", 0xc00 | 0x100 | 50, 50, MIXER_PAN_LEFT, 3, "<channel #1> (Lt)"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(MixerChannels, NamesAndUnallocatedChannels)
{
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    // 0x64 is 100, so both channels have full level, the first panned left and the second right.
    // The call returns the number of the first channel, and the others follow it in order.
    const int words[2] = {0x164, 0x264};
    const int first = mixer_allocate_channels(2, words);
    EXPECT_EQ(first, 0);
    mixer_set_name(0, "YM2151 #0 Ch1");
    EXPECT_STREQ(mixer_get_name(0), "YM2151 #0 Ch1 (Lt)");
    // Each call rewrites the whole name; a long one is cut before the suffix.
    mixer_set_name(1, "A very long channel name that will not fit");
    // 34 characters of the name plus the five of " (Rt)" make 39, so the pan suffix survives
    // however long the name is.
    EXPECT_EQ(std::string(mixer_get_name(1)).size(), 39u);
    EXPECT_EQ(std::string(mixer_get_name(1)).substr(34), " (Rt)");
    // Channel 2 lies inside the table but was never allocated, and -1 lies outside it. Both give a
    // null name, so callers must check before using the result.
    EXPECT_EQ(mixer_get_name(2), nullptr);
    EXPECT_EQ(mixer_get_name(-1), nullptr);
    EXPECT_EQ(mixer_channel(16), nullptr);
}

TEST(MixerChannelsDeathTest, MoreThanSixteenChannelsEndTheProcess)
{
    // The statement runs in a child process, so neither the exit nor the change to errorlog
    // reaches the other tests. The log is sent to stderr because that is the only output the
    // pattern is matched against. The first 10 channels fit; the next 7 bring the total to the 17
    // in the message.
    EXPECT_EXIT(
        {
            SoundMachine m(48000, FRAME);
            m.start();
            errorlog = stderr;
            mixer_allocate_channels(10, nullptr);
            mixer_allocate_channels(7, nullptr);
        },
        ::testing::ExitedWithCode(1), "Too many mixer channels \\(requested 17, available 16\\)");
}

// ---- volume, gain, clipping -------------------------------------------------------------------

struct VolumeCase {
    const char *label;
    int word;
    int volume;
    int sample16;
    // Works out as sample16 * factor >> 8, where the factor is 256 at full level and volume with
    // no gain.
    int expected16;
    int sample8;
    // An 8-bit sample is multiplied by the same factor without the shift, which brings it to
    // 16-bit range: 10 * 256 = 2560.
    int expected8;
};

class Volumes : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(Volumes, LevelVolumeAndGainScaleBothSampleWidths)
{
    const VolumeCase &c = GetParam();
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    const int ch16 = mixer_allocate_channel(c.word);
    const int ch8 = mixer_allocate_channel(c.word);
    mixer_set_volume(ch16, c.volume);
    mixer_set_volume(ch8, c.volume);
    const std::vector<int16_t> s16(FRAME, int16_t(c.sample16));
    const std::vector<int8_t> s8(FRAME, int8_t(c.sample8));
    // The length is in bytes, hence 2 * FRAME. The sample fills exactly one frame and does not
    // loop, so it is used up before the 8-bit channel is played and the second frame holds that
    // channel alone.
    mixer_play_sample_16(ch16, s16.data(), 2 * FRAME, 48000, 0);
    sound_update();
    EXPECT_EQ(SoundMachine::last_frame(FRAME), std::vector<int>(FRAME, c.expected16));
    mixer_play_sample(ch8, s8.data(), FRAME, 48000, 0);
    sound_update();
    EXPECT_EQ(SoundMachine::last_frame(FRAME), std::vector<int>(FRAME, c.expected8));
}

// gain_8x_level_64 pins down the order of the arithmetic. The gain is applied before the factor is
// rounded: 256 * 8 * 64 / 100 = 1310.72, cut to 1310, and 1000 * 1310 >> 8 = 5117. Rounding first
// would give 163 * 8 = 1304 and an output of 5093. In negative_rounds_down the factor is 128, so
// -1001 becomes -500.5 and then -501.
INSTANTIATE_TEST_SUITE_P(
    Scales, Volumes,
    ::testing::Values(VolumeCase{"unity", 100, 100, 1000, 1000, 10, 2560},
                      VolumeCase{"level_50", 50, 100, 1000, 500, 10, 1280},
                      VolumeCase{"volume_50", 100, 50, 1000, 500, 10, 1280},
                      // An arithmetic shift rounds down, also below zero.
                      VolumeCase{"negative_rounds_down", 50, 100, -1001, -501, -10, -1280},
                      VolumeCase{"gain_2x", 0x400 | 100, 100, 1000, 2000, 10, 5120},
                      VolumeCase{"gain_8x_level_64", 0xc00 | 64, 100, 1000, 5117, 10, 13100},
                      VolumeCase{"silent", 0, 100, 1000, 0, 10, 0}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(MixerOutput, SumsAreClippedOnlyWhereTheyExceedSixteenBits)
{
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    const int a = mixer_allocate_channel(100);
    const int b = mixer_allocate_channel(100);
    // Index 1 sums to 40000 and index 3 to -40000, both out of range and held at the limits. Index
    // 2 gives 100 - 50 = 50, and the 7 at the end shows that samples after a clipped one are
    // unaffected.
    const int16_t sa[FRAME] = {100, 20000, 100, -20000, 0, 0, 0, 0};
    const int16_t sb[FRAME] = {100, 20000, -50, -20000, 0, 0, 0, 7};
    mixer_play_sample_16(a, sa, sizeof sa, 48000, 0);
    mixer_play_sample_16(b, sb, sizeof sb, 48000, 0);
    sound_update();
    EXPECT_EQ(SoundMachine::last_frame(FRAME), (std::vector<int>{200, 32767, 50, -32768, 0, 0, 0, 7}));
}

TEST(MixerOutput, TheGlobalEnableSilencesFromTheCurrentPoint)
{
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    const int ch = mixer_allocate_channel(100);
    // Four frames long, so the zeros in the second half of the frame can only come from the
    // disable and not from the sample running out.
    const std::vector<int16_t> s(4 * FRAME, 1000);
    mixer_play_sample_16(ch, s.data(), int(2 * s.size()), 48000, 0);
    SoundMachine::advance(0.5 * SoundMachine::frame_time());
    mixer_sound_enable_global_w(0);
    sound_update();
    EXPECT_EQ(SoundMachine::last_frame(FRAME), (std::vector<int>{1000, 1000, 1000, 1000, 0, 0, 0, 0}));
    // Turns the global enable back on, so the silenced state is not left behind for tests that run
    // later in the same process.
    mixer_sound_enable_global_w(1);
}

// ---- pan routing --------------------------------------------------------------------------------

TEST(MixerPan, MonoMixesARightPannedChannelWithItsLeftVolume)
{
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    const int ch = mixer_allocate_channel(0x200 | 100);
    const std::vector<int16_t> s(2 * FRAME, 1000);
    // The right volume is 0 here, yet 500 is expected: in mono the left volume of 50 is the one
    // that counts, even for a channel panned right.
    mixer_set_stereo_volume(ch, 50, 0);
    mixer_play_sample_16(ch, s.data(), int(2 * s.size()), 48000, 0);
    sound_update();
    EXPECT_EQ(SoundMachine::last_frame(FRAME), std::vector<int>(FRAME, 500));
    // The opposite case: the right volume is full and the left is 0, which gives silence. The
    // sample still has a frame left to play, so the silence is due to the volume.
    mixer_set_stereo_volume(ch, 0, 100);
    sound_update();
    EXPECT_EQ(SoundMachine::last_frame(FRAME), std::vector<int>(FRAME, 0));
}

TEST(MixerPan, StereoRoutesByPanAndACentredChannelAdvancesOnce)
{
    SoundMachine m(48000, FRAME, true);
    ASSERT_EQ(m.start(), 0);
    // Confirms that the output really was opened in stereo; otherwise the per-side checks below
    // would mean nothing.
    EXPECT_EQ(null_platform.audio_stereo, 1);
    const int centre = mixer_allocate_channel(100);
    const int left = mixer_allocate_channel(0x100 | 100);
    const int right = mixer_allocate_channel(0x200 | 100);
    // Each value is different, so the output shows which source position was read. A centred
    // channel feeds both sides, and advancing it once per side would make the second frame start
    // from the wrong place.
    std::vector<int16_t> ramp(2 * FRAME);
    for (int i = 0; i < 2 * FRAME; i++)
        ramp[i] = int16_t(100 * (i + 1));
    const std::vector<int16_t> ones(2 * FRAME, 1);
    const std::vector<int16_t> twos(2 * FRAME, 2);
    mixer_play_sample_16(centre, ramp.data(), int(2 * ramp.size()), 48000, 0);
    mixer_play_sample_16(left, ones.data(), int(2 * ones.size()), 48000, 0);
    mixer_play_sample_16(right, twos.data(), int(2 * twos.size()), 48000, 0);
    sound_update();
    sound_update();
    std::vector<int> want_left, want_right;
    // Only the second frame is compared, since that is where a position advanced twice would show.
    // At i = 8 the ramp is 900, so left expects 901 and right 902.
    for (int i = FRAME; i < 2 * FRAME; i++) {
        want_left.push_back(ramp[i] + 1);
        want_right.push_back(ramp[i] + 2);
    }
    EXPECT_EQ(SoundMachine::last_frame(FRAME, 0), want_left);
    EXPECT_EQ(SoundMachine::last_frame(FRAME, 1), want_right);
}

// In stereo a panned channel comes out on its side at that side's volume.
TEST(MixerPan, StereoUsesTheVolumeOfTheChannelsOwnSide)
{
    struct Case {
        int pan;
        int left_volume, right_volume;
        int left, right;   // output for a steady 1000
    };
    // The volumes differ in every case, so using the wrong side's volume changes the result. In
    // the last one the left volume would give 250 instead of 1000.
    for (const Case c : {Case{MIXER_PAN_RIGHT, 100, 50, 0, 500}, Case{MIXER_PAN_LEFT, 50, 100, 500, 0},
                         Case{MIXER_PAN_RIGHT, 25, 100, 0, 1000}}) {
        SoundMachine m(48000, FRAME, true);
        ASSERT_EQ(m.start(), 0);
        // The shift binds tighter than the or, so the pan lands in bits 8-9 above a level of 100.
        const int ch = mixer_allocate_channel(c.pan << 8 | 100);
        const std::vector<int16_t> s(2 * FRAME, 1000);
        mixer_set_stereo_volume(ch, c.left_volume, c.right_volume);
        mixer_play_sample_16(ch, s.data(), int(2 * s.size()), 48000, 0);
        sound_update();
        EXPECT_EQ(SoundMachine::last_frame(FRAME, 0), std::vector<int>(FRAME, c.left)) << "pan " << c.pan;
        EXPECT_EQ(SoundMachine::last_frame(FRAME, 1), std::vector<int>(FRAME, c.right)) << "pan " << c.pan;
    }
}

// ---- resampling -----------------------------------------------------------------------------------

TEST(MixerResample, ALoopingSampleContinuesAcrossTheLoopPointWithoutAGap)
{
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    const int ch = mixer_allocate_channel(100);
    // Five samples do not line up with the eight outputs of a frame, so the loop point falls at
    // different places within the frames.
    const int8_t s[5] = {1, 2, 3, 4, 5};
    // 36000 Hz into 48000 Hz: three quarters of a source sample per output.
    mixer_play_sample(ch, s, 5, 36000, 1);
    const std::vector<int> got = frames_of(5);
    std::vector<int> want;
    // The source index is 3n/4 rounded down, then wrapped. Output 6 reads index 4, the last
    // sample, and output 7 reads 5 % 5 = 0, the first one again. The 40 outputs use up 30 source
    // samples, six passes of the loop.
    for (int n = 0; n < 5 * FRAME; n++)
        want.push_back(256 * s[(3 * n / 4) % 5]);
    EXPECT_EQ(got, want);
    EXPECT_EQ(mixer_is_sample_playing(ch), 1);
}

TEST(MixerResample, ASampleEndsAndTheRestOfTheFrameIsSilent)
{
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    const int ch = mixer_allocate_channel(100);
    const int16_t s[5] = {10, 20, 30, 40, 50};
    // At half the output rate each source sample covers two outputs. The five samples therefore
    // last for ten, ending two outputs into the second frame and leaving six zeros.
    mixer_play_sample_16(ch, s, sizeof s, 24000, 0);
    EXPECT_EQ(frames_of(2), (std::vector<int>{10, 10, 20, 20, 30, 30, 40, 40, 50, 50, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mixer_is_sample_playing(ch), 0);
}

struct FilterCase {
    const char *label;
    int use_filter;
    int frequency;
    int lowpass;
    unsigned taps;  // 0: no filter
};

class MixerFilterChoice : public ::testing::TestWithParam<FilterCase> {};

TEST_P(MixerFilterChoice, AFilterOnlyWhereTheRatesDifferOrALowPassIsAsked)
{
    const FilterCase &c = GetParam();
    SoundMachine m(48000, FRAME);
    run_options.use_filter = c.use_filter;
    ASSERT_EQ(m.start(), 0);
    const int ch = mixer_allocate_channel(100);
    mixer_set_lowpass_frequency(ch, c.lowpass);
    const int16_t s[4] = {};
    mixer_play_sample_16(ch, s, sizeof s, c.frequency, 1);
    // No frame has been run yet, so the filter must already be in place when mixer_play_sample_16
    // returns.
    const FirFilter *fir = mixer_channel(ch)->fir;
    if (c.taps == 0) {
        EXPECT_EQ(fir, nullptr);
    } else {
        // An ASSERT rather than an EXPECT, because the next line reads through the pointer and the
        // test must stop if it is null.
        ASSERT_NE(fir, nullptr);
        EXPECT_EQ(fir->tap_count, c.taps);
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, MixerFilterChoice,
                         ::testing::Values(FilterCase{"equal_rates", 1, 48000, 0, 0},
                                           FilterCase{"upsampling", 1, 8000, 0, 31},
                                           FilterCase{"downsampling", 1, 96000, 0, 31},
                                           FilterCase{"option_off", 0, 8000, 0, 0},
                                           FilterCase{"lowpass_at_equal_rates", 1, 48000, 6000, 31}),
                         [](const auto &info) { return std::string(info.param.label); });

class MixerFilteredRates : public ::testing::TestWithParam<int> {};

TEST_P(MixerFilteredRates, ASteadySignalKeepsItsLevelThroughTheFilter)
{
    SoundMachine m(48000, FRAME);
    run_options.use_filter = 1;
    ASSERT_EQ(m.start(), 0);
    const int ch = mixer_allocate_channel(100);
    // A constant signal should leave the filter at the level it went in. The sample is 64 long and
    // loops, and at 150000 Hz the 96 outputs read about 300 source samples, so the fast rates also
    // cross the loop point several times.
    const std::vector<int8_t> s(64, 50);
    mixer_play_sample(ch, s.data(), int(s.size()), GetParam(), 1);
    const std::vector<int> got = frames_of(12);
    // Past the filter's start-up every output is the level, with no gaps.
    for (size_t i = 40; i < got.size(); i++)
        EXPECT_NEAR(got[i], 50 * 256, 50 * 256 / 100) << "output " << i;
}

INSTANTIATE_TEST_SUITE_P(Rates, MixerFilteredRates, ::testing::Values(8000, 22050, 44100, 96000, 150000));

TEST(MixerResample, FilteredUpsamplingHoldsEachSourceSampleForTheRatio)
{
    SoundMachine m(48000, FRAME);
    run_options.use_filter = 1;
    ASSERT_EQ(m.start(), 0);
    const int ch = mixer_allocate_channel(100);
    // A step at 8000 Hz into 48000 Hz: the first source sample is pushed
    // once, every later one six times, so sample 4 enters at output 19.
    std::vector<int8_t> s(16, 100);
    std::fill(s.begin(), s.begin() + 4, 0);
    mixer_play_sample(ch, s.data(), int(s.size()), 8000, 0);
    const std::vector<int> got = frames_of(12);
    // The step enters at output 19 and its middle comes out about 15 later. Output 26 is well
    // before that and must stay under 2% of full height. In the pairs below, output 33 - d has
    // summed taps 0 to 14 - d and output 34 + d taps 0 to 15 + d. With symmetric taps the first
    // group equals the ones the second still lacks, so each pair adds up to the full level of
    // 25600.
    EXPECT_LT(got[19 + 15 - 8], 100 * 256 / 50);
    // The 31-tap filter delays by 15 and is symmetric about the step.
    for (int d = 0; d <= 8; d++)
        EXPECT_NEAR(got[33 - d] + got[34 + d], 100 * 256, 100 * 256 / 100) << "pair " << d;
    // One output for the first sample and six for each of the other fifteen make 91, so the sample
    // ends within the 96 outputs that were run.
    EXPECT_EQ(mixer_is_sample_playing(ch), 0);
}

// ---- changes inside a frame --------------------------------------------------------------------------

TEST(MixerTiming, ALevelChangeLandsWhereEmulatedTimeIs)
{
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    const int ch = mixer_allocate_channel(100);
    const std::vector<int16_t> s(4 * FRAME, 1000);
    mixer_play_sample_16(ch, s.data(), int(2 * s.size()), 48000, 0);
    // Half a frame is four samples. The level change must first mix the channel up to this point
    // at the old level, or the new one would apply to the whole frame.
    SoundMachine::advance(0.5 * SoundMachine::frame_time());
    mixer_set_mixing_level(ch, 50);
    sound_update();
    EXPECT_EQ(SoundMachine::last_frame(FRAME), (std::vector<int>{1000, 1000, 1000, 1000, 500, 500, 500, 500}));
}

TEST(MixerTiming, ASampleStartedMidFrameStartsThere)
{
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    const int ch = mixer_allocate_channel(100);
    const std::vector<int16_t> s(FRAME, 300);
    // Three quarters of a frame is six samples, so two of the eight source samples fit in this
    // frame and the other six open the next one.
    SoundMachine::advance(0.75 * SoundMachine::frame_time());
    mixer_play_sample_16(ch, s.data(), int(2 * s.size()), 48000, 0);
    sound_update();
    EXPECT_EQ(SoundMachine::last_frame(FRAME), (std::vector<int>{0, 0, 0, 0, 0, 0, 300, 300}));
    sound_update();
    EXPECT_EQ(SoundMachine::last_frame(FRAME), (std::vector<int>{300, 300, 300, 300, 300, 300, 0, 0}));
}

TEST(MixerTiming, StoppingASampleSilencesTheRestOfTheFrame)
{
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    const int ch = mixer_allocate_channel(100);
    const std::vector<int16_t> s(4 * FRAME, 700);
    // The sample loops, so it would never end by itself and the silence must come from the stop.
    mixer_play_sample_16(ch, s.data(), int(2 * s.size()), 48000, 1);
    SoundMachine::advance(0.25 * SoundMachine::frame_time());
    mixer_stop_sample(ch);
    // The channel counts as stopped straight away, before the next sound_update, while the two
    // samples already mixed are still played.
    EXPECT_EQ(mixer_is_sample_playing(ch), 0);
    sound_update();
    EXPECT_EQ(SoundMachine::last_frame(FRAME), (std::vector<int>{700, 700, 0, 0, 0, 0, 0, 0}));
}

TEST(MixerSoundOff, SamplesAndStreamedFramesAreIgnored)
{
    // An output rate of 0 means no sound. The start still succeeds and channels can still be
    // allocated, so a caller need not treat this as a special case.
    SoundMachine m(0, FRAME);
    ASSERT_EQ(m.start(), 0);
    EXPECT_EQ(mixer_samples_this_frame(), 0);
    const int ch = mixer_allocate_channel(100);
    const int16_t s[4] = {1, 2, 3, 4};
    mixer_play_sample_16(ch, s, sizeof s, 48000, 1);
    EXPECT_EQ(mixer_is_sample_playing(ch), 0);
    mixer_play_streamed_sample_16(ch, s, sizeof s, 48000);
    // A streamed block is dropped whole: nothing is mixed, and the channel is not marked as
    // streamed either.
    EXPECT_EQ(mixer_channel(ch)->mixed_count, 0);
    EXPECT_EQ(mixer_channel(ch)->streamed, 0);
}

TEST(MixerSamples, AnEmptySampleEndsAtOnce)
{
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    const int ch = mixer_allocate_channel(100);
    const int16_t s[1] = {5};
    // One byte holds no complete 16-bit sample, so the length comes to zero. Looping makes this
    // the hard case, since going back to the start of an empty sample never yields anything to
    // play.
    mixer_play_sample_16(ch, s, 1, 48000, 1);  // less than one 16-bit sample, looping
    sound_update();
    EXPECT_EQ(mixer_is_sample_playing(ch), 0);
    EXPECT_EQ(SoundMachine::last_frame(FRAME), std::vector<int>(FRAME, 0));
}

// ---- settings file -------------------------------------------------------------------------------------

FakeFileHandle memory_file(const std::vector<uint8_t> &bytes)
{
    FakeFileHandle f{};
    f.type = RAM_FILE;
    f.data = bytes;
    f.length = int(bytes.size());
    return f;
}

std::vector<uint8_t> block(std::vector<uint8_t> defaults, std::vector<uint8_t> levels)
{
    // Both lists are padded with 255, the mark of an unallocated channel, to 16 bytes each, 32 in
    // all. The arguments are copies, so the caller's vectors keep their size. A list longer than
    // 16 would be cut.
    defaults.resize(16, 255);
    levels.resize(16, 255);
    defaults.insert(defaults.end(), levels.begin(), levels.end());
    return defaults;
}

struct ConfigCase {
    const char *label;
    std::vector<uint8_t> file;
    std::vector<int> board_defaults;
    std::vector<int> levels;
};

class MixerConfig : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(MixerConfig, SavedLevelsHoldWhileEveryDefaultMatches)
{
    const ConfigCase &c = GetParam();
    FakeFileHandle f = memory_file(c.file);
    // The file is read before the machine exists. The saved levels are held until channels are
    // allocated, when each default is compared with the one in the file.
    mixer_read_config(&f);
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    for (int word : c.board_defaults)
        mixer_allocate_channel(word);
    // Levels are collected only after the last allocation, because a later mismatch still changes
    // earlier channels. In later_default_changed the first two match, but the 50 against a saved
    // 35 puts them back to 30 and 35.
    std::vector<int> got;
    for (size_t i = 0; i < c.board_defaults.size(); i++)
        got.push_back(mixer_get_mixing_level(int(i)));
    EXPECT_EQ(got, c.levels);
    // The saved levels are not tied to a machine, so reading an empty file clears them. Otherwise
    // they could be applied to channels in later tests whose defaults happen to match.
    const std::vector<uint8_t> none;
    FakeFileHandle empty = memory_file(none);
    mixer_read_config(&empty);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MixerConfig,
    ::testing::Values(ConfigCase{"all_match", block({30, 35, 35}, {80, 60, 10}), {30, 35, 35}, {80, 60, 10}},
                      ConfigCase{"first_default_changed", block({30, 35, 35}, {80, 60, 10}), {40, 35, 35},
                                 {40, 35, 35}},
                      // The first mismatch returns the channels before it to their defaults too.
                      ConfigCase{"later_default_changed", block({30, 35, 35}, {80, 60, 10}), {30, 35, 50},
                                 {30, 35, 50}},
                      // Defaults given as 0-255 levels are compared after scaling.
                      ConfigCase{"scaled_default", block({19}, {70}), {200}, {70}},
                      // Only the defaults present: the levels read as 255, kept within 0-100.
                      ConfigCase{"short_file", std::vector<uint8_t>{30, 35}, {30, 35}, {100, 100}},
                      ConfigCase{"empty_file", {}, {30}, {30}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(MixerConfigWrite, DefaultsThenLevelsWith255ForUnallocatedChannels)
{
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    mixer_allocate_channel(30);
    // Stored as the scaled level 19, in both halves of the block. The pan bits are not written.
    mixer_allocate_channel(0x200 | 200);
    // Changes only the current level; the default written for channel 0 stays 30, so the file can
    // be matched against the board again.
    mixer_set_mixing_level(0, 80);
    FakeFileHandle f{};
    f.type = PLAIN_FILE;
    f.file = std::tmpfile();
    ASSERT_NE(f.file, nullptr);
    mixer_write_config(&f);
    // A stream open for both reading and writing must be repositioned between the two. This also
    // flushes what was written.
    std::rewind(f.file);
    // Larger than the 32 bytes expected, so that surplus output would be read as well and fail the
    // comparison instead of going unnoticed.
    std::vector<uint8_t> bytes(40, 0);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f.file));
    std::fclose(f.file);
    EXPECT_EQ(bytes, block({30, 19}, {80, 19}));
}

}  // namespace

namespace {

// ---- bad input -----------------------------------------------------------------------------------------

TEST(MixerRobustness, ChannelNumbersOutsideTheTableAreIgnored)
{
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    const int16_t s[4] = {1, 2, 3, 4};
    // Just below the table, the first number past its end, and far beyond it.
    for (int ch : {-1, 16, 1000}) {
        mixer_set_name(ch, "x");
        mixer_set_volume(ch, 50);
        mixer_set_stereo_volume(ch, 50, 50);
        mixer_set_mixing_level(ch, 50);
        mixer_set_lowpass_frequency(ch, 1000);
        mixer_play_sample_16(ch, s, sizeof s, 48000, 1);
        mixer_set_sample_frequency(ch, 1000);
        mixer_stop_sample(ch);
        mixer_play_streamed_sample_16(ch, s, sizeof s, 48000);
        // Queries answer 0 for such channels, so the result looks the same as that of an idle,
        // silent channel.
        EXPECT_EQ(mixer_is_sample_playing(ch), 0);
        EXPECT_EQ(mixer_get_mixing_level(ch), 0);
        EXPECT_EQ(mixer_need_samples_this_frame(ch, 48000), 0);
        stream_update(ch, 0);
        set_RC_filter(ch, 1, 1, 1, 1);
    }
    sound_update();
    EXPECT_EQ(SoundMachine::last_frame(FRAME), std::vector<int>(FRAME, 0));
}

struct OddRateCase {
    const char *label;
    int frequency;
    int use_filter;
};

class MixerOddRates : public ::testing::TestWithParam<OddRateCase> {};

TEST_P(MixerOddRates, ALoopingSampleAtAnOddRateStaysWithinTheFrame)
{
    const OddRateCase &c = GetParam();
    SoundMachine m(48000, FRAME);
    run_options.use_filter = c.use_filter;
    ASSERT_EQ(m.start(), 0);
    const int ch = mixer_allocate_channel(0xc00 | 100);
    // With the 8x gain these reach 127 * 2048 = 260096 and -128 * 2048 = -262144, far outside 16
    // bits, so clipping is exercised along with the odd rates.
    const int8_t s[3] = {127, -128, 127};
    mixer_play_sample(ch, s, 3, c.frequency, 1);
    for (int f = 0; f < 4; f++)
        sound_update();
    // The frames have consumed all that was mixed. A count above zero would mean the channel had
    // produced more than the frames asked for.
    EXPECT_EQ(mixer_channel(ch)->mixed_count, 0);
    // Changes the rate while the sample plays. For one_hertz_filtered the integer division gives
    // 0, so a running filtered sample drops to a zero rate.
    mixer_set_sample_frequency(ch, c.frequency / 2);
    sound_update();
    mixer_stop_sample(ch);
}

INSTANTIATE_TEST_SUITE_P(Rates, MixerOddRates,
                         ::testing::Values(OddRateCase{"zero", 0, 0}, OddRateCase{"negative", -5000, 1},
                                           OddRateCase{"huge_unfiltered", 2000000000, 0},
                                           OddRateCase{"huge_filtered", 2000000000, 1},
                                           OddRateCase{"one_hertz_filtered", 1, 1}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(MixerRobustness, APlatformFrameBeyondTheRingIsCutToIt)
{
    SoundMachine m(48000, 20000, true);
    ASSERT_EQ(m.start(), 0);
    // The platform asks for 20000 samples per frame, and the mixer reports one less than the ring
    // size instead, so a frame never fills the ring completely.
    EXPECT_EQ(mixer_samples_this_frame(), MIXER_RING_SIZE - 1);
    stream_init("chip", 100, 200000, 0, [](int, int16_t *buffer, int length) {
        for (int i = 0; i < length; i++)
            buffer[i] = 1000;
    });
    sound_update();
    sound_update();
    // Left and right alternate in the buffer, so this is the left side of output 100. A centred
    // stream at level 100 must arrive there unchanged.
    EXPECT_EQ(null_platform.audio_last[2 * 100], 1000);
}

TEST(MixerRobustness, AFrameShorterThanWhatWasMixedNeedsOneSample)
{
    SoundMachine m(48000, FRAME);
    ASSERT_EQ(m.start(), 0);
    const int ch = mixer_allocate_channel(100);
    const std::vector<int16_t> s(64, 1);
    // Streamed data is mixed during the call, with no sound_update needed, so 64 samples are
    // waiting for a frame that takes only 8.
    mixer_play_streamed_sample_16(ch, s.data(), int(2 * s.size()), 48000);
    EXPECT_EQ(mixer_channel(ch)->mixed_count, 64);
    // The plain difference would be 8 - 64 = -56. The result is held at 1, so a caller using it as
    // a length never gets a negative one.
    EXPECT_EQ(mixer_need_samples_this_frame(ch, 48000), 1);
}

}  // namespace
