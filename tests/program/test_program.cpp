// The program run as a user runs it, on the test games: options and kizo.cfg,
// the game choice, ROM loading and its report, a headless run of N frames,
// the settings files it leaves and reads back, recording and playback, and
// the break signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/png.h"
#include "program_run.h"
#include "support/png_picture.h"

namespace fs = std::filesystem;

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// One frame of "ramtrace.bin": coin counter 0, then work RAM from 0x100000.
constexpr size_t TRACE_RAM = 0x110;
constexpr size_t TRACE_ENTRY = 4 + TRACE_RAM;

struct Frame {
    uint32_t coins;
    std::string ram;
    uint32_t counter() const { return be32(0x100); }
    uint32_t be32(size_t at) const
    {
        return uint32_t(uint8_t(ram[at])) << 24 | uint32_t(uint8_t(ram[at + 1])) << 16 |
               uint32_t(uint8_t(ram[at + 2])) << 8 | uint8_t(ram[at + 3]);
    }
};

std::vector<Frame> trace(const ProgramFolder &f)
{
    const std::string t = f.read("ramtrace.bin");
    std::vector<Frame> frames;
    for (size_t at = 0; at + TRACE_ENTRY <= t.size(); at += TRACE_ENTRY) {
        const auto *p = reinterpret_cast<const uint8_t *>(t.data() + at);
        frames.push_back({uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3],
                          t.substr(at + 4, TRACE_RAM)});
    }
    return frames;
}

