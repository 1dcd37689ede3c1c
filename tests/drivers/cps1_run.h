// A CPS1 game record run frame by frame inside the test process: its ROM set
// loaded through the file layer, the input ports, processors, memory system,
// the game's initialisation, the CPS video and the sound chips started, and
// each frame's sound mixed and picture drawn at vblank, in the order the
// machine lifecycle builds a machine. The tests read RAM probes, the mixed
// audio and the picture from it, which a run of the program does not show;
// the benchmark runs it at full speed. Every step answers false when the
// machine cannot be built.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "base/options.h"
#include "core/input/input.h"
#include "core/input/inptport.h"
#include "core/palette.h"
#include "core/romload.h"
#include "core/common.h"
#include "core/driver.h"
#include "core/memory/memory.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/cpuintrf.h"
#include "core/state.h"
#include "support/capture.h"
#include "video/cps1.h"
#include "graphics/drawgfx.h"
#include "graphics/gfxdecode.h"
#include "graphics/tilemap.h"
#include "osd/headless/null_platform.h"
#include "osd/osdepend.h"
#include "sound/mixer.h"
#include "sound/sndintrf.h"

class Cps1Run {
public:
    // sample_rate 0: sound off.
    Cps1Run(const GameDriver &game, int sample_rate) : game_(game)
    {
        state_save_reset();
        null_platform_reset();
        cpuintrf_install_cores();
        Machine->gamedrv = &game_;
        Machine->drv = game_.drv;
        Machine->sample_rate = sample_rate;
        Machine->color_depth = 16;
        Machine->orientation = 0;
        null_platform.depth = 16;
        // The loader reaches the file layer as the program wires it; a prompt
        // after a warnings-only report goes on at once.
        saved_access_ = rom_file_access;
        rom_file_access = RomFileAccess{osd_fopen, osd_fread, osd_fseek, osd_fsize, osd_fcrc, osd_fclose,
                                        osd_display_loading_rom_message, [] { return 0; }, osd_fopen_rom, osd_fsize64};
        rompath = KIZO_KIT_ROMS;
        decompose_rom_sample_path(rompath, "");
        for (int i = 0; i < COIN_COUNTERS; i++)
            coin_count[i] = coin_last_signal[i] = coin_locked_out[i] = 0;
        flip_screen_tilemaps = [](int attributes) { tilemap_set_flip(ALL_TILEMAPS, attributes); };
    }

    ~Cps1Run()
    {
        if (sound_started_)
            sound_stop();
        if (video_started_)
            cps1_vh_stop();
        tilemap_close();
        for (GfxSet *&g : Machine->gfx) {
            freegfx(g);
            g = nullptr;
        }
        palette_stop();
        if (screen_)
            osd_free_bitmap(screen_);
        scheduler_services = SchedulerServices{};
        cpu_exit();
        memory_shutdown();
        for (int i = 0; i < MAX_MEMORY_REGIONS; i++)
            free_memory_region(i);
        input_port_free(Machine->input_ports);
        input_port_free(Machine->input_ports_default);
        Machine->input_ports = Machine->input_ports_default = nullptr;
        inputport_reset_state();
        code_close();
        playback_file = nullptr;
        state_save_reset();
        flip_screen_tilemaps = nullptr;
        rom_file_access = saved_access_;
        Machine->drv = nullptr;
        Machine->gamedrv = nullptr;
        Machine->sample_rate = 0;
        Machine->scrbitmap = nullptr;
        null_platform_reset();
    }
    Cps1Run(const Cps1Run &) = delete;
    Cps1Run &operator=(const Cps1Run &) = delete;

    // The name of the step that failed, after start() answered false.
    const char *failed = nullptr;

