// The audio library: play positions that follow the clock, the mixer's
// volume, panning and 8-bit samples, the voices it lets be made, the WAV
// writer's file (one stream or two), the conversion to Allegro's unsigned
// samples and the Allegro device over ALSA (or its fallback to silence when
// no card opens).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include "osd/pc/audio_seal.h"
#include "support/capture.h"
#include "support/temp_dir.h"

namespace {

constexpr TICKER CLOCK_RATE = 1'000'000;
TICKER fake_now;
TICKER fake_clock() { return fake_now; }

class AudioLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        seal_initialize();
        fake_now = 0;
        seal_clock = fake_clock;
        seal_clock_rate = CLOCK_RATE;
    }
    void TearDown() override
    {
        seal_close_voices();
        seal_close_audio();
        seal_clock = ticker;
        seal_clock_rate = 0;
    }
    void open(uint32_t device, int rate, bool stereo)
    {
        seal_audio_info info{device, uint16_t(SEAL_FORMAT_DEFAULT | SEAL_FORMAT_16BITS | (stereo ? SEAL_FORMAT_STEREO : 0)),
                             uint16_t(rate)};
        ASSERT_EQ(seal_open_audio(&info), 0);
        ASSERT_EQ(seal_open_voices(2), 0);
    }
    // A voice looping over `samples` 16-bit samples of one value.
    seal_voice looping_voice(int samples, int16_t value, int rate)
    {
        wave_ = seal_wave{nullptr, uint32_t(2 * samples), 0, uint32_t(2 * samples), uint16_t(rate),
                          SEAL_WAVE_16BITS | SEAL_WAVE_LOOP};
        EXPECT_EQ(seal_create_sample(&wave_), 0);
        for (int i = 0; i < samples; i++)
            std::memcpy(wave_.data + 2 * i, &value, 2);
        EXPECT_EQ(seal_write_sample(&wave_, 0, wave_.length), 0);
        seal_voice v = 0;
        EXPECT_EQ(seal_create_voice(&v), 0);
        EXPECT_EQ(seal_prime_voice(v, &wave_), 0);
        EXPECT_EQ(seal_start_voice(v), 0);
        return v;
    }
    seal_wave wave_{};
};

