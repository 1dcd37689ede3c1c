// The Neo-Geo board: one hardware for every Neo-Geo game. A 68000 runs the
// board's BIOS and the game, a Z80 with a YM2610 plays the sound, the video
// chip draws sprites and a fixed text layer; this file wires them together
// and generates the vblank and raster (IRQ2) interrupts.
#include "drivers/neogeo.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "base/errorlog.h"
#include "base/ui_message.h"
#include "core/input/input.h"
#include "core/input/inptport.h"
#include "core/memory/memregion.h"
#include "core/romload.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/irq.h"
#include "graphics/gfxdecode.h"
#include "machine/calendar.h"
#include "machine/neogeo.h"
#include "osd/osdepend.h"
#include "sound/soundlatch.h"
#include "sound/ym2610intf.h"
#include "video/neogeo.h"

namespace {

unsigned pc() { return activecpu_get_reg(REG_PC); }

}  // namespace

// ---- controls -------------------------------------------------------------------------------

data16_t neo_controller1_16_r(offs_t, data16_t)
{
    const int high = neogeo_board.bios_variant == 1 && neogeo_board.controller_select == 1 ? 7 : 0;
    return uint16_t((readinputport(high) << 8) + readinputport(3));
}

data16_t neo_controller2_16_r(offs_t, data16_t) { return uint16_t(readinputport(1) << 8); }

data16_t neo_controller3_16_r(offs_t, data16_t)
{
    // With a card in the slot the card-detect bits read low.
    return uint16_t((readinputport(2) << 8) & (neogeo_board.memcard_status ? 0x8f00 : 0xffff));
}

data16_t neo_controller4_16_r(offs_t, data16_t) { return readinputport(6); }

void neo_select_controller_16_w(offs_t, data16_t data, data16_t) { neogeo_board.controller_select = data & 1; }

data16_t neo_timer_16_r(offs_t, data16_t)
{
    uint16_t v = uint16_t(readinputport(4) ^ (calendar_testbit_r() << 6) ^ (calendar_databit_r() << 7));
    if (Machine->sample_rate) {
        v |= uint16_t(neogeo_board.sound_reply << 8);
        if (neogeo_board.sound_pending)
            v &= 0x7fff;
    } else {
        // No Z80 runs: games that wait for its answer must go on.
        v |= 0x100;
    }
    return v;
}

// ---- sound command and program bank ---------------------------------------------------------------

void neo_sound_command_16_w(offs_t, data16_t data, data16_t mem_mask)
{
    // The latch sits on the high byte; a word write does not reach it.
    if (!(mem_mask & 0x00ff))
        return;
    soundlatch_w(0, uint8_t(data >> 8));
    neogeo_board.sound_pending = 1;
    raise_interrupt(1, LINE_NMI);
    // Give the Z80 time to take the command.
    cpu_spinuntil_time(50e-6);
}

void neo_bankswitch_16_w(offs_t, data16_t data, data16_t)
{
    const uint32_t length = memory_region_length(REGION_CPU1);
    if (length <= NEOGEO_PROGRAM_BANK_BYTES) {
        errorlog_write("warning: bankswitch to %02x but no banks available\n", data);
        return;
    }
    uint32_t offset = ((data & 7) + 1) * NEOGEO_PROGRAM_BANK_BYTES;
    // The 1 MB window must lie inside the program region, not just begin there.
    if (offset + NEOGEO_PROGRAM_BANK_BYTES > length) {
        errorlog_write("PC %06x: warning: bankswitch to empty bank %02x\n", pc(), data & 7);
        offset = NEOGEO_PROGRAM_BANK_BYTES;
    }
    neogeo_board.program_bank = int32_t(offset);
    cpu_setbank(4, memory_region(REGION_CPU1) + offset);
}

// ---- Z80 ports -----------------------------------------------------------------------------

namespace {

void z80_bankswitch(int window, offs_t port)
{
    const NeoGeoZ80Window &w = neogeo_z80_windows[window];
    const uint32_t offset = (uint32_t(port) << w.shift) & w.mask;
    if (offset + w.size > memory_region_length(REGION_CPU2)) {
        errorlog_write("CPU #1 PC %04x: bank %d offset %05x outside the sound program\n", pc(), w.bank, offset);
        return;
    }
    neogeo_board.z80_bank[window] = int32_t(offset);
    cpu_setbank(w.bank, memory_region(REGION_CPU2) + offset);
}

}  // namespace

