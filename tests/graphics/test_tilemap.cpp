// The tilemap records and tile rendering: geometry and tile placement in the
// screen's orientation, memory-offset maps and dirty marking, scroll, flip
// and clip settings, the manager's list, and the transparency codes, pixmap
// values and summaries of every renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/tilemap.h"
#include "graphics/tilemap_fixture.h"
#include "osd/osdepend.h"

namespace {

// A map whose memory offsets run 0 .. cols * rows - 1, each cell a solid element.
struct MapSetup {
    // Members are destroyed in reverse order of declaration, so the board, whose tiles
    // TestBoard::info reports, outlives the machine that was started with it.
    TestBoard board;
    TilemapMachine machine;

    // Builds the board first, then starts the machine with it, and creates the tilemap last. The
    // result is passed on unchecked: it is null when the geometry is refused, so callers test it
    // before use. The default game screen is 384 x 224 at depth 16.
    tilemap *make(int orientation, int type, int tw, int th, int cols, int rows, int gw = 384, int gh = 224,
                  int depth = 16)
    {
        board.tile_w = tw;
        board.tile_h = th;
        board.transposed = orientation & ORIENTATION_SWAP_XY;
        board.elements.assign(1, std::vector<uint8_t>(size_t(tw) * th, 1));
        board.build();
        // The callback is asked for a tile by memory offset, so there must be a cell for every
        // offset the scan can produce. A 64 x 32 map needs 2048 of them.
        board.cells.assign(size_t(cols) * rows, TileCell{});
        machine.start(orientation, gw, gh, depth, board);
        return tilemap_create(TestBoard::info, tilemap_scan_rows, type, tw, th, cols, rows);
    }
};

// Goes from a logical tile to its memory offset and from there through the tilemap's own table to
// the cached index. The offset is computed with tilemap_scan_rows, so the helper is right only for
// tilemaps created with that scan function.
uint32_t cached_of(const tilemap *tm, uint32_t col, uint32_t row)
{
    return uint32_t(tm->memory_offset_to_cached_indx[tilemap_scan_rows(col, row, tm->num_logical_cols,
                                                                        tm->num_logical_rows)]);
}

// transparency_data holds one byte per cached tile. Rendering a tile replaces the dirty marker
// with the tile's summary, so a count of 0 means that the whole layer has been rendered.
int dirty_count(const tilemap *tm)
{
    int n = 0;
    for (uint8_t s : tm->transparency_data)
        n += s == TILE_FLAG_DIRTY;
    return n;
}

// The game's map is 64 x 32 tiles of 8 x 16 pixels. With the axes exchanged it is stored as 32
// columns of 16 pixels and 64 rows of 8 pixels, which makes 512 pixels both ways.
TEST(TilemapRecord, SwappedScreenExchangesTileAndMapAxes)
{
    MapSetup s;
    tilemap *tm = s.make(ORIENTATION_SWAP_XY, TILEMAP_OPAQUE, 8, 16, 64, 32);
    ASSERT_NE(tm, nullptr);
    EXPECT_EQ(tm->num_cached_cols, 32u);
    EXPECT_EQ(tm->num_cached_rows, 64u);
    EXPECT_EQ(tm->tile_width, 16u);
    EXPECT_EQ(tm->tile_height, 8u);
    EXPECT_EQ(tm->cached_width, 512u);
    EXPECT_EQ(tm->cached_height, 512u);
    EXPECT_EQ(tm->pixmap->width, 512);
    EXPECT_EQ(tm->transparency_bitmap->height, 512);
    // Logical column 5, row 2 becomes cached column 2, row 5, and a cached row is 32 tiles long: 2
    // + 5 * 32 = 162. The next check follows the opposite table from 162 back to the memory
    // offset, so the two tables must stay inverses of each other.
    EXPECT_EQ(cached_of(tm, 5, 2), 2u + 5u * 32u);
    EXPECT_EQ(tm->cached_indx_to_memory_offset[2 + 5 * 32], tilemap_scan_rows(5, 2, 64, 32));
}

// The expected cached position is written out by hand for a map of 64 x 32 logical tiles, so the
// numbers in the table hold for that size only.
struct PlacementCase {
    const char *name;
    int orientation;
    uint32_t col, row;               // logical
    uint32_t cached_col, cached_row;
};

class TilemapPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(TilemapPlacement, LogicalTileLandsInItsCachedTile)
{
    const PlacementCase &c = GetParam();
    MapSetup s;
    tilemap *tm = s.make(c.orientation, TILEMAP_OPAQUE, 8, 8, 64, 32);
    ASSERT_NE(tm, nullptr);
    // The length of a cached row is read from the tilemap because it depends on the case: 64 tiles
    // normally, 32 when the axes are exchanged.
    EXPECT_EQ(cached_of(tm, c.col, c.row), c.cached_col + c.cached_row * tm->num_cached_cols);
}

// The swap comes before the mirroring. For ROT90, tile (5, 2) is swapped to (2, 5), then its
// column is mirrored over the 32 cached columns: 31 - 2 = 29. ROT270 mirrors the row over 64 rows
// instead: 63 - 5 = 58. Without a swap, flipping y takes row 2 to 31 - 2 = 29.
const PlacementCase placement_cases[] = {
    {"rot0", ROT0, 5, 2, 5, 2},
    {"flipx_first_column", ORIENTATION_FLIP_X, 0, 0, 63, 0},
    {"flipy", ORIENTATION_FLIP_Y, 5, 2, 5, 29},
    {"rot180", ROT180, 0, 0, 63, 31},
    {"swap", ORIENTATION_SWAP_XY, 5, 2, 2, 5},
    {"rot90", ROT90, 5, 2, 31 - 2, 5},
    {"rot270", ROT270, 5, 2, 2, 63 - 5},
};
// The case names become part of the test names, so they have to be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Orientations, TilemapPlacement, ::testing::ValuesIn(placement_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TilemapRecord, DirtyMarkingFollowsTheMemoryOffsets)
{
    MapSetup s;
    tilemap *tm = s.make(ROT0, TILEMAP_OPAQUE, 8, 8, 64, 64);
    ASSERT_NE(tm, nullptr);
    // The bound is exclusive: the last tile of a 64 x 64 map has offset 63 * 64 + 63 = 4095.
    EXPECT_EQ(tm->max_memory_offset, 4096u);
    // A new tilemap renders its whole layer on first use, once.
    EXPECT_EQ(dirty_count(tm), 4096);
    // Asking for the pixmap is what renders the dirty tiles, one callback for each. The second
    // request below finds nothing dirty, so the callback count stays at 4096.
    tilemap_get_pixmap(tm);
    EXPECT_EQ(s.board.info_calls, 4096);
    EXPECT_EQ(dirty_count(tm), 0);
    tilemap_get_pixmap(tm);
    EXPECT_EQ(s.board.info_calls, 4096);

    // 4096 is the first offset past the end and 0xffffffff the largest possible one. Both have to
    // be dropped before the offset is used as a table index.
    tilemap_mark_tile_dirty(tm, 4096);
    tilemap_mark_tile_dirty(tm, 0xffffffffu);
    EXPECT_EQ(dirty_count(tm), 0);
    // A single marked offset costs a single callback at the next request, which takes the total
    // from 4096 to 4097.
    tilemap_mark_tile_dirty(tm, tilemap_scan_rows(7, 3, 64, 64));
    EXPECT_EQ(dirty_count(tm), 1);
    EXPECT_EQ(tm->transparency_data[cached_of(tm, 7, 3)], TILE_FLAG_DIRTY);
    tilemap_get_pixmap(tm);
    EXPECT_EQ(s.board.info_calls, 4097);
}

// Offsets that skip every other value leave holes that map to no tile.
uint32_t sparse_scan(uint32_t col, uint32_t row, uint32_t num_cols, uint32_t) { return 2 * (row * num_cols + col); }

TEST(TilemapRecord, OffsetsWithoutATileMarkNothing)
{
    MapSetup s;
    // This call is made for the board and the machine it sets up. The tilemap under test is the
    // one created below with the sparse scan.
    s.make(ROT0, TILEMAP_OPAQUE, 8, 8, 4, 4);
    // The last tile, column 3 and row 3, has offset 2 * (3 * 4 + 3) = 30. The 16 cells that make
    // laid out would not reach that far, so the board is enlarged to 32.
    s.board.cells.assign(32, TileCell{});
    tilemap *tm = tilemap_create(TestBoard::info, sparse_scan, TILEMAP_OPAQUE, 8, 8, 4, 4);
    ASSERT_NE(tm, nullptr);
    EXPECT_EQ(tm->max_memory_offset, 31u);
    tilemap_get_pixmap(tm);
    // Offset 3 is below the bound of 31, so a range check alone does not stop it. It is odd and
    // belongs to no tile, and the table entry for such a hole must not be taken for a cached
    // index. Offset 30 is a real tile and marks one.
    tilemap_mark_tile_dirty(tm, 3);
    EXPECT_EQ(dirty_count(tm), 0);
    tilemap_mark_tile_dirty(tm, 30);
    EXPECT_EQ(dirty_count(tm), 1);
}

TEST(TilemapRecord, AllTilemapsAreMarkedByTheListAndAfterAStateLoad)
{
    MapSetup s;
    tilemap *a = s.make(ROT0, TILEMAP_OPAQUE, 8, 8, 4, 4);
    tilemap *b = tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_OPAQUE, 8, 8, 4, 4);
    ASSERT_TRUE(a && b);
    // A new tilemap is put at the head of the list, so the order is the reverse of creation.
    EXPECT_EQ(first_tilemap, b);
    EXPECT_EQ(b->next, a);
    tilemap_get_pixmap(a);
    tilemap_get_pixmap(b);
    tilemap_mark_all_tiles_dirty(ALL_TILEMAPS);
    // Two maps of 4 x 4 tiles give 16 + 16 = 32. Both are rendered again before tilemap_postload,
    // so the second count of 32 can come only from that call.
    EXPECT_EQ(dirty_count(a) + dirty_count(b), 32);
    tilemap_get_pixmap(a);
    tilemap_get_pixmap(b);
    tilemap_postload();
    EXPECT_EQ(dirty_count(a) + dirty_count(b), 32);
}

