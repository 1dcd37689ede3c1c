// Frame output: the skip tables, the automatic frame skip, the speed and
// its text, the frame-skip keys, LEDs, and throttling on a clock the test
// holds: paced to the game's rate when on, never waiting when off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/driver.h"
#include "core/input/input.h"
#include "core/input/inptport.h"
#include "core/input/inputtypes.h"
#include "frontend/config.h"
#include "frontend/ui_text.h"
#include "graphics/drawgfx.h"
#include "graphics/gfxdecode.h"
#include "osd/msdos/frameout.h"
#include "osd/msdos/msdos.h"
#include "osd/msdos/sound.h"
#include "osd/osdepend.h"
#include "osd/pc/audio_seal.h"
#include "osd/pc/input_device.h"
#include "osd/pc/pc_io.h"
#include "support/capture.h"

// The program of this test has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

namespace {

TEST(FrameskipTables, RowsSkipTheirLevelAndWaitForWhatTheySkipped)
{
    for (int level = 0; level < FRAMESKIP_LEVELS; level++) {
        int skipped = 0, waits = 0;
        EXPECT_EQ(frameskip_table[level][0], 0) << level;
        for (int phase = 0; phase < FRAMESKIP_LEVELS; phase++) {
            skipped += frameskip_table[level][phase];
            waits += frameskip_wait_table[level][phase];
            if (frameskip_table[level][phase]) {
                EXPECT_EQ(frameskip_wait_table[level][phase], 0) << level << "/" << phase;
                continue;
            }
            // A drawn frame stands for itself and the skipped run before it.
            int run = 0;
            for (int p = phase - 1; frameskip_table[level][(p + FRAMESKIP_LEVELS) % FRAMESKIP_LEVELS]; p--)
                run++;
            EXPECT_EQ(frameskip_wait_table[level][phase], 1 + run) << level << "/" << phase;
        }
        EXPECT_EQ(skipped, level);
        EXPECT_EQ(waits, 12) << level;
    }
}

TEST(FrameskipTables, SkipAnswersFollowTheLevelAndPhase)
{
    for (int phase = 0; phase < FRAMESKIP_LEVELS; phase++) {
        frameskip_phase = phase;
        frameskip_level = 0;
        EXPECT_EQ(osd_skip_this_frame(), 0);
        frameskip_level = 11;
        EXPECT_EQ(osd_skip_this_frame() == 0, phase == 0);
        frameskip_level = 6;
        EXPECT_EQ(osd_skip_this_frame() != 0, phase % 2 == 1);
    }
    frameskip_level = frameskip_phase = 0;
}

TEST(AutoFrameskip, CyclesMoveTheLevelByTheMeasuredSpeed)
{
    struct Case {
        int level, adjust;
        std::vector<int> speeds;  // p of consecutive cycles
        int level_after, adjust_after;
    };
    const Case cases[] = {
        {0, 0, {50}, 4, 0},              // (90 - 50) / 5 = 8 down: four levels up at once
        {8, 0, {85}, 8, 0},              // slow but above level 7: nothing
        {5, 0, {85, 85}, 6, 0},          // slow, two cycles: one level up
        {3, 0, {100, 100}, 3, 2},        // fast twice: not yet
        {3, 0, {100, 100, 120}, 2, 0},   // the third lowers the level
        {0, 0, {100, 100, 100}, 0, 0},   // never below 0
        {11, 0, {10}, 11, 0},            // never above 11
        {10, -1, {79}, 11, -1},          // -1 - 2 = -3: one level up, -1 left
    };
    for (const Case &c : cases) {
        frameskip_level = c.level;
        frameskip_adjust = c.adjust;
        for (int p : c.speeds)
            frameskip_auto_step(p);
        EXPECT_EQ(frameskip_level, c.level_after) << c.level << " " << c.speeds.size();
        EXPECT_EQ(frameskip_adjust, c.adjust_after) << c.level << " " << c.speeds.size();
    }
    frameskip_level = frameskip_adjust = 0;
}

TEST(FrameSpeed, TwelveFramesAgainstTwelvePeriods)
{
    constexpr TICKER tps = 1193180;
    const TICKER cycle = 12 * tps / 60;
    struct Case {
        TICKER elapsed;
        int percent;
    };
    const Case cases[] = {
        {cycle, 100}, {cycle / 2, 200}, {cycle * 2, 50}, {cycle * 4 / 3, 75},
        {cycle * 3 / 2, 67},  // 66.7: rounded up, not cut
        {cycle * 3, 33},      // 33.3: rounded down
        {0, 77}, {-5, 77},
    };
    for (const Case &c : cases)
        EXPECT_EQ(frame_speed_percent(c.elapsed, 60, tps, 77), c.percent) << c.elapsed;
}

TEST(FrameSpeed, TextShowsModeLevelSpeedAndRates)
{
    struct Case {
        int automatic, level, speed, fps;
        const char *text;
    };
    const Case cases[] = {
        {1, 0, 100, 60, "auto 0 100%  60/60 fps"},
        {0, 6, 95, 60, "fskp 6  95%  29/60 fps"},
        {0, 11, 250, 57, "fskp11 250%  12/57 fps"},
    };
    for (const Case &c : cases) {
        auto_frameskip = c.automatic;
        frameskip_level = c.level;
        speed_percent = c.speed;
        char text[64];
        frame_rate_text(text, sizeof text, c.fps);
        EXPECT_STREQ(text, c.text);
    }
    auto_frameskip = frameskip_level = 0;
    speed_percent = 100;
}

TEST(FrameskipKeys, IncAndDecPassThroughAutomatic)
{
    struct Case {
        int automatic, level, direction;
        int automatic_after, level_after;
    };
    const Case cases[] = {
        {0, 11, +1, 1, 0}, {1, 0, +1, 0, 0}, {0, 4, +1, 0, 5},
        {1, 0, -1, 0, 11}, {0, 0, -1, 1, 0}, {0, 4, -1, 0, 3},
    };
    game_fps = 60;
    for (const Case &c : cases) {
        auto_frameskip = c.automatic;
        frameskip_level = c.level;
        fps_shown = 0;
        frames_shown = 9;
        frameskip_step(c.direction);
        EXPECT_EQ(auto_frameskip, c.automatic_after);
        EXPECT_EQ(frameskip_level, c.level_after);
        EXPECT_EQ(fps_show_frames, 120);
        EXPECT_EQ(frames_shown, 0);
    }
    auto_frameskip = frameskip_level = fps_show_frames = 0;
}

// osd_frame_output whole, on the scripted input, a counting screen blitter
// and a clock that moves by `step` at each read.
class FrameOutput : public ::testing::Test {
protected:
    static inline TICKER now = 0, step = 0;
    static inline int clock_reads = 0, blits = 0;
    static TICKER test_clock() { return clock_reads++, now += step; }
    static void count_blit(osd_bitmap *) { blits++; }

