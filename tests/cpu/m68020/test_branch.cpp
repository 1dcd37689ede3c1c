// Bcc, BRA, BSR and DBcc on the 68000-family core: the targets of every
// displacement size, taken and not taken with each model's cycles, the
// return address of BSR, the 68020-only long forms, the idle loop that ends
// the time slice, and the counter of DBcc.
#include <gtest/gtest.h>

#include "cpu/m68020/harness.h"

using namespace m68020test;

namespace {


struct BranchCase {
    const char *label;
    unsigned model;
    uint32_t ccr;
    uint32_t d0;
    const char *to;      // where the PC ends: a label, or null with an offset from the branch
    int offset;
    int cycles;
};

void PrintTo(const BranchCase &c, std::ostream *os) { *os << c.label; }

class M68020Branch : public ::testing::TestWithParam<BranchCase> {};

TEST_P(M68020Branch, EndsWhereTheConditionSays)
{
    const BranchCase &c = GetParam();
    Machine m(c.model, "branch");
    m.at(c.label);
    m68k_set_reg(M68K_REG_SR, 0x2700 | c.ccr);
    m68k_set_reg(M68K_REG_D0, c.d0);
    m68k_set_reg(M68K_REG_D1, c.d0);
    // A slice long enough that the idle-loop rule shows only where it applies.
    const int used = m68k_execute(1);
    EXPECT_EQ(used, c.cycles);
    const uint32_t expected = c.to ? m.sym(c.to) : m.sym(c.label) + c.offset;
    EXPECT_EQ(m68k_cpu.pc, expected) << std::hex << "PC";
}

const BranchCase branch_cases[] = {
    // Word displacement: a not-taken branch costs 2 more on the 68000 only.
    {"bne_w", M000, 0, 0, "target", 0, 10},
    {"bne_w", M000, ZF, 0, nullptr, 4, 12},
    {"bne_w", M010, ZF, 0, nullptr, 4, 10},
    {"bne_w", M020, ZF, 0, nullptr, 4, 6},
    // Byte displacement: not taken gives back 2, 4 or 2.
    {"bne_b", M000, 0, 0, "target", 0, 8},
    {"bne_b", M000, ZF, 0, nullptr, 2, 6},
    {"bne_b", M010, ZF, 0, nullptr, 2, 4},
    {"bne_b", M020, ZF, 0, nullptr, 2, 4},
    {"bge_b", M000, NF | VF, 0, "target", 0, 8},
    {"bge_b", M000, NF, 0, nullptr, 2, 6},
    {"bgt_b", M000, ZF, 0, nullptr, 2, 6},
    {"bgt_b", M000, 0, 0, "target", 0, 8},
    // The long forms are the 68020's; other models take vector 4.
    {"beq_l", M020, ZF, 0, "target", 0, 6},
    {"beq_l", M020, 0, 0, nullptr, 6, 6},
    {"bra_w_next", M000, 0, 0, nullptr, 2, 10},
    // DBF: the low word counts down; at 0 it expires and falls through.
    {"dbf_d0", M000, 0, 0x00010001, "dbf_top", 0, 14},
    {"dbf_d0", M000, 0, 0x00010000, nullptr, 4, 14},
    {"dbf_d0", M020, 0, 0x5, "dbf_top", 0, 6},
    // DBNE: a true condition skips the displacement; false branches or expires.
    {"dbne_d1", M000, 0, 5, nullptr, 4, 12},
    {"dbne_d1", M000, ZF, 5, "dbf_top", 0, 10},
    {"dbne_d1", M010, ZF, 0, nullptr, 4, 18},
    {"dbne_d1", M020, ZF, 0, nullptr, 4, 10},
};

INSTANTIATE_TEST_SUITE_P(Forms, M68020Branch, ::testing::ValuesIn(branch_cases), [](const auto &info) {
    return std::string(info.param.label) + "_" + std::to_string(info.index);
});

TEST(M68020Branch, TheLongFormOnAModelWithoutItIsAnIllegalInstruction)
{
    for (auto [model, cycles] : {std::pair{M000, 34}, std::pair{M010, 38}, std::pair{MEC, 20}}) {
        Machine m(model, "branch");
        m.at("bhi_l");
        EXPECT_EQ(m68k_execute(1), cycles);
        EXPECT_EQ(m68k_cpu.pc, handler_of(4));
        const uint32_t sp = m68k_cpu.dar[15];
        EXPECT_EQ(peek32(sp + 2), m.sym("bhi_l")) << "the instruction's own address";
    }
}

TEST(M68020Branch, BsrPushesTheAddressAfterItsDisplacement)
{
    for (auto [label, model, after] : {std::tuple{"bsr_w", M000, 4}, std::tuple{"bsr_l", M020, 6}}) {
        Machine m(model, "branch");
        m.at(label);
        const int cycles = m68k_execute(1);
        EXPECT_EQ(cycles, model == M000 ? 18 : 7) << label;
        EXPECT_EQ(m68k_cpu.pc, m.sym("target")) << label;
        EXPECT_EQ(m68k_cpu.dar[15], RESET_SSP - 4) << label;
        EXPECT_EQ(peek32(RESET_SSP - 4), m.sym(label) + after) << label;
    }
}

TEST(M68020Branch, ABranchToItselfEndsTheTimeSlice)
{
    for (const char *label : {"bra_w_self", "bra_b_self"}) {
        Machine m(M000, "branch");
        m.at(label);
        EXPECT_EQ(m68k_execute(1000), 1000 + 10) << label << ": the slice ends after one pass";
        EXPECT_EQ(m68k_cpu.pc, m.sym(label));
    }
}

TEST(M68020Branch, DbccChangesOnlyTheLowWordOfItsCounter)
{
    Machine m(M000, "branch");
    m.at("dbf_d0");
    m68k_set_reg(M68K_REG_D0, 0xabcd0000);
    m68k_execute(1);
    EXPECT_EQ(m68k_cpu.dar[0], 0xabcdffffu);
}

}  // namespace
