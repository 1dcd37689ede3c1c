// Input ports: expansion of the row lists, the sequence and name of a
// record, the default table, the per-frame rebuild (active-low bits,
// joystick rules, impulse, toggle, coin lockout, vblank, cheat rows, the
// port limit) and the read handlers.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/scheduling/cpuexec.h"
#include "input_machine.h"

namespace {

// A CPS-like list: coins and starts active low, a DIP switch with a service
// toggle, the players' sticks and buttons.
INPUT_PORTS_START(panel)
    PORT_START  // port 0
    PORT_BIT(0x01, IP_ACTIVE_LOW, IPT_COIN1)
    PORT_BIT(0x02, IP_ACTIVE_LOW, IPT_COIN2)
    PORT_BIT(0x10, IP_ACTIVE_LOW, IPT_BUTTON1)
    PORT_BIT(0xec, IP_ACTIVE_LOW, IPT_UNKNOWN)
    PORT_START  // port 1
    PORT_DIPNAME(0x03, 0x02, DEF_STR(Lives))
    PORT_DIPSETTING(0x03, "1")
    PORT_DIPSETTING(0x02, "2")
    PORT_DIPSETTING(0x00, "3")
    PORT_SERVICE(0x80, IP_ACTIVE_LOW)
    PORT_START  // port 2: a four-way and an eight-way stick
    PORT_BIT(0x01, IP_ACTIVE_HIGH, IPT_JOYSTICK_UP | IPF_4WAY)
    PORT_BIT(0x02, IP_ACTIVE_HIGH, IPT_JOYSTICK_DOWN | IPF_4WAY)
    PORT_BIT(0x04, IP_ACTIVE_HIGH, IPT_JOYSTICK_LEFT | IPF_4WAY)
    PORT_BIT(0x08, IP_ACTIVE_HIGH, IPT_JOYSTICK_RIGHT | IPF_4WAY)
    PORT_BIT(0x10, IP_ACTIVE_HIGH, IPT_JOYSTICK_UP | IPF_PLAYER2)
    PORT_BIT(0x20, IP_ACTIVE_HIGH, IPT_JOYSTICK_DOWN | IPF_PLAYER2)
    PORT_BIT(0x40, IP_ACTIVE_HIGH, IPT_JOYSTICK_LEFT | IPF_PLAYER2)
    PORT_BIT(0x80, IP_ACTIVE_HIGH, IPT_JOYSTICK_RIGHT | IPF_PLAYER2)
    PORT_START  // port 3
    PORT_BIT_IMPULSE(0x01, IP_ACTIVE_HIGH, IPT_COIN3, 3)
    PORT_BITX(0x02, IP_ACTIVE_HIGH, IPT_BUTTON2 | IPF_TOGGLE, "Hold", KEYCODE_H, IP_JOY_NONE)
    PORT_BIT(0x04, IP_ACTIVE_HIGH, IPT_VBLANK)
    PORT_BIT(0x08, IP_ACTIVE_HIGH, IPT_BUTTON3 | IPF_CHEAT)
    PORT_BIT(0x10, IP_ACTIVE_HIGH, IPT_BUTTON4 | IPF_UNUSED)
    PORT_BIT_IMPULSE(0x20, IP_ACTIVE_HIGH, IPT_COIN4, 0)
INPUT_PORTS_END

// Rows and code rows as the expansion sees them.
INPUT_PORTS_START(coins)
    PORT_START
    PORT_BIT(0x01, IP_ACTIVE_LOW, IPT_COIN1)
    PORT_BIT(0x02, IP_ACTIVE_LOW, IPT_COIN2)
    PORT_BIT(0x04, IP_ACTIVE_LOW, IPT_COIN3)
    PORT_BIT(0x08, IP_ACTIVE_LOW, IPT_COIN4)
    PORT_BIT(0xf0, IP_ACTIVE_LOW, IPT_UNKNOWN)
INPUT_PORTS_END

INPUT_PORTS_START(codes)
    PORT_START
    PORT_BITX(0x01, 0, IPT_BUTTON1, "k or j", KEYCODE_Q, joycode(2, JOY_BUTTON1))
    PORT_BITX(0x02, 0, IPT_BUTTON2, "k only", KEYCODE_W, IP_JOY_NONE)
    PORT_BITX(0x04, 0, IPT_BUTTON3, "j only", IP_KEY_NONE, joycode(1, JOY_UP))
    PORT_BITX(0x08, 0, IPT_BUTTON4, "default", IP_KEY_DEFAULT, joycode(1, JOY_UP))
    PORT_BITX(0x10, 0, IPT_BUTTON5, "previous", IP_KEY_PREVIOUS, IP_JOY_PREVIOUS)
    PORT_BITX(0x20, 0, IPT_BUTTON6, "none", IP_KEY_NONE, IP_JOY_NONE)
    PORT_BIT(0x40, 0, IPT_BUTTON7)
    PORT_START
    PORT_ANALOGX(0xff, 0x80, IPT_PADDLE, 50, 4, 0x20, 0xe0, KEYCODE_Z, KEYCODE_X, IP_JOY_NONE, IP_JOY_NONE)
    PORT_ANALOG(0xff, 0x00, IPT_DIAL | IPF_PLAYER2, 100, 10, 0, 0xff)
INPUT_PORTS_END

struct RecordExpect {
    // Kind plus flags. In a range record the same word also packs sensitivity from bit 8 and delta
    // from bit 16, so the paddle's 50 and 4 become 0x3200 | 0x40000 = 0x43200 on top of
    // IPT_EXTENSION.
    uint32_t type;
    // The bits a row owns in its port; a range record keeps the minimum here instead, such as 0x20
    // for the paddle.
    uint16_t mask;
    InputSeq seq;
};

class InputPorts : public InputMachine {};

// Walks the expanded list record by record. A row with explicit codes takes two source rows but
// yields one record, while an analog row yields two: the input and its range.
TEST_F(InputPorts, ExpansionTurnsCodeRowsIntoSequences)
{
    load(input_ports_codes);
    // A key and a joystick code are joined with CODE_OR, and a NONE on one side leaves the other
    // alone. A default key yields a bare CODE_DEFAULT even when a joystick code stands beside it,
    // as IPT_BUTTON4 shows. For an analog input the first key goes into the input's record and the
    // second into the range record.
    const RecordExpect expected[] = {
        {IPT_PORT, 0, seq_of(CODE_NONE)},
        {IPT_BUTTON1, 0x01, seq_of(KEYCODE_Q, CODE_OR, joycode(2, JOY_BUTTON1))},
        {IPT_BUTTON2, 0x02, seq_of(KEYCODE_W)},
        {IPT_BUTTON3, 0x04, seq_of(joycode(1, JOY_UP))},
        {IPT_BUTTON4, 0x08, seq_of(CODE_DEFAULT)},
        {IPT_BUTTON5, 0x10, seq_of(CODE_PREVIOUS)},
        {IPT_BUTTON6, 0x20, seq_of(CODE_NONE)},
        {IPT_BUTTON7, 0x40, seq_of(CODE_DEFAULT)},
        {IPT_PORT, 0, seq_of(CODE_NONE)},
        {IPT_PADDLE, 0xff, seq_of(KEYCODE_Z)},
        {IPT_EXTENSION | 50 << 8 | 4 << 16, 0x20, seq_of(KEYCODE_X)},
        {IPT_DIAL | IPF_PLAYER2, 0xff, seq_of(CODE_DEFAULT)},
        {IPT_EXTENSION | 100 << 8 | 10 << 16, 0x00, seq_of(CODE_DEFAULT)},
        {IPT_END, 0, seq_of()},
    };
    const InputPort *in = Machine->input_ports;
    // The table includes the IPT_END record, so an extra or missing record fails here as well as a
    // wrong one.
    for (size_t i = 0; i < std::size(expected); i++) {
        EXPECT_EQ(in[i].type, expected[i].type) << i;
        EXPECT_EQ(in[i].mask, expected[i].mask) << i;
        // The whole sequences are compared, not only their first codes; 0 means equal.
        EXPECT_EQ(seq_cmp(&in[i].seq, &expected[i].seq), 0) << i;
    }
    EXPECT_EQ(in[10].default_value, 0xe0);  // the range row keeps the maximum
}

TEST_F(InputPorts, ExpansionOfDipSwitchesAndTheServiceToggle)
{
    load(input_ports_panel);
    const InputPort *in = Machine->input_ports;
    // port 0 has four rows, then port 1: the switch, its settings, the service switch
    const InputPort *dip = in + 6;
    // The offsets below count from this record, so a wrong position has to stop the test here.
    ASSERT_EQ(dip->type, uint32_t(IPT_DIPSWITCH_NAME));
    EXPECT_EQ(dip->default_value, 0x02);
    // A DIP switch without a toggle has no key of its own, unlike the service switch further down.
    EXPECT_EQ(dip->seq[0], CODE_NONE);
    EXPECT_STREQ(input_port_name(dip), "Lives");
    EXPECT_EQ(dip[1].type, uint32_t(IPT_DIPSWITCH_SETTING));
    EXPECT_STREQ(input_port_name(dip + 3), "3");
    // One name record and three settings come first, which puts the service switch four records
    // on. It expands to a name record followed by its Off and On settings.
    const InputPort *service = dip + 4;
    EXPECT_EQ(service->type, IPT_DIPSWITCH_NAME | IPF_TOGGLE);
    // Active low makes the idle value equal to the mask, so Off is 0x80 and On is 0x00.
    EXPECT_EQ(service->default_value, 0x80);
    EXPECT_STREQ(input_port_name(service), "Service Mode");
    const InputSeq f2 = seq_of(KEYCODE_F2);
    EXPECT_EQ(seq_cmp(&service->seq, &f2), 0);
    EXPECT_STREQ(input_port_name(service + 1), "Off");
    EXPECT_EQ(service[1].default_value, 0x80);
    EXPECT_EQ(service[2].default_value, 0x00);
}

TEST_F(InputPorts, SequencesComeFromTheRowTheDefaultsOrTheRowBefore)
{
    load(input_ports_codes);
    InputPort *in = Machine->input_ports;
    const InputSeq q_or_j2 = seq_of(KEYCODE_Q, CODE_OR, joycode(2, JOY_BUTTON1));
    EXPECT_EQ(seq_cmp(input_port_seq(&in[1]), &q_or_j2), 0);
    // This compares addresses, not contents: CODE_DEFAULT resolves to the sequence stored in the
    // default table, without a copy in between.
    EXPECT_EQ(input_port_seq(&in[4]), input_port_type_seq(IPT_BUTTON4));
    // CODE_PREVIOUS takes the sequence of the row before.
    EXPECT_EQ(input_port_seq(&in[5]), input_port_seq(&in[4]));
    // A range row takes the default row after its analog type's.
    EXPECT_EQ(input_port_seq(&in[12]), input_port_type_seq((IPT_DIAL + IPT_EXTENSION) | IPF_PLAYER2));
    // Neither dial record brings a name, so both resolve through the default table, where the
    // player flag selects "Dial 2". The code rows' own text, as in "k or j", takes precedence over
    // the table.
    EXPECT_STREQ(input_port_name(&in[11]), "Dial 2");
    EXPECT_STREQ(input_port_name(&in[12]), "Dial 2");
    EXPECT_STREQ(input_port_name(&in[7]), "P1 Button 7");
    EXPECT_STREQ(input_port_name(&in[1]), "k or j");
}

TEST_F(InputPorts, UnusedAndCheatRowsHaveNoSequence)
{
    load(input_ports_panel);
    InputPort *in = Machine->input_ports;
    InputPort *cheat = nullptr, *unused = nullptr;
    // Finds the two records by flag instead of by index, so rows can be added to the panel without
    // moving this test.
    for (InputPort *p = in; p->type != IPT_END; p++) {
        if (p->type & IPF_CHEAT)
            cheat = p;
        if (p->type & IPF_UNUSED)
            unused = p;
    }
    // Both pointers are dereferenced below, so a panel that lost either row must end the test
    // here.
    ASSERT_TRUE(cheat && unused);
    // The call returns a pointer to a sequence, hence the dereference before the index. A first
    // code of CODE_NONE means that no key can trigger the row.
    EXPECT_EQ((*input_port_seq(cheat))[0], CODE_NONE);
    EXPECT_EQ((*input_port_seq(unused))[0], CODE_NONE);
    EXPECT_STREQ(input_port_name(cheat), "P1 Button 3");  // names ignore the flags
    // The option is consulted on each lookup and not stored at expansion: the same record now
    // yields its default sequence without a reload. The unused row stays without one.
    run_options.cheat = 1;
    EXPECT_EQ(input_port_seq(cheat), input_port_type_seq(IPT_BUTTON3));
    EXPECT_EQ((*input_port_seq(unused))[0], CODE_NONE);
}

// Checks that looking a type up leads back to the very row it came from, which needs each type to
// be unique in the table.
TEST_F(InputPorts, DefaultTableHas175RowsAndEveryTypeFindsItsOwn)
{
    int rows = 0, range_rows = 0;
    std::set<uint32_t> types;
    for (const InputPortDefault *d = inputport_defaults; d->type != IPT_END; d++, rows++) {
        // The set refuses a type it already holds, so a duplicate row, which would hide behind the
        // first one in a lookup, fails here.
        EXPECT_TRUE(types.insert(d->type).second) << d->name;
        EXPECT_EQ(input_port_type_seq(int(d->type)), &d->seq) << d->name;
        if (ipt_is_analog(d->type)) {
            // A range row is found through its analog row only: 80-84 are
            // also the numbers of UI types.
            EXPECT_EQ(d[1].type, d->type + IPT_EXTENSION) << d->name;
            range_rows++;
            // Steps over the range row just checked, so that it is not looked up by its own
            // number. It still counts towards the total.
            d++, rows++;
        }
    }
    EXPECT_EQ(rows, INPUTPORT_DEFAULT_ROWS);
    EXPECT_EQ(range_rows, 36);
}

// One expected row of the default table; the type includes the player flags, which tell apart rows
// of the same kind.
struct DefaultCase {
    uint32_t type;
    const char *name;
    InputSeq seq;
};

TEST_F(InputPorts, DefaultTableRows)
{
    const DefaultCase cases[] = {
        {IPT_UI_CONFIGURE, "Config Menu", seq_of(KEYCODE_TAB)},
        {IPT_UI_SHOW_FPS, "Show FPS", seq_of(KEYCODE_F11, CODE_NOT, KEYCODE_LCONTROL, CODE_NOT, KEYCODE_LSHIFT)},
        {IPT_UI_SELECT, "UI Select", seq_of(KEYCODE_ENTER, CODE_OR, joycode(1, JOY_BUTTON1))},
        {IPT_UI_PAN_LEFT, "Pan Left", seq_of(KEYCODE_PGUP, KEYCODE_LSHIFT)},
        {IPT_START2, "2 Players Start", seq_of(KEYCODE_2)},
        {IPT_SERVICE3, "Service 3", seq_of(KEYCODE_MINUS)},
        {IPT_JOYSTICK_LEFT, "P1 Left", seq_of(KEYCODE_LEFT, CODE_OR, joycode(1, JOY_LEFT))},
        {IPT_BUTTON1, "P1 Button 1", seq_of(KEYCODE_LCONTROL, CODE_OR, joycode(1, JOY_BUTTON1))},
        {IPT_BUTTON10, "P1 Button 10", seq_of(KEYCODE_N)},
        {IPT_JOYSTICKRIGHT_LEFT, "P1 Right/Left", seq_of(KEYCODE_J, CODE_OR, joycode(1, JOY_BUTTON1))},
        {IPT_JOYSTICKLEFT_DOWN, "P1 Left/Down", seq_of(KEYCODE_D, CODE_OR, joycode(1, JOY_DOWN))},
        {IPT_BUTTON5 | IPF_PLAYER2, "P2 Button 5", seq_of(joycode(2, JOY_BUTTON5))},
        {IPT_BUTTON7 | IPF_PLAYER2, "P2 Button 7", seq_of()},
        {IPT_JOYSTICKRIGHT_UP | IPF_PLAYER2, "P2 Right/Up", seq_of()},
        {IPT_BUTTON3 | IPF_PLAYER3, "P3 Button 3", seq_of(KEYCODE_ENTER, CODE_OR, joycode(3, JOY_BUTTON3))},
        {IPT_JOYSTICK_DOWN | IPF_PLAYER4, "P4 Down", seq_of(joycode(4, JOY_DOWN))},
        {IPT_PEDAL | IPF_PLAYER2, "Pedal 2", seq_of(KEYCODE_A, CODE_OR, joycode(2, JOY_BUTTON1))},
        {(IPT_PEDAL + IPT_EXTENSION) | IPF_PLAYER4, "P4 Auto Release <Y/N>", seq_of(KEYCODE_Y)},
        {IPT_PADDLE_V | IPF_PLAYER3, "Paddle V 3", seq_of(KEYCODE_I, CODE_OR, joycode(3, JOY_UP))},
        {(IPT_AD_STICK_X + IPT_EXTENSION) | IPF_PLAYER4, "AD Stick X 4", seq_of(joycode(4, JOY_RIGHT))},
        {IPT_UNKNOWN, "UNKNOWN", seq_of()},
    };
    for (const auto &c : cases) {
        // A plain search on the full type, separate from input_port_type_seq, so the table's
        // contents are checked without relying on the lookup.
        const InputPortDefault *d = inputport_defaults;
        while (d->type != IPT_END && d->type != c.type)
            d++;
        // Reaching the end marker means the row is missing; the test stops before comparing the
        // marker's own name and sequence.
        ASSERT_NE(d->type, uint32_t(IPT_END)) << c.name;
        EXPECT_STREQ(d->name, c.name);
        EXPECT_EQ(seq_cmp(&d->seq, &c.seq), 0) << c.name;
    }
    // IPT_SERVICE has no row of its own. The lookup then lands on the end marker, which sits at
    // index INPUTPORT_DEFAULT_ROWS, right after the counted rows.
    EXPECT_EQ(input_port_type_seq(IPT_SERVICE), &inputport_defaults[INPUTPORT_DEFAULT_ROWS].seq);
}

// The four masks 0x01, 0x02, 0x10 and 0xec together cover the byte, so the idle port reads 0xff.
// Pressing button 1 clears 0x10 and gives 0xef.
TEST_F(InputPorts, ActiveLowButtonReadsClearWhilePressed)
{
    load(input_ports_panel);
    frame();
    EXPECT_EQ(readinputport(0), 0xff);
    press("LCTRL");
    frame();
    EXPECT_EQ(readinputport(0), 0xef);
    press("LCTRL", false);
    frame();
    EXPECT_EQ(readinputport(0), 0xff);
    // The lives switch contributes 0x02 and the idle service switch 0x80.
    EXPECT_EQ(readinputport(1), 0x82);  // the switches' settings
}

// Port 2's value over a script of held directions, one frame per step.
struct StickCase {
    // Shown in the failure message, since the generated test names are only numbers.
    const char *what;
    std::vector<std::vector<const char *>> frames;  // keys held in each frame
    std::vector<int> values;                         // port 2 after each frame
};

class Joysticks : public InputPorts, public ::testing::WithParamInterface<StickCase> {};

// A four-way stick reports one direction at a time and depends on the frames before: UP held, then
// joined by LEFT, stays 0x01 until UP is let go, and LEFT then gives 0x04. An eight-way stick adds
// its directions up, so player 2's R and D give 0x10 | 0x40 = 0x50.
TEST_P(Joysticks, DirectionRules)
{
    load(input_ports_panel);
    const StickCase &c = GetParam();
    // The loop indexes the values by frame number, so lists of unequal length must stop the test.
    ASSERT_EQ(c.frames.size(), c.values.size());
    for (size_t f = 0; f < c.frames.size(); f++) {
        // Releases the keys of the previous step, so each step names everything held in it. The
        // ports' memory of earlier directions has to survive this, or the priority case would have
        // nothing to remember.
        null_platform_reset();
        for (const char *k : c.frames[f])
            press(k);
        frame();
        EXPECT_EQ(readinputport(2), c.values[f]) << c.what << ", frame " << f;
    }
}

// Player 1 (four-way): UP, DOWN, LEFT, RIGHT; player 2 (eight-way): R, F, D, G.
INSTANTIATE_TEST_SUITE_P(
    InputPorts, Joysticks,
    ::testing::Values(
        StickCase{"held direction first keeps priority",
                  {{"UP"}, {"UP", "LEFT"}, {"UP", "LEFT"}, {"LEFT"}, {}}, {0x01, 0x01, 0x01, 0x04, 0x00}},
        StickCase{"both pressed at once: up counts as most recent", {{"UP", "RIGHT"}}, {0x08}},
        StickCase{"opposites cancel", {{"UP", "DOWN"}, {"UP"}}, {0x00, 0x01}},
        StickCase{"eight-way reports diagonals", {{"R", "D"}}, {0x50}},
        StickCase{"eight-way opposites cancel", {{"D", "G"}, {"R", "F", "D"}}, {0x00, 0x40}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// The pulse's length is counted in frames and includes the frame of the press. With a length of 3
// the bit is set in frames 0 to 2 and then drops, although the key stays down for all ten.
TEST_F(InputPorts, ImpulseLastsItsLengthFromThePress)
{
    load(input_ports_panel);
    press("7");  // coin 3
    std::vector<int> active;
    for (int f = 0; f < 10; f++) {
        frame();
        active.push_back(readinputport(3) & 0x01);
    }
    EXPECT_EQ(active, (std::vector<int>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0}));
    press("7", false);
    // The update samples keys once per frame. Without a frame while the key is up, the release
    // would go unseen and the second press would look like one long hold.
    frame();
    press("7");
    frame();
    EXPECT_EQ(readinputport(3) & 0x01, 1) << "a new press after a release pulses again";
}

TEST_F(InputPorts, ImpulseOfLengthZeroIsLogged)
{
    load(input_ports_panel);
    press("8");  // coin 4
    frame();
    // A length of zero gives no pulse at all, not even in the frame of the press.
    EXPECT_EQ(readinputport(3) & 0x20, 0);
    EXPECT_NE(log.text().find("error in input port definition: IPF_IMPULSE with length = 0\n"), std::string::npos);
}

TEST_F(InputPorts, ToggleFlipsOnEachPressAndKeepsItsDefault)
{
    load(input_ports_panel);
    InputPort *hold = Machine->input_ports;
    // The service switch is a toggle too, so the kind must match as well as the flag. The search
    // has no end check and relies on the panel containing this row.
    while (!(hold->type & IPF_TOGGLE) || IP_GET_KIND(hold->type) != IPT_BUTTON2)
        hold++;
    std::vector<int> bits;
    // Held, held, released, released, pressed, released. Only the change from up to down flips the
    // bit: on at step 0, off at step 4.
    const bool script[] = {true, true, false, false, true, false};
    for (bool down : script) {
        press("H", down);
        frame();
        bits.push_back(readinputport(3) & 0x02);
    }
    EXPECT_EQ(bits, (std::vector<int>{2, 2, 2, 2, 0, 0}));
    // The toggle keeps its state in the record's default_value, so that field changes during play:
    // two presses bring it back to 0 and the third sets it again.
    EXPECT_EQ(hold->default_value & 0x02, 0);
    press("H");
    frame();
    EXPECT_EQ(hold->default_value & 0x02, 2);
}

TEST_F(InputPorts, ServiceSwitchTogglesWithF2)
{
    load(input_ports_panel);
    frame();
    EXPECT_EQ(readinputport(1) & 0x80, 0x80);
    // The switch reacts like any toggle row, with F2 taken from the service row itself, and an
    // active-low On clears bit 0x80.
    press("F2");
    frame();
    EXPECT_EQ(readinputport(1) & 0x80, 0x00);
}

TEST_F(InputPorts, LockedOutCoinKeepsItsDefault)
{
    load(input_ports_panel);
    // The array counts from 0, so index 1 locks coin 2.
    coin_locked_out[1] = 1;
    press("5");
    press("6");
    frame();
    EXPECT_EQ(readinputport(0) & 0x03, 0x02);  // coin 1 active (low), coin 2 ignored
}

TEST_F(InputPorts, EachCoinSlotsLockoutIgnoresOnlyItsOwnCoin)
{
    load(input_ports_coins);
    // Each round locks a single slot and presses all four coins. With slot 2 locked, bits 0, 1 and
    // 3 go low and the port's low nibble reads 1 << 2 = 4.
    for (int locked = 0; locked < 4; locked++) {
        for (int i = 0; i < 4; i++)
            coin_locked_out[i] = i == locked;
        for (const char *key : {"5", "6", "7", "8"})
            press(key);
        frame();
        // Pressed coins read low; the locked one keeps its high default.
        EXPECT_EQ(readinputport(0) & 0x0f, 1 << locked) << "coin " << locked + 1 << " locked";
        for (const char *key : {"5", "6", "7", "8"})
            press(key, false);
        // A frame with the coins up lets the ports return to idle before the next round changes
        // the lock.
        frame();
    }
}

TEST_F(InputPorts, VblankBitReadsInvertedUntilTheVblankEnds)
{
    load(input_ports_panel);
    frame();
    // The row's default is 0, so a set bit means the frame update has inverted it for the duration
    // of the vblank.
    EXPECT_EQ(readinputport(3) & 0x04, 0x04);
    inputport_vblank_end();
    EXPECT_EQ(readinputport(3) & 0x04, 0x00);
    // The per-port record of inverted bits is cleared along with the bit itself.
    EXPECT_EQ(input_vblank[3], 0);
    // The fixture's board has a vblank by default, so the warning must not appear before the
    // duration is set to 0 below.
    EXPECT_EQ(log.text().find("Warning"), std::string::npos);
    board.vblank_duration = 0;
    frame();
    EXPECT_NE(log.text().find("Warning: you are using IPT_VBLANK with vblank_duration = 0."), std::string::npos);
}

TEST_F(InputPorts, CheatRowFiresOnlyWithTheCheatOption)
{
    load(input_ports_panel);
    press("SPACE");  // P1 button 3
    frame();
    EXPECT_EQ(readinputport(3) & 0x08, 0);
    // The key is still held from before; the next update alone makes the row work, with no reload
    // or new press.
    run_options.cheat = 1;
    frame();
    EXPECT_EQ(readinputport(3) & 0x08, 0x08);
}

TEST_F(InputPorts, RowsAfterTheTwentiethPortAreNotProcessed)
{
    // Every port holds a toggle on the T key; the 21st port's must not flip.
    std::vector<InputPortRow> list;
    for (int port = 0; port < 21; port++) {
        list.push_back({0, 0, IPT_PORT, nullptr});
        // Gives each port a recognisable high byte: port 5 holds 0x500 and reads 0x501 once its
        // toggle has flipped.
        list.push_back({0xff00, uint16_t(0x100 * port), IPT_UNKNOWN, IP_NAME_DEFAULT});
        list.push_back({0x0001, 0, IPT_BUTTON1 | IPF_TOGGLE, "t"});
        // A code row carries the key and joystick code for the row above it and is folded into
        // that row's record, leaving three records per port.
        list.push_back({KEYCODE_T, CODE_NONE, IPT_EXTENSION, nullptr});
    }
    list.push_back({0, 0, IPT_END, nullptr});
    load(list.data());
    press("T");
    frame();
    for (int port = 0; port < MAX_INPUT_PORTS; port++)
        EXPECT_EQ(readinputport(port), 0x100 * port + 1) << port;
    // Twenty ports of three records each come first, then the port marker and the constant row:
    // index 62 is the toggle of the 21st port.
    const InputPort *last = Machine->input_ports + 3 * 20 + 2;
    ASSERT_EQ(last->type, IPT_BUTTON1 | IPF_TOGGLE);
    // The untouched default shows that processing stopped before this port; the same toggle in the
    // first port has flipped to 1.
    EXPECT_EQ(last->default_value, 0);
    EXPECT_EQ(Machine->input_ports[2].default_value, 1);
}

TEST_F(InputPorts, ListsThatDoNotStartWithAPortLeaveEveryPortZero)
{
    static constexpr InputPortRow bad[] = {
        {0xff, 0xff, IPT_UNKNOWN, IP_NAME_DEFAULT},
        {0, 0, IPT_END, nullptr},
    };
    // A leftover value that must not survive, so the zero read below cannot come from a port that
    // was simply never written.
    input_port_value[0] = 0x55;
    load(bad);
    frame();
    EXPECT_EQ(readinputport(0), 0);
    // Compares the complete log, so the message must appear exactly once and alone.
    EXPECT_EQ(log.text(), "Error in InputPort definition: expecting PORT_START\n");
    static constexpr InputPortRow empty[] = {{0, 0, IPT_END, nullptr}};
    // Drops the first list's message, so the check below sees just what the empty list logs: an
    // empty list is accepted silently.
    log.clear();
    load(empty);
    frame();
    EXPECT_EQ(log.text(), "");
}

// The update keeps state for a limited number of records, 1024 of them after the port marker.
// Records beyond that must still supply their default bits but cannot react to keys.
TEST_F(InputPorts, RowsPastThePerRowStateKeepTheirDefaults)
{
    // 1100 rows in one port; the last is a button on the B key, active low.
    std::vector<InputPortRow> list{{0, 0, IPT_PORT, nullptr}};
    // These rows have no code row, so they follow button 1's default key, LCTRL, and one press
    // flips every toggle that is still processed.
    for (int i = 0; i < 1099; i++)
        list.push_back({0x0001, 0x0001, IPT_BUTTON1 | IPF_TOGGLE, "t"});
    list.push_back({0x8000, 0x8000, IPT_BUTTON2, "b"});
    list.push_back({KEYCODE_B, CODE_NONE, IPT_EXTENSION, nullptr});
    list.push_back({0, 0, IPT_END, nullptr});
    load(list.data());
    press("B");
    press("LCTRL");
    frame();
    // 1024 toggles flipped bit 0 an even number of times; B is not seen.
    EXPECT_EQ(readinputport(0), 0x8001);
    // The three checks sit on the limit: records 1 and 1024 are the first and last to flip, while
    // record 1025 keeps its default of 1.
    EXPECT_EQ(Machine->input_ports[1].default_value, 0x0000);
    EXPECT_EQ(Machine->input_ports[1024].default_value, 0x0000);
    EXPECT_EQ(Machine->input_ports[1025].default_value, 0x0001);
}

TEST_F(InputPorts, MalformedListsExpandSafely)
{
    // An analog row that ends the list gets an empty range row; a range row
    // after a plain row becomes a record of its own.
    static constexpr InputPortRow rows[] = {
        {0, 0, IPT_PORT, nullptr},
        {0xff, 0x10, IPT_BUTTON1, IP_NAME_DEFAULT},
        {0x00, 0xff, IPT_EXTENSION | 100 << 8, IP_NAME_DEFAULT},
        {0xff, 0x40, IPT_PADDLE, IP_NAME_DEFAULT},
        {0, 0, IPT_END, nullptr},
    };
    load(rows);
    const InputPort *in = Machine->input_ports;
    // Five source rows become six records, because the paddle gains a range record before the end
    // marker. Storage for the expanded list cannot be sized from the row count alone.
    const uint32_t types[] = {IPT_PORT, IPT_BUTTON1, IPT_EXTENSION | 100 << 8, IPT_PADDLE, IPT_EXTENSION, IPT_END};
    for (size_t i = 0; i < std::size(types); i++)
        EXPECT_EQ(in[i].type, types[i]) << i;
    full_frame();
    // The button and the paddle both claim mask 0xff; the port shows the paddle's starting value
    // of 0x40, not the button's 0x10.
    EXPECT_EQ(readinputport(0), 0x40);
}

using Read8 = data8_t (*)(offs_t);
using Read16 = data16_t (*)(offs_t, data16_t);

TEST_F(InputPorts, HandlersReadTheirPort)
{
    // Both tables are indexed by port number, so their order is part of the test.
    const Read8 r8[MAX_INPUT_PORTS] = {
        input_port_0_r,  input_port_1_r,  input_port_2_r,  input_port_3_r,  input_port_4_r,
        input_port_5_r,  input_port_6_r,  input_port_7_r,  input_port_8_r,  input_port_9_r,
        input_port_10_r, input_port_11_r, input_port_12_r, input_port_13_r, input_port_14_r,
        input_port_15_r, input_port_16_r, input_port_17_r, input_port_18_r, input_port_19_r,
    };
    const Read16 r16[MAX_INPUT_PORTS] = {
        input_port_0_word_r,  input_port_1_word_r,  input_port_2_word_r,  input_port_3_word_r,
        input_port_4_word_r,  input_port_5_word_r,  input_port_6_word_r,  input_port_7_word_r,
        input_port_8_word_r,  input_port_9_word_r,  input_port_10_word_r, input_port_11_word_r,
        input_port_12_word_r, input_port_13_word_r, input_port_14_word_r, input_port_15_word_r,
        input_port_16_word_r, input_port_17_word_r, input_port_18_word_r, input_port_19_word_r,
    };
    // Fills all ports before reading any, with a different value in each, so a handler wired to
    // the wrong port is caught.
    for (int port = 0; port < MAX_INPUT_PORTS; port++)
        input_port_value[port] = uint16_t(0x1200 + 0x11 * port);
    for (int port = 0; port < MAX_INPUT_PORTS; port++) {
        // The byte handlers return the low half: port 16 holds 0x1310 and reads 0x10. The offset,
        // and for the word handlers the mask, are arbitrary here because neither affects the
        // result.
        EXPECT_EQ(r8[port](0x1234), data8_t(0x11 * port)) << port;
        EXPECT_EQ(r16[port](7, 0), 0x1200 + 0x11 * port) << port;
    }
    // Numbers just outside either end of the range read as 0 instead of reaching past the array.
    EXPECT_EQ(readinputport(-1), 0);
    EXPECT_EQ(readinputport(MAX_INPUT_PORTS), 0);
}

TEST_F(InputPorts, ConnectPutsTheFrameStepsIntoTheScheduler)
{
    // The service table is global and shared with other tests, so its contents are put back at the
    // end. The checks are EXPECT and not ASSERT, which lets the restore run even when one fails.
    const SchedulerServices saved = scheduler_services;
    // Starts from an empty table, so the pointers found below can only have come from
    // inputport_connect.
    scheduler_services = SchedulerServices{};
    inputport_connect();
    EXPECT_EQ(scheduler_services.inputports_update_frame, inputports_update_frame);
    EXPECT_EQ(scheduler_services.inputport_vblank_end, inputport_vblank_end);
    scheduler_services = saved;
}

}  // namespace
