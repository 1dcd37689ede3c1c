// The CPS1 board's handlers: inputs and dials, coin control and LEDs, the
// sound command and fade bytes, the Z80's sound bank, the QSound bank and
// the RAM the 68000 shares with the QSound Z80, the serial EEPROM port, the
// board's interrupt and NVRAM hooks and its latches in the save states.
#include "drivers/cps1.h"

#include "base/errorlog.h"
#include "base/ui_message.h"
#include "core/common.h"
#include "core/input/inptport.h"
#include "core/lifecycle.h"
#include "core/memory/memregion.h"
#include "core/memory/memstate.h"
#include "core/state.h"
#include "core/scheduling/cpuintrf.h"
#include "core/scheduling/irq.h"
#include "sound/soundlatch.h"
#include "video/cps1.h"

uint8_t cps1_sound_fade;
uint16_t cps1_dial_latch[2];
uint8_t *qsound_sharedram1;
uint8_t *qsound_sharedram2;

namespace {

// A 16-bit write reaches a byte lane when its mask leaves that lane's bits clear.
constexpr bool writes_low(data16_t mem_mask) { return (mem_mask & 0x00ff) == 0; }
constexpr bool writes_high(data16_t mem_mask) { return (mem_mask & 0xff00) == 0; }

constexpr int bit(data16_t data, int n) { return (data >> n) & 1; }

// An 8-bit port value in both halves of the word.
data16_t both_halves(int port)
{
    const data16_t v = readinputport(port) & 0xff;
    return data16_t(v << 8 | v);
}

data16_t dial_r(int dial, offs_t offset)
{
    const int moved = int(readinputport(5 + dial)) - int(cps1_dial_latch[dial]);
    return data16_t((moved >> (8 * (offset & 1))) & 0xff);
}

data16_t sharedram_r(const uint8_t *ram, offs_t offset)
{
    // Absent on the boards without a QSound Z80: reads as a zero byte.
    return data16_t(0xff00 | (ram ? ram[offset & 0xfff] : 0));
}

void sharedram_w(uint8_t *ram, offs_t offset, data16_t data, data16_t mem_mask)
{
    if (ram && writes_low(mem_mask))
        ram[offset & 0xfff] = uint8_t(data);
}

constexpr uint32_t Z80_BANK_BYTES = 0x4000;
constexpr uint32_t Z80_BANKED_START = 0x10000;  // REGION_CPU2 offset of the first bank

// The byte last written to the sound Z80's bank register: saved in states,
// and the bank is switched to it again after a load.
int sound_bank_latch;

// REGION_CPU2 when it holds at least one bank past the fixed part, else null.
uint8_t *banked_region()
{
    uint8_t *rom = memory_region(REGION_CPU2);
    return rom && memory_region_length(REGION_CPU2) >= Z80_BANKED_START + Z80_BANK_BYTES ? rom : nullptr;
}

// Bank 1 of the YM2151 sound board for a latch value, as a write of it puts
// it: the data bus carries the low byte, and the mask folds the bank number
// into the banked area. Null when the region has no bank to switch.
uint8_t *ym2151_board_bank(int latch)
{
    uint8_t *rom = banked_region();
    if (!rom)
        return nullptr;
    const uint32_t length = memory_region_length(REGION_CPU2);
    return rom + Z80_BANKED_START + ((uint32_t(uint8_t(latch)) << 14) & (length - (Z80_BANKED_START + 1)));
}

// The QSound window for a latch value: bank (value AND 15) when the whole
// 16 KB window lies inside the region, else the first bank (fits false).
uint32_t qsound_bank_offset(int latch, bool &fits)
{
    const uint32_t offset = Z80_BANKED_START + uint32_t(latch & 15) * Z80_BANK_BYTES;
    fits = offset + Z80_BANK_BYTES <= memory_region_length(REGION_CPU2);
    return fits ? offset : Z80_BANKED_START;
}

uint8_t *qsound_board_bank(int latch)
{
    uint8_t *rom = banked_region();
    bool fits;
    return rom ? rom + qsound_bank_offset(latch, fits) : nullptr;
}

}  // namespace

// ---- inputs ---------------------------------------------------------------------------------

data16_t cps1_input_r(offs_t offset, data16_t) { return both_halves(int(offset & 3)); }
data16_t cps1_input2_r(offs_t, data16_t) { return both_halves(5); }
data16_t cps1_input3_r(offs_t, data16_t) { return both_halves(6); }

data16_t cps1_dial_0_r(offs_t offset, data16_t) { return dial_r(0, offset); }
data16_t cps1_dial_1_r(offs_t offset, data16_t) { return dial_r(1, offset); }
void cps1_dial_0_reset_w(offs_t, data16_t, data16_t) { cps1_dial_latch[0] = readinputport(5); }
void cps1_dial_1_reset_w(offs_t, data16_t, data16_t) { cps1_dial_latch[1] = readinputport(6); }

// ---- coin control and LEDs --------------------------------------------------------------------

