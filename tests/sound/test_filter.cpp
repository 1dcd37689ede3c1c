// The FIR low-pass: its design (taps, trimming, DC gain) and its evaluation
// over the history ring.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "sound/filter.h"

namespace {

// Checks the low-pass in two stages: the coefficients that filter_lp_fir_alloc designs, then the
// output computed from them. The filter is symmetric, so taps holds the centre at index 0 and one
// side only, in fixed point with 32768 as unity. Evaluation needs a state reset for its filter,
// after which each filter_insert adds a sample and filter_compute reads the result. The smart
// pointers hand the filters and states back to the library's own free functions.
struct FilterDeleter {
    void operator()(FirFilter *f) const { filter_free(f); }
};
struct StateDeleter {
    void operator()(FirState *s) const { filter_state_free(s); }
};
using FilterPtr = std::unique_ptr<FirFilter, FilterDeleter>;
using StatePtr = std::unique_ptr<FirState, StateDeleter>;

// Adds the centre once and every other tap twice, for its mirror image. With 31 taps that is
// taps[0] plus twice taps[1] to taps[15].
int dc_gain(const FirFilter &f)
{
    int sum = f.taps[0];
    for (unsigned i = 1; i <= f.tap_count / 2; i++)
        sum += 2 * f.taps[i];
    return sum;
}

TEST(FirDesign, HalfBandOrder31KeepsSixteenCoefficientsWithUnityGain)
{
    FilterPtr f(filter_lp_fir_alloc(0.25, 31));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tap_count, 31u);
    // A half-band sinc is zero at every even distance from the centre.
    for (unsigned i = 2; i <= 15; i += 2)
        EXPECT_EQ(f->taps[i], 0) << "tap " << i;
    // The outermost tap, 15, is among these, so nothing is trimmed and the count stays at 31.
    for (unsigned i = 1; i <= 15; i += 2)
        EXPECT_NE(f->taps[i], 0) << "tap " << i;
    // Each of the 16 coefficients loses less than 2 to truncation.
    EXPECT_NEAR(dc_gain(*f), 32768, 2 * 31);
    EXPECT_LE(dc_gain(*f), 32768);
    // The centre tap is normalised with the others: the window leaves the
    // design's gain below one, so it ends above its raw 16,384.
    EXPECT_EQ(f->taps[0], 16410);
}

struct ShrinkCase {
    double frequency;
    int order;
};

class FirTrim : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(FirTrim, OuterTapsThatTruncateToZeroShortenTheFilter)
{
    const ShrinkCase &c = GetParam();
    FilterPtr f(filter_lp_fir_alloc(c.frequency, c.order));
    ASSERT_TRUE(f);
    // Taps go in pairs, one from each end, so the count stays odd and the centre stays in place.
    EXPECT_EQ(f->tap_count % 2, 1u);
    // An order above 51 is cut down to it, as the case asking for 99 shows.
    EXPECT_LE(f->tap_count, unsigned(std::min(c.order, 51)));
    const unsigned last = f->tap_count / 2;
    // With a single tap left, last is 0 and there is no outer tap to check.
    if (last > 0) {
        EXPECT_NE(f->taps[last], 0) << "the outermost kept tap is zero";
    }
    for (unsigned i = last + 1; i <= FILTER_ORDER_MAX / 2; i++)
        EXPECT_EQ(f->taps[i], 0) << "tap " << i;
}

INSTANTIATE_TEST_SUITE_P(Frequencies, FirTrim,
                         ::testing::Values(ShrinkCase{0.25, 31}, ShrinkCase{0.0833, 31}, ShrinkCase{0.0002, 31},
                                           ShrinkCase{0.45, 51}, ShrinkCase{0.1, 99}, ShrinkCase{0.1, 7}));

TEST(FirDesign, ATinyCutOffLeavesAPlainGain)
{
    FilterPtr f(filter_lp_fir_alloc(0.0000153, 31));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tap_count, 1u);
    StatePtr s(filter_state_alloc());
    filter_state_reset(f.get(), s.get());
    filter_insert(f.get(), s.get(), 30000);
    // One tap makes the filter a multiply and a shift. The product fits an int: 30000 * 32768 is
    // about 983 million.
    EXPECT_EQ(filter_compute(f.get(), s.get()), (30000 * f->taps[0]) >> 15);
}

