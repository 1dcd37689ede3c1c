// The stand-in adapter's register protocols and what its scanout shows; the
// port bus with a card model in front of the adapter.
#include <gtest/gtest.h>

#include <vector>

#include "osd/pc/card_mach64.h"
#include "osd/pc/display_library.h"
#include "osd/pc/display_pcio.h"
#include "osd/pc/display_ports.h"
#include "osd/pc/display_vga.h"
#include "osd/pc/pc_io.h"
#include "osd/pc/scanout.h"

namespace {

class Adapter : public ::testing::Test {
protected:
    void SetUp() override { vga_reset(nullptr); vga_set_mode13(); }
};

TEST_F(Adapter, CrtcProtectKeepsTimingRegistersButLineCompareBit)
{
    outportw(0x3d4, 0x8011);          // protect on
    outportw(0x3d4, 0x1200);          // horizontal total: ignored
    outportw(0x3d4, 0xff07);          // overflow: only bit 4 lands
    outportw(0x3d4, 0x3313);          // offset: not protected
    EXPECT_EQ(vga_adapter.crtc[0x00], 0x5f);
    EXPECT_EQ(vga_adapter.crtc[0x07], 0x1f | 0x10);
    EXPECT_EQ(vga_adapter.crtc[0x13], 0x33);
    outportw(0x3d4, 0x0011);          // protect off
    outportw(0x3d4, 0x1200);
    EXPECT_EQ(vga_adapter.crtc[0x00], 0x12);
}

// An index-and-data register group reads back through its data port what
// was written there, up to the last CRTC register, the line compare.
TEST_F(Adapter, RegistersReadBackThroughTheirDataPorts)
{
    struct Row {
        const char *what;
        uint16_t index_port;
        uint8_t index, value;
    };
    static constexpr Row rows[] = {
        {"sequencer map mask", 0x3c4, 0x02, 0x0a},
        {"graphics read map", 0x3ce, 0x04, 0x03},
        {"CRTC offset", 0x3d4, 0x13, 0x28},
        {"CRTC line compare", 0x3d4, 0x18, 0x5a},
    };
    outportw(0x3d4, 0x0e11);    // protect off
    for (const Row &r : rows) {
        outportb(r.index_port, r.index);
        outportb(r.index_port + 1, r.value);
        outportb(r.index_port, r.index);
        EXPECT_EQ(inportb(r.index_port + 1), r.value) << r.what;
    }
}

// A card model claims the CRTC ports in front of the adapter while it lives:
// the newest claim answers, and the adapter again once the card detaches.
TEST_F(Adapter, TheNewestClaimOfAPortAnswersAndTheOlderAgainOnceItDetaches)
{
    const uint8_t adapter_offset = vga_adapter.crtc[0x13];
    {
        SvgaCardModel card(plain_vga_card_profile());
        outportb(0x3d4, 0x13);
        outportb(0x3d5, 0x5a);
        EXPECT_EQ(card.crtc(0x13), 0x5a);
        EXPECT_EQ(inportb(0x3d5), 0x5a);
        EXPECT_EQ(vga_adapter.crtc[0x13], adapter_offset);
    }
    outportb(0x3d4, 0x13);
    EXPECT_EQ(inportb(0x3d5), adapter_offset);
    outportb(0x3d5, 0x33);
    EXPECT_EQ(vga_adapter.crtc[0x13], 0x33);
}

TEST_F(Adapter, AttributeFlipFlopAlternatesAndStatusReadResetsIt)
{
    outportb(0x3c0, 0x30);    // index 0x10 with the palette-address bit
    outportb(0x3c0, 0x41);    // data
    outportb(0x3c0, 0x31);    // index again
    inportb(0x3da);           // reset: the next write is an index, not data
    outportb(0x3c0, 0x32);
    outportb(0x3c0, 0x05);
    EXPECT_EQ(vga_adapter.attr[0x10], 0x41);
    EXPECT_EQ(vga_adapter.attr[0x11], 0x00);
    EXPECT_EQ(vga_adapter.attr[0x12], 0x05);
}

TEST_F(Adapter, DacTakesThreeGunsPerEntryAndAdvances)
{
    gfxlib_set_color(7, 63, 32, 1);
    outportb(0x3c9, 10);      // continues with entry 8
    outportb(0x3c9, 0xff);    // a gun keeps its six bits
    outportb(0x3c9, 0x40);
    outportb(0x3c7, 7);
    const uint8_t got[6] = {inportb(0x3c9), inportb(0x3c9), inportb(0x3c9),
                            inportb(0x3c9), inportb(0x3c9), inportb(0x3c9)};
    const uint8_t want[6] = {63, 32, 1, 10, 0x3f, 0x00};
    for (int i = 0; i < 6; i++)
        EXPECT_EQ(got[i], want[i]) << "entry " << 7 + i / 3 << " gun " << i % 3;
}

TEST_F(Adapter, Mode13ShowsWindowBytesThroughTheDac)
{
    const ScanoutTiming t = scanout_timing(vga_adapter);
    EXPECT_EQ(t.width, 320);
    EXPECT_EQ(t.height, 200);
    EXPECT_NEAR(t.vertical_hz, 70.0, 0.2);
    gfxlib_set_color(1, 63, 0, 0);
    gfxlib_set_color(2, 0, 0, 63);
    vga_window_write(5 * 320 + 7, 1);       // chain-4: one byte a pixel in reading order
    vga_window_write(199 * 320 + 319, 2);
    const ScanoutPicture p = scanout_picture(vga_adapter);
    ASSERT_EQ(p.width, 320);
    auto px = [&](int x, int y) { return &p.rgb[(size_t(y) * 320 + x) * 3]; };
    EXPECT_EQ(px(7, 5)[0], 255);
    EXPECT_EQ(px(319, 199)[2], 255);
    EXPECT_EQ(px(8, 5)[0], 0);
}

// The standard 640 x 480 timing: 525 lines, whose bit 9 is bit 5 of the
// overflow register; the same with 400 displayed lines double scanned by
// CRTC 0x09 bit 7, which shows 200 rows; and a retrace whose end nibble
// (CRTC 0x11) lies below its start's low nibble, so the counter wraps past 16.
TEST_F(Adapter, StandardAndDoubleScannedTimingsDecodeFromTheCrtc)
{
    struct Case {
        const char *what;
        uint8_t cr09, cr12, overflow, cr10, cr11;
        int vertical_display, height, retrace_start, retrace_lines;
    };
    static constexpr Case cases[] = {
        {"640 x 480", 0x40, 0xdf, 0x3e, 0xea, 0x8c, 480, 480, 490, 2},
        {"200 lines double scanned", 0xc0, 0x8f, 0x3e, 0xea, 0x8c, 400, 200, 490, 2},
        {"retrace end below its start", 0x40, 0xdf, 0x3e, 0x0e, 0x02, 480, 480, 270, 4},
    };
    for (const Case &c : cases) {
        uint8_t *cr = vga_adapter.crtc;
        cr[0x00] = 0x5f;  // 100 character clocks a line
        cr[0x01] = 0x4f;  // 80 displayed
        cr[0x06] = 0x0b;  // 523 with the overflow's bit 9: 525 lines
        cr[0x07] = c.overflow;
        cr[0x09] = c.cr09;
        cr[0x10] = c.cr10;
        cr[0x11] = c.cr11;
        cr[0x12] = c.cr12;
        vga_adapter.misc = 0xe3;      // 25.175 MHz
        vga_adapter.seq[1] = 0x01;    // 8 dots a character
        vga_adapter.attr[0x10] = 0x01;  // one dot a pixel
        const ScanoutTiming t = scanout_timing(vga_adapter);
        EXPECT_EQ(t.vertical_total, 525) << c.what;
        EXPECT_EQ(t.vertical_display, c.vertical_display) << c.what;
        EXPECT_EQ(t.vertical_retrace_start, c.retrace_start) << c.what;
        EXPECT_EQ(t.vertical_retrace_lines, c.retrace_lines) << c.what;
        EXPECT_EQ(t.width, 640) << c.what;
        EXPECT_EQ(t.height, c.height) << c.what;
        EXPECT_NEAR(t.vertical_hz, 59.94, 0.01) << c.what;
    }
}

TEST_F(Adapter, PlanarMemoryIsWrittenThroughTheMapMask)
{
    outportw(0x3c4, 0x0604);    // memory mode: chain-4 off
    outportw(0x3c4, 0x0502);    // planes 0 and 2
    vga_window_write(10, 0x77);
    EXPECT_EQ(vga_adapter.planes[0][10], 0x77);
    EXPECT_EQ(vga_adapter.planes[1][10], 0x00);
    EXPECT_EQ(vga_adapter.planes[2][10], 0x77);
}

// A read takes the one plane the graphics controller's read map names,
// whatever the map mask says for writes.
TEST_F(Adapter, PlanarMemoryIsReadThroughTheReadMap)
{
    outportw(0x3c4, 0x0604);    // memory mode: chain-4 off
    for (int p = 0; p < 4; p++) {
        outportw(0x3c4, uint16_t((1 << p) << 8 | 0x02));
        vga_window_write(10, uint8_t(0xa0 + p));
    }
    outportw(0x3c4, 0x0102);    // map mask: plane 0
    for (int p = 0; p < 4; p++) {
        outportw(0x3ce, uint16_t(p << 8 | 0x04));
        EXPECT_EQ(vga_window_read(10), 0xa0 + p) << "read map " << p;
    }
}

TEST(AdapterVesa, CardProfileDecidesDriversSizesAndScanLines)
{
    struct Case {
        const char *card;
        uint32_t driver;
        int width, height, depth, virtual_width;
        int ok;
    };
    const Case cases[] = {
        {"vbe3", PCGFX_VBE3, 640, 480, 16, 0, 1},
        {"vbe12", PCGFX_VBE3, 640, 480, 16, 0, 0},      // no VESA 3 BIOS
        {"vbe12", PCGFX_VB2L, 640, 480, 16, 0, 0},
        {"vbe12", PCGFX_VBE1, 640, 480, 16, 0, 1},
        {"vbe12", PCGFX_VBE1, 320, 240, 8, 0, 0},       // size the card lacks
        {"narrow", PCGFX_VBE3, 640, 480, 8, 3072, 0},   // logical line too long
        {"narrow", PCGFX_VBE3, 640, 480, 8, 2048, 1},
        {"vbe3", PCGFX_VGA, 320, 200, 8, 0, 1},
        {"vbe3", PCGFX_VGA, 640, 480, 8, 0, 0},
    };
    for (const Case &c : cases) {
        vga_reset(adapter_profile_find(c.card));
        gfxlib_set_color_depth(c.depth);
        const int result = gfxlib_set_gfx_mode(c.driver, c.width, c.height, c.virtual_width, 0);
        EXPECT_EQ(result == 0, c.ok == 1) << c.card << " " << c.width << "x" << c.height << " " << gfxlib_error;
        if (result == 0 && c.driver != PCGFX_VGA) {
            EXPECT_EQ(gfxlib_screen_w, c.virtual_width ? c.virtual_width : c.width);
            EXPECT_GE(vga_adapter.lfb.size(), vga_adapter.lfb_size + LFB_SLACK);
        }
    }
}

TEST(AdapterVesa, ScanoutFollowsDisplayStartAndPixelFormat)
{
    vga_reset(nullptr);
    gfxlib_set_color_depth(16);
    ASSERT_EQ(gfxlib_set_gfx_mode(PCGFX_VBE3, 320, 240, 640, 0), 0);
    const int pixel = gfxlib_makecol(0, 255, 0);
    const size_t at = size_t(0) * vga_adapter.vesa_pitch + 330 * 2;
    vga_adapter.lfb[at] = uint8_t(pixel);
    vga_adapter.lfb[at + 1] = uint8_t(pixel >> 8);
    vesa_set_display_start(320, 0);   // the second page
    const ScanoutPicture p = scanout_picture(vga_adapter);
    ASSERT_EQ(p.width, 320);
    EXPECT_EQ(p.rgb[10 * 3 + 0], 0);
    EXPECT_EQ(p.rgb[10 * 3 + 1], 255);
}

// A BIOS call that doubles the logical scan line behind the graphics
// library's back (as a 15.75 kHz driver does) moves what the CRTC shows, not
// the screen bitmap: its lines stay where the mode laid them out and keep
// what was drawn, so the scanout shows every second bitmap line.
TEST(AdapterVesa, DoubledScanLineShowsEverySecondBitmapLine)
{
    for (const int depth : {8, 16}) {
        SCOPED_TRACE(depth);
        vga_reset(nullptr);
        gfxlib_set_color_depth(depth);
        ASSERT_EQ(gfxlib_set_gfx_mode(PCGFX_VBE3, 640, 480, 1280, 0), 0);
        for (int i = 0; i < 256; i++)
            gfxlib_set_color(i, i & 63, (i * 5) & 63, (i * 11) & 63);
        const int bytes = gfxlib_screen_bytes_per_pixel();
        const uint8_t *const line0 = gfxlib_screen_line(0);
        ASSERT_NE(line0, nullptr);
        // Line y holds the value y in its first pixel.
        for (int y = 0; y < 480; y++) {
            uint8_t *line = gfxlib_screen_line(y);
            ASSERT_EQ(line, line0 + size_t(y) * 1280 * bytes);
            line[0] = uint8_t(y), line[bytes - 1] = uint8_t(y);
        }
        PcRegisters regs{};
        regs.ax = 0x4f06, regs.bx = 1;
        display_pc_io.int10(&regs);
        ASSERT_EQ(regs.cx, 1280);
        regs = {};
        regs.ax = 0x4f06, regs.cx = 2560;
        display_pc_io.int10(&regs);
        EXPECT_EQ(vga_adapter.vesa_virtual_width, 2560);
        EXPECT_EQ(gfxlib_screen_w, 1280);
        int moved = 0;
        for (int y = 0; y < 480; y++) {
            const uint8_t *line = gfxlib_screen_line(y);
            moved += line != gfxlib_screen_line(0) + size_t(y) * 1280 * bytes || line[0] != uint8_t(y);
        }
        EXPECT_EQ(moved, 0);
        EXPECT_EQ(gfxlib_screen_line(480), nullptr);
        // 240 shown lines of the doubled length: shown line k is bitmap line 2k.
        outportw(0x3d4, 0x0c11);   // timing registers unprotected
        outportw(0x3d4, 0x1107);   // overflow: no bit 8 of the display end
        outportw(0x3d4, 0xef12);   // 240 lines
        const ScanoutPicture p = scanout_picture(vga_adapter);
        ASSERT_EQ(p.height, 240);
        int wrong = 0;
        for (int k = 0; k < 240; k++) {
            const int v = 2 * k & 0xff;
            const int blue = depth == 8 ? (vga_adapter.dac[v][2] << 2 | vga_adapter.dac[v][2] >> 4)
                                        : ((v & 31) << 3 | (v & 31) >> 2);
            wrong += p.rgb[size_t(k) * p.width * 3 + 2] != blue;
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The window's conversion against the picture: for every kind of mode, each
// picture pixel is scale x scale window pixels of the same colour, in the
// window's gun order. The modes: 13h, planar with byte addressing, VESA at
// each depth with the display start moved, and a 640 x 480 mode retimed to
// 1,280-pixel lines as the Generic 15.75 kHz driver does.
TEST(AdapterScanout, WindowConversionMatchesThePicture)
{
    struct Mode {
        const char *what;
        int depth, width, height;   // 0 x 0: a register mode
        bool planar, moved, retimed;
    };
    const Mode modes[] = {
        {"mode 13h", 8, 0, 0, false, false, false},   {"planar", 8, 0, 0, true, false, false},
        {"VESA 8", 8, 320, 240, false, true, false},  {"VESA 15", 15, 320, 240, false, false, false},
        {"VESA 16", 16, 400, 300, false, true, false}, {"VESA 32", 32, 320, 200, false, false, false},
        {"retimed 16", 16, 640, 480, false, false, true}, {"retimed 8", 8, 640, 480, false, false, true},
    };
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.what);
        vga_reset(nullptr);
        for (int i = 0; i < 256; i++)
            gfxlib_set_color(i, i & 63, (i * 5) & 63, (i * 11) & 63);
        if (m.width == 0) {
            vga_set_mode13();
            if (m.planar) {
                outportw(0x3c4, 0x0604);
                outportw(0x3d4, 0x0014);
                outportw(0x3d4, 0xe317);
            }
            for (int p = 0; p < 4; p++)
                for (int i = 0; i < VGA_PLANE_SIZE; i++)
                    vga_adapter.planes[p][i] = uint8_t(i * 7 + p * 3);
        } else {
            gfxlib_set_color_depth(m.depth);
            ASSERT_EQ(gfxlib_set_gfx_mode(PCGFX_VBE3, m.width, m.height, m.moved ? 2 * m.width : 0, 0), 0);
            if (m.retimed) {
                vesa_set_scan_line(2 * m.width);
                outportw(0x3d4, 0x0c11);   // timing registers unprotected
                outportw(0x3d4, 0x9f01);   // 160 character clocks shown
                outportw(0x3d4, 0x1107);   // overflow: no bit 8 of the display end
                outportw(0x3d4, 0xef12);   // 240 lines
            }
            for (size_t i = 0; i < vga_adapter.lfb_size; i++)
                vga_adapter.lfb[i] = uint8_t(i * 13 + i / 977);
            if (m.moved)
                vesa_set_display_start(8, 3);
        }
        const ScanoutPicture p = scanout_picture(vga_adapter);
        const ScanoutSize size = scanout_size(vga_adapter);
        ASSERT_GT(p.width, 0);
        ASSERT_EQ(size.width, p.width);
        ASSERT_EQ(size.height, p.height);
        if (m.retimed) {
            EXPECT_EQ(p.width, 1280);
            EXPECT_EQ(p.height, 240);
            // Row 1 starts one doubled line (1,280 pixels) into the framebuffer.
            const uint8_t *lfb = vga_adapter.lfb.data();
            const int v = m.depth == 8 ? vga_adapter.dac[lfb[1280]][2] : (lfb[2560] | lfb[2561] << 8) & 31;
            const int blue = m.depth == 8 ? (v << 2 | v >> 4) : (v << 3 | v >> 2);
            EXPECT_EQ(p.rgb[size_t(1280) * 3 + 2], blue);
        }
        const ScanoutFormat format{0, 8, 16};
        for (const int scale : {1, 2, 3}) {
            const int w = p.width * scale, h = p.height * scale;
            std::vector<uint32_t> canvas(size_t(w) * h, 0xdeadbeef);
            std::vector<uint8_t *> lines(static_cast<size_t>(h));
            for (int y = 0; y < h; y++)
                lines[y] = reinterpret_cast<uint8_t *>(&canvas[size_t(y) * w]);
            scanout_convert(vga_adapter, size, format, scale, lines.data());
            int wrong = 0;
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    const uint8_t *c = &p.rgb[(size_t(y / scale) * p.width + x / scale) * 3];
                    wrong += canvas[size_t(y) * w + x] != (uint32_t(c[0]) | uint32_t(c[1]) << 8 | uint32_t(c[2]) << 16);
                }
            EXPECT_EQ(wrong, 0) << "scale " << scale;
        }
    }
}

TEST(AdapterClock, SimulatedRetraceComesOncePerFrame)
{
    vga_reset(adapter_profile_find("monitor120"));
    vga_adapter.simulated_time = true;
    vga_adapter.sim_seconds = 0.0;
    gfxlib_set_color_depth(8);
    ASSERT_EQ(gfxlib_set_gfx_mode(PCGFX_VBE3, 640, 480, 0, 0), 0);
    vga_wait_retrace();
    const double first = vga_now();
    EXPECT_TRUE(vga_in_retrace());
    vga_wait_retrace();
    EXPECT_NEAR(vga_now() - first, 1.0 / 120.0, 1e-9);
    vga_adapter.simulated_time = false;
}

}  // namespace
