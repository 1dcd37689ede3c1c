// Zoomed element drawing: the unscaled case is drawgfx itself, packed
// elements as their pens one a byte, the refused modes, the source columns a
// scale picks, clipping of the start position, the alpha fallback, priority,
// and drawing in every orientation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/drawgfx.h"
#include "graphics/draw_fixture.h"
#include "graphics/machine_scope.h"
#include "support/capture.h"

namespace {

// Without attributes there is no dirty marking, so the tests see the plain drawing members.
const BoardSpec plain_board = board_with_attributes(0);

class Zoom : public ::testing::Test {
protected:
    MachineScope machine;
    // 4096 entries fit both shapes used below: 16 colours of 256 pens and 256 colours of 16 pens.
    pen_t colortable[16 * 256];

    void SetUp() override
    {
        machine.set(ROT0, 16, &plain_board);
        set_pixel_functions();
        // The offset keeps a drawn pixel apart from the bitmap's initial 0 and from a raw pen
        // number. An 8-bit bitmap keeps only the low byte, so entry 15 shows as 0x0f.
        for (int i = 0; i < 16 * 256; i++)
            colortable[i] = pen_t(0x1000 + i);
        // This is a global, so it is reset before each test rather than inherited from an earlier
        // one.
        alpha_active = 0;
    }

    // A 16 x 1 element whose pen at column c is c + 1 (pen 0 never occurs).
    TestSet ramp()
    {
        std::vector<std::vector<uint8_t>> pens{std::vector<uint8_t>(16)};
        for (int c = 0; c < 16; c++)
            pens[0][c] = uint8_t(c + 1);
        return TestSet(16, 1, pens, colortable, 16, 256);
    }

    // The source columns a drawn row shows (-1 where nothing was drawn).
    static std::vector<int> columns(const Bitmap &b, int row, int from, int count)
    {
        std::vector<int> out;
        for (int u = from; u < from + count; u++) {
            const uint32_t p = b.at(u, row);
            // This undoes both offsets, the table's 0x1000 and the ramp's 1: pixel 0x1006 came
            // from column 5. It holds for colour 0 of the ramp only.
            out.push_back(p ? int(p - 0x1000) - 1 : -1);
        }
        return out;
    }
};

TEST_F(Zoom, AtScaleOneItIsDrawgfx)
{
    UiMessageRecorder ui;
    TestSet set = ramp();
    Bitmap a(20, 2, 16), b(20, 2, 16);
    drawgfxzoom(a, &set.set, 0, 0, 1, 0, 2, 1, nullptr, TRANS_NONE, 0, 0x10000, 0x10000);
    drawgfx(b, &set.set, 0, 0, 1, 0, 2, 1, nullptr, TRANS_NONE, 0);
    EXPECT_EQ(a.pixels(), b.pixels());
    // The scaled path refuses this mode with a message, so silence here shows that the scale is
    // looked at before the mode.
    EXPECT_TRUE(ui.messages().empty()) << "mode 0 is accepted unscaled";
    // The message carries drawgfx's name because the unscaled call is handed on even with a null
    // set.
    drawgfxzoom(a, nullptr, 0, 0, 0, 0, 0, 0, nullptr, TRANS_PEN, 0, 0x10000, 0x10000);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"drawgfx() gfx == 0"});
}

// The elements of a set stored two pixels a byte, even x in the low nibble.
struct PackedSet {
    // gfxdata points into the data vector of the same object, so a copied PackedSet would still
    // refer to the original's buffer.
    GfxSet set;
    std::vector<uint8_t> data;

    explicit PackedSet(const TestSet &bytes) : set(bytes.set)
    {
        // Rounded up so that an odd width keeps its last pixel: 16 pixels take 8 bytes, 7 take 4.
        set.line_modulo = (set.width + 1) / 2;
        set.char_modulo = set.line_modulo * set.height;
        set.flags |= GFX_PACKED;
        data.assign(size_t(set.char_modulo) * set.total_elements, 0);
        for (uint32_t n = 0; n < set.total_elements; n++)
            for (int y = 0; y < set.height; y++)
                for (int x = 0; x < set.width; x++) {
                    // The source is addressed with its own modulos, as those in set already
                    // describe the packed layout.
                    const uint8_t pen = bytes.data[n * size_t(bytes.set.char_modulo) + size_t(y * bytes.set.line_modulo + x)];
                    // Pens are ORed into zeroed bytes and must be below 16, or they would spill
                    // out of their nibble. Pen 3 at x = 5 adds 0x30 to byte 2 of its row.
                    data[n * size_t(set.char_modulo) + size_t(y * set.line_modulo + x / 2)] |= uint8_t(pen << (x & 1) * 4);
                }
        set.gfxdata = data.data();
    }
};

