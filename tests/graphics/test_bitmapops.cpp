// The drawing interface's bitmap operations: copies in every mode and
// orientation, scrolled copies against a wraparound model, fills, the
// crosshair, rotated and zoomed copies, and the scanline runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/drawgfx.h"
#include "graphics/draw_fixture.h"
#include "graphics/drawgfx_cores.h"
#include "graphics/gfx_recorder.h"
#include "graphics/machine_scope.h"
#include "core/palette.h"
#include "support/capture.h"

// Every call of the 16-bit copy core, to count the copies a scroll makes.
struct CoreCopy {
    // Position passed to the core, before it is cut to the clip.
    int sx, sy;
    bool operator==(const CoreCopy &) const = default;
};
// Grows with each call of the core in any test, so a test that counts copies clears it first.
std::vector<CoreCopy> core_copies;

// The linker's --wrap option sends calls of a symbol to __wrap_ plus its name, and __real_ plus
// the name reaches the original. The names here carry the mangled C++ signature, hence extern "C"
// to stop a second mangling. If the parameters of copybitmap_core16 change, both names and the
// linker option must change too.
extern "C" void __real__Z17copybitmap_core16P10osd_bitmapS0_iiiiPK9rectangleii(osd_bitmap *, osd_bitmap *, int, int,
                                                                             int, int, const rectangle *, int, int);
extern "C" void __wrap__Z17copybitmap_core16P10osd_bitmapS0_iiiiPK9rectangleii(osd_bitmap *dest, osd_bitmap *src,
                                                                             int flipx, int flipy, int sx, int sy,
                                                                             const rectangle *clip, int mode, int tc)
{
    // Recorded before the call, so a copy that turns out to lie wholly outside the destination
    // counts as well.
    core_copies.push_back({sx, sy});
    __real__Z17copybitmap_core16P10osd_bitmapS0_iiiiPK9rectangleii(dest, src, flipx, flipy, sx, sy, clip, mode, tc);
}

namespace {

// Swaps the recorder's callbacks into gfx_environment, which is what fills dirty_reports for the
// fill tests.
const GfxRecording recording;

// Machine->drv keeps only a pointer to the board, so both records live at namespace scope and
// outlast every fixture.
const BoardSpec plain_board = board_with_attributes(0);
// With this attribute set a fill reports the rectangle it changed.
const BoardSpec dirty_board = board_with_attributes(VIDEO_SUPPORTS_DIRTY);

class BitmapOps : public ::testing::Test {
protected:
    // Puts the whole machine record back after each test. That includes the pens and uifont
    // pointers, which tests aim at their own short-lived objects.
    MachineScope machine;
    // One entry for every 16-bit value, so any pixel of a 16-bit bitmap is a valid index.
    std::vector<pen_t> pens = std::vector<pen_t>(65536);

    // Starts each test unrotated at 16 bits, with a known pen table and no dirty rectangles left
    // from the test before.
    void SetUp() override
    {
        machine.set(ROT0, 16, &plain_board);
        set_pixel_functions();
        // The XOR makes each pen differ from its index and from every other pen, and 0x20000 sets
        // a bit that a 16-bit pixel cannot hold. Index 5 gives 0x205a0, stored as 0x05a0, so a
        // missing lookup and a missing truncation both show.
        for (size_t i = 0; i < pens.size(); i++)
            pens[i] = pen_t(0x20000 + (i ^ 0x5a5));
        Machine->pens = pens.data();
        dirty_reports.clear();
    }

    // Game pixel (x, y) of a source picture, distinct per pixel, with some 0s.
    static uint32_t source_pixel(int x, int y) { return (x * 3 + y * 5) % 7 == 0 ? 0 : uint32_t(1 + (x + 40 * y) % 250); }

