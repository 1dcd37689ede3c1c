// The platform's key numbers against Allegro 4.4's: equal up to "PAUSE",
// the modifiers moved up past the keys of other keyboards.
#include <gtest/gtest.h>

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include "osd/pc/input_device.h"

namespace {

TEST(KeyNumbering, PlatformKeysMapToAllegro44Keys)
{
    struct Row {
        int platform, allegro;
        const char *what;
    };
    // The modifiers land 12 higher, so 103 gives KEY_LSHIFT (115) and 114 gives KEY_CAPSLOCK
    // (126). The zero rows probe the edges: 94 and 102 bound the gap between PAUSE and LSHIFT.
    const Row rows[] = {
        {1, KEY_A, "A"},          {36, KEY_9, "9"},           {59, KEY_ESC, "ESC"},
        {68, KEY_COLON, ";"},     {71, KEY_BACKSLASH2, "<"},  {93, KEY_PAUSE, "PAUSE"},
        {103, KEY_LSHIFT, "LSHIFT"}, {104, KEY_RSHIFT, "RSHIFT"}, {105, KEY_LCONTROL, "LCTRL"},
        {106, KEY_RCONTROL, "RCTRL"}, {107, KEY_ALT, "ALT"},     {108, KEY_ALTGR, "ALTGR"},
        {109, KEY_LWIN, "LWIN"},  {111, KEY_MENU, "MENU"},    {112, KEY_SCRLOCK, "SCRLOCK"},
        {114, KEY_CAPSLOCK, "CAPSLOCK"},
        {94, 0, "not a platform key"}, {102, 0, "not a platform key"}, {0, 0, "none"}, {115, 0, "beyond"},
    };
    for (const Row &r : rows)
        EXPECT_EQ(allegro_key_of_platform_key(r.platform), r.allegro) << r.what;
}

TEST(KeyNumbering, NoTwoPlatformKeysShareAnAllegroKey)
{
    bool seen[KEY_MAX] = {};
    for (int k = 0; k < PC_KEY_COUNT; k++) {
        const int a = allegro_key_of_platform_key(k);
        // Zero means no Allegro key and is shared by several numbers, such as 0 and 94, so
        // counting it would report false duplicates.
        if (!a)
            continue;
        // Fatal, because a larger value would index past the end of seen.
        ASSERT_LT(a, KEY_MAX);
        // Not fatal, so one run reports further clashes too; k is the later key of the pair.
        EXPECT_FALSE(seen[a]) << k;
        seen[a] = true;
    }
}

}  // namespace
