// The demo build of the program on the PC platform, run as a user runs it:
// the CPS1 demo's 384 x 224 picture goes through the mode choice, the VESA
// set-up on the chosen card, the pens and the blitter into the adapter, and
// the snapshot of what the adapter shows holds the picture at 2 x 2.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/cps1_demo_layout.h"
#include "program/program_run.h"
#include "support/png_oracle.h"

namespace {

struct CardRun {
    const char *card;
    const char *log;   // a line the run logs
};

const CardRun runs[] = {
    {"vbe3", "Found matching VESA 3.0 mode\n"},
    {"vbe12", "Trying VESA1  800x600, 16 bit\nFound matching VESA 1.x mode\n"},
    {"nosuchcard", "Warning: unknown display card profile \"nosuchcard\", using \"vbe3\"\n"},
};

class DemoProgram : public ::testing::TestWithParam<CardRun> {};

TEST_P(DemoProgram, ShowsTheDemoPictureThroughTheAdapter)
{
    ProgramFolder folder(false);
    std::filesystem::copy(KIZO_KIT_ROMS, folder / "ROMS", std::filesystem::copy_options::recursive);
    const ProgramResult r = folder.run(KIZO_DEMO_PC, {"cps1demo", "-log"},
                                       {{"KIZO_FRAMES", "60"}, {"KIZO_SNAPSHOT", "snap.png"}, {"KIZO_CARD", GetParam().card}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string log = folder.read("error.log");
    EXPECT_NE(log.find(GetParam().log), std::string::npos) << log;
    EXPECT_NE(log.find("xmultiply 2 ymultiply 2\n"), std::string::npos);

    const std::string file = folder.read("snap.png");
    const png_oracle::Decoded png = png_oracle::decode(png_oracle::Bytes(file.begin(), file.end()));
    ASSERT_TRUE(png.ok) << png.error;
    ASSERT_EQ(png.width, 800);
    ASSERT_EQ(png.height, 600);
    // 384 x 224 at 2 x 2 is 768 x 448, centred: x from 16, y from 76; every
    // second line is a dark scanline, so the picture is on the even lines.
    std::vector<uint8_t> picture;
    for (int y = 0; y < 224; y++)
        for (int x = 0; x < 384; x++)
            for (int c = 0; c < 3; c++)
                picture.push_back(png.rgba[((size_t(76 + 2 * y) * 800) + 16 + 2 * x + 1) * 4 + c]);
    EXPECT_EQ(cps1demo_fnv1a(picture.data(), picture.size()), CPS1DEMO_PICTURE_FNV1A);
    EXPECT_EQ(png.rgba[(size_t(40) * 800 + 400) * 4], 0);   // the border stays black
    const auto red = [&](int x, int y) { return png.rgba[(size_t(y) * 800 + x) * 4]; };
    EXPECT_LT(red(40, 77), red(40, 76));                     // the white bar's scanline is dimmer
}

INSTANTIATE_TEST_SUITE_P(Cards, DemoProgram, ::testing::ValuesIn(runs));

}  // namespace
