// The Neo-Geo board's data: the 68000 and Z80 maps, the graphics layouts, the
// sound chip record, the three board specifications, the input-port lists and
// the game records with their ROM lists.
#include "core/input/inptport.h"
#include "core/memory/memregion.h"
#include "core/romload.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/irq.h"
#include "drivers/neogeo.h"
#include "graphics/gfxdecode.h"
#include "machine/calendar.h"
#include "machine/neogeo.h"
#include "video/neogeo.h"

namespace {

// ---- 68000 --------------------------------------------------------------------------------
MEMORY_READ16_START( neogeo_readmem )
    { 0x000000, 0x0fffff, MAP_ROM },                    // the first megabyte of the program
    { 0x100000, 0x10ffff, MAP_BANK1 },                  // work RAM
    { 0x200000, 0x2fffff, MAP_BANK4 },                  // the program bank
    { 0x300000, 0x300001, neo_controller1_16_r },       // player 1, DIP switches
    { 0x300080, 0x300081, neo_controller4_16_r },
    { 0x320000, 0x320001, neo_timer_16_r },             // coins, calendar, Z80 reply
    { 0x340000, 0x340001, neo_controller2_16_r },       // player 2
    { 0x380000, 0x380001, neo_controller3_16_r },       // starts, selects, card detect
    { 0x3c0000, 0x3c0001, neo_vidram_data_16_r },
    { 0x3c0002, 0x3c0003, neo_vidram_data_16_r },
    { 0x3c0004, 0x3c0005, neo_vidram_modulo_16_r },
    { 0x3c0006, 0x3c0007, neo_control_16_r },           // beam position, auto-animation
    { 0x3c000a, 0x3c000b, neo_vidram_data_16_r },
    { 0x400000, 0x401fff, neo_paletteram_16_r },        // the selected palette bank
    { 0x6a0000, 0x6a1fff, MAP_RAM },
    { 0x800000, 0x800fff, neo_memcard_16_r },           // card bytes on the low lane
    { 0xc00000, 0xc1ffff, MAP_BANK3 },                  // the BIOS
    { 0xd00000, 0xd0ffff, neo_sram_16_r },              // battery-backed RAM
MEMORY_END

MEMORY_WRITE16_START( neogeo_writemem )
    { 0x000000, 0x0fffff, MAP_ROM },
    { 0x100000, 0x10ffff, MAP_BANK1 },
    { 0x2ffff0, 0x2fffff, neo_bankswitch_16_w },        // the program bank select
    { 0x300000, 0x300001, watchdog_reset16_w },
    { 0x320000, 0x320001, neo_sound_command_16_w },     // high byte to the Z80
    { 0x380000, 0x380001, neo_select_controller_16_w },
    { 0x380030, 0x380031, MAP_NOP },
    { 0x380040, 0x380041, MAP_NOP },
    { 0x380050, 0x380051, calendar_control_16_w },
    { 0x380060, 0x380063, MAP_NOP },
    { 0x3800e0, 0x3800e3, MAP_NOP },
    { 0x3a0000, 0x3a0001, MAP_NOP },
    { 0x3a0010, 0x3a0011, MAP_NOP },
    { 0x3a0002, 0x3a0003, MAP_NOP },
    { 0x3a0012, 0x3a0013, MAP_NOP },
    { 0x3a000a, 0x3a000b, neo_board_fix_16_w },         // the board's fix-layer set
    { 0x3a001a, 0x3a001b, neo_game_fix_16_w },          // the game's fix-layer set
    { 0x3a000c, 0x3a000d, neo_sram_lock_16_w },
    { 0x3a001c, 0x3a001d, neo_sram_unlock_16_w },
    { 0x3a000e, 0x3a000f, neo_palettebank1_16_w },
    { 0x3a001e, 0x3a001f, neo_palettebank0_16_w },
    { 0x3c0000, 0x3c0001, neo_vidram_offset_16_w },
    { 0x3c0002, 0x3c0003, neo_vidram_data_16_w },
    { 0x3c0004, 0x3c0005, neo_vidram_modulo_16_w },
    { 0x3c0006, 0x3c0007, neo_control_16_w },           // auto-animation speed, IRQ2 control
    { 0x3c0008, 0x3c000b, neo_irq2pos_16_w },           // IRQ2 position, high word first
    { 0x3c000c, 0x3c000d, neo_irqack_16_w },
    { 0x400000, 0x401fff, neo_paletteram_16_w },
    { 0x6a0000, 0x6a1fff, MAP_RAM },
    { 0x800000, 0x800fff, neo_memcard_16_w },
    { 0xd00000, 0xd0ffff, neo_sram_16_w, &neogeo_sram },
MEMORY_END

// ---- Z80 ------------------------------------------------------------------------------------
MEMORY_READ_START( neo_sound_readmem )
    { 0x0000, 0x7fff, MAP_ROM },                        // fixed
    { 0x8000, 0xbfff, MAP_BANK5 },                      // windows selected by port reads 11, 10, 9, 8
    { 0xc000, 0xdfff, MAP_BANK6 },
    { 0xe000, 0xefff, MAP_BANK7 },
    { 0xf000, 0xf7ff, MAP_BANK8 },
    { 0xf800, 0xffff, neo_z80_ram_r },                  // work RAM, a chip apart (bank 9 once initialised)
MEMORY_END

MEMORY_WRITE_START( neo_sound_writemem )
    { 0x0000, 0xf7ff, MAP_ROM },
    { 0xf800, 0xffff, neo_z80_ram_w },
MEMORY_END

PORT_READ_START( neo_sound_readport )
    { 0x0000, 0xffff, neo_z80_port_r },                 // the low byte selects, the high byte is a bank number
PORT_END

PORT_WRITE_START( neo_sound_writeport )
    { 0x0000, 0xffff, neo_z80_port_w },
PORT_END

// ---- graphics layouts ----------------------------------------------------------------------
constexpr GfxSetLayout neogeo_charlayout = {
    .width = 8, .height = 8, .total = 4096, .planes = 4,
    .planeoffset = {0, 1, 2, 3},
    .xoffset = {132, 128, 196, 192, 4, 0, 68, 64},
    .yoffset = {0, 8, 16, 24, 32, 40, 48, 56},
    .charincrement = 256,
};

// A tile takes 1024 bits, or 128 bytes: 16 rows of 32 bits, stored twice over, one half for each
// side of the tile. The left eight pixels come from the second 64 bytes (x offsets 512-519) and
// the right eight from the first 64. A row holds one byte per plane, and the x offsets run
// downwards, so pixels come out mirrored against bit order. For pixel (0,0) in the first plane the
// sum is 24 + 519 + 0 = bit 543, in byte 67.
constexpr GfxSetLayout neogeo_spritelayout = {
    .width = 16, .height = 16, .total = 20, .planes = 4,
    .planeoffset = {24, 8, 16, 0},
    .xoffset = {519, 518, 517, 516, 515, 514, 513, 512, 7, 6, 5, 4, 3, 2, 1, 0},
    .yoffset = {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 480},
    .charincrement = 1024,
};

// The two character sets sit back to back: 4096 tiles of 32 bytes fill 0x20000 bytes, which is why
// the board's set begins at that offset and REGION_GFX1 is 0x40000 long in the ROM lists. The
// sprite entry covers just 20 * 128 = 2560 bytes and points at REGION_GFX1, while the sprite ROMs
// load into REGION_GFX2. The 256 colour sets of a four-plane tile use 256 * 16 = 4096 colours, the
// board's total. The entry with region -1 ends the table.
constexpr GfxSetDecode neogeo_gfxdecodeinfo[] = {
    {REGION_GFX1, 0x00000, &neogeo_charlayout, 0, 16},     // the game's fix layer
    {REGION_GFX1, 0x20000, &neogeo_charlayout, 0, 16},     // the board's fix layer
    {REGION_GFX1, 0x00000, &neogeo_spritelayout, 0, 256},  // replaced by the video start
    {-1, 0, nullptr, 0, 0},
};

// ---- board specifications ------------------------------------------------------------------
constexpr BoardSpec neogeo_board_spec(int (*vblank)(), uint32_t video_attributes,
                                      void (*update)(osd_bitmap *, int32_t))
{
    return BoardSpec{
        .cpu = {
            {.cpu_type = CPU_M68000, .cpu_clock = 12000000,
             .memory_read = neogeo_readmem, .memory_write = neogeo_writemem,
             .port_read = nullptr, .port_write = nullptr,
             .vblank_interrupt = vblank, .vblank_interrupts_per_frame = 262,
             .timed_interrupt = nullptr, .timed_interrupts_per_second = 0, .reset_param = nullptr},
            {.cpu_type = CPU_Z80 | CPU_AUDIO_CPU | CPU_16BIT_PORT, .cpu_clock = 6000000,
             .memory_read = neo_sound_readmem, .memory_write = neo_sound_writemem,
             .port_read = neo_sound_readport, .port_write = neo_sound_writeport,
             .vblank_interrupt = ignore_interrupt, .vblank_interrupts_per_frame = 1,
             .timed_interrupt = nullptr, .timed_interrupts_per_second = 0, .reset_param = nullptr},
        },
        .frames_per_second = 60.0f,
        .vblank_duration = 0,
        .cpu_slices_per_frame = 1,
        .init_machine = neogeo_init_machine,
        .screen_width = 320,
        .screen_height = 256,
        .default_visible_area = {8, 311, 16, 239},
        .gfxdecodeinfo = neogeo_gfxdecodeinfo,
        .total_colors = 4096,
        .color_table_len = 0,
        .vh_init_palette = nullptr,
        .video_attributes = video_attributes,
        .vh_eof_callback = nullptr,
        .vh_start = neogeo_vh_start,
        .vh_stop = neogeo_vh_stop,
        .vh_update = update,
        .sound_attributes = SOUND_SUPPORTS_STEREO,
        .sound = {{SOUND_YM2610, &neogeo_ym2610_interface}},
        .nvram_handler = neogeo_nvram_handler,
    };
}

}  // namespace

