// A small machine for the user-interface tests: a board record of a given
// screen size, a 16-bit screen bitmap, the UI area and font, the font pens
// 10 (paper) and 11 (ink), and a reader that tells which glyph a cell holds.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/driver.h"
#include "core/lifecycle.h"
#include "frontend/ui_text.h"
#include "graphics/drawgfx.h"
#include "graphics/gfxdecode.h"
#include "osd/headless/null_platform.h"
#include "osd/osdepend.h"

class UiMachine {
public:
    explicit UiMachine(int width = 224, int height = 160, uint32_t video_attributes = 0, uint32_t game_flags = 0)
        : saved_(*Machine)
    {
        null_platform_reset();
        board_.screen_width = width;
        board_.screen_height = height;
        board_.default_visible_area = {0, width - 1, 0, height - 1};
        board_.frames_per_second = 60;
        board_.video_attributes = video_attributes;
        game_.name = "tgame";
        game_.description = "Test Game";
        game_.year = "1990";
        game_.manufacturer = "Nobody";
        game_.clone_of = &empty_driver;
        game_.drv = &board_;
        game_.flags = game_flags;
        Machine->drv = &board_;
        Machine->gamedrv = &game_;
        Machine->orientation = 0;
        Machine->ui_orientation = 0;
        Machine->color_depth = 16;
        Machine->visible_area = board_.default_visible_area;
        bitmap_ = osd_alloc_bitmap(width, height, 16);
        Machine->scrbitmap = bitmap_;
        real_scrbitmap = bitmap_;
        set_pixel_functions();
        ui_set_visible_area(0, 0, width - 1, height - 1);
        font_ = ui_build_font();
        Machine->uifont = font_;
        ui_font_pens[0] = paper;
        ui_font_pens[1] = ink;
        ui_font_pens[2] = ink;
        ui_font_pens[3] = paper;
        clear(background);
    }
    ~UiMachine()
    {
        freegfx(font_);
        osd_free_bitmap(bitmap_);
        real_scrbitmap = nullptr;
        *Machine = saved_;
        null_platform_reset();
    }
    UiMachine(const UiMachine &) = delete;
    UiMachine &operator=(const UiMachine &) = delete;

    static constexpr pen_t background = 3, paper = 10, ink = 11;

    osd_bitmap *bitmap() const { return bitmap_; }
    GameDriver &game() { return game_; }
    BoardSpec &board() { return board_; }
    void clear(pen_t pen) { fillbitmap(bitmap_, pen, nullptr); }

    uint32_t pixel(int x, int y) const { return bitmap_->row<uint16_t>(y)[x]; }

    // The character drawn at UI position (x, y) in colour code 0, or -1 when
    // the cell matches no glyph (glyphs that look alike give the lowest code).
    int glyph_at(int x, int y) const
    {
        const int fw = Machine->uifontwidth, fh = Machine->uifontheight;
        const int sx = fw / 6, sy = fh / 8;
        for (int code = 0; code < 256; code++) {
            bool same = true;
            for (int v = 0; v < fh && same; v++)
                for (int u = 0; u < fw && same; u++) {
                    const bool set = ui_font_data[code * 8 + v / sy] & (0x80 >> (u / sx));
                    same = pixel(Machine->uixmin + x + u, Machine->uiymin + y + v) == (set ? ink : paper);
                }
            if (same)
                return code;
        }
        return -1;
    }
    // The text of n cells from UI position (x, y), '?' where a cell matches no glyph.
    std::string text_at(int x, int y, int n) const
    {
        std::string s;
        for (int i = 0; i < n; i++) {
            const int c = glyph_at(x + i * Machine->uifontwidth, y);
            s += c < 0 ? '?' : c == 0 ? ' ' : char(c);
        }
        return s;
    }

private:
    MachineState saved_;
    BoardSpec board_{};
    GameDriver game_{};
    osd_bitmap *bitmap_;
    GfxSet *font_;
};
