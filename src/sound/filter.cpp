// Design and evaluation of the FIR low-pass: a Hamming-windowed sinc in
// 15-bit fixed point, normalised to unity gain at DC, trimmed of outer taps
// that truncate to zero.
#include "sound/filter.h"

#include <cmath>
#include <new>

FirFilter *filter_lp_fir_alloc(double frequency, int order)
{
    FirFilter *f = new (std::nothrow) FirFilter{};
    if (!f)
        return nullptr;
    if (order > int(FILTER_ORDER_MAX))
        order = FILTER_ORDER_MAX;
    const int m = order > 1 ? (order - 1) / 2 : 0;
    const double scale = double(1 << FILTER_FIXED_BITS);
    const double pi = 3.14159265358979323846;

    f->taps[0] = int32_t(2 * frequency * scale);
    double gain = 2 * frequency;
    for (int i = 1; i <= m; i++) {
        const double window = 0.54 - 0.46 * std::cos(2 * pi * (m + i) / (order - 1));
        const double h = std::sin(2 * pi * frequency * i) / (pi * i) * window;
        f->taps[i] = int32_t(h * scale);
        gain += 2 * h;
    }
    // The truncated integers are normalised, not the exact values.
    for (int i = 0; i <= m; i++)
        f->taps[i] = gain != 0 ? int32_t(f->taps[i] / gain) : 0;

    int last = m;
    while (last > 0 && f->taps[last] == 0)
        last--;
    f->tap_count = unsigned(2 * last + 1);
    return f;
}

void filter_free(FirFilter *filter) { delete filter; }

FirState *filter_state_alloc() { return new (std::nothrow) FirState{}; }

void filter_state_free(FirState *state) { delete state; }

void filter_state_reset(const FirFilter *filter, FirState *state)
{
    state->newest = 0;
    for (unsigned i = 0; i < filter->tap_count; i++)
        state->history[i] = 0;
}
