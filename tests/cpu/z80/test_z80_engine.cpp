// The Z80 run loop and its interface slots on the flat test machine: one
// instruction per pass, cycle accounting, HALT, the idle-loop speed-ups,
// registers by number, context switches and the information texts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cpu/z80/z80core.h"
#include "z80_machine.h"

namespace {

class Z80Engine : public ::testing::Test {
protected:
    void SetUp() override { Z80Machine::setup(); }
    void TearDown() override { z80_bus_reset(); }
};

TEST_F(Z80Engine, ZeroBudgetStillRunsOneInstruction)
{
    EXPECT_EQ(z80_execute(0), 4);
    EXPECT_EQ(z80_get_reg(Z80_PC), 1u);
    EXPECT_EQ(z80_get_reg(Z80_R), 1u);
}

TEST_F(Z80Engine, OwedCyclesLargerThanBudgetAreReported)
{
    z80_set_irq_line(LINE_NMI, LINE_ASSERT);  // owes 11, jumps to 0x66 (a NOP)
    EXPECT_EQ(z80_execute(5), 15);            // 5 - (5 - 11 - 4)
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x67u);
}

TEST_F(Z80Engine, HaltBurnsTheRestOfTheSlice)
{
    Z80Machine::load(0, {0x76});
    EXPECT_EQ(z80_execute(1000), 1000);
    EXPECT_EQ(z80_icount, 0);
    EXPECT_EQ(z80_get_reg(Z80_R), 250u & 0x7f);  // the HALT's fetch and 249 NOPs
    EXPECT_EQ(z80_get_reg(Z80_PC), 0u);       // still on the HALT
    EXPECT_EQ(z80_get_reg(Z80_HALT), 1u);
    EXPECT_EQ(z80_execute(10), 12);           // fetched again: 4, then 2 NOPs
}

// A run of DD and FD prefixes goes on in one instruction, but memory full of
// them (a bad dump) ends its slice after one lap of the address space at most.
TEST_F(Z80Engine, PrefixRunEndsInMemoryFullOfPrefixes)
{
    for (int i = 0; i < 0x10000; i++)
        Z80Machine::mem[i] = i & 1 ? 0xfd : 0xdd;
    const int ran = z80_execute(100);
    EXPECT_GT(ran, 0xf000 * 4) << "nearly a lap in one instruction";
    EXPECT_LE(ran, 0x10000 * 4 + 100);
    EXPECT_EQ(z80_execute(100), ran) << "the next slice goes on from there";
}

TEST_F(Z80Engine, BurnSpendsWholeNops)
{
    z80_icount = 100;
    z80_burn(5);
    EXPECT_EQ(z80_icount, 92);
    EXPECT_EQ(z80_get_reg(Z80_R), 2u);
    z80_burn(0);
    z80_burn(-7);
    EXPECT_EQ(z80_icount, 92);
}

// DEC rr; LD A,hi; OR lo; JR NZ back (or JP NZ back), then LD (probe),A.
struct DecLoop {
    const char *name;
    std::vector<uint8_t> code;
    unsigned pair_id;
    unsigned start;
    int cycles_at_probe;      // cycles used when the store after the loop runs
    unsigned r_at_probe;
};

class Z80DecLoop : public ::testing::TestWithParam<DecLoop> {
protected:
    void SetUp() override { Z80Machine::setup(); }
    void TearDown() override { z80_bus_reset(); }
};

TEST_P(Z80DecLoop, ChargesEveryPass)
{
    const DecLoop &c = GetParam();
    Z80Machine::load(0, c.code);
    z80_set_reg(c.pair_id, c.start);
    z80_execute(100000);
    ASSERT_EQ(Z80Machine::probe_hits, 1);
    EXPECT_EQ(z80_get_reg(c.pair_id), 0u);
    EXPECT_EQ(100000 - Z80Machine::probe_icount, c.cycles_at_probe);
    EXPECT_EQ(Z80Machine::probe_r, c.r_at_probe);
}

