// Tone generation and the reading of a recorded tone.
#include "support/tone.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

// The phase comes from *position, which advances by n, so successive calls sharing it join without
// a jump.
void tone_fill(int16_t *out, int n, double hz, int rate, long *position, double amplitude)
{
    for (int i = 0; i < n; i++, (*position)++)
        out[i] = int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hz * double(*position) / rate)));
}

ToneReading tone_read_wav(const char *path, size_t skip)
{
    ToneReading r{};
    std::ifstream f(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A file that cannot be opened also gives no bytes and ends here, with ok false.
    if (bytes.size() < 44)
        return r;
    uint32_t rate;
    std::memcpy(&rate, bytes.data() + 24, 4);
    r.rate = int(rate);
    std::vector<int16_t> pcm((bytes.size() - 44) / 2);
    std::memcpy(pcm.data(), bytes.data() + 44, pcm.size() * 2);
    r.samples = pcm.size();

    // Rising zero crossings, found to a fraction of a sample.
    std::vector<double> crossings;
    // Writing i + 1 on the left avoids unsigned wrap-around when pcm is empty. Samples -100 and
    // 300 at i = 10 cross at 10 + 100/400 = 10.25.
    for (size_t i = skip; i + 1 < pcm.size(); i++)
        if (pcm[i] < 0 && pcm[i + 1] >= 0)
            crossings.push_back(double(i) + double(-pcm[i]) / double(pcm[i + 1] - pcm[i]));
    // Rate and sample count stay filled in although ok is false.
    if (crossings.size() < 3 || r.rate <= 0)
        return r;
    // Crossings at 10, 20 and 31 give a mean of 10.5 and a spread of 0.5.
    const double mean = (crossings.back() - crossings.front()) / double(crossings.size() - 1);
    r.hz = r.rate / mean;
    for (size_t i = 1; i < crossings.size(); i++)
        r.period_spread = std::max(r.period_spread, std::fabs(crossings[i] - crossings[i - 1] - mean));
    r.ok = true;
    return r;
}
