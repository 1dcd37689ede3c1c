// The folder-backed file access for ROM-loading tests.
#include "support/rom_folder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <iterator>
#include <random>

#include <zlib.h>

namespace {

// Serves the ROM loader's file calls from a folder on disk. Installing a ScopedRomFolder puts the
// functions below into rom_file_access and points current at that object's state, where they find
// the root, log opens and progress and take their scripted answers. A handle is really a
// heap-allocated FolderFile holding the whole file, which open creates and close deletes. The
// destructor sets current to null rather than to an earlier folder, so these objects must not be
// nested.
RomFolder *current;

// The handle the loader sees is one of these, passed as an opaque pointer.
struct FolderFile {
    std::vector<uint8_t> data;
    size_t pos;
    uint32_t crc;
};

FolderFile *of(FakeFileHandle *f) { return reinterpret_cast<FolderFile *>(f); }

FakeFileHandle *folder_open(const char *gamename, const char *filename, int, int write)
{
    if (write || !current)
        return nullptr;
    const std::string path = current->root + "/" + gamename + "/" + filename;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return nullptr;
    auto *file = new FolderFile{std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}), 0, 0};
    file->crc = rom_crc32(file->data);
    current->opened.push_back(std::string(gamename) + "/" + filename);
    return reinterpret_cast<FakeFileHandle *>(file);
}

int folder_read(FakeFileHandle *f, void *buffer, int length)
{
    FolderFile *file = of(f);
    // Reads stop at the end of the data: with 10 bytes and pos 8, a request for 4 gives 2. The
    // subtraction cannot wrap because folder_seek keeps pos within the size.
    const size_t n = length > 0 ? std::min(size_t(length), file->data.size() - file->pos) : 0;
    if (n == 0)
        return 0;   // an empty file has no data pointer to copy from
    std::memcpy(buffer, file->data.data() + file->pos, n);
    file->pos += n;
    return int(n);
}

int folder_seek(FakeFileHandle *f, int offset, int whence)
{
    FolderFile *file = of(f);
    const size_t base = whence == 1 ? file->pos : 0;
    // A negative offset from the current position works through unsigned wrap-around: pos 8 and
    // offset -3 give 5. Targets past the end are clamped to it.
    file->pos = std::min(file->data.size(), base + size_t(offset));
    return 0;
}

int folder_size(FakeFileHandle *f) { return int(of(f)->data.size()); }
unsigned folder_crc(FakeFileHandle *f) { return of(f)->crc; }
void folder_close(FakeFileHandle *f) { delete of(f); }

int folder_progress(const char *name, int current_file, int)
{
    current->progress.push_back(name ? name : "<done>");
    return current_file == current->abort_at;
}

int folder_wait()
{
    current->wait_calls++;
    return current->wait_answer;
}

}  // namespace

uint32_t rom_crc32(const std::vector<uint8_t> &bytes)
{
    return uint32_t(crc32(0, bytes.data(), uInt(bytes.size())));
}

std::vector<uint8_t> seeded_rom_bytes(size_t count, uint32_t seed)
{
    // The standard fixes mt19937's output, so a seed gives the same bytes with every library.
    std::mt19937 gen(seed);
    std::vector<uint8_t> bytes(count);
    for (uint8_t &b : bytes)
        b = uint8_t(gen());
    return bytes;
}

ScopedRomFolder::ScopedRomFolder() : saved_(rom_file_access), owns_root_(false)
{
    char pattern[] = "/tmp/kizo-roms-XXXXXX";
    // mkdtemp writes the final name into pattern, which must therefore be a writable array. If it
    // fails, owns_root_ stays false and the destructor removes nothing.
    if (const char *dir = mkdtemp(pattern)) {
        state_.root = dir;
        owns_root_ = true;
    }
    install();
}

ScopedRomFolder::ScopedRomFolder(const std::string &existing_root) : saved_(rom_file_access), owns_root_(false)
{
    state_.root = existing_root;
    install();
}

void ScopedRomFolder::install()
{
    current = &state_;
    rom_file_access = RomFileAccess{folder_open, folder_read, folder_seek, folder_size,
                                    folder_crc,  folder_close, folder_progress, folder_wait, nullptr, nullptr};
}

ScopedRomFolder::~ScopedRomFolder()
{
    rom_file_access = saved_;
    current = nullptr;
    if (owns_root_) {
        // The error_code overload reports a failed removal here instead of throwing from the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(state_.root, ec);
    }
}

uint32_t ScopedRomFolder::write(const std::string &set, const std::string &name, const std::vector<uint8_t> &bytes)
{
    std::filesystem::create_directories(state_.root + "/" + set);
    std::ofstream out(state_.root + "/" + set + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + state_.root + "/" + set + "/" + name);
    return rom_crc32(bytes);
}
