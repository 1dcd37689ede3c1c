// The palette manager: table sizes, default colours, shadow and highlight
// copies, pens in every colour mode, change detection, the colour tables,
// brightness, save states and the palette-RAM handlers.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "core/palette.h"
#include "core/state.h"
#include "osd/headless/null_platform.h"
#include "support/capture.h"
#include "support/state_memfile.h"

namespace {

using Rgb = std::array<int, 3>;

// A board with nothing but a palette, and the machine it runs in.
class PaletteTest : public ::testing::Test {
protected:
    BoardSpec board{};
    GameDriver game{};

    // The globals are set up before any palette call. The depth of 16 gives tests indexed pens
    // unless they choose a direct mode.
    void SetUp() override
    {
        state_save_reset();
        null_platform_reset();
        game.name = "paltest";
        game.clone_of = &empty_driver;
        game.drv = &board;
        Machine->gamedrv = &game;
        Machine->drv = &board;
        set_depth(16);
    }
    // Runs after tests that have already stopped the palette too, so palette_stop must accept a
    // second call. The registry is reset with it, because its entries refer to the palette being
    // released.
    void TearDown() override
    {
        palette_stop();
        state_save_reset();
        Machine->gamedrv = nullptr;
        Machine->drv = nullptr;
        Machine->color_depth = 0;
    }

    // Keeps the machine and the null display at the same depth. A test that wants a direct mode
    // calls this before open, since the pens are set up there.
    static void set_depth(int depth)
    {
        Machine->color_depth = depth;
        null_platform.depth = depth;
    }

    // palette_start then palette_init, as the video open calls them.
    void open(uint32_t colors, uint32_t attributes = 0, uint32_t table_len = 0)
    {
        // The board must be filled in before palette_start, which sizes the tables from it. A
        // failed ASSERT here leaves open but not the test that called it, so the failure is
        // recorded and the test body carries on.
        board.total_colors = colors;
        board.video_attributes = attributes;
        board.color_table_len = table_len;
        ASSERT_EQ(palette_start(), 0);
        ASSERT_EQ(palette_init(), 0);
    }

