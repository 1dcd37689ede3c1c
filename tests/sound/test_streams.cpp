// Streams: how many samples a frame needs, updates inside a frame, joined
// streams, the RC low-pass, and the path through the mixer to the output.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound_machine.h"

namespace {

// One generator call as the stream made it. The pointers lead into the streams' own buffers and
// are kept only to compare positions, not to read samples later.
struct Call {
    int param;
    int length;
    std::vector<int16_t *> buffers;
};
// The generators are plain functions with no object to write to, so their record is kept at file
// level and emptied by the Streams constructor.
std::vector<Call> calls;
// It runs on across calls, so a lost, repeated or reordered sample shows up as a break in the
// counting.
int counter;  // the generators' running sample value

void counting_generator(int param, int16_t *buffer, int length)
{
    calls.push_back({param, length, {buffer}});
    for (int i = 0; i < length; i++)
        buffer[i] = int16_t(counter++);
}

// The parameter given to stream_init() doubles as the output level, so a test chooses its signal
// when it makes the stream.
void constant_generator(int param, int16_t *buffer, int length)
{
    calls.push_back({param, length, {buffer}});
    for (int i = 0; i < length; i++)
        buffer[i] = int16_t(param);
}

// Output 0 gives +param, output 1 gives -param.
void pair_generator(int param, int16_t **buffers, int length)
{
    calls.push_back({param, length, {buffers[0], buffers[1]}});
    for (int i = 0; i < length; i++) {
        buffers[0][i] = int16_t(param);
        buffers[1][i] = int16_t(-param);
    }
}

// Adds up the lengths of the recorded calls, so a test can check the amount generated without
// depending on how it was split.
int total_generated()
{
    int n = 0;
    for (const Call &c : calls)
        n += c.length;
    return n;
}

class Streams : public ::testing::Test {
protected:
    Streams()
    {
        calls.clear();
        counter = 0;
    }
};

TEST_F(Streams, AFrameThatStartsEmptyNeedsTheTruncatedQuotientPlusOne)
{
    SoundMachine m(44100);
    ASSERT_EQ(m.start(), 0);
    EXPECT_EQ(mixer_samples_this_frame(), 735);
    const int ch = stream_init("OKI #0", 30, 7576, 3, counting_generator);
    // 7576 * 735 / 44100 is 126.27, cut to 126, plus one.
    EXPECT_EQ(mixer_need_samples_this_frame(ch, 7576), 127);
    sound_update();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].param, 3);
    EXPECT_EQ(calls[0].length, 127);
    EXPECT_STREQ(mixer_get_name(ch), "OKI #0");
}

TEST_F(Streams, AnUpdateGeneratesWhatIsDueAndASecondInTheSameInstantNothing)
{
    SoundMachine m(44100);
    ASSERT_EQ(m.start(), 0);
    const int ch = stream_init("chip", 100, 7576, 0, counting_generator);
    SoundMachine::advance(0.5 * SoundMachine::frame_time());
    // Half a frame at 7576 Hz is about 63.1 samples, so 63 are generated. The second call at the
    // same time finds nothing due and must not reach the generator.
    stream_update(ch, 0);
    stream_update(ch, 0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].length, 63);
    EXPECT_EQ(stream_channel(ch)->buffer_pos, 63);
    sound_update();
    ASSERT_EQ(calls.size(), 2u);
    // The frame end makes only the remaining 64 samples, placed right behind the first 63, and
    // then sets the position back to 0 for the next frame.
    EXPECT_EQ(calls[1].length, 127 - 63);
    EXPECT_EQ(calls[1].buffers[0], stream_channel(ch)->buffer + 63);
    EXPECT_EQ(stream_channel(ch)->buffer_pos, 0);
}

struct IntervalCase {
    // In microseconds, like the time that the due samples stand for.
    int min_interval;
    int generated;
};

class StreamInterval : public Streams, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(StreamInterval, AnUpdateWaitsUntilMoreThanTheIntervalIsDue)
{
    SoundMachine m(44100);
    ASSERT_EQ(m.start(), 0);
    const int ch = stream_init("chip", 100, 7576, 0, counting_generator);
    // A quarter frame: 31 samples of 131 microseconds are due.
    SoundMachine::advance(0.25 * SoundMachine::frame_time());
    stream_update(ch, GetParam().min_interval);
    EXPECT_EQ(total_generated(), GetParam().generated);
}

