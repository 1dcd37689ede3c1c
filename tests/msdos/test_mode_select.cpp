// The mode choice: tweaked rows, 15.75 kHz rows and the VESA size ladder.
#include "display_fixture.h"

#include "core/rectangle.h"

namespace {

// Runs select_display_mode over a table of picture shapes and option settings and compares the
// size and path it settles on with the expected ones. The function takes only the picture's shape
// as arguments; the options reach it through globals, which the test fills from the row before the
// call. The globals gfx_width and gfx_height work both ways: they carry a preset size in and the
// chosen size out. The fixture's log shows why a path was taken.
struct ModeCase {
    const char *what;
    int width, height, depth;
    uint32_t attributes;
    int orientation;
    int monitor, tweak, scanlines, stretch, vsync, fps;
    int preset_width, preset_height;
    int want_width, want_height, want_vesa;
    const char *log;   // a line the choice logs, or null
};

constexpr uint32_t A12 = VIDEO_PIXEL_ASPECT_RATIO_1_2, VEC = VIDEO_TYPE_VECTOR;
constexpr int SW = ORIENTATION_SWAP_XY;

// Neighbouring rows often differ in one option, so their results show its effect. With scanlines
// and stretching on, 384x224 doubles to 768x448, too wide for 640x480, so 800x600 is wanted; with
// either option off, 400x300 is enough. A want_vesa of -1 is compared literally, like 0 and 1.
const ModeCase cases[] = {
    // what                       w    h    d  attr ori mon tw sl st vs fps  preset     want           log
    {"320x224 defaults",        320, 224, 8, 0,   0,  0,  0, 1, 1, 0, 60,  0, 0,     640, 480, 1,  nullptr},
    {"320x224 no scanlines",    320, 224, 8, 0,   0,  0,  0, 0, 1, 0, 60,  0, 0,     320, 240, 1,  nullptr},
    {"384x224 defaults",        384, 224, 8, 0,   0,  0,  0, 1, 1, 0, 60,  0, 0,     800, 600, 1,  nullptr},
    {"384x224 no scanlines",    384, 224, 8, 0,   0,  0,  0, 0, 1, 0, 60,  0, 0,     400, 300, 1,  nullptr},
    {"224x384 defaults",        224, 384, 8, 0,   SW, 0,  0, 1, 1, 0, 60,  0, 0,     512, 384, 1,  nullptr},
    {"320x224 aspect 1:2",      320, 224, 8, A12, 0,  0,  0, 1, 1, 0, 60,  0, 0,     1024, 768, 1, nullptr},
    {"384x224 no stretch",      384, 224, 8, 0,   0,  0,  0, 1, 0, 0, 60,  0, 0,     400, 300, 1,  nullptr},
    {"vector",                  400, 300, 8, VEC, 0,  0,  0, 1, 1, 0, 60,  0, 0,     640, 480, 1,  nullptr},
    {"tweak 224x288 rotated",   224, 288, 8, 0,   SW, 0,  1, 1, 1, 0, 60,  0, 0,     224, 288, 0,  nullptr},
    {"tweak 224x288 unrotated", 224, 288, 8, 0,   0,  0,  1, 1, 1, 0, 60,  0, 0,     800, 600, 1,
     "Did not find a tweaked VGA mode. Using VESA.\n"},
    {"tweak vsync 57 fps",      224, 288, 8, 0,   SW, 0,  1, 1, 1, 1, 57,  0, 0,     256, 256, 0,  nullptr},
    {"tweak 320x240 scanlines", 304, 224, 8, 0,   0,  0,  1, 1, 1, 0, 60,  0, 0,     320, 240, 0,  nullptr},
    {"tweak 320x240 plain",     304, 224, 8, 0,   0,  0,  1, 0, 1, 0, 60,  0, 0,     320, 240, 1,  nullptr},
    {"tweak 16-bit game",       384, 224, 16, 0,  0,  0,  1, 1, 1, 0, 60,  0, 0,     800, 600, 1,
     "Game needs 16-bit colors. Using VESA\n"},
    {"ntsc 304x224",            304, 224, 8, 0,   0,  1,  0, 1, 1, 0, 60,  0, 0,     320, 240, 0,
     "Using special NTSC video mode.\n"},
    {"pal 304x224",             304, 224, 8, 0,   0,  2,  0, 1, 1, 0, 60,  0, 0,     320, 256, 0,
     "Using special PAL video mode.\n"},
    {"arcade 304x224",          304, 224, 8, 0,   0,  3,  0, 1, 1, 0, 60,  0, 0,     320, 240, 0,
     "Using special arcade monitor mode.\n"},
    {"ntsc 640 wide",           640, 224, 8, 0,   0,  1,  0, 1, 1, 0, 60,  0, 0,     640, 480, 1,  nullptr},
    {"ntsc 640 wide tweak",     640, 224, 8, 0,   0,  1,  1, 1, 1, 0, 60,  0, 0,     320, 240, 0,  nullptr},
    {"pal vector",              400, 300, 8, VEC, 0,  2,  0, 1, 1, 0, 60,  0, 0,     320, 256, 0,  nullptr},
    {"ntsc 16-bit game",        320, 224, 16, 0,  0,  1,  0, 1, 1, 0, 60,  0, 0,     640, 480, -1, nullptr},
    {"preset resolution",       320, 224, 8, 0,   0,  0,  0, 1, 1, 0, 60,  512, 448, 512, 448, -1, nullptr},
    {"preset with tweak",       320, 224, 8, 0,   0,  0,  1, 1, 1, 0, 60,  512, 448, 512, 448, -1, nullptr},
};

class ModeSelect : public DisplayTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ModeSelect, ChoosesTheSizeAndPath)
{
    const ModeCase &c = GetParam();
    cfg_monitor = c.monitor;
    cfg_tweak = c.tweak;
    cfg_scanlines = c.scanlines;
    cfg_stretch = c.stretch;
    cfg_vsync = c.vsync;
    game_fps = c.fps;
    // Zeros leave the size to the choice. A preset of 512x448 has to come out unchanged, even in
    // the row that also turns tweaked modes on.
    gfx_width = c.preset_width;
    gfx_height = c.preset_height;
    select_display_mode(c.width, c.height, c.depth, int(c.attributes), c.orientation);
    EXPECT_EQ(gfx_width, c.want_width) << c.what;
    EXPECT_EQ(gfx_height, c.want_height) << c.what;
    EXPECT_EQ(vesa, c.want_vesa) << c.what;
    // A null here leaves the log unchecked; it does not demand an empty one.
    if (c.log) {
        EXPECT_NE(log.text().find(c.log), std::string::npos) << c.what << ": " << log.text();
    }
    // The row "tweak 16-bit game" goes in with tweak at 1, so the call itself must clear it.
    if (c.depth != 8) {
        EXPECT_EQ(cfg_tweak, 0) << c.what;
    }
    // The rows with a monitor type all start with scanlines at 1, so a zero here is the call's
    // doing.
    if (c.monitor) {
        EXPECT_EQ(cfg_scanlines, 0) << c.what;
    }
    // One sample entry of each table: the index byte repeated to fill four bytes or two. It is
    // checked for every row, whichever path was chosen.
    EXPECT_EQ(pal_lookup32[0x5a], 0x5a5a5a5au);
    EXPECT_EQ(pal_lookup16[0x5a], 0x5a5au);
}

// The generated tests are numbered by row, which is why the checks add the row's text to their
// messages.
INSTANTIATE_TEST_SUITE_P(Cases, ModeSelect, ::testing::ValuesIn(cases));

}  // namespace
