// The card models behind the 15.75 kHz drivers: port decoding of the VGA
// CRTC and of the Mach64's sparse or block I/O map, the PLL reached through
// the clock control register's address and data bytes, and the video BIOS
// (function 0xA012, the VESA scan-line length, the ROM image at 0xc0000).
#include "osd/pc/card_mach64.h"

#include <cstring>

#include "osd/pc/display_ports.h"

namespace {

constexpr int CRTC_INDEX = 0x3d4, CRTC_DATA = 0x3d5, INPUT_STATUS = 0x3da;
constexpr uint32_t BIOS_ADDRESS = 0xc0000, BIOS_SIZE = 0x8000;
constexpr int SPARSE_DEFAULT_BASE = 0x2ec;

// The sparse register number of each block register the drivers use.
struct SparseRow {
    int block, sparse;
};
constexpr SparseRow sparse_numbers[] = {
    {MACH64_H_TOTAL_DISP, 0x00}, {MACH64_H_SYNC, 0x01},      {MACH64_V_TOTAL_DISP, 0x02},
    {MACH64_V_SYNC, 0x03},       {MACH64_VLINE, 0x04},       {MACH64_OFF_PITCH, 0x05},
    {MACH64_GEN_CNTL, 0x07},     {MACH64_DSP_CONFIG, 0x08},  {MACH64_DSP_ON_OFF, 0x09},
    {MACH64_OVERSCAN_TB, 0x0a},  {MACH64_SCRATCH1, 0x11},    {MACH64_CLOCK_CNTL, 0x12},
    {MACH64_MEM_CNTL, 0x14},     {MACH64_DAC_CNTL, 0x18},    {MACH64_CHIP_ID, 0x1b},
    {MACH64_CONFIG_STAT0, 0x1c},
};

void put16(std::vector<uint8_t> &image, int at, int value)
{
    image[at] = uint8_t(value);
    image[at + 1] = uint8_t(value >> 8);
}

// A video BIOS image with the pointer at 0x48 leading to the clock table.
std::vector<uint8_t> bios_image(const Mach64Clock &clock)
{
    std::vector<uint8_t> image(BIOS_SIZE, 0);
    image[0] = 0x55;
    image[1] = 0xaa;
    constexpr int table = 0x100, clock_info = 0x200;
    put16(image, 0x48, table);
    put16(image, table + 16, clock_info);
    image[clock_info] = uint8_t(clock.type);
    image[clock_info + 6] = uint8_t(clock.select);
    put16(image, clock_info + 2, clock.min_freq);
    put16(image, clock_info + 4, clock.max_freq);
    put16(image, clock_info + 8, clock.ref_freq);
    put16(image, clock_info + 10, clock.ref_div);
    put16(image, clock_info + 18, clock.mem_clock);
    return image;
}

}  // namespace

SvgaCardProfile mach64_card_profile()
{
    SvgaCardProfile p{};
    p.mach64_bios = true;
    p.mach64_chip = true;
    p.block_io = true;
    p.io_base = 0xec00;
    p.clock = {4, 2, 1000, 13500, 1432, 67, 6000};
    p.chip_id = 0x4742 | 0x9au << 24;       // a family-6 chip, revision with low bits 2
    p.mem_ctrl = 0x3;                         // memory size code 2
    p.config_stat0 = 0x4;                     // memory type 4
    p.gen_cntl = 0x03000200;                  // 8 bits per pixel, no double scan, no interlace
    p.off_pitch = 80u << 22;                  // pitch 80 (640 pixels), offset 0
    p.h_total_disp = 0x004f0063;              // 80 characters shown of 100
    // VGA CRTC of 640 x 480: display end 79, vertical display end 479 (0xdf
    // with overflow bit 1), offset 80, registers 0-7 protected.
    static constexpr uint8_t crtc[0x19] = {0x5f, 0x4f, 0x50, 0x82, 0x54, 0x80, 0x0b, 0x3e, 0x00,
                                           0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xea, 0x8c,
                                           0xdf, 0x50, 0x00, 0xe7, 0x04, 0xe3, 0xff};
    std::memcpy(p.crtc, crtc, sizeof crtc);
    p.line_pixels = 640;
    return p;
}

