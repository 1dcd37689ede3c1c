// Fuzz target for the PNG reader: each input is read whole, expanded and
// cleaned of unused colours when it is a palette image, and read again for
// its header and "Screen" text. Any out-of-bounds access or unbounded
// allocation is a crash.
#include <cstdint>
#include <vector>

#include "base/fileio.h"
#include "base/png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FakeFileHandle h{};
    h.type = RAM_FILE;
    h.data.assign(data, data + size);
    h.length = int(size);

    PngInfo info{};
    if (png_read_file(&h, &info) && info.color_type == 3 && info.bit_depth <= 8) {
        if (png_expand_buffer_8bit(&info))
            png_delete_unused_colors(&info);
    }
    h.offset = 0;
    png_read_info(&h, &info);
    return 0;
}
