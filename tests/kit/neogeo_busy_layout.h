// What the Neo-Geo busiest scene's programs, its ROM files and its tests
// agree on: the files' sizes, the strips drawn, where the program keeps its
// counters.
#pragma once
#include <cstdint>

inline constexpr uint32_t NEOBUSY_PROGRAM_BYTES = 0x20000;
inline constexpr uint32_t NEOBUSY_GFX_BYTES = 0x100000;  // 8192 sprite tiles
inline constexpr uint32_t NEOBUSY_SOUND_BYTES = 0x100000;
inline constexpr int NEOBUSY_SPRITES = 380;

// Work RAM of the 68000 program.
inline constexpr uint32_t NEOBUSY_RAM_FRAMES = 0x100000;  // long: vblanks taken
inline constexpr uint32_t NEOBUSY_RAM_LINES = 0x100006;   // word: IRQ2s taken in the last frame
inline constexpr uint32_t NEOBUSY_RAM_DONE = 0x100008;    // word: 0x600d once set up
// Z80 RAM: notes played.
inline constexpr uint32_t NEOBUSY_Z80_NOTES = 0xf801;