    // Reads the colour as the palette manager stores it, while display reads what the null display
    // was last sent. Comparing both shows whether a change was stored, shown or both.
    static Rgb color(int n)
    {
        uint8_t r, g, b;
        palette_get_color(n, &r, &g, &b);
        return {r, g, b};
    }
    static Rgb display(int pen)
    {
        const uint8_t *p = null_platform.pen_rgb[pen];
        return {p[0], p[1], p[2]};
    }
};

// ---- sizes and default colours ----------------------------------------------------------

TEST_F(PaletteTest, CopiesFollowTheirBlocksAndReachTheDisplay)
{
    // Shadows occupy the block after the 4096 driver colours, so colour 5 has its shadow at 4096 +
    // 5 = 4101. The default factor is 0.6: 240, 120, 60 become 144, 72, 36.
    open(4096, VIDEO_HAS_SHADOWS);
    EXPECT_EQ(palette_state.palette_total_colors, 8192u);
    palette_set_color(5, 240, 120, 60);
    EXPECT_EQ(color(4101), (Rgb{144, 72, 36}));
    EXPECT_EQ(display(4101), (Rgb{144, 72, 36}));
    EXPECT_EQ(display(5), (Rgb{240, 120, 60}));
    // A second palette in the same test needs the first one stopped and its registry entries
    // dropped, because opening registers the tables anew.
    palette_stop();
    state_save_reset();

    // With both kinds of copy the highlights form the third block, so colour 5 has its highlight
    // at 8192 + 5 = 8197.
    open(4096, VIDEO_HAS_SHADOWS | VIDEO_HAS_HIGHLIGHTS);
    EXPECT_EQ(palette_state.palette_total_colors, 12288u);
    palette_set_color(5, 240, 120, 60);
    EXPECT_EQ(color(4101), (Rgb{144, 72, 36}));
    // The default highlight factor is 1 / 0.6, which would take 240 to 400. The factor itself is
    // lowered to 255 / 240 = 1.0625 for all three guns, so 120 gives 128 and 60 gives 64 and the
    // hue is kept.
    EXPECT_EQ(color(8197), (Rgb{255, 128, 64})) << "highlight factor limited to 255/240";
    palette_set_color(6, 120, 60, 30);
    // The brightest gun, 120, reaches 200 and stays below 255, so the full factor applies: 60
    // gives 100 and 30 gives 50.
    EXPECT_EQ(color(8198), (Rgb{200, 100, 50})) << "highlight within range is not limited";
    palette_stop();
    state_save_reset();

    open(256, VIDEO_HAS_HIGHLIGHTS);
    EXPECT_EQ(palette_state.palette_total_colors, 512u);
    palette_set_color(1, 120, 60, 30);
    EXPECT_EQ(color(257), (Rgb{200, 100, 50})) << "without shadows the highlights follow the driver colours";
}

TEST_F(PaletteTest, DefaultColoursComeFromTheLowThreeBitsOfTheIndex)
{
    open(16, VIDEO_HAS_SHADOWS);
    // Bit 0 of the index drives red, bit 1 green and bit 2 blue. Index 3 is red plus green, and
    // index 9 has the low bits 001, so it is red again.
    EXPECT_EQ(color(3), (Rgb{255, 255, 0}));
    EXPECT_EQ(color(7), (Rgb{255, 255, 255}));
    EXPECT_EQ(color(9), (Rgb{255, 0, 0}));
    EXPECT_EQ(color(8), (Rgb{0, 0, 0}));
    EXPECT_EQ(display(3), (Rgb{255, 255, 0}));
    // The shadows of the defaults are derived at init and shown.
    EXPECT_EQ(color(16 + 7), (Rgb{153, 153, 153}));
    EXPECT_EQ(display(16 + 7), (Rgb{153, 153, 153}));
}

// palette_init writes the defaults over whatever is there, so colour 2 is plain green (binary 010)
// afterwards. Boards have to set their colours in their init callback or later.
TEST_F(PaletteTest, ColoursSetBeforeInitDoNotLast)
{
    board.total_colors = 8;
    ASSERT_EQ(palette_start(), 0);
    palette_set_color(2, 1, 2, 3);
    ASSERT_EQ(palette_init(), 0);
    EXPECT_EQ(color(2), (Rgb{0, 255, 0}));
}

TEST_F(PaletteTest, ShadowTableMapsDriverPensToTheirShadowsAndEveryOtherPenToItself)
{
    open(4096, VIDEO_HAS_SHADOWS);
    ASSERT_NE(palette_shadow_table, nullptr);
    // Each driver pen maps to itself plus 4096. Pen 4096 is already a shadow and maps to itself,
    // so shading a pixel twice does not darken it further.
    EXPECT_EQ(palette_shadow_table[0], 4096);
    EXPECT_EQ(palette_shadow_table[4095], 8191);
    EXPECT_EQ(palette_shadow_table[4096], 4096);
    EXPECT_EQ(palette_shadow_table[0xffff], 0xffff) << "every 16-bit pixel value has an entry";
    palette_stop();
    state_save_reset();

    open(256);
    EXPECT_EQ(palette_shadow_table[5], 5) << "without shadows a pen is its own shadow";
}

// ---- start-up faults ------------------------------------------------------------------------

TEST_F(PaletteTest, StartRefusesDirectColourWithATableAndOversizedPalettes)
{
    // Each refused start returns 1 with a message and leaves the machine ready for another
    // attempt, as the following starts in this test rely on.
    ErrorLogCapture log;
    board.video_attributes = VIDEO_RGB_DIRECT;
    board.total_colors = 32768;
    board.color_table_len = 16;
    EXPECT_EQ(palette_start(), 1);
    EXPECT_EQ(log.text(), "Error: VIDEO_RGB_DIRECT requires color_table_len to be 0.\n");

    log.clear();
    board.video_attributes = VIDEO_HAS_SHADOWS | VIDEO_HAS_HIGHLIGHTS;
    board.color_table_len = 0;
    board.total_colors = 21846;  // 3 x 21846 = 65538
    EXPECT_EQ(palette_start(), 1);
    EXPECT_EQ(log.text(), "Error: palette has more than 65536 colors.\n");

    log.clear();
    // The copies count towards the limit: 32768 colours and as many shadows make exactly 65536,
    // the largest palette accepted.
    board.video_attributes = VIDEO_HAS_SHADOWS;
    board.total_colors = 32768;  // exactly 65536
    EXPECT_EQ(palette_start(), 0);
    EXPECT_EQ(log.text(), "");
}

// ---- change detection and range ------------------------------------------------------------

TEST_F(PaletteTest, AnUnchangedColourSendsNothingToTheDisplay)
{
    open(64, VIDEO_HAS_SHADOWS);
    palette_set_color(10, 100, 50, 20);
    // Mark the display's entries: a send would overwrite the marks.
    std::memset(null_platform.pen_rgb[10], 0x11, 3);
    // Pen 74 is the shadow of pen 10, 64 entries further on; the marks show that the copy is not
    // sent again either.
    std::memset(null_platform.pen_rgb[74], 0x11, 3);
    palette_set_color(10, 100, 50, 20);
    EXPECT_EQ(display(10), (Rgb{0x11, 0x11, 0x11}));
    EXPECT_EQ(display(74), (Rgb{0x11, 0x11, 0x11}));
    // Changing one gun by one is enough to send the colour and its shadow: 21 x 0.6 = 12.6 is
    // rounded to 13.
    palette_set_color(10, 100, 50, 21);
    EXPECT_EQ(display(10), (Rgb{100, 50, 21}));
    EXPECT_EQ(display(74), (Rgb{60, 30, 13}));
}

TEST_F(PaletteTest, ColoursOutOfRangeAreLoggedAndIgnored)
{
    // Sixteen colours and their shadows make 32 entries, so 31 is the last valid index and 32 the
    // first refused one.
    open(16, VIDEO_HAS_SHADOWS);
    ErrorLogCapture log;
    const auto before = palette_state.game_palette;
    palette_set_color(32, 1, 2, 3);
    palette_set_color(-1, 1, 2, 3);
    EXPECT_EQ(log.text(), "error: palette_set_color() called with color 32, but only 32 allocated.\n"
                          "error: palette_set_color() called with color -1, but only 32 allocated.\n");
    EXPECT_EQ(palette_state.game_palette, before);
    // Reading an index past the end gives black instead of reading outside the table.
    EXPECT_EQ(color(32), (Rgb{0, 0, 0}));
}

// ---- direct modes -----------------------------------------------------------------------------

struct DirectCase {
    int depth;
    Rgb rgb;
    pen_t pen;
};

class DirectPens : public PaletteTest, public ::testing::WithParamInterface<DirectCase> {};

// In direct modes a pen is the pixel value itself. The case has no shadow table, and with no
// colour table on the board the remapped table is the pen array itself, so both pointers must be
// equal.
TEST_P(DirectPens, PenIsThePackedPixelOfTheColour)
{
    const DirectCase &c = GetParam();
    set_depth(c.depth);
    open(4096, VIDEO_RGB_DIRECT);
    EXPECT_EQ(palette_shadow_table, nullptr);
    EXPECT_EQ(Machine->remapped_colortable, Machine->pens);
    palette_set_color(100, uint8_t(c.rgb[0]), uint8_t(c.rgb[1]), uint8_t(c.rgb[2]));
    EXPECT_EQ(Machine->pens[100], c.pen);
}

// At depth 15 each gun keeps its top five bits, with red highest. The colour (8, 16, 31) becomes
// the fields 1, 2 and 3, while 7 falls below the first step and gives 0. At depth 32 the three
// bytes are packed whole, as 0x123456 shows.
INSTANTIATE_TEST_SUITE_P(Palette, DirectPens,
                         ::testing::Values(DirectCase{15, {255, 255, 255}, 0x7fff},
                                           DirectCase{15, {255, 0, 0}, 0x7c00},
                                           DirectCase{15, {8, 16, 31}, (1u << 10) | (2u << 5) | 3u},
                                           DirectCase{15, {7, 7, 7}, 0},
                                           DirectCase{32, {0x12, 0x34, 0x56}, 0x123456},
                                           DirectCase{32, {255, 255, 255}, 0xffffff}));

TEST_F(PaletteTest, DirectModeDerivesShadowPensAtInit)
{
    set_depth(15);
    // No colour is set by hand here, so the pens checked below are the ones palette_init computes
    // for the defaults and their shadows.
    open(8, VIDEO_RGB_DIRECT | VIDEO_HAS_SHADOWS);
    EXPECT_EQ(Machine->pens[7], 0x7fffu);
    // (153, 153, 153) >> 3 = 19 per field.
    EXPECT_EQ(Machine->pens[15], (19u << 10) | (19u << 5) | 19u);
}

// ---- colour tables ----------------------------------------------------------------------------

uint16_t table_entries[4];
// Runs inside palette_init, after the defaults are in place, so the colours it leaves alone keep
// their default values. The palette holds three bytes per colour, red first.
void table_init_palette(uint8_t *palette, uint16_t *colortable, const uint8_t *)
{
    palette[3 * 2 + 0] = 10;  // colour 2 becomes (10, 20, 30)
    palette[3 * 2 + 1] = 20;
    palette[3 * 2 + 2] = 30;
    for (int i = 0; i < 4; i++)
        colortable[i] = table_entries[i];
}

TEST_F(PaletteTest, ColourTableIsRemappedThroughThePensAndBadEntriesAreShown)
{
    // The recorder has to exist before open, since the complaint about the bad entry is raised
    // while the palette is being initialised.
    UiMessageRecorder ui;
    const uint16_t entries[4] = {2, 7, 16, 0};
    std::memcpy(table_entries, entries, sizeof entries);
    board.vh_init_palette = table_init_palette;
    // Eight colours and their shadows make 16 pens, so an entry may name a shadow pen, and 16 is
    // the first value out of range. The entry at index 2 is reported while its neighbours are
    // still remapped.
    open(8, VIDEO_HAS_SHADOWS, 4);
    ASSERT_NE(Machine->game_colortable, nullptr);
    EXPECT_EQ(Machine->remapped_colortable[0], 2u);
    EXPECT_EQ(Machine->remapped_colortable[1], 7u);
    EXPECT_EQ(Machine->remapped_colortable[3], 0u);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0], "colortable[2] (=16) out of range (total_colors = 16)");
    // The board's own colour reached the display, with its shadow.
    EXPECT_EQ(display(2), (Rgb{10, 20, 30}));
    EXPECT_EQ(display(10), (Rgb{6, 12, 18}));
}

