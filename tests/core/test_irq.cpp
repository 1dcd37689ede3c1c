// Interrupt, reset and halt lines: deferred changes through zero-time
// timers, held lines released by the standard acknowledge, pulses, vectors,
// the reset and halt inputs, and the standard generators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scheduling/cpuexec.h"
#include "core/scheduling/irq.h"
#include "timing_board.h"

// Comparison and printing of the test core's logs (found by argument lookup).
static bool operator==(const TestCpuLineChange &a, const TestCpuLineChange &b)
{
    // These operators and printers stay in the global namespace, beside the log types. Inside the
    // unnamed namespace below, argument lookup from the vector comparison and from gtest would not
    // find them.
    return a.cpu == b.cpu && a.line == b.line && a.state == b.state;
}
static bool operator==(const TestCpuAccept &a, const TestCpuAccept &b)
{
    return a.cpu == b.cpu && a.line == b.line && a.vector == b.vector;
}
[[maybe_unused]] static void PrintTo(const TestCpuLineChange &c, std::ostream *os) { *os << "{" << c.cpu << "," << c.line << "," << c.state << "}"; }
[[maybe_unused]] static void PrintTo(const TestCpuAccept &a, std::ostream *os) { *os << "{" << a.cpu << "," << a.line << "," << a.vector << "}"; }

namespace {

// A CPS-like machine: a 68000 at 10 MHz and a Z80 at 4 MHz, machine reset done.
class IrqLines : public ::testing::Test {
protected:
    // The order of the add_cpu calls sets the numbers used throughout: 0 is the 68000, 1 the Z80.
    // The reset at the end counts as the first core reset, which the reset tests include in their
    // totals.
    void start(uint32_t z80_flags = 0, int sample_rate = 44100)
    {
        main_cpu = &b.add_cpu(CPU_M68000, 10000000);
        sound_cpu = &b.add_cpu(CPU_Z80 | z80_flags, 4000000);
        b.start(sample_rate);
        scheduler_reset();
    }
    // Runs for a span from the present time, so calls can be chained. Tests that need a fixed
    // moment call run_until with an absolute time.
    void run_for(double seconds) { TimingBoard::run_until(timer_get_time() + seconds); }

    static std::vector<TestCpuLineChange> lines_of(int cpu)
    {
        std::vector<TestCpuLineChange> out;
        for (const auto &c : test_cpu_world.line_log)
            if (c.cpu == cpu)
                out.push_back(c);
        return out;
    }
    static std::vector<TestCpuAccept> accepts_of(int cpu)
    {
        std::vector<TestCpuAccept> out;
        for (const auto &a : test_cpu_world.accept_log)
            if (a.cpu == cpu)
                out.push_back(a);
        return out;
    }
    static int executes_of(int cpu)
    {
        int n = 0;
        for (const auto &e : test_cpu_world.execute_log)
            n += e.first == cpu;
        return n;
    }

