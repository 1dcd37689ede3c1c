// PNG reading and the writer's steps. The reader takes every chunk through
// its CRC, keeps what the artwork and snapshot code use, and refuses what it
// cannot decode faithfully (interlacing, sizes past 32 bits, a palette image
// whose pixels point past its palette) rather than reading out of bounds.
#include "base/png.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include <zlib.h>

#include "base/errorlog.h"
#include "base/fileio.h"

namespace {

// Texts queued for the next image, oldest first; emitted newest first.
std::vector<std::string> pending_texts;

// Chunks are capped as the PNG format caps them: lengths up to 2^31 - 1.
constexpr uint32_t PNG_MAX_CHUNK = 0x7fffffffu;
// Chunk data is read in pieces of this size, so that a length field promising
// more than the file holds costs no more memory than the file.
constexpr uint32_t READ_PIECE = 65536;

// PNG stores numbers with the most significant byte first, so the bytes 00 00 01 00 read as 256.
// The casts come before the shifts because a byte of 0x80 or more shifted by 24 would not fit a
// signed int.
uint32_t get_u32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The inverse of get_u32: 256 is stored as 00 00 01 00. The caller provides room for four bytes at
// p.
void put_u32(uint8_t *p, uint32_t v)
{
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// A chunk type as printable text: bytes outside the printable range read '?'.
struct ChunkName {
    // Four characters and the terminator, so that text can go straight to a %s in the log.
    char text[5];
    explicit ChunkName(const uint8_t *type)
    {
        for (int i = 0; i < 4; i++)
            text[i] = (type[i] >= 0x20 && type[i] < 0x7f) ? char(type[i]) : '?';
        text[4] = 0;
    }
};

// Eight bytes as hexadecimal pairs, for the signature message.
std::string hex_bytes(const uint8_t *bytes, int count)
{
    std::string out;
    // Room for the longest piece: a space, two digits and the terminator. The first byte is
    // printed without the space.
    char pair[4];
    for (int i = 0; i < count; i++) {
        std::snprintf(pair, sizeof pair, i ? " %02X" : "%02X", bytes[i]);
        out += pair;
    }
    return out;
}

// Reads eight bytes and compares them with the expected ones. On success the handle stands at the
// length field of the first chunk, which is where read_chunk has to start.
int check_signature(FakeFileHandle *fp, const uint8_t (&expected)[8])
{
    uint8_t signature[8];
    if (osd_fread(fp, signature, 8) != 8) {
        errorlog_write("Unable to read PNG signature (EOF)\n");
        return 0;
    }
    if (std::memcmp(signature, expected, 8) != 0) {
        errorlog_write("PNG signature mismatch found: %s expected: %s\n", hex_bytes(signature, 8).c_str(),
                       hex_bytes(expected, 8).c_str());
        return 0;
    }
    return 1;
}

enum class ChunkRead { ok, failed };

// Reads one chunk and checks its CRC. data holds the chunk's bytes and one
// zero byte after them, so that texts end in a terminator.
ChunkRead read_chunk(FakeFileHandle *fp, uint8_t type[4], std::vector<uint8_t> &data)
{
    // Used twice: for the length in front of the chunk and for the CRC behind it.
    uint8_t field[4];
    if (osd_fread(fp, field, 4) != 4) {
        errorlog_write("Unexpected EOF in PNG\n");
        return ChunkRead::failed;
    }
    const uint32_t length = get_u32(field);
    if (osd_fread(fp, type, 4) != 4) {
        errorlog_write("Unexpected EOF in PNG file\n");
        return ChunkRead::failed;
    }
    const ChunkName name(type);
    // The length is judged only after the type has been read, so that the message can name the
    // chunk. Nothing has been allocated for the data at this point.
    if (length > PNG_MAX_CHUNK) {
        errorlog_write("PNG chunk %s has an invalid length of %u bytes\n", name.text, length);
        return ChunkRead::failed;
    }
    data.clear();
    // The buffer grows one piece at a time, and a short read stops it. A length of 100000 is read
    // as 65536 and then 34464 bytes; if the file ends within the first piece, no more than that
    // piece was allocated.
    for (uint32_t done = 0; done < length;) {
        const uint32_t piece = std::min(READ_PIECE, length - done);
        data.resize(done + piece);
        if (osd_fread(fp, data.data() + done, int(piece)) != int(piece)) {
            errorlog_write("Unexpected EOF in PNG file\n");
            return ChunkRead::failed;
        }
        done += piece;
    }
    if (osd_fread(fp, field, 4) != 4) {
        errorlog_write("Unexpected EOF in PNG file\n");
        return ChunkRead::failed;
    }
    // The CRC covers the type and the data but not the length field, so the type starts it and the
    // data continues it.
    uint32_t crc = uint32_t(crc32(0, type, 4));
    if (length)  // zlib answers 0 for a null buffer, whatever the CRC so far
        crc = uint32_t(crc32(crc, data.data(), length));
    const uint32_t found = get_u32(field);
    if (found != crc) {
        errorlog_write("CRC check failed while reading PNG chunk %s\n", name.text);
        errorlog_write("Found: %08X  Expected: %08X\n", found, crc);
        return ChunkRead::failed;
    }
    // Added after the CRC was taken, because the zero byte is not part of the chunk. From here on
    // data is never empty, and callers get the chunk's length as data.size() - 1, which is 0 for
    // an empty chunk.
    data.push_back(0);
    errorlog_write("Reading PNG chunk %s\n", name.text);
    return ChunkRead::ok;
}

// Compares exactly four bytes, since a type read from the file has no terminator. Upper and lower
// case differ.
bool is_type(const uint8_t type[4], const char *name) { return std::memcmp(type, name, 4) == 0; }

// The header fields, checked so that every size derived from them fits in 32
// bits and every later step knows its sample layout.
bool read_ihdr(PngInfo *info, const std::vector<uint8_t> &data)
{
    // The size includes the zero byte that read_chunk appends, hence the - 1. Only the chunk's
    // length is tested here; the values themselves are judged by size_image, which png_read_file
    // calls after its loop and png_read_info does not call.
    if (data.size() - 1 < 13) {
        errorlog_write("PNG IHDR chunk is %u bytes long, 13 expected\n", unsigned(data.size() - 1));
        return false;
    }
    info->width = get_u32(&data[0]);
    info->height = get_u32(&data[4]);
    info->bit_depth = data[8];
    info->color_type = data[9];
    info->compression_method = data[10];
    info->filter_method = data[11];
    info->interlace_method = data[12];
    errorlog_write("PNG IHDR information:\n");
    errorlog_write("Width: %i, Height: %i\n", int(info->width), int(info->height));
    errorlog_write("Bit depth %i, color type: %i\n", info->bit_depth, info->color_type);
    errorlog_write("Compression method: %i, filter: %i, interlace: %i\n", info->compression_method,
                   info->filter_method, info->interlace_method);
    return true;
}

// The row and image sizes of the header: false (with a message) when the
// header describes nothing decodable or a size beyond 32 bits.
bool size_image(PngInfo *info)
{
    // A result of 0 marks a color type that does not exist, so this one test refuses both unknown
    // types and unknown depths.
    const uint32_t samples = png_samples_per_pixel(info->color_type);
    const uint8_t depth = info->bit_depth;
    if (samples == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)) {
        errorlog_write("Unsupported PNG bit depth %i with color type %i\n", depth, info->color_type);
        return false;
    }
    // Worked out in 64 bits and rounded up to whole bytes: 10 pixels of 1 bit are 10 bits, which
    // take 2 bytes. The total adds one byte for each row, the filter type stored in front of it.
    const uint64_t rowbits = uint64_t(info->width) * depth * samples;
    const uint64_t rowbytes = (rowbits + 7) / 8;
    const uint64_t total = (rowbytes + 1) * info->height;
    const uint64_t pixels = uint64_t(info->width) * info->height;
    // The pixel count is needed beside the total. At 1 bit per pixel the rows take about an eighth
    // of what png_expand_buffer_8bit later allocates, one byte per pixel. With huge dimensions the
    // total could also wrap, whereas the product of two 32-bit numbers always fits in 64 bits and
    // is then refused here.
    if (info->width == 0 || info->height == 0 || total > 0xffffffffu || pixels > 0xffffffffu) {
        errorlog_write("PNG image of %u x %u at %i bits per pixel cannot be held\n", info->width, info->height,
                       int(depth * samples));
        return false;
    }
    // The distance in bytes between a sample and the same sample of the pixel to its left, which
    // png_undo_filters needs. It is at least 1: RGB at 8 bits gives 3, and a 1-bit image gives (1
    // + 7) / 8 = 1.
    info->bpp = (depth * samples + 7) / 8;
    info->rowbytes = uint32_t(rowbytes);
    return true;
}

// Pixel x of a row of packed palette indexes.
unsigned packed_pixel(const uint8_t *row, uint32_t x, int depth)
{
    if (depth == 8)
        return row[x];
    // The leftmost pixel sits in the highest bits of a byte. At depth 2 there are four pixels in a
    // byte, so pixel 5 is in byte 1 with a shift of 8 - 2 * (1 + 1) = 4, which selects bits 5 and
    // 4.
    const uint32_t per_byte = 8u / unsigned(depth);
    const unsigned shift = 8u - unsigned(depth) * (x % per_byte + 1);
    return (row[x / per_byte] >> shift) & ((1u << depth) - 1);
}

// A palette image must name only entries of its palette.
bool check_palette_indexes(const PngInfo *info)
{
    if (info->num_palette == 0) {
        errorlog_write("PNG palette image without a PLTE chunk\n");
        return false;
    }
    // Runs on the unfiltered image, whose rows each start on a byte boundary. The walk ends at the
    // width, so the padding bits at the end of a packed row are not judged.
    for (uint32_t y = 0; y < info->height; y++) {
        const uint8_t *row = info->image.data() + size_t(y) * info->rowbytes;
        for (uint32_t x = 0; x < info->width; x++) {
            const unsigned value = packed_pixel(row, x, info->bit_depth);
            if (value >= info->num_palette) {
                errorlog_write("PNG pixel value %u lies past the palette of %u entries\n", value, info->num_palette);
                return false;
            }
        }
    }
    return true;
}

// Picks the neighbour closest to the estimate left + up - upleft; the three distances are written
// with the estimate already cancelled out. With left 10, up 20 and upleft 12 the distances are 8,
// 2 and 6, so up is returned. Ties go to left, then up; this order is part of the format, and
// changing it would decode wrong pixels.
uint8_t paeth(int left, int up, int upleft)
{
    const int pa = std::abs(up - upleft);
    const int pb = std::abs(left - upleft);
    const int pc = std::abs(left + up - 2 * upleft);
    if (pa <= pb && pa <= pc)
        return uint8_t(left);
    if (pb <= pc)
        return uint8_t(up);
    return uint8_t(upleft);
}

// Appends one buffer holding length, type, data and CRC.
std::vector<uint8_t> build_chunk(const char type[4], const uint8_t *data, uint32_t length)
{
    // The 12 extra bytes are the length, the type and the CRC, four bytes each.
    std::vector<uint8_t> chunk(size_t(length) + 12);
    put_u32(chunk.data(), length);
    std::memcpy(chunk.data() + 4, type, 4);
    // An empty chunk such as IEND passes a null pointer, which must not reach memcpy.
    if (length)
        std::memcpy(chunk.data() + 8, data, length);
    // Type and data lie next to each other in the buffer, so one call covers both; the length
    // field in front is left out, as read_chunk expects.
    put_u32(chunk.data() + 8 + length, uint32_t(crc32(0, chunk.data() + 4, length + 4)));
    return chunk;
}

}  // namespace

