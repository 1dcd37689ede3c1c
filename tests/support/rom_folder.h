// A folder-backed stand-in for the file layer, for ROM-loading tests: files
// live in <root>/<set name>/<file name>, are read whole when opened and
// carry their zlib CRC-32. It does not define the file layer's own names;
// it is put into the loader's RomFileAccess record instead.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/romload.h"

struct RomFolder {
    std::string root;                        // a fresh temporary folder
    std::vector<std::string> opened;         // "set/file" of every successful open
    std::vector<std::string> progress;       // names shown by the progress line (null: "<done>")
    int wait_calls = 0;
    int wait_answer = 0;                     // what the "Press any key" wait returns
    int abort_at = -1;                       // progress answers 1 for this file number
};

// Points rom_file_access at a new temporary folder for the object's lifetime
// and removes the folder afterwards.
class ScopedRomFolder {
public:
    ScopedRomFolder();
    // Uses an existing folder, which is left in place afterwards.
    explicit ScopedRomFolder(const std::string &existing_root);
    ~ScopedRomFolder();
    ScopedRomFolder(const ScopedRomFolder &) = delete;
    ScopedRomFolder &operator=(const ScopedRomFolder &) = delete;

    RomFolder &state() { return state_; }
    // Writes a file of the set; returns its CRC-32.
    uint32_t write(const std::string &set, const std::string &name, const std::vector<uint8_t> &bytes);

private:
    void install();

    RomFolder state_;
    RomFileAccess saved_;
    bool owns_root_;
};

// Bytes of a seeded pseudo-random sequence.
std::vector<uint8_t> seeded_rom_bytes(size_t count, uint32_t seed);
uint32_t rom_crc32(const std::vector<uint8_t> &bytes);
