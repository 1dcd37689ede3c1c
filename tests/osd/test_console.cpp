// The console line of the platform: the ROM-loading progress line and the key
// chord that cancels loading.
#include <gtest/gtest.h>

#include <vector>

#include "osd/headless/null_platform.h"
#include "osd/osdepend.h"

namespace {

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
        null_platform_reset();
        for (const char *k : c.keys)
            null_platform_press(k);
        testing::internal::CaptureStdout();
        EXPECT_EQ(osd_display_loading_rom_message(c.name, 1, 10), c.result);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
    }
    null_platform_reset();
}

}  // namespace
