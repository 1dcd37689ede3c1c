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

void config_select_file(const char *name) { set_config_file(name); }
void config_flush() { flush_config_file(); }

const char *config_get_string(const char *section, const char *key, const char *def)
{
    return get_config_string(section, key, def);
}

int config_get_int(const char *section, const char *key, int def) { return get_config_int(section, key, def); }

float config_get_float(const char *section, const char *key, float def)
{
    return get_config_float(section, key, def);
}

void config_set_string(const char *section, const char *key, const char *value)
{
    set_config_string(section, key, value);
}

void config_set_int(const char *section, const char *key, int value) { set_config_int(section, key, value); }

void config_set_float(const char *section, const char *key, float value)
{
    set_config_float(section, key, value);
}

int config_has_key(const char *section, const char *key)
{
    return get_config_string(section, key, nullptr) != nullptr;
}
