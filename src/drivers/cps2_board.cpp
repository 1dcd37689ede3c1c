// The CPS2 board as data and code: the 68000 maps, the board record, the
// handlers of its input, EEPROM and sound ports, and the opcode image with
// the reads that serve the 68000's instruction stream from it.
#include "drivers/cps2.h"

#include <cstring>

#include "core/common.h"
#include "core/input/inptport.h"
#include "core/memory/memregion.h"
#include "core/scheduling/irq.h"
#include "drivers/cps1.h"
#include "machine/eeprom.h"
#include "video/cps1.h"

// Builds the instruction image the 68000 runs from and serves the board's ports. init_cps2
// prepares the image in REGION_USER1 and records its extent in two file-level variables, which the
// PC-relative readers and the opcode-base hook consult on each access to choose between the image
// and ordinary memory. The board record ties those readers, the memory maps and the handlers
// together, borrowing the sound CPU, QSound chip record and most video hooks from CPS1. The image
// mode has to be chosen before init_cps2 runs, because it is read just once there.
Cps2OpcodeImage cps2_opcode_image_mode = Cps2OpcodeImage::combined;

namespace {

// A set mask bit means that data line is not written, so a full-word write has mask 0 and
// satisfies both this test and writes_high.
constexpr bool writes_low(data16_t mem_mask) { return (mem_mask & 0x00ff) == 0; }
constexpr bool writes_high(data16_t mem_mask) { return (mem_mask & 0xff00) == 0; }
constexpr int bit(data16_t data, int n) { return (data >> n) & 1; }

// The opcode image and the program addresses it covers, [0, image_end).
const uint8_t *image;
// Stays even, so the word holding an accepted address lies wholly inside the image. Zero when
// there is no image.
offs_t image_end;

// The mask drops address bits above the 68000's 24-bit bus, so 0xff000100 is tested as 0x000100. A
// null image sends every read to the bus.
bool in_image(uint32_t address) { return image && (address & 0xffffff) < image_end; }

uint16_t image_word(uint32_t address)
{
    uint16_t w;
    // The image is held as 16-bit words in host byte order, so copying two bytes gives the value
    // directly with no swap. Bit 0 is cleared to find the word containing an odd address.
    std::memcpy(&w, image + (address & 0xfffffe), 2);
    return w;
}

uint32_t read8pc(uint32_t address)
{
    if (!in_image(address))
        return cpu_readmem24bew(address);
    // The 68000 is big-endian: the even address is the high byte. With 0x1234 stored at 0x100,
    // address 0x100 gives 0x12 and 0x101 gives 0x34.
    return (image_word(address) >> (address & 1 ? 0 : 8)) & 0xff;
}

uint32_t read16pc(uint32_t address)
{
    return in_image(address) ? image_word(address) : cpu_readmem24bew_word(address);
}

// Each half picks its own source, so a long starting at image_end - 2 takes its high word from the
// image and its low word from the bus.
uint32_t read32pc(uint32_t address) { return read16pc(address) << 16 | read16pc(address + 2); }

uint32_t read16(uint32_t address) { return cpu_readmem24bew_word(address); }

// Entering a region: inside the program the instruction stream comes from
// the image, elsewhere (code copied to RAM) from that memory itself. The
// memory system then moves both bases by the region's start, keeping the
// difference set here.
offs_t cps2_opbase(offs_t pc)
{
    // The distance is computed on integers because the two regions are separate allocations; if
    // the image lies lower in memory the unsigned value wraps, and the addition below wraps it
    // back. Outside the image the distance is 0, so opcodes and arguments share one base.
    const uintptr_t delta = in_image(pc) ? uintptr_t(image) - uintptr_t(memory_region(REGION_CPU1)) : 0;
    opcode_base = reinterpret_cast<uint8_t *>(uintptr_t(opcode_arg_base) + delta);
    return pc;
}

}  // namespace

// The order matters: the first three entries are the PC-relative readers that consult the image,
// while the last two bypass it.
const m68000_reset_param cps2_opcode_reads = {read8pc, read16pc, read32pc, read16, readlong_a24_d16};

// ---- 68000 -------------------------------------------------------------------------------------

