// The 15.75 kHz SVGA drivers and the interlace state the frame output waits
// on. Both retime the 640 x 480 VESA mode the display set-up has just set:
// "ATI" through the Mach64's own clock and CRTC registers, "Generic" through
// the VGA CRTC with every second frame-buffer line shown.
#include "osd/msdos/svga15khz.h"

#include <cstring>

#include "base/errorlog.h"
#include "frontend/config.h"
#include "osd/pc/pc_io.h"

// Each setmode works on a mode that is already running: it reads the card's registers back,
// answers 0 if they do not fit, and only then writes new timing. find_15khz_driver takes the first
// entry whose detect accepts the card, so the generic entry, which accepts every card, has to stay
// last. ATI detection fills the port table and the clock and chip records that the ATI setmode,
// PLL and FIFO code use, so it must succeed before any of them runs. Both setmodes report through
// set_interlace, and wait_interlace acts on that flag after the mode is up.
Svga15KHzDriver khz15_drivers[2] = {
    {"ATI", ati_15khz_detect, ati_15khz_width, ati_15khz_setmode, ati_15khz_reset},
    {"Generic", generic_15khz_detect, generic_15khz_width, generic_15khz_setmode, generic_15khz_reset},
};
// Cleared by find_15khz_driver and written by set_interlace; while it is nonzero, and
// cfg_waitinterlace too, wait_interlace blocks.
int khz_interlaced;
// Filled from the video BIOS during ATI detection. ati_15khz_pll divides by ref_freq and ref_div,
// so it cannot be called on an empty record.
Mach64ClockInfo mach64_clock;
Mach64ChipInfo mach64_chip;
// Nonzero once ati_15khz_dsp has stored the register pair below; until then a restore does
// nothing. A restore leaves it set, so another reset writes the same pair again.
int dsp_saved;
// Element 0 is the low word of DSP_ON_OFF, element 1 the low word of DSP_CONFIG.
uint16_t dsp_saved_values[2];
// Running sum of every adjustment passed to ati_15khz_dsp. A mode set passes 0 and so keeps the
// adjustments made earlier.
int dsp_adjust;

