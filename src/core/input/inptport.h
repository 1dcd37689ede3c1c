// Input ports: the boards' constant port rows, their expansion into run-time
// records with a sequence per row, the per-frame rebuild of every port value
// (impulse, toggle, joystick rules, coin lockout, vblank bit, CPU reset), the
// read handlers the memory maps name, input recording and playback, and the
// analog inputs (paddles, dials, trackballs, sticks, pedals).
#pragma once
#include <cstdint>

#include "core/input/input.h"
#include "core/input/inputtypes.h"
#include "core/memory/memory.h"

struct FakeFileHandle;

inline constexpr int MAX_INPUT_PORTS = 20;
inline constexpr int MAX_INPUT_ROWS = 1024;  // rows of all ports with per-row state

// ---- the type word of a row --------------------------------------------------------
// Bits 0-7 the kind (IPT_*), bits 8-15 the impulse length, bits 16-17 the player.
inline constexpr uint32_t IPF_PLAYERMASK = 0x00030000;
inline constexpr uint32_t IPF_PLAYER1    = 0x00000000;
inline constexpr uint32_t IPF_PLAYER2    = 0x00010000;
inline constexpr uint32_t IPF_PLAYER3    = 0x00020000;
inline constexpr uint32_t IPF_PLAYER4    = 0x00030000;
inline constexpr uint32_t IPF_4WAY       = 0x00080000;  // joystick restricted to four directions
inline constexpr uint32_t IPF_IMPULSE    = 0x00100000;  // a press gives a pulse of bits 8-15 frames
inline constexpr uint32_t IPF_TOGGLE     = 0x00200000;  // each press flips the bits and the default
inline constexpr uint32_t IPF_REVERSE    = 0x00400000;  // analog direction reversed
inline constexpr uint32_t IPF_CENTER     = 0x00800000;  // analog input returns to its centre
inline constexpr uint32_t IPF_RESETCPU   = 0x02000000;  // a press pulses the reset line of CPU 0
inline constexpr uint32_t IPF_CHEAT      = 0x40000000;  // active only with the "cheat" option
inline constexpr uint32_t IPF_UNUSED     = 0x80000000;  // never pressed

// The kind and player bits: the key of the default table.
inline constexpr uint32_t IPT_TYPE_KEY_MASK = 0x000300ff;

constexpr uint32_t IP_GET_KIND(uint32_t type) { return type & 0xff; }
constexpr int IP_GET_PLAYER(uint32_t type) { return int((type >> 16) & 3); }
constexpr int IP_GET_IMPULSE(uint32_t type) { return int((type >> 8) & 0xff); }
// Of an analog row's range row.
constexpr int IP_GET_SENSITIVITY(uint32_t type) { return int((type >> 8) & 0xff); }
constexpr int IP_GET_DELTA(uint32_t type) { return int((type >> 16) & 0xff); }
constexpr bool ipt_is_analog(uint32_t type) { return IP_GET_KIND(type) >= IPT_PADDLE && IP_GET_KIND(type) <= IPT_PEDAL; }

// ---- rows -------------------------------------------------------------------------

// The name field holds a label, null for rows without one, or IP_NAME_DEFAULT:
// the name of the row's type in the default table. The marker is a pointer of
// its own, so board lists stay constant tables.
inline constexpr char ip_name_default_marker[] = "";
inline constexpr const char *IP_NAME_DEFAULT = ip_name_default_marker;

// A board's port row. Besides the plain rows, a row of kind IPT_EXTENSION
// follows an analog row as its range row (mask minimum, default_value
// maximum, type bits 8-15 sensitivity and 16-23 delta), and a row whose whole
// type is IPT_EXTENSION right after a row is a code row (mask the keyboard
// code, default_value the joystick code of that row's sequence).
struct InputPortRow {
    uint16_t mask;
    uint16_t default_value;
    uint32_t type;
    const char *name;
};

