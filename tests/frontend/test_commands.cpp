// The command line of the front end: the 8-character wildcard match, the
// game argument past option values, the DOS-style '/' switches that are
// rewritten in place while paths are left alone, and a description as the
// lists show it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/driver.h"
#include "frontend/frontend.h"

// The program of this test lists one game, whose description names a region.
const GameDriver world = {"src/drivers/cps1", &empty_driver, "world", "World Game (World)", "1990", "Maker",
                          nullptr, nullptr, nullptr, nullptr, 0};
// The null pointer ends the list.
const GameDriver *const drivers[] = {&world, nullptr};

namespace {

struct WildcardCase {
    const char *pattern;
    const char *name;
    bool matches;
};

TEST(Commands, WildcardMatchesOnEightCharacters)
{
    // Case is ignored, and an empty pattern matches any name. A '?' also matches past the end of
    // the name, so "sf?" takes "sf". A '*' accepts all that follows, so the "ce" in "*ce" is not
    // compared. The last two names differ only in their ninth character, which is not looked at.
    static constexpr WildcardCase cases[] = {
        {"sf*", "sf2", true},         {"sf*", "sf2ce", true},      {"sf?", "sf2", true},
        {"sf?", "sf", true},          {"sf2", "sf2ce", false},     {"sf2", "SF2", true},
        {"", "anything", true},       {"*", "", true},             {"s?2*", "sf2ce", true},
        {"s?2*", "sfx", false},       {"ffight", "ffightu", false}, {"12345678x", "12345678y", true},
        {"sf2ce", "sf2", false},      {"*ce", "sf2", true},
    };
    // As with strcmp, 0 means a match.
    for (const WildcardCase &c : cases)
        EXPECT_EQ(wildcard_compare(c.pattern, c.name) == 0, c.matches) << c.pattern << " / " << c.name;
}

// argv as the program gets it: writable strings.
struct Args {
    explicit Args(std::vector<std::string> words) : words_(std::move(words))
    {
        // The pointers lead into words_, so they are taken once it is complete; adding or moving a
        // string later could leave them dangling.
        for (std::string &w : words_)
            argv_.push_back(w.data());
    }
    int argc() { return int(argv_.size()); }
    char **argv() { return argv_.data(); }
    std::vector<std::string> words_;
    std::vector<char *> argv_;
};

TEST(Commands, TheGameArgumentIsNoOptionValue)
{
    // The values "22050", "my.dat" and "90" belong to the options before them, while "-noclones"
    // takes none. "sf2" is the first word left over, and "ffight" after it is not used.
    Args a({"kizo", "-sr", "22050", "-noclones", "-cf", "my.dat", "-224x288_h", "90", "sf2", "ffight"});
    EXPECT_STREQ(frontend_game_argument(a.argc(), a.argv()), "sf2");
    // "take" is the value of -record, so no word is left to be a game.
    Args b({"kizo", "-record", "take", "-log"});
    EXPECT_EQ(frontend_game_argument(b.argc(), b.argv()), nullptr);
    Args c({"kizo", "-cheat", "sf2"});
    EXPECT_STREQ(frontend_game_argument(c.argc(), c.argv()), "sf2") << "a switch takes no value";
}

TEST(Commands, ASlashSwitchIsRewrittenInPlaceButAPathIsNot)
{
    // "/h" becomes "-h", which prints the usage and returns 0 without a game being started.
    Args a({"kizo", "/sr", "22050", "/tmp", "/no/such/path", "/noclones", "/h"});
    testing::internal::CaptureStdout();
    EXPECT_EQ(frontend_command(a.argc(), a.argv()), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Usage:  KIZO gamename [options]"), std::string::npos);
    // argv points into words_, so a switch rewritten in place shows up here.
    EXPECT_EQ(a.words_[1], "-sr");
    EXPECT_EQ(a.words_[3], "/tmp") << "an existing folder";
    EXPECT_EQ(a.words_[4], "/no/such/path");
    EXPECT_EQ(a.words_[5], "-noclones");
    EXPECT_EQ(a.words_[6], "-h");
}

struct ListingCase {
    std::vector<std::string> args;
    const char *out;
};

TEST(Commands, ADescriptionIsListedCutBeforeItsParenthesisWithOneSpace)
{
    // Only -noclones cuts the description: "World Game (World)" loses the parenthesis and the
    // space before it.
    const ListingCase cases[] = {
        {{"kizo", "-listfull"}, "Name:     Description:\nworld     \"World Game (World)\"\n"},
        {{"kizo", "-listfull", "-noclones"}, "Name:     Description:\nworld     \"World Game\"\n"},
    };
    for (const ListingCase &c : cases) {
        // Args holds its own copy of the words, so the command may rewrite them without touching
        // the table.
        Args a(c.args);
        testing::internal::CaptureStdout();
        EXPECT_EQ(frontend_command(a.argc(), a.argv()), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out) << c.args.back();
    }
}

}  // namespace