const BoardSpec machine_driver_neogeo = neogeo_board_spec(neogeo_interrupt, 0, neogeo_vh_update);
const BoardSpec machine_driver_raster =
    neogeo_board_spec(neogeo_raster_interrupt, VIDEO_RGB_DIRECT, neogeo_vh_update_raster);
const BoardSpec machine_driver_raster_busy =
    neogeo_board_spec(neogeo_raster_interrupt_busy, VIDEO_RGB_DIRECT, neogeo_vh_update_raster);

// ---- input ports -----------------------------------------------------------------------------
#define NEOGEO_PORTS_START(name) constexpr InputPortRow input_ports_##name[] = {

// The caller opens the port first, as the macro holds no PORT_START. The bits are active low, so
// an idle player reads 0xff, and right with button 1 reads 0xff - 0x08 - 0x10 = 0xe7. The
// controller handlers move this byte to the high half of the word, giving 0xe700 for player 2.
#define NEOGEO_PLAYER(player) \
    PORT_BIT( 0x01, IP_ACTIVE_LOW, IPT_JOYSTICK_UP | (player) ) \
    PORT_BIT( 0x02, IP_ACTIVE_LOW, IPT_JOYSTICK_DOWN | (player) ) \
    PORT_BIT( 0x04, IP_ACTIVE_LOW, IPT_JOYSTICK_LEFT | (player) ) \
    PORT_BIT( 0x08, IP_ACTIVE_LOW, IPT_JOYSTICK_RIGHT | (player) ) \
    PORT_BIT( 0x10, IP_ACTIVE_LOW, IPT_BUTTON1 | (player) ) \
    PORT_BIT( 0x20, IP_ACTIVE_LOW, IPT_BUTTON2 | (player) ) \
    PORT_BIT( 0x40, IP_ACTIVE_LOW, IPT_BUTTON3 | (player) ) \
    PORT_BIT( 0x80, IP_ACTIVE_LOW, IPT_BUTTON4 | (player) )

