// The configuration-file adapter over the Allegro library.
#include "frontend/config_file.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/errorlog.h"
#include "base/fileio.h"

namespace {
int started;

// The library holds the settings in memory and writes them back, when a value
// changed, under the name it read them from, truncating that file first. So
// that a kill, a full disk or a device in the file's place never costs the
// user's settings, the library never sees the file itself: it is given the
// file's text in a copy of its own, reads it from there and writes its
// changes back there. When its copy differs from what it was handed (a key
// was added or changed, here or by the library itself, as a joystick
// calibration is saved), the text it wrote replaces the settings file at the
// end through the file layer, as the other files written for the user are,
// once it has been read back whole.
std::string selected;        // the settings file the user sees; empty: none
int copy_fd = -1;            // the library's copy
std::string copy_path;       // a copy in the temporary folder, removed at the end; empty: a memory file
bool writable;               // false: the file is never written this run
bool changed;                // a key was added or changed here since the last write
std::string handed_text;     // what the library's copy held when it was handed or last saved
bool end_line_added;         // the library was given an empty last line the file did not have
std::string written_text;    // what the library wrote, for the read-back
bool proc_names_refused;     // test seam: as where /proc is not mounted
// Every key set since the file was last written, with its text, by section
// and key in lower case (the library finds both in any case).
std::map<std::pair<std::string, std::string>, std::string> set_keys;
bool commit_at_exit_registered;

std::string lower(std::string text)
{
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string &text, size_t from, size_t to)
{
    while (from < to && std::isspace(static_cast<unsigned char>(text[from])))
        from++;
    while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1])))
        to--;
    return text.substr(from, to - from);
}

// Every key of every section of a settings text with its value, in the order
// of the text, the unnamed top section first: one pass over its lines, read
// as the library reads them (a line "[name]" opens a section, "key = value"
// gives a key, "#" begins a comment).
using Entries = std::vector<std::array<std::string, 3>>;
Entries config_entries(const std::string &text)
{
    Entries out;
    std::string section;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = trimmed(text, at, end);
        at = end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
            continue;
        }
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            out.push_back({section, trimmed(line, 0, equals), trimmed(line, equals + 1, line.size())});
    }
    return out;
}

// Whether a settings text gives every key set this run its value: the first
// of a key in its section counts, as for the library.
bool keeps_every_change(const std::string &text)
{
    std::map<std::pair<std::string, std::string>, std::string> first;
    for (const auto &[section, key, value] : config_entries(text))
        first.emplace(std::pair{lower(section), lower(key)}, value);
    for (const auto &[where, value] : set_keys) {
        const auto found = first.find(where);
        if (value.empty() ? found != first.end() : found == first.end() || found->second != value)
            return false;
    }
    return true;
}

// Reads a settings file whole, only when it is a regular file: 0 read (or
// no file there), 1 something else stands there, -1 it could not be read.
int read_whole(const std::string &path, std::string &text)
{
    text.clear();
    struct stat st;
    const int fd = osd_open_regular(path.c_str(), &st);
    if (fd < 0)
        return errno == ENOENT ? 0 : errno == ENODEV ? 1 : -1;
    int result = 0;
    try {
        // The size on disk bounds the read: a file that grows meanwhile is
        // read as it was.
        text.resize(size_t(st.st_size));
        for (size_t at = 0; at < text.size();) {
            const ssize_t n = read(fd, text.data() + at, text.size() - at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = -1;
                break;
            }
            if (n == 0) {
                text.resize(at);
                break;
            }
            at += size_t(n);
        }
    } catch (const std::bad_alloc &) {
        result = -1;
    }
    close(fd);
    return result;
}

// The file read back: every byte the library wrote, and every key set this
// run in its place.
bool holds_the_settings(const std::string &path)
{
    std::string text;
    return read_whole(path, text) == 0 && text == written_text && keeps_every_change(text);
}

// What the library has written into its copy.
bool library_text(std::string &text)
{
    struct stat st;
    if (fstat(copy_fd, &st) != 0)
        return false;
    text.assign(size_t(st.st_size), '\0');
    return pread(copy_fd, text.data(), text.size(), 0) == ssize_t(text.size());
}

void settings_not_saved(const char *why)
{
    errorlog_write("Error: could not write %s (%s); the old file is kept\n", selected.c_str(), why);
    std::printf("The settings could not be saved to %s\n", selected.c_str());
    std::fflush(stdout);
}