// The list starts as c, b, a. Removing b tests an entry in the middle, where the link of c must be
// moved on to a. Removing c tests the head, where first_tilemap itself must change.
TEST(TilemapRecord, DisposeUnlinksFromAnyPlaceInTheList)
{
    MapSetup s;
    tilemap *a = s.make(ROT0, TILEMAP_OPAQUE, 8, 8, 2, 2);
    tilemap *b = tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_OPAQUE, 8, 8, 2, 2);
    tilemap *c = tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_OPAQUE, 8, 8, 2, 2);
    ASSERT_TRUE(a && b && c);
    tilemap_dispose(b);
    EXPECT_EQ(first_tilemap, c);
    EXPECT_EQ(c->next, a);
    tilemap_dispose(c);
    EXPECT_EQ(first_tilemap, a);
    EXPECT_EQ(a->next, nullptr);
    // tilemap_close at the end of the test disposes a.
}

TEST(TilemapRecord, GeometryThePixmapCannotHoldIsRefused)
{
    MapSetup s;
    // The call goes through make so that the machine is running for the direct calls below, even
    // though this tilemap is refused. A width of 64 is too much while 32 is still accepted; zero
    // columns, a zero tile height and a missing callback are refused as well.
    EXPECT_EQ(s.make(ROT0, TILEMAP_OPAQUE, 64, 8, 4, 4), nullptr);
    EXPECT_NE(tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_OPAQUE, 32, 8, 4, 4), nullptr);
    EXPECT_EQ(tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_OPAQUE, 8, 8, 0, 4), nullptr);
    EXPECT_EQ(tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_OPAQUE, 8, 0, 4, 4), nullptr);
    EXPECT_EQ(tilemap_create(nullptr, tilemap_scan_rows, TILEMAP_OPAQUE, 8, 8, 4, 4), nullptr);
}

