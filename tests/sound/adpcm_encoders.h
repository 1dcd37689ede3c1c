// Encoders for the YM2610's two sample formats, from the published
// algorithms, to build fixture ROMs: ADPCM-A (the Dialogic 4-bit ADPCM with
// 49 step sizes, 12-bit samples) and delta-T (Yamaha's adaptive delta
// modulation, 16-bit samples). Two nibbles a byte, high nibble first.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

inline std::vector<uint8_t> pack_nibbles(const std::vector<int> &nibbles)
{
    std::vector<uint8_t> bytes((nibbles.size() + 1) / 2);
    for (size_t i = 0; i < nibbles.size(); i++)
        bytes[i / 2] |= uint8_t((nibbles[i] & 15) << (i % 2 ? 0 : 4));
    return bytes;
}

// Samples in -2048..2047.
inline std::vector<uint8_t> encode_adpcma(const std::vector<int> &samples)
{
    static constexpr int sizes[49] = {16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,  45,  50,
                                      55,  60,  66,  73,  80,  88,  97,  107, 118, 130, 143, 157, 173,
                                      190, 209, 230, 253, 279, 307, 337, 371, 408, 449, 494, 544, 598,
                                      658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552};
    static constexpr int adjust[8] = {-1, -1, -1, -1, 2, 5, 7, 9};
    int predicted = 0, index = 0;
    std::vector<int> nibbles;
    for (int x : samples) {
        const int step = sizes[index];
        int diff = x - predicted;
        int code = diff < 0 ? 8 : 0;
        diff = std::abs(diff);
        // Magnitude bits against step, step / 2 and step / 4.
        if (diff >= step) { code |= 4; diff -= step; }
        if (diff >= step / 2) { code |= 2; diff -= step / 2; }
        if (diff >= step / 4) code |= 1;
        // The decoder's reconstruction: (2 |code| + 1) / 8 of the step.
        const int delta = step * ((code & 7) * 2 + 1) / 8;
        predicted += (code & 8) ? -delta : delta;
        predicted = std::clamp(predicted, -2048, 2047);
        index = std::clamp(index + adjust[code & 7], 0, 48);
        nibbles.push_back(code);
    }
    return pack_nibbles(nibbles);
}

// Samples in -32768..32767.
inline std::vector<uint8_t> encode_deltat(const std::vector<int> &samples)
{
    static constexpr int factor[8] = {57, 57, 57, 57, 77, 102, 128, 153};
    int predicted = 0, step = 127;
    std::vector<int> nibbles;
    for (int x : samples) {
        const int diff = x - predicted;
        // |diff| in quarters of the step, at most 7.
        const int magnitude = std::min(7, int(int64_t(std::abs(diff)) * 4 / step));
        const int code = (diff < 0 ? 8 : 0) | magnitude;
        const int delta = (2 * magnitude + 1) * step / 8;
        predicted = std::clamp(predicted + (diff < 0 ? -delta : delta), -32768, 32767);
        step = std::clamp(step * factor[magnitude] / 64, 127, 24576);
        nibbles.push_back(code);
    }
    return pack_nibbles(nibbles);
}

inline std::vector<int> sine_samples(double hz, double rate, int count, double amplitude)
{
    std::vector<int> s(count);
    for (int i = 0; i < count; i++)
        s[i] = int(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate)));
    return s;
}
