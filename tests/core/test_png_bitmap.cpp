// Snapshots as PNG files, decoded again by libpng: palette screens packed to
// 1, 2, 4 or 8 bits by the pens they use, RGB screens of every depth, the two
// text chunks, the snapshot names, a failed write, and the MNG recorder.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <csignal>
#include <vector>

#include "base/fileio.h"
#include "base/options.h"
#include "base/png.h"
#include "base/version.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/palette.h"
#include "core/png_bitmap.h"
#include "core/state.h"
#include "osd/headless/null_platform.h"
#include "osd/osdepend.h"
#include "support/capture.h"
#include "support/png_oracle.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;
using png_oracle::Bytes;

namespace {

// The defaulted comparison lets the ASSERT_EQ and EXPECT_EQ checks below compare a whole colour in
// one go.
struct Rgb {
    int r, g, b;
    bool operator==(const Rgb &) const = default;
};

// Writes through a plain handle on a temporary file and returns the bytes.
template <class Write> Bytes written(Write write, int expect = 1)
{
    // The zeroed handle is marked as a plain file over std::tmpfile(), so the writer's output
    // lands in a file that vanishes at fclose. The callback's return value must equal expect,
    // which is 1 unless the caller says otherwise.
    FakeFileHandle h{};
    h.type = PLAIN_FILE;
    h.file = std::tmpfile();
    EXPECT_EQ(write(&h), expect);
    // The stream position after the write is taken as the file's length, so the writer has to
    // leave the handle at the end of its output.
    Bytes out(size_t(std::ftell(h.file)));
    std::rewind(h.file);
    EXPECT_EQ(std::fread(out.data(), 1, out.size(), h.file), out.size());
    std::fclose(h.file);
    return out;
}

Bytes read_file(const fs::path &p)
{
    // A file that cannot be opened gives an empty vector here; the failure then shows in the
    // decode of those bytes.
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

#ifdef KIZO_PNGFIX
// pngfix, where installed, checks the file on its own terms.
void expect_pngfix_clean(const Bytes &file)
{
    // mkstemp fills in the X characters in place, so the name has to be a writable array and not a
    // pointer to a literal.
    char name[] = "/tmp/kizo_pngfix_XXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, file.data(), file.size()), ssize_t(file.size()));
    close(fd);
    const std::string command = std::string(KIZO_PNGFIX) + " --quiet " + name + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << "pngfix finds fault with the file";
    std::remove(name);
}
#else
// Without the tool the check is an empty function, so the tests call it without a condition of
// their own.
void expect_pngfix_clean(const Bytes &) {}
#endif

class PngBitmap : public ::testing::Test {
protected:
    // Machine points at these two members for the length of a test, which is why TearDown sets
    // both pointers back to null before the fixture goes away.
    BoardSpec board{};
    GameDriver game{};
    osd_bitmap *bitmap = nullptr;

    void SetUp() override
    {
        state_save_reset();
        null_platform_reset();
        game.name = "sf2";
        game.description = "Street Fighter II";
        game.manufacturer = "Capcom";
        game.clone_of = &empty_driver;
        game.drv = &board;
        // The fraction matters to the MNG test: its header must hold 59, so the rate is cut down
        // and not rounded to 60.
        board.frames_per_second = 59.637f;
        Machine->gamedrv = &game;
        Machine->drv = &board;
        Machine->orientation = 0;
    }
    void TearDown() override
    {
        osd_free_bitmap(bitmap);
        palette_stop();
        state_save_reset();
        Machine->gamedrv = nullptr;
        Machine->drv = nullptr;
        Machine->color_depth = 0;
        // The masks are globals that the direct colour test fills in; clearing them keeps its
        // channel layout out of the tests that follow.
        direct_rgb_components[0] = direct_rgb_components[1] = direct_rgb_components[2] = 0;
    }

    // A palettized screen of the given colour count, colour i set to a
    // colour of its own.
    void palette_screen(uint32_t colors, int width, int height)
    {
        Machine->color_depth = 16;
        null_platform.depth = 16;
        board.total_colors = colors;
        ASSERT_EQ(palette_start(), 0);
        ASSERT_EQ(palette_init(), 0);
        // The casts wrap modulo 256: pen 5 becomes (15, 250, 36). Green alone tells the first 256
        // pens apart, and from there the colours repeat, so pen 256 has the colour of pen 0, (0,
        // 255, 1).
        for (uint32_t i = 0; i < colors; i++)
            palette_set_color(int(i), uint8_t(i * 3), uint8_t(255 - i), uint8_t(i * 7 + 1));
        bitmap = osd_alloc_bitmap(width, height, 16);
    }

    static Rgb pen_color(int pen)
    {
        // The colour is read back from the palette and not recomputed, so the expected value is
        // what the palette holds for the pen.
        uint8_t r, g, b;
        palette_get_color(pen, &r, &g, &b);
        return {r, g, b};
    }

    // Every pixel of the decoded file against the colour the screen shows.
    template <class Expected> void expect_pixels(const Bytes &file, Expected expected)
    {
        // The expected callable maps (x, y) to an Rgb, which lets one comparison serve palette and
        // direct colour screens. The sizes are checked before the loops because they index by the
        // decoded width.
        const png_oracle::Decoded d = png_oracle::decode(file);
        ASSERT_TRUE(d.ok) << d.error;
        ASSERT_EQ(d.width, bitmap->width);
        ASSERT_EQ(d.height, bitmap->height);
        for (int y = 0; y < d.height; y++)
            for (int x = 0; x < d.width; x++) {
                // Decoded pixels are four bytes each with no padding between rows: in a 13 pixel
                // wide image, pixel (3, 2) starts at (2 * 13 + 3) * 4 = 116. The fourth byte,
                // alpha, is not compared.
                const uint8_t *p = &d.rgba[size_t((y * d.width + x) * 4)];
                // The parentheses around Rgb{...} are needed: the preprocessor would otherwise
                // split the macro's arguments at the commas inside the braces.
                ASSERT_EQ((Rgb{p[0], p[1], p[2]}), expected(x, y)) << x << "," << y;
            }
    }
};

// ---- palette screens -----------------------------------------------------------------------

struct DepthCase {
    // Number of distinct pens the picture uses, which is also the number of PLTE entries expected.
    int pens_used;
    int depth;
};

class PaletteSnapshot : public PngBitmap, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(PaletteSnapshot, PacksToTheFewestBitsThatHoldTheUsedPens)
{
    const DepthCase c = GetParam();
    // 13 by 7 gives 91 pixels, enough to use all 64 pens of the largest case, and a width of 13
    // leaves a partly filled last byte in each row at 1, 2 and 4 bits. Since 37 is odd, the pens
    // (k * 37 + 5) % 256 stay distinct: k = 3 gives pen 116, k = 7 gives 264 and so pen 8.
    palette_screen(256, 13, 7);
    // Pens spread over the palette, so that only a renumbered palette fits.
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 13; x++)
            bitmap->row<uint16_t>(y)[x] = uint16_t((((x + y * 13) % c.pens_used) * 37 + 5) % 256);
    const Bytes file = written([&](FakeFileHandle *h) { return png_write_bitmap(h, bitmap); });

    const auto chunks = png_oracle::chunks(file);
    ASSERT_FALSE(chunks.empty());
    // IHDR data starts with a four byte width and a four byte height, so the bit depth is byte 8
    // and the colour type byte 9.
    EXPECT_EQ(chunks[0].data[8], c.depth) << "bit depth";
    EXPECT_EQ(chunks[0].data[9], 3) << "colour type";
    EXPECT_EQ(chunks[1].type, "PLTE");
    // The palette holds just the used pens at three bytes each and is not filled up to the depth's
    // capacity: 5 pens at 4 bits give 15 bytes, not 48.
    EXPECT_EQ(chunks[1].data.size(), size_t(c.pens_used) * 3);
    expect_pixels(file, [&](int x, int y) { return pen_color(bitmap->row<uint16_t>(y)[x]); });
    expect_pngfix_clean(file);
}

// The counts sit on both sides of each step: 2 pens still fit 1 bit and 3 do not, 4 fit 2 bits and
// 5 do not, 16 fit 4 bits and 17 do not.
INSTANTIATE_TEST_SUITE_P(Png, PaletteSnapshot,
                         ::testing::Values(DepthCase{1, 1}, DepthCase{2, 1}, DepthCase{3, 2}, DepthCase{4, 2},
                                           DepthCase{5, 4}, DepthCase{16, 4}, DepthCase{17, 8}, DepthCase{64, 8}),
                         [](const auto &info) { return "pens" + std::to_string(info.param.pens_used); });

TEST_F(PngBitmap, TextChunksNameTheGameThenTheProgramAfterTheImageData)
{
    palette_screen(16, 4, 4);
    const Bytes file = written([&](FakeFileHandle *h) { return png_write_bitmap(h, bitmap); });
    std::vector<std::string> order;
    std::vector<std::string> texts;
    for (const auto &c : png_oracle::chunks(file)) {
        order.push_back(c.type);
        if (c.type == "tEXt")
            texts.emplace_back(c.data.begin(), c.data.end());
    }
    EXPECT_EQ(order, (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "tEXt", "tEXt", "IEND"}));
    ASSERT_EQ(texts.size(), 2u);
    // A text chunk is a keyword, a zero byte and the text. The explicit length keeps the string
    // from ending at that zero: 6 + 1 + 24 = 31 here, and 8 + 1 + 5 = 14 for the next one.
    EXPECT_EQ(texts[0], std::string("System\0Capcom Street Fighter II", 31));
    EXPECT_EQ(texts[1], std::string("Software\0KIZO ", 14) + build_version);

