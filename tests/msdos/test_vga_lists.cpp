// The register lists against their mode rows, the order of register writes,
// and the list transformations checked through the independent decoder.
#include <gtest/gtest.h>

#include "frontend/config.h"
#include "osd/msdos/msdos.h"
#include "osd/msdos/vga_report.h"
#include "osd/pc/display_ports.h"
#include "osd/pc/display_vga.h"
#include "osd/pc/scanout.h"

namespace {

class VgaLists : public ::testing::Test {
protected:
    void SetUp() override { cfg_centerx = cfg_centery = 0; vga_tables_reset(); }
    void TearDown() override { vga_tables_reset(); vga_reset(nullptr); cfg_centerx = cfg_centery = 0; }

    static ScanoutTiming decode(const VgaRegister *list)
    {
        vga_reset(nullptr);
        vga_set_mode13();
        write_vga_registers(list, VGA_REGISTER_COUNT);
        return scanout_timing(vga_adapter);
    }
};

TEST_F(VgaLists, EveryListDecodesToItsRows) { EXPECT_EQ(vga_lists_report(nullptr), 0); }

TEST_F(VgaLists, ReportCatchesATypoInAnyKindOfValue)
{
    struct Typo {
        int list, entry;
        uint8_t value;
    };
    const Typo typos[] = {
        {7, 2, 0x4e},    // display end: one character short
        {23, 13, 0xd0},  // vertical display end of the list two rows share
        {9, 0, 0xe3},    // clock select
        {3, 20, 0x06},   // chained list made planar
        {16, 1, 0x30},   // horizontal total: no longer a 15.75 kHz line
        {13, 7, 0x40},   // vertical total: an NTSC row at 50-odd Hz
        {0, 10, 0x60},   // maximum scan line: single scan doubles the height
    };
    for (const Typo &t : typos) {
        vga_tables_reset();
        vga_lists[t.list][t.entry].value = t.value;
        EXPECT_EQ(vga_lists_report(nullptr), 1) << "L" << t.list << " entry " << t.entry;
    }
}

TEST_F(VgaLists, WritesUnlockFirstAndReadStatusBeforeEachAttributeWrite)
{
    vga_reset(nullptr);
    vga_adapter.crtc[0x11] = 0x8e;    // protected
    const VgaRegister list[] = {{0x3c0, 0x10, 0x41}, {0x3c2, 0x00, 0xe3}, {0x3d4, 0x06, 0x10}, {0x3c0, 0x13, 0x02}};
    port_trace_start();
    write_vga_registers(list, 4);
    port_trace_stop();
    const std::vector<PortTraceEntry> want = {
        {true, 0x3d4, 0x11}, {false, 0x3d5, 0x8e}, {true, 0x3d5, 0x0e},    // unlock
        {false, 0x3da, 0x00}, {true, 0x3c0, 0x30}, {true, 0x3c0, 0x41},   // attribute 0x10
        {true, 0x3c2, 0xe3},                                               // miscellaneous output alone
        {true, 0x3d4, 0x06}, {true, 0x3d5, 0x10},                          // index, then data
        {false, 0x3da, 0x00}, {true, 0x3c0, 0x33}, {true, 0x3c0, 0x02},
    };
    ASSERT_EQ(port_trace().size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(port_trace()[i].write, want[i].write) << i;
        EXPECT_EQ(port_trace()[i].port, want[i].port) << i;
        if (want[i].write) {
            EXPECT_EQ(port_trace()[i].value, want[i].value) << i;
        }
    }
    EXPECT_EQ(vga_adapter.crtc[0x06], 0x10);   // landed: the unlock came first
    EXPECT_EQ(vga_adapter.attr[0x13], 0x02);
}

TEST_F(VgaLists, CentringKeepsThePictureAndOrdersBlankAndRetrace)
{
    for (int shift : {0, 6}) {
        for (int k = 0; k < VGA_LIST_COUNT; k++) {
            vga_tables_reset();
            const ScanoutTiming before = decode(vga_lists[k]);
            cfg_centerx = cfg_centery = shift;
            VgaRegister copy[VGA_REGISTER_COUNT];
            std::copy(vga_lists[k], vga_lists[k] + VGA_REGISTER_COUNT, copy);
            center_mode(copy);
            cfg_centerx = cfg_centery = 0;
            const ScanoutTiming after = decode(copy);
            EXPECT_EQ(after.width, before.width) << "L" << k;
            EXPECT_EQ(after.height, before.height) << "L" << k;
            EXPECT_EQ(after.vertical_total, before.vertical_total) << "L" << k;
            const uint8_t *cr = vga_adapter.crtc;
            const int vbs = cr[0x15] | ((cr[0x07] >> 3) & 1) << 8 | ((cr[0x09] >> 5) & 1) << 9;
            EXPECT_GT(after.vertical_retrace_start, after.vertical_display - 1) << "L" << k;
            EXPECT_GE(vbs, after.vertical_display - 1) << "L" << k;
            EXPECT_LE(vbs, after.vertical_retrace_start) << "L" << k;
            EXPECT_GE(cr[0x04], cr[0x02]) << "L" << k;    // retrace starts after the blank starts
            EXPECT_EQ(after.horizontal_total, before.horizontal_total) << "L" << k;
        }
    }
}

TEST_F(VgaLists, CenterModeIgnoresANullList) { center_mode(nullptr); }

TEST_F(VgaLists, ScanlineFormShowsEachLineOnceAtTheSameSize)
{
    VgaRegister *l0 = vga_lists[0];
    const ScanoutTiming doubled = decode(l0);
    VgaRegister *single = make_scanline_mode(l0, VGA_REGISTER_COUNT);
    ASSERT_EQ(single, scanline_register_list);
    const ScanoutTiming t = decode(single);
    EXPECT_EQ(doubled.scans_per_row, 2);
    EXPECT_EQ(t.scans_per_row, 1);
    EXPECT_EQ(t.height, doubled.height);
    EXPECT_EQ(t.width, doubled.width);
    // The retrace may start on the last shown line, never before it.
    EXPECT_GE(t.vertical_retrace_start, t.vertical_display - 1);
    EXPECT_LT(t.vertical_retrace_start + 2, t.vertical_total);
    EXPECT_EQ(vga_lists[0][10].value, 0x61);   // the list itself is untouched
    EXPECT_EQ(make_scanline_mode(vga_lists[12], VGA_REGISTER_COUNT), vga_lists[12]);
}

TEST_F(VgaLists, MakeUnchainedGivesPlanarMemory)
{
    VgaRegister copy[VGA_REGISTER_COUNT];
    std::copy(vga_lists[4], vga_lists[4] + VGA_REGISTER_COUNT, copy);
    unchained = 0;
    make_unchained(copy);
    EXPECT_EQ(unchained, 1);
    const ScanoutTiming t = decode(copy);
    EXPECT_EQ(t.chained, 0);
    EXPECT_EQ(t.address_shift, 0);
    EXPECT_EQ(t.width, 256);
}

}  // namespace