// Bits 4-6 must idle at 1, because neo_controller3_16_r shows a memory card by forcing them low
// after shifting the port into the high byte. With nothing pressed the 68000 reads 0xff00 without
// a card and 0x8f00 with one. The start and select bits lie in the part of the mask that is kept,
// so they work either way.
#define NEOGEO_PORT_2 \
    PORT_START  /* port 2: 0x380000 */ \
    PORT_BIT( 0x01, IP_ACTIVE_LOW, IPT_START1 ) \
    PORT_BITX( 0x02, IP_ACTIVE_LOW, IPT_UNUSED, "SELECT 1", KEYCODE_6, IP_JOY_NONE ) \
    PORT_BIT( 0x04, IP_ACTIVE_LOW, IPT_START2 ) \
    PORT_BITX( 0x08, IP_ACTIVE_LOW, IPT_UNUSED, "SELECT 2", KEYCODE_7, IP_JOY_NONE ) \
    PORT_BIT( 0x10, IP_ACTIVE_LOW, IPT_UNKNOWN ) \
    PORT_BIT( 0x20, IP_ACTIVE_LOW, IPT_UNKNOWN ) \
    PORT_BIT( 0x40, IP_ACTIVE_LOW, IPT_UNKNOWN ) \
    PORT_BIT( 0x80, IP_ACTIVE_LOW, IPT_UNKNOWN )

