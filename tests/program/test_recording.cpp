// Recording and playback as a user runs them: a recording killed in the
// middle of the run, a recording asked for where none can be made, a
// playback of a file that is not there, and a playback on the command line
// that recorded.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {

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

}  // namespace
