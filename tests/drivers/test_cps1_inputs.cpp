// The CPS1 input-port lists checked for the rules every list follows, rather
// than row by row: disjoint masks inside a port, every bit of a port declared,
// each DIP switch with unique settings inside its mask and a default among
// them, unknown bits reading 1, and the service switch toggled by F2.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "drivers/cps1_inputs.h"

namespace {

struct NamedList {
    const char *name;
    const InputPortRow *rows;
};

constexpr NamedList cps1_lists[] = {
    {"forgottn", input_ports_forgottn},
    {"ghouls", input_ports_ghouls},
    {"strider", input_ports_strider},
    {"dwj", input_ports_dwj},
    {"willow", input_ports_willow},
    {"unsquad", input_ports_unsquad},
    {"ffight", input_ports_ffight},
    {"1941", input_ports_1941},
    {"mercs", input_ports_mercs},
    {"mtwins", input_ports_mtwins},
    {"msword", input_ports_msword},
    {"cawing", input_ports_cawing},
    {"nemo", input_ports_nemo},
    {"sf2", input_ports_sf2},
    {"sf2j", input_ports_sf2j},
    {"3wonders", input_ports_3wonders},
    {"kod", input_ports_kod},
    {"captcomm", input_ports_captcomm},
    {"knights", input_ports_knights},
    {"varth", input_ports_varth},
    {"cworld2j", input_ports_cworld2j},
    {"qad", input_ports_qad},
    {"qadj", input_ports_qadj},
    {"qtono2", input_ports_qtono2},
    {"megaman", input_ports_megaman},
    {"wof", input_ports_wof},
    {"dino", input_ports_dino},
    {"punisher", input_ports_punisher},
    {"slammast", input_ports_slammast},
    {"pnickj", input_ports_pnickj},
    {"pang3", input_ports_pang3},
};
static_assert(std::size(cps1_lists) == 31);

void PrintTo(const NamedList &l, std::ostream *os) { *os << l.name; }

constexpr uint32_t kind(const InputPortRow &r) { return r.type & 0xff; }

// A port: the rows from its IPT_PORT row to the next.
struct Port {
    std::vector<const InputPortRow *> rows;
};

std::vector<Port> split_ports(const InputPortRow *list)
{
    std::vector<Port> ports;
    for (const InputPortRow *r = list; r->type != IPT_END; r++) {
        if (kind(*r) == IPT_PORT)
            ports.emplace_back();
        else if (!ports.empty())
            ports.back().rows.push_back(r);
    }
    return ports;
}

// The mask a row claims in its port: settings, range rows and code rows
// claim nothing of their own.
uint16_t claimed_mask(const InputPortRow &r)
{
    if (r.type == IPT_EXTENSION || kind(r) == IPT_DIPSWITCH_SETTING || kind(r) == IPT_EXTENSION)
        return 0;
    if ((r.type & 0xff) > IPT_EXTENSION)  // the range row of an analog input
        return 0;
    return r.mask;
}

class Cps1InputList : public ::testing::TestWithParam<NamedList> {};

TEST_P(Cps1InputList, MasksInsideAPortAreDisjointAndCoverEveryBit)
{
    const auto ports = split_ports(GetParam().rows);
    ASSERT_GE(ports.size(), 5u);
    ASSERT_LE(ports.size(), 7u);
    for (size_t p = 0; p < ports.size(); p++) {
        uint32_t seen = 0;
        bool analog = false;
        for (const InputPortRow *r : ports[p].rows) {
            const uint16_t m = claimed_mask(*r);
            EXPECT_EQ(seen & m, 0u) << "port " << p << " mask " << std::hex << m << " overlaps";
            seen |= m;
            analog |= ipt_is_analog(r->type);
        }
        // Ports 0-3 and the extra ports are bytes, port 4 holds two players in
        // 16 bits; a dial port carries its 12-bit count.
        const uint32_t width = analog ? 0x0fff : p == 4 ? 0xffff : 0xff;
        EXPECT_EQ(seen, width) << "port " << p << " leaves bits undeclared";
    }
}

TEST_P(Cps1InputList, DipSwitchesHaveUniqueSettingsInsideTheirMaskAndADefaultAmongThem)
{
    for (const InputPortRow *r = GetParam().rows; r->type != IPT_END; r++) {
        if (kind(*r) != IPT_DIPSWITCH_NAME)
            continue;
        const InputPortRow *name = r;
        ASSERT_NE(name->name, nullptr);
        if (r[1].type == IPT_EXTENSION)
            r++;  // the key row of a toggled switch
        std::set<uint16_t> values;
        std::set<std::string> texts;
        while (kind(r[1]) == IPT_DIPSWITCH_SETTING) {
            r++;
            EXPECT_EQ(r->default_value & ~name->mask, 0) << name->name << ": " << r->name << " outside the mask";
            EXPECT_TRUE(values.insert(r->default_value).second) << name->name << ": value repeated";
            EXPECT_TRUE(texts.insert(r->name).second) << name->name << ": " << r->name << " repeated";
        }
        EXPECT_GE(values.size(), 2u) << name->name;
        EXPECT_EQ(values.count(name->default_value & name->mask), 1u)
            << name->name << " default " << std::hex << name->default_value << " is no setting";
    }
}

TEST_P(Cps1InputList, UnknownBitsReadOneAndTheServiceSwitchTogglesWithF2)
{
    for (const InputPortRow *r = GetParam().rows; r->type != IPT_END; r++) {
        if (kind(*r) == IPT_UNKNOWN) {
            EXPECT_EQ(r->default_value & r->mask, r->mask) << "unknown bits " << std::hex << r->mask;
        }
        if (kind(*r) == IPT_DIPSWITCH_NAME && (r->type & IPF_TOGGLE)) {
            EXPECT_STREQ(r->name, "Service Mode");
            ASSERT_EQ(r[1].type, uint32_t(IPT_EXTENSION));
            EXPECT_EQ(r[1].mask, KEYCODE_F2);
            EXPECT_EQ(r[1].default_value, IP_JOY_NONE);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, Cps1InputList, ::testing::ValuesIn(cps1_lists),
                         [](const auto &info) { return std::string("l") + info.param.name; });

}  // namespace
