// The Neo-Geo sprites: 384 vertical strips of 16 x 16 tiles, each strip
// shrinkable and chainable to the one before it, decoded from the sprite ROM
// on first use and drawn through the zoom tables; then the fix layer on top.
// The tiles' places are kept between renders, so that a raster board's band
// of one line visits only the tiles on it; rows are drawn sixteen pixels at
// a time where the processor has byte shuffles, and there the strips are
// drawn from the front back, each pixel written once.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#define NEOGEO_SSSE3 1
#endif

#include "core/driver.h"
#include "core/memory/memregion.h"
#include "core/palette.h"
#include "graphics/drawgfx.h"
#include "graphics/gfxdecode.h"
#include "machine/neogeo.h"
#include "osd/osdepend.h"
#include "video/neogeo.h"

namespace {

constexpr uint8_t zoom_row(const char *bits, int k) { return uint8_t(bits[k] - '0'); }

}  // namespace

// clang-format off
#define NEOGEO_ZOOM_ROW(s) { zoom_row(s, 0), zoom_row(s, 1), zoom_row(s, 2), zoom_row(s, 3), \
                             zoom_row(s, 4), zoom_row(s, 5), zoom_row(s, 6), zoom_row(s, 7), \
                             zoom_row(s, 8), zoom_row(s, 9), zoom_row(s, 10), zoom_row(s, 11), \
                             zoom_row(s, 12), zoom_row(s, 13), zoom_row(s, 14), zoom_row(s, 15) }
constexpr uint8_t neogeo_zoomx_table[16][16] = {
    NEOGEO_ZOOM_ROW("0000000010000000"),  //  0
    NEOGEO_ZOOM_ROW("0000100010000000"),  //  1
    NEOGEO_ZOOM_ROW("0000100010001000"),  //  2
    NEOGEO_ZOOM_ROW("0010100010001000"),  //  3
    NEOGEO_ZOOM_ROW("0010100010001010"),  //  4
    NEOGEO_ZOOM_ROW("0010101010001010"),  //  5
    NEOGEO_ZOOM_ROW("0010101010101010"),  //  6
    NEOGEO_ZOOM_ROW("1010101010101010"),  //  7
    NEOGEO_ZOOM_ROW("1010101011101010"),  //  8
    NEOGEO_ZOOM_ROW("1011101011101010"),  //  9
    NEOGEO_ZOOM_ROW("1011101011101011"),  // 10
    NEOGEO_ZOOM_ROW("1011101111101011"),  // 11
    NEOGEO_ZOOM_ROW("1011101111101111"),  // 12
    NEOGEO_ZOOM_ROW("1111101111101111"),  // 13
    NEOGEO_ZOOM_ROW("1111101111111111"),  // 14
    NEOGEO_ZOOM_ROW("1111111111111111"),  // 15
};
#undef NEOGEO_ZOOM_ROW
// clang-format on

bool neogeo_sprites_shuffle_supported()
{
#if NEOGEO_SSSE3
    __builtin_cpu_init();  // may run before the runtime's own start-up code
    return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
#else
    return false;
#endif
}

bool neogeo_sprites_shuffle = neogeo_sprites_shuffle_supported();

namespace {

struct SpriteLayout;

struct SpriteTiles {
    uint8_t *base;               // REGION_GFX2, decoded tiles in place
    uint32_t count;
    bool count_pow2;             // the count is a power of two: the modulo is a mask
    bool ext16, ext17, ext18;    // tile-number bits 16, 17, 18 in use
    uint32_t *pen_usage;         // calloc'd; owned by set 2 when it exists
    bool owns_pen_usage;
    // The sprites' places as the last render left them: the zoom row and the
    // shrunk-tile rows a single tile is drawn with follow from them.
    const SpriteLayout *last_layout;
};
SpriteTiles tiles;

// A tile row as 16 pens in one word: pixel n in bits 63 - 4n down to 60 - 4n.
constexpr uint64_t NIBBLE_LOW = 0x1111111111111111ull, NIBBLE_HIGH = 0x8888888888888888ull;
inline bool has_pen0(uint64_t w) { return ((w - NIBBLE_LOW) & ~w & NIBBLE_HIGH) != 0; }

// The pixels in reverse order (flip x: the right half first, each reversed).
inline uint64_t reverse_pens(uint64_t w)
{
    w = __builtin_bswap64(w);
    return ((w & 0xf0f0f0f0f0f0f0f0ull) >> 4) | ((w & 0x0f0f0f0f0f0f0f0full) << 4);
}

// Per horizontal shrink z, the shifts of the z + 1 pixels it keeps, packed to the left.
struct ZoomShifts {
    uint8_t shift[16][16];
    constexpr ZoomShifts() : shift{}
    {
        for (int z = 0; z < 16; z++) {
            int n = 0;
            for (int k = 0; k < 16; k++)
                if (neogeo_zoomx_table[z][k])
                    shift[z][n++] = uint8_t(60 - 4 * k);
        }
    }
};
constexpr ZoomShifts zoom_shifts;

// One output row of a tile: the row's pens in display order, drawn through
// the colour's pens at dst, width pixels (16: all of them, else those the
// zoom row keeps). Pen 0 is transparent; a row without it is copied whole.
template <class T>
inline void draw_pens(T *dst, uint64_t w, const pen_t *pens, int width)
{
    if (width == 16) {
        if (!has_pen0(w)) {
            for (int n = 0; n < 16; n++)
                dst[n] = T(pens[(w >> (60 - 4 * n)) & 15]);
        } else {
            // A select, not a branch: pen 0 falls anywhere in a row.
            for (int n = 0; n < 16; n++) {
                const unsigned p = unsigned(w >> (60 - 4 * n)) & 15;
                const T v = T(pens[p]);
                dst[n] = p ? v : dst[n];
            }
        }
        return;
    }
    const uint8_t *shift = zoom_shifts.shift[width - 1];
    for (int n = 0; n < width; n++) {
        const unsigned p = unsigned(w >> shift[n]) & 15;
        const T v = T(pens[p]);
        dst[n] = p ? v : dst[n];
    }
}

// A decoded row as stored (left half, then right half); 0 when it has no pen.
inline uint64_t line_pixels(const uint8_t *pixels)
{
    uint32_t half[2];
    std::memcpy(half, pixels, sizeof half);
    return (uint64_t(half[0]) << 32) | half[1];
}

// Source row `row` of a decoded tile in display order; 0 when it has no pen.
inline uint64_t tile_row(const uint8_t *tile, int row, bool flipx)
{
    const uint64_t w = line_pixels(tile + 8 * row);
    return flipx ? reverse_pens(w) : w;
}

// The source rows of a tile's output rows: nibble k holds the row of output row k.
constexpr uint64_t FULL_ROWS = 0xfedcba9876543210ull;
inline int source_row(uint64_t rows, int k) { return int(rows >> (4 * k)) & 15; }

// ---- drawn from the front back ----
// The frame's sprites are drawn from the front (the last strip, its last
// tile) back, and a pixel is written only where no strip in front has set
// one: a pixel under many strips is written once, and a row that the strips
// in front already cover is passed over before its tile row is read. The
// picture is the one drawn back to front, each strip over the ones before.

// Per line of the clip, which pixels a strip in front has set: 0xff for set.
class Coverage {
public:
    // Strips start at x -15 to 319 and write sixteen pixels.
    static constexpr int LEFT = 16, WIDTH = 320 + 2 * 16;

