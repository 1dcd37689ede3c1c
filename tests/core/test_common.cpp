// Common machine services: WAV parsing and sample sets, snapshot names and
// copies, coin counters, the visible area in every orientation and bitmaps
// allocated in game coordinates.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "base/options.h"
#include "core/common.h"
#include "core/driver.h"
#include "osd/headless/null_platform.h"
#include "osd/osdepend.h"
#include "support/capture.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// ---- WAV files made in the test -----------------------------------------------------------

void put_le(Bytes &b, uint32_t v, int n)
{
    // Low byte first, as RIFF numbers are stored: 11025 is 0x2b11, so four bytes come out as 0x11,
    // 0x2b, 0, 0. The value has 32 bits, so n may be at most 4.
    for (int i = 0; i < n; i++)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Exactly four characters of the tag are copied, so a shorter string would be read past its end.
// The length counts the body without the eight header bytes. No pad byte follows, so bodies should
// have an even length.
void put_chunk(Bytes &b, const char *tag, const Bytes &body)
{
    b.insert(b.end(), tag, tag + 4);
    put_le(b, uint32_t(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
}

// The body is 16 bytes plus extra filler bytes. The byte rate and block size are derived from the
// other values, so they agree with them: 16-bit mono at 11025 Hz gives 22050 bytes per second and
// 2 bytes per block.
Bytes fmt_body(uint32_t format, uint32_t channels, uint32_t rate, uint32_t bits, int extra = 0)
{
    Bytes b;
    put_le(b, format, 2);
    put_le(b, channels, 2);
    put_le(b, rate, 4);
    put_le(b, rate * channels * bits / 8, 4);
    put_le(b, channels * bits / 8, 2);
    put_le(b, bits, 2);
    b.insert(b.end(), size_t(extra), 0xee);
    return b;
}

// A RIFF file around the chunks; riff_length -1 puts the true length.
Bytes riff(const Bytes &chunks, int64_t riff_length = -1, const char *magic = "RIFF", const char *form = "WAVE")
{
    Bytes b(magic, magic + 4);
    // The RIFF length includes the four bytes of the form tag. A 16-byte fmt body and four data
    // bytes make chunks of 24 + 12 = 36 bytes, so 40 is written. Passing a length of 0 or more
    // makes the header disagree with the contents on purpose.
    put_le(b, riff_length < 0 ? uint32_t(chunks.size() + 4) : uint32_t(riff_length), 4);
    b.insert(b.end(), form, form + 4);
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

// Chunks are laid out in list order, which lets a case put foreign chunks ahead of the format or
// leave one out.
Bytes chunks(std::initializer_list<std::pair<const char *, Bytes>> list)
{
    Bytes b;
    for (const auto &[tag, body] : list)
        put_chunk(b, tag, body);
    return b;
}

// The midpoint, the top, the bottom and the value just below the midpoint of unsigned 8-bit audio.
// Taking 0x80 from each, modulo 256, gives the expected 0x00, 0x7f, 0x80, 0xff.
const Bytes samples8 = {0x80, 0xff, 0x00, 0x7f};
// Two little-endian samples, 0x1234 and 0xfecc (-308 when signed), so swapped bytes or a wrong
// sign conversion would show in the comparison.
const Bytes samples16 = {0x34, 0x12, 0xcc, 0xfe};

// A fresh folder with a sample path of one entry, and snapshots in it too.
class CommonFiles : public ::testing::Test {
protected:
    fs::path root;
    // The global snapdir points into this string during a test, so it must not be reassigned after
    // SetUp.
    std::string snaps;

    void SetUp() override
    {
        // mkdtemp writes the chosen name over the X characters, so the pattern has to be a
        // writable array and not a string literal.
        char pattern[] = "/tmp/kizo_common_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        snaps = (root / "snap").string();
        fs::create_directories(snaps);
        saved_snapdir_ = snapdir;
        snapdir = snaps.c_str();
        romdir = nullptr;
        // With this at 0 readsamples returns null before any set can be checked; the sample set
        // test relies on both values.
        run_options.use_samples = 1;
        snapshot_counter = 0;
    }
    void TearDown() override
    {
        // Put back before the fixture is destroyed, because snapdir would otherwise point into the
        // freed snaps string.
        snapdir = saved_snapdir_;
        run_options.use_samples = 0;
        // The error_code overload reports a failed removal without throwing, so cleaning up can't
        // end the test program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    void put(const fs::path &path, const Bytes &bytes)
    {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Puts the file into the sample set and parses it through the file layer.
    WaveSample *parse(const Bytes &bytes)
    {
        // The file's folder name and file name match the set and name given to osd_fopen below,
        // and the sample path is its grandparent folder. The caller owns the returned sample.
        put(root / "samples" / "wavset" / "s.wav", bytes);
        decompose_rom_sample_path("", (root / "samples").string().c_str());
        FakeFileHandle *f = osd_fopen("wavset", "s.wav", OSD_FILETYPE_SAMPLE, 0);
        // EXPECT and not ASSERT, since a fatal assertion returns without a value and can't be used
        // in a function that returns a pointer.
        EXPECT_NE(f, nullptr);
        WaveSample *s = read_wav_sample(f);
        if (f)
            osd_fclose(f);
        return s;
    }

private:
    const char *saved_snapdir_ = nullptr;
};

// ---- WAV parsing ---------------------------------------------------------------------------

struct WavCase {
    // The name becomes the suffix of the test's name, so it must be unique and made of characters
    // allowed in an identifier. The resolution and data are ignored when loads is false.
    const char *name;
    Bytes file;
    bool loads;
    int resolution;
    Bytes data;
};

class WavFiles : public CommonFiles, public ::testing::WithParamInterface<WavCase> {};

TEST_P(WavFiles, ParsesOnlyMonoPcmOfEightOrSixteenBits)
{
    const WavCase &c = GetParam();
    // Owning the sample here frees it even when a fatal assertion leaves the test early.
    std::unique_ptr<WaveSample> s(parse(c.file));
    if (!c.loads) {
        EXPECT_EQ(s, nullptr);
        return;
    }
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->smpfreq, 11025);
    EXPECT_EQ(s->resolution, c.resolution);
    // The length is in bytes and not in samples: the 16-bit case holds two samples and still
    // expects 4.
    ASSERT_EQ(s->length, int32_t(c.data.size()));
    // The buffer must run at least 16 bytes beyond the sample data.
    ASSERT_GE(s->data.size(), c.data.size() + 16);
    for (size_t i = 0; i < c.data.size(); i++)
        EXPECT_EQ(uint8_t(s->data[i]), c.data[i]) << i;
}

// Six bytes of 0x55: the parentheses select the count and value constructor, where braces would
// make a two-byte list. With its header the chunk takes 14 bytes.
const Bytes list_chunk(6, 0x55);

// The first three cases load and the rest must give null. RiffLengthUsedUp states a length of 10,
// of which the form tag takes 4, while the LIST chunk alone needs 14. The format and data chunks
// are in the file but lie beyond the stated length.
INSTANTIATE_TEST_SUITE_P(
    Common, WavFiles,
    ::testing::Values(
        // Unsigned bytes become signed: 0x80 -> 0, 0xff -> 0x7f.
        WavCase{"Mono8", riff(chunks({{"fmt ", fmt_body(1, 1, 11025, 8)}, {"data", samples8}})), true, 8,
                {0x00, 0x7f, 0x80, 0xff}},
        WavCase{"Mono16Unchanged", riff(chunks({{"fmt ", fmt_body(1, 1, 11025, 16)}, {"data", samples16}})), true,
                16, samples16},
        WavCase{"OtherChunksFirst",
                riff(chunks({{"LIST", list_chunk}, {"fmt ", fmt_body(1, 1, 11025, 8, 2)}, {"fact", Bytes(4, 1)},
                             {"data", samples8}})),
                true, 8, {0x00, 0x7f, 0x80, 0xff}},
        WavCase{"Stereo", riff(chunks({{"fmt ", fmt_body(1, 2, 11025, 8)}, {"data", samples8}})), false, 0, {}},
        WavCase{"Bits24", riff(chunks({{"fmt ", fmt_body(1, 1, 11025, 24)}, {"data", samples8}})), false, 0, {}},
        WavCase{"NotPcm", riff(chunks({{"fmt ", fmt_body(3, 1, 11025, 16)}, {"data", samples16}})), false, 0, {}},
        WavCase{"WrongMagic", riff(chunks({{"fmt ", fmt_body(1, 1, 11025, 8)}, {"data", samples8}}), -1, "RIFX"),
                false, 0, {}},
        WavCase{"NotWave", riff(chunks({{"fmt ", fmt_body(1, 1, 11025, 8)}, {"data", samples8}}), -1, "RIFF", "AVI "),
                false, 0, {}},
        WavCase{"ShortHeader", Bytes{'R', 'I', 'F', 'F', 4, 0}, false, 0, {}},
        WavCase{"NoDataChunk", riff(chunks({{"fmt ", fmt_body(1, 1, 11025, 8)}, {"LIST", list_chunk}})), false, 0,
                {}},
        WavCase{"RiffLengthUsedUp",
                riff(chunks({{"LIST", list_chunk}, {"fmt ", fmt_body(1, 1, 11025, 8)}, {"data", samples8}}), 10),
                false, 0, {}},
        WavCase{"ShortFmt", riff(chunks({{"fmt ", Bytes{1, 0, 1, 0}}, {"data", samples8}})), false, 0, {}},
        WavCase{"DataPastTheEnd",
                [] {
                    Bytes b = riff(chunks({{"fmt ", fmt_body(1, 1, 11025, 8)}, {"data", samples8}}));
                    // Two of the four sample bytes go, while the data chunk's header still
                    // promises four.
                    b.pop_back();
                    b.pop_back();
                    return b;
                }(),
                false, 0, {}},
        WavCase{"HugeDataLength",
                [] {
                    Bytes b = riff(chunks({{"fmt ", fmt_body(1, 1, 11025, 8)}, {"data", samples8}}));
                    // Finds the length field of the last chunk, which sits just before the sample
                    // bytes. The file has 12 + 24 + 12 = 48 bytes, so the field starts at 48 - 4 -
                    // 4 = 40.
                    const size_t at = b.size() - samples8.size() - 4;
                    // A length of 0xffffffff reads as -1 when signed and wraps when added to a
                    // 32-bit offset, so a careless bounds check would let it through.
                    b[at] = b[at + 1] = b[at + 2] = b[at + 3] = 0xff;
                    return b;
                }(),
                false, 0, {}}),
    [](const ::testing::TestParamInfo<WavCase> &info) { return std::string(info.param.name); });

// ---- sample sets --------------------------------------------------------------------------

TEST_F(CommonFiles, SampleSetFallsBackToTheSharedSetAndSkipsEmptyNames)
{
    const Bytes wav8 = riff(chunks({{"fmt ", fmt_body(1, 1, 11025, 8)}, {"data", samples8}}));
    const Bytes stereo = riff(chunks({{"fmt ", fmt_body(1, 2, 11025, 8)}, {"data", samples8}}));
    put(root / "samples" / "game" / "a.wav", wav8);
    // This file is found but can't be parsed, which tells a rejected sample apart from the missing
    // one; both leave a null entry.
    put(root / "samples" / "game" / "c.wav", stereo);
    put(root / "samples" / "shared" / "b.wav", wav8);
    decompose_rom_sample_path("", (root / "samples").string().c_str());

    // The first entry, marked by the asterisk, names the fallback set and takes no slot, so
    // names[1] becomes sample[0]. The six strings give a total of 5, with the empty and missing
    // names keeping their places so that indexes stay stable.
    const char *names[] = {"*shared", "a.wav", "", "b.wav", "c.wav", "missing.wav", nullptr};
    WaveSampleList *list = readsamples(names, "game");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->total, 5);
    EXPECT_NE(list->sample[0], nullptr);
    EXPECT_EQ(list->sample[1], nullptr) << "empty name";
    ASSERT_NE(list->sample[2], nullptr) << "taken from the shared set";
    EXPECT_EQ(list->sample[2]->length, 4);
    EXPECT_EQ(list->sample[3], nullptr) << "stereo";
    EXPECT_EQ(list->sample[4], nullptr) << "nowhere";
    freesamples(list);

    // A list with no sample names gives a null pointer and not an empty list, so callers have to
    // check the result.
    const char *only_shared[] = {"*shared", nullptr};
    const char *empty[] = {nullptr};
    EXPECT_EQ(readsamples(only_shared, "game"), nullptr);
    EXPECT_EQ(readsamples(empty, "game"), nullptr);
    EXPECT_EQ(readsamples(nullptr, "game"), nullptr);
    // The same names loaded above, so the null result here comes from the option alone.
    run_options.use_samples = 0;
    EXPECT_EQ(readsamples(names, "game"), nullptr);
    freesamples(nullptr);
}

// ---- snapshots --------------------------------------------------------------------------

TEST_F(CommonFiles, SnapshotNamesAreTheShortNameThenNumbered)
{
    // Marks a name as used by putting a one-byte file in the snapshot folder.
    auto take = [&](const std::string &name) { put(fs::path(snaps) / (name + ".png"), Bytes{1}); };
    EXPECT_EQ(snapshot_pick_name("sf2"), "sf2");
    take("sf2");
    // The number has four digits and follows the short name directly: "sf2" and 0000 give
    // "sf20000".
    EXPECT_EQ(snapshot_pick_name("sf2"), "sf20000");
    take("sf20000");
    EXPECT_EQ(snapshot_pick_name("sf2"), "sf20001");
    // The counter stands one past the last number handed out: 0000 and 0001 leave it at 2.
    EXPECT_EQ(snapshot_counter, 2);

    snapshot_counter = 0;
    // Names are cut to eight characters. A numbered name keeps the first four and adds four
    // digits, so "longname9" gives "longname" and then "long0000".
    EXPECT_EQ(snapshot_pick_name("longname9"), "longname");
    take("longname");
    EXPECT_EQ(snapshot_pick_name("longname9"), "long0000");
}

// ---- machine fixture for the geometry services ------------------------------------------------

class Geometry : public ::testing::Test {
protected:
    BoardSpec board{};
    void SetUp() override
    {
        null_platform_reset();
        Machine->drv = &board;
        Machine->orientation = 0;
    }
    void TearDown() override
    {
        // The current screen bitmap is freed here. A test that calls screen() twice must free the
        // first bitmap itself, as the second call overwrites the pointer.
        osd_free_bitmap(Machine->scrbitmap);
        Machine->scrbitmap = nullptr;
        Machine->drv = nullptr;
        Machine->orientation = 0;
    }
    // The screen bitmap of a game screen, stored in the orientation's axes.
    void screen(int width, int height, int depth = 16)
    {
        // The size is given in game axes, so 384 x 224 is allocated as 224 x 384 under an axis
        // swap. The orientation must therefore be set before this call.
        if (Machine->orientation & ORIENTATION_SWAP_XY)
            std::swap(width, height);
        Machine->scrbitmap = osd_alloc_bitmap(width, height, depth);
        ASSERT_NE(Machine->scrbitmap, nullptr);
    }
};

struct AreaCase {
    const char *name;
    int orientation;
    uint32_t attributes;
    // Both rectangles list min x, max x, min y, max y with inclusive ends, so a full width of 384
    // runs from 0 to 383.
    rectangle game;
    rectangle stored;  // on a 384 x 224 game screen
};

class VisibleArea : public Geometry, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(VisibleArea, IsPassedOnInStoredCoordinates)
{
    const AreaCase &c = GetParam();
    Machine->orientation = c.orientation;
    board.video_attributes = c.attributes;
    screen(384, 224);
    set_visible_area(c.game.min_x, c.game.max_x, c.game.min_y, c.game.max_y);
    // This copy stays in game coordinates whatever the orientation; the turned area goes into
    // absolute_visible_area, and the platform must receive that one.
    const rectangle &v = Machine->visible_area;
    EXPECT_EQ((std::array{v.min_x, v.max_x, v.min_y, v.max_y}),
              (std::array{c.game.min_x, c.game.max_x, c.game.min_y, c.game.max_y}));
    const rectangle &a = Machine->absolute_visible_area;
    EXPECT_EQ((std::array{a.min_x, a.max_x, a.min_y, a.max_y}),
              (std::array{c.stored.min_x, c.stored.max_x, c.stored.min_y, c.stored.max_y}));
    const NullPlatform &p = null_platform;
    EXPECT_EQ((std::array{p.visible_min_x, p.visible_max_x, p.visible_min_y, p.visible_max_y}),
              (std::array{a.min_x, a.max_x, a.min_y, a.max_y}));
}

// A flip maps x to 383 - x and y to 223 - y, so 0 to 319 becomes 64 to 383 and 10 to 219 becomes 4
// to 213. FlipX looks unchanged because 8 to 375 is symmetric, which is why the uneven case
// exists. Rot270 takes stored x from game y unmirrored and mirrors game x into stored y. The
// vector case ignores the given area and expects the whole stored bitmap.
INSTANTIATE_TEST_SUITE_P(
    Common, VisibleArea,
    ::testing::Values(AreaCase{"Rot0", int(ROT0), 0, {8, 375, 16, 223}, {8, 375, 16, 223}},
                      AreaCase{"FlipX", ORIENTATION_FLIP_X, 0, {8, 375, 16, 223}, {8, 375, 16, 223}},
                      AreaCase{"FlipXUneven", ORIENTATION_FLIP_X, 0, {0, 319, 0, 223}, {64, 383, 0, 223}},
                      AreaCase{"Rot180", int(ROT180), 0, {0, 319, 10, 219}, {64, 383, 4, 213}},
                      // Stored 224 wide, 384 high: x takes game y, mirrored.
                      AreaCase{"Rot90", int(ROT90), 0, {0, 319, 10, 219}, {4, 213, 0, 319}},
                      AreaCase{"Rot270", int(ROT270), 0, {0, 319, 10, 219}, {10, 219, 64, 383}},
                      AreaCase{"Vector", int(ROT90), VIDEO_TYPE_VECTOR, {0, 319, 10, 219}, {0, 223, 0, 383}}),
    [](const ::testing::TestParamInfo<AreaCase> &info) { return std::string(info.param.name); });

TEST_F(Geometry, BitmapsAreAskedForInGameCoordinates)
{
    Machine->orientation = int(ROT90);
    screen(320, 240, 15);
    osd_bitmap *b = bitmap_alloc(320, 240);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 240);
    EXPECT_EQ(b->height, 320);
    EXPECT_EQ(b->depth, 15) << "the screen bitmap's depth";
    bitmap_free(b);

    // A half turn mirrors without swapping the axes, so the size stays as asked. The explicit
    // depth of 32 wins over the screen bitmap's 15.
    Machine->orientation = int(ROT180);
    b = bitmap_alloc_depth(320, 240, 32);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 320);
    EXPECT_EQ(b->height, 240);
    EXPECT_EQ(b->depth, 32);
    bitmap_free(b);
    bitmap_free(nullptr);
}

TEST_F(Geometry, SnapshotCopyRepeatsRowsForTallPixelsAndFollowsTheStoredAxes)
{
    board.video_attributes = VIDEO_PIXEL_ASPECT_RATIO_1_2;
    screen(8, 6);
    osd_bitmap *s = Machine->scrbitmap;
    // Each pixel holds its own position, row times 16 plus column. Columns stay below 16, so a
    // wrong value tells which source pixel was taken.
    for (int y = 0; y < s->height; y++)
        for (int x = 0; x < s->width; x++)
            s->row<uint16_t>(y)[x] = uint16_t(y * 16 + x);
    // Four columns by three rows are visible; the 1:2 pixel shape doubles the rows, hence a copy
    // of 4 x 6. Its pixel in row 5, column 3 comes from row 3, column 5: 53.
    set_visible_area(2, 5, 1, 3);
    osd_bitmap *copy = snapshot_copy_visible(s);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width, 4);
    EXPECT_EQ(copy->height, 6);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(copy->row<uint16_t>(y)[x], (1 + y / 2) * 16 + 2 + x) << x << "," << y;
    osd_free_bitmap(copy);
    osd_free_bitmap(Machine->scrbitmap);
    Machine->scrbitmap = nullptr;

    // Under an axis swap the copy is in screen orientation: game height across,
    // and the doubling moves to the stored x axis.
    Machine->orientation = ORIENTATION_SWAP_XY;
    screen(8, 6, 32);
    s = Machine->scrbitmap;
    for (int y = 0; y < s->height; y++)
        for (int x = 0; x < s->width; x++)
            s->row<uint32_t>(y)[x] = uint32_t(y * 16 + x);
    // In stored axes the area is 3 wide and 4 high, and doubling the width gives 6 x 4.
    // Neighbouring columns 0 and 1 both come from x 1, while column 5 comes from x 1 + 5 / 2 = 3.
    set_visible_area(2, 5, 1, 3);  // stored: x 1-3, y 2-5
    copy = snapshot_copy_visible(s);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->width, 6);
    EXPECT_EQ(copy->height, 4);
    EXPECT_EQ(copy->row<uint32_t>(0)[0], uint32_t(2 * 16 + 1));
    EXPECT_EQ(copy->row<uint32_t>(0)[1], uint32_t(2 * 16 + 1));
    EXPECT_EQ(copy->row<uint32_t>(3)[5], uint32_t(5 * 16 + 3));
    osd_free_bitmap(copy);
}

