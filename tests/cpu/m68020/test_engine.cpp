// The engine of the 68000-family core: interrupts (the level-7 edge, the
// mask, the acknowledge results, the frames of each model, master state),
// STOP and halt as the run loop sees them, the time slice, the save-state
// entries and two CPUs taking turns with the live record.
#include <gtest/gtest.h>

#include "core/driver.h"
#include "core/state.h"
#include "cpu/m68020/harness.h"
#include "support/state_memfile.h"
#include "support/state_registry.h"

using namespace m68020test;

namespace {

int ack_result;
int ack_calls;
int ack_level;

// An acknowledge that leaves the request standing, as the CPU interface's does.
int holding_ack(int level)
{
    ack_calls++;
    ack_level = level;
    return ack_result;
}

class M68020Interrupts : public ::testing::Test {
protected:
    explicit M68020Interrupts(unsigned model = M68K_CPU_TYPE_68020) : m(model, "exceptions")
    {
        ack_result = M68K_INT_ACK_AUTOVECTOR;
        ack_calls = 0;
        ack_level = -1;
        m68k_set_int_ack_callback(holding_ack);
        m.at("illegal_at");
    }
    m68020test::Machine m;
};

TEST_F(M68020Interrupts, LevelSevenIsTakenOnItsEdgeOnly)
{
    ASSERT_EQ(m68k_get_sr() & 0xff00, 0x2700u);
    m68k_set_irq(7);
    EXPECT_EQ(ack_calls, 1);
    EXPECT_EQ(ack_level, 7);
    EXPECT_EQ(m68k_cpu.pc, handler_of(31));
    m68k_set_irq(7);
    EXPECT_EQ(ack_calls, 1) << "no new edge";
    m68k_set_irq(0);
    m68k_set_irq(7);
    EXPECT_EQ(ack_calls, 2);
}

TEST_F(M68020Interrupts, AMaskedLevelWaitsForTheMaskToDrop)
{
    m68k_set_reg(M68K_REG_SR, 0x2300);
    m68k_set_irq(3);
    EXPECT_EQ(ack_calls, 0);
    EXPECT_EQ(m68k_cpu.int_level, 0x300u);
    m68k_set_reg(M68K_REG_SR, 0x2200);
    EXPECT_EQ(ack_calls, 1);
    EXPECT_EQ(m68k_cpu.pc, handler_of(27));
    EXPECT_EQ(m68k_get_sr() & 0x700, 0x300u) << "the mask is the level taken";
}

TEST_F(M68020Interrupts, TheAcknowledgeChoosesTheVector)
{
    struct Row {
        int result;
        uint32_t pc;
    };
    for (const Row &r : {Row{M68K_INT_ACK_AUTOVECTOR, handler_of(29)}, Row{M68K_INT_ACK_SPURIOUS, handler_of(24)},
                         Row{0x40, handler_of(0x40)}}) {
        m68k_set_irq(0);
        m68k_set_reg(M68K_REG_SR, 0x2000);
        ack_result = r.result;
        m68k_set_irq(5);
        EXPECT_EQ(m68k_cpu.pc, r.pc) << "acknowledge result " << r.result;
    }
}

TEST_F(M68020Interrupts, AnAcknowledgeAboveTheVectorsAbandonsTheInterrupt)
{
    m68k_set_reg(M68K_REG_SR, 0x2000);
    m68k_cpu.stopped = 1;
    const uint32_t sp = m68k_cpu.dar[15], pc = m68k_cpu.pc;
    ack_result = 300;
    m68k_set_irq(4);
    EXPECT_EQ(m68k_cpu.dar[15], sp) << "nothing pushed";
    EXPECT_EQ(m68k_cpu.pc, pc);
    EXPECT_EQ(m68k_cpu.int_level, 0x400u);
    EXPECT_EQ(m68k_cpu.stopped, 0u);
}

TEST_F(M68020Interrupts, AZeroVectorFallsBackToTheUninitialisedInterrupt)
{
    m68k_set_reg(M68K_REG_SR, 0x2000);
    poke32(4 * 26, 0);
    m68k_set_irq(2);
    EXPECT_EQ(m68k_cpu.pc, handler_of(15));
}

TEST_F(M68020Interrupts, TheDefaultAcknowledgeReleasesTheRequest)
{
    m68k_set_int_ack_callback(nullptr);
    m68k_set_reg(M68K_REG_SR, 0x2000);
    m68k_set_irq(3);
    EXPECT_EQ(m68k_cpu.int_level, 0u);
    EXPECT_EQ(m68k_cpu.pc, handler_of(27));
}

TEST_F(M68020Interrupts, InMasterStateASecondFrameGoesOnTheInterruptStack)
{
    m68k_set_reg(M68K_REG_SR, 0x3015);  // S, M, mask 0, X Z C
    m68k_set_reg(M68K_REG_MSP, 0x6000);
    const uint32_t pc = m68k_cpu.pc;
    m68k_set_irq(2);
    EXPECT_EQ(m68k_cpu.m_flag, 0u);
    EXPECT_EQ(m68k_cpu.sp_bank[6], 0x6000u - 8);
    EXPECT_EQ(peek16(0x6000 - 8), 0x3015u);
    EXPECT_EQ(peek32(0x6000 - 6), pc);
    EXPECT_EQ(peek16(0x6000 - 2), 26u * 4) << "format 0";
    const uint32_t isp = m68k_cpu.dar[15];
    EXPECT_EQ(isp, RESET_SSP - 8);
    EXPECT_EQ(peek16(isp), 0x3015u | 0x2000) << "S set in the throwaway frame's SR";
    EXPECT_EQ(peek32(isp + 2), pc);
    EXPECT_EQ(peek16(isp + 6), 0x1000u | 26 * 4) << "format 1";
}

struct FrameCase {
    unsigned model;
    uint32_t frame_bytes;
    int cycles;  // autovector 1
};

class M68020InterruptFrames : public ::testing::TestWithParam<FrameCase> {};

TEST_P(M68020InterruptFrames, HaveTheSizeOfTheModelAndChargeAtTheNextSlice)
{
    m68020test::Machine m(GetParam().model, "exceptions");
    m.at("illegal_at");
    m68k_set_reg(M68K_REG_SR, 0x2000);
    m68k_set_irq(1);
    EXPECT_EQ(m68k_cpu.dar[15], RESET_SSP - GetParam().frame_bytes);
    EXPECT_EQ(m68k_cpu.int_cycles, GetParam().cycles);
    poke16(handler_of(25), 0x4afc);  // the handler starts with ILLEGAL
    const int illegal = m68k_cpu.cyc_exception[4];
    EXPECT_EQ(m68k_execute(1), illegal + GetParam().cycles);
    EXPECT_EQ(m68k_cpu.int_cycles, 0);
}

INSTANTIATE_TEST_SUITE_P(All, M68020InterruptFrames,
                         ::testing::Values(FrameCase{M68K_CPU_TYPE_68000, 6, 44}, FrameCase{M68K_CPU_TYPE_68010, 8, 46},
                                           FrameCase{M68K_CPU_TYPE_68020, 8, 30}),
                         [](const auto &info) { return "model" + std::to_string(info.param.model); });

TEST_F(M68020Interrupts, AStoppedCpuPassesItsSlicesUntilAnInterruptWakesIt)
{
    m68k_cpu.stopped = 1;
    const uint32_t pc = m68k_cpu.pc;
    EXPECT_EQ(m68k_execute(500), 500);
    EXPECT_EQ(m68k_icount, 0);
    EXPECT_EQ(m68k_cpu.pc, pc);
    m68k_set_reg(M68K_REG_SR, 0x2000);
    m68k_set_irq(2);
    EXPECT_EQ(m68k_cpu.stopped, 0u);
    EXPECT_EQ(peek32(m68k_cpu.dar[15] + 2), pc);
}

TEST_F(M68020Interrupts, AHaltedCpuTakesNoInterrupt)
{
    m68k_pulse_halt();
    m68k_set_reg(M68K_REG_SR, 0x2000);
    m68k_set_irq(7);
    EXPECT_EQ(ack_calls, 0);
    EXPECT_EQ(m68k_execute(100), 100);
    m68k_pulse_reset();
    EXPECT_EQ(m68k_cpu.stopped, 0u);
}

TEST(M68020Engine, TheRunLoopLeavesThePreviousPcAtThePc)
{
    m68020test::Machine m(M68K_CPU_TYPE_68020, "exceptions");
    m.at("line_a_at");
    m68k_execute(1);
    EXPECT_EQ(m68k_cpu.ppc, m68k_cpu.pc);
    EXPECT_EQ(m68k_cpu.ir, 0xa123u);
}

TEST(M68020Engine, TheTimeSliceCanBeMovedAndEnded)
{
    m68020test::Machine m(M68K_CPU_TYPE_68000, "exceptions");
    m68k_slice_cycles = 100;
    m68k_icount = 60;
    EXPECT_EQ(m68k_cycles_run(), 40);
    m68k_modify_timeslice(25);
    EXPECT_EQ(m68k_cycles_run(), 40);
    EXPECT_EQ(m68k_cycles_remaining(), 85);
    m68k_end_timeslice();
    EXPECT_EQ(m68k_cycles_remaining(), 0);
    EXPECT_EQ(m68k_cycles_run(), 40);
}

TEST(M68020Engine, ThePrefetchRefillsOnlyForAnotherLong)
{
    m68020test::Machine m(M68K_CPU_TYPE_68020, "exceptions");
    poke32(0x2000, 0xa0004afc);
    m68k_set_reg(M68K_REG_PC, 0x2000);
    m68k_execute(1);
    EXPECT_EQ(m68k_cpu.pc, handler_of(10));
    EXPECT_EQ(m68k_cpu.pref_addr, 0x2000u);
    EXPECT_EQ(m68k_cpu.pref_data, 0xa0004afcu);
    // A write into the prefetched long is not seen while the prefetch stays.
    poke16(0x2002, 0xf100);
    m68k_set_reg(M68K_REG_PC, 0x2002);
    m68k_execute(1);
    EXPECT_EQ(m68k_cpu.pc, handler_of(4)) << "the old ILLEGAL ran, not line 1111";
    m68k_set_reg(M68K_REG_PC, 0x2006);  // the next long: the prefetch moves
    poke16(0x2006, 0xf100);
    m68k_execute(1);
    EXPECT_EQ(m68k_cpu.pc, handler_of(11));
}

// ---- save state and contexts ---------------------------------------------------------
// The core's entries in a fresh registry, as the CPU interface registers CPU 0's.
void register_core_state()
{
    ::Machine->gamedrv = nullptr;
    ::Machine->sample_rate = 0;
    state_save_reset();
    activecpu = 0;
    m68k_state_register("m68020");
    activecpu = -1;
}

TEST(M68020SaveState, RoundTripRestoresTheSplitStateAndBothStopBits)
{
    m68020test::Machine m(M68K_CPU_TYPE_68020, "exceptions");
    register_core_state();

    m68k_set_reg(M68K_REG_SR, 0x3215);  // master state
    for (int r = 0; r < 15; r++)
        m68k_set_reg(r, 0x1000 * uint32_t(r) + 1);
    m68k_set_reg(M68K_REG_USP, 0x7000);
    m68k_set_reg(M68K_REG_ISP, 0x7100);
    m68k_set_reg(M68K_REG_VBR, 0x400);
    m68k_cpu.int_level = 0x500;
    m68k_cpu.stopped = 3;
    const M68kContext before = m68k_cpu;
    MemStateFile f;
    f.save();

    m68k_set_reg(M68K_REG_SR, 0x0000);
    for (int r = 0; r < 16; r++)
        m68k_set_reg(r, 0);
    m68k_cpu.stopped = 0;
    m68k_cpu.pref_addr = m68k_cpu.pref_data = 0;
    ASSERT_EQ(f.load(), 0);

    EXPECT_EQ(m68k_get_sr(), 0x3215u);
    EXPECT_EQ(m68k_cpu.stopped, 3u);
    EXPECT_EQ(std::memcmp(m68k_cpu.dar, before.dar, sizeof before.dar), 0);
    EXPECT_EQ(std::memcmp(m68k_cpu.sp_bank, before.sp_bank, sizeof before.sp_bank), 0);
    EXPECT_EQ(m68k_cpu.vbr, 0x400u);
    EXPECT_EQ(m68k_cpu.int_level, 0x500u);
    EXPECT_EQ(m68k_cpu.pref_addr, before.pref_addr);
    EXPECT_EQ(m68k_cpu.pref_data, before.pref_data);
    state_save_reset();
}

// A state file may hold any pending level or interrupt cycles: the load
// keeps the level to the eight the acknowledge can name and the cycles to
// what interrupts between two slices add up to, so the next interrupt and
// slice run inside their ranges (the sanitizer build sees any overflow).
struct LoadedEngine {
    const char *label;
    const char *entry;
    uint32_t value;
    uint32_t int_level;
    int32_t int_cycles;
};

class M68020LoadedValue : public ::testing::TestWithParam<LoadedEngine> {};

TEST_P(M68020LoadedValue, IsKeptToWhatTheEngineCanHold)
{
    const LoadedEngine &row = GetParam();
    m68020test::Machine m(M68K_CPU_TYPE_68020, "exceptions");
    register_core_state();
    m68k_set_int_ack_callback(holding_ack);
    ack_result = M68K_INT_ACK_AUTOVECTOR;
    ack_level = -1;
    m.at("illegal_at");
    m68k_cpu.int_level = 0x300;
    m68k_cpu.int_cycles = 44;
    MemStateFile f;
    f.save();
    ASSERT_TRUE(state_put_value(f.data, "m68020", 0, row.entry, 0, row.value));
    ASSERT_EQ(f.load(), 0);
    EXPECT_EQ(m68k_cpu.int_level, row.int_level);
    EXPECT_EQ(m68k_cpu.int_cycles, row.int_cycles);
    m68k_set_reg(M68K_REG_SR, 0x2000);
    EXPECT_EQ(ack_level, int(row.int_level >> 8)) << "the level acknowledged";
    m68k_execute(200);
    state_save_reset();
}

INSTANTIATE_TEST_SUITE_P(State, M68020LoadedValue,
                         ::testing::Values(LoadedEngine{"LevelAsSaved", "INT_LEVEL", 0x600, 0x600, 44},
                                           LoadedEngine{"LevelPastSeven", "INT_LEVEL", 0xffffff00, 0x700, 44},
                                           LoadedEngine{"CyclesAsSaved", "INT_CYCLES", 300, 0x300, 300},
                                           LoadedEngine{"CyclesFarAbove", "INT_CYCLES", 0x7fffffff, 0x300, 0xffff},
                                           LoadedEngine{"CyclesBelowZero", "INT_CYCLES", 0x80000000, 0x300, 0}),
                         [](const auto &info) { return std::string(info.param.label); });

// The vector base a state file holds loads as it is on the models that have
// the register, and as 0 on the 68000, which has none: the next interrupt
// goes through the vectors at 0 there.
struct LoadedVbr {
    unsigned model;
    uint32_t vbr;  // after loading 0x400
};

class M68020LoadedVbr : public ::testing::TestWithParam<LoadedVbr> {};

TEST_P(M68020LoadedVbr, IsZeroOnlyOnTheModelWithoutIt)
{
    const LoadedVbr &row = GetParam();
    m68020test::Machine m(row.model, "exceptions");
    register_core_state();
    m68k_set_int_ack_callback(holding_ack);
    ack_result = M68K_INT_ACK_AUTOVECTOR;
    m.at("illegal_at");
    MemStateFile f;
    f.save();
    ASSERT_TRUE(state_put_value(f.data, "m68020", 0, "VBR", 0, 0x400));
    ASSERT_EQ(f.load(), 0);
    EXPECT_EQ(m68k_cpu.vbr, row.vbr);
    poke32(0x400 + 4 * 27, 0x3000);  // level 3's vector on the moved table
    m68k_set_reg(M68K_REG_SR, 0x2000);
    m68k_set_irq(3);
    EXPECT_EQ(m68k_cpu.pc, row.vbr ? 0x3000u : handler_of(27));
    state_save_reset();
}

INSTANTIATE_TEST_SUITE_P(State, M68020LoadedVbr,
                         ::testing::Values(LoadedVbr{M68K_CPU_TYPE_68000, 0}, LoadedVbr{M68K_CPU_TYPE_68010, 0x400},
                                           LoadedVbr{M68K_CPU_TYPE_68EC020, 0x400},
                                           LoadedVbr{M68K_CPU_TYPE_68020, 0x400}),
                         [](const auto &info) { return model_name(info.param.model); });

TEST(M68020Contexts, TwoCpusTakeTurnsWithTheLiveRecord)
{
    m68020test::Machine m(M68K_CPU_TYPE_68020, "exceptions");
    std::vector<uint8_t> first(m68020_get_context(nullptr)), second(first.size());
    m.at("line_a_at");
    m68020_get_context(first.data());
    m.at("line_f_at");
    m68k_set_reg(M68K_REG_USP, 0x7000);
    m68k_set_reg(M68K_REG_SR, 0x0000);
    m68020_get_context(second.data());

    m68020_set_context(first.data());
    m68k_memory = flat_interface();  // the glue put the bus interface back
    m68k_execute(1);
    EXPECT_EQ(m68k_cpu.pc, handler_of(10));
    m68020_get_context(first.data());

    m68020_set_context(second.data());
    m68k_memory = flat_interface();
    m68k_execute(1);
    EXPECT_EQ(m68k_cpu.pc, handler_of(11));
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_USP), 0x7000u) << "the second CPU entered from user state";
    EXPECT_EQ(m68k_cpu.dar[15], RESET_SSP - 8);
    EXPECT_EQ(m68k_get_reg(first.data(), M68K_REG_PC), handler_of(10));
}

}  // namespace
