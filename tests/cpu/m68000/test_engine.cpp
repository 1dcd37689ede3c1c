// The 68000 engine and its CPU-interface glue: reset, the run loop's exit
// rules, interrupt acceptance, STOP, exceptions and the address error, the
// context and save-state round trips, registers by number, texts, the
// reset parameter and the opcode table's shape.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/scheduling/cpuintrf.h"
#include "cpu/m68000/harness.h"
#include "support/capture.h"

using namespace m68ktest;

namespace {

// Runs short labelled pieces of the "engine" program on the CPU core's global state and checks
// what comes back: cycles spent, registers, and the exception frame on the stack. A fixture test
// points the PC at a label, changes registers or memory, calls m68000_execute with a budget, then
// looks at m68000_regs and flatmem. The acknowledge callback talks to the tests through the three
// variables below, which the fixture sets again before each test. Tests outside the fixture set up
// what they need themselves. Since the state is global, setup has to come before the run that uses
// it.
int ack_result;
int ack_level;
int ack_calls;
// Notes the level and counts the call, so a test can tell "not acknowledged" (count 0) from
// "acknowledged at the wrong level".
int ack(int level)
{
    ack_level = level;
    ack_calls++;
    return ack_result;
}

class M68000Engine : public ::testing::Test {
protected:
    M68000Engine() : m("engine")
    {
        ack_result = M68K_INT_ACK_AUTOVECTOR;
        // No interrupt has level -1, so a value left from here shows that the callback did not
        // run.
        ack_level = -1;
        ack_calls = 0;
        m68000_set_irq_callback(ack);
    }
    void at(const char *label) { m68000_set_reg(M68K_PC, m.sym(label)); }
    // A frame is six bytes: the SR word at A7 and the PC long at A7 + 2. Both helpers hold only
    // while A7 still points at the newest frame.
    uint32_t stacked_sr() { return flatmem::peek16(m68000_regs.a[7]); }
    uint32_t stacked_pc() { return flatmem::peek32(m68000_regs.a[7] + 2); }
    Machine m;
};

TEST_F(M68000Engine, ResetLoadsTheVectorsAndClearsTheRest)
{
    flatmem::poke32(0, 0x00fedcb8);
    // The top byte lies outside the 24-bit address space, and the PC read back below comes without
    // it.
    flatmem::poke32(4, 0xab001000);
    m68000_regs.d[3] = 5;
    m68000_regs.vbr = 0x100;
    m68000_regs.usp = 9;
    m68000_reset(nullptr);
    EXPECT_EQ(m68000_regs.a[7], 0x00fedcb8u);
    EXPECT_EQ(m68000_regs.isp, 0x00fedcb8u);
    EXPECT_EQ(m68000_get_reg(M68K_PC), 0x001000u);
    // 0x2700 is supervisor state with interrupt mask 7 and clear condition codes.
    EXPECT_EQ(m68000_get_reg(M68K_SR), 0x2700u);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(m68000_regs.d[i], 0u);
    for (int i = 0; i < 7; i++)
        EXPECT_EQ(m68000_regs.a[i], 0u);
    EXPECT_EQ(m68000_regs.usp, 0u);
    EXPECT_EQ(m68000_regs.vbr, 0u);
    EXPECT_EQ(m68000_regs.int_level, 0u);
}

// The run goes on while the counter is not negative, and the result is the budget minus the final
// counter: with 4, two NOPs take it to 0 and then -4, so 4 - (-4) = 8.
TEST_F(M68000Engine, ACounterOfExactlyZeroRunsAnotherInstruction)
{
    at("nops");
    EXPECT_EQ(m68000_execute(4), 8);  // NOP leaves 0: a second NOP runs
    at("nops");
    EXPECT_EQ(m68000_execute(5), 8);  // 1, then -3
    at("nops");
    EXPECT_EQ(m68000_execute(3), 4);  // -1 ends the run
}

// Unlike NOP, a divide ends the run at a counter of exactly 0. The budget equals its cost here, so
// one more instruction would show up both in the cycles and in the PC.
TEST_F(M68000Engine, DivideLeavesWhenTheCounterReachesZero)
{
    at("divu_d1");
    m68000_regs.d[0] = 100;
    m68000_regs.d[1] = 7;
    EXPECT_EQ(m68000_execute(133), 133);
    EXPECT_EQ(m68000_get_reg(M68K_PC), m.sym("divu_d1") + 2);
}

TEST_F(M68000Engine, TrapLeavesAtZeroAndStacksTheNextInstruction)
{
    at("trap_5");
    EXPECT_EQ(m68000_execute(38), 38);
    // TRAP #5 uses vector 32 + 5 = 37.
    EXPECT_EQ(m68000_get_reg(M68K_PC), handler_of(37));
    EXPECT_EQ(stacked_pc(), m.sym("trap_5") + 2);
}

// RESET takes 132 cycles and leaves the counter far below zero, yet the next NOP still runs: 132 +
// 4 = 136.
TEST_F(M68000Engine, ResetInstructionDoesNotTestTheCounter)
{
    at("reset_op");
    EXPECT_EQ(m68000_execute(1), 136);  // RESET, then the NOP after it
}

// One interrupt request against one mask. The handler and cycles fields are compared only when
// taken is true, so the blocked rows leave them 0.
struct IrqCase {
    const char *name;
    unsigned level;
    unsigned mask;
    int ack_result;
    bool taken;
    uint32_t handler;
    int cycles;
};

// GoogleTest finds this overload by argument lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const IrqCase &c, std::ostream *os) { *os << c.name; }

class M68000Interrupt : public M68000Engine, public ::testing::WithParamInterface<IrqCase> {};

TEST_P(M68000Interrupt, IsTakenByLevelAndMask)
{
    const IrqCase &c = GetParam();
    at("nops");
    // The mask sits in bits 8 to 10 of SR; the shift binds tighter than the OR, so mask 5 gives
    // 0x2500.
    m68000_set_reg(M68K_SR, 0x2000 | c.mask << 8);
    m68000_regs.vbr = 0;
    ack_result = c.ack_result;
    m68000_regs.int_level = c.level;  // pending, to be taken at the next run
    // A budget of 1 keeps the run short: a blocked request lets a single NOP through, and an
    // accepted one leaves the PC at the handler.
    const int cycles = m68000_execute(1);
    if (c.taken) {
        EXPECT_EQ(m68000_get_reg(M68K_PC), c.handler);
        EXPECT_EQ(cycles, c.cycles);
        EXPECT_EQ(ack_level, int(c.level));
        // The frame keeps the old mask, while the live SR checked below has the mask raised to the
        // accepted level. RTE needs the old one to restore it.
        EXPECT_EQ(stacked_sr(), 0x2000u | c.mask << 8);
        EXPECT_EQ(stacked_pc(), m.sym("nops"));
        EXPECT_EQ((m68000_get_reg(M68K_SR) >> 8) & 7, c.level);
        EXPECT_EQ(m68000_regs.int_level & 7, 0u);
    } else {
        EXPECT_EQ(m68000_get_reg(M68K_PC), m.sym("nops") + 2);
        EXPECT_EQ(cycles, 4);
        EXPECT_EQ(ack_calls, 0);
        EXPECT_EQ(m68000_regs.int_level, c.level);  // still pending
    }
}

// A level must be above the mask, except 7, which passes mask 7 too. An acknowledge result of -1
// selects vector 24 + level, so level 4 gives 28; other results are the vector number cut to eight
// bits, so 0x141 gives 0x41.
INSTANTIATE_TEST_SUITE_P(Levels, M68000Interrupt, ::testing::Values(
    IrqCase{"level7_mask7", 7, 7, -1, true, handler_of(31), 46},
    IrqCase{"level_equal_to_mask", 3, 3, -1, false, 0, 0},
    IrqCase{"level_below_mask", 2, 5, -1, false, 0, 0},
    IrqCase{"autovector_level4", 4, 0, -1, true, handler_of(28), 46},
    IrqCase{"vector_64", 2, 1, 64, true, handler_of(64), 46},
    IrqCase{"vector_above_the_table", 5, 0, 200, true, handler_of(200), 46},
    IrqCase{"result_modulo_256", 6, 0, 0x141, true, handler_of(0x41), 46}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(M68000Engine, VectorsAreReadAtTheVectorBase)
{
    at("nops");
    m68000_set_reg(M68K_SR, 0x2000);
    m68000_regs.vbr = 0x20000;
    // Vectors are four bytes wide: autovector 4 is number 28, and 28 * 4 = 0x70. In the same way
    // 64 * 4 = 0x100.
    flatmem::poke32(0x20000 + 0x70, 0x5000);   // autovector 4
    flatmem::poke32(0x20000 + 0x100, 0x6000);  // vector 64
    m68000_regs.int_level = 4;
    m68000_execute(1);
    EXPECT_EQ(m68000_get_reg(M68K_PC), 0x5000u);
    ack_result = 64;
    // Accepting level 4 raised the mask to 4, which would block the level 1 request that follows,
    // so the mask is lowered again.
    m68000_set_reg(M68K_SR, 0x2000);
    m68000_regs.int_level = 1;
    m68000_execute(1);
    EXPECT_EQ(m68000_get_reg(M68K_PC), 0x6000u);
}

TEST_F(M68000Engine, StopEndsTheRunAndExecuteThenPassesTheBudget)
{
    at("stop_2000");
    EXPECT_EQ(m68000_execute(1000), 1004);  // the counter is set to 0, then STOP's 4
    // Bit 7 of int_level is the stopped flag, kept beside the pending level in the low three bits.
    EXPECT_EQ(m68000_regs.int_level, 0x80u);
    EXPECT_EQ(m68000_get_reg(M68K_SR), 0x2000u);
    // A stopped CPU uses up its whole budget without moving the PC, which stays on the instruction
    // after STOP.
    EXPECT_EQ(m68000_execute(500), 500);
    EXPECT_EQ(m68000_get_reg(M68K_PC), m.sym("after_stop"));
}

// Level 3 is held back by the initial mask 7 until STOP loads 0x2000. The stacked PC proves the
// order: the interrupt came after STOP, not before it.
TEST_F(M68000Engine, StopTakesAPendingInterruptAtOnce)
{
    at("stop_2000");
    m68000_regs.int_level = 3;
    const int cycles = m68000_execute(1);
    EXPECT_EQ(cycles, 46);  // the interrupt only: STOP's own 4 are not charged
    EXPECT_EQ(m68000_get_reg(M68K_PC), handler_of(27));
    EXPECT_EQ(stacked_pc(), m.sym("after_stop"));
}

TEST_F(M68000Engine, AssertingALineWakesAStoppedCpuAtOnce)
{
    at("stop_2000");
    m68000_execute(100);
    // An arbitrary marker. Acceptance happens inside m68000_set_irq_line, outside any run, so the
    // counter must read the same afterwards.
    m68k_icount = 1234;
    m68000_set_irq_line(3, LINE_ASSERT);
    EXPECT_EQ(m68k_icount, 1234);  // the interrupt's cycles go to no slice
    EXPECT_EQ(ack_level, 3);
    EXPECT_EQ(m68000_get_reg(M68K_PC), handler_of(27));
    // Zero means that both the stopped flag and the request are gone.
    EXPECT_EQ(m68000_regs.int_level, 0u);
}

TEST_F(M68000Engine, ClearingAnyLineWakesAStoppedCpu)
{
    at("stop_2700");
    m68000_execute(100);
    m68000_set_irq_line(5, LINE_ASSERT);  // masked: stays pending
    // The full value is compared: asserting the line stored the bare level, so the stopped flag
    // 0x80 is no longer there although mask 7 blocks the interrupt.
    EXPECT_EQ(m68000_regs.int_level, 5u);
    m68000_set_irq_line(2, LINE_CLEAR);
    EXPECT_EQ(m68000_regs.int_level, 0u);
    EXPECT_EQ(m68000_execute(1), 4);  // the NOP after the STOP
}

TEST_F(M68000Engine, StoppedWithAMaskedLevelRunsOn)
{
    at("stop_2700");
    m68000_execute(100);
    // Stopped flag plus pending level 2, under the mask 7 that STOP loaded. The interrupt stays
    // blocked but the CPU resumes: four bytes of STOP and two of NOP put the PC at + 6.
    m68000_regs.int_level = 0x82;
    EXPECT_EQ(m68000_execute(1), 4);
    EXPECT_EQ(m68000_get_reg(M68K_PC), m.sym("stop_2700") + 6);
}

TEST_F(M68000Engine, NmiIsLevelSevenWhateverTheMask)
{
    at("nops");
    m68k_icount = 77;
    m68000_set_irq_line(127, LINE_ASSERT);
    EXPECT_EQ(m68k_icount, 77);
    EXPECT_EQ(m68000_get_reg(M68K_PC), handler_of(31));
    EXPECT_EQ(ack_level, 7);
    EXPECT_EQ((m68000_get_reg(M68K_SR) >> 8) & 7, 7u);
    // Taking it consumed the request: it is not taken again.
    ack_calls = 0;
    m68000_execute(1);
    EXPECT_EQ(ack_calls, 0);
}

TEST_F(M68000Engine, SrLoadTakesAPendingInterrupt)
{
    at("sr_from_d0");
    m68000_regs.int_level = 2;  // blocked by mask 7
    m68000_regs.d[0] = 0x2100;
    // Acceptance waits for a counter that is not negative after the instruction.
    const int cycles = m68000_execute(13);
    // 13 - 12 leaves 1, so the request is accepted in the same run and its 46 cycles are added. A
    // budget of 11 would leave -1 and the run would end first.
    EXPECT_EQ(cycles, 12 + 46);
    EXPECT_EQ(m68000_get_reg(M68K_PC), handler_of(26));
    EXPECT_EQ(stacked_pc(), m.sym("sr_from_d0") + 2);
}

TEST_F(M68000Engine, OddJumpTakesTheAddressError)
{
    at("jmp_a0");
    m68000_regs.a[0] = 0x2001;
    EXPECT_EQ(m68000_execute(1), 16);  // JMP (An) only: the address error is free
    EXPECT_EQ(m68000_get_reg(M68K_PC), handler_of(3));
    // The frame holds the odd target minus two: 0x2001 - 2.
    EXPECT_EQ(stacked_pc(), 0x1fffu);
}

TEST_F(M68000Engine, OddBranchStacksTheTargetMinusTwo)
{
    at("bra_odd");
    m68000_execute(1);
    EXPECT_EQ(m68000_get_reg(M68K_PC), handler_of(3));
    // The branch goes to its own label + 1, so the stacked value is label - 1.
    EXPECT_EQ(stacked_pc(), m.sym("bra_odd") + 1 - 2);
}

// When the address error's own vector is odd as well there is no handler to enter, so the CPU
// halts. From then on a run consumes its budget, and even a level 7 request does not bring it
// back; a reset does.
TEST_F(M68000Engine, OddAddressErrorVectorHaltsUntilReset)
{
    ErrorLogCapture log;
    // The address error is vector 3, read from 3 * 4 = 12.
    flatmem::poke32(12, 0x3001);
    at("jmp_a0");
    m68000_regs.a[0] = 0x2001;
    m68000_execute(100);
    EXPECT_EQ(m68000_regs.halted, 1);
    EXPECT_NE(log.text().find("halted"), std::string::npos);
    EXPECT_EQ(m68000_execute(1000), 1000);
    m68000_set_irq_line(7, LINE_ASSERT);
    EXPECT_EQ(m68000_regs.halted, 1);
    m68000_reset(nullptr);
    EXPECT_EQ(m68000_regs.halted, 0);
}

struct TrapCase {
    const char *label;
    unsigned vector;
    int pc_offset;   // of the stacked PC from the label
    int cycles;
    // SR before the instruction. The default is supervisor state; rows with 0x0000 start in user
    // state.
    uint32_t user_sr = 0x2700;
};

void PrintTo(const TrapCase &c, std::ostream *os) { *os << c.label; }

class M68000Exceptions : public M68000Engine, public ::testing::WithParamInterface<TrapCase> {};

TEST_P(M68000Exceptions, StackTheFrameAndCharge)
{
    const TrapCase &c = GetParam();
    at(c.label);
    // SR goes first because changing the S bit exchanges A7 with the saved stack pointers; the
    // assignments below then set the values that count.
    m68000_set_reg(M68K_SR, c.user_sr | 0x02);  // V set for TRAPV
    // A7 is the active stack, so in user state it must hold the user pointer, while isp holds the
    // supervisor stack that the frame goes to. Both ways the frame ends up at 0x9000 - 6.
    m68000_regs.a[7] = c.user_sr & 0x2000 ? 0x9000 : USER_SP;
    m68000_regs.isp = 0x9000;
    m68000_regs.d[1] = 0;
    const int cycles = m68000_execute(1);
    EXPECT_EQ(m68000_get_reg(M68K_PC), handler_of(c.vector));
    EXPECT_EQ(m68000_regs.a[7], 0x9000u - 6);
    EXPECT_EQ(stacked_pc(), m.sym(c.label) + c.pc_offset);
    EXPECT_EQ(stacked_sr(), c.user_sr | 0x02);
    EXPECT_EQ(cycles, c.cycles);
    EXPECT_TRUE(m68000_get_reg(M68K_SR) & 0x2000);
    if (!(c.user_sr & 0x2000)) {
        // On entry from user state the old A7 is put away as the USP.
        EXPECT_EQ(m68000_get_reg(M68K_USP), USER_SP);
    }
}

// An offset of 2 means the stacked PC is past the instruction (TRAP, TRAPV, zero divide); 0 means
// it points at the refused instruction itself. Sums such as 38 + 42 are the exception plus the
// instruction's own cost. The "_user" suffix keeps test names unique, since trap_5 appears twice.
INSTANTIATE_TEST_SUITE_P(Frames, M68000Exceptions, ::testing::Values(
    TrapCase{"trap_5", 37, 2, 38},
    TrapCase{"trapv_op", 7, 2, 42},
    TrapCase{"illegal_op", 4, 0, 38},
    TrapCase{"linea_op", 10, 0, 38},
    TrapCase{"linef_op", 11, 0, 38},
    TrapCase{"movec_op", 4, 0, 38},             // a 68010 instruction on a 68000
    TrapCase{"divu_d1", 5, 2, 38 + 42},         // zero divide, D1 = 0
    TrapCase{"trap_5", 37, 2, 38, 0x0000},      // from user state: the stacks change places
    TrapCase{"sr_from_d0", 8, 0, 38 + 12, 0x0000},
    TrapCase{"sr_from_a0", 8, 0, 38 + 16, 0x0000},
    TrapCase{"rte_op", 8, 0, 38 + 20, 0x0000}),
    [](const auto &info) { return std::string(info.param.label) + (info.param.user_sr & 0x2000 ? "" : "_user"); });

TEST_F(M68000Engine, PrivilegeViolationReadsNoOperand)
{
    at("sr_from_a0");
    m68000_set_reg(M68K_SR, 0x0000);
    m68000_regs.a[0] = 0x3000;
    m68000_execute(1);
    // The privilege check comes before the operand is worked out, so A0 keeps its value.
    EXPECT_EQ(m68000_regs.a[0], 0x3000u);
}

TEST_F(M68000Engine, RteToAnOddPcTakesTheAddressErrorThenAnInterrupt)
{
    at("rte_op");
    m68000_regs.a[7] = 0x9000;
    flatmem::poke16(0x9000, 0x2000);
    flatmem::poke32(0x9002, 0x4001);
    m68000_regs.int_level = 2;
    // RTE takes 20 of the 21 cycles and the address error takes none, so the counter is still 1
    // and the level 2 request gets through the mask 0 that RTE loaded.
    m68000_execute(21);
    // The address error's frame is under the interrupt's.
    EXPECT_EQ(m68000_get_reg(M68K_PC), handler_of(26));
    EXPECT_EQ(stacked_pc(), handler_of(3));
    // RTE pops to 0x9006, the address error pushes down to 0x9000 and the interrupt to 0x8ffa. A7
    // + 8 is therefore 0x9002, the PC of the first frame: 0x4001 - 2.
    EXPECT_EQ(flatmem::peek32(m68000_regs.a[7] + 8), 0x3fffu);
}

TEST_F(M68000Engine, ContextRoundTripRestoresARunningProgram)
{
    at("busy");
    m68000_execute(3000);
    // With a null buffer the call just returns the size needed; the second call fills the buffer.
    std::vector<uint8_t> ctx(m68000_get_context(nullptr));
    m68000_get_context(ctx.data());
    // Memory is not part of the CPU context, so the test keeps the program's data area itself and
    // puts it back before the second run.
    const std::vector<uint8_t> mem_before(flatmem::bytes().begin() + 0x3000, flatmem::bytes().begin() + 0x3400);
    m68000_execute(7000);
    M68000Context after_first = m68000_regs;
    const std::vector<uint8_t> mem_first(flatmem::bytes().begin() + 0x3000, flatmem::bytes().begin() + 0x3400);

    // Junk in every byte makes sure that a field which set_context does not restore cannot match
    // by accident.
    std::memset(static_cast<void *>(&m68000_regs), 0x5a, sizeof m68000_regs);
    m68000_set_context(ctx.data());
    std::copy(mem_before.begin(), mem_before.end(), flatmem::bytes().begin() + 0x3000);
    m68000_execute(7000);
    // The comparison stops before memory_intf, so only the state ahead of that field counts.
    EXPECT_EQ(std::memcmp(&after_first, &m68000_regs, offsetof(M68000Context, memory_intf)), 0);
    EXPECT_TRUE(std::equal(mem_first.begin(), mem_first.end(), flatmem::bytes().begin() + 0x3000));
}

TEST_F(M68000Engine, SaveStateHooksCarryTheStatusRegister)
{
    m68000_set_reg(M68K_SR, 0x2715);  // S, mask 7, X, Z, C
    m68000_regs.int_level = 0x80;
    m68000_presave();
    EXPECT_EQ(m68000_regs.sr, 0x2715);
    // The live SR is split over sr_high, x_flag and ccr. Wiping them leaves the packed sr from
    // presave as the only source for postload.
    m68000_regs.sr_high = 0;
    m68000_regs.x_flag = 0;
    m68000_regs.ccr = 0;
    m68000_postload();
    EXPECT_EQ(m68000_get_reg(M68K_SR), 0x2715u);
    EXPECT_EQ(m68000_regs.x_flag & 1, 1u);
    EXPECT_EQ(m68000_regs.ccr, M68K_FLAG_Z | M68K_FLAG_C);
}

TEST_F(M68000Engine, StackContentsStopAtTheTopOfTheSpace)
{
    m68000_regs.a[7] = 0x9000;
    flatmem::poke32(0x9004, 0xcafef00d);
    // Slot n below REG_SP_CONTENTS is the long at A7 + 4n, so slot 1 is 0x9004 and slot 2 is
    // 0x9008.
    EXPECT_EQ(m68000_get_reg(REG_SP_CONTENTS - 1), 0xcafef00du);
    m68000_set_reg(REG_SP_CONTENTS - 2, 0x11223344);
    EXPECT_EQ(flatmem::peek32(0x9008), 0x11223344u);
    m68000_regs.a[7] = 0xfffffe;
    // From 0xfffffe even slot 0 would run past the end of the 24-bit space, so both slots read as
    // 0 instead of wrapping round.
    EXPECT_EQ(m68000_get_reg(REG_SP_CONTENTS - 1), 0u);
    EXPECT_EQ(m68000_get_reg(REG_SP_CONTENTS), 0u);
}

TEST_F(M68000Engine, RegistersByNumberAreLive)
{
    m68000_regs.a[7] = 0x9000;
    m68000_regs.usp = 0x7000;
    EXPECT_EQ(m68000_get_reg(REG_SP), 0x9000u);
    EXPECT_EQ(m68000_get_reg(M68K_USP), 0x7000u);
    m68000_set_reg(M68K_SR, 0x0004);  // to user state: A7 becomes the USP
    EXPECT_EQ(m68000_regs.a[7], 0x7000u);
    EXPECT_EQ(m68000_get_reg(M68K_ISP), 0x9000u);
    EXPECT_EQ(m68000_get_reg(M68K_SR), 0x0004u);
    m68000_set_reg(M68K_D0 + 3, 0x1234);
    m68000_set_reg(M68K_A0 + 2, 0x5678);
    EXPECT_EQ(m68000_regs.d[3], 0x1234u);
    EXPECT_EQ(m68000_regs.a[2], 0x5678u);
    // CACR and MSP do not exist on a 68000; their numbers are accepted and read as 0.
    EXPECT_EQ(m68000_get_reg(M68K_CACR), 0u);
    EXPECT_EQ(m68000_get_reg(M68K_MSP), 0u);
}

TEST_F(M68000Engine, InformationTexts)
{
    m68000_regs.pc = 0x1234;
    m68000_regs.d[2] = 0xdeadbeef;
    m68000_set_reg(M68K_SR, 0x2719);
    EXPECT_STREQ(m68000_info(nullptr, CPU_INFO_REG + M68K_PC), "PC:001234");
    EXPECT_STREQ(m68000_info(nullptr, CPU_INFO_REG + M68K_D2), "D2:DEADBEEF");
    EXPECT_STREQ(m68000_info(nullptr, CPU_INFO_REG + M68K_SR), "SR:00002719");
    // One character per SR bit, from bit 15 down: 0x2719 has S, the three mask bits, X, N and C
    // set.
    EXPECT_STREQ(m68000_info(nullptr, CPU_INFO_FLAGS), "..S..III...XN..C");
    EXPECT_STREQ(m68000_info(nullptr, CPU_INFO_NAME), "68000");
    EXPECT_STREQ(m68000_info(nullptr, CPU_INFO_FAMILY), "Motorola 68K");
    EXPECT_STREQ(m68000_info(nullptr, CPU_INFO_VERSION), "0.16");
    EXPECT_STREQ(m68000_info(nullptr, 0x7f), "");
    // 32 texts in a row stay valid.
    const char *first = m68000_info(nullptr, CPU_INFO_REG + M68K_D2);
    // With the first text this makes 32 calls, so a shorter ring of buffers would already have
    // overwritten it.
    for (int i = 0; i < 31; i++)
        m68000_info(nullptr, CPU_INFO_REG + M68K_PC);
    EXPECT_STREQ(first, "D2:DEADBEEF");
    // The layout comes back through the text interface but is a list of signed bytes; plain char
    // may be unsigned, and then -1 would not compare equal.
    const auto *layout = reinterpret_cast<const signed char *>(m68000_info(nullptr, CPU_INFO_REG_LAYOUT));
    EXPECT_EQ(layout[0], M68K_PC);
    EXPECT_EQ(layout[2], -1);
}

// A memory system whose regions above 0x800000 live in a second block: its
// changepc moves the opcode base there.
std::vector<uint8_t> high_region(0x10000);
void banked_changepc(uint32_t pc)
{
    // opcode_base is indexed with the full address, so the region's start is subtracted: 0x800010
    // then lands on high_region[0x10].
    opcode_base = pc >= 0x800000 ? high_region.data() - 0x800000 : flatmem::bytes().data();
}

TEST_F(M68000Engine, DasmGivesTheWordAndKeepsTheOpcodeBase)
{
    char buf[32];
    uint8_t *const base = opcode_base;
    EXPECT_EQ(m68000_dasm(buf, m.sym("nops")), 2u);
    EXPECT_STREQ(buf, "$4E71");
    EXPECT_EQ(m68000_dasm(buf, m.sym("trap_5") + 1), 2u);
    EXPECT_EQ(opcode_base, base);

    m68000_memory.changepc = banked_changepc;
    // Opcode memory keeps each word in host order, with byte addresses flipped by XOR 1. The high
    // byte 0xab therefore goes to offset 0x11 and the low byte to 0x10.
    high_region[0x10 ^ 1] = 0xab;
    high_region[0x10] = 0xcd;
    EXPECT_EQ(m68000_dasm(buf, 0x800010), 2u);
    EXPECT_STREQ(buf, "$ABCD");
    EXPECT_EQ(opcode_base, base);  // the running CPU's base is back
}

TEST(M68000Glue, AContextBeforeAnyResetIsUsable)
{
    flatmem::Installed mem;
    // Interface and registers are emptied so that nothing an earlier test installed can make this
    // one pass; m68000_init alone has to supply the bus functions.
    m68000_memory = M68kMemoryInterface{};
    m68000_regs = M68000Context{};
    fresh_state_registry();
    m68000_init();
    std::vector<uint8_t> ctx(m68000_get_context(nullptr));
    m68000_get_context(ctx.data());
    m68000_set_context(ctx.data());
    EXPECT_EQ(m68000_get_reg(REG_SP_CONTENTS - 1), 0u);
    // A zeroed context (a corrupt or empty buffer) keeps the bus interface.
    std::fill(ctx.begin(), ctx.end(), 0);
    m68000_set_context(ctx.data());
    EXPECT_NE(m68000_memory.read32, nullptr);
    char buf[16];
    EXPECT_EQ(m68000_dasm(buf, 0), 2u);
}

uint32_t pc_reads;
// Only word reads are counted; the byte and long readers below pass straight through.
uint32_t counted_read16(uint32_t a)
{
    pc_reads++;
    return flatmem::peek16(a);
}
uint32_t counted_read8(uint32_t a) { return flatmem::peek8(a); }
uint32_t counted_read32(uint32_t a) { return flatmem::peek32(a); }

TEST_F(M68000Engine, ResetParameterReplacesThePcRelativeSlots)
{
    const m68000_reset_param param{counted_read8, counted_read16, counted_read32, counted_read16, counted_read32};
    m68000_reset(&param);
    EXPECT_EQ(m68000_memory.read16pc, counted_read16);
    EXPECT_EQ(m68000_memory.read32d, counted_read32);
    at("pcrel");
    pc_reads = 0;
    m68000_execute(1);
    // The count covers the operand word alone, so the instruction's own words do not come through
    // this reader.
    EXPECT_EQ(pc_reads, 1u);
    EXPECT_EQ(m68000_regs.d[0] & 0xffff, 0x1234u);
    m68000_reset(nullptr);  // a later reset without a parameter keeps them
    EXPECT_EQ(m68000_memory.read16pc, counted_read16);
}

TEST(M68000Table, HasTheKnownShape)
{
    const M68000TableStats s = m68000_table_stats();
    EXPECT_EQ(s.illegal, 8812);
    EXPECT_EQ(s.line_a, 4096);
    EXPECT_EQ(s.line_f, 4096);
    // The table has to be built before its entries are compared.
    m68000_build_dispatch_table();
    for (unsigned op = 0xa000; op < 0xb000; op++)
        ASSERT_EQ(m68000_dispatch[op], m68000_dispatch[0xa000]) << std::hex << op;
    for (unsigned op = 0xf000; op < 0x10000; op++)
        ASSERT_EQ(m68000_dispatch[op], m68000_dispatch[0xf000]) << std::hex << op;
    EXPECT_NE(m68000_dispatch[0xa000], m68000_dispatch[0xf000]);
    // 0x4afc is the ILLEGAL opcode, which takes vector 4 and so cannot share the line A handler.
    EXPECT_NE(m68000_dispatch[0x4afc], m68000_dispatch[0xa000]);
    // MOVEQ ignores bit 8.
    EXPECT_EQ(m68000_dispatch[0x7180], m68000_dispatch[0x7080]);
}

TEST(M68000Row, RunsThroughTheCpuInterface)
{
    flatmem::Installed mem;
    // Reset reads the stack pointer from 0 and the PC from 4, so both must be in memory before
    // cpunum_reset.
    flatmem::poke32(0, RESET_SSP);
    flatmem::poke32(4, LOAD_ADDRESS);
    for (uint32_t a = LOAD_ADDRESS; a < LOAD_ADDRESS + 64; a += 2)
        flatmem::poke16(a, 0x4e71);
    // The row must be in the table before cpuintrf_init_cpu looks up the CPU type.
    cpuintrf_install_row(m68000_cpu_row);
    fresh_state_registry();
    ASSERT_EQ(cpuintrf_init(), 0);
    ASSERT_EQ(cpuintrf_init_cpu(0, CPU_M68000), 0);
    cpunum_reset(0, nullptr, nullptr);
    EXPECT_EQ(cpunum_execute(0, 8), 12);  // the NOP that leaves 0 is followed by one more
    // A budget of 8 goes to 4, 0 and -4: three NOPs of two bytes each.
    EXPECT_EQ(cpunum_get_reg(0, REG_PC), LOAD_ADDRESS + 6);
    EXPECT_STREQ(cputype_name(CPU_M68000), "68000");
    EXPECT_EQ(cpunum_address_mask(0), 0xffffffu);
    // The interface is global too, so the CPU and the installed row are removed for the tests that
    // follow.
    cpuintrf_exit_cpu(0);
    cpuintrf_reset_table();
}

}  // namespace
