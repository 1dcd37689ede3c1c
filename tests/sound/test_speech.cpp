// The speech-sample player: the phoneme table, the rate and volume of each
// intonation, and what a phoneme byte does to the mixer channel with a sample
// set made in the test (8- and 16-bit recordings, with and without "STOP").
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "base/options.h"
#include "sound/speech.h"
#include "sound_machine.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Checks the table three ways: known codes against their names, each pair of entries for a
// duplicate, and the null that ends the list. Since samples are found by phoneme name, two codes
// sharing a name would share a recording.
TEST(SpeechPhonemes, SixtyFourNamesByCode)
{
    const std::pair<int, const char *> rows[] = {{0x00, "EH3"}, {0x05, "A1"}, {0x0c, "M"}, {0x1f, "S"},
                                                 {0x20, "A"},   {0x26, "O"},  {0x2c, "E"}, {0x38, "THV"},
                                                 {0x3e, "PA1"}, {0x3f, "STOP"}};
    for (auto [code, name] : rows)
        EXPECT_STREQ(speech_phoneme_names[code], name) << code;
    for (int code = 0; code < SPEECH_PHONEMES; code++)
        for (int other = code + 1; other < SPEECH_PHONEMES; other++)
            EXPECT_STRNE(speech_phoneme_names[code], speech_phoneme_names[other]);
    EXPECT_EQ(speech_phoneme_names[SPEECH_PHONEMES], nullptr) << "the list handed to the loader ends";
}

// A mono PCM WAV file.
Bytes wav(int bits, const Bytes &data)
{
    Bytes b;
    // Writes the n low bytes of v, lowest first, as WAV requires: 8000 (0x1f40) in four bytes
    // becomes 40 1f 00 00.
    auto le = [&](uint32_t v, int n) {
        for (int i = 0; i < n; i++)
            b.push_back(uint8_t(v >> (8 * i)));
    };
    auto tag = [&](const char *t) {
        for (int i = 0; i < 4; i++)
            b.push_back(uint8_t(t[i]));
    };
    tag("RIFF");
    // The RIFF size counts what follows this field: 36 further header bytes plus the data, so five
    // data bytes give 41.
    le(uint32_t(36 + data.size()), 4);
    tag("WAVE");
    tag("fmt ");
    // A plain PCM format block is 16 bytes long; the two ones that follow are the PCM format code
    // and the single channel.
    le(16, 4);
    le(1, 2);
    le(1, 2);
    le(8000, 4);
    // Bytes per second, then bytes per sample frame: a 16-bit mono file gives 16000 and 2, an
    // 8-bit one 8000 and 1.
    le(8000 * uint32_t(bits) / 8, 4);
    le(uint32_t(bits) / 8, 2);
    le(uint32_t(bits), 2);
    tag("data");
    le(uint32_t(data.size()), 4);
    for (uint8_t d : data)
        b.push_back(d);
    return b;
}

// Each test builds its own sample set: SetUp() points the sample path at a new temporary
// directory, put() adds recordings, and start() loads them. Files must therefore be put before
// start() is called.
class SpeechPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp() replaces the X characters in place, so the pattern has to be a writable array.
        char pattern[] = "/tmp/kizo_speech_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        run_options.use_samples = 1;
        decompose_rom_sample_path("", (root / "samples").string().c_str());
    }
    void TearDown() override
    {
        // The player is stopped before its files go, and use_samples is global, so it is switched
        // off again for later tests.
        speech_samples_stop();
        run_options.use_samples = 0;
        // With an error code, a failed removal is ignored instead of throwing out of TearDown().
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void put(const char *name, const Bytes &bytes)
    {
        const fs::path path = root / "samples" / "votrax" / name;
        fs::create_directories(path.parent_path());
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before start() reads it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()),
                                                    std::streamsize(bytes.size()));
    }

    int start()
    {
        // The machine has to be running before a mixer channel is taken. A method that returns a
        // value cannot use ASSERT_EQ, hence EXPECT_EQ.
        EXPECT_EQ(m.start(), 0);
        const int channel = mixer_allocate_channel(100);
        speech_samples_start(channel);
        return channel;
    }

    static long length_of(int channel)
    {
        const MixerChannel *c = mixer_channel(channel);
        // The length is in bytes, not samples, so the 16-bit recording made of 12 bytes measures
        // 12.
        return static_cast<const char *>(c->sample_limit) - static_cast<const char *>(c->sample_first);
    }

    fs::path root;
    SoundMachine m{44100};
};

