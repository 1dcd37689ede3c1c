// Status-register moves, MOVE USP, MOVEC, MOVEM, MOVEP and MOVES on the
// 68000-family core: what each moves, the stack switch of a new SR, the
// control registers of each model, the register-list order and write-back,
// the model and privilege gates, and the cycles.
#include <gtest/gtest.h>

#include "cpu/m68020/harness.h"

using namespace m68020test;

namespace {

constexpr int D0 = M68K_REG_D0, D1 = M68K_REG_D1, D2 = M68K_REG_D2, D7 = M68K_REG_D7, A0 = M68K_REG_A0,
              A1 = M68K_REG_A1, A7 = M68K_REG_A7, PC = M68K_REG_PC, SR = M68K_REG_SR, USP = M68K_REG_USP,
              ISP = M68K_REG_ISP, MSP = M68K_REG_MSP, SFC = M68K_REG_SFC, VBR = M68K_REG_VBR,
              CACR = M68K_REG_CACR;
const uint32_t ILLEGAL = handler_of(4), PRIVILEGE = handler_of(8);

class M68020StatusMoves : public ::testing::TestWithParam<FormCase> {};

TEST_P(M68020StatusMoves, DoWhatTheInstructionSays)
{
    run_form_case(GetParam(), "system");
}

// Each case starts in supervisor state with A7 (the interrupt stack) at 0x4000.
const FormCase status_cases[] = {
    // MOVE from SR: either state on the 68000, privileged later; bits 16-31 kept.
    {"move_frs_d0", M000, {{USP, 0x8000}, {SR, 0x0013}, {D0, 0xabcd0000}}, {{D0, 0xabcd0013}}, 6},
    {"move_frs_d0", M010, {{SR, 0x0013}, {D0, 0xabcd0000}}, {{D0, 0xabcd0000}, {PC, PRIVILEGE}}, 38},
    {"move_frs_d0", M020, {{SR, 0x2713}}, {{D0, 0x2713}}, 8},
    // MOVE from CCR: the 68010 on; the upper bits of the word are 0.
    {"move_frc_di", M000, {{A0, 0x3000}}, {{PC, ILLEGAL}, {A0, 0x3000}}, 34},
    {"move_frc_di", M010, {{A0, 0x3000}, {SR, 0x271f}}, {}, 16, {{0x3010, 0xffffffff}}, {{0x3010, 0x001fffff}}, "w2"},
    // MOVE to CCR in user state: the five flags only.
    {"move_toc_i", M000, {{SR, 0x0000}}, {{SR, 0x001f}}, 16},
    {"move_toc_i_clear", M020, {{SR, 0x271f}}, {{SR, 0x2700}}, 6},
    // MOVE to SR: the model's implemented bits; S cleared makes USP the active A7.
    {"move_tos_d1", M000, {{USP, 0x8000}, {D1, 0xffff5700}}, {{SR, 0x0700}, {A7, 0x8000}, {ISP, 0x4000}}, 12},
    {"move_tos_d1", M020, {{MSP, 0x6000}, {D1, 0x3000}}, {{SR, 0x3000}, {A7, 0x6000}, {ISP, 0x4000}}, 8},
    {"move_tos_d1", M010, {{SR, 0x0000}, {D1, 0x2700}}, {{SR, 0x2000}, {PC, PRIVILEGE}}, 38},
    // The popped A7 is the supervisor stack pointer kept when S goes.
    {"move_tos_pi7", M020, {{USP, 0x8000}}, {{SR, 0}, {A7, 0x8000}, {ISP, 0x4002}}, 12, {{0x4000, 0}}},
    // MOVE USP: supervisor only; through A7 the active stack pointer is replaced.
    {"move_tou_a0", M010, {{A0, 0x12345678}}, {{USP, 0x12345678}, {A7, 0x4000}}, 6},
    {"move_fru_a7", M000, {{USP, 0x8000}}, {{A7, 0x8000}, {SR, 0x2704}}, 4},
    {"move_tou_a0", M020, {{SR, 0}}, {{PC, PRIVILEGE}}, 34},
    // MOVEC: the 68010 on, supervisor only, the registers each model has.
    {"movec_d0_sfc", M000, {{D0, 1}}, {{PC, ILLEGAL}}, 34},
    {"movec_d0_sfc", M010, {{SR, 0}, {D0, 1}}, {{PC, PRIVILEGE}}, 38},
    {"movec_d0_sfc", M010, {{D0, 0xffffffff}}, {{SFC, 7}}, 10},
    {"movec_sfc_d1", M020, {{SFC, 7}, {D1, 0xffffffff}}, {{D1, 7}}, 6},
    {"movec_vbr_d0", M010, {{VBR, 0x20000}}, {{D0, 0x20000}}, 12},
    {"movec_a0_vbr", M020, {{A0, 0x1234}}, {{VBR, 0x1234}}, 12},
    {"movec_d0_cacr", M010, {{D0, 5}}, {{CACR, 0}, {PC, ILLEGAL}, {D0, 5}}, 38},
    {"movec_d0_cacr", MEC, {{D0, 5}}, {{CACR, 0}, {PC, ILLEGAL}}, 20},
    {"movec_d0_cacr", M020, {{D0, 0xffffffff}}, {{CACR, 0xffffffff}}, 12},
    // ISP and MSP: the active A7 when M selects it, else the bank slot.
    {"movec_a0_isp", M020, {{A0, 0x5000}}, {{A7, 0x5000}, {ISP, 0x5000}}, 12},
    {"movec_a0_msp", M020, {{A0, 0x6000}}, {{A7, 0x4000}, {MSP, 0x6000}}, 12},
    {"movec_a0_isp", M020, {{MSP, 0x6000}, {SR, 0x3700}, {A0, 0x5000}}, {{A7, 0x6000}, {ISP, 0x5000}}, 12},
    {"movec_msp_d2", M020, {{MSP, 0x6000}, {SR, 0x3700}}, {{D2, 0x6000}}, 6},
    {"movec_a0_isp", MEC, {{A0, 0x5000}}, {{A7, 0x4000 - 8}, {PC, ILLEGAL}}, 20},
    {"movec_bad_d1", M020, {{D1, 0x1111}}, {{D1, 0x1111}, {PC, ILLEGAL}}, 20},
    {"movec_usp_a7", M010, {{USP, 0x8000}}, {{A7, 0x8000}}, 12},
};

INSTANTIATE_TEST_SUITE_P(Forms, M68020StatusMoves, ::testing::ValuesIn(status_cases), [](const auto &info) {
    return std::string(info.param.label) + "_" + model_name(info.param.model) + "_" + std::to_string(info.index);
});

class M68020MultipleMoves : public ::testing::TestWithParam<FormCase> {};

TEST_P(M68020MultipleMoves, DoWhatTheInstructionSays)
{
    run_form_case(GetParam(), "system");
}

const FormCase multiple_cases[] = {
    // -(A7) with A7 and D0: A7's first value highest, D0 lowest; 8 cycles per long.
    {"movem_l_pd_a7", M000, {{D0, 0xd0d0d0d0}}, {{A7, 0x3ff8}}, 8 + 16, {}, {{0x3ff8, 0xd0d0d0d0}, {0x3ffc, 0x4000}}, "w4w4"},
    {"movem_l_pd_a7", M020, {{D0, 1}}, {{A7, 0x3ff8}}, 4 + 8, {}, {{0x3ffc, 0x4000}}},
    // A word load is sign-extended into the whole data register.
    {"movem_w_pi", M020, {{A0, 0x3000}}, {{D0, 0xffff8000}, {A0, 0x3002}}, 8 + 4, {{0x3000, 0x80000000}}},
    {"movem_w_pi", M000, {{A0, 0x3000}}, {{D0, 0x00000001}, {A0, 0x3002}}, 12 + 4, {{0x3000, 0x00010000}}},
    {"movem_w_pd_a0", M020, {{A0, 0x3002}}, {{A0, 0x3000}}, 4 + 4, {}, {{0x3000, 0x30020000}}},
    // (A0)+ into A0: the write-back wins; (A0) into D0 and A0: the loaded long stays.
    {"movem_l_pi_a0", M000, {{A0, 0x3000}}, {{A0, 0x3004}}, 12 + 8, {{0x3000, 0xdeadbeef}}},
    {"movem_l_ai_d0a0", M000, {{A0, 0x3000}}, {{D0, 0x11}, {A0, 0x22}}, 20 + 16, {{0x3000, 0x11}, {0x3004, 0x22}}},
    {"movem_l_all_store", M000, {{A1, 0x3000}, {D7, 0x77}}, {{A1, 0x3000}}, 16 + 128, {}, {{0x301c, 0x77}, {0x3024, 0x3000}, {0x303c, 0x4000}}},
    {"movem_l_all_store", M020, {{A1, 0x3000}}, {}, 8 + 64},
    {"movem_w_all_load", M010, {{A1, 0x3000}}, {{D1, 0xffff8000}}, 16 + 64, {{0x3000, 0x00008000}}},
    {"movem_w_pcdi", M000, {}, {{D0, 0xffff8001}, {D1, 0x0102}}, 16 + 8},
    // MOVEP: every second byte, most significant first.
    {"movep_l_store", M000, {{D0, 0x11223344}, {A0, 0x3000}}, {{A0, 0x3000}}, 24, {{0x3000, 0xaaaaaaaa}, {0x3004, 0xaaaaaaaa}},
     {{0x3000, 0x11aa22aa}, {0x3004, 0x33aa44aa}}, "w1w1w1w1"},
    {"movep_w_load", M020, {{D0, 0xabcd0000}, {A0, 0x3000}}, {{D0, 0xabcd1234}}, 12, {{0x3000, 0x00001200}, {0x3004, 0x34000000}}, {}, "r1r1"},
    {"movep_w_neg", M010, {{D0, 0x1234}, {A0, 0x3004}}, {{A0, 0x3004}}, 16, {}, {{0x3000, 0x12003400}}},
    // MOVES: the 68010 on, supervisor only; a load costs 2 more on the 68020.
    {"moves_w_load_a1", M010, {{A0, 0x3000}}, {{A1, 0xffff8000}}, 18, {{0x3000, 0x80000000}}},
    {"moves_w_load_d1", M020, {{A0, 0x3000}, {D1, 0x12345678}, {SFC, 5}}, {{D1, 0x12348000}}, 11, {{0x3000, 0x80000000}}},
    {"moves_b_pi7", M010, {{D0, 0x11111111}}, {{D0, 0x1111115a}, {A7, 0x4002}}, 18, {{0x4000, 0x5a000000}}},
    {"moves_b_pi", M020, {{A0, 0x3000}}, {{A0, 0x3001}}, 11},
    {"moves_l_store_pi", M020, {{A0, 0x3000}}, {{A0, 0x3004}}, 9, {}, {{0x3000, 0x3004}}},
    {"moves_l_ix", M020, {{A0, 0x3000}, {D1, 4}}, {{D2, 0xcafe}}, 14, {{0x3008, 0xcafe}}},
    {"moves_b_pi", M000, {{A0, 0x3000}}, {{A0, 0x3000}, {PC, ILLEGAL}}, 34},
    {"moves_b_pi", M010, {{SR, 0}, {A0, 0x3000}}, {{A0, 0x3000}, {PC, PRIVILEGE}}, 38},
};

INSTANTIATE_TEST_SUITE_P(Forms, M68020MultipleMoves, ::testing::ValuesIn(multiple_cases), [](const auto &info) {
    return std::string(info.param.label) + "_" + model_name(info.param.model) + "_" + std::to_string(info.index);
});

// A privilege violation and a missing form stack the instruction's own
// address, read no extension word and leave the operand registers alone.
TEST(M68020StatusMoves, GatedFormsStackTheirOwnAddress)
{
    struct Gate {
        const char *label;
        unsigned model;
        uint32_t sr;
        unsigned vector;
    };
    for (const Gate &g : {Gate{"move_frc_di", M000, 0x2700, 4}, Gate{"move_tos_pi7", M020, 0x0000, 8},
                          Gate{"moves_b_pi", M010, 0x0000, 8}, Gate{"movec_d0_cacr", M010, 0x2700, 4},
                          Gate{"movec_a0_msp", M020, 0x0000, 8}}) {
        Machine m(g.model, "system");
        m.at(g.label);
        m68k_set_reg(M68K_REG_A0, 0x3000);
        m68k_set_reg(M68K_REG_SR, g.sr);
        m68k_set_reg(M68K_REG_A7, 0x7000);
        Machine::step();
        const bool short_frame = g.model == M000;
        const uint32_t frame = (g.sr & 0x2000 ? 0x7000 : RESET_SSP) - (short_frame ? 6 : 8);
        EXPECT_EQ(m68k_cpu.pc, handler_of(g.vector)) << g.label;
        EXPECT_EQ(peek32(frame + 2), m.sym(g.label)) << g.label;
        EXPECT_EQ(peek16(frame), g.sr) << g.label;
        EXPECT_EQ(m68k_cpu.dar[8], 0x3000u) << g.label;
    }
}

TEST(M68020StatusMoves, AnSrThatAdmitsAPendingInterruptTakesItAtOnce)
{
    Machine m(M020, "system");
    m.at("move_tos_d1");
    m68k_set_reg(M68K_REG_A7, 0x4000);
    m68k_set_irq(3);
    ASSERT_EQ(m68k_cpu.pc, m.sym("move_tos_d1")) << "masked while the mask is 7";
    m68k_set_reg(M68K_REG_D1, 0x2200);
    Machine::step();
    EXPECT_EQ(m68k_cpu.pc, handler_of(24 + 3));
    EXPECT_EQ(peek16(0x4000 - 8), 0x2200u) << "the SR just written";
    EXPECT_EQ(peek32(0x4000 - 6), m.sym("move_tos_d1") + 2) << "the next instruction";
    EXPECT_EQ(m68k_get_sr() & 0x0700, 0x0300u);

    // At or above the pending level nothing is taken.
    m.at("move_tos_d1");
    m68k_set_reg(M68K_REG_SR, 0x2700);
    m68k_cpu.int_level = 3 << 8;
    m68k_set_reg(M68K_REG_D1, 0x2300);
    Machine::step();
    EXPECT_EQ(m68k_cpu.pc, m.sym("move_tos_d1") + 2);
}

}  // namespace
