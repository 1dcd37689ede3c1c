// The program run as a user runs it, on the files it reads and writes:
// kizo.cfg written only when a key changed and through a link to a file not
// made yet, the settings files of a user who protects them or whose folder
// takes no new files, devices in the place of files it writes, the snapshot
// and the error log into a FIFO someone reads, a terminal or a device, and
// FIFOs or endless devices in the place of every file it reads (each run
// bounded by the test's timeout).
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

size_t count_of(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

struct stat stat_of(const fs::path &path)
{
    struct stat st{};
    lstat(path.c_str(), &st);
    return st;
}

// The folder's entries, without the outputs the harness keeps there.
std::vector<std::string> entries(const ProgramFolder &f)
{
    std::vector<std::string> names;
    for (const auto &e : fs::recursive_directory_iterator(f.path())) {
        const std::string name = fs::relative(e.path(), f.path()).string();
        if (name != ".stdout" && name != ".stderr")
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Sets a file's (or folder's) times far back, so that any write shows.
void age(const fs::path &path)
{
    const struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// ---- kizo.cfg is written only when a key was added or changed ------------------------------------

TEST(ProgramFiles, AFrontEndCommandLeavesNoFileBehind)
{
    ProgramFolder f(false);
    const std::vector<std::string> before = entries(f);
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"-listfull"});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "tparent"));
    EXPECT_EQ(entries(f), before);
}

TEST(ProgramFiles, ASecondRunThatChangesNoSettingLeavesKizoCfgAsItWas)
{
    ProgramFolder f;
    ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "3"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string cfg = f.read("kizo.cfg");
    ASSERT_TRUE(contains(cfg, "[config]")) << cfg;
    age(f / "kizo.cfg");
    const struct stat before = stat_of(f / "kizo.cfg");
    const std::vector<std::string> names = entries(f);

    // Every file made, renamed, removed or written in the folder during the run.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, f.path().c_str(),
                                IN_CREATE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_CLOSE_WRITE),
              0);
    r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "3"}});
    std::set<std::string> touched;
    alignas(inotify_event) char events[64 * 1024];
    for (ssize_t n; (n = read(watch, events, sizeof events)) > 0;)
        for (char *p = events; p < events + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event *>(p)->len)
            if (reinterpret_cast<inotify_event *>(p)->len)
                touched.insert(reinterpret_cast<inotify_event *>(p)->name);
    close(watch);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    // The harness's outputs and the test game's traces are not the program's.
    for (const char *own : {".stdout", ".stderr", "ramtrace.bin", "drawn.txt"})
        touched.erase(own);
    EXPECT_EQ(touched, std::set<std::string>{}) << "nothing written in kizo.cfg's folder";

    const struct stat after = stat_of(f / "kizo.cfg");
    EXPECT_EQ(f.read("kizo.cfg"), cfg);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(entries(f), names);
}

// A kizo.cfg that is the user's link to a file not made yet (a folder of
// settings kept elsewhere): the first run makes that file, and the link stays.
TEST(ProgramFiles, AKizoCfgLinkedToAFileNotMadeYetIsSavedThroughTheLink)
{
    ProgramFolder f;
    fs::create_directory(f / "settings");
    fs::create_symlink("settings/kizo.cfg", f / "kizo.cfg");
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "3"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "could not be saved")) << r.out;
    EXPECT_TRUE(fs::is_symlink(f / "kizo.cfg"));
    EXPECT_TRUE(contains(f.read("settings/kizo.cfg"), "[config]\n")) << f.read("settings/kizo.cfg");
}

