// The 12-frame skip pattern every platform draws by, and the frame-skip
// options as a platform takes them.
#pragma once
#include <cstdint>

inline constexpr int FRAMESKIP_LEVELS = 12;
// [level][phase]: 1 when the frame is not drawn.
extern const uint8_t frameskip_table[FRAMESKIP_LEVELS][FRAMESKIP_LEVELS];
// [level][phase]: the frame periods a drawn frame stands for; 0 when skipped.
extern const uint8_t frameskip_wait_table[FRAMESKIP_LEVELS][FRAMESKIP_LEVELS];

// A frame-skip level as the display open keeps it: 0 to 11.
inline int frameskip_clamp_level(int level)
{
    return level < 0 ? 0 : level > FRAMESKIP_LEVELS - 1 ? FRAMESKIP_LEVELS - 1 : level;
}

// The gamma a platform applies for the "gamma" option: within 0.5 to 2.0; a
// value that is no number at all keeps the neutral 1.0.
float platform_gamma_of_option(float gamma);
