// Program control and register handling on the 68000-family core: where
// JMP, JSR and RTS go and what they push and pop, the addresses LEA and PEA
// compute, the frames of LINK and UNLK (through A7 too), SWAP, EXG, EXT and
// EXTB with their flags, and the cycles of every model.
#include <gtest/gtest.h>

#include "cpu/m68020/harness.h"

using namespace m68020test;

namespace {

constexpr int D0 = M68K_REG_D0, D1 = M68K_REG_D1, D2 = M68K_REG_D2, D3 = M68K_REG_D3, A0 = M68K_REG_A0,
              A1 = M68K_REG_A1, A2 = M68K_REG_A2, A6 = M68K_REG_A6, A7 = M68K_REG_A7, PC = M68K_REG_PC;
class M68020Control : public ::testing::TestWithParam<FormCase> {};

TEST_P(M68020Control, DoesWhatTheInstructionSays)
{
    run_form_case(GetParam(), "control");
}

// Addresses of the program (linked at 0x1000) used below.
const FormCase control_cases[] = {
    {"jmp_ai", M000, {{A0, 0x3000}}, {{PC, 0x3000}}, 8},
    {"jmp_ai", M020, {{A0, 0x3000}}, {{PC, 0x3000}}, 4},
    {"jmp_aw", M000, {}, {{PC, 0xffff8000}}, 10},
    {"jsr_al", M000, {}, {{PC, 0x123456}, {A7, 0x3ffc}}, 20},
    // The target comes from A7 before the push.
    {"jsr_di_a7", M020, {}, {{PC, 0x4010}, {A7, 0x3ffc}}, 5},
    {"lea_ix", M000, {{A1, 0x3000}, {D1, 0x10}, {CCR, ZF}}, {{A2, 0x300c}, {CCR, ZF}}, 12},
    {"pea_a7", M000, {}, {{A7, 0x3ffc}}, 10, {}, {{0x3ffc, 0x4000}}},
    {"pea_aw", M020, {}, {{A7, 0x3ffc}}, 9, {}, {{0x3ffc, 0xffff9000}}},
    // LINK.W A6,#-8: the old A6 at A7-4, A6 the frame, A7 below it.
    {"link_a6", M000, {{A6, 0x11112222}}, {{A6, 0x3ffc}, {A7, 0x3ff4}}, 16, {}, {{0x3ffc, 0x11112222}}},
    {"link_a7", M020, {}, {{A7, 0x3ffc}}, 5, {}, {{0x3ffc, 0x3ffc}}},
    {"link_l_a6", M020, {{A6, 0x5}}, {{A6, 0x3ffc}, {A7, 0x3ffcu - 0x10000u}}, 6, {}, {{0x3ffc, 0x5}}},
    {"unlk_a6", M000, {{A6, 0x2000}}, {{A6, 0xabcdef00}, {A7, 0x2004}}, 12, {{0x2000, 0xabcdef00}}},
    {"unlk_a7", M020, {}, {{A7, 0x5000}}, 6, {{0x4000, 0x5000}}},
    {"rts_at", M000, {}, {{PC, 0x2468}, {A7, 0x4004}}, 16, {{0x4000, 0x2468}}},
    {"rts_at", M020, {}, {{PC, 0x2468}}, 10, {{0x4000, 0x2468}}},
    {"nop_at", M000, {}, {{PC, 2}}, 4},
    {"nop_at", M020, {}, {{PC, 2}}, 2},
    {"swap_d0", M000, {{D0, 0x0000ffff}, {CCR, XF}}, {{D0, 0xffff0000}, {CCR, XF | NF}}, 4},
    {"swap_d0", M000, {{D0, 0}}, {{D0, 0}, {CCR, ZF}}, 4},
    {"exg_d2_a2", M000, {{D2, 2}, {A2, 0xa2}, {CCR, CF}}, {{D2, 0xa2}, {A2, 2}, {CCR, CF}}, 6},
    {"ext_w_d0", M000, {{D0, 0x12340080}}, {{D0, 0x1234ff80}, {CCR, NF}}, 4},
    {"ext_w_d0", M000, {{D0, 0x1234017f}}, {{D0, 0x1234007f}, {CCR, 0}}, 4},
    {"ext_l_d0", M000, {{D0, 0x00008000}}, {{D0, 0xffff8000}, {CCR, NF}}, 4},
    {"extb_d3", M020, {{D3, 0x12345680}, {CCR, XF}}, {{D3, 0xffffff80}, {CCR, XF | NF}}, 4},
};

INSTANTIATE_TEST_SUITE_P(Forms, M68020Control, ::testing::ValuesIn(control_cases), [](const auto &info) {
    return std::string(info.param.label) + "_" + std::to_string(info.index);
});

TEST(M68020Control, JsrPushesTheAddressOfTheNextInstruction)
{
    for (auto [label, length] : {std::pair{"jsr_al", 6}, std::pair{"jsr_di_a7", 4}, std::pair{"jsr_pcix", 4}}) {
        Machine m(M020, "control");
        m.at(label);
        m68k_set_reg(A7, 0x4000);
        m68k_execute(1);
        EXPECT_EQ(peek32(0x3ffc), m.sym(label) + length) << label;
    }
}

TEST(M68020Control, PcRelativeAddressesCountFromTheExtensionWord)
{
    Machine m(M000, "control");
    m.at("lea_pcdi");
    m68k_execute(1);
    EXPECT_EQ(m68k_cpu.dar[8], m.sym("lea_data"));

    m.at("jsr_pcix");
    m68k_set_reg(D1, 4);
    m68k_set_reg(A7, 0x4000);
    m68k_execute(1);
    EXPECT_EQ(m68k_cpu.pc, m.sym("lea_data") + 4);
}

TEST(M68020Control, AJumpToItselfEndsTheTimeSlice)
{
    Machine m(M000, "control");
    m.at("jmp_pcdi_self");
    EXPECT_EQ(m68k_execute(1000), 1000 + 10);
    EXPECT_EQ(m68k_cpu.pc, m.sym("jmp_pcdi_self"));
}

TEST(M68020Control, The68020OnlyFormsAreIllegalElsewhere)
{
    for (const char *label : {"link_l_a6", "extb_d3"}) {
        for (auto [model, cycles] : {std::pair{M000, 34}, std::pair{M010, 38}, std::pair{MEC, 20}}) {
            Machine m(model, "control");
            m.at(label);
            m68k_set_reg(A6, 0x66);
            m68k_set_reg(D3, 0x80);
            EXPECT_EQ(m68k_execute(1), cycles) << label << " on model " << model;
            EXPECT_EQ(m68k_cpu.pc, handler_of(4)) << label;
            EXPECT_EQ(m68k_cpu.dar[14], 0x66u) << label << ": A6 untouched";
            EXPECT_EQ(m68k_cpu.dar[3], 0x80u) << label << ": D3 untouched";
        }
    }
}

}  // namespace
