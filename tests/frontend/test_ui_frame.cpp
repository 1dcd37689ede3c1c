// The per-frame user interface run as the core runs it: one ui_frame and one
// frame output per emulated frame, keys scripted frame by frame on the
// headless platform, and the platform's frame limit pressing Escape so that
// every waiting loop ends.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "core/driver.h"
#include "base/termination.h"
#include "base/ui_message.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/input/inputtypes.h"
#include "frontend/ui_fixture.h"
#include "frontend/ui_frame.h"
#include "frontend/ui_strings.h"
#include "support/capture.h"
#include "support/key_script.h"
#include "support/png_picture.h"

// The program of this test has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

namespace {

class UiFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(code_init(), 0);
        // The UI inputs forget the presses of an earlier case (all keys are up).
        for (int type = IPT_UI_CONFIGURE; type <= IPT_UI_WATCH_VALUE; type++)
            input_ui_pressed(type);
        init_user_interface();
        ui_message_frames = 0;
        ui_message_set_frame_rate(60);
    }

    struct Run {
        int emulated = 0;                 // ui_frame calls, the one that quit included
        std::vector<int> setup, osd;      // the menu states after each ui_frame
        std::vector<int> message_frames;  // ui_message_frames after each ui_frame
    };
    // Emulated frames until ui_frame asks to quit; Escape goes down after
    // `limit` frames have been shown.
    Run run(int limit)
    {
        Run r;
        null_platform.quit_after_frames = limit;
        for (int guard = 0; guard < 10 * limit; guard++) {
            r.emulated++;
            const int quit = ui_frame(m.bitmap());
            r.setup.push_back(ui_setup_state);
            r.osd.push_back(ui_osd_state);
            r.message_frames.push_back(ui_message_frames);
            if (quit)
                return r;
            frame_output();
        }
        ADD_FAILURE() << "no quit within " << 10 * limit << " frames";
        return r;
    }

    UiMachine m;
    KeyScript keys;
};

TEST_F(UiFrame, ShiftPauseAdvancesExactlyOneFrameAndPausesAgainWithoutDimming)
{
    // Frames 1-3 run; Pause goes down after frame 3 is shown, so the 4th
    // ui_frame pauses. Shift+Pause after frame 10 lets one frame run (the
    // 5th) and pauses again, until Escape after frame 30.
    keys.tap(3, "P").down(10, "LSHIFT").tap(11, "P").up(13, "LSHIFT");
    const Run r = run(30);
    EXPECT_EQ(r.emulated, 5);
    EXPECT_TRUE(ui_single_step);
    EXPECT_EQ(null_platform.dim_requests, 1) << "the single step does not dim again";
}

TEST_F(UiFrame, PauseWithoutShiftGoesOnRunning)
{
    // The 4th ui_frame shows frames 4-8 paused and frame 9 after the pause;
    // the k-th shows frame k + 5 from then on, so frame 20 is the 15th's.
    keys.tap(3, "P").tap(8, "P");
    const Run r = run(20);
    EXPECT_EQ(r.emulated, 16);
    EXPECT_FALSE(ui_single_step);
}

struct CancelCase {
    const char *name;
    KeyScript::Keys taps;
    int emulated;  // ui_frame calls up to the quit
};

TEST_F(UiFrame, CancelQuitsUnlessTheSetupMenuIsOpen)
{
    const CancelCase cases[] = {
        {"nothing open", {{3, "ESC"}}, 4},
        {"setup menu open: Cancel closes it", {{2, "TAB"}, {5, "ESC"}}, 21},
        {"on-screen display open", {{2, "~"}, {5, "ESC"}}, 6},
        {"inside the pause", {{2, "P"}, {5, "ESC"}}, 3},
    };
    for (const CancelCase &c : cases) {
        SetUp();
        KeyScript script;
        script.taps(c.taps);
        EXPECT_EQ(run(20).emulated, c.emulated) << c.name;
        null_platform_reset();
    }
}

TEST_F(UiFrame, TheSetupMenuAndTheOnScreenDisplayCloseEachOther)
{
    keys.tap(2, "TAB").tap(4, "~").tap(6, "TAB").tap(8, "TAB");
    const Run r = run(10);
    // ui_frame k sees what came down after frame k - 1.
    EXPECT_NE(r.setup[2], 0) << "the menu opens";
    EXPECT_EQ(r.osd[2], 0);
    EXPECT_EQ(r.setup[4], 0) << "the on-screen display closes the menu";
    EXPECT_EQ(r.osd[4], 1) << "showing adjuster 0";
    EXPECT_NE(r.setup[6], 0) << "the menu closes the on-screen display";
    EXPECT_EQ(r.osd[6], 0);
    EXPECT_EQ(r.setup[8], 0) << "the menu key closes the menu again";
}

