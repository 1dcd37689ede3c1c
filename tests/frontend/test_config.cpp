// The option readers over a kizo.cfg of the test's own: boolean forms, the
// last occurrence winning, limits and conversions, the game section, keys
// written back with their defaults, -ignorecfg, and stored values that look
// like the readers' "missing" marker.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/fileio.h"
#include "base/options.h"
#include "core/driver.h"
#include "frontend/config.h"
#include "frontend/config_file.h"
#include "support/capture.h"

namespace {

BoardSpec vector_board = [] {
    BoardSpec b{};
    b.video_attributes = VIDEO_TYPE_VECTOR;
    return b;
}();
GameDriver game_named(const char *name, const BoardSpec *board)
{
    GameDriver g{};
    g.name = name;
    g.description = name;
    g.drv = board;
    return g;
}
GameDriver plain_game = game_named("plain", nullptr);
GameDriver vector_game = game_named("vect", &vector_board);

}  // namespace

const GameDriver *const drivers[] = {&plain_game, &vector_game, nullptr};

namespace fs = std::filesystem;

namespace {

class Options : public ::testing::Test {
protected:
    fs::path folder = fs::temp_directory_path() / ("kizo-options-" + std::to_string(getpid()));
    fs::path file = folder / "kizo.cfg";
    ErrorLogCapture log;

    Options()
    {
        EXPECT_EQ(config_system_start(0), 0);
        fs::create_directories(folder);
        ignore_config = 0;
        run_options = RunOptions{};
    }
    ~Options() override
    {
        // What the test changed goes to its own file, before its folder goes.
        osd_fail_temporary_with(0);
        config_flush();
        fs::remove_all(folder);
        ignore_config = 0;
        run_options = RunOptions{};
    }

    // Selects the file with the given contents and reads the options of game
    // index game with the arguments after the program name.
    void read(const std::string &contents, std::vector<std::string> args, int game = 0)
    {
        // A new file each time: selecting the library's current file again
        // would first write its copy over the new contents.
        file = folder / ("kizo-" + std::to_string(++reads_) + ".cfg");
        if (!contents.empty())
            std::ofstream(file) << contents;
        config_select_file(file.c_str());
        args_ = {"kizo"};
        args_.insert(args_.end(), args.begin(), args.end());
        argv_.clear();
        for (std::string &a : args_)
            argv_.push_back(a.data());
        argv_.push_back(nullptr);
        read_options(int(args_.size()), argv_.data(), game, "");
        if (run_options.language_file)
            run_options.language_file = nullptr;
    }