// Looks up how many samples make a pixel. The result is 0 for the gaps at 1 and 5 and for anything
// above 6, which size_image takes as a refusal.
uint32_t png_samples_per_pixel(uint8_t color_type)
{
    static constexpr uint32_t samples[7] = {
        1,  // 0 grey
        0,  // 1 (none)
        3,  // 2 RGB
        1,  // 3 palette
        2,  // 4 grey with alpha
        0,  // 5 (none)
        4,  // 6 RGBA
    };
    return color_type < 7 ? samples[color_type] : 0;
}

// ---- reading ---------------------------------------------------------------------------

int png_check_signature(FakeFileHandle *fp) { return check_signature(fp, PNG_SIGNATURE); }

// Collects the chunks up to IEND, then checks the header, joins the image data, inflates it,
// undoes the row filters and, for palette images, checks the indexes. Returns 1 on success and 0
// after a failure, when info may be partly filled and must not be used as an image.
int png_read_file(FakeFileHandle *fp, PngInfo *info)
{
    *info = PngInfo{};
    if (!png_check_signature(fp))
        return 0;

    bool have_header = false;
    std::vector<std::vector<uint8_t>> idat;
    uint64_t zlib_length = 0;
    std::vector<uint8_t> data;
    uint8_t type[4];
    // Left only by IEND or a failure: a file that stops before IEND makes read_chunk fail and is
    // refused.
    for (;;) {
        if (read_chunk(fp, type, data) != ChunkRead::ok)
            return 0;
        const uint32_t length = uint32_t(data.size() - 1);
        if (is_type(type, "IEND"))
            break;
        if (is_type(type, "IHDR")) {
            if (!read_ihdr(info, data))
                return 0;
            have_header = true;
        } else if (is_type(type, "PLTE")) {
            // Entries are three bytes each, so at most 768 bytes are taken. An empty chunk passes
            // here and leaves num_palette at 0, which check_palette_indexes refuses for a palette
            // image.
            if (length % 3 != 0 || length / 3 > 256) {
                errorlog_write("PNG palette of %u bytes is not 1 to 256 RGB entries\n", length);
                return 0;
            }
            info->num_palette = length / 3;
            info->palette.assign(data.begin(), data.begin() + length);
            errorlog_write("%i palette entries\n", int(info->num_palette));
        } else if (is_type(type, "tRNS")) {
            // The table may be shorter than the palette, so code that uses it has to compare the
            // index with num_trans first.
            if (length > 256) {
                errorlog_write("PNG transparency table of %u entries is longer than 256\n", length);
                return 0;
            }
            info->num_trans = length;
            info->trans.assign(data.begin(), data.begin() + length);
            errorlog_write("%i transparent palette entries\n", int(info->num_trans));
        } else if (is_type(type, "IDAT")) {
            // Summed in 64 bits, so that many chunks cannot wrap the total before it is tested.
            // The limit comes from the 32-bit fields that take it later: zlib_length and zlib's
            // avail_in.
            zlib_length += length;
            if (zlib_length > 0xffffffffu) {
                errorlog_write("PNG image data is longer than 4 GB\n");
                return 0;
            }
            // Takes off the zero byte that read_chunk added. Left in, it would land in the middle
            // of the joined zlib stream wherever the image data spans several chunks.
            data.pop_back();
            idat.push_back(std::move(data));
            data = {};
        } else if (is_type(type, "gAMA") && length >= 4) {
            // The file holds gamma times 100000, so a stored 45455 becomes 0.45455. A gAMA chunk
            // shorter than four bytes falls through to the last branch and is logged as ignored.
            info->source_gamma = get_u32(&data[0]) / 100000.0;
            errorlog_write("Source gamma: %f\n", info->source_gamma);
        } else if (is_type(type, "pHYs") && length >= 9) {
            info->xres = get_u32(&data[0]);
            info->yres = get_u32(&data[4]);
            info->resolution_unit = data[8];
            errorlog_write("Pixel per unit, X axis: %i\n", int(info->xres));
            errorlog_write("Pixel per unit, Y axis: %i\n", int(info->yres));
            errorlog_write(info->resolution_unit == 1 ? "Unit is meter\n" : "Unit is unknown\n");
        } else if (is_type(type, "tIME") && length >= 7) {
            errorlog_write("Image last-modification time: %i/%i/%i (%i:%i:%i) GMT\n", data[0] << 8 | data[1], data[2],
                           data[3], data[4], data[5], data[6]);
        } else if (is_type(type, "tEXt")) {
            // The keyword ends at its zero byte and the text follows it. If that separator is
            // absent, the zero byte after the data ends the keyword; keylen then equals length and
            // the text is taken as empty.
            const char *keyword = reinterpret_cast<const char *>(data.data());
            const size_t keylen = std::strlen(keyword);
            errorlog_write("Keyword: %s\n", keyword);
            errorlog_write("Text: %s\n", keylen < length ? keyword + keylen + 1 : "");
        } else {
            const ChunkName name(type);
            // Bit 0x20 of the first letter is what makes it lower case, and PNG marks ancillary
            // chunks that way. Both kinds are skipped here; only the message differs.
            if (type[0] & 0x20)
                errorlog_write("Ignoring ancillary chunk %s\n", name.text);
            else
                errorlog_write("Ignoring critical chunk %s!\n", name.text);
        }
    }

    if (!have_header) {
        errorlog_write("PNG file without an IHDR chunk\n");
        return 0;
    }
    if (info->interlace_method != 0) {
        errorlog_write("Interlaced PNG images are not supported\n");
        return 0;
    }
    // Has to come before the unpacking, which takes the expected size from rowbytes and height.
    if (!size_image(info))
        return 0;

    // The pieces were kept apart until their total was known, so the joined stream is allocated
    // once. A zlib stream may be split between IDAT chunks at any byte, so it can be inflated only
    // as a whole.
    info->zlib_data.reserve(size_t(zlib_length));
    for (const std::vector<uint8_t> &piece : idat)
        info->zlib_data.insert(info->zlib_data.end(), piece.begin(), piece.end());
    info->zlib_length = uint32_t(zlib_length);

    // Each step feeds the next: inflating fills filtered_rows, undoing the filters turns them into
    // image, and the palette check reads image.
    if (!png_unpack_idat(info) || !png_undo_filters(info))
        return 0;
    if (info->color_type == 3 && !check_palette_indexes(info))
        return 0;
    return 1;
}