// A board that fills in no colour table gets entries counting up and starting again at the palette
// size: with 4 colours, entry 5 is colour 1.
TEST_F(PaletteTest, DefaultColourTableWrapsAtThePaletteSize)
{
    open(4, 0, 10);
    for (int i = 0; i < 10; i++)
        EXPECT_EQ(Machine->game_colortable[i], i % 4) << i;
}

uint8_t prom[3 * 4];
void prom_board_init(uint8_t *palette, uint16_t *colortable, const uint8_t *)
{
    palette_RRRR_GGGG_BBBB_convert_prom(palette, colortable, prom);
}

// The PROM holds all reds, then all greens, then all blues, so colour i uses bytes i, 4 + i and 8
// + i. The bits weigh 0x0e, 0x1f, 0x43 and 0x8f, which add up to 0xff. Blue 0x03 of colour 0 is
// 0x0e + 0x1f = 0x2d, and blue 0x05 of colour 3 is 0x0e + 0x43 = 0x51.
TEST_F(PaletteTest, PromConversionSumsTheBitWeights)
{
    const uint8_t bytes[12] = {0x0f, 0x01, 0x02, 0x00,   // red
                               0x00, 0x04, 0x08, 0x0f,   // green
                               0x03, 0x00, 0x0f, 0x05};  // blue
    std::memcpy(prom, bytes, sizeof prom);
    board.vh_init_palette = prom_board_init;
    open(4);
    EXPECT_EQ(color(0), (Rgb{0xff, 0x00, 0x2d}));
    EXPECT_EQ(color(1), (Rgb{0x0e, 0x43, 0x00}));
    EXPECT_EQ(color(2), (Rgb{0x1f, 0x8f, 0xff}));
    EXPECT_EQ(color(3), (Rgb{0x00, 0xff, 0x51}));
    EXPECT_EQ(display(2), (Rgb{0x1f, 0x8f, 0xff}));
}

