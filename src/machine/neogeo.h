// The Neo-Geo board's machine side: the state the board's handlers, its video
// and its machine code share, the driver and machine initialisations, the
// battery-backed SRAM with its write lock, and the 2 KB memory card.
#pragma once
#include <cstdint>
#include <ctime>

#include "core/memory/memory.h"
#include "sound/ym2610intf.h"

struct FakeFileHandle;

inline constexpr uint32_t NEOGEO_RAM_BYTES = 0x10000;
inline constexpr uint32_t NEOGEO_SRAM_BYTES = 0x10000;
inline constexpr uint32_t NEOGEO_SRAM_SAVED_BYTES = 0x2000;  // what the NVRAM file holds
inline constexpr uint32_t NEOGEO_MEMCARD_BYTES = 0x800;
inline constexpr uint32_t NEOGEO_Z80_RAM_START = 0xf800;     // the sound CPU's work RAM, to 0xffff
inline constexpr uint32_t NEOGEO_Z80_RAM_BYTES = 0x800;
inline constexpr int NEOGEO_Z80_RAM_BANK = 9;              // the bank the Z80 reaches it through
inline constexpr int NEOGEO_NO_IRQ2 = 1000;                 // irq2start when none is due

// The 68000's program bank: 1 MB windows of REGION_CPU1 past its first megabyte.
inline constexpr uint32_t NEOGEO_PROGRAM_BANK_BYTES = 0x100000;

// The sound CPU's four bank windows, in the order of NeoGeoBoardState.z80_bank:
// bank number, shift of the port address, mask of the offset into
// REGION_CPU2, window size, and the offset it shows from the start.
struct NeoGeoZ80Window {
    int bank;
    int shift;
    uint32_t mask;
    uint32_t size;
    int32_t start;
};
inline constexpr NeoGeoZ80Window neogeo_z80_windows[4] = {
    {8, 3, 0x3f800, 0x0800, 0xf000},  // port 8: 0xf000-0xf7ff
    {7, 4, 0x3f000, 0x1000, 0xe000},  // port 9: 0xe000-0xefff
    {6, 5, 0x3e000, 0x2000, 0xc000},  // port 10: 0xc000-0xdfff
    {5, 6, 0x3c000, 0x4000, 0x8000},  // port 11: 0x8000-0xbfff
};

// The board's own registers and counters; one record so that a save state
// registers every field in one place.
struct NeoGeoBoardState {
    int32_t sound_pending;      // a sound command waits for the Z80
    int32_t sound_reply;        // the Z80's answer, read in the high byte at 0x320000
    int32_t controller_select;
    int32_t bios_variant;       // 1: the BIOS that reads controller port 7 through the select bit
    int32_t vblank_pending;
    int32_t irq2_pending;
    int32_t irq2_taken;         // IRQ2 was raised on the current line
    int32_t irq2control;
    uint32_t irq2pos;
    int32_t irq2start;          // raster line of the next IRQ2, NEOGEO_NO_IRQ2 for none
    int32_t current_rasterline;
    int32_t current_scanline;
    int32_t control_read;       // the control register was read since the last busy-board refresh
    int32_t raster_enable;      // 0 off, 1 on, 2 on with band lines
    int32_t animation_speed;
    int32_t animation_frames;   // frames since the auto-animation counter last moved
    int32_t animation_counter;
    int32_t program_bank;       // offset into REGION_CPU1 of bank 4
    int32_t z80_bank[4];        // offsets into REGION_CPU2 of banks 8, 7, 6, 5
    int32_t sram_locked;
    int32_t memcard_status;     // 1 while a card is inserted
    int32_t memcard_number;     // 0-999, -1 for none
    int32_t memcard_manager;    // the next reset starts the BIOS's card manager
};
extern NeoGeoBoardState neogeo_board;

extern uint16_t *neogeo_ram;      // 64 KB of 68000 work RAM
extern uint16_t *neogeo_sram;     // stored by the write map
extern uint8_t *neogeo_memcard;   // NEOGEO_MEMCARD_BYTES
extern uint8_t *neogeo_z80_ram;   // NEOGEO_Z80_RAM_BYTES, a chip of its own
extern YM2610Interface neogeo_ym2610_interface;
// The clock the reset sets the calendar from: the host's time unless a test
// puts a fixed one here.
extern time_t (*neogeo_clock)();

// The interrupt line update after every change of the pending bits.
void neogeo_update_interrupts();
void neogeo_sound_irq(int state);

// ---- initialisation ------------------------------------------------------------------
void init_neogeo();
void neogeo_init_machine();
// Puts the fixed fields of the board state back to their start values and
// registers the board's state with the save-state registry.
void neogeo_register_state();

// ---- SRAM --------------------------------------------------------------------------------
void neo_sram_lock_16_w(offs_t offset, data16_t data, data16_t mem_mask);
void neo_sram_unlock_16_w(offs_t offset, data16_t data, data16_t mem_mask);
data16_t neo_sram_16_r(offs_t offset, data16_t mem_mask);
void neo_sram_16_w(offs_t offset, data16_t data, data16_t mem_mask);

// ---- memory card ------------------------------------------------------------------------
data16_t neo_memcard_16_r(offs_t offset, data16_t mem_mask);
void neo_memcard_16_w(offs_t offset, data16_t data, data16_t mem_mask);
int neogeo_memcard_load(int number);
void neogeo_memcard_save();
void neogeo_memcard_eject();
int neogeo_memcard_create(int number);

void neogeo_nvram_handler(FakeFileHandle *file, int32_t read_or_write);
