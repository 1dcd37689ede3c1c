// The Neo-Geo video: the VRAM ports, palette words and banks, sprite tiles
// decoded from the ROM's format, the zoom tables, sprite chaining, shrunk and
// clipped tiles, bands within a frame and across frames, the fix-layer source
// through a save state, a single tile at the last render's zoom, 16- and
// 32-bit screens, and pictures for people; the renderer on both of its paths
// (byte shuffles from the front strip back, and the plain rows).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>

#include "neogeo_fixture.h"
#include "support/png_picture.h"
#include "support/state_memfile.h"
#include "support/state_registry.h"

namespace {

TEST(NeoGeoVram, AddressStepsByTheModuloAndWrapsAt16Bits)
{
    NeoGeoVideo v;
    ASSERT_TRUE(v.start());
    EXPECT_EQ(neo_vidram_modulo_16_r(0, 0), 1);  // 1 at start
    neo_vidram_offset_16_w(0, 0xfffe, 0);
    neo_vidram_modulo_16_w(0, 3, 0);
    neo_vidram_data_16_w(0, 0x1111, 0);
    neo_vidram_data_16_w(0, 0x2222, 0);
    neo_vidram_data_16_w(0, 0x3333, 0x00ff);  // high byte only
    EXPECT_EQ(neogeo_vidram[0xfffe], 0x1111);
    EXPECT_EQ(neogeo_vidram[0x0001], 0x2222);
    EXPECT_EQ(neogeo_vidram[0x0004], 0x3300);
    neo_vidram_offset_16_w(0, 0x0001, 0);
    EXPECT_EQ(neo_vidram_data_16_r(0, 0), 0x2222);
}

struct PaletteCase {
    uint16_t word;
    uint8_t r, g, b;
};

class NeoGeoPalette : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(NeoGeoPalette, WordToColour)
{
    NeoGeoVideo v;
    ASSERT_TRUE(v.start());
    NeoGeoVideo::color(77, GetParam().word);
    uint8_t r, g, b;
    palette_get_color(77, &r, &g, &b);
    EXPECT_EQ((std::vector<int>{r, g, b}), (std::vector<int>{GetParam().r, GetParam().g, GetParam().b}))
        << std::hex << GetParam().word;
}

INSTANTIATE_TEST_SUITE_P(Words, NeoGeoPalette,
                         ::testing::Values(PaletteCase{0x7fff, 255, 255, 255},   // white
                                           PaletteCase{0xffff, 255, 255, 255},   // bit 15 takes no part
                                           PaletteCase{0x8001, 0, 0, 16},        // blue 1 of 4 bits
                                           PaletteCase{0x4000, 8, 0, 0},         // the low bit of red alone
                                           PaletteCase{0x2000, 0, 8, 0},         // of green
                                           PaletteCase{0x1000, 0, 0, 8},         // of blue
                                           PaletteCase{0x0f00, 247, 0, 0},       // red without its low bit
                                           PaletteCase{0x0f0f, 247, 0, 247}));

TEST(NeoGeoPaletteBanks, SwitchingRepaintsTheWholePalette)
{
    NeoGeoVideo v;
    ASSERT_TRUE(v.start());
    NeoGeoVideo::color(5, 0x7fff);
    neo_palettebank1_16_w(0, 0, 0);
    NeoGeoVideo::color(6, 0x0f00);       // the second bank's own entry
    EXPECT_EQ(neo_paletteram_16_r(5, 0), 0);
    neogeo_render(Machine->scrbitmap, Machine->visible_area);
    uint8_t r, g, b;
    palette_get_color(5, &r, &g, &b);
    EXPECT_EQ(r + g + b, 0);             // the second bank's word 5 is black
    neo_palettebank0_16_w(0, 0, 0);
    neogeo_render(Machine->scrbitmap, Machine->visible_area);
    palette_get_color(5, &r, &g, &b);
    EXPECT_EQ(r + g + b, 3 * 255);
    palette_get_color(6, &r, &g, &b);
    EXPECT_EQ(r, 0);
}

// The palette bank and the fix layer's source are one bit of the chip each,
// but a state file may hold any number there: the load keeps each at 0 or 1,
// so the render converts a bank and draws a set that exist.
struct LoadedSelect {
    const char *label;
    const char *entry;
    uint32_t value;
    int32_t kept;
};

class NeoGeoLoadedSelect : public ::testing::TestWithParam<LoadedSelect> {};

TEST_P(NeoGeoLoadedSelect, PicksABankAndASetThatExist)
{
    const LoadedSelect &row = GetParam();
    NeoGeoVideo v;
    ASSERT_TRUE(v.start());
    neogeo_vidram[0x7000 + 32 * 2 + 3] = 0x1005;  // solid in the game's set, empty in the board's
    NeoGeoVideo::color(16 + 15, 0x7fff);          // white in the first bank
    neo_palettebank1_16_w(0, 0, 0);
    NeoGeoVideo::color(16 + 15, 0x0f00);          // red in the second
    neo_palettebank0_16_w(0, 0, 0);
    MemStateFile state;
    state.save();
    ASSERT_TRUE(state_put_value(state.data, "neogeo video", 0, row.entry, 0, row.value));
    ASSERT_EQ(state.load(), 0);

    const bool fix = std::string(row.entry) == "fix source";
    EXPECT_EQ(fix ? neogeo_video.fix_source : neogeo_video.palette_bank, row.kept);
    neogeo_render(Machine->scrbitmap, Machine->visible_area);
    if (fix) {
        EXPECT_EQ(NeoGeoVideo::pixel(16, 24) != NeoGeoVideo::pen(4095), row.kept == 0) << "the game's set drawn";
    } else {
        uint8_t r, g, b;
        palette_get_color(16 + 15, &r, &g, &b);
        EXPECT_EQ(g, row.kept ? 0 : 255) << "the colour of the bank kept";
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(State, NeoGeoLoadedSelect,
                         ::testing::Values(LoadedSelect{"FixSourceAsSaved",   "fix source",   1,          1},
                                           LoadedSelect{"FixSourcePastOne",   "fix source",   2,          1},
                                           LoadedSelect{"FixSourceBelowZero", "fix source",   0x80000000, 0},
                                           LoadedSelect{"BankAsSaved",        "palette bank", 1,          1},
                                           LoadedSelect{"BankPastOne",        "palette bank", 0x7fffffff, 1},
                                           LoadedSelect{"BankBelowZero",      "palette bank", 0xffffffff, 0}),
                         [](const auto &info) { return std::string(info.param.label); });
// clang-format on

TEST(NeoGeoTiles, HandMadeTileDecodesInPlaceWithItsPenUsage)
{
    NeoGeoVideo v;
    ASSERT_TRUE(v.start());
    uint8_t *t = memory_region(REGION_GFX2) + 3 * 128;
    // Row 0, left half (bytes 64-67): pixel 0 plane 0, pixel 1 plane 1,
    // pixel 2 plane 2, pixel 3 plane 3. Right half (bytes 0-3): pixel 7 all planes.
    t[64] = 0x01;
    t[66] = 0x02;
    t[65] = 0x04;
    t[67] = 0x08;
    t[0] = t[1] = t[2] = t[3] = 0x80;
    // Row 15, left: pixel 5 pen 5 (planes 0 and 2).
    t[64 + 60] = 0x20;
    t[64 + 61] = 0x20;
    EXPECT_EQ(neogeo_tile_pen_usage(3), 0u);
    neogeo_decode_tile(3);
    uint32_t w[32];
    std::memcpy(w, t, sizeof w);
    EXPECT_EQ(w[0], 0x12480000u);
    EXPECT_EQ(w[1], 0x0000000fu);
    EXPECT_EQ(w[30], 0x00000500u);
    EXPECT_EQ(w[2], 0u);
    EXPECT_EQ(neogeo_tile_pen_usage(3), (1u << 0) | (1u << 1) | (1u << 2) | (1u << 4) | (1u << 5) | (1u << 8) | (1u << 15));
}

TEST(NeoGeoZoom, RowZDrawsZPlusOneColumnsAndKeepsTheNarrowerRows)
{
    for (int z = 0; z < 16; z++) {
        int ones = 0;
        for (int k = 0; k < 16; k++) {
            ones += neogeo_zoomx_table[z][k];
            if (z > 0 && neogeo_zoomx_table[z - 1][k]) {
                EXPECT_EQ(neogeo_zoomx_table[z][k], 1) << "row " << z << " column " << k;
            }
        }
        EXPECT_EQ(ones, z + 1) << "row " << z;
    }
}

// ---- the renderer, on both screen depths and both paths ----------------------------------------

// Picks the renderer's path for a test: the byte shuffles (skipped where the
// processor has none) or the plain rows; the processor's choice afterwards.
class RenderPath {
public:
    explicit RenderPath(bool shuffle) { neogeo_sprites_shuffle = shuffle && neogeo_sprites_shuffle_supported(); }
    ~RenderPath() { neogeo_sprites_shuffle = neogeo_sprites_shuffle_supported(); }
    RenderPath(const RenderPath &) = delete;
    RenderPath &operator=(const RenderPath &) = delete;
};

const char *path_name(bool shuffle) { return shuffle ? "shuffled" : "plain"; }

// The pixels of a rectangle of the screen, row by row.
std::vector<pen_t> pixels_of(const rectangle &r)
{
    std::vector<pen_t> p;
    for (int y = r.min_y; y <= r.max_y; y++)
        for (int x = r.min_x; x <= r.max_x; x++)
            p.push_back(NeoGeoVideo::pixel(x, y));
    return p;
}

class NeoGeoRender : public ::testing::TestWithParam<std::tuple<int, bool>> {
protected:
    void SetUp() override
    {
        if (std::get<1>(GetParam()) && !neogeo_sprites_shuffle_supported())
            GTEST_SKIP() << "the processor has no byte shuffles";
        ASSERT_TRUE(v.start(std::get<0>(GetParam())));
        NeoGeoVideo::fill_tile(1, 1);
        NeoGeoVideo::fill_tile(2, 2);
        NeoGeoVideo::color(16 + 1, 0x7fff);  // colour 1, pen 1: white
        NeoGeoVideo::color(16 + 2, 0x0f00);  // pen 2: red
        NeoGeoVideo::color(4095, 0x000f);    // the background
    }
    static bool drawn(int x, int y) { return NeoGeoVideo::pixel(x, y) != NeoGeoVideo::pen(4095); }
    // Columns of line y that are not background.
    static std::vector<int> columns(int y)
    {
        std::vector<int> c;
        for (int x = Machine->visible_area.min_x; x <= Machine->visible_area.max_x; x++)
            if (drawn(x, y))
                c.push_back(x);
        return c;
    }
    RenderPath path{std::get<1>(GetParam())};
    NeoGeoVideo v;
};

TEST_P(NeoGeoRender, ChainedSpritesStepByTheWidthBeforeThem)
{
    NeoGeoVideo::sprite(0, 32, 40, 1, 7);             // 8 columns wide
    NeoGeoVideo::tile(0, 0, 1);
    NeoGeoVideo::sprite(1, 0, 0, 0, 15, 0xff, true);  // 16 wide, 8 to the right, as tall
    NeoGeoVideo::tile(1, 0, 2);
    NeoGeoVideo::sprite(2, 100, 40, 0);               // no height: skipped
    NeoGeoVideo::tile(2, 0, 1);
    NeoGeoVideo::sprite(3, 0, 0, 0, 15, 0xff, true);  // chained to it: skipped too
    NeoGeoVideo::tile(3, 0, 1);
    neogeo_render(Machine->scrbitmap, Machine->visible_area);
    std::vector<int> expected;
    for (int x = 32; x < 56; x++)
        expected.push_back(x);
    EXPECT_EQ(columns(45), expected);
    EXPECT_EQ(NeoGeoVideo::pixel(39, 45), NeoGeoVideo::pen(17));
    EXPECT_EQ(NeoGeoVideo::pixel(40, 45), NeoGeoVideo::pen(18));
    EXPECT_FALSE(drawn(40, 39));
    EXPECT_TRUE(drawn(40, 55));
    EXPECT_FALSE(drawn(40, 56));
}

TEST_P(NeoGeoRender, ShrunkTileClippedAtItsTopStaysInsideItsTile)
{
    // Tile 1 at about half height from line 60, the band starting at its
    // fourth line; tile 2 follows it in the ROM.
    NeoGeoVideo::sprite(0, 50, 60, 1, 15, 0x7f);
    NeoGeoVideo::tile(0, 0, 1);
    rectangle band = Machine->visible_area;
    band.min_y = 63;
    band.max_y = 80;
    neogeo_render(Machine->scrbitmap, band);
    std::set<pen_t> seen;
    for (int y = 63; y <= 80; y++)
        for (int x = 50; x < 66; x++)
            seen.insert(NeoGeoVideo::pixel(x, y));
    EXPECT_EQ(seen, (std::set<pen_t>{NeoGeoVideo::pen(17), NeoGeoVideo::pen(4095)}));
    // The shrink steps of 0x7f give the tile 9 lines; the next tile row is blank.
    EXPECT_TRUE(drawn(50, 68));
    EXPECT_FALSE(drawn(50, 69));
}

TEST_P(NeoGeoRender, BandsDrawOnlyTheirLines)
{
    NeoGeoVideo::sprite(0, 80, 16, 32);             // a full column of tiles
    for (int r = 0; r < 32; r++)
        NeoGeoVideo::tile(0, r, 1);
    fillbitmap(Machine->scrbitmap, 0, nullptr);
    neogeo_vh_update_partial(Machine->scrbitmap, 100);
    EXPECT_TRUE(drawn(80, 100));
    EXPECT_EQ(NeoGeoVideo::pixel(80, 101), 0u);
    NeoGeoVideo::sprite(0, 200, 16, 32);            // moved between the bands
    neogeo_vh_update_partial(Machine->scrbitmap, 239);
    EXPECT_EQ(NeoGeoVideo::pixel(80, 101), NeoGeoVideo::pen(4095));
    EXPECT_TRUE(drawn(200, 101));
    EXPECT_TRUE(drawn(80, 100));                     // the first band stays
    EXPECT_FALSE(drawn(200, 100));
}

// Auto-animation: attribute bit 3 steps the low three bits of the code by
// the board's counter (8 frames), bit 2 the low two bits (4 frames); bit 3
// wins over bit 2.
TEST_P(NeoGeoRender, AutoAnimationStepsEightOrFourFrames)
{
    // Tiles 16-23 filled with pens 1-8, each pen a colour of its own.
    for (int t = 0; t < 8; t++) {
        NeoGeoVideo::fill_tile(uint32_t(16 + t), t + 1);
        NeoGeoVideo::color(16 + t + 1, uint16_t(0x1000 + 0x111 * t));
    }
    struct Case {
        int flags, code, counter, drawn;
    };
    const Case cases[] = {
        {0x08, 16, 5, 21}, {0x04, 16, 5, 17}, {0x08, 18, 7, 17}, {0x04, 18, 7, 17}, {0x00, 16, 5, 16}, {0x0c, 16, 5, 21},
    };
    for (const Case &c : cases) {
        neogeo_board.animation_counter = c.counter;
        NeoGeoVideo::sprite(0, 40, 40, 1);
        NeoGeoVideo::tile(0, 0, uint32_t(c.code), 1, c.flags);
        neogeo_render(Machine->scrbitmap, Machine->visible_area);
        // Tile t holds pen t - 15 of colour 1: palette entry t + 1.
        EXPECT_EQ(NeoGeoVideo::pixel(45, 45), NeoGeoVideo::pen(c.drawn + 1))
            << "flags " << c.flags << " code " << c.code << " counter " << c.counter;
    }
}

TEST_P(NeoGeoRender, FixLayerComesFromTheSelectedSet)
{
    // Cell (2, 3): tile 5 in colour 1; solid in the game's set, empty in the board's.
    neogeo_vidram[0x7000 + 32 * 2 + 3] = 0x1005;
    NeoGeoVideo::color(16 + 15, 0x7fff);
    neogeo_render(Machine->scrbitmap, Machine->visible_area);
    EXPECT_EQ(NeoGeoVideo::pixel(16, 24), NeoGeoVideo::pen(31));
    EXPECT_EQ(NeoGeoVideo::pixel(23, 31), NeoGeoVideo::pen(31));
    EXPECT_FALSE(drawn(24, 24));
    neo_board_fix_16_w(0, 0, 0);
    neogeo_render(Machine->scrbitmap, Machine->visible_area);
    EXPECT_FALSE(drawn(16, 24));
    neo_game_fix_16_w(0, 0, 0);
    neogeo_render(Machine->scrbitmap, Machine->visible_area);
    EXPECT_TRUE(drawn(16, 24));
}

TEST_P(NeoGeoRender, LineByLineBandsDrawTheWholeFrameAlike)
{
    // Strips of every kind of vertical shrink (tiny steps among them), some
    // flipped, a tall one wrapping: the bands skip the rows above them
    // without drawing and must land every row where the whole frame does.
    for (int s = 0; s < 40; s++) {
        const int zy = (s * 37) % 256;
        NeoGeoVideo::sprite(s, 8 + 7 * s, 16 + (s * 11) % 100, 1 + s % 12, 15, zy);
        for (int r = 0; r < 12; r++)
            NeoGeoVideo::tile(s, r, 1 + (r + s) % 2, 1, s % 4);
    }
    NeoGeoVideo::sprite(40, 290, 200, 0x20);
    for (int r = 0; r < 32; r++)
        NeoGeoVideo::tile(40, r, 1 + r % 2);
    neogeo_render(Machine->scrbitmap, Machine->visible_area);
    std::vector<pen_t> whole;
    for (int y = 16; y < 240; y++)
        for (int x = 8; x < 312; x++)
            whole.push_back(NeoGeoVideo::pixel(x, y));
    fillbitmap(Machine->scrbitmap, 0, nullptr);
    for (int line = 0; line < 262; line++)
        neogeo_vh_update_partial(Machine->scrbitmap, line - 22);
    std::vector<pen_t> banded;
    for (int y = 16; y < 240; y++)
        for (int x = 8; x < 312; x++)
            banded.push_back(NeoGeoVideo::pixel(x, y));
    EXPECT_TRUE(banded == whole);
}

// Tiles 3 and 4 with pens of every kind (some transparent), in colours 1
// and 2.
void paint_two_patterned_tiles()
{
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) {
            NeoGeoVideo::tile_pixel(3, x, y, (x + 2 * y) % 5);
            NeoGeoVideo::tile_pixel(4, x, y, (3 * x + y) % 16);
        }
    for (int i = 1; i < 16; i++) {
        NeoGeoVideo::color(16 + i, uint16_t(0x4000 + 0x111 * i));
        NeoGeoVideo::color(32 + i, uint16_t(0x2000 + 0x210 * i));
    }
}

// Strips over strips, and tiles of one strip over each other where its
// rows wrap: each pixel shows the last strip's tile, and within a strip the
// last tile, whose pen there is not 0. The reference paints the frame tile
// by tile in that order from frames that each hold one tile alone.
TEST_P(NeoGeoRender, TheLastStripAndTileWithAPenOnAPixelShowIt)
{
    paint_two_patterned_tiles();
    struct Strip {
        int x, y, height, zx, zy;
        bool chained;
    };
    const Strip strips[] = {
        {30, 16, 32, 15, 0xff, false},  {0, 0, 0, 15, 0xff, true},      // a chain of two
        {40, 16, 32, 7, 0xff, false},                                   // eight columns
        {36, 20, 0x20, 15, 0xa0, false}, {42, 230, 0x21, 11, 0x1f, false},  // rows that wrap
        {38, 100, 0x21, 15, 0x37, false}, {300, 30, 10, 15, 0xff, false},  // the right edge
        {-8, 40, 10, 15, 0xff, false},                                  // the left edge
    };
    constexpr int STRIPS = int(std::size(strips));
    const auto words = [&](int keep_s, int keep_r) {
        for (int s = 0; s < STRIPS; s++) {
            const Strip &k = strips[s];
            NeoGeoVideo::sprite(s, k.x, k.y, k.height, k.zx, k.zy, k.chained);
            for (int r = 0; r < 32; r++) {
                const bool kept = keep_s < 0 || (s == keep_s && r == keep_r);
                NeoGeoVideo::tile(s, r, kept ? 3 + (r + s) % 2 : 0, 1 + (r + s) % 2, (r + s) % 4);
            }
        }
    };
    const auto screen = [] {
        std::vector<pen_t> p;
        for (int y = 16; y < 240; y++)
            for (int x = 8; x < 312; x++)
                p.push_back(NeoGeoVideo::pixel(x, y));
        return p;
    };
    std::vector<pen_t> painted(size_t(224 * 304), NeoGeoVideo::pen(4095));
    for (int s = 0; s < STRIPS; s++)
        for (int r = 0; r < 32; r++) {
            words(s, r);
            neogeo_render(Machine->scrbitmap, Machine->visible_area);
            const std::vector<pen_t> one = screen();
            for (size_t i = 0; i < one.size(); i++)
                if (one[i] != NeoGeoVideo::pen(4095))
                    painted[i] = one[i];
        }
    words(-1, -1);
    neogeo_render(Machine->scrbitmap, Machine->visible_area);
    EXPECT_TRUE(screen() == painted) << "the whole frame";
    fillbitmap(Machine->scrbitmap, 0, nullptr);
    for (int line = 0; line < 262; line++)
        neogeo_vh_update_partial(Machine->scrbitmap, line - 22);
    EXPECT_TRUE(screen() == painted) << "one-line bands";
}

// The scene of the test below: strips of each shrink with chains behind
// some of them, none wrapping round the screen, so that a band's lines and
// the whole frame's place them alike.
void raster_scene()
{
    for (int s = 0; s < 60; s++) {
        const bool chained = s % 5 == 4;
        const int zy = s % 3 ? 0xff : 0x40 + 13 * s;
        NeoGeoVideo::sprite(s, 5 * s, 20 + (s * 7) % 60, 1 + s % 9, s % 16, zy, chained);
        for (int r = 0; r < 9; r++)
            NeoGeoVideo::tile(s, r, 1 + (r + s) % 2, 1, s % 4);
    }
}

// What a raster game writes after the band ending at line `line` (from
// -6): a master strip moved (its chain follows), another one's shrink and
// height, a third moved sideways, and a tile word.
void raster_writes(int line)
{
    const int band = line + 6;
    const int s = 5 * ((band * 7) % 12) + 3;  // sprite s + 1 is chained to it
    NeoGeoVideo::sprite(s, (band * 3) % 300, 20 + band % 50, 1 + band % 9, band % 16, 0xff);
    const int t = (band * 11) % 60;
    if (t % 5 != 4) {
        NeoGeoVideo::sprite(t, 5 * t, 20 + (t * 7) % 60, 1 + band % 9, (band + 3) % 16, 0x30 + band % 0xc0);
        neogeo_vidram[0x8400 + (t + 1) % 60] = uint16_t(((band * 5) % 300) << 7);
    }
    NeoGeoVideo::tile((band * 13) % 60, band % 9, 1 + band % 2, 1, band % 4);
}

TEST_P(NeoGeoRender, BandsWithSpriteWritesBetweenThemDrawEachLineAsTheWholeFrameOfItsMoment)
{
    // Line by line with the writes between the bands; then each line
    // against the whole frame drawn from the words as they stood for it.
    raster_scene();
    fillbitmap(Machine->scrbitmap, 0, nullptr);
    for (int line = -6; line <= 239; line++) {
        neogeo_vh_update_partial(Machine->scrbitmap, line);
        raster_writes(line);
    }
    std::vector<std::vector<pen_t>> banded;
    for (int y = 16; y < 240; y++) {
        banded.emplace_back();
        for (int x = 8; x < 312; x++)
            banded.back().push_back(NeoGeoVideo::pixel(x, y));
    }
    int differing = 0;
    for (int y = 16; y < 240; y++) {
        raster_scene();
        for (int line = -6; line < y; line++)
            raster_writes(line);
        neogeo_render(Machine->scrbitmap, Machine->visible_area);
        std::vector<pen_t> whole;
        for (int x = 8; x < 312; x++)
            whole.push_back(NeoGeoVideo::pixel(x, y));
        differing += whole != banded[size_t(y - 16)];
        EXPECT_EQ(whole, banded[size_t(y - 16)]) << "line " << y;
        if (differing > 3)
            break;
    }
}

// Between one-line bands only the animation counter, a colour and the
// tile words change, never the control words: each line still shows what
// its moment's words, counter and colours make of it.
TEST_P(NeoGeoRender, BandsFollowTheAnimationColoursAndTileWordsOfTheirMoment)
{
    for (int t = 0; t < 8; t++)
        NeoGeoVideo::fill_tile(uint32_t(16 + t), t + 1);
    const auto moment = [](int line) {
        neogeo_board.animation_counter = line / 3;
        NeoGeoVideo::color(16 + 1 + line % 8, uint16_t(0x1000 + 0x123 * line));
        NeoGeoVideo::tile(line % 6, (line / 2) % 4, uint32_t(16 + line % 8), 1, line % 5 == 0 ? 0 : 0x08);
    };
    const auto scene = [] {
        for (int pen = 1; pen <= 8; pen++)
            NeoGeoVideo::color(16 + pen, uint16_t(0x0111 * pen));
        neogeo_board.animation_counter = 0;
        for (int s = 0; s < 6; s++) {
            NeoGeoVideo::sprite(s, 20 + 40 * s, 30, 4, 15, s % 2 ? 0xff : 0x90);
            for (int r = 0; r < 4; r++)
                NeoGeoVideo::tile(s, r, uint32_t(16 + (s + r) % 8), 1, 0x08);
        }
    };
    constexpr int first = 30, last = 110;
    scene();
    fillbitmap(Machine->scrbitmap, 0, nullptr);
    neogeo_vh_update_partial(Machine->scrbitmap, first - 1);
    std::vector<std::vector<pen_t>> banded;
    for (int y = first; y <= last; y++) {
        moment(y);
        neogeo_vh_update_partial(Machine->scrbitmap, y);
        banded.emplace_back();
        for (int x = 8; x < 312; x++)
            banded.back().push_back(NeoGeoVideo::pixel(x, y));
    }
    for (int y = first; y <= last; y++) {
        scene();
        for (int m = first; m <= y; m++)
            moment(m);
        neogeo_render(Machine->scrbitmap, Machine->visible_area);
        std::vector<pen_t> whole;
        for (int x = 8; x < 312; x++)
            whole.push_back(NeoGeoVideo::pixel(x, y));
        ASSERT_EQ(whole, banded[size_t(y - first)]) << "line " << y;
    }
}

// Two clips of one width side by side: the second draws its own columns,
// as the whole frame shows them there.
TEST_P(NeoGeoRender, TwoClipsOfOneWidthAtDifferentXDrawTheirOwnColumns)
{
    for (int s = 0; s < 20; s++) {
        NeoGeoVideo::sprite(s, 8 + 16 * s, 16, 32);
        for (int r = 0; r < 32; r++)
            NeoGeoVideo::tile(s, r, 1 + (r + s) % 2);
    }
    rectangle left = Machine->visible_area, right = Machine->visible_area;
    left.min_x = 8;
    left.max_x = 107;
    right.min_x = 150;
    right.max_x = 249;
    neogeo_render(Machine->scrbitmap, Machine->visible_area);
    const std::vector<pen_t> whole_left = pixels_of(left), whole_right = pixels_of(right);
    fillbitmap(Machine->scrbitmap, 0, nullptr);
    neogeo_render(Machine->scrbitmap, left);
    EXPECT_TRUE(pixels_of(left) == whole_left);
    neogeo_render(Machine->scrbitmap, right);
    EXPECT_TRUE(pixels_of(right) == whole_right);
}

// Two frames of two bands each (to lines 100 and 239), the strip moved
// between the frames: the second frame's first band draws from the top of
// the screen again, and the frame is the moved strip's whole frame.
TEST_P(NeoGeoRender, ANewFramesFirstBandStartsAgainAtTheTop)
{
    NeoGeoVideo::sprite(0, 40, 16, 32);
    for (int r = 0; r < 32; r++)
        NeoGeoVideo::tile(0, r, 1 + r % 2);
    fillbitmap(Machine->scrbitmap, 0, nullptr);
    for (int frame = 0; frame < 2; frame++) {
        if (frame == 1)
            NeoGeoVideo::sprite(0, 200, 16, 32);
        neogeo_vh_update_partial(Machine->scrbitmap, 100);
        neogeo_vh_update_partial(Machine->scrbitmap, 239);
    }
    const std::vector<pen_t> banded = pixels_of(Machine->visible_area);
    neogeo_render(Machine->scrbitmap, Machine->visible_area);
    EXPECT_TRUE(pixels_of(Machine->visible_area) == banded);
    EXPECT_FALSE(drawn(40, 50));
    EXPECT_TRUE(drawn(200, 50));
}

// The graphics viewer's single tile, drawn at the size of a sprite's shrunk
// tile, takes the zoom row and the shrunk-tile rows the last render left,
// those of the sprite's last tile row: it lands as the render drew that
// tile, flipped or not. Drawn one row taller than the render drew it, its
// first output row past those repeats the last one.
TEST_P(NeoGeoRender, ASingleTileTakesTheZoomAndShrinkTheLastRenderLeft)
{
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            NeoGeoVideo::tile_pixel(5, x, y, 1 + (x + 3 * y) % 15);  // no pen 0
    for (int pen = 1; pen < 16; pen++)
        NeoGeoVideo::color(16 + pen, uint16_t(0x1000 + 0x123 * pen));
    struct Row {
        int zx, zy, flags;
        int past;  // rows drawn past those the render drew
    };
    for (const Row r : {Row{7, 0x7f, 0, 0}, Row{3, 0x40, 3, 0}, Row{12, 0x20, 1, 0}, Row{15, 0x55, 2, 0},
                        Row{9, 0x30, 0, 1}}) {  // its last output row shows a row unlike source row 0
        // A sprite one tile high shrunk by zy has this many tile rows; only
        // the last one shows a tile.
        const int tile_rows = std::min(((1 << 12) / (r.zy + 1) + 15) >> 4, 16);
        NeoGeoVideo::sprite(0, 50, 60, 1, r.zx, r.zy);
        for (int t = 0; t < 32; t++)
            NeoGeoVideo::tile(0, t, t == tile_rows - 1 ? 5 : 0, 1, r.flags);
        neogeo_render(Machine->scrbitmap, Machine->visible_area);
        int top = 60;
        while (top < 240 && !drawn(50, top))
            top++;
        int lines = 0;
        while (lines < 16 && drawn(50, top + lines))
            lines++;
        ASSERT_GT(lines, 0) << "zy " << r.zy;
        EXPECT_EQ(int(columns(top).size()), r.zx + 1) << "zx " << r.zx;
        ASSERT_LT(lines, 16) << "zy " << r.zy;
        const rectangle box{50, 65, top, top + 15};
        std::vector<pen_t> expected = pixels_of(box);
        if (r.past)
            std::copy_n(expected.begin() + 16 * (lines - 1), 16, expected.begin() + 16 * lines);
        fillbitmap(Machine->scrbitmap, NeoGeoVideo::pen(4095), nullptr);
        neogeo_drawgfx(Machine->scrbitmap, 5, 1, r.flags & 1, r.flags & 2, 50, top, r.zx + 1, lines + r.past,
                       Machine->visible_area);
        EXPECT_TRUE(pixels_of(box) == expected)
            << "zx " << r.zx << " zy " << r.zy << " flags " << r.flags << " past " << r.past;
    }
}

// The fix layer's source, the board's or the game's set, is part of the state.
TEST_P(NeoGeoRender, FixLayerSourceSurvivesASaveAndALoad)
{
    neogeo_vidram[0x7000 + 32 * 2 + 3] = 0x1005;  // solid in the game's set, empty in the board's
    NeoGeoVideo::color(16 + 15, 0x7fff);
    struct Row {
        void (*saved)(offs_t, data16_t, data16_t);
        void (*then)(offs_t, data16_t, data16_t);
        bool game_set_shown;
    };
    for (const Row r : {Row{neo_board_fix_16_w, neo_game_fix_16_w, false}, Row{neo_game_fix_16_w, neo_board_fix_16_w, true}}) {
        MemStateFile state;
        r.saved(0, 0, 0);
        state.save();
        r.then(0, 0, 0);
        ASSERT_EQ(state.load(), 0);
        neogeo_render(Machine->scrbitmap, Machine->visible_area);
        EXPECT_EQ(drawn(16, 24), r.game_set_shown);
    }
}

INSTANTIATE_TEST_SUITE_P(DepthsAndPaths, NeoGeoRender, ::testing::Combine(::testing::Values(16, 32), ::testing::Bool()),
                         [](const auto &info) {
                             return std::to_string(std::get<0>(info.param)) + "_" + path_name(std::get<1>(info.param));
                         });

// Both paths draw every pixel of the clip alike; outside the clip's columns
// only the plain path writes (the strips it draws reach past them).
class NeoGeoRenderPaths : public ::testing::TestWithParam<int> {};

TEST_P(NeoGeoRenderPaths, DrawTheSameClip)
{
    if (!neogeo_sprites_shuffle_supported())
        GTEST_SKIP() << "the processor has no byte shuffles";
    NeoGeoVideo v;
    ASSERT_TRUE(v.start(GetParam()));
    paint_two_patterned_tiles();
    for (int s = 0; s < 90; s++) {
        const int zy = s % 3 ? 0xff : 0x30 + 11 * s;
        NeoGeoVideo::sprite(s, (s * 37) % 330 - 12, 16 + (s * 23) % 200, 1 + s % 12, (s * 5) % 16, zy, s % 7 == 6);
        for (int r = 0; r < 12; r++)
            NeoGeoVideo::tile(s, r, 3 + (r + s) % 2, 1 + (r + s) % 2, (r + s) % 4);
    }
    const rectangle &v_area = Machine->visible_area;
    const rectangle clips[] = {
        v_area,
        {v_area.min_x, v_area.max_x, 100, 103},  // a band of lines
        {101, 180, v_area.min_y, v_area.max_y},  // columns
        {37, 62, 50, 90},
    };
    for (const rectangle &clip : clips) {
        std::vector<pen_t> drawn[2];
        for (int shuffle = 0; shuffle < 2; shuffle++) {
            RenderPath path(shuffle);
            fillbitmap(Machine->scrbitmap, 0, nullptr);
            neogeo_render(Machine->scrbitmap, clip);
            drawn[shuffle] = pixels_of(clip);
        }
        EXPECT_TRUE(drawn[0] == drawn[1]) << "clip x " << clip.min_x << "-" << clip.max_x << " y " << clip.min_y << "-"
                                          << clip.max_y;
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, NeoGeoRenderPaths, ::testing::Values(16, 32));

}  // namespace

// ---- pictures for people ---------------------------------------------------------------------

namespace {

std::string picture_path(const char *name)
{
    return test_picture_path(std::string("neogeo_pictures/") + name);
}

// A 16 x 16 tile with a frame of pen 15 and diagonal stripes inside.
void patterned_tile(uint32_t t)
{
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++)
            NeoGeoVideo::tile_pixel(t, x, y, x == 0 || y == 0 || x == 15 || y == 15 ? 15 : 1 + (x + y) % 14);
}

void ramp_palette(int color)
{
    for (int p = 1; p < 16; p++)
        NeoGeoVideo::color(color * 16 + p, uint16_t((p << 8) | ((15 - p) << 4) | 8));
}

}  // namespace

// The pictures of both paths.
class NeoGeoPictures : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (GetParam() && !neogeo_sprites_shuffle_supported())
            GTEST_SKIP() << "the processor has no byte shuffles";
    }
    std::string picture(const char *name) const
    {
        return picture_path((std::string(name) + "_" + path_name(GetParam()) + ".png").c_str());
    }
    RenderPath path{GetParam()};
};