    // Clears the clip's lines; the columns outside the clip, and those left
    // of the bitmap, count as set, so that no strip writes there.
    void start(const rectangle &clip)
    {
        first_ = clip.min_y;
        const int lines = clip.max_y - clip.min_y + 1;
        const size_t size = size_t(lines) * WIDTH;
        if (bytes_.size() < size)
            bytes_.resize(size);
        const int from = std::clamp(clip.min_x + LEFT, LEFT, WIDTH), to = std::clamp(clip.max_x + 1 + LEFT, from, WIDTH);
        if (to - from != columns_ || from != from_) {
            from_ = from;
            columns_ = to - from;
            std::memset(clear_, 0xff, sizeof clear_);
            std::memset(clear_ + from, 0, size_t(to - from));
        }
        for (int i = 0; i < lines; i++)
            std::memcpy(bytes_.data() + size_t(i) * WIDTH, clear_, WIDTH);
    }
    uint8_t *line(int y) { return bytes_.data() + size_t(y - first_) * WIDTH + LEFT; }
    // The pixels of a line the strips may set.
    int columns() const { return columns_; }

private:
    std::vector<uint8_t> bytes_;
    uint8_t clear_[WIDTH];  // a line as the clip's columns start it
    int first_ = 0, from_ = -1, columns_ = -1;
};
Coverage coverage;

#ifndef NEOGEO_SSSE3
#define NEOGEO_SIMD
template <class T>
void draw_tile_behind(osd_bitmap *, const uint8_t *, const pen_t *, bool, bool, int, int, int, uint64_t, int, int)
{
}
#else
// The same rows sixteen pixels at a time where the processor has byte
// shuffles: the row's pens become sixteen byte indices, the colour's pens
// are looked up a byte plane at a time, and pen 0 keeps what lies beneath.
// Narrow rows shuffle the kept columns to the left and leave the rest as
// pen 0; the sixteen pixels written stay within the bitmap's guard margin.
#define NEOGEO_SIMD __attribute__((target("ssse3,popcnt")))

// Per flip x and width, the shuffle from the row's pixels to the drawn ones.
struct RowShuffles {
    uint8_t lane[2][17][16];
    constexpr RowShuffles() : lane{}
    {
        for (int flip = 0; flip < 2; flip++)
            for (int width = 1; width <= 16; width++)
                for (int n = 0; n < 16; n++) {
                    const int k = width == 16 ? n : n < width ? (60 - zoom_shifts.shift[width - 1][n]) / 4 : -1;
                    lane[flip][width][n] = k < 0 ? 0x80 : uint8_t(flip ? 15 - k : k);
                }
    }
};
constexpr RowShuffles row_shuffles;

// Byte plane b of the colour's sixteen pens in plane[b] (the low two for a 16-bit screen).
template <class T>
NEOGEO_SIMD inline void pen_planes(const pen_t *pens, __m128i plane[4])
{
    const __m128i gather = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    __m128i q[4];
    for (int i = 0; i < 4; i++)
        q[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pens + 4 * i)), gather);
    const __m128i t0 = _mm_unpacklo_epi32(q[0], q[1]), t1 = _mm_unpacklo_epi32(q[2], q[3]);
    plane[0] = _mm_unpacklo_epi64(t0, t1);
    plane[1] = _mm_unpackhi_epi64(t0, t1);
    if constexpr (sizeof(T) == 4) {
        const __m128i t2 = _mm_unpackhi_epi32(q[0], q[1]), t3 = _mm_unpackhi_epi32(q[2], q[3]);
        plane[2] = _mm_unpacklo_epi64(t2, t3);
        plane[3] = _mm_unpackhi_epi64(t2, t3);
    }
}

NEOGEO_SIMD inline __m128i blend(__m128i pixels, __m128i keep, const void *dst)
{
    const __m128i under = _mm_loadu_si128(static_cast<const __m128i *>(dst));
    return _mm_or_si128(_mm_andnot_si128(keep, pixels), _mm_and_si128(keep, under));
}

