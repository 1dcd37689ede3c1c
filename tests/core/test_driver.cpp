// Game, board and machine records.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "core/driver.h"

namespace {

TEST(BoardRecords, CpuListEndsAtFirstTypeZeroEntryOrAfterEight)
{
    // Value initialisation zeroes every cpu_type, so the first entry already ends the list.
    BoardSpec none{};
    EXPECT_EQ(boardspec_cpu_count(none), 0);

    BoardSpec two{};
    two.cpu[0].cpu_type = 2;
    // Flag bits are masked off before the comparison with zero: 0x8001 is type 1 and counts. Entry
    // 2 stays zero and ends the list at 2.
    two.cpu[1].cpu_type = 0x8001;
    two.cpu[3].cpu_type = 1;  // after the end: never looked at
    EXPECT_EQ(boardspec_cpu_count(two), 2);

    BoardSpec eight{};
    // With no zero entry left, the array size of eight is what stops the count.
    for (auto &c : eight.cpu)
        c.cpu_type = 1;
    EXPECT_EQ(boardspec_cpu_count(eight), 8);

    // A type word made only of flag bits ends the list too.
    BoardSpec flags_only{};
    flags_only.cpu[0].cpu_type = CPU_AUDIO_CPU;
    EXPECT_EQ(boardspec_cpu_count(flags_only), 0);
}

TEST(BoardRecords, FlagBitsDoNotChangeTheCpuType)
{
    BoardCpu audio{};
    audio.cpu_type = 0x8001;
    BoardCpu ports{};
    // 0xc001 carries both flags over type 1. The type is read through boardcpu_type(), while the
    // flags are tested on the raw word.
    ports.cpu_type = 0xc001;
    EXPECT_EQ(boardcpu_type(audio), 1u);
    EXPECT_EQ(boardcpu_type(ports), 1u);
    EXPECT_TRUE(ports.cpu_type & CPU_AUDIO_CPU);
    EXPECT_TRUE(ports.cpu_type & CPU_16BIT_PORT);
}

TEST(GameRecords, ParentChainsEndAtEmptyDriver)
{
    // The records link to each other by address: clone, parent, neogeo, empty_driver. Only the
    // last has a null clone_of, which ends the walk below.
    static const GameDriver neogeo = {"src/drivers/neogeo", &empty_driver, "neogeo", "Neo-Geo BIOS", "1990",
                                      "SNK", nullptr, nullptr, nullptr, nullptr, GAMEFLAG_NOT_LISTED};
    static const GameDriver parent = {"src/drivers/neogeo", &neogeo, "game", "A Game", "1991",
                                      "SNK", nullptr, nullptr, nullptr, nullptr, ROT0};
    static const GameDriver clone = {"src/drivers/neogeo", &parent, "gamea", "A Game (set 2)", "1991",
                                     "SNK", nullptr, nullptr, nullptr, nullptr, ROT0};
    const char *names[4] = {};
    int n = 0;
    for (const GameDriver *g = &clone; g; g = g->clone_of)
        names[n++] = g->name;
    // Stops here on a wrong length, since the unfilled slots of names would be null.
    ASSERT_EQ(n, 4);
    EXPECT_STREQ(names[1], "game");
    EXPECT_STREQ(names[2], "neogeo");
    EXPECT_STREQ(names[3], "");
    EXPECT_EQ(empty_driver.clone_of, nullptr);
    EXPECT_STREQ(empty_driver.source_file, "src/driver");
    EXPECT_FALSE(gamedrv_is_listed(&empty_driver));
    // The flag keeps the BIOS set out of the listing although it remains a valid parent.
    EXPECT_FALSE(gamedrv_is_listed(&neogeo));
    EXPECT_TRUE(gamedrv_is_listed(&parent));
}

TEST(MachineRecord, PointsAtStaticStorageFromTheStart)
{
    // An assertion that stops the test, because the loop below dereferences the pointer.
    ASSERT_NE(Machine, nullptr);
    for (const MemoryRegion &r : Machine->memory_region)
        EXPECT_EQ(r.base, nullptr);
}

}  // namespace
