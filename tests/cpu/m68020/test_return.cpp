// Exception return, machine control, traps and CHK on the 68000-family
// core: RTE through each model's frame formats with the format error and the
// bounded chain of throwaway frames, RTD, RTR, RTM, STOP with and without an
// interrupt, RESET and its callback, ORI to CCR and SR, TRAP, TRAPV, TRAPcc
// and CHK with their frames and cycles.
#include <cstring>
#include <gtest/gtest.h>

#include "cpu/m68020/harness.h"
#include "support/capture.h"

using namespace m68020test;

namespace {

constexpr int D0 = M68K_REG_D0, D1 = M68K_REG_D1, A0 = M68K_REG_A0, A7 = M68K_REG_A7, PC = M68K_REG_PC,
              SR = M68K_REG_SR, USP = M68K_REG_USP, ISP = M68K_REG_ISP, MSP = M68K_REG_MSP;
const uint32_t ILLEGAL = handler_of(4), PRIVILEGE = handler_of(8), FORMAT = handler_of(14);

class M68020Return : public ::testing::TestWithParam<FormCase> {};

TEST_P(M68020Return, DoesWhatTheInstructionSays)
{
    run_form_case(GetParam(), "system");
}

// Frames on the stack at 0x4000: SR 0x2715 and PC 0x3456, then the format word.
const FormCase return_cases[] = {
    {"rte_at", M000, {}, {{PC, 0x3456}, {SR, 0x2715}, {A7, 0x4006}}, 20, {{0x4000, 0x27150000}, {0x4004, 0x34560000}}},
    {"rte_at", M010, {}, {{PC, 0x3456}, {SR, 0x2715}, {A7, 0x4008}}, 24, {{0x4000, 0x27150000}, {0x4004, 0x34560000}}},
    {"rte_at", M010, {}, {{PC, FORMAT}, {A7, 0x4000 - 8}}, 4, {{0x4000, 0x27150000}, {0x4004, 0x34562014}}},
    // Format 2 pops twelve bytes and returns to the PC, not the instruction address.
    {"rte_at", M020, {}, {{PC, 0x3456}, {SR, 0x2715}, {A7, 0x400c}}, 20,
     {{0x4000, 0x27150000}, {0x4004, 0x34562014}, {0x4008, 0x1000}}},
    {"rte_at", MEC, {{CCR, 0}}, {{PC, FORMAT}, {SR, 0x2700}}, 4, {{0x4000, 0x27150000}, {0x4004, 0x34563014}}},
    // A stacked SR with S clear makes USP the active A7; the popped A7 is kept.
    {"rte_at", M020, {{USP, 0x8000}}, {{PC, 0x3456}, {A7, 0x8000}, {ISP, 0x4008}, {SR, 0x0015}}, 20,
     {{0x4000, 0x00150000}, {0x4004, 0x34560000}}},
    {"rte_at", M020, {{SR, 0x0000}}, {{PC, PRIVILEGE}}, 34},
    {"rtd_8", M010, {}, {{PC, 0x3456}, {A7, 0x400c}}, 16, {{0x4000, 0x3456}}},
    {"rtd_neg", M020, {}, {{PC, 0x3456}, {A7, 0x4000}}, 10, {{0x4000, 0x3456}}},
    {"rtd_8", M000, {}, {{PC, ILLEGAL}}, 34},
    // RTR takes the five flags only.
    {"rtr_at", M000, {}, {{PC, 0x3456}, {SR, 0x2715}, {A7, 0x4006}}, 20, {{0x4000, 0xff150000}, {0x4004, 0x34560000}}},
    {"rtm_d0", M020, {{D0, 5}}, {{PC, 2}, {D0, 5}, {A7, 0x4000}}, 19},
    {"rtm_d0", M010, {}, {{PC, ILLEGAL}}, 38},
    {"ori_ccr", M000, {{SR, 0x2701}}, {{SR, 0x2711}}, 20},
    {"ori_sr_mask", M010, {{SR, 0x2000}}, {{SR, 0x2700}}, 16},
    {"ori_sr_m", M000, {{CCR, 0}}, {{SR, 0x2700}, {A7, 0x4000}}, 20},
    {"ori_sr_m", M020, {{CCR, 0}, {MSP, 0x6000}}, {{SR, 0x3700}, {A7, 0x6000}, {ISP, 0x4000}}, 12},
    {"ori_sr_mask", M020, {{SR, 0}}, {{PC, PRIVILEGE}}, 34},
};

INSTANTIATE_TEST_SUITE_P(Forms, M68020Return, ::testing::ValuesIn(return_cases), [](const auto &info) {
    return std::string(info.param.label) + "_" + model_name(info.param.model) + "_" + std::to_string(info.index);
});

// ---- traps and CHK ---------------------------------------------------------------------
struct TrapCase {
    const char *label;
    unsigned model;
    std::vector<Reg> in;
    int vector;       // -1: no exception
    int length;       // bytes of the instruction, for the stacked PC
    int cycles;
    uint32_t ccr_after;  // the flags the instruction leaves (and the frame shows)
};

void PrintTo(const TrapCase &c, std::ostream *os) { *os << c.label; }

class M68020Traps : public ::testing::TestWithParam<TrapCase> {};

// The frame by model: PC and SR on the 68000; format 0 later; format 2 with
// the instruction's address for the traps of vectors 5 to 7 on the 68EC020
// and 68020; the illegal instruction's frame holds its own address.
TEST_P(M68020Traps, StackTheFrameOfTheirKind)
{
    const TrapCase &c = GetParam();
    Machine m(c.model, "system");
    m.at(c.label);
    const uint32_t at = m.sym(c.label);
    m68k_set_reg(A7, 0x4000);
    set_reg(CCR, 0);
    for (const Reg &r : c.in)
        set_reg(r.id, r.value);
    EXPECT_EQ(m68k_execute(1), c.cycles);
    EXPECT_EQ(m68k_get_sr() & 0x1f, c.ccr_after);
    if (c.vector < 0) {
        EXPECT_EQ(m68k_cpu.pc, at + c.length);
        EXPECT_EQ(m68k_cpu.dar[15], 0x4000u) << "nothing pushed";
        return;
    }
    EXPECT_EQ(m68k_cpu.pc, handler_of(c.vector));
    const bool short_frame = c.model == M000;
    const bool format2 = !short_frame && c.model != M010 && c.vector >= 5 && c.vector <= 7;
    const uint32_t sp = 0x4000 - (short_frame ? 6 : format2 ? 12 : 8);
    ASSERT_EQ(m68k_cpu.dar[15], sp);
    EXPECT_EQ(peek16(sp), 0x2700 | c.ccr_after) << "the SR";
    EXPECT_EQ(peek32(sp + 2), c.vector == 4 ? at : at + c.length) << "the PC";
    if (!short_frame) {
        EXPECT_EQ(peek16(sp + 6), (format2 ? 0x2000 : 0) | c.vector * 4) << "the format word";
    }
    if (format2) {
        EXPECT_EQ(peek32(sp + 8), at) << "the instruction address";
    }
}

const TrapCase trap_cases[] = {
    {"trap_0", M000, {}, 32, 2, 4 + 34, 0},
    {"trap_0", M010, {}, 32, 2, 4 + 38, 0},
    {"trap_15", M020, {{CCR, XF | CF}}, 47, 2, 4 + 20, XF | CF},
    {"trapv_at", M000, {{CCR, NF}}, -1, 2, 4, NF},
    {"trapv_at", M000, {{CCR, VF}}, 7, 2, 4 + 34, VF},
    {"trapv_at", M010, {{CCR, VF}}, 7, 2, 4 + 34, VF},
    {"trapv_at", MEC, {{CCR, VF}}, 7, 2, 4 + 20, VF},
    // TRAPcc: the 68020 alone; the operand words are stepped over.
    {"trapt", M020, {}, 7, 2, 4 + 20, 0},
    {"trapt_w", M020, {}, 7, 4, 6 + 20, 0},
    {"trapf_l", M020, {}, -1, 6, 8, 0},
    {"traphi_l", M020, {}, 7, 6, 8 + 20, 0},
    {"traphi_l", M020, {{CCR, ZF}}, -1, 6, 8, ZF},
    {"trapeq", M020, {}, -1, 2, 4, 0},
    {"trapne", M020, {}, 7, 2, 24, 0},
    {"trapcs", M020, {{CCR, CF}}, 7, 2, 24, CF},
    {"trapt", MEC, {}, 4, 2, 20, 0},
    {"trapf_l", M000, {}, 4, 2, 34, 0},
    {"trapt_w", M010, {}, 4, 2, 38, 0},
    // CHK.W: only the low word counts; N tells which end failed, the other flags stay.
    {"chk_w_d1", M000, {{D0, 0xffff0005}, {D1, 5}, {CCR, XF | ZF | VF | CF}}, -1, 2, 10, XF | ZF | VF | CF},
    {"chk_w_d1", M000, {{D0, 0x00018000}, {D1, 5}, {CCR, ZF}}, 6, 2, 10 + 40, NF | ZF},
    {"chk_w_d1", M010, {{D0, 6}, {D1, 5}, {CCR, NF | CF}}, 6, 2, 8 + 44, CF},
    {"chk_w_d1", M020, {{D0, 0}, {D1, 0xffff}, {CCR, NF}}, 6, 2, 8 + 40, 0},
    {"chk_w_d1", M020, {{D0, 0xfffe}, {D1, 0xfffe}}, 6, 2, 8 + 40, NF},
    {"chk_l_d1", M020, {{D0, 0x80000000}, {D1, 5}}, 6, 2, 8 + 40, NF},
    {"chk_l_d1", M020, {{D0, 0x7fffffff}, {D1, 0x7fffffff}}, -1, 2, 8, 0},
    {"chk_l_i", M020, {{D0, 101}}, 6, 6, 12 + 40, 0},
    {"chk_l_d1", MEC, {{D0, 0x80000000}}, 4, 2, 20, 0},
};

INSTANTIATE_TEST_SUITE_P(Forms, M68020Traps, ::testing::ValuesIn(trap_cases), [](const auto &info) {
    return std::string(info.param.label) + "_" + model_name(info.param.model) + "_" + std::to_string(info.index);
});

TEST(M68020Traps, ChkStepsItsAddressRegisterWhateverTheOutcomeAndTheLongFormIsTraced)
{
    ErrorLogCapture log;
    for (auto [label, model, step] : {std::tuple{"chk_w_pi", M000, 2u}, std::tuple{"chk_l_pi", M020, 4u},
                                      std::tuple{"chk_l_pi", MEC, 0u}}) {
        Machine m(model, "system");
        m.at(label);
        m68k_set_reg(A0, 0x3000);
        m68k_set_reg(D0, 0xffffffff);  // out of bounds
        Machine::step();
        EXPECT_EQ(m68k_cpu.dar[8], 0x3000u + step) << label << " on " << model_name(model);
    }
    char line[32];
    std::snprintf(line, sizeof line, "%08x: Chk 32\n", program("system").symbols.at("chk_l_pi") + 2);
    std::string traced;
    for (size_t at = log.text().find(": Chk"); at != std::string::npos; at = log.text().find(": Chk", at + 1))
        traced += log.text().substr(at - 8, std::strlen(line));
    EXPECT_EQ(traced, std::string(line) + line) << "one line per CHK.L, on every model";
}

// ---- RTE's chains and STOP -----------------------------------------------------------------
TEST(M68020Return, AnInterruptInMasterStateIsUndoneByOneRte)
{
    Machine m(M020, "system");
    m.at("rte_at");
    m68k_set_reg(ISP, 0x4000);
    m68k_set_reg(MSP, 0x6000);
    m68k_set_reg(SR, 0x3015);  // master state, mask 0
    const uint32_t return_to = m.sym("rte_at");
    m68k_set_irq(4);
    ASSERT_EQ(m68k_cpu.pc, handler_of(28));
    EXPECT_EQ(m68k_get_sr() & 0x3000, 0x2000u) << "M cleared, on the interrupt stack";
    EXPECT_EQ(m68k_cpu.dar[15], 0x4000u - 8);
    EXPECT_EQ(peek16(0x4000 - 2), 0x1000u | 28 * 4) << "the throwaway frame";
    EXPECT_EQ(peek16(0x4000 - 8), 0x3015u | 0x2000);
    EXPECT_EQ(m68k_cpu.sp_bank[6], 0x6000u - 8) << "the real frame on the master stack";

    // The handler returns: the same RTE pops both frames.
    m68k_set_reg(PC, return_to);
    Machine::step();
    EXPECT_EQ(m68k_cpu.pc, return_to);
    EXPECT_EQ(m68k_get_sr(), 0x3015u);
    EXPECT_EQ(m68k_cpu.dar[15], 0x6000u);
    EXPECT_EQ(m68k_get_reg(nullptr, ISP), 0x4000u);
}

TEST(M68020Return, AChainOfThrowawayFramesEndsInAFormatErrorWithALogLine)
{
    ErrorLogCapture log;
    for (int frames : {8, 9}) {
        Machine m(M020, "system");
        m.at("rte_at");
        // Frames of format 1 whose SRs keep the interrupt stack, then a format-0 frame.
        uint32_t sp = 0x4000;
        for (int i = 0; i < frames; i++, sp += 8) {
            poke16(sp, 0x2700);
            poke32(sp + 2, 0xdead);
            poke16(sp + 6, 0x1000 | 0x70);
        }
        poke16(sp, 0x2015);
        poke32(sp + 2, 0x3456);
        poke16(sp + 6, 0);
        m68k_set_reg(A7, 0x4000);
        log.clear();
        Machine::step();
        if (frames == 8) {
            EXPECT_EQ(m68k_cpu.pc, 0x3456u) << "eight throwaway frames are popped";
            EXPECT_EQ(m68k_cpu.dar[15], sp + 8);
            EXPECT_EQ(log.text(), "");
        } else {
            EXPECT_EQ(m68k_cpu.pc, FORMAT) << "a ninth is a format error";
            EXPECT_EQ(m68k_cpu.dar[15], 0x4000u + 8 * 8 - 8) << "the popped frames stay popped";
            EXPECT_NE(log.text().find("throwaway"), std::string::npos) << log.text();
        }
    }
}

TEST(M68020Return, StopWaitsForAnInterruptAndAlwaysEndsTheSlice)
{
    Machine m(M020, "system");
    m.at("stop_2000");
    m68k_set_reg(A7, 0x4000);
    EXPECT_EQ(m68k_execute(1000), 1000 + 8) << "the slice ends after STOP";
    EXPECT_EQ(m68k_cpu.stopped, 1u);
    EXPECT_EQ(m68k_get_sr(), 0x2000u);
    EXPECT_EQ(m68k_execute(500), 500) << "a stopped CPU passes its slices";
    m68k_set_irq(3);
    EXPECT_EQ(m68k_cpu.stopped, 0u);
    EXPECT_EQ(m68k_cpu.pc, handler_of(27));
    EXPECT_EQ(peek32(0x4000 - 6), m.sym("stop_2000") + 4) << "the address past the immediate";

    // A level already pending above the new mask is taken inside STOP itself.
    m.at("stop_2000");
    m68k_set_reg(SR, 0x2700);
    m68k_cpu.int_level = 3 << 8;
    EXPECT_EQ(m68k_execute(1000), 1000 + 8 + 30) << "the slice still ends, the interrupt charged";
    EXPECT_EQ(m68k_cpu.stopped, 0u);
    EXPECT_EQ(m68k_cpu.pc, handler_of(27));

    // STOP #0 waits in user state, on the user stack.
    m.at("stop_0");
    m68k_set_reg(USP, 0x8000);
    m68k_execute(1);
    EXPECT_EQ(m68k_cpu.dar[15], 0x8000u);
    EXPECT_EQ(m68k_cpu.stopped, 1u);
}

int resets;
void count_reset() { resets++; }

TEST(M68020Return, ResetCallsItsCallbackOnceAndCostsTheResetTime)
{
    for (auto [model, cycles] : {std::pair{M000, 132}, std::pair{M010, 130}, std::pair{M020, 518}}) {
        Machine m(model, "system");
        m68k_set_reset_instr_callback(count_reset);
        resets = 0;
        m.at("reset_at");
        m68k_set_reg(D0, 0x1234);
        EXPECT_EQ(m68k_execute(1), cycles);
        EXPECT_EQ(resets, 1);
        EXPECT_EQ(m68k_cpu.dar[0], 0x1234u) << "the processor's registers are left alone";
        m.at("reset_at");
        m68k_set_reg(SR, 0);
        Machine::step();
        EXPECT_EQ(resets, 1) << "not called in user state";
        EXPECT_EQ(m68k_cpu.pc, PRIVILEGE);
    }
}

}  // namespace
