// Timers and processor time: list order, the pool, firing and re-arming, the
// slice cut, the choice of processor in rotation, suspending and holding, and
// the renormalisation of every time once a second.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "core/scheduling/cpuexec.h"
#include "core/scheduling/timer.h"
#include "timing_board.h"

namespace {

std::vector<int> fired;
std::vector<double> fired_at;

void record(int32_t param)
{
    fired.push_back(param);
    fired_at.push_back(timer_get_time());
}

void clear_records()
{
    fired.clear();
    fired_at.clear();
}

bool reached;

// Fires every timer due up to t on a board without processors: a sentinel
// timer set last marks t.
void fire_until(double t)
{
    reached = false;
    timer_set(t - timer_get_time(), 0, [](int32_t) { reached = true; });
    int cpunum, cycles;
    while (!reached)
        if (scheduler_pick_slice(&cpunum, &cycles))
            FAIL() << "a board without processors was granted a slice";
}

class NoCpuTimers : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear_records();
        b.start();
    }
    TimingBoard b;
};

// ---- list order ---------------------------------------------------------------

struct OrderCase {
    const char *name;
    double offset;        // the second timer's expiry relative to the first's
    bool second_first;    // whether the second fires first
};

class SameTimeRule : public NoCpuTimers, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(SameTimeRule, NanosecondEqualityRule)
{
    const OrderCase &c = GetParam();
    timer_set(0.25, 1, record);
    timer_set(0.25 + c.offset, 2, record);
    fire_until(0.5);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0], c.second_first ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, SameTimeRule,
    ::testing::Values(OrderCase{"same", 0.0, false}, OrderCase{"half_ns_later", 0.5e-9, false},
                      OrderCase{"half_ns_earlier", -0.5e-9, false}, OrderCase{"two_ns_earlier", -2e-9, true},
                      OrderCase{"two_ns_later", 2e-9, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(NoCpuTimers, FiresInExpiryOrderAndOneShotsReturnToThePool)
{
    timer_set(0.3, 3, record);
    timer_set(0.1, 1, record);
    timer_set(0.2, 2, record);
    EXPECT_EQ(timer_count_active(), 3);
    fire_until(0.5);
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 3}));
    EXPECT_NEAR(fired_at[0], 0.1, 1e-12);
    EXPECT_NEAR(fired_at[2], 0.3, 1e-12);
    EXPECT_EQ(timer_count_active(), 0);
}

TEST_F(NoCpuTimers, DisabledTimerSortsLastAndDoesNotFire)
{
    TimerEntry *t = timer_set(0.1, 1, record);
    timer_set(0.2, 2, record);
    EXPECT_EQ(timer_enable(t, 0), 1);
    fire_until(0.3);
    EXPECT_EQ(fired, (std::vector<int>{2}));
    EXPECT_EQ(timer_enable(t, 1), 0);
    fire_until(0.4);
    EXPECT_EQ(fired, (std::vector<int>{2, 1}));
}

// ---- the pool -----------------------------------------------------------------

TEST_F(NoCpuTimers, FreeListIsLastInFirstOut)
{
    TimerEntry *a = timer_set(1, 0, nullptr);
    TimerEntry *c = timer_set(1, 0, nullptr);
    EXPECT_NE(a, c);
    timer_remove(a);
    timer_remove(c);
    EXPECT_EQ(timer_set(1, 0, nullptr), c);
    EXPECT_EQ(timer_set(1, 0, nullptr), a);
}

TEST_F(NoCpuTimers, ExhaustedPoolIsALoggedOrderlyFailure)
{
    for (int i = 0; i < TIMER_POOL_SIZE; i++)
        ASSERT_NE(timer_set(1.0 + i, i, record), nullptr);
    EXPECT_FALSE(timer_pool_exhausted());
    EXPECT_EQ(timer_set(0.5, 0, record), nullptr);
    EXPECT_EQ(timer_pulse(0.5, 0, record), nullptr);
    EXPECT_TRUE(timer_pool_exhausted());
    EXPECT_EQ(b.log.text(), "Error: out of timers, all 256 are in use\n");

    // A null handle is accepted everywhere.
    timer_reset(nullptr, 1);
    timer_remove(nullptr);
    EXPECT_EQ(timer_enable(nullptr, 1), 0);
    EXPECT_EQ(timer_timeelapsed(nullptr), 0);
    EXPECT_EQ(timer_timeleft(nullptr), 0);
}

