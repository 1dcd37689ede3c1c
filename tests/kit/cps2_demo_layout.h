// What the CPS2 demo's programs, its ROM files and its tests agree on: the
// scrambled stretch of the program file, where the two object-RAM buffers
// put their ball, the QSound wave and its pitch, the data word the program
// keeps in the EEPROM.
#pragma once
#include <cstdint>

inline constexpr uint32_t CPS2DEMO_PROGRAM_BYTES = 0x80000;  // the program file; CPU1 is 4 MB
inline constexpr uint32_t CPS2DEMO_CODE_BEGIN = 0x400;       // the scrambled stretch: the code
inline constexpr uint32_t CPS2DEMO_CODE_END = 0x1000;        // the data table, left plain

// The word that scrambles the program's word at address a in the program
// file; the opcode file holds it, so that both combined give the program.
constexpr uint16_t cps2demo_key(uint32_t a) { return uint16_t(0x5aa5 ^ a); }

// The ball's top left corner on the screen per object-RAM buffer (the
// sprite's x plus the board's 64 pixels of offset), its centre 8 pixels in.
struct Cps2DemoBall {
    int x, y;
};
inline constexpr Cps2DemoBall CPS2DEMO_BALLS[2] = {{100 + 64, 60}, {250 + 64, 120}};

inline constexpr uint32_t CPS2DEMO_SOUND_BYTES = 0x20000;
inline constexpr int CPS2DEMO_WAVE_BYTES = 64;  // one sine cycle, played in a loop
inline constexpr int CPS2DEMO_PITCH = 0x1000;   // the channel's pitch register
inline constexpr uint16_t CPS2DEMO_DATA_WORD = 0x4b49;  // "KI", the table's first word
