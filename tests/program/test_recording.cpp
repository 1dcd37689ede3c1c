// Recording and playback as a user runs them: a recording killed in the
// middle of the run or made on a full disk, a recording asked for where none
// can be made or where a folder or a device stands in its place, a playback
// of a file that is not there, and a playback on the command line that
// recorded; and the other files the user names that cannot be had.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

size_t count_of(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// The recording is written under its own name as the run makes it: a run
// killed (no handler runs, no file is closed) leaves the header and the
// frames the stream had flushed, and no temporary file.
TEST(ProgramRecording, ARecordingKilledMidRunHoldsItsHeaderAndFramesUnderItsOwnName)
{
    ProgramFolder f;
    ProgramProcess run(f, KIZO_TESTGAMES, {"tparent", "-record", "take"}, {{"KIZO_FRAMES", "1000000"}});
    // 300 frames of the 68000 program ("ramtrace.bin" has one entry of
    // 276 bytes a frame), so far more than a buffer of frames was recorded.
    ASSERT_TRUE(run.wait_until([&] {
        std::error_code e;
        return fs::file_size(f / "ramtrace.bin", e) >= 300 * 276 && !e;
    }));
    run.signal(SIGKILL);
    const ProgramResult r = run.wait();
    ASSERT_EQ(r.signal, SIGKILL) << r.out << r.err;
    const std::string take = f.read("INP/take.inp");
    ASSERT_GE(take.size(), 32u + 40u) << "no frame under the recording's name";
    EXPECT_EQ(take.substr(0, 32), std::string("tparent") + std::string(25, '\0'));
    for (const auto &e : fs::directory_iterator(f / "INP"))
        EXPECT_EQ(e.path().filename().string(), "take.inp") << "left behind: " << e.path();
}

// A game given with its path records and plays back with the same command
// line: the game the recording's header names is the one on the command
// line, which keeps its path.
TEST(ProgramRecording, PlaybackOnTheCommandLineThatRecordedFindsTheGamesFiles)
{
    ProgramFolder f;
    fs::rename(f / "ROMS", f / "sets");
    ProgramResult r = f.run(KIZO_TESTGAMES, {"sets/tparent", "-record", "demo1"}, {{"KIZO_FRAMES", "20"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string recorded = f.read("ramtrace.bin");
    r = f.run(KIZO_TESTGAMES, {"sets/tparent", "-playback", "demo1"}, {{"KIZO_FRAMES", "20"}});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "NOT FOUND")) << r.out;
    EXPECT_TRUE(contains(r.out, "Playing back previously recorded game tparent")) << r.out;
    // Each frame's work RAM (an entry is the coin count, then 272 bytes of RAM).
    const std::string played = f.read("ramtrace.bin");
    ASSERT_EQ(played.size(), recorded.size());
    for (size_t at = 0; at < played.size(); at += 276)
        ASSERT_TRUE(played.compare(at + 4, 272, recorded, at + 4, 272) == 0) << "frame " << at / 276;
}

// A recording on a full disk, which takes no more in the middle of a frame
// record, at the end of one, or in the header: the console says so once, the
// run goes on, and the file is cut back to its last whole frame. Played back
// while it is recorded again, it gives every frame back as it was recorded.
struct FullDisk {
    const char *label;
    off_t limit;    // the bytes a file may hold
    size_t kept;    // the recording's length after the run
};

class RecordingOnAFullDisk : public ::testing::TestWithParam<FullDisk> {};

TEST_P(RecordingOnAFullDisk, IsToldAndKeepsWholeFramesThatPlayBack)
{
    const FullDisk &c = GetParam();
    ProgramFolder f;
    ProgramResult r = f.run_with_file_limit(KIZO_TESTGAMES, {"tparent", "-record", "take"}, {{"KIZO_FRAMES", "400"}},
                                            c.limit);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(count_of(r.out, "The recording INP/take.inp could not be written: File too large\n"), 1u) << r.out;
    EXPECT_EQ(f.read("drawn.txt"), "400\n") << "the game ran its frames";
    const std::string take = f.read("INP/take.inp");
    ASSERT_EQ(take.size(), c.kept);
    if (c.kept == 0)
        return;

    r = f.run(KIZO_TESTGAMES, {"tparent", "-playback", "take", "-record", "again"}, {{"KIZO_FRAMES", "400"}});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "Playing back previously recorded game tparent")) << r.out;
    const std::string again = f.read("INP/again.inp");
    ASSERT_GT(again.size(), take.size());
    for (size_t at = 32; at < take.size(); at += 40)
        ASSERT_TRUE(again.compare(at, 40, take, at, 40) == 0) << "frame " << (at - 32) / 40;
}

INSTANTIATE_TEST_SUITE_P(ProgramRecording, RecordingOnAFullDisk,
                         ::testing::Values(FullDisk{"InAFrame", 32 + 40 * 300 + 20, 32 + 40 * 300},
                                           FullDisk{"AtTheEndOfAFrame", 32 + 40 * 300, 32 + 40 * 300},
                                           FullDisk{"InTheHeader", 20, 0}),
                         [](const auto &info) { return std::string(info.param.label); });

