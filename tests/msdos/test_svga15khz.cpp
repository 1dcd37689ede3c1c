// The 15.75 kHz SVGA drivers against register models of the cards and their
// video BIOS: the PLL's Q table, the Mach64 retiming register by register,
// the display FIFO and its restore, the generic driver's port trace, the
// driver choice and every way a driver declines, and the interlace wait.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/driver.h"
#include "frontend/config.h"
#include "osd/msdos/svga15khz.h"
#include "osd/pc/card_mach64.h"
#include "support/capture.h"

// The program of this test has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

namespace {

class Svga15KHz : public ::testing::Test {
protected:
    void SetUp() override
    {
        tweaked_centering[2 * 27] = 193;   // "640x480arc_h"
        tweaked_centering[2 * 27 + 1] = 9;  // "640x480arc_v"
        cfg_centerx = cfg_centery = 0;
        cfg_waitinterlace = 0;
        cfg_triplebuffer = 1;
        cfg_vsync = cfg_waitvsync = 1;
        dsp_adjust = 0;
        dsp_saved = 0;
    }
    bool logged(const std::string &line) { return log_.text().find(line) != std::string::npos; }
    ErrorLogCapture log_;
};

TEST_F(Svga15KHz, PllTakesMultiplierPostDividerAndExternalDividerFromQ)
{
    // Reference 500, divider 1: Q = target / 1000.
    mach64_clock = {4, 0, 500, 1, 0, 30000, 0};
    struct Row {
        int target;
        int multiplier, post, external, n;
    } rows[] = {
        {300000, 1, 0, 0, 255},   // Q 300 is cut to 255 (and the target to the maximum first)
        {127600, 1, 0, 0, 128},
        {127500, 2, 1, 0, 255},   // exactly 127.5 falls into the second row
        {85000, 3, 0, 1, 255},
        {63750, 4, 2, 0, 255},
        {42500, 6, 2, 1, 255},
        {31875, 8, 3, 0, 255},
        {21250, 12, 3, 1, 255},
        {10000, 12, 3, 1, 120},
    };
    mach64_clock.max_freq = 1000000;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.target);
        int n, post, external;
        const int clock = ati_15khz_pll(row.target, &n, &post, &external);
        EXPECT_EQ(n, row.n);
        EXPECT_EQ(post, row.post);
        EXPECT_EQ(external, row.external);
        EXPECT_EQ(clock, 2 * row.n * 500 / row.multiplier);
    }
    EXPECT_TRUE(logged("15.75KHz: Q too big\n"));
    // The target is clamped to the BIOS range.
    mach64_clock.min_freq = 20000;
    int n, post, external;
    EXPECT_EQ(ati_15khz_pll(10000, &n, &post, &external), 20000);
    EXPECT_EQ(n, 240);
    EXPECT_TRUE(logged("15.75KHz: Q:20\n"));
}

