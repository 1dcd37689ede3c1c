// The setup menus run as the user interface runs them: one menu call and one
// frame output per frame, keys scripted on the headless platform. The item
// list per game, DIP switch values and "INVALID", the memory card's number,
// key-sequence recording and its cancel, the history buffer with its tail,
// and menu changes that reach the settings files and come back after a
// restart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "base/options.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/settings.h"
#include "frontend/config.h"
#include "frontend/ui_fixture.h"
#include "frontend/ui_setup.h"
#include "support/key_script.h"
#include "support/png_picture.h"
#include "support/temp_dir.h"

namespace {

INPUT_PORTS_START(setup_game)
    PORT_START
    PORT_BIT(0x01, IP_ACTIVE_LOW, IPT_BUTTON1)
    PORT_BIT(0x02, IP_ACTIVE_LOW, IPT_COIN1)
    PORT_START
    PORT_DIPNAME(0x03, 0x00, "Lives")       // 0 matches no setting
    PORT_DIPSETTING(0x01, "1")
    PORT_DIPSETTING(0x02, "2")
    PORT_DIPSETTING(0x03, "3")
    PORT_DIPNAME(0x04, 0x04, "Demo Sounds")
    PORT_DIPSETTING(0x04, "Off")
    PORT_DIPSETTING(0x00, "On")
INPUT_PORTS_END

INPUT_PORTS_START(analog_game)
    PORT_START
    PORT_ANALOG(0x00ff, 0x80, IPT_DIAL, 50, 10, 0, 0xff)
INPUT_PORTS_END

const GameDriver neogeo_bios = {"src/drivers/neogeo", &empty_driver, "neogeo", "Neo-Geo", "1990", "SNK",
                                nullptr, nullptr, nullptr, nullptr, 0};
const GameDriver neogeo_parent = {"src/drivers/neogeo", &neogeo_bios, "ngparent", "A Neo-Geo game", "1991", "SNK",
                                  nullptr, nullptr, nullptr, nullptr, 0};

// The game list of this test: the history index finds games by their names.
const GameDriver history_game = {"src/drivers/cps1", &empty_driver, "hgame", "History Game", "1992", "Maker",
                                 nullptr, nullptr, nullptr, nullptr, 0};

}  // namespace

const GameDriver *const drivers[] = {&history_game, nullptr};

namespace {

class SetupMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(code_init(), 0);
        std::copy(std::begin(inputport_defaults_builtin), std::end(inputport_defaults_builtin),
                  std::begin(inputport_defaults));
        use_ports(input_ports_setup_game);
        run_options.cheat = 0;
        for (int type = IPT_UI_CONFIGURE; type <= IPT_UI_WATCH_VALUE; type++)
            input_ui_pressed(type);
        ui_setup_menu_init();
    }
    void TearDown() override
    {
        input_port_free(Machine->input_ports);
        input_port_free(Machine->input_ports_default);
        Machine->input_ports = Machine->input_ports_default = nullptr;
        run_options.cheat = 0;
        std::copy(std::begin(inputport_defaults_builtin), std::end(inputport_defaults_builtin),
                  std::begin(inputport_defaults));
    }
    void use_ports(const InputPortRow *list)
    {
        input_port_free(Machine->input_ports);
        input_port_free(Machine->input_ports_default);
        Machine->input_ports = input_port_allocate(list);
        Machine->input_ports_default = input_port_allocate(list);
    }
    std::vector<std::string> items()
    {
        std::vector<std::string> out;
        for (int i = 0; i < ui_setup_item_count(); i++)
            out.push_back(ui_setup_item_text(i));
        return out;
    }
    // Runs the setup menu for `frames` frames from `state`; the last state.
    int run(int state, int frames)
    {
        for (int f = 0; f < frames && state; f++) {
            state = ui_setup_menu(m.bitmap(), state);
            frame_output();
        }
        return state;
    }
    // Whether the text is drawn anywhere on the UI area.
    bool shown(const std::string &text)
    {
        const int fw = Machine->uifontwidth, fh = Machine->uifontheight;
        for (int y = 0; y + fh <= Machine->uiheight; y++)
            for (int x = 0; x + fw * int(text.size()) <= Machine->uiwidth; x++)
                if (m.glyph_at(x, y) == text[0] && m.text_at(x, y, int(text.size())) == text)
                    return true;
        return false;
    }
    InputPort &lives() { return Machine->input_ports[4]; }

    UiMachine m{320, 240};
    KeyScript keys;
};

