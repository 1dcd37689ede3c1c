// The CPS1 board: its six board records, the 68000 map and the two kinds of
// sound Z80 map (YM2151/OKIM6295 and QSound), the small handlers they name,
// the sound-chip and EEPROM records and the games' initialisation. The CPS2
// board reuses the QSound Z80 maps, the QSound record and the shared RAM.
#pragma once
#include <cstdint>

#include "core/driver.h"
#include "core/memory/memory.h"
#include "core/scheduling/irq.h"
#include "machine/eeprom.h"
#include "sound/adpcm.h"
#include "sound/qsound.h"
#include "sound/ym2151intf.h"

// ---- board records (cps1_board.cpp) ----------------------------------------------------
extern const BoardSpec machine_driver_forgottn;  // OKIM6295 at 6061 Hz
extern const BoardSpec machine_driver_cps1;      // 10 MHz 68000, OKIM6295 at 7576 Hz
extern const BoardSpec machine_driver_sf2;       // 12 MHz 68000
extern const BoardSpec machine_driver_sf2accp2;
extern const BoardSpec machine_driver_pang3;     // serial EEPROM behind the register block
extern const BoardSpec machine_driver_qsound;    // QSound Z80, shared RAM, EEPROM at 0xf1c006

extern const MemReadRow cps1_readmem[];
extern const MemWriteRow cps1_writemem[];
extern const MemReadRow sound_readmem[];
extern const MemWriteRow sound_writemem[];
extern const MemReadRow qsound_readmem[];
extern const MemWriteRow qsound_writemem[];

extern const YM2151Interface cps1_ym2151_interface;
extern const OKIM6295Interface okim6295_interface_6061;
extern const OKIM6295Interface okim6295_interface_7576;
extern const QSoundInterface qsound_interface;

// The QSound Z80 of both boards at its clock. It runs even with sound off:
// the 68000 waits on its shared RAM.
constexpr BoardCpu qsound_sound_cpu(int32_t clock)
{
    return BoardCpu{
        .cpu_type = CPU_Z80,
        .cpu_clock = clock,
        .memory_read = qsound_readmem,
        .memory_write = qsound_writemem,
        .port_read = nullptr,
        .port_write = nullptr,
        .vblank_interrupt = nullptr,
        .vblank_interrupts_per_frame = 0,
        .timed_interrupt = interrupt,
        .timed_interrupts_per_second = 250,
        .reset_param = nullptr,
    };
}

// The games' initialisation: the board's latches registered for the save
// states, the graphics conversion of REGION_GFX1. The
// QSound families and pang3j name their own, which do the same (what the
// originals add before it is not known here).
void init_cps1();
void init_wof();
void init_dino();
void init_punisher();
void init_slammast();
void init_pang3();

// ---- driver state and handlers (cps1_machine.cpp) -----------------------------------------
// The fade byte the 68000 writes for the Z80, and the dial latches: the value
// of input port 5 and 6 at the last dial reset.
extern uint8_t cps1_sound_fade;
extern uint16_t cps1_dial_latch[2];
// The QSound Z80's RAM at 0xc000 and 0xf000, which the 68000 reaches at
// 0xf18000 and 0xf1e000; stored by the memory system from the Z80 write map.
extern uint8_t *qsound_sharedram1;
extern uint8_t *qsound_sharedram2;

data16_t cps1_input_r(offs_t offset, data16_t mem_mask);
data16_t cps1_input2_r(offs_t offset, data16_t mem_mask);
data16_t cps1_input3_r(offs_t offset, data16_t mem_mask);
data16_t cps1_dial_0_r(offs_t offset, data16_t mem_mask);
data16_t cps1_dial_1_r(offs_t offset, data16_t mem_mask);
void cps1_dial_0_reset_w(offs_t offset, data16_t data, data16_t mem_mask);
void cps1_dial_1_reset_w(offs_t offset, data16_t data, data16_t mem_mask);
void cps1_coinctrl_w(offs_t offset, data16_t data, data16_t mem_mask);
void cps1_coinctrl2_w(offs_t offset, data16_t data, data16_t mem_mask);
void cps1_sound_command_w(offs_t offset, data16_t data, data16_t mem_mask);
void cps1_sound_fade_w(offs_t offset, data16_t data, data16_t mem_mask);
data16_t cps1_qsound_rom_r(offs_t offset, data16_t mem_mask);
data16_t qsound_sharedram1_r(offs_t offset, data16_t mem_mask);
data16_t qsound_sharedram2_r(offs_t offset, data16_t mem_mask);
void qsound_sharedram1_w(offs_t offset, data16_t data, data16_t mem_mask);
void qsound_sharedram2_w(offs_t offset, data16_t data, data16_t mem_mask);
// cps1_eeprom_port_r and cps1_eeprom_port_w are declared with the video,
// whose register block also answers them.

// Z80 side.
data8_t cps1_sound_fade_r(offs_t offset);
void cps1_snd_bankswitch_w(offs_t offset, data8_t data);
void qsound_banksw_w(offs_t offset, data8_t data);
// The machine initialisation of every CPS1 and CPS2 board record: the sound
// Z80's bank 1 at bank 0 of REGION_CPU2.
void cps1_init_machine();

// The board's latches in the save states, registered once per machine by the
// driver initialisation: on the CPS1 boards the sound Z80's bank latch (of
// the YM2151 board or the QSound board, as the record's sound chip says),
// the fade byte and the dial latches; on the CPS2 board the QSound Z80's
// bank latch.
void cps1_register_latches();
void qsound_register_bank_latch();

// Interrupts and the YM2151's IRQ output.
int cps1_interrupt();
int cps1_qsound_interrupt();
void cps1_irq_handler(int irq);

// NVRAM: the serial EEPROM of the QSound games and of pang3.
void cps1_qsound_nvram_handler(FakeFileHandle *file, int32_t read_or_write);
void cps1_eeprom_nvram_handler(FakeFileHandle *file, int32_t read_or_write);