std::string golden(const char *name)
{
    std::ifstream in(fs::path(KIZO_GOLDEN) / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

// The width and height of a binary PPM.
std::pair<int, int> ppm_size(const std::string &ppm)
{
    int w = 0, h = 0;
    std::sscanf(ppm.c_str(), "P6 %d %d", &w, &h);
    return {w, h};
}

// ---- a run and what it leaves -------------------------------------------------------------------

TEST(Program, FirstRunLeavesACompleteKizoCfgAndTheGameSettingsASecondRunReadsBack)
{
    ProgramFolder f;
    ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "30"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(f.read("kizo.cfg"), golden("kizo.cfg"));
    for (const auto &e : fs::directory_iterator(f.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();

    const std::string settings = f.read("CFG/tparent.cfg");
    ASSERT_GE(settings.size(), 8u);
    EXPECT_EQ(settings.substr(0, 7), "KIZOCFG");
    EXPECT_EQ(settings[7], 8) << "version";
    EXPECT_EQ(f.read("CFG/default.cfg").substr(0, 7), "KIZODEF");
    EXPECT_EQ(f.read("NVRAM/tparent.nv"), std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16));

    // The 68000 program ran: its RAM pattern, one vblank and one coin a frame, the
    // interrupt of a vblank taken after the end of that frame.
    std::vector<Frame> frames = trace(f);
    ASSERT_EQ(frames.size(), 30u) << "frames until the quit";
    for (int i = 0; i < 256; i++)
        ASSERT_EQ(uint8_t(frames[0].ram[size_t(i)]), i) << "RAM byte " << i;
    for (size_t n = 0; n < frames.size(); n++) {
        EXPECT_EQ(frames[n].counter(), n) << "frame " << n;
        EXPECT_EQ(frames[n].coins, n) << "frame " << n;
    }

    // The second run takes the coin count from the game's settings file, and
    // the file's game section overrides the general keys for that game only.
    f.write("kizo.cfg", f.read("kizo.cfg") + "\n[tparent]\nror = yes\n");
    r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "5"}, {"KIZO_SNAPSHOT", "shot.ppm"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    frames = trace(f);
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_GE(frames[0].coins, 30u) << "the coins counted by the first run go on";
    EXPECT_EQ(ppm_size(f.read("shot.ppm")), (std::pair{224, 256})) << "rotated by the game section";

    r = f.run(KIZO_TESTGAMES, {"tclone"}, {{"KIZO_FRAMES", "2"}, {"KIZO_SNAPSHOT", "shot.ppm"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(ppm_size(f.read("shot.ppm")), (std::pair{256, 224})) << "another game's section does not apply";
}

TEST(Program, IgnorecfgWritesOnlyTheLibrarysMouseKey)
{
    ProgramFolder f;
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent", "-ignorecfg"}, {{"KIZO_FRAMES", "1"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(f.read("kizo.cfg"), "emulate_three = no\n");
}

TEST(Program, AStoredValueThatLooksLikeTheMissingMarkerIsKept)
{
    ProgramFolder f;
    f.write("kizo.cfg", "[config]\nvgafreq = -777\nbeam = 9999.0\n");
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "1"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string cfg = f.read("kizo.cfg");
    EXPECT_TRUE(contains(cfg, "vgafreq = -777\n")) << cfg;
    EXPECT_TRUE(contains(cfg, "beam = 9999.0\n")) << cfg;
    EXPECT_FALSE(contains(cfg, "vgafreq = -1")) << cfg;
}

TEST(Program, SnapshotHoldsTheScreenOfTheLastFrame)
{
    ProgramFolder f;
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "3"}, {"KIZO_SNAPSHOT", "shot.ppm"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string ppm = f.read("shot.ppm");
    ASSERT_EQ(ppm_size(ppm), (std::pair{256, 224}));
    const size_t data = ppm.size() - 256 * 224 * 3;
    // Tile t of the 32 x 28 screen shows pen t & 0xff; pen i is (i, 255 - i, 7i).
    for (const auto &[x, y] : {std::pair{0, 0}, {9, 0}, {255, 223}, {100, 60}}) {
        const int pen = ((y / 8) * 32 + x / 8) & 0xff;
        const auto *rgb = reinterpret_cast<const uint8_t *>(ppm.data() + data + size_t(y * 256 + x) * 3);
        EXPECT_EQ(rgb[0], pen) << x << "," << y;
        EXPECT_EQ(rgb[1], 255 - pen) << x << "," << y;
        EXPECT_EQ(rgb[2], uint8_t(pen * 7)) << x << "," << y;
    }

    // A name ending in ".png" gets the same picture as a PNG file.
    const ProgramResult p = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "3"}, {"KIZO_SNAPSHOT", "shot.png"}});
    ASSERT_EQ(p.exit_code, 0) << p.out << p.err;
    const std::string png = f.read("shot.png");
    FakeFileHandle h = png_memory_handle(std::vector<uint8_t>(png.begin(), png.end()));
    PngInfo info{};
    ASSERT_TRUE(png_read_file(&h, &info));
    EXPECT_EQ(info.width, 256u);
    EXPECT_EQ(info.height, 224u);
    EXPECT_EQ(info.color_type, 2);
    EXPECT_TRUE(info.image == std::vector<uint8_t>(ppm.begin() + long(data), ppm.end()));
}

TEST(Program, TheVerticalAndTheAudioGamesRun)
{
    ProgramFolder f;
    ProgramResult r = f.run(KIZO_TESTGAMES, {"tvert"}, {{"KIZO_FRAMES", "3"}, {"KIZO_SNAPSHOT", "shot.ppm"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(ppm_size(f.read("shot.ppm")), (std::pair{224, 256}));
    for (const char *sound : {"-1", "0"}) {
        r = f.run(KIZO_TESTGAMES, {"taudio", "-soundcard", sound}, {{"KIZO_FRAMES", "10"}});
        EXPECT_EQ(r.exit_code, 0) << sound << r.out << r.err;
        EXPECT_EQ(trace(f).size(), 10u) << sound;
    }
}

// A second of emulated time (60 frames) draws the frames the "frameskip"
// option leaves: one in twelve at level 11; every frame at level 0 and with
// the default automatic level, which never moves while throttling is off.
TEST(Program, FrameskipOptionSetsTheFramesDrawnInASecond)
{
    ProgramFolder f;
    struct Case {
        std::vector<std::string> args;
        const char *drawn;
    };
    const Case cases[] = {
        {{"tparent", "-frameskip", "11"}, "5\n"},
        {{"tparent", "-frameskip", "6"}, "30\n"},
        {{"tparent", "-frameskip", "0"}, "60\n"},
        {{"tparent"}, "60\n"},
    };
    for (const Case &c : cases) {
        const ProgramResult r = f.run(KIZO_TESTGAMES, c.args, {{"KIZO_FRAMES", "60"}});
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_EQ(trace(f).size(), 60u) << c.args.back();
        EXPECT_EQ(f.read("drawn.txt"), c.drawn) << c.args.back();
    }
}

// ---- ROM loading ------------------------------------------------------------------------------------

TEST(Program, AMissingRequiredRomEndsWithTheLoadersReportAlone)
{
    ProgramFolder f;
    fs::remove(f / "ROMS/tparent/tp_p.u2");
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "3"}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.out, "tp_p.u2      NOT FOUND\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "ERROR: required files are missing, the game cannot be run.\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "Unable to")) << "no second start-up message:\n" << r.out;
    EXPECT_FALSE(fs::exists(f / "ramtrace.bin"));
}

TEST(Program, AMissingOptionalRomWarnsAndRuns)
{
    ProgramFolder f;
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tnoopt"}, {{"KIZO_FRAMES", "3"}});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "OPTIONAL tn_opt.u6    NOT FOUND\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "WARNING: the game might not run correctly.\n")) << r.out;
    EXPECT_EQ(trace(f).size(), 3u);
}

// ---- the game choice -----------------------------------------------------------------------------------

struct ChoiceCase {
    const char *name;
    const char *argument;
    const char *game;         // the game whose settings file the run leaves
    const char *fuzzy_line;   // null: none printed
    bool rompath_written;     // whether kizo.cfg gets "rompath"
};

class GameChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(GameChoice, ChoosesByShortNameThenByDescription)
{
    const ChoiceCase &c = GetParam();
    ProgramFolder f;
    const ProgramResult r = f.run(KIZO_TESTGAMES, {c.argument}, {{"KIZO_FRAMES", "1"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(fs::exists(f / "CFG" / (std::string(c.game) + ".cfg"))) << r.out;
    EXPECT_EQ(contains(r.out, "fuzzy name compare"), c.fuzzy_line != nullptr) << r.out;
    if (c.fuzzy_line) {
        EXPECT_TRUE(contains(r.out, c.fuzzy_line)) << r.out;
    }
    EXPECT_EQ(contains(f.read("kizo.cfg"), "rompath ="), c.rompath_written);
}

INSTANTIATE_TEST_SUITE_P(
    Program, GameChoice,
    ::testing::Values(ChoiceCase{"ExactInAnotherCase", "TCLONE", "tclone", nullptr, true},
                      ChoiceCase{"FuzzyDescription", "vertical", "tvert", "fuzzy name compare, running tvert\n", true},
                      ChoiceCase{"SlashPathIsTheRomPath", "ROMS/tclone.zip", "tclone", nullptr, false},
                      ChoiceCase{"BackslashPathIsTheRomPath", "ROMS\\tparent.zip", "tparent", nullptr, false}),
    [](const ::testing::TestParamInfo<ChoiceCase> &info) { return std::string(info.param.name); });

TEST(Program, AListedGameWithoutItsFilesReportsThemAndStops)
{
    // Without a terminal on stdin the missing-file report never waits for a key.
    ProgramFolder f(false);
    const ProgramResult r = f.run(KIZO_PROGRAM, {"nam1975"});
    EXPECT_NE(r.exit_code, 0);
    EXPECT_TRUE(contains(r.out, "001-p1.bin   NOT FOUND\n")) << r.out;
    EXPECT_TRUE(contains(r.out, "ERROR: required files are missing, the game cannot be run.\n")) << r.out;
}

TEST(Program, WithoutAGameNameTheUsageIsShown)
{
    ProgramFolder f(false);
    const ProgramResult r = f.run(KIZO_PROGRAM, {});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_TRUE(contains(r.out, "Usage:  KIZO gamename [options]\n")) << r.out;
}

// ---- recording and playback -----------------------------------------------------------------------------

TEST(Program, PlaybackOfARecordingReproducesTheRamFrameForFrame)
{
    ProgramFolder f;
    // The test board presses its buttons in a pattern that differs from
    // process to process; only a playback can make two runs alike.
    ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent", "-record", "first", "-record", "take"},
                            {{"KIZO_FRAMES", "40"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::vector<Frame> recorded = trace(f);
    ASSERT_EQ(recorded.size(), 40u);
    EXPECT_FALSE(fs::exists(f / "INP/first.inp")) << "an earlier -record leaves no file";
    const std::string log = f.read("INP/take.inp");
    ASSERT_GT(log.size(), 32u);
    EXPECT_EQ(log.substr(0, 32), std::string("tparent") + std::string(25, '\0'));

    r = f.run(KIZO_TESTGAMES, {"tclone", "-playback", "take"}, {{"KIZO_FRAMES", "40"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Playing back previously recorded game tparent (Test Board Parent) [press return]\n"))
        << r.out;
    const std::vector<Frame> played = trace(f);
    ASSERT_EQ(played.size(), recorded.size());
    for (size_t n = 0; n < played.size(); n++)
        ASSERT_EQ(played[n].ram, recorded[n].ram) << "frame " << n;

    // Without the playback the inputs, and so the RAM, differ.
    r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "40"}});
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_NE(trace(f).back().ram, recorded.back().ram);
}

TEST(Program, OneNameForRecordAndPlaybackIsRefused)
{
    ProgramFolder f;
    const std::string take = std::string("tparent") + std::string(25, '\0') + std::string(80, '\x01');
    f.write("INP/take.inp", take);
    const ProgramResult r =
        f.run(KIZO_TESTGAMES, {"tparent", "-playback", "take", "-record", "TAKE"}, {{"KIZO_FRAMES", "5"}});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(contains(r.out, "Cannot record to \"TAKE\" while playing it back\n")) << r.out;
    EXPECT_EQ(f.read("INP/take.inp"), take);
    EXPECT_FALSE(fs::exists(f / "ramtrace.bin")) << "nothing was run";
}

TEST(Program, AGameThatFailsToStartLeavesAnExistingRecordingAsItWas)
{
    ProgramFolder f;
    const std::string take = std::string("tparent") + std::string(25, '\0') + std::string(80, '\x01');
    f.write("INP/take.inp", take);
    fs::remove(f / "ROMS/tparent/tp_p.u2");
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent", "-record", "take"}, {{"KIZO_FRAMES", "3"}});
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_EQ(f.read("INP/take.inp"), take);
    EXPECT_EQ(std::distance(fs::directory_iterator(f / "INP"), fs::directory_iterator()), 1)
        << "no temporary file left";
}

TEST(Program, ARecordingWithoutAHeaderIsPlayedFromItsFirstByte)
{
    ProgramFolder f;
    // Twenty ports a frame, port 0 holding 0x12nn in frame nn: the first byte
    // is no letter or digit, so there is no header to skip.
    std::string log;
    for (int n = 0; n < 40; n++) {
        std::string frame(40, '\0');
        frame[0] = '\x12';
        frame[1] = char(n);
        log += frame;
    }
    f.write("INP/bare.inp", log);
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tclone", "-playback", "bare"}, {{"KIZO_FRAMES", "20"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "Playing back")) << r.out;
    EXPECT_TRUE(fs::exists(f / "CFG/tclone.cfg")) << "the command line chose the game";
    const std::vector<Frame> frames = trace(f);
    ASSERT_EQ(frames.size(), 20u);
    // From the first vblank on the 68000 holds the inputs of its frame.
    for (size_t n = 1; n < frames.size(); n++)
        EXPECT_EQ(frames[n].be32(0x104) >> 24, 0x12u) << "port 0 as recorded, from the first byte on; frame " << n;
}

// ---- signals ----------------------------------------------------------------------------------------------

TEST(Program, ABreakWhileTheGameRunsEndsItByTheSignalAfterTheCpuDump)
{
    ProgramFolder f;
    // The test record raises the break signal at its third frame.
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tsignal", "-log"}, {{"KIZO_FRAMES", "100"}});
    EXPECT_EQ(r.signal, SIGINT) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "CPU #0 [68000]\nPC:")) << r.out;
    EXPECT_LE(trace(f).size(), 4u);
    EXPECT_TRUE(contains(f.read("error.log"), "Machine reset")) << "the log was flushed";
}

// A signal that asks the program to end, running or paused, ends the run as
// the user's quit does: the settings and the NVRAM saved, the recording ending
// on a whole frame; then the process ends by the signal (a hang-up as
// termination).
struct EndingSignal {
    const char *label;
    const char *name;
    int ends_by;
    const char *pause_at;  // frame outputs before the pause; "0": none
    const char *signal_at;
};

class EndingSignals : public ::testing::TestWithParam<EndingSignal> {};

TEST_P(EndingSignals, SaveTheSessionAndEndOnAWholeFrame)
{
    const EndingSignal &c = GetParam();
    ProgramFolder f;
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tsignal", "-record", "take"},
                                  {{"KIZO_FRAMES", "1000"}, {"KIZO_TEST_SIGNAL", c.name},
                                   {"KIZO_TEST_PAUSE", c.pause_at}, {"KIZO_TEST_SIGNAL_AT", c.signal_at}});
    EXPECT_EQ(r.signal, c.ends_by) << "exit " << r.exit_code << "\n" << r.out << r.err;
    EXPECT_GT(f.read("CFG/tsignal.cfg").size(), 8u);
    EXPECT_NE(f.read("kizo.cfg").find("[config]"), std::string::npos);
    EXPECT_GT(f.read("CFG/default.cfg").size(), 8u);
    EXPECT_EQ(f.read("NVRAM/tsignal.nv").size(), 16u);
    const std::string take = f.read("INP/take.inp");
    ASSERT_GT(take.size(), 32u);
    EXPECT_EQ((take.size() - 32) % 40, 0u) << take.size() << " bytes";
    EXPECT_LE(trace(f).size(), 4u) << "the run ended at the signal";
    for (const char *folder : {".", "CFG", "INP", "NVRAM"})
        for (const auto &e : fs::directory_iterator(f / folder))
            EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
}

INSTANTIATE_TEST_SUITE_P(Program, EndingSignals,
                         ::testing::Values(EndingSignal{"Termination", "TERM", SIGTERM, "0", "3"},
                                           EndingSignal{"HangUp", "HUP", SIGTERM, "0", "3"},
                                           EndingSignal{"Interrupt", "INT", SIGINT, "0", "3"},
                                           EndingSignal{"TerminationWhilePaused", "TERM", SIGTERM, "2", "12"}),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(Program, ASecondSignalWhileSavingEndsAtOnceAndKeepsTheOldFiles)
{
    ProgramFolder f;
    const std::string old_nvram(16, '\x5a');
    f.write("NVRAM/tsignal.nv", old_nvram);
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tsignal"},
                                  {{"KIZO_FRAMES", "1000"}, {"KIZO_TEST_SIGNAL", "TERM"},
                                   {"KIZO_TEST_SIGNAL_AGAIN", "1"}});
    EXPECT_EQ(r.signal, SIGTERM) << "exit " << r.exit_code << "\n" << r.out << r.err;
    EXPECT_EQ(f.read("NVRAM/tsignal.nv"), old_nvram) << "the save cut short never replaced the file";
    EXPECT_FALSE(fs::exists(f / "CFG/tsignal.cfg")) << "the process ended before the settings were saved";
}

}  // namespace
