// High scores over a Z80's memory map: the database sections and their range
// lines, the markers planted at a reset, the load once the game has set its
// table up, the ".hi" file of two ranges, and the runs that keep no scores.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "base/hiscore_gate.h"
#include "base/options.h"
#include "core/memory_machine.h"
#include "frontend/hiscore.h"
#include "support/capture.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

// GoogleTest finds this by argument-dependent lookup, so it has to stay outside the unnamed
// namespace, beside the type. The cpu is printed before std::hex takes effect, the other fields
// after it.
void PrintTo(const HiscoreRange &r, std::ostream *os)
{
    *os << "{" << r.cpu << ", " << std::hex << r.address << ", " << r.length << ", " << r.start_value << ", "
        << r.end_value << "}";
}

namespace {

using Bytes = std::vector<uint8_t>;

class Hiscore : public ::testing::Test {
protected:
    MemoryMachine machine;
    TempWorkDir dir;
    MapBuilder<MemReadRow> read_map{mem_read_flags(8)};
    MapBuilder<MemWriteRow> write_map{mem_write_flags(8)};

    void SetUp() override
    {
        // All paths in these tests are relative. Without the temporary folder they would create
        // and remove files wherever the test was started, so the set-up stops here.
        ASSERT_FALSE(dir.path().empty());
        fs::create_directory("HI");
        hidir = "HI";
        // Both ranges of the sf2 section, at c000 and c100, lie in this RAM, so what the tests and
        // the score code write there can be read back.
        read_map.add({0x0000, 0x7fff, MAP_ROM}).add({0xc000, 0xcfff, MAP_RAM});
        write_map.add({0x0000, 0x7fff, MAP_ROM}).add({0xc000, 0xcfff, MAP_RAM});
        machine.add_cpu(CPU_Z80, 0x10000, read_map.done(), write_map.done());
        ASSERT_NE(machine.build(), 0);
    }
    void TearDown() override
    {
        // This also runs after tests that closed the scores themselves or only called
        // hiscore_init. It comes before the flags are cleared, so that a run stopped early under a
        // recording or a cheat is still closed as such.
        hiscore_close();
        cheat_was_used = 0;
        run_options.record = run_options.playback = nullptr;
    }

    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // hiscore_init reads it.
    static void database(const std::string &text) { std::ofstream("hiscore.dat", std::ios::binary) << text; }
    // A missing file reads as no bytes, just like an empty one; tests that must tell them apart
    // ask fs::exists.
    static Bytes file(const char *path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    static void poke(int address, const Bytes &bytes)
    {
        for (size_t i = 0; i < bytes.size(); i++)
            cpunum_write_byte(0, offs_t(address + int(i)), bytes[i]);
    }
    static Bytes peek(int address, int length)
    {
        Bytes b;
        for (int i = 0; i < length; i++)
            b.push_back(uint8_t(cpunum_read_byte(0, offs_t(address + i))));
        return b;
    }
    // What the game's own start-up writes: its default table, whose first and
    // last bytes are the values the database expects.
    static void game_sets_up_table()
    {
        poke(0xc000, {0x00, 0x11, 0x22, 0xff});
        poke(0xc100, {0x12, 0x77, 0x34});
    }
};

// A range line gives cpu, address, length, first value and last value, all but the cpu shown here
// in hex. The sf2 ranges hold 4 and 3 bytes, so its .hi file has 7. The ffight section in front
// must be passed over.
constexpr const char *TWO_RANGES = "ffight:\n0:c800:2:00:00\n\nsf2:\n0:c000:4:00:ff\n0:C100:3:12:34\n";

TEST_F(Hiscore, TwoRangesRoundTripThroughTheHiFileByteForByte)
{
    database(TWO_RANGES);
    hiscore_init("sf2");
    ASSERT_EQ(hiscore_ranges().size(), 2u);
    // Opening plants the complement of the expected value in the first and last byte of each
    // range: 00 gives ff, 12 gives ed, 34 gives cb. Cleared RAM already holds 00, the first value
    // at c000, so without markers it could pass for a table the game has set up.
    hiscore_open();
    EXPECT_EQ(peek(0xc000, 4), (Bytes{0xff, 0, 0, 0x00})) << "complements of 00 and ff";
    EXPECT_EQ(peek(0xc100, 3), (Bytes{0xed, 0, 0xcb}));

    game_sets_up_table();
    // There is no .hi file yet, so nothing is loaded, but the table is now known to be set up.
    // Without this call the close below would save nothing.
    hiscore_update();
    // The player's scores, then the end of the run.
    poke(0xc001, {0xa1, 0xa2});
    poke(0xc101, {0xb1});
    hiscore_close();
    // The file is the bytes of the ranges in database order, with no header or gap between them.
    EXPECT_EQ(file("HI/sf2.hi"), (Bytes{0x00, 0xa1, 0xa2, 0xff, 0x12, 0xb1, 0x34}));

    // The next run starts from cleared RAM; the game sets its defaults up
    // again, and the saved table replaces them.
    poke(0xc000, Bytes(4, 0));
    poke(0xc100, Bytes(3, 0));
    hiscore_init("sf2");
    hiscore_open();
    // The markers are still in place at this point, so the saved scores have to wait.
    hiscore_update();
    EXPECT_EQ(peek(0xc001, 2), (Bytes{0, 0})) << "nothing is loaded before the table is set up";
    game_sets_up_table();
    hiscore_update();
    EXPECT_EQ(peek(0xc000, 4), (Bytes{0x00, 0xa1, 0xa2, 0xff}));
    EXPECT_EQ(peek(0xc100, 3), (Bytes{0x12, 0xb1, 0x34}));
}

TEST_F(Hiscore, ATableNeverSetUpIsNeitherLoadedNorSaved)
{
    database(TWO_RANGES);
    // The explicit length is needed because the data begins with a zero byte, at which a plain C
    // string would end.
    std::ofstream("HI/sf2.hi", std::ios::binary) << std::string("\x00\xa1\xa2\xff\x12\xb1\x34", 7);
    hiscore_init("sf2");
    hiscore_open();
    // Only the first range and the second's first byte are right.
    poke(0xc000, {0x00, 0x11, 0x22, 0xff});
    // The last byte, c102, still holds its marker cb instead of 34. One wrong byte out of four is
    // enough to hold back the load of both ranges.
    poke(0xc100, {0x12});
    // The check is repeated at each update, so several frames show that waiting does not end in a
    // load.
    for (int frame = 0; frame < 3; frame++)
        hiscore_update();
    EXPECT_EQ(peek(0xc001, 2), (Bytes{0x11, 0x22}));
    // Scores unlike those in the file make a wrong save visible.
    poke(0xc001, {0x99, 0x99});
    hiscore_close();
    EXPECT_EQ(file("HI/sf2.hi"), (Bytes{0x00, 0xa1, 0xa2, 0xff, 0x12, 0xb1, 0x34})) << "the file is untouched";
}

TEST_F(Hiscore, AShortHiFileLeavesMemoryAsTheGameSetItUp)
{
    database(TWO_RANGES);
    // Five bytes would fill the first range and one byte of the second. The length is checked
    // before memory is touched, so the first range is not loaded either.
    std::ofstream("HI/sf2.hi", std::ios::binary) << std::string("\x00\xa1\xa2\xff\x12", 5);
    hiscore_init("sf2");
    hiscore_open();
    game_sets_up_table();
    // The capture starts after init and open, so the message is shown to come from the update that
    // would have loaded the table.
    ErrorLogCapture log;
    hiscore_update();
    EXPECT_EQ(peek(0xc000, 4), (Bytes{0x00, 0x11, 0x22, 0xff}));
    EXPECT_EQ(peek(0xc100, 3), (Bytes{0x12, 0x77, 0x34}));
    EXPECT_EQ(log.text(), "sf2.hi holds 5 bytes, its ranges 7: high scores not loaded\n");
}

TEST_F(Hiscore, AHiFileOfAnotherLengthIsNeitherLoadedNorOverwritten)
{
    struct Case {
        const char *name;
        uint64_t length;   // the first bytes are a saved table
        const char *logged;
    };
    // The last length is 2^32 + 7, which cut to 32 bits would be 7, exactly what the ranges hold.
    // It passes only if the length is compared in 64 bits.
    const Case cases[] = {
        {"short", 5, "sf2.hi holds 5 bytes, its ranges 7: high scores not loaded\n"},
        {"long", 8, "sf2.hi holds 8 bytes, its ranges 7: high scores not loaded\n"},
        {"4 GiB too long", (uint64_t(1) << 32) + 7, "sf2.hi holds 4294967303 bytes, its ranges 7: high scores not loaded\n"},
    };
    const std::string saved("\x00\xa1\xa2\xff\x12\xb1\x34\x99", 8);
    database(TWO_RANGES);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream("HI/sf2.hi", std::ios::binary) << saved.substr(0, std::min<size_t>(c.length, saved.size()));
        // The first two files already have their length and stay as they are; the third grows from
        // 8 bytes, reading as zeros beyond them.
        fs::resize_file("HI/sf2.hi", c.length);   // a sparse file: no disk space taken
        hiscore_init("sf2");
        hiscore_open();
        game_sets_up_table();
        ErrorLogCapture log;
        hiscore_update();
        EXPECT_EQ(peek(0xc000, 4), (Bytes{0x00, 0x11, 0x22, 0xff})) << "not loaded";
        EXPECT_EQ(peek(0xc100, 3), (Bytes{0x12, 0x77, 0x34}));
        EXPECT_EQ(log.text(), c.logged);
        // A save would put 55 into the second byte of the file, where a1 stands.
        poke(0xc001, {0x55});
        hiscore_close();
        EXPECT_EQ(fs::file_size("HI/sf2.hi"), c.length) << "kept as it was";
        // At most 8 bytes are read back, so the 4 GiB case does not load its whole file.
        Bytes head(std::min<size_t>(c.length, saved.size()));
        std::ifstream("HI/sf2.hi", std::ios::binary).read(reinterpret_cast<char *>(head.data()), std::streamsize(head.size()));
        EXPECT_EQ(head, Bytes(saved.begin(), saved.begin() + std::ptrdiff_t(head.size())));
        fs::remove("HI/sf2.hi");
    }
}

// A save that fails (a full disk) keeps the old file and says so on the
// console; a missing folder and a file kept because it was not loaded are
// no failure to tell.
TEST_F(Hiscore, AFailedSaveKeepsTheOldFileAndIsToldOnTheConsole)
{
    struct Case {
        const char *name;
        std::string old;        // the .hi file before the run; empty: none
        bool folder;            // the HI folder exists
        // Writes are counted from 1, so 2 lets the first one through and fails the next.
        int failing_write;      // 0: none fails
        bool told;
    };
    const std::string table("\x00\xa1\xa2\xff\x12\xb1\x34", 7);
    // In the second case part of the table is already written when the failure comes, so the old
    // file survives only if the new bytes do not go straight into it. The last case has 2 bytes
    // where 7 are due: it is not loaded, and the close keeps it without a message.
    const Case cases[] = {
        {"full disk", table, true, 1, true},
        {"full disk at the second range", table, true, 2, true},
        {"no folder", "", false, 1, false},
        {"not loaded, so kept", table.substr(0, 2), true, 1, false},
    };
    database(TWO_RANGES);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("HI");
        if (c.folder)
            fs::create_directory("HI");
        if (!c.old.empty())
            std::ofstream("HI/sf2.hi", std::ios::binary) << c.old;
        hiscore_init("sf2");
        hiscore_open();
        game_sets_up_table();
        hiscore_update();
        // The table in memory now differs from the old file, so a save that went through would be
        // noticed.
        poke(0xc001, {0x55});
        // The failure is armed just before the close and disarmed right after it, so it hits the
        // writes of the save and none of the test's later steps.
        osd_fail_write_at(c.failing_write);
        testing::internal::CaptureStdout();
        hiscore_close();
        const std::string console = testing::internal::GetCapturedStdout();
        osd_fail_write_at(0);
        EXPECT_EQ(console, c.told ? "The high scores could not be saved to sf2.hi\n" : "");
        if (!c.old.empty()) {
            EXPECT_EQ(file("HI/sf2.hi"), Bytes(c.old.begin(), c.old.end())) << "the old file stays";
        }
        if (c.folder) {
            std::vector<std::string> entries;
            for (const auto &e : fs::directory_iterator("HI"))
                entries.push_back(e.path().filename().string());
            // A failed save must leave no partly written file behind under another name.
            EXPECT_EQ(entries, c.old.empty() ? std::vector<std::string>{} : std::vector<std::string>{"sf2.hi"});
        }
    }
    fs::create_directory("HI");
}

