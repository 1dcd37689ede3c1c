// Pictures for people through the project's PNG writer, and memory handles
// for the reader.
#include "support/png_picture.h"

#include <cstdio>

#include "base/png.h"

int png_picture_write(const char *path, int width, int height, const uint8_t *rgb)
{
    PngInfo info{};
    info.width = uint32_t(width);
    info.height = uint32_t(height);
    info.bit_depth = 8;
    info.color_type = 2;
    info.rowbytes = uint32_t(width) * 3;
    info.image.assign(rgb, rgb + size_t(info.rowbytes) * info.height);
    if (!png_add_filter_bytes(&info) || !png_pack_idat(&info))
        return 0;
    FakeFileHandle out{};
    out.type = PLAIN_FILE;
    out.file = std::fopen(path, "wb");
    if (!out.file)
        return 0;
    const int ok = png_emit_signature(&out) && png_emit_chunks(&out, &info);
    return std::fclose(out.file) == 0 && ok;
}

FakeFileHandle png_memory_handle(const std::vector<uint8_t> &bytes)
{
    FakeFileHandle h{};
    h.type = RAM_FILE;
    h.data = bytes;
    h.length = int(bytes.size());
    return h;
}