TEST_F(NoCpuTimers, RemovingATimerTwiceLeavesThePoolIntact)
{
    TimerEntry *a = timer_set(1, 0, nullptr);
    timer_remove(a);
    timer_remove(a);
    TimerEntry *x = timer_set(1, 0, nullptr);
    TimerEntry *y = timer_set(1, 0, nullptr);
    EXPECT_NE(x, y);
    EXPECT_EQ(timer_count_active(), 2);
}

// ---- periodic timers and callbacks that change timers ---------------------------

TEST_F(NoCpuTimers, PeriodicTimerRearmsFromItsExpiry)
{
    TimerEntry *t = timer_pulse(0.1, 7, record);
    fire_until(0.35);
    ASSERT_EQ(fired.size(), 3u);
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(fired_at[i], 0.1 * (i + 1), 1e-12);
    EXPECT_NEAR(timer_starttime(t), 0.3, 1e-12);
    EXPECT_NEAR(timer_firetime(t), 0.4, 1e-12);
}

TimerEntry *self;

void park_self(int32_t param)
{
    record(param);
    timer_reset(self, TIMER_NEVER);
}

void remove_self(int32_t param)
{
    record(param);
    timer_remove(self);
}

TEST_F(NoCpuTimers, PeriodicTimerParkedByItsOwnCallbackIsNotRearmed)
{
    self = timer_pulse(0.1, 1, park_self);
    fire_until(0.5);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(timer_count_active(), 1);
    EXPECT_GT(timer_timeleft(self), 1e29);
}

TEST_F(NoCpuTimers, TimerRemovedByItsOwnCallbackStaysRemoved)
{
    self = timer_pulse(0.1, 1, remove_self);
    fire_until(0.5);
    EXPECT_EQ(fired.size(), 1u);
    EXPECT_EQ(timer_count_active(), 0);
}

void set_zero_time_follower(int32_t param)
{
    record(param);
    timer_set(0, 99, record);
}

TEST_F(NoCpuTimers, ZeroTimeTimersSetByACallbackFireInTheSamePassAfterTheDueOnes)
{
    timer_set(0.1, 1, set_zero_time_follower);
    timer_set(0.1, 2, record);
    timer_set(0.2, 3, record);
    int cpunum, cycles;
    scheduler_pick_slice(&cpunum, &cycles);  // one firing pass
    EXPECT_EQ(fired, (std::vector<int>{1, 2, 99}));
    EXPECT_NEAR(fired_at[2], 0.1, 1e-15);
}

TEST_F(NoCpuTimers, BoardWithoutProcessorsRenormalisesItsTimes)
{
    TimerEntry *t = timer_pulse(0.25, 0, record);
    fire_until(3.1);
    ASSERT_EQ(fired.size(), 12u);
    for (size_t i = 0; i < fired_at.size(); i++)
        EXPECT_NEAR(fired_at[i], 0.25 * (i + 1), 1e-9);
    // The stored expiry is a time within the current second; the whole
    // seconds are kept apart.
    EXPECT_NEAR(timer_firetime(t), 3.25, 1e-9);
    EXPECT_LT(t->expire, 1.25);
}

// ---- processors: grants, rotation, slice cut --------------------------------------

class CpuTimers : public ::testing::Test {
protected:
    void SetUp() override { clear_records(); }
    int pick(int *cpunum)
    {
        int cycles = 0;
        return scheduler_pick_slice(cpunum, &cycles) ? cycles : 0;
    }
    // One slice of the main loop, reported as (processor, cycles granted).
    std::pair<int, int> run_slice()
    {
        int cpunum = -1, cycles = 0;
        if (!scheduler_pick_slice(&cpunum, &cycles))
            return {-1, 0};
        scheduler_account_slice(cpunum, cpunum_execute(cpunum, cycles));
        return {cpunum, cycles};
    }
};

