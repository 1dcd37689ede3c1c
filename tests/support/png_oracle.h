// libpng as an independent oracle for the PNG tests: it encodes rows with a
// chosen filter for the reader to decode, and decodes what the writer wrote.
// Header-only, so that only the tests that include it link libpng.
#pragma once
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>

namespace png_oracle {

using Bytes = std::vector<uint8_t>;

struct Image {
    int width = 0, height = 0;
    int color_type = 0;        // as in the file
    int bit_depth = 0;
    Bytes palette;             // R, G, B per entry
    Bytes trans;
};

// Encodes packed rows (as the file holds them) with one filter for every row
// (PNG_FILTER_NONE .. PNG_FILTER_PAETH); empty on a libpng error.
inline Bytes encode(const Image &image, const std::vector<Bytes> &rows, int filter)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            Bytes *o = static_cast<Bytes *>(png_get_io_ptr(p));
            o->insert(o->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), image.bit_depth, image.color_type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(image.palette.data()), int(image.palette.size() / 3));
    if (!image.trans.empty())
        png_set_tRNS(png, info, image.trans.data(), int(image.trans.size()), nullptr);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, filter);
    png_write_info(png, info);
    for (const Bytes &row : rows)
        png_write_row(png, row.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct Decoded {
    bool ok = false;
    std::string error;
    int width = 0, height = 0;
    Bytes rgba;                // 8-bit R, G, B, A per pixel
};

// Decodes a whole file to 8-bit RGBA with libpng's simplified reader.
inline Decoded decode(const Bytes &file)
{
    Decoded d;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) {
        d.error = image.message;
        return d;
    }
    image.format = PNG_FORMAT_RGBA;
    d.width = int(image.width);
    d.height = int(image.height);
    d.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, d.rgba.data(), 0, nullptr)) {
        d.error = image.message;
        png_image_free(&image);
        return d;
    }
    d.ok = true;
    return d;
}

// The chunks of a PNG datastream in file order: type and data. Stops at the
// first chunk that does not fit.
struct Chunk {
    std::string type;
    Bytes data;
};
inline std::vector<Chunk> chunks(const Bytes &file, size_t start = 8)
{
    std::vector<Chunk> list;
    for (size_t at = start; at + 12 <= file.size();) {
        const uint32_t length = uint32_t(file[at]) << 24 | uint32_t(file[at + 1]) << 16 | uint32_t(file[at + 2]) << 8 |
                                file[at + 3];
        if (at + 12 + length > file.size())
            break;
        list.push_back({std::string(reinterpret_cast<const char *>(&file[at + 4]), 4),
                        Bytes(file.begin() + long(at + 8), file.begin() + long(at + 8 + length))});
        at += 12 + length;
    }
    return list;
}

}  // namespace png_oracle