    void SetUp() override
    {
        init_ticker_with(0);
        input_device = &scripted_input_device;
        scripted_input_reset();
        cfg_joystick = 0;
        cfg_mouse = 0;
        cfg_vsync = cfg_waitvsync = 0;
        msdos_init_input();
        ASSERT_EQ(code_init(), 0);
        board_ = BoardSpec{};
        board_.frames_per_second = 60.0f;
        Machine->drv = &board_;
        Machine->sample_rate = 0;
        Machine->scrbitmap = &bitmap_;
        game_fps = display_rate = 60;
        update_screen = count_blit;
        now += 1'000'000'000;  // the clock only ever moves on, from case to case too
        step = 0;
        clock_reads = blits = 0;
        frame_clock = test_clock;
        throttle_enabled = 1;
        timing_reset = 1;
        frameskip_level = frameskip_phase = auto_frameskip = 0;
        speed_percent = 100;
        sound_output = SoundOutput{};
    }
    void TearDown() override
    {
        osd_stop_audio_stream();
        msdos_shutdown_sound();
        code_close();
        frame_clock = ticker;
        seal_clock = ticker;
        seal_clock_rate = 0;
        Machine->drv = nullptr;
        Machine->scrbitmap = nullptr;
        Machine->sample_rate = 0;
        input_device = &allegro_input_device;
    }
    TICKER period() const { return ticks_per_sec / 60; }

