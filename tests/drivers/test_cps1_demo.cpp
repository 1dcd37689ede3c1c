// The test-ROM kit's CPS1 demo run on the CPS1 board: its sets (folder,
// stored and deflated zip) load with their CRC-32s and the graphics come back
// as painted; the picture shows the bars, the text and the sprite (written
// as cps1demo.png for a person to look at, its hash pinned); the program
// reads the DIP defaults and inputs played from a recording and drives coin
// control; the sound program's YM2151 note and OKIM6295 phrase have their pitch.
#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>

#include "cps1_run.h"
#include "cpu/m68000/m68000.h"
#include "kit/cps1_demo_games.h"
#include "kit/cps1_demo_layout.h"
#include "kit/rom_layout.h"
#include "sound/audio_analysis.h"
#include "support/png_picture.h"
#include "support/state_memfile.h"
#include "support/state_registry.h"

namespace {

class Cps1DemoSets : public ::testing::TestWithParam<const GameDriver *> {};

TEST_P(Cps1DemoSets, LoadWithTheirCrcsAndRunTheProgram)
{
    Cps1Run run(*GetParam(), 0);
    testing::internal::CaptureStdout();
    const bool started = run.start();
    const std::string report = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << run.failed << "\n" << run.log.text();
    // The loader's report names every file it missed or found different.
    EXPECT_EQ(report.find("WRONG"), std::string::npos) << report;
    EXPECT_EQ(report.find("NOT FOUND"), std::string::npos) << report;
    // The conversion at the game's initialisation gives back the drawing form.
    const uint8_t *gfx = memory_region(REGION_GFX1);
    for (uint32_t bar = 0; bar < 8; bar++)
        EXPECT_EQ(gfx[(CPS1DEMO_BAR_ELEMENT + bar) * 128 + 37], uint8_t(bar * 0x11)) << "bar " << bar;
    EXPECT_EQ(gfx[CPS1DEMO_BALL_ELEMENT * 128 + 8 * 8 + 4], 0x22) << "the ball's centre";
    // The star ROM was copied before the conversion: the ROM form of the first 32 KB.
    const romkit::Bytes converted(gfx, gfx + 0x8000);
    EXPECT_TRUE(romkit::cps_planes_from_packed(converted) == romkit::Bytes(memory_region(REGION_GFX2),
                                                                           memory_region(REGION_GFX2) + 0x8000));

    ASSERT_TRUE(run.run_frames(2));
    std::string marker;
    for (offs_t a = 0xff0200; a < 0xff0208; a++)
        marker += char(run.m68k_byte(a));
    EXPECT_EQ(marker, CPS1DEMO_MARKER) << "the word-swapped data file";
    EXPECT_EQ(run.m68k_word(0xff0100), 2) << "one vblank interrupt per frame";
}

INSTANTIATE_TEST_SUITE_P(Sets, Cps1DemoSets, ::testing::Values(&driver_cps1demo, &driver_cps1dems, &driver_cps1demz),
                         [](const auto &info) { return std::string(info.param->name); });

TEST(Cps1Demo, PictureShowsBarsTextAndSprite)
{
    Cps1Run run(driver_cps1demz, 0);
    ASSERT_TRUE(run.start()) << run.failed << "\n" << run.log.text();
    ASSERT_TRUE(run.run_frames(3));

    const std::vector<uint8_t> rgb = run.picture();
    EXPECT_EQ(png_picture_write(test_picture_path("cps1demo.png").c_str(), 384, 224, rgb.data()), 1);
    // Bars from white to black, 48 pixels each; the text and the ball over them.
    static constexpr uint32_t bars[8] = {0xffffff, 0xffff00, 0x00ffff, 0x00ff00, 0xff00ff, 0xff0000, 0x0000ff, 0x000000};
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(run.rgb_at(64 + 48 * i + 24, 200), bars[i]) << "bar " << i;
    EXPECT_EQ(run.rgb_at(240, 120), 0xffffffu) << "the K's first stroke";
    EXPECT_EQ(run.rgb_at(241, 120), run.rgb_at(242, 120)) << "beside it the bar shows through";
    EXPECT_EQ(run.rgb_at(308, 68), 0xff0000u) << "the ball's centre";
    EXPECT_EQ(run.rgb_at(303, 68), 0xffff00u) << "its ring";
    EXPECT_EQ(cps1demo_fnv1a(rgb.data(), rgb.size()), CPS1DEMO_PICTURE_FNV1A)
        << "the picture changed: look at cps1demo.png in the build's test_pictures";
}

// One frame of a recording: the 20 port values, high byte first.
void put_frame(std::vector<uint8_t> &log, uint16_t coins, uint16_t players)
{
    for (int port = 0; port < MAX_INPUT_PORTS; port++) {
        const uint16_t v = port == 0 ? coins : port == 4 ? players : port <= 3 ? 0xff : 0;
        log.push_back(uint8_t(v >> 8));
        log.push_back(uint8_t(v));
    }
}

TEST(Cps1Demo, ReadsDipDefaultsAndInputsPlayedFromARecordingAndCountsCoins)
{
    {
        Cps1Run run(driver_cps1demo, 0);
        ASSERT_TRUE(run.start()) << run.failed << "\n" << run.log.text();
        ASSERT_TRUE(run.run_frames(3));
        for (offs_t a : {0xff0106u, 0xff0108u, 0xff010au})
            EXPECT_EQ(run.m68k_word(a), 0xffff) << std::hex << a << ": every switch of the list off";
        EXPECT_EQ(run.m68k_word(0xff0104), 0xffff) << "no coin";
        EXPECT_EQ(coin_count[0] + coin_count[1], 0u);
    }
    // Coin 1 goes in twice and coin 2 once; player 1 holds right, then button 1.
    std::vector<uint8_t> log;
    for (int f = 0; f < 30; f++) {
        const bool coin1 = (f >= 4 && f < 6) || (f >= 10 && f < 12), coin2 = f >= 15 && f < 18;
        put_frame(log, uint16_t(0xff & ~(coin1 ? 1 : 0) & ~(coin2 ? 2 : 0)), f < 20 ? 0xfffe : 0xffef);
    }
    FakeFileHandle playback{.file = nullptr, .data = log, .offset = 0, .length = int(log.size()), .type = RAM_FILE,
                            .crc = 0, .text = false, .packed = false, .claimed_length = 0,
                            .replaces = {}, .temporary = {}, .write_failed = false};
    Cps1Run run(driver_cps1demo, 0);
    ASSERT_TRUE(run.start()) << run.failed << "\n" << run.log.text();
    playback_file = &playback;
    ASSERT_TRUE(run.run_frames(25));
    EXPECT_EQ(coin_count[0], 2u);
    EXPECT_EQ(coin_count[1], 1u);
    EXPECT_EQ(coin_locked_out[0] + coin_locked_out[1], 0u) << "the program keeps both slots open";
    EXPECT_EQ(run.m68k_word(0xff0102), 0xffef) << "button 1 of player 1, as recorded";
    EXPECT_EQ(run.m68k_word(0xff0104), 0xffff);
}

TEST(Cps1Demo, SoundProgramPlaysTheNoteThenThePhraseAtTheirPitch)
{
    constexpr int RATE = 44100;
    Cps1Run run(driver_cps1demo, RATE);
    ASSERT_TRUE(run.start()) << run.failed << "\n" << run.log.text();
    ASSERT_TRUE(run.run_frames(100));
    const size_t per_frame = RATE / 60;
    auto window = [&](int from, int to) {
        return std::vector<int16_t>(run.audio.begin() + long(from * per_frame), run.audio.begin() + long(to * per_frame));
    };
    ASSERT_GE(run.audio.size(), 100 * per_frame);
    const auto note = window(10, 50), phrase = window(66, 86);
    EXPECT_GT(level_db(note), 40.0);
    EXPECT_NEAR(cents(pitch_hz(note, RATE), 440.0), 0.0, 10.0) << pitch_hz(note, RATE);
    EXPECT_GT(level_db(phrase), 30.0);
    EXPECT_NEAR(cents(pitch_hz(phrase, RATE), CPS1DEMO_OKI_TONE_HZ), 0.0, 25.0) << pitch_hz(phrase, RATE);
}

// A good state whose flags byte says its data is big-endian loads every
// register byte-swapped: A7 is then an odd address at the top of the work
// RAM, and the next interrupt pushes its frame there. The pushes of the run
// that follows stay inside the RAM's allocation (the sanitizer build sees any
// that do not) and the run goes on.
class Cps1DemoSwappedState : public ::testing::TestWithParam<uint8_t> {};

TEST_P(Cps1DemoSwappedState, RunsOnWithoutReachingPastTheWorkRam)
{
    Cps1Run run(driver_cps1demo, 0);
    state_save_connect();  // the processors' state goes to the registry, as a run wires it
    ASSERT_TRUE(run.start()) << run.failed << "\n" << run.log.text();
    ASSERT_TRUE(run.run_frames(3));
    MemStateFile state;
    cpu_loadsave_schedule(1, 'a');
    ASSERT_TRUE(run.run_frames(1));
    ASSERT_GT(state.data.size(), 9u);
    state.data[9] = GetParam();
    cpu_loadsave_schedule(2, 'a');
    ASSERT_TRUE(run.run_frames(1));
    ASSERT_EQ(cpunum_get_reg(0, M68K_A7) & 1, 1u) << "the loaded stack pointer is odd";
    EXPECT_TRUE(run.run_frames(3));
}

INSTANTIATE_TEST_SUITE_P(Flags, Cps1DemoSwappedState, ::testing::Values(uint8_t(0x02), uint8_t(0x03), uint8_t(0xff)));

// A state saved while the phrase plays, loaded with a value that the load
// makes again from the machine (the 68000's vectors lie at 0, the voices'
// steps come from the chip's rate): the game's vblank handler runs once per
// frame after the load and the phrase plays on at its pitch.
struct DamagedDemoState {
    const char *label;
    const char *module;
    int instances;  // the entry of instances 0 to this - 1
    const char *entry;
    uint32_t value;
};

class Cps1DemoDamagedState : public ::testing::TestWithParam<DamagedDemoState> {};

TEST_P(Cps1DemoDamagedState, RunsAsTheSavedState)
{
    const DamagedDemoState &row = GetParam();
    constexpr int RATE = 44100;
    Cps1Run run(driver_cps1demo, RATE);
    state_save_connect();
    ASSERT_TRUE(run.start()) << run.failed << "\n" << run.log.text();
    ASSERT_TRUE(run.run_frames(68));
    MemStateFile state;
    cpu_loadsave_schedule(1, 'a');
    ASSERT_TRUE(run.run_frames(1));
    for (int i = 0; i < row.instances; i++)
        ASSERT_TRUE(state_put_value(state.data, row.module, i, row.entry, 0, row.value)) << row.entry << " " << i;
    cpu_loadsave_schedule(2, 'a');
    ASSERT_TRUE(run.run_frames(1));

    const uint16_t vblanks = run.m68k_word(0xff0100);
    const size_t from = run.audio.size();
    ASSERT_TRUE(run.run_frames(15));
    EXPECT_EQ(run.m68k_word(0xff0100), uint16_t(vblanks + 15)) << "one vblank interrupt per frame";
    const std::vector<int16_t> phrase(run.audio.begin() + long(from), run.audio.end());
    EXPECT_GT(level_db(phrase), 30.0);
    EXPECT_NEAR(cents(pitch_hz(phrase, RATE), CPS1DEMO_OKI_TONE_HZ), 0.0, 25.0) << pitch_hz(phrase, RATE);
}

INSTANTIATE_TEST_SUITE_P(State, Cps1DemoDamagedState,
                         ::testing::Values(DamagedDemoState{"VectorBaseTwo", "m68000", 1, "VBR", 2},
                                           DamagedDemoState{"VectorBase0x400", "m68000", 1, "VBR", 0x400},
                                           DamagedDemoState{"VoiceSteps", "ADPCM", 4, "source_step", 0x7fffffff}),
                         [](const auto &info) { return std::string(info.param.label); });

}  // namespace