// The run-time record of a row, with the sequence that drives it: its own,
// or CODE_DEFAULT first (the type's default), or CODE_PREVIOUS first (the
// sequence of the record before).
struct InputPort {
    uint16_t mask;
    uint16_t default_value;
    uint32_t type;
    const char *name;
    InputSeq seq;
};

// ---- the DIP-switch labels ----------------------------------------------------------
enum {
    STR_Off, STR_On, STR_No, STR_Yes, STR_Lives, STR_Bonus_Life, STR_Difficulty,
    STR_Demo_Sounds, STR_Coinage, STR_Coin_A, STR_Coin_B,
    STR_9C_1C, STR_8C_1C, STR_7C_1C, STR_6C_1C, STR_5C_1C, STR_4C_1C, STR_3C_1C,
    STR_8C_3C, STR_4C_2C, STR_2C_1C, STR_5C_3C, STR_3C_2C, STR_4C_3C, STR_4C_4C,
    STR_3C_3C, STR_2C_2C, STR_1C_1C, STR_4C_5C, STR_3C_4C, STR_2C_3C, STR_4C_7C,
    STR_2C_4C, STR_1C_2C, STR_2C_5C, STR_2C_6C, STR_1C_3C, STR_2C_7C, STR_2C_8C,
    STR_1C_4C, STR_1C_5C, STR_1C_6C, STR_1C_7C, STR_1C_8C, STR_1C_9C, STR_Free_Play,
    STR_Cabinet, STR_Upright, STR_Cocktail, STR_Flip_Screen, STR_Service_Mode,
    STR_Unused, STR_Unknown,
    STR_TOTAL
};

inline constexpr char ipdn_defaultstrings[STR_TOTAL][20] = {
    "Off", "On", "No", "Yes", "Lives", "Bonus Life", "Difficulty", "Demo Sounds",
    "Coinage", "Coin A", "Coin B", "9 Coins/1 Credit", "8 Coins/1 Credit",
    "7 Coins/1 Credit", "6 Coins/1 Credit", "5 Coins/1 Credit", "4 Coins/1 Credit",
    "3 Coins/1 Credit", "8 Coins/3 Credits", "4 Coins/2 Credits", "2 Coins/1 Credit",
    "5 Coins/3 Credits", "3 Coins/2 Credits", "4 Coins/3 Credits", "4 Coins/4 Credits",
    "3 Coins/3 Credits", "2 Coins/2 Credits", "1 Coin/1 Credit", "4 Coins/5 Credits",
    "3 Coins/4 Credits", "2 Coins/3 Credits", "4 Coins/7 Credits", "2 Coins/4 Credits",
    "1 Coin/2 Credits", "2 Coins/5 Credits", "2 Coins/6 Credits", "1 Coin/3 Credits",
    "2 Coins/7 Credits", "2 Coins/8 Credits", "1 Coin/4 Credits", "1 Coin/5 Credits",
    "1 Coin/6 Credits", "1 Coin/7 Credits", "1 Coin/8 Credits", "1 Coin/9 Credits",
    "Free Play", "Cabinet", "Upright", "Cocktail", "Flip Screen", "Service Mode",
    "Unused", "Unknown",
};
static_assert(STR_TOTAL == 53);

#define DEF_STR(label) (ipdn_defaultstrings[STR_##label])

// ---- the row macros of the boards' lists ------------------------------------------------
inline constexpr uint16_t IP_ACTIVE_HIGH = 0x0000;
inline constexpr uint16_t IP_ACTIVE_LOW  = 0xffff;

// Codes of a code row.
inline constexpr uint16_t IP_KEY_DEFAULT  = CODE_DEFAULT;
inline constexpr uint16_t IP_JOY_DEFAULT  = CODE_DEFAULT;
inline constexpr uint16_t IP_KEY_NONE     = CODE_NONE;
inline constexpr uint16_t IP_JOY_NONE     = CODE_NONE;
inline constexpr uint16_t IP_KEY_PREVIOUS = CODE_PREVIOUS;
inline constexpr uint16_t IP_JOY_PREVIOUS = CODE_PREVIOUS;