// ---- brightness and factors ---------------------------------------------------------------------

TEST_F(PaletteTest, BrightnessScalesWhatIsShownButNotTheStoredColour)
{
    open(8, VIDEO_HAS_SHADOWS);
    palette_set_color(1, 200, 100, 51);
    // Halving 51 gives 25.5, shown as 26. The shadow is taken from that rounded value, 26 x 0.6 =
    // 15.6, hence 16; starting from 25.5 would give 15.3 and so 15.
    palette_set_brightness(1, 0.5);
    EXPECT_EQ(color(1), (Rgb{200, 100, 51}));
    EXPECT_EQ(display(1), (Rgb{100, 50, 26}));
    EXPECT_EQ(display(9), (Rgb{60, 30, 16})) << "the shadow starts from the dimmed guns";
    // Each gun is limited by itself here, unlike the highlight factor: 200 stops at 255 while 100
    // and 51 still double, so the hue may shift.
    palette_set_brightness(1, 2.0);
    EXPECT_EQ(display(1), (Rgb{255, 200, 102})) << "a gun pushed past 255 stays at 255";
}

TEST_F(PaletteTest, ShadowFactorRebuildsEveryShadow)
{
    open(8, VIDEO_HAS_SHADOWS);
    palette_set_color(3, 100, 200, 50);
    // The new factor is applied to colours set earlier as well as to untouched defaults. Shadow 15
    // belongs to colour 7, and 127.5 is rounded to 128.
    palette_set_shadow_factor(0.5);
    EXPECT_EQ(color(11), (Rgb{50, 100, 25}));
    EXPECT_EQ(display(11), (Rgb{50, 100, 25}));
    EXPECT_EQ(color(15), (Rgb{128, 128, 128})) << "default white 255 x 0.5";
}

