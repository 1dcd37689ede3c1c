// The chipplay rows of the OKIM6295, QSound and the speech player: a script's
// port writes reach the chip through its real handlers, --rom becomes the
// sample ROM, and a row says what is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adpcm_fixture.h"
#include "chipplay/chipplay.h"

namespace {

using namespace adpcm_fixture;

// Runs short scripts on three chipplay rows and judges either the samples or the refusal. The play
// helper looks up the row, parses the script, sets the row's default clock and the given ROM, and
// renders; Played carries the result, message and output back together. The setup's rate is left
// at its default, and the expected frame counts, such as 22050 for half a second, rest on it being
// 44100.
struct Played {
    bool ok;
    std::string error;
    ChipplayOutput out;
};

Played play(const char *chip, const std::string &script, std::vector<uint8_t> rom, double seconds)
{
    // Value-initialised, so ok is already false if the row is not found and the helper returns
    // early.
    Played p{};
    const ChipplayChip *row = chipplay_find(chip);
    EXPECT_NE(row, nullptr) << chip;
    if (!row)
        return p;
    std::vector<ChipplayStep> steps;
    EXPECT_TRUE(chipplay_parse_script(script, steps, p.error)) << p.error;
    ChipplaySetup setup;
    setup.clock = row->default_clock;
    setup.rom = std::move(rom);
    p.ok = chipplay_render(*row, setup, steps, seconds, p.out, p.error);
    return p;
}

TEST(ChipplayRows, TheOkim6295PlaysAPhraseOfItsRomAtItsSampleRate)
{
    PhraseRom rom;
    rom.add(1, encode(sine(1000, 7576, 7576)));
    const Played p = play("okim6295", "w 0 0x81\nw 0 0x10\nt 500\n", rom.bytes, 0.5);
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.out.channels, 1);
    ASSERT_EQ(p.out.frames(), 22050);
    int crossings = 0;
    // Counts upward zero crossings, one per cycle: 1000 Hz for 0.5 s gives 500. Playing at a wrong
    // sample rate would shift the count in proportion.
    for (size_t i = 1; i < p.out.samples.size(); i++)
        crossings += p.out.samples[i - 1] < 0 && p.out.samples[i] >= 0;
    EXPECT_NEAR(crossings, 500, 5) << "a 1 kHz tone for half a second";

    const Played none = play("okim6295", "w 0 0x81\n", {}, 0.1);
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.error, "--rom is required: the OKIM6295 plays its samples from it");
}

TEST(ChipplayRows, QSoundTakesTheLatchBytesThenTheRegister)
{
    // A constant non-zero sample, so a playing channel does not pass through zero and counting
    // non-zero output is enough.
    const std::vector<uint8_t> rom(0x10000, 0x40);
    // Channel 0: end 0xff00, loop 0x100, pitch 0x1000, all left, volume 0x100.
    const char *script = "w 0 0xff\nw 1 0x00\nw 2 0x05\n"
                         "w 0 0x01\nw 1 0x00\nw 2 0x04\n"
                         "w 0 0x10\nw 1 0x00\nw 2 0x02\n"
                         "w 0 0x00\nw 1 0x10\nw 2 0x80\n"
                         "w 0 0x01\nw 1 0x00\nw 2 0x06\nt 50\n";
    // Port 0 latches the high byte, port 1 the low byte, and port 2 names the register that takes
    // both: 0xff, 0x00, 0x05 puts 0xff00 in register 5.
    const Played p = play("qsound", script, rom, 0.05);
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(p.out.channels, 2);
    int left = 0, right = 0;
    for (int i = 0; i < p.out.frames(); i++) {
        left += p.out.samples[size_t(2 * i)] != 0;
        right += p.out.samples[size_t(2 * i + 1)] != 0;
    }
    // Half the frames is enough, which leaves room for a silent start.
    EXPECT_GT(left, p.out.frames() / 2);
    EXPECT_EQ(right, 0);
}

TEST(ChipplayRows, TheSpeechPlayerTakesPhonemeBytesAndNoRom)
{
    const Played p = play("speech", "w 0 0xc5\nt 20\n", {}, 0.02);
    EXPECT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.out.frames(), 882);
    // A ROM the player cannot use is refused rather than ignored.
    const Played with_rom = play("speech", "w 0 0x05\n", {1, 2, 3}, 0.01);
    EXPECT_FALSE(with_rom.ok);
    EXPECT_EQ(with_rom.error, "the speech player takes no --rom: its samples are the sample set \"votrax\"");
}

}  // namespace