// Looks for the "Screen" text without decoding any pixels. Returns 1 only if the file was read up
// to IEND and such a text held four numbers, which are left in info->screen. The header fields are
// filled when an IHDR chunk is met, but no sizes are derived from them.
int png_read_info(FakeFileHandle *fp, PngInfo *info)
{
    *info = PngInfo{};
    if (!png_check_signature(fp))
        return 0;
    int found = 0;
    std::vector<uint8_t> data;
    uint8_t type[4];
    for (;;) {
        if (read_chunk(fp, type, data) != ChunkRead::ok)
            return 0;
        const uint32_t length = uint32_t(data.size() - 1);
        if (is_type(type, "IEND"))
            break;
        if (is_type(type, "IHDR")) {
            if (!read_ihdr(info, data))
                return 0;
        } else if (is_type(type, "tEXt")) {
            const char *keyword = reinterpret_cast<const char *>(data.data());
            const size_t keylen = std::strlen(keyword);
            const char *text = keylen < length ? keyword + keylen + 1 : "";
            if (std::strcmp(keyword, "Screen") == 0) {
                int32_t *s = info->screen;
                // %i also accepts hexadecimal with 0x and octal with a leading 0. Fewer than four
                // numbers count as invalid and do not set found.
                if (std::sscanf(text, "%i%i%i%i", &s[0], &s[1], &s[2], &s[3]) == 4) {
                    errorlog_write("Screen location found at %i, %i, %i, %i\n", s[0], s[1], s[2], s[3]);
                    found = 1;
                } else {
                    errorlog_write("Invalid %s value %s\n", keyword, text);
                }
            }
        }
    }
    return found;
}

