// A small fixed-point FIR low-pass (windowed sinc, symmetric taps) that the
// mixer puts in the path of a channel it resamples. The coefficients are
// shared by both sides of a channel; each side keeps its own history.
#pragma once
#include <cstdint>

inline constexpr unsigned FILTER_ORDER_MAX = 51;
inline constexpr int FILTER_FIXED_BITS = 15;  // 1 << 15 is a gain of 1.0

struct FirFilter {
    int32_t taps[FILTER_ORDER_MAX / 2 + 1];  // [0] centre, [i] the pair i samples either side
    unsigned tap_count;                      // odd, at most FILTER_ORDER_MAX
};

struct FirState {
    unsigned newest;                         // index of the newest sample in the ring
    int32_t history[FILTER_ORDER_MAX];       // a ring of tap_count input samples
};

// A low-pass cutting off at frequency (a fraction of the filter's own rate,
// 0 to 0.5) with up to order taps; null when out of memory.
FirFilter *filter_lp_fir_alloc(double frequency, int order);
void filter_free(FirFilter *filter);

FirState *filter_state_alloc();  // cleared; null when out of memory
void filter_state_free(FirState *state);
void filter_state_reset(const FirFilter *filter, FirState *state);

// Pushes one input sample into the history.
inline void filter_insert(const FirFilter *filter, FirState *state, int32_t sample)
{
    if (++state->newest >= filter->tap_count)
        state->newest = 0;
    state->history[state->newest] = sample;
}

// One output sample from the current history: the taps pair the oldest and
// newest samples with the outermost coefficient, inward to the centre.
inline int32_t filter_compute(const FirFilter *filter, const FirState *state)
{
    const unsigned count = filter->tap_count;
    // A history left by a longer filter is read as a ring of this one.
    unsigned j = state->newest < count ? state->newest : 0;  // newest
    unsigned i = j + 1 == count ? 0 : j + 1;                    // oldest
    // 64-bit sums: a loud channel with gain would overflow 32 bits.
    int64_t y = 0;
    for (unsigned t = count / 2; t > 0; t--) {
        y += int64_t(state->history[i] + int64_t(state->history[j])) * filter->taps[t];
        i = i + 1 == count ? 0 : i + 1;
        j = j == 0 ? count - 1 : j - 1;
    }
    y += int64_t(filter->taps[0]) * state->history[j];
    return int32_t(y >> FILTER_FIXED_BITS);
}