    std::string written()
    {
        config_flush();
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    int reads_ = 0;
    std::vector<std::string> args_;
    std::vector<char *> argv_;
};

struct BoolCase {
    std::vector<std::string> args;
    int value;   // cfg_scanlines (default yes)
};

TEST_F(Options, BooleanFormsAndTheLastOneWins)
{
    const BoolCase cases[] = {
        {{}, 1},
        {{"-noscanlines"}, 0},
        {{"-autoscanlines"}, -1},
        {{"-NOSCANLINES", "-scanlines"}, 1},
        {{"-scanlines", "-noScanLines"}, 0},
        {{"-noscanline"}, 1},
    };
    for (const BoolCase &c : cases) {
        read("", c.args);
        EXPECT_EQ(cfg_scanlines, c.value) << (c.args.empty() ? "" : c.args.back());
    }
    read("[config]\nscanlines = 7\nmmx = YES\ndirty = no\n", {"-mmx"});
    EXPECT_EQ(cfg_scanlines, 7) << "any other text as a number";
    EXPECT_EQ(cfg_mmx, 1);
    EXPECT_EQ(cfg_dirty, 0);
}

TEST_F(Options, NumbersAreLimitedAndTextsConverted)
{
    struct Case {
        std::vector<std::string> args;
        int RunOptions::*field;   // or null: a platform setting, checked below
        int expected;
    };
    const Case cases[] = {
        {{"-sr", "22050"}, &RunOptions::samplerate, 22050},
        {{"-samplerate", "22050"}, &RunOptions::samplerate, 22050},
        {{"-samplerate", "100"}, &RunOptions::samplerate, 5000},
        {{"-samplerate", "96000"}, &RunOptions::samplerate, 50000},
        {{"-depth", "24"}, &RunOptions::color_depth, 0},
        {{"-depth", "15"}, &RunOptions::color_depth, 15},
        {{"-beam", "0.5"}, &RunOptions::beam, 65536},
        {{"-beam", "2.5"}, &RunOptions::beam, 163840},
        {{"-ym3812opl"}, &RunOptions::use_emulated_ym3812, 0},
        {{}, &RunOptions::use_emulated_ym3812, 1},
        {{"-samplerate"}, &RunOptions::samplerate, 44100},
        {{"-samplerate", "22050", "-samplerate"}, &RunOptions::samplerate, 22050},
    };
    for (const Case &c : cases) {
        read("", c.args);
        EXPECT_EQ(run_options.*c.field, c.expected) << c.args[0];
    }

    read("", {"-volume", "-40", "-hotrod", "-hotrodse", "-fs", "3", "-joy", "wingex", "-monitor", "pal"});
    EXPECT_EQ(cfg_volume, -32);
    EXPECT_EQ(cfg_hotrod, 2);
    EXPECT_EQ(cfg_frameskip, 3);
    EXPECT_EQ(cfg_autoframeskip, 0);
    EXPECT_EQ(cfg_joystick, int(four_cc("WING")));
    EXPECT_EQ(cfg_monitor, 2);
    EXPECT_NE(log.text().find("using joystick wingex = 57494e47\n"), std::string::npos) << log.text();

    read("", {"-volume", "5", "-joystick", "foo", "-vesamode", "vesa9", "-monitor", "tv", "-gamma", "3"});
    EXPECT_EQ(cfg_volume, 0);
    EXPECT_EQ(cfg_joystick, 0);
    EXPECT_EQ(cfg_vesamode, four_cc("VBE3"));
    EXPECT_EQ(cfg_monitor, 0);
    EXPECT_FLOAT_EQ(cfg_gamma, 2.0f);
    EXPECT_EQ(cfg_autoframeskip, 1);
    EXPECT_NE(log.text().find("foo is not a valid entry for a joystick\n"), std::string::npos);
    EXPECT_NE(log.text().find("vesa9 is not a valid entry for vesamode\n"), std::string::npos);
}

TEST_F(Options, ScreenSizes)
{
    read("", {"-640x480"});
    EXPECT_EQ(cfg_width, 640);
    EXPECT_EQ(cfg_height, 480);
    EXPECT_EQ(run_options.vector_width, 640);
    EXPECT_EQ(run_options.vector_height, 480);

    run_options = RunOptions{};
    read("", {"-resolution", "800"});
    EXPECT_EQ(cfg_width, 800);
    EXPECT_EQ(cfg_height, 0);

    // The vector size applies to a vector board only, over the resolution.
    run_options = RunOptions{};
    read("", {"-resolution", "800x600", "-vectorres", "1024x768"}, 1);
    EXPECT_EQ(run_options.vector_width, 1024);
    EXPECT_EQ(run_options.vector_height, 768);
    run_options = RunOptions{};
    read("", {"-resolution", "800x600", "-vectorres", "1024x768"}, 0);
    EXPECT_EQ(run_options.vector_width, 800);
}

TEST_F(Options, TheGameSectionOverridesTheFileAndTheCommandLineBoth)
{
    const std::string cfg = "[config]\nsamplerate = 11025\n[directory]\nhi = HIGH\n[plain]\nsamplerate = 22050\nhi = PLAINHI\n";
    read(cfg, {});
    EXPECT_EQ(run_options.samplerate, 22050);
    EXPECT_STREQ(hidir, "PLAINHI");
    read(cfg, {}, 1);
    EXPECT_EQ(run_options.samplerate, 11025) << "another game's section does not apply";
    EXPECT_STREQ(hidir, "HIGH");
    read(cfg, {"-sr", "8000", "-hi", "ARG"});
    EXPECT_EQ(run_options.samplerate, 8000);
    EXPECT_STREQ(hidir, "ARG");
}

TEST_F(Options, TextsAreCopiesThatOutliveTheFile)
{
    read("[directory]\nnvram = KEEP\n[config]\ncheatfile = MINE.DAT\n", {});
    const std::string nvram = nvramdir, cheats = cheatfile;
    // Replacing the file's values leaves the texts handed out as they were.
    config_set_string("directory", "nvram", "CHANGED-TO-A-LONGER-TEXT");
    config_set_string("config", "cheatfile", "OTHER");
    config_select_file((folder / "other.cfg").c_str());
    EXPECT_STREQ(nvramdir, nvram.c_str());
    EXPECT_STREQ(cheatfile, cheats.c_str());
    EXPECT_EQ(nvram, "KEEP");
}

TEST_F(Options, MissingKeysAreWrittenBackAndStoredMarkersKept)
{
    read("[config]\nvgafreq = -777\nflicker = 9999.0\njoystick = #\n", {});
    EXPECT_EQ(cfg_vgafreq, -777);
    EXPECT_FLOAT_EQ(run_options.flicker, 100.0f) << "stored, then limited";
    const std::string text = written();
    EXPECT_NE(text.find("vgafreq = -777\n"), std::string::npos) << text;
    EXPECT_NE(text.find("joystick = #\n"), std::string::npos) << text;
    EXPECT_NE(text.find("scanlines = yes\n"), std::string::npos) << text;
    EXPECT_NE(text.find("beam = 1.000000\n"), std::string::npos) << text;
    EXPECT_NE(text.find("mmx = auto\n"), std::string::npos) << text;
}

std::string file_text(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct stat stat_of(const fs::path &path)
{
    struct stat st{};
    lstat(path.c_str(), &st);
    return st;
}

std::vector<std::string> names_in(const fs::path &folder)
{
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct CannotCopyCase {
    const char *label;
    int error;       // making the copy beside the file fails so
    bool in_place;   // the file itself is written, as a plain write would
};

class KizoCfgWithoutACopy : public Options, public ::testing::WithParamInterface<CannotCopyCase> {};

// The new text goes to a copy beside the file, which then takes its place.
// Where no copy can be made because the disk is full, the quota reached or
// the file system read-only, the file keeps its old bytes and the user is
// told; only a folder that takes no new files has the file written in place.
TEST_P(KizoCfgWithoutACopy, KeepsTheOldFileOrWritesItInPlace)
{
    const CannotCopyCase &c = GetParam();
    const std::string old = "[config]\nsamplerate = 11025\n";
    read(old, {});
    const ino_t inode = stat_of(file).st_ino;
    osd_fail_temporary_with(c.error);
    testing::internal::CaptureStdout();
    config_flush();
    const std::string out = testing::internal::GetCapturedStdout();
    osd_fail_temporary_with(0);
    EXPECT_EQ(stat_of(file).st_ino, inode);
    if (c.in_place) {
        EXPECT_EQ(out, "");
        EXPECT_NE(file_text(file).find("scanlines = yes\n"), std::string::npos) << file_text(file);
        EXPECT_NE(file_text(file).find("samplerate = 11025\n"), std::string::npos);
    } else {
        EXPECT_EQ(out, "The settings could not be saved to " + file.string() + "\n");
        EXPECT_EQ(file_text(file), old);
        EXPECT_NE(log.text().find("Error: could not write " + file.string()), std::string::npos) << log.text();
        // Once the copy can be made, the file takes the added keys.
        EXPECT_NE(written().find("scanlines = yes\n"), std::string::npos);
        EXPECT_NE(stat_of(file).st_ino, inode);
    }
    EXPECT_EQ(names_in(folder), std::vector<std::string>{file.filename().string()}) << "no copy left behind";
}

INSTANTIATE_TEST_SUITE_P(Options, KizoCfgWithoutACopy,
                         ::testing::Values(CannotCopyCase{"DiskFull", ENOSPC, false},
                                           CannotCopyCase{"QuotaReached", EDQUOT, false},
                                           CannotCopyCase{"ReadOnlyFileSystem", EROFS, false},
                                           CannotCopyCase{"FailingDisk", EIO, false},
                                           CannotCopyCase{"FolderTakesNoNewFiles", EACCES, true},
                                           CannotCopyCase{"FolderRefusesNewFiles", EPERM, true}),
                         [](const auto &info) { return std::string(info.param.label); });

// A key set to the value it has is no change: a file that holds every key is
// never written, and nothing is made beside it.
TEST_F(Options, AFileThatHoldsEveryKeyIsNotWritten)
{
    read("[config]\nsamplerate = 11025\n", {"-ror"});
    const std::string complete = written();
    ASSERT_NE(complete.find("emulate_three = no\n"), std::string::npos);

    const fs::path again = folder / "again.cfg";
    std::ofstream(again) << complete;
    struct timespec old_time[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, again.c_str(), old_time, 0), 0);
    ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), old_time, 0), 0);
    const struct stat before = stat_of(again);
    const std::vector<std::string> names = names_in(folder);