// A row's sixteen pen indices in display order, w the tile's row as stored
// (pixel 0 in the top nibble), through the shuffle when there is one.
NEOGEO_SIMD inline __m128i row_index(uint64_t w, const __m128i *shuffle)
{
    const __m128i v = _mm_cvtsi64_si128(static_cast<long long>(__builtin_bswap64(w)));
    const __m128i low = _mm_set1_epi8(15);
    const __m128i index = _mm_unpacklo_epi8(_mm_and_si128(_mm_srli_epi16(v, 4), low), _mm_and_si128(v, low));
    return shuffle ? _mm_shuffle_epi8(index, *shuffle) : index;
}

// Writes the pixels of the indices through the colour's planes, keeping
// what lies beneath where keep is set; opaque when keep is clear throughout.
template <class T>
NEOGEO_SIMD inline void store_row(T *dst, __m128i index, __m128i keep, bool opaque, const __m128i plane[4])
{
    const __m128i b0 = _mm_shuffle_epi8(plane[0], index), b1 = _mm_shuffle_epi8(plane[1], index);
    __m128i out[sizeof(T) == 2 ? 2 : 4], mask[sizeof(T) == 2 ? 2 : 4];
    const __m128i k_lo = _mm_unpacklo_epi8(keep, keep), k_hi = _mm_unpackhi_epi8(keep, keep);
    if constexpr (sizeof(T) == 2) {
        out[0] = _mm_unpacklo_epi8(b0, b1);
        out[1] = _mm_unpackhi_epi8(b0, b1);
        mask[0] = k_lo;
        mask[1] = k_hi;
    } else {
        const __m128i b2 = _mm_shuffle_epi8(plane[2], index), b3 = _mm_shuffle_epi8(plane[3], index);
        const __m128i l01 = _mm_unpacklo_epi8(b0, b1), h01 = _mm_unpackhi_epi8(b0, b1);
        const __m128i l23 = _mm_unpacklo_epi8(b2, b3), h23 = _mm_unpackhi_epi8(b2, b3);
        out[0] = _mm_unpacklo_epi16(l01, l23);
        out[1] = _mm_unpackhi_epi16(l01, l23);
        out[2] = _mm_unpacklo_epi16(h01, h23);
        out[3] = _mm_unpackhi_epi16(h01, h23);
        mask[0] = _mm_unpacklo_epi16(k_lo, k_lo);
        mask[1] = _mm_unpackhi_epi16(k_lo, k_lo);
        mask[2] = _mm_unpacklo_epi16(k_hi, k_hi);
        mask[3] = _mm_unpackhi_epi16(k_hi, k_hi);
    }
    constexpr int parts = sizeof(T) == 2 ? 2 : 4, per_part = 16 / parts;
    for (int i = 0; i < parts; i++) {
        T *d = dst + i * per_part;
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d), opaque ? out[i] : blend(out[i], mask[i], d));
    }
}

// Every pixel of the sixteen at cover is set already.
NEOGEO_SIMD inline bool covered(const uint8_t *cover)
{
    return _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(cover))) == 0xffff;
}

// A colour's planes, made on the first row that writes a pixel.
template <class T>
struct TilePlanes {
    explicit TilePlanes(const pen_t *colour) : pens(colour) {}
    const pen_t *pens;
    bool made = false;
    __m128i plane[4] = {};

    NEOGEO_SIMD const __m128i *get()
    {
        if (!made) {
            pen_planes<T>(pens, plane);
            made = true;
        }
        return plane;
    }
};

// One row behind the strips in front: its pixels go only where cover is
// clear and its pen is not 0, and cover is set where they go; returns how
// many went.
template <class T>
NEOGEO_SIMD inline int draw_pens_behind(T *dst, uint8_t *cover, uint64_t w, TilePlanes<T> &planes,
                                        const __m128i *shuffle)
{
    const __m128i index = row_index(w, shuffle);
    const __m128i set = _mm_loadu_si128(reinterpret_cast<const __m128i *>(cover));
    const __m128i keep = _mm_or_si128(_mm_cmpeq_epi8(index, _mm_setzero_si128()), set);
    const int kept = _mm_movemask_epi8(keep);
    if (kept == 0xffff)
        return 0;
    _mm_storeu_si128(reinterpret_cast<__m128i *>(cover), _mm_xor_si128(_mm_andnot_si128(set, keep),
                                                                         _mm_set1_epi8(-1)));
    store_row(dst, index, keep, !kept, planes.get());
    return 16 - __builtin_popcount(unsigned(kept));
}

// Output rows first..last of a tile placed at (x, y), behind what the strips
// in front have set.
template <class T>
NEOGEO_SIMD inline void draw_tile_behind(osd_bitmap *bitmap, const uint8_t *tile, const pen_t *pens, bool flipx,
                                         bool flipy, int x, int y, int width, uint64_t rows, int first, int last)
{
    TilePlanes<T> planes(pens);
    const __m128i shuffle =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(row_shuffles.lane[flipx ? 1 : 0][width]));
    const __m128i *shuffling = flipx || width != 16 ? &shuffle : nullptr;
    for (int line = first; line <= last; line++) {
        uint8_t *cover = coverage.line(line) + x;
        if (covered(cover))
            continue;
        const int row = source_row(rows, line - y);
        if (const uint64_t w = line_pixels(tile + 8 * (flipy ? 15 - row : row)))
            draw_pens_behind(bitmap->row<T>(line) + x, cover, w, planes, shuffling);
    }
}
#endif

// Draws output rows first..last of a tile placed at (x, y).
template <class T>
void draw_tile(osd_bitmap *bitmap, const uint8_t *tile, const pen_t *pens, bool flipx, bool flipy, int x, int y,
               int width, uint64_t rows, int first, int last)
{
    for (int line = first; line <= last; line++) {
        const int row = source_row(rows, line - y);
        if (const uint64_t w = tile_row(tile, flipy ? 15 - row : row, flipx))
            draw_pens(bitmap->row<T>(line) + x, w, pens, width);
    }
}