TEST_P(NeoGeoPictures, SpriteAtShrinkLevels0To15)
{
    NeoGeoVideo v;
    ASSERT_TRUE(v.start());
    patterned_tile(4);
    ramp_palette(2);
    NeoGeoVideo::color(4095, 0x0222);
    for (int k = 0; k < 16; k++) {
        NeoGeoVideo::sprite(k, 12 + 19 * k, 40, 1, k, 16 * k + 15);
        NeoGeoVideo::tile(k, 0, 4, 2);
    }
    neogeo_render(Machine->scrbitmap, Machine->visible_area);
    EXPECT_TRUE(NeoGeoVideo::write_png(picture("shrink_levels")));
    const pen_t background = NeoGeoVideo::pen(4095);
    int previous_lines = 0;
    for (int k = 0; k < 16; k++) {
        int width = 0, lines = 0;
        for (int x = 12 + 19 * k; x < 12 + 19 * k + 16; x++)
            width += NeoGeoVideo::pixel(x, 40) != background;
        for (int y = 40; y < 60; y++)
            lines += NeoGeoVideo::pixel(12 + 19 * k, y) != background;
        EXPECT_EQ(width, k + 1) << "shrink " << k;
        EXPECT_GE(lines, previous_lines) << "shrink " << k;
        previous_lines = lines;
    }
    EXPECT_EQ(previous_lines, 16);
}