struct ItemsCase {
    bool cheat, analog, neogeo, calibrate;
    std::vector<std::string> items;
};

TEST_F(SetupMenus, TheItemListHoldsWhatTheGameHasInOrder)
{
    const ItemsCase cases[] = {
        {false, false, false, false,
         {"Input (general)", "Input (this game)", "Dip Switches", "Bookkeeping Info", "Game Information",
          "Game History", "Reset Game", "Return to Game"}},
        {true, true, true, true,
         {"Input (general)", "Input (this game)", "Dip Switches", "Analog Controls", "Calibrate Joysticks",
          "Bookkeeping Info", "Game Information", "Game History", "Cheat", "Memory Card", "Reset Game",
          "Return to Game"}},
    };
    static const char *const steps[] = {"Centre", nullptr};
    for (const ItemsCase &c : cases) {
        run_options.cheat = c.cheat;
        null_platform.calibration_steps = c.calibrate ? steps : nullptr;
        use_ports(c.analog ? input_ports_analog_game : input_ports_setup_game);
        m.game().clone_of = c.neogeo ? &neogeo_parent : &empty_driver;
        ui_setup_menu_init();
        EXPECT_EQ(items(), c.items);
    }
    // A clone of the BIOS record itself is a Neo-Geo game too.
    m.game().clone_of = &neogeo_bios;
    ui_setup_menu_init();
    EXPECT_EQ(items()[items().size() - 3], "Memory Card");
}

TEST_F(SetupMenus, ADipSwitchMatchingNoSettingShowsInvalidAndBothArrowsReachValidSettings)
{
    // Down twice to "Dip Switches", Select: the Lives switch shows INVALID.
    keys.tap(1, "DOWN").tap(3, "DOWN").tap(5, "ENTER");
    int state = run(-1, 8);
    EXPECT_TRUE(shown("INVALID"));
    keys.tap(9, "RIGHT");
    state = run(state, 2);
    EXPECT_EQ(lives().default_value, 0x01) << "Right goes to the first setting";
    EXPECT_FALSE(shown("INVALID"));
    lives().default_value = 0x00;
    keys.tap(11, "LEFT");
    state = run(state, 2);
    EXPECT_EQ(lives().default_value, 0x03) << "Left goes to a valid setting too";
    keys.tap(13, "LEFT").tap(15, "LEFT").tap(17, "LEFT");
    state = run(state, 6);
    EXPECT_EQ(lives().default_value, 0x01) << "Left stops at the first setting";
    keys.tap(19, "RIGHT").tap(21, "RIGHT").tap(23, "RIGHT");
    state = run(state, 6);
    EXPECT_EQ(lives().default_value, 0x01) << "Right wraps from the last to the first";

    // The menu key inside closes the whole menu; opening again shows the
    // same line of the same sub-menu.
    keys.tap(25, "TAB");
    EXPECT_EQ(run(state, 2), 0);
    keys.tap(27, "RIGHT");
    state = run(-1, 2);
    EXPECT_EQ(state & 0xfff, 3) << "Dip Switches";
    EXPECT_EQ(lives().default_value, 0x02) << "still on the Lives line";
}