// A shrunk tile: 16 source rows of zy + 1 each against the accumulator, a
// new output row whenever it falls to 0 or below, showing the source row it
// fell on; returns the output rows, their source rows in rows.
int shrunk_tile(int zy, int &accumulator, uint64_t &rows)
{
    int step = 0;
    rows = 0;
    for (int i = 0; i < 16; i++) {
        accumulator -= zy + 1;
        if (accumulator <= 0) {
            rows |= uint64_t(i) << (4 * step);
            step++;
            accumulator += 0x100;
        }
    }
    return step;
}

// ---- where the sprites' tiles lie ------------------------------------------------------------
// The sprites' control words (blocks 2, 3 and 4) give every tile's place on
// the screen; the tile words of block 1 only what is drawn there. The places
// are kept from one render to the next and made again only for the sprites
// whose control words changed or that a changed sprite's chain reaches, so
// that a band of a few lines visits only the tiles that meet it.

// What a sprite hands to the next one in the chain.
struct ChainState {
    int16_t x = 0, y = 0;
    int16_t height = 0, zy = 1;
    int16_t full_mode = 0, step_width = 16;
    bool operator==(const ChainState &) const = default;
};

struct TilePlace {
    int16_t y;        // screen line of output row 0
    uint8_t r;        // tile row of the sprite
    uint8_t lines;    // output rows, 1-16
    uint64_t rows;    // their source rows
};

struct SpritePlaces {
    ChainState in, out;
    int16_t x;
    uint8_t width;    // step width, 1-16
    uint8_t count;    // tiles placed
    bool placed;      // the tiles are placed for out's y, height and shrink
    bool drawn;       // x is on the screen
    int16_t first_line, last_line;  // the band layout's lines of the index the tiles cover
    TilePlace tile[32];
};

constexpr int INDEX_LINES = 256;   // lines of the screen the line index covers
constexpr uint16_t SEVERAL = 0xffff;  // the line meets more than one tile of the sprite

// Where a strip is drawn across, kept apart from its tiles for the line walk.
struct Strip {
    int16_t x;
    uint8_t width;
    bool drawn;
};

struct SpriteLayout {
    bool valid;
    uint16_t words[3][NEOGEO_SPRITES];  // the control words the places come from
    SpritePlaces sprite[NEOGEO_SPRITES];
    Strip strip[NEOGEO_SPRITES];
    // For the band layout: per line, per sprite, the tile row r and source
    // row k of the one tile meeting the line as 1 + 16r + k; 0 none.
    uint16_t line_tile[INDEX_LINES][NEOGEO_SPRITES];
};
SpriteLayout layouts[2];  // 0: bands, 1: whole frames

// Places sprite s's tiles from its control words and the chain state
// before it; false when its tiles kept their lines.
bool place_sprite(SpritePlaces &sp, int s, const ChainState &in, bool whole)
{
    const uint16_t *vram = neogeo_vidram;
    const uint16_t b2 = vram[0x8000 + s], b3 = vram[0x8200 + s], b4 = vram[0x8400 + s];
    const int zx = (b2 >> 8) & 15;
    ChainState st = in;
    if (b3 & 0x40) {
        // Chained: the next strip to the right, at the same height.
        st.x = int16_t(st.x + st.step_width);
        if (st.x > 0x1ef)
            st.x = int16_t(st.x - 0x200);
    } else {
        st.zy = int16_t(b2 & 0xff);
        int x = b4 >> 7;
        if (x > 0x1ef)
            x -= 0x200;
        st.x = int16_t(x);
        int height = b3 & 0x3f;
        st.full_mode = int16_t(height == 0x20 ? 1 : height >= 0x21 ? 2 : 0);
        int sprite_y = 0x200 - (b3 >> 7);
        if (whole) {
            if (sprite_y > 0x110)
                sprite_y -= 0x200;
            if (st.full_mode == 2 || (st.full_mode == 1 && st.zy == 0xff))
                while (sprite_y < 0)
                    sprite_y += 2 * (st.zy + 1);
        }
        st.y = int16_t(sprite_y);
        if (st.zy < 0xff && height >= 1 && height <= 15)
            height = std::min(((height << 12) / (st.zy + 1) + 15) >> 4, 16);
        st.height = int16_t(std::min(height, 32));
    }
    sp.in = in;
    if (st.height == 0) {
        const bool had_tiles = sp.count;
        sp.out = st;
        sp.count = 0;
        sp.placed = false;
        return had_tiles;
    }
    st.step_width = int16_t(zx + 1);
    // A strip moved only sideways keeps its tiles' lines.
    const bool keep_tiles = sp.placed && sp.out.y == st.y && sp.out.height == st.height && sp.out.zy == st.zy &&
                            sp.out.full_mode == st.full_mode;
    sp.out = st;
    sp.x = st.x;
    sp.width = uint8_t(zx + 1);
    sp.drawn = st.x <= 319 && st.x >= -15;
    if (keep_tiles)
        return false;
    sp.count = 0;
    sp.placed = true;
    const int zy = st.zy, full_mode = st.full_mode;
    int y = st.y;
    const auto place = [&](int r, int lines, uint64_t rows) {
        if (lines > 0)
            sp.tile[sp.count++] = TilePlace{int16_t(y), uint8_t(r), uint8_t(lines), rows};
    };
    if (zy == 0xff) {
        // Full-size tiles: 16 lines each, and every wrap is 0x200 lines
        // (2 x (zy + 1)), past 0xf7 in the full modes, past 0x110 otherwise.
        const int wrap_above = full_mode ? 0xf7 : 0x110;
        for (int r = 0; r < st.height; r++, y += 16) {
            if (y > wrap_above)
                y -= 0x200;
            place(r, 16, FULL_ROWS);
        }
        return true;
    }
    int accumulator = 0;
    for (int r = 0; r < st.height; r++) {
        if (full_mode == 2) {
            if (y > 0xf7)
                y -= 2 * (zy + 1);
        } else if (full_mode == 1) {
            if (r == 16)
                y -= 2 * (zy + 1);
        } else if (y > 0x110) {
            y -= 0x200;
        }
        uint64_t rows;
        const int step = shrunk_tile(zy, accumulator, rows);
        place(r, step, rows);
        y += step;
    }
    return true;
}