namespace {

constexpr int CRTC_INDEX = 0x3d4, CRTC_DATA = 0x3d5;

// The "640x480arc" pair of the section "tweaked" keys (row 27 of their table).
constexpr int ARC_640X480_KEY = 2 * 27;
// Each row of the centring table takes two entries, horizontal then vertical, so row 27 is found
// at entries 54 and 55.
int arc_h() { return tweaked_centering[ARC_640X480_KEY]; }
int arc_v() { return tweaked_centering[ARC_640X480_KEY + 1]; }

// ---- "Generic" -----------------------------------------------------------------------

// The CRTC list of the generic retiming; entries 1, 7 and 14 are set per mode.
constexpr VgaRegister generic_crtc[17] = {
    {0x3c2, 0x00, 0xe3},   // miscellaneous output
    {0x3d4, 0x00, 0x00},   // horizontal total: "640x480arc_h"
    {0x3d4, 0x01, 0x9f},   // horizontal display end
    {0x3d4, 0x02, 0x9f},   // start horizontal blanking
    {0x3d4, 0x03, 0x91},   // end horizontal blanking
    {0x3d4, 0x04, 0x9f},   // start horizontal retrace
    {0x3d4, 0x05, 0x1f},   // end horizontal retrace
    {0x3d4, 0x06, 0x00},   // vertical total: "640x480arc_v"
    {0x3d4, 0x07, 0x11},   // overflow
    {0x3d4, 0x08, 0x00},   // preset row scan
    {0x3d4, 0x09, 0x40},   // maximum scan line
    {0x3d4, 0x10, 0xf2},   // vertical retrace start
    {0x3d4, 0x11, 0x46},   // vertical retrace end
    {0x3d4, 0x12, 0xef},   // vertical display end
    {0x3d4, 0x13, 0x00},   // offset: from the mode
    {0x3d4, 0x15, 0xef},   // start vertical blanking
    {0x3d4, 0x16, 0x04},   // end vertical blanking
};

// VESA function 4F06h. The caller chooses the action in bx: 1 asks for the logical line length, 0
// sets it to cx pixels. The length in pixels comes back in cx.
void vesa_line_length(PcRegisters *regs)
{
    regs->ax = 0x4f06;
    pc_io->int10(regs);
}

// ---- "ATI" ---------------------------------------------------------------------------

enum Mach64Role {
    // The values index register_numbers and mach64_regs, so a new role needs its row at the same
    // position in the table below. ROLES must stay last because it sizes both arrays.
    H_TOTAL_DISP, H_SYNC, V_TOTAL_DISP, V_SYNC, VLINE, OFF_PITCH, GEN_CNTL, DSP_CONFIG, DSP_ON_OFF,
    OVERSCAN_LR, OVERSCAN_TB, SCRATCH1, CLOCK_CNTL, MEM_CNTL, DAC_CNTL, CHIP_ID, CONFIG_STAT0, ROLES
};
// The same register has two numbers, one for each way the card can decode its ports;
// mach64_register_port picks the one that applies.
struct RegisterNumber {
    int sparse, block;
};
constexpr RegisterNumber register_numbers[ROLES] = {
    {0x00, 0x00},   // horizontal total and display
    {0x01, 0x01},   // horizontal sync start and width
    {0x02, 0x02},   // vertical total and display
    {0x03, 0x03},   // vertical sync start and width
    {0x04, 0x04},   // current vertical line
    {0x05, 0x05},   // display offset and pitch
    {0x07, 0x07},   // CRTC general control
    {0x08, 0x08},   // display FIFO configuration
    {0x09, 0x09},   // display FIFO on/off points
    {0x09, 0x11},   // overscan left/right
    {0x0a, 0x12},   // overscan top/bottom
    {0x11, 0x21},   // scratch register 1
    {0x12, 0x24},   // clock control
    {0x14, 0x2c},   // memory control
    {0x18, 0x31},   // DAC control
    {0x1b, 0x38},   // configuration chip id
    {0x1c, 0x39},   // configuration status 0
};
// Indexed by the clock type byte from the BIOS table, 0 to 6; the log prints an empty name for any
// other value.
constexpr const char *clock_names[] = {"ATI18818-0", "ATI18818-1/ICS2595", "STG1703", "CH8398",
                                       "Internal",   "AT&T20C408",         "IBM-RGB514"};
constexpr int INTERNAL_CLOCK = 4;
constexpr uint32_t BIOS_ADDRESS = 0xc0000, BIOS_SIZE = 0x8000;

// Set by ati_15khz_detect before its first register access. The reg_ and pll_ helpers take their
// ports from mach64_regs and do not check that it has been filled.
int mach64_block_io, mach64_io_base;
int mach64_regs[ROLES];

// Block registers lie 4 ports apart, sparse ones 1024 apart, with 0x2ec as the sparse base when
// the BIOS gave none. CLOCK_CNTL is thus at base + 0x90 in block form and at 0x2ec + 0x4800 =
// 0x4aec in the default sparse form.
int mach64_register_port(Mach64Role role)
{
    if (mach64_block_io)
        return mach64_io_base + 4 * register_numbers[role].block;
    return (mach64_io_base ? mach64_io_base : 0x2ec) + 1024 * register_numbers[role].sparse;
}

uint32_t reg_read(Mach64Role role) { return pc_io->inportl(mach64_regs[role]); }
void reg_write(Mach64Role role, uint32_t value) { pc_io->outportl(mach64_regs[role], value); }
// Replaces the bits of mask with those of value.
void reg_update(Mach64Role role, uint32_t mask, uint32_t value)
{
    reg_write(role, (reg_read(role) & ~mask) | (value & mask));
}

// PLL registers are reached through single bytes of CLOCK_CNTL: byte 1 takes the index from bit 2
// upwards, byte 2 carries the data. Reading register 5 sends 0x14.
int pll_read(int index)
{
    pc_io->outportb(mach64_regs[CLOCK_CNTL] + 1, index << 2);
    return pc_io->inportb(mach64_regs[CLOCK_CNTL] + 2);
}
// Bit 1 of the index byte turns the access into a write, so register 5 is sent as 0x16 here. The
// index has to go out before the data byte.
void pll_write(int index, int value)
{
    pc_io->outportb(mach64_regs[CLOCK_CNTL] + 1, index << 2 | 2);
    pc_io->outportb(mach64_regs[CLOCK_CNTL] + 2, value & 0xff);
}

// Little-endian word; both at and at + 1 must lie inside the copied BIOS.
int bios_word(const uint8_t *bios, uint32_t at) { return bios[at] | bios[at + 1] << 8; }

// An unknown id gives family 0. That does not fail detection, but ati_15khz_setmode then leaves
// the display FIFO alone, since it programs it for families 5 and 6 only.
int chip_family(int id)
{
    switch (id) {
    case 0x00d7: return 1;
    case 0x0057: return 2;
    case 0x4354: return 3;
    case 0x4554: return 4;
    case 0x5654:
    case 0x5655: return 5;
    case 0x4742:
    case 0x4750:
    case 0x4754:
    case 0x4755:
    case 0x4c42: return 6;
    default: return 0;
    }
}

// Turns the low four bits of MEM_CNTL into a rising size code; values not listed count as code 1.
int memory_size_code(int low_bits)
{
    switch (low_bits) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    case 7: return 3;
    case 9: return 4;
    case 11: return 5;
    default: return 1;
    }
}