TEST_F(Svga15KHz, AtiRetimesTheMach64)
{
    SvgaCardModel card(mach64_card_profile());
    Svga15KHzDriver *driver = find_15khz_driver();
    ASSERT_NE(driver, nullptr);
    EXPECT_STREQ(driver->name, "ATI");
    EXPECT_EQ(driver->display_width(640), 640);
    EXPECT_EQ(cfg_triplebuffer, 1);
    EXPECT_TRUE(logged("15.75KHz: type of MACH64 clk: Internal (4)\n"));
    EXPECT_TRUE(logged("15.75KHz: MACH64 ref Freq:1432\n"));
    EXPECT_TRUE(logged("15.75KHz: Chip Type :6\n"));
    EXPECT_TRUE(logged("15.75KHz: Video Memory 2\n"));
    EXPECT_TRUE(logged("15.75KHz: Found Mach64 based card with internal clock\n"));
    // The scratch register is left as it was found.
    EXPECT_EQ(card.reg(MACH64_SCRATCH1), 0x12345678u);

    card.set_pll(6, 0xff);
    card.set_pll(11, 0x00);
    ASSERT_EQ(driver->setmode(0, 640, 480), 1);
    // 14 MHz from reference 14.32 MHz / 67: Q = 32.75, so M 6, post code 2,
    // the external divider and N = 197, giving 14.03 MHz; 110 character
    // clocks scale to trunc(110 x 1403 / 1400) = 110.
    EXPECT_TRUE(logged("15.75KHz: tgt MHz:1400, act MHz:1403, tgt HzTot:110, act HzTot:110\n"));
    const int i = 2;   // the BIOS's clock select index
    EXPECT_EQ(card.pll(7 + i), 197);
    EXPECT_EQ(card.pll(6), (0xff & ~(3 << 2 * i)) | 2 << 2 * i);
    EXPECT_EQ(card.pll(11), 1 << (i + 4));
    EXPECT_EQ(card.pll(5) & 0x04, 0);
    EXPECT_EQ(card.reg(MACH64_CLOCK_CNTL) & 0xff, uint32_t(i | 0x40));
    // Interlaced: totals and sync positions in frame lines, counted twice.
    EXPECT_EQ(card.reg(MACH64_H_TOTAL_DISP), 0x004f006eu);
    EXPECT_EQ(card.reg(MACH64_H_SYNC), uint32_t(85 | 12 << 16 | 1 << 21));
    EXPECT_EQ(card.reg(MACH64_V_TOTAL_DISP), uint32_t((265 << 1) | ((240 << 1) - 1) << 16));
    EXPECT_EQ(card.reg(MACH64_V_SYNC), uint32_t((242 << 1) | 3 << 16 | 1 << 21));
    EXPECT_EQ(card.reg(MACH64_OFF_PITCH), 80u << 22);
    EXPECT_EQ(card.reg(MACH64_GEN_CNTL), 0x03000200u | 0xf0000 | 0x02);
    EXPECT_EQ(khz_interlaced, 1);
    // The display FIFO: 8 bits per pixel, memory clock 60 MHz.
    EXPECT_EQ(card.reg(MACH64_DSP_ON_OFF), 0x005a0000u | 206);
    EXPECT_EQ(card.reg(MACH64_DSP_CONFIG), 0x00220000u | 2189);
    EXPECT_TRUE(logged("15.75KHz: DSP on:106 DSP off:206 DSP clks :2189  DSP prec:5  latency :8\n"));
    driver->reset();
    EXPECT_EQ(card.reg(MACH64_DSP_ON_OFF), 0x005a0140u);
    EXPECT_EQ(card.reg(MACH64_DSP_CONFIG), 0x00220008u);
}