// The lines [first, last] of the index that a tile covers.
inline bool index_lines(const TilePlace &t, int &first, int &last)
{
    first = std::max(int(t.y), 0);
    last = std::min(t.y + t.lines - 1, INDEX_LINES - 1);
    return first <= last;
}

// The lines of the index that a strip's tiles cover, first > last for none.
void covered_lines(const SpritePlaces &sp, int &first, int &last)
{
    first = INDEX_LINES;
    last = -1;
    for (int i = 0; i < sp.count; i++) {
        int f, l;
        if (index_lines(sp.tile[i], f, l)) {
            first = std::min(first, f);
            last = std::max(last, l);
        }
    }
}

// Writes sprite s's entries of the line index over the lines its tiles
// covered before and cover now, and keeps the lines they cover.
void index_sprite(SpriteLayout &l, int s)
{
    SpritePlaces &sp = l.sprite[s];
    for (int line = sp.first_line; line <= sp.last_line; line++)
        l.line_tile[line][s] = 0;
    int first, last;
    for (int i = 0; i < sp.count; i++)
        if (index_lines(sp.tile[i], first, last))
            for (int line = first; line <= last; line++) {
                uint16_t &e = l.line_tile[line][s];
                e = e ? SEVERAL : uint16_t(1 + 16 * sp.tile[i].r + source_row(sp.tile[i].rows, line - sp.tile[i].y));
            }
    covered_lines(sp, first, last);
    sp.first_line = int16_t(first);
    sp.last_line = int16_t(last);
}

// Brings a layout up to date with the control words: the sprites whose
// words changed are placed again, and after each the ones down its chain
// whose incoming state it changed.
void update_layout(SpriteLayout &l, bool whole)
{
    const uint16_t *vram = neogeo_vidram;
    const bool was_valid = l.valid;
    if (!was_valid) {
        std::memset(l.line_tile, 0, sizeof l.line_tile);
        for (SpritePlaces &sp : l.sprite) {
            sp.count = 0;
            sp.placed = false;
            sp.first_line = INDEX_LINES;
            sp.last_line = -1;
        }
    }
    // The sprites whose words changed: 64 at a time, then four at a time
    // within a group that differs somewhere.
    uint64_t changed[NEOGEO_SPRITES / 64] = {};
    bool any = !was_valid;
    for (int b = 0; b < 3; b++) {
        const uint16_t *now = vram + 0x8000 + 0x200 * b;
        for (int g = 0; g < NEOGEO_SPRITES; g += 64) {
            if (was_valid && !std::memcmp(now + g, l.words[b] + g, 64 * sizeof *now))
                continue;
            for (int s = g; s < g + 64; s += 4) {
                uint64_t a, c;
                std::memcpy(&a, now + s, 8);
                std::memcpy(&c, l.words[b] + s, 8);
                if (a == c && was_valid)
                    continue;
                for (int k = s; k < s + 4; k++)
                    if (now[k] != l.words[b][k] || !was_valid) {
                        changed[k / 64] |= uint64_t(1) << (k % 64);
                        any = true;
                    }
            }
        }
    }
    if (!any)
        return;
    l.valid = true;
    const auto next_changed = [&](int from) {
        for (int s = from; s < NEOGEO_SPRITES;) {
            if (const uint64_t m = changed[s / 64] >> (s % 64))
                return s + __builtin_ctzll(m);
            s = (s / 64 + 1) * 64;
        }
        return NEOGEO_SPRITES;
    };
    for (int s = next_changed(0); s < NEOGEO_SPRITES;) {
        const ChainState in = s > 0 ? l.sprite[s - 1].out : ChainState{};
        const bool words_changed = (changed[s / 64] >> (s % 64)) & 1;
        if (!words_changed && in == l.sprite[s].in) {
            s = next_changed(s + 1);
            continue;
        }
        for (int b = 0; b < 3; b++)
            l.words[b][s] = vram[0x8000 + 0x200 * b + s];
        if (whole) {
            place_sprite(l.sprite[s], s, in, whole);
        } else if (place_sprite(l.sprite[s], s, in, whole)) {
            index_sprite(l, s);
        }
        const SpritePlaces &sp = l.sprite[s];
        // A strip off the screen stands at x -16, left of the bitmap, where
        // the front-to-back walk finds every pixel set.
        l.strip[s] = Strip{sp.drawn ? sp.x : int16_t(-16), sp.width, sp.drawn};
        s++;
    }
}

// The decoded tile that tile row r of sprite s shows now, with its colour
// and flips in attr; null when it draws nothing.
inline const uint8_t *tile_at(int s, int r, uint16_t &attr)
{
    const uint16_t *entry = neogeo_vidram + s * 64 + 2 * r;
    uint32_t code = entry[0];
    attr = entry[1];
    if (tiles.ext16 && (attr & 0x10))
        code += 0x10000;
    if (tiles.ext17 && (attr & 0x20))
        code += 0x20000;
    if (tiles.ext18 && (attr & 0x40))
        code += 0x40000;
    if (attr & 0x08)
        code = (code & ~7u) | ((code + uint32_t(neogeo_board.animation_counter)) & 7);
    else if (attr & 0x04)
        code = (code & ~3u) | ((code + uint32_t(neogeo_board.animation_counter)) & 3);
    const uint32_t tile = code < tiles.count ? code : tiles.count_pow2 ? code & (tiles.count - 1) : code % tiles.count;
    if (!tiles.pen_usage[tile])
        neogeo_decode_tile(tile);
    if (!(tiles.pen_usage[tile] & ~1u))
        return nullptr;
    return tiles.base + size_t(tile) * 128;
}

