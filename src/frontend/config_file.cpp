// The configuration-file adapter over the Allegro library.
#include "frontend/config_file.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/errorlog.h"

namespace {
int started;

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

// The whole file, or false when it cannot be read (then the library finds it
// unreadable too and starts empty).
bool read_whole(const char *name, std::string &text)
{
    FILE *f = std::fopen(name, "rb");
    if (!f)
        return false;
    char block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, f)) > 0)
        text.append(block, got);
    std::fclose(f);
    return true;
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
    if (started)
        allegro_exit();
    started = 0;
}

int config_system_started() { return started; }

// The library's configuration functions need it started; without it (no
// system driver at all) the file reads as empty and nothing is written.
void config_select_file(const char *name)
{
    if (!started || !name)
        return;
    if (set_aside_if_hostile(name)) {
        set_config_file(name);
        return;
    }
    // Left in place, the file may not be parsed: the run gets an empty
    // configuration that is never written.
    set_config_data("", 0);
}

void config_flush()
{
    if (started)
        flush_config_file();
}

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
