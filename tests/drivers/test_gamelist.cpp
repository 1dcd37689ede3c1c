// The game list and its records: counts per board, flags and initialisations,
// parent chains, the BIOS parent, and the ROM lists the build made from the
// ROM-set facts (regions in the board's order, files inside their regions).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "drivers/gamelist.h"

namespace {

int listed_count() {
    int n = 0;
    while (drivers[n])
        n++;
    return n;
}

const GameDriver *record(const char *name) {
    for (int i = 0; game_records[i]; i++)
        if (std::strcmp(game_records[i]->name, name) == 0)
            return game_records[i];
    return nullptr;
}

bool is_parent(const GameDriver *g) {
    return g->clone_of == &empty_driver || (g->clone_of->flags & GAMEFLAG_NOT_LISTED);
}

TEST(GameList, ListedGamesPerBoardInListOrder) {
    ASSERT_EQ(listed_count(), 334);
    struct Range { int first, last; const char *source; } ranges[] = {
        {0, 87, "src/drivers/cps1"}, {88, 168, "src/drivers/cps2"}, {169, 333, "src/drivers/neogeo"}};
    for (const Range &r : ranges)
        for (int i = r.first; i <= r.last; i++)
            EXPECT_STREQ(drivers[i]->source_file, r.source) << drivers[i]->name;
    EXPECT_STREQ(drivers[0]->name, "forgottn");
    EXPECT_STREQ(drivers[88]->name, "ssf2");
    EXPECT_STREQ(drivers[169]->name, "nam1975");
    EXPECT_STREQ(drivers[333]->name, "whhe");
    std::set<std::string> names;
    for (int i = 0; drivers[i]; i++) {
        EXPECT_TRUE(gamedrv_is_listed(drivers[i])) << drivers[i]->name;
        EXPECT_TRUE(names.insert(drivers[i]->name).second) << drivers[i]->name << " listed twice";
    }
}

TEST(GameList, FlagHistogramAndInitialisations) {
    // Every record of the three boards, plus the BIOS record and empty_driver.
    std::map<uint32_t, int> flags;
    flags[driver_neogeo.flags]++;
    flags[empty_driver.flags]++;
    std::map<void (*)(), int> inits;
    int records = 2;
    for (int i = 0; game_records[i]; i++, records++) {
        flags[game_records[i]->flags]++;
        inits[game_records[i]->driver_init]++;
    }
    EXPECT_EQ(records, 363);
    const std::map<uint32_t, int> expected_flags{
        {0, 301}, {ROT270, 10}, {GAMEFLAG_NOT_WORKING, 45}, {ROT270 | GAMEFLAG_NOT_WORKING, 5}, {GAMEFLAG_NOT_LISTED, 2}};
    EXPECT_EQ(flags, expected_flags);
    EXPECT_EQ(inits[init_cps1], 73);
    EXPECT_EQ(inits[init_cps2], 106);
    EXPECT_EQ(inits[init_neogeo] + 1, 137) << "with the BIOS record";
    EXPECT_EQ(inits[init_neogeo_home_edition], 30);
    EXPECT_EQ(inits[init_kof99], 1);
}

TEST(GameList, ParentChainsResolve) {
    for (int i = 0; game_records[i]; i++) {
        const GameDriver *g = game_records[i];
        ASSERT_NE(g->clone_of, nullptr) << g->name;
        if (is_parent(g))
            continue;
        // A clone's parent is a record of the same board that is itself a parent.
        EXPECT_STREQ(g->clone_of->source_file, g->source_file) << g->name;
        EXPECT_TRUE(is_parent(g->clone_of)) << g->name << " -> " << g->clone_of->name;
    }
    EXPECT_EQ(record("nam1975")->clone_of, &driver_neogeo);
    EXPECT_EQ(record("sengokh")->clone_of, record("sengoku"));
    EXPECT_EQ(record("gmahou")->clone_of, record("dimahoo"));
}

TEST(GameList, UnlistedRecordsAndBios) {
    const char *unlisted[] = {"mshvsf", "neogeo", "dimahoo", "ganryu"};
    for (const char *name : unlisted)
        for (int i = 0; drivers[i]; i++)
            EXPECT_STRNE(drivers[i]->name, name);
    ASSERT_NE(record("mshvsf"), nullptr);
    EXPECT_FALSE(gamedrv_is_listed(&driver_neogeo));
    EXPECT_EQ(record("sgoku2he")->drv, &machine_driver_raster);
    EXPECT_EQ(record("mosyougi")->drv, &machine_driver_raster_busy);
    EXPECT_EQ(record("irrmaze")->input_ports, input_ports_irrmaze);
    EXPECT_EQ(record("sf2accp2")->drv, &machine_driver_sf2accp2);
    EXPECT_EQ(record("sf2tj")->input_ports, input_ports_sf2j);
}

// The region sequence of a list and each file's extent inside its region.
TEST(GameList, NeoGeoListsFollowTheBoardLayout) {
    const uint32_t order[] = {REGION_CPU1, REGION_GFX1, REGION_USER1, REGION_CPU2, REGION_SOUND1, REGION_SOUND2,
                              REGION_GFX2};
    int with_list = 0;
    for (int i = 0; game_records[i]; i++) {
        const GameDriver *g = game_records[i];
        if (std::strcmp(g->source_file, "src/drivers/neogeo") != 0 || !g->rom)
            continue;
        with_list++;
        size_t next = 0;
        for (const RomModule *r = rom_first_region(g); r; r = rom_next_region(r)) {
            while (next < std::size(order) && order[next] != r->crc)
                next++;
            ASSERT_LT(next, std::size(order)) << g->name << ": region out of order";
            for (const RomModule *f = rom_first_file(r); f; f = rom_next_file(f)) {
                const uint64_t step = (f->length & ROM_SKIPMASK) ? 2 : 1;
                const uint64_t end = f->offset + (rom_unpack_length(f->length) - 1) * step + 1;
                EXPECT_LE(end, r->length) << g->name << ": " << f->name;
            }
        }
    }
    EXPECT_GT(with_list, 120);
}

TEST(GameList, FactsGiveTheListedSizesAndCrcs) {
    // 2020bb's program and first sprite file, as the facts give them.
    const RomModule *cpu1 = rom_first_region(record("2020bb"));
    ASSERT_NE(cpu1, nullptr);
    ASSERT_EQ(cpu1->crc, uint32_t(REGION_CPU1));
    const RomModule *p1 = rom_first_file(cpu1);
    EXPECT_STREQ(p1->name, "030-p1.bin");
    EXPECT_EQ(rom_unpack_length(p1->length), 0x80000u);
    EXPECT_EQ(p1->crc, 0xd396c9cbu);
}

}  // namespace