SvgaCardProfile plain_vga_card_profile()
{
    SvgaCardProfile p = mach64_card_profile();
    p.mach64_bios = false;
    p.mach64_chip = false;
    return p;
}

SvgaCardModel *SvgaCardModel::current_ = nullptr;

SvgaCardModel::SvgaCardModel(const SvgaCardProfile &profile) : profile_(profile), bios_(bios_image(profile.clock))
{
    regs_[MACH64_CHIP_ID] = profile.chip_id;
    regs_[MACH64_MEM_CNTL] = profile.mem_ctrl;
    regs_[MACH64_CONFIG_STAT0] = profile.config_stat0;
    regs_[MACH64_GEN_CNTL] = profile.gen_cntl;
    regs_[MACH64_OFF_PITCH] = profile.off_pitch;
    regs_[MACH64_H_TOTAL_DISP] = profile.h_total_disp;
    regs_[MACH64_SCRATCH1] = 0x12345678;
    regs_[MACH64_DSP_CONFIG] = 0x00220008;
    regs_[MACH64_DSP_ON_OFF] = 0x005a0140;
    std::memcpy(crtc_, profile.crtc, sizeof crtc_);
    line_pixels_ = profile.line_pixels;
    io_ = {};
    // The card sits on the port bus: the VGA ports the drivers use and every
    // Mach64 register's four ports (newest claims win, so it stands in front
    // of the display adapter while it lives). Ports are reached through the
    // bus, long words as their four bytes, low first.
    const PortDevice device{
        [](void *card, uint32_t port) { return uint8_t(static_cast<SvgaCardModel *>(card)->in(int(port), 1)); },
        [](void *card, uint32_t port, uint8_t value) { static_cast<SvgaCardModel *>(card)->write(int(port), value, 1); },
        this};
    for (const uint32_t port : {0x3c2u, uint32_t(CRTC_INDEX), uint32_t(CRTC_DATA), uint32_t(INPUT_STATUS)})
        port_bus_attach(port, port, device);
    if (profile.mach64_bios) {
        if (profile.block_io) {
            port_bus_attach(uint32_t(profile.io_base), uint32_t(profile.io_base + 4 * MACH64_BLOCKS - 1), device);
        } else {
            const int base = profile.io_base ? profile.io_base : SPARSE_DEFAULT_BASE;
            for (const SparseRow &row : sparse_numbers)
                port_bus_attach(uint32_t(base + 1024 * row.sparse), uint32_t(base + 1024 * row.sparse + 3), device);
        }
    }
    io_.inportb = [](int port) { return int(inportb(uint32_t(port))); };
    io_.outportb = [](int port, int value) { outportb(uint32_t(port), uint8_t(value)); };
    io_.outportw = [](int port, int value) { outportw(uint32_t(port), uint16_t(value)); };
    io_.inportl = [](int port) {
        uint32_t value = 0;
        for (int k = 0; k < 4; k++)
            value |= uint32_t(inportb(uint32_t(port + k))) << 8 * k;
        return value;
    };
    io_.outportl = [](int port, uint32_t value) {
        for (int k = 0; k < 4; k++)
            outportb(uint32_t(port + k), uint8_t(value >> 8 * k));
    };
    // Conventional memory other than the BIOS is the adapter's, when one answers.
    io_.memory_write = [](uint32_t address, const uint8_t *bytes, int count) {
        if (current_->saved_ && current_->saved_->memory_write)
            current_->saved_->memory_write(address, bytes, count);
    };
    io_.memory_read = [](uint32_t address, uint8_t *bytes, int count) {
        for (int i = 0; i < count; i++) {
            const uint32_t a = address + uint32_t(i);
            bytes[i] = a >= BIOS_ADDRESS && a < BIOS_ADDRESS + BIOS_SIZE ? current_->bios_[a - BIOS_ADDRESS] : 0;
        }
    };
    io_.int10 = [](PcRegisters *regs) { current_->int10(regs); };
    io_.vsync = [] { current_->vsyncs_++; };
    io_.disable_interrupts = [] {};
    io_.enable_interrupts = [] {};
    current_ = this;
    saved_ = pc_io;
    pc_io = &io_;
}

