// The state of the 68000-family core: what each model installs, the status
// register split into its words, the stack-pointer slots, register access by
// number, and reset.
#include <gtest/gtest.h>

#include "cpu/m68020/harness.h"

using namespace m68020test;

namespace {

// Checks the core's programmer-visible state through its register calls and, where the storage
// matters, directly in the global record m68k_cpu. Each row here pairs a model with the values its
// selection must install. The stack tests depend on order: SR decides which stack pointer A7
// stands for, so it is written before A7. The active pointer lives in dar[15] and the others wait
// in sp_bank until a change of S or M swaps them.
struct ModelCase {
    unsigned model;
    uint32_t sr_of_ffff;      // SR read back after writing 0xFFFF
    uint32_t address_mask;
    int illegal_cycles;       // the exception table's vector 4
    int reset_cycles;
};

class M68020Models : public ::testing::TestWithParam<ModelCase> {};

TEST_P(M68020Models, InstallTheirMasksAndTables)
{
    const ModelCase &c = GetParam();
    Machine m(c.model);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_CPU_TYPE), c.model);
    // Writing all ones shows which bits exist. Bits 5-7 and 11 drop out on all four models, and
    // the 68000 and 68010 also lose bits 14 and 12, giving 0xa71f instead of 0xf71f.
    m68k_set_reg(M68K_REG_SR, 0xffff);
    EXPECT_EQ(m68k_get_sr(), c.sr_of_ffff);
    EXPECT_EQ(m68k_cpu.address_mask, c.address_mask);
    EXPECT_EQ(m68k_cpu.cyc_exception[4], c.illegal_cycles);
    EXPECT_EQ(m68k_cpu.cyc_reset, c.reset_cycles);
    // Not a model: the one in force stays.
    m68k_set_cpu_type(5);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_CPU_TYPE), c.model);
}

// The 68EC020 row differs from the 68020 only in its 24-bit address mask, and the 68000 from the
// 68010 only in cycles.
INSTANTIATE_TEST_SUITE_P(All, M68020Models,
                         ::testing::Values(ModelCase{M68K_CPU_TYPE_68000, 0xa71f, 0xffffff, 34, 132},
                                           ModelCase{M68K_CPU_TYPE_68010, 0xa71f, 0xffffff, 38, 130},
                                           ModelCase{M68K_CPU_TYPE_68EC020, 0xf71f, 0xffffff, 20, 518},
                                           ModelCase{M68K_CPU_TYPE_68020, 0xf71f, 0xffffffff, 20, 518}),
                         [](const auto &info) { return model_name(info.param.model); });

TEST(M68020State, NoModelBeforeOneIsSelected)
{
    // A separate record is read, so a model that another test selected in the live one has no
    // effect here.
    M68kContext blank{};
    EXPECT_EQ(m68k_get_reg(&blank, M68K_REG_CPU_TYPE), 0u);
}

TEST(M68020State, StatusRegisterRoundTripsThroughTheSplitWords)
{
    Machine m(M68K_CPU_TYPE_68020);
    for (uint32_t sr : {0x0000u, 0x0004u, 0x001fu, 0x2700u, 0x2315u, 0xf71fu, 0x8011u}) {
        m68k_set_reg(M68K_REG_SR, sr);
        EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_SR), sr) << std::hex << sr;
    }
    // Z is stored inverted: zero means set. For clear, the test asks only for a nonzero value, not
    // a particular one.
    m68k_set_reg(M68K_REG_SR, 0x0004);
    EXPECT_EQ(m68k_cpu.not_z_flag, 0u) << "Z set";
    m68k_set_reg(M68K_REG_SR, 0);
    EXPECT_NE(m68k_cpu.not_z_flag, 0u) << "Z clear";
}

TEST(M68020State, ChangingSAndMMovesA7BetweenItsSlots)
{
    Machine m(M68K_CPU_TYPE_68020);
    m68k_set_reg(M68K_REG_SR, 0x2700);  // supervisor, interrupt stack
    m68k_set_reg(M68K_REG_A7, 0x1111);
    m68k_set_reg(M68K_REG_USP, 0x2222);
    m68k_set_reg(M68K_REG_MSP, 0x3333);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_ISP), 0x1111u);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_USP), 0x2222u);

    m68k_set_reg(M68K_REG_SR, 0x0700);  // to user state
    EXPECT_EQ(m68k_cpu.dar[15], 0x2222u);
    // The slot index follows from S and M: 0 for user, 4 for interrupt and 6 for master, so S
    // counts 4 and M adds 2.
    EXPECT_EQ(m68k_cpu.sp_bank[4], 0x1111u);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_USP), 0x2222u) << "USP in user state is A7";
    // In user state this write must reach A7 itself. The switch below saves A7 into slot 0, so a
    // value put only in the slot would be lost.
    m68k_set_reg(M68K_REG_USP, 0x2224);
    EXPECT_EQ(m68k_cpu.dar[15], 0x2224u);

    m68k_set_reg(M68K_REG_SR, 0x3700);  // master state
    EXPECT_EQ(m68k_cpu.dar[15], 0x3333u);
    EXPECT_EQ(m68k_cpu.sp_bank[0], 0x2224u);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_MSP), 0x3333u);
    // S stays set and only M changes, yet the pointers must still swap: 0x3333 goes to slot 6 and
    // 0x1111 returns from slot 4.
    m68k_set_reg(M68K_REG_SR, 0x2700);  // back to the interrupt stack
    EXPECT_EQ(m68k_cpu.dar[15], 0x1111u);
    EXPECT_EQ(m68k_cpu.sp_bank[6], 0x3333u);
}

