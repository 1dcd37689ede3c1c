// Game, board and machine records: the constant description of every game and
// the one running-machine record `Machine` that holds what is built from it.
#pragma once
#include <cstdint>

#include "core/boardsound.h"
#include "core/memory/memregion.h"
#include "core/rectangle.h"
#include "osd/pen.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "KIZO keeps emulated memory in little-endian host order");

struct MemReadRow;
struct MemWriteRow;
struct PortReadRow;
struct PortWriteRow;
struct RomModule;
struct InputPortRow;
struct InputPort;
struct GfxSetDecode;
struct GfxSet;
struct osd_bitmap;
struct FakeFileHandle;

inline constexpr int MAX_CPU = 8;
inline constexpr int MAX_GFX_ELEMENTS = 32;

// ---- GameDriver.flags ------------------------------------------------------
inline constexpr uint32_t ORIENTATION_MASK = 0x0007;
inline constexpr uint32_t ROT0   = 0;
inline constexpr uint32_t ROT90  = 5;  // swap xy, flip x
inline constexpr uint32_t ROT180 = 3;  // flip x, flip y
inline constexpr uint32_t ROT270 = 6;  // swap xy, flip y
static_assert(ROT90 == uint32_t(ORIENTATION_SWAP_XY | ORIENTATION_FLIP_X) &&
              ROT180 == uint32_t(ORIENTATION_FLIP_X | ORIENTATION_FLIP_Y) &&
              ROT270 == uint32_t(ORIENTATION_SWAP_XY | ORIENTATION_FLIP_Y) && (ROT270 & ORIENTATION_MASK) == ROT270,
              "the rotations are built from the orientation flags");

inline constexpr uint32_t GAMEFLAG_NOT_WORKING        = 0x0008;
inline constexpr uint32_t GAMEFLAG_UNEMULATED_PROTECTION = 0x0010;
inline constexpr uint32_t GAMEFLAG_WRONG_COLORS       = 0x0020;
inline constexpr uint32_t GAMEFLAG_IMPERFECT_COLORS   = 0x0040;
inline constexpr uint32_t GAMEFLAG_IMPERFECT_GRAPHICS = 0x0080;
inline constexpr uint32_t GAMEFLAG_NO_COCKTAIL        = 0x0100;
inline constexpr uint32_t GAMEFLAG_NO_SOUND           = 0x0200;
inline constexpr uint32_t GAMEFLAG_IMPERFECT_SOUND    = 0x0400;
inline constexpr uint32_t GAMEFLAG_NOT_LISTED         = 0x4000;

// ---- BoardSpec.video_attributes -----------------------------------------------
inline constexpr uint32_t VIDEO_TYPE_VECTOR            = 0x0001;
inline constexpr uint32_t VIDEO_SUPPORTS_DIRTY         = 0x0002;
inline constexpr uint32_t VIDEO_NEEDS_6BITS_PER_GUN    = 0x0008;
inline constexpr uint32_t VIDEO_UPDATE_AFTER_VBLANK    = 0x0010;
inline constexpr uint32_t VIDEO_PIXEL_ASPECT_RATIO_1_2 = 0x0020;
inline constexpr uint32_t VIDEO_PIXEL_ASPECT_RATIO_2_1 = 0x0040;
inline constexpr uint32_t VIDEO_BUFFERS_SPRITERAM      = 0x0100;
inline constexpr uint32_t VIDEO_RGB_DIRECT             = 0x0200;
inline constexpr uint32_t VIDEO_HAS_SHADOWS            = 0x0400;
inline constexpr uint32_t VIDEO_HAS_HIGHLIGHTS         = 0x0800;

// ---- BoardSpec.sound_attributes -------------------------------------------------
inline constexpr uint32_t SOUND_SUPPORTS_STEREO = 0x0001;

// ---- BoardCpu.cpu_type flag bits ------------------------------------------------
inline constexpr uint32_t CPU_FLAGS_MASK  = 0xff00;
inline constexpr uint32_t CPU_AUDIO_CPU   = 0x8000;  // kept suspended while sound is off
inline constexpr uint32_t CPU_16BIT_PORT  = 0x4000;  // a Z80 that keeps 16-bit port addresses

// What an interrupt generator returns besides a line value.
inline constexpr int NO_INTERRUPT = 126;
inline constexpr int LINE_NMI     = 127;

// Rates of BoardCpu.timed_interrupts_per_second: below this a frequency in Hz,
// from it on a period in nanoseconds.
inline constexpr int TIMED_INTERRUPT_PERIOD_NS = 50000;

