// Graphics decoding: bit order, element and row offsets, exchanged axes, raw
// sets, pen-usage masks, fraction layouts and the refusals of bad layouts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/gfxdecode.h"
#include "graphics/machine_scope.h"
#include "support/capture.h"

namespace {

// Pixel (x, y) of element n as the drawing code reads it.
unsigned pixel(const GfxSet *gfx, int n, int x, int y)
{
    // Both moduli are in bytes. Element n starts n * char_modulo bytes into gfxdata and row y lies
    // y * line_modulo bytes further, whether or not the pixels are packed.
    const uint8_t *row = gfx->gfxdata + size_t(n) * gfx->char_modulo + size_t(y) * gfx->line_modulo;
    // A packed row holds two pixels a byte, the even column in the low nibble: x = 3 reads byte 1
    // and shifts it right by 4.
    if (gfx->flags & GFX_PACKED)
        return (row[x >> 1] >> ((x & 1) * 4)) & 0x0f;
    return row[x];
}

// Owns a decoded set for one scope, so that it is freed even when a failed ASSERT leaves the test
// early. Copying is deleted because two owners would free the same set twice. A null set may be
// held too: freegfx() ignores it.
struct SetPtr {
    GfxSet *gfx;
    explicit SetPtr(GfxSet *g) : gfx(g) {}
    ~SetPtr() { freegfx(gfx); }
    SetPtr(const SetPtr &) = delete;
    SetPtr &operator=(const SetPtr &) = delete;
    GfxSet *operator->() const { return gfx; }
};

// A layout where each row of an element is `width` consecutive bits per plane,
// the planes one after another: the simplest planar arrangement.
GfxSetLayout planar_layout(int width, int height, int planes, uint32_t total)
{
    // Value initialisation leaves the offsets that the loops below don't fill at 0.
    GfxSetLayout gl{};
    gl.width = uint16_t(width);
    gl.height = uint16_t(height);
    gl.total = total;
    gl.planes = uint16_t(planes);
    // Offsets count bits, not bytes. With 8 x 8 elements the planes start at bits 0, 64, 128 and
    // 192.
    for (int p = 0; p < planes; p++)
        gl.planeoffset[p] = uint32_t(p * width * height);
    for (int x = 0; x < width; x++)
        gl.xoffset[x] = uint32_t(x);
    for (int y = 0; y < height; y++)
        gl.yoffset[y] = uint32_t(y * width);
    // The increment is narrowed to 16 bits, so planes * width * height has to stay below 65536 for
    // the layout to describe what was asked for.
    gl.charincrement = uint16_t(planes * width * height);
    return gl;
}

// Each test starts unrotated. One that needs another orientation calls machine.set() again before
// it decodes, since the orientation in force at that moment shapes the set.
class GfxDecode : public ::testing::Test {
protected:
    MachineScope machine;
    void SetUp() override { machine.set(ROT0); }
};

// ---- bit order -------------------------------------------------------------------

struct BitOrderCase {
    uint8_t byte;
    unsigned pen;
};

// Each case is one data byte and the pen expected from its top two bits; the lower six bits belong
// to no plane.
class PlaneBitOrder : public GfxDecode, public ::testing::WithParamInterface<BitOrderCase> {};

// The element is a single pixel with plane 0 at bit 0 and plane 1 at bit 1, bit 0 being the byte's
// 0x80. So 0x80 sets only plane 0 and gives pen 2, while 0x40 sets only plane 1 and gives pen 1.
TEST_P(PlaneBitOrder, PlaneZeroIsThePensTopBitAndBitsCountFromTheByteTop)
{
    const auto [byte, pen] = GetParam();
    GfxSetLayout gl{};
    gl.width = 1;
    gl.height = 1;
    gl.total = 1;
    gl.planes = 2;
    gl.planeoffset[1] = 1;
    gl.charincrement = 8;
    const uint8_t data[1] = {byte};
    SetPtr set(decodegfx(data, &gl));
    ASSERT_NE(set.gfx, nullptr);
    EXPECT_EQ(pixel(set.gfx, 0, 0, 0), pen);
    ASSERT_NE(set->pen_usage, nullptr);
    // The usage word has one bit per pen, so a lone pixel of pen 2 gives 4 and one of pen 0 gives
    // 1, not 0.
    EXPECT_EQ(set->pen_usage[0], 1u << pen);
}

// 0x3f and 0x20 set only bits outside both planes and must give pen 0. They would fail if the
// decoder counted bits from the low end or read past the second plane.
INSTANTIATE_TEST_SUITE_P(Bytes, PlaneBitOrder,
                         ::testing::Values(BitOrderCase{0x80, 2}, BitOrderCase{0x40, 1}, BitOrderCase{0xc0, 3},
                                           BitOrderCase{0x3f, 0}, BitOrderCase{0x20, 0}));

// ---- element, row and column offsets --------------------------------------------------

TEST_F(GfxDecode, ElementNStartsAtNTimesTheIncrement)
{
    const GfxSetLayout gl = planar_layout(8, 8, 1, 2);  // xoffset 0-7, yoffset 0, 8 .. 56, increment 64
    // The increment of 64 bits is 8 bytes, so bytes 0-7 are element 0, left blank, and bytes 8-15
    // are element 1.
    uint8_t data[16] = {};
    for (int y = 0; y < 8; y++)
        data[8 + y] = uint8_t(0x80 >> y);  // element 1: a diagonal
    SetPtr set(decodegfx(data, &gl));
    ASSERT_NE(set.gfx, nullptr);
    EXPECT_EQ(set->width, 8);
    EXPECT_EQ(set->height, 8);
    EXPECT_EQ(set->total_elements, 2u);
    EXPECT_EQ(set->color_granularity, 2u);
    // Decoded pixels take a byte each: a row is 8 bytes and an element 8 * 8 = 64. The flags are 0
    // because the set owns its data, unpacked and not marked as swapped.
    EXPECT_EQ(set->line_modulo, 8);
    EXPECT_EQ(set->char_modulo, 64);
    EXPECT_EQ(set->flags, 0u);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(pixel(set.gfx, 0, x, y), 0u);
            EXPECT_EQ(pixel(set.gfx, 1, x, y), x == y ? 1u : 0u) << x << "," << y;
        }
    // The blank element uses pen 0 alone, mask 1. The diagonal uses pens 0 and 1, mask 3.
    EXPECT_EQ(set->pen_usage[0], 0x1u);
    EXPECT_EQ(set->pen_usage[1], 0x3u);
}

