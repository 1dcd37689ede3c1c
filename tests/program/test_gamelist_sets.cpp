// The program with the game list, as a user with sets of the real games runs
// it: sets made here whose files carry the names and sizes the games' lists
// give (their content all zero, so every CRC check warns) get past ROM
// loading and graphics decoding on each board and run their frames; a CPS2
// set loads its opcode-image files when it has them and warns when it lacks
// them; a set whose files are not known is not found and does not start;
// and -listinfo has a ROM row with the size and CRC of every file of every
// set the ROM-set facts give for a game of the list.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

struct ListedFile {
    std::string name;
    size_t size;
    bool dump_known;
};

// Every file the program's list names for the game.
std::vector<ListedFile> listed_files(const ProgramFolder &f, const std::string &game)
{
    const ProgramResult r = f.run(KIZO_PROGRAM, {"-listroms", game});
    std::vector<ListedFile> files;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const size_t bytes = line.find(" bytes  ");
        std::istringstream row(line.substr(0, bytes));
        ListedFile file;
        if (bytes != std::string::npos && row >> file.name >> file.size) {
            file.dump_known = line.substr(bytes + 8) != "NO GOOD DUMP KNOWN";
            files.push_back(file);
        }
    }
    return files;
}

struct SetCase {
    const char *game;
    bool without_opcode_files;  // CPS2: the set lacks the files the list knows no dump of
    const char *line;           // a line of the loader's report
};

class GeneratedSet : public ::testing::TestWithParam<SetCase> {};

TEST_P(GeneratedSet, GetsPastLoadingAndDecodingAndRunsItsFrames)
{
    const SetCase &c = GetParam();
    ProgramFolder f(false);
    const auto files = listed_files(f, c.game);
    ASSERT_FALSE(files.empty()) << c.game;
    const fs::path set = f / "ROMS" / c.game;
    fs::create_directories(set);
    for (const ListedFile &file : files)
        if (file.dump_known || !c.without_opcode_files)
            std::ofstream(set / file.name, std::ios::binary) << std::string(file.size, '\0');
    // Sound on the timed null device: with no sound the sound ROMs are not loaded.
    const ProgramResult r =
        f.run(KIZO_PROGRAM, {c.game, "-soundcard", "2"}, {{"KIZO_FRAMES", "3"}, {"KIZO_SNAPSHOT", "shot.png"}});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, c.line)) << r.out;
    EXPECT_TRUE(contains(r.out, "WARNING: the game might not run correctly.\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "ERROR")) << r.out;
    EXPECT_FALSE(contains(r.out, "Out of memory decoding gfx")) << r.out;
    EXPECT_TRUE(fs::exists(f / "shot.png")) << "no frame was drawn";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, GeneratedSet,
    ::testing::Values(
        // 8-bit and 16-bit program files, four-file graphics banks
        SetCase{"forgottn", false, "lw-02        WRONG CRC (expected: 43e6c5c8 found: 75660aac)\n"},
        // byte-wide graphics files, no samples
        SetCase{"ghouls", false, "ghl26.bin    WRONG CRC"},
        // two graphics files of two lanes each, the serial EEPROM
        SetCase{"pang3", false, "pa3-01m.2c   WRONG CRC"},
        // the QSound board
        SetCase{"dino", false, "cd_q.rom     WRONG CRC"},
        SetCase{"19xx", false, "19xux.03     NO GOOD DUMP KNOWN\n"},
        SetCase{"19xx", true, "19xux.03     NOT FOUND (NO GOOD DUMP KNOWN)\n"},
        SetCase{"nam1975", false, "001-v23.bin  WRONG CRC"}),
    [](const ::testing::TestParamInfo<SetCase> &info) {
        return std::string(info.param.game) + (info.param.without_opcode_files ? "WithoutOpcodeFiles" : "");
    });

// kodb and the Home Editions: the facts know no files of their sets, so
// their lists hold none. The audit finds no such set, and a start stops with
// one line before anything is loaded or decoded.
TEST(ProgramGameList, ASetWhoseFilesAreNotKnownIsNotFoundAndDoesNotStart)
{
    for (const std::string game : {"kodb", "sgoku2he"}) {
        ProgramFolder f(false);
        ProgramResult r = f.run(KIZO_PROGRAM, {"-verifyroms", game});
        EXPECT_EQ(r.exit_code, 1) << game;
        char line[64];
        std::snprintf(line, sizeof line, "romset \"%8s\" not found!\n", game.c_str());
        EXPECT_EQ(r.out, line) << game;

        r = f.run(KIZO_PROGRAM, {game, "-soundcard", "0"}, {{"KIZO_FRAMES", "3"}});
        EXPECT_EQ(r.exit_code, 1) << game;
        EXPECT_EQ(r.out, game + ": the files of this set are not known, the game cannot be run.\n") << game;
    }
}

std::vector<std::vector<std::string>> read_tsv(const fs::path &path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> cells;
        std::istringstream s(line);
        for (std::string cell; std::getline(s, cell, '\t');)
            cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

using RomRow = std::tuple<std::string, unsigned long, std::string>;  // name, size, crc

TEST(ProgramGameList, ListinfoHasARomRowForEveryFileOfEverySetTheFactsGive)
{
    // The set of each game of the list: the facts' own match, else the choice the list made.
    std::map<std::string, std::string> set_of;
    for (const auto &row : read_tsv(fs::path(KIZO_ROMDATA_DIR) / "games.tsv"))
        if (row.size() > 4 && row[4] == "exact name")
            set_of[row[0]] = row[3];
    for (const auto &row : read_tsv(KIZO_GAMELIST_CHOICES))
        if (row.size() > 1 && row[1] != "-")
            set_of[row[0]] = row[1];
    std::map<std::string, std::set<RomRow>> facts;
    for (const auto &row : read_tsv(fs::path(KIZO_ROMDATA_DIR) / "roms.tsv"))
        if (row.size() > 9 && row[9] != "bios_row" && row[8] != "nodump" && row[0] != "set")
            facts[row[0]].emplace(row[3], std::stoul(row[4]), row[5]);

    ProgramFolder f(false);
    const ProgramResult r = f.run(KIZO_PROGRAM, {"-listinfo"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The games' blocks (not the BIOS's) and their ROM rows.
    std::map<std::string, std::set<RomRow>> listed;
    std::string current;
    bool in_game = false;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line == "game (" || line == "resource (")
            in_game = line == "game (";
        if (!in_game)
            continue;
        if (line.rfind("\tname ", 0) == 0)
            listed[current = line.substr(6)];
        if (line.rfind("\trom ( ", 0) != 0)
            continue;
        // The words after "name", "size" and "crc".
        std::map<std::string, std::string> field;
        std::istringstream words(line);
        for (std::string word, previous; words >> word; previous = word)
            if (previous == "name" || previous == "size" || previous == "crc")
                field.emplace(previous, word);
        listed[current].emplace(field["name"], std::stoul(field["size"]), field["crc"]);
    }
    ASSERT_EQ(listed.size(), 334u);
    int checked = 0;
    for (const auto &[game, set] : set_of) {
        if (!listed.count(game))
            continue;
        ASSERT_TRUE(facts.count(set)) << game << ": no facts for " << set;
        for (const RomRow &file : facts[set])
            EXPECT_TRUE(listed[game].count(file)) << game << ": " << std::get<0>(file) << " " << std::get<1>(file)
                                                  << " " << std::get<2>(file);
        checked++;
    }
    EXPECT_EQ(checked, 334 - 31) << "the games the facts give a set for";
}

}  // namespace