    config_select_file(again.c_str());
    char prog[] = "kizo", ror[] = "-ror";
    char *argv[] = {prog, ror, nullptr};
    read_options(2, argv, 0, "");
    EXPECT_EQ(run_options.samplerate, 11025);
    config_flush();
    config_select_file((folder / "other.cfg").c_str());

    const struct stat after = stat_of(again);
    EXPECT_EQ(file_text(again), complete);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(names_in(folder), names);
    EXPECT_EQ(stat_of(folder).st_mtim.tv_sec, 1000000000) << "no file made in the folder or removed from it";
}

// ---- every change is saved, each key under the heading it belongs to ------------------------

// The lines of a text, each with its "\n".
std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        out.push_back(text.substr(at, end - at));
        at = end;
    }
    return out;
}

// The first line of a text that another does not hold in the same order,
// byte for byte with its line end; empty when it holds them all.
std::string first_line_not_kept(const std::string &text, const std::string &in)
{
    const std::vector<std::string> lines = lines_of(in);
    auto at = lines.begin();
    for (const std::string &line : lines_of(text)) {
        at = std::find(at, lines.end(), line);
        if (at == lines.end())
            return line;
        ++at;
    }
    return "";
}

// A text with the line of a key ("key = ...") given a value, in the line's
// own line end, or taken out for an empty value.
std::string with_key(const std::string &text, const std::string &key, const std::string &value)
{
    std::string out;
    for (const std::string &line : lines_of(text)) {
        if (line.rfind(key + " = ", 0) != 0)
            out += line;
        else if (!value.empty())
            out += key + " = " + value + (line.size() >= 2 && line[line.size() - 2] == '\r' ? "\r\n" : "\n");
    }
    return out;
}