// The arrows wrap at both ends, in the main menu and in a sub-menu.
TEST_F(SetupMenus, UpOnTheFirstLineSelectsTheLastAndDownOnTheLastTheFirst)
{
    keys.tap(null_platform.frames + 1, "UP");
    int state = run(-1, 2);
    EXPECT_EQ(state & 0xfff, 8) << "Return to Game";
    keys.tap(null_platform.frames + 1, "DOWN");
    state = run(state, 2);
    EXPECT_EQ(state & 0xfff, 1) << "Input (general)";

    // In Dip Switches (Lives, Demo Sounds, Return to Main Menu) the same.
    keys.tap(null_platform.frames + 1, "DOWN").tap(null_platform.frames + 3, "DOWN").tap(null_platform.frames + 5, "ENTER");
    state = run(state, 6);
    ASSERT_EQ(state, 3 | (1 << 12)) << "Dip Switches, on Lives";
    keys.tap(null_platform.frames + 1, "UP");
    state = run(state, 2);
    EXPECT_EQ(state >> 12, 3) << "Return to Main Menu";
    keys.tap(null_platform.frames + 1, "DOWN");
    state = run(state, 2);
    EXPECT_EQ(state >> 12, 1) << "Lives";
}

TEST_F(SetupMenus, CalibrationShowsEachStepUntilSelectAndCancelLeavesWithoutEnding)
{
    static const char *const steps[] = {"Centre the stick", "Push to upper left", nullptr};
    null_platform.calibration_steps = steps;
    ui_setup_menu_init();
    ASSERT_EQ(items()[3], "Calibrate Joysticks");

    keys.taps({{1, "DOWN"}, {3, "DOWN"}, {5, "DOWN"}, {7, "ENTER"}});
    int state = run(-1, 10);
    EXPECT_EQ(null_platform.calibration_starts, 1);
    EXPECT_TRUE(shown(steps[0]));
    keys.tap(11, "ENTER");
    state = run(state, 3);
    EXPECT_EQ(null_platform.calibration_done, 1);
    EXPECT_TRUE(shown(steps[1]));
    EXPECT_EQ(null_platform.calibration_ends, 0);
    keys.tap(15, "ENTER");
    state = run(state, 3);
    EXPECT_EQ(null_platform.calibration_done, 2);
    EXPECT_EQ(null_platform.calibration_ends, 1) << "no step left: the calibration ends";
    EXPECT_EQ(state, 4) << "back in the list on the calibration line";

    // Again, cancelled on the first step: the list returns, nothing ended.
    keys.tap(18, "ENTER").tap(20, "ESC");
    state = run(state, 6);
    EXPECT_EQ(null_platform.calibration_starts, 2);
    EXPECT_EQ(null_platform.calibration_done, 2);
    EXPECT_EQ(null_platform.calibration_ends, 1);
    EXPECT_EQ(state, 4);
}

TEST_F(SetupMenus, TheMemoryCardNumberWrapsFrom000To999OnLeftAndBackOnRight)
{
    m.game().clone_of = &neogeo_parent;
    ui_setup_menu_init();
    ASSERT_EQ(items()[6], "Memory Card");
    memcard_menu_number = 0;
    // Up from the first line: Return to Game, Reset Game, Memory Card; Select.
    keys.taps({{1, "UP"}, {3, "UP"}, {5, "UP"}, {7, "ENTER"}});
    int state = run(-1, 9);
    ASSERT_EQ(state, 7 | (1 << 12)) << "Memory Card open, on Load";
    EXPECT_TRUE(shown("Load Memory Card 000"));
    std::vector<int> numbers;
    for (const char *key : {"LEFT", "LEFT", "RIGHT", "RIGHT", "RIGHT"}) {
        keys.tap(null_platform.frames + 1, key);
        state = run(state, 2);
        numbers.push_back(memcard_menu_number);
    }
    EXPECT_EQ(numbers, (std::vector<int>{999, 998, 999, 0, 1}));
    EXPECT_TRUE(shown("Load Memory Card 001"));
}

struct RecordCase {
    int item;              // 0 general, 1 this game
    const char *name;
    InputCode after;       // the sequence's code after a cancelled recording
};

