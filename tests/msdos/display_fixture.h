// A display fixture: the options at their defaults, the adapter on a chosen
// card with the simulated clock, an empty machine record, the log captured.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/driver.h"
#include "frontend/config.h"
#include "osd/msdos/msdos.h"
#include "osd/pc/display_library.h"
#include "osd/pc/display_vga.h"
#include "support/capture.h"

class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override { reset("vbe3"); }
    void TearDown() override
    {
        osd_close_display();
        vga_adapter.simulated_time = false;
        vga_reset(nullptr);
        vga_tables_reset();
        display_ticker = ticker;
        Machine->drv = nullptr;
    }

    void reset(const char *card)
    {
        cfg_scanlines = cfg_stretch = 1;
        cfg_tweak = cfg_vsync = cfg_waitvsync = cfg_triplebuffer = cfg_alwayssynced = 0;
        cfg_monitor = cfg_centerx = cfg_centery = 0;
        cfg_dirty = cfg_vgafreq = cfg_mmx = -1;
        // The defaults of section "tweaked", in the front end's reading order.
        static constexpr uint8_t defaults[TWEAKED_KEYS] = {
            95, 84, 103, 35, 85, 67, 108, 35, 85, 96, 95, 12, 90, 140, 95, 12, 95, 12, 108, 12,
            108, 12, 108, 35, 93, 56, 93, 9, 93, 9, 93, 23, 105, 9, 105, 23, 106, 9, 106, 23,
            106, 9, 106, 9, 106, 23, 191, 9, 191, 23, 191, 9, 191, 23, 193, 9};
        for (int k = 0; k < TWEAKED_KEYS; k++)
            tweaked_centering[k] = defaults[k];
        gfx_width = gfx_height = 0;
        vesa = -1;
        monitor_15khz = vesa_size_automatic = unchained = 0;
        game_fps = 60;
        vesa_driver_id = PCGFX_VBE3;
        khz15_driver = nullptr;
        skipcolumns = skiplines = 0;
        vga_tables_reset();
        vga_adapter.simulated_time = true;
        vga_adapter.sim_seconds = 0.0;
        vga_reset(adapter_profile_find(card));
        ticks_per_sec = 1200000;   // whole ticks for every refresh of the profiles
        display_ticker = vga_ticker;
        board = BoardSpec{};
        board.screen_width = 384;
        board.screen_height = 256;
        board.frames_per_second = 60;
        Machine->drv = &board;
        Machine->sample_rate = 0;
        log.clear();
    }

    BoardSpec board{};
    ErrorLogCapture log;
};

// The lines of a log that start with a prefix, in order.
inline std::string lines_starting(const std::string &text, const std::string &prefix)
{
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(at, end - at);
        if (line.rfind(prefix, 0) == 0)
            out += line + "\n";
        at = end + 1;
    }
    return out;
}
