// The file layer over folders, archives and ".zif" folders built in a fresh
// folder per test: lookup order, handle kinds, the per-type names, the stat
// cache and the loading line.
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/fileio.h"
#include "base/hiscore_gate.h"
#include "base/options.h"
#include "base/unzip.h"
#include "osd/headless/null_platform.h"
#include "support/capture.h"
#include "support/ordinary_user.h"
#include "zip_builder.h"

using namespace zipfix;
namespace fs = std::filesystem;

namespace {

// A limit on the size of the files this process writes, as a full disk sets
// one: over it a write fails with EFBIG, SIGXFSZ being ignored while the
// object lives. Lifted, and the signal's handling given back, at its end.
class FileSizeLimit {
public:
    FileSizeLimit()
    {
        struct sigaction ignore{};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &saved_);
        getrlimit(RLIMIT_FSIZE, &unlimited_);
    }
    ~FileSizeLimit()
    {
        lift();
        sigaction(SIGXFSZ, &saved_, nullptr);
    }
    bool set(rlim_t bytes)
    {
        rlimit limit = unlimited_;
        limit.rlim_cur = bytes;
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    bool lift() { return setrlimit(RLIMIT_FSIZE, &unlimited_) == 0; }

private:
    struct sigaction saved_{};
    rlimit unlimited_{};
};

class FileLayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        saved_cwd_ = fs::current_path();
        fs::current_path(dir.path());
        roms_a = dir / "a";
        roms_b = dir / "ROMS";
        // Two ROM path entries in every test, so the stat cache has the same
        // size whichever test runs first.
        decompose_rom_sample_path((roms_a + ";" + roms_b).c_str(), (roms_a + ";;" + (dir / "SAMPLES")).c_str());
        romdir = nullptr;
        null_platform_reset();
    }

    void TearDown() override
    {
        zip_cache_clear();
        romdir = nullptr;
        run_options.record = run_options.playback = nullptr;
        cheat_was_used = 0;
        fs::current_path(saved_cwd_);
    }

    static void put(const std::string &path, const Bytes &bytes)
    {
        const fs::path parent = fs::path(path).parent_path();
        if (!parent.empty())
            fs::create_directories(parent);
        ASSERT_TRUE(write_file(path, bytes)) << path;
    }

    static Bytes contents(FakeFileHandle *f)
    {
        Bytes out(size_t(osd_fsize(f)));
        out.resize(size_t(osd_fread(f, out.data(), int(out.size()))));
        return out;
    }

    static std::string file_text(const std::string &path)
    {
        FILE *f = std::fopen(path.c_str(), "rb");
        if (!f)
            return "<missing>";
        std::string s;
        for (int c; (c = std::fgetc(f)) != EOF;)
            s += char(c);
        std::fclose(f);
        return s;
    }

    TempDir dir;
    std::string roms_a, roms_b;
    ErrorLogCapture log;

private:
    fs::path saved_cwd_;
};

// ---- ROM lookup order ------------------------------------------------------------

enum Form { A_DIR, A_DIR_WITHOUT_FILE, A_ZIP, A_ZIF, B_DIR, B_ZIP, B_ZIF, NONE };

struct OrderCase {
    const char *label;
    std::vector<Form> present;
    Form expected;
};

class RomOrder : public FileLayer, public ::testing::WithParamInterface<OrderCase> {
protected:
    // The file in each form holds the form's own number, so the test sees
    // which one was opened.
    void make(Form form)
    {
        const Bytes data = text("form " + std::to_string(form));
        switch (form) {
        case A_DIR: put(roms_a + "/set/file.bin", data); break;
        case A_DIR_WITHOUT_FILE: put(roms_a + "/set/other.bin", data); break;
        case A_ZIP: put(roms_a + "/set.zip", build({{.name = "file.bin", .data = data}})); break;
        case A_ZIF: put(roms_a + "/set.zif/file.bin", data); break;
        case B_DIR: put(roms_b + "/set/file.bin", data); break;
        case B_ZIP: put(roms_b + "/set.zip", build({{.name = "file.bin", .data = data}})); break;
        case B_ZIF: put(roms_b + "/set.zif/file.bin", data); break;
        case NONE: break;
        }
    }
};

TEST_P(RomOrder, EntryByEntryFolderThenArchiveThenZif)
{
    const OrderCase &c = GetParam();
    for (Form f : c.present)
        make(f);

    FakeFileHandle *f = osd_fopen("set", "file.bin", OSD_FILETYPE_ROM, 0);
    if (c.expected == NONE) {
        EXPECT_EQ(f, nullptr);
        return;
    }
    ASSERT_NE(f, nullptr);
    const Bytes expected = text("form " + std::to_string(c.expected));
    const bool zipped = c.expected == A_ZIP || c.expected == B_ZIP;
    EXPECT_EQ(f->type, zipped ? ZIPPED_FILE : RAM_FILE);
    EXPECT_EQ(contents(f), expected);
    // Folder and archive handles give the same checksum for the same data.
    EXPECT_EQ(osd_fcrc(f), crc_of(expected));
    EXPECT_EQ(osd_fsize(f), int(expected.size()));
    osd_fclose(f);
}