// A sample lasts 131 whole microseconds, so the 31 due cover 4061. An interval of 4000 lets the
// update run, while 4061 holds it back because the time due must exceed the interval.
INSTANTIATE_TEST_SUITE_P(Intervals, StreamInterval,
                         ::testing::Values(IntervalCase{0, 31}, IntervalCase{4000, 31}, IntervalCase{4061, 0},
                                           IntervalCase{100000, 0}));

TEST_F(Streams, EverySampleReachesTheOutputOnceAndInOrder)
{
    // At 8 samples a frame, five frames should deliver exactly the numbers 0 to 39.
    SoundMachine m(48000, 8);
    ASSERT_EQ(m.start(), 0);
    stream_init("chip", 100, 48000, 0, counting_generator);
    std::vector<int> got;
    for (int f = 0; f < 5; f++) {
        if (f == 2) {
            // An update inside a frame changes nothing in what is heard.
            SoundMachine::advance(0.5 * SoundMachine::frame_time());
            // The only stream made on this machine has channel 0.
            stream_update(0, 0);
        }
        sound_update();
        for (int v : SoundMachine::last_frame(8))
            got.push_back(v);
    }
    std::vector<int> want;
    for (int i = 0; i < 40; i++)
        want.push_back(i);
    EXPECT_EQ(got, want);
}