    // Nothing of one image is left queued for the next.
    const Bytes again = written([&](FakeFileHandle *h) { return png_write_bitmap(h, bitmap); });
    // Equality of all bytes also rules out content that differs from one write to the next, such
    // as a time stamp.
    EXPECT_EQ(again, file);
}

// ---- RGB screens ----------------------------------------------------------------------------

TEST_F(PngBitmap, ManyColouredPaletteScreenIsWrittenAsRgb)
{
    // The 45 pixels use 45 different pens, from 0 to 8 * 450 + 4 * 3 = 3612, which would fit an 8
    // bit palette. RGB is expected all the same, so the size of the screen's palette counts here
    // and not the number of pens in use.
    palette_screen(4096, 9, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 9; x++)
            bitmap->row<uint16_t>(y)[x] = uint16_t(x * 450 + y * 3);
    const Bytes file = written([&](FakeFileHandle *h) { return png_write_bitmap(h, bitmap); });
    const auto chunks = png_oracle::chunks(file);
    EXPECT_EQ(chunks[0].data[9], 2) << "colour type RGB";
    EXPECT_EQ(chunks[1].type, "IDAT") << "no palette chunk";
    expect_pixels(file, [&](int x, int y) { return pen_color(bitmap->row<uint16_t>(y)[x]); });
    expect_pngfix_clean(file);
}

