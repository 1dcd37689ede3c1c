// Single-bit operations and Scc on the 68000-family core: the sixteen
// conditions over every combination of the four flags against their
// definitions, the stale bits of the flag words, the destinations of Scc
// with their single write, and BTST, BCHG, BCLR and BSET on registers and
// memory with their bit numbers and cycles.
#include <gtest/gtest.h>

#include "cpu/m68020/harness.h"

using namespace m68020test;

namespace {

constexpr int D0 = M68K_REG_D0, D1 = M68K_REG_D1, A0 = M68K_REG_A0, A2 = M68K_REG_A2, A3 = M68K_REG_A3,
              A7 = M68K_REG_A7, PC = M68K_REG_PC;

// The conditions as the programmer's manual defines them.
bool holds(unsigned cc, uint32_t ccr)
{
    const bool c = ccr & CF, v = ccr & VF, z = ccr & ZF, n = ccr & NF;
    const bool table[16] = {true,  false, !c && !z, c || z, !c,      c,       !z,       z,
                            !v,    v,     !n,       n,      n == v,  n != v,  n == v && !z, z || n != v};
    return table[cc];
}

TEST(M68020Scc, EveryConditionOverEveryFlagCombination)
{
    for (unsigned model : {M000, M020}) {
        Machine m(model, "bit");
        for (unsigned cc = 0; cc < 16; cc++) {
            for (uint32_t ccr = 0; ccr < 32; ccr++) {
                m.at("scc_d_" + std::to_string(cc));
                m68k_set_reg(D0, 0x12345678);
                set_reg(CCR, ccr);
                const int used = Machine::step();
                SCOPED_TRACE("cc " + std::to_string(cc) + " ccr " + std::to_string(ccr) + " " + model_name(model));
                EXPECT_EQ(m68k_cpu.dar[0], 0x12345600u | (holds(cc, ccr) ? 0xff : 0));
                EXPECT_EQ(get_reg(CCR), ccr);
                // The row's cycles whether the condition holds or not; ST Dn costs 6 on the 68000.
                EXPECT_EQ(used, model == M000 && cc == 0 ? 6 : 4);
            }
        }
    }
}

TEST(M68020Scc, OnlyEachFlagWordsOwnBitCounts)
{
    struct Stale {
        uint32_t M68kContext::*word;
        uint32_t value;
        unsigned cc;
        bool result;
    };
    const Stale cases[] = {
        {&M68kContext::c_flag, 0xff, 5, false},      // SCS: bit 8 clear
        {&M68kContext::c_flag, 0xff, 4, true},       // SCC
        {&M68kContext::not_z_flag, 0x100, 7, false},  // SEQ: Z clear although the low byte is 0
        {&M68kContext::not_z_flag, 0x100, 6, true},  // SNE
        {&M68kContext::n_flag, 0x100, 11, false},    // SMI: bit 7 clear
        {&M68kContext::v_flag, 0x7f, 9, false},      // SVS
    };
    Machine m(M020, "bit");
    for (const Stale &s : cases) {
        m.at("scc_d_" + std::to_string(s.cc));
        set_reg(CCR, 0);
        m68k_cpu.not_z_flag = 1;
        m68k_cpu.*s.word = s.value;
        Machine::step();
        EXPECT_EQ(m68k_cpu.dar[0] & 0xff, s.result ? 0xffu : 0u) << "cc " << s.cc;
    }
}

class M68020BitForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(M68020BitForms, DoWhatTheInstructionSays)
{
    run_form_case(GetParam(), "bit");
}

const FormCase bit_cases[] = {
    // Scc: one byte write, no read; A7 steps 2.
    {"st_pi7", M000, {{CCR, 0x1f}}, {{A7, 0x4002}, {CCR, 0x1f}}, 12, {}, {{0x4000, 0xff000000}}, "w1"},
    {"sf_pd7", M020, {}, {{A7, 0x3ffe}}, 11, {{0x3ffc, 0xffffffff}}, {{0x3ffc, 0xffff00ff}}, "w1"},
    {"seq_pi", M000, {{A2, 0x3000}, {CCR, ZF}}, {{A2, 0x3001}}, 12, {}, {{0x3000, 0xff000000}}, "w1"},
    {"sne_pd", M000, {{A2, 0x3001}, {CCR, ZF}}, {{A2, 0x3000}}, 14, {{0x3000, 0xffffffff}}, {{0x3000, 0x00ffffff}}, "w1"},
    {"st_di", M000, {{A0, 0x3000}}, {}, 16, {}, {{0x3004, 0xff000000}}, "w1"},
    {"st_di", M020, {{A0, 0x3000}}, {}, 11, {}, {{0x3004, 0xff000000}}, "w1"},
    {"sf_al", M020, {}, {}, 10, {{0x3000, 0xffffffff}}, {{0x3000, 0x00ffffff}}, "w1"},
    // Bit numbers modulo 32 on a register, modulo 8 on memory; only Z changes.
    {"btst_d_d", M000, {{D0, 0x2}, {D1, 33}, {CCR, XF | NF | VF | CF}}, {{CCR, XF | NF | VF | CF}}, 6},
    {"bchg_d_d", M000, {{D0, 0x80000000}, {D1, 31}}, {{D0, 0}, {CCR, 0}}, 8},
    {"bclr_d_d", M000, {{D0, 0xffffffff}, {D1, 0}}, {{D0, 0xfffffffe}, {CCR, 0}}, 10},
    {"bset_d_d", M020, {{D0, 0}, {D1, 16}}, {{D0, 0x10000}, {CCR, ZF}}, 4},
    {"btst_d_ai", M000, {{A0, 0x3000}, {D1, 33}}, {{CCR, 0}}, 8, {{0x3000, 0x02000000}}, {}, "r1"},
    {"bset_d_di", M000, {{A0, 0x3000}, {D1, 15}}, {{CCR, ZF}}, 16, {}, {{0x3004, 0x80000000}}, "r1w1"},
    {"bset_d_di", M020, {{A0, 0x3000}, {D1, 7}}, {{CCR, 0}}, 9, {{0x3004, 0x80000000}}, {{0x3004, 0x80000000}}, "r1w1"},
    {"btst_i_d_9", M000, {{D0, 0x200}}, {{CCR, 0}}, 10},
    {"btst_i_d_33", M000, {{D0, 0x2}}, {{CCR, 0}, {PC, 4}}, 10},
    {"btst_i_ai_9", M000, {{A0, 0x3000}}, {{CCR, 0}}, 12, {{0x3000, 0x02000000}}},
    {"bchg_i_pi7", M000, {}, {{A7, 0x4002}, {CCR, ZF}}, 16, {}, {{0x4000, 0x01000000}}, "r1w1"},
    {"bchg_i_pi3", M020, {{A3, 0x3000}}, {{A3, 0x3001}, {CCR, ZF}}, 8, {}, {{0x3000, 0x01000000}}},
    {"bclr_i_al", M000, {{CCR, XF | NF | VF | CF}}, {{CCR, XF | NF | VF | CF | ZF}, {PC, 8}}, 24, {}, {}, "r1w1"},
    {"btst_d_i", M000, {{D1, 15}}, {{CCR, ZF}}, 8},
    {"btst_i_pcdi", M020, {}, {{CCR, ZF}}, 9},
    {"bclr_d_pd7", M010, {{D1, 1}}, {{A7, 0x3ffe}, {CCR, 0}}, 16, {{0x3ffc, 0x0000ff00}}, {{0x3ffc, 0x0000fd00}}, "r1w1"},
};

INSTANTIATE_TEST_SUITE_P(Cases, M68020BitForms, ::testing::ValuesIn(bit_cases), [](const auto &info) {
    return std::string(info.param.label) + "_" + std::to_string(info.index);
});

}  // namespace