TEST_F(AudioLibrary, TheNullDevicesPlayPositionFollowsTheClock)
{
    open(SEAL_DEVICE_NULL, 44100, false);
    const seal_voice v = looping_voice(1000, 1, 44100);
    struct Step {
        TICKER at;      // clock time, microseconds
        int position;   // samples played by then, modulo the loop
    };
    const Step steps[] = {{0, 0}, {250'000, 11025 % 1000}, {1'000'000, 44100 % 1000}, {1'500'000, 66150 % 1000}};
    for (const Step &s : steps) {
        fake_now = s.at;
        seal_update(735);
        int p = -1;
        ASSERT_EQ(seal_get_voice_position(v, &p), 0);
        EXPECT_EQ(p, s.position) << "at " << s.at;
    }
    EXPECT_EQ(seal_frames_played(), 66150);
    seal_destroy_sample(&wave_);
}

TEST_F(AudioLibrary, MixerAppliesVoiceVolumePanningAndMasterVolume)
{
    open(SEAL_DEVICE_NULL, 8000, true);
    const seal_voice v = looping_voice(16, 10000, 8000);
    struct Case {
        int volume, panning, master;
        int16_t left, right;
    };
    const Case cases[] = {
        {64, 128, 256, 10000, 10000},  // centre at unity
        {32, 0, 256, 5000, 0},         // half volume, hard left
        {32, 255, 256, 0, 5000},       // hard right
        {64, 64, 256, 10000, 5000},    // halfway to the left: the right at half gain
        {64, 128, 128, 5000, 5000},    // master halves everything
    };
    for (const Case &c : cases) {
        seal_set_voice_volume(v, c.volume);
        seal_set_voice_panning(v, c.panning);
        seal_set_mixer_value(SEAL_MIXER_MASTER_VOLUME, c.master);
        int16_t out[2];
        seal_mix(out, 1);
        EXPECT_EQ(out[0], c.left) << c.volume << "/" << c.panning << "/" << c.master;
        EXPECT_EQ(out[1], c.right) << c.volume << "/" << c.panning << "/" << c.master;
    }
    seal_destroy_sample(&wave_);
}

// seal_open_voices sets how many voices can be made at once: after 2, a
// third is refused until one of the two is destroyed.
TEST_F(AudioLibrary, VoicesAreMadeUpToTheNumberOpened)
{
    open(SEAL_DEVICE_NULL, 8000, true);
    seal_voice v[3] = {};
    EXPECT_EQ(seal_create_voice(&v[0]), 0);
    EXPECT_EQ(seal_create_voice(&v[1]), 0);
    EXPECT_NE(seal_create_voice(&v[2]), 0);
    EXPECT_EQ(seal_destroy_voice(v[0]), 0);
    EXPECT_EQ(seal_create_voice(&v[2]), 0);
}

// An 8-bit sample is signed and is widened by 256 into the 16-bit mix.
TEST_F(AudioLibrary, MixerWidensEightBitSamplesBy256)
{
    open(SEAL_DEVICE_NULL, 8000, false);
    const uint8_t bytes[] = {0x7f, 0x80, 0xff, 0x01, 0x00};
    const int16_t expected[] = {32512, -32768, -256, 256, 0};
    seal_wave wave{nullptr, sizeof bytes, 0, sizeof bytes, 8000, SEAL_WAVE_LOOP};
    ASSERT_EQ(seal_create_sample(&wave), 0);
    std::memcpy(wave.data, bytes, sizeof bytes);
    ASSERT_EQ(seal_write_sample(&wave, 0, wave.length), 0);
    seal_voice v = 0;
    ASSERT_EQ(seal_create_voice(&v), 0);
    ASSERT_EQ(seal_prime_voice(v, &wave), 0);
    ASSERT_EQ(seal_start_voice(v), 0);
    int16_t out[5];
    seal_mix(out, 5);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(out[i], expected[i]) << "byte " << std::hex << int(bytes[i]);
    seal_destroy_voice(v);
    seal_destroy_sample(&wave);
}

// The WAV writer takes what is published into the stream's loop, whatever the
// clock says: three publishes (the last across the loop's end) at a clock that
// stands, then a second that runs without a publish, give exactly the
// published samples in order, and two and a half seconds before the stream
// write nothing. The voice's play position follows the clock, as a card's.
TEST_F(AudioLibrary, WavWriterRecordsExactlyWhatIsPublished)
{
    TempWorkDir dir;
    setenv("KIZO_WAV", "out.wav", 1);
    open(SEAL_DEVICE_WAV, 22050, false);
    fake_now = 2'500'000;
    seal_update(0);
    const seal_voice v = looping_voice(100, 0, 22050);
    std::vector<int16_t> published;
    int16_t next = 1;
    const auto publish = [&](int from, int count) {
        for (int i = 0; i < count; i++) {
            const int at = (from + i) % 100;
            std::memcpy(wave_.data + 2 * at, &next, 2);
            published.push_back(next++);
        }
        if (from + count <= 100) {
            seal_write_sample(&wave_, uint32_t(2 * from), uint32_t(2 * count));
        } else {
            seal_write_sample(&wave_, uint32_t(2 * from), uint32_t(2 * (100 - from)));
            seal_write_sample(&wave_, 0, uint32_t(2 * (from + count - 100)));
        }
    };
    int position = -1;
    for (const int from : {0, 40, 80}) {
        seal_update(0);
        publish(from, 40);
    }
    ASSERT_EQ(seal_get_voice_position(v, &position), 0);
    EXPECT_EQ(position, 0);
    fake_now += 500'000;   // 11,025 samples played: 25 into the loop
    seal_update(0);
    ASSERT_EQ(seal_get_voice_position(v, &position), 0);
    EXPECT_EQ(position, 25);
    seal_stop_voice(v);
    seal_close_voices();
    seal_close_audio();
    unsetenv("KIZO_WAV");
    seal_destroy_sample(&wave_);

    std::ifstream f("out.wav", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 44u + 2u * published.size());
    auto u32 = [&](size_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24); };
    EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
    EXPECT_EQ(u32(4), bytes.size() - 8);
    EXPECT_EQ(u32(24), 22050u);     // rate
    EXPECT_EQ(u32(40), 2u * published.size());  // data bytes
    std::vector<int16_t> samples(published.size());
    std::memcpy(samples.data(), &bytes[44], 2 * samples.size());
    EXPECT_EQ(samples, published);
}

// Without a stream the writer's voices advance by the opened rate for each
// whole second of the clock, and by no more than that from one look at the
// position to the next: a second measured from a tenth of a second on counts
// the opened rate exactly, also when the program was held up past the
// second's end, or before the second so long that it began close to a whole
// second of the clock.
TEST_F(AudioLibrary, WavWriterMeasuresAsTheOpenedRate)
{
    struct Looks {
        const char *what;
        TICKER first, second;   // the clock at the two looks
    };
    static constexpr Looks cases[] = {
        {"a second from a tenth of a second on", 100'003, 1'100'011},
        {"held up at the second's end", 100'003, 2'050'001},
        {"held up before the second", 950'003, 2'000'011},
    };
    for (const Looks &c : cases) {
        TempWorkDir dir;
        setenv("KIZO_WAV", "out.wav", 1);
        fake_now = 0;
        open(SEAL_DEVICE_WAV, 44100, false);
        seal_wave once{nullptr, 3 * 44100, 0, 3 * 44100, 44100, 0};
        ASSERT_EQ(seal_create_sample(&once), 0);
        seal_voice v = 0;
        ASSERT_EQ(seal_create_voice(&v), 0);
        ASSERT_EQ(seal_prime_voice(v, &once), 0);
        ASSERT_EQ(seal_start_voice(v), 0);
        int p0 = 0, p1 = 0;
        for (; fake_now <= c.first; fake_now += 7)
            seal_update(735);
        seal_get_voice_position(v, &p0);
        for (; fake_now <= c.second; fake_now += 7)
            seal_update(735);
        seal_get_voice_position(v, &p1);
        EXPECT_EQ(p1 - p0, 44100) << c.what;
        seal_destroy_voice(v);
        seal_destroy_sample(&once);
        seal_close_voices();
        seal_close_audio();
        unsetenv("KIZO_WAV");
        EXPECT_EQ(std::filesystem::file_size("out.wav"), 44u) << c.what;
    }
}

// A voice that plays once, on the WAV writer's clock: its position moves by
// the opened rate each whole second and stays at the buffer's end, 60,000
// samples, once the clock has passed it.
TEST_F(AudioLibrary, WavWriterOneShotPositionStopsAtItsEnd)
{
    TempWorkDir dir;
    setenv("KIZO_WAV", "out.wav", 1);
    open(SEAL_DEVICE_WAV, 44100, false);
    seal_wave once{nullptr, 2 * 60000, 0, 2 * 60000, 44100, SEAL_WAVE_16BITS};
    ASSERT_EQ(seal_create_sample(&once), 0);
    seal_voice v = 0;
    ASSERT_EQ(seal_create_voice(&v), 0);
    ASSERT_EQ(seal_prime_voice(v, &once), 0);
    ASSERT_EQ(seal_start_voice(v), 0);
    struct Step {
        TICKER at;
        int position;
    };
    for (const Step s : {Step{500'000, 0}, Step{1'000'000, 44100}, Step{2'000'000, 60000}, Step{5'000'000, 60000}}) {
        fake_now = s.at;
        seal_update(735);
        int p = -1;
        ASSERT_EQ(seal_get_voice_position(v, &p), 0);
        EXPECT_EQ(p, s.position) << "at " << s.at;
    }
    seal_destroy_voice(v);
    seal_destroy_sample(&once);
    seal_close_voices();
    seal_close_audio();
    unsetenv("KIZO_WAV");
}

// A second stream primed while the file is open (the sound output started
// again) goes on in the same file: the file holds the first stream's
// samples, then the second's.
TEST_F(AudioLibrary, WavWriterAppendsASecondStreamToTheFirst)
{
    TempWorkDir dir;
    setenv("KIZO_WAV", "out.wav", 1);
    open(SEAL_DEVICE_WAV, 22050, false);
    std::vector<int16_t> published;
    const auto stream = [&](seal_wave &wave, int count, int16_t first) {
        wave = seal_wave{nullptr, 2 * 100, 0, 2 * 100, 22050, SEAL_WAVE_16BITS | SEAL_WAVE_LOOP};
        ASSERT_EQ(seal_create_sample(&wave), 0);
        seal_voice v = 0;
        ASSERT_EQ(seal_create_voice(&v), 0);
        ASSERT_EQ(seal_prime_voice(v, &wave), 0);
        ASSERT_EQ(seal_start_voice(v), 0);
        for (int i = 0; i < count; i++) {
            const int16_t value = int16_t(first + i);
            std::memcpy(wave.data + 2 * i, &value, 2);
            published.push_back(value);
        }
        ASSERT_EQ(seal_write_sample(&wave, 0, uint32_t(2 * count)), 0);
        seal_update(0);
        ASSERT_EQ(seal_stop_voice(v), 0);
        ASSERT_EQ(seal_destroy_voice(v), 0);
    };
    seal_wave first{}, second{};
    ASSERT_NO_FATAL_FAILURE(stream(first, 40, 1));
    ASSERT_NO_FATAL_FAILURE(stream(second, 30, 101));
    seal_close_voices();
    seal_close_audio();
    unsetenv("KIZO_WAV");
    seal_destroy_sample(&first);
    seal_destroy_sample(&second);

    std::ifstream f("out.wav", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 44u + 2u * 70u);
    EXPECT_EQ(uint32_t(bytes[40] | bytes[41] << 8 | bytes[42] << 16 | bytes[43] << 24), 140u) << "data bytes";
    std::vector<int16_t> samples(70);
    std::memcpy(samples.data(), &bytes[44], 2 * samples.size());
    EXPECT_EQ(samples, published);
}

TEST_F(AudioLibrary, WavWriterWithoutAFileNameDoesNotOpen)
{
    unsetenv("KIZO_WAV");
    seal_audio_info info{SEAL_DEVICE_WAV, SEAL_FORMAT_DEFAULT | SEAL_FORMAT_16BITS, 44100};
    EXPECT_NE(seal_open_audio(&info), 0);
}

TEST(AudioConversion, SignedSamplesBecomeAllegrosUnsignedOnes)
{
    const int16_t in[] = {-32768, -1, 0, 1, 32767};
    const uint16_t expected[] = {0x0000, 0x7fff, 0x8000, 0x8001, 0xffff};
    uint16_t out[5];
    seal_to_unsigned16(in, out, 5);
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(out[i], expected[i]) << in[i];
}

// Allegro's digital audio against ALSA's null device when a display lets
// Allegro start its full system (KIZO_EXPECT_ALSA=1 under xvfb-run says it
// must); without one Allegro has no sound driver and the library plays on in
// silence with a log line.
TEST(AllegroAudio, PlaysThroughAlsaOrFallsBackToSilence)
{
    TempWorkDir dir;
    {
        std::ofstream rc("asoundrc");
        rc << "pcm.!default { type null }\nctl.!default { type hw card 0 }\n";
    }
    setenv("ALSA_CONFIG_PATH", (std::filesystem::current_path() / "asoundrc").c_str(), 1);
    const char *display = std::getenv("DISPLAY");
    const bool expect_alsa = std::getenv("KIZO_EXPECT_ALSA") != nullptr;
    const bool have_display = display && display[0];
    ASSERT_EQ(install_allegro(have_display ? SYSTEM_AUTODETECT : SYSTEM_NONE, &errno, std::atexit), 0);

    ErrorLogCapture log;
    seal_initialize();
    seal_audio_info info{SEAL_DEVICE_ALLEGRO, SEAL_FORMAT_DEFAULT | SEAL_FORMAT_16BITS, 44100};
    ASSERT_EQ(seal_open_audio(&info), 0);
    if (info.device == SEAL_DEVICE_ALLEGRO) {
        EXPECT_NE(log.text().find("Allegro digital audio through"), std::string::npos) << log.text();
        // The stream's first buffers are free at once.
        seal_update(735);
        EXPECT_GE(seal_frames_played(), 1024);
    } else {
        EXPECT_FALSE(expect_alsa) << log.text();
        EXPECT_EQ(info.device, SEAL_DEVICE_SILENCE);
        EXPECT_NE(log.text().find("using silence"), std::string::npos) << log.text();
    }
    seal_close_audio();
    allegro_exit();
    unsetenv("ALSA_CONFIG_PATH");
}

}  // namespace