// Vertical and horizontal timing of the retimed mode.
struct AtiTiming {
    // Vertical values count the lines of one field; the mode set doubles them when interlace is
    // on. Horizontal values are in character clocks, and h_display is one less than the number
    // shown. The last row holds the PLL settings found by ati_15khz_pll.
    int v_total, v_display, v_sync_offset;
    int h_total, h_display, h_sync_offset;
    int offset, interlace, disable_doubling;
    int n, post, external;
};

// Fills the vertical half of the timing and decides between interlace and a single field. It only
// reads registers, so a refusal leaves the card as it was.
int ati_15khz_vertical(AtiTiming &t, int doublescan, int height)
{
    t.v_display = height / 2;
    t.interlace = 1;
    t.disable_doubling = 0;
    t.offset = int(reg_read(OFF_PITCH) >> 22);
    // The height argument has already been checked; this asks the card itself. The register holds
    // the last visible line, hence 479 for 480 lines.
    const int end = read_vertical_display_end();
    if (end != 479) {
        errorlog_write("15.75KHz: Unsupported SVGA 15.75KHz height (%d)\n", end + 1);
        return 0;
    }
    // arc_v supplies what lies above 256: a value of 6 gives 262 lines a field, which the mode set
    // writes as 524 when interlaced.
    t.v_total = 256 + arc_v();
    t.v_sync_offset = 2;
    if (doublescan) {
        errorlog_write("15.75KHz: Mode is using software doubling, disabling interlace and halfing y res\n");
        t.interlace = 0;
        // With one field of 240 lines, a doubled pitch steps over every second frame-buffer line,
        // so the picture still spans all 480.
        t.offset *= 2;
    } else if (reg_read(GEN_CNTL) & 1) {
        errorlog_write("15.75KHz: Mode is using hardware doubling, disabling interlace, disabling hardware "
                       "doubling\n");
        t.interlace = 0;
        t.disable_doubling = 1;
    }
    return 1;
}

// Fills the horizontal half and the PLL settings. The line total is scaled by the clock really
// obtained, so that the line lasts as long as planned: 100 characters at a target of 1400 become
// 102 at an actual 1432.
int ati_15khz_horizontal(AtiTiming &t)
{
    // Bits 16 to 23 hold the displayed characters less one, so 79 means 80 characters of 8 pixels,
    // or 640 pixels.
    t.h_display = int(reg_read(H_TOTAL_DISP) >> 16 & 0xff);
    if (t.h_display != 79) {
        errorlog_write("15.75KHz: Unsupported SVGA 15.75KHz mode (%d chars)\n", t.h_display);
        return 0;
    }
    errorlog_write("15.75KHz: 640x480 mode Attempting to use 14MHz Clock\n");
    t.h_sync_offset = 6;
    constexpr int target = 1400;
    const int clock = ati_15khz_pll(target, &t.n, &t.post, &t.external);
    const int characters = arc_h() - 83;
    t.h_total = int(double(characters) / target * clock);
    errorlog_write("15.75KHz: tgt MHz:%d, act MHz:%d, tgt HzTot:%d, act HzTot:%d\n", target, clock, characters,
                   t.h_total);
    return 1;
}

}  // namespace

// ---- shared ----------------------------------------------------------------------------