TEST_F(PngBitmap, DirectColourScreensWidenTheirComponents)
{
    // A raw screen value and the 8 bit components it must decode to.
    struct Pixel {
        uint32_t value;
        Rgb rgb;
    };
    struct Case {
        int depth;
        pen_t masks[3];
        std::vector<Pixel> pixels;
    };
    // Five bit components widen by repeating their top bits below: (v << 3) | (v >> 2). So 0x1234
    // splits into 4, 17 and 20, which become 33, 140 and 165, and 31 reaches the full 255. The 32
    // bit components are 8 bits wide already and pass unchanged.
    const Case cases[] = {
        {15, {0x7c00, 0x03e0, 0x001f},
         {{0x7c00, {255, 0, 0}}, {0x0421, {8, 8, 8}}, {0x4210, {132, 132, 132}}, {0x1234, {33, 140, 165}},
          {0x7fff, {255, 255, 255}}}},
        {32, {0xff0000, 0x00ff00, 0x0000ff},
         {{0x123456, {0x12, 0x34, 0x56}}, {0xffffff, {255, 255, 255}}, {0x000180, {0, 1, 0x80}}}},
    };
    board.total_colors = 32768;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.depth);
        Machine->color_depth = c.depth;
        for (int i = 0; i < 3; i++)
            direct_rgb_components[i] = c.masks[i];
        // The fixture holds one bitmap, so the previous case's is released before the pointer is
        // replaced; on the first round it is still null.
        osd_free_bitmap(bitmap);
        bitmap = osd_alloc_bitmap(int(c.pixels.size()), 2, c.depth);
        for (int y = 0; y < 2; y++)
            for (size_t x = 0; x < c.pixels.size(); x++) {
                // A 15 bit screen keeps its pixels in 16 bit cells, so the row type depends on the
                // depth.
                if (c.depth == 32)
                    bitmap->row<uint32_t>(y)[x] = c.pixels[x].value;
                else
                    bitmap->row<uint16_t>(y)[x] = uint16_t(c.pixels[x].value);
            }
        const Bytes file = written([&](FakeFileHandle *h) { return png_write_bitmap(h, bitmap); });
        // Both rows were filled alike, so the expected colour depends on x alone; the second row
        // checks the step from one row to the next.
        expect_pixels(file, [&](int x, int) { return c.pixels[size_t(x)].rgb; });
    }
}

