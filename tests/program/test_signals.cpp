// The program's signals as a user meets them: a file-size limit that a save
// runs into, a signal while a start-up screen waits, the frame count reached
// there, a frame count that is no number.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

ino_t inode_of(const fs::path &path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Under a file-size limit that the default settings file exceeds, its write
// fails as on a full disk: the old file stays, the temporary file goes, the
// console says so, and the run ends normally.
TEST(ProgramSignals, AFileSizeLimitFailsTheSaveItStopsAndTheRunEndsNormally)
{
    ProgramFolder f;
    ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "3"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string old = f.read("CFG/default.cfg");
    ASSERT_GT(old.size(), 4096u) << "the limit below must cut this file";
    const ino_t inode = inode_of(f / "CFG/default.cfg");

    // 4 blocks of 1,024 bytes: the game's own settings and kizo.cfg fit.
    r = f.run("/bin/bash", {"-c", "ulimit -f 4 && exec \"$0\" \"$@\"", KIZO_TESTGAMES, "tparent"},
              {{"KIZO_FRAMES", "3"}});
    EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal << "\n" << r.out << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "The settings could not be saved to default.cfg\n")) << r.out;
    EXPECT_EQ(f.read("CFG/default.cfg"), old);
    EXPECT_EQ(inode_of(f / "CFG/default.cfg"), inode) << "the old file was replaced";
    for (const auto &e : fs::directory_iterator(f / "CFG"))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
}

// A start-up screen waits before the game starts (the signal record shows it
// headless): the game information for a key, or on a first run the legal
// notice for "OK"; a signal comes in while it waits. The run ends there
// without the saves of a run, and by the signal: the break signal leaves the
// CPU dump, taken while the machine still exists, as during the game.
struct ScreenSignal {
    const char *label;
    const char *name;
    const char *screens;   // KIZO_TEST_SCREEN: 1 the information, 2 the legal notice before it
    int ends_by;
    bool dump;
};

class SignalAtAStartUpScreen : public ::testing::TestWithParam<ScreenSignal> {};

TEST_P(SignalAtAStartUpScreen, EndsTheRunThereWithoutItsSaves)
{
    const ScreenSignal &c = GetParam();
    ProgramFolder f;
    const ProgramResult r =
        f.run(KIZO_TESTGAMES, {"tsignal"},
              {{"KIZO_TEST_SCREEN", c.screens}, {"KIZO_TEST_SIGNAL", c.name}, {"KIZO_TEST_SIGNAL_AT", "3"},
               {"KIZO_TEST_GIVE_UP_AT", "200"}});
    EXPECT_EQ(r.signal, c.ends_by) << "exit " << r.exit_code << "\n" << r.out << r.err;
    EXPECT_EQ(contains(r.out, "CPU #0 [68000]\nPC:"), c.dump) << r.out;
    EXPECT_FALSE(contains(r.err, "runtime error")) << r.err;
    EXPECT_FALSE(fs::exists(f / "ramtrace.bin")) << "a frame of the game ran";
    EXPECT_FALSE(fs::exists(f / "CFG/tsignal.cfg"));
    EXPECT_FALSE(fs::exists(f / "NVRAM/tsignal.nv"));
}

INSTANTIATE_TEST_SUITE_P(
    ProgramSignals, SignalAtAStartUpScreen,
    ::testing::Values(ScreenSignal{"InterruptAtTheInformation", "INT", "1", SIGINT, true},
                      ScreenSignal{"TerminationAtTheInformation", "TERM", "1", SIGTERM, false},
                      ScreenSignal{"InterruptAtTheLegalNotice", "INT", "2", SIGINT, true}),
    [](const auto &info) { return std::string(info.param.label); });

// The frame count of KIZO_FRAMES reached while the information screen waits
// ends the run as the user's quit does: the screen is left, the game quits
// within a few frames and its settings are saved.
TEST(ProgramSignals, TheFrameCountReachedAtTheInformationScreenEndsTheRun)
{
    ProgramFolder f;
    const ProgramResult r =
        f.run(KIZO_TESTGAMES, {"tsignal"},
              {{"KIZO_TEST_SCREEN", "1"}, {"KIZO_TEST_SIGNAL", "none"}, {"KIZO_FRAMES", "5"},
               {"KIZO_TEST_GIVE_UP_AT", "100"}});
    EXPECT_EQ(r.exit_code, 0) << (r.exit_code == 99 ? "the game ran on after the count\n" : "") << r.out << r.err;
    EXPECT_GT(f.read("CFG/tsignal.cfg").size(), 8u);
}

// A KIZO_FRAMES that is not a whole number of frames from 1 up is told once
// and sets no count: the game runs on until it gives up itself (exit 99).
TEST(ProgramSignals, AFrameCountThatIsNoWholeNumberIsToldAndIgnored)
{
    ProgramFolder f;
    for (const char *value : {"1e99", "40abc", "abc", "-1", "0", "99999999999"}) {
        SCOPED_TRACE(value);
        const ProgramResult r = f.run(KIZO_TESTGAMES, {"tsignal"},
                                      {{"KIZO_TEST_SIGNAL", "none"}, {"KIZO_FRAMES", value}, {"KIZO_TEST_GIVE_UP_AT", "60"}});
        EXPECT_EQ(r.exit_code, 99) << "the run took a count from it\n" << r.out << r.err;
        const std::string line =
            "Warning: KIZO_FRAMES \"" + std::string(value) + "\" is not a whole number of frames from 1 up; it is ignored\n";
        const size_t first = r.out.find(line);
        EXPECT_NE(first, std::string::npos) << r.out;
        EXPECT_EQ(r.out.find(line, first + 1), std::string::npos) << "told once\n" << r.out;
    }
}

}  // namespace