// Inflates zlib_data into filtered_rows, where each row is a filter byte followed by rowbytes
// bytes. An RGB image of 4 x 2 pixels at 8 bits must give (12 + 1) * 2 = 26 bytes. Needs rowbytes
// from size_image; on failure filtered_rows is left empty.
int png_unpack_idat(PngInfo *info)
{
    const size_t expected = size_t(info->rowbytes + 1) * info->height;
    info->filtered_rows.clear();
    // The zeroed structure makes zlib use its own allocation functions.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        errorlog_write("Error while inflating image\n");
        return 0;
    }
    stream.next_in = info->zlib_data.data();
    stream.avail_in = uInt(info->zlib_data.size());
    // The output grows as the data inflates, never past the size the header
    // promises: a header that lies about its size costs only what the data holds.
    uint8_t piece[READ_PIECE];
    int status = Z_OK;
    bool overrun = false;
    // Goes on only while inflate reports progress. The end of the stream, damaged data, or input
    // that runs out early (Z_BUF_ERROR) each end the loop, and the test after it sorts them out.
    while (status == Z_OK) {
        stream.next_out = piece;
        stream.avail_out = sizeof piece;
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t produced = sizeof piece - stream.avail_out;
        // Tested before the piece is appended, so filtered_rows never holds more than the expected
        // size.
        if (info->filtered_rows.size() + produced > expected) {
            overrun = true;
            break;
        }
        info->filtered_rows.insert(info->filtered_rows.end(), piece, piece + produced);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break;
    }
    // Both ways out of the loop lead here, so zlib's state is freed on failure too.
    inflateEnd(&stream);
    // Success takes the proper end of the stream, where zlib has also compared its checksum, and
    // exactly the expected number of bytes. png_undo_filters depends on that count.
    if (status != Z_STREAM_END || overrun || info->filtered_rows.size() != expected) {
        errorlog_write("Error while inflating image\n");
        if (!overrun && info->filtered_rows.size() < expected)
            errorlog_write("PNG image data holds %u of %u bytes\n", unsigned(info->filtered_rows.size()),
                           unsigned(expected));
        info->filtered_rows.clear();
        return 0;
    }
    return 1;
}

