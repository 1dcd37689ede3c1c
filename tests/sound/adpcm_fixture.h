// ADPCM fixtures made in the tests: an encoder and a reference decoder written
// from the published Dialogic/OKI 4-bit algorithm (its own step table, not the
// chip's), and a builder of OKIM6295 sample ROMs with their phrase tables.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace adpcm_fixture {

// The Dialogic step sizes as published.
inline constexpr int kDialogicSteps[49] = {
    16,  17,  19,  21,  23,  25,  28,  31,  34,  37,  41,  45,   50,   55,   60,   66,   73,
    80,  88,  97,  107, 118, 130, 143, 157, 173, 190, 209, 230,  253,  279,  307,  337,  371,
    408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552,
};
inline constexpr int kStepAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

// The decoder state both sides keep; the chip starts every play at -2, 0.
struct Predictor {
    int signal = -2;
    int step = 0;

    // Applies one nibble and answers the new 12-bit signal.
    int apply(int nibble)
    {
        const int ss = kDialogicSteps[step];
        int delta = ss / 8;
        if (nibble & 4)
            delta += ss;
        if (nibble & 2)
            delta += ss / 2;
        if (nibble & 1)
            delta += ss / 4;
        signal = std::clamp(signal + ((nibble & 8) ? -delta : delta), -2048, 2047);
        step = std::clamp(step + kStepAdjust[nibble & 7], 0, 48);
        return signal;
    }
};

// 12-bit samples to nibbles: each nibble is the quantised difference from the
// prediction, the predictor then following what the decoder will do.
inline std::vector<uint8_t> encode(const std::vector<int> &samples)
{
    Predictor p;
    std::vector<uint8_t> nibbles;
    for (int x : samples) {
        const int ss = kDialogicSteps[p.step];
        int diff = x - p.signal;
        int code = 0;
        if (diff < 0) {
            code = 8;
            diff = -diff;
        }
        if (diff >= ss) {
            code |= 4;
            diff -= ss;
        }
        if (diff >= ss / 2) {
            code |= 2;
            diff -= ss / 2;
        }
        if (diff >= ss / 4)
            code |= 1;
        p.apply(code);
        nibbles.push_back(uint8_t(code));
    }
    return nibbles;
}

// What the chip outputs for each nibble at the given volume (256 = unity).
inline std::vector<int16_t> decode(const std::vector<uint8_t> &nibbles, int volume)
{
    Predictor p;
    std::vector<int16_t> out;
    for (uint8_t n : nibbles)
        out.push_back(int16_t((p.apply(n) * volume) >> 4));
    return out;
}

// 12-bit test signals.
inline std::vector<int> sine(double hz, double rate, int count, double amplitude = 1000)
{
    std::vector<int> s;
    for (int i = 0; i < count; i++)
        s.push_back(int(std::lround(amplitude * std::sin(2 * M_PI * hz * i / rate))));
    return s;
}

// A sample ROM: the 128-entry phrase table, then the phrases' data, high
// nibble of each byte first.
class PhraseRom {
public:
    PhraseRom() : bytes(1024, 0) {}

    // Appends an even count of nibbles and points entry `number` at them.
    void add(int number, std::vector<uint8_t> nibbles)
    {
        if (nibbles.size() % 2)
            nibbles.push_back(0);
        const uint32_t start = uint32_t(bytes.size());
        for (size_t i = 0; i < nibbles.size(); i += 2)
            bytes.push_back(uint8_t(nibbles[i] << 4 | nibbles[i + 1]));
        set_entry(number, start, uint32_t(bytes.size() - 1));
    }

    void set_entry(int number, uint32_t start, uint32_t end)
    {
        uint8_t *e = &bytes[size_t(8 * number)];
        e[0] = uint8_t(start >> 16);
        e[1] = uint8_t(start >> 8);
        e[2] = uint8_t(start);
        e[3] = uint8_t(end >> 16);
        e[4] = uint8_t(end >> 8);
        e[5] = uint8_t(end);
    }

    std::vector<uint8_t> bytes;
};

// The interpolated output of a voice for a decoded list: sample i lies at
// position i x step (14 fraction bits) between decoded samples k - 1 and k,
// with silence before the first.
inline std::vector<int16_t> resample(const std::vector<int16_t> &decoded, uint32_t step, int count)
{
    auto at = [&](int64_t k) { return k < 0 || k >= int64_t(decoded.size()) ? 0 : decoded[size_t(k)]; };
    std::vector<int16_t> out;
    for (int i = 0; i < count; i++) {
        const uint64_t pos = uint64_t(i) * step;
        const int64_t k = int64_t(pos >> 14);
        const int frac = int(pos & 16383);
        out.push_back(int16_t(((16384 - frac) * at(k - 1) + at(k) * frac) >> 14));
    }
    return out;
}

}  // namespace adpcm_fixture