// A kizo.cfg written by hand in another encoding: the ROM folder it names
// in Latin-1 is the folder the game is found in, and every line the user
// wrote is saved as it was, with the missing keys added. One with a NUL
// byte is read, left as it was and its line named.
TEST(ProgramFiles, AKizoCfgWrittenByHandKeepsItsBytes)
{
    using namespace std::string_literals;
    struct Case {
        const char *label;
        std::string file;
        const char *line;   // printed, or none
        bool saved;         // with the missing keys added
    };
    const Case cases[] = {
        {"LatinOne", "[directory]\r\nrompath = jos\xe9/roms\r\n# caf\xe9\r\n"s, nullptr, true},
        {"NulByte", "[directory]\nrompath = jos\xe9/roms\n\0\n"s,
         "Warning: line 3 of kizo.cfg holds a NUL byte, which cannot be kept; no settings are saved to it\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ProgramFolder f;
        fs::create_directory(f / "jos\xe9");
        fs::rename(f / "ROMS", f / "jos\xe9/roms");
        f.write("kizo.cfg", c.file);
        const ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "3"}});
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_TRUE(fs::exists(f / "CFG/tparent.cfg")) << "the game ran";
        EXPECT_EQ(contains(r.out, "kizo.cfg"), c.line != nullptr) << r.out;
        if (c.line) {
            EXPECT_TRUE(contains(r.out, c.line)) << r.out;
        }
        const std::string saved = f.read("kizo.cfg");
        if (c.saved) {
            EXPECT_TRUE(contains(saved, c.file)) << saved;
            EXPECT_TRUE(contains(saved, "scanlines = yes\r\n")) << saved;
        } else {
            EXPECT_EQ(saved, c.file);
        }
    }
}

// ---- the settings files of an ordinary user ---------------------------------------------------------

// Runs the test games as an ordinary user, in a folder that user owns.
bool run_as_user(const ProgramFolder &f, const std::vector<std::string> &args, ProgramResult &r)
{
    return f.run_as_ordinary_user(KIZO_TESTGAMES, args, {{"KIZO_FRAMES", "3"}}, r);
}

TEST(ProgramFiles, WriteProtectedSettingsFilesAreKeptAsTheyWere)
{
    ProgramFolder f;
    ProgramResult r;
    if (!run_as_user(f, {"tparent"}, r))
        GTEST_SKIP() << "no ordinary user to run as: " << r.err;
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    for (const char *name : {"CFG/default.cfg", "CFG/tparent.cfg"}) {
        SCOPED_TRACE(name);
        const std::string before = f.read(name);
        const ino_t inode = stat_of(f / name).st_ino;
        ASSERT_EQ(chmod((f / name).c_str(), 0444), 0);
        ASSERT_TRUE(run_as_user(f, {"tparent"}, r));
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        EXPECT_TRUE(contains(r.out, "The settings could not be saved to " + fs::path(name).filename().string()))
            << r.out;
        EXPECT_EQ(f.read(name), before);
        EXPECT_EQ(stat_of(f / name).st_ino, inode);
        EXPECT_EQ(stat_of(f / name).st_mode & 07777, 0444u);
    }
}

TEST(ProgramFiles, ASettingsFolderThatTakesNoNewFilesHasBothFilesSaved)
{
    ProgramFolder f;
    ProgramResult r;
    if (!run_as_user(f, {"tparent"}, r))
        GTEST_SKIP() << "no ordinary user to run as: " << r.err;
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string game = f.read("CFG/tparent.cfg");
    std::vector<ino_t> inodes;
    for (const char *name : {"CFG/default.cfg", "CFG/tparent.cfg"}) {
        age(f / name);
        inodes.push_back(stat_of(f / name).st_ino);
    }
    ASSERT_EQ(chmod((f / "CFG").c_str(), 0555), 0);
    ASSERT_TRUE(run_as_user(f, {"tparent"}, r));
    chmod((f / "CFG").c_str(), 0755);
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "could not be saved")) << r.out;
    EXPECT_NE(f.read("CFG/tparent.cfg"), game) << "the coins of the second run counted";
    size_t i = 0;
    for (const char *name : {"CFG/default.cfg", "CFG/tparent.cfg"}) {
        SCOPED_TRACE(name);
        EXPECT_GT(stat_of(f / name).st_mtim.tv_sec, 1000000000) << "written";
        EXPECT_EQ(stat_of(f / name).st_ino, inodes[i++]) << "in place";
    }
}

// ---- a device in a file's place stays a device ------------------------------------------------------

struct DeviceCase {
    const char *label;
    const char *file;   // the file the program writes
    bool link;          // a link there names the device, made beside it
};