// ---- snapshots --------------------------------------------------------------------------------

class Snapshot : public PngBitmap {
protected:
    TempWorkDir work;
    fs::path dir;
    const char *saved_snapdir = nullptr;

    void SetUp() override
    {
        PngBitmap::SetUp();
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_FALSE(work.path().empty());
        // The name is relative while dir below is built from work.path(), so the fixture relies on
        // the temporary directory being the current one.
        fs::create_directory("SNAP");
        dir = work.path() / "SNAP";
        saved_snapdir = snapdir;
        snapdir = "SNAP";
        // The counter is global, so it has to start at 0 for the file names to be predictable
        // whatever test ran before.
        snapshot_counter = 0;
    }
    void TearDown() override
    {
        snapdir = saved_snapdir;
        PngBitmap::TearDown();
    }
};

TEST_F(Snapshot, NamesTakeTheShortNameThenNumbersAndHoldTheVisibleArea)
{
    board.video_attributes = VIDEO_PIXEL_ASPECT_RATIO_1_2;
    palette_screen(16, 8, 6);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++)
            bitmap->row<uint16_t>(y)[x] = uint16_t((x + y) % 16);
    Machine->scrbitmap = bitmap;
    // The bounds are inclusive: columns 2 to 5 and rows 1 to 3, so 4 by 3 pixels. The 1:2 pixel
    // aspect set above doubles the rows, which makes the file 4 by 6.
    set_visible_area(2, 5, 1, 3);
    Machine->scrbitmap = nullptr;

    for (int i = 0; i < 3; i++)
        EXPECT_EQ(save_screen_snapshot(bitmap), 1);
    // The bare short name is taken first; after that a four digit number from the counter is
    // appended, so three snapshots leave the counter at 2.
    for (const char *name : {"sf2.png", "sf20000.png", "sf20001.png"})
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_EQ(snapshot_counter, 2);

    // Each row of the visible area twice.
    const png_oracle::Decoded d = png_oracle::decode(read_file(dir / "sf20001.png"));
    ASSERT_TRUE(d.ok) << d.error;
    EXPECT_EQ(d.width, 4);
    EXPECT_EQ(d.height, 6);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 4; x++) {
            // File row 5 comes from screen row 1 + 5 / 2 = 3 and file column 3 from screen column
            // 5, the last ones of the visible area.
            const Rgb want = pen_color(bitmap->row<uint16_t>(1 + y / 2)[2 + x]);
            const uint8_t *p = &d.rgba[size_t((y * 4 + x) * 4)];
            EXPECT_EQ((Rgb{p[0], p[1], p[2]}), want) << x << "," << y;
        }
}

// The file size limit makes the writes fail: in the middle of the image data
// for a large picture, and only at the final flush for one that fits in the
// stream's buffer.
struct FailCase {
    const char *name;
    int width, height;
    // Largest file size in bytes that the process may write while the snapshot is taken.
    rlim_t limit;
    const char *message;
};

