// The test-ROM kit's CPS2 demo run on the CPS2 board: its program runs only
// through the opcode image combined from its two files; the picture follows
// the object-RAM bank latched at the end of the frame before, never the one
// the program has just written (written as cps2demo.png for a person to look
// at); the QSound Z80's looped wave is heard at its pitch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cps1_run.h"
#include "drivers/cps2.h"
#include "kit/cps2_demo_games.h"
#include "kit/cps2_demo_layout.h"
#include "sound/audio_analysis.h"
#include "sound/qsound.h"
#include "support/png_picture.h"

namespace {

constexpr uint32_t RED = 0xff0000, BLACK = 0x000000;

struct ImageModeGuard {
    explicit ImageModeGuard(Cps2OpcodeImage mode) { cps2_opcode_image_mode = mode; }
    ~ImageModeGuard() { cps2_opcode_image_mode = Cps2OpcodeImage::combined; }
};

TEST(Cps2Demo, ProgramRunsFromTheCombinedOpcodeImageAndReadsDataFromTheProgramFile)
{
    Cps1Run run(driver_cps2demo, 0);
    testing::internal::CaptureStdout();
    const bool started = run.start();
    const std::string report = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(started) << run.failed << "\n" << run.log.text();
    EXPECT_EQ(report.find("WRONG"), std::string::npos) << report;
    EXPECT_EQ(report.find("NOT FOUND"), std::string::npos) << report;
    ASSERT_TRUE(run.run_frames(3));

    EXPECT_EQ(run.m68k_word(0xff0106), 1) << "the set-up ran to its end";
    std::string marker;
    for (offs_t a = 0xff0200; a < 0xff0208; a++)
        marker += char(run.m68k_byte(a));
    EXPECT_EQ(marker, "KIZO2DEM") << "absolute reads of the data table";
    EXPECT_EQ(run.m68k_word(0xff0102), CPS2DEMO_DATA_WORD);
    EXPECT_EQ(run.m68k_word(0xff0100), 3) << "one vblank interrupt per frame";
}

TEST(Cps2Demo, ProgramFileAloneDoesNotRun)
{
    // The opcode file used as loaded holds only the keys: the scrambled code
    // cannot reach the end of the set-up.
    ImageModeGuard as_loaded(Cps2OpcodeImage::as_loaded);
    Cps1Run run(driver_cps2demo, 0);
    ASSERT_TRUE(run.start()) << run.failed << "\n" << run.log.text();
    ASSERT_TRUE(run.run_frames(3));
    EXPECT_NE(run.m68k_word(0xff0106), 1);
}

TEST(Cps2Demo, PictureShowsTheObjectRamBankLatchedAtTheEndOfTheFrameBefore)
{
    Cps1Run run(driver_cps2demo, 0);
    ASSERT_TRUE(run.start()) << run.failed << "\n" << run.log.text();
    struct Frame {
        uint16_t bank;        // as the program left it this frame
        uint32_t centre[2];   // the ball's centre of each buffer
    };
    static std::vector<Frame> frames;
    frames.clear();
    run.after_frame = [](Cps1Run &r) {
        Frame f{r.m68k_word(0xff0104), {}};
        for (int b = 0; b < 2; b++)
            f.centre[b] = r.rgb_at(CPS2DEMO_BALLS[b].x + 8, CPS2DEMO_BALLS[b].y + 8);
        frames.push_back(f);
    };
    ASSERT_TRUE(run.run_frames(8));
    const std::vector<uint8_t> rgb = run.picture();
    EXPECT_EQ(png_picture_write(test_picture_path("cps2demo.png").c_str(), 384, 224, rgb.data()), 1);

    for (size_t n = 2; n < frames.size(); n++) {
        const int latched = frames[n - 1].bank & 1;
        ASSERT_NE(frames[n].bank, frames[n - 1].bank) << "the program flips the bank every frame";
        EXPECT_EQ(frames[n].centre[latched], RED) << "frame " << n << ": the bank latched at the last frame's end";
        EXPECT_EQ(frames[n].centre[1 - latched], BLACK) << "frame " << n << ": the bank just written stays unseen";
    }
}

TEST(Cps2Demo, QSoundPlaysTheLoopedWaveAtItsPitchInTheCentre)
{
    constexpr int RATE = 44100;
    Cps1Run run(driver_cps2demo, RATE);
    ASSERT_TRUE(run.start()) << run.failed << "\n" << run.log.text();
    ASSERT_TRUE(run.run_frames(40));
    const size_t skip = size_t(RATE) * 10 / 60;  // past the set-up
    ASSERT_GT(run.audio.size() / 2, skip + RATE / 2);
    const std::vector<int16_t> left = stereo_side(run.audio, 0, skip), right = stereo_side(run.audio, 1, skip);
    const double wave_rate = double(QSOUND_CLOCK) / QSOUND_CLOCKDIV * CPS2DEMO_PITCH / 0x1000;
    const double tone = wave_rate / CPS2DEMO_WAVE_BYTES;
    EXPECT_GT(level_db(left), 40.0);
    EXPECT_NEAR(cents(pitch_hz(left, RATE), tone), 0.0, 10.0) << pitch_hz(left, RATE) << " Hz, want " << tone;
    EXPECT_NEAR(level_db(left), level_db(right), 0.5) << "the centre position";
}

}  // namespace