TEST(TilemapRecordDeath, ScreenDepthOtherThan15_16_32EndsTheProcessSilently)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, because ending the process would take the test
    // program with it. The pattern ^$ matches only empty error output, so a printed message would
    // fail the test just as a different exit code would.
    EXPECT_EXIT(
        {
            MapSetup s;
            s.make(ROT0, TILEMAP_OPAQUE, 8, 8, 4, 4, 64, 64, 8);
        },
        ::testing::ExitedWithCode(1), "^$");
}

TEST(TilemapScroll, OffsetsAndScreenFlipsShapeTheStoredValue)
{
    {
        // The two halves have their own scope so that the first machine is gone before the next
        // one starts.
        MapSetup s;
        tilemap *tm = s.make(ROT0, TILEMAP_OPAQUE, 8, 8, 64, 64);
        tilemap_set_scrolldx(tm, 16, 0);
        tilemap_set_scrollx(tm, 0, 100);
        // The stored value is the offset minus the game's scroll: 16 - 100 = -84.
        EXPECT_EQ(tm->rowscroll[0], -84);
    }
    {
        MapSetup s;
        tilemap *tm = s.make(ORIENTATION_FLIP_X, TILEMAP_OPAQUE, 8, 8, 64, 64, 384, 224);
        tilemap_set_scrolldx(tm, 16, 0);
        tilemap_set_scrollx(tm, 0, 100);
        // On a mirrored screen the value is measured from the other edge. The pixmap is 64 * 8 =
        // 512 wide, so the result is 384 - 512 + 84 = -44.
        EXPECT_EQ(tm->rowscroll[0], (384 - 512) + 84);
    }
}