TEST_F(GfxDecode, PenUsageHoldsExactlyThePensPresent)
{
    // Two pixels, pens 0 and 3.
    GfxSetLayout gl = planar_layout(2, 1, 2, 1);
    // 0x50 is 0101 0000: bits 0-1 are plane 0 and bits 2-3 plane 1. Pixel 0 has neither plane set,
    // pixel 1 has both and so is pen 3, which makes the mask 1 + 8 = 9.
    const uint8_t data[1] = {0x50};  // plane 0 bits 01, plane 1 bits 01
    SetPtr set(decodegfx(data, &gl));
    ASSERT_NE(set.gfx, nullptr);
    EXPECT_EQ(pixel(set.gfx, 0, 0, 0), 0u);
    EXPECT_EQ(pixel(set.gfx, 0, 1, 0), 3u);
    EXPECT_EQ(set->pen_usage[0], 0x9u);
}

// A usage entry is a 32-bit word with one bit per pen. Five planes make 32 pens and just fill it;
// six make 64, so such a set has a null pen_usage that its users must check for.
TEST_F(GfxDecode, PenUsageTableOnlyUpToThirtyTwoColours)
{
    struct Case {
        int planes;
        uint32_t granularity;
        bool table;
    };
    for (const Case c : {Case{5, 32, true}, Case{6, 64, false}, Case{8, 256, false}}) {
        const GfxSetLayout gl = planar_layout(2, 2, c.planes, 3);
        // The largest case needs 8 planes * 4 pixels * 3 elements = 96 bits, or 12 bytes, so 64
        // bytes cover all three.
        std::vector<uint8_t> data(64, 0xa5);
        SetPtr set(decodegfx(data.data(), &gl));
        ASSERT_NE(set.gfx, nullptr);
        EXPECT_EQ(set->color_granularity, c.granularity);
        EXPECT_EQ(set->pen_usage != nullptr, c.table) << c.planes << " planes";
    }
}