// ---- life and save states -------------------------------------------------------------------------

TEST_F(PaletteTest, StopReleasesEveryTableAndLaterColoursAreRefused)
{
    open(8, 0, 4);
    palette_stop();
    EXPECT_EQ(Machine->pens, nullptr);
    EXPECT_EQ(Machine->game_colortable, nullptr);
    EXPECT_EQ(Machine->remapped_colortable, nullptr);
    EXPECT_EQ(palette_shadow_table, nullptr);
    EXPECT_EQ(palette_state.palette_initialized, 0);
    ErrorLogCapture log;
    palette_set_color(0, 1, 2, 3);
    palette_set_highlight_factor(2.0);
    EXPECT_EQ(log.text(), "error: palette_set_color() called with color 0, but only 0 allocated.\n");
}

TEST_F(PaletteTest, SaveStateRestoresColoursAndRebuildsThePens)
{
    open(8, VIDEO_HAS_SHADOWS);
    const std::vector<uint8_t> desc = state_save_registry_description();
    const std::string text(desc.begin(), desc.end());
    for (const char *name : {"palette", "colors", "actual_colors", "brightness"})
        EXPECT_NE(text.find(name), std::string::npos) << name;

    palette_set_color(4, 40, 80, 120);
    MemStateFile f;
    f.save();
    // After the 24-byte header come two tables of 16 colours at three bytes each, the stored and
    // the actual colours with their shadows, and 8 brightness values of 8 bytes. Brightness exists
    // for the driver colours only.
    ASSERT_EQ(f.data.size(), size_t(24 + 3 * 16 + 3 * 16 + 8 * 8));

    palette_set_color(4, 1, 1, 1);
    // Clears the shown shadow of colour 4, pen 8 + 4, so that the load itself has to send it to
    // the display again.
    std::memset(null_platform.pen_rgb[12], 0, 3);
    ASSERT_EQ(f.load(), 0);
    EXPECT_EQ(color(4), (Rgb{40, 80, 120}));
    EXPECT_EQ(display(4), (Rgb{40, 80, 120}));
    EXPECT_EQ(display(12), (Rgb{24, 48, 72}));
}

TEST_F(PaletteTest, DirectModeSaveStateRecomputesThePens)
{
    set_depth(32);
    open(8, VIDEO_RGB_DIRECT);
    palette_set_color(4, 0x40, 0x80, 0xc0);
    MemStateFile f;
    f.save();
    palette_set_color(4, 0, 0, 0);
    // Proves that the pen really left its saved value; otherwise the check after the load could
    // pass without the pens being recomputed.
    ASSERT_EQ(Machine->pens[4], 0u);
    ASSERT_EQ(f.load(), 0);
    EXPECT_EQ(Machine->pens[4], 0x4080c0u);
}

// ---- palette-RAM handlers ------------------------------------------------------------------------

// Where the handler finds a colour's bytes.
enum class Form { byte, pair_low, pair_high, split1, split2, word };

// Describes one handler call or pair of calls. Either w8 or w16 is null, matching the form. The
// offset counts bytes for w8 and words for w16, so a byte pair at offset 6 is colour 3, while the
// split, single-byte and word forms use the offset as the colour number.
struct RamCase {
    const char *name;
    Form form;
    void (*w8)(offs_t, data8_t);
    void (*w16)(offs_t, data16_t, data16_t);
    offs_t offset;
    uint16_t data;
    int color;
    Rgb rgb;
};

// Writes the value the way the form stores it: one byte, a byte pair at
// offset and offset + 1, one half of a split pair (the other half already in
// place) or one word.
class PaletteRam : public PaletteTest, public ::testing::WithParamInterface<RamCase> {
protected:
    uint8_t ram[64] = {};
    uint8_t ram2[64] = {};
    uint16_t ram16[32] = {};
    void SetUp() override
    {
        // The base fixture comes first on the way in and last on the way out, so the palette RAM
        // pointers are set after the machine exists and cleared before it goes.
        PaletteTest::SetUp();
        paletteram = ram;
        paletteram_2 = ram2;
        paletteram16 = ram16;
    }
    void TearDown() override
    {
        // The pointers refer to arrays inside this test object and must not outlive it; a later
        // test also relies on finding them null.
        paletteram = paletteram_2 = nullptr;
        paletteram16 = nullptr;
        PaletteTest::TearDown();
    }
};