TEST_F(Svga15KHz, AtiDoublingAndItsDeclines)
{
    struct Case {
        const char *what;
        void (*profile)(SvgaCardProfile &);
        int doublescan;
        int result;
        const char *log;
        uint32_t off_pitch, gen_cntl;   // checked when the mode is set
    } cases[] = {
        {"software doubling", [](SvgaCardProfile &) {}, 1, 1,
         "15.75KHz: Mode is using software doubling, disabling interlace and halfing y res\n", 160u << 22,
         0x030f0200u},
        {"hardware doubling", [](SvgaCardProfile &p) { p.gen_cntl |= 1; }, 0, 1,
         "15.75KHz: Mode is using hardware doubling, disabling interlace, disabling hardware doubling\n",
         80u << 22, 0x030f0200u},
        {"height", [](SvgaCardProfile &p) { p.crtc[0x12] = 0xef; }, 0, 0,
         "15.75KHz: Unsupported SVGA 15.75KHz height (496)\n", 0, 0},
        {"characters", [](SvgaCardProfile &p) { p.h_total_disp = 0x00630077; }, 0, 0,
         "15.75KHz: Unsupported SVGA 15.75KHz mode (99 chars)\n", 0, 0},
        {"depth", [](SvgaCardProfile &p) { p.gen_cntl = 0x03000600; }, 0, 0,
         "15.75KHz: Unsupported colour depth for ATI driver (6)\n", 0, 0x03000600u},
        {"no DSP", [](SvgaCardProfile &p) { p.chip_id = 0x4354; }, 0, 1,
         "15.75KHz: Decided NOT to program the DSP\n", 80u << 22, 0x030f0202u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        SvgaCardProfile profile = mach64_card_profile();
        c.profile(profile);
        SvgaCardModel card(profile);
        ASSERT_EQ(ati_15khz_detect(), 1);
        EXPECT_EQ(ati_15khz_setmode(c.doublescan, 640, 480), c.result);
        EXPECT_TRUE(logged(c.log)) << log_.text();
        if (c.result) {
            EXPECT_EQ(khz_interlaced, c.gen_cntl & 2 ? 1 : 0);
            EXPECT_EQ(card.reg(MACH64_OFF_PITCH), c.off_pitch);
        }
        if (c.gen_cntl) {
            EXPECT_EQ(card.reg(MACH64_GEN_CNTL), c.gen_cntl);
        }
    }
}

TEST_F(Svga15KHz, DriverChoiceFallsBackToGeneric)
{
    struct Case {
        const char *what;
        void (*profile)(SvgaCardProfile &);
        const char *log;   // null: the ATI driver declines silently
    } cases[] = {
        {"no Mach64 BIOS", [](SvgaCardProfile &p) { p.mach64_bios = false; }, nullptr},
        {"not a Mach64", [](SvgaCardProfile &p) { p.mach64_chip = false; }, "15.75KHz: Not Mach64 Chipset\n"},
        {"external clock", [](SvgaCardProfile &p) { p.clock.type = 2; },
         "15.75KHz: Clock type not supported, only internal clocks implemented\n"},
        {"sparse I/O, external clock", [](SvgaCardProfile &p) { p.block_io = false, p.io_base = 0, p.clock.type = 5; },
         "15.75KHz: type of MACH64 clk: AT&T20C408 (5)\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        log_.clear();
        cfg_triplebuffer = 1;
        SvgaCardProfile profile = mach64_card_profile();
        c.profile(profile);
        SvgaCardModel card(profile);
        Svga15KHzDriver *driver = find_15khz_driver();
        ASSERT_NE(driver, nullptr);
        EXPECT_STREQ(driver->name, "Generic");
        EXPECT_EQ(driver->display_width(640), 1280);
        EXPECT_EQ(cfg_triplebuffer, 0);
        if (c.log) {
            EXPECT_TRUE(logged(c.log)) << log_.text();
        } else {
            EXPECT_TRUE(log_.text().empty()) << log_.text();
        }
    }
}

TEST_F(Svga15KHz, GenericWritesItsCrtcListAndDoublesTheLineLength)
{
    const std::vector<int> indexes = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                      0x08, 0x09, 0x10, 0x11, 0x12, 0x13, 0x15, 0x16};
    for (int line_pixels : {640, 0}) {
        SCOPED_TRACE(line_pixels);
        SvgaCardProfile profile = plain_vga_card_profile();
        profile.line_pixels = line_pixels;   // 0: the card lacks the VESA line-length call
        SvgaCardModel card(profile);
        ASSERT_EQ(generic_15khz_setmode(0, 640, 480), 1);
        // The CRTC data writes end with the list in its order (the unlock
        // may come first), and the miscellaneous output comes before them.
        std::vector<int> written;
        std::vector<size_t> at;
        size_t misc = card.trace().size();
        int index = -1;
        for (size_t n = 0; n < card.trace().size(); n++) {
            const CardPortWrite &w = card.trace()[n];
            if (w.port == 0x3c2 && w.value == 0xe3)
                misc = n;
            if (w.port == 0x3d4)
                index = int(w.value);
            if (w.port == 0x3d5) {
                written.push_back(index);
                at.push_back(n);
            }
        }
        ASSERT_GE(written.size(), indexes.size());
        EXPECT_EQ(std::vector<int>(written.end() - indexes.size(), written.end()), indexes);
        EXPECT_LT(misc, at[written.size() - indexes.size()]);
        EXPECT_EQ(card.crtc(0x00), 193);
        EXPECT_EQ(card.crtc(0x06), 9);
        // Consecutive displayed lines lie two frame-buffer lines apart, by the
        // BIOS's line length or by the doubled offset.
        EXPECT_EQ(card.crtc(0x13), line_pixels ? 0x50 : 0xa0);
        EXPECT_EQ(card.line_pixels(), 2 * line_pixels);
        EXPECT_EQ(khz_interlaced, 0);
    }
    // A mode of other than 80 character clocks is declined.
    SvgaCardProfile profile = plain_vga_card_profile();
    profile.crtc[1] = 0x63;
    SvgaCardModel card(profile);
    EXPECT_EQ(generic_15khz_setmode(0, 640, 480), 0);
    EXPECT_TRUE(logged("15.75KHz: Unsupported 640x480 mode (99 char. clocks)\n"));
    EXPECT_TRUE(card.trace().size() <= 1);   // only the CRTC index of the read
}

TEST_F(Svga15KHz, GenericDeclinesAnOffsetTheRegisterCannotHoldDoubled)
{
    // A 16-bit 640 x 480 mode (offset 0xa0) on a card without the VESA
    // line-length call: doubling in the list would wrap to 0x40.
    for (const int offset : {0x7f, 0xa0}) {
        SvgaCardProfile profile = plain_vga_card_profile();
        profile.line_pixels = 0;
        profile.crtc[0x13] = uint8_t(offset);
        SvgaCardModel card(profile);
        log_.clear();
        EXPECT_EQ(generic_15khz_setmode(0, 640, 480), offset == 0x7f ? 1 : 0) << offset;
        if (offset == 0x7f) {
            EXPECT_EQ(card.crtc(0x13), 0xfe);
        } else {
            EXPECT_TRUE(logged("15.75KHz: Unsupported 640x480 mode (offset 160 cannot be doubled)\n")) << log_.text();
        }
    }
}

TEST_F(Svga15KHz, OnlyTheVesa640x480ModeIsRetimed)
{
    SvgaCardModel card(mach64_card_profile());
    ASSERT_EQ(ati_15khz_detect(), 1);
    const size_t detected = card.trace().size();
    for (auto setmode : {ati_15khz_setmode, generic_15khz_setmode}) {
        log_.clear();
        EXPECT_EQ(setmode(0, 320, 240), 0);
        EXPECT_EQ(log_.text(), "15.75KHz: Unsupported 320x240 mode\n");
    }
    EXPECT_EQ(card.trace().size(), detected);
}

TEST_F(Svga15KHz, InterlaceWaitsForTwoRetracesWithWaitInterlace)
{
    SvgaCardModel card(mach64_card_profile());
    struct Case {
        int waitinterlace, interlaced;
        int vsyncs;        // per wait_interlace
        int vsync_after;   // the "vsync" option after set_interlace
    } cases[] = {{1, 1, 2, 0}, {1, 0, 0, 1}, {0, 1, 0, 1}};
    int total = 0;
    for (const Case &c : cases) {
        cfg_vsync = cfg_waitvsync = 1;
        cfg_waitinterlace = c.waitinterlace;
        set_interlace(c.interlaced);
        EXPECT_EQ(cfg_vsync, c.vsync_after);
        EXPECT_EQ(cfg_waitvsync, c.vsync_after);
        wait_interlace();
        total += c.vsyncs;
        EXPECT_EQ(card.vsyncs(), total);
    }
}

}  // namespace