TEST_F(CpuTimers, GrantIsTheWholeCyclesToTheFirstTimer)
{
    TimingBoard b;
    b.add_cpu(CPU_M68000, 12000000);
    b.add_cpu(CPU_Z80, 4000000);
    b.start();
    TimingBoard::release_all();
    timer_suspendcpu(1, 1, SUSPEND_REASON_HALT);
    timer_set(0.001, 0, record);
    int cpunum;
    EXPECT_EQ(pick(&cpunum), 12000);
    EXPECT_EQ(cpunum, 0);
    scheduler_account_slice(0, 12000);

    // 2.6 us at 4 MHz: 10 cycles, and the slice ends 2.5 us later.
    timer_suspendcpu(0, 1, SUSPEND_REASON_HALT);
    timer_suspendcpu(1, 0, SUSPEND_REASON_HALT);
    const double start = timer_cpu(1)->time;
    timer_set(0.0000026, 0, record);
    EXPECT_EQ(pick(&cpunum), 10);
    EXPECT_EQ(cpunum, 1);
    scheduler_account_slice(1, 10);
    EXPECT_NEAR(timer_cpu(1)->time - start, 2.5e-6, 1e-15);
}

// A CPS1-like machine: 68000 at 10 MHz, Z80 at 4 MHz, the interleave and the
// first frame tick both due at 1/60 s and set in that order.
TEST_F(CpuTimers, Cps1LikeTrace)
{
    TimingBoard b(true, 1);
    b.add_cpu(CPU_M68000, 10000000);
    b.add_cpu(CPU_Z80, 4000000);
    b.start();
    TimingBoard::release_all();
    const double frame = 1.0 / 60.0;
    timer_pulse(frame, 'I', record);
    timer_pulse(frame, 'F', record);

    EXPECT_EQ(run_slice(), std::make_pair(0, 166666));
    EXPECT_EQ(run_slice(), std::make_pair(1, 66666));
    // The 68000 is now 0.067 us short of 1/60 s: less than a cycle.
    EXPECT_LT((frame - timer_cpu(0)->time) * 10000000, 1.0);
    EXPECT_TRUE(fired.empty());
    // Nothing is granted before the two timers fire, interleave first; then
    // the 68000 gets the fraction it kept in its local time.
    EXPECT_EQ(run_slice(), std::make_pair(0, 166667));
    EXPECT_EQ(fired, (std::vector<int>{'I', 'F'}));
}

TEST_F(CpuTimers, CpuWithinACycleOfTheTargetEndsTheWalkEvenIfALaterOneLags)
{
    TimingBoard b(true, 1);
    b.add_cpu(CPU_M68000, 10000000);
    b.add_cpu(CPU_Z80, 4000000);
    b.start();
    TimingBoard::release_all();
    timer_holdcpu(1, 1, SUSPEND_REASON_TRIGGER);   // the Z80 stays behind at 0
    const double t1 = 1.0 / 60.0;
    // The first timer releases the Z80, still lagging; the second is due a
    // fraction of a 68000 cycle later.
    timer_set(t1, 1, [](int32_t p) {
        record(p);
        timer_holdcpu(1, 0, SUSPEND_REASON_TRIGGER);
    });
    timer_set(t1 + 0.02e-6, 2, record);
    EXPECT_EQ(run_slice(), std::make_pair(0, 166666));

    // After the firing pass the walk starts at the 68000, which would get no
    // cycles: nothing is granted although the Z80 lags.
    int cpunum;
    EXPECT_EQ(pick(&cpunum), 0);
    EXPECT_EQ(fired, (std::vector<int>{1}));
    EXPECT_EQ(timer_cpu(1)->time, 0.0);
    EXPECT_EQ(timer_cpu(1)->suspended, 0);
    // The next turn goes on from there to the Z80.
    EXPECT_EQ(pick(&cpunum), 66666);
    EXPECT_EQ(cpunum, 1);
    EXPECT_EQ(fired, (std::vector<int>{1}));
}

