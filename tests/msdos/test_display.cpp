// Display set-up on the stand-in adapter: the VESA ladder of drivers, depths
// and sizes per card profile, the VGA register path, the refresh measurement
// and the console texts.
#include "display_fixture.h"

#include "core/rectangle.h"
#include "osd/pc/display_ports.h"
#include "osd/pc/scanout.h"

namespace {

using Display = DisplayTest;

// The preset size reaches a card where only the VESA 1.x driver finds a mode. Each driver is asked
// for 16 bit and then 15 bit before the next one has its turn, so a refused depth does not end the
// search. The list stops at the first 16 bit try of VESA1, which succeeds and so needs no 15 bit
// try.
TEST_F(Display, SixteenBitRequestWalksDriversAndDepthsOnAVesa12Card)
{
    reset("vbe12");
    // The mode's size comes from these two variables, not from the 320 x 224 passed to
    // set_display: the tries in the log all name 640x480.
    gfx_width = 640, gfx_height = 480;
    ASSERT_EQ(set_display(320, 224, 16, 0, 0), 1);
    EXPECT_EQ(lines_starting(log.text(), "Trying"),
              "Trying VESA3  640x480, 16 bit\nTrying VESA3  640x480, 15 bit\n"
              "Trying VESA2L  640x480, 16 bit\nTrying VESA2L  640x480, 15 bit\n"
              "Trying VESA2B  640x480, 16 bit\nTrying VESA2B  640x480, 15 bit\n"
              "Trying VESA1  640x480, 16 bit\n");
    EXPECT_NE(log.text().find("Found matching VESA 1.x mode\nVirtual screen size 640x480\n"), std::string::npos);
    EXPECT_EQ(vesa_driver_id, PCGFX_VBE1);
    EXPECT_EQ(timing_reset, 1);
    EXPECT_EQ(display_mode_set, 1);
}

// The same card and size as above, but each driver is tried once: the neighbouring depths 15 and
// 16 stand in for each other, while 8 bit has no substitute.
TEST_F(Display, EightBitRequestNeverRetriesAnotherDepth)
{
    reset("vbe12");
    gfx_width = 640, gfx_height = 480;
    ASSERT_EQ(set_display(320, 224, 8, 0, 0), 1);
    EXPECT_EQ(lines_starting(log.text(), "Trying"),
              "Trying VESA3  640x480, 8 bit\nTrying VESA2L  640x480, 8 bit\n"
              "Trying VESA2B  640x480, 8 bit\nTrying VESA1  640x480, 8 bit\n");
}

// One row of the size search. The width and height serve both as the preset mode size and as the
// size passed to set_display.
struct LadderCase {
    const char *card;
    int depth, width, height, automatic, stretch;
    // Each size is followed by a space, the last one too, because the test builds its string that
    // way.
    const char *sizes;    // the sizes tried by VESA3, in order
    int ok;
};

const LadderCase ladder[] = {
    // A preset size is never changed.
    {"vbe12", 32, 640, 480, 0, 1, "640x480 ", 0},
    // Ladder sizes: 320 x 240 doubles with "stretch", steps to 400 x 300 without.
    {"vbe12", 8, 320, 240, 1, 1, "320x240 640x480 ", 1},
    {"vbe12", 8, 320, 240, 1, 0, "320x240 400x300 512x384 640x480 ", 1},
    {"vbe12", 32, 640, 480, 1, 1, "640x480 800x600 1024x768 ", 0},
};

// Only the VESA3 lines are read, since one driver's tries are enough to show the order of sizes.
// The rows use 8 and 32 bit, where a size gives one VESA3 line; a 16 bit request could log the
// same size twice, once more for 15 bit.
TEST_F(Display, SizeLadderAfterEveryDriverRefusedTheSize)
{
    for (const LadderCase &c : ladder) {
        reset(c.card);
        gfx_width = c.width, gfx_height = c.height;
        vesa_size_automatic = c.automatic;
        cfg_stretch = c.stretch;
        testing::internal::CaptureStdout();
        const int ok = set_display(c.width, c.height, c.depth, 0, 0);
        const std::string console = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, c.ok) << c.sizes;
        std::string sizes;
        for (const std::string &line : {lines_starting(log.text(), "Trying VESA3 ")}) {
            size_t at = 0;
            // Two spaces stand only before the size. In "Trying VESA3  640x480, 32 bit" they are
            // at 12 and the comma at 21, so 7 characters from 14 are taken: "640x480". The search
            // goes on from the comma to the next line's size.
            while ((at = line.find("  ", at)) != std::string::npos) {
                const size_t comma = line.find(',', at);
                sizes += line.substr(at + 2, comma - at - 2) + " ";
                at = comma;
            }
        }
        EXPECT_EQ(sizes, c.sizes);
        // The message is built after the call, from gfx_width and gfx_height as the search left
        // them, so it names that size and not necessarily the one asked for. Finding it at
        // position 0 means that nothing was printed before it.
        if (!c.ok) {
            char want[80];
            std::snprintf(want, sizeof want, "\nNo %d-bit %dx%d VESA mode available.\n\nPossible causes:\n", c.depth,
                          gfx_width, gfx_height);
            EXPECT_EQ(console.rfind(want, 0), 0u) << console;
        }
    }
}

