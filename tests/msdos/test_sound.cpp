// Sound output: the samples asked of the mixer per frame, the ring copy at
// its end and across it, the wait that keeps clear of the play position and
// never holds a stalled device, the measured rate, the volume table, the
// device menu, the OPL shutdown trace, and a tone recorded by the WAV writer.
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/termination.h"

#include "core/driver.h"
#include "sound_fixture.h"
#include "support/capture.h"
#include "support/temp_dir.h"
#include "support/tone.h"

// The program of this test has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

namespace {

using SoundCounts = SoundOutputTest;

// The counts given out add up to the whole part of frames x rate / fps, at
// every frame: no sample is lost or doubled over a run, not even for one
// frame where the quotient is whole (57.5 Hz: every 23 frames).
TEST_F(SoundCounts, FrameCountsSumToTheRateExactly)
{
    struct Case {
        long fps_num, fps_den;  // the frame rate as a fraction (exact in a float)
        int rate;
        int low, high;          // every frame's count lies within
    };
    const Case cases[] = {
        {60, 1, 44100, 735, 735}, {477, 8, 44100, 739, 740}, {947, 16, 22050, 372, 373}, {115, 2, 11025, 191, 192},
    };
    for (const Case &c : cases) {
        const float fps = float(c.fps_num) / float(c.fps_den);
        sound_output = SoundOutput{};
        seal_initialize();
        std::vector<int> counts{start(fps, c.rate, false)};
        std::vector<int16_t> silence(2000);
        for (int k = 1; k < 600; k++)
            counts.push_back(osd_update_audio_stream(silence.data()));
        long sum = 0;
        for (size_t k = 0; k < counts.size(); k++) {
            ASSERT_GE(counts[k], c.low) << fps << " frame " << k;
            ASSERT_LE(counts[k], c.high) << fps << " frame " << k;
            sum += counts[k];
            ASSERT_EQ(sum, long(k + 1) * c.rate * c.fps_den / c.fps_num) << fps << " frame " << k;
        }
        osd_stop_audio_stream();
        msdos_shutdown_sound();
    }
}

TEST_F(SoundCounts, At5963HertzTheCountsAlternate)
{
    std::vector<int16_t> silence(2000);
    std::vector<int> counts{start(59.63f, 44100, false)};
    for (int k = 1; k < 120; k++)
        counts.push_back(osd_update_audio_stream(silence.data()));
    int changes = 0;
    for (size_t k = 1; k < counts.size(); k++) {
        ASSERT_TRUE(counts[k] == 739 || counts[k] == 740) << counts[k];
        changes += counts[k] != counts[k - 1];
    }
    // 739.56 samples a frame: a 740 after most 739s and the other way round.
    EXPECT_GT(changes, 80);
}

using RingCopy = SoundOutputTest;

TEST_F(RingCopy, SpanEndingAtTheRingsEndWrapsTheWritePositionToZero)
{
    const int n = start(60.0f, 44100, false);
    const int length = sound_output.ring_length;
    ASSERT_EQ(length, 3 * 735 + 20);
    std::vector<int16_t> frame(n);
    for (int i = 0; i < n; i++)
        frame[i] = int16_t(i + 1);
    throttle_enabled = 0;
    sound_output.ring_write_pos = length - n;
    osd_update_audio_stream(frame.data());
    EXPECT_EQ(msdos_update_audio(), 1);
    EXPECT_EQ(sound_output.ring_write_pos, 0);
    EXPECT_EQ(ring(0)[length - n], 1);
    EXPECT_EQ(ring(0)[length - 1], n);
}

TEST_F(RingCopy, StereoSpanAcrossTheEndGoesOnAtTheStart)
{
    const int n = start(60.0f, 44100, true);
    const int length = sound_output.ring_length;
    std::vector<int16_t> frame(2 * n);
    for (int i = 0; i < n; i++) {
        frame[2 * i] = int16_t(i + 1);
        frame[2 * i + 1] = int16_t(-(i + 1));
    }
    throttle_enabled = 0;
    sound_output.ring_write_pos = length - 100;
    osd_update_audio_stream(frame.data());
    msdos_update_audio();
    EXPECT_EQ(sound_output.ring_write_pos, n - 100);
    EXPECT_EQ(ring(0)[length - 100], 1);
    EXPECT_EQ(ring(1)[length - 100], -1);
    EXPECT_EQ(ring(0)[0], 101);
    EXPECT_EQ(ring(1)[n - 101], -n);
}

TEST_F(RingCopy, WaitsUntilThePlayPositionLeavesTheSpan)
{
    const int n = start(60.0f, 44100, false);
    std::vector<int16_t> frame(n, 7);
    osd_update_audio_stream(frame.data());
    msdos_update_audio();
    // The voice started at 0, inside [0, n): the copy waited for it to pass.
    int p = 0;
    seal_get_voice_position(sound_output.stream_voice[0], &p);
    EXPECT_GE(p, n);
    EXPECT_EQ(ring(0)[0], 7);
}

TEST_F(RingCopy, StalledDeviceAndEmptyFrameNeverHoldTheProgram)
{
    const int n = start(60.0f, 44100, false);
    ErrorLogCapture log;
    step = 0;  // the device's clock stands: its play position never moves
    std::vector<int16_t> frame(n, 3);
    osd_update_audio_stream(frame.data());
    msdos_update_audio();
    EXPECT_EQ(sound_output.ring_write_pos, n);
    EXPECT_NE(log.text().find("stands still"), std::string::npos);

    // A frame of no samples: nothing to write, nothing to wait for.
    log.clear();
    sound_output.stream_frame_samples = 0;
    sound_output.ring_write_pos = 0;
    copy_audio_stream();
    EXPECT_EQ(sound_output.ring_write_pos, 0);
}

// The program held up past the wait's bound at its second look, while the
// device played on once round the ring and a little more, into the span
// again: the wait ends at its bound, but the device moved and is not told
// as standing still.
TEST_F(RingCopy, ADeviceThatPlayedOnWhileTheProgramWasHeldUpIsNotToldAsStandingStill)
{
    const int n = start(60.0f, 44100, false);
    ErrorLogCapture log;
    static int looks;
    static TICKER round;
    looks = 0;
    round = TICKER(int64_t(sound_output.ring_length + 100) * CLOCK_RATE / 44100);
    seal_clock = [] {
        if (++looks == 2)
            now += round;
        return now += step;
    };
    // The program's own clock stands until the hold-up, then has gone on by
    // a second: far past the wait's bound of two frame periods.
    sound_ticker = [] { return looks >= 2 ? ticks_per_sec : TICKER(0); };
    std::vector<int16_t> frame(n, 3);
    osd_update_audio_stream(frame.data());
    msdos_update_audio();
    ASSERT_GE(looks, 2) << "the wait ended before the hold-up";
    EXPECT_EQ(sound_output.ring_write_pos, n);
    EXPECT_EQ(log.text().find("stands still"), std::string::npos) << log.text();
}

TEST_F(RingCopy, ThrottleOffCopiesWithoutWaiting)
{
    const int n = start(60.0f, 44100, false);
    step = 0;
    throttle_enabled = 0;
    ErrorLogCapture log;
    std::vector<int16_t> frame(n, 5);
    for (int k = 0; k < 10; k++) {
        osd_update_audio_stream(frame.data());
        msdos_update_audio();
    }
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(ring(0)[0], 5);
}

// The measurement's second goes by a clock the test holds, which moves on by
// a millisecond at every read, so a loaded machine cannot stretch it; the
// device's clock runs at a multiple of it.
class Measurement : public SoundOutputTest {
protected:
    static inline TICKER real = 0;
    static inline int per_hundred = 100;   // device clock ticks per hundred real ones
    void SetUp() override
    {
        SoundOutputTest::SetUp();
        real = 0;
        sound_ticker = [] { return real += ticks_per_sec / 1000; };
        seal_clock = [] { return real * per_hundred / 100; };
        seal_clock_rate = 0;  // ticks_per_sec
    }
    // The log of one measurement on a device running at `speed` per hundred.
    std::string measure(int speed)
    {
        per_hundred = speed;
        seal_initialize();
        cfg_sampleratedetect = 1;
        Machine->sample_rate = 44100;
        ErrorLogCapture log;
        EXPECT_EQ(msdos_init_sound(), 0);
        EXPECT_EQ(sound_output.voice_rate, 44100);
        msdos_shutdown_sound();
        return log.text();
    }
};

// Only a count near the opened rate is taken: not a device running at twice
// the rate, nor one standing still.
TEST_F(Measurement, MeasuredRateIsTakenOnlyNearTheNominalRate)
{
    struct Case {
        int speed;
        bool taken;
    };
    for (const Case c : {Case{100, true}, Case{200, false}, Case{0, false}}) {
        const std::string text = measure(c.speed);
        if (c.taken) {
            EXPECT_NEAR(Machine->sample_rate, 44100, 44100 / 200) << text;
            EXPECT_NE(text.find("actual sample rate: "), std::string::npos) << text;
        } else {
            EXPECT_EQ(Machine->sample_rate, 44100) << c.speed;
            EXPECT_NE(text.find("keeping 44100"), std::string::npos) << text;
        }
    }
}

// Devices just inside and just outside the window of 10% on either side: the
// count is the device's own rate, and only one inside the window is taken.
TEST_F(Measurement, TheWindowTakesCountsWithinTenPercentOnEitherSide)
{
    struct Case {
        int speed;
        bool taken;
    };
    for (const Case c : {Case{109, true}, Case{91, true}, Case{111, false}, Case{89, false}}) {
        const std::string text = measure(c.speed);
        const size_t at = text.find("actual sample rate: ");
        ASSERT_NE(at, std::string::npos) << text;
        const int measured = std::atoi(text.c_str() + at + 20);
        EXPECT_NEAR(measured, 441 * c.speed, 441 * c.speed / 200) << "speed " << c.speed;
        EXPECT_EQ(Machine->sample_rate, c.taken ? measured : 44100) << "speed " << c.speed << ", counted " << measured;
        EXPECT_EQ(text.find("keeping 44100") == std::string::npos, c.taken) << text;
    }
}

using Volume = SoundOutputTest;

TEST_F(Volume, AttenuationGivesTheLibraryVolume)
{
    struct Row {
        int attenuation, stored, value;
    };
    const Row rows[] = {{0, 0, 256},     {-1, -1, 228},   {-2, -2, 203},   {-3, -3, 181},
                        {-6, -6, 128},   {-12, -12, 64},  {-18, -18, 32},  {-20, -20, 25},
                        {-24, -24, 16},  {-30, -30, 8},   {-31, -31, 7},   {-32, -32, 6},
                        {5, 0, 256},     {-40, -32, 6}};
    for (const Row &r : rows) {
        osd_set_mastervolume(r.attenuation);
        EXPECT_EQ(osd_get_mastervolume(), r.stored) << r.attenuation;
        EXPECT_EQ(sound_output.master_volume_value, r.value) << r.attenuation;
    }
}

TEST_F(Volume, DisablingAndEnablingRestoresTheLastLevel)
{
    start(60.0f, 8000, false);
    std::vector<int16_t> frame(133, 10000);
    throttle_enabled = 0;
    osd_update_audio_stream(frame.data());
    msdos_update_audio();
    osd_set_mastervolume(-6);
    const auto mixed = [] {
        int16_t out;
        seal_mix(&out, 1);
        return out;
    };
    EXPECT_EQ(mixed(), 5000);
    osd_sound_enable(0);
    EXPECT_EQ(mixed(), 0);
    osd_sound_enable(1);
    EXPECT_EQ(mixed(), 5000);
    EXPECT_EQ(osd_get_mastervolume(), -6);
}

TEST_F(Volume, StereoBoardOnAMonoDeviceMixesBothVoicesAtHalfVolume)
{
    cfg_stereo = 0;
    start(60.0f, 8000, true);
    std::vector<int16_t> frame(2 * 133);
    for (int i = 0; i < 133; i++)
        frame[2 * i] = 1000, frame[2 * i + 1] = 600;
    throttle_enabled = 0;
    osd_update_audio_stream(frame.data());
    msdos_update_audio();
    EXPECT_EQ(seal_output_channels(), 1);
    int16_t out;
    seal_mix(&out, 1);
    EXPECT_EQ(out, 800);
}

using DeviceChoice = SoundOutputTest;

TEST_F(DeviceChoice, MenuAnswersOpenTheDeviceOrTurnSoundOff)
{
    struct Case {
        int answer;          // what the console gives; -1 its end
        int sample_rate;     // after the start
        const char *logged;
    };
    const Case cases[] = {
        {-1, 0, "no answer on the console"},
        {0, 0, ""},
        {SEAL_DEVICE_NULL, 44100, "Using Timed null device at 16-bit mono 44100 Hz"},
    };
    static int answer;
    auto *saved = sound_menu_read;
    sound_menu_read = [](int number) { return number ? -1 : answer; };
    for (const Case &c : cases) {
        seal_initialize();
        answer = c.answer;
        cfg_soundcard = -1;
        Machine->sample_rate = 44100;
        ErrorLogCapture log;
        ASSERT_EQ(msdos_init_sound(), 0);
        EXPECT_EQ(Machine->sample_rate, c.sample_rate) << c.answer;
        EXPECT_NE(log.text().find(c.logged), std::string::npos) << log.text();
        if (c.sample_rate == 0) {
            EXPECT_EQ(osd_start_audio_stream(0), 0);
            EXPECT_EQ(osd_update_audio_stream(nullptr), 0);
            EXPECT_EQ(msdos_update_audio(), 0);
        }
        msdos_shutdown_sound();
    }
    sound_menu_read = saved;

    // The console itself, with nothing behind it: its end chooses no sound.
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    cfg_soundcard = -1;
    Machine->sample_rate = 44100;
    ErrorLogCapture log;
    ASSERT_EQ(msdos_init_sound(), 0);
    EXPECT_EQ(Machine->sample_rate, 0);
    EXPECT_NE(log.text().find("no answer on the console"), std::string::npos);
}

// The menu's console reader on a pipe: one key, a number as "%d" reads it,
// the end of the input, and a signal's request to end the program while
// nothing comes (the write end stays open).
TEST(DeviceMenuConsole, ReadsAKeyOrANumberAndEndsAtTheInputsEndOrASignal)
{
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    const int saved_stdin = dup(STDIN_FILENO);
    dup2(pipe_ends[0], STDIN_FILENO);
    const auto give = [&](const char *text) {
        ASSERT_EQ(write(pipe_ends[1], text, std::strlen(text)), ssize_t(std::strlen(text)));
    };
    give("3");
    EXPECT_EQ(sound_menu_read(0), 3);
    give(" \n -12\n");
    EXPECT_EQ(sound_menu_read(1), -12);
    give("x");
    EXPECT_EQ(sound_menu_read(1), -1) << "no number";
    termination_request(SIGTERM);
    EXPECT_EQ(sound_menu_read(0), -1) << "a signal asked the program to end";
    termination_clear();
    close(pipe_ends[1]);
    EXPECT_EQ(sound_menu_read(0), -1) << "the input ended";
    dup2(saved_stdin, STDIN_FILENO);
    close(saved_stdin);
    close(pipe_ends[0]);
}

using OplPorts = SoundOutputTest;

TEST_F(OplPorts, ShutdownSilencesTheChipsWritten)
{
    start(60.0f, 44100, false);
    port_trace_start();
    osd_opl_write(1, 0x20);  // only chip 0 is driven
    EXPECT_EQ(opl_chips_used, 0);
    EXPECT_TRUE(port_trace().empty());
    osd_opl_control(0, 0xbd);
    osd_opl_write(0, 0x20);
    EXPECT_EQ(opl_chips_used, 1);
    port_trace_stop();
    port_trace_start();  // from here on: the shutdown
    osd_stop_audio_stream();
    msdos_shutdown_sound();
    const std::vector<PortTraceEntry> trace = port_trace();
    port_trace_stop();

    // Each byte after sixteen delay reads of port 0x80 (an empty bus answers 0xff).
    std::vector<PortTraceEntry> expected;
    auto delayed = [&](uint32_t port, int value) {
        for (int i = 0; i < 16; i++)
            expected.push_back({false, 0x80, 0xff});
        expected.push_back({true, port, uint8_t(value)});
    };
    for (int reg = 0x40; reg <= 0x55; reg++)
        delayed(0x388, reg), delayed(0x389, 63);
    for (int reg = 0x60; reg <= 0x95; reg++)
        delayed(0x388, reg), delayed(0x389, 255);
    for (int reg = 0xa0; reg <= 0xb0; reg++)
        delayed(0x388, reg), delayed(0x389, 0);
    ASSERT_EQ(trace.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++)
        ASSERT_EQ(trace[i], expected[i]) << "access " << i << ": port " << trace[i].port << " value " << int(trace[i].value);
    Machine->sample_rate = 0;  // already shut down
}

}  // namespace

