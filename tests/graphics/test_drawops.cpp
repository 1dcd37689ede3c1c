// The drawing interface's element operations: every transparency mode on a
// small element, the messages of refused draws, code and colour reduction, the
// alpha fallback by frame, the pen-usage shortcut, the identity shortcut,
// clipping at every edge, priority masks, and drawing in every orientation
// against the same picture drawn unrotated.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/palette.h"
#include "graphics/draw_fixture.h"
#include "graphics/drawgfx.h"
#include "graphics/drawgfx_cores.h"
#include "graphics/gfx_recorder.h"
#include "graphics/machine_scope.h"
#include "support/capture.h"

namespace {

const GfxRecording recording;

// The two boards differ in the dirty attribute alone. Tests that compare dirty_reports select
// dirty_board, since the rectangles they expect depend on VIDEO_SUPPORTS_DIRTY; the others use
// plain_board.
const BoardSpec plain_board = board_with_attributes(0);
const BoardSpec dirty_board = board_with_attributes(VIDEO_SUPPORTS_DIRTY);

// A 4 x 2 element with pens 0-7, one 16-pen colour per code, pens 0x100 + 16 c + p.
class ElementDraw : public ::testing::Test {
protected:
    MachineScope machine;
    // Sixteen colours of sixteen pens. SetUp stores 0x100 + index in each entry, so a pixel that
    // went through this table (colour 2, pen 1: 0x121) differs from one written by a raw mode (2 +
    // 1 = 3).
    pen_t colortable[16 * 16];
    uint16_t lookup[16 * 16];
    // One entry for each 16-bit pixel value, so a destination pixel can index it without a range
    // check. SetUp fills it with the value plus bit 15, which makes a shadowed pixel easy to
    // recognise: 0x0101 becomes 0x8101.
    std::vector<uint16_t> shadow = std::vector<uint16_t>(65536);
    // Read when the fixture is constructed, which gtest does before SetUp, so it holds the pointer
    // that was in place before the test table was installed.
    uint16_t *saved_shadow = palette_shadow_table;
    uint8_t saved_drawmodes[256];

    // Points the global drawing state at the fixture's own tables and clears what an earlier test
    // may have left: reported rectangles, frame number and alpha switch. Tests that need another
    // depth, orientation or board call machine.set again afterwards.
    void SetUp() override
    {
        machine.set(ROT0, 16, &plain_board);
        set_pixel_functions();
        for (int i = 0; i < 256; i++) {
            colortable[i] = pen_t(0x100 + i);
            // The other entries hold their own index, so index 0x77 (colour 7, pen 7) reads 0x77
            // as well. The TRANS_COLOR draws here use colours 0 to 3, where only pen 5 matches.
            lookup[i] = uint16_t(i % 16 == 5 ? 0x77 : i);  // pen 5 of every colour has lookup value 0x77
        }
        for (int v = 0; v < 65536; v++)
            shadow[v] = uint16_t(v | 0x8000);
        palette_shadow_table = shadow.data();
        Machine->remapped_colortable = colortable;
        Machine->game_colortable = lookup;
        std::memcpy(saved_drawmodes, gfx_drawmode_table, sizeof saved_drawmodes);
        dirty_reports.clear();
        test_frame = 0;
        alpha_active = 0;
    }
    // The shadow table pointer must go back before the vector behind it is destroyed with the
    // fixture. The priority bitmap and the alpha level pointers are not covered here; tests that
    // change those restore them themselves.
    void TearDown() override
    {
        palette_shadow_table = saved_shadow;
        std::memcpy(gfx_drawmode_table, saved_drawmodes, sizeof saved_drawmodes);
        alpha_active = 0;
    }

    // One packed element of 4 x 1 pixels in the first two bytes of data.
    GfxSet packed_row(uint8_t *data)
    {
        // Value initialisation leaves the members not set below at zero, pen_usage among them. The
        // set keeps only a pointer to data, so the caller's array has to outlive it.
        GfxSet set{};
        set.width = 4;
        set.height = 1;
        set.total_elements = 1;
        set.color_granularity = 16;
        set.colortable = colortable;
        set.total_colors = 16;
        set.gfxdata = data;
        // Four pixels at two per byte take two bytes, with the low nibble on the left: 0x21, 0x43
        // gives pens 1, 2, 3, 4. A mode that reads one byte per pixel takes four bytes from the
        // same row.
        set.line_modulo = 2;
        set.char_modulo = 2;
        set.flags = GFX_PACKED;
        return set;
    }

    // Every code gets the same picture: pens 0-3 in the top row and 4-7 below, so pixel i in
    // reading order has pen i.
    TestSet element(uint32_t codes = 1)
    {
        std::vector<std::vector<uint8_t>> pens(codes, std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7});
        return TestSet(4, 2, pens, colortable, 16, 16);
    }
};

// ---- every mode on the same element ------------------------------------------------

struct ModeCase {
    const char *what;
    int mode;
    int transparent_color;
    // Listed in reading order at full width; the test cuts the values to the bitmap's depth.
    uint32_t want[8];  // destination pixels after drawing over 0x0040 with colour 2
};