Svga15KHzDriver *find_15khz_driver()
{
    // Cleared before probing, so that no flag from an earlier mode survives when no driver is
    // found.
    khz_interlaced = 0;
    for (Svga15KHzDriver &driver : khz15_drivers)
        if (driver.detect())
            return &driver;
    return nullptr;
}

int generic_15khz_check_mode(int width, int height)
{
    if (width == 640 && height == 480)
        return 1;
    errorlog_write("15.75KHz: Unsupported %dx%d mode\n", width, height);
    return 0;
}

// Switching interlace on with cfg_waitinterlace set also turns off both vsync options; switching
// it off does not bring them back.
void set_interlace(int interlaced)
{
    khz_interlaced = interlaced;
    // The field wait stands in for the retrace waits.
    if (interlaced && cfg_waitinterlace) {
        cfg_vsync = 0;
        cfg_waitvsync = 0;
    }
}

void wait_interlace()
{
    // Two retraces pass for each complete interlaced picture, one for each field.
    if (cfg_waitinterlace && khz_interlaced) {
        pc_io->vsync();
        pc_io->vsync();
    }
}

int read_crtc_register(int index)
{
    pc_io->outportb(CRTC_INDEX, index);
    return pc_io->inportb(CRTC_DATA);
}

// Bits 8 and 9 of the display end sit in the overflow register at bits 1 and 6. For 480 lines,
// 0xdf in register 0x12 with overflow bit 1 set gives 0x1df, which is 479.
int read_vertical_display_end()
{
    const int overflow = read_crtc_register(0x07);
    return read_crtc_register(0x12) | (overflow & 0x02) << 7 | (overflow & 0x40) << 3;
}

// ---- "Generic" -------------------------------------------------------------------------

int generic_15khz_detect()
{
    // Detection has a lasting side effect here: choosing this driver turns triple buffering off.
    cfg_triplebuffer = 0;
    return 1;
}

// Matches the doubled line length that the mode set establishes, 1280 for a 640-pixel mode.
int generic_15khz_width(int width) { return 2 * width; }

void generic_15khz_reset() {}

// All refusals come before the first timing write, so an answer of 0 leaves the running mode's
// timing intact. The doublescan argument plays no part.
int generic_15khz_setmode(int, int width, int height)
{
    if (!generic_15khz_check_mode(width, height))
        return 0;
    const int characters = read_crtc_register(1);
    if (characters != 79) {
        errorlog_write("15.75KHz: Unsupported %dx%d mode (%d char. clocks)\n", width, height, characters);
        return 0;
    }
    // A copy is needed because the entries below are patched and center_mode edits the list in
    // place.
    VgaRegister list[17];
    std::memcpy(list, generic_crtc, sizeof list);
    list[1].value = uint8_t(arc_h());
    // Only the low byte of the vertical total. Bit 0 of the overflow entry, 0x11, adds 256, so the
    // total matches the one the ATI driver computes.
    list[7].value = uint8_t(arc_v());
    // Asks for the current line length. A zero cx afterwards is taken to mean that the BIOS cannot
    // help, and the offset register is then doubled by hand.
    PcRegisters regs{};
    regs.bx = 1;
    vesa_line_length(&regs);
    const int line_pixels = regs.cx;
    // Has to be read before the list is written, because entry 14 overwrites this register.
    const int offset = read_crtc_register(0x13);
    // Either way the offset ends at twice the mode's: the BIOS doubles it with
    // the line length below, or the list does. A doubled offset that the 8-bit
    // register cannot hold (a mode of more than 1,020 bytes a line) is
    // declined instead of wrapping into a wrong line length.
    if (!line_pixels && 2 * offset > 0xff) {
        errorlog_write("15.75KHz: Unsupported %dx%d mode (offset %d cannot be doubled)\n", width, height, offset);
        return 0;
    }
    list[14].value = uint8_t(line_pixels ? offset : 2 * offset);
    set_interlace(0);
    center_mode(list, 17);
    // Must come before the BIOS call below: on that path the list carries the mode's own offset,
    // and writing it later would undo the doubling.
    write_vga_registers(list, 17);
    if (line_pixels) {
        regs = {};
        regs.bx = 0;
        regs.cx = uint16_t(2 * line_pixels);
        vesa_line_length(&regs);
    }
    return 1;
}

// ---- "ATI" -----------------------------------------------------------------------------