INSTANTIATE_TEST_SUITE_P(
    FileLayer, RomOrder,
    ::testing::Values(OrderCase{"FolderFirst", {A_DIR, A_ZIP, A_ZIF, B_DIR}, A_DIR},
                      OrderCase{"ArchiveBeforeZif", {A_ZIP, A_ZIF, B_DIR}, A_ZIP},
                      OrderCase{"ZifBeforeTheNextEntry", {A_ZIF, B_DIR, B_ZIP}, A_ZIF},
                      OrderCase{"FolderWithoutTheFileGoesOnToTheArchive", {A_DIR_WITHOUT_FILE, A_ZIP}, A_ZIP},
                      OrderCase{"FolderWithoutTheFileGoesOnToTheNextEntry", {A_DIR_WITHOUT_FILE, B_ZIF}, B_ZIF},
                      OrderCase{"SecondEntryArchive", {B_ZIP}, B_ZIP},
                      OrderCase{"NotFound", {A_DIR_WITHOUT_FILE}, NONE}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(FileLayer, DefaultPathFindsSetsHereBeforeRomsInAnyCase)
{
    // The set names are this test's own: the stat cache outlives the test.
    const std::string tag = fs::path(dir.path()).filename().string().substr(11);
    const std::string here = "h" + tag, there = "t" + tag;
    put(here + ".zip", build({{.name = "F.BIN", .data = text("here")}}));
    put("roms/" + here + "/f.bin", text("in roms"));
    put("roms/" + there + "/F.BIN", text("only in roms"));
    decompose_rom_sample_path(".;ROMS", ".;SAMPLES");

    FakeFileHandle *f = osd_fopen(here.c_str(), "f.bin", OSD_FILETYPE_ROM, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(contents(f), text("here"));
    osd_fclose(f);

    f = osd_fopen(there.c_str(), "f.bin", OSD_FILETYPE_ROM, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(contents(f), text("only in roms"));
    osd_fclose(f);
}

TEST_F(FileLayer, RomdirNamesTheSetForRomsAndSamplesOnly)
{
    put(roms_b + "/sf2ce/rom.bin", text("rom"));
    put(dir / "SAMPLES/sf2ce/s.wav", text("sample"));
    fs::create_directory("NVRAM");
    romdir = "sf2ce";

    FakeFileHandle *f = osd_fopen("sf2", "rom.bin", OSD_FILETYPE_ROM, 0);
    ASSERT_NE(f, nullptr);
    osd_fclose(f);
    f = osd_fopen("sf2", "s.wav", OSD_FILETYPE_SAMPLE, 0);
    ASSERT_NE(f, nullptr);
    osd_fclose(f);
    unsigned length = 0, crc = 0;
    EXPECT_EQ(osd_fchecksum("sf2", "rom.bin", &length, &crc), 0);

    f = osd_fopen("sf2", nullptr, OSD_FILETYPE_NVRAM, 1);
    ASSERT_NE(f, nullptr);
    osd_fclose(f);
    EXPECT_TRUE(fs::exists("NVRAM/sf2.nv"));
    EXPECT_FALSE(fs::exists("NVRAM/sf2ce.nv"));
}

TEST_F(FileLayer, SamplesOpenLooseFilesPlainAndArchiveMembersInMemory)
{
    put(dir / "SAMPLES/loose/a.wav", text("loose"));
    put(dir / "SAMPLES/packed.zip", build({{.name = "b.wav", .data = text("packed")}}));

    FakeFileHandle *f = osd_fopen("loose", "A.WAV", OSD_FILETYPE_SAMPLE, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, PLAIN_FILE);
    EXPECT_EQ(osd_fcrc(f), 0u);
    EXPECT_EQ(contents(f), text("loose"));
    osd_fclose(f);

    f = osd_fopen("packed", "b.wav", OSD_FILETYPE_SAMPLE, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, ZIPPED_FILE);
    EXPECT_EQ(osd_fcrc(f), crc_of(text("packed")));
    osd_fclose(f);
}

// ---- memory handles ------------------------------------------------------------------

TEST_F(FileLayer, MemoryHandleReadsNeverPassTheEnd)
{
    Bytes data(100);
    for (int i = 0; i < 100; i++)
        data[size_t(i)] = uint8_t(i);
    put(roms_a + "/set/r.bin", data);
    FakeFileHandle *f = osd_fopen("set", "r.bin", OSD_FILETYPE_ROM, 0);
    ASSERT_NE(f, nullptr);

    struct { int offset, whence, length, expected_read; int first_byte; } cases[] = {
        {90, 0, 100, 10, 90},
        {0, 1, 100, 0, -1},      // at the end: nothing more
        {-5, 2, 100, 5, 95},
        {-200, 1, 10, 0, -1},    // before the start: nothing
        {500, 0, 10, 0, -1},     // past the end: nothing
        {20, 0, 4, 4, 20},
        {3, 1, 1, 1, 27},        // relative to 24
        {7, 9, 1, 1, 28},        // an unknown origin leaves the position alone
    };
    for (const auto &c : cases) {
        EXPECT_EQ(osd_fseek(f, c.offset, c.whence), 0);
        uint8_t buf[100] = {};
        buf[0] = 0xee;
        EXPECT_EQ(osd_fread(f, buf, c.length), c.expected_read) << c.offset << "/" << c.whence;
        if (c.first_byte >= 0) {
            EXPECT_EQ(buf[0], c.first_byte) << c.offset << "/" << c.whence;
        }
    }

    uint8_t pair[4];
    osd_fseek(f, 10, 0);
    EXPECT_EQ(osd_fread_swap(f, pair, 4), 4);
    EXPECT_EQ(Bytes(pair, pair + 4), (Bytes{11, 10, 13, 12}));

    uint8_t spread[7] = {};
    osd_fseek(f, 98, 0);
    EXPECT_EQ(osd_fread_scatter(f, spread, 4, 3), 2);
    EXPECT_EQ(Bytes(spread, spread + 7), (Bytes{98, 0, 0, 99, 0, 0, 0}));

    // The stream functions belong to plain files.
    char line[8];
    EXPECT_EQ(osd_fgets(line, sizeof line, f), nullptr);
    EXPECT_EQ(osd_fgetc(f), -1);
    EXPECT_EQ(osd_ungetc('x', f), -1);
    EXPECT_EQ(osd_feof(f), 1);
    EXPECT_EQ(osd_ftell(f), -1);
    EXPECT_EQ(osd_fwrite(f, "x", 1), 0);
    osd_fclose(f);
}

TEST_F(FileLayer, ZippedHandleRefusesLineReads)
{
    put(roms_a + "/set.zip", build({{.name = "t.txt", .data = text("line\n")}}));
    FakeFileHandle *f = osd_fopen("set", "t.txt", OSD_FILETYPE_ROM, 0);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->type, ZIPPED_FILE);
    char line[16];
    EXPECT_EQ(osd_fgets(line, sizeof line, f), nullptr);
    osd_fclose(f);
}

TEST_F(FileLayer, PlainHandleSwapsOnWriteAndLeavesTheBufferAlone)
{
    fs::create_directory("MEMCARD");
    FakeFileHandle *f = osd_fopen(nullptr, "card", OSD_FILETYPE_MEMCARD, 1);
    ASSERT_NE(f, nullptr);
    const uint8_t words[4] = {1, 2, 3, 4};
    EXPECT_EQ(osd_fwrite_swap(f, words, 4), 4);
    EXPECT_EQ(Bytes(words, words + 4), (Bytes{1, 2, 3, 4}));
    EXPECT_EQ(osd_fsize(f), 4);
    osd_fclose(f);
    EXPECT_EQ(file_text("MEMCARD/card"), std::string("\x02\x01\x04\x03", 4));

    f = osd_fopen(nullptr, "card", OSD_FILETYPE_MEMCARD, 0);
    ASSERT_NE(f, nullptr);
    uint8_t spread[16] = {};
    EXPECT_EQ(osd_fread_scatter(f, spread, 8, 2), 4);
    EXPECT_EQ(Bytes(spread, spread + 8), (Bytes{2, 0, 1, 0, 4, 0, 3, 0}));
    osd_fclose(f);
}

// ---- the per-type names -------------------------------------------------------------

struct GameFileCase {
    const char *label;
    int type;
    const char *const *dir;
    const char *ext;
};

class GameFiles : public FileLayer, public ::testing::WithParamInterface<GameFileCase> {};

TEST_P(GameFiles, LiveInTheirFolderUnderTheGameName)
{
    const GameFileCase &c = GetParam();
    const std::string folder = *c.dir;
    const std::string name = std::string("game") + c.ext;

    // Writing never creates the folder.
    EXPECT_EQ(osd_fopen("game", "any", c.type, 1), nullptr);

    fs::create_directory(folder);
    FakeFileHandle *f = osd_fopen("game", "any", c.type, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(osd_fwrite(f, "written", 7), 7);
    osd_fclose(f);
    EXPECT_EQ(file_text(folder + "/" + name), "written");

    f = osd_fopen("game", nullptr, c.type, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, PLAIN_FILE);
    EXPECT_EQ(contents(f), text("written"));
    osd_fclose(f);

    // The ".zif" folder form when the folder lacks the file.
    fs::remove(folder + "/" + name);
    put(folder + ".zif/" + name, text("zif"));
    f = osd_fopen("game", nullptr, c.type, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(contents(f), text("zif"));
    osd_fclose(f);
}

INSTANTIATE_TEST_SUITE_P(FileLayer, GameFiles,
                         ::testing::Values(GameFileCase{"Nvram", OSD_FILETYPE_NVRAM, &nvramdir, ".nv"},
                                           GameFileCase{"HighScore", OSD_FILETYPE_HIGHSCORE, &hidir, ".hi"},
                                           GameFileCase{"Settings", OSD_FILETYPE_CONFIG, &cfgdir, ".cfg"},
                                           GameFileCase{"InputLog", OSD_FILETYPE_INPUTLOG, &inpdir, ".inp"},
                                           GameFileCase{"State", OSD_FILETYPE_STATE, &stadir, ".sta"}),
                         [](const auto &info) { return std::string(info.param.label); });

// ---- files written for the user replace the old one only when complete ----------------

struct SavedFileCase {
    const char *label;
    int type;
    const char *game;      // the game name osd_fopen is given
    const char *file;      // the file name it is given
    const char *on_disk;   // where the file lives
};

class SavedFiles : public FileLayer, public ::testing::WithParamInterface<SavedFileCase> {
protected:
    void TearDown() override
    {
        osd_fail_write_at(0);
        FileLayer::TearDown();
    }

    // What the folder of the file holds besides the file: no temporary file
    // may be left behind.
    static std::vector<std::string> folder_entries(const std::string &path)
    {
        std::vector<std::string> names;
        for (const auto &e : fs::directory_iterator(fs::path(path).parent_path()))
            names.push_back(e.path().filename().string());
        return names;
    }

    // Opens the file for writing and writes three pieces; 0 or -1 from the close.
    static int write_three(const SavedFileCase &c, const char *piece)
    {
        FakeFileHandle *f = osd_fopen(c.game, c.file, c.type, 1);
        if (!f)
            return -2;
        for (int i = 0; i < 3; i++)
            osd_fwrite(f, piece, int(std::strlen(piece)));
        return osd_fclose_checked(f);
    }
};

TEST_P(SavedFiles, AFailedWriteKeepsTheOldFileByteForByte)
{
    const SavedFileCase &c = GetParam();
    fs::create_directory(fs::path(c.on_disk).parent_path());
    ASSERT_EQ(write_three(c, "old "), 0);
    ASSERT_EQ(file_text(c.on_disk), "old old old ");
    const std::vector<std::string> entries = folder_entries(c.on_disk);
    EXPECT_EQ(entries.size(), 1u) << "only the file itself";

    // Each of the writes failing half-way, as a full disk does: the old file
    // stays, the temporary file goes, and the log says so.
    for (int n = 1; n <= 3; n++) {
        log.clear();
        osd_fail_write_at(n);
        EXPECT_EQ(write_three(c, "NEW CONTENTS"), -1) << "write " << n;
        EXPECT_EQ(file_text(c.on_disk), "old old old ") << "write " << n;
        EXPECT_EQ(folder_entries(c.on_disk), entries) << "write " << n;
        EXPECT_NE(log.text().find("Error: could not write"), std::string::npos) << log.text();
        EXPECT_NE(log.text().find("the old file is kept"), std::string::npos) << log.text();
    }

    // A file still being written (the program killed before its close)
    // leaves the old file in place; a discarded one leaves it too.
    FakeFileHandle *f = osd_fopen(c.game, c.file, c.type, 1);
    ASSERT_NE(f, nullptr);
    osd_fwrite(f, "half", 4);
    EXPECT_EQ(file_text(c.on_disk), "old old old ");
    osd_fdiscard(f);
    EXPECT_EQ(file_text(c.on_disk), "old old old ");
    EXPECT_EQ(folder_entries(c.on_disk), entries);

    // A complete write replaces it.
    EXPECT_EQ(write_three(c, "new "), 0);
    EXPECT_EQ(file_text(c.on_disk), "new new new ");
    EXPECT_EQ(folder_entries(c.on_disk), entries);
}

INSTANTIATE_TEST_SUITE_P(
    FileLayer, SavedFiles,
    ::testing::Values(SavedFileCase{"Settings", OSD_FILETYPE_CONFIG, "default", nullptr, "CFG/default.cfg"},
                      SavedFileCase{"GameSettings", OSD_FILETYPE_CONFIG, "game", nullptr, "CFG/game.cfg"},
                      SavedFileCase{"Nvram", OSD_FILETYPE_NVRAM, "game", nullptr, "NVRAM/game.nv"},
                      SavedFileCase{"HighScore", OSD_FILETYPE_HIGHSCORE, "game", nullptr, "HI/game.hi"},
                      SavedFileCase{"State", OSD_FILETYPE_STATE, "game", "1", "STA/game.sta"},
                      SavedFileCase{"MemoryCard", OSD_FILETYPE_MEMCARD, nullptr, "MEMCARD.000", "MEMCARD/MEMCARD.000"}),
    [](const auto &info) { return std::string(info.param.label); });

// A recording is written under its own name as it is made: what the stream
// has flushed is on the disk while the run goes on (and after a kill), and
// no temporary file is made. An older recording is started again from
// nothing, a name that is not a regular file is never written, and a
// missing folder fails the open with errno saying so.
TEST_F(FileLayer, ARecordingIsWrittenUnderItsOwnNameAsItIsMade)
{
    fs::create_directory("INP");
    put("INP/take.inp", text("an older recording"));
    FakeFileHandle *f = osd_fopen("take", nullptr, OSD_FILETYPE_INPUTLOG, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(fs::file_size("INP/take.inp"), 0u);
    const std::string frames(100000, 'f');
    osd_fwrite(f, frames.data(), int(frames.size()));
    EXPECT_GE(fs::file_size("INP/take.inp"), 65536u) << "the flushed part is on the disk";
    std::vector<std::string> entries;
    for (const auto &e : fs::directory_iterator("INP"))
        entries.push_back(e.path().filename().string());
    EXPECT_EQ(entries, std::vector<std::string>{"take.inp"});
    osd_fclose(f);
    EXPECT_EQ(file_text("INP/take.inp"), frames);

    fs::create_directory("INP/folder.inp");
    ASSERT_EQ(mkfifo("INP/fifo.inp", 0600), 0);
    for (const char *name : {"folder", "fifo"}) {
        log.clear();
        EXPECT_EQ(osd_fopen(name, nullptr, OSD_FILETYPE_INPUTLOG, 1), nullptr) << name;
        EXPECT_NE(log.text().find("Error: could not write"), std::string::npos) << log.text();
    }
    EXPECT_TRUE(fs::is_directory("INP/folder.inp"));
    EXPECT_TRUE(fs::is_fifo("INP/fifo.inp"));

    fs::remove_all("INP");
    errno = 0;
    EXPECT_EQ(osd_fopen("take", nullptr, OSD_FILETYPE_INPUTLOG, 1), nullptr);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_FALSE(fs::exists("INP"));
}

// The close of a recording tells whether its last bytes reached the disk:
// one that does not fit (a file-size limit, as on a full disk) fails with
// the cause.
TEST_F(FileLayer, ARecordingWhoseLastBytesDoNotFitFailsItsClose)
{
    fs::create_directory("INP");
    FakeFileHandle *f = osd_fopen("take", nullptr, OSD_FILETYPE_INPUTLOG, 1);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(osd_fwrite(f, "0123456789", 10), 10) << "held by the stream";
    FileSizeLimit limit;
    ASSERT_TRUE(limit.set(4));
    errno = 0;
    const int closed = osd_fclose_checked(f);
    const int error = errno;
    ASSERT_TRUE(limit.lift());
    EXPECT_EQ(closed, -1);
    EXPECT_EQ(error, EFBIG);
    EXPECT_EQ(file_text("INP/take.inp"), "0123");
}

TEST_F(FileLayer, AReplacedFileKeepsItsPermissionsAndTheFileALinkNames)
{
    fs::create_directory("NVRAM");
    fs::create_directory("elsewhere");
    put("elsewhere/game.nv", text("old"));
    fs::permissions("elsewhere/game.nv", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink("../elsewhere/game.nv", "NVRAM/game.nv");
    FakeFileHandle *f = osd_fopen("game", nullptr, OSD_FILETYPE_NVRAM, 1);
    ASSERT_NE(f, nullptr);
    osd_fwrite(f, "new", 3);
    EXPECT_EQ(osd_fclose_checked(f), 0);
    EXPECT_TRUE(fs::is_symlink("NVRAM/game.nv"));
    EXPECT_EQ(file_text("elsewhere/game.nv"), "new");
    EXPECT_EQ(fs::status("elsewhere/game.nv").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// ---- what a plain write refused stays refused; where it wrote, the safe write writes --------

ino_t inode_of(const std::string &path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The memory card the safe-write cases write: a plain name in its folder.
std::string card_name = "card";

// Writes "new" to the card: 0 written, 1 refused, 2 not opened and not
// refused (a missing folder), 3 the close failed.
int write_card()
{
    FakeFileHandle *f = osd_fopen(nullptr, card_name.c_str(), OSD_FILETYPE_MEMCARD, 1);
    if (!f)
        return osd_fwrite_refused() ? 1 : 2;
    osd_fwrite(f, "new", 3);
    return osd_fclose_checked(f) == 0 ? 0 : 3;
}

enum class Target { ABSENT, WRITABLE, WRITE_PROTECTED, FIFO, DEVICE };
enum class Outcome { REPLACED, IN_PLACE, REFUSED };

struct SafeWriteCase {
    const char *label;
    bool as_user;          // as an ordinary user, in a folder of that user's
    mode_t folder_mode;
    Target target;
    int temporary_error;   // the creation of the temporary file fails so; 0 not
    bool long_name;        // a name whose temporary name is longer than NAME_MAX
    Outcome outcome;
};

class SafeWrite : public FileLayer, public ::testing::WithParamInterface<SafeWriteCase> {
protected:
    void TearDown() override
    {
        osd_fail_temporary_with(0);
        card_name = "card";
        FileLayer::TearDown();
    }
};

TEST_P(SafeWrite, KeepsWhatAPlainWriteRefusedAndWritesWhereItWrote)
{
    const SafeWriteCase &c = GetParam();
    card_name = c.long_name ? std::string(NAME_MAX - 2, 'n') : "card";
    const std::string folder = "MEMCARD", target = folder + "/" + card_name;
    fs::create_directory(folder);
    switch (c.target) {
    case Target::ABSENT: break;
    case Target::WRITABLE: put(target, text("old contents")); break;
    case Target::WRITE_PROTECTED: put(target, text("old contents")); chmod(target.c_str(), 0444); break;
    case Target::FIFO: ASSERT_EQ(mkfifo(target.c_str(), 0666), 0); break;
    case Target::DEVICE:
        if (mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            GTEST_SKIP() << "mknod refused here: " << std::strerror(errno);
        break;
    }
    const ino_t before = inode_of(target);
    if (c.as_user && geteuid() == 0) {
        ASSERT_EQ(chown(folder.c_str(), ORDINARY_USER, ORDINARY_USER), 0);
        if (before) {
            ASSERT_EQ(lchown(target.c_str(), ORDINARY_USER, ORDINARY_USER), 0);
        }
    }
    ASSERT_EQ(chmod(".", 0711), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folder_mode), 0);

    osd_fail_temporary_with(c.temporary_error);
    const int result = c.as_user ? as_ordinary_user(write_card) : write_card();
    osd_fail_temporary_with(0);
    chmod(folder.c_str(), 0755);
    if (result == -1)
        GTEST_SKIP() << "no ordinary user to run as (setresuid refused)";

    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator(folder))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left.size(), c.target == Target::ABSENT && c.outcome == Outcome::REFUSED ? 0u : 1u)
        << "no temporary file left behind";
    switch (c.outcome) {
    case Outcome::REPLACED:
        EXPECT_EQ(result, 0);
        EXPECT_EQ(file_text(target), "new");
        EXPECT_NE(inode_of(target), before) << "a new file in its place";
        break;
    case Outcome::IN_PLACE:
        EXPECT_EQ(result, 0);
        EXPECT_EQ(file_text(target), "new");
        EXPECT_EQ(inode_of(target), before) << "the file itself written";
        break;
    case Outcome::REFUSED: {
        EXPECT_EQ(result, 1) << "refused, and the caller told so";
        EXPECT_EQ(inode_of(target), before);
        struct stat st{};
        lstat(target.c_str(), &st);
        switch (c.target) {
        case Target::ABSENT: EXPECT_FALSE(fs::exists(target)); break;
        case Target::FIFO: EXPECT_TRUE(S_ISFIFO(st.st_mode)); break;
        case Target::DEVICE: EXPECT_TRUE(S_ISCHR(st.st_mode)); break;
        default: EXPECT_EQ(file_text(target), "old contents");
        }
        if (!c.as_user) {
            EXPECT_NE(log.text().find("Error: could not write"), std::string::npos) << log.text();
        }
        break;
    }
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileLayer, SafeWrite,
    ::testing::Values(
        SafeWriteCase{"WritableFile", false, 0755, Target::WRITABLE, 0, false, Outcome::REPLACED},
        SafeWriteCase{"NewFile", false, 0755, Target::ABSENT, 0, false, Outcome::REPLACED},
        SafeWriteCase{"WriteProtectedFileAsUser", true, 0755, Target::WRITE_PROTECTED, 0, false, Outcome::REFUSED},
        SafeWriteCase{"FolderWithoutNewFilesAsUser", true, 0555, Target::WRITABLE, 0, false, Outcome::IN_PLACE},
        SafeWriteCase{"FolderWithoutNewFilesNoFileAsUser", true, 0555, Target::ABSENT, 0, false, Outcome::REFUSED},
        SafeWriteCase{"FolderWithoutNewFilesProtectedFileAsUser", true, 0555, Target::WRITE_PROTECTED, 0, false,
                      Outcome::REFUSED},
        SafeWriteCase{"TemporaryRefusedEACCES", false, 0755, Target::WRITABLE, EACCES, false, Outcome::IN_PLACE},
        SafeWriteCase{"TemporaryRefusedEPERM", false, 0755, Target::WRITABLE, EPERM, false, Outcome::IN_PLACE},
        SafeWriteCase{"TemporaryRefusedNoFile", false, 0755, Target::ABSENT, EACCES, false, Outcome::REFUSED},
        SafeWriteCase{"DiskFull", false, 0755, Target::WRITABLE, ENOSPC, false, Outcome::REFUSED},
        SafeWriteCase{"QuotaReached", false, 0755, Target::WRITABLE, EDQUOT, false, Outcome::REFUSED},
        SafeWriteCase{"ReadOnlyFileSystem", false, 0755, Target::WRITABLE, EROFS, false, Outcome::REFUSED},
        SafeWriteCase{"NameTooLongForTheSeam", false, 0755, Target::WRITABLE, ENAMETOOLONG, false, Outcome::REFUSED},
        SafeWriteCase{"DiskFailing", false, 0755, Target::WRITABLE, EIO, false, Outcome::REFUSED},
        SafeWriteCase{"TemporaryNameLongerThanNameMax", false, 0755, Target::WRITABLE, 0, true, Outcome::REFUSED},
        SafeWriteCase{"Fifo", false, 0755, Target::FIFO, 0, false, Outcome::REFUSED},
        SafeWriteCase{"FifoWithoutNewFiles", false, 0755, Target::FIFO, EACCES, false, Outcome::REFUSED},
        SafeWriteCase{"Device", false, 0755, Target::DEVICE, 0, false, Outcome::REFUSED},
        SafeWriteCase{"DeviceWithoutNewFiles", false, 0755, Target::DEVICE, EACCES, false, Outcome::REFUSED}),
    [](const auto &info) { return std::string(info.param.label); });

// Written in place, the file holds exactly the new bytes, longer or shorter
// than the old; when the new length cannot be reserved it is left untouched.
TEST_F(FileLayer, AFileWrittenInPlaceHoldsTheNewBytesOrIsLeftUntouched)
{
    fs::create_directory("MEMCARD");
    const std::string target = "MEMCARD/card", old = "0123456789abcdef";
    struct {
        size_t length;
        rlim_t file_size_limit;   // RLIM_INFINITY: none
        bool written;
    } cases[] = {
        {3, RLIM_INFINITY, true},
        {40, RLIM_INFINITY, true},
        {0, RLIM_INFINITY, true},
        {8192, 4096, false},
    };
    FileSizeLimit limit;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        put(target, text(old));
        const ino_t before = inode_of(target);
        const std::string data(c.length, 'x');
        osd_fail_temporary_with(EACCES);
        FakeFileHandle *f = osd_fopen(nullptr, "card", OSD_FILETYPE_MEMCARD, 1);
        osd_fail_temporary_with(0);
        ASSERT_NE(f, nullptr);
        osd_fwrite(f, data.data(), int(data.size()));
        ASSERT_TRUE(limit.set(c.file_size_limit));
        const int closed = osd_fclose_checked(f);
        ASSERT_TRUE(limit.lift());
        EXPECT_EQ(closed, c.written ? 0 : -1);
        EXPECT_TRUE(file_text(target) == (c.written ? data : old));
        EXPECT_EQ(fs::file_size(target), c.written ? data.size() : old.size());
        EXPECT_EQ(inode_of(target), before);
    }
    EXPECT_NE(log.text().find("the old file is kept"), std::string::npos) << log.text();
}

// A run as root replacing a user's file leaves it the user's, so that the
// user's own runs can still save it: its owner and its group, whichever of
// them is not root's.
TEST_F(FileLayer, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root gives a file to another user";
    const struct {
        uid_t owner;
        gid_t group;
    } cases[] = {{ORDINARY_USER, ORDINARY_USER}, {ORDINARY_USER, getegid()}, {geteuid(), ORDINARY_USER}};
    fs::create_directory("MEMCARD");
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.owner) + ":" + std::to_string(c.group));
        put("MEMCARD/card", text("old"));
        ASSERT_EQ(chown("MEMCARD/card", c.owner, c.group), 0);
        ASSERT_EQ(chmod("MEMCARD/card", 0640), 0);
        const ino_t before = inode_of("MEMCARD/card");
        ASSERT_EQ(write_card(), 0);
        struct stat st{};
        ASSERT_EQ(stat("MEMCARD/card", &st), 0);
        EXPECT_NE(st.st_ino, before) << "replaced";
        EXPECT_EQ(st.st_uid, c.owner);
        EXPECT_EQ(st.st_gid, c.group);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
}

// A FIFO that takes the file's place while it is being written stays: the
// close fails, and the temporary file goes.
TEST_F(FileLayer, AFifoPutInTheFilesPlaceDuringTheWriteStays)
{
    fs::create_directory("MEMCARD");
    put("MEMCARD/card", text("old"));
    FakeFileHandle *f = osd_fopen(nullptr, "card", OSD_FILETYPE_MEMCARD, 1);
    ASSERT_NE(f, nullptr);
    osd_fwrite(f, "new", 3);
    ASSERT_EQ(unlink("MEMCARD/card"), 0);
    ASSERT_EQ(mkfifo("MEMCARD/card", 0666), 0);
    EXPECT_EQ(osd_fclose_checked(f), -1);
    EXPECT_TRUE(fs::is_fifo("MEMCARD/card"));
    std::vector<std::string> left;
    for (const auto &e : fs::directory_iterator("MEMCARD"))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"card"}) << "no temporary file left behind";
    EXPECT_NE(log.text().find("Error: could not write MEMCARD/card (not a file); the old file is kept"),
              std::string::npos) << log.text();
}

// A link in the file's place that names a file not made yet (a user's folder
// of settings kept elsewhere): the file is made where the link points and the
// link stays, only where a plain write would have made it under the kernel's
// rule for links in shared folders: every link on the way the running user's
// or its folder owner's, and the folder of the file there.
struct DanglingLinkCase {
    const char *label;
    std::vector<std::pair<std::string, std::string>> links;   // link, what it names
    bool others_link;       // MEMCARD is a shared folder (sticky, anyone writes) and the link another user's
    const char *made;       // the file made through the links, or none: refused
};

class DanglingLink : public FileLayer, public ::testing::WithParamInterface<DanglingLinkCase> {};

TEST_P(DanglingLink, IsFollowedOnlyWhereAPlainWriteWould)
{
    const DanglingLinkCase &c = GetParam();
    fs::create_directory("MEMCARD");
    fs::create_directory("elsewhere");
    for (const auto &[link, named] : c.links)
        fs::create_symlink(named, link);
    if (c.others_link) {
        if (geteuid() != 0)
            GTEST_SKIP() << "only root gives a link to another user";
        ASSERT_EQ(chmod("MEMCARD", 01777), 0);
        ASSERT_EQ(lchown("MEMCARD/card", ORDINARY_USER, ORDINARY_USER), 0);
    }
    const int result = write_card();
    for (const auto &[link, named] : c.links)
        EXPECT_TRUE(fs::is_symlink(link)) << link << " stays a link";
    std::vector<std::string> left;
    for (const char *folder : {"MEMCARD", "elsewhere"})
        for (const auto &e : fs::directory_iterator(folder))
            if (!fs::is_symlink(e.symlink_status()))
                left.push_back(e.path().string());
    if (c.made) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(file_text(c.made), "new");
        EXPECT_EQ(left, std::vector<std::string>{c.made}) << "no temporary file left behind";
    } else {
        EXPECT_EQ(result, 1) << "refused, and the caller told so";
        EXPECT_EQ(left, std::vector<std::string>{}) << "nothing made";
        EXPECT_NE(log.text().find("Error: could not write MEMCARD/card"), std::string::npos) << log.text();
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileLayer, DanglingLink,
    ::testing::Values(
        DanglingLinkCase{"TheUsersOwnLink", {{"MEMCARD/card", "../elsewhere/card"}}, false, "elsewhere/card"},
        DanglingLinkCase{"AChainOfTheUsersLinks",
                         {{"MEMCARD/card", "../elsewhere/hop"}, {"elsewhere/hop", "card"}}, false, "elsewhere/card"},
        DanglingLinkCase{"AnotherUsersLinkInASharedFolder", {{"MEMCARD/card", "../elsewhere/card"}}, true, nullptr},
        DanglingLinkCase{"ALinkIntoAMissingFolder", {{"MEMCARD/card", "../nowhere/card"}}, false, nullptr},
        DanglingLinkCase{"ALoopOfLinks", {{"MEMCARD/card", "card"}}, false, nullptr}),
    [](const auto &info) { return std::string(info.param.label); });

// A killed run's temporary files beside a file go at its next save, each
// told in the error log: only regular files named as the runs name them,
// with a process id the kernel could give, whose process has ended, and older
// than a replacing write lasts (a young one may belong to a run that kill
// cannot see).
TEST_F(FileLayer, TheNextSaveRemovesTheTemporaryFilesOfEndedRuns)
{
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    const std::string dead = std::to_string(ended), alive = std::to_string(getppid());

    fs::create_directory("MEMCARD");
    put("outside", text("outside"));
    struct { std::string name; char kind; bool old; bool removed; } cases[] = {
        {"card.tmp" + dead, 'f', true, true},
        {"card.tmp" + dead + "-2", 'f', true, true},
        {"card.tmp" + dead + "-15", 'f', true, true},
        {"card.tmp" + dead + "-5", 'f', false, false},      // written just now
        {"card.tmp99999999", 'f', true, false},             // above any process id: a user's copy
        {"card.tmp20241228", 'f', true, false},
        {"card.tmp" + alive, 'f', true, false},             // its process still runs
        {"card.tmp" + alive + "-1", 'f', true, false},
        {"card.tmp" + dead + "-3", 'l', true, false},       // a link, to a file elsewhere
        {"card.tmp" + dead + "-4", 'd', true, false},       // a folder
        {"card.tmp" + dead + "x", 'f', true, false},        // not the runs' naming
        {"card.tmp" + dead + "-", 'f', true, false},
        {"card.tmp" + dead + "-2x", 'f', true, false},
        {"card.tmp", 'f', true, false},
        {"card.tmp0", 'f', true, false},
        {"card.tmp-1", 'f', true, false},
        {"card.tm" + dead, 'f', true, false},
        {"other.tmp" + dead, 'f', true, false},             // another file's
        {"xcard.tmp" + dead, 'f', true, false},
    };
    const struct timespec an_hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    for (const auto &c : cases) {
        const std::string path = "MEMCARD/" + c.name;
        if (c.kind == 'f')
            put(path, text("left"));
        else if (c.kind == 'l')
            fs::create_symlink("../outside", path);
        else
            fs::create_directory(path);
        if (c.old) {
            ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), an_hour_ago, AT_SYMLINK_NOFOLLOW), 0) << path;
        }
    }
    put("MEMCARD/card", text("old"));
    ASSERT_EQ(write_card(), 0);
    EXPECT_EQ(file_text("MEMCARD/card"), "new");
    for (const auto &c : cases) {
        EXPECT_EQ(!fs::exists(fs::symlink_status("MEMCARD/" + c.name)), c.removed) << c.name;
        const std::string line = "Removed MEMCARD/" + c.name + ", the temporary file of a run that ended\n";
        EXPECT_EQ(log.text().find(line) != std::string::npos, c.removed) << c.name << "\n" << log.text();
    }
    EXPECT_EQ(file_text("outside"), "outside");
}

// ---- every file read is a regular file ----------------------------------------------------

enum class Special { FIFO, ENDLESS_DEVICE };

struct ReaderCase {
    const char *label;
    int type;
    const char *game, *file;   // what osd_fopen is given
    const char *on_disk;       // where the special file is put
};

class SpecialFiles : public FileLayer,
                     public ::testing::WithParamInterface<std::tuple<ReaderCase, Special>> {};

// A FIFO (which would wait for a writer) or a device of endless zeros in a
// file's place reads as no file; the test's timeout catches a wait.
TEST_P(SpecialFiles, ReadAsNoFile)
{
    const auto &[c, special] = GetParam();
    const std::string path = dir / c.on_disk;
    fs::create_directories(fs::path(path).parent_path());
    if (special == Special::FIFO) {
        ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    } else if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) {
        GTEST_SKIP() << "mknod refused here: " << std::strerror(errno);
    }
    FakeFileHandle *f = osd_fopen(c.game, c.file, c.type, 0);
    EXPECT_EQ(f, nullptr);
    osd_fclose(f);
    if (c.type == OSD_FILETYPE_ROM) {
        unsigned length = 0, crc = 0;
        EXPECT_EQ(osd_fchecksum(c.game, c.file, &length, &crc), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    FileLayer, SpecialFiles,
    ::testing::Combine(
        ::testing::Values(ReaderCase{"LooseRom", OSD_FILETYPE_ROM, "set", "r.bin", "a/set/r.bin"},
                          ReaderCase{"SetArchive", OSD_FILETYPE_ROM, "set", "r.bin", "a/set.zip"},
                          ReaderCase{"Sample", OSD_FILETYPE_SAMPLE, "set", "s.wav", "SAMPLES/set/s.wav"},
                          ReaderCase{"SampleArchive", OSD_FILETYPE_SAMPLE, "set", "s.wav", "SAMPLES/set.zip"},
                          ReaderCase{"Nvram", OSD_FILETYPE_NVRAM, "game", nullptr, "NVRAM/game.nv"},
                          ReaderCase{"HighScore", OSD_FILETYPE_HIGHSCORE, "game", nullptr, "HI/game.hi"},
                          ReaderCase{"HighScoreDatabase", OSD_FILETYPE_HIGHSCORE_DB, nullptr, "hiscore.dat",
                                     "hiscore.dat"},
                          ReaderCase{"Settings", OSD_FILETYPE_CONFIG, "default", nullptr, "CFG/default.cfg"},
                          ReaderCase{"Playback", OSD_FILETYPE_INPUTLOG, "take", nullptr, "INP/take.inp"},
                          ReaderCase{"PlaybackArchive", OSD_FILETYPE_INPUTLOG, "take", nullptr, "INP/take.zip"},
                          ReaderCase{"State", OSD_FILETYPE_STATE, "game", nullptr, "STA/game.sta"},
                          ReaderCase{"Artwork", OSD_FILETYPE_ARTWORK, "game", "back.png", "ARTWORK/back.png"},
                          ReaderCase{"ArtworkArchive", OSD_FILETYPE_ARTWORK, "game", "back.png", "ARTWORK/game.zip"},
                          ReaderCase{"MemoryCard", OSD_FILETYPE_MEMCARD, nullptr, "card", "MEMCARD/card"},
                          ReaderCase{"History", OSD_FILETYPE_HISTORY, nullptr, "history.dat", "history.dat"},
                          ReaderCase{"Cheats", OSD_FILETYPE_CHEAT, nullptr, "cheat.dat", "cheat.dat"},
                          ReaderCase{"Language", OSD_FILETYPE_LANGUAGE, nullptr, "german", "german.lng"}),
        ::testing::Values(Special::FIFO, Special::ENDLESS_DEVICE)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).label)
            + (std::get<1>(info.param) == Special::FIFO ? "Fifo" : "EndlessDevice");
    });