constexpr uint32_t B = 0x0040;  // background
constexpr uint32_t C = 0x120;   // first pen of colour 2
// Raw modes write colour + pen, so pen 0 in colour 2 gives 2. Transparency is tested on the pen
// before the colour is added: with pen 3 raw, pen 1 is drawn although its sum is 3. For the
// TRANS_PENS modes the value is a bit mask, 0x86 being bits 1, 2 and 7. The blend mode ORs the sum
// into the destination, so pen 7 gives 0x40 | 9 = 0x49.
constexpr ModeCase mode_cases[] = {
    {"opaque", TRANS_NONE, 0, {C, C + 1, C + 2, C + 3, C + 4, C + 5, C + 6, C + 7}},
    {"opaque raw", TRANS_NONE_RAW, 0, {2, 3, 4, 5, 6, 7, 8, 9}},
    {"pen 0", TRANS_PEN, 0, {B, C + 1, C + 2, C + 3, C + 4, C + 5, C + 6, C + 7}},
    {"pen 3 raw", TRANS_PEN_RAW, 3, {2, 3, 4, B, 6, 7, 8, 9}},
    {"pens 1, 2, 7", TRANS_PENS, 0x86, {C, B, B, C + 3, C + 4, C + 5, C + 6, B}},
    {"pens 0, 4 raw", TRANS_PENS_RAW, 0x11, {B, 3, 4, 5, B, 7, 8, 9}},
    {"lookup value 0x77", TRANS_COLOR, 0x77, {C, C + 1, C + 2, C + 3, C + 4, B, C + 6, C + 7}},
    {"blend raw, pen 1", TRANS_BLEND_RAW, 1, {B | 2, B, B | 4, B | 5, B | 6, B | 7, B | 8, B | 9}},
};

// Eight mode cases at four depths make 32 runs, each with a fresh fixture.
class EveryMode : public ElementDraw, public ::testing::WithParamInterface<std::tuple<ModeCase, int>> {};

