// The error log and the one-line message over the game.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "base/errorlog.h"
#include "base/ui_message.h"
#include "support/capture.h"

namespace {

// A file that cannot be opened gives an empty string, so a missing log fails the comparison with
// its text.
std::string read_file(const char *name)
{
    std::ifstream in(name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(ErrorLog, WritesOnlyWhileOpenAndCreatesTheFileAnew)
{
    // mkdtemp fills in the X's in place, so the name has to be a writable array. The log is opened
    // under a relative name, which is why the test moves into the new directory and keeps the old
    // one for the way back.
    char dir[] = "/tmp/kizo_log_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir), 0);

    errorlog_write("lost %d\n", 1);  // not open: nothing happens
    EXPECT_NE(access("error.log", F_OK), 0);

    { std::ofstream old("error.log"); old << "old contents\n"; }
    ASSERT_EQ(errorlog_open(), 0);
    // The two writes join into one line, as the expected text has no break between them; 0xa under
    // %02x gives "0a".
    errorlog_write("Warning: %s", "no newline");
    errorlog_write(" %02x\n", 0xa);
    errorlog_close();
    EXPECT_EQ(read_file("error.log"), "Warning: no newline 0a\n");

    errorlog_write("after close\n");
    EXPECT_EQ(read_file("error.log"), "Warning: no newline 0a\n");

    // rmdir removes only an empty directory, so the log goes first.
    std::remove("error.log");
    ASSERT_EQ(chdir(cwd), 0);
    rmdir(dir);
}

TEST(UiMessage, ShowsForTwiceTheFrameRateAndStaysBelow80Bytes)
{
    UiMessageRecorder recorder;
    ui_show_message("before any rate");
    EXPECT_EQ(ui_message_frames, 120);

    ui_message_set_frame_rate(60.0f);
    ui_show_message("Save to position %c", 'a');
    EXPECT_EQ(ui_message_frames, 120);
    EXPECT_STREQ(ui_message_text, "Save to position a");

    // 2 x 59.6333 is 119.27 and gives 119; one second gives 59 and not 60, so the fraction is
    // dropped, not rounded.
    ui_message_set_frame_rate(59.6333f);
    ui_show_message("%s", std::string(200, 'x').c_str());
    EXPECT_EQ(ui_message_frames, 119);
    EXPECT_EQ(std::string(ui_message_text), std::string(79, 'x'));

    ui_show_message_secs(1, "Cheats %s", "On");
    EXPECT_EQ(ui_message_frames, 59);

    ASSERT_EQ(recorder.messages().size(), 4u);
    EXPECT_EQ(recorder.messages()[1], "Save to position a");
    EXPECT_EQ(recorder.messages()[3], "Cheats On");
    // The rate outlives the test. Under 60 the first check's 120 frames hold again if the test is
    // repeated in the same process.
    ui_message_set_frame_rate(60.0f);
}

}  // namespace