// Three pages of 640 pixels side by side take 1,920 columns: a virtual screen 3,072 wide has them,
// one 640 wide holds a single page. Lack of room is no failure, as the mode is still set and only
// the option is switched off.
TEST_F(Display, TripleBufferNeedsThreePagesOfVirtualScreen)
{
    struct Case {
        const char *card;
        int virtual_width, still_on;
    };
    for (const Case c : {Case{"vbe3", 3072, 1}, Case{"narrow", 640, 0}}) {
        reset(c.card);
        gfx_width = 640, gfx_height = 480;
        cfg_triplebuffer = 1;
        cfg_vsync = 1;
        ASSERT_EQ(set_display(320, 224, 8, 0, 0), 1);
        EXPECT_EQ(gfxlib_screen_w, c.virtual_width);
        EXPECT_EQ(cfg_triplebuffer, c.still_on);
        EXPECT_EQ(log.text().find("Triple buffer disabled\n") != std::string::npos, !c.still_on);
        // Page flips replace the retrace waits; without them "vsync" stays.
        EXPECT_EQ(cfg_vsync, c.still_on ? 0 : 1);
    }
}

struct VsyncCase {
    const char *card;
    int fps, ok, rate;
    const char *log;
};

// A refresh of 120 Hz serves a 60 fps game because it halves to 60. One of 50 Hz is below the
// game's rate, so the set-up is refused.
const VsyncCase vsync_cases[] = {
    {"vbe3", 60, 1, 60, "target frame rate = 60fps, video frame rate = 60.00Hz\nadjusted video frame rate = 60.00Hz\n"},
    {"monitor120", 60, 1, 60, "target frame rate = 60fps, video frame rate = 120.00Hz\nadjusted video frame rate = 60.00Hz\n"},
    {"monitor50", 60, 0, 0,
     "target frame rate = 60fps, video frame rate = 50.00Hz\n-vsync option cannot be used with this display mode:\n"
     "video refresh frequency = 50Hz, target frame rate = 60.000000fps\n"},
};

TEST_F(Display, VsyncMeasuresTheRefreshAndFitsTheSoundRate)
{
    for (const VsyncCase &c : vsync_cases) {
        reset(c.card);
        gfx_width = 640, gfx_height = 480;
        cfg_vsync = 1;
        game_fps = c.fps;
        Machine->sample_rate = 44100;
        const int ok = set_display(320, 224, 8, 0, 0);
        EXPECT_EQ(ok, c.ok) << c.card;
        EXPECT_NE(log.text().find(c.log), std::string::npos) << c.card << ":\n" << log.text();
        if (ok) {
            EXPECT_EQ(display_rate, c.rate);
            // The adjusted refresh equals the game's 60 fps, so fitting the sound to it leaves
            // 44100 as it was.
            EXPECT_NE(log.text().find("sample rate adjusted to match video freq: 44100\n"), std::string::npos);
        } else {
            EXPECT_EQ(display_mode_set, 0);   // closed again
            EXPECT_EQ(vga_adapter.vesa_mode, false);
        }
    }
}

TEST_F(Display, VsyncWithAStoppedClockFailsInsteadOfDividingByZero)
{
    gfx_width = 640, gfx_height = 480;
    cfg_vsync = 1;
    // Every reading is 1000, so the time measured between retraces is 0 ticks, which must not
    // become the divisor of the refresh rate.
    display_ticker = [] { return TICKER(1000); };
    EXPECT_EQ(set_display(320, 224, 8, 0, 0), 0);
    EXPECT_NE(log.text().find("-vsync option cannot be used"), std::string::npos);
}

