// Fuzz targets whose reader opens its file by name: the input is written to
// a file in a folder of the build (named by the build; the working folder
// otherwise) first.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#ifndef KIZO_FUZZ_WORK_DIR
#define KIZO_FUZZ_WORK_DIR "."
#endif

namespace fuzzfile {

// A path inside the fuzz targets' folder.
inline std::string path(const char *name) { return std::string(KIZO_FUZZ_WORK_DIR) + "/" + name; }

// Writes the bytes to the path, making its folder; false when it cannot.
inline bool put(const std::string &path, const uint8_t *data, size_t size)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ec;
    if (!parent.empty())
        std::filesystem::create_directories(parent, ec);
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace fuzzfile
