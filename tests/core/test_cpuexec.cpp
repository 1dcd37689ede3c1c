// The scheduler: machine reset, frame ticks and vblank, the vblank, timed and
// interleave interrupts, the watchdog, waits, beam queries and the state
// load/save point, run over boards of scripted test processors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/scheduling/cpuexec.h"
#include "core/scheduling/irq.h"
#include "timing_board.h"

namespace {

// ---- recording hooks -------------------------------------------------------------

struct Event {
    // The time is in emulated seconds and the vblank flag is read at the moment of the call, so a
    // test can check both the order of hooks and the state they saw.
    std::string what;
    double time;
    int in_vblank;
};
// The hooks are plain functions or lambdas without captures, so what they record has to live at
// namespace scope. The fixture's constructor empties it for the next test.
std::vector<Event> events;

void note(const std::string &what) { events.push_back({what, timer_get_time(), cpu_getvblank()}); }

// May be empty, in which case the machine keeps running. A nonzero result ends scheduler_run.
std::function<int()> on_frame;
int frames;

int frame_update_hook()
{
    // Counted before on_frame is called, so the callback sees the number of the frame now ending,
    // starting from 1.
    frames++;
    note("frame");
    return on_frame ? on_frame() : 0;
}

// Quits at the n-th frame.
void quit_after(int n)
{
    // n is captured by value because the lambda outlives this function's parameter.
    on_frame = [n] { return frames >= n ? 1 : 0; };
}

// A generator call: when, which processor, and the iloops it saw.
struct Call {
    double time;
    int cpu;
    int iloops;
};
std::vector<Call> calls;

// Asks for no interrupt, so the processor's program is undisturbed and a test sees just when and
// for whom the scheduler called.
int recording_generator()
{
    calls.push_back({timer_get_time(), activecpu, cpu_getiloops()});
    return NO_INTERRUPT;
}

// Picks one processor's calls and keeps their order in time.
std::vector<Call> calls_of(int cpu)
{
    std::vector<Call> out;
    for (const Call &c : calls)
        if (c.cpu == cpu)
            out.push_back(c);
    return out;
}

class Scheduler : public ::testing::Test {
protected:
    Scheduler()
    {
        events.clear();
        calls.clear();
        on_frame = nullptr;
        frames = 0;
        scheduler_services.frame_update = frame_update_hook;
    }
    // A test may store a lambda that refers to its local variables, so it is dropped before it can
    // be called again.
    ~Scheduler() override { on_frame = nullptr; }

    void start(int sample_rate = 44100)
    {
        b.start(sample_rate);
        // Set after the board has started, so that this hook is the one in force when the machine
        // runs.
        scheduler_services.frame_update = frame_update_hook;
    }

