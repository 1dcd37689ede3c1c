// Pictures for people through the project's PNG writer, and memory handles
// for the reader.
#include "support/png_picture.h"

#include <filesystem>

#include "base/png.h"

int png_picture_write(const char *path, int width, int height, const uint8_t *rgb)
{
    return png_write_rgb_file(path, width, height, rgb);
}

std::string test_picture_path(const std::string &name)
{
    const std::filesystem::path path = std::filesystem::path(KIZO_TEST_PICTURES_DIR) / name;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    return path.string();
}

FakeFileHandle png_memory_handle(const std::vector<uint8_t> &bytes)
{
    FakeFileHandle h{};
    h.type = RAM_FILE;
    h.data = bytes;
    h.length = int(bytes.size());
    return h;
}