TEST_F(Display, TweakedModeIsWrittenOverMode13AndDecodesToItsSize)
{
    struct Case {
        int width, height, orientation, scanlines, planar;
        const char *blitter;
    };
    // The first two sizes fit the 64 KB window of mode 13h with a byte a pixel: 256 x 240 is
    // 61,440 bytes and 224 x 288 is 64,512. 384 x 224 needs 86,016, and is expected as a planar
    // mode.
    const Case cases[] = {
        {256, 240, 0, 0, 0, "blitscreen_dirty1_vga"},
        {224, 288, ORIENTATION_SWAP_XY, 1, 0, "blitscreen_dirty1_vga"},
        {384, 224, 0, 1, 1, "blitscreen_dirty0_unchained_vga"},
    };
    for (const Case &c : cases) {
        reset("vbe3");
        cfg_tweak = 1;
        cfg_scanlines = c.scanlines;
        cfg_dirty = 1;
        // Success is 0 here, whereas set_display returns 1 for it.
        ASSERT_EQ(osd_create_display(c.width, c.height, 8, 60, 0, c.orientation), 0) << c.width;
        EXPECT_EQ(vesa, 0);
        EXPECT_EQ(unchained, c.planar);
        EXPECT_EQ(use_dirty, c.planar ? 0 : 1);   // planar modes switch dirty mode off
        // The size is decoded from the adapter's state, so a wrong register value fails here even
        // if the display code's own variables are right.
        const ScanoutTiming t = scanout_timing(vga_adapter);
        EXPECT_EQ(t.width, c.width);
        EXPECT_EQ(t.height, c.height);
        EXPECT_EQ(t.scans_per_row, c.scanlines ? 1 : 2);
        EXPECT_EQ(t.chained, !c.planar);
        EXPECT_NE(log.text().find("Generated Tweak Values :-\n{ 0x3c2, 0x00, 0x"), std::string::npos);
        ASSERT_EQ(osd_allocate_colors(16, nullptr, nullptr, 0, nullptr), 0);
        // The name follows use_dirty: "dirty1" for the chained modes, "dirty0" for the planar one
        // although cfg_dirty was set.
        EXPECT_NE(log.text().find(std::string(c.blitter) + "\n"), std::string::npos);
        osd_close_display();
    }
}

TEST_F(Display, TweakedSetUpUnlocksTheCrtcBeforeItsFirstWrite)
{
    cfg_tweak = 1;
    gfx_width = 256, gfx_height = 240;
    // Bit 7 of CRTC register 0x11 write-protects registers 0 to 7. With it set beforehand, timing
    // values written without the unlock would be ignored by a VGA.
    vga_adapter.crtc[0x11] = 0x80;
    port_trace_start();
    ASSERT_EQ(set_display(256, 240, 8, 0, 0), 1);
    port_trace_stop();
    const std::vector<PortTraceEntry> &trace = port_trace();
    ASSERT_GE(trace.size(), 3u);
    // The unlock selects index 0x11, reads the data port and then uses that port again with bit 7
    // clear. Only after that comes the first entry of the mode's register list.
    EXPECT_EQ(trace[0], (PortTraceEntry{true, 0x3d4, 0x11}));
    EXPECT_FALSE(trace[1].write);
    EXPECT_EQ(trace[1].port, 0x3d5u);
    EXPECT_EQ(trace[2].port, 0x3d5u);
    EXPECT_EQ(trace[2].value & 0x80, 0);
    EXPECT_EQ(trace[3], (PortTraceEntry{true, 0x3c2, vga_lists[2][0].value}));
}