struct BoardCpu {
    uint32_t cpu_type;                 // bits 0-7 type, bits 8-15 CPU_* flags
    int32_t cpu_clock;                 // Hz
    const MemReadRow *memory_read;     // program-space read map
    const MemWriteRow *memory_write;   // program-space write map
    const PortReadRow *port_read;      // may be null
    const PortWriteRow *port_write;    // may be null
    int (*vblank_interrupt)();         // may be null
    int32_t vblank_interrupts_per_frame;
    int (*timed_interrupt)();          // may be null
    int32_t timed_interrupts_per_second;
    const void *reset_param;           // Z80 daisy chain, CPS2 memory functions, else null
};

// The CPU type of an entry without its flag bits.
constexpr uint32_t boardcpu_type(const BoardCpu &c) { return c.cpu_type & ~CPU_FLAGS_MASK; }

struct BoardSpec {
    BoardCpu cpu[MAX_CPU];             // ends at the first entry of type 0
    float frames_per_second;
    int32_t vblank_duration;           // microseconds; 0: the vblank ends at once
    int32_t cpu_slices_per_frame;      // below 1 counts as 1
    void (*init_machine)();
    int32_t screen_width;
    int32_t screen_height;
    rectangle default_visible_area;
    const GfxSetDecode *gfxdecodeinfo; // ends at a row whose region is -1; may be null
    uint32_t total_colors;
    uint32_t color_table_len;
    void (*vh_init_palette)(uint8_t *palette, uint16_t *colortable, const uint8_t *color_prom);
    uint32_t video_attributes;
    void (*vh_eof_callback)();
    int32_t (*vh_start)();
    void (*vh_stop)();
    void (*vh_update)(osd_bitmap *bitmap, int32_t full_refresh);
    uint32_t sound_attributes;
    BoardSound sound[MAX_SOUND];       // ends at SOUND_NONE
    void (*nvram_handler)(FakeFileHandle *file, int32_t read_or_write);
};

// Number of processors of a board: the dense prefix of entries with a type.
int boardspec_cpu_count(const BoardSpec &drv);

struct GameDriver {
    const char *source_file;
    const GameDriver *clone_of;        // parent; empty_driver for a parent set
    const char *name;                  // short name, up to 8 characters
    const char *description;
    const char *year;
    const char *manufacturer;
    const BoardSpec *drv;
    const InputPortRow *input_ports;   // may be null
    void (*driver_init)();             // may be null
    const RomModule *rom;              // may be null
    uint32_t flags;                    // bits 0-2 orientation, then GAMEFLAG_*
};

struct MachineState {
    MemoryRegion memory_region[MAX_MEMORY_REGIONS];
    GfxSet *gfx[MAX_GFX_ELEMENTS];
    osd_bitmap *scrbitmap;
    rectangle visible_area;
    pen_t *pens;
    uint16_t *game_colortable;
    pen_t *remapped_colortable;
    const GameDriver *gamedrv;
    const BoardSpec *drv;
    int32_t color_depth;
    int32_t sample_rate;
    void *samples;
    InputPort *input_ports;
    InputPort *input_ports_default;
    int32_t orientation;
    GfxSet *uifont;
    int32_t uifontwidth;
    int32_t uifontheight;
    int32_t uixmin;
    int32_t uiymin;
    int32_t uiwidth;
    int32_t uiheight;
    int32_t ui_orientation;
    rectangle absolute_visible_area;
    osd_bitmap *debug_bitmap;
    pen_t debug_pens[16];
    pen_t debug_remapped_colortable[2 * 256];
    GfxSet *debugger_font;
};

// The one running-machine record; points at static storage from program start.
extern MachineState *Machine;

// The root of every parent chain.
extern const GameDriver empty_driver;

// The game list, ended by a null pointer. Defined once by each program's own
// list (the boards' list in the program, a test's games in a test) and never
// by the core, which runs the list its program registers (run_game_list).
extern const GameDriver *const drivers[];
// Every record of the program, listed or not (some are reachable only as
// another's clone-of), ended by a null pointer; defined by the program's list
// beside `drivers` and handed on by its composition root.
extern const GameDriver *const game_records[];

// True when the record is a runnable, listed game (not empty_driver or a BIOS record).
inline bool gamedrv_is_listed(const GameDriver *g) { return g && !(g->flags & GAMEFLAG_NOT_LISTED); }