// Writes the library's changes and puts them in place of the settings file.
// Without a change nothing is written, and no file is opened for writing.
void commit()
{
    if (!started || copy_fd < 0)
        return;
    // The library writes what it holds into its copy only, whoever changed it.
    flush_config_file();
    if (selected.empty() || !writable)
        return;
    std::string text;
    const bool read = library_text(text);
    if (!changed && (!read || text == handed_text))
        return;
    changed = false;
    if (!read || !keeps_every_change(text)) {
        // Told once: the same text is no new change.
        if (read)
            handed_text = text;
        settings_not_saved("not read back whole");
        return;
    }
    FakeFileHandle *f = osd_fopen_replacing(selected.c_str());
    if (!f) {
        settings_not_saved("not written");
        changed = true;
        return;
    }
    written_text = text;
    if (end_line_added && text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0)
        written_text.pop_back();
    osd_fwrite(f, written_text.data(), int(written_text.size()));
    // A short write fails the close, which keeps the old file.
    if (osd_fclose_verified(f, holds_the_settings) != 0) {
        settings_not_saved("the write fell short");
        changed = true;
        return;
    }
    handed_text = text;
    set_keys.clear();
}

// A copy in the temporary folder goes at the end; the library, which has
// just written what it held, writes nothing more.
void remove_the_copy()
{
    if (!copy_path.empty())
        unlink(copy_path.c_str());
    copy_path.clear();
}

void commit_at_exit()
{
    commit();
    remove_the_copy();
}

// The library decodes every line as UTF-8 in its old form (lead bytes of up
// to eight leading ones, the payload kept in a 32-bit int) and then encodes
// each character again; its encoder never ends for a value from 2^30 to
// 2^31 - 1. Those values come only from a complete sequence of a lead byte
// 0xfd, 0xfe or 0xff and its continuation bytes: 0xfd and five of them, or
// 0xfe or 0xff whose payload, cut to 32 bits, has bit 31 clear and bit 30
// set. An incomplete sequence decodes as '^' and is harmless, as is every
// sequence of valid UTF-8.
bool spins_the_parser(const std::string &text)
{
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        const unsigned lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0xfd)
            continue;
        const int continuations = lead == 0xfd ? 5 : lead == 0xfe ? 6 : 7;
        uint64_t value = lead == 0xfd ? 1 : 0;
        int k = 0;
        // The decoder stops at the first byte that is no continuation and
        // starts the next character there.
        for (; k < continuations && i < n; k++, i++) {
            const unsigned c = static_cast<unsigned char>(text[i]);
            if ((c & 0xc0) != 0x80)
                break;
            value = value << 6 | (c & 0x3f);
        }
        if (k == continuations && (uint32_t(value) >> 30) == 1)
            return true;
    }
    return false;
}

// A file whose bytes would hang the library's parser is moved aside, as a
// damaged settings file is, so that the run goes on with the defaults and
// writes a fresh file. False when it is there and could not be moved.
bool set_aside_if_hostile(const char *name, std::string &text)
{
    if (!spins_the_parser(text))
        return true;
    const std::string aside = std::string(name) + ".bad";
    if (std::rename(name, aside.c_str()) != 0) {
        std::printf("Warning: could not move %s aside to %s\n", name, aside.c_str());
        errorlog_write("Warning: could not move %s aside to %s\n", name, aside.c_str());
        return false;
    }
    std::printf("Warning: %s could not be read and is kept as %s\n", name, aside.c_str());
    errorlog_write("Warning: %s could not be read and is kept as %s\n", name, aside.c_str());
    text.clear();
    return true;
}

// The library adds a key at the end of its section: after every line that
// follows the heading up to the first empty one, headings and comments
// included. It adds a section after the last line, and sets it apart with an
// empty line only when that line gives a key. A heading that does not follow
// an empty line, or that ends the text (as when its last key is cleared),
// would so have its section's new keys written under the next heading, where
// the library reads them from next time. So the text it is given has an
// empty line before every heading but a first one, and after the last line
// when it has a heading (end_added tells; the file saved goes without it).
std::string with_sections_apart(const std::string &text, bool &end_added)
{
    std::string out;
    out.reserve(text.size() + 64);
    bool after_empty = true, any_heading = false;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = trimmed(text, at, end);
        const bool heading = !line.empty() && line[0] == '[';
        if (heading && !after_empty)
            out += '\n';
        out.append(text, at, end - at);
        any_heading |= heading;
        // A line of blanks may be none for the library.
        after_empty = end - at == 1 || (end - at == 2 && text[at] == '\r');
        at = end;
    }
    end_added = any_heading && !after_empty;
    if (end_added)
        out += out.back() == '\n' ? "\n" : "\n\n";
    return out;
}

bool write_whole(int fd, const std::string &text)
{
    for (size_t at = 0; at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += size_t(n);
    }
    return true;
}