// Under an exchanged orientation the stored element is the layout's element
// transposed; the flips play no part in decoding.
TEST_F(GfxDecode, SwappedOrientationTransposesEveryElement)
{
    // An element is 16 * 8 * 2 = 256 bits, or 32 bytes, which is where the 3 * 32 bytes of data
    // come from. Unequal sides make a missed exchange show in the extents as well as in the
    // pixels.
    const GfxSetLayout gl = planar_layout(16, 8, 2, 3);
    std::vector<uint8_t> data(3 * 32);
    // A fixed seed gives the same data on every run, so a failure can be repeated.
    std::mt19937 rng(12);
    for (uint8_t &b : data)
        b = uint8_t(rng());

    machine.set(ROT0);
    SetPtr plain(decodegfx(data.data(), &gl));
    ASSERT_NE(plain.gfx, nullptr);
    ASSERT_EQ(plain->width, 16);
    ASSERT_EQ(plain->height, 8);

    // One plain exchange and two exchanges with a flip are held to the same expectation. A decoder
    // that applied the flip as well would fail on ROT90 and ROT270.
    for (int orientation : {int(ORIENTATION_SWAP_XY), int(ROT90), int(ROT270)}) {
        machine.set(orientation);
        SetPtr swapped(decodegfx(data.data(), &gl));
        ASSERT_NE(swapped.gfx, nullptr);
        EXPECT_EQ(swapped->width, 8);
        EXPECT_EQ(swapped->height, 16);
        EXPECT_EQ(swapped->line_modulo, 8);
        // GFX_SWAPXY stays clear because the decoded pixels themselves have been transposed. It is
        // raw sets, whose data can't be rearranged, that carry the flag.
        EXPECT_EQ(swapped->flags, 0u);
        for (int n = 0; n < 3; n++) {
            // Pixel (2, 9) of the swapped element must equal pixel (9, 2) of the plain one. The
            // loops run over the swapped extents, 8 wide and 16 high.
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 8; x++)
                    ASSERT_EQ(pixel(swapped.gfx, n, x, y), pixel(plain.gfx, n, y, x)) << n << ": " << x << "," << y;
            EXPECT_EQ(swapped->pen_usage[n], plain->pen_usage[n]);
        }
    }
}

