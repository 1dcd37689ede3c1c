// Graphics decoding: layouts resolved against their region, elements gathered
// bit by bit into one pen per byte, raw sets borrowed in place, pen-usage masks.
#include "graphics/gfxdecode.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/errorlog.h"

namespace {

// Turns the bit layout of graphics data in a memory region into a drawable set. gfxlayout_resolve
// runs first on a writable layout: it replaces fractions with plain numbers and checks that the
// elements end inside the region. decodegfx relies on that, since it has no region length to check
// against. Ordinary elements go through decodechar, which finishes with calc_penusage; raw sets
// skip decodechar and only have their masks computed. The set's flags decide how both functions
// read a row, and tell freegfx whether the pixels are its own.
bool is_raw_layout(const GfxSetLayout *gl) { return gl->planeoffset[0] == GFX_RAW; }

// What makes a layout undrawable whatever its data: null when it is usable.
const char *layout_geometry_error(const GfxSetLayout *gl)
{
    // The upper limit matches the 64 entries of xoffset and yoffset. layout_extent scans those
    // arrays and subtracts 1 from height and total, so this check has to pass before it runs.
    if (gl->width < 1 || gl->width > MAX_GFX_SIZE || gl->height < 1 || gl->height > MAX_GFX_SIZE)
        return "element size out of range";
    if (gl->planes < 1 || gl->planes > MAX_GFX_PLANES)
        return "plane count out of range";
    // Every draw takes the element code modulo the count.
    if (gl->total == 0)
        return "layout has 0 elements";
    return nullptr;
}

// A resolved fraction, or false when it cannot be resolved into 32 bits.
bool resolve_value(uint32_t &value, uint64_t region_bits)
{
    if (!is_rgn_frac(value))
        return true;
    const uint32_t den = rgn_frac_den(value);
    if (den == 0)
        return false;
    // With a region of 0x1000 bytes, or 32768 bits, RGN_FRAC(1, 2) + 8 gives 16384 + 8 = 16392.
    // The product is formed in 64 bits, so it cannot wrap before the range test.
    const uint64_t resolved = rgn_frac_num(value) * region_bits / den + rgn_frac_addend(value);
    if (resolved > 0xffffffffu)
        return false;
    value = uint32_t(resolved);
    return true;
}

// Bytes that the layout's elements 0 .. total - 1 read from the data start.
uint64_t layout_extent(const GfxSetLayout *gl)
{
    const uint64_t last = gl->total - 1;
    if (is_raw_layout(gl)) {
        const uint64_t row_bytes = gl->planes <= 4 ? (gl->width + 1u) / 2 : gl->width;
        // The last row counts only its own pixel bytes, not a full row distance, so a set may end
        // flush with the region.
        return gl->xoffset[0] / 8 + last * (gl->charincrement / 8) + (gl->height - 1u) * uint64_t(gl->yoffset[0] / 8) +
               row_bytes;
    }
    const uint32_t plane = *std::max_element(gl->planeoffset, gl->planeoffset + gl->planes);
    const uint32_t column = *std::max_element(gl->xoffset, gl->xoffset + gl->width);
    const uint32_t row = *std::max_element(gl->yoffset, gl->yoffset + gl->height);
    // Each plane, column and row combination occurs, so the largest offsets add up to the last bit
    // read. Two elements 256 bits apart with maxima 3, 28 and 224 give bit 511, hence 64 bytes.
    const uint64_t last_bit = last * gl->charincrement + plane + column + row;
    return last_bit / 8 + 1;
}

// Rows and pixels per row of an element's data: a GFX_SWAPXY set keeps the
// layout's orientation, one stored row per destination column.
int data_rows(const GfxSet *gfx) { return gfx->flags & GFX_SWAPXY ? gfx->width : gfx->height; }
int data_columns(const GfxSet *gfx) { return gfx->flags & GFX_SWAPXY ? gfx->height : gfx->width; }

// The pens of one byte of a packed set, both nibbles.
constexpr std::array<uint32_t, 256> packed_pen_usage = [] {
    std::array<uint32_t, 256> table{};
    // Byte 0x30 holds pens 0 and 3, so its entry is 0x9.
    for (int b = 0; b < 256; b++)
        table[b] = (1u << (b & 0x0f)) | (1u << (b >> 4));
    return table;
}();

}  // namespace

