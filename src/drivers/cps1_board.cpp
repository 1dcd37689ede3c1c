// The CPS1 board as data: the 68000 and sound-Z80 maps, the chip records,
// the six board records, and the games' initialisation.
#include "drivers/cps1.h"

#include "core/input/inptport.h"
#include "core/scheduling/irq.h"
#include "sound/soundlatch.h"
#include "video/cps1.h"

// ---- 68000 -------------------------------------------------------------------------------------
// Earlier rows win where ranges overlap: the input words at 0x800176 and
// 0x8001fc, and the sound command and fade at 0x800180 and 0x800188, lie
// inside the register block but are served by their own rows.

MEMORY_READ16_START(cps1_readmem)
    {0x000000, 0x1fffff, MAP_ROM},                // program ROM
    {0x800000, 0x800001, input_port_4_word_r},    // players 1 and 2
    {0x800010, 0x800011, input_port_4_word_r},    // the same, mirrored
    {0x800018, 0x80001f, cps1_input_r},           // coins and DIP banks A-C
    {0x800020, 0x800021, MAP_NOP},
    {0x800052, 0x800055, cps1_dial_0_r},          // dial 0: low byte, high byte
    {0x80005a, 0x80005d, cps1_dial_1_r},          // dial 1
    {0x800176, 0x800177, cps1_input2_r},          // extra players or buttons
    {0x8001fc, 0x8001fd, cps1_input2_r},
    {0x800100, 0x8001ff, cps1_output_r},          // the CPS register block
    {0x900000, 0x92ffff, MAP_RAM},                // graphics RAM
    {0xf00000, 0xf0ffff, cps1_qsound_rom_r},      // REGION_USER1, one byte per word
    {0xf18000, 0xf19fff, qsound_sharedram1_r},    // the QSound Z80's RAM at 0xc000
    {0xf1c000, 0xf1c001, cps1_input2_r},          // players 3 and 4
    {0xf1c002, 0xf1c003, cps1_input3_r},
    {0xf1c006, 0xf1c007, cps1_eeprom_port_r},     // serial EEPROM, bit 0
    {0xf1e000, 0xf1ffff, qsound_sharedram2_r},    // the QSound Z80's RAM at 0xf000
    {0xff0000, 0xffffff, MAP_RAM},                // work RAM
MEMORY_END

MEMORY_WRITE16_START(cps1_writemem)
    {0x000000, 0x1fffff, MAP_ROM},
    {0x800030, 0x800031, cps1_coinctrl_w},        // counters and locks (high byte), LEDs (low byte)
    {0x800040, 0x800041, cps1_dial_0_reset_w},
    {0x800048, 0x800049, cps1_dial_1_reset_w},
    {0x800180, 0x800181, cps1_sound_command_w},   // low byte to the sound latch
    {0x800188, 0x800189, cps1_sound_fade_w},      // low byte to the fade latch
    {0x800100, 0x8001ff, cps1_output_w, &cps1_output, &cps1_output_size},
    {0x900000, 0x92ffff, cps1_gfxram_w, &cps1_gfxram, &cps1_gfxram_size},
    {0xf18000, 0xf19fff, qsound_sharedram1_w},
    {0xf1c004, 0xf1c005, cps1_coinctrl2_w},       // coin slots 2 and 3
    {0xf1c006, 0xf1c007, cps1_eeprom_port_w},
    {0xf1e000, 0xf1ffff, qsound_sharedram2_w},
    {0xff0000, 0xffffff, MAP_RAM},
MEMORY_END

// ---- Z80 of the YM2151/OKIM6295 board -----------------------------------------------------------------

MEMORY_READ_START(sound_readmem)
    {0x0000, 0x7fff, MAP_ROM},
    {0x8000, 0xbfff, MAP_BANK1},                  // 16 KB of REGION_CPU2 from 0x10000
    {0xd000, 0xd7ff, MAP_RAM},
    {0xf001, 0xf001, YM2151_status_port_0_r},
    {0xf002, 0xf002, OKIM6295_status_0_r},
    {0xf008, 0xf008, soundlatch_r},               // the 68000's command
    {0xf00a, 0xf00a, cps1_sound_fade_r},
MEMORY_END

MEMORY_WRITE_START(sound_writemem)
    {0x0000, 0xbfff, MAP_ROM},
    {0xd000, 0xd7ff, MAP_RAM},
    {0xf000, 0xf000, YM2151_register_port_0_w},
    {0xf001, 0xf001, YM2151_data_port_0_w},
    {0xf002, 0xf002, OKIM6295_data_0_w},
    {0xf004, 0xf004, cps1_snd_bankswitch_w},
MEMORY_END

// ---- Z80 of the QSound board (also the CPS2 board's) --------------------------------------------------------

MEMORY_READ_START(qsound_readmem)
    {0x0000, 0x7fff, MAP_ROM},
    {0x8000, 0xbfff, MAP_BANK1},
    {0xc000, 0xcfff, MAP_RAM},                    // shared with the 68000 at 0xf18000
    {0xd007, 0xd007, qsound_status_r},
    {0xf000, 0xffff, MAP_RAM},                    // shared with the 68000 at 0xf1e000
MEMORY_END

MEMORY_WRITE_START(qsound_writemem)
    {0x0000, 0xbfff, MAP_ROM},
    {0xc000, 0xcfff, MAP_RAM, &qsound_sharedram1},
    {0xd000, 0xd000, qsound_data_h_w},
    {0xd001, 0xd001, qsound_data_l_w},
    {0xd002, 0xd002, qsound_cmd_w},
    {0xd003, 0xd003, qsound_banksw_w},
    {0xf000, 0xffff, MAP_RAM, &qsound_sharedram2},