inline const pen_t *tile_pens(uint16_t attr) { return Machine->pens + (attr >> 8) * 16; }

// Every tile of every sprite that meets the clip, tile by tile: back to
// front, or with shuffles from the front back.
template <class T, bool simd>
inline void draw_sprites_by_tile(osd_bitmap *bitmap, const SpriteLayout &l, const rectangle &clip)
{
    const auto draw = [&](int s, const SpritePlaces &sp, const TilePlace &t) {
        const int first = std::max(int(t.y), clip.min_y), last = std::min(t.y + t.lines - 1, clip.max_y);
        if (first > last)
            return;
        uint16_t attr;
        const uint8_t *tile = tile_at(s, t.r, attr);
        if (!tile)
            return;
        if constexpr (simd)
            draw_tile_behind<T>(bitmap, tile, tile_pens(attr), attr & 1, attr & 2, sp.x, t.y, sp.width, t.rows,
                                first, last);
        else
            draw_tile<T>(bitmap, tile, tile_pens(attr), attr & 1, attr & 2, sp.x, t.y, sp.width, t.rows, first,
                         last);
    };
    if constexpr (simd) {
        coverage.start(clip);
        for (int s = NEOGEO_SPRITES - 1; s >= 0; s--) {
            const SpritePlaces &sp = l.sprite[s];
            if (sp.drawn)
                for (int i = sp.count - 1; i >= 0; i--)
                    draw(s, sp, sp.tile[i]);
        }
    } else {
        for (int s = 0; s < NEOGEO_SPRITES; s++) {
            const SpritePlaces &sp = l.sprite[s];
            if (sp.drawn)
                for (int i = 0; i < sp.count; i++)
                    draw(s, sp, sp.tile[i]);
        }
    }
}

// What a strip's tile row shows, kept from line to line and band to band:
// a one-line band then looks up only a tile row it has not met before, or
// whose tile words or animation step changed since.
struct StripRow {
    uint64_t key;           // the tile row above the tile words it was resolved from
    const uint8_t *tile;    // the decoded tile; null when it draws nothing
    uint32_t look;          // the first of its sixteen pens, and flip x above them
    uint8_t flip;           // 15 when flipped vertically, else 0
};
constexpr uint64_t NO_ROW = ~uint64_t(0);
struct StripRows {
    int32_t animation_counter;
    StripRow strip[NEOGEO_SPRITES];
};
StripRows strip_rows;

void forget_strip_rows()
{
    strip_rows.animation_counter = neogeo_board.animation_counter;
    for (StripRow &c : strip_rows.strip)
        c.key = NO_ROW;
}

// The tile that tile row r of strip s shows now, kept for the next lines.
inline const StripRow &strip_row(int s, int r)
{
    StripRow &c = strip_rows.strip[s];
    uint32_t words;
    std::memcpy(&words, neogeo_vidram + s * 64 + 2 * r, sizeof words);
    const uint64_t key = uint64_t(r) << 32 | words;
    if (c.key != key) {
        uint16_t attr;
        c.tile = tile_at(s, r, attr);
        c.key = key;
        c.flip = attr & 2 ? 15 : 0;
        c.look = uint32_t((attr >> 8) * 16) | uint32_t(attr & 1) << 16;
    }
    return c;
}

// The tile rows on one line of a band, in drawing order, their pixels
// fetched ahead while the rest of the line is gathered.
struct LineTile {
    const uint8_t *pixels;  // the decoded row
    uint32_t look;          // as the strip row's
    Strip strip;
};
static_assert(sizeof(Strip) == 4);
LineTile line_tiles[NEOGEO_SPRITES * 32];

// The line index gives each strip's tile row and source row on the line,
// the kept strip rows what they show.
int gather_line(const SpriteLayout &l, int line)
{
    const uint16_t *index = l.line_tile[line];
    int n = 0;
    const auto add = [&](const Strip &strip, int s, int r, int k) {
        const StripRow &c = strip_row(s, r);
        if (!c.tile)
            return;
        const uint8_t *pixels = c.tile + 8 * (k ^ c.flip);
        __builtin_prefetch(pixels);
        LineTile &t = line_tiles[n++];
        t.pixels = pixels;
        t.look = c.look;
        std::memcpy(&t.strip, &strip, sizeof strip);
    };
    for (int s0 = 0; s0 < NEOGEO_SPRITES; s0 += 4) {
        uint64_t four;
        std::memcpy(&four, index + s0, 8);
        if (!four)
            continue;
        for (int s = s0; s < s0 + 4; s++) {
            const uint16_t e = index[s];
            const Strip &strip = l.strip[s];
            if (!e || !strip.drawn)
                continue;
            if (e != SEVERAL) {
                add(strip, s, (e - 1) >> 4, (e - 1) & 15);
                continue;
            }
            // Tiles of the strip overlap here: each in its order.
            const SpritePlaces &sp = l.sprite[s];
            for (int i = 0; i < sp.count; i++) {
                const TilePlace &t = sp.tile[i];
                if (line >= t.y && line < t.y + t.lines)
                    add(strip, s, t.r, source_row(t.rows, line - t.y));
            }
        }
    }
    return n;
}

inline uint64_t line_pixels(const LineTile &t) { return line_pixels(t.pixels); }