// Rebuilds the pixels from the differences stored in each row and leaves them in image. Rows go
// from top to bottom and bytes from left to right, because each prediction uses bytes that must
// already be rebuilt.
int png_undo_filters(PngInfo *info)
{
    const uint32_t rowbytes = info->rowbytes;
    const uint32_t bpp = info->bpp;
    if (info->filtered_rows.size() != size_t(rowbytes + 1) * info->height)
        return 0;
    info->image.assign(size_t(rowbytes) * info->height, 0);
    const uint8_t *in = info->filtered_rows.data();
    for (uint32_t y = 0; y < info->height; y++, in += rowbytes + 1) {
        uint8_t *out = info->image.data() + size_t(y) * rowbytes;
        // The first row has nothing above it; neighbours outside the image count as 0.
        const uint8_t *prev = y ? out - rowbytes : nullptr;
        int filter = in[0];
        // An unknown filter is logged and its row taken as unfiltered, so the image still loads.
        if (filter > 4) {
            errorlog_write("Unknown filter type %i\n", filter);
            filter = 0;
        }
        for (uint32_t i = 0; i < rowbytes; i++) {
            const int left = i >= bpp ? out[i - bpp] : 0;
            const int up = prev ? prev[i] : 0;
            const int upleft = (prev && i >= bpp) ? prev[i - bpp] : 0;
            int predictor = 0;
            switch (filter) {
            case 1: predictor = left; break;                 // Sub
            case 2: predictor = up; break;                   // Up
            // The sum is taken in int, so it does not wrap at 8 bits: 200 and 100 average to 150.
            case 3: predictor = (left + up) / 2; break;      // Average
            case 4: predictor = paeth(left, up, upleft); break;
            default: break;                                  // None
            }
            // The addition wraps modulo 256, as the format defines it: 250 with a predictor of 10
            // gives 4.
            out[i] = uint8_t(in[i + 1] + predictor);
        }
    }
    // The rows are used up. A second call would find the size wrong and return 0 without touching
    // image.
    info->filtered_rows = {};
    return 1;
}