TEST(FirDesign, ASmallCutOffShortensTheFilter)
{
    FilterPtr f(filter_lp_fir_alloc(0.00005, 31));
    ASSERT_TRUE(f);
    EXPECT_LT(f->tap_count, 31u);
    EXPECT_GT(f->tap_count, 1u);
}

TEST(FirEvaluate, AFreshStateGivesZero)
{
    FilterPtr f(filter_lp_fir_alloc(0.2, 31));
    StatePtr s(filter_state_alloc());
    filter_state_reset(f.get(), s.get());
    EXPECT_EQ(filter_compute(f.get(), s.get()), 0);
}

TEST(FirEvaluate, AnImpulseWalksTheCoefficientsInwardAndBackOut)
{
    FilterPtr f(filter_lp_fir_alloc(0.25, 31));
    ASSERT_EQ(f->tap_count, 31u);
    StatePtr s(filter_state_alloc());
    filter_state_reset(f.get(), s.get());
    const int x = 1000;
    std::vector<int> got, want;
    // The impulse meets the 31 taps on steps 0 to 30; the last two steps show that it has left the
    // history.
    for (int n = 0; n < 33; n++) {
        filter_insert(f.get(), s.get(), n == 0 ? x : 0);
        got.push_back(filter_compute(f.get(), s.get()));
        // Step 0 meets tap 15, step 15 the centre, step 30 tap 15 again.
        const int t = n <= 30 ? std::abs(15 - n) : -1;
        // Shifts as the filter does: on a negative product a shift rounds down, where a division
        // would round towards zero.
        want.push_back(t < 0 ? 0 : (f->taps[t] * x) >> 15);
    }
    EXPECT_EQ(got, want);
}

TEST(FirEvaluate, ASteadyInputComesOutAtUnityGain)
{
    FilterPtr f(filter_lp_fir_alloc(0.1, 31));
    StatePtr s(filter_state_alloc());
    filter_state_reset(f.get(), s.get());
    int y = 0;
    // More inserts than taps, so the zeros from the reset are all gone.
    for (int n = 0; n < 40; n++) {
        filter_insert(f.get(), s.get(), 20000);
        y = filter_compute(f.get(), s.get());
    }
    // Exact only because the shift comes once, after the sum; shifting each product would round
    // every tap separately.
    EXPECT_EQ(y, (20000 * dc_gain(*f)) >> 15);
    EXPECT_NEAR(y, 20000, 40);
}

TEST(FirEvaluate, LoudInputWithGainDoesNotWrap)
{
    // Eight times full scale, as a channel with gain 3 pushes it.
    FilterPtr f(filter_lp_fir_alloc(0.45, 31));
    StatePtr s(filter_state_alloc());
    filter_state_reset(f.get(), s.get());
    int y = 0;
    for (int n = 0; n < 40; n++) {
        // 262136 times a gain near 32768 is about 8.6 billion, past the 32-bit range, so the sum
        // has to be kept wider.
        filter_insert(f.get(), s.get(), 8 * 32767);
        y = filter_compute(f.get(), s.get());
    }
    EXPECT_NEAR(y, 8 * 32767, 8 * 64);
}

TEST(FirEvaluate, AHistoryLeftByALongerFilterStaysInsideTheRing)
{
    FilterPtr longer(filter_lp_fir_alloc(0.25, 51));
    FilterPtr shorter(filter_lp_fir_alloc(0.25, 9));
    ASSERT_GT(longer->tap_count, shorter->tap_count);
    StatePtr s(filter_state_alloc());
    filter_state_reset(longer.get(), s.get());
    // Leaves the ring position where 40 inserts through the longer filter put it, which can be
    // beyond the shorter filter's 9 places.
    for (int n = 0; n < 40; n++)
        filter_insert(longer.get(), s.get(), 100);
    // Runs before any insert through the shorter filter, while the position is still the longer
    // one's. The value is not checked here.
    filter_compute(shorter.get(), s.get());
    for (int n = 0; n < 20; n++) {
        filter_insert(shorter.get(), s.get(), 100);
        ASSERT_LT(s->newest, shorter->tap_count);
    }
    EXPECT_NEAR(filter_compute(shorter.get(), s.get()), 100, 2);
}

}  // namespace