// A packed element draws the pixels of the same pens stored one a byte: at
// 1.0 on both axes (drawgfx's own draw), at 1.0 across on the scaled path,
// and scaled.
TEST_F(Zoom, PackedElementsDrawAsTheSamePensOneAByte)
{
    const TestSet bytes(16, 8, {random_pens(16, 8, 23)}, colortable, 16, 256);
    const PackedSet packed(bytes);
    struct Scale {
        uint32_t x, y;
    };
    // The second scale is just off 1.0 vertically: 8 lines still come out as 8, but the draw
    // leaves the unscaled shortcut.
    for (const Scale s : {Scale{0x10000, 0x10000}, Scale{0x10000, 0x10001}, Scale{0x10000, 0x20000},
                          Scale{0x18000, 0x10000}, Scale{0xc000, 0x14000}})
        for (const int flip : {0, 1}) {
            Bitmap a(40, 20, 16), b(40, 20, 16);
            drawgfxzoom(a, &packed.set, 0, 1, flip, flip, 3, 2, nullptr, TRANS_PEN, 0, s.x, s.y);
            drawgfxzoom(b, &bytes.set, 0, 1, flip, flip, 3, 2, nullptr, TRANS_PEN, 0, s.x, s.y);
            EXPECT_EQ(a.pixels(), b.pixels()) << std::hex << "scale " << s.x << " x " << s.y << " flip " << flip;
            // Two empty pictures would also be equal, so this makes sure something was drawn.
            EXPECT_NE(a.pixels(), std::vector<uint32_t>(40 * 20, 0));
        }
}

TEST_F(Zoom, RefusedModesAndEmptyScales)
{
    UiMessageRecorder ui;
    TestSet set = ramp();
    Bitmap b(20, 2, 16);
    drawgfxzoom(b, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_NONE, 0, 0x8000, 0x10000);
    pdrawgfxzoom(b, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_BLEND, 0, 0x8000, 0x10000, 0);
    drawgfxzoom(b, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_PEN, 0, 0, 0x10000);     // scale 0
    // 16 columns at 0x100 come to a sixteenth of a pixel, which rounds to a width of 0.
    drawgfxzoom(b, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_PEN, 0, 0x100, 0x10000); // drawn width 0
    drawgfxzoom(b, nullptr, 0, 0, 0, 0, 0, 0, nullptr, TRANS_PEN, 0, 0x8000, 0x8000);  // scaled: no message
    EXPECT_EQ(b.pixels(), std::vector<uint32_t>(40, 0));
    // Only the two refused modes report, in call order. The empty scales and the scaled null set
    // return silently.
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"drawgfxzoom unsupported trans 00", "drawgfxzoom unsupported trans 09"}));
}

TEST_F(Zoom, ScalesPickTheirSourceColumns)
{
    TestSet set = ramp();
    {
        Bitmap b(30, 1, 16);
        // The drawn width is 8, so the source advances two columns for each pixel.
        drawgfxzoom(b, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_PEN, 0, 0x8000, 0x10000);
        EXPECT_EQ(columns(b, 0, 0, 9), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, -1}));
    }
    {
        Bitmap b(30, 1, 16);
        // 24 pixels share 16 columns, a step of 0x100000 / 24 = 0xaaaa after truncation. Pixel 3
        // therefore lies just short of column 2 and still shows column 1.
        drawgfxzoom(b, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_PEN, 0, 0x18000, 0x10000);
        EXPECT_EQ(columns(b, 0, 0, 25), (std::vector<int>{0, 0, 1, 1, 2, 3, 3, 4, 5, 5, 6, 7, 7, 8, 9, 9, 10, 11, 11,
                                                          12, 13, 13, 14, 15, -1}));
        Bitmap f(30, 1, 16);
        // Mirrored, the walk starts at 23 steps, which is column 15, and goes down, giving the
        // unmirrored list in reverse.
        drawgfxzoom(f, &set.set, 0, 0, 1, 0, 0, 0, nullptr, TRANS_PEN, 0, 0x18000, 0x10000);
        EXPECT_EQ(columns(f, 0, 0, 24), (std::vector<int>{15, 14, 13, 13, 12, 11, 11, 10, 9, 9, 8, 7, 7, 6, 5, 5, 4,
                                                          3, 3, 2, 1, 1, 0, 0}));
    }
    {
        // Starting 3 pixels left of the clip at double size: source column 1.
        Bitmap b(40, 1, 16);
        const rectangle clip{10, 39, 0, 0};
        drawgfxzoom(b, &set.set, 0, 0, 0, 0, 7, 0, &clip, TRANS_PEN, 0, 0x20000, 0x10000);
        // The source position advances by half a column, so the three skipped pixels leave it at
        // 1.5, followed by 2 and 2.5. Reading from 9 also shows that the pixel before the clip
        // stays untouched.
        EXPECT_EQ(columns(b, 0, 9, 4), (std::vector<int>{-1, 1, 2, 2}));
    }
}

