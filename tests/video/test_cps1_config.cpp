// The CPS configuration table: lookup by short name with the "cps2" row as
// the fallback, and the rules every row keeps (registers inside the register
// block, enable bits among the layer-control bits, sane tile ranges).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "video/cps1_config.h"

namespace {

TEST(Cps1Config, LookupFindsTheGamesRowOrFallsBackToCps2)
{
    struct Case {
        const char *game;
        const char *row;
    };
    static constexpr Case cases[] = {
        {"forgottn", "forgottn"},  // the first row
        {"xmcotajr", "xmcotajr"},  // the last row
        {"ssf2t", "ssf2t"},
        {"sfa", "cps2"},           // a CPS2 game without its own row
        {"SF2", "cps2"},           // the comparison is exact
        {"sf2x", "cps2"},
        {"", "cps2"},
        {nullptr, "cps2"},
    };
    for (const Case &c : cases) {
        const CPS1Config *row = cps1_config_lookup(c.game);
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->name, c.row) << (c.game ? c.game : "(null)");
    }
}

TEST(Cps1Config, RowsAreUniqueAndKeepTheirRegistersInsideTheBlock)
{
    std::set<std::string> names;
    int rows = 0;
    for (const CPS1Config *r = cps1_config_table; r->name; r++, rows++) {
        SCOPED_TRACE(r->name);
        EXPECT_TRUE(names.insert(r->name).second);
        const int32_t regs[] = {r->id_reg, r->mult_factor1_reg, r->mult_factor2_reg, r->mult_result_lo_reg,
                                r->mult_result_hi_reg, r->layer_control_reg, r->priority_reg[0],
                                r->priority_reg[1], r->priority_reg[2], r->priority_reg[3]};
        for (int32_t reg : regs) {
            EXPECT_GE(reg, 0);
            EXPECT_LT(reg, 0x100);
            EXPECT_EQ(reg & 1, 0);
        }
        EXPECT_NE(r->layer_control_reg, 0);
        // The enables are layer-control bits that the layer warning knows.
        for (int32_t mask : {r->scroll1_enable_mask, r->scroll2_enable_mask, r->scroll3_enable_mask,
                             r->star1_enable_mask, r->star2_enable_mask})
            EXPECT_EQ(mask & ~0xc03e, 0);
        EXPECT_LE(r->start_scroll2, r->end_scroll2);
        EXPECT_LE(r->start_scroll3, r->end_scroll3);
        EXPECT_LE(r->end_scroll2, 0xffff);
        EXPECT_LE(r->end_scroll3, 0xffff);
    }
    EXPECT_EQ(rows, CPS1_CONFIG_ROWS);
}

// Each quirk belongs to exactly its family of games; no row uses quirk 6.
TEST(Cps1Config, QuirksBelongToTheirGames)
{
    struct Family {
        int quirk;
        std::set<std::string> games;
    };
    const Family families[] = {
        {CPS_QUIRK_SPRITE_BANK_ABOVE_FFF, {"ghouls", "ghoulsu", "daimakai"}},
        {CPS_QUIRK_3WONDERS, {"3wonders", "3wonderu", "wonder3"}},
        {CPS_QUIRK_SCROLL1_F020, {"knights", "knightsu", "knightsj"}},
        {CPS_QUIRK_SCROLL2_GAP, {"mercs", "mercsu", "mercsj"}},
        {CPS_QUIRK_EEPROM_PORT, {"pang3", "pang3j"}},
        {CPS_QUIRK_SPRITE_BANK_ALL, {"forgottn", "lostwrld"}},
        {CPS_QUIRK_SCROLL3_ABOVE_57FF, {"xmcota", "xmcotah", "xmcotaj", "xmcotaj1", "xmcotajr"}},
        {CPS_QUIRK_SCROLL3_BELOW_5600, {"ssf2t", "ssf2tu", "ssf2ta", "ssf2xj"}},
    };
    for (const CPS1Config *r = cps1_config_table; r->name; r++) {
        int expected = CPS_QUIRK_NONE;
        for (const Family &f : families)
            if (f.games.count(r->name))
                expected = f.quirk;
        EXPECT_EQ(r->quirk, expected) << r->name;
    }
}

}  // namespace