TEST_F(SpeechPlayer, IntonationRaisesRateAndVolume)
{
    start();
    const int volume[4] = {230, 233, 236, 239};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(speech_volume(i), volume[i]) << i;
        EXPECT_EQ(speech_frequency(i), 8000 + 256 * i) << i;
    }
}

TEST_F(SpeechPlayer, APhonemeBytePlaysItsSampleAndAMissingOneChangesNothing)
{
    // The three lengths differ (5, 7 and 12 bytes), so the length on the channel tells which
    // recording is playing.
    put("A1", wav(8, Bytes(5, 0x90)));
    put("STOP", wav(8, Bytes(7, 0x70)));
    put("O", wav(16, Bytes(12, 0x10)));
    const int ch = start();
    m.log.clear();

    // The top two bits are the intonation and the low six the phoneme: 0xc5 splits into 3 and
    // 0x05. The rate is then 8000 + 3 * 256 = 8768.
    speech_phoneme_w(0xc5);  // "A1" at intonation 3
    EXPECT_EQ(speech_playing_r(), 1);
    EXPECT_EQ(mixer_channel(ch)->source_rate, 8768u);
    EXPECT_EQ(mixer_channel(ch)->volume_left, 100) << "239 is beyond the mixer's range";
    EXPECT_EQ(length_of(ch), 5);

    speech_phoneme_w(0x2c);  // "E": no sample in the set
    EXPECT_EQ(speech_playing_r(), 1);
    EXPECT_EQ(mixer_channel(ch)->source_rate, 8768u);
    EXPECT_EQ(length_of(ch), 5);

    speech_phoneme_w(0x3f);  // stops, then plays the set's "STOP"
    EXPECT_EQ(speech_playing_r(), 1);
    EXPECT_EQ(length_of(ch), 7);
    EXPECT_EQ(mixer_channel(ch)->source_rate, 8000u);

    // 0x66 splits into intonation 1 and code 0x26, so the rate is 8000 + 256 = 8256.
    speech_phoneme_w(0x66);  // "O" at intonation 1, a 16-bit recording
    EXPECT_EQ(mixer_channel(ch)->sample_16bit, 1);
    EXPECT_EQ(length_of(ch), 12);
    EXPECT_EQ(mixer_channel(ch)->source_rate, 8256u);

    // The byte for "E" is logged as well, although it had no sample to play.
    EXPECT_EQ(m.log.text(), "Speech : A1 at intonation 3\n"
                            "Speech : E at intonation 0\n"
                            "Speech : STOP at intonation 0\n"
                            "Speech : O at intonation 1\n");
}

TEST_F(SpeechPlayer, StopWithoutAStopSampleSilencesTheChannel)
{
    put("A1", wav(8, Bytes(5, 0x90)));
    start();
    speech_phoneme_w(0x05);
    ASSERT_EQ(speech_playing_r(), 1);
    // Unlike other phonemes without a sample, which leave the channel as it was, this one still
    // ends the sound.
    speech_phoneme_w(0x3f);
    EXPECT_EQ(speech_playing_r(), 0);
}

TEST_F(SpeechPlayer, WithoutASampleSetNothingPlays)
{
    // Undoes the setting made by SetUp(), and has to come before start(), where the samples would
    // be loaded.
    run_options.use_samples = 0;
    start();
    speech_phoneme_w(0x05);
    EXPECT_EQ(speech_playing_r(), 0);
}

}  // namespace