// A board-style layout: planes in two halves of the region given as
// fractions, columns split across two blocks. Pens put into the region by
// walking the layout the other way round come back out of the decoder.
TEST_F(GfxDecode, FractionLayoutRoundTrip)
{
    // Each 16-bit row slot holds 8 pixels of two planes side by side, and the other two planes lie
    // at the same place in the other half of the region.
    GfxSetLayout board{};
    board.width = 16;
    board.height = 16;
    board.total = RGN_FRAC(1, 2);
    board.planes = 4;
    board.planeoffset[0] = RGN_FRAC(1, 2) + 8;
    board.planeoffset[1] = RGN_FRAC(1, 2);
    board.planeoffset[2] = 8;
    board.planeoffset[3] = 0;
    // Columns 8-15 lie 256 bits after columns 0-7, past all 16 rows of the first block: column 9
    // is at 1 + 256 = 257.
    for (int x = 0; x < 16; x++)
        board.xoffset[x] = uint32_t((x & 7) + (x >> 3) * 256);
    for (int y = 0; y < 16; y++)
        board.yoffset[y] = uint32_t(16 * y);
    board.charincrement = 512;

    constexpr uint32_t region_length = 0x800;  // 32 elements of 64 bytes in two halves
    GfxSetLayout gl = board;
    // Resolving rewrites the layout it is given. The region has 0x800 * 8 = 16384 bits, or 32
    // increments of 512, and half of them make 16 elements. Half of the bits is 0x2000, and the
    // addend of 8 puts plane 0 at 0x2008.
    ASSERT_EQ(gfxlayout_resolve(&gl, region_length, 0), 0);
    ASSERT_EQ(gl.total, 16u);
    ASSERT_EQ(gl.planeoffset[0], 0x2008u);

    std::vector<unsigned> pens(16 * 16 * 16);
    std::mt19937 rng(7);
    for (unsigned &p : pens)
        p = rng() % 16;
    // Fixing element 0 to two pens gives it a usage mask known in advance. Random pens could use
    // all 16 and hide a mask that has too many bits set.
    pens[0] = 0;  // element 0 holds only pens 0 and 9
    for (int i = 1; i < 256; i++)
        pens[i] = i % 3 ? 0 : 9;
    std::vector<uint8_t> region(region_length);
    // Writes the region bit by bit from the pens. Plane p carries pen bit 8 >> p, so plane 0 is
    // the top bit of the four.
    for (int n = 0; n < 16; n++)
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++)
                for (int p = 0; p < 4; p++)
                    if (pens[(n * 16 + y) * 16 + x] & (8 >> p)) {
                        // For plane 0 of element 1 at (9, 2) the sum is 512 + 8200 + 32 + 257 =
                        // 9001, which is byte 1125, bit 1, mask 0x40.
                        const uint32_t bit = n * gl.charincrement + gl.planeoffset[p] + gl.yoffset[y] + gl.xoffset[x];
                        region[bit / 8] |= uint8_t(0x80 >> (bit % 8));
                    }

    for (int orientation : {int(ROT0), int(ROT90)}) {
        machine.set(orientation);
        SetPtr set(decodegfx(region.data(), &gl));
        ASSERT_NE(set.gfx, nullptr);
        // The pens are kept in the layout's own axes, so under ROT90 the stored pixel is looked up
        // with x and y exchanged.
        const bool swap = orientation & ORIENTATION_SWAP_XY;
        for (int n = 0; n < 16; n++) {
            uint32_t usage = 0;
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 16; x++) {
                    const unsigned want = pens[(n * 16 + y) * 16 + x];
                    usage |= 1u << want;
                    ASSERT_EQ(swap ? pixel(set.gfx, n, y, x) : pixel(set.gfx, n, x, y), want)
                        << "element " << n << " at " << x << "," << y << " orientation " << orientation;
                }
            EXPECT_EQ(set->pen_usage[n], usage);
        }
        // Pens 0 and 9 give 1 + 0x200, whichever way the element was turned.
        EXPECT_EQ(set->pen_usage[0], 0x201u);
    }
}

// ---- raw sets ------------------------------------------------------------------------

GfxSetLayout raw_layout(int width, int height, int planes, uint32_t first, uint32_t row, uint32_t increment,
                        uint32_t total)
{
    // GFX_RAW in the first plane offset marks the data as ready to draw. The first column offset
    // then means the bit where the data starts and the first row offset the distance between rows
    // in bits; the remaining offsets stay 0.
    GfxSetLayout gl{};
    gl.width = uint16_t(width);
    gl.height = uint16_t(height);
    gl.total = total;
    gl.planes = uint16_t(planes);
    gl.planeoffset[0] = GFX_RAW;
    gl.xoffset[0] = first;
    gl.yoffset[0] = row;
    gl.charincrement = uint16_t(increment);
    return gl;
}