#define INPUT_PORTS_START(name) static constexpr InputPortRow input_ports_##name[] = {
#define INPUT_PORTS_END { 0, 0, IPT_END, nullptr } };

#define PORT_START { 0, 0, IPT_PORT, nullptr },
#define PORT_BIT(mask, default, type) \
    { uint16_t(mask), uint16_t(default), uint32_t(type), IP_NAME_DEFAULT },
#define PORT_BIT_IMPULSE(mask, default, type, duration) \
    { uint16_t(mask), uint16_t(default), uint32_t(type) | IPF_IMPULSE | ((uint32_t(duration) & 0xff) << 8), IP_NAME_DEFAULT },
#define PORT_CODE(key, joy) { uint16_t(key), uint16_t(joy), IPT_EXTENSION, nullptr },
#define PORT_BITX(mask, default, type, name, key, joy) \
    { uint16_t(mask), uint16_t(default), uint32_t(type), name }, PORT_CODE(key, joy)
#define PORT_DIPNAME(mask, default, name) \
    { uint16_t(mask), uint16_t(default), IPT_DIPSWITCH_NAME, name },
#define PORT_DIPSETTING(default, name) { 0, uint16_t(default), IPT_DIPSWITCH_SETTING, name },
#define PORT_ANALOG(mask, default, type, sensitivity, delta, min, max) \
    { uint16_t(mask), uint16_t(default), uint32_t(type), IP_NAME_DEFAULT }, \
    { uint16_t(min), uint16_t(max), IPT_EXTENSION | ((uint32_t(sensitivity) & 0xff) << 8) | ((uint32_t(delta) & 0xff) << 16), IP_NAME_DEFAULT },
#define PORT_ANALOGX(mask, default, type, sensitivity, delta, min, max, keydec, keyinc, joydec, joyinc) \
    PORT_ANALOG(mask, default, type, sensitivity, delta, min, max) \
    PORT_CODE(keydec, joydec) PORT_CODE(keyinc, joyinc)
// The "Service Mode" switch that F2 toggles.
#define PORT_SERVICE(mask, default) \
    PORT_BITX(mask, (mask) & (default), IPT_DIPSWITCH_NAME | IPF_TOGGLE, DEF_STR(Service_Mode), KEYCODE_F2, IP_JOY_NONE) \
    PORT_DIPSETTING((mask) & (default), DEF_STR(Off)) \
    PORT_DIPSETTING((mask) & ~(default), DEF_STR(On))

// ---- the default table -------------------------------------------------------------------

// The default name and sequence of an input type (kind with player bits). An
// analog type's row is followed by the row of kind + IPT_EXTENSION that serves
// its range row (the increment direction).
struct InputPortDefault {
    uint32_t type;
    const char *name;
    InputSeq seq;
};

inline constexpr int INPUTPORT_DEFAULT_ROWS = 175;  // before the end row
extern InputPortDefault (&inputport_defaults)[INPUTPORT_DEFAULT_ROWS + 1];
// The built-in table, for code that restores the live one.
extern const InputPortDefault (&inputport_defaults_builtin)[INPUTPORT_DEFAULT_ROWS + 1];

// ---- expansion and lookups ---------------------------------------------------------------
InputPort *input_port_allocate(const InputPortRow *list);
void input_port_free(InputPort *ports);
InputSeq *input_port_seq(InputPort *row);
const char *input_port_name(const InputPort *row);
InputSeq *input_port_type_seq(int type);

// ---- user-interface inputs (the default sequence of an input type) -----------------
int input_ui_pressed(int type);
int input_ui_pressed_repeat(int type, int speed);