TEST(TilemapScroll, ScrollRowsAndColumnsFollowTheSwap)
{
    MapSetup s;
    tilemap *tm = s.make(ORIENTATION_SWAP_XY, TILEMAP_OPAQUE, 8, 8, 32, 32, 256, 224);
    // The four rows of the game become four columns of the stored screen, while the other axis
    // keeps its single scroll value. With no offset set, the game scroll is simply negated, so -10
    // is stored as 10.
    tilemap_set_scroll_rows(tm, 4);
    EXPECT_EQ(tm->scroll_cols, 4);
    EXPECT_EQ(tm->scroll_rows, 1);
    // A game row scroll is a column scroll of the stored screen.
    tilemap_set_scrollx(tm, 1, -10);
    EXPECT_EQ(tm->colscroll[1], 10);
    tilemap_set_scrolly(tm, 0, -7);
    EXPECT_EQ(tm->rowscroll[0], 7);
}

// The map is 4 * 8 = 32 pixels high, so 32 scroll rows, one per pixel row, is the largest accepted
// count. A refused count leaves the previous one in force.
TEST(TilemapScroll, IndicesAndCountsOutsideTheArraysAreIgnored)
{
    MapSetup s;
    tilemap *tm = s.make(ROT0, TILEMAP_OPAQUE, 8, 8, 4, 4);
    tilemap_set_scroll_rows(tm, 0);
    tilemap_set_scroll_rows(tm, 33);
    tilemap_set_scroll_cols(tm, -1);
    EXPECT_EQ(tm->scroll_rows, 1);
    EXPECT_EQ(tm->scroll_cols, 1);
    tilemap_set_scroll_rows(tm, 32);
    EXPECT_EQ(tm->scroll_rows, 32);
    tilemap_set_scrollx(tm, 32, 5);
    tilemap_set_scrollx(tm, -1, 5);
    // Only one scroll column is in use, so index 1 is refused although colscroll has an element
    // there. The limit is the current count and not the size of the array.
    tilemap_set_scrolly(tm, 1, 5);
    for (int32_t v : tm->rowscroll)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(tm->colscroll[1], 0);
    // No expectation follows these two calls: what matters is that they return without touching
    // anything outside the groups.
    tilemap_set_transmask(tm, 4, 1, 1);
    tilemap_set_transmask(tm, -1, 1, 1);
}

TEST(TilemapFlip, FlippingBackRestoresEveryScrollValue)
{
    MapSetup s;
    tilemap *tm = s.make(ROT0, TILEMAP_OPAQUE, 8, 8, 64, 32, 384, 224);
    tilemap_set_scroll_rows(tm, 4);
    tilemap_set_scrolldx(tm, 3, 11);
    tilemap_set_scrolldy(tm, -2, 5);
    // Each row gets a different scroll, so a value restored to the wrong row would show. Row 1,
    // for example, has scroll 11 and offset 3 and is stored as 3 - 11 = -8.
    for (int i = 0; i < 4; i++)
        tilemap_set_scrollx(tm, i, 10 * i + 1);
    tilemap_set_scrolly(tm, 0, 9);
    const std::vector<int32_t> rows(tm->rowscroll.begin(), tm->rowscroll.begin() + 4);
    const int32_t col0 = tm->colscroll[0];

    tilemap_set_flip(tm, TILEMAP_FLIPX | TILEMAP_FLIPY);
    EXPECT_EQ(tm->orientation, ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y);
    // The flipped values are what the setters store for the same game scroll.
    std::vector<int32_t> flipped(tm->rowscroll.begin(), tm->rowscroll.begin() + 4);
    const int32_t flipped_col0 = tm->colscroll[0];
    // Setting the same game scrolls again on the flipped map must change nothing. This proves that
    // tilemap_set_flip converted the stored values with the same rule that the setters use.
    for (int i = 0; i < 4; i++)
        tilemap_set_scrollx(tm, i, 10 * i + 1);
    tilemap_set_scrolly(tm, 0, 9);
    EXPECT_EQ(std::vector<int32_t>(tm->rowscroll.begin(), tm->rowscroll.begin() + 4), flipped);
    EXPECT_EQ(tm->colscroll[0], flipped_col0);

    tilemap_set_flip(tm, 0);
    EXPECT_EQ(std::vector<int32_t>(tm->rowscroll.begin(), tm->rowscroll.begin() + 4), rows);
    EXPECT_EQ(tm->colscroll[0], col0);
}

