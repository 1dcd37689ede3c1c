// The console side of the platform: the ROM-loading progress line, and the
// key chord that stops loading, read through the platform's key list.
#include <cstdio>
#include <cstring>

#include "osd/osdepend.h"

int osd_display_loading_rom_message(const char *name, int current, int total)
{
    (void)current;
    (void)total;
    if (name)
        std::printf("loading %-12s\r", name);
    else
        std::printf("                    \r");
    std::fflush(stdout);

    bool lctrl = false, c = false;
    for (const KeyboardInfo *k = osd_get_key_list(); k && k->name; k++) {
        if (std::strcmp(k->name, "LCTRL") == 0)
            lctrl = osd_is_key_pressed(int(k->code)) != 0;
        else if (std::strcmp(k->name, "C") == 0)
            c = osd_is_key_pressed(int(k->code)) != 0;
    }
    return lctrl && c;
}