int ati_15khz_detect()
{
    // Asks the ATI BIOS for the register layout. A nonzero high byte of ax means no such card;
    // otherwise cx tells block from sparse decoding and dx gives the base port.
    PcRegisters regs{};
    regs.ax = 0xa012;
    pc_io->int10(&regs);
    if (regs.ax >> 8)
        return 0;
    mach64_block_io = regs.cx != 0;
    mach64_io_base = regs.dx;
    for (int role = 0; role < ROLES; role++)
        mach64_regs[role] = mach64_register_port(Mach64Role(role));

    // Two complementary patterns make every bit of the scratch register hold both a 0 and a 1,
    // which ports without a register behind them are unlikely to imitate. The old content goes
    // back whatever the outcome.
    const uint32_t saved = reg_read(SCRATCH1);
    reg_write(SCRATCH1, 0x55555555);
    const bool fives = reg_read(SCRATCH1) == 0x55555555;
    reg_write(SCRATCH1, 0xaaaaaaaa);
    const bool tens = reg_read(SCRATCH1) == 0xaaaaaaaa;
    reg_write(SCRATCH1, saved);
    if (!fives || !tens) {
        errorlog_write("15.75KHz: Not Mach64 Chipset\n");
        return 0;
    }

    static uint8_t bios[BIOS_SIZE];
    pc_io->memory_read(BIOS_ADDRESS, bios, BIOS_SIZE);
    // The table pointers come from the card's ROM: a table that would lie
    // outside the copied 32 KB is taken as no clock information at all.
    const uint32_t table = uint32_t(bios_word(bios, 0x48) & ~1) + 16;
    // A pointer slot outside the copy yields BIOS_SIZE, so the single check below rejects it as
    // well. The 20 bytes cover the last field read, the word at q + 18.
    const uint32_t p = table + 1 < BIOS_SIZE ? uint32_t(bios_word(bios, table)) : BIOS_SIZE;
    const uint32_t q = p & ~1u;
    if (q + 20 > BIOS_SIZE) {
        errorlog_write("15.75KHz: MACH64 clock table outside the video BIOS\n");
        return 0;
    }
    mach64_clock.type = int8_t(bios[p]);
    mach64_clock.select = int8_t(bios[p + 6]);
    mach64_clock.min_freq = bios_word(bios, q + 2);
    mach64_clock.max_freq = bios_word(bios, q + 4);
    mach64_clock.ref_freq = bios_word(bios, q + 8);
    mach64_clock.ref_div = bios_word(bios, q + 10);
    mach64_clock.mem_clock = bios_word(bios, q + 18);
    const int type = mach64_clock.type;
    errorlog_write("15.75KHz: type of MACH64 clk: %s (%d)\n", type >= 0 && type <= 6 ? clock_names[type] : "", type);
    errorlog_write("15.75KHz: MACH64 ref Freq:%d\n", mach64_clock.ref_freq);
    errorlog_write("15.75KHz: MACH64 ref Div:%d\n", mach64_clock.ref_div);
    errorlog_write("15.75KHz: MACH64 min Freq:%d\n", mach64_clock.min_freq);
    errorlog_write("15.75KHz: MACH64 max Freq:%d\n", mach64_clock.max_freq);
    errorlog_write("15.75KHz: MACH64 Mem Clk %d\n", mach64_clock.mem_clock);

    const uint32_t id = reg_read(CHIP_ID);
    mach64_chip.id = int(id & 0xffff);
    mach64_chip.revision = int(id >> 24);
    errorlog_write("15.75KHz: Chip ID :%d\n", mach64_chip.id);
    errorlog_write("15.75KHz: Chip Rev :%d\n", mach64_chip.revision);
    mach64_chip.family = chip_family(mach64_chip.id);
    errorlog_write("15.75KHz: Chip Type :%d\n", mach64_chip.family);
    mach64_chip.memory_size = memory_size_code(int(reg_read(MEM_CNTL) & 0xf));
    errorlog_write("15.75KHz: Video Memory %d\n", mach64_chip.memory_size);
    mach64_chip.memory_type = int(reg_read(CONFIG_STAT0) & 7);
    errorlog_write("15.75KHz: Video Memory  Type %d\n", mach64_chip.memory_type);

    // Tested only after everything has been read and logged, so the log describes the card even
    // when it is turned down.
    if (type != INTERNAL_CLOCK) {
        errorlog_write("15.75KHz: Clock type not supported, only internal clocks implemented\n");
        return 0;
    }
    dsp_saved = 0;
    errorlog_write("15.75KHz: Found Mach64 based card with internal clock\n");
    return 1;
}