TEST(TilemapFlip, SameAttributesTwiceRebuildsNothing)
{
    MapSetup s;
    tilemap *tm = s.make(ROT0, TILEMAP_OPAQUE, 8, 8, 8, 8);
    tilemap_set_flip(ALL_TILEMAPS, TILEMAP_FLIPX);
    // With eight columns, column 0 is mirrored to 7. The next check shows the second half of a
    // flip: a tile without flip flags has to be drawn mirrored inside its cell too, or the picture
    // would break up at the tile edges.
    EXPECT_EQ(cached_of(tm, 0, 0), 7u);
    EXPECT_EQ(tm->logical_flip_to_cached_flip[0], TILE_FLIPX);
    // The layer is rendered first so that any dirty tile after the repeated call must come from
    // that call. A real change of attributes moves the tiles, so all 64 become dirty.
    tilemap_get_pixmap(tm);
    tilemap_set_flip(tm, TILEMAP_FLIPX);
    EXPECT_EQ(dirty_count(tm), 0);
    tilemap_set_flip(tm, 0);
    EXPECT_EQ(dirty_count(tm), 64);
    EXPECT_EQ(cached_of(tm, 0, 0), 0u);
}

TEST(TilemapClip, RectangleGoesToScreenCoordinatesAndNullToThePixmap)
{
    MapSetup s;
    tilemap *tm = s.make(ROT90, TILEMAP_OPAQUE, 8, 8, 64, 64, 224, 256);
    // Creation takes the visible area: the whole 256 x 224 stored screen.
    EXPECT_EQ(tm->clip_left, 0);
    EXPECT_EQ(tm->clip_right, 256);
    EXPECT_EQ(tm->clip_top, 0);
    EXPECT_EQ(tm->clip_bottom, 224);
    // The rectangle is given as min x, max x, min y, max y with both ends included, while the
    // stored right and bottom edges are exclusive. Game rows 30 to 49 become stored columns 206 to
    // 225, hence left 256 - 50 = 206 and right 256 - 30 = 226.
    const rectangle r{10, 19, 30, 49};
    tilemap_set_clip(tm, &r);
    // Swapped, then mirrored on the 256-wide stored screen.
    EXPECT_EQ(tm->clip_left, 256 - 50);
    EXPECT_EQ(tm->clip_right, 256 - 30);
    EXPECT_EQ(tm->clip_top, 10);
    EXPECT_EQ(tm->clip_bottom, 20);
    // logical_clip keeps the rectangle in the game's own coordinates, so it is not swapped or
    // mirrored.
    EXPECT_EQ(tm->logical_clip.max_y, 49);
    // Null clears the limit to the pixmap, 64 * 8 = 512 both ways, which is larger than the stored
    // screen.
    tilemap_set_clip(tm, nullptr);
    EXPECT_EQ(tm->clip_right, 512);
    EXPECT_EQ(tm->clip_bottom, 512);
}

TEST(TilemapRecord, TransmaskMarksDirtyOnlyWhenItChanges)
{
    MapSetup s;
    tilemap *tm = s.make(ROT0, TILEMAP_SPLIT, 8, 8, 4, 4);
    tilemap_get_pixmap(tm);
    // Group 0 starts with both masks at 0, so this call changes nothing and must not cost a new
    // rendering. The masks set for group 2 below do differ, and they dirty all 16 tiles, whichever
    // group the tiles use.
    tilemap_set_transmask(tm, 0, 0, 0);
    EXPECT_EQ(dirty_count(tm), 0);
    tilemap_set_transmask(tm, 2, 0x0001, 0xfffe);
    EXPECT_EQ(dirty_count(tm), 16);
    tilemap_get_pixmap(tm);
    tilemap_set_transmask(tm, 2, 0x0001, 0xfffe);
    EXPECT_EQ(dirty_count(tm), 0);
}

