// The test-ROM kit's Neo-Geo busiest scene run on the raster board with
// sound: its set loads with its CRCs, the program sets up its 380 shrunk
// strips and takes IRQ2 on every line, the sound program keeps playing, and
// the picture it draws line by line (written as neobusy.png for a person to
// look at) keeps its pinned hash.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "kit/neogeo_busy_games.h"
#include "kit/neogeo_busy_layout.h"
#include "neogeo/neogeo_machine.h"
#include "support/png_picture.h"

namespace {

// The picture's hash when it is as a person last checked it in neobusy.png.
constexpr uint32_t NEOBUSY_PICTURE_FNV1A = 0x96b70f66;

uint32_t fnv1a(const std::vector<uint8_t> &bytes)
{
    uint32_t h = 2166136261u;
    for (uint8_t b : bytes)
        h = (h ^ b) * 16777619u;
    return h;
}

TEST(NeoGeoBusiest, DrawsItsStripsWithIrq2OnEveryLineAndKeepsItsPicture)
{
    NeoGeoMachine m(driver_neobusy, KIZO_KIT_ROMS, 44100);
    m.depth = 32;  // the raster board's direct colours
    testing::internal::CaptureStdout();
    const bool started = m.start();
    const std::string report = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started);
    EXPECT_EQ(report.find("WRONG"), std::string::npos) << report;
    EXPECT_EQ(report.find("NOT FOUND"), std::string::npos) << report;

    NeoGeoMachine::run_frames(30);
    EXPECT_EQ(NeoGeoMachine::ram_word(NEOBUSY_RAM_DONE), 0x600d);
    EXPECT_GE(NeoGeoMachine::ram_long(NEOBUSY_RAM_FRAMES), 20u) << "the set-up takes a few frames";
    // IRQ2 on every raster line, 1 to 262, all taken through the vblank's work.
    EXPECT_EQ(NeoGeoMachine::ram_word(NEOBUSY_RAM_LINES), 262);
    EXPECT_GT(NeoGeoMachine::z80_ram(NEOBUSY_Z80_NOTES), 10) << "the sound program's notes";
    int loud = 0;
    for (int16_t v : null_platform.audio_last)
        loud += v > 500 || v < -500;
    EXPECT_GT(loud, 100) << "the YM2610 plays";

    const rectangle &v = Machine->visible_area;
    const int w = v.max_x - v.min_x + 1, h = v.max_y - v.min_y + 1;
    std::vector<uint8_t> rgb;
    std::set<uint32_t> colours;
    for (int y = v.min_y; y <= v.max_y; y++)
        for (int x = v.min_x; x <= v.max_x; x++) {
            const uint32_t p = Machine->scrbitmap->row<uint32_t>(y)[x];
            colours.insert(p);
            rgb.insert(rgb.end(), {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p)});
        }
    EXPECT_EQ(png_picture_write(test_picture_path("neobusy.png").c_str(), w, h, rgb.data()), 1);
    EXPECT_GT(colours.size(), 200u) << "strips of every colour over the screen";
    EXPECT_EQ(fnv1a(rgb), NEOBUSY_PICTURE_FNV1A) << "the picture changed: look at " << test_picture_path("neobusy.png");
}

}  // namespace
