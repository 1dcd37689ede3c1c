// The console of the platform: the ROM-loading progress line, the key chord
// that cancels loading, and the prompt.
#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

#include "core/input/input.h"
#include "osd/headless/null_platform.h"
#include "osd/osdepend.h"

namespace {

// The name is padded to 12 characters but never cut, and a null name blanks the same 8 + 12 = 20
// columns. Only the left control key together with C returns 1.
TEST(Console, LoadingLineAndTheCancelKeys)
{
    struct { const char *name; std::vector<const char *> keys; const char *line; int result; } cases[] = {
        {"sf2_01.bin", {}, "loading sf2_01.bin  \r", 0},
        {"a_very_long_name.bin", {}, "loading a_very_long_name.bin\r", 0},
        {nullptr, {}, "                    \r", 0},
        {"x", {"LCTRL"}, "loading x           \r", 0},
        {"x", {"C"}, "loading x           \r", 0},
        {"x", {"LCTRL", "C"}, "loading x           \r", 1},
        {"x", {"RCTRL", "C"}, "loading x           \r", 0},
    };
    for (const auto &c : cases) {
        // Releases the keys of the case before, which would otherwise still count as held.
        null_platform_reset();
        ASSERT_EQ(code_init(), 0);
        for (const char *k : c.keys)
            null_platform_press(k);
        testing::internal::CaptureStdout();
        EXPECT_EQ(osd_display_loading_rom_message(c.name, 1, 10), c.result);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        code_close();
    }
    null_platform_reset();
}

TEST(Console, PromptDoesNotWaitWithoutATerminal)
{
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // Kept so that the later tests get the real standard input back.
    const int saved = dup(0);
    dup2(fds[0], 0);
    // This was the only write end; left open, a read would wait instead of finding the end.
    close(fds[1]);   // the pipe reads end-of-file
    const int answer = osd_wait_for_key();
    dup2(saved, 0);
    close(saved);
    close(fds[0]);
    EXPECT_EQ(answer, 0);
}

}  // namespace
