// The PNG reader against images that libpng encoded with each row filter, the
// reader's refusals of damaged files, the "Screen" text, and palette clean-up.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/errorlog.h"
#include "base/png.h"
#include "support/capture.h"
#include "support/png_oracle.h"
#include "support/png_picture.h"

namespace {

using png_oracle::Bytes;
using png_oracle::Chunk;

// Lays out one chunk: four length bytes with the highest first, four type letters, the data, then
// the CRC. The length counts the data alone, so an empty IEND has length 0 and takes 12 bytes.
Bytes chunk_bytes(const std::string &type, const Bytes &data)
{
    Bytes b(4);
    const uint32_t n = uint32_t(data.size());
    b[0] = uint8_t(n >> 24), b[1] = uint8_t(n >> 16), b[2] = uint8_t(n >> 8), b[3] = uint8_t(n);
    b.insert(b.end(), type.begin(), type.end());
    b.insert(b.end(), data.begin(), data.end());
    // The CRC covers type and data but not the length, hence the start at byte 4.
    const uint32_t crc = uint32_t(crc32(0, b.data() + 4, uInt(b.size() - 4)));
    for (int i = 3; i >= 0; i--)
        b.push_back(uint8_t(crc >> (8 * i)));
    return b;
}

// A file of the chunks, each with a correct length and CRC.
Bytes file_of(const std::vector<Chunk> &chunks)
{
    Bytes f(PNG_SIGNATURE, PNG_SIGNATURE + 8);
    for (const Chunk &c : chunks) {
        const Bytes b = chunk_bytes(c.type, c.data);
        f.insert(f.end(), b.begin(), b.end());
    }
    return f;
}

Bytes be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

// Builds the 13 data bytes of an IHDR chunk. The two zeros are the compression and filter methods,
// and the interlace flag ends up at index 12, where the "interlaced" damage sets it.
Bytes ihdr(uint32_t w, uint32_t h, uint8_t depth, uint8_t type, uint8_t interlace = 0)
{
    Bytes b = be32(w);
    const Bytes hb = be32(h);
    b.insert(b.end(), hb.begin(), hb.end());
    b.insert(b.end(), {depth, type, 0, 0, interlace});
    return b;
}

// compressBound gives room for the worst case; compress then stores the real length in n, and the
// buffer is cut to it. The result is a whole zlib stream, as IDAT data has to be.
Bytes deflated(const Bytes &raw)
{
    uLongf n = compressBound(uLong(raw.size()));
    Bytes out(n);
    compress(out.data(), &n, raw.data(), uLong(raw.size()));
    out.resize(n);
    return out;
}

struct ReadResult {
    int ok;
    PngInfo info;
    std::string log;
};

// The capture has to exist before the reader runs, and its text is copied out before it goes out
// of scope, so each result carries just the messages of its own read.
ReadResult read(const Bytes &file)
{
    ErrorLogCapture log;
    FakeFileHandle h = png_memory_handle(file);
    ReadResult r{};
    r.ok = png_read_file(&h, &r.info);
    r.log = log.text();
    return r;
}

// ---- every filter type on every sample layout --------------------------------------------

struct Layout {
    const char *name;
    int width, height, depth, color_type;
    int palette_entries;   // 0: no palette
    int trans_entries;
};

// The layouts differ in what the filters have to cope with: pixels of 3, 4 and 4 whole bytes
// (rgb8, greyalpha16, rgba8) and pixels smaller than a byte, where the filters work on
// neighbouring bytes. The small ones also end in padding: 9 pixels of 2 bits are 18 bits, so a
// grey2 row takes 3 bytes with 6 bits unused.
constexpr Layout LAYOUTS[] = {
    {"rgb8", 7, 5, 8, 2, 0, 0},
    {"grey2", 9, 4, 2, 0, 0, 0},
    {"palette4_trns", 5, 4, 4, 3, 16, 3},
    {"palette1", 10, 3, 1, 3, 2, 0},
    {"greyalpha16", 3, 4, 16, 4, 0, 0},
    {"rgba8", 4, 3, 8, 6, 0, 0},
};

constexpr int FILTERS[] = {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH};

// Rows of random samples; palette indexes stay inside the palette and the
// padding bits of a row's last byte stay zero.
std::vector<Bytes> random_rows(const Layout &l, std::mt19937 &rng)
{
    const int samples = int(png_samples_per_pixel(uint8_t(l.color_type)));
    const int bits = l.width * l.depth * samples;
    std::vector<Bytes> rows(size_t(l.height), Bytes(size_t((bits + 7) / 8), 0));
    for (Bytes &row : rows) {
        // Whole-byte samples may take any value here, since the palette layouts in LAYOUTS all
        // have fewer than 8 bits per pixel.
        if (l.depth >= 8) {
            for (uint8_t &b : row)
                b = uint8_t(rng());
            continue;
        }
        for (int x = 0; x < l.width; x++) {
            const unsigned limit = l.palette_entries ? unsigned(l.palette_entries) : (1u << l.depth);
            const unsigned v = unsigned(rng()) % limit;
            // The leftmost pixel sits in the highest bits. For depth 2 and x = 5 the bit position
            // is 10: byte 1, shifted left by 8 - 2 - 2 = 4. The |= relies on the rows starting out
            // as zeros.
            row[size_t(x * l.depth / 8)] |= uint8_t(v << (8 - l.depth - (x * l.depth) % 8));
        }
    }
    return rows;
}

class FilteredImage : public ::testing::TestWithParam<std::tuple<Layout, int>> {};

TEST_P(FilteredImage, ReadsBackTheRowsLibpngEncoded)
{
    const auto &[layout, filter] = GetParam();
    // The seed depends on the width and filter alone, so a failing case gives the same picture on
    // the next run.
    std::mt19937 rng(unsigned(layout.width * 131 + filter));
    png_oracle::Image image{layout.width, layout.height, layout.color_type, layout.depth, {}, {}};
    for (int i = 0; i < layout.palette_entries * 3; i++)
        image.palette.push_back(uint8_t(rng()));
    for (int i = 0; i < layout.trans_entries; i++)
        image.trans.push_back(uint8_t(rng()));
    const std::vector<Bytes> rows = random_rows(layout, rng);
    const Bytes file = png_oracle::encode(image, rows, filter);
    ASSERT_FALSE(file.empty());

    // The file must really carry the filter asked for on the rows below the first.
    Bytes idat;
    // An encoder may split the compressed data over several IDAT chunks; joined in file order they
    // form one zlib stream.
    for (const Chunk &c : png_oracle::chunks(file))
        if (c.type == "IDAT")
            idat.insert(idat.end(), c.data.begin(), c.data.end());
    // Each unpacked row is preceded by its filter byte, hence the + 1. For rgb8 that makes 5 x (21
    // + 1) = 110 bytes.
    Bytes raw(rows.size() * (rows[0].size() + 1));
    uLongf rawlen = uLongf(raw.size());
    ASSERT_EQ(uncompress(raw.data(), &rawlen, idat.data(), uLong(idat.size())), Z_OK);
    // libpng's filter names are bit flags, while the file stores the numbers 0 to 4, so the flag
    // has to be translated before the comparison.
    const int filter_byte = filter == PNG_FILTER_NONE ? 0 : filter == PNG_FILTER_SUB ? 1 : filter == PNG_FILTER_UP ? 2
                            : filter == PNG_FILTER_AVG ? 3 : 4;
    // This index is the filter byte of the second row, 22 for rgb8. It exists because each layout
    // has at least three rows.
    ASSERT_EQ(raw[rows[0].size() + 1], filter_byte);

    const ReadResult r = read(file);
    ASSERT_EQ(r.ok, 1) << r.log;
    EXPECT_EQ(r.info.width, uint32_t(layout.width));
    EXPECT_EQ(r.info.height, uint32_t(layout.height));
    EXPECT_EQ(r.info.bit_depth, layout.depth);
    EXPECT_EQ(r.info.color_type, layout.color_type);
    EXPECT_EQ(r.info.palette, image.palette);
    EXPECT_EQ(r.info.num_palette, uint32_t(layout.palette_entries));
    EXPECT_EQ(r.info.trans, image.trans);
    Bytes expected;
    for (const Bytes &row : rows)
        expected.insert(expected.end(), row.begin(), row.end());
    // The reader gives back the rows without their filter bytes, still packed at the file's own
    // depth; widening to a byte per pixel is the separate step tested below.
    EXPECT_EQ(r.info.image, expected);
}

INSTANTIATE_TEST_SUITE_P(Png, FilteredImage, ::testing::Combine(::testing::ValuesIn(LAYOUTS), ::testing::ValuesIn(FILTERS)),
                         [](const auto &info) {
                             // Combine varies its last list fastest, so index % 5 is the place in
                             // FILTERS: index 7 is grey2_filter2. The 5 has to match the length of
                             // FILTERS, or two cases could get the same name, which gtest does not
                             // accept.
                             return std::string(std::get<0>(info.param).name) + "_filter" +
                                    std::to_string(info.index % 5);
                         });

TEST(PngReader, FourBitPaletteExpandsToOneBytePerPixelKeepingItsTransparency)
{
    png_oracle::Image image{5, 2, 3, 4, {}, {0x10, 0x20, 0x30}};
    for (int i = 0; i < 16 * 3; i++)
        image.palette.push_back(uint8_t(i * 5));
    const Bytes values = {0, 15, 7, 8, 1, 14, 2, 13, 3, 12};
    std::vector<Bytes> rows(2, Bytes(3, 0));
    // Two pixels share a byte, the even column in the high half. Pixel 7 is row 1, column 2, so
    // its 13 goes into byte 1 as 0xd0. Column 4 leaves the low half of byte 2 as padding, which
    // must not turn up as a pixel after expansion.
    for (int i = 0; i < 10; i++)
        rows[size_t(i / 5)][size_t(i % 5 / 2)] |= uint8_t(values[size_t(i)] << (i % 5 % 2 ? 0 : 4));
    ReadResult r = read(png_oracle::encode(image, rows, PNG_FILTER_PAETH));
    ASSERT_EQ(r.ok, 1) << r.log;
    ASSERT_EQ(png_expand_buffer_8bit(&r.info), 1);
    EXPECT_EQ(r.info.image, values);
    EXPECT_EQ(r.info.num_trans, 3u);
    EXPECT_EQ(r.info.trans, image.trans);
}

TEST(PngReader, UnusedColoursAreDroppedAndTheirTransparencyMovesWithThem)
{
    // The pixels use pens 1 and 3, which become 0 and 1, so {3, 1, 1, 3} turns into {1, 0, 0, 1}
    // and pens 0, 2 and 4 make up the three deleted ones. Value 101 moves from entry 1 to entry 0.
    PngInfo info{};
    info.width = 4;
    info.height = 1;
    info.num_palette = 5;
    info.palette = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    info.num_trans = 3;
    info.trans = {100, 101, 102};
    info.image = {3, 1, 1, 3};
    ErrorLogCapture log;
    png_delete_unused_colors(&info);
    EXPECT_EQ(info.num_palette, 2u);
    EXPECT_EQ(info.palette, (Bytes{1, 1, 1, 3, 3, 3}));
    EXPECT_EQ(info.trans, Bytes{101}) << "entry 3 lies past the table and keeps no value";
    EXPECT_EQ(info.num_trans, 1u);
    EXPECT_EQ(info.image, (Bytes{1, 0, 0, 1}));
    EXPECT_EQ(log.text(), "3 unused pen(s) deleted\n");
}

// ---- damaged files ----------------------------------------------------------------------

// A valid 4 x 2 palette image of 4 colours, as chunks.
std::vector<Chunk> base_chunks()
{
    // DAMAGES changes these chunks by position, so their order counts: 0 is IHDR, 1 PLTE, 2 IDAT.
    // The 12 palette bytes are 4 entries, and the highest pixel value, 3, just fits. The image
    // data is two rows of a zero filter byte and four pixels, 10 bytes in all.
    return {
        {"IHDR", ihdr(4, 2, 8, 3)},
        {"PLTE", Bytes(12, 0x40)},
        {"IDAT", deflated({0, 0, 1, 2, 3, 0, 3, 2, 1, 0})},
        {"IEND", {}},
    };
}

// The damage is done to the finished file in place. The message is a part of the log to look for,
// not the whole of it.
struct Damage {
    const char *name;
    void (*apply)(Bytes &file);
    const char *message;
};

// Rebuilding gives the changed chunks a matching length and CRC, so the reader gets past those
// checks and meets the damage itself.
void replace(Bytes &file, const std::vector<Chunk> &chunks) { file = file_of(chunks); }

// The entries that poke at bytes count from the file's start: signature 8 and IHDR chunk 25, so
// PLTE's length is at 33 to 36, its data at 41 and its CRC at 8 + 25 + 8 + 12 = 53. Cutting 20
// bytes takes the 12 of IEND and the last 8 of IDAT. For "pixel_past_palette", 9 bytes leave 3
// entries, so pixel value 3 is one too high.
const Damage DAMAGES[] = {
    {"crc", [](Bytes &f) { f[8 + 25 + 8 + 12] ^= 1; },  // the PLTE chunk's CRC
     "CRC check failed while reading PNG chunk PLTE\nFound: "},
    {"length_all_ones", [](Bytes &f) { f[33] = f[34] = f[35] = f[36] = 0xff; },
     "PNG chunk PLTE has an invalid length of 4294967295 bytes\n"},
    {"short_ihdr", [](Bytes &f) { auto c = base_chunks(); c[0].data.resize(12); replace(f, c); },
     "PNG IHDR chunk is 12 bytes long, 13 expected\n"},
    {"size_overflow", [](Bytes &f) { auto c = base_chunks(); c[0].data = ihdr(0x40000000, 0x40000000, 16, 6); replace(f, c); },
     "cannot be held\n"},
    {"short_inflate", [](Bytes &f) { auto c = base_chunks(); c[2].data = deflated({0, 0, 1, 2, 3, 0}); replace(f, c); },
     "Error while inflating image\nPNG image data holds 6 of 10 bytes\n"},
    {"long_inflate", [](Bytes &f) { auto c = base_chunks(); c[2].data = deflated(Bytes(11, 0)); replace(f, c); },
     "Error while inflating image\n"},
    {"palette_257", [](Bytes &f) { auto c = base_chunks(); c[1].data = Bytes(257 * 3, 1); replace(f, c); },
     "PNG palette of 771 bytes is not 1 to 256 RGB entries\n"},
    {"pixel_past_palette", [](Bytes &f) { auto c = base_chunks(); c[1].data.resize(9); replace(f, c); },
     "PNG pixel value 3 lies past the palette of 3 entries\n"},
    {"no_palette", [](Bytes &f) { auto c = base_chunks(); c.erase(c.begin() + 1); replace(f, c); },
     "PNG palette image without a PLTE chunk\n"},
    {"interlaced", [](Bytes &f) { auto c = base_chunks(); c[0].data[12] = 1; replace(f, c); },
     "Interlaced PNG images are not supported\n"},
    {"signature", [](Bytes &f) { f[0] = 0x88; f[4] = 0; },
     "PNG signature mismatch found: 88 50 4E 47 00 0A 1A 0A expected: 89 50 4E 47 0D 0A 1A 0A\n"},
    {"truncated", [](Bytes &f) { f.erase(f.end() - 20, f.end()); }, "Unexpected EOF in PNG file\n"},
    {"no_header", [](Bytes &f) { auto c = base_chunks(); c.erase(c.begin()); replace(f, c); },
     "PNG file without an IHDR chunk\n"},
};

class DamagedFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFile, IsRefusedWithItsMessage)
{
    Bytes file = file_of(base_chunks());
    // The untouched file has to be readable first; otherwise a refusal below would say nothing
    // about the damage.
    ASSERT_EQ(read(file).ok, 1) << read(file).log;
    GetParam().apply(file);
    const ReadResult r = read(file);
    EXPECT_EQ(r.ok, 0);
    EXPECT_NE(r.log.find(GetParam().message), std::string::npos) << r.log;
}

