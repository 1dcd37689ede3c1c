// Fuzz target for the history and information files: every input is both
// databases; the index is built over it and the texts of a game and of its
// parent are copied out, into a roomy buffer and into a tight one.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/fileio.h"
#include "core/driver.h"
#include "frontend/config.h"
#include "frontend/datafile.h"
#include "support/fuzz_file.h"

namespace {
GameDriver parent = [] {
    GameDriver g{};
    g.name = "sf2";
    g.description = "sf2";
    g.clone_of = &empty_driver;
    return g;
}();
GameDriver clone_game = [] {
    GameDriver g = parent;
    g.name = "sf2ce";
    g.clone_of = &parent;
    return g;
}();
}  // namespace

const GameDriver *const drivers[] = {&parent, &clone_game, nullptr};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string name = fuzzfile::path("datafile/history.dat");
    if (!fuzzfile::put(name, data, size))
        return 0;
    FakeFileHandle *file = osd_fopen(nullptr, name.c_str(), OSD_FILETYPE_HISTORY, 0);
    if (!file)
        return 0;
    std::vector<DataIndexEntry> index;
    datafile_build_index(file, index);
    for (const GameDriver *g : {&clone_game, &parent})
        for (const char *tag : {"$bio", "$kizo"})
            for (int room : {4096, 17, 1}) {
                std::vector<char> buffer(size_t(room), 0);
                datafile_load_text(file, index, g, tag, buffer.data(), room);
                // Whatever came in is one terminated text inside the buffer.
                if (std::memchr(buffer.data(), 0, buffer.size()) == nullptr)
                    __builtin_trap();
            }
    osd_fclose(file);
    return 0;
}
