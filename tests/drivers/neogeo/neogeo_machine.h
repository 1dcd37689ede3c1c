// A whole Neo-Geo machine for the board tests and the benchmark, built as a
// run builds it: the test set of "nam1975" written to a temporary ROM folder
// (the assembled test game and sound program, a placeholder BIOS of the right
// length), the ROMs loaded through the game's list, the processors, memory,
// driver initialisation, video and sound started, then frames run by the
// scheduler. Files of the run (NVRAM, memory cards) go to a temporary folder.
// A record of the test-ROM kit runs the same way from the kit's ROM folder.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "base/options.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/palette.h"
#include "graphics/drawgfx.h"
#include "graphics/gfxsets.h"
#include "graphics/pixel.h"
#include "core/input/inptport.h"
#include "core/input/input.h"
#include "core/memory/memory.h"
#include "core/memory/memregion.h"
#include "core/romload.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/cpuintrf.h"
#include "core/state.h"
#include "drivers/neogeo.h"
#include "machine/neogeo.h"
#include "osd/headless/null_platform.h"
#include "sound/sndintrf.h"
#include "support/rom_folder.h"
#include "video/neogeo.h"

namespace neogeo_test {

inline std::vector<uint8_t> fixture(const char *name)
{
    std::ifstream f(std::string(NEOGEO_FIXTURES) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The board's program files hold their 16-bit words low byte first.
inline std::vector<uint8_t> swapped(std::vector<uint8_t> v)
{
    for (size_t i = 0; i + 1 < v.size(); i += 2)
        std::swap(v[i], v[i + 1]);
    return v;
}

inline std::vector<uint8_t> padded(std::vector<uint8_t> v, size_t n, uint8_t fill = 0)
{
    v.resize(n, fill);
    return v;
}

// A placeholder BIOS: 0x20000 bytes with the word the first BIOS variant is
// recognised by, or zeros for the other one.
inline std::vector<uint8_t> placeholder_bios(bool variant_a)
{
    std::vector<uint8_t> bios(0x20000, 0);
    if (variant_a) {
        bios[0x11b00] = 0xba;  // 0x4eba, low byte first
        bios[0x11b01] = 0x4e;
    }
    return bios;
}

// Byte of bank b of the sound program's 0x8000 window that the Z80 sends back.
constexpr uint8_t bank_marker(int b) { return uint8_t(0xa1 + 2 * b); }

// The whole frame as the plain board draws it from the machine's state, its
// visible area's pixels row by row: the raster board's bands fall where the
// processors' overrun puts the interrupts, which a state load moves.
inline std::vector<uint8_t> plain_picture()
{
    osd_bitmap *bitmap = Machine->scrbitmap;
    const rectangle &v = Machine->visible_area;
    neogeo_render(bitmap, v);
    std::vector<uint8_t> bytes;
    for (int y = v.min_y; y <= v.max_y; y++) {
        const uint8_t *row = reinterpret_cast<const uint8_t *>(bitmap->row<uint32_t>(y));
        bytes.insert(bytes.end(), row + 4 * v.min_x, row + 4 * (v.max_x + 1));
    }
    return bytes;
}

}  // namespace neogeo_test

class NeoGeoMachine {
public:
    GameDriver game = driver_nam1975;
    MachineState saved;
    ScopedRomFolder roms;
    std::string files;  // the run's folder for NVRAM and memory-card files
    bool bios_variant_a = true;

    explicit NeoGeoMachine(const BoardSpec &board = machine_driver_neogeo, int sample_rate = 0) : saved(*Machine)
    {
        game.drv = &board;
        set_up(sample_rate);
    }
    // A record whose set lies in an existing ROM folder (the test-ROM kit's),
    // on its own board.
    NeoGeoMachine(const GameDriver &record, const std::string &rom_root, int sample_rate)
        : game(record), saved(*Machine), roms(rom_root)
    {
        set_up(sample_rate);
    }

private:
    void set_up(int sample_rate)
    {
        char pattern[] = "/tmp/kizo-neogeo-XXXXXX";
        if (const char *dir = mkdtemp(pattern))
            files = dir;
        saved_nvramdir_ = nvramdir;
        saved_memcarddir_ = memcarddir;
        nvramdir = files.c_str();
        memcarddir = files.c_str();
        state_save_reset();
        null_platform_reset();
        Machine->gamedrv = &game;
        Machine->drv = game.drv;
        Machine->sample_rate = sample_rate;
        neogeo_clock = [] { return time_t(0); };
    }

public:

    ~NeoGeoMachine()
    {
        if (sound_started_)
            sound_stop();
        if (video_started_)
            neogeo_vh_stop();
        if (cpus_started_)
            cpu_exit();
        if (display_open_) {
            gfx_free_machine_sets();
            bitmap_free(Machine->scrbitmap);
            Machine->scrbitmap = nullptr;
            palette_stop();
        }
        memory_shutdown();
        for (int i = 0; i < MAX_MEMORY_REGIONS; i++)
            free_memory_region(i);
        input_port_free(Machine->input_ports);
        input_port_free(Machine->input_ports_default);
        Machine->input_ports = Machine->input_ports_default = nullptr;
        inputport_reset_state();
        code_close();
        scheduler_services = SchedulerServices{};
        run_options.skip_rom_prompt = saved_skip_prompt_;
        state_save_reset();
        neogeo_clock = [] { return std::time(nullptr); };
        nvramdir = saved_nvramdir_;
        memcarddir = saved_memcarddir_;
        std::error_code ec;
        std::filesystem::remove_all(files, ec);
        *Machine = saved;
    }
    NeoGeoMachine(const NeoGeoMachine &) = delete;
    NeoGeoMachine &operator=(const NeoGeoMachine &) = delete;

    // Writes the test set of the game, with the programs given (the test
    // game and its sound program by default; the sound ROM is 64 KB).
    void write_set(std::vector<uint8_t> program = neogeo_test::fixture("neogeo_game.bin"),
                   std::vector<uint8_t> sound = neogeo_test::fixture("neogeo_sound.bin"))
    {
        using namespace neogeo_test;
        const std::string set = game.name;
        roms.write(set, "nam_p1.rom", padded(swapped(std::move(program)), 0x80000));
        roms.write(set, "nam_s1.rom", std::vector<uint8_t>(0x10000, 0));
        roms.write(set, "ng-sfix.rom", std::vector<uint8_t>(0x20000, 0));
        roms.write(set, "neo-geo.rom", placeholder_bios(bios_variant_a));
        roms.write(set, "ng-sm1.rom", std::vector<uint8_t>(0x20000, 0xff));
        roms.write(set, "nam_m1.rom", padded(std::move(sound), 0x10000));
        for (const char *v : {"nam_v11.rom", "nam_v21.rom", "nam_v22.rom", "nam_v23.rom"})
            roms.write(set, v, std::vector<uint8_t>(0x80000, 0x80));
        for (const char *c : {"nam_c1.rom", "nam_c2.rom", "nam_c3.rom", "nam_c4.rom", "nam_c5.rom", "nam_c6.rom"})
            roms.write(set, c, std::vector<uint8_t>(0x80000, 0));
    }

    // Everything a run does before its main loop; false when a step fails.
    bool start()
    {
        if (code_init())
            return fail("code_init");
        Machine->input_ports = input_port_allocate(game.input_ports);
        Machine->input_ports_default = input_port_allocate(game.input_ports);
        // The test set's files have no known checksums: no prompt for that.
        saved_skip_prompt_ = run_options.skip_rom_prompt;
        run_options.skip_rom_prompt = 1;
        if (!Machine->input_ports || !Machine->input_ports_default || readroms())
            return fail("readroms");
        // The sound program's banks carry their markers past the program.
        uint8_t *z80 = memory_region(REGION_CPU2);
        for (int b = 2; b < 16; b++)
            z80[b * 0x4000] = neogeo_test::bank_marker(b);
        cpuintrf_install_cores();
        state_save_connect();
        if (cpu_init())
            return fail("cpu_init");
        cpus_started_ = true;
        if (!memory_init())
            return fail("memory_init");
        game.driver_init();
        if (!open_display())
            return fail("display open");
        if (neogeo_vh_start())
            return fail("video start");
        video_started_ = true;
        if (Machine->sample_rate) {
            if (sound_start())
                return fail("sound start");
            sound_started_ = true;
        }
        scheduler_services.inputports_update_frame = inputports_update_frame;
        scheduler_services.inputport_vblank_end = inputport_vblank_end;
        scheduler_services.sound_reset = Machine->sample_rate ? sound_reset : nullptr;
        scheduler_services.frame_update = Machine->sample_rate ? frame_with_sound : nullptr;
        FakeFileHandle *nv = osd_fopen(game.name, game.name, OSD_FILETYPE_NVRAM, 0);
        neogeo_nvram_handler(nv, 0);
        if (nv)
            osd_fclose(nv);
        // The ports hold their defaults before the first reset reads them.
        inputports_update_frame();
        scheduler_reset();
        return true;
    }

    // The end of a run: the NVRAM handler writes SRAM and the card.
    void finish()
    {
        FakeFileHandle *nv = osd_fopen(game.name, game.name, OSD_FILETYPE_NVRAM, 1);
        ASSERT_NE(nv, nullptr);
        neogeo_nvram_handler(nv, 1);
        osd_fclose(nv);
    }

    static void run_frames(int frames)
    {
        const int target = scheduler_state().frame_counter + frames;
        while (scheduler_state().frame_counter < target)
            scheduler_turn();
    }

    // A 68000 work-RAM word or long at a byte address from 0x100000.
    static uint16_t ram_word(uint32_t address) { return neogeo_ram[(address - 0x100000) / 2]; }
    static uint32_t ram_long(uint32_t address) { return uint32_t(ram_word(address) << 16) | ram_word(address + 2); }
    // A byte of the Z80's memory as the Z80 reads it.
    static uint8_t z80_ram(uint32_t address)
    {
        cpuintrf_push_context(1);
        const uint8_t v = cpu_readmem16(address);
        cpuintrf_pop_context();
        return v;
    }

    std::vector<uint8_t> file(const std::string &name) const
    {
        std::ifstream f(files + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }

    int depth = 16;  // of the screen bitmap

private:
    // As the display open does it: palette, the decoded sets, the screen.
    bool open_display()
    {
        Machine->color_depth = depth;
        null_platform.depth = depth;
        if (palette_start() || gfx_decode_machine_sets())
            return false;
        display_open_ = true;
        Machine->scrbitmap = bitmap_alloc_depth(game.drv->screen_width, game.drv->screen_height, depth);
        if (!Machine->scrbitmap)
            return false;
        const rectangle &v = game.drv->default_visible_area;
        set_visible_area(v.min_x, v.max_x, v.min_y, v.max_y);
        if (palette_init())
            return false;
        set_pixel_functions();
        return true;
    }

    static bool fail(const char *step)
    {
        ADD_FAILURE() << step << " failed";
        return false;
    }
    static int frame_with_sound()
    {
        sound_update();
        return 0;
    }

    int saved_skip_prompt_ = 0;
    const char *saved_nvramdir_ = nullptr, *saved_memcarddir_ = nullptr;
    bool display_open_ = false;
    bool cpus_started_ = false, video_started_ = false, sound_started_ = false;
};