// The files written by appending or anew are never a FIFO or a device either.
TEST_F(FileLayer, CheatsAndSnapshotsAreNeverWrittenIntoASpecialFile)
{
    fs::create_directory("SNAP");
    ASSERT_EQ(mkfifo("cheat.dat", 0666), 0);
    ASSERT_EQ(mkfifo("SNAP/shot.png", 0666), 0);
    EXPECT_EQ(osd_fopen(nullptr, "cheat.dat", OSD_FILETYPE_CHEAT, 1), nullptr);
    EXPECT_EQ(osd_fopen(nullptr, "shot", OSD_FILETYPE_SCREENSHOT, 1), nullptr);
    EXPECT_TRUE(fs::is_fifo("cheat.dat"));
    EXPECT_TRUE(fs::is_fifo("SNAP/shot.png"));

    // A snapshot written over an older one holds only the new bytes.
    put("SNAP/old.png", text("a longer old picture"));
    FakeFileHandle *f = osd_fopen(nullptr, "old", OSD_FILETYPE_SCREENSHOT, 1);
    ASSERT_NE(f, nullptr);
    osd_fwrite(f, "new", 3);
    osd_fclose(f);
    EXPECT_EQ(file_text("SNAP/old.png"), "new");
}

TEST_F(FileLayer, HighScoresAreClosedWhileRecordingOrAfterACheat)
{
    put("HI/game.hi", text("scores"));
    FakeFileHandle dummy{};
    struct { FakeFileHandle *record, *playback; int cheat; bool opens; } cases[] = {
        {nullptr, nullptr, 0, true},
        {&dummy, nullptr, 0, false},
        {nullptr, &dummy, 0, false},
        {nullptr, nullptr, 1, false},
    };
    for (const auto &c : cases) {
        run_options.record = c.record;
        run_options.playback = c.playback;
        cheat_was_used = c.cheat;
        FakeFileHandle *f = osd_fopen("game", nullptr, OSD_FILETYPE_HIGHSCORE, 0);
        EXPECT_EQ(f != nullptr, c.opens);
        osd_fclose(f);
    }
}