// A band's lines one by one: only the tiles that meet each line.
template <class T>
void draw_sprites_by_line(osd_bitmap *bitmap, const SpriteLayout &l, const rectangle &clip)
{
    if (strip_rows.animation_counter != neogeo_board.animation_counter)
        forget_strip_rows();
    const pen_t *pens = Machine->pens;
    for (int line = clip.min_y; line <= clip.max_y; line++) {
        const int n = gather_line(l, line);
        T *row = bitmap->row<T>(line);
        for (int i = 0; i < n; i++) {
            const LineTile &t = line_tiles[i];
            if (const uint64_t w = line_pixels(t))
                draw_pens(row + t.strip.x, t.look >> 16 ? reverse_pens(w) : w, pens + (t.look & 0xffff),
                          t.strip.width);
        }
    }
}

#if NEOGEO_SSSE3
// Source row k of strip s's tile row r on a band line, behind the strips in
// front whose pixels cover holds; returns the pixels it wrote.
template <class T>
NEOGEO_SIMD inline int draw_strip_row(T *row, uint8_t *cover, const Strip &strip, int s, int r, int k)
{
    const StripRow &c = strip_row(s, r);
    if (!c.tile)
        return 0;
    const uint64_t w = line_pixels(c.tile + 8 * (k ^ c.flip));
    if (!w)
        return 0;
    TilePlanes<T> planes(Machine->pens + (c.look & 0xffff));
    // Every row through its shuffle: the identity one for an unflipped full-width row.
    const __m128i shuffle =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(row_shuffles.lane[c.look >> 16][strip.width]));
    return draw_pens_behind(row + strip.x, cover, w, planes, &shuffle);
}

// One band line from the front strip back: the line index gives the strips
// on it, a strip whose sixteen pixels the strips in front already cover is
// passed over before its tile is looked up, and the walk ends once every
// pixel of the line is set.
template <class T>
NEOGEO_SIMD void draw_line_behind(T *row, uint8_t *cover_line, const SpriteLayout &l, int line)
{
    const uint16_t *index = l.line_tile[line];
    int open = coverage.columns();
    for (int s0 = NEOGEO_SPRITES - 4; s0 >= 0; s0 -= 4) {
        uint64_t four;
        std::memcpy(&four, index + s0, 8);
        if (!four)
            continue;
        for (int s = s0 + 3; s >= s0; s--) {
            const uint16_t e = index[s];
            if (!e)
                continue;
            const Strip &strip = l.strip[s];
            uint8_t *cover = cover_line + strip.x;
            if (covered(cover))
                continue;
            if (e != SEVERAL) {
                open -= draw_strip_row(row, cover, strip, s, (e - 1) >> 4, (e - 1) & 15);
            } else {
                // Tiles of the strip overlap here: the last one is in front.
                const SpritePlaces &sp = l.sprite[s];
                for (int i = sp.count - 1; i >= 0; i--) {
                    const TilePlace &t = sp.tile[i];
                    if (line >= t.y && line < t.y + t.lines)
                        open -= draw_strip_row(row, cover, strip, s, t.r, source_row(t.rows, line - t.y));
                }
            }
            if (open == 0)
                return;
        }
    }
}

// A band's lines one by one.
template <class T>
NEOGEO_SIMD void draw_sprites_by_line_simd(osd_bitmap *bitmap, const SpriteLayout &l, const rectangle &clip)
{
    if (strip_rows.animation_counter != neogeo_board.animation_counter)
        forget_strip_rows();
    coverage.start(clip);
    for (int line = clip.min_y; line <= clip.max_y; line++)
        draw_line_behind(bitmap->row<T>(line), coverage.line(line), l, line);
}
#endif

template <class T>
void draw_sprites(osd_bitmap *bitmap, const SpriteLayout &l, const rectangle &clip, bool by_line)
{
#if NEOGEO_SSSE3
    if (neogeo_sprites_shuffle) {
        if (by_line)
            draw_sprites_by_line_simd<T>(bitmap, l, clip);
        else
            draw_sprites_by_tile<T, true>(bitmap, l, clip);
        return;
    }
#endif
    if (by_line)
        draw_sprites_by_line<T>(bitmap, l, clip);
    else
        draw_sprites_by_tile<T, false>(bitmap, l, clip);
}

// The zoom row and the shrunk-tile rows the last render left current, as the
// chip's sprite loop leaves them: the row of the last sprite with a height,
// and the rows of the last tile row of the last shrunk sprite it reached
// (x at most 319). Rows past a tile's output rows repeat its last one. Before
// any render: row 15, and every output row showing source row 0.
struct CurrentTables {
    int zoom_row = 15;
    uint64_t shrunk_rows = 0;
};

CurrentTables current_tables()
{
    CurrentTables t;
    const SpriteLayout *l = tiles.last_layout;
    if (!l)
        return t;
    bool zoom_found = false;
    for (int s = NEOGEO_SPRITES - 1; s >= 0; s--) {
        const SpritePlaces &sp = l->sprite[s];
        if (sp.out.height == 0)
            continue;
        if (!zoom_found) {
            t.zoom_row = sp.width - 1;
            zoom_found = true;
        }
        if (sp.out.x > 319 || sp.out.zy == 0xff)
            continue;
        int accumulator = 0, step = 0;
        uint64_t rows = 0;
        for (int r = 0; r < sp.out.height; r++)
            step = shrunk_tile(sp.out.zy, accumulator, rows);
        const int last_row = step ? source_row(rows, step - 1) : 0;
        for (int k = step; k < 16; k++)
            rows |= uint64_t(last_row) << (4 * k);
        t.shrunk_rows = rows;
        break;
    }
    return t;
}

