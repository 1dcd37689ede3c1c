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

// One output sample from the current history.
int32_t filter_compute(const FirFilter *filter, const FirState *state);