// The library's copy of a text, a file it opens by name: an anonymous memory
// file by its name under /proc, or, where /proc is not there (a chroot, some
// containers), a private file in the temporary folder, never beside the
// settings file, where a save's clean-up could take it for a killed run's
// temporary file. False when neither can be had.
bool give_the_library(const std::string &text)
{
    std::string name, path;
    int fd = memfd_create("kizo.cfg", MFD_CLOEXEC);
    if (fd >= 0) {
        name = "/proc/self/fd/" + std::to_string(fd);
        if (!write_whole(fd, text) || proc_names_refused || access(name.c_str(), R_OK | W_OK) != 0) {
            close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        const char *folder = std::getenv("TMPDIR");
        path = std::string(folder && folder[0] ? folder : "/tmp") + "/kizo.cfg-XXXXXX";
        fd = mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        if (!write_whole(fd, text)) {
            close(fd);
            unlink(path.c_str());
            return false;
        }
        name = path;
    }
    set_config_file(name.c_str());
    copy_fd = fd;
    copy_path = path;
    handed_text = text;
    return true;
}

void forget_the_file()
{
    if (copy_fd >= 0)
        close(copy_fd);
    copy_fd = -1;
    remove_the_copy();
    selected.clear();
    writable = false;
    changed = false;
    handed_text.clear();
    end_line_added = false;
    set_keys.clear();
}

// Notes a key set to a new text; the same text again is no change.
void set_text(const char *section, const char *key, const std::string &value)
{
    const char *now = get_config_string(section, key, nullptr);
    if (now ? value == now : value.empty())
        return;
    set_config_string(section, key, value.c_str());
    changed = true;
    set_keys[{lower(section ? section : ""), lower(key ? key : "")}] = value;
}

// The text the library gives a number, as its own setter writes it.
template <class T>
std::string library_form(void (*set)(const char *, const char *, T), T value)
{
    push_config_state();
    set_config_data("", 0);
    set("s", "k", value);
    std::string text = get_config_string("s", "k", "");
    pop_config_state();
    return text;
}
}  // namespace

int config_system_start(int want_display)
{
    if (started)
        return 0;
    // Automatic detection finds no system driver without a display; the null
    // driver then gives the configuration functions everything they need.
    if (want_display && install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) == 0) {
        started = 1;
        return 0;
    }
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return 1;
    started = 1;
    return 0;
}

void config_system_stop()
{
    if (started) {
        commit();
        allegro_exit();
        forget_the_file();
    }
    started = 0;
}

int config_system_started() { return started; }

// The library's configuration functions need it started; without it (no
// system driver at all) the file reads as empty and nothing is written.
void config_select_file(const char *name)
{
    if (!started || !name)
        return;
    // The changes to the file selected before go to it first; its copy
    // stays until the library has let it go.
    commit();
    const int previous = copy_fd;
    const std::string previous_path = copy_path;
    copy_fd = -1;
    copy_path.clear();
    forget_the_file();

    const std::string target = osd_replacement_target(name);
    std::string text;
    const int read = read_whole(target, text);
    if (read == 1) {
        // A device, a FIFO or a folder: never read, and never replaced.
        std::printf("Warning: %s is not a regular file; no settings are read from it or saved to it\n", name);
        errorlog_write("Warning: %s is not a regular file; no settings are read from it or saved to it\n", name);
        text.clear();
    } else if (read < 0) {
        errorlog_write("Error: could not read %s (%s); no settings are saved to it\n", name, std::strerror(errno));
        text.clear();
    }
    // Left in place, a hostile file may not be parsed: the run gets an empty
    // configuration that is never written.
    const bool kept = read == 0 && set_aside_if_hostile(name, text);
    if (!kept)
        text.clear();
    text = with_sections_apart(text, end_line_added);
    if (give_the_library(text)) {
        selected = target;
        writable = kept;
    } else {
        errorlog_write("Error: no working copy of %s; no settings are saved to it\n", name);
        set_config_data(text.data(), int(text.size()));
    }
    if (previous >= 0)
        close(previous);
    if (!previous_path.empty())
        unlink(previous_path.c_str());
    // Registered after the library's own exit handler, so it runs first.
    if (!commit_at_exit_registered) {
        std::atexit(commit_at_exit);
        commit_at_exit_registered = true;
    }
}

void config_flush() { commit(); }

void config_refuse_proc_names(int refuse) { proc_names_refused = refuse != 0; }

const char *config_get_string(const char *section, const char *key, const char *def)
{
    return started ? get_config_string(section, key, def) : def;
}

int config_get_int(const char *section, const char *key, int def)
{
    return started ? get_config_int(section, key, def) : def;
}

float config_get_float(const char *section, const char *key, float def)
{
    return started ? get_config_float(section, key, def) : def;
}

void config_set_string(const char *section, const char *key, const char *value)
{
    if (started)
        set_text(section, key, value ? value : "");
}

void config_set_int(const char *section, const char *key, int value)
{
    if (started)
        set_text(section, key, library_form(set_config_int, value));
}

void config_set_float(const char *section, const char *key, float value)
{
    if (started)
        set_text(section, key, library_form(set_config_float, value));
}

int config_has_key(const char *section, const char *key)
{
    return started && get_config_string(section, key, nullptr) != nullptr;
}
