// The game list and its records: counts per board, flags and initialisations,
// parent chains, the BIOS parent, and the ROM lists the build made from the
// ROM-set facts (regions in the board's order, files inside their regions).
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "drivers/gamelist.h"
#include "video/cps1_config.h"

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
    EXPECT_EQ(inits[init_neogeo], 136) << "and the BIOS record's";
    EXPECT_EQ(driver_neogeo.driver_init, init_neogeo);
    EXPECT_STREQ(driver_neogeo.source_file, "src/drivers/neogeo");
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
    // The CPS2 lists by control family, listed or not.
    EXPECT_EQ(record("ssf2tb")->input_ports, input_ports_ssf2);
    EXPECT_EQ(record("cybotsj")->input_ports, input_ports_cybots);
    EXPECT_EQ(record("spf2xj")->input_ports, input_ports_19xx);
    EXPECT_EQ(record("dimahoo")->input_ports, input_ports_sgemf);
    EXPECT_EQ(record("puzloop2")->input_ports, input_ports_gwing);
    for (int i = 0; game_records[i]; i++)
        EXPECT_NE(game_records[i]->input_ports, nullptr) << game_records[i]->name;
}

// What each board needs of a list: its regions in their order and the
// lengths the board code reads them at.
struct BoardLayout {
    const char *source;
    std::vector<uint32_t> order;
    bool (*lengths_fit)(uint32_t region, uint32_t length);
};

const BoardLayout board_layouts[] = {
    {"src/drivers/cps1",
     {REGION_CPU1, REGION_GFX1, REGION_GFX2, REGION_CPU2, REGION_USER1, REGION_SOUND1},
     [](uint32_t region, uint32_t length) {
         switch (region) {
         case REGION_CPU1: return length == 0x200000;
         case REGION_GFX1: return length >= 0x200000 && length <= 0x800000 && length % 0x100000 == 0;
         case REGION_GFX2: case REGION_USER1: return length == 0x8000;
         case REGION_CPU2: return length == 0x18000 || length == 0x28000 || length == 0x50000;
         default: return length >= 0x20000 && length <= 0x400000;
         }
     }},
    {"src/drivers/cps2",
     {REGION_CPU1, REGION_USER1, REGION_GFX1, REGION_CPU2, REGION_SOUND1},
     [](uint32_t region, uint32_t length) {
         switch (region) {
         case REGION_CPU1: case REGION_USER1: return length == 0x400000;
         // Whole blocks for the graphics unshuffle.
         case REGION_GFX1: return length >= 0x800000 && length <= 0x2000000 && length % 0x200000 == 0;
         case REGION_CPU2: return length == 0x50000;
         default: return length == 0x400000 || length == 0x800000;
         }
     }},
    {"src/drivers/neogeo",
     {REGION_CPU1, REGION_GFX1, REGION_USER1, REGION_CPU2, REGION_SOUND1, REGION_SOUND2, REGION_GFX2, REGION_USER2},
     [](uint32_t region, uint32_t length) {
         switch (region) {
         // The first megabyte and whole banks of the program window.
         case REGION_CPU1: return length >= 0x100000 && length <= 0x900000 && length % 0x100000 == 0;
         case REGION_GFX1: case REGION_CPU2: return length == 0x40000;
         case REGION_USER1: return length == 0x20000;
         case REGION_USER2: return length == 0x100000;
         default: return length > 0;
         }
     }},
};

// The byte just past a chunk: its groups, each followed by the skip.
uint64_t chunk_end(const RomModule *chunk, uint32_t flags)
{
    const uint64_t group = ((flags & ROM_GROUPMASK) >> 12) + 1, skip = (flags & ROM_SKIPMASK) >> 16;
    const uint64_t groups = rom_unpack_length(chunk->length) / group;
    return chunk->offset + groups * group + (groups - 1) * skip;
}