    TimingBoard b;
};

// ---- frame ticks -------------------------------------------------------------------

struct TicksCase {
    // A value of 0 calls per frame means that the processor has no vblank generator, and its
    // expected divider is -1.
    const char *name;
    std::vector<int> calls_per_frame;
    int ticks;
    std::vector<int> dividers;
};

class FrameTicks : public Scheduler, public ::testing::WithParamInterface<TicksCase> {};

TEST_P(FrameTicks, LeastCommonMultipleOfTheCallsPerFrame)
{
    const TicksCase &c = GetParam();
    for (size_t i = 0; i < c.calls_per_frame.size(); i++)
        b.add_cpu(i ? CPU_Z80 : CPU_M68000, 1000000, c.calls_per_frame[i], recording_generator);
    start();
    scheduler_reset();
    EXPECT_EQ(scheduler_state().frame_ticks, c.ticks);
    // The period is in seconds and spreads the ticks evenly over a frame: 262 ticks at 60 frames
    // per second give 1 / 15720.
    EXPECT_DOUBLE_EQ(scheduler_state().frame_tick_period, 1.0 / (60.0 * c.ticks));
    for (size_t i = 0; i < c.dividers.size(); i++)
        EXPECT_EQ(cpuexec_state(int(i)).vblank_divider, c.dividers[i]) << "processor " << i;
}

// Calls of 4 and 6 share a least common multiple of 12, so the dividers are 12 / 4 = 3 and 12 / 6
// = 2. Processors with 0 calls are left out of the multiple, and a board with none still gets one
// tick per frame.
INSTANTIATE_TEST_SUITE_P(
    Boards, FrameTicks,
    ::testing::Values(TicksCase{"neogeo", {262, 0}, 262, {1, -1}}, TicksCase{"four_and_six", {4, 6}, 12, {3, 2}},
                      TicksCase{"none", {0, 0}, 1, {-1, -1}}, TicksCase{"cps", {1, 0}, 1, {1, -1}},
                      TicksCase{"three_four_six", {3, 4, 6}, 12, {4, 3, 2}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Scheduler, NeoGeoRuns262TicksPerFrameWithIloopsCountingDown)
{
    b.add_cpu(CPU_M68000, 12000000, 262, recording_generator);
    b.add_cpu(CPU_Z80 | CPU_AUDIO_CPU | CPU_16BIT_PORT, 6000000, 0, ignore_interrupt);
    start();
    quit_after(3);
    scheduler_run();

    // Three frames of 262 calls. The Z80 has none, so the recorded calls belong to the 68000.
    ASSERT_EQ(calls.size(), 786u);
    const double tick = 1.0 / 15720;
    // The first call comes one full tick after time zero and not at time zero itself.
    EXPECT_NEAR(calls[0].time, tick, 1e-12);
    for (size_t i = 0; i < calls.size(); i++) {
        // The count of calls still to come runs from 261 down to 0 and starts again with the next
        // frame.
        ASSERT_EQ(calls[i].iloops, 261 - int(i % 262)) << "call " << i;
        ASSERT_NEAR(calls[i].time, tick * double(i + 1), 1e-9) << "call " << i;
    }
    // The frame ends at the 262nd tick.
    ASSERT_EQ(frames, 3);
    EXPECT_NEAR(events.back().time, 3.0 / 60, 1e-9);
}

TEST_F(Scheduler, FourAndSixCallsShareTwelveTicks)
{
    b.add_cpu(CPU_M68000, 1000000, 4, recording_generator);
    b.add_cpu(CPU_Z80, 1000000, 6, recording_generator);
    start();
    quit_after(1);
    scheduler_run();
    // Twelve ticks at 60 frames per second make 720 per second. The 68000 is called at every third
    // tick and the Z80 at every second, so both have their last call at 12 / 720, the end of the
    // frame.
    const auto first = calls_of(0), second = calls_of(1);
    ASSERT_EQ(first.size(), 4u);
    ASSERT_EQ(second.size(), 6u);
    for (size_t i = 0; i < 4; i++)
        EXPECT_NEAR(first[i].time, 3.0 * (i + 1) / 720, 1e-12);
    for (size_t i = 0; i < 6; i++) {
        EXPECT_NEAR(second[i].time, 2.0 * (i + 1) / 720, 1e-12);
        EXPECT_EQ(second[i].iloops, 5 - int(i));
    }
}

struct PreCountCase {
    int vblank_us;
    // The number of ticks of the first frame that would fall before time zero.
    int precounted;
    double first_tick;
};

class FirstFrame : public Scheduler, public ::testing::WithParamInterface<PreCountCase> {};

// 50 frames per second and 10 calls: a tick period of 2 ms.
TEST_P(FirstFrame, TicksBeforeTimeZeroArePreCounted)
{
    // With a 5 ms vblank the first frame ends at 20 - 5 = 15 ms. Ticks 2 ms apart counted back
    // from there fall at 15, 13 and so on to 1 ms, which is eight. The other two would fall at -1
    // and -3 ms and are counted without being run.
    const PreCountCase &c = GetParam();
    b.board.frames_per_second = 50.0f;
    b.board.vblank_duration = c.vblank_us;
    b.add_cpu(CPU_M68000, 1000000, 10, recording_generator);
    start();
    // Stays at -1 if the frame hook is not reached, so that failure can't be taken for a count.
    int calls_before_first_frame = -1;
    on_frame = [&] {
        if (frames == 1)
            calls_before_first_frame = int(calls.size());
        return frames >= 2 ? 1 : 0;
    };
    scheduler_run();
    ASSERT_FALSE(calls.empty());
    EXPECT_NEAR(calls[0].time, c.first_tick, 1e-12);
    EXPECT_EQ(calls_before_first_frame, 10 - c.precounted);
    EXPECT_EQ(calls[0].iloops, 9);   // the pre-counted ticks call no generator
    // The first frame is short by the pre-counted ticks and the second has its full ten, so the 5
    // ms case expects 18 calls.
    EXPECT_EQ(int(calls.size()), 20 - c.precounted);
}

INSTANTIATE_TEST_SUITE_P(Vblanks, FirstFrame,
                         ::testing::Values(PreCountCase{0, 0, 0.002}, PreCountCase{5000, 2, 0.001}));

TEST_F(Scheduler, VblankLongerThanTheFrameIsClampedWithAWarning)
{
    // A frame at 60 per second lasts 16666.67 us, so 20000 can't fit. It is cut to whole
    // microseconds, which puts the first vblank 0.67 us after the start.
    b.board.vblank_duration = 20000;
    b.add_cpu(CPU_M68000, 1000000, 1, recording_generator);
    start();
    scheduler_reset();
    EXPECT_EQ(frames, 0);   // no frame ended inside the machine reset
    EXPECT_EQ(scheduler_state().vblank_duration, 16666);
    EXPECT_NE(b.log.text().find("Warning: vblank_duration of 20000 us does not fit in a frame, using 16666 us\n"),
              std::string::npos);
    TimingBoard::run_until(0.045);
    EXPECT_EQ(frames, 3);   // at 0.67 us, then one frame apart
}

// ---- vblank and frame order -----------------------------------------------------------

std::vector<std::string> names(const std::vector<Event> &list)
{
    // Drops the times, so that the order of hooks can be compared in one step and the times
    // separately with a tolerance.
    std::vector<std::string> out;
    for (const Event &e : list)
        out.push_back(e.what);
    return out;
}

TEST_F(Scheduler, UpdateAfterVblankDrawsAtTheEndOfTheVblank)
{
    for (const bool after : {false, true}) {
        SCOPED_TRACE(after ? "CPS2" : "CPS1");
        // Two machines run in one test, and the fixture clears these just once, so the second
        // round would otherwise start with the first one's events.
        events.clear();
        frames = 0;
        TimingBoard board;
        board.board.frames_per_second = after ? 59.6333f : 60.0f;
        board.board.vblank_duration = after ? 400 : 0;
        board.board.video_attributes = after ? VIDEO_UPDATE_AFTER_VBLANK : 0;
        board.add_cpu(CPU_M68000, 1000000, 1, recording_generator);
        board.start();
        scheduler_services.frame_update = frame_update_hook;
        scheduler_services.inputports_update_frame = [] { note("ports"); };
        scheduler_services.inputport_vblank_end = [] { note("vblank_end"); };
        quit_after(2);
        scheduler_run();

        // The rate is stored as a float; the expected period is worked out from that same rounded
        // value, since 59.6333 as a double would differ by more than the tolerance allows.
        const double period = 1.0 / double(board.board.frames_per_second);
        // The start of the vblank, counted back from the end of the frame. Without a vblank it
        // coincides with the frame's end.
        const double start = period - board.board.vblank_duration * 1e-6;
        ASSERT_GE(events.size(), 4u);
        const std::vector<Event> first(events.begin() + 1, events.begin() + 4);  // after the reset's ports
        if (after) {
            // The ports are read when the vblank starts; drawing waits for its end but still runs
            // before the flag is cleared, so it sees in_vblank as 1. The vblank_end hook then sees
            // 0.
            EXPECT_EQ(names(first), (std::vector<std::string>{"ports", "frame", "vblank_end"}));
            EXPECT_NEAR(first[0].time, start, 1e-12);
            EXPECT_EQ(first[1].in_vblank, 1);
        } else {
            // Without the attribute the frame is drawn first, before the vblank flag is set, and
            // the ports are read after it.
            EXPECT_EQ(names(first), (std::vector<std::string>{"frame", "ports", "vblank_end"}));
            EXPECT_NEAR(first[0].time, start, 1e-12);
            EXPECT_EQ(first[0].in_vblank, 0);
        }
        // The second event is the drawing when it waits for the vblank's end, and the port update
        // at the vblank's start otherwise.
        EXPECT_NEAR(first[1].time, after ? period : start, 1e-12);
        EXPECT_NEAR(first[2].time, period, 1e-12);
        EXPECT_EQ(first[2].in_vblank, 0);
    }
}

// ---- machine reset -------------------------------------------------------------------------

std::vector<std::string> order;

TEST_F(Scheduler, MachineResetRunsItsStepsInOrder)
{
    // Static, so that the board's init_machine lambda can fill it without a capture. It records
    // how far the reset has got when the board's own initialisation runs.
    static struct {
        int watchdog, in_vblank, suspended, irq_enable, irq_vector, resets;
        bool timers;
    } at_init;
    order.clear();
    b.add_cpu(CPU_M68000, 1000000, 1, recording_generator);
    b.add_cpu(CPU_Z80, 1000000);
    b.board.init_machine = [] {
        order.push_back("init_machine");
        // The values follow the order of the members above. The suspend masks of both processors
        // are joined, so the result is 0 only if neither is suspended.
        at_init = {scheduler_state().watchdog_count, scheduler_state().in_vblank,
                   timer_cpu(0)->suspended | timer_cpu(1)->suspended, irq_enable[1], irq_vector[1],
                   test_cpu_state_of(1).resets, scheduler_state().frame_tick_timer != nullptr};
    };
    scheduler_services.begin_resource_tracking = [] { order.push_back("begin_resource_tracking"); };
    // This hook and hiscore_close belong to the end of a pass. They are recorded here to show that
    // a reset alone doesn't call them: neither is in the expected list.
    scheduler_services.end_resource_tracking = [] { order.push_back("end_resource_tracking"); };
    scheduler_services.hiscore_init = [](const char *name) { order.push_back(std::string("hiscore_init ") + name); };
    scheduler_services.hiscore_open = [] { order.push_back("hiscore_open"); };
    scheduler_services.hiscore_update = [] { order.push_back("hiscore_update"); };
    scheduler_services.hiscore_close = [] { order.push_back("hiscore_close"); };
    scheduler_services.sound_reset = [] { order.push_back("sound_reset"); };
    scheduler_services.inputports_update_frame = [] { order.push_back("inputports_update_frame"); };
    start();
    // Values that differ from the defaults go in before the reset, so that the 1 and 0xff seen
    // later prove that it restored them. The callback set below is a foreign one for the same
    // reason.
    irq_enable[1] = 0;
    irq_vector[1] = 0x10;
    cpu_set_irq_callback(1, [](int) { return 0; });
    scheduler_reset();

    EXPECT_EQ(order, (std::vector<std::string>{"begin_resource_tracking", "hiscore_init timing", "hiscore_open",
                                               "sound_reset", "init_machine", "hiscore_update",
                                               "inputports_update_frame"}));
    EXPECT_EQ(b.log.text(), "Machine reset\n");
    EXPECT_EQ(at_init.watchdog, -1);
    EXPECT_EQ(at_init.in_vblank, 0);
    EXPECT_EQ(at_init.suspended, 0);
    EXPECT_EQ(at_init.irq_enable, 1);
    EXPECT_EQ(at_init.irq_vector, 0xff);
    EXPECT_TRUE(at_init.timers);
    // Every processor is reset after the board's initialisation, with its
    // standard acknowledge callback.
    EXPECT_EQ(at_init.resets, 0);
    for (int n = 0; n < 2; n++) {
        const TestCpuState s = test_cpu_state_of(n);
        EXPECT_EQ(s.resets, 1);
        EXPECT_EQ(s.callback, cpu_irq_callbacks[n]);
    }
    // One call per frame leaves 0 still to come, while a processor without calls is marked with
    // -1.
    EXPECT_EQ(cpuexec_state(0).iloops, 0);
    EXPECT_EQ(cpuexec_state(1).iloops, -1);
    EXPECT_EQ(cpu_getcurrentframe(), 0);
}

TEST_F(Scheduler, PassEndsWithHighScoresAndTrackingAndAResetRequestStartsAnother)
{
    order.clear();
    b.add_cpu(CPU_M68000, 1000000, 1, recording_generator);
    scheduler_services.hiscore_close = [] { order.push_back("hiscore_close"); };
    scheduler_services.end_resource_tracking = [] { order.push_back("end_resource_tracking"); };
    start();
    on_frame = [] {
        // The frames counter here belongs to the test and goes on across the reset: the first pass
        // ends at frame 2 and the second at frame 4.
        if (frames == 2)
            machine_reset();
        return frames >= 4 ? 1 : 0;
    };
    scheduler_run();
    // Both passes close the high scores before resource tracking ends, whether the pass ended by a
    // reset request or by quitting.
    EXPECT_EQ(order, (std::vector<std::string>{"hiscore_close", "end_resource_tracking", "hiscore_close",
                                               "end_resource_tracking"}));
    EXPECT_EQ(b.log.text(), "Machine reset\nMachine reset\n");
    // The machine's own frame number restarted with the second pass, so it shows 2 where the test
    // has counted 4.
    EXPECT_EQ(cpu_getcurrentframe(), 2);
}

class AudioCpu : public Scheduler, public ::testing::WithParamInterface<int> {};

TEST_P(AudioCpu, IsDisabledNotRunWhenTheSampleRateIsZero)
{
    const int rate = GetParam();
    b.add_cpu(CPU_M68000, 1000000, 1, recording_generator);
    b.add_cpu(CPU_Z80 | CPU_AUDIO_CPU, 1000000, 2, recording_generator);
    // A sample rate of 0 stands for a machine without sound; the Z80 is marked as an audio
    // processor and so is not needed.
    start(rate);
    quit_after(2);
    scheduler_run();
    int z80_runs = 0;
    // The log's first value is the processor number. The comparison adds 1 for each entry of the
    // Z80 and 0 for the others.
    for (const auto &e : test_cpu_world.execute_log)
        z80_runs += e.first == 1;
    EXPECT_EQ(z80_runs > 0, rate != 0);
    EXPECT_EQ(timer_iscpususpended(1, SUSPEND_REASON_DISABLE), rate == 0);
    EXPECT_EQ(calls_of(1).empty(), rate == 0);
    // When it runs, the count is reloaded to 2 - 1 = 1 at the end of the frame. When disabled, the
    // Z80 is treated like a processor without calls and gets -1, although its board entry asks for
    // 2.
    EXPECT_EQ(cpuexec_state(1).iloops, rate ? 1 : -1);
}

INSTANTIATE_TEST_SUITE_P(SampleRates, AudioCpu, ::testing::Values(0, 44100));

// ---- watchdog -------------------------------------------------------------------------------

TEST_F(Scheduler, WatchdogResetsTheMachineAfterThreeSecondsOfFrames)
{
    // Static, because the init_machine lambda has no captures. Both are set again below so that a
    // repeated run starts afresh.
    static int resets, frames_at_second_reset;
    resets = 0;
    frames_at_second_reset = -1;
    b.add_cpu(CPU_M68000, 100000, 1, recording_generator);
    b.board.init_machine = [] {
        // Only the first pass arms the watchdog. The second leaves it off, so the machine can run
        // the remaining 20 of the 200 frames without another reset.
        if (++resets == 1)
            watchdog_reset16_w(0, 0, 0);
        else
            frames_at_second_reset = frames;
    };
    start();
    quit_after(200);
    scheduler_run();
    // Three seconds at 60 frames per second, with nothing rearming the watchdog in between.
    EXPECT_EQ(frames_at_second_reset, 180);
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(scheduler_state().watchdog_count, -1);   // off again after the reset
    EXPECT_EQ(b.log.text(), "Machine reset\nwatchdog armed\nreset caused by the watchdog\nMachine reset\n");
}

struct ArmCase {
    float fps;
    int frames;
};

class WatchdogArm : public Scheduler, public ::testing::WithParamInterface<ArmCase> {};

// The count is cut to whole frames: 3 x 59.6333 is 178.9 and gives 178.
TEST_P(WatchdogArm, EveryHandlerRearmsToThreeSeconds)
{
    b.board.frames_per_second = GetParam().fps;
    b.add_cpu(CPU_M68000, 1000000);
    start();
    scheduler_reset();
    // Drops the reset's own message, so the comparison at the end sees just what the handlers
    // logged.
    b.log.clear();
    // The read handlers return all bits set in their own width and rearm the watchdog as a side
    // effect. The 16-bit write is exercised by the three-second test instead.
    EXPECT_EQ(watchdog_reset_r(0), 0xff);
    EXPECT_EQ(scheduler_state().watchdog_count, GetParam().frames);
    EXPECT_EQ(watchdog_reset16_r(0, 0), 0xffff);
    EXPECT_EQ(watchdog_reset32_r(0, 0), 0xffffffffu);
    watchdog_reset_w(0, 0);
    watchdog_reset32_w(0, 0, 0);
    EXPECT_EQ(scheduler_state().watchdog_count, GetParam().frames);
    EXPECT_EQ(b.log.text(), "watchdog armed\n");   // only when it was off
}

INSTANTIATE_TEST_SUITE_P(Rates, WatchdogArm, ::testing::Values(ArmCase{60.0f, 180}, ArmCase{59.6333f, 178}));

// ---- periods and beam -------------------------------------------------------------------------

struct ScanlineCase {
    const char *name;
    float fps;
    int vblank_us;
    int height;
    // In game coordinates with inclusive ends, so 16 to 239 means 224 lines.
    rectangle visible;
    double duration;
};

class ScanlineDuration : public Scheduler, public ::testing::WithParamInterface<ScanlineCase> {};

TEST_P(ScanlineDuration, FromTheVisibleLinesOrTheScreenHeight)
{
    const ScanlineCase &c = GetParam();
    b.board.frames_per_second = c.fps;
    b.board.vblank_duration = c.vblank_us;
    b.board.screen_height = c.height;
    b.add_cpu(CPU_M68000, 1000000);
    start();
    // Put in place before the reset, so that the scanline period is worked out from this area.
    Machine->visible_area = c.visible;
    scheduler_reset();
    EXPECT_DOUBLE_EQ(cpu_getscanlineperiod(), c.duration);
    EXPECT_DOUBLE_EQ(scheduler_state().scanline_rate, 1.0 / c.duration);
}

// With a vblank, the time outside it is divided among the visible lines: (16.769 - 0.4) ms / 224
// is about 73.1 us. With a vblank of 0 the whole frame is divided by the screen height: 16.667 ms
// / 256 is about 65.1 us.
INSTANTIATE_TEST_SUITE_P(
    Boards, ScanlineDuration,
    ::testing::Values(ScanlineCase{"cps2", 59.6333f, 400, 256, {64, 447, 16, 239},
                                   (1.0 / double(59.6333f) - 0.0004) / 224},
                      ScanlineCase{"cps1", 60.0f, 0, 256, {64, 447, 16, 239}, 1.0 / (60.0 * 256)}),
    [](const auto &info) { return std::string(info.param.name); });

struct TimedCase {
    // Small values are a frequency and large ones a period in nanoseconds: 250 gives 4 ms and
    // 50000 gives 50 us. Zero and negative values must create no timer.
    int rate;
    double period;   // 0: no timed interrupt
};

class TimedRate : public Scheduler, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedRate, FrequencyOrNanoseconds)
{
    // A reference to the board's own entry; the timed interrupt has to be filled in before
    // start().
    BoardCpu &c = b.add_cpu(CPU_Z80, 1000000);
    c.timed_interrupt = recording_generator;
    c.timed_interrupts_per_second = GetParam().rate;
    start();
    scheduler_reset();
    EXPECT_DOUBLE_EQ(cpuexec_state(0).timed_int_period, GetParam().period);
    EXPECT_EQ(cpuexec_state(0).timed_int_timer != nullptr, GetParam().period != 0);
    TimingBoard::run_until(0.02);
    if (GetParam().period) {
        ASSERT_GE(calls.size(), 2u);
        // The distance between two calls is compared, so the test does not depend on when the
        // first one falls.
        EXPECT_NEAR(calls[1].time - calls[0].time, GetParam().period, 1e-12);
    } else {
        EXPECT_TRUE(calls.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, TimedRate,
                         ::testing::Values(TimedCase{250, 0.004}, TimedCase{50000, 50e-6}, TimedCase{0, 0},
                                           TimedCase{-5, 0}));

struct BeamSample {
    int scanline, horz, vblank, scaled_pos, scaled_neg, scaled_small;
    double to_line_100, to_line_10;
};

// A CPS1-like screen: 60 frames per second, 256 lines of 384 pixels, no vblank
// of its own. At 1 ms into a frame the beam is on line trunc(15.36) = 15,
// pixel trunc(0.36 x 384) = 138.
TEST_F(Scheduler, BeamPositionRestartsAtEveryFrame)
{
    b.add_cpu(CPU_M68000, 10000000, 1, recording_generator);
    start();
    std::vector<BeamSample> samples;
    // Collects the queries in one place so that both frames are measured alike. The lambda runs
    // inside scheduler_run and refers to samples, which therefore has to live until that returns.
    auto sample = [&] {
        samples.push_back({cpu_getscanline(), cpu_gethorzbeampos(), cpu_getvblank(), cpu_scalebyfcount(600),
                           cpu_scalebyfcount(-600), cpu_scalebyfcount(10), cpu_getscanlinetime(100),
                           cpu_getscanlinetime(10)});
    };
    test_cpu_at(0, 10000, sample);                 // 1 ms into the first frame
    // A frame is 166666.67 cycles at 10 MHz, so cycle 176668 is about 10001.3 cycles into the
    // second one. Equal results in both frames show that the beam is measured from the frame's
    // start and not from time zero.
    test_cpu_at(0, 176668, sample);                // 1.0001 ms into the second
    quit_after(2);
    scheduler_run();
    ASSERT_EQ(samples.size(), 2u);
    const double line = 1.0 / (60 * 256);
    for (const BeamSample &s : samples) {
        EXPECT_EQ(s.scanline, 15);
        EXPECT_NEAR(s.horz, 138, 2);
        EXPECT_EQ(s.vblank, 0);
        // The share of the frame gone by is 1 / 16.667 = 0.06, so 600 gives 36. Results are cut
        // toward zero: -600 gives -36 and 10 gives 0.6, which becomes 0.
        EXPECT_EQ(s.scaled_pos, 36);
        EXPECT_EQ(s.scaled_neg, -36);
        EXPECT_EQ(s.scaled_small, 0);
        EXPECT_NEAR(s.to_line_100, 100 * line - 0.001, 1e-6);
        EXPECT_NEAR(s.to_line_10, 10 * line + 1.0 / 60 - 0.001, 1e-6);
    }
}

TEST_F(Scheduler, CycleQueriesOfTheRunningProcessor)
{
    b.add_cpu(CPU_M68000, 10000000, 1, recording_generator);
    start();
    int ran = -1, left = -1, total = -1, icount = -1;
    // The callback runs in the middle of the processor's slice, where these queries have an active
    // processor. With one tick per frame the slice lasts the whole frame, 10000000 / 60 = 166666
    // cycles.
    test_cpu_at(0, 1000, [&] {
        ran = cycles_currently_ran();
        left = cycles_left_to_run();
        total = cpu_gettotalcycles();
        icount = cpu_geticount();
    });
    quit_after(1);
    scheduler_run();
    EXPECT_EQ(ran, 1000);
    EXPECT_EQ(left, 166666 - 1000);
    EXPECT_EQ(total, 1000);
    // Allows one cycle of difference from rounding the slice length.
    EXPECT_NEAR(icount, 165666, 1);
}

// ---- waits ---------------------------------------------------------------------------------------

struct WaitCase {
    const char *name;
    void (*wait)();
    // A spinning processor has its clock moved to the wake-up time, so the wait is lost. A
    // yielding one keeps the time at which it stopped, 1 ms here, and runs the missed cycles
    // afterwards.
    double woken_at;        // the processor's local time right after it is woken
    double check_at;
};

class Waits : public Scheduler, public ::testing::WithParamInterface<WaitCase> {};

// Filled in by a timer callback without captures, hence global. Both are set to -1 before the run
// so that a check that doesn't fire makes the test fail.
double time_at_check = -1;
int suspended_at_check = -1;

// The 68000 at 10 MHz waits from 1 ms on; four interleave slices per frame.
TEST_P(Waits, SuspendSkipsTheWaitHoldCatchesUp)
{
    // Four slices at 60 frames per second end every 1 / 240 s, or 4.17 ms. That is where the plain
    // spin and yield, which name no time of their own, are woken.
    b.board.cpu_slices_per_frame = 4;
    b.add_cpu(CPU_M68000, 10000000, 1, recording_generator);
    start();
    scheduler_reset();
    time_at_check = -1;
    suspended_at_check = -1;
    // The check is set right after the wait, so that it fires after the
    // wake-up when both are due at the same time.
    const WaitCase c = GetParam();
    test_cpu_at(0, 10000, [c] {
        c.wait();
        // timer_set takes a delay and not a point in time, so the present time is subtracted from
        // the moment wanted.
        timer_set(c.check_at - timer_get_time(), 0, [](int32_t) {
            time_at_check = timer_cpu(0)->time;
            suspended_at_check = timer_cpu(0)->suspended;
        });
    });
    // 6 ms lies after the latest check, at 4.17 ms, so it has fired by the time the results are
    // read.
    TimingBoard::run_until(0.006);
    EXPECT_EQ(suspended_at_check, 0);
    EXPECT_NEAR(time_at_check, GetParam().woken_at, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Waits,
    ::testing::Values(WaitCase{"spin", cpu_spin, 1.0 / 240, 1.0 / 240},
                      WaitCase{"yield", cpu_yield, 0.001, 1.0 / 240},
                      WaitCase{"spin_for_3ms", [] { cpu_spinuntil_time(0.003); }, 0.004, 0.004},
                      WaitCase{"yield_for_3ms", [] { cpu_yielduntil_time(0.003); }, 0.001, 0.004},
                      WaitCase{"spin_until_trigger", [] {
                                   // The wait is requested first and the trigger scheduled
                                   // afterwards, which works because the call returns at once.
                                   // From 1 ms on, a delay of 2 ms wakes the processor at 3 ms.
                                   cpu_spinuntil_trigger(77);
                                   cpu_triggertime(0.002, 77);
                               }, 0.003, 0.003}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- state load/save seam ----------------------------------------------------------------------

std::vector<std::pair<int, char>> loadsaves;
// The tag and the processor that was active while the walk visited it.
std::vector<std::pair<int, int>> walked;

TEST_F(Scheduler, ScheduledLoadRunsAtTheNextTurnAndWalksEveryTag)
{
    loadsaves.clear();
    walked.clear();
    b.add_cpu(CPU_M68000, 1000000, 1, recording_generator);
    b.add_cpu(CPU_Z80, 1000000);
    cpu_loadsave_schedule(2, 'a');   // asked for before the machine is built
    start();
    // Building the machine must keep a request made earlier; it is served during the run and then
    // cleared.
    EXPECT_EQ(scheduler_state().loadsave_request, 2);
    cpu_loadsave_hook = [](int kind, char position) {
        loadsaves.push_back({kind, position});
        cpu_loadsave_walk([](int tag) { walked.push_back({tag, activecpu}); });
    };
    quit_after(1);
    scheduler_run();
    EXPECT_EQ(loadsaves, (std::vector<std::pair<int, char>>{{2, 'a'}}));
    // Tag 0 is visited with no processor active, and tag n + 1 with processor n switched in, so
    // that its registers can be reached.
    EXPECT_EQ(walked, (std::vector<std::pair<int, int>>{{0, -1}, {1, 0}, {2, 1}}));
    EXPECT_EQ(scheduler_state().loadsave_request, 0);

    // A reset drops a request that is still waiting, so it can't be served later.
    cpu_loadsave_schedule(1, 'b');
    cpu_loadsave_reset();
    EXPECT_EQ(scheduler_state().loadsave_request, 0);
    cpu_loadsave_hook = nullptr;
    cpu_loadsave_schedule(1, 'c');
    scheduler_turn();                // without a save-state module: just cleared
    EXPECT_EQ(scheduler_state().loadsave_request, 0);
}

std::vector<int> tags;
CpuStateEntries registered;
int registrations;

TEST_F(Scheduler, CpuInitTagsEachProcessorAndRegistersTheCpuEntries)
{
    tags.clear();
    registrations = 0;
    b.add_cpu(CPU_M68000, 1000000);
    b.add_cpu(CPU_Z80, 1000000);
    // The hooks go in before start(), because the tagging and registering they watch happen during
    // it.
    cpu_state_tag_hook = [](int tag) { tags.push_back(tag); };
    cpu_state_register_hook = [](const CpuStateEntries &e) {
        registered = e;
        registrations++;
    };
    start();
    // The processors get tags 1 and 2, and the last call returns to 0, so what is registered
    // afterwards doesn't land under the last processor's tag.
    EXPECT_EQ(tags, (std::vector<int>{1, 2, 0}));
    ASSERT_EQ(registrations, 1);
    EXPECT_EQ(registered.cpus, 2);
    // The addresses are compared and not the contents: the entries must point at the live arrays,
    // since a state load has to write into them. The two-dimensional arrays are passed by their
    // first element.
    EXPECT_EQ(registered.irq_enable, irq_enable);
    EXPECT_EQ(registered.irq_vector, irq_vector);
    EXPECT_EQ(registered.irqline_state, &irqline_state[0][0]);
    EXPECT_EQ(registered.irqline_vector, &irqline_vector[0][0]);
    ASSERT_NE(registered.watchdog_count, nullptr);
    EXPECT_EQ(*registered.watchdog_count, -1);
    // Lines start clear with the type's default vector.
    EXPECT_EQ(irqline_vector[0][5], -1);
    // The default depends on the processor type: -1 for the 68000 and 255 for the Z80.
    EXPECT_EQ(irqline_vector[1][0], 255);
    EXPECT_EQ(irqline_state[1][0], LINE_CLEAR);
}

// ---- boards that misbehave -----------------------------------------------------------------------

TEST_F(Scheduler, BoardWithoutProcessorsRunsItsFrames)
{
    start();
    quit_after(150);
    scheduler_run();
    EXPECT_EQ(frames, 150);
    EXPECT_NEAR(events.back().time, 2.5, 1e-9);
    // After quitting, the frame timer is already set for the next frame, one full period away, so
    // the frame clock doesn't depend on a processor running.
    EXPECT_NEAR(timer_firetime(scheduler_state().frame_tick_timer) - timer_get_time(), 1.0 / 60, 1e-9);
}

int leaking_generator()
{
    // These timers don't fire and are not freed, so each call uses up 50 for good. At one call per
    // frame, the sixth would bring the total to 300 and exceed the 256 available.
    for (int i = 0; i < 50; i++)
        timer_set(TIMER_NEVER, 0, nullptr);
    return NO_INTERRUPT;
}

TEST_F(Scheduler, RunningOutOfTimersStopsTheMachine)
{
    b.add_cpu(CPU_M68000, 1000000, 1, leaking_generator);
    start();
    // A backstop for a scheduler that fails to stop; the check below expects the end well before
    // it.
    quit_after(100);
    scheduler_run();
    EXPECT_LT(frames, 10);
    EXPECT_NE(b.log.text().find("Error: out of timers, all 256 are in use\n"), std::string::npos);
}

// ---- no active processor ----------------------------------------------------------------------------

struct NoActiveCase {
    // The exact log text, including the newline; a second message or a different one fails the
    // comparison.
    const char *message;
    void (*call)();
};

class NoActiveCpu : public Scheduler, public ::testing::WithParamInterface<NoActiveCase> {};

TEST_P(NoActiveCpu, LogsAndDoesNothing)
{
    b.add_cpu(CPU_M68000, 1000000);
    start();
    scheduler_reset();
    b.log.clear();
    // The precondition of the test: outside a processor's slice, the reset leaves no processor
    // active.
    ASSERT_LT(activecpu, 0);
    GetParam().call();
    EXPECT_EQ(b.log.text(), GetParam().message);
    // The wait calls must not suspend a processor when none is active to wait.
    EXPECT_EQ(timer_cpu(0)->suspended, 0);
}

// The queries check their own result of 0 inside the lambda. cpu_spin and cpu_spinuntil_time are
// expected to log under the name cpu_spinuntil_trigger, and the two yield calls under
// cpu_yielduntil_trigger, so the message doesn't name the function that was called.
INSTANTIATE_TEST_SUITE_P(
    Queries, NoActiveCpu,
    ::testing::Values(
        NoActiveCase{"cycles_currently_ran() called with no active cpu!\n", [] { EXPECT_EQ(cycles_currently_ran(), 0); }},
        NoActiveCase{"cycles_left_to_run() called with no active cpu!\n", [] { EXPECT_EQ(cycles_left_to_run(), 0); }},
        NoActiveCase{"cpu_gettotalcycles() called with no active cpu!\n", [] { EXPECT_EQ(cpu_gettotalcycles(), 0); }},
        NoActiveCase{"cpu_geticount() called with no active cpu!\n", [] { EXPECT_EQ(cpu_geticount(), 0); }},
        NoActiveCase{"cpu_getiloops() called with no active cpu!\n", [] { EXPECT_EQ(cpu_getiloops(), 0); }},
        NoActiveCase{"cpu_spinuntil_trigger() called with no active cpu!\n", [] { cpu_spin(); }},
        NoActiveCase{"cpu_spinuntil_trigger() called with no active cpu!\n", [] { cpu_spinuntil_time(0.001); }},
        NoActiveCase{"cpu_yielduntil_trigger() called with no active cpu!\n", [] { cpu_yield(); }},
        NoActiveCase{"cpu_yielduntil_trigger() called with no active cpu!\n", [] { cpu_yielduntil_time(0.001); }},
        NoActiveCase{"cpu_spinuntil_int() called with no active cpu!\n", [] { cpu_spinuntil_int(); }},
        NoActiveCase{"cpu_yielduntil_int() called with no active cpu!\n", [] { cpu_yielduntil_int(); }}));

}  // namespace
