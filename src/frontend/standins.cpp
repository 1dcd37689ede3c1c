// Stand-ins, each marked for the work that replaces it: the user interface,
// the cheat engine and the audio library's start.
#include "frontend/standins.h"

#include <cstdio>

#include "core/common.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/input/inputtypes.h"
#include "graphics/gfxdecode.h"

// STAND-IN for the UI strings and language file: the built-in texts only.
int uisting_init(FakeFileHandle *) { return 0; }
void uisting_shutdown() {}

// STAND-IN for the UI font: one blank 8 x 8 character, so that the display
// opens with a font the way it will with the real one.
GfxSet *ui_build_font()
{
    static const GfxSetLayout blank_layout = {
        .width = 8,
        .height = 8,
        .total = 1,
        .planes = 1,
        .planeoffset = {0},
        .xoffset = {0, 1, 2, 3, 4, 5, 6, 7},
        .yoffset = {0, 8, 16, 24, 32, 40, 48, 56},
        .charincrement = 64,
    };
    static const uint8_t blank[8] = {};
    return decodegfx(blank, &blank_layout);
}

// STAND-INS for the UI's orientation switch around the display open.
void switch_ui_orientation() {}
void switch_game_orientation() {}

// STAND-INS for the copyright notice and the game warnings: nothing shown,
// no key waited for.
int ui_show_copyright(osd_bitmap *) { return 0; }
int ui_show_game_warnings(osd_bitmap *) { return 0; }

// STAND-IN for the UI start: the snapshot numbering starts again.
void init_user_interface() { snapshot_counter = 0; }

// STAND-IN for the per-frame UI: no menus or messages drawn; the UI cancel
// input quits, as it will with the real one.
int ui_frame(osd_bitmap *) { return input_ui_pressed(IPT_UI_CANCEL) ? 1 : 0; }

// STAND-INS for the cheat engine.
void cheat_init() {}
void cheat_exit() {}

// STAND-IN for the audio library's start: the headless platform has no
// sound card.
int audio_library_start() { return 0; }