TEST_F(Zoom, MirroredPositionRoundsTheHalfPixelDown)
{
    machine.set(ORIENTATION_FLIP_X, 16, &plain_board);
    TestSet set = ramp();
    Bitmap b(20, 1, 16);
    // Drawn 2 wide, placed as if 1 wide: only the last stored column is inside.
    drawgfxzoom(b, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_PEN, 0, 0x1800, 0x10000);
    // 16 columns at 0x1800 make 1.5 pixels: the size rounds to 2, but the mirrored start uses 1
    // and lands on column 19. The second pixel falls off the edge, and column 18 would be hit if
    // the position used 2.
    EXPECT_NE(b.at(19, 0), 0u);
    EXPECT_EQ(b.at(18, 0), 0u);
}

TEST_F(Zoom, ModesByPixel)
{
    std::vector<std::vector<uint8_t>> pens{{0, 1, 2, 3}};
    TestSet set(4, 1, pens, colortable, 256, 16);
    // TRANS_COLOR compares the mapped colour with a machine pen, so this table is built to make
    // machine pen 2 equal 0x1012. The vector must outlive the draws because Machine->pens points
    // into it.
    std::vector<pen_t> machine_pens(256);
    for (int i = 0; i < 256; i++)
        machine_pens[i] = pen_t(0x1000 + 16 + i);  // colour 1's pens: pen 2 of colour 1 is machine pen 2
    Machine->pens = machine_pens.data();
    struct Case {
        int mode, transparent_color;
        std::vector<uint32_t> want;
    };
    // Colour 1 maps pen p to 0x1010 + p, while the raw modes add the colour number itself, so pen
    // 1 becomes 2. Mask 0x9 makes pens 0 and 3 transparent. The raw blend merges pen + 1 into the
    // background: pen 2 gives 0x43.
    const Case cases[] = {
        {TRANS_PEN, 1, {0x1010, 0x40, 0x1012, 0x1013}},
        {TRANS_PEN_RAW, 0, {0x40, 2, 3, 4}},
        {TRANS_PENS, 0x9, {0x40, 0x1011, 0x1012, 0x40}},
        {TRANS_COLOR, 2, {0x1010, 0x1011, 0x40, 0x1013}},
        {TRANS_BLEND_RAW, 3, {0x41, 0x42, 0x43, 0x40}},
    };
    for (const Case &c : cases) {
        Bitmap b(8, 1, 16);
        // A non-zero background shows which pixels were skipped and gives the blend something to
        // work on.
        for (int u = 0; u < 8; u++)
            b.set(u, 0, 0x40);
        drawgfxzoom(b, &set.set, 0, 1, 0, 0, 0, 0, nullptr, c.mode, c.transparent_color, 0x20000, 0x10000);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(b.at(2 * i, 0), c.want[i]) << "mode " << c.mode << " pen " << i;
    }
}

TEST_F(Zoom, AlphaWithoutBlendingIsTheTransparentPenOnEveryFrame)
{
    machine.set(ROT0, 8, &plain_board);
    std::vector<std::vector<uint8_t>> pens{{3, 15, 4, 0}};
    TestSet set(4, 1, pens, colortable, 16, 256);
    Bitmap b(8, 1, 8);
    // The low byte of 0x0f03 is the transparent pen 3. The high byte names pen 15, which here is
    // drawn like an ordinary pen.
    drawgfxzoom(b, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_ALPHAONE, 0x0f03, 0x20000, 0x10000);
    EXPECT_EQ(b.pixels(), (std::vector<uint32_t>{0, 0, 0x0f, 0x0f, 0x04, 0x04, 0x00, 0x00}));
}

