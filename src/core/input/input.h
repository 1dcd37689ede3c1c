// Input codes and sequences: every key and joystick input is an InputCode,
// every game input and user-interface function is bound to an InputSeq of
// codes with "not" and "or" markers. The platform layer supplies the key and
// joystick lists and answers whether an OS input is down.
#pragma once
#include <cstdint>

#include "osd/osdepend.h"  // CODE_OTHER, the key and joystick lists

using InputCode = uint32_t;

// ---- standard codes ----------------------------------------------------------
// 0-101 are the keys in the order of the platform's key list.
enum : InputCode {
    KEYCODE_A = 0, KEYCODE_B, KEYCODE_C, KEYCODE_D, KEYCODE_E, KEYCODE_F, KEYCODE_G,
    KEYCODE_H, KEYCODE_I, KEYCODE_J, KEYCODE_K, KEYCODE_L, KEYCODE_M, KEYCODE_N,
    KEYCODE_O, KEYCODE_P, KEYCODE_Q, KEYCODE_R, KEYCODE_S, KEYCODE_T, KEYCODE_U,
    KEYCODE_V, KEYCODE_W, KEYCODE_X, KEYCODE_Y, KEYCODE_Z,
    KEYCODE_0 = 26, KEYCODE_1, KEYCODE_2, KEYCODE_3, KEYCODE_4, KEYCODE_5, KEYCODE_6,
    KEYCODE_7, KEYCODE_8, KEYCODE_9,
    KEYCODE_0_PAD = 36, KEYCODE_1_PAD, KEYCODE_2_PAD, KEYCODE_3_PAD, KEYCODE_4_PAD,
    KEYCODE_5_PAD, KEYCODE_6_PAD, KEYCODE_7_PAD, KEYCODE_8_PAD, KEYCODE_9_PAD,
    KEYCODE_F1 = 46, KEYCODE_F2, KEYCODE_F3, KEYCODE_F4, KEYCODE_F5, KEYCODE_F6,
    KEYCODE_F7, KEYCODE_F8, KEYCODE_F9, KEYCODE_F10, KEYCODE_F11, KEYCODE_F12,
    KEYCODE_ESC = 58,       // "ESC"
    KEYCODE_TILDE,          // "~"
    KEYCODE_MINUS,          // "-"
    KEYCODE_EQUALS,         // "="
    KEYCODE_BACKSPACE,      // "BKSPACE"
    KEYCODE_TAB,            // "TAB"
    KEYCODE_OPENBRACE,      // "["
    KEYCODE_CLOSEBRACE,     // "]"
    KEYCODE_ENTER,          // "ENTER"
    KEYCODE_COLON,          // ";"
    KEYCODE_QUOTE,          // ":"
    KEYCODE_BACKSLASH,      // "\"
    KEYCODE_BACKSLASH2,     // "<"
    KEYCODE_COMMA,          // ","
    KEYCODE_STOP,           // "."
    KEYCODE_SLASH,          // "/"
    KEYCODE_SPACE,          // "SPACE"
    KEYCODE_INSERT,         // "INS"
    KEYCODE_DEL,            // "DEL"
    KEYCODE_HOME,           // "HOME"
    KEYCODE_END,            // "END"
    KEYCODE_PGUP,           // "PGUP"
    KEYCODE_PGDN,           // "PGDN"
    KEYCODE_LEFT,           // "LEFT"
    KEYCODE_RIGHT,          // "RIGHT"
    KEYCODE_UP,             // "UP"
    KEYCODE_DOWN,           // "DOWN"
    KEYCODE_SLASH_PAD,      // "/ PAD"
    KEYCODE_ASTERISK,       // "* PAD"
    KEYCODE_MINUS_PAD,      // "- PAD"
    KEYCODE_PLUS_PAD,       // "+ PAD"
    KEYCODE_DEL_PAD,        // ". PAD"
    KEYCODE_ENTER_PAD,      // "ENTER PAD"
    KEYCODE_PRTSCR,         // "PRTSCR"
    KEYCODE_PAUSE,          // "PAUSE"
    KEYCODE_LSHIFT,         // "LSHIFT"
    KEYCODE_RSHIFT,         // "RSHIFT"
    KEYCODE_LCONTROL,       // "LCTRL"
    KEYCODE_RCONTROL,       // "RCTRL"
    KEYCODE_LALT,           // "ALT"
    KEYCODE_RALT,           // "ALTGR"
    KEYCODE_SCRLOCK,        // "SCRLOCK"
    KEYCODE_NUMLOCK,        // "NUMLOCK"
    KEYCODE_CAPSLOCK,       // "CAPSLOCK"
    // 102-104: keyboard codes no key of this platform produces.
    KEYCODE_LAST = 104,
    JOYCODE_FIRST = 105,    // joystick n: 105 + 10 (n - 1) + the offsets below
    JOYCODE_LAST = 144,
    CODE_STANDARD_COUNT = 145,  // dynamic codes follow
};
static_assert(KEYCODE_CAPSLOCK == 101);