void cps1_coinctrl_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (writes_high(mem_mask)) {
        coin_counter_w(0, bit(data, 8));
        coin_counter_w(1, bit(data, 9));
        coin_lockout_w(0, !bit(data, 10));
        coin_lockout_w(1, !bit(data, 11));
    }
    if (writes_low(mem_mask)) {
        set_led_status(0, bit(data, 1));
        set_led_status(1, bit(data, 2));
        set_led_status(2, bit(data, 3));
    }
}

void cps1_coinctrl2_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (!writes_low(mem_mask))
        return;
    coin_counter_w(2, bit(data, 0));
    coin_lockout_w(2, !bit(data, 1));
    coin_counter_w(3, bit(data, 2));
    coin_lockout_w(3, !bit(data, 3));
}

// ---- sound command, fade and banks ----------------------------------------------------------------

void cps1_sound_command_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (writes_low(mem_mask))
        soundlatch_w(0, data8_t(data));
}

void cps1_sound_fade_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (writes_low(mem_mask))
        cps1_sound_fade = uint8_t(data);
}

data8_t cps1_sound_fade_r(offs_t) { return cps1_sound_fade; }

void cps1_snd_bankswitch_w(offs_t, data8_t data)
{
    if (data > 1)
        errorlog_write("%04x: write %02x to f004\n", unsigned(activecpu_get_pc_byte()), unsigned(data));
    sound_bank_latch = data;
    if (uint8_t *bank = ym2151_board_bank(data))
        cpu_setbank(1, bank);
}

// The bank latch starts at 0 on both sound boards: from reset the window at
// 0x8000 shows bank 0, where a bank write of 0 puts it, not the memory behind
// the window's own addresses (the region's unused gap).
void cps1_init_machine()
{
    sound_bank_latch = 0;
    if (uint8_t *rom = banked_region())
        cpu_setbank(1, rom + Z80_BANKED_START);
}

void qsound_banksw_w(offs_t, data8_t data)
{
    sound_bank_latch = data;
    uint8_t *rom = banked_region();
    if (!rom)
        return;
    bool fits;
    const uint32_t offset = qsound_bank_offset(data, fits);
    if (!fits)
        errorlog_write("WARNING: Q sound bank overflow (%02x)\n", unsigned(data));
    cpu_setbank(1, rom + offset);
}

// ---- save states ------------------------------------------------------------------------------------

void qsound_register_bank_latch() { memstate_register_bank_latch(1, &sound_bank_latch, qsound_board_bank); }

void cps1_register_latches()
{
    const bool qsound = Machine->drv && Machine->drv->sound[0].sound_type == SOUND_QSOUND;
    if (qsound)
        qsound_register_bank_latch();
    else
        memstate_register_bank_latch(1, &sound_bank_latch, ym2151_board_bank);
    state_save_register_uint8(STATE_LATE_MODULE, 0, "sound fade", &cps1_sound_fade, 1);
    state_save_register_uint16(STATE_LATE_MODULE, 0, "dial latches", cps1_dial_latch, 2);
}

// ---- the 68000's view of the QSound side ----------------------------------------------------------

data16_t cps1_qsound_rom_r(offs_t offset, data16_t)
{
    const uint8_t *rom = memory_region(REGION_USER1);
    if (!rom || offset >= memory_region_length(REGION_USER1)) {
        ui_show_message("%06x: read sound ROM byte %04x", unsigned(activecpu_get_pc_byte()), unsigned(offset));
        return 0;
    }
    return data16_t(0xff00 | rom[offset]);
}

data16_t qsound_sharedram1_r(offs_t offset, data16_t) { return sharedram_r(qsound_sharedram1, offset); }
data16_t qsound_sharedram2_r(offs_t offset, data16_t) { return sharedram_r(qsound_sharedram2, offset); }
void qsound_sharedram1_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    sharedram_w(qsound_sharedram1, offset, data, mem_mask);
}
void qsound_sharedram2_w(offs_t offset, data16_t data, data16_t mem_mask)
{
    sharedram_w(qsound_sharedram2, offset, data, mem_mask);
}

// ---- serial EEPROM ------------------------------------------------------------------------------------

data16_t cps1_eeprom_port_r(offs_t, data16_t) { return data16_t(EEPROM_read_bit() & 1); }

void cps1_eeprom_port_w(offs_t, data16_t data, data16_t mem_mask)
{
    if (!writes_low(mem_mask))
        return;
    // Data before reset before clock: a clock edge latches the bit just set.
    EEPROM_write_bit(data & 0x01);
    EEPROM_set_reset_line(data & 0x80 ? LINE_CLEAR : LINE_ASSERT);
    EEPROM_set_clock_line(data & 0x40 ? LINE_ASSERT : LINE_CLEAR);
}

void cps1_qsound_nvram_handler(FakeFileHandle *file, int32_t read_or_write)
{
    EEPROM_nvram(&qsound_eeprom_interface, file, read_or_write);
}

void cps1_eeprom_nvram_handler(FakeFileHandle *file, int32_t read_or_write)
{
    EEPROM_nvram(&cps1_eeprom_interface, file, read_or_write);
}

// ---- interrupts ---------------------------------------------------------------------------------------

int cps1_interrupt() { return 2; }
int cps1_qsound_interrupt() { return 2; }

void cps1_irq_handler(int irq) { cpu_set_irq_line(1, 0, irq ? LINE_ASSERT : LINE_CLEAR); }
