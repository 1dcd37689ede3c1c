// The CPS2 input-port lists against the families' layout: each list is
// expanded into the type every bit of its three ports reads as, and compared
// with a layout built from the family's description (buttons per player,
// what port 1 holds, how many starts and coins).
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "drivers/cps2_inputs.h"

namespace {

// Selects the case that expected_layout uses to fill port 1. With none, all sixteen bits stay
// IPT_UNKNOWN; six_buttons also claims a bit of port 2.
enum class Port1 { none, cybots_buttons, six_buttons, player3, players34 };

struct Family {
    const char *name;
    const InputPortRow *rows;
    int buttons;  // per player in port 0; 0: four buttons and no joystick
    Port1 port1;
    int players;  // starts and coins in port 2
};

constexpr Family families[] = {
    {"19xx", input_ports_19xx, 2, Port1::none, 2},
    {"cybots", input_ports_cybots, 3, Port1::cybots_buttons, 2},
    {"ssf2", input_ports_ssf2, 3, Port1::six_buttons, 2},
    {"ddtod", input_ports_ddtod, 4, Port1::players34, 4},
    {"avsp", input_ports_avsp, 3, Port1::player3, 3},
    {"qndream", input_ports_qndream, 0, Port1::none, 2},
    {"batcir", input_ports_batcir, 2, Port1::players34, 4},
    {"sgemf", input_ports_sgemf, 3, Port1::none, 2},
    {"gwing", input_ports_gwing, 3, Port1::six_buttons, 2},
};

// gtest finds this by argument-dependent lookup and prints the family's name for a parameter
// instead of its raw bytes.
void PrintTo(const Family &f, std::ostream *os) { *os << f.name; }

// Kind and player of every bit of the three ports.
using Layout = std::array<std::array<uint32_t, 16>, 3>;

// The player number is stored zero-based from bit 16 up: player 1 adds nothing, player 3 adds
// 0x20000.
uint32_t player(int n) { return uint32_t(n - 1) << 16; }

// A player's byte from the given bit: right, left, down, up, then buttons.
void player_byte(std::array<uint32_t, 16> &port, int bit, int n, int buttons)
{
    const uint32_t p = player(n);
    port[bit + 0] = IPT_JOYSTICK_RIGHT | p;
    port[bit + 1] = IPT_JOYSTICK_LEFT | p;
    port[bit + 2] = IPT_JOYSTICK_DOWN | p;
    port[bit + 3] = IPT_JOYSTICK_UP | p;
    // Four buttons fill the byte exactly; a fifth would run into the next byte, or past the array
    // when bit is 8. With fewer, the bits left over keep what the caller put there.
    for (int b = 0; b < buttons; b++)
        port[bit + 4 + b] = (IPT_BUTTON1 + b) | p;
}

Layout expected_layout(const Family &f)
{
    Layout l;
    // Every bit starts as unknown, so whatever the family's description does not claim is expected
    // to be declared IPT_UNKNOWN.
    for (auto &port : l)
        port.fill(IPT_UNKNOWN);
    for (int n = 1; n <= 2; n++) {
        const int bit = (n - 1) * 8;
        // Without a joystick the buttons run downwards: bit 0 is button 4 and bit 3 is button 1,
        // with player 2 the same from bit 8.
        if (f.buttons)
            player_byte(l[0], bit, n, f.buttons);
        else
            for (int b = 0; b < 4; b++)
                l[0][bit + b] = (IPT_BUTTON4 - b) | player(n);
    }
    switch (f.port1) {
    case Port1::none:
        break;
    case Port1::cybots_buttons:
        l[1][0] = IPT_BUTTON4 | player(1);
        l[1][4] = IPT_BUTTON4 | player(2);
        break;
    case Port1::six_buttons:
        for (int b = 0; b < 3; b++)
            l[1][b] = (IPT_BUTTON4 + b) | player(1);
        for (int b = 0; b < 2; b++)
            l[1][4 + b] = (IPT_BUTTON4 + b) | player(2);
        // Player 2's sixth button sits apart from the other two, on the bit the loop below would
        // give to a third coin slot, so this case only fits families of two players.
        l[2][14] = IPT_BUTTON6 | player(2);
        break;
    case Port1::player3:
        player_byte(l[1], 0, 3, f.buttons);
        break;
    case Port1::players34:
        player_byte(l[1], 0, 3, f.buttons);
        player_byte(l[1], 8, 4, f.buttons);
        break;
    }
    l[2][0] = IPT_UNUSED;
    l[2][1] = IPT_SERVICE;
    l[2][2] = IPT_SERVICE1;
    // Four players fill bits 8 to 15; with two, bits 10, 11, 14 and 15 stay unknown.
    for (int n = 0; n < f.players; n++) {
        l[2][8 + n] = IPT_START1 + n;
        l[2][12 + n] = IPT_COIN1 + n;
    }
    return l;
}

class Cps2InputList : public ::testing::TestWithParam<Family> {};

TEST_P(Cps2InputList, EveryBitReadsAsTheFamilyLayoutSays)
{
    Layout actual{};
    // Kept apart from the types so that a bit declared twice and a bit never declared are each
    // reported as such.
    Layout claimed{};
    // The first IPT_PORT row brings this to 0, so an input row ahead of it fails the range check.
    int port = -1;
    for (const InputPortRow *r = GetParam().rows; r->type != IPT_END; r++) {
        if (r->type == IPT_PORT) {
            port++;
            continue;
        }
        ASSERT_GE(port, 0);
        ASSERT_LT(port, 3) << "a CPS2 list has three ports";
        // Must come before the mask is used: in this row the mask field holds a key code, not port
        // bits.
        if (r->type == IPT_EXTENSION)
            continue;  // the code row of the service key, checked below
        ASSERT_NE(IP_GET_KIND(r->type), uint32_t(IPT_DIPSWITCH_NAME)) << "the settings live in the EEPROM";
        EXPECT_EQ(r->default_value & r->mask, r->mask) << "port " << port << " bits " << std::hex << r->mask
                                                       << " are not active low";
        // A row may cover several bits; each of them gets the row's type.
        for (int bit = 0; bit < 16; bit++) {
            if (!(r->mask & (1u << bit)))
                continue;
            EXPECT_EQ(claimed[port][bit], 0u) << "port " << port << " bit " << bit << " declared twice";
            claimed[port][bit] = 1;
            // The mask keeps the parts of the type that the expected layout is built from, so
            // other flags on a row do not affect the comparison.
            actual[port][bit] = r->type & IPT_TYPE_KEY_MASK;
        }
    }
    ASSERT_EQ(port, 2);
    const Layout expected = expected_layout(GetParam());
    for (int p = 0; p < 3; p++)
        for (int bit = 0; bit < 16; bit++) {
            EXPECT_EQ(claimed[p][bit], 1u) << "port " << p << " bit " << bit << " undeclared";
            EXPECT_EQ(actual[p][bit], expected[p][bit]) << "port " << p << " bit " << bit;
        }
}

TEST_P(Cps2InputList, TheServiceModeIsOnF2)
{
    int found = 0;
    for (const InputPortRow *r = GetParam().rows; r->type != IPT_END; r++) {
        // The whole type is compared, so a service row carrying extra flags is not counted and the
        // final count fails.
        if (r->type != IPT_SERVICE)
            continue;
        found++;
        EXPECT_EQ(r->mask, 0x0002);
        EXPECT_STREQ(r->name, "Service Mode");
        ASSERT_EQ(r[1].type, uint32_t(IPT_EXTENSION));
        EXPECT_EQ(r[1].mask, KEYCODE_F2);
        EXPECT_EQ(r[1].default_value, IP_JOY_NONE);
    }
    EXPECT_EQ(found, 1);
}

INSTANTIATE_TEST_SUITE_P(All, Cps2InputList, ::testing::ValuesIn(families),
                         [](const auto &info) { return std::string("l") + info.param.name; });

}  // namespace