    bool start()
    {
        const BoardSpec &drv = *game_.drv;
        if ((code_init()) != 0)
            return fail("code_init");
        Machine->input_ports = input_port_allocate(game_.input_ports);
        Machine->input_ports_default = input_port_allocate(game_.input_ports);
        if (!Machine->input_ports)
            return fail("input_port_allocate");
        inputport_connect();
        if ((readroms()) != 0)
            return fail("readroms");
        if ((cpu_init()) != 0)
            return fail("cpu_init");
        if ((memory_init()) != 1)
            return fail("memory_init");
        if (game_.driver_init)
            game_.driver_init();

        screen_ = osd_alloc_bitmap(drv.screen_width, drv.screen_height, 16);
        Machine->scrbitmap = screen_;
        Machine->visible_area = drv.default_visible_area;
        if ((palette_start()) != 0)
            return fail("palette_start");
        if ((palette_init()) != 0)
            return fail("palette_init");
        set_pixel_functions();
        if ((tilemap_init()) != 0)
            return fail("tilemap_init");
        for (int i = 0; drv.gfxdecodeinfo[i].memory_region != -1; i++) {
            const GfxSetDecode &d = drv.gfxdecodeinfo[i];
            GfxSetLayout layout = *d.gfxlayout;
            if ((gfxlayout_resolve(&layout, memory_region_length(d.memory_region), d.start)) != 0)
            return fail("gfxlayout_resolve");
            Machine->gfx[i] = decodegfx(memory_region(d.memory_region) + d.start, &layout);
            if (!Machine->gfx[i])
                return fail("decodegfx");
            Machine->gfx[i]->colortable = Machine->remapped_colortable + d.color_codes_start;
            Machine->gfx[i]->total_colors = d.total_color_codes;
        }
        if ((drv.vh_start()) != 0)
            return fail("drv.vh_start");
        video_started_ = true;
        if ((sound_start()) != 0)
            return fail("sound_start");
        sound_started_ = true;
        if (drv.nvram_handler)
            drv.nvram_handler(nullptr, 0);

        current_ = this;
        scheduler_services.frame_update = [] { return current_->frame(); };
        scheduler_reset();
        return true;
    }

    // Runs the scheduler until n more frames have ended; false when it does not get there.
    bool run_frames(int n)
    {
        const int target = frames + n;
        for (long guard = 0; frames < target && guard < 100000000L; guard++)
            scheduler_turn();
        return frames == target;
    }

    // The visible area as RGB through the display's pens.
    std::vector<uint8_t> picture() const
    {
        std::vector<uint8_t> rgb;
        const rectangle &v = Machine->visible_area;
        for (int y = v.min_y; y <= v.max_y; y++)
            for (int x = v.min_x; x <= v.max_x; x++) {
                const uint8_t *p = null_platform.pen_rgb[screen_->row<uint16_t>(y)[x]];
                rgb.insert(rgb.end(), p, p + 3);
            }
        return rgb;
    }
    // RGB of one screen pixel.
    uint32_t rgb_at(int x, int y) const
    {
        const uint8_t *p = null_platform.pen_rgb[screen_->row<uint16_t>(y)[x]];
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }

    uint8_t m68k_byte(offs_t a)
    {
        const uint8_t *p = memory_find_base(0, a & ~1u);
        return p ? p[(a & 1) ^ 1] : 0xee;
    }
    uint16_t m68k_word(offs_t a) { return uint16_t(m68k_byte(a) << 8 | m68k_byte(a + 1)); }

    int frames = 0;
    std::vector<int16_t> audio;  // every frame's mixed samples, stereo pairs when the board is stereo
    // Called after every frame is drawn (for traces).
    void (*after_frame)(Cps1Run &run) = nullptr;
    ErrorLogCapture log;

private:
    bool fail(const char *step)
    {
        failed = step;
        return false;
    }

    int frame()
    {
        const int n = mixer_samples_this_frame();
        sound_update();
        if (Machine->sample_rate) {
            const int channels = game_.drv->sound_attributes & SOUND_SUPPORTS_STEREO ? 2 : 1;
            audio.insert(audio.end(), null_platform.audio_last, null_platform.audio_last + channels * n);
        }
        game_.drv->vh_update(screen_, 1);
        if (game_.drv->vh_eof_callback)
            game_.drv->vh_eof_callback();
        frames++;
        if (after_frame)
            after_frame(*this);
        return 0;
    }

    static inline Cps1Run *current_ = nullptr;
    GameDriver game_;
    RomFileAccess saved_access_;
    osd_bitmap *screen_ = nullptr;
    bool video_started_ = false;
    bool sound_started_ = false;
};