// A first run's kizo.cfg with an empty line after its top section too, as
// between its other sections.
std::string set_apart(const std::string &complete)
{
    std::string out;
    bool apart = false;
    for (size_t i = 0; i < complete.size(); i++) {
        out += complete[i];
        if (!apart && complete[i] == '\n' && complete.compare(i + 1, 1, "[") == 0) {
            out += '\n';
            apart = true;
        }
    }
    return out;
}

std::string every_high_byte()
{
    std::string bytes;
    for (int b = 0x80; b <= 0xff; b++)
        bytes += char(b);
    return bytes;
}

struct SavedChangeCase {
    const char *label;
    std::string file;                      // kizo.cfg before the run
    const char *key = nullptr;             // a key of section "config" the run sets, or none
    const char *value = "";                // its new text; empty: the run clears it
    std::array<const char *, 3> read{};    // a section, key and the text the run reads there, or none
    // Makes the file from the one a first run leaves, which holds every key.
    std::string (*from_complete)(const std::string &) = nullptr;
};

class KizoCfgSavesEveryChange : public Options, public ::testing::WithParamInterface<SavedChangeCase> {
protected:
    // A run's readers over the file: the recording folder first, then every
    // option, with the key set before them.
    void run_readers(const char *key = nullptr, const char *value = "")
    {
        config_select_file(file.c_str());
        if (key)
            config_set_string("config", key, value);
        char prog[] = "kizo";
        char *argv[] = {prog, nullptr};
        get_inp_dir();
        read_options(1, argv, 0, "");
    }
};