TEST(TilemapRecord, DepthAllocatesOneByteForEachColourGroup)
{
    MapSetup s;
    tilemap *tm = s.make(ROT0, TILEMAP_OPAQUE, 8, 8, 4, 4);
    EXPECT_TRUE(tm->tile_dirty_map.empty());
    tilemap_set_depth(tm, 4, 4);
    // One byte stands for 16 entries, so 4096 >> 4 gives 256 bytes. The later call with 8 and 40
    // has to drop this map again and not just leave it in place.
    EXPECT_EQ(tm->tile_dirty_map.size(), 4096u >> 4);
    EXPECT_EQ(tm->tile_depth, 4);
    EXPECT_EQ(tm->tile_granularity, 4);
    tilemap_set_depth(tm, 8, 40);
    EXPECT_TRUE(tm->tile_dirty_map.empty());
}

// ---- tile rendering --------------------------------------------------------------------

// One 4 x 4 tile rendered by itself.
struct RenderCase {
    const char *name;
    int type;
    int tile_flags;                 // as the board reports them
    int transparent_pen;
    int category;
    std::vector<uint8_t> pens;      // 16 pens, or 8 packed bytes with TILE_4BPP
    // In a code, 0x10 marks the front half, 0x20 the back half, and the low bits hold the
    // category. A front pixel of category 3 is therefore 0x13.
    std::vector<uint8_t> codes;     // expected transparency code per pixmap pixel
    // Holds the code bits that differ between the tile's pixels. It is 0 when they all agree, 0x10
    // when 0x13 and 0x03 are mixed, and 0x30 when 0x10 and 0x20 are.
    uint8_t summary;
};

// Matches the masks that the test sets for group 2: 0x0001 puts pen 0 in the back half and 0xfffe
// puts the other pens in the front half.
uint8_t split_code(uint8_t pen) { return pen == 0 ? 0x20 : 0x10; }

std::vector<uint8_t> codes_of(const std::vector<uint8_t> &pens, uint8_t (*code)(uint8_t))
{
    std::vector<uint8_t> out;
    for (uint8_t p : pens)
        out.push_back(code(p));
    return out;
}

