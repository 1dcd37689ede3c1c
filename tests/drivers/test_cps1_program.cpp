// The demo build of the program (kizo_demo) run as a user runs it, headless
// with a frame limit: each demo set leaves the same snapshot picture, and the
// QSound set's answer lands in its EEPROM's .nv file at exit, and so does
// the CPS2 set's data word.
#include <gtest/gtest.h>

#include <filesystem>

#include "kit/cps1_demo_layout.h"
#include "kit/cps2_demo_layout.h"
#include "program/program_run.h"

namespace {

class Cps1DemoProgram : public ::testing::TestWithParam<const char *> {};

TEST_P(Cps1DemoProgram, RunsHeadlessAndLeavesTheSnapshot)
{
    ProgramFolder folder(false);
    std::filesystem::copy(KIZO_KIT_ROMS, folder / "ROMS", std::filesystem::copy_options::recursive);
    const ProgramResult r =
        folder.run(KIZO_DEMO, {GetParam()}, {{"KIZO_FRAMES", "60"}, {"KIZO_SNAPSHOT", "snap.ppm"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("WRONG"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("NOT FOUND"), std::string::npos) << r.out;
    const std::string ppm = folder.read("snap.ppm");
    const std::string head = "P6\n384 224\n255\n";
    ASSERT_EQ(ppm.substr(0, head.size()), head);
    ASSERT_EQ(ppm.size(), head.size() + 384u * 224u * 3u);
    EXPECT_EQ(cps1demo_fnv1a(reinterpret_cast<const uint8_t *>(ppm.data()) + head.size(), ppm.size() - head.size()),
              CPS1DEMO_PICTURE_FNV1A);
}

INSTANTIATE_TEST_SUITE_P(Sets, Cps1DemoProgram, ::testing::Values("cps1demo", "cps1dems", "cps1demz"));

TEST(Cps1DemoProgram, QSoundSetWritesItsAnswerIntoTheEepromFile)
{
    ProgramFolder folder(false);
    std::filesystem::copy(KIZO_KIT_ROMS, folder / "ROMS", std::filesystem::copy_options::recursive);
    const ProgramResult r = folder.run(KIZO_DEMO, {"cps1qdem"}, {{"KIZO_FRAMES", "30"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string nv = folder.read("NVRAM/cps1qdem.nv");
    ASSERT_EQ(nv.size(), 128u);
    EXPECT_EQ(uint8_t(nv[0]), 0x5b) << "the Z80's pong, clocked into cell 0 by the 68000";
    EXPECT_EQ(uint8_t(nv[1]), 0xff);
}

TEST(Cps2DemoProgram, KeepsItsDataWordInTheEepromFileHighByteFirst)
{
    ProgramFolder folder(false);
    std::filesystem::copy(KIZO_KIT_ROMS, folder / "ROMS", std::filesystem::copy_options::recursive);
    const ProgramResult r = folder.run(KIZO_DEMO, {"cps2demo"}, {{"KIZO_FRAMES", "10"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("WRONG"), std::string::npos) << r.out;
    const std::string nv = folder.read("NVRAM/cps2demo.nv");
    ASSERT_EQ(nv.size(), 128u) << "64 cells of 16 bits";
    EXPECT_EQ(uint8_t(nv[0]), CPS2DEMO_DATA_WORD >> 8);
    EXPECT_EQ(uint8_t(nv[1]), CPS2DEMO_DATA_WORD & 0xff);
}

}  // namespace