namespace {

using WavRecording = SoundOutputTest;

// Two seconds of a 1 kHz tone handed over frame by frame, throttled by the
// device's clock: the file holds the tone at its pitch, as long as the run.
TEST_F(WavRecording, ToneKeepsItsPitchAndTheRunsLength)
{
    TempWorkDir dir;
    setenv("KIZO_WAV", "tone.wav", 1);
    cfg_soundcard = SEAL_DEVICE_WAV;
    constexpr int rate = 44100, frames = 120;
    int n = start(60.0f, rate, false);
    ASSERT_EQ(n, 735);
    long position = 0;
    std::vector<int16_t> frame;
    for (int f = 0; f < frames; f++) {
        frame.resize(size_t(n));
        tone_fill(frame.data(), n, 1000.0, rate, &position);
        n = osd_update_audio_stream(frame.data());
        ASSERT_EQ(msdos_update_audio(), 1);
    }
    const double run_seconds = double(now) / double(CLOCK_RATE);
    osd_stop_audio_stream();
    msdos_shutdown_sound();
    unsetenv("KIZO_WAV");

    const ToneReading tone = tone_read_wav("tone.wav", 0);
    ASSERT_TRUE(tone.ok);
    EXPECT_EQ(tone.rate, rate);
    // Length: exactly the two seconds handed over; the wait for the play
    // position, which follows the clock, paced the run as a card would.
    EXPECT_EQ(tone.samples, size_t(frames) * 735);
    EXPECT_NEAR(run_seconds, frames / 60.0, 0.05);
    EXPECT_NEAR(tone.hz, 1000.0, 1.0);
    // No gap or repeat: every period is one 44.1-sample period.
    EXPECT_LT(tone.period_spread, 0.5);
}

}  // namespace
