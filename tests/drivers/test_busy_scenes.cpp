// The test-ROM kit's busiest scenes on the CPS1 and CPS2 boards: each set
// loads with its CRC-32s; its program fills all three layers, keeps the whole
// sprite list (every entry drawn) and rewrites it every frame while the sound
// CPU's chip plays; the picture it draws is kept as a reference (written as
// cps1busy.png and cps2busy.png for a person to look at, its hash pinned).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cps1_run.h"
#include "kit/busy_scene_layout.h"
#include "kit/cps1_demo_games.h"
#include "kit/cps1_demo_layout.h"
#include "kit/cps2_demo_games.h"
#include "sound/audio_analysis.h"
#include "support/png_picture.h"
#include "video/cps1_private.h"

namespace {

struct BusyScene {
    const GameDriver *game;
    const char *picture;
    int last_entry;     // the last entry the video finds: every entry of the list is drawn
    uint64_t picture_hash;
};

class BusyScenes : public ::testing::TestWithParam<BusyScene> {};

TEST_P(BusyScenes, FillTheLayersAndTheSpriteListEveryFrameAndDrawTheReferencePicture)
{
    const BusyScene &scene = GetParam();
    constexpr int RATE = 44100;
    Cps1Run run(*scene.game, RATE);
    testing::internal::CaptureStdout();
    const bool started = run.start();
    const std::string report = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << run.failed << "\n" << run.log.text();
    EXPECT_EQ(report.find("WRONG"), std::string::npos) << report;
    EXPECT_EQ(report.find("NOT FOUND"), std::string::npos) << report;
    ASSERT_TRUE(run.run_frames(BUSY_PICTURE_FRAME));

    // Past the set-up, the main loop moves the whole list once every frame:
    // it stays at most two lists behind the frames (the one being moved, and
    // the one the interrupt found it finishing).
    const int frames = run.m68k_word(0xff0100), lists = run.m68k_word(0xff0102);
    EXPECT_GT(frames, BUSY_PICTURE_FRAME / 2) << "frames counted since the set-up";
    EXPECT_GE(lists, frames - 2) << "lists moved";
    EXPECT_LE(lists, frames);
    const int last = cps_version == 1 ? cps_video.last_sprite : cps_video.cps2_last_sprite;
    EXPECT_EQ(last, scene.last_entry) << "no entry ends the list";
    EXPECT_EQ(cps_video.layer_control & 0x0e, 0x0e) << "all three scroll layers on";
    EXPECT_EQ(cps_video.videocontrol & 1, 1) << "row scroll on scroll2";

    const std::vector<uint8_t> rgb = run.picture();
    EXPECT_EQ(png_picture_write(test_picture_path(scene.picture).c_str(), 384, 224, rgb.data()), 1);
    // Scroll3 covers the screen: the background pen shows nowhere; the
    // layers and sprites give many colours.
    const uint8_t *back = null_platform.pen_rgb[Machine->pens[4095]];
    std::set<uint32_t> colours;
    int background = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        colours.insert(uint32_t(rgb[i]) << 16 | uint32_t(rgb[i + 1]) << 8 | rgb[i + 2]);
        background += rgb[i] == back[0] && rgb[i + 1] == back[1] && rgb[i + 2] == back[2];
    }
    EXPECT_EQ(background, 0);
    EXPECT_GT(colours.size(), 200u);
    EXPECT_EQ(cps1demo_fnv1a(rgb.data(), rgb.size()), scene.picture_hash)
        << "the picture changed: look at " << test_picture_path(scene.picture);

    // The sound CPU has its chip playing (the note, or the looped tone) past
    // the first quarter of the run.
    ASSERT_GT(run.audio.size(), size_t(RATE) / 10);
    const std::vector<int16_t> heard(run.audio.begin() + ptrdiff_t(run.audio.size() / 4), run.audio.end());
    EXPECT_GT(level_db(heard), 30.0);
}

const BusyScene scenes[] = {
    {&driver_cps1busy, "cps1busy.png", BUSY_CPS1_SPRITES - 1, CPS1BUSY_PICTURE_FNV1A},
    {&driver_cps2busy, "cps2busy.png", BUSY_CPS2_SPRITES - 1, CPS2BUSY_PICTURE_FNV1A},
};
INSTANTIATE_TEST_SUITE_P(Boards, BusyScenes, ::testing::ValuesIn(scenes),
                         [](const auto &info) { return std::string(info.param.game->name); });

}  // namespace