TEST_F(UiFrame, AMessageLastsTwoSecondsOfFramesAndStandsStillWhilePaused)
{
    for (const auto &[rate, frames] : {std::pair{60.0f, 120}, std::pair{59.6333f, 119}}) {
        ui_message_set_frame_rate(rate);
        ui_show_message("Hello");
        EXPECT_EQ(ui_message_frames, frames) << rate;
    }

    ui_message_set_frame_rate(60);
    ui_show_message("Paused message");
    // Paused from the 4th ui_frame for 20 frames: that call counts one
    // frame of the message only after the pause.
    keys.tap(3, "P").tap(23, "P");
    const Run r = run(40);
    ASSERT_GE(r.message_frames.size(), 4u);
    EXPECT_EQ(r.message_frames[3], 120 - 4);
    const int counted = r.emulated - 1;  // the quitting call stops before the message
    EXPECT_EQ(ui_message_frames, 120 - counted);
    const int fw = Machine->uifontwidth, fh = Machine->uifontheight;
    EXPECT_EQ(m.text_at((Machine->uiwidth - 14 * fw) / 2, Machine->uiheight - 5 * fh / 2, 14), "Paused message");

    // Run down to the end: the last frame asks for a full redraw.
    null_platform_press("ESC", false);
    ui_message_frames = 1;
    full_refresh_pending = 0;
    EXPECT_EQ(ui_frame(m.bitmap()), 0);
    EXPECT_EQ(ui_message_frames, 0);
    EXPECT_EQ(full_refresh_pending, 1);
}

struct PromptCase {
    const char *name;
    KeyScript::Keys downs;  // after frame, key
    const char *message;
};

TEST_F(UiFrame, TheStatePromptTakesLettersAndEitherRowOfDigits)
{
    const PromptCase cases[] = {
        {"save to a keypad digit", {{1, "LSHIFT"}, {1, "F7"}, {3, "1 PAD"}}, "Save to position 1"},
        {"load from a letter", {{1, "F7"}, {3, "Q"}}, "Load from position q"},
        {"other keys ignored", {{1, "F7"}, {3, "SPACE"}, {4, "ENTER"}, {5, "7"}}, "Load from position 7"},
        {"cancelled", {{1, "F7"}, {3, "ESC"}}, "Load cancelled"},
        {"save cancelled", {{1, "LSHIFT"}, {1, "F7"}, {4, "ESC"}}, "Save cancelled"},
    };
    for (const PromptCase &c : cases) {
        SetUp();
        UiMessageRecorder messages;
        KeyScript script;
        script.downs(c.downs);
        // One frame output, then the ui_frame that opens the prompt.
        frame_output();
        EXPECT_EQ(ui_frame(m.bitmap()), 0) << c.name;
        ASSERT_EQ(messages.messages().size(), 1u) << c.name;
        EXPECT_EQ(messages.messages()[0], c.message) << c.name;
        null_platform_reset();
    }
}

struct OkCase {
    const char *name;
    KeyScript::Keys taps;
    int result;
};

TEST_F(UiFrame, TheCopyrightNoticeWaitsForOkOrCancel)
{
    const OkCase cases[] = {
        {"typed OK", {{2, "O"}, {5, "K"}}, 0},
        {"Left then Right", {{2, "LEFT"}, {4, "RIGHT"}}, 0},
        {"K before O does not count", {{2, "K"}, {4, "O"}, {6, "K"}}, 0},
        {"Escape", {{2, "O"}, {4, "ESC"}}, 1},
    };
    for (const OkCase &c : cases) {
        SetUp();
        KeyScript script;
        script.taps(c.taps);
        null_platform.quit_after_frames = 50;
        EXPECT_EQ(ui_show_copyright(m.bitmap()), c.result) << c.name;
        EXPECT_LT(null_platform.frames, 50) << c.name << ": the screen was left by the keys";
        null_platform_reset();
    }
    // Left by Escape, the notice leaves the screen cleared under its window.
    SetUp();
    KeyScript script;
    script.tap(1, "ESC");
    ui_show_copyright(m.bitmap());
    EXPECT_EQ(m.pixel(0, 0), UiMachine::paper) << "the screen is cleared to UI pen 0 under the window";
}

TEST_F(UiFrame, WarningsListTheGamesProblemsInOrder)
{
    EXPECT_EQ(ui_game_warnings_text(), "") << "no flags, no warnings";
    m.game().flags = GAMEFLAG_NO_SOUND | GAMEFLAG_IMPERFECT_COLORS;
    EXPECT_EQ(ui_game_warnings_text(), "There are known problems with this game:\n\n"
                                       "The colors aren't 100% accurate.\n"
                                       "The game lacks sound.\n\n\nType OK to continue");
    m.game().flags = GAMEFLAG_NOT_WORKING | GAMEFLAG_UNEMULATED_PROTECTION | GAMEFLAG_NO_SOUND;
    EXPECT_EQ(ui_game_warnings_text(), "THIS GAME DOESN'T WORK PROPERLY\n"
                                       "The game has protection which isn't fully emulated.\n\n\n"
                                       "Type OK to continue");
}