    BoardSpec board_{};
    osd_bitmap bitmap_{};
};

TEST_F(FrameOutput, ThrottlingPacesFramesToTheGameRate)
{
    step = 50;
    const TICKER start = now;
    for (int f = 0; f < 120; f++)
        osd_frame_output(&bitmap_, nullptr, 0);
    EXPECT_GE(now - start, 119 * period());
    EXPECT_LE(now - start, 121 * period());
    EXPECT_NEAR(speed_percent, 100, 1);
    EXPECT_EQ(blits, 120);
}

TEST_F(FrameOutput, ThrottleOffNeverWaitsNorDividesByZero)
{
    // Sound on a device whose clock stands, and a frame clock that stands:
    // any wait would never end.
    static TICKER frozen = 0;
    seal_initialize();
    seal_clock = [] { return frozen; };
    seal_clock_rate = 1'000'000;
    cfg_soundcard = SEAL_DEVICE_NULL;
    cfg_sampleratedetect = 0;
    Machine->sample_rate = 44100;
    ASSERT_EQ(msdos_init_sound(), 0);
    int n = osd_start_audio_stream(0);
    throttle_enabled = 0;
    std::vector<int16_t> frame(2000);
    ErrorLogCapture log;
    for (int f = 0; f < 36; f++) {
        n = osd_update_audio_stream(frame.data());
        osd_frame_output(&bitmap_, nullptr, 0);
    }
    EXPECT_EQ(n, 735);
    EXPECT_LE(clock_reads, 2 * 36);
    EXPECT_EQ(speed_percent, 100);  // twelve frames in no time: no new speed
    EXPECT_EQ(log.text(), "");
}

TEST_F(FrameOutput, FallingBehindHandsTheSoundOverWithoutWaiting)
{
    static TICKER frozen = 0;
    seal_initialize();
    seal_clock = [] { return frozen; };  // the card stalls
    seal_clock_rate = 1'000'000;
    cfg_soundcard = SEAL_DEVICE_NULL;
    cfg_sampleratedetect = 0;
    Machine->sample_rate = 44100;
    ASSERT_EQ(msdos_init_sound(), 0);
    osd_start_audio_stream(0);
    std::vector<int16_t> frame(2000);
    ErrorLogCapture log;
    for (int f = 0; f < 5; f++) {
        now += 3 * period();  // each frame comes three periods late
        osd_update_audio_stream(frame.data());
        osd_frame_output(&bitmap_, nullptr, 0);
        EXPECT_EQ(throttle_enabled, 1);
    }
    EXPECT_EQ(log.text().find("stands still"), std::string::npos);
}

// "vsync" with a 120 Hz monitor for a 60 Hz game: a frame that took less
// than one refresh waits for two retraces (after one the rate is 120, above
// 66).
TEST_F(FrameOutput, VsyncWaitsForEnoughRetraces)
{
    static int retraces;
    static TICKER refresh;
    retraces = 0;
    refresh = ticks_per_sec / 120;
    PcIo io{};
    io.vsync = [] { retraces++, now += refresh; };
    pc_io = &io;
    cfg_vsync = 1;
    osd_frame_output(&bitmap_, nullptr, 0);  // the first frame settles on a retrace
    retraces = 0;
    for (int f = 0; f < 10; f++) {
        now += refresh / 4;  // the frame's work
        osd_frame_output(&bitmap_, nullptr, 0);
    }
    EXPECT_EQ(retraces, 20);
    cfg_vsync = 0;
    pc_io = nullptr;
}

TEST_F(FrameOutput, LedsAreSentWhenTheyChange)
{
    struct Step {
        int leds, refresh;
        int sends, flags;
    };
    const Step steps[] = {{1, 1, 1, 0x200}, {1, 0, 1, 0x200}, {2, 0, 2, 0x400}, {4, 0, 3, 0x100}, {7, 0, 4, 0x700}, {7, 1, 5, 0x700}};
    throttle_enabled = 0;
    for (const Step &s : steps) {
        leds_refresh = s.refresh;
        osd_frame_output(&bitmap_, nullptr, s.leds);
        EXPECT_EQ(scripted_input.led_sends, s.sends) << s.leds;
        EXPECT_EQ(scripted_input.leds, s.flags) << s.leds;
    }
}

TEST_F(FrameOutput, SkippedFramesAreNotCopied)
{
    throttle_enabled = 0;
    frameskip_level = 8;
    for (int f = 0; f < 24; f++)
        osd_frame_output(&bitmap_, nullptr, 0);
    EXPECT_EQ(blits, 8);
    EXPECT_EQ(frameskip_phase, 0);
}

// The display keys on the scripted keyboard, one frame each: the frame-skip
// key shows the text for a while, "Show FPS" then ends that instead of
// turning the text on; "Throttle" toggles; panning stops at its limits
// without marking anything.
TEST_F(FrameOutput, DisplayKeys)
{
    constexpr int F9 = 55, F10 = 56, F11 = 57, PGUP = 80, LSHIFT = 103;
    step = 50;
    throttle_enabled = 0;
    use_dirty = 1;
    skipcolumns = skipcolumns_min = skipcolumns_max = 0;
    const auto frame_with = [&](std::initializer_list<int> keys) {
        for (int k : keys)
            scripted_input.key[k] = 1;
        osd_frame_output(&bitmap_, nullptr, 0);
        for (int k : keys)
            scripted_input.key[k] = 0;
    };
    frame_with({F9});
    EXPECT_EQ(frameskip_level, 1);
    EXPECT_GT(fps_show_frames, 100);
    frame_with({});
    frame_with({F11});
    EXPECT_EQ(fps_show_frames, 0);
    EXPECT_EQ(fps_shown, 0);
    frame_with({});
    frame_with({F11});
    EXPECT_EQ(fps_shown, 1);
    frame_with({F10});
    EXPECT_EQ(throttle_enabled, 1);
    frame_with({});
    frame_with({F10});
    EXPECT_EQ(throttle_enabled, 0);

    std::memset(dirty_grid, 0, sizeof dirty_grid);
    frame_with({PGUP, LSHIFT});  // "Pan Left" at its limit
    EXPECT_EQ(skipcolumns, 0);
    EXPECT_EQ(std::count(dirty_grid, dirty_grid + DIRTY_GRID_SIZE, 0), DIRTY_GRID_SIZE);
    frame_with({});
    skipcolumns_max = 2;
    frame_with({PGUP, LSHIFT});
    EXPECT_EQ(skipcolumns, 1);
    EXPECT_EQ(std::count(dirty_grid, dirty_grid + DIRTY_GRID_SIZE, 1), DIRTY_GRID_SIZE);
    fps_shown = 0;
    use_dirty = 0;
    skipcolumns = skipcolumns_max = 0;
}

// A run at two thirds of the game's speed: each frame comes one and a half
// periods after the last, and the line shows 67 %, the nearest whole
// percent, with the frame rate that follows from it.
TEST_F(FrameOutput, SpeedOfASlowRunIsTheNearestWholePercent)
{
    throttle_enabled = 0;
    for (int f = 0; f < 37; f++) {
        now += 3 * period() / 2;
        osd_frame_output(&bitmap_, nullptr, 0);
    }
    EXPECT_EQ(speed_percent, 67);
    char text[64];
    frame_rate_text(text, sizeof text, 60);
    EXPECT_STREQ(text, "fskp 0  67%  40/60 fps");
}

// The four pan keys, each pressed one step inside its range and at its end:
// "Pan Up" and "Pan Right" stop at the minimum, "Pan Down" and "Pan Left" at
// the maximum (left shows more of the picture's right side); the other value
// stays, and only a step marks the screen dirty.
TEST_F(FrameOutput, PanKeysStepTheShownWindowUpToTheirLimits)
{
    constexpr int PGUP = 80, PGDN = 81, LSHIFT = 103;
    struct Case {
        const char *key;
        std::initializer_list<int> keys;
        bool lines;        // moves skiplines, else skipcolumns
        int start, after;  // within 10-12 (lines) or 20-22 (columns)
    };
    const Case cases[] = {
        {"Pan Up", {PGUP}, true, 11, 10},            {"Pan Up", {PGUP}, true, 10, 10},
        {"Pan Down", {PGDN}, true, 11, 12},          {"Pan Down", {PGDN}, true, 12, 12},
        {"Pan Left", {PGUP, LSHIFT}, false, 21, 22}, {"Pan Left", {PGUP, LSHIFT}, false, 22, 22},
        {"Pan Right", {PGDN, LSHIFT}, false, 21, 20}, {"Pan Right", {PGDN, LSHIFT}, false, 20, 20},
    };
    throttle_enabled = 0;
    use_dirty = 1;
    skiplines_min = 10, skiplines_max = 12;
    skipcolumns_min = 20, skipcolumns_max = 22;
    for (const Case &c : cases) {
        skiplines = c.lines ? c.start : 11;
        skipcolumns = c.lines ? 21 : c.start;
        std::memset(dirty_grid, 0, sizeof dirty_grid);
        for (int k : c.keys)
            scripted_input.key[k] = 1;
        osd_frame_output(&bitmap_, nullptr, 0);
        EXPECT_EQ(c.lines ? skiplines : skipcolumns, c.after) << c.key << " from " << c.start;
        EXPECT_EQ(c.lines ? skipcolumns : skiplines, c.lines ? 21 : 11) << c.key << " from " << c.start;
        const int dirty = c.start != c.after;
        EXPECT_EQ(std::count(dirty_grid, dirty_grid + DIRTY_GRID_SIZE, dirty), DIRTY_GRID_SIZE)
            << c.key << " from " << c.start;
        for (int k : c.keys)
            scripted_input.key[k] = 0;
        osd_frame_output(&bitmap_, nullptr, 0);  // released before the next press
    }
    use_dirty = 0;
    skiplines = skiplines_min = skiplines_max = 0;
    skipcolumns = skipcolumns_min = skipcolumns_max = 0;
}

// The frame-rate text drawn on the top line of the UI area, ending at its
// right edge, in the UI font.
TEST_F(FrameOutput, FrameRateTextIsRightAlignedOnTheTopLine)
{
    constexpr int width = 224, height = 160;
    constexpr pen_t background = 3, paper = 10, ink = 11;
    board_.screen_width = width;
    board_.screen_height = height;
    board_.default_visible_area = {0, width - 1, 0, height - 1};
    Machine->orientation = Machine->ui_orientation = 0;
    Machine->color_depth = 16;
    osd_bitmap *bitmap = osd_alloc_bitmap(width, height, 16);
    Machine->scrbitmap = bitmap;
    set_pixel_functions();
    ui_set_visible_area(0, 0, width - 1, height - 1);
    GfxSet *font = ui_build_font();
    Machine->uifont = font;
    ui_font_pens[0] = ui_font_pens[3] = paper;
    ui_font_pens[1] = ui_font_pens[2] = ink;
    fillbitmap(bitmap, background, nullptr);

    throttle_enabled = 0;
    auto_frameskip = 1;
    fps_shown = 1;
    osd_frame_output(bitmap, nullptr, 0);
    const int length = int(std::string("auto 0 100%  60/60 fps").size());
    int ink_min = width, ink_max = -1, ink_below = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (bitmap->row<uint16_t>(y)[x] == ink) {
                if (y >= Machine->uifontheight)
                    ink_below++;
                ink_min = std::min(ink_min, x);
                ink_max = std::max(ink_max, x);
            }
    const int left = Machine->uiwidth - length * Machine->uifontwidth;
    EXPECT_GE(ink_min, left);
    EXPECT_LT(ink_min, left + Machine->uifontwidth);   // "a" has ink in its cell
    EXPECT_LT(ink_max, Machine->uiwidth);
    EXPECT_GE(ink_max, Machine->uiwidth - Machine->uifontwidth);  // and so has "s"
    EXPECT_EQ(ink_below, 0);
    fps_shown = 0;
    Machine->uifont = nullptr;
    freegfx(font);
    Machine->scrbitmap = &bitmap_;
    osd_free_bitmap(bitmap);
}

}  // namespace
