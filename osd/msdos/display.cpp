// Opening and closing the game display: the mode choice, the VESA ladder of
// drivers, depths and sizes or the VGA register path with its adapted list,
// the refresh measurement of "vsync", and the return to text mode.
#include <cstdio>
#include <cstring>

#include "base/errorlog.h"
#include "core/driver.h"
#include "frontend/config.h"
#include "osd/frameskip.h"
#include "osd/msdos/msdos.h"
#include "osd/msdos/blit.h"
#include "osd/pc/display_library.h"
#include "osd/pc/pc_io.h"

// Takes a game's picture request to a live video mode and back to text. osd_create_display resets
// the display state, calls select_display_mode and then set_display, which takes either the VESA
// route or the VGA register route. The first walks depths, drivers and sizes and points
// blit_screen at vesa_screen; the second adapts a register list and writes it over a plain 320x200
// mode. Both routes then meet to measure the refresh under "vsync" and request a timing restart.
// The size, the vesa flag, the list and the sync options are globals that one step changes and the
// next reads, so the order of steps matters.
int display_depth;
int game_fps;
int display_attributes, display_orientation;
int vector_display;
// Nonzero from the setting of a graphics mode until osd_close_display returns to text; while it is
// 0, closing frees the pen arrays but leaves the screen alone.
int display_mode_set;
// Whole frames per second: the game's own rate, or under "vsync" the measured monitor rate after
// any halving.
int display_rate;
int timing_reset;
Svga15KHzDriver *khz15_driver;
// The driver the ladder starts from. A success stores the driver that worked, so a later opening
// starts there and does not climb back up.
uint32_t vesa_driver_id = PCGFX_VBE3;
// Width in pixels of one page; triple buffering asks for three of them side by side in one virtual
// screen.
int triplebuffer_page_width;
// Points into the mode tables, so a value changed through it changes the table entry itself. Null
// means no list was found, which sends set_display to VESA.
VgaRegister *vga_register_list;
int vga_register_count;
// The value -1 leaves the choice to the tweaked mode's table row; a configured value takes
// precedence over that row.
int vga_clock_select;
int half;
int unchained_page_count = 2, unchained_page_size = 32768;
TICKER (*display_ticker)() = ticker;