data8_t neo_z80_port_r(offs_t port)
{
    switch (port & 0xff) {
    case 0x00:  // the sound command
        neogeo_board.sound_pending = 0;
        return soundlatch_r(0);
    case 0x04: return YM2610_status_port_0_A_r(0);
    case 0x05: return YM2610_read_port_0_r(0);
    case 0x06: return YM2610_status_port_0_B_r(0);
    case 0x08: z80_bankswitch(0, port); return 0;
    case 0x09: z80_bankswitch(1, port); return 0;
    case 0x0a: z80_bankswitch(2, port); return 0;
    case 0x0b: z80_bankswitch(3, port); return 0;
    default:
        errorlog_write("CPU #1 PC %04x: read unmapped port %02x\n", pc(), port & 0xff);
        return 0;
    }
}

void neo_z80_port_w(offs_t port, data8_t data)
{
    switch (port & 0xff) {
    case 0x04: YM2610_control_port_0_A_w(0, data); break;
    case 0x05: YM2610_data_port_0_A_w(0, data); break;
    case 0x06: YM2610_control_port_0_B_w(0, data); break;
    case 0x07: YM2610_data_port_0_B_w(0, data); break;
    case 0x08:
    case 0x18: break;  // NMI enable and disable; the command NMI is always on here
    case 0x0c: neogeo_board.sound_reply = data; break;  // the reply to the 68000
    default:
        errorlog_write("CPU #1 PC %04x: write %02x to unmapped port %02x\n", pc(), data, port & 0xff);
        break;
    }
}

data8_t neo_z80_ram_r(offs_t offset) { return neogeo_z80_ram[offset & (NEOGEO_Z80_RAM_BYTES - 1)]; }
void neo_z80_ram_w(offs_t offset, data8_t data) { neogeo_z80_ram[offset & (NEOGEO_Z80_RAM_BYTES - 1)] = data; }

// ---- video control and interrupts --------------------------------------------------------------

data16_t neo_control_16_r(offs_t, data16_t)
{
    NeoGeoBoardState &b = neogeo_board;
    b.control_read = 1;
    const bool blank = b.irq2_taken || b.current_scanline < 16 || b.current_scanline >= 240;
    const uint16_t v = uint16_t(((b.current_scanline & 0xff) << 7) | (blank ? 0x8000 : 0) | (b.animation_counter & 7));
    // Games poll this register in tight loops: build no log text unless it is written.
    if (errorlog)
        errorlog_write("PC %06x: neo_control_16_r (%04x)\n", pc(), v);
    return v;
}

void neo_control_16_w(offs_t, data16_t data, data16_t)
{
    errorlog_write("%06x: neo_control_16_w %04x\n", pc(), data);
    neogeo_board.animation_speed = data >> 8;
    neogeo_board.irq2control = data & 0xff;
}

void neo_irq2pos_16_w(offs_t offset, data16_t data, data16_t)
{
    NeoGeoBoardState &b = neogeo_board;
    errorlog_write("%06x: neo_irq2pos_16_w offset %d %04x\n", pc(), int(offset), data);
    if (offset)
        b.irq2pos = (b.irq2pos & 0xffff0000u) | data;
    else
        b.irq2pos = (b.irq2pos & 0x0000ffffu) | (uint32_t(data) << 16);
    if (b.irq2control & 0x20) {
        b.irq2start = int32_t(uint32_t(b.current_rasterline) + (b.irq2pos + 0x3b) / 0x180);
        errorlog_write("irq2start = %d, current_rasterline = %d, current_scanline = %d\n", b.irq2start,
                       b.current_rasterline, b.current_scanline);
    }
}

void neo_irqack_16_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (!(mem_mask & 0x00ff)) {
        if (data & 4)
            neogeo_board.vblank_pending = 0;
        if (data & 2)
            neogeo_board.irq2_pending = 0;
    }
    neogeo_update_interrupts();
}

