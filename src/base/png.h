// PNG images: a reader for non-interlaced images with the five row filters,
// and the steps a writer strings together (chunks, filter bytes, deflate,
// text chunks). Every file goes through the file layer's handles; every
// diagnostic goes to the error log.
#pragma once
#include <cstdint>
#include <vector>

struct FakeFileHandle;

// One image being read or written.
struct PngInfo {
    uint32_t width, height;
    uint32_t xres, yres;            // pixels per unit, from "pHYs"
    int32_t screen[4];              // the four numbers of a "Screen" text, in the order read
    double source_gamma;            // "gAMA" value / 100,000
    uint8_t resolution_unit;        // "pHYs" unit: 1 = metre
    uint8_t bit_depth;
    uint8_t color_type;
    uint8_t compression_method;
    uint8_t filter_method;
    uint8_t interlace_method;
    uint32_t num_palette;
    std::vector<uint8_t> palette;   // R, G, B per entry
    uint32_t num_trans;
    std::vector<uint8_t> trans;     // "tRNS" entries
    std::vector<uint8_t> image;     // unfiltered rows, packed as in the file or one byte per pixel
    uint32_t bpp;                   // bytes per complete pixel, at least 1
    uint32_t rowbytes;              // bytes per row without the filter byte
    std::vector<uint8_t> zlib_data; // the compressed image data, all IDAT chunks joined
    uint32_t zlib_length;
    std::vector<uint8_t> filtered_rows;  // rows with their leading filter byte
};

inline constexpr uint8_t PNG_SIGNATURE[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
inline constexpr uint8_t MNG_SIGNATURE[8] = {0x8a, 'M', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};

// Samples per pixel of a colour type (0 for the types 1, 5 and above 6).
uint32_t png_samples_per_pixel(uint8_t color_type);

// ---- reading -------------------------------------------------------------------------
// Reads a whole PNG file into info: the header fields, palette and
// transparency, and the unfiltered rows in info.image. Nonzero on success.
int png_read_file(FakeFileHandle *fp, PngInfo *info);
// Reads every chunk up to "IEND" but keeps only the header fields and the
// "Screen" text: 1 when a valid "Screen" text was found, else 0.
int png_read_info(FakeFileHandle *fp, PngInfo *info);
// 1 when the next 8 bytes are the PNG signature.
int png_check_signature(FakeFileHandle *fp);
// Inflates info.zlib_data into info.filtered_rows ((rowbytes + 1) x height bytes). 1 on success.
int png_unpack_idat(PngInfo *info);
// Rebuilds info.image from info.filtered_rows, which it frees. 1 on success.
int png_undo_filters(PngInfo *info);
// For bit depths below 8, one byte per pixel in info.image (width x height). 1 on success.
int png_expand_buffer_8bit(PngInfo *info);
// Drops palette entries that no pixel uses and renumbers the pixels (one byte
// per pixel).
void png_delete_unused_colors(PngInfo *info);

// ---- writing -----------------------------------------------------------------------
// Each 1 on success.
int png_emit_signature(FakeFileHandle *fp);
// Queues a "tEXt" chunk; png_emit_chunks writes the queue newest first after
// the image data and empties it.
int png_queue_text(const char *keyword, const char *text);
// Drops every queued text chunk unwritten.
void png_clear_text();
// Packs one byte per pixel in info.image into info.bit_depth bits, most
// significant bits first, each row padded to whole bytes; sets info.rowbytes.
int png_pack_pixels(PngInfo *info);
// info.filtered_rows: every row of info.image behind a filter byte 0.
int png_add_filter_bytes(PngInfo *info);
// Deflates info.filtered_rows into info.zlib_data.
int png_pack_idat(PngInfo *info);
// "IHDR", "PLTE" when there is a palette, one "IDAT", the queued "tEXt"
// chunks and "IEND".
int png_emit_chunks(FakeFileHandle *fp, PngInfo *info);
// One chunk: length, type, data and CRC.
int png_write_chunk(FakeFileHandle *fp, const char type[4], const uint8_t *data, uint32_t length);
// Writes width x height pixels of R, G, B bytes (row after row) as an RGB
// PNG file at path. 1 on success.
int png_write_rgb_file(const char *path, int width, int height, const uint8_t *rgb);