// Spreads packed pixels out to one byte each, without scaling: a 1-bit pixel becomes 0 or 1, not
// 255. bit_depth and rowbytes keep their packed values, so call it once per image; a second call
// would take the spread bytes for packed ones.
int png_expand_buffer_8bit(PngInfo *info)
{
    const int depth = info->bit_depth;
    if (depth >= 8)
        return 1;
    std::vector<uint8_t> expanded;
    // image is replaced only after the new buffer has been filled, so running out of memory here
    // leaves it as it was.
    try {
        expanded.resize(size_t(info->width) * info->height);
    } catch (const std::bad_alloc &) {
        errorlog_write("Out of memory\n");
        return 0;
    }
    for (uint32_t y = 0; y < info->height; y++) {
        const uint8_t *row = info->image.data() + size_t(y) * info->rowbytes;
        uint8_t *out = expanded.data() + size_t(y) * info->width;
        for (uint32_t x = 0; x < info->width; x++)
            out[x] = uint8_t(packed_pixel(row, x, depth));
    }
    info->image = std::move(expanded);
    return 1;
}

// Drops the palette entries that no pixel uses and renumbers the pixels to match. It needs one
// index per byte, so packed images go through png_expand_buffer_8bit first. With four entries of
// which only 1 and 3 are used, 1 becomes 0, 3 becomes 1, and the palette shrinks to 6 bytes.
void png_delete_unused_colors(PngInfo *info)
{
    const size_t pixels = std::min(info->image.size(), size_t(info->width) * info->height);
    bool used[256] = {};
    for (size_t i = 0; i < pixels; i++)
        used[info->image[i]] = true;

    uint8_t renumber[256] = {};
    std::vector<uint8_t> palette, trans;
    uint32_t kept = 0;
    for (uint32_t old = 0; old < info->num_palette; old++) {
        if (!used[old])
            continue;
        renumber[old] = uint8_t(kept);
        palette.insert(palette.end(), info->palette.begin() + old * 3, info->palette.begin() + old * 3 + 3);
        // Entries keep their order, so those with a transparency value still come first and the
        // shortened table still lines up with the new palette.
        if (old < info->num_trans)
            trans.push_back(info->trans[old]);
        kept++;
    }
    for (size_t i = 0; i < pixels; i++)
        info->image[i] = renumber[info->image[i]];
    if (kept < info->num_palette)
        errorlog_write("%i unused pen(s) deleted\n", int(info->num_palette - kept));
    info->num_palette = kept;
    info->palette = std::move(palette);
    info->num_trans = uint32_t(trans.size());
    info->trans = std::move(trans);
}