TEST_F(FileLayer, InputLogIsReadFromTheGamesArchiveFirst)
{
    put("INP/game.zip", build({{.name = "game.inp", .data = text("zipped")}}));
    put("INP/game.inp", text("loose"));
    FakeFileHandle *f = osd_fopen("game", nullptr, OSD_FILETYPE_INPUTLOG, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, ZIPPED_FILE);
    EXPECT_EQ(osd_fcrc(f), 0u);
    EXPECT_EQ(contents(f), text("zipped"));
    osd_fclose(f);

    // Writing always goes to the plain file.
    f = osd_fopen("game", nullptr, OSD_FILETYPE_INPUTLOG, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->type, PLAIN_FILE);
    osd_fclose(f);
}

TEST_F(FileLayer, StateFileIsNamedAfterTheGameAlone)
{
    fs::create_directory("STA");
    FakeFileHandle *f = osd_fopen("sf2", "1", OSD_FILETYPE_STATE, 1);
    ASSERT_NE(f, nullptr);
    osd_fclose(f);
    EXPECT_TRUE(fs::exists("STA/sf2.sta"));
    EXPECT_FALSE(fs::exists("STA/1.sta"));
}

TEST_F(FileLayer, SnapshotsAreWrittenOnlyIntoAnExistingFolder)
{
    EXPECT_EQ(osd_fopen(nullptr, "shot0000", OSD_FILETYPE_SCREENSHOT, 1), nullptr);
    EXPECT_EQ(osd_faccess("shot0000", OSD_FILETYPE_SCREENSHOT), 0);
    fs::create_directory("SNAP");
    FakeFileHandle *f = osd_fopen(nullptr, "shot0000", OSD_FILETYPE_SCREENSHOT, 1);
    ASSERT_NE(f, nullptr);
    osd_fclose(f);
    EXPECT_TRUE(fs::exists("SNAP/shot0000.png"));
    EXPECT_EQ(osd_faccess("shot0000", OSD_FILETYPE_SCREENSHOT), 1);
    EXPECT_EQ(osd_faccess("shot0000", OSD_FILETYPE_CONFIG), 0);
}

