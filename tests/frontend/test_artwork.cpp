// Artwork over a small screen: PNG pictures found with or without their
// extension, palette transparency, overlays built from filters that mix,
// the overlay's tint of the game picture and the backdrop's added light.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "base/options.h"
#include "core/driver.h"
#include "core/palette.h"
#include "core/state.h"
#include "frontend/artwork.h"
#include "osd/headless/null_platform.h"
#include "osd/osdepend.h"
#include "support/capture.h"
#include "support/png_oracle.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using png_oracle::Bytes;

namespace {

// Packs 5-bit components with red in bits 10 to 14, green in 5 to 9 and blue in 0 to 4: (16, 16,
// 0) gives 0x4200. Nothing is masked, so a component above 31 would spill into its neighbour.
unsigned rgb555(int r, int g, int b) { return unsigned(r) << 10 | unsigned(g) << 5 | unsigned(b); }

// Each test runs on a fresh 15-bit screen of 8 x 4, which it may replace with screen(). Pictures
// go into the ART folder, the load or create call sets up the artwork globals, and artwork_draw()
// combines them with a game bitmap. Machine points into this object, so TearDown clears those
// pointers before board and game go away.
class Artwork : public ::testing::Test {
protected:
    BoardSpec board{};
    GameDriver game{};
    TempWorkDir dir;
    const char *saved_artworkdir = nullptr;

    void SetUp() override
    {
        ASSERT_FALSE(dir.path().empty());
        fs::create_directory("ART");
        saved_artworkdir = artworkdir;
        artworkdir = "ART";
        state_save_reset();
        null_platform_reset();
        game.name = "vg";
        game.clone_of = &empty_driver;
        game.drv = &board;
        Machine->gamedrv = &game;
        Machine->drv = &board;
        Machine->orientation = 0;
        run_options.use_artwork = 1;
        screen(15, 8, 4);
    }
    void TearDown() override
    {
        artwork_kill();
        osd_free_bitmap(Machine->scrbitmap);
        // The next SetUp's screen() hands this pointer to osd_free_bitmap() again, so a stale
        // value here would free the same bitmap twice.
        Machine->scrbitmap = nullptr;
        palette_stop();
        state_save_reset();
        Machine->gamedrv = nullptr;
        Machine->drv = nullptr;
        Machine->color_depth = 0;
        run_options.use_artwork = 0;
        artworkdir = saved_artworkdir;
    }

