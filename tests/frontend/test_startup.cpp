// The game choice of the start-up: by short name, not for a record that is
// not listed, else by the fuzzy distance of a typed name from a description;
// and the game argument split into folder and name.
#include <gtest/gtest.h>

#include <string>

#include "core/driver.h"
#include "frontend/startup.h"

namespace {

constexpr GameDriver record(const char *name, const char *description, const GameDriver *parent,
                            uint32_t flags = 0)
{
    return GameDriver{.source_file = "tests/frontend", .clone_of = parent, .name = name, .description = description,
                      .year = "2026", .manufacturer = "KIZO tests", .drv = nullptr, .input_ports = nullptr,
                      .driver_init = nullptr, .rom = nullptr, .flags = flags};
}

// A BIOS record and a family that exist without being listed, and three listed games.
constexpr GameDriver bios = record("bios", "Board BIOS", &empty_driver, GAMEFLAG_NOT_LISTED);
constexpr GameDriver hidden = record("hidpar", "Hidden Game", &empty_driver, GAMEFLAG_NOT_WORKING);
constexpr GameDriver hidden_clone = record("hidclone", "Hidden Game (Japan)", &hidden, GAMEFLAG_NOT_WORKING);
constexpr GameDriver alpha = record("alpha", "Alpha Game", &empty_driver);
constexpr GameDriver alphaj = record("alphaj", "Alpha Game (Japan)", &alpha);
constexpr GameDriver beta = record("beta", "Beta Quest", &bios);

}  // namespace

const GameDriver *const drivers[] = {&alpha, &alphaj, &beta, nullptr};
const GameDriver *const game_records[] = {&hidden, &hidden_clone, &alpha, &alphaj, &beta, nullptr};

namespace {

struct ChoiceCase {
    const char *name;
    int game;    // index in drivers, -1 for none
    bool fuzzy;
};

TEST(Startup, AShortNameOfAnUnlistedRecordChoosesNoGameWhereAnyOtherNameFallsBackToTheFuzzyMatch)
{
    static constexpr ChoiceCase cases[] = {
        {"ALPHAJ", 1, false},
        {"hidpar", -1, false},
        {"HidClone", -1, false},
        {"bios", -1, false},
        {"hidden", 1, true},      // no record's name: the closest description (a tie: the working clone)
        {"Quest", 2, true},
    };
    startup_known_records = game_records;
    for (const ChoiceCase &c : cases) {
        bool fuzzy = !c.fuzzy;
        EXPECT_EQ(choose_game(c.name, &fuzzy), c.game) << c.name;
        EXPECT_EQ(fuzzy, c.fuzzy) << c.name;
    }
    // Without the records the program knows, the name is only matched fuzzily.
    startup_known_records = nullptr;
    bool fuzzy = false;
    EXPECT_GE(choose_game("hidpar", &fuzzy), 0);
    EXPECT_TRUE(fuzzy);
}

struct DistanceCase {
    const char *name;
    const char *description;
    int distance;
};

TEST(Startup, FuzzyDistanceCountsSkippedRunsAndUnmatchedLetters)
{
    static constexpr DistanceCase cases[] = {
        {"abc", "a b c", 2},
        {"abc", "xabc", 1},
        {"abc", "ab", 1},
        {"", "anything", 0},
        {"abc", "abcdef", 0},
        {"SF2", "Street Fighter II", 3},
        {"sf", "SF", 0},
        {"a-b", "a_b", 3},
        {"abc", "", 3},
    };
    for (const DistanceCase &c : cases)
        EXPECT_EQ(fuzzy_name_distance(c.name, c.description), c.distance) << c.name << " / " << c.description;
}

struct SplitCase {
    const char *argument;
    const char *path;
    const char *name;
};

TEST(Startup, GameArgumentSplitsAtEitherSeparatorAndDropsTheExtension)
{
    static constexpr SplitCase cases[] = {
        {"roms\\sf2.zip", "roms", "sf2"},
        {"roms/sf2.zip", "roms", "sf2"},
        {"a/b\\c/sf2", "a/b\\c", "sf2"},
        {"sf2", "", "sf2"},
        {"sf2.tar.gz", "", "sf2"},
        {"dir.v2/sf2", "dir.v2", "sf2"},
    };
    for (const SplitCase &c : cases) {
        const GameArgument g = split_game_argument(c.argument);
        EXPECT_EQ(g.path, c.path) << c.argument;
        EXPECT_EQ(g.name, c.name) << c.argument;
    }
    const GameArgument long_one = split_game_argument(std::string(300, 'x').c_str());
    EXPECT_EQ(long_one.name.size(), 255u);
}

}  // namespace
