// The configuration-file adapter over the Allegro library.
#include "frontend/config_file.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/errorlog.h"
#include "base/fileio.h"

namespace {
int started;

// The library writes its file back under the name it read it from, by
// truncating it first. So that a kill or a full disk never costs the user's
// settings, the library is given a working copy beside the file: it reads and
// writes the copy, and the copy replaces the file once what it holds has been
// read back and found to be every setting the library holds.
std::string selected;  // the settings file the user sees
std::string working;   // the library's copy; empty when it works on the file itself
bool commit_at_exit_registered;

// Every key of every section with its value, the unnamed top section first.
using Entries = std::vector<std::array<std::string, 3>>;
Entries config_entries()
{
    Entries out;
    std::vector<std::string> sections{""};
    const char **names = nullptr;
    const int n = list_config_sections(&names);
    for (int i = 0; i < n; i++)
        sections.emplace_back(names[i]);
    free_config_entries(&names);
    for (const std::string &section : sections) {
        const char **keys = nullptr;
        const int k = list_config_entries(section.empty() ? nullptr : section.c_str(), &keys);
        for (int i = 0; i < k; i++) {
            const char *value = get_config_string(section.empty() ? nullptr : section.c_str(), keys[i], "");
            out.push_back({section, keys[i], value ? value : ""});
        }
        free_config_entries(&keys);
    }
    return out;
}

bool read_whole(const std::string &path, std::string &text)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0)
        text.append(block, n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// Whether the file on disk holds every setting the library holds.
bool holds_the_settings(const std::string &path)
{
    std::string text;
    if (!read_whole(path, text) && errno != ENOENT)
        return false;
    const Entries live = config_entries();
    push_config_state();
    set_config_data(text.data(), int(text.size()));
    const Entries written = config_entries();
    pop_config_state();
    return written == live;
}

// A copy of the settings file beside it for the library to work on; false
// when none can be made (a read-only folder).
bool make_working_copy(const std::string &file, std::string &copy)
{
    copy = file + ".tmp" + std::to_string(getpid());
    const int fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0)
        return false;
    std::string text;
    struct stat st;
    bool ok = true;
    if (stat(file.c_str(), &st) == 0) {
        ok = read_whole(file, text);
        if (ok && fchmod(fd, st.st_mode & 07777) != 0)
            errorlog_write("Warning: %s gets new permissions\n", file.c_str());
    }
    for (size_t at = 0; ok && at < text.size();) {
        const ssize_t n = write(fd, text.data() + at, text.size() - at);
        if (n <= 0)
            ok = false;
        else
            at += size_t(n);
    }
    if (close(fd) != 0)
        ok = false;
    if (!ok)
        unlink(copy.c_str());
    return ok;
}

void settings_not_saved(const char *why)
{
    errorlog_write("Error: could not write %s (%s); the old file is kept\n", selected.c_str(), why);
    std::printf("The settings could not be saved to %s\n", selected.c_str());
    std::fflush(stdout);
}

// Writes the library's changes and puts them in place of the settings file.
void commit()
{
    if (!started || selected.empty())
        return;
    flush_config_file();
    if (working.empty()) {
        // The library wrote (or failed to write) the file itself.
        if (!holds_the_settings(selected))
            settings_not_saved("not written");
        return;
    }
    struct stat st;
    // Nothing changed since the last commit: the library wrote no copy.
    if (stat(working.c_str(), &st) != 0)
        return;
    if (!holds_the_settings(working)) {
        unlink(working.c_str());
        settings_not_saved("the write fell short");
        return;
    }
    const int fd = open(working.c_str(), O_RDONLY);
    const bool synced = fd >= 0 && fsync(fd) == 0;
    if (fd >= 0)
        close(fd);
    if (!synced || std::rename(working.c_str(), selected.c_str()) != 0) {
        const int error = errno;
        unlink(working.c_str());
        settings_not_saved(std::strerror(error));
    }
}

void commit_at_exit() { commit(); }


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
bool set_aside_if_hostile(const char *name)
{
    std::string text;
    if (!read_whole(name, text) || !spins_the_parser(text))
        return true;
    const std::string aside = std::string(name) + ".bad";
    if (std::rename(name, aside.c_str()) != 0) {
        std::printf("Warning: could not move %s aside to %s\n", name, aside.c_str());
        errorlog_write("Warning: could not move %s aside to %s\n", name, aside.c_str());
        return false;
    }
    std::printf("Warning: %s could not be read and is kept as %s\n", name, aside.c_str());
    errorlog_write("Warning: %s could not be read and is kept as %s\n", name, aside.c_str());
    return true;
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
    // The changes to the file selected before go to it first.
    commit();
    if (!set_aside_if_hostile(name)) {
        // Left in place, the file may not be parsed: the run gets an empty
        // configuration that is never written.
        selected.clear();
        working.clear();
        set_config_data("", 0);
        return;
    }
    selected = osd_replacement_target(name);
    std::string copy;
    if (make_working_copy(selected, copy)) {
        working = copy;
        set_config_file(copy.c_str());
    } else {
        // No copy can be made here: the library works on the file itself,
        // and a failed write is reported at the end.
        working.clear();
        set_config_file(name);
    }
    // Registered after the library's own exit handler, so it runs first.
    if (!commit_at_exit_registered) {
        std::atexit(commit_at_exit);
        commit_at_exit_registered = true;
    }
}

void config_flush() { commit(); }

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
        set_config_string(section, key, value);
}

void config_set_int(const char *section, const char *key, int value)
{
    if (started)
        set_config_int(section, key, value);
}

void config_set_float(const char *section, const char *key, float value)
{
    if (started)
        set_config_float(section, key, value);
}

int config_has_key(const char *section, const char *key)
{
    return started && get_config_string(section, key, nullptr) != nullptr;
}