// ---- writing ------------------------------------------------------------------------------

int png_emit_signature(FakeFileHandle *fp)
{
    if (osd_fwrite(fp, PNG_SIGNATURE, 8) != 8) {
        errorlog_write("PNG sig write failed\n");
        return 0;
    }
    return 1;
}

// Stores the keyword, a zero byte and the text, which is the layout of a tEXt chunk; the text gets
// no terminator. The queue is shared by all writers, and the next png_emit_chunks takes everything
// in it.
int png_queue_text(const char *keyword, const char *text)
{
    std::string entry(keyword);
    entry.push_back('\0');
    entry += text;
    pending_texts.push_back(std::move(entry));
    return 1;
}

// For an image given up before png_emit_chunks: its texts would otherwise go into the next file
// written.
void png_clear_text() { pending_texts.clear(); }

// Sends the whole chunk in one osd_fwrite, so a single comparison catches a shortfall anywhere in
// it. data may be null when length is 0.
int png_write_chunk(FakeFileHandle *fp, const char type[4], const uint8_t *data, uint32_t length)
{
    const std::vector<uint8_t> chunk = build_chunk(type, data, length);
    if (osd_fwrite(fp, chunk.data(), int(chunk.size())) != int(chunk.size())) {
        errorlog_write("Chunk write failed\n");
        return 0;
    }
    return 1;
}

// The writer's counterpart of png_expand_buffer_8bit: takes one byte per pixel and packs them,
// first pixel in the highest bits. rowbytes is worked out for one sample per pixel;
// png_write_rgb_file sets its own and does not call this.
int png_pack_pixels(PngInfo *info)
{
    const int depth = info->bit_depth;
    info->rowbytes = uint32_t((uint64_t(info->width) * depth + 7) / 8);
    if (depth >= 8)
        return 1;
    std::vector<uint8_t> packed(size_t(info->rowbytes) * info->height, 0);
    const unsigned per_byte = 8u / unsigned(depth);
    for (uint32_t y = 0; y < info->height; y++) {
        const uint8_t *in = info->image.data() + size_t(y) * info->width;
        uint8_t *out = packed.data() + size_t(y) * info->rowbytes;
        for (uint32_t x = 0; x < info->width; x++) {
            const unsigned shift = 8u - unsigned(depth) * (x % per_byte + 1);
            // The mask keeps a value too large for the depth out of its neighbours' bits, and the
            // |= relies on the buffer starting at zero. At depth 4 the pixels 3 and 10 become the
            // byte 0x3A.
            out[x / per_byte] |= uint8_t((in[x] & ((1u << depth) - 1)) << shift);
        }
    }
    info->image = std::move(packed);
    return 1;
}

