// What the CPS1 demo's programs, its ROM files and its tests agree on: where
// the demo's graphics elements lie, its sample tone and the marker of its
// data table, and the pinned hash of its picture.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr uint32_t CPS1DEMO_GFX_BYTES = 0x200000;    // one graphics bank
inline constexpr uint32_t CPS1DEMO_SOUND_BYTES = 0x40000;
inline constexpr uint32_t CPS1DEMO_BAR_ELEMENT = 1;         // 16 x 16, pens 0-7, eight of them
inline constexpr uint32_t CPS1DEMO_GLYPH_ELEMENT = 0x41;    // 8 x 8: K, I, Z, O in pen 1
inline constexpr uint32_t CPS1DEMO_BALL_ELEMENT = 0x100;    // 16 x 16 sprite, pens 2 and 3
inline constexpr double CPS1DEMO_OKI_TONE_HZ = 500.0;       // OKIM6295 phrase 1
inline constexpr char CPS1DEMO_MARKER[] = "KIZODEMO";       // at 0x80000 of the 68000's space

// FNV-1a of the visible area's RGB bytes once the picture stands (frame 3 on);
// pinned from the picture a person looked at (cps1demo.png).
inline constexpr uint64_t CPS1DEMO_PICTURE_FNV1A = 0x8cb394217ac71da2ull;

inline uint64_t cps1demo_fnv1a(const uint8_t *bytes, size_t n)
{
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < n; i++)
        h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}