TEST_F(Streams, ALevelChangeBeforeTheFirstFrameEndLeavesNoGap)
{
    SoundMachine m(48000, 8);
    ASSERT_EQ(m.start(), 0);
    const int ch = stream_init("chip", 100, 48000, 0, counting_generator);
    SoundMachine::advance(0.5 * SoundMachine::frame_time());
    // The level is set to the 100 it already has, so the output can differ only through the moment
    // of the call. Hearing 0 to 7 shows that the half frame before it was neither skipped nor
    // silent.
    mixer_set_mixing_level(ch, 100);
    sound_update();
    EXPECT_EQ(SoundMachine::last_frame(8), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(Streams, AJoinedStreamHandsOnePointerPerOutputAtItsOwnPosition)
{
    SoundMachine m(48000, 8, true);
    ASSERT_EQ(m.start(), 0);
    const char *names[2] = {"FM #0 Lt", "FM #0 Rt"};
    // The low byte is the mixing level and the bits above it the side: 0x100 for left, 0x200 for
    // right.
    const int words[2] = {0x100 | 100, 0x200 | 100};
    const int ch = stream_init_multi(2, names, words, 48000, 1000, pair_generator);
    // The first channel of the group holds the number of outputs; the second holds 1.
    EXPECT_EQ(stream_channel(ch)->joined, 2);
    EXPECT_EQ(stream_channel(ch + 1)->joined, 1);
    EXPECT_STREQ(mixer_get_name(ch), "FM #0 Lt (Lt)");
    EXPECT_STREQ(mixer_get_name(ch + 1), "FM #0 Rt (Rt)");
    SoundMachine::advance(0.5 * SoundMachine::frame_time());
    stream_update(ch, 0);
    sound_update();
    ASSERT_EQ(calls.size(), 2u);
    // Half of an 8-sample frame is 4, so the second call must get both buffers advanced by 4. The
    // full-length checks below then prove that the two halves meet on each side.
    const int first = calls[0].length;
    EXPECT_EQ(first, 4);
    EXPECT_EQ(calls[1].buffers[0], stream_channel(ch)->buffer + first);
    EXPECT_EQ(calls[1].buffers[1], stream_channel(ch + 1)->buffer + first);
    EXPECT_EQ(SoundMachine::last_frame(8, 0), std::vector<int>(8, 1000));
    EXPECT_EQ(SoundMachine::last_frame(8, 1), std::vector<int>(8, -1000));
}

TEST_F(Streams, ACentredStreamInStereoReachesBothSidesOnce)
{
    SoundMachine m(48000, 8, true);
    ASSERT_EQ(m.start(), 0);
    // A level without side bits is centred.
    const int ch = stream_init("chip", 100, 48000, 0, counting_generator);
    sound_update();
    sound_update();
    // The first frame plays 0 to 7, so the second must hold 8 to 15 on both sides. Mixing the
    // stream once for each side would use up the samples twice as fast.
    std::vector<int> want;
    for (int i = 8; i < 16; i++)
        want.push_back(i);
    EXPECT_EQ(SoundMachine::last_frame(8, 0), want);
    EXPECT_EQ(SoundMachine::last_frame(8, 1), want);
    EXPECT_EQ(mixer_channel(ch)->mixed_count, 1);
}

TEST_F(Streams, WithSoundOffNothingIsGeneratedOrMixed)
{
    // A sample rate of 0 stands for sound off; the start still succeeds and the stream still gets
    // a channel.
    SoundMachine m(0);
    ASSERT_EQ(m.start(), 0);
    const int ch = stream_init("chip", 100, 7576, 0, counting_generator);
    SoundMachine::advance(0.5 * SoundMachine::frame_time());
    stream_update(ch, 0);
    sound_update();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(mixer_channel(ch)->streamed, 0);
}

TEST_F(Streams, OnlyTheFirstChannelOfAJoinedStreamUpdatesIt)
{
    SoundMachine m(48000, 8);
    ASSERT_EQ(m.start(), 0);
    const int words[2] = {100, 100};
    const int ch = stream_init_multi(2, nullptr, words, 48000, 5, pair_generator);
    SoundMachine::advance(0.5 * SoundMachine::frame_time());
    // Tries the second channel of the pair, a channel with no stream and a negative number; none
    // of them may reach the generator.
    stream_update(ch + 1, 0);
    stream_update(ch + 7, 0);
    stream_update(-1, 0);
    EXPECT_TRUE(calls.empty());
    // No names were passed in, so the mixer falls back to one made from the channel number.
    EXPECT_STREQ(mixer_get_name(ch + 1), "<channel #1>");
}

// ---- RC low-pass --------------------------------------------------------------------------------

TEST_F(Streams, WithoutACapacitanceTheSamplesPassUnfiltered)
{
    SoundMachine m(48000, 8);
    ASSERT_EQ(m.start(), 0);
    const int ch = stream_init("chip", 100, 48000, 10000, constant_generator);
    // A capacitance of 0 turns the filter off, so the level arrives exactly, from the first
    // sample.
    set_RC_filter(ch, 10000, 10000, 10000, 0);
    sound_update();
    EXPECT_EQ(SoundMachine::last_frame(8), std::vector<int>(8, 10000));
}

TEST_F(Streams, TheRCLowPassFollowsTheCapacitorChargeAcrossFrames)
{
    SoundMachine m(48000, 8);
    ASSERT_EQ(m.start(), 0);
    const int ch = stream_init("chip", 100, 48000, 10000, constant_generator);
    // R = 10k parallel to 20k; time constant 6.67e-5 s, 3.2 samples.
    set_RC_filter(ch, 10000, 10000, 10000, 10000);
    // The 24 samples span two frame borders; if the filter forgot its charge between frames, the
    // curve would start again at sample 8.
    std::vector<int> got;
    for (int f = 0; f < 3; f++) {
        sound_update();
        for (int v : SoundMachine::last_frame(8))
            got.push_back(v);
    }
    // 1e-12 turns picofarads into farads, and 48000 turns seconds into samples.
    const double tau = (10000.0 * 20000.0 / 30000.0) * 10000e-12 * 48000;
    for (size_t n = 0; n < got.size(); n++) {
        // n + 1 because the first sample has already charged for one period: 10000 * (1 - exp(-1 /
        // 3.2)) is about 2684.
        const double charged = 10000 * (1 - std::exp(-double(n + 1) / tau));
        // The margin grows with the level, from about 9 at the first sample to about 24 near full
        // charge, which leaves room for integer rounding in the filter.
        EXPECT_NEAR(got[n], charged, 4 + 0.002 * charged) << "sample " << n;
    }
}

}  // namespace