TEST_P(PaletteRam, DecodesTheLayout)
{
    const RamCase &c = GetParam();
    // Thirty-two colours cover the highest colour number in the table, 9.
    open(32);
    const uint8_t lo = uint8_t(c.data), hi = uint8_t(c.data >> 8);
    switch (c.form) {
    case Form::byte: c.w8(c.offset, lo); break;
    // The first write decodes a colour from one new byte and one old byte. The expected colour
    // exists only after the second write, so both calls are needed.
    case Form::pair_low: c.w8(c.offset, lo); c.w8(c.offset + 1, hi); break;
    case Form::pair_high: c.w8(c.offset, hi); c.w8(c.offset + 1, lo); break;
    // The other half is placed in its array directly, not through its handler, so this one call
    // must read both arrays to form the colour.
    case Form::split1: ram2[c.offset] = hi; c.w8(c.offset, lo); break;
    case Form::split2: ram[c.offset] = lo; c.w8(c.offset, hi); break;
    // The last argument masks the bits to keep; 0 means that the whole word is written.
    case Form::word: c.w16(c.offset, c.data, 0); break;
    }
    EXPECT_EQ(color(c.color), c.rgb);
}

// Fills the form, w8 and w16 fields of a RamCase, so that a row cannot name a form with the wrong
// kind of handler.
#define W8(form, f) Form::form, f, nullptr
#define W16(f) Form::word, nullptr, f