TEST_F(CpuTimers, WalkIncludesTheLastPickedCpuItself)
{
    TimingBoard b;
    b.add_cpu(CPU_M68000, 1000000);
    b.add_cpu(CPU_Z80, 1000000);
    b.start();
    TimingBoard::release_all();
    timer_suspendcpu(1, 1, SUSPEND_REASON_HALT);
    timer_pulse(0.001, 0, record);
    test_cpu_at(0, 400, [] { timer_trigger(5); });  // ends the first slice early
    EXPECT_EQ(run_slice(), std::make_pair(0, 1000));
    // Without a firing pass in between, the walk starts after processor 0,
    // passes the suspended one and comes back to processor 0.
    EXPECT_EQ(run_slice(), std::make_pair(0, 600));
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(run_slice(), std::make_pair(0, 1000));
    // The suspended processor kept pace with emulated time.
    EXPECT_NEAR(timer_cpu(1)->time, 0.001, 1e-12);
}

TEST_F(CpuTimers, ProcessorsRunInRotation)
{
    TimingBoard b;
    b.add_cpu(CPU_M68000, 1000000);
    b.add_cpu(CPU_Z80, 1000000);
    b.add_cpu(CPU_Z80, 1000000);
    b.start();
    TimingBoard::release_all();
    timer_pulse(0.001, 0, record);
    std::vector<int> order;
    for (int i = 0; i < 6; i++)
        order.push_back(run_slice().first);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0, 1, 2}));
}

// {duration of the timer set in the slice, cycles left when it is set,
//  counter afterwards, cycles added to lost}
struct CutCase {
    double duration;
    int left;
    int counter;
    int lost;
};

class SliceCut : public CpuTimers, public ::testing::WithParamInterface<std::tuple<CutCase, bool>> {};

TEST_P(SliceCut, TimerSetDuringASliceShortensIt)
{
    // Named copies rather than a structured binding: the lambda below
    // captures them, which not every compiler allows for bindings.
    const CutCase c = std::get<0>(GetParam());
    const bool with_burn = std::get<1>(GetParam());
    TimingBoard b(with_burn, 4);
    b.add_cpu(CPU_M68000, 12000000);
    b.start();
    TimingBoard::release_all();
    timer_set(0.001, 1, record);  // the slice: 12,000 cycles
    timer_set(0.002, 3, record);  // keeps the list from running dry
    int left = -1, counter = -1, lost = -1;
    double set_at = 0;
    test_cpu_at(0, 12000 - c.left, [&] {
        left = test_cpu_world.icount;
        set_at = timer_get_time();
        timer_set(c.duration, 2, record);
        counter = test_cpu_world.icount;
        lost = timer_cpu(0)->lost;
    });
    EXPECT_EQ(run_slice(), std::make_pair(0, 12000));
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(counter, c.counter);
    EXPECT_EQ(lost, c.lost);
    if (with_burn && c.lost)
        EXPECT_EQ(test_cpu_world.burn_log, std::vector<int>{c.lost});
    else
        EXPECT_TRUE(test_cpu_world.burn_log.empty());

    // The processor's time advanced only by the cycles it really ran, and
    // the timer fires at the moment it asked for.
    const int64_t ran = 12000 - c.left + (c.counter + 3) / 4 * 4;
    EXPECT_NEAR(timer_cpu(0)->time, ran / 12e6, 1e-15);
    TimingBoard::run_until(0.0011);
    ASSERT_GE(fired.size(), 1u);
    const size_t second = fired[0] == 2 ? 0 : 1;
    EXPECT_NEAR(fired_at[second], set_at + c.duration, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, SliceCut,
                         ::testing::Combine(::testing::Values(CutCase{10e-6, 500, 121, 379},
                                                              CutCase{50e-6, 500, 500, 0},
                                                              CutCase{0.0, 5000, 0, 5000}),
                                            ::testing::Bool()),
                         [](const auto &info) {
                             const CutCase &c = std::get<0>(info.param);
                             return "at_" + std::to_string(int(c.duration * 1e6 + 0.5)) + "us_to_" +
                                    std::to_string(c.counter) + "_lost_" + std::to_string(c.lost) +
                                    (std::get<1>(info.param) ? "_burn" : "_counter");
                         });

// ---- suspend, hold, trigger -------------------------------------------------------

TEST_F(CpuTimers, SuspendedProcessorSkipsTheWaitAndAHeldOneCatchesUp)
{
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "held" : "suspended");
        clear_records();
        TimingBoard b(true, 4);
        b.add_cpu(CPU_M68000, 1000000);
        b.start();
        TimingBoard::release_all();
        timer_pulse(0.005, 0, record);
        timer_set(0.004, 42, [](int32_t trigger) { timer_trigger(trigger); });
        test_cpu_at(0, 1000, [hold] {
            if (hold)
                timer_holdcpu_trigger(0, 42);
            else
                timer_suspendcpu_trigger(0, 42);
        });
        EXPECT_EQ(run_slice(), std::make_pair(0, 4000));   // up to the trigger timer
        EXPECT_NEAR(timer_cpu(0)->time, 0.001, 1e-12);
        EXPECT_EQ(timer_iscpususpended(0, SUSPEND_REASON_TRIGGER), !hold);
        EXPECT_EQ(timer_iscpuheld(0, SUSPEND_REASON_TRIGGER), hold);

        // The trigger at 4 ms wakes it: a suspended one runs on from there,
        // a held one from where it stopped.
        const auto next = run_slice();
        EXPECT_EQ(next.first, 0);
        EXPECT_EQ(next.second, hold ? 4000 : 1000);
        EXPECT_EQ(timer_cpu(0)->suspended, 0);
    }
}