TEST_F(FileLayer, DirectionAndTypeErrorsAreLogged)
{
    struct { int type, write; const char *line; } cases[] = {
        {OSD_FILETYPE_ROM, 1, "osd_fopen: type 01 write not supported\n"},
        {OSD_FILETYPE_SAMPLE, 1, "osd_fopen: type 02 write not supported\n"},
        {OSD_FILETYPE_HIGHSCORE_DB, 1, "osd_fopen: type 05 write not supported\n"},
        {OSD_FILETYPE_ARTWORK, 1, "osd_fopen: type 09 write not supported\n"},
        {OSD_FILETYPE_HISTORY, 1, "osd_fopen: type 0c write not supported\n"},
        {OSD_FILETYPE_LANGUAGE, 1, "osd_fopen: type 0e write not supported\n"},
        {OSD_FILETYPE_SCREENSHOT, 0, "osd_fopen: type 0b read not supported\n"},
        {0, 0, "osd_fopen(): unknown filetype 00\n"},
        {15, 1, "osd_fopen(): unknown filetype 0f\n"},
    };
    for (const auto &c : cases) {
        log.clear();
        EXPECT_EQ(osd_fopen("game", "file", c.type, c.write), nullptr);
        EXPECT_EQ(log.text(), c.line);
    }
}