TEST_F(Hiscore, RangesOverTheBoardsWorkRamKeepNoScoresAndSaySo)
{
    // Fifty-one lines of the whole address space: 3.3 MB of ".hi" file before.
    std::string text = "sf2:\n";
    // Each line is valid alone, since ffff bytes from 0 end at fffe. Two of them make 131070
    // bytes, already over the limit of 65536, and all 51 make 3342285.
    for (int i = 0; i < 51; i++)
        text += "0:0:ffff:00:00\n";
    database(text);
    ErrorLogCapture log;
    hiscore_init("sf2");
    // The whole section is dropped, not just the lines beyond the limit.
    EXPECT_TRUE(hiscore_ranges().empty());
    EXPECT_EQ(log.text(), "hiscore.dat: the ranges of sf2 hold more than 65536 bytes; high scores are not kept\n");
    hiscore_open();
    hiscore_update();
    hiscore_close();
    EXPECT_FALSE(fs::exists("HI/sf2.hi"));
}

TEST_F(Hiscore, RecordingPlaybackOrACheatKeepTheHiFileAway)
{
    // This handle is never opened; a pointer to it in run_options is enough to mark a recording or
    // a playback.
    FakeFileHandle inp{};
    struct Case {
        const char *name;
        void (*set)(FakeFileHandle *);
    };
    const Case cases[] = {
        {"record", [](FakeFileHandle *h) { run_options.record = h; }},
        {"playback", [](FakeFileHandle *h) { run_options.playback = h; }},
        {"cheat", [](FakeFileHandle *) { cheat_was_used = 1; }},
    };
    database(TWO_RANGES);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream("HI/sf2.hi", std::ios::binary) << std::string("\x00\xa1\xa2\xff\x12\xb1\x34", 7);
        // The flag is set before hiscore_init and stays until after the close, so it covers the
        // load as well as the save.
        c.set(&inp);
        hiscore_init("sf2");
        hiscore_open();
        game_sets_up_table();
        hiscore_update();
        EXPECT_EQ(peek(0xc001, 2), (Bytes{0x11, 0x22})) << "not loaded";
        // With the old file gone, any file found after the close could only come from a save.
        fs::remove("HI/sf2.hi");
        hiscore_close();
        EXPECT_FALSE(fs::exists("HI/sf2.hi")) << "not saved";
        // Each case must stand on its own flag, so the others are cleared before the next one.
        run_options.record = run_options.playback = nullptr;
        cheat_was_used = 0;
    }
}