// ---- per frame -------------------------------------------------------------------------
void inputports_update_frame();
void inputport_vblank_end();
// Puts the two per-frame steps into the scheduler's services.
void inputport_connect();

// ---- reads -----------------------------------------------------------------------------
uint16_t readinputport(int port);

data8_t input_port_0_r(offs_t offset);
data8_t input_port_1_r(offs_t offset);
data8_t input_port_2_r(offs_t offset);
data8_t input_port_3_r(offs_t offset);
data8_t input_port_4_r(offs_t offset);
data8_t input_port_5_r(offs_t offset);
data8_t input_port_6_r(offs_t offset);
data8_t input_port_7_r(offs_t offset);
data8_t input_port_8_r(offs_t offset);
data8_t input_port_9_r(offs_t offset);
data8_t input_port_10_r(offs_t offset);
data8_t input_port_11_r(offs_t offset);
data8_t input_port_12_r(offs_t offset);
data8_t input_port_13_r(offs_t offset);
data8_t input_port_14_r(offs_t offset);
data8_t input_port_15_r(offs_t offset);
data8_t input_port_16_r(offs_t offset);
data8_t input_port_17_r(offs_t offset);
data8_t input_port_18_r(offs_t offset);
data8_t input_port_19_r(offs_t offset);

data16_t input_port_0_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_1_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_2_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_3_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_4_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_5_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_6_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_7_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_8_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_9_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_10_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_11_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_12_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_13_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_14_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_15_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_16_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_17_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_18_word_r(offs_t offset, data16_t mem_mask);
data16_t input_port_19_word_r(offs_t offset, data16_t mem_mask);

// ---- module state ------------------------------------------------------------------------
extern uint16_t input_port_value[MAX_INPUT_PORTS];
extern uint16_t input_vblank[MAX_INPUT_PORTS];
extern InputPort *input_analog[MAX_INPUT_PORTS];
extern int32_t input_analog_current[MAX_INPUT_PORTS];
extern int32_t input_analog_previous[MAX_INPUT_PORTS];
extern int32_t input_analog_init[MAX_INPUT_PORTS];

// Clears every per-row, joystick and analog state (a new run).
void inputport_reset_state();

// The sensitivity of an analog record in percent, from its range row (the
// record after it); at least 1, since positions are divided by it.
int analog_sensitivity(const InputPort *analog);

// Coin slots whose coin input the update ignores (coin_locked_out, kept
// with the coin counters in core/common.h); board code sets them through the
// coin lockouts.

// ---- recording and playback (inptrecord.cpp) ---------------------------------------------
// The open input logs of the run, copied from the options by the machine's
// start; null when none.
extern FakeFileHandle *record_file;
extern FakeFileHandle *playback_file;

// Begins a recording: f, which the console names by name, takes the header.
// The first write that fails (here, in a frame or at the close) is told once
// on the console ("The recording %s could not be written: %s"); the recording
// stops there and the file is cut back to the end of its last whole frame.
void inputport_record_start(FakeFileHandle *f, const char *name, const void *header, int length);
// Writes out what the recording holds and closes it (a failure as above).
void inputport_record_close(FakeFileHandle *f);
// Per frame, after the live values: the played-back values replace them (and
// drive the reset rows), then the values are recorded.
void inputport_playback_frame();
void inputport_record_frame();
// The reset rows acting on played-back values (inptport.cpp).
void inputport_playback_resets();
// One analog read: a played-back value replaces the port's, then it is recorded.
void inputport_log_analog(int port);

// ---- analog inputs (inptanalog.cpp) -------------------------------------------------------
void update_analog_port(int port);
// Reads the devices and moves every port's analog input (end of vblank).
void inputport_update_analog();
// Brings an analog port's value to the current moment of the frame.
void inputport_interpolate_analog(int port);
// Forgets the trackball and joystick readings (a new run).
void inputport_reset_analog_devices();