// 1000 before the DEC: the DEC (6), 999 passes of 4 + 4 + 12 charged at once,
// the last LD, OR and untaken JR (15), the store (13). R: 1 + 3996 + 3 + 1.
INSTANTIATE_TEST_SUITE_P(Z80, Z80DecLoop, ::testing::Values(
    DecLoop{"bc_jr", {0x0b, 0x78, 0xb1, 0x20, 0xfb, 0x32, 0xf0, 0xff, 0x76}, Z80_BC, 1000,
            6 + 999 * 20 + 15 + 13, 4001 & 0x7f},
    DecLoop{"de_swapped", {0x1b, 0x7b, 0xb2, 0x20, 0xfb, 0x32, 0xf0, 0xff, 0x76}, Z80_DE, 1000,
            6 + 999 * 20 + 15 + 13, 4001 & 0x7f},
    // JP NZ form: a pass is 4 + 4 + 10.
    DecLoop{"hl_jp", {0x2b, 0x7c, 0xb5, 0xc2, 0x00, 0x00, 0x32, 0xf0, 0xff, 0x76}, Z80_HL, 1000,
            6 + 999 * 18 + 18 + 13, 4001 & 0x7f},
    // Two before the DEC: the pair becomes 1, too small for the speed-up,
    // and the loop runs twice by itself.
    DecLoop{"bc_small", {0x0b, 0x78, 0xb1, 0x20, 0xfb, 0x32, 0xf0, 0xff, 0x76}, Z80_BC, 2,
            6 + 4 + 4 + 12 + 6 + 4 + 4 + 7 + 13, 9}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Z80Engine, JumpToItselfChargesWholeJumps)
{
    Z80Machine::load(0, {0x18, 0xfe});         // JR $
    // 1,000 cycles left after the first JR: 83 more at once, 4 left, then one
    // more JR runs normally.
    EXPECT_EQ(z80_execute(1012), 1020);
    EXPECT_EQ(z80_get_reg(Z80_R), 85u);
}

TEST_F(Z80Engine, JumpToNopOrLoadSpBeforeItself)
{
    Z80Machine::load(0x10, {0x00, 0xc3, 0x10, 0x00});  // NOP; JP 0x10
    z80_set_reg(Z80_PC, 0x11);
    // After the JP 990 are left: N = 986, S = 4 + 10, 70 passes at once, then
    // NOP and JP run normally.
    EXPECT_EQ(z80_execute(1000), 1004);
    EXPECT_EQ(z80_get_reg(Z80_R), (1 + 140 + 2) & 0x7fu);

    Z80Machine::setup();
    Z80Machine::load(0x20, {0x31, 0x00, 0x80, 0x18, 0xfb});  // LD SP,0x8000; JR 0x20
    z80_set_reg(Z80_PC, 0x23);
    // After the JR 988 are left: N = 978, S = 10 + 12, 44 passes.
    EXPECT_EQ(z80_execute(1000), 1002);
    EXPECT_EQ(z80_get_reg(Z80_R), (1 + 88 + 2) & 0x7fu);
    EXPECT_EQ(z80_get_reg(Z80_SP), 0x8000u);
}

TEST_F(Z80Engine, NoSpeedupInTheShadowOfEi)
{
    Z80Machine::load(0, {0xfb, 0x18, 0xfe});   // EI; JR $
    Z80Machine::load(0x38, {0x76});            // HALT
    z80_set_reg(Z80_SP, 0x8000);
    z80_set_irq_line(0, LINE_ASSERT);          // interrupts off: only recorded
    // EI (4) and JR (12, no speed-up in the shadow), the interrupt (restart
    // 38: 7 + 5 owed), HALT (4) and 245 burnt NOPs.
    EXPECT_EQ(z80_execute(1000), 1012);
    EXPECT_EQ(z80_get_reg(Z80_R), (3 + 245) & 0x7fu);
    EXPECT_EQ(z80_get_reg(REG_SP_CONTENTS), 0x0001u);  // returns to the JR
}

// A cycle table with free entries would make the jump speed-ups divide by
// zero; they are skipped instead.
TEST_F(Z80Engine, FreeCycleTableEntriesSkipTheSpeedups)
{
    std::array<uint8_t, 256> table{};
    const void *saved = z80_get_cycle_table(Z80_CYCLES_MAIN);
    z80_set_cycle_tbl(Z80_CYCLES_MAIN, table.data());
    struct Form { std::vector<uint8_t> code; uint32_t at; uint32_t jump; uint8_t op; };
    for (const Form &f : {Form{{0x18, 0xfe}, 0x40, 0x40, 0x18},
                          Form{{0x00, 0x18, 0xfd}, 0x40, 0x41, 0x18},
                          Form{{0x31, 0, 0, 0xc3, 0x40, 0x00}, 0x40, 0x43, 0xc3},
                          Form{{0xfb, 0xc3, 0x40, 0x00}, 0x40, 0x41, 0xc3}}) {
        Z80Machine::load(uint16_t(f.at), f.code);
        z80core::Z.prepc = int32_t(f.jump);
        z80core::Z.pc = f.at;
        z80_icount = 500;
        z80core::jr_jp_speedup(f.op);
        EXPECT_EQ(z80_icount, 500);
    }
    z80_set_cycle_tbl(Z80_CYCLES_MAIN, saved);
}

TEST_F(Z80Engine, CycleTablesReplaceable)
{
    std::array<uint8_t, 256> extra{};
    extra[0x20] = 50;
    z80_set_cycle_tbl(Z80_CYCLES_EXTRA, extra.data());
    Z80Machine::load(0, {0x20, 0x00});         // JR NZ,+0 (taken: Z clear)
    z80_set_reg(Z80_AF, 0);
    EXPECT_EQ(z80_execute(1), 57);
    z80_set_cycle_tbl(Z80_CYCLES_EXTRA, z80core::cycles_extra.data());
    z80_set_cycle_tbl(6, extra.data());        // out of range: ignored
    z80_set_reg(Z80_PC, 0);
    EXPECT_EQ(z80_execute(1), 12);
}

TEST_F(Z80Engine, OpcodeBaseCheckOnlyOnJumpsAndRegPc)
{
    Z80Machine::page_entries[0x100] = 1;       // 0x1000-0x100f lies in another page
    z80_set_reg(Z80_PC, 0x1000);
    EXPECT_TRUE(Z80Machine::opbase_calls.empty());
    z80_set_reg(REG_PC, 0x1000);
    ASSERT_EQ(Z80Machine::opbase_calls.size(), 1u);
    EXPECT_EQ(Z80Machine::opbase_calls[0], 0x1000u);

    // Stepping forward into another page asks nothing; a jump back does.
    Z80Machine::opbase_calls.clear();
    opcode_entry = 0;
    Z80Machine::load(0x0ffe, {0x00, 0x00, 0xc3, 0x00, 0x00});  // NOP NOP (crossing) JP 0
    z80_set_reg(Z80_PC, 0x0ffe);
    z80_execute(1);
    z80_execute(1);
    EXPECT_TRUE(Z80Machine::opbase_calls.empty());
    z80_execute(1);
    EXPECT_TRUE(Z80Machine::opbase_calls.empty());  // page of 0 matches opcode_entry
    opcode_entry = 1;
    z80_set_reg(Z80_PC, 0x1000);
    Z80Machine::load(0x1000, {0xc3, 0x00, 0x00});
    z80_execute(1);
    EXPECT_EQ(Z80Machine::opbase_calls.size(), 1u);
}

TEST_F(Z80Engine, ResetState)
{
    z80_set_reg(Z80_AF, 0x1234);
    z80_reset(nullptr);
    EXPECT_EQ(z80_get_reg(Z80_AF), 0x0040u);
    EXPECT_EQ(z80_get_reg(Z80_IX), 0xffffu);
    EXPECT_EQ(z80_get_reg(Z80_IY), 0xffffu);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0u);
    EXPECT_EQ(z80core::Z.request_irq, -1);
    EXPECT_EQ(z80core::Z.service_irq, -1);
    EXPECT_EQ(z80core::Z.irq_ack_callback, nullptr);
}