namespace {

// The screen the VESA blitters draw into: the library's screen bitmap.
BlitScreen vesa_screen;

// VESA function 4F07h with BX 0 sets the display start: CX is the first pixel shown in a line, DX
// the first line.
void display_start(int x, int y)
{
    PcRegisters regs{};
    regs.ax = 0x4f07;
    regs.bx = 0;
    regs.cx = uint16_t(x);
    regs.dx = uint16_t(y);
    pc_io->int10(&regs);
}

// Must run after the mode is set, since it copies the library's current screen size and depth. The
// one vesa_screen is reused by later openings.
void attach_vesa_screen(uint32_t driver)
{
    vesa_screen.width = gfxlib_screen_w;
    vesa_screen.height = gfxlib_screen_h;
    vesa_screen.bytes_per_pixel = gfxlib_screen_bytes_per_pixel();
    // The VESA 2 linear driver and VESA 3 map the whole framebuffer; the others bank it.
    vesa_screen.linear = driver == PCGFX_VB2L || driver == PCGFX_VBE3;
    vesa_screen.write_line = gfxlib_screen_line;
    vesa_screen.set_display_start = display_start;
    blit_screen = &vesa_screen;
}

const char vesa_help[] =
    "\nPossible causes:\n1) Your video card does not support VESA modes at all. Almost all\n"
    "   video cards support VESA modes natively these days, so you probably\n"
    "   have an older card which needs some driver loaded first.\n"
    "   In case you can't find such a driver in the software that came with\n"
    "   your video card, Scitech Display Doctor or (for S3 cards) S3VBE\n"
    "   are good alternatives.\n2) Your VESA implementation does not support this resolution. For example,\n"
    "   '-320x240', '-400x300' and '-512x384' are only supported by a few\n"
    "   implementations.\n3) Your video card doesn't support this resolution at this color depth.\n"
    "   For example, 1024x768 in 16 bit colors requires 2MB video memory.\n"
    "   You can either force an 8 bit video mode ('-depth 8') or use a lower\n"
    "   resolution ('-640x480', '-800x600').\n";

const char *driver_name(uint32_t id)
{
    return id == PCGFX_VBE1 ? "VESA1" : id == PCGFX_VB2B ? "VESA2B" : id == PCGFX_VB2L ? "VESA2L" : "VESA3";
}

// From VESA 3 the order is linear VESA 2, banked VESA 2, VESA 1; 0 ends the ladder and also
// answers an id that is not on it.
uint32_t next_driver(uint32_t id)
{
    return id == PCGFX_VBE3 ? PCGFX_VB2L : id == PCGFX_VB2L ? PCGFX_VB2B : id == PCGFX_VB2B ? PCGFX_VBE1 : 0;
}

// The next ladder size after a refused one; 0 when none is left.
bool next_vesa_size()
{
    // A size that was not chosen automatically is kept, so the ladder then ends after its drivers.
    if (!vesa_size_automatic)
        return false;
    // Stretching keeps the shape by doubling both sides, so 320x240 becomes 640x480. Above 512
    // columns the fixed sizes below take over.
    if (cfg_stretch && gfx_width <= 512) {
        gfx_width *= 2;
        gfx_height *= 2;
        return true;
    }
    static constexpr int sizes[5][2] = {{400, 300}, {512, 384}, {640, 480}, {800, 600}, {1024, 768}};
    // Both sides must grow: from 640x400 the 640x480 entry is passed over, as 640 is not above
    // 640, and 800x600 is taken. Past 1024x768 nothing is left.
    for (const auto &s : sizes)
        if (s[0] > gfx_width && s[1] > gfx_height) {
            gfx_width = s[0];
            gfx_height = s[1];
            return true;
        }
    return false;
}

// Tries depths innermost, then drivers, then sizes. A 16-bit request starting at VESA 3 makes up
// to eight rounds per size: four drivers, each at 16 and then 15 bits. On success gfx_width,
// gfx_height and vesa_driver_id describe the mode that was accepted.
int set_vesa_mode(int depth)
{
    int d = depth;
    const uint32_t configured = vesa_driver_id;
    uint32_t driver = configured;
    for (;;) {
        gfxlib_set_color_depth(d);
        // Pages are rounded up to a multiple of 1024 pixels at 8 bits and of 512 at 16 bits: a
        // width of 640 gives 1024 in both cases, while 320 gives 1024 and 512.
        if (d == 8)
            triplebuffer_page_width = (gfx_width + 1023) / 1024 * 1024;
        else if (d == 16)
            triplebuffer_page_width = (gfx_width + 511) / 512 * 512;
        else
            triplebuffer_page_width = (gfx_width + 511) & ~0xff;
        int failed = 1;
        // The three-page screen is tried first. A refusal leaves cfg_triplebuffer set; set_display
        // later compares the virtual width it really got and turns the option off.
        if (cfg_triplebuffer)
            failed = gfxlib_set_gfx_mode(driver, gfx_width, gfx_height, 3 * triplebuffer_page_width, 0);
        if (failed) {
            // The 15.75KHz driver may ask for a virtual width of its own; its display_width hook
            // is optional, and 0 requests no particular width.
            const int vw = khz15_driver && khz15_driver->display_width ? khz15_driver->display_width(gfx_width) : 0;
            failed = gfxlib_set_gfx_mode(driver, gfx_width, gfx_height, vw, 0);
        }
        errorlog_write("Trying %s  %dx%d, %d bit\n", driver_name(driver), gfx_width, gfx_height, d);
        if (!failed) {
            vesa_driver_id = driver;
            return 1;
        }
        errorlog_write("%s\n", gfxlib_error);
        // The test on d as well as depth makes 15 bits a single extra try with the same driver;
        // without it a refusal at 15 would loop forever.
        if (depth == 16 && d == 16) {
            d = 15;
            continue;
        }
        // The next driver starts again at the full requested depth.
        d = depth;
        driver = next_driver(driver);
        if (!driver) {
            // A new size gets the whole ladder again from the configured driver, not from the last
            // one tried.
            driver = configured;
            if (!next_vesa_size())
                return 0;
        }
    }
}

// Adapts the chosen list before a mode is set. Entries are addressed by position: 0 holds the
// clock select, 1 and 7 the horizontal and vertical values that the centring tables replace.
void vga_register_path()
{
    VgaRegister *list = vga_register_list;
    // The clock select occupies bits 2 and 3, so 1 becomes 0x04 and the other bits stay as the
    // table has them.
    if (cfg_vsync || cfg_alwayssynced || cfg_waitvsync)
        list[0].value = uint8_t((list[0].value & ~0x0c) | (vga_clock_select << 2));
    if (cfg_triplebuffer) {
        // Three pages must fit in the VGA's 256K: 320x240 needs 230400 bytes and fits, 360x256
        // needs 276480 and does not.
        if (gfx_width * gfx_height * 3 > 262144) {
            errorlog_write("tweaked mode %dx%d is too large to triple buffer\ntriple buffering disabled\n",
                           gfx_width, gfx_height);
            cfg_triplebuffer = 0;
        } else {
            unchained_page_count = 3;
            // Unchained memory holds four pixels at each address, so a 320x240 page spans 19200
            // addresses.
            unchained_page_size = gfx_width * gfx_height / 4;
            errorlog_write("unchained VGA triple buffering page size :%d\n", unchained_page_size);
            make_unchained(list);
            cfg_waitvsync = 0;
            cfg_vsync = 0;
        }
    }
    // Comes before the table lookup, so that a matching row overrides the general centring;
    // without a match its result stands.
    center_mode(list);
    const int swapped = (display_orientation & ORIENTATION_SWAP_XY) ? 1 : 0;
    for (const CentringRow *c = monitor_15khz ? arcade_centring : tweaked_centring; c->width; c++)
        if (c->width == gfx_width && c->height == gfx_height && c->rotated == swapped) {
            list[1].value = *c->horizontal;
            list[7].value = *c->vertical;
            break;
        }
    if (cfg_scanlines && !monitor_15khz)
        list = make_scanline_mode(list, vga_register_count);
    // make_scanline_mode answers the list to use, and set_display writes whatever is stored here.
    vga_register_list = list;
}

// Measures the monitor's refresh with "vsync" and fits the speed and the
// sound rate to it; 0 when the rate is unusable (the display is then closed).
int measure_refresh()
{
    // Overwritten on each pass, so it ends as the time of the sixtieth retrace; the earlier ones
    // let the timing settle.
    TICKER first = 0;
    for (int i = 0; i < 60; i++) {
        gfxlib_vsync();
        first = display_ticker();
    }
    // A volatile counter: the spin is not optimised away, and it always ends.
    volatile int spin = 0;
    while (spin < 100000)
        spin = spin + 1;
    gfxlib_vsync();
    const TICKER second = display_ticker();
    // One retrace to the next, with the spin inside it, so this is a single refresh period in
    // ticks.
    const TICKER interval = second - first;
    // Two equal time stamps (or no game rate) give no usable rate.
    if (interval <= 0 || game_fps <= 0) {
        osd_close_display();
        errorlog_write("-vsync option cannot be used with this display mode:\nvideo refresh frequency = %dHz, "
                       "target frame rate = %ffps\n", 0, double(game_fps));
        return 0;
    }
    double r = double(ticks_per_sec) / double(interval);
    errorlog_write("target frame rate = %dfps, video frame rate = %3.2fHz\n", game_fps, r);
    // Halving lets a monitor at twice the game's rate serve: for 60 fps the limits are 64 and 55,
    // so 120 Hz becomes 60 and passes, while 70 Hz becomes 35 and is refused.
    while (r > game_fps * 108 / 100)
        r /= 2;
    if (r < game_fps * 92 / 100) {
        osd_close_display();
        errorlog_write("-vsync option cannot be used with this display mode:\nvideo refresh frequency = %dHz, "
                       "target frame rate = %ffps\n", int(ticks_per_sec / interval), double(game_fps));
        return 0;
    }
    errorlog_write("adjusted video frame rate = %3.2fHz\n", r);
    display_rate = int(r);
    if (Machine->sample_rate) {
        // Keeps the samples per game frame constant when the game runs at the monitor's pace:
        // 22050 Hz for a 57 fps game on a 60 Hz screen becomes 20947.
        Machine->sample_rate = int(Machine->sample_rate * game_fps / r);
        errorlog_write("sample rate adjusted to match video freq: %d\n", Machine->sample_rate);
    }
    return 1;
}

}  // namespace