TEST(GameList, EveryListFollowsItsBoardsLayout) {
    std::map<std::string, int> lists;
    for (int i = 0; game_records[i]; i++) {
        const GameDriver *g = game_records[i];
        if (!rom_first_region(g))
            continue;
        const BoardLayout *board = nullptr;
        for (const BoardLayout &b : board_layouts)
            if (std::strcmp(b.source, g->source_file) == 0)
                board = &b;
        ASSERT_NE(board, nullptr) << g->name;
        lists[board->source]++;
        size_t next = 0;
        for (const RomModule *r = rom_first_region(g); r; r = rom_next_region(r)) {
            while (next < board->order.size() && board->order[next] != r->crc)
                next++;
            ASSERT_LT(next, board->order.size()) << g->name << ": region 0x" << std::hex << r->crc << " out of order";
            EXPECT_TRUE(board->lengths_fit(r->crc, r->length))
                << g->name << ": region 0x" << std::hex << r->crc << " of 0x" << r->length << " bytes";
            for (const RomModule *f = rom_first_file(r); f; f = rom_next_file(f))
                for (const RomModule *c = rom_first_chunk(f); c; c = rom_next_chunk(c)) {
                    const uint32_t flags = (c->length & ROM_INHERITFLAGS) ? f->length : c->length;
                    EXPECT_LE(chunk_end(c, flags), r->length) << g->name << ": " << f->name;
                }
        }
    }
    // Every CPS1 game but kodb, every CPS2 record but puzloop2, every
    // Neo-Geo game but the Home Editions: the sets the facts give.
    EXPECT_EQ(lists["src/drivers/cps1"], 87);
    EXPECT_EQ(lists["src/drivers/cps2"], 105);
    EXPECT_EQ(lists["src/drivers/neogeo"], 137);
}

// Their lists hold no file, and are no null lists: the audit then finds no
// set, where a null list would be a board without ROMs and pass it.
TEST(GameList, RecordsWithoutASetOfTheirOwnHaveAListThatHoldsNoFile) {
    std::set<std::string> without;
    for (int i = 0; game_records[i]; i++) {
        ASSERT_NE(game_records[i]->rom, nullptr) << game_records[i]->name;
        if (count_roms(game_records[i]->rom) == 0)
            without.insert(game_records[i]->name);
    }
    std::set<std::string> expected{"kodb", "puzloop2"};
    for (int i = 0; game_records[i]; i++)
        if (game_records[i]->driver_init == init_neogeo_home_edition)
            expected.insert(game_records[i]->name);
    EXPECT_EQ(expected.size(), 32u);
    EXPECT_EQ(without, expected);
}

// A CPS1 game without a row of its own would run on the CPS2 row.
TEST(GameList, EveryCps1GameHasItsOwnConfigurationRow) {
    int cps1 = 0;
    for (int i = 0; game_records[i]; i++) {
        const GameDriver *g = game_records[i];
        if (std::strcmp(g->source_file, "src/drivers/cps1") != 0)
            continue;
        cps1++;
        const CPS1Config *row = cps1_config_lookup(g->name);
        ASSERT_NE(row, nullptr) << g->name;
        EXPECT_STREQ(row->name, g->name);
    }
    EXPECT_EQ(cps1, 88);
}