TEST_F(CpuTimers, TriggerDuringASliceEndsItAfterTheCurrentInstruction)
{
    TimingBoard b(false, 4);
    b.add_cpu(CPU_M68000, 1000000);
    b.start();
    TimingBoard::release_all();
    timer_set(0.001, 0, record);
    int counter = -1;
    test_cpu_at(0, 400, [&] {
        timer_trigger(5);
        counter = test_cpu_world.icount;
    });
    run_slice();
    EXPECT_EQ(counter, 0);
    EXPECT_NEAR(timer_cpu(0)->time, 400e-6, 1e-15);
}

TEST_F(CpuTimers, OverclockScalesTheGrant)
{
    TimingBoard b;
    b.add_cpu(CPU_M68000, 1000000);
    b.start();
    TimingBoard::release_all();
    EXPECT_EQ(timer_get_overclock(0), 1.0);
    timer_set_overclock(0, 1.5);
    EXPECT_EQ(cpu_sec_to_cycles[0], 1500000.0);
    timer_set(0.001, 0, record);
    int cpunum;
    EXPECT_EQ(pick(&cpunum), 1500);
}

// ---- renormalisation --------------------------------------------------------------

TEST_F(CpuTimers, TimeRisesSmoothlyAcrossSeveralRenormalisations)
{
    TimingBoard b(true, 4);
    b.add_cpu(CPU_M68000, 1000000);
    b.start();
    TimingBoard::release_all();
    timer_pulse(1.0 / 60, 0, record);
    double last = -1;
    bool monotonic = true;
    test_cpu_world.hooks.clear();
    while (timer_get_time() < 3.5) {
        const double now = timer_get_time();
        monotonic = monotonic && now >= last;
        last = now;
        run_slice();
        EXPECT_LT(timer_cpu(0)->time, 1.0 + 1.0 / 60);
    }
    EXPECT_TRUE(monotonic);
    ASSERT_GE(fired_at.size(), 200u);
    for (size_t i = 1; i < fired_at.size(); i++)
        ASSERT_NEAR(fired_at[i] - fired_at[i - 1], 1.0 / 60, 1e-9) << "at tick " << i;
    EXPECT_NEAR(fired_at[179], 3.0, 1e-9);
}

}  // namespace