INSTANTIATE_TEST_SUITE_P(Png, DamagedFile, ::testing::ValuesIn(DAMAGES),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- the "Screen" text ----------------------------------------------------------------------

TEST(PngInfoReader, ScreenTextGivesTheFourNumbersAndAnythingElseIsLogged)
{
    struct Case {
        std::string text;
        int result;
        const char *log;
    };
    const Case cases[] = {
        {"10 20 300 200", 1, "Screen location found at 10, 20, 300, 200\n"},
        {"10 20", 0, "Invalid Screen value 10 20\n"},
    };
    for (const Case &c : cases) {
        std::vector<Chunk> chunks = base_chunks();
        // A tEXt chunk is a keyword, a zero byte and the text, which has no terminator of its own.
        // The reader has to go by the chunk's length to find the end of the numbers.
        Bytes text = {'S', 'c', 'r', 'e', 'e', 'n', 0};
        text.insert(text.end(), c.text.begin(), c.text.end());
        // Position 2 puts the text between PLTE and IDAT, ahead of the image data.
        chunks.insert(chunks.begin() + 2, Chunk{"tEXt", text});
        ErrorLogCapture log;
        FakeFileHandle h = png_memory_handle(file_of(chunks));
        PngInfo info{};
        EXPECT_EQ(png_read_info(&h, &info), c.result) << c.text;
        EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
        // The width is set in both cases: a bad Screen value makes the result 0 but does not undo
        // what was read from the header.
        EXPECT_EQ(info.width, 4u);
        if (c.result) {
            EXPECT_EQ(std::vector<int>(info.screen, info.screen + 4), (std::vector<int>{10, 20, 300, 200}));
        }
    }
}

}  // namespace