// The defaults add up to 0xff, with each switch in its off or higher position, and Freeze alone
// turned on gives 0x7f. The COMM field spans three bits: bit 3 set together with bits 4 and 5
// means off, and with bit 3 clear the number is 4 minus the value of bits 4-5. So 0x20 holds 2
// there and selects "2", while 0x30 holds 3 and selects "1". The values 0x08, 0x18 and 0x28 have
// no setting.
#define NEOGEO_PORT_3 \
    PORT_START  /* port 3: DIP switches, low byte of 0x300000 */ \
    PORT_DIPNAME( 0x01, 0x01, "Test Switch" ) \
    PORT_DIPSETTING(    0x01, DEF_STR(Off) ) \
    PORT_DIPSETTING(    0x00, DEF_STR(On) ) \
    PORT_DIPNAME( 0x02, 0x02, "Coin Chutes?" ) \
    PORT_DIPSETTING(    0x00, "1?" ) \
    PORT_DIPSETTING(    0x02, "2?" ) \
    PORT_DIPNAME( 0x04, 0x04, "Autofire (in some games)" ) \
    PORT_DIPSETTING(    0x04, DEF_STR(Off) ) \
    PORT_DIPSETTING(    0x00, DEF_STR(On) ) \
    PORT_DIPNAME( 0x38, 0x38, "COMM Setting" ) \
    PORT_DIPSETTING(    0x38, DEF_STR(Off) ) \
    PORT_DIPSETTING(    0x30, "1" ) \
    PORT_DIPSETTING(    0x20, "2" ) \
    PORT_DIPSETTING(    0x10, "3" ) \
    PORT_DIPSETTING(    0x00, "4" ) \
    PORT_DIPNAME( 0x40, 0x40, DEF_STR(Free_Play) ) \
    PORT_DIPSETTING(    0x40, DEF_STR(Off) ) \
    PORT_DIPSETTING(    0x00, DEF_STR(On) ) \
    PORT_DIPNAME( 0x80, 0x80, "Freeze" ) \
    PORT_DIPSETTING(    0x80, DEF_STR(Off) ) \
    PORT_DIPSETTING(    0x00, DEF_STR(On) )

// Leave bits 6 and 7 out of this port: neo_timer_16_r combines the calendar's lines with them by
// XOR, so an input idling at 1 there would invert what the game reads. Bit 5 is left to the list
// that uses the macro, which can add it straight afterwards while port 4 is still open.
#define NEOGEO_PORT_4 \
    PORT_START  /* port 4: 0x320000 low byte; bits 6 and 7 carry the calendar */ \
    PORT_BIT( 0x01, IP_ACTIVE_LOW, IPT_COIN1 ) \
    PORT_BIT( 0x02, IP_ACTIVE_LOW, IPT_COIN2 ) \
    PORT_BIT( 0x04, IP_ACTIVE_LOW, IPT_SERVICE1 )