// A raw set points into the caller's region instead of holding a copy, so the region has to
// outlive the set.
TEST_F(GfxDecode, RawSetsBorrowTheRegion)
{
    struct Case {
        int size;
        uint32_t first, row, increment;
    };
    // The boards' 8 x 8, 16 x 16 and 32 x 32 layouts.
    for (const Case c : {Case{8, 32, 64, 512}, Case{16, 0, 64, 1024}, Case{32, 0, 128, 4096}}) {
        // The increments are in bits: 512 for the 8 x 8 layout is 64 bytes an element, and its
        // pixels fill the last four bytes of each 8-byte row slot, starting at byte 4.
        std::vector<uint8_t> region(4 * c.increment / 8 + 8);
        for (size_t i = 0; i < region.size(); i++)
            region[i] = uint8_t(i * 37 + 5);
        const std::vector<uint8_t> before = region;
        const GfxSetLayout gl = raw_layout(c.size, c.size, 4, c.first, c.row, c.increment, 4);
        // A plain pointer is used instead of SetPtr because the set has to be freed in mid-test,
        // before the region is compared with its copy.
        GfxSet *set = decodegfx(region.data(), &gl);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->flags, GFX_PACKED | GFX_DONTFREE_GFXDATA);
        EXPECT_EQ(set->line_modulo, int(c.row / 8));
        EXPECT_EQ(set->char_modulo, int(c.increment / 8));
        EXPECT_EQ(set->gfxdata, region.data() + c.first / 8);
        EXPECT_EQ(set->color_granularity, 16u);
        for (int n = 0; n < 4; n++) {
            // The expected mask is gathered through pixel(), so the usage table is checked against
            // the same addressing that reads the pixels.
            uint32_t usage = 0;
            for (int y = 0; y < c.size; y++)
                for (int x = 0; x < c.size; x++)
                    usage |= 1u << pixel(set, n, x, y);
            EXPECT_EQ(set->pen_usage[n], usage) << c.size << " element " << n;
        }
        freegfx(set);
        EXPECT_EQ(region, before) << "freeing a raw set leaves its region alone";
    }
}

TEST_F(GfxDecode, RawPackedPixelsTakeTheLowNibbleFirst)
{
    const GfxSetLayout gl = raw_layout(4, 1, 4, 0, 16, 16, 2);
    // Element 0 reads as pens 1, 2, 3, 4, mask 0x1e. Element 1, two bytes on, reads as 0, 15, 15,
    // 15, mask 0x8001.
    const uint8_t region[4] = {0x21, 0x43, 0xf0, 0xff};
    SetPtr set(decodegfx(region, &gl));
    ASSERT_NE(set.gfx, nullptr);
    EXPECT_EQ(pixel(set.gfx, 0, 0, 0), 1u);
    EXPECT_EQ(pixel(set.gfx, 0, 1, 0), 2u);
    EXPECT_EQ(pixel(set.gfx, 0, 3, 0), 4u);
    EXPECT_EQ(set->pen_usage[0], 0x1eu);
    EXPECT_EQ(set->pen_usage[1], 0x8001u);
}

TEST_F(GfxDecode, RawSetsWithMoreThanFourPlanesHoldABytePerPixel)
{
    // Five planes don't fit a nibble, so a row of two pixels takes 16 bits and GFX_PACKED must be
    // clear. Pen 31 tests the top bit of the usage word.
    const GfxSetLayout gl = raw_layout(2, 2, 5, 0, 16, 32, 1);
    const uint8_t region[4] = {3, 31, 0, 3};
    SetPtr set(decodegfx(region, &gl));
    ASSERT_NE(set.gfx, nullptr);
    EXPECT_EQ(set->flags, GFX_DONTFREE_GFXDATA);
    EXPECT_EQ(set->pen_usage[0], (1u << 0) | (1u << 3) | (1u << 31));
}