// ---- coins ------------------------------------------------------------------------------

TEST(Coins, CountedOnRisingEdgesAndLockedPerSlot)
{
    // The counts and last signals are globals that outlive a test; a leftover signal of 1 would
    // hide the first rising edge.
    std::memset(coin_count, 0, sizeof coin_count);
    std::memset(coin_last_signal, 0, sizeof coin_last_signal);
    // The signal goes 1, 1, 0, 1. The first and fourth calls go from low to high and count, while
    // the held 1 doesn't, so the count is 2.
    for (int on : {1, 1, 0, 1})
        coin_counter_w(2, on);
    EXPECT_EQ(coin_count[2], 2u);
    EXPECT_EQ(coin_count[0] + coin_count[1] + coin_count[3], 0u);
    // Slots 4 and -1 lie outside the four checked here, and the calls have to be harmless.
    coin_counter_w(4, 1);
    coin_counter_w(-1, 1);
    coin_lockout_w(4, 1);

    coin_lockout_w(1, 1);
    EXPECT_EQ((std::array{coin_locked_out[0], coin_locked_out[1], coin_locked_out[2], coin_locked_out[3]}),
              (std::array{0u, 1u, 0u, 0u}));
    coin_lockout_global_w(1);
    EXPECT_EQ((std::array{coin_locked_out[0], coin_locked_out[1], coin_locked_out[2], coin_locked_out[3]}),
              (std::array{1u, 1u, 1u, 1u}));
    // The global release also undoes the single lock set on slot 1 earlier, so the two kinds of
    // lock share one state.
    coin_lockout_global_w(0);
    EXPECT_EQ(coin_locked_out[1], 0u);
}

}  // namespace