TEST_P(NeoGeoPictures, RasterSplitFrame)
{
    NeoGeoVideo v;
    ASSERT_TRUE(v.start(32));
    patterned_tile(4);
    ramp_palette(2);
    for (int s = 0; s < 12; s++) {
        NeoGeoVideo::sprite(s, 20 + 24 * s, 16, 14);
        for (int r = 0; r < 14; r++)
            NeoGeoVideo::tile(s, r, 4, 2);
    }
    NeoGeoVideo::color(4095, 0x000a);                 // blue above the split
    neogeo_vh_update_partial(Machine->scrbitmap, 120);
    NeoGeoVideo::color(4095, 0x0a00);                 // red below it, the strips moved right
    for (int s = 0; s < 12; s++)
        NeoGeoVideo::sprite(s, 28 + 24 * s, 16, 14);
    neogeo_vh_update_partial(Machine->scrbitmap, 239);
    EXPECT_TRUE(NeoGeoVideo::write_png(picture("raster_split")));
    uint8_t r, g, b;
    neogeo_palette_word_rgb(0x000a, &r, &g, &b);
    EXPECT_EQ(NeoGeoVideo::pixel(10, 120), pen_t((r << 16) | (g << 8) | b));
    neogeo_palette_word_rgb(0x0a00, &r, &g, &b);
    EXPECT_EQ(NeoGeoVideo::pixel(10, 121), pen_t((r << 16) | (g << 8) | b));
    EXPECT_NE(NeoGeoVideo::pixel(20, 120), NeoGeoVideo::pixel(10, 120));  // a strip above
    EXPECT_EQ(NeoGeoVideo::pixel(20, 121), NeoGeoVideo::pixel(10, 121));  // moved away below
}

INSTANTIATE_TEST_SUITE_P(Paths, NeoGeoPictures, ::testing::Bool(),
                         [](const auto &info) { return std::string(path_name(info.param)); });