// The pen-usage walk covers the pixels of an element and nothing beyond: an
// odd packed width stops at the last pixel's low nibble, and a raw set under
// an exchanged orientation is walked in its data's own extents.
TEST_F(GfxDecode, RawPenUsageCoversExactlyTheElement)
{
    {
        const GfxSetLayout gl = raw_layout(3, 1, 4, 0, 16, 16, 1);
        // The three pixels are pens 1, 2 and 3, mask 0xe. Counting the spare nibble would add pen
        // 15 and give 0x800e.
        const uint8_t region[2] = {0x21, 0xf3};  // high nibble of byte 1 is no pixel
        SetPtr set(decodegfx(region, &gl));
        ASSERT_NE(set.gfx, nullptr);
        EXPECT_EQ(set->pen_usage[0], 0xeu);
    }
    {
        // 4 x 2 elements of two bytes a row; element 1 is all pen 15.
        const GfxSetLayout gl = raw_layout(4, 2, 4, 0, 16, 32, 2);
        // Element 0 holds pens 0-3 over 4-7, mask 0xff. Walked as 2 wide and 4 high with its
        // 2-byte rows, it would take in pens 0, 1, 4, 5 and then element 1's pen 15, giving
        // 0x8033.
        const uint8_t region[8] = {0x10, 0x32, 0x54, 0x76, 0xff, 0xff, 0xff, 0xff};
        for (int orientation : {int(ROT0), int(ROT90)}) {
            machine.set(orientation);
            SetPtr set(decodegfx(region, &gl));
            ASSERT_NE(set.gfx, nullptr);
            // The data stay as they lie in the region, so the exchange is recorded in the flag
            // while width and height are given already exchanged.
            EXPECT_EQ(set->flags & GFX_SWAPXY, orientation == ROT90 ? GFX_SWAPXY : 0u);
            EXPECT_EQ(set->width, orientation == ROT90 ? 2 : 4);
            EXPECT_EQ(set->pen_usage[0], 0xffu) << "orientation " << orientation;
            EXPECT_EQ(set->pen_usage[1], 0x8000u) << "orientation " << orientation;
        }
    }
}

// ---- decoding into sets a caller has flagged ----------------------------------------------

TEST_F(GfxDecode, DecodeCharIntoAPackedSet)
{
    const GfxSetLayout gl = planar_layout(4, 2, 2, 1);
    // Plane 0 rows 1000 / 0001, plane 1 rows 1100 / 0011: pens 3 1 0 0 / 0 0 1 3.
    const uint8_t data[2] = {0x81, 0xc3};
    // The filler shows that both nibbles of each byte are overwritten; merging new pixels into the
    // old contents would leave bits of 0xe behind.
    uint8_t pixels[4] = {0xee, 0xee, 0xee, 0xee};
    uint32_t usage[1] = {};
    // The set is built by hand around arrays on the stack, so it must not be passed to freegfx().
    GfxSet set{};
    set.width = 4;
    set.height = 2;
    set.total_elements = 1;
    set.color_granularity = 4;
    set.pen_usage = usage;
    set.gfxdata = pixels;
    set.line_modulo = 2;
    set.char_modulo = 4;
    set.flags = GFX_PACKED;
    decodechar(&set, 0, data, &gl);
    // The first pixel, pen 3, goes into the low nibble and the second, pen 1, into the high one.
    // The last byte holds pens 1 and 3 the same way, hence 0x31.
    EXPECT_EQ(pixels[0], 0x13);
    EXPECT_EQ(pixels[1], 0x00);
    EXPECT_EQ(pixels[2], 0x00);
    EXPECT_EQ(pixels[3], 0x31);
    EXPECT_EQ(usage[0], 0xbu);
}