// Goes inside a port the list has already opened, so that a list can put further switches in the
// same port. The value 3 has no setting. With the default of 2, the neogeo list's Machine Mode
// default of 4 brings port 5 to 0x06.
#define NEOGEO_TERRITORY \
    PORT_DIPNAME( 0x03, 0x02, "Territory" ) \
    PORT_DIPSETTING(    0x00, "Japan" ) \
    PORT_DIPSETTING(    0x01, "USA" ) \
    PORT_DIPSETTING(    0x02, "Europe" )

// The idle value is 0xc0, as the low six bits are active high and rest at 0; holding F2 gives
// 0x40. neo_controller4_16_r returns the port unshifted, so the key appears in the low byte of the
// word. This key is separate from the DIP switch of the same name in port 3.
#define NEOGEO_PORT_6 \
    PORT_START  /* port 6: 0x300080 */ \
    PORT_BIT( 0x3f, IP_ACTIVE_HIGH, IPT_UNUSED ) \
    PORT_BIT( 0x40, IP_ACTIVE_LOW, IPT_UNKNOWN ) \
    PORT_BITX( 0x80, IP_ACTIVE_LOW, IPT_UNUSED, "Test Switch", KEYCODE_F2, IP_JOY_NONE )

// Ports are numbered by their PORT_START order, and the handlers read them by fixed number, so a
// port added or dropped in the middle would shift all those after it. The empty port 7 is kept for
// this reason: neo_controller1_16_r reads it instead of port 0 when the BIOS variant and the
// controller select are both 1.
NEOGEO_PORTS_START( neogeo )
    PORT_START  // port 0: player 1, high byte of 0x300000
    NEOGEO_PLAYER(IPF_PLAYER1)
    PORT_START  // port 1: player 2, 0x340000
    NEOGEO_PLAYER(IPF_PLAYER2)
    NEOGEO_PORT_2
    NEOGEO_PORT_3
    NEOGEO_PORT_4
    PORT_BIT( 0x20, IP_ACTIVE_LOW, IPT_UNKNOWN )
    PORT_START  // port 5: read by the machine reset only
    NEOGEO_TERRITORY
    PORT_DIPNAME( 0x04, 0x04, "Machine Mode" )
    PORT_DIPSETTING(    0x00, "Home" )
    PORT_DIPSETTING(    0x04, "Arcade" )
    NEOGEO_PORT_6
    PORT_START  // port 7: only through the controller select; unused here
INPUT_PORTS_END

NEOGEO_PORTS_START( irrmaze )
    PORT_START  // port 0: trackball X
    PORT_ANALOG( 0xff, 0x7f, IPT_TRACKBALL_X | IPF_REVERSE, 10, 20, 0, 0 )
    PORT_START  // port 1: the buttons in bits 4-7; bits 0-3 have no input
    PORT_BIT( 0x10, IP_ACTIVE_LOW, IPT_BUTTON1 )
    PORT_BIT( 0x20, IP_ACTIVE_LOW, IPT_BUTTON2 )
    PORT_BIT( 0x40, IP_ACTIVE_LOW, IPT_BUTTON1 | IPF_PLAYER2 )
    PORT_BIT( 0x80, IP_ACTIVE_LOW, IPT_BUTTON2 | IPF_PLAYER2 )
    NEOGEO_PORT_2
    NEOGEO_PORT_3
    NEOGEO_PORT_4  // without bit 5
    PORT_START  // port 5: territory only, so the machine mode reads home
    NEOGEO_TERRITORY
    NEOGEO_PORT_6
    PORT_START  // port 7: trackball Y
    PORT_ANALOG( 0xff, 0x7f, IPT_TRACKBALL_Y | IPF_REVERSE, 10, 20, 0, 0 )
INPUT_PORTS_END

