// Register models of the display cards the 15.75 kHz drivers reprogram, on
// the port bus: the VGA CRTC every card has, the VESA scan-line length call,
// and an ATI Mach64 with its video BIOS (the I/O-base function, the clock
// table), its 32-bit registers in the sparse or block I/O map and its PLL
// behind the clock control register. A profile says what kind of card it is;
// every port write that reaches it is traced.
#pragma once
#include <cstdint>
#include <vector>

#include "osd/pc/pc_io.h"

struct Mach64Clock {
    int type;           // 4: internal clock
    int select;         // clock select index
    int min_freq, max_freq, ref_freq, ref_div, mem_clock;   // 10 kHz units
};

struct SvgaCardProfile {
    bool mach64_bios;       // the video BIOS answers function 0xA012
    bool mach64_chip;       // the chip's scratch register holds what is written
    bool block_io;          // block I/O map (else sparse)
    int io_base;            // the BIOS's I/O base (0: the sparse default 0x2EC)
    Mach64Clock clock;      // the BIOS clock table
    uint32_t chip_id;       // configuration chip id register: id | revision << 24
    uint32_t mem_ctrl, config_stat0, gen_cntl, off_pitch, h_total_disp;
    uint8_t crtc[0x19];     // VGA CRTC registers of the VESA mode set before
    int line_pixels;        // VESA logical scan-line length; 0: the call is not supported
};

// A 640 x 480 8-bit VESA mode on a Mach64 with the internal clock.
SvgaCardProfile mach64_card_profile();
// The same mode on a card without the Mach64 BIOS function.
SvgaCardProfile plain_vga_card_profile();

// The Mach64's registers by block number (the sparse map reaches the same
// registers through its own numbers).
enum Mach64Register {
    MACH64_H_TOTAL_DISP = 0x00, MACH64_H_SYNC = 0x01, MACH64_V_TOTAL_DISP = 0x02, MACH64_V_SYNC = 0x03,
    MACH64_VLINE = 0x04, MACH64_OFF_PITCH = 0x05, MACH64_GEN_CNTL = 0x07, MACH64_DSP_CONFIG = 0x08,
    MACH64_DSP_ON_OFF = 0x09, MACH64_OVERSCAN_LR = 0x11, MACH64_OVERSCAN_TB = 0x12, MACH64_SCRATCH1 = 0x21,
    MACH64_CLOCK_CNTL = 0x24, MACH64_MEM_CNTL = 0x2c, MACH64_DAC_CNTL = 0x31, MACH64_CHIP_ID = 0x38,
    MACH64_CONFIG_STAT0 = 0x39, MACH64_BLOCKS = 0x40
};

// One byte written to a port.
struct CardPortWrite {
    int port;
    uint32_t value;
    int width;   // 1 here: the bus carries bytes
    bool operator==(const CardPortWrite &) const = default;
};

class SvgaCardModel {
public:
    explicit SvgaCardModel(const SvgaCardProfile &profile);
    ~SvgaCardModel();
    SvgaCardModel(const SvgaCardModel &) = delete;
    SvgaCardModel &operator=(const SvgaCardModel &) = delete;

    // While the card lives it claims its ports on the bus, and pc_io reaches
    // the bus, this card's video BIOS and its retrace.
    PcIo &io() { return io_; }

    const std::vector<CardPortWrite> &trace() const { return trace_; }
    uint32_t reg(int block) const { return regs_[block]; }
    uint8_t pll(int index) const { return pll_[index & 0x3f]; }
    uint8_t crtc(int index) const { return crtc_[index]; }
    int line_pixels() const { return line_pixels_; }
    int vsyncs() const { return vsyncs_; }
    void set_pll(int index, uint8_t value) { pll_[index & 0x3f] = value; }

private:
    int block_of(int port, int *byte) const;   // -1: not a Mach64 port
    uint32_t in(int port, int width);
    void write(int port, uint32_t value, int width);   // traced
    void out(int port, uint32_t value, int width);
    void int10(PcRegisters *regs);

    static SvgaCardModel *current_;
    SvgaCardProfile profile_;
    PcIo io_;
    PcIo *saved_;
    std::vector<CardPortWrite> trace_;
    std::vector<uint8_t> bios_;
    uint32_t regs_[MACH64_BLOCKS] = {};
    uint8_t pll_[64] = {};
    uint8_t crtc_[0x19] = {};
    int crtc_index_ = 0;
    int line_pixels_;
    int vsyncs_ = 0;
};