    // A bitmap of game size gw x gh stored in the machine's orientation,
    // holding the source picture.
    static void fill_game(Bitmap &b, int gw, int gh)
    {
        for (int y = 0; y < gh; y++)
            for (int x = 0; x < gw; x++) {
                int u, v;
                // Game and stored positions differ under a rotation: with the axes swapped and no
                // flip, game pixel (2, 0) is stored at (0, 2). Filling through this mapping gives
                // every orientation the same game picture.
                stored_point(Machine->orientation, b.b->width, b.b->height, x, y, u, v);
                // Source values stay at or below 250, so the picture is the same at 8, 16 and 32
                // bits.
                b.set(u, v, source_pixel(x, y));
            }
    }
};

// ---- copybitmap -------------------------------------------------------------------------

TEST_F(BitmapOps, CopyModesConvertBecauseTheSourceHoldsPens)
{
    Bitmap src(3, 1, 16), dest(3, 1, 16);
    src.set(0, 0, 5);
    src.set(1, 0, 6);
    src.set(2, 0, 7);
    // Values already are pens here, so copybitmap must not look them up again; copybitmap_remap is
    // the form that does. The cores make the same distinction with TRANS_NONE_RAW and TRANS_NONE.
    copybitmap(dest, src, 0, 0, 0, 0, nullptr, TRANS_NONE, 0);
    EXPECT_EQ(dest.pixels(), (std::vector<uint32_t>{5, 6, 7})) << "mode 0 is a plain copy";
    copybitmap_remap(dest, src, 0, 0, 0, 0, nullptr, TRANS_NONE, 0);
    EXPECT_EQ(dest.pixels(), (std::vector<uint32_t>{pens[5] & 0xffff, pens[6] & 0xffff, pens[7] & 0xffff}));

    Bitmap d2(3, 1, 16);
    // The skipped pixel shows the 0 of a new bitmap.
    copybitmap(d2, src, 0, 0, 0, 0, nullptr, TRANS_PEN, 6);
    EXPECT_EQ(d2.pixels(), (std::vector<uint32_t>{5, 0, 7}));

    // Mode 6: the colour's pen is the transparent one.
    pens[5] = 7;
    Bitmap d3(3, 1, 16);
    // The last argument is a colour index: 5 is looked up first, and its pen, 7, is the value
    // skipped. If 5 itself were taken as transparent, the first pixel would be missing and not the
    // third.
    copybitmap(d3, src, 0, 0, 0, 0, nullptr, TRANS_COLOR, 5);
    EXPECT_EQ(d3.pixels(), (std::vector<uint32_t>{5, 6, 0}));
}

// Calls the cores directly, where the mode decides alone whether values pass through
// Machine->pens. The source holds 1 to 12, row by row, so each expected value names the pixel it
// was read from.
TEST_F(BitmapOps, CopyCoresByMode)
{
    for (int depth : {8, 16, 32}) {
        machine.set(ROT0, depth, &plain_board);
        Bitmap src(4, 3, depth);
        for (int v = 0; v < 3; v++)
            for (int u = 0; u < 4; u++)
                src.set(u, v, uint32_t(1 + u + 4 * v));
        const auto core = depth == 8 ? copybitmap_core8 : depth == 16 ? copybitmap_core16 : copybitmap_core32;
        // The part of a 32-bit pen that a pixel of this depth can store.
        const uint32_t mask = depth == 8 ? 0xff : depth == 16 ? 0xffff : 0xffffffff;

        Bitmap d(4, 3, depth);
        // The raw mode copies values as they are: row 0 reads source row 2, whose first pixel is 1
        // + 4 * 2 = 9.
        core(d, src, 0, 1, 0, 0, nullptr, TRANS_NONE_RAW, 0);
        EXPECT_EQ(d.at(0, 0), 9u) << "flipy: the first row receives the last";
        core(d, src, 1, 0, 0, 0, nullptr, TRANS_NONE_RAW, 0);
        EXPECT_EQ(d.at(0, 0), 4u) << "flipx: the first pixel is the rightmost";
        // The mode without RAW looks each value up: pixel (1, 2) holds 1 + 1 + 4 * 2 = 10 and
        // becomes pens[10], cut to the depth.
        core(d, src, 0, 0, 0, 0, nullptr, TRANS_NONE, 0);
        EXPECT_EQ(d.at(1, 2), pens[10] & mask);

        Bitmap b(4, 3, depth);
        for (int v = 0; v < 3; v++)
            for (int u = 0; u < 4; u++)
                b.set(u, v, 0x01);
        // Blending ORs the shifted source value into the destination. Pixel (1, 0) holds 1 and
        // receives 2 << 4, giving 0x21.
        core(b, src, 0, 0, 0, 0, nullptr, TRANS_BLEND_RAW, 36);  // shift 36 is 4
        EXPECT_EQ(b.at(1, 0), (0x01u | (2u << 4)) & mask);
        // Blends over the result of the raw blend, so pixel (0, 0) starts at 0x11. OR-ing 1 << 4
        // into it again changes nothing, and the lookup comes last, on the combined value 0x11.
        core(b, src, 0, 0, 0, 0, nullptr, TRANS_BLEND, 4);
        EXPECT_EQ(b.at(0, 0), pens[(0x11 | (1 << 4))] & mask);

        // A pattern rather than zeros, so that a skipped pixel can be told from one drawn as 0.
        // Pixel (2, 0) starts at 9 + 2 * 17 = 43.
        Bitmap t(4, 3, depth);
        t.pattern(9);
        const uint32_t kept = t.at(2, 0);
        // With the flip, column 2 reads source column 1, which holds the transparent value 2, and
        // column 0 reads column 3, which holds 4.
        core(t, src, 1, 0, 0, 0, nullptr, TRANS_PEN_RAW, 2);
        EXPECT_EQ(t.at(2, 0), kept) << "flipped: stored column 2 reads source pixel 2, transparent";
        EXPECT_EQ(t.at(0, 0), 4u);
    }
}

// A mode that cannot be drawn must leave the destination unchanged and report it once per call.
TEST_F(BitmapOps, CopyRefusesModesWithoutACopyForm)
{
    UiMessageRecorder ui;
    Bitmap src(2, 2, 16), dest(2, 2, 16);
    src.set(0, 0, 3);
    copybitmap(dest, src, 0, 0, 0, 0, nullptr, TRANS_PENS, 0);
    // The core takes transparency only in its raw form. copybitmap accepts TRANS_PEN, so it has to
    // hand the core a different mode from the one it was given.
    copybitmap_core16(dest, src, 0, 0, 0, 0, nullptr, TRANS_PEN, 0);
    copybitmap_core8(dest, src, 0, 0, 0, 0, nullptr, -1, 0);
    copybitmap_core16(dest, src, 0, 0, 5, 5, nullptr, TRANS_PEN, 0);  // wholly outside: no message
    EXPECT_EQ(dest.pixels(), std::vector<uint32_t>(4, 0));
    // One message for each of the first three calls, which shows that the fourth returned before
    // its mode was looked at.
    EXPECT_EQ(ui.messages(), std::vector<std::string>(3, "copybitmap pen mode not supported"));
}

// The palette's own pens table has a known length: a remapped value at or
// past it leaves its pixel alone instead of reading past the table.
TEST_F(BitmapOps, RemappedCopiesLeaveValuesPastThePalettesPensAlone)
{
    // The palette state is global, so its table is kept aside and put back at the end.
    std::vector<pen_t> saved = palette_state.pens;
    palette_state.pens.assign(8, 0);
    // Bit 24 is lost in a 16-bit pixel, so the same lookup is expected as 0x01000003 at 32 bits
    // and as 3 at 16.
    for (size_t i = 0; i < 8; i++)
        palette_state.pens[i] = pen_t(0x01000000 + i);
    // The limit applies to this table only, so Machine->pens has to point at its data.
    Machine->pens = palette_state.pens.data();
    for (int depth : {16, 32}) {
        machine.set(ROT0, depth, &plain_board);
        Bitmap src(3, 1, depth), dest(3, 1, depth), blend(3, 1, depth);
        src.set(0, 0, 3);
        // The table has entries 0 to 7, so 8 is the first value past it.
        src.set(1, 0, 8);
        // A 16-bit bitmap keeps only 0x3456 of this, still past the table.
        src.set(2, 0, 0x123456);
        dest.pattern(1);
        const uint32_t mask = depth == 32 ? 0xffffffff : 0xffff;
        const auto before = dest.pixels();
        copybitmap_remap(dest, src, 0, 0, 0, 0, nullptr, TRANS_NONE, 0);
        EXPECT_EQ(dest.pixels(), (std::vector<uint32_t>{0x01000003 & mask, before[1], before[2]})) << depth;
        // Shift 0 over an empty bitmap combines to the source value itself. The horizontal flip
        // puts the one valid pixel, 3, in the last column, and the other two stay 0.
        copybitmap_remap(blend, src, 1, 0, 0, 0, nullptr, TRANS_BLEND, 0);
        EXPECT_EQ(blend.pixels(), (std::vector<uint32_t>{0, 0, 0x01000003 & mask})) << depth << ", flipped";
    }
    // The pointer leaves the palette's table before the assignment below, which may free or reuse
    // that storage.
    Machine->pens = pens.data();
    palette_state.pens = saved;
}

// copybitmap in game coordinates, with flips and a clip, in every orientation
// and at both depths, shows the source as the game sees it.
class CopyOrientations : public BitmapOps, public ::testing::WithParamInterface<std::tuple<int, int>> {};

// Compares each rotated copy with the unrotated one in game coordinates, then checks the unrotated
// one pixel by pixel. Without the second step an error common to all orientations would pass.
TEST_P(CopyOrientations, MatchTheUnrotatedCopy)
{
    const auto [orientation, depth] = GetParam();
    constexpr int SW = 7, SH = 5, DW = 13, DH = 9;
    // The limits are inclusive and leave a border on all four sides of the 13 x 9 destination, so
    // a copy that ignores any one of them can be caught.
    const rectangle clip{1, 10, 2, 8};
    const bool swap = orientation & ORIENTATION_SWAP_XY;
    // Bit 0 is the horizontal flip and bit 1 the vertical one. The three positions put the source
    // across the left limit, wholly inside, and across the right limit, where only columns 9 and
    // 10 are visible.
    for (int flips = 0; flips < 4; flips++)
        for (int mode : {TRANS_NONE, TRANS_PEN})
            for (int sx : {-3, 2, 9}) {
                machine.set(ROT0, depth, &plain_board);
                Bitmap psrc(SW, SH, depth), pdest(DW, DH, depth);
                fill_game(psrc, SW, SH);
                copybitmap(pdest, psrc, flips & 1, flips >> 1, sx, 3, &clip, mode, 0);

                machine.set(orientation, depth, &plain_board);
                // Under a swap the stored bitmaps have width and height exchanged, while the
                // arguments of the copy stay in game coordinates.
                Bitmap src(swap ? SH : SW, swap ? SW : SH, depth), dest(swap ? DH : DW, swap ? DW : DH, depth);
                fill_game(src, SW, SH);
                copybitmap(dest, src, flips & 1, flips >> 1, sx, 3, &clip, mode, 0);
                ASSERT_EQ(game_view(dest, orientation), game_view(pdest, ROT0))
                    << "flips " << flips << " mode " << mode << " sx " << sx;

                // The unrotated copy itself, by the definition of the copy.
                for (int y = 0; y < DH; y++)
                    for (int x = 0; x < DW; x++) {
                        // Position inside the source as placed. Flipped horizontally at sx = 2, x
                        // = 4 gives cx = 2 and reads source column 7 - 1 - 2 = 4.
                        const int cx = x - sx, cy = y - 3;
                        uint32_t want = 0;
                        if (x >= clip.min_x && x <= clip.max_x && y >= clip.min_y && y <= clip.max_y && cx >= 0 &&
                            cx < SW && cy >= 0 && cy < SH)
                            want = source_pixel(flips & 1 ? SW - 1 - cx : cx, flips >> 1 ? SH - 1 - cy : cy);
                        if (mode == TRANS_NONE || want != 0) {
                            ASSERT_EQ(pdest.at(x, y), want) << x << "," << y;
                        }
                    }
            }
}

// Range leaves out its upper end, so this is orientations 0 to 7 at three depths: 24 instances,
// each running 24 combinations of flips, mode and position.
INSTANTIATE_TEST_SUITE_P(All, CopyOrientations, ::testing::Combine(::testing::Range(0, 8), ::testing::Values(8, 16, 32)));

// ---- copyscrollbitmap ----------------------------------------------------------------

struct ScrollCase {
    // Named in the failure message, to tell the cases apart.
    const char *what;
    // The size of each list is the number of rows or columns passed on; an empty list means no
    // scroll in that direction.
    std::vector<int> rowscroll, colscroll;
};

class ScrollCopies : public BitmapOps, public ::testing::WithParamInterface<std::tuple<ScrollCase, int>> {};

// The scrolled picture: with sx and sy the wrapped scroll of the row or
// column a pixel comes from, game pixel (x, y) shows source pixel
// (x - sx, y - sy) modulo the source size.
TEST_P(ScrollCopies, ShowTheSourceWrappedByTheScrollValues)
{
    // The expected picture is computed one destination pixel at a time, whereas the code under
    // test places whole copies of the source. The two agree only if every seam between copies
    // falls in the right place.
    const auto &[c, orientation] = GetParam();
    constexpr int SW = 16, SH = 12, DW = 13, DH = 10;
    const rectangle clip{1, 11, 0, 8};
    const bool swap = orientation & ORIENTATION_SWAP_XY;
    machine.set(orientation, 16, &plain_board);
    Bitmap src(swap ? SH : SW, swap ? SW : SH, 16), dest(swap ? DH : DW, swap ? DW : DH, 16);
    fill_game(src, SW, SH);
    const int rows = int(c.rowscroll.size()), cols = int(c.colscroll.size());
    copyscrollbitmap(dest, src, rows, c.rowscroll.data(), cols, c.colscroll.data(), &clip, TRANS_NONE, 0);

    // The remainder of a negative number is negative in C++, so -1 % 16 is -1; adding n brings it
    // to 15.
    const auto mod = [](int a, int n) { return ((a % n) + n) % n; };
    const std::vector<uint32_t> view = game_view(dest, orientation);
    for (int y = 0; y < DH; y++)
        for (int x = 0; x < DW; x++) {
            uint32_t want = 0;
            if (x >= clip.min_x && x <= clip.max_x && y >= clip.min_y && y <= clip.max_y) {
                // With one value or none the scroll is the same for the whole picture; a longer
                // list replaces its value below.
                int sx = rows ? c.rowscroll[0] : 0, sy = cols ? c.colscroll[0] : 0;
                int cx, cy;
                if (cols > 1) {  // the column's scroll, the column found after the row scroll
                    cx = mod(x - sx, SW);
                    // Each column is SW / cols = 4 source pixels wide and is chosen by source
                    // position, not by screen position. With row scroll 6, x = 1 reads source
                    // column 11, which is in column 2 with scroll -1, so y = 0 shows source row 1.
                    sy = c.colscroll[cx / (SW / cols)];
                    cy = mod(y - sy, SH);
                } else if (rows > 1) {
                    cy = mod(y - sy, SH);
                    // The same rule the other way round: with column scroll 4, y = 0 reads source
                    // row 8, which belongs to row 2 with scroll 2, so x = 1 shows source column
                    // 15.
                    sx = c.rowscroll[cy / (SH / rows)];
                    cx = mod(x - sx, SW);
                } else {
                    cx = mod(x - sx, SW);
                    cy = mod(y - sy, SH);
                }
                want = source_pixel(cx, cy);
            }
            ASSERT_EQ(view[size_t(y) * DW + x], want) << c.what << " at " << x << "," << y;
        }
}

// Equal neighbours, such as 3, 3 and 7, 7, form runs that may be drawn together. The lists also
// hold values that wrap to no scroll at all, -16 in a width of 16 and 24 in a height of 12, and
// others larger than the source, such as -30. Each list length divides the source size evenly.
const ScrollCase scroll_cases[] = {
    {"no scroll", {}, {}},
    {"one row and one column", {-1}, {0}},
    {"both scrolls", {5}, {-30}},
    {"a negative multiple of the width", {-16}, {24}},
    {"columns only", {}, {3, 3, -2, 14}},
    {"rows only", {-9}, {}},
    {"rows only, runs", {7, 7, -5}, {}},
    {"one row, several columns", {6}, {0, -1, -1, 5}},
    {"several rows, one column", {-3, 2, 2}, {4}},
};

// Nine cases in eight orientations, 72 instances.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollCopies, ::testing::Combine(::testing::ValuesIn(scroll_cases), ::testing::Range(0, 8)));

// Each source column holds its number plus one. Scrolled by -1, destination column x shows source
// column x + 1 and so the value x + 2: 2 at the left edge and 257 at column 255.
TEST_F(BitmapOps, ScrollWithOneRowAndColumnShowsTheNextSourceColumnAtTheLeft)
{
    Bitmap src(512, 512, 16), dest(256, 224, 16);
    for (int v = 0; v < 512; v++)
        for (int u = 0; u < 512; u++)
            src.set(u, v, uint32_t(u + 1));
    const int rowscroll[1] = {-1}, colscroll[1] = {0};
    copyscrollbitmap(dest, src, 1, rowscroll, 1, colscroll, nullptr, TRANS_NONE, 0);
    EXPECT_EQ(dest.at(0, 0), 2u);
    EXPECT_EQ(dest.at(255, 223), 257u);
}

// Without a clip the limits come from the destination itself, and they must be its game size.
// Under a swap the stored bitmap is 10 wide while the game sees 13 columns, so taking the stored
// width would leave columns 10 to 12 undrawn.
TEST_F(BitmapOps, ScrollWithoutClipCoversTheWholeDestinationInEveryOrientation)
{
    constexpr int SW = 16, SH = 12, DW = 13, DH = 10;
    const int zero[1] = {0};
    for (int orientation = 0; orientation < 8; orientation++) {
        machine.set(orientation, 16, &plain_board);
        const bool swap = orientation & ORIENTATION_SWAP_XY;
        Bitmap src(swap ? SH : SW, swap ? SW : SH, 16), dest(swap ? DH : DW, swap ? DW : DH, 16);
        fill_game(src, SW, SH);
        copyscrollbitmap(dest, src, 1, zero, 1, zero, nullptr, TRANS_NONE, 0);
        const auto view = game_view(dest, orientation);
        for (int y = 0; y < DH; y++)
            for (int x = 0; x < DW; x++)
                ASSERT_EQ(view[size_t(y) * DW + x], source_pixel(x, y)) << "orientation " << orientation << " at " << x
                                                                         << "," << y;
    }
}

// Counts copies through the wrapped 16-bit core, which is why the bitmaps are 16 bits deep. The
// order of the copies is compared as well as their number.
TEST_F(BitmapOps, ScrollsDrawOnePairOfCopiesPerRun)
{
    Bitmap src(512, 512, 16), dest(256, 224, 16);
    const int minus_one[1] = {-1}, zero[1] = {0}, minus_width[1] = {-512};
    std::vector<int> equal(32, 7);

    core_copies.clear();
    // With no scroll in either direction a single copy is enough.
    copyscrollbitmap(dest, src, 0, nullptr, 0, nullptr, nullptr, TRANS_NONE, 0);
    EXPECT_EQ(core_copies, (std::vector<CoreCopy>{{0, 0}}));

    core_copies.clear();
    // Shifted by -1, the source still reaches past column 255, so no second copy is needed across.
    // The column scroll of 0 gets its pair all the same, the first of them lying wholly above the
    // screen.
    copyscrollbitmap(dest, src, 1, minus_one, 1, zero, nullptr, TRANS_NONE, 0);
    EXPECT_EQ(core_copies, (std::vector<CoreCopy>{{-1, -512}, {-1, 0}}));

    core_copies.clear();
    // All 32 columns share one value and are merged into a single run, which needs two copies
    // rather than 64.
    copyscrollbitmap(dest, src, 0, nullptr, 32, equal.data(), nullptr, TRANS_NONE, 0);
    EXPECT_EQ(core_copies, (std::vector<CoreCopy>{{0, 7}, {0, 7 - 512}}));

    // -512 wraps to 512: the pair at 512 and 0 shows the unscrolled source.
    core_copies.clear();
    copyscrollbitmap(dest, src, 1, minus_width, 0, nullptr, nullptr, TRANS_NONE, 0);
    EXPECT_EQ(core_copies, (std::vector<CoreCopy>{{512, 0}, {0, 0}}));
}

// Scrolling by rows and by columns at once has no defined result here, so the call leaves the
// destination as it was.
TEST_F(BitmapOps, ScrollsWithSeveralRowsAndColumnsDrawNothing)
{
    Bitmap src(8, 8, 16), dest(8, 8, 16);
    fill_game(src, 8, 8);
    const int rs[2] = {0, 1}, cs[2] = {0, 1};
    copyscrollbitmap(dest, src, 2, rs, 2, cs, nullptr, TRANS_NONE, 0);
    EXPECT_EQ(dest.pixels(), std::vector<uint32_t>(64, 0));
}

// ---- fillbitmap and the crosshair --------------------------------------------------------

TEST_F(BitmapOps, FillCoversTheGameClipInEveryOrientation)
{
    // A size that is not square, so that exchanged axes show.
    constexpr int GW = 9, GH = 6;
    // The upper limit starts above the bitmap and has to be cut to row 0. Drawing rows -3 to -1
    // would land in the guard margin, which margin_sum would reveal.
    const rectangle clip{2, 6, -3, 3};
    for (int orientation = 0; orientation < 8; orientation++)
        for (int depth : {8, 16, 32}) {
            machine.set(orientation, depth, &dirty_board);
            const bool swap = orientation & ORIENTATION_SWAP_XY;
            Bitmap b(swap ? GH : GW, swap ? GW : GH, depth);
            // The list is shared by all the tests and would otherwise carry reports over from the
            // previous round.
            dirty_reports.clear();
            fillbitmap(b, 0x12345678, &clip);
            // A pixel keeps the low bits of the pen that its depth has room for.
            const uint32_t pen = depth == 8 ? 0x78 : depth == 16 ? 0x5678 : 0x12345678;
            const auto view = game_view(b, orientation);
            for (int y = 0; y < GH; y++)
                for (int x = 0; x < GW; x++)
                    ASSERT_EQ(view[size_t(y) * GW + x], x >= 2 && x <= 6 && y <= 3 ? pen : 0u)
                        << "orientation " << orientation << " depth " << depth << " at " << x << "," << y;
            // A fill reports its area as one rectangle, not row by row.
            ASSERT_EQ(dirty_reports.size(), 1u);
            EXPECT_EQ(b.margin_sum(), 0u);
        }
}

TEST_F(BitmapOps, FillWithoutClipFillsAllAndOutsideTheBitmapNothing)
{
    machine.set(ROT0, 16, &dirty_board);
    Bitmap b(5, 4, 16);
    fillbitmap(b, 7, nullptr);
    EXPECT_EQ(b.pixels(), std::vector<uint32_t>(20, 7));
    // The corners are inclusive: 5 x 4 pixels end at (4, 3).
    EXPECT_EQ(dirty_reports, (std::vector<DirtyRect>{{0, 0, 4, 3}}));
    // Column 5 is the first one right of the bitmap, so nothing remains after cutting. Neither a
    // pixel nor another dirty report may result.
    const rectangle outside{5, 9, 0, 3};
    fillbitmap(b, 1, &outside);
    EXPECT_EQ(b.pixels(), std::vector<uint32_t>(20, 7));
    EXPECT_EQ(dirty_reports.size(), 1u);
}

TEST_F(BitmapOps, CrosshairPlotsTheArmsInsideTheClip)
{
    // The crosshair takes its pen from entry 1 of the UI font's colour table, so a font with just
    // that table is enough. The fixture puts uifont back afterwards.
    pen_t font_pens[2] = {0, 0x1f};
    GfxSet font{};
    font.colortable = font_pens;
    Machine->uifont = &font;
    Bitmap b(120, 120, 16);
    const rectangle clip{0, 100, 0, 100};
    // Centred on the corner of the clip, the left and upper arms fall outside, and the ten pixels
    // counted are those to the right and below.
    draw_crosshair(b, 0, 0, &clip);
    int plotted = 0;
    for (uint32_t p : b.pixels())
        plotted += p == 0x1f;
    EXPECT_EQ(plotted, 10);
    EXPECT_EQ(b.at(5, 0), 0x1fu);
    EXPECT_EQ(b.at(0, 5), 0x1fu);
    EXPECT_EQ(b.at(0, 0), 0u) << "the centre is left alone";
}

// ---- copyrozbitmap ------------------------------------------------------------------

struct RozCase {
    const char *what;
    // Positions and steps are 16.16 fixed point, so 0x10000 is one source pixel. incxx and incxy
    // are added to the source x and y for each destination column, incyx and incyy for each
    // destination row.
    int startx, starty, incxx, incxy, incyx, incyy, wrap;
};

// Every destination pixel of the clip shows the source point of the affine
// map, or is left alone where the point lies outside an unwrapped source.
class RozCopies : public BitmapOps, public ::testing::WithParamInterface<std::tuple<RozCase, int, int>> {};

TEST_P(RozCopies, FollowTheAffineMapInGameCoordinates)
{
    const auto &[c, orientation, depth] = GetParam();
    // The source sides are powers of two, which the wrapped case relies on when it masks the
    // coordinates.
    constexpr int SW = 16, SH = 8, DW = 21, DH = 13;
    const rectangle clip{2, 18, 1, 11};
    const bool swap = orientation & ORIENTATION_SWAP_XY;
    machine.set(orientation, depth, &plain_board);
    Bitmap src(swap ? SH : SW, swap ? SW : SH, depth), dest(swap ? DH : DW, swap ? DW : DH, depth);
    fill_game(src, SW, SH);
    copyrozbitmap(dest, src, uint32_t(c.startx), uint32_t(c.starty), c.incxx, c.incxy, c.incyx, c.incyy, c.wrap,
                  &clip, TRANS_PEN, 0, 0);

    const auto view = game_view(dest, orientation);
    for (int y = 0; y < DH; y++)
        for (int x = 0; x < DW; x++) {
            uint32_t want = 0;
            if (x >= clip.min_x && x <= clip.max_x && y >= clip.min_y && y <= clip.max_y) {
                // Unsigned sums wrap modulo 2^32, so a point left of or above the source becomes a
                // huge number and one comparison rejects both ends. Starting at -0x28000, x = 2
                // gives 0xffff8000, outside, and x = 3 gives 0x8000, source column 0.
                const uint32_t cx = uint32_t(c.startx) + uint32_t(x) * uint32_t(c.incxx) + uint32_t(y) * uint32_t(c.incyx);
                const uint32_t cy = uint32_t(c.starty) + uint32_t(x) * uint32_t(c.incxy) + uint32_t(y) * uint32_t(c.incyy);
                // Masking wraps negative points correctly too: from -0x50000, y = 1 gives
                // 0xfffc0000, whose upper half masked with 7 is row 4.
                if (c.wrap)
                    want = source_pixel(int((cx >> 16) & (SW - 1)), int((cy >> 16) & (SH - 1)));
                else if (cx < uint32_t(SW) << 16 && cy < uint32_t(SH) << 16)
                    want = source_pixel(int(cx >> 16), int(cy >> 16));
            }
            ASSERT_EQ(view[size_t(y) * DW + x], want) << c.what << " at " << x << "," << y;
        }
}

// Steps below 0x10000 enlarge and steps above it shrink. In the mirrored case the walk starts at
// source column 15 and goes back one and a half columns per pixel; in the transposed one the
// destination column moves the source row and the destination row moves the source column.
const RozCase roz_cases[] = {
    {"one to one", 0, 0, 0x10000, 0, 0, 0x10000, 0},
    {"shifted by -2.5 columns", -0x28000, 0x4000, 0x10000, 0, 0, 0x10000, 0},
    {"double size", 0x8000, 0, 0x8000, 0, 0, 0x8000, 0},
    {"shrunk and mirrored", 0xf0000, 0x10000, -0x18000, 0, 0, 0x9000, 0},
    {"transposed", 0, 0, 0, 0x10000, 0x10000, 0, 0},
    {"rotated", 0x30000, -0x20000, 0xd000, 0x7000, -0x7000, 0xd000, 0},
    {"wrapped", -0x10000, -0x50000, 0x10000, 0, 0, 0x10000, 1},
    {"wrapped and rotated", 0x123456, -0x654321, 0xb000, -0x6000, 0x6000, 0xb000, 1},
};

// Eight cases, eight orientations and three depths: 192 instances.
INSTANTIATE_TEST_SUITE_P(Cases, RozCopies,
                         ::testing::Combine(::testing::ValuesIn(roz_cases), ::testing::Range(0, 8),
                                            ::testing::Values(8, 16, 32)));

TEST_F(BitmapOps, RozModesAndPriority)
{
    UiMessageRecorder ui;
    // The priority bitmap is a global pointer, aimed below at one that ends with this scope, so
    // the old pointer must be put back.
    osd_bitmap *saved_priority = priority_bitmap;
    Bitmap prio(4, 1, 8);
    priority_bitmap = prio;
    Bitmap src(4, 1, 16), dest(4, 1, 16);
    src.set(1, 0, 5);
    src.set(2, 0, 6);
    dest.pattern(2);
    const uint32_t kept = dest.at(0, 0);
    // The source row is 0, 5, 6, 0. Priority is written only where a pixel is drawn, so the two
    // pen 0 pixels leave both bitmaps alone.
    copyrozbitmap(dest, src, 0, 0, 0x10000, 0, 0, 0x10000, 0, nullptr, TRANS_PEN, 0, 0x10);
    EXPECT_EQ(dest.at(0, 0), kept) << "pen 0 skipped";
    EXPECT_EQ(dest.at(1, 0), 5u);
    EXPECT_EQ(prio.pixels(), (std::vector<uint32_t>{0, 0x10, 0x10, 0}));
    copyrozbitmap(dest, src, 0, 0, 0x10000, 0, 0, 0x10000, 0, nullptr, TRANS_NONE, 0, 0);
    EXPECT_EQ(dest.at(0, 0), 0u) << "mode 0 draws pen 0";
    EXPECT_EQ(prio.pixels(), (std::vector<uint32_t>{0, 0x10, 0x10, 0})) << "priority 0 leaves the bitmap";
    pens[3] = 6;
    Bitmap d2(4, 1, 16);
    // Colour 3 stands for its pen, 6, so the pixel holding 6 is skipped and the one holding 5 is
    // drawn.
    copyrozbitmap(d2, src, 0, 0, 0x10000, 0, 0, 0x10000, 0, nullptr, TRANS_COLOR, 3, 0);
    EXPECT_EQ(d2.at(1, 0), 5u);
    EXPECT_EQ(d2.at(2, 0), 0u) << "the colour's pen is transparent";
    // Its message is the only one recorded, so the three calls before it were accepted without
    // complaint.
    copyrozbitmap(d2, src, 0, 0, 0x10000, 0, 0, 0x10000, 0, nullptr, TRANS_PEN_RAW, 0, 0);
    EXPECT_EQ(ui.messages(), std::vector<std::string>{"copyrozbitmap unsupported trans 03"});
    priority_bitmap = saved_priority;
}

// At 32 bits: a clip larger than the destination is cut to it, a priority
// bitmap that does not fit is left alone, and the priority's low byte is
// OR-ed in where one fits.
TEST_F(BitmapOps, RozAtThirtyTwoBitsStaysInsideTheDestinationAndPriorityBitmaps)
{
    osd_bitmap *saved_priority = priority_bitmap;
    machine.set(ROT0, 32, &plain_board);
    Bitmap src(4, 4, 32);
    for (int v = 0; v < 4; v++)
        for (int u = 0; u < 4; u++)
            src.set(u, v, 0x00abcd00u + uint32_t(u + 4 * v));
    // Reaches past the destination on all sides.
    const rectangle huge{-50, 50, -50, 50};
    for (bool fits : {false, true}) {
        // In the first round the priority bitmap is smaller than the destination in both
        // directions, in the second it has the same size.
        Bitmap dest(8, 3, 32), prio(fits ? 8 : 3, fits ? 3 : 2, 8);
        priority_bitmap = prio;
        dest.pattern(4);
        const auto before = dest.pixels();
        // Unrotated and unscaled from source column -5: five columns left alone.
        copyrozbitmap(dest, src, uint32_t(-5 * 0x10000), 0, 0x10000, 0, 0, 0x10000, 0, &huge, TRANS_PEN, 0x00abcd01,
                      258);
        for (int v = 0; v < 3; v++)
            for (int u = 0; u < 8; u++) {
                // Source column 0 lands on column 5, so only three of the four source columns fit.
                // Pixel (6, 0) reads the source value 0x00abcd01, which is the transparent one.
                const bool drawn = u >= 5 && u - 5 < 4 && !(u == 6 && v == 0);
                EXPECT_EQ(dest.at(u, v), drawn ? src.at(u - 5, v) : before[size_t(v) * 8 + u]) << u << "," << v;
                if (fits) {
                    // The priority argument 258 is 0x102, and its low byte is 2.
                    EXPECT_EQ(prio.at(u, v), drawn ? 2u : 0u) << u << "," << v;
                }
            }
        if (!fits) {
            EXPECT_EQ(prio.pixels(), std::vector<uint32_t>(6, 0));
        }
        EXPECT_EQ(dest.margin_sum(), 0u);
        EXPECT_EQ(prio.margin_sum(), 0u);
    }
    priority_bitmap = saved_priority;
}

// ---- scanline runs ------------------------------------------------------------------

TEST_F(BitmapOps, ScanlinesRunAlongTheGameAxisInEveryOrientation)
{
    constexpr int GW = 9, GH = 5;
    // The 0 in each run shows whether a transparent value is skipped or drawn.
    const uint8_t run8[4] = {1, 0, 3, 4};
    const uint16_t run16[4] = {0x101, 0, 0x303, 0x404};
    const uint32_t run32[4] = {0xffffffff, 0, 0x10203, 0x405};
    for (int orientation = 0; orientation < 8; orientation++) {
        SCOPED_TRACE(::testing::Message() << "orientation " << orientation);
        machine.set(orientation, 16, &plain_board);
        // Called again for each orientation, before read_pixel is used to look at the result.
        set_pixel_functions();
        const bool swap = orientation & ORIENTATION_SWAP_XY;
        Bitmap a(swap ? GH : GW, swap ? GW : GH, 16), b(swap ? GH : GW, swap ? GW : GH, 32);
        // Value 0 is transparent here; its pixel still reads back as 0 because the bitmap is new.
        draw_scanline8(a, 3, 2, 4, run8, nullptr, 0);
        // With -1 nothing is transparent, so the 0 is drawn too and appears as pens[0], 0x205a5.
        draw_scanline16(b, 3, 2, 4, run16, pens.data(), -1);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(read_pixel(a, 3 + i, 2), run8[i]);
        }
        uint16_t back[4];
        extract_scanline16(b, 3, 2, 4, back);
        for (int i = 0; i < 4; i++)
            EXPECT_EQ(back[i], pens[run16[i]] & 0xffff) << "the low 16 bits of a 32-bit pixel";
        uint8_t low[4];
        extract_scanline8(a, 3, 2, 4, low);
        EXPECT_EQ(std::vector<uint8_t>(low, low + 4), std::vector<uint8_t>(run8, run8 + 4));

        // 32-bit runs: -1 draws every value, the all-ones one included; an
        // 8-bit bitmap keeps the low byte of each pen; a 16-bit one reads
        // back below 65536.
        Bitmap c(swap ? GH : GW, swap ? GW : GH, 32), d(swap ? GH : GW, swap ? GW : GH, 8);
        draw_scanline32(c, 3, 2, 4, run32, nullptr, -1);
        uint32_t back32[4];
        extract_scanline32(c, 3, 2, 4, back32);
        EXPECT_EQ(std::vector<uint32_t>(back32, back32 + 4), std::vector<uint32_t>(run32, run32 + 4));
        const uint32_t small[4] = {1, 2, 3, 4};
        // The transparent value is compared before the lookup: the run's 2 is skipped, while 1
        // becomes pens[1] = 0x205a4 and is stored as 0xa4.
        draw_scanline32(d, 3, 2, 4, small, pens.data(), 2);
        extract_scanline32(d, 3, 2, 4, back32);
        EXPECT_EQ(std::vector<uint32_t>(back32, back32 + 4),
                  (std::vector<uint32_t>{pens[1] & 0xff, 0, pens[3] & 0xff, pens[4] & 0xff}));
        extract_scanline32(a, 3, 2, 4, back32);
        EXPECT_EQ(std::vector<uint32_t>(back32, back32 + 4), (std::vector<uint32_t>{1, 0, 3, 4}));
    }
}

