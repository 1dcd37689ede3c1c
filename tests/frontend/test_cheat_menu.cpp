// The cheat menus driven by scripted keys on the headless platform, one menu
// call and one frame output per frame: the held-key acceleration, the value
// window's steps, comment lines the selection never rests on, and the main
// menu's immediate restore.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lifecycle.h"
#include "frontend/cheat.h"
#include "frontend/cheat_machine.h"
#include "support/key_script.h"

using namespace cheat_test;

// The front end without games: an empty game list.
const GameDriver *const drivers[] = {nullptr};

namespace {

class CheatMenus : public ::testing::Test {
protected:
    // Calls the menu once per frame for `frames` frames; the states it returned.
    std::vector<int> run(int (*menu)(osd_bitmap *, int), int state, int frames)
    {
        std::vector<int> states;
        for (int f = 0; f < frames; f++) {
            state = menu(m.ui.bitmap(), state);
            states.push_back(state);
            frame_output();
            if (state <= 0)
                break;
        }
        return states;
    }
    static std::string line(int type, const char *name, int data = 0)
    {
        char text[100];
        std::snprintf(text, sizeof text, "cheatgm:0:010020:%02X:%03d:%s\n", data, type, name);
        return text;
    }
    CheatMachine m;
    KeyScript keys;
};

TEST_F(CheatMenus, AHeldKeyMovesEveryEightFramesAtFirstAndEverySecondFrameLater)
{
    std::string text;
    for (int i = 0; i < 400; i++)
        text += line(0, "Cheat");
    m.file("CHEAT.DAT", text);
    m.start();
    keys.down(1, "DOWN");
    const std::vector<int> states = run(cheat_enable_menu, 1, 260);
    std::vector<int> moves;  // frames on which the selection moved
    for (size_t f = 1; f < states.size(); f++)
        if (states[f] != states[f - 1])
            moves.push_back(int(f));
    ASSERT_GT(moves.size(), 10u);
    for (size_t i = 1; i < moves.size(); i++) {
        const int gap = moves[i] - moves[i - 1];
        if (moves[i] > 30 && moves[i] < 80) {
            EXPECT_GE(gap, 8) << "at frame " << moves[i];
        }
        if (moves[i - 1] > 160) {
            EXPECT_LE(gap, 2) << "at frame " << moves[i];
        }
    }
}

struct ValueCase {
    const char *key;
    int presses;
    int chosen;
};

TEST_F(CheatMenus, TheBcdValueWindowStepsOverNonDecimalDigitsAndWraps)
{
    const ValueCase cases[] = {
        {"RIGHT", 9, 0x09},
        {"RIGHT", 10, 0x10},   // 0x09 steps to 0x10
        {"RIGHT", 16, 0x00},   // past the maximum 0x15 to the minimum
        {"LEFT", 1, 0x15},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.presses);
        m.file("CHEAT.DAT", line(63, "Level", 0x15));
        m.start();
        KeyScript script;
        script.tap(1, "ENTER");
        for (int i = 0; i < c.presses; i++)
            script.tap(3 + 2 * i, c.key);
        script.tap(4 + 2 * c.presses, "ENTER");
        run(cheat_enable_menu, 1, 8 + 2 * c.presses);
        EXPECT_EQ(cheat_table[0].subs[0].data, c.chosen);
        EXPECT_TRUE(cheat_table[0].flags & CHEAT_ACTIVE) << "Select switches the cheat on";
        cheat_exit();
        null_platform_reset();
    }
}

TEST_F(CheatMenus, TheSelectionSkipsCommentLines)
{
    m.file("CHEAT.DAT", line(999, "About") + line(0, "First") + line(999, "Note") + line(0, "Second"));
    m.start();
    keys.tap(1, "DOWN").tap(3, "DOWN").tap(5, "UP").tap(7, "UP").tap(9, "UP");
    const std::vector<int> states = run(cheat_enable_menu, 1, 11);
    // Lines: About, First, Note, Second, Return (states 1-5); the call after
    // frame k sees a key tapped after frame k.
    EXPECT_EQ(states[0], 2) << "never on the first comment line";
    EXPECT_EQ(states[1], 4);
    EXPECT_EQ(states[3], 5);
    EXPECT_EQ(states[5], 4);
    EXPECT_EQ(states[7], 2);
    EXPECT_EQ(states[9], 5) << "up from the first cheat wraps past the comment to Return";
}

TEST_F(CheatMenus, RestoreRunsAtOnceAndTheLastLineLeaves)
{
    m.start();
    // Down five times to "Restore Previous Results", Select, then Up six
    // times to "Return to Main Menu" (cyclic past the top) and Select.
    for (int i = 0; i < 5; i++)
        keys.tap(1 + 2 * i, "DOWN");
    keys.tap(11, "ENTER");
    for (int i = 0; i < 6; i++)
        keys.tap(13 + 2 * i, "UP");
    keys.tap(25, "ENTER");
    const std::vector<int> states = run(cheat_menu, 1, 40);
    EXPECT_EQ(m.messages.messages(), std::vector<std::string>{"Search not initialized"});
    EXPECT_EQ(states.back(), 0);
    EXPECT_TRUE(cheat_menu_ran);
}

}  // namespace