namespace {

void advance_animation()
{
    NeoGeoBoardState &b = neogeo_board;
    // The speed is the control word's high byte whatever a state file says,
    // and the counter steps its low three bits at any size.
    if (b.animation_frames > std::min(b.animation_speed, 255)) {
        b.animation_frames = 0;
        b.animation_counter = int32_t(uint32_t(b.animation_counter) + 1);
    }
    b.animation_frames++;
}

void raster_interrupt_common(bool busy)
{
    NeoGeoBoardState &b = neogeo_board;
    const char *name = Machine->gamedrv ? Machine->gamedrv->name : "";
    b.current_rasterline = 262 - cpu_getiloops();
    b.current_scanline = b.current_rasterline - (std::strcmp(name, "zedblade") ? 22 : 4);
    b.irq2_taken = 0;
    bool refresh = false;

    if (busy && b.raster_enable && b.control_read) {
        b.control_read = 0;
        refresh = true;
    }
    if ((b.irq2control & 0x10) && b.current_rasterline == b.irq2start) {
        if (!busy && b.raster_enable)
            refresh = true;
        if (b.irq2control & 0x80)
            b.irq2start = int32_t(uint32_t(b.irq2start) + (b.irq2pos + 3) / 0x180);
        b.irq2_pending = 1;
        b.irq2_taken = 1;
    }
    if (b.current_rasterline == 262) {
        b.current_rasterline = 0;
        if (code_pressed_memory(KEYCODE_F1)) {
            // Off, on, on with band lines, and round again; a loaded mode
            // that is none of them goes off.
            b.raster_enable = b.raster_enable == 0 || b.raster_enable == 1 ? b.raster_enable + 1 : 0;
            ui_show_message("raster effects %sabled", b.raster_enable ? "en" : "dis");
        }
        b.irq2start = (b.irq2control & 0x40) ? int32_t((b.irq2pos + 3) / 0x180) : NEOGEO_NO_IRQ2;
        calendar_update();
        if (!(b.irq2control & 0x08))
            advance_animation();
        refresh = true;
        b.vblank_pending = 1;
    }
    if (refresh && !osd_skip_this_frame())
        neogeo_vh_update_partial(Machine->scrbitmap, b.current_scanline);
    neogeo_update_interrupts();
}

}  // namespace

int neogeo_interrupt()
{
    NeoGeoBoardState &b = neogeo_board;
    b.current_rasterline = 262 - cpu_getiloops();
    b.current_scanline = b.current_rasterline - 22;
    if (b.current_rasterline == 262) {
        b.current_rasterline = 0;
        calendar_update();
        if (!(b.irq2control & 0x08))
            advance_animation();
        if (b.irq2control & 0x10)
            ui_show_message("IRQ2 enabled, need raster driver");
        b.vblank_pending = 1;
    }
    neogeo_update_interrupts();
    return ignore_interrupt();
}

int neogeo_raster_interrupt()
{
    raster_interrupt_common(false);
    return ignore_interrupt();
}

int neogeo_raster_interrupt_busy()
{
    raster_interrupt_common(true);
    return ignore_interrupt();
}

// ---- Home Edition sets -------------------------------------------------------------------------

void neogeo_swap_blocks(uint8_t *p, uint32_t n)
{
    if (n <= 2)
        return;
    if (n == 6) {
        const uint8_t b[6] = {p[0], p[1], p[2], p[3], p[4], p[5]};
        static constexpr int order[6] = {0, 3, 1, 4, 2, 5};
        for (int i = 0; i < 6; i++)
            p[i] = b[order[i]];
        return;
    }
    if (n % 4) {
        std::fprintf(stderr, "sprite ROM block of %u bytes cannot be reordered\n", n);
        std::exit(1);
    }
    const uint32_t q = n / 4;
    for (uint32_t i = 0; i < q; i++)
        std::swap(p[q + i], p[2 * q + i]);
    neogeo_swap_blocks(p, n / 2);
    neogeo_swap_blocks(p + n / 2, n / 2);
}

void init_neogeo_home_edition()
{
    init_neogeo();
    for (int pass = 0; pass < 2; pass++)
        neogeo_swap_blocks(memory_region(REGION_GFX2), memory_region_length(REGION_GFX2));
}