SvgaCardModel::~SvgaCardModel()
{
    port_bus_detach(this);
    pc_io = saved_;
    current_ = nullptr;
}

int SvgaCardModel::block_of(int port, int *byte) const
{
    if (!profile_.mach64_bios)
        return -1;
    if (profile_.block_io) {
        const int offset = port - profile_.io_base;
        if (offset < 0 || offset >= 4 * MACH64_BLOCKS)
            return -1;
        *byte = offset % 4;
        return offset / 4;
    }
    const int offset = port - (profile_.io_base ? profile_.io_base : SPARSE_DEFAULT_BASE);
    if (offset < 0 || offset % 1024 >= 4)
        return -1;
    *byte = offset % 1024;
    for (const SparseRow &row : sparse_numbers)
        if (row.sparse == offset / 1024)
            return row.block;
    return -1;
}

uint32_t SvgaCardModel::in(int port, int width)
{
    const uint32_t mask = width == 4 ? 0xffffffffu : (1u << 8 * width) - 1;
    if (port == CRTC_DATA)
        return crtc_index_ < 0x19 ? crtc_[crtc_index_] : 0xff;
    if (port == CRTC_INDEX)
        return uint32_t(crtc_index_);
    if (port == INPUT_STATUS)
        return 0x09;   // always in the retrace: nothing waits here
    int byte;
    const int block = block_of(port, &byte);
    if (block < 0)
        return mask;
    if (block == MACH64_SCRATCH1 && !profile_.mach64_chip)
        return mask;   // no register answers there
    if (block == MACH64_CLOCK_CNTL && byte == 2 && width == 1)
        return pll_[regs_[block] >> 10 & 0x3f];
    return regs_[block] >> 8 * byte & mask;
}

void SvgaCardModel::write(int port, uint32_t value, int width)
{
    trace_.push_back({port, value, width});
    out(port, value, width);
}

void SvgaCardModel::out(int port, uint32_t value, int width)
{
    if (port == CRTC_INDEX) {
        crtc_index_ = int(value & 0xff);
        if (width == 2)
            out(CRTC_DATA, value >> 8, 1);
        return;
    }
    if (port == CRTC_DATA) {
        // With the protect bit (CRTC 0x11 bit 7) set, registers 0-6 keep their values.
        if (crtc_index_ < 0x19 && (crtc_index_ > 6 || !(crtc_[0x11] & 0x80)))
            crtc_[crtc_index_] = uint8_t(value);
        return;
    }
    int byte;
    const int block = block_of(port, &byte);
    if (block < 0)
        return;
    if (block == MACH64_SCRATCH1 && !profile_.mach64_chip)
        return;
    const uint32_t mask = (width == 4 ? 0xffffffffu : (1u << 8 * width) - 1) << 8 * byte;
    regs_[block] = (regs_[block] & ~mask) | (value << 8 * byte & mask);
    // The PLL: byte 1 holds the register number x 4 (plus 2 to write), byte 2 the data.
    if (block == MACH64_CLOCK_CNTL && byte <= 2 && byte + width > 2 && (regs_[block] & 0x200))
        pll_[regs_[block] >> 10 & 0x3f] = uint8_t(regs_[block] >> 16);
}

void SvgaCardModel::int10(PcRegisters *regs)
{
    if (regs->ax == 0xa012) {
        if (!profile_.mach64_bios)
            return;   // unknown function: the registers come back as they went in
        regs->ax = 0;
        regs->cx = profile_.block_io ? 1 : 0;
        regs->dx = uint16_t(profile_.io_base);
        return;
    }
    if (regs->ax == 0x4f06 && line_pixels_) {
        if ((regs->bx & 0xff) == 0)
            line_pixels_ = regs->cx;
        regs->ax = 0x004f;
        regs->bx = uint16_t(line_pixels_);   // bytes per line at 8 bits per pixel
        regs->cx = uint16_t(line_pixels_);
        regs->dx = uint16_t(0x40000 / (line_pixels_ ? line_pixels_ : 1));
    }
}
