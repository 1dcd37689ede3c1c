// chipplay's player: the script format, the output length, port checks and
// the WAV file it writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chipplay/chipplay.h"
#include "sound/audio_analysis.h"

namespace {

// Takes chipplay from script text to sound and to a file on disk. The parser turns text into a
// list of write and wait steps, chipplay_play runs a script on a chip chosen by name and fills a
// ChipplayOutput, and chipplay_write_wav stores such an output, here one filled by hand. The
// render helper fixes the chip and a rate of 22050, so the expected frame counts are fractions of
// that rate. Failures come back as false plus a message, which the tests compare with the text a
// user would read.
TEST(ChipplayScript, ReadsWritesWaitsAndComments)
{
    std::vector<ChipplayStep> steps;
    std::string error;
    ASSERT_TRUE(chipplay_parse_script("# a comment\n\n  w 0 0x1B   # trailing\nw 1 255\nt 12.5\nt 0\n", steps, error))
        << error;
    // The comment and blank lines leave no step, but the zero-length wait does: two writes and two
    // waits.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_FALSE(steps[0].wait);
    EXPECT_EQ(steps[0].port, 0);
    EXPECT_EQ(steps[0].value, 0x1B);
    EXPECT_EQ(steps[1].port, 1);
    EXPECT_EQ(steps[1].value, 255);
    EXPECT_TRUE(steps[2].wait);
    EXPECT_DOUBLE_EQ(steps[2].ms, 12.5);
    EXPECT_DOUBLE_EQ(chipplay_script_ms(steps), 12.5);
}

TEST(ChipplayScript, RefusesBadLinesNamingThem)
{
    const struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"w 0\n", "line 1: expected \"w PORT VALUE\""},
        {"w 0 1 2\n", "line 1: expected \"w PORT VALUE\""},
        {"\nw 0 0x100\n", "line 2: port or value out of range"},
        {"w 8 0\n", "line 1: port or value out of range"},
        {"w -1 0\n", "line 1: port or value out of range"},
        {"w 0 zz\n", "line 1: expected \"w PORT VALUE\""},
        {"t -5\n", "line 1: expected \"t MS\""},
        {"t nan\n", "line 1: expected \"t MS\""},
        {"t\n", "line 1: expected \"t MS\""},
        {"x 1\n", "line 1: unknown command \"x\""},
    };
    for (const auto &c : cases) {
        std::vector<ChipplayStep> steps;
        std::string error;
        EXPECT_FALSE(chipplay_parse_script(c.text, steps, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void. Pass expect_ok as
// false when the call should fail, and error_out to look at the message.
ChipplayOutput render(const std::string &script, double seconds, bool expect_ok = true, std::string *error_out = nullptr)
{
    ChipplaySetup setup;
    setup.rate = 22050;
    ChipplayOutput out;
    std::string error;
    EXPECT_EQ(chipplay_play("YM2151", script, setup, seconds, out, error), expect_ok) << error;
    if (error_out)
        *error_out = error;
    return out;
}

TEST(ChipplayRender, OutputLastsTheScriptOrTheSecondsGiven)
{
    // A negative length means the script's own: 200 ms at 22050 is 4410 frames.
    EXPECT_EQ(render("t 100\nt 100\n", -1).frames(), 22050 / 5);
    EXPECT_EQ(render("t 100\n", 0.5).frames(), 22050 / 2);
    EXPECT_EQ(render("t 1000\n", 0.01).frames(), 221);  // cut short; 220.5 rounds up
    EXPECT_EQ(render("", 0).frames(), 0);
}

TEST(ChipplayRender, RefusesAPortOrAChipThatDoesNotExist)
{
    std::string error;
    // Port 2 is within the parser's range, so the refusal has to come from the chip's own port
    // check.
    render("w 2 0\n", 0.1, false, &error);
    EXPECT_EQ(error, "ym2151 has no port 2");
    ChipplayOutput out;
    EXPECT_FALSE(chipplay_play("nochip", "", ChipplaySetup{}, 0.1, out, error));
    EXPECT_EQ(error, "unknown chip nochip");
}

TEST(ChipplayWav, WritesA16BitPcmFile)
{
    ChipplayOutput out;
    out.channels = 2;
    out.rate = 44100;
    // Two interleaved stereo frames. The values show up sign and byte-order mistakes: -2 must read
    // back as 0xFFFE.
    out.samples = {1, -2, 0x1234, -32768};
    const std::string path = ::testing::TempDir() + "chipplay_test.wav";
    std::string error;
    ASSERT_TRUE(chipplay_write_wav(path, out, error)) << error;
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove(path.c_str());
    // Stops here on a short file, since substr throws when it starts past the end.
    ASSERT_EQ(b.size(), 44u + 8u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 52 - 8 = 44.
    EXPECT_EQ(wav_field(b, 4, 4), 36u + 8u);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav_field(b, 20, 2), 1u);           // PCM
    EXPECT_EQ(wav_field(b, 22, 2), 2u);           // channels
    EXPECT_EQ(wav_field(b, 24, 4), 44100u);
    EXPECT_EQ(wav_field(b, 28, 4), 44100u * 4);   // bytes per second
    EXPECT_EQ(wav_field(b, 32, 2), 4u);           // bytes per frame
    EXPECT_EQ(wav_field(b, 34, 2), 16u);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(wav_field(b, 40, 4), 8u);
    EXPECT_EQ(wav_field(b, 44, 2), 1u);
    EXPECT_EQ(wav_field(b, 46, 2), 0xFFFEu);
    EXPECT_EQ(wav_field(b, 48, 2), 0x1234u);
    EXPECT_EQ(wav_field(b, 50, 2), 0x8000u);

    EXPECT_FALSE(chipplay_write_wav(::testing::TempDir() + "no/such/folder/x.wav", out, error));
    EXPECT_NE(error.find("cannot create"), std::string::npos);
}

}  // namespace