MEMORY_END

// ---- chips --------------------------------------------------------------------------------------------------

const YM2151Interface cps1_ym2151_interface = {
    .num = 1,
    .clock = 3579580,
    .mixing_level = {0x2230123},                  // 35 left, 35 right
    .irq_handler = {cps1_irq_handler},
    .port_write_handler = {nullptr},
};

const OKIM6295Interface okim6295_interface_6061 = {
    .num = 1,
    .frequency = {6061},
    .region = {REGION_SOUND1},
    .mixing_level = {30},
};

const OKIM6295Interface okim6295_interface_7576 = {
    .num = 1,
    .frequency = {7576},
    .region = {REGION_SOUND1},
    .mixing_level = {30},
};

const QSoundInterface qsound_interface = {
    .clock = QSOUND_CLOCK,
    .region = REGION_SOUND1,
    .mixing_level = {100, 100},
};

// ---- board records ------------------------------------------------------------------------------------------

namespace {

constexpr BoardCpu cps1_main_cpu(int32_t clock, int (*vblank)())
{
    return BoardCpu{
        .cpu_type = CPU_M68000,
        .cpu_clock = clock,
        .memory_read = cps1_readmem,
        .memory_write = cps1_writemem,
        .port_read = nullptr,
        .port_write = nullptr,
        .vblank_interrupt = vblank,
        .vblank_interrupts_per_frame = 1,
        .timed_interrupt = nullptr,
        .timed_interrupts_per_second = 0,
        .reset_param = nullptr,
    };
}

constexpr BoardCpu cps1_sound_cpu = {
    .cpu_type = CPU_Z80 | CPU_AUDIO_CPU,
    .cpu_clock = 4000000,
    .memory_read = sound_readmem,
    .memory_write = sound_writemem,
    .port_read = nullptr,
    .port_write = nullptr,
    .vblank_interrupt = ignore_interrupt,
    .vblank_interrupts_per_frame = 1,
    .timed_interrupt = nullptr,
    .timed_interrupts_per_second = 0,
    .reset_param = nullptr,
};


// What the six records share; the variants differ in CPUs, chips and NVRAM.
constexpr BoardSpec cps1_board(BoardCpu main, BoardCpu sound, uint32_t sound_attributes, BoardSound chip0,
                               BoardSound chip1, void (*nvram)(FakeFileHandle *, int32_t))
{
    BoardSpec b{};
    b.cpu[0] = main;
    b.cpu[1] = sound;
    b.frames_per_second = 60.0f;
    b.vblank_duration = 0;
    b.cpu_slices_per_frame = 1;
    b.init_machine = cps1_init_machine;
    b.screen_width = 512;
    b.screen_height = 256;
    b.default_visible_area = {64, 447, 16, 239};
    b.gfxdecodeinfo = cps1_gfxdecodeinfo;
    b.total_colors = 4096;
    b.color_table_len = 0;
    b.vh_init_palette = nullptr;
    b.video_attributes = VIDEO_NEEDS_6BITS_PER_GUN;
    b.vh_eof_callback = cps1_vh_eof;
    b.vh_start = cps1_vh_start;
    b.vh_stop = cps1_vh_stop;
    b.vh_update = cps1_vh_update;
    b.sound_attributes = sound_attributes;
    b.sound[0] = chip0;
    b.sound[1] = chip1;
    b.nvram_handler = nvram;
    return b;
}

constexpr BoardSound ym2151 = {SOUND_YM2151, &cps1_ym2151_interface};
constexpr BoardSound oki_6061 = {SOUND_OKIM6295, &okim6295_interface_6061};
constexpr BoardSound oki_7576 = {SOUND_OKIM6295, &okim6295_interface_7576};
constexpr BoardSound qsound = {SOUND_QSOUND, &qsound_interface};
constexpr BoardSound no_chip = {SOUND_NONE, nullptr};

}  // namespace

const BoardSpec machine_driver_forgottn =
    cps1_board(cps1_main_cpu(10000000, cps1_interrupt), cps1_sound_cpu, 0, ym2151, oki_6061, nullptr);
const BoardSpec machine_driver_cps1 =
    cps1_board(cps1_main_cpu(10000000, cps1_interrupt), cps1_sound_cpu, 0, ym2151, oki_7576, nullptr);
const BoardSpec machine_driver_sf2 =
    cps1_board(cps1_main_cpu(12000000, cps1_interrupt), cps1_sound_cpu, 0, ym2151, oki_7576, nullptr);
const BoardSpec machine_driver_sf2accp2 =
    cps1_board(cps1_main_cpu(12000000, cps1_interrupt), cps1_sound_cpu, 0, ym2151, oki_7576, nullptr);
const BoardSpec machine_driver_pang3 = cps1_board(cps1_main_cpu(10000000, cps1_interrupt), cps1_sound_cpu, 0,
                                                  ym2151, oki_7576, cps1_eeprom_nvram_handler);
const BoardSpec machine_driver_qsound =
    cps1_board(cps1_main_cpu(10000000, cps1_qsound_interrupt), qsound_sound_cpu(6000000), SOUND_SUPPORTS_STEREO, qsound,
               no_chip, cps1_qsound_nvram_handler);

// ---- initialisation -----------------------------------------------------------------------------------------

void init_cps1()
{
    cps1_register_latches();
    cps1_gfx_decode();
}

// The families with their own initialisation. Whatever the originals do
// before the graphics conversion (slammast's family fills REGION_USER1) is
// not known here: they run the common initialisation only.
void init_wof() { init_cps1(); }
void init_dino() { init_cps1(); }
void init_punisher() { init_cps1(); }
void init_slammast() { init_cps1(); }
void init_pang3() { init_cps1(); }