class SnapshotFailure : public Snapshot, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SnapshotFailure, RemovesThePartFileAndSaysSo)
{
    const FailCase c = GetParam();
    palette_screen(4096, c.width, c.height);
    uint32_t noise = 1;
    for (int y = 0; y < c.height; y++)
        for (int x = 0; x < c.width; x++) {
            // An xorshift step makes noise that hardly compresses, so the large picture exceeds
            // its limit. The seed must not be 0, since xorshift would stay there.
            noise ^= noise << 13, noise ^= noise >> 17, noise ^= noise << 5;
            bitmap->row<uint16_t>(y)[x] = uint16_t(noise % 4096);
        }
    Machine->scrbitmap = bitmap;
    set_visible_area(0, c.width - 1, 0, c.height - 1);
    Machine->scrbitmap = nullptr;

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process; ignored, it lets the write past the limit fail with an
    // error instead.
    void (*saved_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Lowering the soft limit alone is what allows it to be raised again without privileges.
    small.rlim_cur = c.limit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ErrorLogCapture log;
    const int result = save_screen_snapshot(bitmap);
    // The limit applies to the whole process, so it is lifted before the checks below report
    // anything and before the second snapshot.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, saved_handler);

    EXPECT_EQ(result, 0);
    EXPECT_FALSE(fs::exists(dir / "sf2.png"));
    EXPECT_NE(log.text().find(c.message), std::string::npos) << log.text();

    // The next snapshot takes the name again and is whole.
    EXPECT_EQ(save_screen_snapshot(bitmap), 1);
    EXPECT_TRUE(png_oracle::decode(read_file(dir / "sf2.png")).ok);
}

// 40 bytes are too few for even the small picture: the signature and IHDR take 8 + 25 = 33,
// leaving no room for a whole further chunk.
INSTANTIATE_TEST_SUITE_P(Png, SnapshotFailure,
                         ::testing::Values(FailCase{"in_the_data", 200, 100, 2000, "Chunk write failed\n"},
                                           FailCase{"at_the_flush", 4, 4, 40, "Unable to write snapshot sf2.png\n"}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- MNG ------------------------------------------------------------------------------------------

TEST_F(PngBitmap, MngHoldsItsHeaderAPngStreamPerFrameAndTheEnd)
{
    palette_screen(16, 20, 10);
    ErrorLogCapture log;
    FakeFileHandle none{};
    EXPECT_EQ(mng_add_frame(&none, bitmap), 0);
    EXPECT_EQ(log.text(), "MNG recording not running\n");

    // The chain stops at the first call that fails and yields 0, which written() then reports.
    const Bytes file = written([&](FakeFileHandle *h) {
        return mng_begin(h, bitmap) && mng_add_frame(h, bitmap) && mng_add_frame(h, bitmap) && mng_finish(h);
    });
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), Bytes(MNG_SIGNATURE, MNG_SIGNATURE + 8));
    const auto chunks = png_oracle::chunks(file);
    ASSERT_FALSE(chunks.empty());
    EXPECT_EQ(chunks[0].type, "MHDR");
    // Seven big-endian words: width 20, height 10, 59 ticks per second, three zeros and 0x41.
    const Bytes mhdr = {0, 0, 0, 20, 0, 0, 0, 10, 0, 0, 0, 59, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x41};
    EXPECT_EQ(chunks[0].data, mhdr);
    std::vector<std::string> order;
    for (const auto &c : chunks)
        order.push_back(c.type);
    EXPECT_EQ(order, (std::vector<std::string>{"MHDR", "IHDR", "PLTE", "IDAT", "IEND", "IHDR", "PLTE", "IDAT", "IEND",
                                               "MEND"}));

    // Each frame is a PNG datastream: behind a PNG signature libpng decodes it.
    Bytes frame(PNG_SIGNATURE, PNG_SIGNATURE + 8);
    // The first frame starts after the 8 byte signature and the MHDR chunk, which is 28 bytes of
    // data plus 12 for length, type and CRC.
    const size_t first = 8 + 12 + 28;
    // The last 12 bytes are the empty MEND. Both frames show the same bitmap and are equally long,
    // so the second starts halfway through the rest: a 260 byte file has frames at 48 and 148.
    const size_t second = file.size() - 12 - (file.size() - 12 - first) / 2;
    frame.insert(frame.end(), file.begin() + long(first), file.begin() + long(second));
    EXPECT_TRUE(png_oracle::decode(frame).ok);

    log.clear();
    EXPECT_EQ(mng_add_frame(&none, bitmap), 0) << "finished";
    EXPECT_EQ(log.text(), "MNG recording not running\n");
}

}  // namespace