    TimingBoard b;
    BoardCpu *main_cpu = nullptr;
    BoardCpu *sound_cpu = nullptr;
};

using Lines = std::vector<TestCpuLineChange>;
using Accepts = std::vector<TestCpuAccept>;

uint64_t accepted_at_cycle;
int board_callback_line;

int board_callback(int line)
{
    // Notes the cycle of the core that is taking the interrupt, then returns 0x55 as the vector, a
    // value the default path would not give.
    accepted_at_cycle = test_cpu_live().cycles;
    board_callback_line = line;
    return 0x55;
}

TEST_F(IrqLines, HeldLineLandsAfterTheCurrentInstructionAndIsReleasedWhenTaken)
{
    start();
    // Makes the test core take an interrupt as soon as its line is asserted, so the acknowledge,
    // and with it the release of a LINE_HOLD line, happens within the run.
    test_cpu_world.accept_on_assert = true;
    test_cpu_at(0, 1000, [] { cpu_set_irq_line(0, 6, LINE_HOLD); });
    run_for(0.001);
    EXPECT_EQ(lines_of(0), (Lines{{0, 6, LINE_ASSERT}, {0, 6, LINE_CLEAR}}));
    // No vector was given, so the acknowledge returns -1, which leaves the 68000 to its
    // autovector.
    EXPECT_EQ(accepts_of(0), (Accepts{{0, 6, -1}}));
    EXPECT_EQ(irqline_state[0][6], LINE_CLEAR);
}

TEST_F(IrqLines, BoardCallbackSuppliesTheVectorAndSeesTheChangeAtTheNextInstruction)
{
    start();
    cpu_set_irq_callback(0, board_callback);
    test_cpu_world.accept_on_assert = true;
    test_cpu_at(0, 1000, [] { cpu_set_irq_line(0, 6, LINE_HOLD); });
    run_for(0.001);
    EXPECT_EQ(accepts_of(0), (Accepts{{0, 6, 0x55}}));
    EXPECT_EQ(board_callback_line, 6);
    // The slice was cut right after the instruction that set the line.
    EXPECT_EQ(accepted_at_cycle, 1000u);
}

TEST_F(IrqLines, HeldNmiOfA68000IsReleasedWhenItTakesLevelSeven)
{
    b.add_cpu(CPU_M68000, 10000000, 1, interrupt);
    b.add_cpu(CPU_Z80, 4000000);
    b.start();
    scheduler_reset();
    // interrupt() on a 68000-type processor gives -1: a held NMI with vector
    // -1, asserted at the first frame tick (1/60 s, cycle 166,666); the core
    // takes it as level 7 some time later.
    int vector = 0;
    Lines before_taken;
    // Cycle 200,000 is 0.02 s, after the first frame tick. accept_on_assert stays off, so the line
    // must still be held at this point; the lambda copies the log before it takes the interrupt.
    test_cpu_at(0, 200000, [&] {
        before_taken = lines_of(0);
        vector = test_cpu_accept(7);
    });
    // Stops before the second frame tick at 0.033 s, which would assert the line again.
    TimingBoard::run_until(0.021);
    EXPECT_EQ(before_taken, (Lines{{0, LINE_NMI, LINE_ASSERT}}));
    EXPECT_EQ(vector, -1);
    EXPECT_EQ(lines_of(0), (Lines{{0, LINE_NMI, LINE_ASSERT}, {0, LINE_NMI, LINE_CLEAR}}));
}

TEST_F(IrqLines, PulseAssertsAndReleasesAndWakesAnInterruptWait)
{
    start();
    // The Z80 begins its wait at cycle 100, 25 microseconds in. The 68000 sends the pulse at cycle
    // 20,000, 2 ms in, well inside the 3 ms run.
    test_cpu_at(1, 100, [] { cpu_spinuntil_int(); });
    double pulsed_at = 0;
    test_cpu_at(0, 20000, [&] {
        pulsed_at = timer_get_time();
        cpu_set_irq_line(1, 0, LINE_PULSE);
    });
    run_for(0.003);
    EXPECT_TRUE(timer_iscpususpended(1, SUSPEND_REASON_TRIGGER) == 0);
    EXPECT_EQ(lines_of(1), (Lines{{1, 0, LINE_ASSERT}, {1, 0, LINE_CLEAR}}));
    // The Z80 skipped the time it waited.
    EXPECT_GE(timer_cpu(1)->time, pulsed_at);
}

struct TimedCase {
    int latched;    // vector written with interrupt_vector_w first, or -1
    int vector;     // what the acknowledge returns
};

class TimedInterrupt : public IrqLines, public ::testing::WithParamInterface<TimedCase> {};

// A Q-sound Z80: `interrupt` at 250 Hz holds line 0 with the latched vector.
TEST_P(TimedInterrupt, Z80GetsLineZeroHeldWithTheLatchedVector)
{
    b.add_cpu(CPU_M68000, 10000000);
    BoardCpu &z80 = b.add_cpu(CPU_Z80, 4000000);
    z80.timed_interrupt = interrupt;
    z80.timed_interrupts_per_second = 250;
    b.start();
    scheduler_reset();
    const int latched = GetParam().latched;
    // The write works on the active processor, so it has to run inside a Z80 instruction. Cycle
    // 100 is 25 microseconds, ahead of the first interrupt at 4 ms.
    if (latched >= 0)
        test_cpu_at(1, 100, [latched] { interrupt_vector_w(0, data8_t(latched)); });
    test_cpu_world.accept_on_assert = true;
    // At 250 Hz the interrupts come at 4 ms and 8 ms, and the next at 12 ms, so exactly two are
    // taken. Both give the same vector: taking one does not use up the latch.
    TimingBoard::run_until(0.0099);
    const int v = GetParam().vector;
    EXPECT_EQ(accepts_of(1), (Accepts{{1, 0, v}, {1, 0, v}}));
    EXPECT_EQ(irqline_state[1][0], LINE_CLEAR);
}

// Without a write the Z80 latch holds 0xff.
INSTANTIATE_TEST_SUITE_P(Vectors, TimedInterrupt, ::testing::Values(TimedCase{-1, 0xff}, TimedCase{0x38, 0x38}));

TEST_F(IrqLines, LevelGeneratorUsesTheAutovector)
{
    b.add_cpu(CPU_M68000, 10000000, 1, m68_level2_irq);
    b.start();
    scheduler_reset();
    // A leftover vector that the generator must replace with -1; otherwise the 68000 would be
    // given 0x40 instead of the autovector.
    irqline_vector[0][2] = 0x40;
    test_cpu_world.accept_on_assert = true;
    TimingBoard::run_until(1.0 / 60 + 1e-3);
    EXPECT_EQ(irqline_vector[0][2], -1);
    EXPECT_EQ(accepts_of(0), (Accepts{{0, 2, -1}}));
}

TEST_F(IrqLines, ChangesRequestedInOneSliceLandInOrder)
{
    start();
    test_cpu_at(0, 400, [] {
        cpu_set_irq_line(0, 1, LINE_ASSERT);
        cpu_set_irq_line(0, 1, LINE_CLEAR);
        cpu_set_irq_line(0, 2, LINE_ASSERT);
    });
    run_for(0.001);
    EXPECT_EQ(lines_of(0), (Lines{{0, 1, LINE_ASSERT}, {0, 1, LINE_CLEAR}, {0, 2, LINE_ASSERT}}));
    EXPECT_EQ(irqline_state[0][1], LINE_CLEAR);
    EXPECT_EQ(irqline_state[0][2], LINE_ASSERT);
}

class VectorPacking : public IrqLines, public ::testing::WithParamInterface<int> {};

TEST_P(VectorPacking, SignedVectorSurvivesThePackedChange)
{
    start();
    // The change waits in a timer with its vector packed in, so the short run is needed before the
    // state can be checked. The values cover both ends of the signed 16-bit range, and 0xff, which
    // must stay 255 and not turn into -1.
    cpu_set_irq_line_and_vector(0, 3, LINE_ASSERT, GetParam());
    run_for(1e-5);
    EXPECT_EQ(irqline_vector[0][3], GetParam());
    EXPECT_EQ(irqline_state[0][3], LINE_ASSERT);
    cpu_set_irq_line(0, 3, LINE_CLEAR);
    run_for(1e-5);
    EXPECT_EQ(irqline_vector[0][3], GetParam());  // no vector given: the line keeps its own
}

INSTANTIATE_TEST_SUITE_P(Vectors, VectorPacking, ::testing::Values(-1, 0, 0x38, 0xff, 0x7fff, -32768));

TEST_F(IrqLines, UnknownStateIsLoggedAndStillWakesTheProcessor)
{
    start();
    test_cpu_at(0, 100, [] { cpu_spinuntil_int(); });
    run_for(1e-4);
    ASSERT_TRUE(timer_iscpususpended(0, SUSPEND_REASON_TRIGGER));
    // 5 is none of the line states. No change reaches the core, but the processor still leaves its
    // interrupt wait.
    cpu_set_irq_line(0, 1, 5);
    run_for(1e-5);
    EXPECT_NE(b.log.text().find("cpu_manualirqcallback cpu #0, line 1, unknown state 5\n"), std::string::npos);
    EXPECT_TRUE(lines_of(0).empty());
    EXPECT_FALSE(timer_iscpususpended(0, SUSPEND_REASON_TRIGGER));
}

TEST_F(IrqLines, NewVectorClearsEveryLineAndTheSameOneNothing)
{
    start();
    test_cpu_at(1, 100, [] { interrupt_vector_w(0, 0xff); });
    run_for(1e-4);
    EXPECT_TRUE(lines_of(1).empty());
    test_cpu_at(1, 800, [] { interrupt_vector_w(0, 0x38); });
    run_for(1e-4);
    EXPECT_EQ(irq_vector[1], 0x38);
    EXPECT_EQ(lines_of(1), (Lines{{1, LINE_NMI, LINE_CLEAR}, {1, 0, LINE_CLEAR}}));
}

TEST_F(IrqLines, DisablingClearsEveryLineOfTheType)
{
    start();
    cpu_interrupt_enable(0, 0);
    run_for(1e-5);
    Lines expected{{0, LINE_NMI, LINE_CLEAR}};
    for (int line = 0; line < 8; line++)
        expected.push_back({0, line, LINE_CLEAR});
    EXPECT_EQ(lines_of(0), expected);
    // interrupt() reads the settings of the active processor, and outside a slice there is none.
    // Each push needs its pop, since later tests expect no active processor.
    cpuintrf_push_context(0);
    EXPECT_EQ(interrupt(), NO_INTERRUPT);
    cpuintrf_pop_context();
}

TEST_F(IrqLines, StandardGeneratorValuesByType)
{
    start();
    cpuintrf_push_context(1);
    EXPECT_EQ(interrupt(), 0xff);       // the Z80: the latched vector
    cpuintrf_pop_context();
    cpuintrf_push_context(0);
    EXPECT_EQ(interrupt(), -1);         // the 68000: the default line
    cpuintrf_pop_context();

    int vector = 0;
    // The value of a generator means different things by type. For the Z80 it is the vector and
    // the line is 0; for the 68000 it is the line, 4 here, and the vector is -1.
    EXPECT_EQ(cpu_interrupt_value_to_line(1, 0x38, &vector), 0);
    EXPECT_EQ(vector, 0x38);
    EXPECT_EQ(cpu_interrupt_value_to_line(0, 4, &vector), 4);
    EXPECT_EQ(vector, -1);
}

TEST_F(IrqLines, LineVectorWriteChecksProcessorAndLine)
{
    start();
    cpu_irq_line_vector_w(1, 0, 0x10);
    cpu_irq_line_vector_w(1, 8, 0x11);
    cpu_irq_line_vector_w(2, 0, 0x12);
    EXPECT_EQ(irqline_vector[1][0], 0x10);
    EXPECT_EQ(irqline_vector[2][0], 0);
}

// ---- reset and halt inputs ---------------------------------------------------------

struct ResetCase {
    const char *name;
    std::vector<int> states;
    int resets;            // core resets, the machine reset's included
    bool held_in_reset;
};

// The core is reset when the input is released, not when it is asserted: assert alone leaves the
// count at 1, assert and clear make it 2, and so does a pulse. A clear with no assert before it
// resets nothing.
class ResetLine : public IrqLines, public ::testing::WithParamInterface<ResetCase> {};

TEST_P(ResetLine, ResetInput)
{
    start();
    run_for(1e-4);
    for (int state : GetParam().states) {
        cpu_set_reset_line(1, state);
        run_for(1e-4);
    }
    // Counted after the last change has landed, so that growth during the next millisecond shows
    // whether the processor runs now.
    const int runs = executes_of(1);
    run_for(1e-3);
    EXPECT_EQ(test_cpu_state_of(1).resets, GetParam().resets);
    EXPECT_EQ(cpu_getstatus(1), !GetParam().held_in_reset);
    // A processor held in reset does not run.
    EXPECT_EQ(executes_of(1) > runs, !GetParam().held_in_reset);
}

// The last argument builds the test names from the case names, so these must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    States, ResetLine,
    ::testing::Values(ResetCase{"assert", {LINE_ASSERT}, 1, true},
                      ResetCase{"assert_then_clear", {LINE_ASSERT, LINE_CLEAR}, 2, false},
                      ResetCase{"pulse", {LINE_PULSE}, 2, false},
                      ResetCase{"clear_while_running", {LINE_CLEAR}, 1, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(IrqLines, HaltInputSuspendsUntilReleased)
{
    start();
    cpu_set_halt_line(1, LINE_ASSERT);
    run_for(1e-4);
    EXPECT_EQ(cpu_getstatus(1), 0);
    // Sampled after the halt has landed; the slices run before it are not held against the
    // processor.
    const int runs = executes_of(1);
    run_for(1e-3);
    EXPECT_EQ(executes_of(1), runs);
    cpu_set_halt_line(1, LINE_CLEAR);
    run_for(1e-3);
    EXPECT_EQ(cpu_getstatus(1), 1);
    EXPECT_GT(executes_of(1), runs);
}

TEST_F(IrqLines, ChangesForADisabledAudioProcessorAreDropped)
{
    // An audio processor on a machine with sample rate 0 is disabled from the start.
    start(CPU_AUDIO_CPU, 0);
    EXPECT_EQ(cpu_getstatus(1), 0);
    const int timers = timer_count_active();
    cpu_set_irq_line(1, 0, LINE_ASSERT);
    raise_interrupt(1, 0xff);
    // The requests are dropped when made: not even a zero-time timer is set for them.
    EXPECT_EQ(timer_count_active(), timers);
    run_for(1e-3);
    EXPECT_TRUE(lines_of(1).empty());
    EXPECT_EQ(executes_of(1), 0);
}

// ---- no active processor ---------------------------------------------------------------

struct NoActiveCase {
    const char *message;
    void (*call)();
};

class NoActiveCpu : public ::testing::TestWithParam<NoActiveCase> {};

TEST_P(NoActiveCpu, LogsAndDoesNothing)
{
    ErrorLogCapture log;
    // The cases mean nothing if a processor is active, for instance after an unbalanced context
    // push, so the test stops here.
    ASSERT_LT(activecpu, 0);
    GetParam().call();
    // Compares the whole log, so a second message from the same call would fail as well.
    EXPECT_EQ(log.text(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Generators, NoActiveCpu,
    ::testing::Values(NoActiveCase{"interrupt() called with no active cpu!\n", [] { EXPECT_EQ(interrupt(), NO_INTERRUPT); }},
                      NoActiveCase{"nmi_interrupt() called with no active cpu!\n", [] { nmi_interrupt(); }},
                      NoActiveCase{"ignore_interrupt() called with no active cpu!\n", [] { ignore_interrupt(); }},
                      NoActiveCase{"m68_irq() called with no active cpu!\n", [] { m68_level5_irq(); }},
                      NoActiveCase{"interrupt_enable_w() called with no active cpu!\n", [] { interrupt_enable_w(0, 1); }},
                      NoActiveCase{"interrupt_vector_w() called with no active cpu!\n", [] { interrupt_vector_w(0, 1); }}));

}  // namespace