TEST_F(Z80Engine, RegistersByNumber)
{
    for (int id = Z80_AF; id <= Z80_HL2; id++) {
        z80_set_reg(id, 0x10000u + unsigned(id) * 0x101);
        EXPECT_EQ(z80_get_reg(id), unsigned(id) * 0x101 & 0xffff) << id;
    }
    z80_set_reg(Z80_R, 0xff);
    EXPECT_EQ(z80_get_reg(Z80_R), 0xffu);
    z80_execute(1);                            // the fetch counts in bits 0-6 only
    EXPECT_EQ(z80_get_reg(Z80_R), 0x80u);
    z80_set_reg(Z80_SP, 0x1000);
    Z80Machine::load(0x1002, {0x34, 0x12});
    EXPECT_EQ(z80_get_reg(REG_SP_CONTENTS - 1), 0x1234u);
    z80_set_reg(REG_SP_CONTENTS - 2, 0xbeef);
    EXPECT_EQ(Z80Machine::mem[0x1004], 0xef);
    EXPECT_EQ(Z80Machine::mem[0x1005], 0xbe);
    z80_set_reg(Z80_SP, 0xfffe);
    EXPECT_EQ(z80_get_reg(REG_SP_CONTENTS - 1), 0u);
    EXPECT_EQ(z80_get_reg(REG_SP_CONTENTS - 0x7ffffff0), 0u);
    z80_set_reg(REG_SP_CONTENTS - 1, 0x5555);  // beyond the space: not written
    EXPECT_EQ(Z80Machine::mem[0], 0);
    EXPECT_EQ(z80_get_reg(99), 0u);
    z80_set_irq_line(LINE_NMI, LINE_ASSERT);
    EXPECT_EQ(z80_get_reg(REG_PREVIOUSPC), 0xffffu);
    EXPECT_EQ(z80_get_reg(Z80_NMI_STATE), 1u);
}