TEST_F(GfxDecode, DecodeCharIntoASwappedSetKeepsTheLayoutsOrientation)
{
    machine.set(ROT90);
    const GfxSetLayout gl = planar_layout(4, 2, 1, 1);
    const uint8_t data[1] = {0x9c};  // rows 1001 / 1100
    uint8_t pixels[8];
    GfxSet set{};
    // line_modulo is 4 although width is 2: the moduli describe the data as stored, the extents
    // describe the element as drawn. pen_usage stays null here, so decoding has to manage without
    // a table.
    set.width = 2;  // exchanged extents, data kept as the layout has it
    set.height = 4;
    set.total_elements = 1;
    set.color_granularity = 2;
    set.gfxdata = pixels;
    set.line_modulo = 4;
    set.char_modulo = 8;
    set.flags = GFX_SWAPXY;
    decodechar(&set, 0, data, &gl);
    const uint8_t want[8] = {1, 0, 0, 1, 1, 1, 0, 0};
    EXPECT_EQ(std::memcmp(pixels, want, 8), 0);
}

// ---- fractions of the region -------------------------------------------------------------

TEST(RgnFrac, EncodingAndResolution)
{
    EXPECT_EQ(RGN_FRAC(1, 1), 0x88800000u);
    ErrorLogCapture log;

    // The boards' raw 8 x 8 layout: as many elements as the region holds.
    GfxSetLayout whole = raw_layout(8, 8, 4, 32, 64, 512, RGN_FRAC(1, 1));
    // 0x200000 bytes are 16777216 bits, which hold 32768 elements of 512 bits.
    ASSERT_EQ(gfxlayout_resolve(&whole, 0x200000, 0), 0) << log.text();
    EXPECT_EQ(whole.total, 32768u);
    EXPECT_EQ(whole.planeoffset[0], GFX_RAW) << "not a fraction: kept as it is";

    // A quarter of the 32768 elements is 8192. Offsets are fractions of the region's 0x1000000
    // bits: a half plus 8 gives 0x800008 and three quarters 0xc00000. Plane 3 holds a plain offset
    // and stays at 192.
    GfxSetLayout gl = planar_layout(8, 8, 4, RGN_FRAC(1, 4));
    gl.charincrement = 512;
    gl.planeoffset[0] = RGN_FRAC(1, 2) + 8;
    gl.planeoffset[1] = RGN_FRAC(3, 4);
    gl.planeoffset[2] = RGN_FRAC(0, 1) + 16;
    ASSERT_EQ(gfxlayout_resolve(&gl, 0x200000, 0), 0) << log.text();
    EXPECT_EQ(gl.total, 8192u);
    EXPECT_EQ(gl.planeoffset[0], 0x800008u);
    EXPECT_EQ(gl.planeoffset[1], 0xc00000u);
    EXPECT_EQ(gl.planeoffset[2], 16u);
    EXPECT_EQ(gl.planeoffset[3], 3u * 64);
    EXPECT_EQ(gl.xoffset[7], 7u);

    // A count ignores its addend and takes whole elements; the start of the
    // set is not subtracted from the region.
    GfxSetLayout third = planar_layout(8, 8, 1, RGN_FRAC(1, 3) + 5);
    ASSERT_EQ(gfxlayout_resolve(&third, 0x1000, 0x10), 0) << log.text();
    EXPECT_EQ(third.total, 512u / 3);
    EXPECT_TRUE(log.text().empty());
}

struct RefusalCase {
    const char *what;
    uint32_t total;
    uint32_t plane0;
    uint16_t increment;
    uint32_t region_length;
    uint32_t start;
};

// Each case spoils one aspect of a layout of 8 x 8 elements with four planes, 256 bits or 32 bytes
// each; region length and start are in bytes.
class LayoutRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LayoutRefusal, IsLoggedAndReported)
{
    const RefusalCase c = GetParam();
    GfxSetLayout gl = planar_layout(8, 8, 4, c.total);
    gl.planeoffset[0] = c.plane0;
    gl.charincrement = c.increment;
    ErrorLogCapture log;
    EXPECT_NE(gfxlayout_resolve(&gl, c.region_length, c.start), 0) << c.what;
    EXPECT_NE(log.text().find("Error: gfxlayout_resolve()"), std::string::npos) << c.what << ": " << log.text();
}