int ati_15khz_width(int width) { return width; }

void ati_15khz_reset() { ati_15khz_restore_dsp(); }

void ati_15khz_restore_dsp()
{
    if (!dsp_saved)
        return;
    pc_io->outportw(mach64_regs[DSP_ON_OFF], dsp_saved_values[0]);
    pc_io->outportw(mach64_regs[DSP_CONFIG], dsp_saved_values[1]);
}

// Clamps the target to the card's range, then finds N so that the clock is 2 * N * ref_freq /
// (multiplier * ref_div). With ref_freq 1432, ref_div 33 and target 1400, Q is about 16.13, the
// last row applies, N is 194 and the answer is 1403. Nothing is written to the card here.
int ati_15khz_pll(int target, int *n, int *post_divider, int *external)
{
    if (target < mach64_clock.min_freq)
        target = mach64_clock.min_freq;
    if (target > mach64_clock.max_freq)
        target = mach64_clock.max_freq;
    float q = float(double(target) * mach64_clock.ref_div / (2.0 * mach64_clock.ref_freq));
    errorlog_write("15.75KHz: Q:%d\n", int(q));
    // Multiplier, post-divider code and external divider by Q (strictly above each bound).
    struct Row {
        float above;
        int multiplier, post, external;
    };
    // Each bound is 255 divided by the next row's multiplier, so N stays within 8 bits: just under
    // 21.25 times 12 is at most 255. The bound of -1 ends the search for any Q that is not
    // negative.
    static constexpr Row rows[] = {
        {127.5f, 1, 0, 0}, {85.0f, 2, 1, 0},    {63.75f, 3, 0, 1}, {42.5f, 4, 2, 0},
        {31.875f, 6, 2, 1}, {21.25f, 8, 3, 0}, {-1.0f, 12, 3, 1},
    };
    if (q > 255.0f) {
        q = 255.0f;
        errorlog_write("15.75KHz: Q too big\n");
    }
    const Row *row = rows;
    while (!(q > row->above))
        row++;
    *n = int(double(q) * row->multiplier + 0.5);
    *post_divider = row->post;
    *external = row->external;
    errorlog_write("15.75KHz: MACH64 N val:%d\n", *n);
    errorlog_write("15.75KHz: MACH64 Post Div val:%d\n", *post_divider);
    errorlog_write("15.75KHz: MACH64 external div:%d\n", *external);
    return 2 * *n * mach64_clock.ref_freq / (row->multiplier * mach64_clock.ref_div);
}

// Picks the FIFO value by colour depth and memory clock, saves the old registers and writes the
// new ones. Since 0 means failure, callers must test the answer before relying on dsp_saved.
int ati_15khz_dsp(int adjust)
{
    dsp_adjust += adjust;
    const uint32_t control = reg_read(GEN_CNTL);
    int value;
    switch (control >> 8 & 7) {
    case 2:
        value = uint16_t(dsp_adjust + (mach64_clock.mem_clock == 10000 ? 2239 : 2189));
        errorlog_write("DSP value %d (8bit)\n", value);
        break;
    case 3:
    case 4:
        value = uint16_t(dsp_adjust + (mach64_clock.mem_clock == 10000 ? 3655 : 3679));
        errorlog_write("DSP value %d (16bit)\n", value);
        break;
    default:
        errorlog_write("15.75KHz: Unsupported colour depth for ATI driver (%d)\n", int(control >> 8 & 0xff));
        return 0;
    }
    const int latency = mach64_chip.memory_size > 1 ? (mach64_chip.memory_type > 3 ? 8 : 6)
                                                    : (mach64_chip.memory_type > 3 ? 9 : 8);
    errorlog_write("15.75KHz: DSP on:%d DSP off:%d DSP clks :%d  DSP prec:%d  latency :%d\n", 106, 206, value, 5,
                   latency);
    // Saved before the writes below; read afterwards, they would make ati_15khz_restore_dsp put
    // back the retimed values.
    dsp_saved_values[0] = uint16_t(reg_read(DSP_ON_OFF));
    dsp_saved_values[1] = uint16_t(reg_read(DSP_CONFIG));
    pc_io->outportw(mach64_regs[DSP_ON_OFF], 206);
    pc_io->outportw(mach64_regs[DSP_CONFIG], value & ~0xc000);
    dsp_saved = 1;
    return value;
}