TEST_F(Z80Engine, ContextSwitchCopiesTheWholeState)
{
    std::vector<uint8_t> a(z80_get_context(nullptr)), b(a.size());
    z80_set_reg(Z80_BC, 0x1111);
    z80_get_context(a.data());
    z80_set_reg(Z80_BC, 0x2222);
    z80_get_context(b.data());
    z80_set_context(a.data());
    EXPECT_EQ(z80_get_reg(Z80_BC), 0x1111u);
    z80_set_context(b.data());
    EXPECT_EQ(z80_get_reg(Z80_BC), 0x2222u);
    z80_set_context(nullptr);
    EXPECT_EQ(z80_get_reg(Z80_BC), 0x2222u);
}

TEST_F(Z80Engine, InformationTexts)
{
    z80_set_reg(Z80_AF, 0x12d5);
    z80_set_reg(Z80_HL2, 0xbeef);
    EXPECT_STREQ(z80_info(nullptr, CPU_INFO_REG + Z80_AF), "AF:12D5");
    EXPECT_STREQ(z80_info(nullptr, CPU_INFO_REG + Z80_HL2), "HL'BEEF");
    EXPECT_STREQ(z80_info(nullptr, CPU_INFO_FLAGS), "SZ.H.P.C");
    EXPECT_STREQ(z80_info(nullptr, CPU_INFO_REG + Z80_DC0), "");  // no daisy chain
    EXPECT_STREQ(z80_info(nullptr, CPU_INFO_NAME), "Z80");
    EXPECT_STREQ(z80_info(nullptr, CPU_INFO_FAMILY), "Zilog Z80");
    EXPECT_STREQ(z80_info(nullptr, CPU_INFO_VERSION), "3.3");
    EXPECT_STREQ(z80_info(nullptr, CPU_INFO_FILE), "src/cpu/z80/z80");
    EXPECT_STREQ(z80_info(nullptr, 0x7f), "");
    const auto *layout = reinterpret_cast<const int8_t *>(z80_info(nullptr, CPU_INFO_REG_LAYOUT));
    EXPECT_EQ(layout[0], Z80_PC);
    EXPECT_EQ(layout[6], -1);
    EXPECT_EQ(layout[26], 0);

    Z80Context other{};
    other.pc = 0x4321;
    EXPECT_STREQ(z80_info(&other, CPU_INFO_REG + Z80_PC), "PC:4321");

    std::set<const char *> seen;
    const char *first = z80_info(nullptr, CPU_INFO_REG + Z80_PC);
    seen.insert(first);
    for (int n = 1; n < 32; n++)
        seen.insert(z80_info(nullptr, CPU_INFO_REG + Z80_PC));
    EXPECT_EQ(seen.size(), 32u);
    EXPECT_EQ(z80_info(nullptr, CPU_INFO_REG + Z80_PC), first);

    char buf[16];
    Z80Machine::mem[0x100] = 0xab;
    EXPECT_EQ(z80_dasm(buf, 0x100), 1u);
    EXPECT_STREQ(buf, "$AB");
}

TEST(Z80Row, ConstantsOfTheInterface)
{
    EXPECT_EQ(z80_cpu_row.cpu_id, unsigned(CPU_Z80));
    EXPECT_EQ(z80_cpu_row.num_irqs, 1u);
    EXPECT_EQ(z80_cpu_row.default_irq_vector, 0xff);
    EXPECT_EQ(z80_cpu_row.default_irq_line, -1000);
    EXPECT_EQ(z80_cpu_row.icount, &z80_icount);
    EXPECT_EQ(z80_cpu_row.address_bits, 16u);
    EXPECT_EQ(z80_cpu_row.max_inst_len, 4u);
    EXPECT_EQ(z80_cpu_row.burn, z80_burn);
    EXPECT_EQ(z80_cpu_row.get_context(nullptr), sizeof(Z80Context));
}

}  // namespace