TEST_F(SetupMenus, ACancelledRecordingSetsNoneInTheGeneralMenuAndDefaultInTheGames)
{
    const RecordCase cases[] = {{0, "general", CODE_NONE}, {1, "this game", CODE_DEFAULT}};
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(c.name);
        ui_setup_menu_init();
        KeyScript script;
        const int f0 = null_platform.frames;
        if (c.item)
            script.tap(f0 + 1, "DOWN");
        script.tap(f0 + 3, "ENTER").tap(f0 + 5, "ENTER").tap(f0 + 8, "ESC");
        Machine->input_ports[1].seq = seq_of(KEYCODE_Q);
        run(-1, 12);
        const InputSeq &seq = c.item ? Machine->input_ports[1].seq : inputport_defaults[0].seq;
        EXPECT_EQ(seq[0], c.after);
        EXPECT_EQ(seq[1], CODE_NONE);
    }
}

TEST_F(SetupMenus, MenuChangesReachTheSettingsFilesAndSurviveARestart)
{
    TempWorkDir folder;
    const std::string dir = folder.path().string();
    const char *saved = cfgdir;
    cfgdir = dir.c_str();
    keys.tap(1, "DOWN").tap(3, "DOWN").tap(5, "ENTER").tap(7, "RIGHT").tap(9, "RIGHT");
    run(-1, 12);
    ASSERT_EQ(lives().default_value, 0x02);
    save_input_port_settings();
    // A new run: the ports as the game defines them, then the files.
    use_ports(input_ports_setup_game);
    ASSERT_EQ(lives().default_value, 0x00);
    EXPECT_EQ(load_input_port_settings(), 1);
    EXPECT_EQ(lives().default_value, 0x02);
    cfgdir = saved;
}

TEST_F(SetupMenus, TheHistoryBufferKeepsItsTailAndTheWindowNeverRestsOnPositionOne)
{
    // An entry longer than the buffer: the text is cut so that the menu's
    // tail still fits behind it.
    TempWorkDir folder;
    const std::string path = (folder.path() / "history.dat").string();
    std::string entry = "$info=hgame,\n$bio\n";
    for (int i = 0; i < 2000; i++)
        entry += "word ";
    std::ofstream(path) << entry << "\n$end\n";
    const char *saved = historyfile;
    historyfile = path.c_str();
    const std::vector<char> text = ui_history_text(&history_game, 40);
    ASSERT_FALSE(text.empty());
    EXPECT_LE(text.size(), size_t(UI_HISTORY_BUFFER));
    const std::string s(text.data());
    const std::string tail = "\n\t\x1aReturn to Main Menu\x1b";
    EXPECT_EQ(s.substr(s.size() - tail.size()), tail);
    for (size_t start = 0, end; (end = s.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, 40u) << "wrapped at the columns";

    // Down to "Game History" (five), Select, then Down, Down, Up, Up.
    Machine->gamedrv = &history_game;
    for (int i = 0; i < 5; i++)
        keys.tap(1 + 2 * i, "DOWN");
    keys.tap(11, "ENTER");
    int state = run(-1, 13);
    EXPECT_EQ(state, 6 | (1 << 12)) << "Game History open";
    std::vector<int> positions;
    for (int i = 0; i < 4; i++) {
        keys.tap(null_platform.frames + 1, i < 2 ? "DOWN" : "UP");
        state = run(state, 2);
        positions.push_back(ui_history_scroll());
    }
    Machine->gamedrv = &m.game();
    historyfile = saved;
    EXPECT_EQ(positions, (std::vector<int>{2, 3, 2, 0}));
}

TEST_F(SetupMenus, TheInputMenuIsWrittenAsAPicture)
{
    keys.tap(1, "ENTER");
    run(-1, 3);
    std::vector<uint8_t> rgb;
    for (int y = 0; y < m.bitmap()->height; y++)
        for (int x = 0; x < m.bitmap()->width; x++) {
            const uint32_t p = m.pixel(x, y);
            const uint8_t v = p == UiMachine::ink ? 255 : p == UiMachine::paper ? 0 : 64;
            rgb.insert(rgb.end(), {v, v, v});
        }
    EXPECT_TRUE(shown("UI Up"));
    const std::string path = test_picture_path("setup_pictures/input_general.png");
    EXPECT_EQ(png_picture_write(path.c_str(), m.bitmap()->width, m.bitmap()->height, rgb.data()), 1);
}

}  // namespace