// ---- ROM lists and game records ------------------------------------------------------------------
namespace {

// The board's own files of every list.
#define NEOGEO_BIOS \
    ROM_REGION( 0x20000, REGION_USER1, ROMREGION_16BIT | ROMREGION_BE ) \
    ROM_LOAD16_WORD_SWAP( "neo-geo.rom", 0x00000, 0x20000, 0 )

// The sound BIOS and the board's fix layer carry the CRCs the games' lists
// give them; the BIOS itself is one of several variants.
ROM_START( neogeo )
    NEOGEO_BIOS
    ROM_REGION( 0x40000, REGION_CPU2, 0 )
    ROM_LOAD( "ng-sm1.rom", 0x00000, 0x20000, 0x97cf998b )
    ROM_REGION( 0x40000, REGION_GFX1, 0 )
    ROM_LOAD( "ng-sfix.rom", 0x20000, 0x20000, 0x354029fc )
ROM_END

ROM_START( nam1975 )
    ROM_REGION( 0x100000, REGION_CPU1, 0 )
    ROM_LOAD16_WORD_SWAP( "nam_p1.rom", 0x000000, 0x080000, 0 )
    ROM_REGION( 0x40000, REGION_GFX1, 0 )
    ROM_LOAD( "nam_s1.rom", 0x00000, 0x10000, 0 )
    ROM_LOAD( "ng-sfix.rom", 0x20000, 0x20000, 0 )
    NEOGEO_BIOS
    ROM_REGION( 0x40000, REGION_CPU2, 0 )
    ROM_LOAD( "ng-sm1.rom", 0x00000, 0x20000, 0 )
    ROM_LOAD( "nam_m1.rom", 0x00000, 0x10000, 0 )
    ROM_REGION( 0x80000, REGION_SOUND1, ROMREGION_SOUNDONLY )
    ROM_LOAD( "nam_v11.rom", 0x000000, 0x080000, 0 )
    ROM_REGION( 0x180000, REGION_SOUND2, ROMREGION_SOUNDONLY )
    ROM_LOAD( "nam_v21.rom", 0x000000, 0x080000, 0 )
    ROM_LOAD( "nam_v22.rom", 0x080000, 0x080000, 0 )
    ROM_LOAD( "nam_v23.rom", 0x100000, 0x080000, 0 )
    ROM_REGION( 0x300000, REGION_GFX2, 0 )
    ROM_LOAD16_BYTE( "nam_c1.rom", 0x000000, 0x80000, 0 )
    ROM_LOAD16_BYTE( "nam_c2.rom", 0x000001, 0x80000, 0 )
    ROM_LOAD16_BYTE( "nam_c3.rom", 0x100000, 0x80000, 0 )
    ROM_LOAD16_BYTE( "nam_c4.rom", 0x100001, 0x80000, 0 )
    ROM_LOAD16_BYTE( "nam_c5.rom", 0x200000, 0x80000, 0 )
    ROM_LOAD16_BYTE( "nam_c6.rom", 0x200001, 0x80000, 0 )
ROM_END

}  // namespace

// The parent record for games on this board, holding the BIOS, sound BIOS and board fix layer but
// no REGION_CPU1 program. It is kept out of the game list by its flag, and its own clone_of names
// the empty driver, so the chain of parents stops here.
const GameDriver driver_neogeo = {
    .source_file = "src/drivers/neogeo", .clone_of = &empty_driver, .name = "neogeo", .description = "Neo-Geo",
    .year = "1990", .manufacturer = "SNK", .drv = &machine_driver_neogeo, .input_ports = input_ports_neogeo,
    .driver_init = init_neogeo, .rom = rom_neogeo, .flags = ROT0 | GAMEFLAG_NOT_LISTED,
};

// In its ROM list nam_m1.rom must follow ng-sm1.rom, since it overwrites the first 0x10000 bytes
// and leaves the rest of the sound BIOS behind it. The program region is one megabyte, so there is
// no second bank and neo_bankswitch_16_w logs the request and returns. The six sprite ROMs load as
// even and odd byte pairs, 0x100000 bytes a pair, which fills the 0x300000 region with 24576 tiles
// of 128 bytes.
const GameDriver driver_nam1975 = {
    .source_file = "src/drivers/neogeo", .clone_of = &driver_neogeo, .name = "nam1975", .description = "NAM-1975",
    .year = "1990", .manufacturer = "SNK", .drv = &machine_driver_neogeo, .input_ports = input_ports_neogeo,
    .driver_init = init_neogeo, .rom = rom_nam1975, .flags = ROT0,
};
