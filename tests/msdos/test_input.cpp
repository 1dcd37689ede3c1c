// Input on the scripted devices: the key and joystick lists, the per-frame
// key snapshot and the PAUSE pulse, joystick and mouse reads, trackball
// halves, the control-panel layouts, joystick start-up and calibration.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/driver.h"
#include "core/input/input.h"
#include "core/input/inptport.h"
#include "core/input/inputtypes.h"
#include "frontend/config.h"
#include "frontend/config_file.h"
#include "osd/msdos/input.h"
#include "osd/msdos/msdos.h"
#include "osd/osdepend.h"
#include "support/capture.h"
#include "support/temp_dir.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

// The program of this test has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

namespace {

// Each test starts from a reset scripted device and a zeroed input_state. SetUp does not call
// msdos_init_input: a test first describes its devices and options, then calls it if it needs the
// joystick list or the start-up checks.
class Input : public ::testing::Test {
protected:
    void SetUp() override
    {
        input_device = &scripted_input_device;
        scripted_input_reset();
        input_state = InputState{};
        // Set again for every test because msdos_init_input writes to some options itself: it
        // clears cfg_mouse when there is no mouse and cfg_joystick when the installation fails.
        cfg_steadykey = 0;
        cfg_mouse = 1;
        cfg_joystick = 0;
        cfg_hotrod = 0;
        // Only a non-null pointer is wanted here. It is the address of an int, so nothing in these
        // tests may read a bitmap through it.
        Machine->scrbitmap = reinterpret_cast<osd_bitmap *>(&screen_);  // a display is open
        Machine->gamedrv = nullptr;
    }
    void TearDown() override
    {
        Machine->scrbitmap = nullptr;
        Machine->gamedrv = nullptr;
        input_device = &allegro_input_device;
    }
    // Joysticks of one stick ("Stick": axes "X", "Y") and four buttons.
    static void plug_joysticks(int count)
    {
        // The count is stored as given, even above PC_MAX_JOYSTICKS, while the loop stops at the
        // end of the record. That lets a test report more joysticks than there is room for.
        scripted_input.num_joysticks = count;
        for (int j = 0; j < count && j < PC_MAX_JOYSTICKS; j++) {
            PcJoystick &js = scripted_input.joy[j];
            js.num_sticks = 1;
            // Both axes start centred with neither direction pushed; d1 is the "-" side and d2 the
            // "+" side. The third axis stays empty because the stick has two.
            js.stick[0] = PcJoyStick{2, {{0, 0, 0, "X"}, {0, 0, 0, "Y"}, {}}, "Stick"};
            js.num_buttons = 4;
            for (int b = 0; b < 4; b++)
                js.button[b] = {0, "B"};
        }
    }
    // Collects the list up to the row with a null name, which ends it. The result points at the
    // list's own rows and holds no copies.
    static std::vector<const JoystickInfo *> joy_rows()
    {
        std::vector<const JoystickInfo *> rows;
        for (const JoystickInfo *r = osd_get_joy_list(); r->name; r++)
            rows.push_back(r);
        return rows;
    }
    int screen_ = 0;
};

TEST_F(Input, KeyListTellingRows)
{
    struct Row {
        int index;
        const char *name;
        uint32_t code, standard;
    };
    // Codes run one above the index up to PAUSE (92, code 93). The modifiers start at 103, so from
    // LSHIFT on the code is the index plus 10: 104 gives 114. Keys without a standard counterpart
    // carry CODE_OTHER.
    const Row rows[] = {
        {0, "A", 1, KEYCODE_A},           {36, "0 PAD", 37, KEYCODE_0_PAD},  {67, ";", 68, KEYCODE_COLON},
        {68, ":", 69, KEYCODE_QUOTE},     {69, "\\", 70, KEYCODE_BACKSLASH}, {70, "<", 71, KEYCODE_BACKSLASH2},
        {92, "PAUSE", 93, KEYCODE_PAUSE}, {93, "LSHIFT", 103, KEYCODE_LSHIFT}, {98, "ALTGR", 108, KEYCODE_RALT},
        {99, "LWIN", 109, CODE_OTHER},    {101, "MENU", 111, CODE_OTHER},    {102, "SCRLOCK", 112, KEYCODE_SCRLOCK},
        {104, "CAPSLOCK", 114, KEYCODE_CAPSLOCK},
    };
    const KeyboardInfo *list = osd_get_key_list();
    for (const Row &r : rows) {
        EXPECT_STREQ(list[r.index].name, r.name) << r.index;
        EXPECT_EQ(list[r.index].code, r.code) << r.name;
        EXPECT_EQ(list[r.index].standardcode, r.standard) << r.name;
    }
    // 93 codes from 1 to 93 and 12 from 103 to 114 make 105 rows, so index 105 is the end mark.
    EXPECT_EQ(list[105].name, nullptr);
}

TEST_F(Input, TwoJoysticksGiveMiceThenAxesThenButtons)
{
    plug_joysticks(2);
    msdos_init_input();
    const auto rows = joy_rows();
    // Six mouse rows, then for each joystick two directions on two axes and four buttons: 6 + 2 *
    // (4 + 4) = 22. Joystick 2 therefore starts at row 14.
    ASSERT_EQ(rows.size(), 22u);
    EXPECT_STREQ(rows[0]->name, "MOUSE1 B1");
    // A mouse button has a direction of 1 but stick 0. The button number runs on over both mice,
    // so 6 is the last button of the second.
    EXPECT_EQ(rows[5]->code, 0x4601u);
    EXPECT_STREQ(rows[6]->name, "J1 Stick X -");
    // 0x4109 splits into direction 1 ("-") in the top two bits, axis 1 below them, and a low byte
    // of stick 1 * 8 + joystick 1. The "+" side has direction 2, and a plain button has direction
    // 0 and stick 0.
    EXPECT_EQ(rows[6]->code, 0x4109u);
    EXPECT_EQ(rows[6]->standardcode, 105u);
    EXPECT_STREQ(rows[9]->name, "J1 Stick Y +");
    EXPECT_EQ(rows[9]->standardcode, 108u);
    EXPECT_STREQ(rows[10]->name, "J1 B");
    EXPECT_EQ(rows[10]->code, 0x0101u);
    EXPECT_EQ(rows[14]->code, 0x410au);     // joystick 2, stick 1, axis 1, "-"
    // Standard codes come ten to a joystick, four directions and then six buttons. Joystick 2
    // starts at 105 + 10 = 115, and its second button is 115 + 4 + 1 = 120 although these
    // joysticks have four buttons.
    EXPECT_EQ(rows[14]->standardcode, 115u);
    EXPECT_EQ(rows[19]->code, 0x0202u);     // joystick 2, button 2
    EXPECT_EQ(rows[19]->standardcode, 120u);
    EXPECT_EQ(rows[0]->standardcode, CODE_OTHER);
}

TEST_F(Input, JoysticksBeyondTheRecordAreLeftOutAndReadReleased)
{
    plug_joysticks(9);  // the driver counts more sticks than its record holds
    for (PcJoystick &js : scripted_input.joy)
        js.button[0].b = 1;
    msdos_init_input();
    // Eight rows for each joystick the record can hold, not for each of the nine reported.
    EXPECT_EQ(joy_rows().size(), 6u + PC_MAX_JOYSTICKS * 8u);
    EXPECT_NE(osd_is_joy_pressed(0x0104), 0);  // joystick 4, button 1
    EXPECT_EQ(osd_is_joy_pressed(0x0105), 0);  // joystick 5
}

TEST_F(Input, JoystickAndMouseButtonReads)
{
    plug_joysticks(1);
    PcJoystick &js = scripted_input.joy[0];
    js.stick[0].axis[0].d1 = 1;  // pushed left
    js.stick[0].axis[1].d2 = 1;  // pushed down
    js.button[2].b = 1;
    // Without a mouse present msdos_init_input would turn cfg_mouse off, and the mouse button
    // reads below would fail.
    scripted_input.mouse_present = 1;
    // The buttons are a bit mask: 4 is bit 2, which is button 3 and code 0x4301.
    scripted_input.mouse_buttons = 4;
    msdos_init_input();
    struct Read {
        int code;
        bool pressed;
    };
    // Numbers in a code count from 1, so 0x0301 reads button[2]. A zero button or joystick must
    // answer released instead of indexing before the array, and numbers past the end must do the
    // same.
    const Read reads[] = {
        {0x4109, true},  {0x8109, false}, {0x4209, false}, {0x8209, true},   // stick 1 axes
        {0x0301, true},  {0x0201, false},                                    // buttons
        {0x0501, false}, {0x0001, false}, {0x4309 | 0x800, false},           // beyond its buttons, axes
        {0xc109, false}, {0x4111, false}, {0x0100, false},                   // direction 3, stick 2, joystick 0
        {0x4301, true},  {0x4101, false}, {0x4401, false},                   // mouse 1 button 3; mouse 2
    };
    for (const Read &r : reads)
        EXPECT_EQ(osd_is_joy_pressed(r.code) != 0, r.pressed) << std::hex << r.code;
}

TEST_F(Input, PauseReadsPressedForElevenQueriesPerChange)
{
    // Settles the snapshot on the released key, so that the first change in the loop is seen as
    // one.
    msdos_poll_input();
    // Going up counts as a change too, so a PAUSE whose state merely flips gives one pulse per
    // flip instead of reading as held.
    for (int state : {1, 0}) {
        scripted_input.key[93] = int8_t(state);
        msdos_poll_input();  // the change holds the snapshot back
        msdos_poll_input();  // nothing changed: the snapshot takes it
        int pressed = 0;
        // Counts the unbroken run from the first query: q equals pressed only while every earlier
        // query answered pressed, so a gap ends the count. No poll happens in this loop, so the
        // pulse is used up by the queries themselves.
        for (int q = 0; q < 30; q++)
            pressed += osd_is_key_pressed(93) != 0 && q == pressed;
        EXPECT_EQ(pressed, 11) << "after going " << (state ? "down" : "up");
    }
}

TEST_F(Input, SteadyKeysKeepAShortPressUntilTheNextQuietPoll)
{
    cfg_steadykey = 1;
    msdos_poll_input();
    scripted_input.key[1] = 1;
    msdos_poll_input();
    EXPECT_EQ(osd_is_key_pressed(1), 0);  // still changing: the snapshot waits
    scripted_input.key[1] = 0;
    // The key goes up while the snapshot still has it released, so the press would be lost; it is
    // marked pressed instead. The next poll finds no change and copies the real, released state.
    msdos_poll_input();
    EXPECT_NE(osd_is_key_pressed(1), 0);  // released before it was seen: kept
    msdos_poll_input();
    EXPECT_EQ(osd_is_key_pressed(1), 0);

    // Down and up between two polls: never seen.
    scripted_input.key[2] = 1;
    scripted_input.key[2] = 0;
    msdos_poll_input();
    EXPECT_EQ(osd_is_key_pressed(2), 0);
    // Without steadykey the key array answers at once.
    cfg_steadykey = 0;
    scripted_input.key[3] = 1;
    EXPECT_NE(osd_is_key_pressed(3), 0);
    // The last key code is 114, so 115 and -1 lie just outside the array and must answer released.
    EXPECT_EQ(osd_is_key_pressed(115), 0);
    EXPECT_EQ(osd_is_key_pressed(-1), 0);
}

TEST_F(Input, WithoutADisplayEveryKeyQueryTakesTheSnapshot)
{
    // With no display open, one query is enough: it neither needs a call to msdos_poll_input nor
    // waits for a second, unchanged poll as steady keys otherwise do.
    Machine->scrbitmap = nullptr;
    cfg_steadykey = 1;
    scripted_input.key[5] = 1;
    EXPECT_NE(osd_is_key_pressed(5), 0);
}

TEST_F(Input, TrackballSpreadsAReadingOverTwoFrames)
{
    scripted_input.mouse_present = 1;
    scripted_input.mouse2_present = 1;
    msdos_init_input();
    struct Case {
        int player, move;
        int first, second;
    };
    // Player 0 gets half cut towards zero and then the rest: 7 gives 3 and 4, -7 gives -3 and -4.
    // Player 1 gets the half rounded down both times, so 7 gives 3 and 3, and -7 gives -4 and -4.
    const Case cases[] = {{0, 7, 3, 4}, {0, -7, -3, -4}, {1, 7, 3, 3}, {1, -7, -4, -4}};
    for (const Case &c : cases) {
        scripted_input.mickey_x = scripted_input.mouse2_dx = c.move;
        scripted_input.mickey_y = scripted_input.mouse2_dy = c.move;
        int dx[2], dy[2];
        // The two reads belong together: the first takes the new reading and the second hands out
        // the other half. A case must make both, or the next one would start in the middle of a
        // pair.
        osd_trak_read(c.player, &dx[0], &dy[0]);
        osd_trak_read(c.player, &dx[1], &dy[1]);
        EXPECT_EQ(dx[0], c.first) << c.player << " " << c.move;
        EXPECT_EQ(dx[1], c.second) << c.player << " " << c.move;
        EXPECT_EQ(dy[0], c.first);
        EXPECT_EQ(dy[1], c.second);
    }
    // The values start at 1 so that the test notices if a player without a device leaves them
    // unwritten.
    int dx = 1, dy = 1;
    osd_trak_read(2, &dx, &dy);
    EXPECT_EQ(dx | dy, 0);
}

TEST_F(Input, NoMouseTurnsTheMouseOptionOff)
{
    // SetUp asks for the mouse, but the reset scripted device reports none.
    msdos_init_input();
    EXPECT_EQ(cfg_mouse, 0);
    EXPECT_EQ(joy_rows().size(), 6u);  // the mouse rows stay
}

TEST_F(Input, JoystickStartUp)
{
    struct Case {
        int saved_type;    // calibration data's joystick type, 0 none
        int install_fails;
        int type_after;
        const char *logged;
    };
    constexpr int pad = 0x50414420;
    // Calibration data is looked at before the installation, hence the order of the log lines.
    // Missing or foreign data is logged and the joystick installed all the same; a failed
    // installation leaves the type at 0.
    const Case cases[] = {
        {0, 0, pad, "No calibration data found\nInstalled scripted joystick\n"},
        {pad, 0, pad, "Installed scripted joystick\n"},
        {pad + 1, 0, pad, "Calibration data is from different joystick\nInstalled scripted joystick\n"},
        {0, 1, 0, "No calibration data found\nJoystick not found\n"},
    };
    for (const Case &c : cases) {
        // Clears the type installed by the case before, so that the failing case really shows 0.
        scripted_input_reset();
        scripted_input.saved_joystick_type = c.saved_type;
        scripted_input.install_fails = c.install_fails;
        cfg_joystick = pad;
        ErrorLogCapture log;
        msdos_init_input();
        EXPECT_EQ(cfg_joystick, c.type_after);
        EXPECT_EQ(scripted_input.joystick_installed_type, c.type_after);
        EXPECT_EQ(log.text(), c.logged);
    }
}

TEST_F(Input, CalibrationVisitsJoysticksThatAskForIt)
{
    plug_joysticks(3);
    scripted_input.joy[1].flags = PC_JOYFLAG_CALIBRATE;
    cfg_joystick = 1;
    EXPECT_EQ(osd_joystick_needs_calibration(), 1);
    osd_joystick_start_calibration();
    // The index counts from 0: joystick 0 does not ask for calibration and is passed over, which
    // leaves the walk at 1. A null result means that no joystick is left to calibrate.
    ASSERT_NE(osd_joystick_calibrate_next(), nullptr);
    EXPECT_EQ(input_state.calibration_index, 1);
    osd_joystick_calibrate();
    EXPECT_EQ(scripted_input.calibrations, 1);
    // Clearing the flag stands for a finished calibration. The last joystick does not ask for one
    // either, so the walk ends.
    scripted_input.joy[1].flags = 0;  // done
    EXPECT_EQ(osd_joystick_calibrate_next(), nullptr);
    osd_joystick_end_calibration();
    // The data is saved under the joystick type in use, cfg_joystick, which is what start-up later
    // compares.
    EXPECT_EQ(scripted_input.saved_joystick_type, 1);
}

// The end of a calibration on Allegro's joystick: the library writes it into
// kizo.cfg with its own setters, and it is there for the next start; the
// user's own lines stay as they were, whatever their bytes.
TEST_F(Input, AnEndedCalibrationIsInKizoCfgAtTheNextStart)
{
    TempWorkDir dir;
    ASSERT_FALSE(dir.path().empty());
    // The byte 0xe9 followed by a dot is not valid UTF-8, so a file passed through a text
    // conversion on its way back to disk would not come out the same.
    const std::string mine = "[config]\r\njoystick = none\r\ncheatfile = caf\xe9.dat\r\n";
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the configuration starts.
    std::ofstream("kizo.cfg") << mine;
    ASSERT_EQ(config_system_start(0), 0);
    config_select_file("kizo.cfg");
    input_device = &allegro_input_device;
    osd_joystick_end_calibration();
    config_system_stop();
    std::ifstream in("kizo.cfg");
    const std::string saved{std::istreambuf_iterator<char>(in), {}};
    // Compared byte for byte from the start of the file, so the new section has to come after the
    // user's lines.
    EXPECT_EQ(saved.substr(0, mine.size()), mine);
    EXPECT_NE(saved.find("[joystick]\r\njoytype = "), std::string::npos) << saved;

    // A fresh start reads the file again, which shows that the key comes from disk and not from
    // settings still in memory.
    ASSERT_EQ(config_system_start(0), 0);
    config_select_file("kizo.cfg");
    EXPECT_EQ(config_has_key("joystick", "joytype"), 1);
    config_system_stop();
}

// The library makes its joystick names and descriptions, its calibration
// prompts and its messages from its English texts, in the text format the
// settings are read in: each reads as the library wrote it, as its message
// where no joystick is there shows.
TEST_F(Input, TheLibrarysJoystickTextsReadAsItWroteThem)
{
    ASSERT_EQ(config_system_start(0), 0);
    const int installed = allegro_input_device.install_joystick(JOY_TYPE_AUTODETECT);
    // Copied at once, because allegro_error is one global buffer that later library calls may
    // overwrite.
    const std::string message = allegro_error;
    allegro_input_device.remove_joystick();
    config_system_stop();
    // Zero means installed, and then there is no error text to compare. The skip comes after the
    // joystick and the configuration are shut down, so it leaves nothing open.
    if (installed == 0)
        GTEST_SKIP() << "a joystick is there";
    EXPECT_EQ(message, "No joysticks found");
}

TEST_F(Input, AnalogStickAndTypedCharacters)
{
    plug_joysticks(1);
    scripted_input.joy[0].stick[0].axis[0].pos = -90;
    scripted_input.joy[0].stick[0].axis[1].pos = 40;
    cfg_joystick = 1;
    int x, y;
    osd_analogjoy_read(0, &x, &y);
    EXPECT_EQ(x, -90);
    EXPECT_EQ(y, 40);
    // There is no second joystick. x and y still hold -90 and 40, so the zeros must have been
    // written by this call.
    osd_analogjoy_read(1, &x, &y);
    EXPECT_EQ(x | y, 0);

    EXPECT_EQ(osd_readkey_unicode(1), 0);
    scripted_input.keybuf[0] = 'k';
    scripted_input.keybuf_count = 1;
    EXPECT_EQ(osd_readkey_unicode(0), 'k');
    // An argument of 1 empties the buffer first, so the waiting character is dropped and nothing
    // is read.
    scripted_input.keybuf_count = 1;
    EXPECT_EQ(osd_readkey_unicode(1), 0);
}

TEST_F(Input, LayoutsRewriteTheDefaultKeys)
{
    GameDriver neogeo{}, parent{}, clone{}, cps1{};
    neogeo.name = "neogeo";
    parent.name = "mslug";
    parent.clone_of = &neogeo;
    clone.name = "mslugb";
    // The clone reaches neogeo in two steps, so a look at its direct parent alone would miss it.
    clone.clone_of = &parent;
    cps1.name = "sf2";
    struct Case {
        int mode;
        const GameDriver *game;
        InputCode button1, button1_p2, button5;
    };
    const Case cases[] = {
        {1, &cps1, KEYCODE_LCONTROL, KEYCODE_A, KEYCODE_Z},
        {2, &cps1, KEYCODE_LCONTROL, KEYCODE_A, KEYCODE_Z},   // "hotrodse" elsewhere is "hotrod"
        {2, &parent, KEYCODE_C, KEYCODE_CLOSEBRACE, CODE_NONE},
        {2, &clone, KEYCODE_C, KEYCODE_CLOSEBRACE, CODE_NONE},
        {0, &cps1, KEYCODE_F1, KEYCODE_F1, KEYCODE_F1},        // untouched
    };
    for (const Case &c : cases) {
        // Built anew for each case because the rows are rewritten in place. The second row shows
        // that the player flag takes part in the match, and IPT_END ends the walk.
        InputPortDefault rows[] = {
            {IPT_BUTTON1, "b1", seq_of(KEYCODE_F1, CODE_OR, KEYCODE_F2)},
            {IPT_BUTTON1 | IPF_PLAYER2, "b1 p2", seq_of(KEYCODE_F1)},
            {IPT_BUTTON5, "b5", seq_of(KEYCODE_F1)},
            {IPT_UI_CONFIGURE, "menu", seq_of(KEYCODE_UP, CODE_OR, joycode(1, JOY_UP))},
            {IPT_END, nullptr, seq_of()},
        };
        cfg_hotrod = c.mode;
        Machine->gamedrv = c.game;
        osd_customize_inputport_defaults(rows);
        EXPECT_EQ(rows[0].seq[0], c.button1) << c.mode << " " << c.game->name;
        EXPECT_EQ(rows[0].seq[1], c.mode ? CODE_NONE : InputCode(CODE_OR)) << "replaced whole";
        EXPECT_EQ(rows[1].seq[0], c.button1_p2) << c.mode << " " << c.game->name;
        EXPECT_EQ(rows[2].seq[0], c.button5) << c.mode << " " << c.game->name;
        // Unlike the button rows, this one is changed code by code: the up key becomes 8 on the
        // pad while the joystick alternative after CODE_OR stays.
        const InputSeq menu = seq_of(c.mode ? KEYCODE_8_PAD : KEYCODE_UP, CODE_OR, joycode(1, JOY_UP));
        EXPECT_EQ(seq_cmp(&rows[3].seq, &menu), 0) << c.mode;
    }
}

}  // namespace
