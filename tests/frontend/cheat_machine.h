// A machine for the cheat tests: the UI machine's board given a 68000 that
// runs programs/cheat_ram.s (work RAM changing between frames), a write map
// of every kind a search picks from (RAM, a bank, a handler without memory
// behind it, a handler with a base, ROM), the scheduler's frames and a
// folder for the cheat files.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/options.h"
#include "core/driver.h"
#include "core/input/input.h"
#include "core/input/inptport.h"
#include "core/memory/memmap.h"
#include "core/memory/memory.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/cpuintrf.h"
#include "core/scheduling/irq.h"
#include "core/state.h"
#include "frontend/cheat.h"
#include "frontend/config.h"
#include "frontend/ui_fixture.h"
#include "support/capture.h"
#include "support/temp_dir.h"

namespace cheat_test {

// Addresses of programs/cheat_ram.s, in the 68000's byte order.
inline constexpr uint32_t RAM = 0x010000, TIMER = 0x010010, STATUS = 0x010011, ENERGY = 0x010012,
                          LIVES = 0x010013, BELOW_LIVES = 0x010014, SCORE = 0x010015, SPARE = 0x010020;
inline constexpr uint32_t BANK = 0x020000, LATCH = 0x800000, HANDLED = 0x040000;
inline constexpr uint32_t REGION_LENGTH = 0x50000;

inline int latch_reads;
inline uint16_t *workram;
inline uint16_t *handled_ram;

inline data16_t latch_r(offs_t, data16_t)
{
    latch_reads++;  // a read with a side effect
    return 0x1234;
}
inline void latch_w(offs_t, data16_t, data16_t) {}
inline void handled_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    handled_ram[offset] = uint16_t((handled_ram[offset] & mem_mask) | (data & ~mem_mask));
}

MEMORY_READ16_START(cheat_read)
    {0x000000, 0x003fff, MAP_ROM},
    {0x010000, 0x0100ff, MAP_RAM},
    {0x020000, 0x0200ff, MAP_BANK1},
    {0x040000, 0x0400ff, MAP_RAM},
    {0x800000, 0x8000ff, latch_r},
MEMORY_END

MEMORY_WRITE16_START(cheat_write)
    {0x000000, 0x003fff, MAP_ROM},
    {0x010000, 0x0100ff, MAP_RAM, &workram},
    {0x020000, 0x0200ff, MAP_BANK1},
    {0x040000, 0x0400ff, handled_w, &handled_ram},
    {0x048000, 0x0480ff, MAP_NOP},
    {0x800000, 0x8000ff, latch_w},                // a handler without a base slot
MEMORY_END

inline std::vector<uint8_t> program(const std::string &name)
{
    std::ifstream f(std::string(FRONTEND_PROGRAM_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class CheatMachine {
public:
    CheatMachine()
    {
        state_save_reset();
        cpuintrf_install_cores();
        EXPECT_EQ(code_init(), 0);
        BoardSpec &b = ui.board();
        b.cpu[0] = BoardCpu{CPU_M68000, 8000000, cheat_read, cheat_write, nullptr, nullptr, m68_level1_irq, 1,
                            nullptr, 0, nullptr};
        ui.game().name = "cheatgm";
        Machine->sample_rate = 0;
        EXPECT_EQ(new_memory_region(REGION_CPU1, REGION_LENGTH, 0), 0);
        const std::vector<uint8_t> image = program("cheat_ram.68k");
        EXPECT_FALSE(image.empty());
        uint8_t *rom = memory_region(REGION_CPU1);
        for (size_t i = 0; i < image.size(); i++)
            rom[i ^ 1] = image[i];  // host-order words
        EXPECT_EQ(cpu_init(), 0);
        EXPECT_EQ(memory_init(), 1);
        latch_reads = 0;
        scheduler_services.frame_update = [] {
            frames_++;
            return 0;
        };
        frames_ = 0;
        scheduler_reset();
        // The program's start: work RAM filled and its bytes set.
        emulate_frame();
        emulate_frame();
        saved_cheatfile_ = cheatfile;
        saved_cheatdir_ = cheatdir;
        dir_ = folder.path().string();
        cheatdir = dir_.c_str();
        cheatfile = "CHEAT.DAT";
        for (int type = IPT_UI_CONFIGURE; type <= IPT_UI_WATCH_VALUE; type++)
            input_ui_pressed(type);
    }
    ~CheatMachine()
    {
        cheat_exit();
        cheatfile = saved_cheatfile_;
        cheatdir = saved_cheatdir_;
        scheduler_services = SchedulerServices{};
        cpu_exit();
        memory_shutdown();
        for (int i = 0; i < MAX_MEMORY_REGIONS; i++)
            free_memory_region(i);
        state_save_reset();
        Machine->sample_rate = 0;
    }
    CheatMachine(const CheatMachine &) = delete;
    CheatMachine &operator=(const CheatMachine &) = delete;

    // Writes a cheat file into the folder.
    void file(const std::string &name, const std::string &text)
    {
        std::ofstream(folder.path() / name, std::ios::binary) << text;
    }
    std::string read_file(const std::string &name)
    {
        std::ifstream f(folder.path() / name, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Starts the engine over the folder's files (the option names them).
    void start(const char *files = "CHEAT.DAT")
    {
        cheatfile = files;
        cheat_init();
    }

    // Runs the 68000 until one more frame has ended.
    void emulate_frame()
    {
        const int target = frames_ + 1;
        for (long guard = 0; frames_ < target && guard < 1000000L; guard++)
            scheduler_turn();
        ASSERT_EQ(frames_, target);
    }
    // One frame as a run shows it: the emulated frame, then the cheats.
    void frame()
    {
        emulate_frame();
        cheat_update(ui.bitmap());
    }

    // A byte of the 68000's memory by its bus address, straight from memory.
    static uint8_t byte(uint32_t a)
    {
        const uint8_t *p = memory_find_base(0, a & ~1u);
        return p ? p[(a & 1) ^ 1] : 0xee;
    }
    static void set_byte(uint32_t a, uint8_t v)
    {
        if (uint8_t *p = memory_find_base(0, a & ~1u))
            p[(a & 1) ^ 1] = v;
    }

    static inline int frames_ = 0;
    UiMachine ui;
    TempWorkDir folder;
    ErrorLogCapture log;
    UiMessageRecorder messages;

private:
    std::string dir_;
    const char *saved_cheatfile_;
    const char *saved_cheatdir_;
};

}  // namespace cheat_test
