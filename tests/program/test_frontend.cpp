// The front-end commands run as a user runs them, on the test games: every
// list against its golden output, verification of a folder of sets in each
// state, zipped sets checked from the archive's directory alone, ROM
// identification of files, archives and folders, and the command line's
// option values and DOS-style switches.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <zlib.h>

#include "base/zip_builder.h"
#include "program_run.h"

namespace fs = std::filesystem;

namespace {

// Returns the whole file as bytes in a string. A file that cannot be opened gives an empty string
// and no error, so a missing golden file shows up as a mismatch against the program's output.
std::string read_file(const fs::path &path)
{
    // Binary mode keeps line ends and zero bytes as they are on disk; the CRCs and the
    // byte-for-byte golden comparisons depend on that.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives the zip and CRC helpers the same bytes as read_file. A missing file becomes an empty
// vector, so a caller that indexes the result needs the file to exist.
zipfix::Bytes bytes_of(const fs::path &path)
{
    const std::string s = read_file(path);
    return zipfix::Bytes(s.begin(), s.end());
}

// Eight lower-case hex digits with leading zeros, the form the program's reports are compared
// with: 0x1a2b becomes "00001a2b". The ninth char of the buffer is for the terminating null.
std::string crc_text(uint32_t crc)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08x", crc);
    return text;
}

// Takes a "set/file" name and reads it below KIZO_TESTGAMES_ROMS, not from a test's own ROMS
// folder. The expected CRC therefore stays right after a test has changed, renamed or removed its
// own files.
std::string crc_of_rom(const std::string &set_file)
{
    return crc_text(zipfix::crc_of(bytes_of(fs::path(KIZO_TESTGAMES_ROMS) / set_file)));
}

// A golden file with every "{set/file}" replaced by that test ROM's CRC-32,
// so that the goldens hold when the test programs are rebuilt differently.
std::string golden(const std::string &name)
{
    std::string text = read_file(fs::path(KIZO_GOLDEN) / name);
    // Every '{' in a golden file must open a placeholder that a later '}' closes. For
    // "{tclone/tc_gfx.u3}" the 16 characters between the braces name the ROM, and all 18 are
    // replaced by the 8 digits of its CRC.
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{', open)) {
        const size_t close = text.find('}', open);
        const std::string crc = crc_of_rom(text.substr(open + 1, close - open - 1));
        text.replace(open, close - open + 1, crc);
        // The search goes on behind the inserted digits, since the text has changed length and the
        // old closing position no longer holds.
        open += crc.size();
    }
    return text;
}

// One command line and what it must print. The name becomes part of the googletest name, so it has
// to be unique and made of letters and digits; golden is a file name below KIZO_GOLDEN.
struct ListCase {
    const char *name;
    std::vector<std::string> args;
    const char *golden;
    int exit_code;
};

class FrontendList : public ::testing::TestWithParam<ListCase> {};

// Each case gets a fresh folder, so no settings file of one run can influence the next. Standard
// error is shown only when the exit code is wrong.
TEST_P(FrontendList, PrintsItsGoldenOutput)
{
    const ListCase &c = GetParam();
    ProgramFolder f;
    const ProgramResult r = f.run(KIZO_TESTGAMES, c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << r.err;
    EXPECT_EQ(r.out, golden(c.golden));
}

// Three cases check argument handling rather than a list: with two list commands the later one
// decides, "/listclones" must give the same golden text as "-listclones", and "TCLONE" must find
// the game despite its case. The lambda at the end names the tests by their case instead of by
// index.
INSTANTIATE_TEST_SUITE_P(
    Program, FrontendList,
    ::testing::Values(ListCase{"List", {"-list"}, "list.txt", 0},
                      ListCase{"ListFull", {"-listfull"}, "listfull.txt", 0},
                      ListCase{"LastListCommandWins", {"-list", "-listfull"}, "listfull.txt", 0},
                      ListCase{"ListClones", {"-listclones"}, "listclones.txt", 0},
                      ListCase{"ListClonesTheDosWay", {"/listclones"}, "listclones.txt", 0},
                      ListCase{"ListInfo", {"-listinfo"}, "listinfo.txt", 0},
                      ListCase{"ListCrc", {"-listcrc"}, "listcrc.txt", 0},
                      ListCase{"ListDetails", {"-listdetails"}, "listdetails.txt", 0},
                      ListCase{"ListGames", {"-listgames"}, "listgames.txt", 0},
                      ListCase{"GameListWithoutClones", {"-gamelist", "-noclones"}, "gamelist.txt", 0},
                      ListCase{"ListRomSize", {"-listromsize"}, "listromsize.txt", 0},
                      ListCase{"ListRoms", {"TCLONE", "-listroms"}, "listroms.txt", 0}),
    [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

// A command line with its full expected output written out. The failure messages print args[0] and
// args[1], so a case needs at least two arguments.
struct OutputCase {
    std::vector<std::string> args;
    std::string out;
    int exit_code;
};

TEST(ProgramFrontend, PatternsSortsAndUnknownNamesGiveThePartsLines)
{
    // The names in the "not supported" lines are right-aligned to eight columns. "t*o*" is
    // expected to list tparent, tsignal and tvert, which contain no 'o': what follows the first
    // '*' does not narrow the match. In the "tv*" list the first total counts the matches and the
    // second all six games. listclones.txt is read raw here, so it must hold no placeholder.
    const std::vector<OutputCase> cases = {
        {{"zzz", "-verifyroms"}, "romset \"     zzz\" not supported!\n", 1},
        {{"zzz", "-listroms"}, "Game \"zzz\" not supported!\n", 1},
        {{"tp*", "-verifysamples"}, "sampleset \"     tp*\" not supported!\n", 1},
        {{"tclone", "-listsamples"}, "", 0},
        {{"t?ert", "-listclones"}, "Name:    Clone of:\ntvert    tparent \n", 0},
        // The clones of a parent that matches.
        {{"tparent", "-listclones"}, read_file(fs::path(KIZO_GOLDEN) / "listclones.txt"), 0},
        {{"-sortname", "-noclones", "-listfull"}, "Name:     Description:\ntparent   \"Test Board Parent\"\n", 0},
        {{"-sortdriver", "-listfull", "t*o*"},
         "Name:     Description:\ntaudio    \"Test Board With Audio CPU\"\ntclone    \"Test Board Clone\"\n"
         "tnoopt    \"Test Board Optional ROM Missing\"\ntparent   \"Test Board Parent\"\n"
         "tsignal   \"Test Board Break Signal\"\ntvert     \"Test Board Vertical\"\n",
         0},
        {{"-sortname", "-list", "tv*"},
         "\nKIZO currently supports the following games:\n\ntvert     \n\n"
         "Total ROM sets displayed:    1 - Total ROM sets supported:    6\n",
         0},
        // An option's value is never the pattern.
        {{"-samplerate", "22050", "-fs", "2", "tv*", "-listclones"}, "Name:    Clone of:\ntvert    tparent \n", 0},
        {{"-sourcefile", "tsig*"}, "tsignal  tests/program/testgames.cpp\n", 0},
    };
    ProgramFolder f;
    for (const OutputCase &c : cases) {
        const ProgramResult r = f.run(KIZO_TESTGAMES, c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args[0] << " " << c.args[1];
        EXPECT_EQ(r.out, c.out) << c.args[0] << " " << c.args[1];
    }
}

TEST(ProgramFrontend, WithoutAPatternTheVerifyCommandsShowTheHelp)
{
    ProgramFolder f;
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-verifyroms"}, {"-romident"}, {"-samplerate", "22050"}, {"tparent", "-help"}}) {
        const ProgramResult r = f.run(KIZO_TESTGAMES, args);
        EXPECT_EQ(r.exit_code, 0) << args[0];
        EXPECT_NE(r.out.find("Usage:  KIZO gamename [options]\n"), std::string::npos) << args[0] << ": " << r.out;
    }
}

// ---- verification --------------------------------------------------------------------------------

TEST(ProgramFrontend, AFolderOfGoodCloneOnlyWrongAndMissingSetsVerifiesAsReported)
{
    ProgramFolder f;
    // taudio's own ROM holds other bytes; tnoopt's own optional ROM was never made.
    const std::string expected_crc = crc_of_rom("taudio/ta_snd.u4");
    // The copy is changed and written back, and is kept because its CRC appears as the found
    // checksum in the expected lines below.
    zipfix::Bytes wrong = bytes_of(f / "ROMS/taudio/ta_snd.u4");
    // Flipping one byte leaves the length at 4096, so the audit has to report a checksum error and
    // not a wrong size.
    wrong[0] ^= 0xff;
    ASSERT_TRUE(zipfix::write_file((f / "ROMS/taudio/ta_snd.u4").string(), wrong));

    // Exit code 2 means that sets were found but at least one is bad; a set that is not found at
    // all gives 1, as the end of this test shows.
    ProgramResult r = f.run(KIZO_TESTGAMES, {"t*", "-vset"});
    EXPECT_EQ(r.exit_code, 2);
    // The brackets name the parent of a clone. tnoopt matches "t*" too, but gets no line and is
    // not among the 5 sets counted.
    EXPECT_EQ(r.out, "romset tparent is good\n"
                     "romset tclone [tparent] is good\n"
                     "romset tvert [tparent] is good\n"
                     "taudio  : ta_snd.u4       4096 bytes " + expected_crc + " INCORRECT CHECKSUM: " +
                         crc_text(zipfix::crc_of(wrong)) + "\n"
                     "romset taudio [tparent] is bad\n"
                     "romset tsignal [tparent] is good\n"
                     "5 romsets found, 4 were OK.\n");
    // Progress runs over all six matching games, including the unreported tnoopt: 100 * n / 6 cut
    // to a whole number gives 16, 33, 50, 66, 83 and 100.
    EXPECT_EQ(r.err, "16%\r33%\r50%\r66%\r83%\r100%\r") << "progress on standard error";

    // Only the bad set is reported by -verifyroms; -verifysets drops the details.
    r = f.run(KIZO_TESTGAMES, {"t*", "-verifyroms"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "taudio  : ta_snd.u4       4096 bytes " + expected_crc + " INCORRECT CHECKSUM: " +
                         crc_text(zipfix::crc_of(wrong)) + "\nromset taudio [tparent] is bad\n5 romsets found, 4 were OK.\n");
    r = f.run(KIZO_TESTGAMES, {"taudio", "-verifysets"});
    EXPECT_EQ(r.out, "romset taudio [tparent] is bad\n1 romsets found, 0 were OK.\n");

    // The missing folder affects the two sets differently. tparent has no file left and is "not
    // found" with exit code 1. tclone still has its own tc_gfx.u3, so it counts as found but bad,
    // with the two files it shares with the parent listed under its own name.
    fs::remove_all(f / "ROMS/tparent");
    r = f.run(KIZO_TESTGAMES, {"tparent", "-verifyroms"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "romset \" tparent\" not found!\n");
    r = f.run(KIZO_TESTGAMES, {"tclone", "-verifyroms"});
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "tclone  : tp_p.u1        32768 bytes " + crc_of_rom("tparent/tp_p.u1") + " NOT FOUND\n"
                     "tclone  : tp_p.u2        32768 bytes " + crc_of_rom("tparent/tp_p.u2") + " NOT FOUND\n"
                     "romset tclone [tparent] is bad\n1 romsets found, 0 were OK.\n");
}

TEST(ProgramFrontend, AZippedSetIsVerifiedFromTheArchiveDirectoryWithoutUnpacking)
{
    ProgramFolder f;
    // The members' packed data is noise: only a reader that unpacked them
    // could tell. The directory holds the right names, sizes and CRCs.
    std::vector<zipfix::Member> members;
    // The real files are read for their sizes and CRCs, so this loop has to come before the folder
    // is removed.
    for (const char *name : {"tp_p.u1", "tp_p.u2", "tp_gfx.u3"}) {
        const zipfix::Bytes data = bytes_of(f / "ROMS/tparent" / name);
        // Method 8 is deflate, so a reader that wanted the contents would have to inflate 64 bytes
        // of noise.
        members.push_back({.name = name, .data = data, .method = 8, .crc = zipfix::crc_of(data),
                           .uncompressed_size = uint32_t(data.size()), .packed = zipfix::noise(64)});
    }
    // If the folder stayed, its good files could satisfy the audit and the result would say
    // nothing about the archive.
    fs::remove_all(f / "ROMS/tparent");
    ASSERT_TRUE(zipfix::write_file((f / "ROMS/tparent.zip").string(), zipfix::build(members)));

    ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent", "-verifyroms"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    EXPECT_EQ(r.out, "1 romsets found, 1 were OK.\n");
    // Loading does unpack them, and fails.
    r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "1"}});
    // This failure also proves that the noise really is unreadable, and so that the audit above
    // passed without unpacking.
    EXPECT_EQ(r.exit_code, 1);
}

TEST(ProgramFrontend, ZipMembersNamedDifferentlyAreFoundByTheirCrc)
{
    ProgramFolder f;
    std::vector<zipfix::Member> members;
    int n = 0;
    for (const char *name : {"tp_p.u1", "tp_p.u2", "tp_gfx.u3"}) {
        const zipfix::Bytes data = bytes_of(f / "ROMS/tparent" / name);
        // The members become renamed0.bin to renamed2.bin, so a search by name finds nothing and
        // only the contents can tie them to the set. Method 0 stores them uncompressed, which lets
        // the loader read them.
        members.push_back({.name = "renamed" + std::to_string(n++) + ".bin", .data = data, .method = 0});
    }
    fs::remove_all(f / "ROMS/tparent");
    ASSERT_TRUE(zipfix::write_file((f / "ROMS/tparent.zip").string(), zipfix::build(members)));
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "1"}});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    // Exit code 0 alone would not be enough, because a game whose optional file is missing also
    // runs and exits with 0.
    EXPECT_EQ(r.out.find("NOT FOUND"), std::string::npos) << r.out;
}