    // The machine, the platform and the bitmap must agree on the depth, so they change together
    // here. Call it before loading artwork, which is made to fit the current screen.
    static void screen(int depth, int width, int height)
    {
        osd_free_bitmap(Machine->scrbitmap);
        Machine->color_depth = depth;
        null_platform.depth = depth;
        Machine->scrbitmap = osd_alloc_bitmap(width, height, depth);
    }
    static void picture(const std::string &name, const png_oracle::Image &image, const std::vector<Bytes> &rows)
    {
        const Bytes file = png_oracle::encode(image, rows, PNG_FILTER_NONE);
        std::ofstream("ART/" + name, std::ios::binary).write(reinterpret_cast<const char *>(file.data()),
                                                             std::streamsize(file.size()));
    }
    // Only depth 32 has 32-bit pixels; depths 15 and 16 share the 16-bit rows. At 15 and 32 the
    // value is a colour, at 16 a pen number.
    static unsigned at(const osd_bitmap *b, int x, int y)
    {
        return b->depth == 32 ? b->row<uint32_t>(y)[x] : b->row<uint16_t>(y)[x];
    }
    static void set(osd_bitmap *b, int x, int y, unsigned v)
    {
        if (b->depth == 32)
            b->row<uint32_t>(y)[x] = v;
        else
            b->row<uint16_t>(y)[x] = uint16_t(v);
    }
};

TEST_F(Artwork, PicturesAreFoundWithTheirExtensionInAnyCaseOrWithoutIt)
{
    const png_oracle::Image rgb{1, 1, 2, 8, {}, {}};
    picture("back.PNG", rgb, {{10, 20, 30}});
    picture("plain.png", rgb, {{10, 20, 30}});
    struct Case {
        const char *name;
        bool loads;
        const char *log;
    };
    const Case cases[] = {
        {"back.PNG", true, ""},
        {"plain", true, ""},
        {"missing", false, "Unable to open PNG missing.png\n"},
    };
    for (const Case &c : cases) {
        ErrorLogCapture log;
        backdrop_load(c.name, 0);
        EXPECT_EQ(artwork_backdrop != nullptr, c.loads) << c.name;
        EXPECT_EQ(artwork_real_scrbitmap != nullptr, c.loads) << c.name;
        // The log must begin with "Unable" (position 0) when a message is expected, and must not
        // contain the word at all when the load succeeds.
        EXPECT_EQ(log.text().find("Unable"), std::string(c.log).empty() ? std::string::npos : 0u) << log.text();
        // Without this, the missing picture's case would still find the backdrop of the case
        // before it.
        artwork_kill();
    }
    run_options.use_artwork = 0;
    backdrop_load("plain", 0);
    EXPECT_EQ(artwork_backdrop, nullptr) << "the artwork option is off";
}

TEST_F(Artwork, PaletteColoursPastTheTransparencyTableAreOpaque)
{
    screen(15, 3, 1);
    // A picture of 3 x 1 in PNG colour type 3, 8 bits a pixel: three palette entries, red, green
    // and blue, but a transparency table of one. Entry 0 gets alpha 64, and entries 1 and 2 fall
    // back to 255. The screen has the same size, so each entry lands on one pixel.
    const png_oracle::Image image{3, 1, 3, 8, {248, 0, 0, 0, 248, 0, 0, 0, 248}, {64}};
    picture("film.png", image, {{0, 1, 2}});
    overlay_load("film", 0);
    ASSERT_NE(artwork_overlay, nullptr);
    const unsigned colors[] = {rgb555(31, 0, 0), rgb555(0, 31, 0), rgb555(0, 0, 31)};
    const unsigned alphas[] = {64, 255, 255};
    for (int x = 0; x < 3; x++) {
        EXPECT_EQ(at(artwork_overlay->orig_artwork, x, 0), colors[x]) << x;
        EXPECT_EQ(at(artwork_overlay->alpha, x, 0), alphas[x]) << x;
    }
}

TEST_F(Artwork, OverlappingFiltersMixDarkAndAddTheirAlphas)
{
    screen(15, 16, 4);
    // Both ends of a range are covered: red fills columns 0 to 9 and green 5 to 14, so they
    // overlap in 5 to 9 and column 15 stays bare. A row with x0 of -1 ends the table.
    const OverlayElement elements[] = {
        {0, 9, 0, 3, 255, 0, 0, 200},   // red
        {5, 14, 0, 3, 0, 255, 0, 100},  // green
        {-1, 0, 0, 0, 0, 0, 0, 0},
    };
    overlay_create(elements, 0);
    ASSERT_NE(artwork_overlay, nullptr);
    struct Cell {
        int x;
        unsigned color, alpha;
    };
    // One column from each zone. In the overlap the alphas 200 + 100 stop at 255, and red and
    // green each drop to about half. The bare column is white with alpha 0.
    for (const Cell &c : {Cell{2, rgb555(31, 0, 0), 200}, Cell{7, rgb555(16, 16, 0), 255},
                          Cell{12, rgb555(0, 31, 0), 100}, Cell{15, rgb555(31, 31, 31), 0}}) {
        EXPECT_EQ(at(artwork_overlay->orig_artwork, c.x, 1), c.color) << c.x;
        EXPECT_EQ(at(artwork_overlay->alpha, c.x, 1), c.alpha) << c.x;
    }
}

TEST_F(Artwork, OverlayTintsTheGameAndBlackLeavesTheDimmedFilm)
{
    screen(15, 4, 1);
    const OverlayElement elements[] = {{0, 3, 0, 0, 255, 0, 0, 128}, {-1, 0, 0, 0, 0, 0, 0, 0}};
    overlay_create(elements, 0);
    ASSERT_NE(artwork_overlay, nullptr);
    osd_bitmap *game_bitmap = Machine->scrbitmap;
    // Black, white, mid grey and pure blue, in the order of the expected values. White reaches 16
    // + 15 x 31 / 31 = 31; grey adds 15 x 16 / 31 = 7, rounded down, for 23.
    const unsigned game_pixels[] = {0, rgb555(31, 31, 31), rgb555(16, 16, 16), rgb555(0, 0, 31)};
    // Alpha 128 dims the red film to 15 and sets its floor at 16; grey 16
    // lifts it to 16 + 15 x 16 / 31; dark blue (brightness 1) to 16.
    const unsigned expected[] = {rgb555(15, 0, 0), rgb555(31, 0, 0), rgb555(23, 0, 0), rgb555(16, 0, 0)};
    for (int x = 0; x < 4; x++)
        set(game_bitmap, x, 0, game_pixels[x]);
    artwork_draw(artwork_real_scrbitmap, game_bitmap);
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(at(artwork_real_scrbitmap, x, 0), expected[x]) << x;
}

TEST_F(Artwork, BackdropAddsTheGameLightWithSaturationAtEveryDepth)
{
    // Two pixels, (80, 40, 0) and (80, 64, 0), stretched over 8 x 4 so that each covers four
    // columns. In 5 bits they are (10, 5, 0) and (10, 8, 0).
    const png_oracle::Image rgb{2, 1, 2, 8, {}, {}};
    picture("stars.png", rgb, {{80, 40, 0, 0x50, 0x40, 0x00}});
    struct Case {
        int depth;
        unsigned light;      // the game pixel at the left
        unsigned lit;        // the left backdrop half with it
        unsigned unlit;      // the right half under pixel 0
    };
    const int start = 16;
    // The sums are made per component and stop at the maximum. At depth 15 red 31 + 10 stays 31;
    // at depth 32 red 0xc0 + 0x50 stops at 0xff while green 0xc0 + 0x28 gives 0xe8.
    const Case cases[] = {
        {15, rgb555(31, 0, 0), rgb555(31, 5, 0), rgb555(10, 8, 0)},
        {32, 0xc0c000, 0xffe800, 0x504000},
        // Pen 1 shows (0, 80, 8): its 5-bit light (0, 10, 1) lands on the pens from 16.
        {16, 1, start + rgb555(10, 15, 1), start + rgb555(10, 8, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.depth);
        // The previous case's artwork goes first, before screen() frees and replaces the bitmap it
        // was set up with.
        artwork_kill();
        screen(c.depth, 8, 4);
        if (c.depth == 16) {
            // Room for the 16 game pens and, after them, one pen for every 5-5-5 colour, so that a
            // mixed colour's pen is start plus its rgb555 value. The count must be set before the
            // palette starts.
            board.total_colors = start + 32768;
            ASSERT_EQ(palette_start(), 0);
            ASSERT_EQ(palette_init(), 0);
            palette_set_color(1, 0, 80, 8);
        }
        backdrop_load("stars", start);
        ASSERT_NE(artwork_backdrop, nullptr);
        // The game lights only the left half; pixel 0 on the right adds nothing and leaves the
        // backdrop as it is.
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 8; x++)
                set(Machine->scrbitmap, x, y, x < 4 ? c.light : 0);
        artwork_draw(artwork_real_scrbitmap, Machine->scrbitmap);
        EXPECT_EQ(at(artwork_real_scrbitmap, 0, 0), c.lit);
        EXPECT_EQ(at(artwork_real_scrbitmap, 3, 3), c.lit);
        EXPECT_EQ(at(artwork_real_scrbitmap, 4, 0), c.unlit);
        EXPECT_EQ(at(artwork_real_scrbitmap, 7, 3), c.unlit);
        if (c.depth == 16) {
            uint8_t r, g, b;
            // The pen must also show the right colour: 5-bit 10, 15 and 1 widened to 8 bits, as in
            // 10 x 255 / 31 = 82.
            palette_get_color(int(c.lit), &r, &g, &b);
            EXPECT_EQ(r, 82);
            EXPECT_EQ(g, 123);
            EXPECT_EQ(b, 8);
        }
    }
}

TEST_F(Artwork, ElementTablesScaleFromTheSizeInTheirFirstRow)
{
    OverlayElement elements[] = {
        {0, 99, 0, 49, 0, 0, 0, 0},             // the table's own size: 100 x 50
        {10, 20, 10, OVERLAY_PLAIN_CIRCLE, 0, 0, 0, 0},
        {-1, 0, 0, 0, 0, 0, 0, 0},
    };
    // The table is rewritten in place, from 100 x 50 to 200 x 25: x doubles and y halves, rounded
    // down. So x1 goes from 99 to 198, and y1 from 49 to 24.
    overlay_scale_elements(elements, 200, 25);
    EXPECT_EQ(elements[0].x1, 198);
    EXPECT_EQ(elements[0].y1, 24);
    EXPECT_EQ(elements[1].x0, 20);
    EXPECT_EQ(elements[1].x1, 40);
    EXPECT_EQ(elements[1].y0, 5);
    EXPECT_EQ(elements[1].y1, OVERLAY_PLAIN_CIRCLE) << "circle markers stay";
}

}  // namespace
