// The UI strings and the language file: which lines translate which text,
// the section and comment rules, CR LF files, and the built-in fallback.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/fileio.h"
#include "frontend/ui_strings.h"

namespace {

// A language file held in memory, opened as the file layer opens a plain file.
class LanguageFile {
public:
    explicit LanguageFile(const std::string &contents) : text_(contents)
    {
        // The stream reads straight from the bytes of text_, so the string must stay unchanged and
        // alive until the stream is closed. The length leaves out the terminating null, so a file
        // without a final line end stops right at its last character.
        handle_.file = fmemopen(text_.data(), text_.size(), "r");
        handle_.type = PLAIN_FILE;
    }
    ~LanguageFile() { std::fclose(handle_.file); }
    // A copy would share the FILE pointer and close it twice, and its stream would still read the
    // first object's string.
    LanguageFile(const LanguageFile &) = delete;
    LanguageFile &operator=(const LanguageFile &) = delete;
    FakeFileHandle *handle() { return &handle_; }

private:
    std::string text_;
    FakeFileHandle handle_{};
};

// Keeps a language loaded for one scope. The file is closed when the constructor returns, so the
// checks that follow see only what uisting_init kept; the destructor then unloads it for the next
// user.
struct Loaded {
    Loaded(const std::string &contents)
    {
        LanguageFile f(contents);
        EXPECT_EQ(uisting_init(f.handle()), 0);
    }
    ~Loaded() { uisting_shutdown(); }
};

TEST(UiStrings, BuiltInTableHasEveryIndexAndTheMarkerCharacters)
{
    for (int i = 0; i < UI_STRING_COUNT; i++)
        ASSERT_NE(ui_default_strings[i], nullptr) << i;
    EXPECT_EQ(ui_default_strings[UI_STRING_COUNT], nullptr);
    EXPECT_STREQ(ui_getstring(16), "Sound");
    EXPECT_STREQ(ui_getstring(17), "sound");
    EXPECT_STREQ(ui_getstring(131), "One match found - added to list");
    const char markers[] = {0x11, 0x10, 0x18, 0x19, 0x1a, 0x1b};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(std::string(ui_getstring(32 + i)), std::string(1, markers[i])) << 32 + i;
    // Valid indices run from 0 to 131; one step outside at either end gives an empty string, not a
    // null pointer.
    EXPECT_STREQ(ui_getstring(-1), "");
    EXPECT_STREQ(ui_getstring(132), "");
}

struct TranslationCase {
    const char *name;
    const char *file;
    int index;
    const char *expected;
};

TEST(UiStrings, LanguageFileRules)
{
    // A translation is a pair of lines, the built-in text and then its replacement. Where a rule
    // rejects the pair, the expected value is the built-in text, "Cheat" for 59. In "unknown line
    // skipped alone", dropping two lines instead of one would swallow "Cheat" and leave "Truco"
    // without a partner.
    static constexpr TranslationCase cases[] = {
        {"pair", "[Strings]\nCheat\nTruco\n", 59, "Truco"},
        {"case kept apart", "[Strings]\nsound\nson\n", 16, "Sound"},
        {"case kept apart, the other", "[Strings]\nsound\nson\n", 17, "son"},
        {"CR LF lines", "[Strings]\r\nCheat\r\nTruco\r\n", 59, "Truco"},
        {"CR LF section header", "[Strings]\r\nSound\r\nTon\r\n", 16, "Ton"},
        {"empty translation keeps its line end", "[Strings]\nCheat\n\n", 59, "\n"},
        {"later duplicate wins", "[Strings]\nCheat\nA\nCheat\nB\n", 59, "B"},
        {"blank before the bracket", "[Strings ]\nCheat\nTruco\n", 59, "Cheat"},
        {"other section", "[Other]\nCheat\nTruco\n", 59, "Cheat"},
        {"no section yet", "Cheat\nTruco\n", 59, "Cheat"},
        {"comment line", "[Strings]\n;Cheat\nCheat\nTruco\n", 59, "Truco"},
        {"unknown line skipped alone", "[Strings]\nNo such text\nCheat\nTruco\n", 59, "Truco"},
        {"section switches back", "[Strings]\n[LangInfo]\nCheat\nTruco\n", 59, "Cheat"},
        {"last line without line end", "[Strings]\nCheat\nTruco", 59, "Truco"},
        {"text with a blank at its end differs", "[Strings]\nCheat \nTruco\n", 59, "Cheat"},
    };
    for (const TranslationCase &c : cases) {
        // Unloaded at the end of each pass, so "Truco" from one case cannot show up in a later one
        // that expects "Cheat".
        Loaded l(c.file);
        EXPECT_STREQ(ui_getstring(c.index), c.expected) << c.name;
    }
}

TEST(UiStrings, LangInfoIsReadAndShutdownRestoresTheBuiltInTexts)
{
    {
        // Mixes LF and CR LF ends, and puts a key that no check reads, Colour, before [Strings] to
        // show that the later section is still reached.
        Loaded l("; a comment\n[LangInfo]\nVersion=3\nLanguage=Espanol\r\nAuthor=Someone Else\nFont=none\n"
                 "Colour=red\n[Strings]\nReset Game\nReiniciar\n");
        EXPECT_EQ(ui_language_info.version, 3u);
        EXPECT_STREQ(ui_language_info.name, "Espanol");
        EXPECT_STREQ(ui_language_info.author, "Someone Else");
        EXPECT_STREQ(ui_language_info.font, "none");
        EXPECT_STREQ(ui_getstring(57), "Reiniciar");
    }
    EXPECT_STREQ(ui_getstring(57), "Reset Game");
    EXPECT_EQ(uisting_init(nullptr), 0);
    EXPECT_EQ(ui_language_info.version, 0u) << "a new init empties the record";
    EXPECT_STREQ(ui_getstring(57), "Reset Game");
}

TEST(UiStrings, ALineLongerThanTheReadSizeIsTakenInPieces)
{
    // 254 characters and the line end do not fit one read of 255 bytes: the
    // rest ("Cheat") is read as a line of its own and translated.
    const std::string filler(254, 'x');
    // The length is exact: with 253 fillers the first read would also take the "C", and the
    // remaining "heat" would match no text.
    Loaded l("[Strings]\n" + filler + "Cheat\nTruco\n");
    EXPECT_STREQ(ui_getstring(59), "Truco");
}

}  // namespace