// Answers 1 on success and 0 on failure, the reverse of osd_create_display. It works from
// gfx_width and gfx_height, not from the size passed in.
int set_display(int width, int height, int depth, int attributes, int orientation)
{
    (void)width, (void)height, (void)attributes, (void)orientation;
    if (!gfx_width || !gfx_height) {
        std::printf("Please specify height AND width (e.g. -640x480)\n");
        return 0;
    }
    // The new screen holds nothing yet, so the whole grid and the pens are marked for the first
    // copy.
    if (use_dirty)
        std::memset(dirty_grid, 1, sizeof dirty_grid);
    if (pen_dirty) {
        for (int i = 0; i < pen_count; i++)
            pen_dirty[i] = 1;
        palette_dirty = 1;
    }
    vga_clock_select = cfg_vgafreq;
    // Cleared so that a list left from an earlier game cannot pass the test for a missing list
    // below.
    vga_register_list = nullptr;

    bool found_15khz = false;
    if (monitor_15khz) {
        const Khz15Mode *row = nullptr;
        for (const Khz15Mode *m = khz15_modes; m->width; m++)
            if (m->width == gfx_width && m->height == gfx_height) {
                row = m;
                break;
            }
        if (!row) {
            std::printf("\nNo %dx%d 15.75KHz mode available.\n", gfx_width, gfx_height);
            return 0;
        }
        // A row that needs VESA is refused if VESA was ruled out, and the two checks after it
        // refuse a row of the wrong monitor standard.
        if (row->vesa && vesa == 0) {
            std::printf("\n %dx%d SVGA 15.75KHz mode only available if tweaked flag is set to 0\n", gfx_width, gfx_height);
            return 0;
        }
        if (row->ntsc && cfg_monitor == 2) {
            std::printf("\n %dx%d 15.75KHz mode only available if -monitor set to 'arcade' or 'ntsc' \n", gfx_width, gfx_height);
            return 0;
        }
        if (!row->ntsc && cfg_monitor == 1) {
            std::printf("\n %dx%d 15.75KHz mode only available if -monitor set to 'arcade' or 'pal' \n", gfx_width, gfx_height);
            return 0;
        }
        // The row decides everything that follows: a VESA row skips the tweaked-mode block, a
        // register row enters it already taken.
        vga_register_list = row->registers;
        vga_register_count = row->register_count;
        vesa = row->vesa;
        half = row->half;
        unchained = row->vesa ? 0 : 1;
        vga_clock_select = row->clock_select;
        found_15khz = true;
        errorlog_write("15.75KHz mode (%dx%d) vesa:%d half:%d unchained:%d\n", gfx_width, gfx_height, vesa, half, unchained);
    }

    if (vesa != 1 && cfg_tweak) {
        bool taken = found_15khz;
        const int swapped = (orientation & ORIENTATION_SWAP_XY) ? 1 : 0;
        // A 57 fps game under "vsync" at 256x256 or less gets a list and clock of its own,
        // replacing even a configured clock.
        if (!found_15khz && gfx_width <= 256 && gfx_height <= 256 && cfg_vsync && game_fps == 57) {
            vga_register_list = vga_lists[swapped ? 3 : 4];
            vga_register_count = VGA_REGISTER_COUNT;
            vga_clock_select = swapped ? 1 : 0;
            taken = true;
        }
        if (!taken)
            for (const VgaTweakedMode *m = tweaked_modes; m->width; m++)
                if (m->width == gfx_width && m->height == gfx_height && m->rotated == swapped) {
                    vga_register_list = m->registers;
                    vga_register_count = m->register_count;
                    // Only a clock still at -1 is filled from the row.
                    if (vga_clock_select == -1)
                        vga_clock_select = m->clock_select;
                    unchained = m->unchained;
                    if (unchained)
                        use_dirty = 0;
                    taken = true;
                    break;
                }
        if (!taken) {
            vesa = 1;
        } else {
            vesa = 0;
            // The value goes into a two-bit register field, so it is held to 0..3.
            vga_clock_select = vga_clock_select < 0 ? 0 : vga_clock_select > 3 ? 3 : vga_clock_select;
        }
    }

    // A register mode without a list to write (none of the tables has the
    // size) is set through VESA.
    if (vesa == 0 && !vga_register_list)
        vesa = 1;
    if (vesa != 0) {
        if (!set_vesa_mode(depth)) {
            std::printf("\nNo %d-bit %dx%d VESA mode available.\n", depth, gfx_width, gfx_height);
            std::printf("%s", vesa_help);
            return 0;
        }
        attach_vesa_screen(vesa_driver_id);
        errorlog_write("Found matching %s mode\n", gfxlib_driver_description());
        errorlog_write("Virtual screen size %dx%d\n", gfxlib_screen_w, gfxlib_screen_h);
        // With a page of 1024 pixels the virtual screen must be at least 3072 wide; the plain mode
        // set as a fallback may be narrower.
        if (gfxlib_screen_w < 3 * triplebuffer_page_width && cfg_triplebuffer) {
            cfg_triplebuffer = 0;
            errorlog_write("Triple buffer disabled\n");
        }
        if (cfg_triplebuffer) {
            // Page flipping replaces both kinds of retrace wait, and clearing cfg_vsync also skips
            // the refresh measurement below.
            cfg_waitvsync = 0;
            cfg_vsync = 0;
        }
    } else {
        blit_screen = nullptr;
        vga_register_path();
        // The standard mode gives the card a known state; the register list must be written after
        // it, or this call would undo it.
        if (gfxlib_set_gfx_mode(PCGFX_VGA, 320, 200, 0, 0) != 0)
            return 0;
        errorlog_write("Generated Tweak Values :-\n");
        for (int i = 0; i < vga_register_count; i++) {
            const VgaRegister &r = vga_register_list[i];
            errorlog_write("{ 0x%02x, 0x%02x, 0x%02x},", r.port, r.index, r.value);
            if (i % 3 == 2)
                errorlog_write("\n");
        }
        write_vga_registers(vga_register_list, vga_register_count);
        if (unchained) {
            // Sequencer index 2 with mask 0x0f opens all four planes, so one 64K write clears the
            // full 256K.
            write_vga_register(0x3c4, 0x02 | 0x0f << 8);
            static const uint8_t zeros[0x10000] = {};
            pc_io->memory_write(0xa0000, zeros, int(sizeof zeros));
        }
    }

    // Must be set before the measurement, which closes the display on failure and needs this flag
    // to get back to text.
    display_mode_set = 1;
    display_rate = game_fps;
    if (cfg_vsync && !measure_refresh())
        return 0;
    timing_reset = 1;
    return 1;
}

