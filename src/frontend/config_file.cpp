// The configuration-file adapter over the Allegro library.
#include "frontend/config_file.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <cerrno>
#include <cstdlib>

namespace {
int started;
}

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
    if (started && name)
        set_config_file(name);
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