const std::vector<uint8_t> pens01 = {0, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
const std::vector<uint8_t> all_zero(16, 0);
const std::vector<uint8_t> all_five(16, 5);

// Objects in one source file are initialised in the order of their definitions, so the pen vectors
// used here must stand above this table. A transparent pen of -1 matches no pen, which makes the
// whole tile opaque.
const RenderCase render_cases[] = {
    {"opaque_category_only", TILEMAP_OPAQUE, 0, 0, 3, pens01, std::vector<uint8_t>(16, 3), 0},
    {"transparent_default_pen_is_all_opaque", TILEMAP_TRANSPARENT, 0, -1, 0, pens01,
     std::vector<uint8_t>(16, 0x10), 0},
    {"transparent_all_pen0_is_uniform", TILEMAP_TRANSPARENT, 0, 0, 2, all_zero, std::vector<uint8_t>(16, 2), 0},
    {"transparent_mixed", TILEMAP_TRANSPARENT, 0, 0, 3, pens01,
     codes_of(pens01, [](uint8_t p) -> uint8_t { return p ? 0x13 : 0x03; }), 0x10},
    {"transparent_ignore_flag", TILEMAP_TRANSPARENT, TILE_IGNORE_TRANSPARENCY, 0, 0, pens01,
     std::vector<uint8_t>(16, 0x10), 0},
    {"split_group2", TILEMAP_SPLIT, TILE_SPLIT(2), -1, 0, pens01, codes_of(pens01, split_code), 0x30},
    {"split_front_only_is_uniform", TILEMAP_SPLIT, TILE_SPLIT(2), -1, 1, all_five,
     std::vector<uint8_t>(16, 0x11), 0},
    {"split_penbit", TILEMAP_SPLIT_PENBIT, 0, 1, 0, pens01,
     codes_of(pens01, [](uint8_t p) -> uint8_t { return p & 1 ? 0x10 : 0x20; }), 0x30},
    // Packed: even pixels (low nibbles) pen 5, odd pixels pen 0.
    {"packed_even_opaque", TILEMAP_TRANSPARENT, TILE_4BPP, 0, 0, std::vector<uint8_t>(8, 0x05),
     {0x10, 0, 0x10, 0, 0x10, 0, 0x10, 0, 0x10, 0, 0x10, 0, 0x10, 0, 0x10, 0}, 0x10},
};

class TileRender : public ::testing::TestWithParam<RenderCase> {};

TEST_P(TileRender, CodesAndSummaryFollowTheType)
{
    const RenderCase &c = GetParam();
    TestBoard board;
    board.tile_w = board.tile_h = 4;
    board.data = c.pens;
    // The packed case supplies 8 bytes for its 16 pixels, so the rest of the data is filled with
    // zeros.
    board.data.resize(16, 0);
    board.cells = {TileCell{0, 1, c.tile_flags, uint8_t(c.category)}};
    TilemapMachine machine;
    machine.start(ROT0, 64, 64, 16, board);
    tilemap *tm = tilemap_create(TestBoard::info, tilemap_scan_rows, c.type, 4, 4, 1, 1);
    ASSERT_NE(tm, nullptr);
    // The pen and the masks may still be set after creation because no tile is rendered before the
    // bitmaps are requested. The masks go to group 2 in all cases, but only tiles flagged
    // TILE_SPLIT(2) refer to them.
    tilemap_set_transparent_pen(tm, c.transparent_pen);
    tilemap_set_transmask(tm, 2, 0x0001, 0xfffe);
    osd_bitmap *codes = tilemap_get_transparency_bitmap(tm);
    osd_bitmap *pixmap = tilemap_get_pixmap(tm);
    EXPECT_EQ(tm->transparency_data[0], c.summary);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(codes->row<uint8_t>(i / 4)[i % 4], c.codes[i]) << "pixel " << i;
        // Without a game colour table the pixmap holds colour indices: colour
        // code 1 starts at entry 16.
        const uint8_t pen = (c.tile_flags & TILE_4BPP) ? (i % 2 ? c.pens[i / 2] >> 4 : c.pens[i / 2] & 15) : c.pens[i];
        // For the packed byte 0x05, an even pixel reads the low nibble and expects 16 + 5 = 21,
        // and the odd pixel after it reads the high nibble and expects 16 + 0 = 16.
        EXPECT_EQ(pixmap->row<uint16_t>(i / 4)[i % 4], 16 + pen) << "pixel " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Types, TileRender, ::testing::ValuesIn(render_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TileRenderPens, GameColourTableStoresPensAndColourTransparency)
{
    TestBoard board;
    board.tile_w = board.tile_h = 4;
    board.data = pens01;
    board.cells = {TileCell{0, 2, 0, 0}};
    TilemapMachine machine;
    machine.start(ROT0, 64, 64, 16, board, true);
    tilemap *tm = tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_TRANSPARENT_COLOR, 4, 4, 1, 1);
    // The colour of pen 1 in colour code 2 is transparent, not pen 1 itself.
    tilemap_set_transparent_pen(tm, int(board.colours[32 + 1]));
    osd_bitmap *pixmap = tilemap_get_pixmap(tm);
    for (int i = 0; i < 16; i++) {
        // A colour code spans 16 entries, so code 2 starts at entry 32. With a colour table the
        // 16-bit pixmap holds the table's colours directly and no longer the indices.
        EXPECT_EQ(pixmap->row<uint16_t>(i / 4)[i % 4], uint16_t(board.colours[32 + pens01[i]]));
        // The result is the opposite of transparency by pen 0: pen 1 is left out because its
        // colour matches, and pen 0 is opaque. This needs entries 32 and 33 to hold different
        // colours.
        EXPECT_EQ(tm->transparency_bitmap->row<uint8_t>(i / 4)[i % 4], pens01[i] ? 0 : 0x10);
    }
    EXPECT_EQ(tm->transparency_data[0], 0x10);
}

TEST(TileRenderPens, BitmaskReadsOneBitPerPixelMostSignificantFirst)
{
    TestBoard board;
    board.tile_w = board.tile_h = 4;
    // All pixels have the same pen, so any difference in the codes can come only from the mask.
    board.data.assign(16, 7);
    board.masks = {0x80, 0x01};  // pixels 0 and 15 opaque
    board.cells = {TileCell{0, 0, 0, 1}};
    TilemapMachine machine;
    machine.start(ROT0, 64, 64, 16, board);
    tilemap *tm = tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_BITMASK, 4, 4, 1, 1);
    tilemap_get_pixmap(tm);
    // The mask runs on across the 4-pixel rows without padding. Bit 7 of the first byte is pixel
    // 0, and bit 0 of the second is pixel 8 + 7 = 15. Masked-in pixels get 0x10 on top of category
    // 1, giving 0x11.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(tm->transparency_bitmap->row<uint8_t>(i / 4)[i % 4], (i == 0 || i == 15) ? 0x11 : 0x01);
    EXPECT_EQ(tm->transparency_data[0], 0x10);
}