TEST_F(UiFrame, WarningsScreenThenTheInformationScreenUntilAKey)
{
    // No problems: only the information screen, left by the first key.
    keys.tap(3, "SPACE");
    EXPECT_EQ(ui_show_game_warnings(m.bitmap()), 0);
    EXPECT_EQ(null_platform.frames, 3 + 4) << "three frames of information, then four cleared";

    null_platform_reset();
    m.game().flags = GAMEFLAG_WRONG_COLORS;
    KeyScript script;
    script.tap(2, "O").tap(4, "K").tap(8, "SPACE");
    EXPECT_EQ(ui_show_game_warnings(m.bitmap()), 0);
    EXPECT_EQ(null_platform.frames, 8 + 4);

    null_platform_reset();
    KeyScript cancel;
    cancel.tap(2, "ESC");
    EXPECT_EQ(ui_show_game_warnings(m.bitmap()), 1);
}

// A signal that asks the program to end comes in while a screen waits for the
// user: the screen is left after the frame it was shown on, as a cancel
// leaves it, and the end of the frame then ends the run.
struct WaitingScreen {
    const char *name;
    const char *key;  // held from the first frame on, to open the screen; null: none
    std::function<int(osd_bitmap *)> show;
    int result;
};

int termination_at;
const char *held_key;

void request_on_output(int frames)
{
    if (frames == 1 && held_key)
        null_platform_press(held_key);
    if (frames == termination_at)
        termination_request(SIGTERM);
}

TEST_F(UiFrame, EveryScreenThatWaitsForTheUserIsLeftWhenASignalAsksTheProgramToEnd)
{
    const WaitingScreen screens[] = {
        {"copyright notice", nullptr, ui_show_copyright, 1},
        {"game warnings", nullptr,
         [this](osd_bitmap *b) {
             m.game().flags = GAMEFLAG_WRONG_COLORS;
             return ui_show_game_warnings(b);
         },
         1},
        {"information screen", nullptr,
         [this](osd_bitmap *b) {
             m.game().flags = 0;
             return ui_show_game_warnings(b);
         },
         1},
        {"pause", "P", ui_frame, 1},
        {"state prompt", "F7", ui_frame, 0},
        {"graphics viewer", "F4", ui_frame, 0},
    };
    for (const WaitingScreen &s : screens) {
        SetUp();
        termination_clear();
        termination_at = 9;
        held_key = s.key;
        void (*saved)(int) = null_platform.frame_output_hook;
        null_platform.frame_output_hook = request_on_output;
        // Escape after 200 frames stands for a user who gave up waiting.
        null_platform.quit_after_frames = 200;
        if (s.key)
            frame_output();
        EXPECT_EQ(s.show(m.bitmap()), s.result) << s.name;
        EXPECT_EQ(null_platform.frames, 9) << s.name << ": left after the frame the signal came in";
        null_platform.frame_output_hook = saved;
        termination_clear();
        null_platform_reset();
    }
}

TEST_F(UiFrame, AnOpenMenuIsWrittenAsAPicture)
{
    null_platform.pen_rgb[UiMachine::background][2] = 0x80;
    std::memset(null_platform.pen_rgb[UiMachine::ink], 0xff, 3);
    const char *items[] = {"Input (general)", "Dip Switches", "Volume", "Game Information", "Return to Game",
                           nullptr};
    const char *subitems[] = {nullptr, nullptr, "-12dB", nullptr, nullptr};
    ui_display_menu(m.bitmap(), items, subitems, nullptr, 2, 3);
    // The screen through the platform's pens, written as a PNG to look at.
    const int w = 224, h = 160;
    std::vector<uint8_t> rgb;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++)
                rgb.push_back(null_platform.pen_rgb[m.pixel(x, y)][c]);
    ASSERT_EQ(png_picture_write(test_picture_path("ui_menu.png").c_str(), w, h, rgb.data()), 1);
    EXPECT_EQ(rgb[2], 0x80) << "the game's blue shows around the menu";
    // The window's top edge is white: five lines of the 6 x 8 font, 64 high, centred.
    const int top = (160 - (3 * 5 + 1) * 8 / 2) / 2;
    const size_t frame_pixel = size_t((top * w + 224 / 2) * 3);
    EXPECT_EQ(rgb[frame_pixel], 0xff);
}

}  // namespace