int gfxlayout_resolve(GfxSetLayout *layout, uint32_t region_length, uint32_t start)
{
    const uint64_t bits = uint64_t(region_length) * 8;

    // The whole elements that fit are counted first and then scaled: 0x8000 bytes at 64 bits an
    // element hold 4096, and a half of that is 2048.
    if (is_rgn_frac(layout->total)) {
        const uint32_t den = rgn_frac_den(layout->total);
        if (den == 0 || layout->charincrement == 0) {
            errorlog_write("Error: gfxlayout_resolve() cannot count elements of %s\n",
                           den == 0 ? "a fraction with denominator 0" : "a layout with element increment 0");
            return 1;
        }
        // The addend of a count is not used.
        const uint64_t total = bits / layout->charincrement * rgn_frac_num(layout->total) / den;
        if (total > 0xffffffffu) {
            errorlog_write("Error: gfxlayout_resolve() element count out of range\n");
            return 1;
        }
        layout->total = uint32_t(total);
    }
    bool ok = true;
    // The loops cover whole arrays, so a bad fraction fails the layout even in an entry past its
    // planes, width or height. GFX_RAW has bit 31 clear and passes through unchanged.
    for (uint32_t &v : layout->planeoffset)
        ok &= resolve_value(v, bits);
    for (uint32_t &v : layout->xoffset)
        ok &= resolve_value(v, bits);
    for (uint32_t &v : layout->yoffset)
        ok &= resolve_value(v, bits);
    if (!ok) {
        errorlog_write("Error: gfxlayout_resolve() offset fraction out of range\n");
        return 1;
    }

    // This waits until total is a plain count: a fraction of a region too small for one element
    // has become 0 by now and is refused here.
    if (const char *why = layout_geometry_error(layout)) {
        errorlog_write("Error: gfxlayout_resolve() %s\n", why);
        return 1;
    }
    // The comparison keeps the subtraction from wrapping when start lies past the end, as a
    // negative start converted to unsigned normally does.
    const uint64_t available = start <= region_length ? region_length - start : 0;
    const uint64_t needed = layout_extent(layout);
    if (start > region_length || needed > available) {
        errorlog_write("Error: gfxlayout_resolve() elements need 0x%llx bytes, the region holds 0x%llx\n",
                       static_cast<unsigned long long>(needed), static_cast<unsigned long long>(available));
        return 1;
    }
    return 0;
}

GfxSet *decodegfx(const uint8_t *src, const GfxSetLayout *gl)
{
    if (const char *why = layout_geometry_error(gl)) {
        errorlog_write("Error: decodegfx() %s\n", why);
        return nullptr;
    }
    auto *gfx = static_cast<GfxSet *>(std::calloc(1, sizeof(GfxSet)));
    if (!gfx)
        return nullptr;

    const bool swapxy = Machine->orientation & ORIENTATION_SWAP_XY;
    gfx->width = swapxy ? gl->height : gl->width;
    gfx->height = swapxy ? gl->width : gl->height;
    gfx->total_elements = gl->total;
    gfx->color_granularity = 1u << gl->planes;

    // Without masks the drawing interface simply draws every element.
    if (gfx->color_granularity <= 32)
        gfx->pen_usage = static_cast<uint32_t *>(std::calloc(gfx->total_elements, sizeof(uint32_t)));

    if (is_raw_layout(gl)) {
        if (gl->planes <= 4)
            gfx->flags |= GFX_PACKED;
        if (swapxy)
            gfx->flags |= GFX_SWAPXY;
        // Raw distances are given in bits and kept in bytes, so any remainder below 8 bits is
        // dropped.
        gfx->line_modulo = int32_t(gl->yoffset[0] / 8);
        gfx->char_modulo = gl->charincrement / 8;
        gfx->gfxdata = const_cast<uint8_t *>(src) + gl->xoffset[0] / 8;
        gfx->flags |= GFX_DONTFREE_GFXDATA;
        for (uint32_t n = 0; n < gfx->total_elements; n++)
            calc_penusage(gfx, int(n));
        return gfx;
    }

    gfx->line_modulo = gfx->width;
    gfx->char_modulo = gfx->width * gfx->height;
    // The memory is left uninitialised because decodechar clears each element before filling it.
    gfx->gfxdata = static_cast<uint8_t *>(std::malloc(size_t(gfx->char_modulo) * gfx->total_elements));
    if (!gfx->gfxdata) {
        std::free(gfx->pen_usage);
        std::free(gfx);
        return nullptr;
    }
    for (uint32_t n = 0; n < gfx->total_elements; n++)
        decodechar(gfx, int(n), src, gl);
    return gfx;
}