// A run that leaves the bitmap is cut to it: the part outside is neither drawn
// nor read (it reads back as 0), and the priority bitmap is written only
// where it has the pixel.
TEST_F(BitmapOps, ScanlineRunsAreCutToTheBitmaps)
{
    osd_bitmap *saved_priority = priority_bitmap;
    const uint32_t run[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    for (int orientation : {ROT0, ROT90, ROT180, ROT270}) {
        SCOPED_TRACE(::testing::Message() << "orientation " << orientation);
        machine.set(orientation, 32, &plain_board);
        const bool swap = orientation & ORIENTATION_SWAP_XY;
        // In game coordinates the bitmap is 5 x 3 and the priority bitmap 2 x 3, whatever the
        // orientation.
        Bitmap b(swap ? 3 : 5, swap ? 5 : 3, 32), prio(swap ? 3 : 2, swap ? 2 : 3, 8);
        priority_bitmap = prio;
        // Game row 1 from x = -3 (given unrotated, so the machine's
        // orientation applies): game columns 0-4 get run[3..7].
        pdraw_scanline32(b, -3, 1, 10, run, nullptr, -1, ROT0, 0x44);
        uint32_t back[10];
        // Filled with a value that no pixel holds, so the zeros expected below prove that the read
        // writes the entries outside the bitmap too.
        std::fill(back, back + 10, 0xdeadu);
        extract_scanline32(b, -3, 1, 10, back);
        // Entry i belongs to game column i - 3, so entries 3 to 7 are columns 0 to 4 with the
        // values 4 to 8.
        EXPECT_EQ(std::vector<uint32_t>(back, back + 10), (std::vector<uint32_t>{0, 0, 0, 4, 5, 6, 7, 8, 0, 0}));
        // The priority bitmap is two game columns wide.
        int marked = 0;
        for (uint32_t p : prio.pixels())
            marked += p == 0x44;
        // All five columns are drawn, but only columns 0 and 1 exist in the priority bitmap.
        EXPECT_EQ(marked, 2);
        draw_scanline32(b, 2, 7, 4, run, nullptr, -1);  // wholly below the bitmap
        EXPECT_EQ(b.margin_sum(), 0u);
        EXPECT_EQ(prio.margin_sum(), 0u);
    }
    priority_bitmap = saved_priority;
}

TEST_F(BitmapOps, PdrawScanlineAppliesOnlyTheOrientationDifference)
{
    osd_bitmap *saved_priority = priority_bitmap;
    machine.set(ROT90, 16, &plain_board);
    Bitmap b(6, 8, 16), prio(6, 8, 8);
    priority_bitmap = prio;
    // Placed under the run's transparent middle pixel, to see whether that pixel's priority is
    // touched.
    prio.set(2, 1, 0x55);
    const uint16_t run[3] = {7, 0, 9};
    // Given in the machine's own orientation: stored (x, y), left to right.
    pdraw_scanline16(b, 1, 1, 3, run, nullptr, 0, ROT90, 0x23);
    EXPECT_EQ(b.at(1, 1), 7u);
    EXPECT_EQ(b.at(3, 1), 9u);
    EXPECT_EQ(prio.at(1, 1), 0x23u) << "stored, not OR-ed";
    EXPECT_EQ(prio.at(2, 1), 0x55u) << "a transparent pixel leaves its byte";
    // Given unrotated: the flags in which ROT0 differs from ROT90 are applied.
    Bitmap c(6, 8, 16);
    // ROT90 swaps the axes and then flips x. The run's first point (1, 1) goes to column 6 - 1 - 1
    // = 4 in row 1, and its third, (3, 1), to column 4 in row 3, so the run goes down a stored
    // column.
    pdraw_scanline8(c, 1, 1, 3, reinterpret_cast<const uint8_t *>("\x07\x00\x09"), nullptr, 0, ROT0, 0x23);
    EXPECT_EQ(c.at(4, 1), 7u);
    EXPECT_EQ(c.at(4, 3), 9u);
    priority_bitmap = saved_priority;
}

}  // namespace