// An unchained page takes a quarter of its pixels in each 64 KB plane. Three pages of 384 x 256
// need 3 x 24,576 = 73,728 bytes and do not fit; three of 256 x 240 need 3 x 15,360 = 46,080 and
// do.
TEST_F(Display, TweakedTripleBufferNeedsRoomForThreePages)
{
    struct Case {
        int width, height, on;
    };
    for (const Case c : {Case{384, 256, 0}, Case{256, 240, 1}}) {
        reset("vbe3");
        cfg_tweak = 1;
        cfg_triplebuffer = 1;
        gfx_width = c.width, gfx_height = c.height;
        ASSERT_EQ(set_display(c.width, c.height, 8, 0, 0), 1);
        EXPECT_EQ(cfg_triplebuffer, c.on);
        if (c.on) {
            EXPECT_EQ(unchained_page_count, 3);
            EXPECT_EQ(unchained_page_size, 256 * 240 / 4);
            // The same size is chained without triple buffering, as the test of the tweaked modes
            // shows; asking for the three pages is what makes it planar.
            EXPECT_EQ(unchained, 1);
            EXPECT_EQ(scanout_timing(vga_adapter).chained, 0);
        } else {
            EXPECT_NE(log.text().find("tweaked mode 384x256 is too large to triple buffer\ntriple buffering disabled\n"),
                      std::string::npos);
        }
    }
}

TEST_F(Display, FifteenKhzRowsCheckTheMonitor)
{
    struct Case {
        int monitor, tweak, width, height, ok;
        const char *console;
    };
    // The number of lines decides which monitors qualify, so monitor 1 gets 240 lines but is
    // refused 256. The last row is refused for its size, with a message that names no monitor.
    const Case cases[] = {
        {1, 1, 256, 240, 1, ""},
        {2, 1, 256, 240, 0, "\n 256x240 15.75KHz mode only available if -monitor set to 'arcade' or 'ntsc' \n"},
        {1, 1, 256, 256, 0, "\n 256x256 15.75KHz mode only available if -monitor set to 'arcade' or 'pal' \n"},
        {3, 1, 300, 200, 0, "\nNo 300x200 15.75KHz mode available.\n"},
    };
    for (const Case &c : cases) {
        reset("vbe3");
        cfg_monitor = c.monitor;
        cfg_tweak = c.tweak;
        // This test enters at set_display and sets the 15.75 kHz state by hand; the next one sets
        // only cfg_monitor and goes through osd_create_display.
        monitor_15khz = 1;
        vesa = 0;
        gfx_width = c.width, gfx_height = c.height;
        testing::internal::CaptureStdout();
        EXPECT_EQ(set_display(c.width, c.height, 8, 0, 0), c.ok);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console);
        if (c.ok) {
            EXPECT_NE(log.text().find("15.75KHz mode (256x240) vesa:0 half:0 unchained:1\n"), std::string::npos);
            const ScanoutTiming t = scanout_timing(vga_adapter);
            EXPECT_EQ(t.width, 256);
            EXPECT_EQ(t.height, 240);
            // An ordinary VGA mode scans about 31,500 lines a second, so this bound fails if the
            // standard timing was left in place.
            EXPECT_LT(t.horizontal_hz, 17000.0);
        }
    }
}

TEST_F(Display, VesaModeOnA15KhzMonitorIsRetimedByTheGenericDriver)
{
    // The stand-in card answers no vendor BIOS call: "ATI" declines, "Generic" takes it.
    cfg_monitor = 1;
    ASSERT_EQ(osd_create_display(320, 224, 16, 60, 0, 0), 0);
    EXPECT_NE(log.text().find("Using Generic 15.75KHz SVGA driver\n"), std::string::npos) << log.text();
    EXPECT_EQ(vga_adapter.crtc[0x00], 193);      // "640x480arc_h"
    EXPECT_EQ(vga_adapter.crtc[0x06], 9);        // "640x480arc_v"
    EXPECT_EQ(vga_adapter.vesa_virtual_width, 2 * 1280);   // twice the driver's display width
    // The bounds are inclusive, so 0 to 319 is 320 columns. Counting the mode's nominal 640
    // columns instead of the retimed 1,280 would give a factor of 2.
    osd_set_visible_area(0, 319, 0, 223);
    EXPECT_EQ(xmultiply, 4);                     // 1,280 shown columns: 320 x 4
}

// The test sets neither gfx_width nor gfx_height, and the 320 x 224 passed in is not taken as a
// mode size in their place.
TEST_F(Display, NoSizeMeansNoMode)
{
    testing::internal::CaptureStdout();
    vesa = 1;
    EXPECT_EQ(set_display(320, 224, 8, 0, 0), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Please specify height AND width (e.g. -640x480)\n");
}

}  // namespace