TEST(M68020State, TheMasterBitIsNotAPartOfThe68010)
{
    Machine m(M68K_CPU_TYPE_68010);
    m68k_set_reg(M68K_REG_SR, 0x2700);
    m68k_set_reg(M68K_REG_A7, 0x1111);
    // Bit 12 is dropped on this model, so A7 must not move to another slot.
    m68k_set_reg(M68K_REG_SR, 0x3700);
    EXPECT_EQ(m68k_cpu.m_flag, 0u);
    EXPECT_EQ(m68k_cpu.dar[15], 0x1111u);
}

TEST(M68020State, RegistersKeepOnlyTheirBits)
{
    Machine m(M68K_CPU_TYPE_68020);
    struct Row {
        int reg;
        uint32_t written, read;
    };
    // SFC and DFC keep three bits, so 0xfffffffa reads back as 2; IR keeps sixteen. The other rows
    // must come back whole.
    for (const Row &r : {Row{M68K_REG_SFC, 0x1f, 7}, Row{M68K_REG_DFC, 0xfffffffa, 2}, Row{M68K_REG_IR, 0x12345, 0x2345},
                         Row{M68K_REG_VBR, 0x12345678, 0x12345678}, Row{M68K_REG_CACR, 0xffffffff, 0xffffffff},
                         Row{M68K_REG_D3, 0x80000001, 0x80000001}, Row{M68K_REG_A2, 0xdeadbeef, 0xdeadbeef},
                         Row{M68K_REG_PPC, 0x4000, 0x4000}}) {
        m68k_set_reg(r.reg, r.written);
        EXPECT_EQ(m68k_get_reg(nullptr, r.reg), r.read) << "register " << r.reg;
    }
    // The prefetch is only read.
    const uint32_t pref = m68k_get_reg(nullptr, M68K_REG_PREF_ADDR);
    // The offset of 4 makes an accepted write visible, since writing back the same value would
    // prove nothing.
    m68k_set_reg(M68K_REG_PREF_ADDR, pref + 4);
    EXPECT_EQ(m68k_get_reg(nullptr, M68K_REG_PREF_ADDR), pref);
    EXPECT_EQ(m68k_get_reg(nullptr, 99), 0u);
}

TEST(M68020State, ASavedRecordIsReadLikeTheLiveOne)
{
    Machine m(M68K_CPU_TYPE_68020);
    m68k_set_reg(M68K_REG_D5, 55);
    m68k_set_reg(M68K_REG_SR, 0x0015);  // user state
    M68kContext saved;
    m68k_get_context(&saved);
    // The live registers now differ from the copy, so a read that ignored its context argument
    // would return 0 and 0x2700 below.
    m68k_set_reg(M68K_REG_D5, 0);
    m68k_set_reg(M68K_REG_SR, 0x2700);
    EXPECT_EQ(m68k_get_reg(&saved, M68K_REG_D5), 55u);
    EXPECT_EQ(m68k_get_reg(&saved, M68K_REG_SR), 0x0015u);
    // The saved SR is in user state, so USP has to come from the copy's A7. Judging by the live
    // SR, now supervisor, would pick the wrong place.
    EXPECT_EQ(m68k_get_reg(&saved, M68K_REG_USP), saved.dar[15]);
}

TEST(M68020State, ResetLoadsTheVectorsAndKeepsTheFlags)
{
    Machine m(M68K_CPU_TYPE_68020);
    poke32(0, 0x00001000);
    poke32(4, 0x00000400);
    m68k_set_reg(M68K_REG_SR, 0xc01f);  // trace bits and XNZVC, user state
    m68k_set_reg(M68K_REG_D2, 0x2222);
    // A nonzero base shows both that reset clears VBR and that the two vectors are fetched from
    // address 0, not 0x100.
    m68k_set_reg(M68K_REG_VBR, 0x100);
    m68k_pulse_reset();
    EXPECT_EQ(m68k_cpu.dar[15], 0x1000u);
    EXPECT_EQ(m68k_cpu.pc, 0x400u);
    // From 0xc01f, reset clears the trace bits, sets S and raises the interrupt mask to 7, while
    // the low five flags stay: 0x2700 + 0x1f.
    EXPECT_EQ(m68k_get_sr(), 0x271fu);
    EXPECT_EQ(m68k_cpu.dar[2], 0x2222u);
    EXPECT_EQ(m68k_cpu.vbr, 0u);
    EXPECT_TRUE(accesses.empty()) << "the vectors come through the prefetch, not the data reads";
}

}  // namespace