MEMORY_READ16_START(cps2_readmem)
    {0x000000, 0x3fffff, MAP_ROM},
    {0x400000, 0x40000b, MAP_RAM},                // priorities and sprite offset
    {0x618000, 0x619fff, qsound_sharedram1_r},
    {0x660000, 0x663fff, MAP_RAM},
    {0x662000, 0x662001, MAP_RAM},
    {0x662008, 0x662009, MAP_RAM},
    {0x662020, 0x662021, MAP_RAM},
    {0x664000, 0x664001, MAP_RAM},
    {0x708000, 0x709fff, cps2_objram2_r},         // object RAM, the bank not being drawn
    {0x70a000, 0x70bfff, cps2_objram2_r},
    {0x70c000, 0x70dfff, cps2_objram2_r},
    {0x70e000, 0x70ffff, cps2_objram2_r},
    {0x800100, 0x8001ff, cps1_output_r},
    {0x804000, 0x804001, input_port_0_word_r},    // players 1 and 2
    {0x804010, 0x804011, input_port_1_word_r},    // extra buttons, players 3 and 4
    {0x804020, 0x804021, cps2_eeprom_port_r},     // system inputs, EEPROM data in bit 0
    {0x804030, 0x804031, cps2_qsound_volume_r},
    {0x8040b0, 0x8040b3, cps2_ffff_r},
    {0x804100, 0x8041ff, cps1_output_r},          // the CPS register block
    {0x900000, 0x92ffff, MAP_RAM},                // graphics RAM
    {0xff0000, 0xffffff, MAP_RAM},                // work RAM
MEMORY_END

MEMORY_WRITE16_START(cps2_writemem)
    {0x000000, 0x3fffff, MAP_ROM},
    {0x400000, 0x40000b, MAP_RAM, &cps2_output, &cps2_output_size},
    {0x618000, 0x619fff, qsound_sharedram1_w},
    {0x660000, 0x663fff, MAP_RAM},
    {0x662000, 0x662001, MAP_RAM},
    {0x662008, 0x662009, MAP_RAM},
    {0x662020, 0x662021, MAP_RAM},
    {0x664000, 0x664001, MAP_RAM},
    {0x700000, 0x701fff, cps2_objram1_w, &cps2_objram1},
    {0x708000, 0x709fff, cps2_objram2_w, &cps2_objram2},
    {0x70a000, 0x70bfff, cps2_objram2_w},
    {0x70c000, 0x70dfff, cps2_objram2_w},
    {0x70e000, 0x70ffff, cps2_objram2_w},
    {0x800100, 0x8001ff, cps1_output_w},
    {0x804040, 0x804041, cps2_eeprom_port_w},
    {0x8040a0, 0x8040a1, MAP_NOP},
    {0x8040e0, 0x8040e1, cps2_objram_bank_w},
    {0x804100, 0x8041ff, cps1_output_w, &cps1_output, &cps1_output_size},
    {0x900000, 0x92ffff, cps1_gfxram_w, &cps1_gfxram, &cps1_gfxram_size},
    {0xff0000, 0xffffff, MAP_RAM},
MEMORY_END

// ---- board record ------------------------------------------------------------------------------

namespace {

constexpr BoardSpec cps2_board()
{
    // Value initialisation clears whatever is not assigned below, including the second sound slot,
    // which this board leaves empty.
    BoardSpec b{};
    b.cpu[0] = BoardCpu{
        .cpu_type = CPU_M68000,
        .cpu_clock = 11800000,
        .memory_read = cps2_readmem,
        .memory_write = cps2_writemem,
        .port_read = nullptr,
        .port_write = nullptr,
        .vblank_interrupt = cps2_interrupt,
        .vblank_interrupts_per_frame = 1,
        .timed_interrupt = nullptr,
        .timed_interrupts_per_second = 0,
        .reset_param = &cps2_opcode_reads,
    };
    b.cpu[1] = qsound_sound_cpu(8000000);
    b.frames_per_second = 59.633333f;
    b.vblank_duration = 400;
    b.cpu_slices_per_frame = 1;
    // Shared with CPS1: it zeroes the sound bank latch and points the Z80's window at the first
    // bank, 0x10000 into REGION_CPU2.
    b.init_machine = cps1_init_machine;
    b.screen_width = 512;
    b.screen_height = 256;
    // Limits are inclusive: 447 - 64 + 1 = 384 pixels across and 239 - 16 + 1 = 224 lines.
    b.default_visible_area = {64, 447, 16, 239};
    b.gfxdecodeinfo = cps2_gfxdecodeinfo;
    b.total_colors = 4096;
    b.color_table_len = 0;
    b.vh_init_palette = nullptr;
    b.video_attributes = VIDEO_NEEDS_6BITS_PER_GUN | VIDEO_UPDATE_AFTER_VBLANK;
    b.vh_eof_callback = cps1_vh_eof;
    b.vh_start = cps2_vh_start;
    b.vh_stop = cps1_vh_stop;
    b.vh_update = cps1_vh_update;
    b.sound_attributes = SOUND_SUPPORTS_STEREO;
    b.sound[0] = BoardSound{SOUND_QSOUND, &qsound_interface};
    b.nvram_handler = cps2_nvram_handler;
    return b;
}

}  // namespace