// A four-bit field n expands to n x 17, so 0x0abc gives 0xaa, 0xbb and 0xcc in the order of the
// layout. Three-bit fields sum the weights 0x21, 0x47 and 0x97. In the II layouts the two
// intensity bits go below each gun's two bits: 10 with 01 is 1001, hence 0x99, but a gun of 00
// stays 0. In the IIII layouts the intensity scales the guns: by 17 at 15, by 3 at 1.
INSTANTIATE_TEST_SUITE_P(
    Palette, PaletteRam,
    ::testing::Values(
        RamCase{"BBGGGRRR_byte", W8(byte, paletteram_BBGGGRRR_w), 3, 0b10'011'101, 3, {0x21 + 0x97, 0x21 + 0x47, 0x97}},
        RamCase{"RRRGGGBB_byte", W8(byte, paletteram_RRRGGGBB_w), 4, 0b110'001'01, 4, {0x47 + 0x97, 0x21, 0x47}},
        RamCase{"BBBGGGRR_byte", W8(byte, paletteram_BBBGGGRR_w), 5, 0b111'010'10, 5, {0xaa, 0x47, 0xff}},
        RamCase{"IIBBGGRR_byte", W8(byte, paletteram_IIBBGGRR_w), 6, 0b01'00'11'10, 6, {0x99, 0xdd, 0x00}},
        RamCase{"BBGGRRII_byte", W8(byte, paletteram_BBGGRRII_w), 7, 0b11'01'10'01, 7, {0x99, 0x55, 0xdd}},
        RamCase{"xxxxBBBBGGGGRRRR", W8(pair_low, paletteram_xxxxBBBBGGGGRRRR_w), 6, 0x0abc, 3, {0xcc, 0xbb, 0xaa}},
        RamCase{"xxxxBBBBGGGGRRRR_swap", W8(pair_high, paletteram_xxxxBBBBGGGGRRRR_swap_w), 6, 0x0abc, 3, {0xcc, 0xbb, 0xaa}},
        RamCase{"xxxxBBBBGGGGRRRR_split1", W8(split1, paletteram_xxxxBBBBGGGGRRRR_split1_w), 9, 0x0abc, 9, {0xcc, 0xbb, 0xaa}},
        RamCase{"xxxxBBBBGGGGRRRR_split2", W8(split2, paletteram_xxxxBBBBGGGGRRRR_split2_w), 9, 0x0abc, 9, {0xcc, 0xbb, 0xaa}},
        RamCase{"xxxxBBBBGGGGRRRR_word", W16(paletteram16_xxxxBBBBGGGGRRRR_word_w), 2, 0x0abc, 2, {0xcc, 0xbb, 0xaa}},
        RamCase{"xxxxBBBBRRRRGGGG", W8(pair_low, paletteram_xxxxBBBBRRRRGGGG_w), 2, 0x0abc, 1, {0xbb, 0xcc, 0xaa}},
        RamCase{"xxxxBBBBRRRRGGGG_swap", W8(pair_high, paletteram_xxxxBBBBRRRRGGGG_swap_w), 2, 0x0abc, 1, {0xbb, 0xcc, 0xaa}},
        RamCase{"xxxxBBBBRRRRGGGG_split1", W8(split1, paletteram_xxxxBBBBRRRRGGGG_split1_w), 1, 0x0abc, 1, {0xbb, 0xcc, 0xaa}},
        RamCase{"xxxxBBBBRRRRGGGG_split2", W8(split2, paletteram_xxxxBBBBRRRRGGGG_split2_w), 1, 0x0abc, 1, {0xbb, 0xcc, 0xaa}},
        RamCase{"xxxxRRRRBBBBGGGG_split1", W8(split1, paletteram_xxxxRRRRBBBBGGGG_split1_w), 1, 0x0abc, 1, {0xaa, 0xcc, 0xbb}},
        RamCase{"xxxxRRRRBBBBGGGG_split2", W8(split2, paletteram_xxxxRRRRBBBBGGGG_split2_w), 1, 0x0abc, 1, {0xaa, 0xcc, 0xbb}},
        RamCase{"xxxxRRRRGGGGBBBB", W8(pair_low, paletteram_xxxxRRRRGGGGBBBB_w), 4, 0x0abc, 2, {0xaa, 0xbb, 0xcc}},
        RamCase{"xxxxRRRRGGGGBBBB_swap", W8(pair_high, paletteram_xxxxRRRRGGGGBBBB_swap_w), 4, 0x0abc, 2, {0xaa, 0xbb, 0xcc}},
        RamCase{"xxxxRRRRGGGGBBBB_word", W16(paletteram16_xxxxRRRRGGGGBBBB_word_w), 5, 0x0abc, 5, {0xaa, 0xbb, 0xcc}},
        RamCase{"RRRRGGGGBBBBxxxx_swap", W8(pair_high, paletteram_RRRRGGGGBBBBxxxx_swap_w), 4, 0xabc0, 2, {0xaa, 0xbb, 0xcc}},
        RamCase{"RRRRGGGGBBBBxxxx_split1", W8(split1, paletteram_RRRRGGGGBBBBxxxx_split1_w), 4, 0xabc0, 4, {0xaa, 0xbb, 0xcc}},
        RamCase{"RRRRGGGGBBBBxxxx_split2", W8(split2, paletteram_RRRRGGGGBBBBxxxx_split2_w), 4, 0xabc0, 4, {0xaa, 0xbb, 0xcc}},
        RamCase{"RRRRGGGGBBBBxxxx_word", W16(paletteram16_RRRRGGGGBBBBxxxx_word_w), 4, 0xabc0, 4, {0xaa, 0xbb, 0xcc}},
        RamCase{"BBBBGGGGRRRRxxxx_swap", W8(pair_high, paletteram_BBBBGGGGRRRRxxxx_swap_w), 4, 0xabc0, 2, {0xcc, 0xbb, 0xaa}},
        RamCase{"BBBBGGGGRRRRxxxx_split1", W8(split1, paletteram_BBBBGGGGRRRRxxxx_split1_w), 4, 0xabc0, 4, {0xcc, 0xbb, 0xaa}},
        RamCase{"BBBBGGGGRRRRxxxx_split2", W8(split2, paletteram_BBBBGGGGRRRRxxxx_split2_w), 4, 0xabc0, 4, {0xcc, 0xbb, 0xaa}},
        RamCase{"BBBBGGGGRRRRxxxx_word", W16(paletteram16_BBBBGGGGRRRRxxxx_word_w), 4, 0xabc0, 4, {0xcc, 0xbb, 0xaa}},
        // 5-bit fields 31, 16, 1 expand to 0xff, 0x84, 0x08.
        RamCase{"xBBBBBGGGGGRRRRR", W8(pair_low, paletteram_xBBBBBGGGGGRRRRR_w), 8, (1 << 10) | (16 << 5) | 31, 4, {0xff, 0x84, 0x08}},
        RamCase{"xBBBBBGGGGGRRRRR_swap", W8(pair_high, paletteram_xBBBBBGGGGGRRRRR_swap_w), 8, (1 << 10) | (16 << 5) | 31, 4, {0xff, 0x84, 0x08}},
        RamCase{"xBBBBBGGGGGRRRRR_word", W16(paletteram16_xBBBBBGGGGGRRRRR_word_w), 8, (1 << 10) | (16 << 5) | 31, 8, {0xff, 0x84, 0x08}},
        RamCase{"xRRRRRGGGGGBBBBB", W8(pair_low, paletteram_xRRRRRGGGGGBBBBB_w), 8, (1 << 10) | (16 << 5) | 31, 4, {0x08, 0x84, 0xff}},
        RamCase{"xRRRRRGGGGGBBBBB_word", W16(paletteram16_xRRRRRGGGGGBBBBB_word_w), 8, (1 << 10) | (16 << 5) | 31, 8, {0x08, 0x84, 0xff}},
        RamCase{"xGGGGGRRRRRBBBBB_word", W16(paletteram16_xGGGGGRRRRRBBBBB_word_w), 8, (1 << 10) | (16 << 5) | 31, 8, {0x84, 0x08, 0xff}},
        RamCase{"RRRRRGGGGGBBBBBx", W8(pair_low, paletteram_RRRRRGGGGGBBBBBx_w), 8, (1 << 11) | (16 << 6) | (31 << 1), 4, {0x08, 0x84, 0xff}},
        RamCase{"RRRRRGGGGGBBBBBx_word", W16(paletteram16_RRRRRGGGGGBBBBBx_word_w), 8, (1 << 11) | (16 << 6) | (31 << 1), 8, {0x08, 0x84, 0xff}},
        // R = 0xf above 1, G = 0x8 above 0, B = 0x0 above 1: fields 31, 16, 1.
        RamCase{"RRRRGGGGBBBBRGBx_word", W16(paletteram16_RRRRGGGGBBBBRGBx_word_w), 3, 0xf80a, 3, {0xff, 0x84, 0x08}},
        RamCase{"IIIIRRRRGGGGBBBB_word", W16(paletteram16_IIIIRRRRGGGGBBBB_word_w), 3, 0xff81, 3, {255, 8 * 17, 17}},
        RamCase{"RRRRGGGGBBBBIIII_word", W16(paletteram16_RRRRGGGGBBBBIIII_word_w), 3, 0xf811, 3, {15 * 3, 8 * 3, 3}}),
    [](const ::testing::TestParamInfo<RamCase> &info) { return std::string(info.param.name); });

#undef W8
#undef W16

TEST_F(PaletteTest, WordHandlersKeepTheMaskedByteAndXrgbTakesTwoWords)
{
    uint16_t ram16[8] = {};
    paletteram16 = ram16;
    open(8, VIDEO_NEEDS_6BITS_PER_GUN);
    UiMessageRecorder ui;
    // The high byte is already in memory. Mask 0xff00 keeps it, so writing 0x00ab yields 0x0fab,
    // and the colour has to be decoded from the merged word rather than from the data argument.
    ram16[1] = 0x0f00;
    paletteram16_xxxxRRRRGGGGBBBB_word_w(1, 0x00ab, 0xff00);  // low byte only
    EXPECT_EQ(ram16[1], 0x0fab);
    EXPECT_EQ(color(1), (Rgb{0xff, 0xaa, 0xbb}));

    // Two words make one colour, so words 4 and 5 are colour 2. The low byte of the first is red;
    // the second holds green above blue.
    paletteram16_xrgb_word_w(4, 0x0012, 0);
    paletteram16_xrgb_word_w(5, 0x3456, 0);
    EXPECT_EQ(color(2), (Rgb{0x12, 0x34, 0x56}));
    EXPECT_TRUE(ui.messages().empty()) << "the board has VIDEO_NEEDS_6BITS_PER_GUN";
    // The array is local to the test and this fixture does not clear the pointer, so it is reset
    // here.
    paletteram16 = nullptr;
}

TEST_F(PaletteTest, IntensityLayoutsAskForSixBitsPerGunOnBoardsWithoutIt)
{
    uint16_t ram16[8] = {};
    paletteram16 = ram16;
    open(8);
    UiMessageRecorder ui;
    // Each of the two calls raises the message once. The colour is still set: intensity 15
    // multiplies 15 by 17, which gives 255.
    paletteram16_IIIIRRRRGGGGBBBB_word_w(0, 0xffff, 0);
    paletteram16_xrgb_word_w(3, 0, 0);
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0], "driver should use VIDEO_NEEDS_6BITS_PER_GUN flag");
    EXPECT_EQ(color(0), (Rgb{255, 255, 255}));
    paletteram16 = nullptr;
}

// With all palette RAM pointers null, writes through byte, pair, split and word handlers must
// leave the palette as it was, and reads return 0.
TEST_F(PaletteTest, HandlersWithoutPaletteRamDoNothing)
{
    open(8);
    const auto before = palette_state.game_palette;
    paletteram_xxxxBBBBGGGGRRRR_w(0, 0xff);
    paletteram_xxxxBBBBGGGGRRRR_split1_w(0, 0xff);
    paletteram16_xrgb_word_w(0, 0xffff, 0);
    paletteram_BBGGGRRR_w(0, 0xff);
    EXPECT_EQ(palette_state.game_palette, before);
    EXPECT_EQ(paletteram_r(0), 0);
    EXPECT_EQ(paletteram16_word_r(0, 0), 0);
}

}  // namespace
