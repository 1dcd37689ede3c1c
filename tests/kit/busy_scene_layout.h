// What the busiest-scene programs (programs/busy_scene.inc), their ROM files
// and their tests and benchmarks agree on: the graphics elements the layers
// and the sprites take, how full the scene is, and the pinned hashes of the
// pictures the programs draw.
#pragma once
#include <cstdint>

inline constexpr uint32_t BUSY_GFX_BYTES = 0x200000;     // one graphics bank
inline constexpr uint32_t BUSY_SCROLL1_ELEMENT = 0x2000;  // 16 of 8 x 8, holes of pen 15
inline constexpr uint32_t BUSY_SCROLL2_ELEMENT = 0x0800;  // 16 of 16 x 16, rings
inline constexpr uint32_t BUSY_SCROLL3_ELEMENT = 0x0100;  // 16 of 32 x 32, opaque
inline constexpr uint32_t BUSY_SPRITE_ELEMENT = 0x1400;   // 16 of 16 x 16, blobs
inline constexpr int BUSY_ELEMENTS = 16;                  // of each kind

inline constexpr int BUSY_CPS1_SPRITES = 256;   // the whole CPS1 list
inline constexpr int BUSY_CPS2_SPRITES = 1024;  // the whole object RAM

// The frame whose picture is pinned, and FNV-1a of its visible area's RGB
// bytes (as cps1demo_fnv1a), pinned from the pictures a person looked at
// (cps1busy.png, cps2busy.png).
inline constexpr int BUSY_PICTURE_FRAME = 30;
inline constexpr uint64_t CPS1BUSY_PICTURE_FNV1A = 0x56624d13f139ebc9ull;
inline constexpr uint64_t CPS2BUSY_PICTURE_FNV1A = 0xab1264f298aa9d81ull;