// Offsets of a joystick's ten codes.
enum { JOY_LEFT = 0, JOY_RIGHT, JOY_UP, JOY_DOWN, JOY_BUTTON1, JOY_BUTTON2, JOY_BUTTON3,
       JOY_BUTTON4, JOY_BUTTON5, JOY_BUTTON6 };

// The standard code of joystick n (1-4), input k (JOY_LEFT .. JOY_BUTTON6).
constexpr InputCode joycode(int n, int k) { return InputCode(JOYCODE_FIRST + 10 * (n - 1) + k); }

// ---- special codes --------------------------------------------------------------
enum : InputCode {
    CODE_NONE = 0x8000,      // no code; ends a sequence
    CODE_DEFAULT = 0x8002,   // first code of a port's sequence: the type's default
    CODE_PREVIOUS = 0x8003,  // first code of a port's sequence: the row before's
    CODE_NOT = 0x8004,       // the next code must be released
    CODE_OR = 0x8005,        // separates alternatives
};
static_assert(CODE_OTHER == 0x8001);

// ---- the code table ---------------------------------------------------------------
enum { CODE_TYPE_KEYBOARD = 1, CODE_TYPE_JOYSTICK = 2 };

struct CodeInfo {
    int32_t memory;    // 1 while held after a press was reported
    uint32_t oscode;   // dynamic codes: the OS key or joystick code; 0 for standard codes
    int32_t type;      // CODE_TYPE_KEYBOARD or CODE_TYPE_JOYSTICK
};

extern CodeInfo *code_table;
extern int code_count;

int code_init();
void code_close();

int code_pressed(InputCode code);
int code_pressed_memory(InputCode code);
int code_pressed_memory_repeat(InputCode code, int speed);
InputCode code_read_async();
int code_read_hex_async();
const char *code_name(InputCode code);

InputCode keyoscode_to_code(unsigned oscode);
InputCode joyoscode_to_code(unsigned oscode);
uint32_t code_to_savecode(InputCode code);
InputCode savecode_to_code(uint32_t savecode);

// ---- sequences ---------------------------------------------------------------------
inline constexpr int SEQ_MAX = 16;

// Groups of codes separated by CODE_OR; the first CODE_NONE ends it.
struct InputSeq {
    InputCode code[SEQ_MAX];

    InputCode &operator[](int i) { return code[i]; }
    const InputCode &operator[](int i) const { return code[i]; }
};

// A constant sequence: the given codes, the rest CODE_NONE.
template <class... C>
constexpr InputSeq seq_of(C... codes)
{
    static_assert(sizeof...(C) <= SEQ_MAX);
    InputSeq s{};
    for (InputCode &c : s.code)
        c = CODE_NONE;
    int i = 0;
    ((s.code[i++] = InputCode(codes)), ...);
    return s;
}

void seq_set_0(InputSeq *seq);
void seq_set_1(InputSeq *seq, InputCode a);
void seq_set_2(InputSeq *seq, InputCode a, InputCode b);
void seq_set_3(InputSeq *seq, InputCode a, InputCode b, InputCode c);
void seq_copy(InputSeq *dst, const InputSeq *src);
int seq_cmp(const InputSeq *a, const InputSeq *b);
void seq_name(const InputSeq *seq, char *buffer, unsigned max);
int seq_pressed(const InputSeq *seq);

void seq_read_async_start();
// 1 cancelled, 0 done (seq written), -1 still recording.
int seq_read_async(InputSeq *seq, int first);

// The clock the recorder measures its pause with, 91 ticks a second (the
// runtime clock of the original platform). Tests may replace it.
extern int64_t (*seq_clock)();

// The auto-repeat rule for an input that is down: flag says it was down
// before, counter and multiplier are the repeat state of the family of inputs
// (codes share one pair, the user-interface types another). 1 on the first
// frame down and on every repeat; speed in frames at 60 per second.
int input_repeat_step(int &flag, int &counter, int &multiplier, int speed);