struct SectionCase {
    const char *name;
    const char *game;
    std::string text;
    std::vector<HiscoreRange> ranges;
};


// An empty list means that no ranges are kept. One bad line drops the good ones too: fffe plus 4
// is 10002, past the 10000 bytes of the address space, and the range at c000 goes with it. Two
// ranges of 8000 make exactly 10000 and are kept; one byte more loses all three, even though it
// overlaps the second. For sf2 the line sf2j: does not count, as the colon must follow the name
// directly.
const SectionCase SECTIONS[] = {
    {"blank_line_ends_the_section", "sf2", "sf2:\n0:c000:4:00:ff\n\n0:c100:3:12:34\n", {{0, 0xc000, 4, 0, 0xff}}},
    {"next_name_line_ends_the_section", "sf2", "sf2:\n0:c000:4:00:ff\nsf2j:\n0:c100:3:12:34\n",
     {{0, 0xc000, 4, 0, 0xff}}},
    {"name_lines_in_a_row_share_ranges", "sf2j", "sf2:\nsf2j:\nsf2ua:\n0:c000:4:00:ff\n", {{0, 0xc000, 4, 0, 0xff}}},
    {"name_needs_its_colon", "sf2", "sf2j:\n0:c000:4:00:ff\n", {}},
    {"missing_fields_read_zero", "sf2", "sf2:\n0:c0A0:4\r\n", {{0, 0xc0a0, 4, 0, 0}}},
    {"long_line_is_one_entry", "sf2", "sf2:\n0:c000:4:00:ff" + std::string(33, ' ') + "0:c300:2:00:00\n",
     {{0, 0xc000, 4, 0, 0xff}}},
    {"range_past_the_address_space", "sf2", "sf2:\n0:c000:4:00:ff\n0:fffe:4:00:00\n", {}},
    {"range_of_a_missing_cpu", "sf2", "sf2:\n1:c000:4:00:ff\n", {}},
    {"empty_range", "sf2", "sf2:\n0:c000:0:00:ff\n", {}},
    {"ranges_of_64_kib", "sf2", "sf2:\n0:0000:8000:00:00\n0:8000:8000:00:00\n",
     {{0, 0, 0x8000, 0, 0}, {0, 0x8000, 0x8000, 0, 0}}},
    {"ranges_over_64_kib", "sf2", "sf2:\n0:0000:8000:00:00\n0:8000:8000:00:00\n0:c000:1:00:00\n", {}},
};

// Deriving from Hiscore gives each case a fresh folder and a machine with one CPU, against which
// the range of cpu 1 is refused.
class HiscoreSection : public Hiscore, public ::testing::WithParamInterface<SectionCase> {};

TEST_P(HiscoreSection, ReadsTheRangesOfTheGame)
{
    const SectionCase &c = GetParam();
    database(c.text);
    // Init alone reads and checks the section, so no marker is planted and no .hi file is needed.
    hiscore_init(c.game);
    EXPECT_EQ(hiscore_ranges(), c.ranges);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Hiscore, HiscoreSection, ::testing::ValuesIn(SECTIONS),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