class DeviceInPlace : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceInPlace, IsNeverWrittenOver)
{
    const DeviceCase &c = GetParam();
    ProgramFolder f;
    const fs::path node = c.link ? f / "dev" : f / c.file;
    if (mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "mknod refused here: " << std::strerror(errno);
    if (c.link)
        fs::create_symlink(node, f / c.file);
    const ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "3"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const struct stat st = stat_of(node);
    EXPECT_TRUE(S_ISCHR(st.st_mode)) << "still a device";
    EXPECT_EQ(st.st_rdev, makedev(1, 3));
    if (c.link) {
        EXPECT_TRUE(fs::is_symlink(f / c.file));
    }
    if (std::string(c.file) == "kizo.cfg") {
        EXPECT_EQ(count_of(r.out, "Warning: kizo.cfg is not a regular file; no settings are read from it or saved to it\n"),
                  1u) << r.out;
    }
    for (const auto &e : fs::recursive_directory_iterator(f.path()))
        EXPECT_FALSE(contains(e.path().filename().string(), ".tmp")) << e.path();
}

INSTANTIATE_TEST_SUITE_P(ProgramFiles, DeviceInPlace,
                         ::testing::Values(DeviceCase{"KizoCfgLinkedToADevice", "kizo.cfg", true},
                                           DeviceCase{"KizoCfgADevice", "kizo.cfg", false},
                                           DeviceCase{"GameSettings", "CFG/tparent.cfg", false},
                                           DeviceCase{"DefaultSettingsLinked", "CFG/default.cfg", true},
                                           DeviceCase{"Nvram", "NVRAM/tparent.nv", false}),
                         [](const auto &info) { return std::string(info.param.label); });

// ---- the outputs the user names: a FIFO someone reads, a terminal, a device ------------------------

// A whole snapshot: a PPM file as long as its header says, or a PNG file
// whose last chunk ends it.
bool whole_picture(const std::string &bytes, bool png)
{
    if (png) {
        static const std::string signature = "\x89PNG\r\n\x1a\n", end = std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12);
        return bytes.size() > 20 && bytes.compare(0, 8, signature) == 0
            && bytes.compare(bytes.size() - end.size(), end.size(), end) == 0;
    }
    int width = 0, height = 0, header = 0;
    return std::sscanf(bytes.c_str(), "P6\n%d %d\n255\n%n", &width, &height, &header) == 2 && header > 0
        && bytes.size() == size_t(header) + size_t(width) * size_t(height) * 3;
}

struct OutputCase {
    const char *label;
    OutputKind kind;
    const char *snapshot;   // KIZO_SNAPSHOT, or null: the error log of "-log"
};

class NamedOutput : public ::testing::TestWithParam<OutputCase> {};

// The snapshot and the error log go into a FIFO that someone reads, a
// terminal or a device as into a file: the reader receives all of it (a run
// that does not end by itself is killed and fails).
TEST_P(NamedOutput, TakesTheWholeOutput)
{
    const OutputCase &c = GetParam();
    ProgramFolder f;
    OutputReader output(f / (c.snapshot ? c.snapshot : "error.log"), c.kind);
    if (!output.made())
        GTEST_SKIP() << "cannot be made here: " << output.why();
    const ProgramResult r = c.snapshot
        ? ProgramProcess(f, KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "3"}, {"KIZO_SNAPSHOT", c.snapshot}})
              .wait_at_most(30)
        : ProgramProcess(f, KIZO_TESTGAMES, {"tparent", "-log"}, {{"KIZO_FRAMES", "3"}}).wait_at_most(30);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_FALSE(contains(r.out, "Cannot write")) << r.out;
    const std::string received = output.received();
    if (c.kind == OutputKind::DEVICE)
        return;
    if (c.snapshot) {
        EXPECT_TRUE(whole_picture(received, contains(c.snapshot, ".png"))) << received.size() << " bytes";
    } else {
        EXPECT_TRUE(contains(received, "Machine reset\n")) << received;
    }
}