struct FlipCase {
    const char *name;
    int flags;
    int tw, th;
    // Where data pixel (0, 0) and data pixel (1, 0) land in the tile.
    int x0, y0, x1, y1;
};

class TileFlip : public ::testing::TestWithParam<FlipCase> {};

TEST_P(TileFlip, DataPixelsLandWhereTheFlagsSay)
{
    const FlipCase &c = GetParam();
    TestBoard board;
    board.tile_w = c.tw;
    board.tile_h = c.th;
    board.data.assign(size_t(c.tw) * c.th, 0);
    // Two different pens next to each other are enough to tell the cases apart: the first shows
    // the corner where the data starts, and the step to the second shows the direction in which a
    // data row runs.
    board.data[0] = 1;
    board.data[1] = 2;
    board.cells = {TileCell{0, 0, c.flags, 0}};
    TilemapMachine machine;
    machine.start(ROT0, 64, 64, 16, board);
    tilemap *tm = tilemap_create(TestBoard::info, tilemap_scan_rows, TILEMAP_OPAQUE, c.tw, c.th, 1, 1);
    osd_bitmap *pixmap = tilemap_get_pixmap(tm);
    EXPECT_EQ(pixmap->row<uint16_t>(c.y0)[c.x0], 1);
    EXPECT_EQ(pixmap->row<uint16_t>(c.y1)[c.x1], 2);
}

// In an 8-pixel tile, flipping x sends pixels 0 and 1 to 7 and 6. Swap combined with flip x puts
// the first data row into column 7, running downwards, so the swap is applied before the
// mirroring.
const FlipCase flip_cases[] = {
    {"none", 0, 8, 8, 0, 0, 1, 0},
    {"flipx", TILE_FLIPX, 8, 8, 7, 0, 6, 0},
    {"flipy", TILE_FLIPY, 8, 4, 0, 3, 1, 3},
    {"swapxy_first_row_fills_first_column", TILE_SWAPXY, 8, 8, 0, 0, 0, 1},
    {"swapxy_flipx", TILE_SWAPXY | TILE_FLIPX, 8, 8, 7, 0, 7, 1},
    // A transposed element cannot fill a tile that is not square.
    {"swapxy_not_square", TILE_SWAPXY, 8, 4, 0, 0, 1, 0},
};
INSTANTIATE_TEST_SUITE_P(Flags, TileFlip, ::testing::ValuesIn(flip_cases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TileRenderPens, SkipAndMissingDataAreHonouredSafely)
{
    TestBoard board;
    board.tile_w = board.tile_h = 2;
    // Rows of 2 pixels with 3 pixels between them.
    board.data = {1, 2, 9, 9, 9, 3, 4};
    board.cells = {TileCell{0, 0, 0, 0}, TileCell{0, 0, 0, 0}};
    TilemapMachine machine;
    machine.start(ROT0, 64, 64, 16, board);
    tilemap *tm = tilemap_create(
        [](uint32_t offset) {
            TestBoard::info(offset);
            // The skip is added after each row of 2 pixels, so the second row starts at byte 2 + 3
            // = 5 and reads 3 and 4. If a 9 turned up in the pixmap, the skip would have been
            // missed.
            tile_info.skip = 3;
            // Both pointers are cleared after TestBoard::info has filled tile_info, so the tile
            // keeps valid settings but has no data. Offset 1 is the right-hand tile, which covers
            // pixmap columns 2 and 3.
            if (offset == 1) {
                tile_info.pen_data = nullptr;
                tile_info.pal_data = nullptr;
            }
        },
        tilemap_scan_rows, TILEMAP_OPAQUE, 2, 2, 2, 1);
    osd_bitmap *pixmap = tilemap_get_pixmap(tm);
    EXPECT_EQ(pixmap->row<uint16_t>(0)[0], 1);
    EXPECT_EQ(pixmap->row<uint16_t>(0)[1], 2);
    EXPECT_EQ(pixmap->row<uint16_t>(1)[0], 3);
    EXPECT_EQ(pixmap->row<uint16_t>(1)[1], 4);
    // The tile whose callback left no data is empty.
    EXPECT_EQ(pixmap->row<uint16_t>(0)[2], 0);
    EXPECT_EQ(pixmap->row<uint16_t>(1)[3], 0);
}

}  // namespace
