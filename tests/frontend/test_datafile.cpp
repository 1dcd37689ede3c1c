// The history and information databases over files written here: the index
// keeps every known name of a key line, texts fall back to the parent, are
// cut at a whole word and are found whatever the case of tags and names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "core/driver.h"
#include "frontend/config.h"
#include "frontend/datafile.h"
#include "frontend/info.h"

namespace fs = std::filesystem;

namespace {

const GameDriver parent = {"src/drivers/cps1", &empty_driver, "sgame", "S Game", "1991", "Maker", nullptr,
                           nullptr, nullptr, nullptr, 0};
// The second field points at parent; through it a text missing for the clone is taken from the
// parent's entry.
const GameDriver sclone = {"src/drivers/cps1", &parent, "sgamej", "S Game (Japan)", "1991", "Maker", nullptr,
                          nullptr, nullptr, nullptr, 0};
const GameDriver other = {"src/drivers/cps1", &empty_driver, "other", "Other", "1992", "Maker", nullptr,
                          nullptr, nullptr, nullptr, 0};
const GameDriver lonely = {"src/drivers/cps1", &empty_driver, "lonely", "Lonely", "1992", "Maker", nullptr,
                           nullptr, nullptr, nullptr, 0};

// the clone is named first; a text before any key line belongs to nobody.
const char history_text[] =
    "$bio\r\n\r\nstray text of no entry\r\n\r\n"
    "$INFO=SGameJ,sgame,unknown,\r\n"
    "$BIO\r\n\r\n"
    "S Game (c) 1991 Maker.\r\nA game, with = signs\tand tabs.\r\n\r\n"
    "- TRIVIA -\r\n\r\n"
    "$end\r\n\r\n"
    "$info=other\n$bio\n\nOther game.\n\n$end\n\n"
    "$info=lonely\n$kizo\n\nOnly information.\n\n$end\n";

// This names sgame alone, so information shown for sgamej must have come through its parent.
const char info_text[] = "$info=sgame\n$kizo\n\nInfo of S.\n\n$end\n";

class DataFolder : public ::testing::Test {
protected:
    // Binary mode keeps the mix of \r\n and \n as written, so offsets in the files equal positions
    // in the strings above.
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place and therefore needs a writable string.
        std::string tmpl = (fs::temp_directory_path() / "kizo-datafile-XXXXXX").string();
        root_ = mkdtemp(tmpl.data());
        history_ = (root_ / "history.dat").string();
        info_ = (root_ / "kizoinfo.dat").string();
        std::ofstream(history_, std::ios::binary) << history_text;
        std::ofstream(info_, std::ios::binary) << info_text;
    }
    void TearDown() override { fs::remove_all(root_); }

    // The text under the tag for one game of the history file.
    std::string text(const GameDriver *g, const char *tag, int size, int *result)
    {
        FakeFileHandle *f = osd_fopen(nullptr, history_.c_str(), OSD_FILETYPE_HISTORY, 0);
        EXPECT_NE(f, nullptr);
        std::vector<DataIndexEntry> index;
        datafile_build_index(f, index);
        // The x filling makes characters beyond the written text visible in a comparison, and the
        // zero in front makes an untouched buffer read as empty. The size must be at least 1.
        std::vector<char> buffer(size_t(size), 'x');
        buffer[0] = 0;
        *result = datafile_load_text(f, index, g, tag, buffer.data(), size);
        osd_fclose(f);
        return buffer.data();
    }

    fs::path root_;
    std::string history_, info_;
};

}  // namespace

// The name unknown has no driver here, so the key line that lists it adds two entries, not three.
// The null pointer closes the list.
const GameDriver *const drivers[] = {&parent, &sclone, &other, &lonely, nullptr};

TEST_F(DataFolder, TheIndexKeepsEveryKnownNameOfAKeyLine)
{
    FakeFileHandle *f = osd_fopen(nullptr, history_.c_str(), OSD_FILETYPE_HISTORY, 0);
    ASSERT_NE(f, nullptr);
    std::vector<DataIndexEntry> index;
    EXPECT_EQ(datafile_build_index(f, index), 4);
    osd_fclose(f);
    ASSERT_EQ(index.size(), 4u);
    EXPECT_EQ(index[0].driver, &sclone);
    EXPECT_EQ(index[1].driver, &parent) << "a parent named after its clone";
    EXPECT_EQ(index[2].driver, &other);
    EXPECT_EQ(index[3].driver, &lonely);
    const std::string file(history_text);
    // An offset points at the name inside the key line, not at the line's start: 34 characters of
    // stray text and six of $INFO= put SGameJ at 40 and sgame at 47.
    EXPECT_EQ(index[0].offset, long(file.find("SGameJ")));
    EXPECT_EQ(index[1].offset, long(file.find("sgame,unknown")));
}

TEST_F(DataFolder, TheTextRunsToTheNextTagAfterAnEmptyLine)
{
    int result = -1;
    // A single line end or a tab becomes a space, and an empty line becomes \n. The first \n comes
    // from the empty line under $BIO.
    EXPECT_EQ(text(&parent, "$bio", 1000, &result),
              "\nS Game (c) 1991 Maker. A game, with = signs and tabs. \n- TRIVIA - \n");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(text(&sclone, "$bio", 1000, &result), text(&parent, "$bio", 1000, &result));

    // Cut at a whole word, the terminator inside the buffer.
    EXPECT_EQ(text(&parent, "$bio", 25, &result), "\nS Game (c) 1991 Maker. ");
    // Up to "1991 " the text takes 17 characters and "Maker. " adds 7. These 24 and the terminator
    // fit in 25 bytes; in 24 the terminator has no room, so the whole word goes.
    EXPECT_EQ(text(&parent, "$bio", 24, &result), "\nS Game (c) 1991 ") << "a word that would fill the buffer";

    EXPECT_EQ(text(&lonely, "$bio", 1000, &result), "");
    EXPECT_EQ(result, 1) << "the entry has information only";
}

TEST_F(DataFolder, HistoryThenInformationWithTheParentsForAClone)
{
    // load_driver_history and write_game_record take no path, so both globals must be set before
    // the calls.
    historyfile = history_.c_str();
    kizoinfofile = info_.c_str();
    char buffer[1000];
    EXPECT_EQ(load_driver_history(&sclone, buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer),
              "\nS Game (c) 1991 Maker. A game, with = signs and tabs. \n- TRIVIA - \n\nInfo of S. \n");
    // The $kizo text of lonely stands in the history file, where information is not looked for.
    // The result is 1 and the clone's text left in the buffer is cleared.
    EXPECT_EQ(load_driver_history(&lonely, buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer), "");
    // One of the two texts is enough for a result of 0.
    EXPECT_EQ(load_driver_history(&other, buffer, sizeof buffer), 0);
    EXPECT_EQ(std::string(buffer), "\nOther game. \n");

    // The listing quotes the text after the identity lines.
    char *listing = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&listing, &size);
    write_game_record(out, &other);
    // Closing the stream brings listing and size up to date, so it must come before they are read.
    std::fclose(out);
    const std::string record(listing, size);
    std::free(listing);
    // Line ends in the text are written as a backslash and an n, which keeps the quoted field on
    // one line.
    EXPECT_NE(record.find("\tmanufacturer \"Maker\"\n\thistory \"\\nOther game. \\n\"\n\t"), std::string::npos)
        << record;
}