// The opcode image: a file beside each program file of the first 2 MB, named
// with an 'x' before the dot, at the same place, with no known dump.
TEST(GameList, Cps2OpcodeImageFilesFollowTheProgramFiles) {
    for (int i = 0; game_records[i]; i++) {
        const GameDriver *g = game_records[i];
        if (std::strcmp(g->source_file, "src/drivers/cps2") != 0 || !rom_first_region(g))
            continue;
        const RomModule *program = rom_first_region(g), *opcodes = rom_next_region(program);
        ASSERT_EQ(opcodes->crc, uint32_t(REGION_USER1)) << g->name;
        const RomModule *x = rom_first_file(opcodes);
        for (const RomModule *p = rom_first_file(program); p && p->offset < 0x200000; p = rom_next_file(p)) {
            ASSERT_NE(x, nullptr) << g->name << ": none beside " << p->name;
            const std::string name = p->name;
            const size_t dot = name.rfind('.');
            ASSERT_NE(dot, std::string::npos) << name;
            const std::string expected = name.substr(0, dot) + "x" + name.substr(dot);
            EXPECT_EQ(x->name, expected) << g->name;
            EXPECT_EQ(x->offset, p->offset) << x->name;
            EXPECT_EQ(x->length, p->length) << x->name;
            EXPECT_EQ(x->crc, 0u) << x->name;
            x = rom_next_file(x);
        }
        EXPECT_EQ(x, nullptr) << g->name << ": " << x->name << " beside no program file";
    }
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

// A description names the game only: the notes on a set's state that some
// of the facts' descriptions end in ("[Bootleg]") are no part of it.
TEST(GameList, DescriptionsNameTheGameWithoutStatusNotes) {
    for (int i = 0; game_records[i]; i++)
        EXPECT_EQ(std::strchr(game_records[i]->description, '['), nullptr) << game_records[i]->name;
    EXPECT_STREQ(record("ssf2tb")->description, "Super Street Fighter II - the tournament battle (931119 etc)");
    EXPECT_STREQ(record("sf2rb")->description, "Street Fighter II' - champion edition (Hack - Rainbow set 1)");
    EXPECT_STREQ(record("garoup")->description, "Garou - mark of the wolves (prototype)");
}

// The delta-T samples of sets whose file names leave the sound bank open
// ("004-v3.bin"): the second Neo-Geo listing names them by bank ("004-v21"),
// and they are loaded into REGION_SOUND2, the rest into REGION_SOUND1.
TEST(GameList, NeoGeoSoundFilesGoToTheBankTheOtherListingNames) {
    struct File { const char *name; uint32_t offset, crc; };
    struct Region { uint32_t type, length; std::vector<File> files; };
    const std::map<std::string, std::vector<Region>> sound{
        {"mahretsu", {{REGION_SOUND1, 0x100000, {{"004-v1.bin", 0, 0xb2fb2153}, {"004-v2.bin", 0x80000, 0x8503317b}}},
                      {REGION_SOUND2, 0x180000, {{"004-v3.bin", 0, 0x4999fb27}, {"004-v4.bin", 0x80000, 0x776fa2a2},
                                                 {"004-v5.bin", 0x100000, 0xb3e7eeea}}}}},
        {"joyjoy", {{REGION_SOUND1, 0x80000, {{"021-v1.bin", 0, 0x66c1e5c4}}},
                    {REGION_SOUND2, 0x80000, {{"021-v2.bin", 0, 0x8ed20a86}}}}},
    };
    for (const auto &[game, regions] : sound) {
        const GameDriver *g = record(game.c_str());
        ASSERT_NE(g, nullptr) << game;
        std::vector<Region> got;
        for (const RomModule *r = rom_first_region(g); r; r = rom_next_region(r)) {
            if (r->crc != REGION_SOUND1 && r->crc != REGION_SOUND2)
                continue;
            got.push_back({r->crc, r->length, {}});
            for (const RomModule *f = rom_first_file(r); f; f = rom_next_file(f))
                got.back().files.push_back({f->name, f->offset, f->crc});
        }
        ASSERT_EQ(got.size(), regions.size()) << game;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].type, regions[i].type) << game;
            EXPECT_EQ(got[i].length, regions[i].length) << game << " region 0x" << std::hex << got[i].type;
            ASSERT_EQ(got[i].files.size(), regions[i].files.size()) << game << " region 0x" << std::hex << got[i].type;
            for (size_t n = 0; n < got[i].files.size(); n++) {
                EXPECT_STREQ(got[i].files[n].name, regions[i].files[n].name) << game;
                EXPECT_EQ(got[i].files[n].offset, regions[i].files[n].offset) << regions[i].files[n].name;
                EXPECT_EQ(got[i].files[n].crc, regions[i].files[n].crc) << regions[i].files[n].name;
            }
        }
    }
    // Sixteen lists in all have delta-T samples by either listing's bank names.
    int with_delta_t = 0;
    for (int i = 0; game_records[i]; i++)
        for (const RomModule *r = rom_first_region(game_records[i]); r; r = rom_next_region(r))
            with_delta_t += r->crc == REGION_SOUND2;
    EXPECT_EQ(with_delta_t, 16);
}

}  // namespace