INSTANTIATE_TEST_SUITE_P(ProgramFiles, NamedOutput,
                         ::testing::Values(OutputCase{"PpmIntoAFifo", OutputKind::FIFO, "shot.ppm"},
                                           OutputCase{"PngIntoAFifo", OutputKind::FIFO, "shot.png"},
                                           OutputCase{"PpmIntoATerminal", OutputKind::TERMINAL, "shot.ppm"},
                                           OutputCase{"PngIntoATerminal", OutputKind::TERMINAL, "shot.png"},
                                           OutputCase{"PpmIntoADevice", OutputKind::DEVICE, "shot.ppm"},
                                           OutputCase{"PngIntoADevice", OutputKind::DEVICE, "shot.png"},
                                           OutputCase{"ErrorLogIntoAFifo", OutputKind::FIFO, nullptr},
                                           OutputCase{"ErrorLogIntoATerminal", OutputKind::TERMINAL, nullptr},
                                           OutputCase{"ErrorLogIntoADevice", OutputKind::DEVICE, nullptr}),
                         [](const auto &info) { return std::string(info.param.label); });

// ---- special files in the place of the files the program reads --------------------------------------

enum class Special { FIFO, ENDLESS_DEVICE };

struct ReaderCase {
    const char *label;
    const char *file;                // replaced by the special file
    std::vector<std::string> args;   // the run's arguments
    bool set_folder_removed;         // the set is then only its archive
    int exit_code;
    const char *line = nullptr;      // what the console then says, when it says something
};

class SpecialFileInPlace : public ::testing::TestWithParam<std::tuple<ReaderCase, Special>> {};

// A FIFO or a device of endless zeros in a file's place is no file: the run
// neither waits on it nor reads it (the test's timeout catches a wait, or a
// read that would fill the memory); one named like an archive is told as an
// archive that cannot be opened.
TEST_P(SpecialFileInPlace, IsNoFileAndTheRunEnds)
{
    const auto &[c, special] = GetParam();
    ProgramFolder f;
    if (c.set_folder_removed)
        fs::remove_all(f / "ROMS/tparent");
    const fs::path path = f / c.file;
    if (special == Special::FIFO) {
        ASSERT_EQ(mkfifo(path.c_str(), 0666), 0);
    } else if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 5)) != 0) {
        GTEST_SKIP() << "mknod refused here: " << std::strerror(errno);
    }
    const ProgramResult r = f.run(KIZO_TESTGAMES, c.args, {{"KIZO_FRAMES", "3"}});
    EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
    if (c.line) {
        EXPECT_TRUE(contains(r.out, c.line)) << r.out;
    }
    EXPECT_EQ(stat_of(path).st_mode & S_IFMT, special == Special::FIFO ? S_IFIFO : S_IFCHR) << "still there";
}

INSTANTIATE_TEST_SUITE_P(
    ProgramFiles, SpecialFileInPlace,
    ::testing::Combine(
        ::testing::Values(ReaderCase{"SetArchive", "ROMS/tparent.zip", {"tparent"}, true, 1},
                          ReaderCase{"KizoCfg", "kizo.cfg", {"tparent"}, false, 0},
                          ReaderCase{"GameSettings", "CFG/tparent.cfg", {"tparent"}, false, 0},
                          ReaderCase{"DefaultSettings", "CFG/default.cfg", {"tparent"}, false, 0},
                          ReaderCase{"Nvram", "NVRAM/tparent.nv", {"tparent"}, false, 0},
                          ReaderCase{"Playback", "INP/take.inp", {"tparent", "-playback", "take"}, false, 0},
                          ReaderCase{"HighScoreDatabase", "hiscore.dat", {"tparent"}, false, 0},
                          ReaderCase{"Cheats", "CHEAT.DAT", {"tparent", "-cheat"}, false, 0},
                          ReaderCase{"Language", "english.lng", {"tparent"}, false, 0},
                          ReaderCase{"RomidentArchive", "x.zip", {"-romident", "x.zip"}, false, 0,
                                     "Error in zipfile x.zip\nYour filesystem seems to be corrupt, please check it\n"}),
        ::testing::Values(Special::FIFO, Special::ENDLESS_DEVICE)),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).label)
            + (std::get<1>(info.param) == Special::FIFO ? "Fifo" : "EndlessDevice");
    });

}  // namespace
