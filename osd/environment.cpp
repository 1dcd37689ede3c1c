// Reading the platform's run settings from the environment.
#include "osd/environment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

PlatformEnvironment platform_environment_read()
{
    PlatformEnvironment env{};
    env.throttle = 1;
    if (const char *t = std::getenv("KIZO_THROTTLE"))
        env.throttle = std::strcmp(t, "0") != 0;
    // Text that is no number gives 0 from atoi, which means never quit.
    if (const char *f = std::getenv("KIZO_FRAMES"))
        env.quit_after_frames = std::atoi(f);
    if (const char *s = std::getenv("KIZO_SNAPSHOT"))
        std::snprintf(env.snapshot_path, sizeof env.snapshot_path, "%s", s);
    const char *display = std::getenv("DISPLAY");
    const bool have_display = display && display[0];
    const char *video = std::getenv("KIZO_VIDEO");
    // DISPLAY must be set and not empty in either case: KIZO_VIDEO=window without it still gives
    // 0, and any other KIZO_VIDEO value gives 0 even with it.
    env.window = (video ? std::strcmp(video, "window") == 0 : have_display) && have_display;
    return env;
}