int ati_15khz_setmode(int doublescan, int width, int height)
{
    if (!generic_15khz_check_mode(width, height))
        return 0;
    AtiTiming t{};
    // Both steps only read the card, and the horizontal one is skipped once the vertical one has
    // refused.
    if (!ati_15khz_vertical(t, doublescan, height) || !ati_15khz_horizontal(t))
        return 0;
    errorlog_write("15.75KHz: Offset:%d ,Interlace:%d ,Dis. Double:%d\n", t.offset, t.interlace,
                   t.disable_doubling);
    const uint32_t saved_control = reg_read(GEN_CNTL);

    if ((mach64_chip.family == 5 || mach64_chip.family == 6) && (mach64_chip.revision & 7)) {
        errorlog_write("15.75KHz: Programming the DSP\n");
        if (!ati_15khz_dsp(0)) {
            reg_write(GEN_CNTL, saved_control);
            return 0;
        }
    } else {
        errorlog_write("15.75KHz: Decided NOT to program the DSP\n");
    }

    // The new pixel clock, with the video clock held in reset meanwhile.
    const int i = mach64_clock.select;
    const int pll5 = pll_read(5);
    pll_write(5, pll5 | 0x04);
    const int post = pll_read(6);
    // The clock select i decides which fields belong to this clock. For i = 3 these are register
    // 10 for N, bits 6 and 7 of register 6 for the post divider and bit 7 of register 11 for the
    // external one; the other clocks' bits are kept.
    pll_write(7 + i, t.n);
    pll_write(6, (post & ~(3 << 2 * i)) | t.post << 2 * i);
    const int external = pll_read(11);
    pll_write(11, t.external ? external | 1 << (i + 4) : external & ~(1 << (i + 4)));
    pll_write(5, pll5 & ~0x04);
    reg_read(DAC_CNTL);

    errorlog_write("15.75KHz: H total %d, H display %d, H sync offset %d\n", t.h_total, t.h_display,
                   t.h_sync_offset);
    errorlog_write("15.75KHz: V total %d, V display %d, V sync offset %d\n", t.v_total, t.v_display,
                   t.v_sync_offset);

    constexpr uint32_t SYNC_POLARITY = 1u << 21;
    // Shifting by s turns field lines into frame lines. A field of 262 with 240 shown is written
    // as 524 and 479 when interlaced, and as 262 and 239 otherwise.
    const int s = t.interlace ? 1 : 0;
    reg_update(H_TOTAL_DISP, 0x00ff00ff, uint32_t(t.h_total & 0xff) | uint32_t(t.h_display & 0xff) << 16);
    reg_update(H_SYNC, 0x00ffffff,
               uint32_t((t.h_display + t.h_sync_offset + cfg_centerx) & 0xff) | 12u << 16 | SYNC_POLARITY);
    reg_write(V_TOTAL_DISP, uint32_t(t.v_total << s & 0xffff) | uint32_t(((t.v_display << s) - 1) & 0xffff) << 16);
    // cfg_centery is added after the doubling, so in an interlaced mode it counts frame lines, not
    // field lines.
    reg_update(V_SYNC, 0x00ffffff,
               uint32_t((((t.v_display + t.v_sync_offset) << s) + cfg_centery) & 0xffff) | 3u << 16 |
                   SYNC_POLARITY);
    reg_update(OVERSCAN_LR, 0x00ff00ff, 0);
    reg_update(OVERSCAN_TB, 0x00ff00ff, 0);
    reg_update(OFF_PITCH, 0xfff00000, uint32_t(t.offset) << 22);

    // Built from the value read before the retiming. Bit 1 is interlace and bit 0 hardware line
    // doubling, the same bit that ati_15khz_vertical tests.
    uint32_t control = saved_control | 0x000f0000;
    control = t.interlace ? control | 0x02 : control & ~0x02u;
    if (t.disable_doubling)
        control &= ~0x01u;
    set_interlace(t.interlace);
    reg_write(GEN_CNTL, control);
    pc_io->outportb(mach64_regs[CLOCK_CNTL], i | 0x40);
    return 1;
}
