// Fuzz target for hiscore.dat and the ".hi" file: an input's bytes up to its
// first zero byte are the database, the rest the game's saved table. The
// ranges are read for a Z80 game, the game sets its table up, the saved
// table is loaded into its memory and written out again at the end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/options.h"
#include "core/driver.h"
#include "core/memory/memory.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuintrf.h"
#include "frontend/hiscore.h"
#include "support/fuzz_file.h"
#include "support/test_cpu.h"

const GameDriver *const drivers[] = {nullptr};

namespace {

MEMORY_READ_START(fuzz_read)
    {0x0000, 0xffff, MAP_RAM},
MEMORY_END

MEMORY_WRITE_START(fuzz_write)
    {0x0000, 0xffff, MAP_RAM},
MEMORY_END

const std::string folder = fuzzfile::path("hiscore");
const std::string database = folder + "/hiscore.dat";

struct FuzzMachine {
    BoardSpec board{};
    GameDriver game{};
    FuzzMachine()
    {
        test_cpu_reset_world();
        board.cpu[0].cpu_type = CPU_Z80;
        board.cpu[0].cpu_clock = 1000000;
        board.cpu[0].memory_read = fuzz_read;
        board.cpu[0].memory_write = fuzz_write;
        game.name = "fz";
        game.clone_of = &empty_driver;
        game.drv = &board;
        Machine->gamedrv = &game;
        Machine->drv = &board;
        static ScopedTestCpu z80(CPU_Z80);
        new_memory_region(REGION_CPU1, 0x10000, 0);
        cpuintrf_init();
        cpuintrf_init_cpu(0, CPU_Z80);
        memory_init();
        hidir = folder.c_str();
        hiscore_db_filename = database.c_str();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static FuzzMachine machine;
    const uint8_t *end = static_cast<const uint8_t *>(std::memchr(data, 0, size));
    const size_t db = end ? size_t(end - data) : size;
    if (!fuzzfile::put(database, data, db))
        return 0;
    const size_t rest = db < size ? db + 1 : size;
    if (!fuzzfile::put(folder + "/fz.hi", data + rest, size - rest))
        return 0;
    hiscore_init("fz");
    hiscore_open();
    for (const HiscoreRange &r : hiscore_ranges()) {
        cpunum_write_byte(r.cpu, offs_t(r.address), r.start_value & 0xff);
        cpunum_write_byte(r.cpu, offs_t(r.address + r.length - 1), r.end_value & 0xff);
    }
    hiscore_update();
    hiscore_close();
    return 0;
}
