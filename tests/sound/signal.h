// Measurements on generated sound for the chip tests: frequency from
// interpolated rising crossings, and peak levels.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Frequency in Hz of a periodic signal from its rising crossings of the
// level, interpolated between samples; 0 with fewer than two crossings.
inline double measured_frequency(const std::vector<int16_t> &s, int rate, double level = 0)
{
    double first = -1, last = -1;
    int cycles = -1;
    for (size_t i = 1; i < s.size(); i++) {
        if (s[i - 1] < level && s[i] >= level) {
            const double t = double(i - 1) + (level - s[i - 1]) / double(s[i] - s[i - 1]);
            if (first < 0)
                first = t;
            last = t;
            cycles++;
        }
    }
    if (cycles < 1)
        return 0;
    return cycles * rate / (last - first);
}

inline int peak(const std::vector<int16_t> &s, size_t from = 0, size_t to = SIZE_MAX)
{
    int p = 0;
    for (size_t i = from; i < std::min(to, s.size()); i++)
        p = std::max(p, std::abs(int(s[i])));
    return p;
}

inline double db(double ratio) { return 20 * std::log10(ratio); }