// Puts a filter byte in front of each row. The zero fill already makes it 0, meaning no filter, so
// only the pixels are copied, one byte further on. Needs rowbytes and a packed image.
int png_add_filter_bytes(PngInfo *info)
{
    const uint32_t rowbytes = info->rowbytes;
    info->filtered_rows.assign(size_t(rowbytes + 1) * info->height, 0);
    for (uint32_t y = 0; y < info->height; y++)
        std::memcpy(info->filtered_rows.data() + size_t(y) * (rowbytes + 1) + 1,
                    info->image.data() + size_t(y) * rowbytes, rowbytes);
    return 1;
}

int png_pack_idat(PngInfo *info)
{
    // compressBound gives the worst case, so the buffer cannot be too small. compress then sets
    // length to the bytes really used, and the buffer is cut to that.
    uLongf length = compressBound(uLong(info->filtered_rows.size()));
    info->zlib_data.resize(length);
    if (compress(info->zlib_data.data(), &length, info->filtered_rows.data(), uLong(info->filtered_rows.size())) !=
        Z_OK) {
        errorlog_write("Error while deflating image\n");
        info->zlib_data.clear();
        return 0;
    }
    info->zlib_data.resize(length);
    info->zlib_length = uint32_t(length);
    return 1;
}

// Writes everything after the signature, which the caller emits first. zlib_data has to be ready
// from png_pack_idat, and the palette has to precede the image data, as the format demands.
int png_emit_chunks(FakeFileHandle *fp, PngInfo *info)
{
    uint8_t ihdr[13];
    put_u32(ihdr, info->width);
    put_u32(ihdr + 4, info->height);
    ihdr[8] = info->bit_depth;
    ihdr[9] = info->color_type;
    ihdr[10] = ihdr[11] = ihdr[12] = 0;  // compression, filter and interlace methods
    errorlog_write("Type(%d) Color Depth(%d)\n", info->color_type, info->bit_depth);

    std::vector<std::string> texts;
    // The queue is emptied before the first write, so a failure on the way does not carry these
    // texts over to the next image.
    texts.swap(pending_texts);
    if (!png_write_chunk(fp, "IHDR", ihdr, 13))
        return 0;
    if (info->num_palette > 0 && !png_write_chunk(fp, "PLTE", info->palette.data(), info->num_palette * 3))
        return 0;
    if (!png_write_chunk(fp, "IDAT", info->zlib_data.data(), info->zlib_length))
        return 0;
    for (auto text = texts.rbegin(); text != texts.rend(); ++text)
        if (!png_write_chunk(fp, "tEXt", reinterpret_cast<const uint8_t *>(text->data()), uint32_t(text->size())))
            return 0;
    return png_write_chunk(fp, "IEND", nullptr, 0);
}

// Writes 8-bit RGB pixels, width * height * 3 bytes without padding between rows, to a path the
// user named. The image is compressed before the path is opened, so a failure up to then leaves an
// existing file alone. Texts still queued go into this file as well.
int png_write_rgb_file(const char *path, int width, int height, const uint8_t *rgb)
{
    if (width <= 0 || height <= 0)
        return 0;
    PngInfo info{};
    info.width = uint32_t(width);
    info.height = uint32_t(height);
    info.bit_depth = 8;
    info.color_type = 2;
    info.rowbytes = uint32_t(width) * 3;
    info.image.assign(rgb, rgb + size_t(info.rowbytes) * info.height);
    if (!png_add_filter_bytes(&info) || !png_pack_idat(&info))
        return 0;
    // A handle on the stack around a plain stream, just enough for osd_fwrite. It must not go to
    // osd_fclose, which frees the handle; the stream is closed directly instead.
    FakeFileHandle out{};
    out.type = PLAIN_FILE;
    out.file = osd_fopen_output(path);
    if (!out.file)
        return 0;
    const int ok = png_emit_signature(&out) && png_emit_chunks(&out, &info);
    // fclose stands first so that it also runs after a failed write. Its result counts because
    // buffered bytes may reach the disk, or fail to, only at the close.
    return std::fclose(out.file) == 0 && ok;
}
