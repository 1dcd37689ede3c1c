// The delta-T unit on its own over small ROMs: the decoder's limits, a
// repeating sample without a gap, and a level change that rescales the
// output at once.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "sound/ym_deltat.h"
#include "support/capture.h"

namespace {

struct Unit {
    // rate_ratio 2 with delta-N 0x8000 gives one nibble per output sample.
    explicit Unit(std::vector<uint8_t> bytes, double rate_ratio = 2.0) : rom(std::move(bytes))
    {
        u.memory = rom.data();
        u.memory_size = int(rom.size());
        u.rate_ratio = rate_ratio;
        u.output_base = mix;
        u.block_shift = 8;
        u.level_range = 0x800000;
        u.arrived_flag = &arrived;
        u.end_mask = 0x80;
        YM_DELTAT_ADPCM_reset(&u, 3);
    }
    void w(int r, int v) { YM_DELTAT_ADPCM_write(&u, r, v); }
    void play(int first_block, int last_block, int delta, int control = 0x80, int level = 0xFF)
    {
        w(2, first_block & 0xFF);
        w(3, first_block >> 8);
        w(4, last_block & 0xFF);
        w(5, last_block >> 8);
        w(9, delta & 0xFF);
        w(10, delta >> 8);
        w(11, level);
        w(0, control);
    }
    int sample()
    {
        mix[1] = mix[2] = mix[3] = 0;
        if (u.portstate)
            YM_DELTAT_ADPCM_calc(&u);
        return mix[3];
    }
    std::vector<uint8_t> rom;
    DeltaTUnit u{};
    int32_t mix[4] = {};
    uint8_t arrived = 0;
};

TEST(DeltaT, TheDecoderSaturatesAndTheStepStaysWithinItsLimits)
{
    // Largest rising nibbles for 1 KiB, then largest falling ones.
    std::vector<uint8_t> rom(0x400, 0x77);
    rom.resize(0x800, 0xFF);
    Unit t(rom);
    t.play(0, 7, 0x8000);
    int top = 0, bottom = 0;
    for (int i = 0; i < 0x1000; i++) {
        t.sample();
        ASSERT_GE(t.u.adpcmd, 127);
        ASSERT_LE(t.u.adpcmd, 24576);
        top = std::max(top, int(t.u.acc));
        bottom = std::min(bottom, int(t.u.acc));
        if (i == 0x7FF) {
            EXPECT_EQ(t.u.adpcmd, 24576);
        }
    }
    EXPECT_EQ(top, 32767);
    EXPECT_EQ(bottom, -32768);
    EXPECT_EQ(t.u.portstate, 0) << "the end of block 7 is reached";
    EXPECT_EQ(t.arrived, 0x80);
}

TEST(DeltaT, ARepeatingSampleStartsAgainWithoutAGapSample)
{
    std::vector<uint8_t> rom(0x200);
    for (size_t i = 0; i < rom.size(); i++)
        rom[i] = uint8_t(i * 37 + (i >> 3));
    Unit t(rom);
    // One block repeating: the byte at the end address is not played, so a
    // loop is 510 nibbles, one an output sample.
    t.play(0, 0, 0x8000, 0x90);
    std::vector<int> out;
    for (int i = 0; i < 3 * 510; i++)
        out.push_back(t.sample());
    for (int k = 0; k < 1020; k++)
        ASSERT_EQ(out[k], out[k + 510]) << "sample " << k;
    EXPECT_EQ(t.arrived, 0) << "a repeating sample raises no end flag";
    EXPECT_NE(t.u.portstate, 0);
}

TEST(DeltaT, ALevelChangeRescalesTheOutputAndItsSlopeAtOnce)
{
    std::vector<uint8_t> rom(0x400, 0x75);
    Unit full(rom), changed(rom);
    // A nibble every 16 samples: the output ramps between midpoints.
    full.play(0, 3, 0x800);
    changed.play(0, 3, 0x800);
    for (int i = 0; i < 200; i++) {
        full.sample();
        changed.sample();
    }
    changed.w(11, 0x80);
    for (int i = 0; i < 40; i++) {
        const double expected = full.sample() * (128.0 / 255.0);
        EXPECT_NEAR(changed.sample(), expected, 2 * 255 + std::abs(expected) * 0.01) << "sample " << i;
    }
}

TEST(DeltaT, StartsNeedARomADeltaAndAStartInsideTheRom)
{
    ErrorLogCapture log;
    Unit none({});
    none.u.memory = nullptr;
    none.play(0, 1, 0x8000);
    EXPECT_EQ(none.u.portstate, 0);
    Unit t(std::vector<uint8_t>(0x200, 0x11));
    t.play(0, 0, 0);
    EXPECT_EQ(t.u.portstate, 0) << "delta-N 0";
    t.play(2, 3, 0x8000);
    EXPECT_EQ(t.u.portstate, 0) << "start beyond the ROM";
    t.play(1, 9, 0x8000);
    EXPECT_NE(t.u.portstate, 0) << "an end beyond the ROM moves to its last byte";
    EXPECT_EQ(t.u.end, 0x1FFu);
    EXPECT_EQ(log.text(), "YM Delta-T ADPCM rom not mapped\n"
                          "YM Delta-T ADPCM end out of range: $000003ff\n"
                          "YM Delta-T ADPCM start out of range: $00000200\n"
                          "YM Delta-T ADPCM end out of range: $000009ff\n");
}

}  // namespace
