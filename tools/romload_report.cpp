// Loads a small demonstration ROM list from a ROM folder (<folder>/<set>/<file>)
// and prints the loader's report and the regions it made. Exit status 1 when
// the start would fail. With --make it first writes the set's files, so that
// deleting or changing one of them shows the report lines.
// Usage: romload_report [--make] <folder> [demo | democlone]
#include <cstdio>
#include <exception>
#include <cstring>
#include <string>
#include <vector>

#include "core/driver.h"
#include "core/memory/memregion.h"
#include "core/romload.h"
#include "core/scheduling/cpuintrf.h"
#include "osd/osdepend.h"
#include "support/rom_folder.h"

namespace {

// Generates the contents of four demo files from seeds, describes them to the loader in a ROM
// list, and prints what readroms makes of the folder. The contents are computed on each run, with
// or without --make, because the list takes its CRCs from them; a file altered on disk therefore
// no longer matches. main sets the loader's callbacks and Machine's driver pointers before calling
// readroms, and frees the regions after success and failure alike.
struct DemoFile {
    const char *name;
    uint32_t size;
    uint32_t seed;
};
const DemoFile demo_files[] = {
    {"demo.p1", 0x8000, 1},
    {"demo.p2", 0x8000, 2},
    {"demo.z80", 0x4000, 3},
    {"demo.gfx", 0x10000, 4},
};

int console_progress(const char *name, int current, int total)
{
    // A null name blanks the progress line: 40 spaces cover a text such as "loading demo.z80
    // (3/5)", which has 26 characters.
    if (name)
        std::printf("loading %-12s (%d/%d)\r", name, current, total);
    else
        std::printf("%-40s\r", "");
    // The text ends in a carriage return, not a newline, so a line-buffered terminal would not
    // show it yet.
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    int arg = 1;
    const bool make = arg < argc && std::strcmp(argv[arg], "--make") == 0;
    if (make)
        arg++;
    if (arg >= argc) {
        std::printf("usage: romload_report [--make] <folder> [demo | democlone]\n");
        return 2;
    }
    const std::string folder = argv[arg++];
    const std::string game = arg < argc ? argv[arg] : "demo";

    ScopedRomFolder files(folder);
    std::vector<uint32_t> crcs;
    for (const DemoFile &f : demo_files) {
        const std::vector<uint8_t> bytes = seeded_rom_bytes(f.size, f.seed);
        crcs.push_back(rom_crc32(bytes));
        if (make) {
            try {
                // The set is "demo" even when democlone is asked for, so the clone gets no folder
                // of its own.
                files.write("demo", f.name, bytes);
            } catch (const std::exception &e) {
                std::printf("romload_report: cannot write the demo set in %s: %s\n", folder.c_str(), e.what());
                return 1;
            }
        }
    }
    rom_file_access.progress = console_progress;
    rom_file_access.wait_for_key = osd_wait_for_key;

    // The sizes fit their regions: demo.p1 and demo.p2 fill alternate bytes, 2 * 0x8000 = 0x10000,
    // and demo.gfx fills every other word, spreading 0x10000 bytes over 0x20000. The reload puts
    // the Z80 file at 0x8000-0xbfff a second time. demo.adpcm is not in demo_files, so --make
    // never writes it, and its entry is marked optional. The drivers point into this vector, so it
    // must outlive readroms.
    const std::vector<RomModule> list = {
        {ROMENTRY_REGION, nullptr, 0, 0x10000, REGION_CPU1},
        {ROMENTRY_FILE, demo_files[0].name, 0, ROM_LENGTH(0x8000) | ROM_SKIP(1), crcs[0]},
        {ROMENTRY_FILE, demo_files[1].name, 1, ROM_LENGTH(0x8000) | ROM_SKIP(1), crcs[1]},
        {ROMENTRY_REGION, nullptr, 0, 0x10000, REGION_CPU2},
        {ROMENTRY_FILE, demo_files[2].name, 0, ROM_LENGTH(0x4000), crcs[2]},
        {ROMENTRY_RELOAD, nullptr, 0x8000, ROM_LENGTH(0x4000) | ROM_INHERITFLAGS, 0},
        {ROMENTRY_REGION, nullptr, ROMREGION_SOUNDONLY, 0x1000, REGION_SOUND1},
        {ROMENTRY_FILE, "demo.adpcm", 0, ROM_LENGTH(0x1000) | ROM_OPTIONAL, 0x0badc0de},
        {ROMENTRY_REGION, nullptr, 0, 0x20000, REGION_GFX1},
        {ROMENTRY_FILE, demo_files[3].name, 0, ROM_LENGTH(0x10000) | ROM_GROUPWORD | ROM_SKIP(2), crcs[3]},
        {ROMENTRY_END, nullptr, 0, 0, 0},
    };

    static BoardSpec board;
    board.cpu[0].cpu_type = CPU_M68000;
    board.cpu[1].cpu_type = CPU_Z80;
    static GameDriver parent, clone;
    parent = GameDriver{};
    parent.name = "demo";
    parent.description = "Demonstration set";
    parent.clone_of = &empty_driver;
    parent.drv = &board;
    parent.rom = list.data();
    // Copied once the parent is complete, so the clone shares its board and ROM list; only the
    // name and clone_of differ.
    clone = parent;
    clone.name = "democlone";
    clone.clone_of = &parent;
    // Any name other than democlone selects the parent.
    Machine->gamedrv = game == "democlone" ? &clone : &parent;
    Machine->drv = &board;
    Machine->sample_rate = 44100;

    print_rom_list(list.data(), Machine->gamedrv->name);
    std::printf("\n");
    const int result = readroms();
    if (result == 0) {
        std::printf("loaded:\n");
        for (int i = 0; i < MAX_MEMORY_REGIONS; i++) {
            const MemoryRegion &r = Machine->memory_region[i];
            if (r.base)
                std::printf("  slot %2d: type %02x, %7u bytes\n", i, r.type, r.length);
        }
    }
    for (int i = 0; i < MAX_MEMORY_REGIONS; i++)
        free_memory_region(i);
    return result;
}