// The limits are met closely where it matters: 4097 elements of 32 bytes need 131104 bytes against
// a region of 131072, and 16 elements need 512 bytes where a start of 0x101 leaves 255.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutRefusal,
    ::testing::Values(RefusalCase{"count with denominator 0", RGN_FRAC(1, 0), 0, 256, 0x1000, 0},
                      RefusalCase{"count with increment 0", RGN_FRAC(1, 1), 0, 0, 0x1000, 0},
                      RefusalCase{"offset with denominator 0", 4, RGN_FRAC(1, 0), 256, 0x1000, 0},
                      RefusalCase{"offset beyond 32 bits", 4, RGN_FRAC(15, 1), 256, 0x40000000, 0},
                      RefusalCase{"region smaller than an element", RGN_FRAC(1, 1), 0, 256, 16, 0},
                      RefusalCase{"elements beyond the region", 4097, 0, 256, 0x20000, 0},
                      RefusalCase{"elements beyond the region from the start", 16, 0, 256, 0x200, 0x101},
                      RefusalCase{"start beyond the region", 1, 0, 256, 0x100, 0x200},
                      RefusalCase{"plane offset beyond the region", 1, 0x10000, 256, 0x200, 0}));

TEST(LayoutFits, ExactlyTheRegion)
{
    ErrorLogCapture log;
    GfxSetLayout gl = planar_layout(8, 8, 4, 16);  // 16 elements of 32 bytes
    EXPECT_EQ(gfxlayout_resolve(&gl, 0x200, 0), 0);
    // Starting at 0x20, 15 elements of 32 bytes end at 512, exactly the region's length. The raw
    // layout fills the same 512 bytes with four elements of 128, so a fifth is refused.
    GfxSetLayout from = planar_layout(8, 8, 4, 15);
    EXPECT_EQ(gfxlayout_resolve(&from, 0x200, 0x20), 0);
    GfxSetLayout raw = raw_layout(16, 16, 4, 0, 64, 1024, 4);
    EXPECT_EQ(gfxlayout_resolve(&raw, 512, 0), 0);
    raw.total = 5;
    EXPECT_NE(gfxlayout_resolve(&raw, 512, 0), 0);
}

// ---- refusals and freeing -----------------------------------------------------------------

TEST_F(GfxDecode, UnusableGeometryIsRefusedWithAMessage)
{
    struct Case {
        const char *what;
        int width, height, planes;
        uint32_t total;
    };
    constexpr Case cases[] = {
        {"no elements", 8, 8, 4, 0},   {"zero width", 0, 8, 4, 1}, {"too high", 8, 65, 4, 1},
        {"no planes", 8, 8, 0, 1},     {"nine planes", 8, 8, 9, 1},
    };
    const uint8_t data[64] = {};
    for (const Case &c : cases) {
        // Builds a valid layout first and spoils its numbers afterwards, so that 65 rows or nine
        // planes never index the offset arrays that planar_layout() fills.
        GfxSetLayout gl = planar_layout(8, 8, 1, 1);
        gl.width = uint16_t(c.width);
        gl.height = uint16_t(c.height);
        gl.planes = uint16_t(c.planes);
        gl.total = c.total;
        // A new capture for each case keeps one case's message from satisfying the next.
        ErrorLogCapture log;
        EXPECT_EQ(decodegfx(data, &gl), nullptr) << c.what;
        EXPECT_NE(log.text().find("Error: decodegfx()"), std::string::npos) << c.what;
    }
    ErrorLogCapture log;
    GfxSetLayout none = planar_layout(8, 8, 4, 0);
    decodegfx(data, &none);
    EXPECT_EQ(log.text(), "Error: decodegfx() layout has 0 elements\n");
}

// SetPtr relies on this whenever a decode is refused, because its destructor passes the null set
// on.
TEST(FreeGfx, NullIsIgnoredSilently)
{
    ErrorLogCapture log;
    UiMessageRecorder messages;
    freegfx(nullptr);
    EXPECT_EQ(log.text(), "");
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