void convert_palette()
{
    const uint16_t *bank = neogeo_palettebank[neogeo_video.palette_bank];
    for (uint32_t i = 0; i < NEOGEO_PALETTE_WORDS; i++) {
        uint8_t r, g, b;
        neogeo_palette_word_rgb(bank[i], &r, &g, &b);
        palette_set_color(int(i), r, g, b);
    }
    neogeo_video.palette_dirty = 0;
}

}  // namespace

int neogeo_sprites_start()
{
    tiles = SpriteTiles{};
    tiles.base = memory_region(REGION_GFX2);
    tiles.count = memory_region_length(REGION_GFX2) >> 7;
    tiles.ext16 = tiles.count > 0x10000;
    tiles.ext17 = tiles.count > 0x20000;
    tiles.ext18 = tiles.count > 0x40000;
    tiles.count_pow2 = tiles.count && !(tiles.count & (tiles.count - 1));
    for (SpriteLayout &l : layouts)
        l.valid = false;
    forget_strip_rows();
    tiles.pen_usage = static_cast<uint32_t *>(std::calloc(std::max(tiles.count, 1u), sizeof(uint32_t)));
    if (!tiles.pen_usage)
        return 1;
    if (GfxSet *set = Machine->gfx[2]) {
        std::free(set->pen_usage);
        set->pen_usage = tiles.pen_usage;
        set->total_elements = tiles.count;
    } else {
        tiles.owns_pen_usage = true;
    }
    return 0;
}

void neogeo_sprites_stop()
{
    if (tiles.owns_pen_usage)
        std::free(tiles.pen_usage);
    tiles = SpriteTiles{};
}

uint32_t neogeo_tile_count() { return tiles.count; }
uint32_t neogeo_tile_pen_usage(uint32_t tile) { return tile < tiles.count ? tiles.pen_usage[tile] : 0; }

void neogeo_decode_tile(uint32_t tile)
{
    uint8_t *src = tiles.base + size_t(tile) * 128;
    uint32_t out[32];
    uint32_t usage = 0;
    for (int row = 0; row < 16; row++)
        for (int half = 0; half < 2; half++) {
            // Bytes 64-127 hold the left halves, 0-63 the right ones.
            const uint8_t *g = src + (half == 0 ? 64 : 0) + 4 * row;
            uint32_t word = 0;
            for (int n = 0; n < 8; n++) {
                const int pen = ((g[0] >> n) & 1) | (((g[2] >> n) & 1) << 1) | (((g[1] >> n) & 1) << 2) |
                                (((g[3] >> n) & 1) << 3);
                word |= uint32_t(pen) << (28 - 4 * n);
                usage |= 1u << pen;
            }
            out[2 * row + half] = word;
        }
    std::memcpy(src, out, sizeof out);
    tiles.pen_usage[tile] = usage;
}

void neogeo_drawgfx(osd_bitmap *bitmap, uint32_t code, uint32_t color, int flipx, int flipy, int x, int y, int width,
                    int height, const rectangle &clip)
{
    if (x < -15 || !tiles.count)
        return;
    const uint32_t tile = code % tiles.count;
    if (!tiles.pen_usage[tile])
        neogeo_decode_tile(tile);
    if (!(tiles.pen_usage[tile] & ~1u))
        return;
    // A tile has 16 source rows: a taller one draws no row past them.
    const int first = std::max(y, clip.min_y), last = std::min(y + std::min(height, 16) - 1, clip.max_y);
    if (first > last)
        return;
    const uint8_t *decoded = tiles.base + size_t(tile) * 128;
    const pen_t *pens = Machine->pens + (color & 0xff) * 16;
    const CurrentTables current = current_tables();
    const uint64_t rows = height == 16 ? FULL_ROWS : current.shrunk_rows;
    // Zoom row z keeps z + 1 columns, in order.
    const int columns = width == 16 ? 16 : current.zoom_row + 1;
    // One tile at a time (the graphics viewer's): the plain rows serve.
    if (bitmap->depth == 32)
        draw_tile<uint32_t>(bitmap, decoded, pens, flipx, flipy, x, y, columns, rows, first, last);
    else
        draw_tile<uint16_t>(bitmap, decoded, pens, flipx, flipy, x, y, columns, rows, first, last);
}

void neogeo_render(osd_bitmap *bitmap, const rectangle &clip)
{
    if (neogeo_video.palette_dirty)
        convert_palette();
    fillbitmap(bitmap, Machine->pens[4095], &clip);

    // A band of a few lines below the top places the sprites without the
    // whole frame's wraps; it is drawn line by line through the line index.
    const bool whole_screen = clip.max_y - clip.min_y > 8 || clip.min_y == Machine->visible_area.min_y;
    SpriteLayout &l = layouts[whole_screen ? 1 : 0];
    update_layout(l, whole_screen);
    tiles.last_layout = &l;
    if (tiles.count) {
        const bool by_line = !whole_screen && clip.min_y >= 0 && clip.max_y < INDEX_LINES;
        if (bitmap->depth == 32)
            draw_sprites<uint32_t>(bitmap, l, clip, by_line);
        else
            draw_sprites<uint16_t>(bitmap, l, clip, by_line);
    }

    const uint16_t *vram = neogeo_vidram;
    const GfxSet *fix = Machine->gfx[neogeo_video.fix_source];
    if (!fix)
        return;
    const uint32_t elements = fix->total_elements;
    for (int j = clip.min_y / 8; j <= clip.max_y / 8; j++)
        for (int i = 0; i < 40; i++) {
            const uint16_t word = vram[0x7000 + 32 * i + j];
            const uint32_t code = word & 0xfff;
            // Every band looks at its row's 40 cells: no division for a code in range.
            if (fix->pen_usage && !(fix->pen_usage[code < elements ? code : code % elements] & ~1u))
                continue;
            drawgfx(bitmap, fix, code, word >> 12, 0, 0, 8 * i, 8 * j, &clip, TRANS_PEN, 0);
        }
}
