// A CPS1 machine for the board tests, built as the machine initialisation
// builds it but without the video and front end: a real board record, its
// program regions filled from assembled programs, the 68000 and Z80 cores,
// the memory system from the board's maps and the scheduler's frames. RAM
// probes read the processors' memory through the memory system's bases.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "base/options.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/memory/memory.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/cpuintrf.h"
#include "core/state.h"
#include "drivers/cps1.h"
#include "sound/soundlatch.h"
#include "support/capture.h"
#include "core/common.h"
#include "video/cps1.h"

inline std::vector<uint8_t> board_program(const std::string &name)
{
    std::ifstream f(std::string(BOARD_PROGRAM_DIR) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The bytes of the NVRAM file the board's handler writes at the end of a
// run, saved under a temporary directory as game name.nv.
inline std::vector<uint8_t> saved_nvram(const BoardSpec &board, const char *game)
{
    const auto dir = std::filesystem::temp_directory_path() / ("kizo_nv_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string dirname = dir.string();
    const char *saved = nvramdir;
    nvramdir = dirname.c_str();
    FakeFileHandle *f = osd_fopen(game, nullptr, OSD_FILETYPE_NVRAM, 1);
    if (f) {
        board.nvram_handler(f, 1);
        osd_fclose(f);
    }
    nvramdir = saved;
    std::ifstream nv(dir / (std::string(game) + ".nv"), std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(nv), std::istreambuf_iterator<char>()};
    nv.close();
    std::filesystem::remove_all(dir);
    return bytes;
}

class Cps1Rig {
public:
    // A machine of the board with REGION_CPU2 of cpu2_length bytes; a sample
    // rate of 0 is a run with sound off.
    Cps1Rig(const BoardSpec &board, uint32_t cpu2_length, int sample_rate = 0, uint32_t cpu1_length = 0x200000)
        : board_(board)
    {
        state_save_reset();
        cpuintrf_install_cores();
        game_ = GameDriver{};
        game_.name = "cps1rig";
        game_.clone_of = &empty_driver;
        game_.drv = &board_;
        Machine->gamedrv = &game_;
        Machine->drv = &board_;
        Machine->sample_rate = sample_rate;
        std::memset(input_port_value, 0, sizeof input_port_value);
        EXPECT_EQ(new_memory_region(REGION_CPU1, cpu1_length, 0), 0);
        EXPECT_EQ(new_memory_region(REGION_CPU2, cpu2_length, 0), 0);
        qsound_sharedram1 = qsound_sharedram2 = nullptr;
        cps1_sound_fade = 0;
        cps1_dial_latch[0] = cps1_dial_latch[1] = 0;
        soundlatch_clear_w(0, 0);
        for (int i = 0; i < COIN_COUNTERS; i++)
            coin_count[i] = coin_last_signal[i] = coin_locked_out[i] = 0;
        // The register block answers as forgottn's chip: plain registers only.
        cps1_game_config = cps1_config_lookup("forgottn");
    }

    ~Cps1Rig()
    {
        if (active_)
            cpuintrf_pop_context();
        scheduler_services = SchedulerServices{};
        cpu_exit();
        memory_shutdown();
        for (int i = 0; i < MAX_MEMORY_REGIONS; i++)
            free_memory_region(i);
        state_save_reset();
        Machine->drv = nullptr;
        Machine->gamedrv = nullptr;
        Machine->sample_rate = 0;
        cps1_game_config = nullptr;
    }
    Cps1Rig(const Cps1Rig &) = delete;
    Cps1Rig &operator=(const Cps1Rig &) = delete;

    // The 68000 program from address 0, in the bus's host-order words.
    void load_68000(const std::vector<uint8_t> &image)
    {
        ASSERT_FALSE(image.empty());
        ASSERT_LE(image.size(), memory_region_length(REGION_CPU1));
        uint8_t *rom = memory_region(REGION_CPU1);
        for (size_t i = 0; i < image.size(); i++)
            rom[i ^ 1] = image[i];
    }
    // The Z80 program as the ROM lists load it: the first 32 KB at 0, the
    // rest at 0x10000, the banked area.
    void load_z80(const std::vector<uint8_t> &image)
    {
        ASSERT_FALSE(image.empty());
        uint8_t *rom = memory_region(REGION_CPU2);
        for (size_t i = 0; i < image.size(); i++)
            rom[i < 0x8000 ? i : i + 0x8000] = image[i];
    }
    uint8_t *z80_rom() { return memory_region(REGION_CPU2); }

    // Processors, memory system, the game's initialisation when given, NVRAM
    // start (as the run's start loads it, without a file) and the first reset.
    void build(void (*driver_init)() = nullptr)
    {
        ASSERT_EQ(cpu_init(), 0);
        ASSERT_EQ(memory_init(), 1);
        if (driver_init)
            driver_init();
        if (board_.nvram_handler)
            board_.nvram_handler(nullptr, 0);
        scheduler_services.frame_update = [] {
            frames_++;
            return 0;
        };
        frames_ = 0;
        scheduler_reset();
    }

    // Runs the scheduler until n more frames have ended.
    void run_frames(int n)
    {
        const int target = frames_ + n;
        for (long guard = 0; frames_ < target && guard < 10000000L; guard++)
            scheduler_turn();
        ASSERT_EQ(frames_, target);
    }

    // Makes the 68000 the active processor, for accesses through its map.
    void activate_68000()
    {
        if (!active_)
            cpuintrf_push_context(0);
        active_ = true;
        memory_set_context(0);
    }
    // Lets the scheduler run a few slices, so that zero-time timers (a sound
    // latch write) land; the 68000 stays the active processor afterwards.
    void settle()
    {
        if (active_)
            cpuintrf_pop_context();
        active_ = false;
        for (int i = 0; i < 3; i++)
            scheduler_turn();
        activate_68000();
    }
    uint16_t read_word(offs_t a) { return cpu_readmem24bew_word(a); }
    void write_word(offs_t a, uint16_t v) { cpu_writemem24bew_word(a, v); }
    void write_byte(offs_t a, uint8_t v) { cpu_writemem24bew(a, v); }

    // A byte of the 68000's memory, by the big-endian address.
    uint8_t m68k_byte(offs_t a)
    {
        const uint8_t *p = memory_find_base(0, a & ~1u);
        return p ? p[(a & 1) ^ 1] : 0xee;
    }
    uint16_t m68k_word(offs_t a) { return uint16_t(m68k_byte(a) << 8 | m68k_byte(a + 1)); }
    uint8_t z80_byte(offs_t a)
    {
        const uint8_t *p = memory_find_base(1, a);
        return p ? *p : 0xee;
    }

    static inline int frames_ = 0;
    ErrorLogCapture log;
    UiMessageRecorder messages;

private:
    BoardSpec board_;
    GameDriver game_;
    bool active_ = false;
};

// Runs a sound program that stores the byte at 0x8000 at ram before its first
// bank write and at ram + 1 after it selects bank 1 (cps1_bank_reset.asm,
// qsound_bank_reset.asm). Bank 0 starts with 0xb0, bank 1 with 0xb1; the
// program runs from the first reset and again from a machine reset that
// follows its bank write, and both times the window starts at bank 0. A
// region that holds only bank 0 has no bank 1: the write folds back onto
// bank 0 (or falls back to it, on the QSound board).
inline void expect_bank_zero_from_reset(Cps1Rig &rig, offs_t ram)
{
    const bool one_bank = memory_region_length(REGION_CPU2) <= 0x14000;
    const uint8_t bank1 = one_bank ? 0xb0 : 0xb1;
    rig.z80_rom()[0x10000] = 0xb0;
    if (!one_bank)
        rig.z80_rom()[0x14000] = 0xb1;
    uint8_t *out = memory_find_base(1, ram);
    ASSERT_NE(out, nullptr);
    static constexpr const char *passes[] = {"from the first reset", "from a reset after a bank write"};
    for (const char *pass : passes) {
        if (pass == passes[1])
            scheduler_reset();
        out[0] = out[1] = 0;
        ASSERT_NO_FATAL_FAILURE(rig.run_frames(2));
        EXPECT_EQ(out[0], 0xb0) << "the window before any bank write, " << pass;
        EXPECT_EQ(out[1], bank1) << "bank 1, " << pass;
    }
}
