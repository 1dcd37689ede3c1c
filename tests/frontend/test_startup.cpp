// The game choice of the start-up: the fuzzy distance of a typed name from a
// description, and the game argument split into folder and name.
#include <gtest/gtest.h>

#include <string>

#include "frontend/startup.h"

namespace {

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