void decodechar(GfxSet *gfx, int num, const uint8_t *src, const GfxSetLayout *gl)
{
    // The stored element is the layout's element transposed under a swapped
    // orientation; a GFX_SWAPXY set is kept untransposed.
    const uint32_t *xoffs = gl->xoffset;
    const uint32_t *yoffs = gl->yoffset;
    // Under a swap, stored column x reads yoffset[x] and stored row y reads xoffset[y]. When the
    // flag is set too, the second exchange undoes the first.
    if (Machine->orientation & ORIENTATION_SWAP_XY)
        std::swap(xoffs, yoffs);
    if (gfx->flags & GFX_SWAPXY)
        std::swap(xoffs, yoffs);

    uint8_t *element = gfx->gfxdata + size_t(num) * gfx->char_modulo;
    // Pixels are built by OR alone, so old contents would leak into a repeated decode.
    std::memset(element, 0, size_t(gfx->char_modulo));

    const bool packed = gfx->flags & GFX_PACKED;
    const int rows = data_rows(gfx);
    const int columns = data_columns(gfx);
    const uint64_t element_bit = uint64_t(uint32_t(num)) * gl->charincrement;
    for (int p = 0; p < gl->planes; p++) {
        // With 4 planes the values run 8, 4, 2, 1.
        const uint8_t plane_value = uint8_t(1u << (gl->planes - 1 - p));
        for (int y = 0; y < rows; y++) {
            uint8_t *row = element + size_t(y) * gfx->line_modulo;
            const uint64_t row_bit = element_bit + gl->planeoffset[p] + yoffs[y];
            for (int x = 0; x < columns; x++) {
                // Bit 13 is tested in byte 1 with mask 0x04.
                const uint64_t bit = row_bit + xoffs[x];
                if (!(src[bit >> 3] & (0x80 >> (bit & 7))))
                    continue;
                // Pixel 3 of a packed row lands in the high nibble of byte 1.
                if (packed)
                    row[x >> 1] |= uint8_t(plane_value << ((x & 1) * 4));
                else
                    row[x] |= plane_value;
            }
        }
    }
    calc_penusage(gfx, num);
}

void calc_penusage(GfxSet *gfx, int num)
{
    if (!gfx->pen_usage)
        return;
    const uint8_t *element = gfx->gfxdata + size_t(num) * gfx->char_modulo;
    const int rows = data_rows(gfx);
    const int columns = data_columns(gfx);
    uint32_t usage = 0;
    if (gfx->flags & GFX_PACKED) {
        // Whole bytes through the table; an odd last pixel is a low nibble alone.
        for (int y = 0; y < rows; y++) {
            const uint8_t *row = element + size_t(y) * gfx->line_modulo;
            for (int k = 0; k < columns / 2; k++)
                usage |= packed_pen_usage[row[k]];
            if (columns & 1)
                usage |= 1u << (row[columns / 2] & 0x0f);
        }
    } else {
        // The mask of 31 keeps the shift within 32 bits; a larger byte counts as the pen of its
        // low five bits.
        for (int y = 0; y < rows; y++) {
            const uint8_t *row = element + size_t(y) * gfx->line_modulo;
            for (int x = 0; x < columns; x++)
                usage |= 1u << (row[x] & 31);
        }
    }
    gfx->pen_usage[num] = usage;
}

void freegfx(GfxSet *gfx)
{
    if (!gfx)
        return;
    std::free(gfx->pen_usage);
    // Borrowed pixels belong to the memory region. The flag must be read before the record itself
    // is freed.
    if (!(gfx->flags & GFX_DONTFREE_GFXDATA))
        std::free(gfx->gfxdata);
    std::free(gfx);
}