TEST_F(FileLayer, DataFilesAreFoundInAnyCase)
{
    put("history.dat", text("$info"));
    put("nvram/old.nv", text("x"));
    FakeFileHandle *f = osd_fopen(nullptr, "HISTORY.DAT", OSD_FILETYPE_HISTORY, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(contents(f), text("$info"));
    osd_fclose(f);

    // A file written into a folder that exists in another case goes there.
    f = osd_fopen("game", nullptr, OSD_FILETYPE_NVRAM, 1);
    ASSERT_NE(f, nullptr);
    osd_fclose(f);
    EXPECT_TRUE(fs::exists("nvram/game.nv"));
}

TEST_F(FileLayer, TextFilesReadCrLfAsLf)
{
    put("cheat.dat", text("one\r\ntwo\r\n\rx\r"));
    FakeFileHandle *f = osd_fopen(nullptr, "cheat.dat", OSD_FILETYPE_CHEAT, 0);
    ASSERT_NE(f, nullptr);
    char line[32];
    ASSERT_NE(osd_fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "one\n");
    ASSERT_NE(osd_fgets(line, 5, f), nullptr);
    EXPECT_STREQ(line, "two\n");
    EXPECT_EQ(osd_fgetc(f), '\r');              // a CR alone stays
    EXPECT_EQ(osd_fgetc(f), 'x');
    EXPECT_EQ(osd_fgetc(f), '\r');
    EXPECT_EQ(osd_fgetc(f), -1);
    EXPECT_NE(osd_feof(f), 0);
    osd_fclose(f);

    // Binary files keep their bytes.
    put("hiscore.dat", text("a\r\n"));
    f = osd_fopen(nullptr, "hiscore.dat", OSD_FILETYPE_HIGHSCORE_DB, 0);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(osd_fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "a\r\n");
    EXPECT_EQ(osd_ftell(f), 3);
    osd_fclose(f);
}

TEST_F(FileLayer, CheatFilesAreWrittenByAppending)
{
    for (const char *line : {"first\n", "second\n"}) {
        FakeFileHandle *f = osd_fopen(nullptr, "cheat.dat", OSD_FILETYPE_CHEAT, 1);
        ASSERT_NE(f, nullptr);
        osd_fwrite(f, line, int(std::strlen(line)));
        osd_fclose(f);
    }
    EXPECT_EQ(file_text("cheat.dat"), "first\nsecond\n");
}

TEST_F(FileLayer, LanguageFileOpenIsLogged)
{
    EXPECT_EQ(osd_fopen(nullptr, "english", OSD_FILETYPE_LANGUAGE, 0), nullptr);
    EXPECT_EQ(log.text(), "fopen english.lng = 00000000\n");

    log.clear();
    put("german.lng", text("[Strings]\r\n"));
    FakeFileHandle *f = osd_fopen(nullptr, "german", OSD_FILETYPE_LANGUAGE, 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(log.text().rfind("fopen german.lng = ", 0), 0u);
    char line[32];
    ASSERT_NE(osd_fgets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "[Strings]\n");
    osd_fclose(f);
}

TEST_F(FileLayer, ArtworkIsFoundLooseOrInAnArchiveNamedAfterTheFileOrTheGame)
{
    // A folder with a dot in its name: the archive name replaces only the
    // file's own extension.
    artworkdir = "art.v1";
    put("art.v1/loose.png", text("loose"));
    put("art.v1/back.zip", build({{.name = "back.png", .data = text("by file")}}));
    put("art.v1/game.zip", build({{.name = "over.png", .data = text("by game")}}));

    struct { const char *file; const char *expected; } cases[] = {
        {"loose.png", "loose"},
        {"back.png", "by file"},
        {"over.png", "by game"},
        {"none.png", nullptr},
    };
    for (const auto &c : cases) {
        FakeFileHandle *f = osd_fopen("game", c.file, OSD_FILETYPE_ARTWORK, 0);
        if (!c.expected) {
            EXPECT_EQ(f, nullptr) << c.file;
            continue;
        }
        ASSERT_NE(f, nullptr) << c.file;
        EXPECT_EQ(contents(f), text(c.expected)) << c.file;
        osd_fclose(f);
    }
    artworkdir = "ARTWORK";
}

// ---- set presence and checksums ----------------------------------------------------

TEST_F(FileLayer, AccessFindsEachEntryHoldingTheSetInTurn)
{
    const std::string p = dir.path();
    decompose_rom_sample_path((p + "/p1;" + p + "/p2;" + p + "/p3;" + p + "/p4").c_str(), "");
    fs::create_directories(p + "/p2/set");
    put(p + "/p4/set.zif/x", text("x"));
    put(p + "/p1/other.zip", text("not even an archive"));

    // Without a named search first, a continuation finds nothing.
    EXPECT_EQ(osd_faccess(nullptr, OSD_FILETYPE_ROM), 0);
    EXPECT_EQ(osd_faccess("set", OSD_FILETYPE_ROM), 2);
    EXPECT_EQ(osd_faccess(nullptr, OSD_FILETYPE_ROM), 4);
    EXPECT_EQ(osd_faccess(nullptr, OSD_FILETYPE_ROM), 0);
    EXPECT_EQ(osd_faccess("other", OSD_FILETYPE_ROM), 1);
    EXPECT_EQ(osd_faccess("set", OSD_FILETYPE_SAMPLE), 0);
    EXPECT_EQ(osd_faccess("missing", OSD_FILETYPE_ROM), 0);
}

TEST_F(FileLayer, ChecksumFindsLooseFilesAndArchiveMembersByNameOrCrc)
{
    const Bytes loose = text("loose rom"), packed = text("packed rom");
    put(roms_a + "/one/l.bin", loose);
    put(roms_b + "/two.zip", build({{.name = "stored/under/p.bin", .data = packed}}));
    put(roms_b + "/three.zif/z.bin", loose);
    // Named like ROM files but no files: never opened (a FIFO would wait).
    fs::create_directories(roms_a + "/one/d.bin");
    ASSERT_EQ(mkfifo((roms_a + "/one/f.bin").c_str(), 0600), 0);

    struct { const char *set, *file; unsigned crc_in; int result; unsigned length, crc; } cases[] = {
        {"one", "l.bin", 0, 0, unsigned(loose.size()), crc_of(loose)},
        {"two", "P.BIN", 0, 0, unsigned(packed.size()), crc_of(packed)},
        {"two", "renamed.bin", crc_of(packed), 0, unsigned(packed.size()), crc_of(packed)},
        {"two", "renamed.bin", 0, -1, 0, 0},
        {"three", "z.bin", 0, 0, unsigned(loose.size()), crc_of(loose)},
        {"one", "missing.bin", 0, -1, 0, 0},
        {"nothing", "l.bin", 0, -1, 0, 0},
        {"one", "d.bin", 0, -1, 0, 0},
        {"one", "f.bin", 0, -1, 0, 0},
    };
    for (const auto &c : cases) {
        unsigned length = 0, crc = c.crc_in;
        EXPECT_EQ(osd_fchecksum(c.set, c.file, &length, &crc), c.result) << c.set << "/" << c.file;
        EXPECT_EQ(length, c.length) << c.set << "/" << c.file;
        EXPECT_EQ(crc, c.crc) << c.set << "/" << c.file;
    }

    unsigned length = 0, crc = 0;
    Bytes data;
    EXPECT_EQ(checksum_file((roms_a + "/one/l.bin").c_str(), &data, &length, &crc), 0);
    EXPECT_EQ(data, loose);
    EXPECT_EQ(checksum_file((roms_a + "/one/none").c_str(), &data, &length, &crc), -1);
}

TEST_F(FileLayer, StatCacheRemembersAnswersAndForgetsTheLeastRecentlyUsed)
{
    // Two ROM path entries: 6 x 2 + 6 = 18 entries.
    const int capacity = 18;
    const std::string p = dir / "later";
    const auto other = [&](int i) { return dir / ("other" + std::to_string(i)); };
    struct stat st;

    EXPECT_EQ(cache_stat(p.c_str(), &st), -1);
    fs::create_directory(p);
    EXPECT_EQ(cache_stat(p.c_str(), &st), -1);     // the first answer holds
    for (int i = 0; i < capacity - 1; i++)
        cache_stat(other(i).c_str(), &st);
    EXPECT_EQ(cache_stat(p.c_str(), &st), -1);     // still cached, now in front again
    for (int i = 0; i < capacity; i++)
        cache_stat(other(100 + i).c_str(), &st);
    EXPECT_EQ(cache_stat(p.c_str(), &st), 0);      // pushed out, asked anew
    EXPECT_TRUE(S_ISDIR(st.st_mode));
}

}  // namespace