TEST(ProgramFrontend, FilesLooseInARomPathEntryAreNoSetForTheAuditOrTheLoader)
{
    ProgramFolder f;
    for (const char *name : {"tp_p.u1", "tp_p.u2", "tp_gfx.u3"})
        fs::rename(f / "ROMS/tparent" / name, f / "ROMS" / name);
    // fs::remove deletes a folder only when it is empty and throws otherwise, so this relies on
    // the loop having moved out all the set's files.
    fs::remove(f / "ROMS/tparent");
    ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent", "-verifyroms"});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "romset \" tparent\" not found!\n");
    r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "1"}});
    EXPECT_EQ(r.exit_code, 1) << "the loader does not find them either";

    // With the set's folder present but empty, the audit names every file.
    fs::create_directory(f / "ROMS/tparent");
    // Compare tclone without its parent's files, which gets 2: there a file of its own remained,
    // here none does.
    r = f.run(KIZO_TESTGAMES, {"tparent", "-verifyroms"});
    EXPECT_EQ(r.exit_code, 1) << "all of a parent's files missing counts as not found";
}

TEST(ProgramFrontend, AFileNamedByItsCrcIsFoundByTheAuditAsByTheLoader)
{
    ProgramFolder f;
    const std::string crc = crc_of_rom("tparent/tp_gfx.u3");
    // The new name is the eight hex digits alone, without an extension, and the file stays inside
    // its set's folder.
    fs::rename(f / "ROMS/tparent/tp_gfx.u3", f / "ROMS/tparent" / crc);
    ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent", "-verifyroms"});
    EXPECT_EQ(r.exit_code, 0) << r.out;
    r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "1"}});
    EXPECT_EQ(r.exit_code, 0) << r.out;
}