int osd_create_display(int width, int height, int depth, int fps, int attributes, int orientation)
{
    errorlog_write("width %d, height %d depth %d\n", width, height, depth);
    // Requests for 15 bits are treated as 16, and set_vesa_mode falls back to 15 if the card
    // refuses.
    display_depth = depth == 15 ? 16 : depth;
    pause_brightness = 1.0f;
    game_fps = fps;
    display_attributes = attributes;
    display_orientation = orientation;
    debugger_has_focus = 0;
    brightness_percent = 100;
    brightness_dirty = 1;
    frameskip_level = frameskip_clamp_level(frameskip_level);
    display_mode_set = 0;
    vector_display = (attributes & VIDEO_TYPE_VECTOR) ? 1 : 0;
    if (cfg_dirty == -1)
        use_dirty = (attributes & VIDEO_SUPPORTS_DIRTY) ? 1 : 0;
    else
        use_dirty = cfg_dirty;
    select_display_mode(width, height, display_depth, attributes, orientation);
    // Looked up before set_display, because the VESA ladder asks this driver for its virtual
    // width.
    khz15_driver = monitor_15khz ? find_15khz_driver() : nullptr;
    if (!set_display(width, height, display_depth, attributes, orientation))
        return 1;
    game_visible_area = {0, 0, 0, 0};
    apply_visible_area(0, 0, 0, 0, 0);
    // The first line and column shown start from the options: set after the
    // placement above, which clamps them to its one-pixel area, and before
    // the game's area arrives, which adds its corner and clamps them again.
    skiplines = cfg_skiplines;
    skipcolumns = cfg_skipcolumns;
    // The 15.75KHz timing goes on top of the VESA mode already set, so a missing driver or a
    // refusal fails the opening.
    if (vesa == 1 && monitor_15khz) {
        const int doublescan = ymultiply > 1;
        if (!khz15_driver) {
            std::printf("\nUnable to find 15.75KHz SVGA driver for %dx%d\n", gfx_width, gfx_height);
            return 1;
        }
        errorlog_write("Using %s 15.75KHz SVGA driver\n", khz15_driver->name);
        if (!khz15_driver->setmode(doublescan, gfx_width, gfx_height)) {
            std::printf("\nUnable to set SVGA 15.75KHz mode %dx%d (driver: %s)\n", gfx_width, gfx_height, khz15_driver->name);
            return 1;
        }
        if (doublescan)
            cfg_scanlines = 1;
    }
    leds_refresh = 1;
    return 0;
}

// Can be called again after a close or a failed opening: the flag guards the mode change and the
// pointers are cleared once freed.
void osd_close_display()
{
    if (display_mode_set) {
        if (monitor_15khz && vesa == 1 && khz15_driver && khz15_driver->reset)
            khz15_driver->reset();
        gfxlib_set_gfx_mode(PCGFX_TEXT, 0, 0, 0, 0);
        blit_screen = nullptr;
        display_mode_set = 0;
        // Timing starts at the twentieth shown frame, so those 20 are left out of the count. Text
        // mode is already back, which makes the line readable.
        if (frames_shown > 20 && fps_end_time > fps_start_time)
            std::printf("Average FPS: %f\n",
                        double(frames_shown - 20) * double(ticks_per_sec) / double(fps_end_time - fps_start_time));
    }
    delete[] pen_dirty;
    delete[] pen_rgb;
    delete[] pal16_lookup;
    pen_dirty = nullptr;
    pen_rgb = nullptr;
    pal16_lookup = nullptr;
}
