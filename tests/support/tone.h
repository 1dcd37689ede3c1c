// A sine tone made frame by frame and read back from a 16-bit mono WAV file:
// its length, its pitch and how far any one period strays from the mean.
#pragma once
#include <cstddef>
#include <cstdint>

// Fills n samples of the tone, going on from sample *position.
void tone_fill(int16_t *out, int n, double hz, int rate, long *position, double amplitude = 12000.0);

struct ToneReading {
    bool ok;              // the file was read and holds at least two periods
    int rate;
    size_t samples;
    double hz;            // from the rising zero crossings after `skip` samples
    double period_spread; // largest distance of one period from the mean, in samples
};
ToneReading tone_read_wav(const char *path, size_t skip);