const BoardSpec machine_driver_cps2 = cps2_board();

// ---- handlers ----------------------------------------------------------------------------------

int cps2_interrupt() { return 2; }

data16_t cps2_eeprom_port_r(offs_t, data16_t)
{
    // Bit 0 of the port value is discarded and replaced by the EEPROM's data output; the remaining
    // bits are the system inputs.
    return data16_t((readinputport(2) & ~1) | (EEPROM_read_bit() & 1));
}

void cps2_eeprom_port_w(offs_t, data16_t data, data16_t mem_mask)
{
    // The high byte drives the EEPROM, and the return means a full-word write never reaches the
    // coin outputs below.
    if (writes_high(mem_mask)) {
        // Data before clock: the rising edge latches the bit just set.
        EEPROM_write_bit(data & 0x1000);
        EEPROM_set_clock_line(bit(data, 13) ? LINE_ASSERT : LINE_CLEAR);
        // Inverted: a 1 in bit 14 releases reset, a 0 holds it.
        EEPROM_set_reset_line(bit(data, 14) ? LINE_CLEAR : LINE_ASSERT);
        return;
    }
    if (writes_low(mem_mask)) {
        coin_counter_w(0, bit(data, 0));
        // Bits 4 to 7 enable slots 0 to 3, and a clear bit locks its slot. Writing 0x31 turns
        // counter 0 on, unlocks slots 0 and 1 and locks 2 and 3.
        for (int slot = 0; slot < 4; slot++)
            coin_lockout_w(slot, !bit(data, 4 + slot));
    }
}

data16_t cps2_qsound_volume_r(offs_t, data16_t)
{
    // Both pointers are tested before the comparison, so without a game record the general value
    // is returned.
    const bool ssf2tb = Machine->gamedrv && Machine->gamedrv->name && std::strcmp(Machine->gamedrv->name, "ssf2tb") == 0;
    return ssf2tb ? 0x2021 : 0xe021;
}

data16_t cps2_ffff_r(offs_t, data16_t) { return 0xffff; }

void cps2_qsound_sharedram_w(offs_t offset, data16_t data, data16_t)
{
    qsound_sharedram1_w(offset / 2, data, 0);
}

void cps2_nvram_handler(FakeFileHandle *file, int32_t read_or_write)
{
    EEPROM_nvram(&cps2_eeprom_interface, file, read_or_write);
}

// ---- initialisation ----------------------------------------------------------------------------

void init_cps2()
{
    uint8_t *user1 = memory_region(REGION_USER1);
    const uint8_t *cpu1 = memory_region(REGION_CPU1);
    const uint32_t user1_length = memory_region_length(REGION_USER1);
    const uint32_t cpu1_length = memory_region_length(REGION_CPU1);
    // Cleared first so that a game lacking either region does not keep the previous game's image;
    // its reads then all go to the bus.
    image = nullptr;
    image_end = 0;
    if (user1 && cpu1) {
        // The image covers no more of the program than USER1 holds.
        image_end = (user1_length < cpu1_length ? user1_length : cpu1_length) & ~1u;
        // The exclusive or is done in place, so it must run once per load: a second pass would
        // restore the loaded bytes. For example 0x12 with program byte 0x34 becomes 0x26, and 0x00
        // becomes 0x34.
        if (cps2_opcode_image_mode == Cps2OpcodeImage::combined)
            for (offs_t i = 0; i < image_end; i++)
                user1[i] ^= cpu1[i];
        image = user1;
        // Set only after the image is finished. The range given to the memory system ends at the
        // same image_end that in_image tests, so both agree on where the image stops.
        memory_set_opcode_base(0, user1);
        memory_set_encrypted_opcode_range(0, 0, image_end);
        memory_set_opbase_handler(0, cps2_opbase);
    }
    // Registers the latch with the QSound bank calculation, so loading a state selects the Z80's
    // bank again.
    qsound_register_bank_latch();
    cps2_gfx_decode();
}