// A file the user asked for by name that cannot be had: the run goes on
// without it (exit 0, the frames run, never waiting for a reader: a run that
// does not end by itself is killed and fails) and one console line names the
// file and the cause.
struct FailedRequest {
    const char *label;
    std::vector<std::string> args;
    ProgramEnv env;
    const char *line;
    bool unwritable_folder;        // "shots" exists and refuses new files
    const char *fifo = nullptr;    // a FIFO no one reads stands at this name
};

class FailedRequests : public ::testing::TestWithParam<FailedRequest> {};

TEST_P(FailedRequests, AreToldOnTheConsoleAndTheRunGoesOn)
{
    const FailedRequest &c = GetParam();
    ProgramFolder f;
    fs::remove_all(f / "INP");
    ProgramResult r;
    if (c.unwritable_folder) {
        fs::create_directory(f / "shots");
        fs::permissions(f / "shots", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                         fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        // Root writes into any folder: the run is made as an ordinary user.
        if (!f.run_as_ordinary_user(KIZO_TESTGAMES, c.args, c.env, r))
            GTEST_SKIP() << "no ordinary user to whom a folder can refuse files";
    } else {
        if (c.fifo) {
            ASSERT_EQ(mkfifo((f / c.fifo).c_str(), 0666), 0);
        }
        r = ProgramProcess(f, KIZO_TESTGAMES, c.args, c.env).wait_at_most(30);
    }
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, c.line)) << r.out;
    EXPECT_EQ(f.read("drawn.txt"), "3\n") << "the game ran its frames";
    EXPECT_FALSE(fs::exists(f / "INP")) << "no folder is made";
}

INSTANTIATE_TEST_SUITE_P(
    ProgramRecording, FailedRequests,
    ::testing::Values(
        FailedRequest{"RecordWithoutTheRecordingFolder", {"tparent", "-record", "take"}, {{"KIZO_FRAMES", "3"}},
                      "Cannot record to INP/take.inp: No such file or directory\n", false},
        FailedRequest{"PlaybackOfAMissingRecording", {"tparent", "-playback", "gone"}, {{"KIZO_FRAMES", "3"}},
                      "Cannot play back INP/gone.inp: No such file or directory\n", false},
        FailedRequest{"SnapshotIntoAMissingFolder", {"tparent"},
                      {{"KIZO_FRAMES", "3"}, {"KIZO_SNAPSHOT", "nowhere/shot.png"}},
                      "Cannot write the snapshot nowhere/shot.png: No such file or directory\n", false},
        FailedRequest{"SnapshotIntoAFolderThatRefusesFiles", {"tparent"},
                      {{"KIZO_FRAMES", "3"}, {"KIZO_SNAPSHOT", "shots/shot.ppm"}},
                      "Cannot write the snapshot shots/shot.ppm: Permission denied\n", true},
        FailedRequest{"ErrorLogIntoAFifoNoOneReads", {"tparent", "-log"}, {{"KIZO_FRAMES", "3"}},
                      "Cannot write the error log error.log: No such device or address\n", false, "error.log"},
        FailedRequest{"SnapshotIntoAFifoNoOneReads", {"tparent"},
                      {{"KIZO_FRAMES", "3"}, {"KIZO_SNAPSHOT", "shot.ppm"}},
                      "Cannot write the snapshot shot.ppm: No such device or address\n", false, "shot.ppm"},
        FailedRequest{"PngSnapshotIntoAFifoNoOneReads", {"tparent"},
                      {{"KIZO_FRAMES", "3"}, {"KIZO_SNAPSHOT", "shot.png"}},
                      "Cannot write the snapshot shot.png: No such device or address\n", false, "shot.png"}),
    [](const auto &info) { return std::string(info.param.label); });

// A folder or a device in the recording's place is not written: the console
// line names the cause (a folder; no such device, as a device is no file a
// recording goes to), the run goes on, and what stands there stays.
struct InPlace {
    const char *label;
    fs::file_type type;   // what stands at INP/take.inp
    const char *line;
};

class RecordingInPlace : public ::testing::TestWithParam<InPlace> {};

TEST_P(RecordingInPlace, IsRefusedWithItsCause)
{
    const InPlace &c = GetParam();
    ProgramFolder f;
    const fs::path take = f / "INP/take.inp";
    if (c.type == fs::file_type::directory)
        fs::create_directory(take);
    else if (mknod(take.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "mknod refused here: " << std::strerror(errno);
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent", "-record", "take"}, {{"KIZO_FRAMES", "3"}});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, c.line)) << r.out;
    EXPECT_EQ(f.read("drawn.txt"), "3\n") << "the game ran its frames";
    EXPECT_EQ(fs::symlink_status(take).type(), c.type) << "still there";
}

INSTANTIATE_TEST_SUITE_P(
    ProgramRecording, RecordingInPlace,
    ::testing::Values(InPlace{"Folder", fs::file_type::directory, "Cannot record to INP/take.inp: Is a directory\n"},
                      InPlace{"Device", fs::file_type::character, "Cannot record to INP/take.inp: No such device\n"}),
    [](const auto &info) { return std::string(info.param.label); });

}  // namespace
