// The AY-3-8910 and YM2610 rows of chipplay: scripts written to the chips'
// ports come out of the mixer at the pitch the registers ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chipplay/chipplay.h"
#include "signal.h"

namespace {

struct RowCase {
    const char *chip;
    const char *script;
    double hz;
};

class ChipplayRow : public ::testing::TestWithParam<RowCase> {};

TEST_P(ChipplayRow, PlaysTheScriptAtItsPitch)
{
    const RowCase rc = GetParam();
    const ChipplayChip *chip = chipplay_find(rc.chip);
    ASSERT_NE(chip, nullptr);
    std::vector<ChipplayStep> steps;
    std::string error;
    ASSERT_TRUE(chipplay_parse_script(rc.script, steps, error)) << error;
    ChipplaySetup setup;
    setup.clock = chip->default_clock;
    ChipplayOutput out;
    ASSERT_TRUE(chipplay_render(*chip, setup, steps, 1.0, out, error)) << error;
    std::vector<int16_t> first;
    for (int i = 0; i < out.frames(); i++)
        first.push_back(out.samples[size_t(i) * out.channels]);
    // The tone starts at the first frame; measure from the second on.
    first.erase(first.begin(), first.begin() + out.rate / 60);
    const int16_t hi = *std::max_element(first.begin(), first.end());
    const int16_t lo = *std::min_element(first.begin(), first.end());
    ASSERT_GT(hi - lo, 500);
    EXPECT_NEAR(measured_frequency(first, out.rate, (hi + lo) / 2.0), rc.hz, rc.hz * 0.005);
}

INSTANTIATE_TEST_SUITE_P(
    Chips, ChipplayRow,
    ::testing::Values(
        // Tone A, period 284 at 2 MHz.
        RowCase{"ay8910", "w 0 7\nw 1 0x3E\nw 0 8\nw 1 15\nw 0 0\nw 1 0x1C\nw 0 1\nw 1 0x01\n", 2000000.0 / (16 * 284)},
        // The YM2610's SSG at a quarter of 8 MHz, same period.
        RowCase{"ym2610", "w 0 7\nw 1 0x3E\nw 0 8\nw 1 15\nw 0 0\nw 1 0x1C\nw 0 1\nw 1 0x01\n", 440.14},
        // FM channel index 1, operator 4 alone: FNUM 618, block 4 is 261.9 Hz.
        RowCase{"ym2610",
                "w 0 0x3D\nw 1 0x01\nw 0 0x4D\nw 1 0x00\nw 0 0x5D\nw 1 0x1F\nw 0 0x8D\nw 1 0xFF\n"
                "w 0 0x41\nw 1 0x7F\nw 0 0x45\nw 1 0x7F\nw 0 0x49\nw 1 0x7F\n"
                "w 0 0xB1\nw 1 0x07\nw 0 0xB5\nw 1 0xC0\nw 0 0xA5\nw 1 0x22\nw 0 0xA1\nw 1 0x6A\nw 0 0x28\nw 1 0x81\n",
                261.93}));

}  // namespace
