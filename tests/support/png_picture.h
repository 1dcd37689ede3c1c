// Pictures for people: a test writes what it drew as an RGB PNG file through
// the project's own PNG writer, and reads PNG bytes through a handle in memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/fileio.h"

// Writes width x height pixels of R, G, B bytes (row after row) to path. 1 on success.
int png_picture_write(const char *path, int width, int height, const uint8_t *rgb);

// Where a test leaves a picture for people: `name` (it may hold subfolders)
// under the build's test_pictures folder, whatever the working folder; the
// folders on the way are made.
std::string test_picture_path(const std::string &name);

// A read handle over bytes in memory, as the file layer makes for a loose file.
FakeFileHandle png_memory_handle(const std::vector<uint8_t> &bytes);
