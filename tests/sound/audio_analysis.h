// Measures of rendered sound for the chip tests: pitch by zero crossings,
// level in decibels, and one side of an interleaved stereo output.
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// The frequency of a periodic signal from its upward zero crossings,
// interpolated between samples; 0 with fewer than two crossings.
inline double pitch_hz(const std::vector<int16_t> &s, int rate)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < s.size(); i++) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            const double at = double(i - 1) + double(-s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0)
                first = at;
            last = at;
            crossings++;
        }
    }
    return crossings < 2 ? 0 : (crossings - 1) * double(rate) / (last - first);
}

inline double cents(double f, double reference) { return 1200.0 * std::log2(f / reference); }

// Root-mean-square level in dB relative to one unit; -inf for silence.
inline double level_db(const std::vector<int16_t> &s)
{
    double sum = 0;
    for (int16_t v : s)
        sum += double(v) * v;
    return 10.0 * std::log10(sum / double(s.size()));
}

// Side 0 (left) or 1 (right) of interleaved stereo samples, from frame begin on.
inline std::vector<int16_t> stereo_side(const std::vector<int16_t> &interleaved, int side, size_t begin = 0)
{
    std::vector<int16_t> out;
    for (size_t i = 2 * begin + size_t(side); i < interleaved.size(); i += 2)
        out.push_back(interleaved[i]);
    return out;
}

// A field of a WAV file's header: size bytes at offset at, low byte first.
inline uint32_t wav_field(const std::string &file, size_t at, int size)
{
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; i--)
        v = v << 8 | uint8_t(file[at + size_t(i)]);
    return v;
}