TEST_P(EveryMode, DrawsItsPixels)
{
    const auto &[c, depth] = GetParam();
    machine.set(ROT0, depth, &plain_board);
    TestSet set = element();
    // The bitmap is one pixel larger than the element on each side, and the draw goes to (1, 1),
    // so a write outside the element lands on the background or in the margin where the last two
    // checks can see it.
    Bitmap dest(6, 4, depth);
    for (int v = 0; v < 4; v++)
        for (int u = 0; u < 6; u++)
            dest.set(u, v, B);
    drawgfx(dest, &set.set, 0, 2, 0, 0, 1, 1, nullptr, c.mode, c.transparent_color);
    // An 8-bit bitmap keeps only the low byte of a pen, so the expected 0x121 becomes 0x21. Depths
    // 15 and 16 both store 16 bits.
    const uint32_t mask = depth == 8 ? 0xff : depth == 32 ? 0xffffffff : 0xffff;
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(dest.at(1 + i % 4, 1 + i / 4), c.want[i] & mask) << c.what << " pixel " << i;
    EXPECT_EQ(dest.at(0, 1), B) << c.what;
    EXPECT_EQ(dest.margin_sum(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryMode,
                         ::testing::Combine(::testing::ValuesIn(mode_cases), ::testing::Values(8, 15, 16, 32)));

// The table is indexed by pen and decides for each one whether it is drawn, shadows what lies
// below or is skipped. The transparent pen takes precedence: pen 3 is marked DRAWMODE_SOURCE and
// still stays out, because 3 is also passed as the transparent colour.
TEST_F(ElementDraw, PenTableModesFollowTheDrawModeTable)
{
    TestSet set = element();
    gfx_drawmode_table[1] = DRAWMODE_SOURCE;
    gfx_drawmode_table[2] = DRAWMODE_SHADOW;
    gfx_drawmode_table[3] = DRAWMODE_SOURCE;
    gfx_drawmode_table[4] = 3;  // no draw mode: not drawn
    for (int mode : {TRANS_PEN_TABLE, TRANS_PEN_TABLE_RAW}) {
        Bitmap dest(4, 2, 16);
        dest.pattern(5);
        // Taken before the draw because a shadow pen contributes no colour of its own: the result
        // is the old destination pixel looked up in the shadow table, the same for the raw and the
        // table mode.
        const uint32_t before2 = dest.at(2, 0);
        drawgfx(dest, &set.set, 0, 2, 0, 0, 0, 0, nullptr, mode, 3);
        const uint32_t base = mode == TRANS_PEN_TABLE ? C : 2;
        EXPECT_EQ(dest.at(1, 0), base + 1);
        EXPECT_EQ(dest.at(2, 0), shadow[before2]) << "shadow darkens the destination";
        EXPECT_NE(dest.at(3, 0), base + 3) << "the transparent pen is not drawn";
        EXPECT_NE(dest.at(0, 1), base + 4);
    }
}

TEST_F(ElementDraw, PackedSetsAreReadAsBytesInTheModesWithoutPackedMembers)
{
    // The array has four bytes although the packed row uses two, because the byte-wise read of the
    // second draw covers one byte for each of the four pixels.
    uint8_t data[4] = {0x21, 0x43, 0x05, 0x06};  // packed: pens 1, 2, 3, 4
    const GfxSet set = packed_row(data);
    Bitmap nibbles(4, 1, 16), bytes(4, 1, 16);
    drawgfx(nibbles, &set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_NONE_RAW, 0);
    // An empty mask makes no pen transparent, and colour 0 adds nothing, so the pixels show
    // exactly the values that were read.
    drawgfx(bytes, &set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_PENS_RAW, 0);
    EXPECT_EQ(nibbles.pixels(), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_EQ(bytes.pixels(), (std::vector<uint32_t>{0x21, 0x43, 0x05, 0x06}));
}

// At 32 bits a packed set is read as nibbles in every mode, the modes
// without packed members at 8 and 16 bits included; nothing past the
// element's two bytes is read.
TEST_F(ElementDraw, PackedSetsAreReadAsNibblesInEveryModeAtThirtyTwoBits)
{
    machine.set(ROT0, 32, &plain_board);
    // With blending active the two alpha modes reach the 32-bit code instead of being replaced by
    // the frame fallback.
    alpha_active = 1;
    alpha_init();
    // The pen-table modes draw a pen only if its entry says so; these four entries let the pens in
    // the data through.
    gfx_drawmode_table[1] = gfx_drawmode_table[2] = gfx_drawmode_table[3] = gfx_drawmode_table[4] = DRAWMODE_SOURCE;
    uint8_t data[2] = {0x21, 0x43};  // pens 1, 2, 3, 4
    const GfxSet set = packed_row(data);
    const uint32_t pens[4] = {0x100 + 1, 0x100 + 2, 0x100 + 3, 0x100 + 4};
    const uint32_t raw[4] = {1, 2, 3, 4};
    struct Case {
        int mode;
        const uint32_t *want;
    };
    // The data holds no pen 0, so transparent colour 0 excludes nothing and each mode has to
    // produce all four pixels. The destination starts at zero, so the blend mode's OR gives the
    // plain raw values.
    for (const Case c : {Case{TRANS_NONE, pens}, Case{TRANS_NONE_RAW, raw}, Case{TRANS_PEN, pens},
                         Case{TRANS_PEN_RAW, raw}, Case{TRANS_PENS, pens}, Case{TRANS_PENS_RAW, raw},
                         Case{TRANS_COLOR, pens}, Case{TRANS_PEN_TABLE, pens}, Case{TRANS_PEN_TABLE_RAW, raw},
                         Case{TRANS_BLEND_RAW, raw}, Case{TRANS_ALPHAONE, pens}, Case{TRANS_ALPHA, pens}}) {
        Bitmap dest(4, 1, 32);
        drawgfx(dest, &set, 0, 0, 0, 0, 0, 0, nullptr, c.mode, 0);
        EXPECT_EQ(dest.pixels(), std::vector<uint32_t>(c.want, c.want + 4)) << "mode " << c.mode;
    }
}

// Mode 6 looks the pens up in the board's colour lookup table; a colour row
// that lies outside that table draws nothing rather than read past it.
TEST_F(ElementDraw, TransColorDrawsOnlyColourRowsInsideTheLookupTable)
{
    BoardSpec board = board_with_attributes(0);
    // Colour 1 covers entries 16-31 and fits. Colour 2 would need entries 32-47, beyond the end,
    // so its bitmap stays zero.
    board.color_table_len = 32;  // two colours of 16
    machine.set(ROT0, 32, &board);
    TestSet set = element();
    for (uint32_t colour : {1u, 2u}) {
        Bitmap dest(4, 2, 32);
        drawgfx(dest, &set.set, 0, colour, 0, 0, 0, 0, nullptr, TRANS_COLOR, 0x77);
        EXPECT_EQ(dest.at(1, 0), colour == 1 ? 0x100 + 16 + 1 : 0u) << "colour " << colour;
    }
}

TEST_F(ElementDraw, AlphaOneBlendsOnePenOnDirectColourScreens)
{
    machine.set(ROT0, 15, &plain_board);
    alpha_active = 1;
    alpha_init();
    // The fixture does not restore these two pointers, so the test saves them here and puts them
    // back at its end. The checks in between are EXPECTs, which do not leave the function early
    // and so cannot skip that.
    const uint8_t *saved_s = alpha_cache.alphas, *saved_d = alpha_cache.alphad;
    alpha_cache.alphas = alpha_cache.alpha[128];
    alpha_cache.alphad = alpha_cache.alpha[128];
    std::vector<std::vector<uint8_t>> pens{{15, 10, 3, 0}};
    pen_t colours[16] = {};
    // One full five-bit field per pen, at 15 bits: 0x001f the lowest, 0x03e0 the middle, 0x7c00
    // the highest. The destination 0x0421 has a 1 in each field.
    colours[0] = 0x001f;
    colours[3] = 0x03e0;
    colours[10] = 0x7c00;
    TestSet set(4, 1, pens, colours, 1, 16);
    Bitmap dest(4, 1, 15);
    for (int u = 0; u < 4; u++)
        dest.set(u, 0, 0x0421);
    // The low byte 0x0f names the transparent pen 15 and the next byte 0x0a the blended pen 10.
    drawgfx(dest, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_ALPHAONE, int(0x12340a0f));
    EXPECT_EQ(dest.at(0, 0), 0x0421u) << "pen 15 transparent";
    // Half of red 31 is 15; half of the destination's fields of 1 is 0.
    EXPECT_EQ(dest.at(1, 0), 0x3c00u) << "pen 10 blended";
    EXPECT_EQ(dest.at(2, 0), 0x03e0u) << "pen 3 opaque";
    EXPECT_EQ(dest.at(3, 0), 0x001fu) << "pen 0 opaque: bits 16-31 play no part";
    alpha_cache.alphas = saved_s;
    alpha_cache.alphad = saved_d;
}

// ---- messages --------------------------------------------------------------------

TEST_F(ElementDraw, RefusedDrawsShowTheirMessagesAndDrawNothing)
{
    UiMessageRecorder ui;
    TestSet set = element();
    Bitmap dest(8, 4, 16);
    osd_bitmap *saved_priority = priority_bitmap;
    Bitmap prio(8, 4, 8);
    // The global now points at a local bitmap, so it must be reset before the function returns or
    // later draws would use a dead object.
    priority_bitmap = prio;

    drawgfx(dest, nullptr, 0, 0, 0, 0, 0, 0, nullptr, TRANS_NONE, 0);
    set.set.colortable = nullptr;
    pdrawgfx(dest, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_PEN, 0, 0);
    drawgfx(dest, &set.set, 0, 5, 0, 0, 0, 0, nullptr, TRANS_NONE_RAW, 0);  // raw: needs no colour table
    set.set.colortable = colortable;
    // Colour 5 plus pen 1: the raw draw went through without a colour table and added no message.
    EXPECT_EQ(dest.at(1, 0), 6u);
    dest.pattern(1);
    // The snapshot comes after the one draw that succeeds, so equality below covers the four
    // refused modes only.
    const auto before = dest.pixels();
    drawgfx(dest, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_BLEND, 0);
    pdrawgfx(dest, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_BLEND, 0, 0);
    mdrawgfx(dest, &set.set, 0, 0, 0, 0, 0, 0, nullptr, 13, 0, 0);
    drawgfx(dest, &set.set, 0, 0, 0, 0, 0, 0, nullptr, -1, 0);
    EXPECT_EQ(dest.pixels(), before);
    priority_bitmap = saved_priority;

    const std::vector<std::string> want = {
        "drawgfx() gfx == 0", "drawgfx() gfx->colortable == 0", "drawgfx pen mode not supported",
        "pdrawgfx pen mode not supported", "pdrawgfx pen mode not supported", "drawgfx pen mode not supported"};
    EXPECT_EQ(ui.messages(), want);
}

TEST_F(ElementDraw, ThirtyTwoBitRefusalsMarkTheAreaAndShowTheCoresMessages)
{
    UiMessageRecorder ui;
    machine.set(ROT0, 32, &dirty_board);
    TestSet set = element();
    Bitmap dest(8, 4, 32), src(2, 2, 32);
    osd_bitmap *saved_priority = priority_bitmap;
    Bitmap prio(8, 4, 8);
    priority_bitmap = prio;
    dest.pattern(3);
    const auto before = dest.pixels();
    // The element at (2, 1) covers columns 2-5 and rows 1-2. A DirtyRect lists left, top, right,
    // bottom, hence {2, 1, 5, 2}, once for each of the two refused element draws that are on the
    // bitmap.
    drawgfx(dest, &set.set, 0, 0, 0, 0, 2, 1, nullptr, TRANS_BLEND, 0);
    pdrawgfx(dest, &set.set, 0, 0, 0, 0, 2, 1, nullptr, 13, 0, 0);
    drawgfx(dest, &set.set, 0, 0, 0, 0, 20, 1, nullptr, TRANS_BLEND, 0);  // clipped away: no message
    // The refused copy shows its message but adds no dirty rectangle, unlike the refused element
    // draws above.
    copybitmap_remap(dest, src, 0, 0, 0, 0, nullptr, TRANS_PEN, 0);
    copybitmap_remap(dest, src, 0, 0, 30, 0, nullptr, TRANS_PEN, 0);  // clipped away
    priority_bitmap = saved_priority;
    EXPECT_EQ(dest.pixels(), before);
    EXPECT_EQ(dirty_reports, (std::vector<DirtyRect>{{2, 1, 5, 2}, {2, 1, 5, 2}}));
    EXPECT_EQ(ui.messages(), (std::vector<std::string>{"drawgfx pen mode not supported",
                                                       "pdrawgfx pen mode not supported",
                                                       "copybitmap pen mode not supported"}));
}

// These modes differ from an unsupported one: no message appears, yet the clipped area is reported
// as changed.
TEST_F(ElementDraw, AlphaModesAtEightBitsDrawNothingButStillMarkDirty)
{
    UiMessageRecorder ui;
    machine.set(ROT0, 8, &dirty_board);
    alpha_active = 1;  // no fallback: the 8-bit core itself sees modes 11 and 12
    TestSet set = element();
    Bitmap dest(8, 4, 8);
    for (int mode : {TRANS_ALPHAONE, TRANS_ALPHA})
        drawgfx(dest, &set.set, 0, 0, 0, 0, 2, 1, nullptr, mode, 0);
    EXPECT_EQ(dest.pixels(), std::vector<uint32_t>(32, 0));
    EXPECT_TRUE(ui.messages().empty());
    EXPECT_EQ(dirty_reports, (std::vector<DirtyRect>{{2, 1, 5, 2}, {2, 1, 5, 2}}));
}

TEST_F(ElementDraw, DirtyReportsCoverTheClippedRectangleOnlyAndComeBeforeTheModeCheck)
{
    UiMessageRecorder ui;
    machine.set(ROT0, 16, &dirty_board);
    TestSet set = element();
    Bitmap dest(8, 4, 16);
    // A rectangle lists min_x, max_x, min_y, max_y, a different order from DirtyRect. The first
    // draw covers columns 1-4 and rows 3-4; the clip cuts it to columns 3-4 and the four-row
    // bitmap to row 3. The third keeps only column 3 of its columns 0-3.
    const rectangle clip{3, 7, 0, 3};
    drawgfx(dest, &set.set, 0, 0, 0, 0, 1, 3, &clip, TRANS_NONE, 0);   // cut by the clip and the bottom
    drawgfx(dest, &set.set, 0, 0, 0, 0, -4, 0, nullptr, TRANS_NONE, 0);  // wholly left of the bitmap
    drawgfx(dest, &set.set, 0, 0, 0, 0, 0, 0, &clip, TRANS_BLEND, 0);    // refused, still reported
    EXPECT_EQ(dirty_reports, (std::vector<DirtyRect>{{3, 3, 4, 3}, {3, 0, 3, 1}}));
    EXPECT_EQ(ui.messages().size(), 1u);
}

// ---- reduction, fallback and shortcuts ----------------------------------------------------

TEST_F(ElementDraw, CodeAndColourAreReducedModuloTheSet)
{
    std::vector<std::vector<uint8_t>> pens(256, std::vector<uint8_t>(8, 1));
    // Only element 232 starts with pen 2, so this pixel shows which element was picked: 1000 mod
    // 256 = 232. The table below maps each index to itself, so the pixel also reveals the colour:
    // 70 mod 64 = 6, and 6 * 16 + 2 = 98.
    pens[232][0] = 2;
    std::vector<pen_t> table(64 * 16);
    for (size_t i = 0; i < table.size(); i++)
        table[i] = pen_t(i);
    TestSet set(4, 2, pens, table.data(), 64, 16);
    Bitmap dest(4, 2, 16);
    drawgfx(dest, &set.set, 1000, 70, 0, 0, 0, 0, nullptr, TRANS_NONE, 0);
    EXPECT_EQ(dest.at(0, 0), 6u * 16 + 2) << "element 232, colour code 6";
    // Pen 99 does not occur, so nothing is transparent. The raw sum is 70 + 2 = 72; a reduced
    // colour would have given 8.
    drawgfx(dest, &set.set, 1000, 70, 0, 0, 0, 0, nullptr, TRANS_PEN_RAW, 99);
    EXPECT_EQ(dest.at(0, 0), 72u) << "a raw mode adds the colour unreduced";
}

// SetUp leaves blending off, so TRANS_ALPHAONE is replaced according to the frame number. On even
// frames only pen 3 is transparent; on odd frames pens 3 and 15 both are, through a pen mask.
// Alternating frames thus show and hide the blended pen.
TEST_F(ElementDraw, AlphaOneWithoutBlendingFlickersItsBlendedPenByFrame)
{
    std::vector<std::vector<uint8_t>> pens{{3, 15, 4, 35}};
    TestSet set(4, 1, pens, colortable, 16, 16);
    for (int frame : {0, 1, 2, 7}) {
        test_frame = frame;
        Bitmap dest(4, 1, 8);
        drawgfx(dest, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_ALPHAONE, 0x0f03);
        const bool odd = frame & 1;
        EXPECT_EQ(dest.at(0, 0), 0u) << "pen 3 is always transparent, frame " << frame;
        EXPECT_EQ(dest.at(1, 0), odd ? 0u : 0x0fu) << "pen 15, frame " << frame;
        EXPECT_EQ(dest.at(2, 0), 0x04u);
        // The mask mode tests pens modulo 32: pen 35 goes with pen 3.
        EXPECT_EQ(dest.at(3, 0), odd ? 0u : (0x100u + 35) & 0xff) << "frame " << frame;
    }
    // An odd frame is used on purpose: pen 15 is still drawn, so TRANS_ALPHA takes no part in the
    // flicker. Only the low byte 4 counts, as the transparent pen.
    test_frame = 1;
    Bitmap dest(4, 1, 16);
    drawgfx(dest, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_ALPHA, 0x0f04);
    EXPECT_EQ(dest.pixels(), (std::vector<uint32_t>{0x103, 0x10f, 0, 0x100 + 35})) << "mode 12 is mode 2 with the low byte";
}

TEST_F(ElementDraw, PenUsageSkipsInvisibleElementsAndDrawsFullOnesOpaque)
{
    std::vector<std::vector<uint8_t>> pens{{0, 0, 0, 0}, {0, 1, 2, 3}};
    TestSet set(4, 1, pens, colortable, 16, 16);
    // Bit p stands for pen p. Element 0 uses only pen 0, so with pen 0 transparent it can be
    // skipped unread. Element 1 does contain pen 0, and the false entry makes the shortcut
    // visible: trusted, it turns the draw opaque and pen 0 appears; a per-pixel test would have
    // left that pixel alone.
    uint32_t usage[2] = {0x1, 0xfe};  // element 1 claims not to use pen 0
    set.set.pen_usage = usage;
    Bitmap dest(4, 1, 16);
    dest.pattern(3);
    const auto before = dest.pixels();
    drawgfx(dest, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_PEN, 0);
    drawgfx(dest, &set.set, 1, 0, 0, 0, 0, 0, nullptr, TRANS_PENS, int(0xffffffff));
    EXPECT_EQ(dest.pixels(), before) << "nothing to draw";
    drawgfx(dest, &set.set, 1, 0, 0, 0, 0, 0, nullptr, TRANS_PEN, 0);
    EXPECT_EQ(dest.at(0, 0), 0x100u) << "drawn in mode 0: its pen 0 shows";
}

TEST_F(ElementDraw, IdentityShortcutDrawsPaletteIndexesThroughTheRawMembers)
{
    // Pens of the remapped table differ from their indexes, so the raw
    // member's colour base + pen is told apart from a table read.
    BoardSpec board = board_with_attributes(0);
    // The shortcut is taken with 256 colours and no lookup table. The set uses the same table that
    // SetUp made the machine's remapped one, so colour 2 begins at index 2 * 16 = 32; an ordinary
    // table read would give 0x121 instead of 33.
    board.total_colors = 256;
    board.color_table_len = 0;
    machine.set(ROT0, 16, &board);
    TestSet set = element();
    Bitmap dest(4, 2, 16);
    drawgfx(dest, &set.set, 0, 2, 0, 0, 0, 0, nullptr, TRANS_PEN, 0);
    EXPECT_EQ(dest.at(1, 0), 32u + 1) << "colour base 32 (index of colour 2) + pen";
    EXPECT_EQ(dest.at(0, 0), 0u) << "still transparent";

    // Changing the local board is enough, with no second machine.set, because the machine was
    // given its address and the draw reads the current value.
    board.color_table_len = 16;  // a lookup table: no shortcut
    drawgfx(dest, &set.set, 0, 2, 0, 0, 0, 0, nullptr, TRANS_PEN, 0);
    EXPECT_EQ(dest.at(1, 0), C + 1);
}

// ---- clipping ------------------------------------------------------------------------

// A draw at any position with any clip equals the unclipped draw into a larger
// bitmap, cut to the clip and the bitmap.
class Clipping : public ElementDraw, public ::testing::WithParamInterface<int> {};

TEST_P(Clipping, EqualsTheUnclippedPictureCutToClipAndBitmap)
{
    const int depth = GetParam();
    machine.set(ROT0, depth, &plain_board);
    std::vector<std::vector<uint8_t>> pens{random_pens(7, 5, 11)};
    TestSet set(7, 5, pens, colortable, 16, 16);
    // Columns run from -7 to 11 and rows from -5 to 9, so with 8 pixels of padding the 7 x 5
    // element lies wholly inside the big bitmap and is not cut there.
    constexpr int DW = 12, DH = 9, PAD = 8;
    // In order: the whole bitmap, an inner window, one reaching past the left and bottom edges, a
    // single column, and an empty one (min_x 5 above max_x 4) that must let nothing through.
    const rectangle clips[] = {{0, DW - 1, 0, DH - 1}, {2, 9, 1, 6}, {-5, 3, 4, 40}, {6, 6, 0, 8}, {5, 4, 0, 8}};
    // The first and last steps put the element just outside: at -7 its last column is -1, at -5
    // its last row is -1, and row 9 is below the bitmap.
    for (int sx = -7; sx <= DW; sx += 2)
        for (int sy = -5; sy <= DH; sy += 2)
            for (int flip = 0; flip < 4; flip++)
                for (const rectangle &clip : clips)
                    for (int mode : {TRANS_NONE, TRANS_PEN}) {
                        Bitmap big(DW + 2 * PAD, DH + 2 * PAD, depth);
                        drawgfx(big, &set.set, 0, 1, flip & 1, flip >> 1, sx + PAD, sy + PAD, nullptr, mode, 0);
                        Bitmap dest(DW, DH, depth);
                        drawgfx(dest, &set.set, 0, 1, flip & 1, flip >> 1, sx, sy, &clip, mode, 0);
                        for (int v = 0; v < DH; v++)
                            for (int u = 0; u < DW; u++) {
                                const bool inside = u >= clip.min_x && u <= clip.max_x && v >= clip.min_y && v <= clip.max_y;
                                // ASSERT ends the test at the first wrong pixel; with thousands of
                                // position, flip, clip and mode combinations, one fault would
                                // otherwise flood the log. No global needs restoring in this
                                // function.
                                ASSERT_EQ(dest.at(u, v), inside ? big.at(u + PAD, v + PAD) : 0u)
                                    << "at " << sx << "," << sy << " flip " << flip << " clip " << clip.min_x << ".."
                                    << clip.max_x << "," << clip.min_y << ".." << clip.max_y << " pixel " << u << "," << v;
                            }
                        ASSERT_EQ(dest.margin_sum(), 0u);
                    }
}

INSTANTIATE_TEST_SUITE_P(Depths, Clipping, ::testing::Values(8, 16, 32));

// ---- orientation --------------------------------------------------------------------

TEST_F(ElementDraw, Rot90PlacesTheElementAndLeavesTheCallersClip)
{
    machine.set(ROT90, 16, &dirty_board);
    std::vector<std::vector<uint8_t>> pens{std::vector<uint8_t>(256, 1)};
    pens[0][0] = 2;  // game pixel (0, 0)
    TestSet set(16, 16, pens, colortable, 16, 16, true);
    // The stored bitmap is 224 wide and 256 high for a 256 x 224 game screen. Game (x, y) is
    // stored at (223 - y, x), so the 16 x 16 element at the origin fills columns 208-223 of rows
    // 0-15.
    Bitmap dest(224, 256, 16);
    const rectangle clip{0, 255, 0, 223};
    drawgfx(dest, &set.set, 0, 0, 0, 0, 0, 0, &clip, TRANS_NONE, 0);
    EXPECT_EQ(dirty_reports, (std::vector<DirtyRect>{{208, 0, 223, 15}}));
    EXPECT_EQ(dest.at(223, 0), 0x102u) << "game (0, 0) is the stored top-right corner";
    // The clip is given in game coordinates and has to be turned for the stored bitmap; these
    // checks make sure that does not write through the caller's pointer.
    EXPECT_EQ(clip.min_x, 0);
    EXPECT_EQ(clip.max_x, 255);
    EXPECT_EQ(clip.max_y, 223);
}

TEST_F(ElementDraw, FlipXMirrorsTheClip)
{
    machine.set(ORIENTATION_FLIP_X, 16, &dirty_board);
    std::vector<std::vector<uint8_t>> pens{std::vector<uint8_t>(256, 1)};
    TestSet set(16, 16, pens, colortable, 16, 16);
    Bitmap dest(256, 32, 16);
    // Columns mirror as 255 - x, so 0-9 become 246-255.
    const rectangle narrow{0, 9, 0, 0};
    drawgfx(dest, &set.set, 0, 0, 0, 0, 0, 0, &narrow, TRANS_NONE, 0);
    // This clip maps onto itself (255 - 247 = 8), but the element moves to columns 240-255 and is
    // cut at 247. Its bottom limit of 239 is past the bitmap, whose last row is 31.
    const rectangle symmetric{8, 247, 16, 239};
    drawgfx(dest, &set.set, 0, 0, 0, 0, 0, 16, &symmetric, TRANS_NONE, 0);
    EXPECT_EQ(dirty_reports, (std::vector<DirtyRect>{{246, 0, 255, 0}, {240, 16, 247, 31}}));
}

// Draws a scene of several elements, flips and clips in game coordinates.
void draw_scene(osd_bitmap *dest, const GfxSet *set, bool with_priority)
{
    const rectangle clip{1, 17, 2, 10};
    struct Sprite {
        int code, flipx, flipy, sx, sy, mode;
        const rectangle *clip;
    };
    // The sprites overlap, so the order in the table affects the picture: without priority later
    // ones cover earlier ones, with priority earlier ones stay in front. Several also cross the
    // edge of the screen or of the clip.
    const Sprite sprites[] = {
        {0, 0, 0, 2, 1, TRANS_NONE, nullptr},     {1, 1, 0, 9, 3, TRANS_PEN, nullptr},
        {0, 0, 1, -3, 6, TRANS_PEN, &clip},       {1, 1, 1, 14, -2, TRANS_NONE, &clip},
        {0, 1, 0, 16, 9, TRANS_PEN_RAW, nullptr}, {1, 0, 0, 5, 5, TRANS_PENS, &clip},
    };
    for (const Sprite &s : sprites) {
        if (with_priority)
            pdrawgfx(dest, set, s.code, 1, s.flipx, s.flipy, s.sx, s.sy, s.clip, s.mode, s.mode == TRANS_PENS ? 0x3 : 0,
                     0x2);
        else
            drawgfx(dest, set, s.code, 1, s.flipx, s.flipy, s.sx, s.sy, s.clip, s.mode, s.mode == TRANS_PENS ? 0x3 : 0);
    }
}

class Orientations : public ElementDraw, public ::testing::WithParamInterface<std::tuple<int, int>> {};

// Draws the scene once unrotated as the reference, then in the given orientation, and compares
// both after reading the pixels back in game coordinates. Priority bitmaps are compared too, since
// pdrawgfx writes to them. The reference is redrawn for each pass so that both start from fresh
// priority levels.
TEST_P(Orientations, DrawingInGameCoordinatesMatchesTheUnrotatedPicture)
{
    const auto [orientation, depth] = GetParam();
    constexpr int GW = 19, GH = 12, EW = 7, EH = 5;
    const std::vector<std::vector<uint8_t>> pens{random_pens(EW, EH, 3), random_pens(EW, EH, 4)};
    const bool swap = orientation & ORIENTATION_SWAP_XY;
    osd_bitmap *saved_priority = priority_bitmap;

    for (bool with_priority : {false, true}) {
        SCOPED_TRACE(with_priority ? "pdrawgfx" : "drawgfx");
        // The unrotated picture.
        machine.set(ROT0, depth, &plain_board);
        TestSet plain_set(EW, EH, pens, colortable, 16, 16);
        Bitmap plain(GW, GH, depth), plain_prio(GW, GH, 8);
        for (int y = 0; y < GH; y++)
            for (int x = 0; x < GW; x++)
                plain_prio.set(x, y, (x * 7 + y) % 3);  // levels 0-2; the mask hides level 1
        priority_bitmap = plain_prio;
        draw_scene(plain, &plain_set.set, with_priority);

        // The same scene into bitmaps stored in the orientation, with the set
        // stored transposed and, alternatively, kept untransposed with GFX_SWAPXY.
        for (bool keep : {false, true}) {
            // Without an axis swap there is nothing to transpose, so the second variant would only
            // repeat the first.
            if (keep && !swap)
                continue;
            machine.set(orientation, depth, &plain_board);
            TestSet set(EW, EH, pens, colortable, 16, 16, swap && !keep, keep);
            Bitmap turned(swap ? GH : GW, swap ? GW : GH, depth), turned_prio(swap ? GH : GW, swap ? GW : GH, 8);
            for (int y = 0; y < GH; y++)
                for (int x = 0; x < GW; x++) {
                    int u, v;
                    // The starting levels are defined in game coordinates and moved to their
                    // stored place, so each sprite pixel meets the same level as in the reference.
                    stored_point(orientation, turned.b->width, turned.b->height, x, y, u, v);
                    turned_prio.set(u, v, (x * 7 + y) % 3);
                }
            priority_bitmap = turned_prio;
            draw_scene(turned, &set.set, with_priority);
            EXPECT_EQ(game_view(turned, orientation), game_view(plain, ROT0)) << (keep ? "GFX_SWAPXY" : "transposed");
            EXPECT_EQ(game_view(turned_prio, orientation), game_view(plain_prio, ROT0));
            EXPECT_EQ(turned.margin_sum(), 0u);
        }
    }
    priority_bitmap = saved_priority;
}

// Orientations 0-7 are all combinations of the two flips and the axis swap.
INSTANTIATE_TEST_SUITE_P(All, Orientations, ::testing::Combine(::testing::Range(0, 8), ::testing::Values(8, 16, 32)));

// ---- priority -----------------------------------------------------------------------

TEST_F(ElementDraw, PdrawgfxKeepsEarlierSpritesInFrontAndMdrawgfxLeavesTheChoice)
{
    osd_bitmap *saved_priority = priority_bitmap;
    Bitmap prio(4, 2, 8);
    priority_bitmap = prio;
    prio.set(0, 0, 1);     // a layer at level 1 ...
    prio.set(1, 0, 0x82);  // ... and a shadowed pixel at level 2
    std::vector<std::vector<uint8_t>> pens{std::vector<uint8_t>(8, 1), std::vector<uint8_t>(8, 2)};
    TestSet set(4, 2, pens, colortable, 16, 16);
    Bitmap dest(4, 2, 16);

    // Mask bit 1 hides the pixel at level 1. Level 2 is not in the mask, so (1, 0) is drawn, but
    // its bit 7 sends the pen through the shadow table: 0x101 becomes 0x8101. Afterwards all eight
    // priority pixels are 31, the hidden one included, so a later sprite cannot appear where this
    // one was covered.
    pdrawgfx(dest, &set.set, 0, 0, 0, 0, 0, 0, nullptr, TRANS_NONE, 0, 0x2);  // hidden by level 1
    EXPECT_EQ(dest.at(0, 0), 0u);
    EXPECT_EQ(dest.at(1, 0), shadow[0x101]);
    EXPECT_EQ(dest.at(2, 0), 0x101u);
    EXPECT_EQ(prio.pixels(), std::vector<uint32_t>(8, 31));

    pdrawgfx(dest, &set.set, 1, 0, 0, 0, 0, 0, nullptr, TRANS_NONE, 0, 0);  // bit 31 added: level 31 hides it
    EXPECT_EQ(dest.at(2, 0), 0x101u);
    mdrawgfx(dest, &set.set, 1, 0, 0, 0, 0, 0, nullptr, TRANS_NONE, 0, 0);  // the caller's mask: drawn
    EXPECT_EQ(dest.at(2, 0), 0x102u);
    priority_bitmap = saved_priority;
}

TEST_F(ElementDraw, APriorityBitmapSmallerThanTheDestinationIsLeftOut)
{
    osd_bitmap *saved_priority = priority_bitmap;
    Bitmap prio(4, 2, 8);
    priority_bitmap = prio;
    TestSet set = element();
    Bitmap dest(8, 4, 16);
    // The element lands in columns 4-7 and rows 2-3, wholly beyond the 4 x 2 priority bitmap.
    // Using that bitmap here would touch memory outside its pixels, so the draw ignores it.
    pdrawgfx(dest, &set.set, 0, 0, 0, 0, 4, 2, nullptr, TRANS_NONE, 0, 0);
    EXPECT_EQ(dest.at(5, 2), 0x101u) << "drawn as without priority";
    EXPECT_EQ(prio.pixels(), std::vector<uint32_t>(8, 0));
    EXPECT_EQ(prio.margin_sum(), 0u);
    priority_bitmap = saved_priority;
}

TEST_F(ElementDraw, FifteenAndSixteenBitsDrawTheSamePixels)
{
    std::vector<std::vector<uint8_t>> pens{random_pens(9, 6, 21)};
    TestSet set(9, 6, pens, colortable, 16, 16);
    Bitmap a(12, 8, 15), b(12, 8, 16);
    // Both bitmaps keep their pixels from mode to mode, so later modes, the blend above all, work
    // on the same earlier picture. The value 0x77 is read differently by each: a single pen, a
    // mask of pens 0-2 and 4-6, or a lookup value.
    for (int mode : {TRANS_NONE, TRANS_PEN, TRANS_PENS_RAW, TRANS_BLEND_RAW, TRANS_COLOR}) {
        machine.set(ROT0, 15, &plain_board);
        drawgfx(a, &set.set, 0, 3, 1, 0, 2, 1, nullptr, mode, 0x77);
        machine.set(ROT0, 16, &plain_board);
        drawgfx(b, &set.set, 0, 3, 1, 0, 2, 1, nullptr, mode, 0x77);
        EXPECT_EQ(a.pixels(), b.pixels()) << "mode " << mode;
    }
}

}  // namespace