TEST_F(Zoom, PriorityDrawsLeaveLevel31AndHideLaterOnes)
{
    osd_bitmap *saved = priority_bitmap;
    Bitmap prio(8, 2, 8);
    // Level 5 with the shadow mark in bit 7. A plain mode ignores the mark, and the drawn pixel
    // replaces the whole byte with 31.
    prio.set(0, 0, 0x85);
    priority_bitmap = prio;
    std::vector<std::vector<uint8_t>> pens{{1, 0, 2, 3}, {4, 4, 4, 4}};
    TestSet set(4, 1, pens, colortable, 16, 256);
    Bitmap b(8, 2, 16);
    pdrawgfxzoom(b, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_PEN, 0, 0x20000, 0x10000, 0);
    EXPECT_EQ(b.at(0, 0), 0x1001u) << "no darkening in the plain modes";
    EXPECT_EQ(prio.pixels(), (std::vector<uint32_t>{31, 31, 0, 0, 31, 31, 31, 31, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Pixel 0 now holds 31 and is refused even though the mask is 0, while the byte at pixel 2 is
    // still 0 and lets pen 4 through.
    pdrawgfxzoom(b, &set.set, 1, 0, 0, 0, 0, 0, nullptr, TRANS_PEN, 0, 0x20000, 0x10000, 0);
    EXPECT_EQ(b.at(0, 0), 0x1001u);
    EXPECT_EQ(b.at(2, 0), 0x1004u) << "a transparent pixel left its byte, so it can be drawn";
    // The global must not keep pointing at the local bitmap once the test returns.
    priority_bitmap = saved;
}

// Zoom is already a Test, so the parameter comes from WithParamInterface; TestWithParam would
// bring in a second Test base.
class ZoomOrientations : public Zoom, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(ZoomOrientations, MatchTheUnrotatedPicture)
{
    const auto [orientation, depth] = GetParam();
    // The sizes are odd and differ between the axes, so a mixed-up width and height changes the
    // picture.
    constexpr int GW = 23, GH = 17, EW = 7, EH = 5;
    const std::vector<std::vector<uint8_t>> pens{random_pens(EW, EH, 31)};
    const rectangle clip{2, 20, 1, 15};
    const bool swap = orientation & ORIENTATION_SWAP_XY;
    // Positions and clip are in game coordinates. Sizes half-way between pixels are avoided
    // because mirrored orientations round the position differently, as the test above shows.
    struct Draw {
        int flipx, flipy, sx, sy;
        uint32_t scalex, scaley;
    };
    // Scales whose drawn sizes are not half-way between whole pixels.
    const Draw draws[] = {{0, 0, 1, 1, 0x14000, 0x20000}, {1, 0, -4, 9, 0x24000, 0x9000},
                          {0, 1, 15, -2, 0xc000, 0x1c000}, {1, 1, 12, 8, 0x30000, 0x14000}};

    machine.set(ROT0, depth, &plain_board);
    TestSet plain_set(EW, EH, pens, colortable, 16, 256);
    Bitmap plain(GW, GH, depth);
    for (const Draw &d : draws)
        drawgfxzoom(plain, &plain_set.set, 0, 2, d.flipx, d.flipy, d.sx, d.sy, &clip, TRANS_PEN, 0, d.scalex, d.scaley);

    // Orientations that swap the axes are drawn twice: with the pens transposed in storage, then
    // with the pens kept as they are and GFX_SWAPXY set. The others have a single form.
    for (bool keep : {false, true}) {
        if (keep && !swap)
            continue;
        machine.set(orientation, depth, &plain_board);
        TestSet set(EW, EH, pens, colortable, 16, 256, swap && !keep, keep);
        // The stored bitmap swaps its sides so that it still holds the whole 23 x 17 game area.
        Bitmap turned(swap ? GH : GW, swap ? GW : GH, depth);
        for (const Draw &d : draws)
            drawgfxzoom(turned, &set.set, 0, 2, d.flipx, d.flipy, d.sx, d.sy, &clip, TRANS_PEN, 0, d.scalex, d.scaley);
        // game_view brings both bitmaps back to game coordinates, where they must agree pixel for
        // pixel.
        EXPECT_EQ(game_view(turned, orientation), game_view(plain, ROT0)) << (keep ? "GFX_SWAPXY" : "transposed");
        EXPECT_EQ(turned.margin_sum(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(All, ZoomOrientations, ::testing::Combine(::testing::Range(0, 8), ::testing::Values(8, 16, 32)));

}  // namespace
