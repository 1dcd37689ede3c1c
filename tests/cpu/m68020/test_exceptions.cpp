// Exceptions raised by instructions, on every model: ILLEGAL, an opcode no
// row claims, line 1010 and line 1111. The frame (its size, the format word,
// the stacked PC and SR), the stack switch, the new PC and the cycles.
#include <gtest/gtest.h>

#include "cpu/m68020/harness.h"
#include "cpu/m68020/opcode_table.h"

using namespace m68020test;

namespace {

struct ExceptionCase {
    const char *label;
    unsigned vector;
    unsigned model;
    int cycles;
};

class M68020Exceptions : public ::testing::TestWithParam<ExceptionCase> {};

TEST_P(M68020Exceptions, StackTheirFrameAndCostTheExceptionCycles)
{
    const ExceptionCase &c = GetParam();
    Machine m(c.model, "exceptions");
    m.at(c.label);
    const uint32_t at = m.sym(c.label);
    m68k_set_reg(M68K_REG_SR, 0x001b);  // user state, X N V C
    m68k_set_reg(M68K_REG_USP, 0x8000);
    EXPECT_EQ(m68k_cpu.dar[15], 0x8000u);

    EXPECT_EQ(Machine::step(), c.cycles);

    const bool short_frame = c.model == M68K_CPU_TYPE_68000;
    const uint32_t sp = RESET_SSP - (short_frame ? 6 : 8);
    EXPECT_EQ(m68k_cpu.dar[15], sp) << "the frame is on the interrupt stack";
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_USP), 0x8000u);
    EXPECT_EQ(peek16(sp), 0x001bu) << "the SR before the exception";
    EXPECT_EQ(peek32(sp + 2), at) << "the address of the instruction";
    if (!short_frame) {
        EXPECT_EQ(peek16(sp + 6), c.vector * 4) << "format 0 and the vector offset";
    }
    EXPECT_EQ(m68k_cpu.pc, handler_of(c.vector));
    EXPECT_EQ(m68k_get_sr(), 0x201bu) << "supervisor, the mask and flags kept";
    EXPECT_EQ(m68k_cpu.ppc, m68k_cpu.pc);
}

std::vector<ExceptionCase> exception_cases()
{
    struct Kind {
        const char *label;
        unsigned vector;
        int cycles[4];  // 68000, 68010, 68EC020, 68020
    };
    const Kind kinds[] = {
        {"illegal_at", 4, {34, 38, 20, 20}},
        {"unclaimed_at", 4, {34, 38, 20, 20}},
        {"line_a_at", 10, {4, 4, 20, 20}},
        {"line_f_at", 11, {4, 4, 20, 20}},
    };
    std::vector<ExceptionCase> out;
    for (const Kind &k : kinds)
        for (unsigned model = 1; model <= 4; model++)
            out.push_back({k.label, k.vector, model, k.cycles[model - 1]});
    return out;
}

INSTANTIATE_TEST_SUITE_P(All, M68020Exceptions, ::testing::ValuesIn(exception_cases()), [](const auto &info) {
    return std::string(info.param.label) + "_" + model_name(info.param.model);
});

TEST(M68020Exceptions, TraceBitsAreClearedAndStackedAsTheyWere)
{
    Machine m(M68K_CPU_TYPE_68020, "exceptions");
    m.at("illegal_at");
    m68k_set_reg(M68K_REG_SR, 0xe700);
    Machine::step();
    EXPECT_EQ(peek16(m68k_cpu.dar[15]), 0xe700u);
    EXPECT_EQ(m68k_get_sr(), 0x2700u);
}

TEST(M68020Exceptions, InMasterStateTheFrameGoesOnTheMasterStack)
{
    Machine m(M68K_CPU_TYPE_68020, "exceptions");
    m.at("illegal_at");
    m68k_set_reg(M68K_REG_SR, 0x3700);
    m68k_set_reg(M68K_REG_MSP, 0x6000);
    Machine::step();
    EXPECT_EQ(m68k_cpu.dar[15], 0x6000u - 8);
    EXPECT_EQ(m68k_cpu.sp_bank[4], RESET_SSP) << "the interrupt stack is untouched";
}

TEST(M68020Exceptions, TheVectorIsReadThroughTheVectorBase)
{
    Machine m(M68K_CPU_TYPE_68010, "exceptions");
    m.at("line_a_at");
    m68k_set_reg(M68K_REG_VBR, 0x20000);
    poke32(0x20000 + 10 * 4, 0x3000);
    Machine::step();
    EXPECT_EQ(m68k_cpu.pc, 0x3000u);
}

TEST(M68020Table, EveryOpcodeHasTheHandlerOfItsMostSpecificRow)
{
    Machine m(M68K_CPU_TYPE_68020);
    EXPECT_EQ(m68k_dispatch[0x4afc], m68k_op_illegal);
    EXPECT_EQ(m68k_cycles_000[0x4afc], 4);
    EXPECT_EQ(m68k_cycles_020[0x4afc], 4);
    // Unclaimed opcodes are the illegal instruction with no cycles of their own.
    for (unsigned op : {0x003au, 0x4afau, 0x7100u}) {
        EXPECT_EQ(m68k_dispatch[op], m68k_op_illegal) << std::hex << op;
        EXPECT_EQ(m68k_cycles_010[op], 0) << std::hex << op;
    }
    EXPECT_EQ(m68k_dispatch[0xa000], m68k_dispatch[0xafff]);
    EXPECT_NE(m68k_dispatch[0xa000], m68k_op_illegal);
    EXPECT_NE(m68k_dispatch[0xa000], m68k_dispatch[0xf000]);
}

}  // namespace