// The run saves without a word, with every line of the user's own kept byte
// for byte but the one it changed, and the next run reads every key back
// under its own heading: it finds none missing, so it writes nothing.
TEST_P(KizoCfgSavesEveryChange, EachKeyUnderItsOwnHeading)
{
    const SavedChangeCase &c = GetParam();
    std::string before = c.file;
    if (c.from_complete) {
        run_readers();
        config_flush();
        before = c.from_complete(file_text(file));
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << before;
    testing::internal::CaptureStdout();
    run_readers(c.key, c.value);
    if (c.read[1]) {
        EXPECT_STREQ(config_get_string(c.read[0], c.read[1], "(none)"), c.read[2]) << "read as it was written";
    }
    config_flush();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(log.text().find("not read back whole"), std::string::npos) << log.text();
    const std::string saved = file_text(file);
    EXPECT_NE(saved.find("[tweaked]"), std::string::npos) << saved;
    const std::string expected = c.key ? with_key(before, c.key, c.value) : before;
    // A byte-order mark is the file's, before every line.
    const std::string mark = "\xef\xbb\xbf";
    const size_t marked = expected.rfind(mark, 0) == 0 ? mark.size() : 0;
    EXPECT_EQ(saved.substr(0, marked), expected.substr(0, marked));
    EXPECT_EQ(first_line_not_kept(expected.substr(marked), saved.substr(marked)), "") << testing::PrintToString(saved);
    if (c.key && !c.value[0]) {
        EXPECT_EQ(saved.find(c.key), std::string::npos) << saved;
    }
    if (c.from_complete) {
        EXPECT_EQ(saved, expected) << "only the line of the changed key differs";
    }

    run_readers();
    config_flush();
    EXPECT_EQ(file_text(file), saved);
}

INSTANTIATE_TEST_SUITE_P(
    Options, KizoCfgSavesEveryChange,
    ::testing::Values(
        SavedChangeCase{"AnEmptyConfigHeading", "[config]\n"},
        SavedChangeCase{"AnEmptyDirectoryHeading", "[directory]\n"},
        SavedChangeCase{"AnEmptyTweakedHeading", "[tweaked]\n"},
        SavedChangeCase{"AHeadingTwice", "[config]\n[config]\n"},
        SavedChangeCase{"ATweakedHeadingThenAConfigHeading", "[tweaked]\n[config]\n"},
        SavedChangeCase{"SectionsWithoutAnEmptyLineBetween",
                        "[config]\nsamplerate = 11025\n[directory]\nhi = SCORES\n"},
        SavedChangeCase{"AClearedKey", "[config]\nolder = 1\n", "older"},
        SavedChangeCase{"ACrlfFileWithOneKeyChanged", "", "samplerate", "22050", {},
                        [](const std::string &complete) {
                            std::string crlf;
                            for (const char ch : set_apart(complete))
                                crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
                            return crlf;
                        }},
        SavedChangeCase{"AFileEndingInAnEmptyLine", "", "samplerate", "22050", {},
                        [](const std::string &complete) { return set_apart(complete) + "\n"; }},
        // Bytes of any encoding, and a file whose heading the library cannot read.
        SavedChangeCase{"ALatinOneRomPath", "[directory]\nrompath = ROMS/jos\xe9/roms;.;ROMS\n", nullptr, "",
                        {"directory", "rompath", "ROMS/jos\xe9/roms;.;ROMS"}},
        SavedChangeCase{"ALatinOneKey", "[config]\ncaf\xe9 = 1\n", nullptr, "", {"config", "caf\xe9", "1"}},
        SavedChangeCase{"ALatinOneHeading", "[caf\xe9]\nk = v\n", nullptr, "", {"caf\xe9", "k", "v"}},
        SavedChangeCase{"CodePage1252Quotes", "[config]\ncheatfile = \x93mine\x94 \x96 CHEAT.DAT\n", nullptr, "",
                        {"config", "cheatfile", "\x93mine\x94 \x96 CHEAT.DAT"}},
        SavedChangeCase{"EveryHighByteInOneValue", "[config]\ncheatfile = " + every_high_byte() + "\n"},
        SavedChangeCase{"AByteOrderMarkBeforeTheFirstHeading", "\xef\xbb\xbf[config]\nsamplerate = 11025\n", nullptr,
                        "", {"config", "samplerate", "11025"}},
        SavedChangeCase{"AHeadingWithNoClosingBracket", "[config\nsamplerate = 11025\n"}),
    [](const auto &info) { return std::string(info.param.label); });

// The 128 bytes from 0x80 up read as they are, in any order; a line that
// holds them all, in the order of the file, is read whole.
TEST_F(Options, EveryHighByteReadsAsItIs)
{
    const std::string bytes = every_high_byte();
    read("[config]\ncheatfile = " + bytes + "\n[directory]\nhi = " + std::string(bytes.rbegin(), bytes.rend()) + "\n", {});
    EXPECT_EQ(std::string(cheatfile), bytes);
    EXPECT_EQ(std::string(hidir), std::string(bytes.rbegin(), bytes.rend()));
}

// Where /proc is not mounted the library's copy is a private file in the
// temporary folder, never beside kizo.cfg; the settings are saved all the
// same, and the copy goes once the file is let go.
TEST_F(Options, WithoutProcTheCopyIsAPrivateFileInTheTemporaryFolder)
{
    const fs::path temporary = folder / "temporary";
    fs::create_directory(temporary);
    const char *tmpdir = std::getenv("TMPDIR");
    const std::string saved_tmpdir = tmpdir ? tmpdir : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    config_refuse_proc_names(1);
    read("[config]\nsamplerate = 11025\n", {});
    const std::vector<std::string> copies = names_in(temporary);
    const std::vector<std::string> beside = names_in(folder);
    const std::string saved = written();
    config_refuse_proc_names(0);
    config_select_file((folder / "other.cfg").c_str());
    if (tmpdir)
        setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");

    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].rfind("kizo.cfg-", 0), 0u) << copies[0];
    EXPECT_EQ(beside, (std::vector<std::string>{file.filename().string(), "temporary"}));
    EXPECT_NE(saved.find("samplerate = 11025\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("scanlines = yes\n"), std::string::npos) << saved;
    EXPECT_EQ(names_in(temporary), std::vector<std::string>{}) << "the copy is gone";
}

// Where /proc is not mounted and TMPDIR names a folder that is not there,
// no copy can be made: the settings are read, nothing is saved, and the
// console says so.
TEST_F(Options, WithoutProcOrATemporaryFolderTheConsoleSaysNothingIsSaved)
{
    const fs::path missing = folder / "missing";
    const char *tmpdir = std::getenv("TMPDIR");
    const std::string saved_tmpdir = tmpdir ? tmpdir : "";
    setenv("TMPDIR", missing.c_str(), 1);
    config_refuse_proc_names(1);
    const std::string old = "[config]\nsamplerate = 11025\n";
    testing::internal::CaptureStdout();
    read(old, {});
    config_flush();
    const std::string out = testing::internal::GetCapturedStdout();
    config_refuse_proc_names(0);
    if (tmpdir)
        setenv("TMPDIR", saved_tmpdir.c_str(), 1);
    else
        unsetenv("TMPDIR");

    EXPECT_EQ(out, "Warning: no working copy could be made in " + missing.string() +
                       ": No such file or directory; no settings are saved to " + file.string() + "\n");
    EXPECT_EQ(run_options.samplerate, 11025);
    EXPECT_EQ(file_text(file), old);
}

// The copy in the temporary folder goes when the program ends, as the
// settings are saved at its exit.
TEST_F(Options, WithoutProcTheCopyIsGoneWhenTheProgramEnds)
{
    const fs::path temporary = folder / "temporary";
    fs::create_directory(temporary);
    std::ofstream(file) << "[config]\nsamplerate = 11025\n";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        setenv("TMPDIR", temporary.c_str(), 1);
        config_refuse_proc_names(1);
        config_select_file(file.c_str());
        char prog[] = "kizo";
        char *argv[] = {prog, nullptr};
        read_options(1, argv, 0, "");
        const bool copied = names_in(temporary).size() == 1;
        std::exit(copied ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 3) << "the copy was made in the temporary folder";
    EXPECT_EQ(names_in(temporary), std::vector<std::string>{}) << "the copy is gone";
    EXPECT_NE(file_text(file).find("scanlines = yes\n"), std::string::npos) << "saved at the exit";
}

// A kizo.cfg that is no regular file (a device, a FIFO, a folder, or a link
// to one) reads as empty and is never written over, with one line to say so.
TEST_F(Options, AKizoCfgThatIsNoRegularFileIsNeitherReadNorWritten)
{
    struct Case {
        const char *label;
        mode_t type;   // S_IFCHR, S_IFIFO or S_IFDIR
        dev_t device;
        bool through_a_link;
    };
    const Case cases[] = {
        {"EmptyDevice", S_IFCHR, makedev(1, 3), false},
        {"EndlessDevice", S_IFCHR, makedev(1, 5), false},
        {"LinkToADevice", S_IFCHR, makedev(1, 3), true},
        {"Fifo", S_IFIFO, 0, false},
        {"LinkToAFifo", S_IFIFO, 0, true},
        {"Folder", S_IFDIR, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path node = folder / (std::string(c.label) + ".node");
        const fs::path name = c.through_a_link ? folder / (std::string(c.label) + ".cfg") : node;
        if (c.type == S_IFDIR) {
            fs::create_directory(node);
        } else if (mknod(node.c_str(), c.type | 0666, c.device) != 0) {
            std::printf("skipped: mknod refused here (%s)\n", std::strerror(errno));
            continue;
        }
        if (c.through_a_link)
            fs::create_symlink(node, name);

        testing::internal::CaptureStdout();
        config_select_file(name.c_str());
        char prog[] = "kizo";
        char *argv[] = {prog, nullptr};
        read_options(1, argv, 0, "");
        config_flush();
        config_select_file((folder / "other.cfg").c_str());
        const std::string out = testing::internal::GetCapturedStdout();

        EXPECT_EQ(out, "Warning: " + name.string() + " is not a regular file; no settings are read from it or saved to it\n");
        EXPECT_EQ(run_options.samplerate, 44100);
        EXPECT_EQ(stat_of(node).st_mode & S_IFMT, c.type) << "still what it was";
        if (c.type == S_IFCHR) {
            EXPECT_EQ(stat_of(node).st_rdev, c.device);
        }
        if (c.through_a_link) {
            EXPECT_TRUE(fs::is_symlink(name));
        }
        for (const std::string &entry : names_in(folder))
            EXPECT_EQ(entry.find(".tmp"), std::string::npos) << entry;
    }
}

// The read-back of a file with many sections takes one pass over them (the
// test's timeout catches a read-back that looks each key up).
TEST_F(Options, AKizoCfgWithManySectionsIsWrittenBackInOnePass)
{
    std::string many;
    for (int i = 0; i < 50000; i++)
        many += "[game" + std::to_string(i) + "]\nsamplerate = 22050\nvolume = -3\n\n";
    read(many, {});
    const std::string text = written();
    EXPECT_NE(text.find("scanlines = yes\n"), std::string::npos);
    EXPECT_NE(text.find("[game49999]\nsamplerate = 22050\nvolume = -3\n"), std::string::npos);
    EXPECT_EQ(std::count(text.begin(), text.end(), '['), 50003);
}

TEST_F(Options, NotANumberTakesTheDefaultAndOtherValuesKeepTheLimits)
{
    struct Case {
        std::string file;
        std::vector<std::string> args;
        int beam;        // RunOptions.beam
        float flicker;   // RunOptions.flicker
        float gamma;     // cfg_gamma
    };
    const Case cases[] = {
        {"[config]\nbeam = nan\nflicker = nan\ngamma = nan\n", {}, 65536, 0.0f, 1.0f},
        {"[config]\nbeam = 4\nflicker = 50\ngamma = 1.5\n", {"-beam", "nan", "-flicker", "NaN", "-gamma", "-nan"},
         65536, 0.0f, 1.0f},
        {"[plain]\nbeam = nan\ngamma = nan\n", {}, 65536, 0.0f, 1.0f},
        {"[config]\nbeam = inf\nflicker = -inf\ngamma = inf\n", {}, 1048576, 0.0f, 2.0f},
        {"[config]\nbeam = 20\nflicker = 200\ngamma = 0.1\n", {}, 1048576, 100.0f, 0.5f},
        {"[config]\nbeam = 2.5\nflicker = 7.5\ngamma = 1.25\n", {}, 163840, 7.5f, 1.25f},
    };
    for (const Case &c : cases) {
        read(c.file, c.args);
        EXPECT_EQ(run_options.beam, c.beam) << c.file;
        EXPECT_FLOAT_EQ(run_options.flicker, c.flicker) << c.file;
        EXPECT_FLOAT_EQ(cfg_gamma, c.gamma) << c.file;
    }
}

// Byte runs that the library's parser, reading the file as UTF-8, once
// decoded into a character it never finished encoding, and their nearest
// neighbours: each reads and is saved as it is (the test's timeout catches
// a hang).
TEST_F(Options, BytesThatWouldHangTheParserAreReadAndKept)
{
    const std::string cases[] = {
        "\xfd\x80\x9a\x9a\x9e\x92",
        "\xfd\x80\x80\x80\x80\x80",
        "\xfd\xbf\xbf\xbf\xbf\xbf",
        "\xfe\x81\x80\x80\x80\x80\x80",
        "\xfe\xbd\xbf\xbf\xbf\xbf\xbf",
        "\xff\x80\x81\x80\x80\x80\x80\x80",
        "\xff\xbf\xbd\xbf\xbf\xbf\xbf\xbf",
        "\xfc\xbf\xbf\xbf\xbf\xbf",            // payload below 2^30
        "\xfd\x80\x80\x80\x80",                // cut short
        "\xfd\x80\x80\x80\x80z\x80",          // broken by a letter
        "\xfe\x80\x80\x80\x80\x80\x80",
        "\xfe\x82\x80\x80\x80\x80\x80",        // bit 31 set: a negative value
        "\xff\x80\x82\x80\x80\x80\x80\x80",
        "\xf4\x8f\xbf\xbf \xc3\xa9 \xe2\x82\xac",  // valid UTF-8
    };
    for (const std::string &bytes : cases) {
        // In a comment line before the settings, and in a value.
        const std::string contents = "# " + bytes + "\n\n[config]\nsamplerate = 11025\ncheatfile = " + bytes + ".dat\n";
        SCOPED_TRACE(testing::PrintToString(bytes));
        testing::internal::CaptureStdout();
        read(contents, {});
        const std::string saved = written();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(run_options.samplerate, 11025);
        EXPECT_EQ(std::string(cheatfile), bytes + ".dat");
        EXPECT_EQ(first_line_not_kept(contents, saved), "") << "kept as it was";
        EXPECT_NE(saved.find("scanlines = yes\n"), std::string::npos) << "the missing keys added";
        EXPECT_EQ(names_in(folder), std::vector<std::string>{file.filename().string()}) << "nothing set aside";
        fs::remove(file);
    }
}

// The library's texts end at a NUL byte, so a line that holds one could not
// be written back: the file is read, never written, and the user is told
// which line it is.
TEST_F(Options, AKizoCfgWithANulByteIsKeptAsItWasAndItsLineNamed)
{
    using namespace std::string_literals;
    const std::pair<std::string, int> cases[] = {
        {"[config]\nsamplerate = 11025\n\0\0\0[after]\nk = 1\n"s, 3},
        {"[config]\nscan\0lines = no\n"s, 2},
        {"\0"s, 1},
        {"[config]\r\n\r\nscan\0lines = no\r\n"s, 3},
        {"[config]\rsamplerate = 11025\r\0\r"s, 3},
    };
    for (const auto &[contents, line] : cases) {
        SCOPED_TRACE(line);
        testing::internal::CaptureStdout();
        read(contents, {});
        config_set_string("config", "samplerate", "22050");
        config_flush();
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out, "Warning: line " + std::to_string(line) + " of " + file.string() +
                           " holds a NUL byte, which cannot be kept; no settings are saved to it\n");
        EXPECT_EQ(file_text(file), contents);
        EXPECT_EQ(names_in(folder), std::vector<std::string>{file.filename().string()});
        fs::remove(file);
    }
}

TEST_F(Options, IgnorecfgReadsAndAddsNothingButTheMouseKey)
{
    ignore_config = 1;
    read("[config]\nsamplerate = 11025\nscanlines = no\n", {"-stereo"});
    EXPECT_EQ(run_options.samplerate, 44100);
    EXPECT_EQ(cfg_scanlines, 1);
    EXPECT_EQ(cfg_stereo, 1) << "the command line still counts";
    EXPECT_EQ(written(), "emulate_three = no\n[config]\nsamplerate = 11025\nscanlines = no\n");
}

TEST_F(Options, ADirectoryInTheGameArgumentIsTheWholeRomPath)
{
    config_select_file(file.c_str());
    char prog[] = "kizo", romdir_opt[] = "-romdir", set[] = "other";
    char *argv[] = {prog, romdir_opt, set, nullptr};
    get_rom_sample_path(3, argv, 0, "mine/roms");
    EXPECT_STREQ(rompath, "mine/roms");
    EXPECT_STREQ(romdir, "other");
    EXPECT_EQ(written().find("rompath"), std::string::npos) << "neither read nor written";
    get_rom_sample_path(1, argv, 0, "");
    EXPECT_STREQ(rompath, ".;ROMS");
    EXPECT_EQ(romdir, nullptr);
}

}  // namespace
