// Fuzz target for the zip reader: each input is written to a file and opened,
// walked and unpacked entry by entry, then searched through the cache by name
// and by CRC. Any out-of-bounds access or unbounded allocation is a crash.
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "base/unzip.h"

namespace {

constexpr int MAX_ENTRIES = 64;
constexpr uint32_t MAX_UNPACKED = 1u << 24;

// The input lives in an in-memory file; the reader opens it by path.
struct InputFile {
    int fd = -1;
    std::string path;

    InputFile()
    {
        fd = memfd_create("zipfuzz", 0);
        if (fd >= 0) {
            path = "/proc/self/fd/" + std::to_string(fd);
        } else {
            char name[] = "/tmp/kizo_zipfuzz_XXXXXX";
            fd = mkstemp(name);
            path = name;
        }
    }

    bool write(const uint8_t *data, size_t size)
    {
        if (fd < 0 || ftruncate(fd, 0) != 0)
            return false;
        size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd, data + done, size - done, off_t(done));
            if (n <= 0)
                return false;
            done += size_t(n);
        }
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static InputFile input;
    if (!input.write(data, size))
        return 0;
    unzip_quiet = 1;
    zip_cache_clear();

    std::vector<std::string> names;
    std::vector<uint32_t> crcs;
    if (ZipFile *zip = zip_open(input.path.c_str())) {
        int count = 0;
        while (const ZipEntry *ent = zip_next_entry(zip)) {
            if (++count > MAX_ENTRIES)
                break;
            names.emplace_back(ent->name);
            crcs.push_back(ent->crc32);
            if (zip_check_entry(zip, ent) != 0 || ent->uncompressed_size > MAX_UNPACKED)
                continue;
            std::vector<uint8_t> out(ent->uncompressed_size);
            zip_read_entry(zip, ent, out.data());
        }
        zip_close(zip);
    }

    // The same archive through the cache, by each name and by each CRC.
    names.push_back("absent");
    crcs.push_back(0x12345678);
    for (size_t i = 0; i < names.size() && i < 8; i++) {
        std::vector<uint8_t> out;
        const std::string base = names[i].substr(names[i].rfind('/') + 1);
        load_zipped_file(input.path.c_str(), base.c_str(), out);
        unsigned length = 0, crc = crcs[i];
        checksum_zipped_file(input.path.c_str(), "absent", &length, &crc);
    }
    zip_cache_clear();
    return 0;
}