// ---- identification ---------------------------------------------------------------------------------

TEST(ProgramFrontend, RomidentNamesEveryGameOfAKnownFileAndSkipsNestedFolders)
{
    ProgramFolder f(true);
    fs::create_directories(f / "scan/nested");
    // The prefixes a_ to e_ put the files in the order in which the report is expected to list
    // them.
    fs::copy_file(f / "ROMS/tclone/tc_gfx.u3", f / "scan/a_known.bin");
    // Both noise files are unknown, but 4096 is a power of two and 3000 is not; the first must
    // give NO MATCH and the second NOT A ROM.
    ASSERT_TRUE(zipfix::write_file((f / "scan/b_unknown.bin").string(), zipfix::noise(4096)));
    ASSERT_TRUE(zipfix::write_file((f / "scan/c_odd.bin").string(), zipfix::noise(3000)));
    // An empty file gets no line at all, neither here nor as the member "empty" of the archive
    // below.
    ASSERT_TRUE(zipfix::write_file((f / "scan/d_empty.bin").string(), {}));
    // The scan of the folder must leave this file out, while naming it directly further down
    // identifies it.
    fs::copy_file(f / "ROMS/tparent/tp_gfx.u3", f / "scan/nested/deep.bin");
    // Members are reported under their own names, so the expected output has "snd.bin" and no
    // mention of e_set.zip.
    std::vector<zipfix::Member> members = {{.name = "snd.bin", .data = bytes_of(f / "ROMS/taudio/ta_snd.u4")},
                                           {.name = "empty", .data = {}}};
    ASSERT_TRUE(zipfix::write_file((f / "scan/e_set.zip").string(), zipfix::build(members)));

    ProgramResult r = f.run(KIZO_TESTGAMES, {"-romident", "scan"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "a_known.bin  = tc_gfx.u3     Test Board Clone\n"
                     "b_unknown.bin NO MATCH\n"
                     "c_odd.bin    NOT A ROM\n"
                     "snd.bin      = ta_snd.u4     Test Board With Audio CPU\n");

    // Five games share this ROM and each gets a row, with the file's name on the first only.
    // tclone is absent because it has its own tc_gfx.u3.
    r = f.run(KIZO_TESTGAMES, {"-romident", "scan/nested/deep.bin"});
    EXPECT_EQ(r.out, "deep.bin     = tp_gfx.u3     Test Board Parent\n"
                     "             = tp_gfx.u3     Test Board Optional ROM Missing\n"
                     "             = tp_gfx.u3     Test Board Vertical\n"
                     "             = tp_gfx.u3     Test Board With Audio CPU\n"
                     "             = tp_gfx.u3     Test Board Break Signal\n");

    r = f.run(KIZO_TESTGAMES, {"-romident", "missing.bin"});
    EXPECT_EQ(r.out, "missing.bin: No such file or directory\n");
}

// The verdict is in the text alone, padded to ten columns; the exit code is 0 even for UNKNOWN and
// ERROR, so a caller has to read the output.
TEST(ProgramFrontend, IsknownSumsUpAFolderInOneLine)
{
    ProgramFolder f;
    const fs::path all = f / "all", some = f / "some";
    fs::create_directories(all);
    fs::copy_file(f / "ROMS/tparent/tp_p.u1", all / "one");
    fs::copy_file(f / "ROMS/tparent/tp_p.u2", all / "two");
    // Copying a folder with the default options creates the target and copies the files directly
    // in it, so "some" starts with the same two known files and then gets an unknown one.
    fs::copy(all, some);
    ASSERT_TRUE(zipfix::write_file((some / "three").string(), zipfix::noise(4096)));
    ASSERT_TRUE(zipfix::write_file((f / "other").string(), zipfix::noise(1024)));
    // A known file after an unknown one makes the folder part known too.
    const fs::path late = f / "late";
    fs::create_directories(late);
    ASSERT_TRUE(zipfix::write_file((late / "a_other").string(), zipfix::noise(4096)));
    fs::copy_file(f / "ROMS/tparent/tp_p.u1", late / "b_known");

    // An absolute path begins with '/': it stays a path.
    const std::vector<OutputCase> cases = {
        {{"-isknown", all.string()}, "KNOWN     " + all.string() + "\n", 0},
        {{"-isknown", "some"}, "PARTKNOWN some\n", 0},
        {{"-isknown", "late"}, "PARTKNOWN late\n", 0},
        {{"-isknown", "other"}, "UNKNOWN   other\n", 0},
        // The error line of the examination is not quieted.
        {{"-isknown", "nothing"}, "nothing: No such file or directory\nERROR     nothing\n", 0},
    };
    // The runs share one folder, so all the files and folders must be in place before the first of
    // them.
    for (const OutputCase &c : cases) {
        const ProgramResult r = f.run(KIZO_TESTGAMES, c.args);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.args[1];
        EXPECT_EQ(r.out, c.out) << c.args[1];
    }
}

// ---- the command line --------------------------------------------------------------------------------

TEST(ProgramFrontend, AnOptionValueIsNeverTheGame)
{
    ProgramFolder f;
    // The first argument without a dash is 22050. It belongs to -sr and must be passed over for
    // tclone to be taken as the game.
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"-sr", "22050", "tclone"}, {{"KIZO_FRAMES", "1"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    // The settings file carries the name of the game that ran, so its presence shows which one was
    // chosen.
    EXPECT_TRUE(fs::exists(f / "CFG/tclone.cfg")) << r.out;
}

}  // namespace
