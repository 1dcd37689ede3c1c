// The CPU-interface glue of CPU_M68020: interface register ids and the stack
// entries, interrupt lines, the information texts and their buffers, and the
// memory interface a context switch puts back.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "core/driver.h"
#include "cpu/m68020/harness.h"

using namespace m68020test;

namespace {

// Each lower id names the next long up: REG_SP_CONTENTS - n is the long at SP + 4n, for reads and
// writes alike. With SP at 0x3000, the write through id - 2 lands at 0x3008.
TEST(M68020Glue, StackEntriesAreLongsAboveTheStackPointer)
{
    m68020test::Machine m(M68K_CPU_TYPE_68020);
    m68020_set_reg(REG_SP, 0x3000);
    poke32(0x3000, 0x11112222);
    poke32(0x3004, 0x33334444);
    EXPECT_EQ(m68020_get_reg(REG_SP_CONTENTS), 0x11112222u);
    EXPECT_EQ(m68020_get_reg(REG_SP_CONTENTS - 1), 0x33334444u);
    m68020_set_reg(REG_SP_CONTENTS - 2, 0x55556666);
    EXPECT_EQ(peek32(0x3008), 0x55556666u);
    // The lowest id wraps in unsigned arithmetic instead of overflowing:
    // entry 0x7FFFFFFC lies 16 bytes below the stack pointer.
    poke32(0x2ff0, 0x77778888);
    // The byte offset is 4 * 0x7FFFFFFC = 0x1FFFFFFF0, which 32 bits cut to 0xFFFFFFF0, or -16, so
    // the read lands at 0x2ff0.
    EXPECT_EQ(m68020_get_reg(INT_MIN), 0x77778888u);
}

// A stack entry is read only if all four of its bytes fit below the top of the model's address
// space; otherwise the answer is 0 and the bus stays untouched.
TEST(M68020Glue, TheStackLimitIsTheModelsAddressSpace)
{
    struct Row {
        unsigned model;
        uint32_t sp;
        bool readable;
    };
    // At 0x00fffffe the long ends at 0x01000001: past the 24-bit space of the 68EC020, but
    // ordinary memory to the 68020, whose own limit shows only at 0xfffffffe, where the long would
    // wrap to address 0.
    for (const Row &r : {Row{M68K_CPU_TYPE_68020, 0x00fffffe, true}, Row{M68K_CPU_TYPE_68020, 0xfffffff0, true},
                         Row{M68K_CPU_TYPE_68020, 0xfffffffe, false}, Row{M68K_CPU_TYPE_68EC020, 0x00fffffc, true},
                         Row{M68K_CPU_TYPE_68EC020, 0x00fffffe, false}}) {
        m68020test::Machine m(r.model);
        m68020_set_reg(REG_SP, r.sp);
        poke32(r.sp, 0xabcd1234);  // the flat memory keeps 24 address bits
        accesses.clear();
        const uint32_t v = m68020_get_reg(REG_SP_CONTENTS);
        EXPECT_EQ(v, r.readable ? 0xabcd1234u : 0u) << std::hex << "SP " << r.sp;
        EXPECT_EQ(accesses.size(), r.readable ? 1u : 0u);
    }
}

// Registers set through the interface are checked in the engine's own state, where dar holds D0-D7
// and then A0-A7, so A5 is dar[13]. Writes to the previous PC and the prefetch address are
// ignored, and an unknown id reads as 0.
TEST(M68020Glue, InterfaceIdsReachTheEngineRegisters)
{
    m68020test::Machine m(M68K_CPU_TYPE_68020);
    m68020_set_reg(M68K_D3, 0x33);
    m68020_set_reg(M68K_A5, 0x55);
    m68020_set_reg(M68K_VBR, 0x800);
    m68020_set_reg(REG_PC, 0x4000);
    EXPECT_EQ(m68k_cpu.dar[3], 0x33u);
    EXPECT_EQ(m68k_cpu.dar[13], 0x55u);
    EXPECT_EQ(m68k_cpu.vbr, 0x800u);
    EXPECT_EQ(m68020_get_reg(M68K_PC), 0x4000u);
    m68k_cpu.ppc = 0x3ffe;
    EXPECT_EQ(m68020_get_reg(REG_PREVIOUSPC), 0x3ffeu);
    m68020_set_reg(REG_PREVIOUSPC, 0);
    EXPECT_EQ(m68k_cpu.ppc, 0x3ffeu) << "the previous PC is not set through the interface";
    const uint32_t pref = m68k_cpu.pref_addr;
    m68020_set_reg(M68K_PREF_ADDR, pref + 4);
    EXPECT_EQ(m68k_cpu.pref_addr, pref);
    EXPECT_EQ(m68020_get_reg(99), 0u);
}

TEST(M68020Glue, LinesAreLevelsAndAClearDropsTheLevel)
{
    m68020test::Machine m(M68K_CPU_TYPE_68020);
    int calls = 0;
    // A lambda that captures nothing can become a plain function pointer, so the count is reached
    // through a static pointer instead of a capture.
    static int *counter;
    counter = &calls;
    m68020_set_irq_callback([](int) { ++*counter; return M68K_INT_ACK_AUTOVECTOR; });
    // The interrupt is taken inside this call, before any instruction runs: level 7 autovectors
    // through 24 + 7 = 31.
    m68020_set_irq_line(LINE_NMI, LINE_ASSERT);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m68k_cpu.pc, handler_of(31));
    // Asserting a line already held is no new request, so there is no second acknowledge.
    m68020_set_irq_line(LINE_NMI, LINE_ASSERT);
    EXPECT_EQ(calls, 1);
    m68020_set_irq_line(3, LINE_CLEAR);
    EXPECT_EQ(m68k_cpu.int_level, 0u);
}

TEST(M68020Glue, InformationTextsComeFromARingOfBuffers)
{
    m68020test::Machine m(M68K_CPU_TYPE_68020);
    m68020_set_reg(M68K_D2, 0x12ab);
    // 0xa71d sets T, S, all three mask bits, X, N, Z and C, leaving V clear; the flags text shows
    // them from bit 15 down, with a dot for each clear bit.
    m68k_set_reg(M68K_REG_SR, 0xa71d);
    EXPECT_STREQ(m68020_info(nullptr, CPU_INFO_REG + M68K_D2), "D2 :000012AB");
    EXPECT_STREQ(m68020_info(nullptr, CPU_INFO_REG + M68K_SR), "SR :A71D");
    EXPECT_STREQ(m68020_info(nullptr, CPU_INFO_REG + M68K_SFC), "SFC:0");
    EXPECT_STREQ(m68020_info(nullptr, CPU_INFO_FLAGS), "T.S..III...XNZ.C");
    EXPECT_STREQ(m68020_info(nullptr, CPU_INFO_NAME), "68020");
    EXPECT_STREQ(m68020_info(nullptr, 0x7f), "");

    const char *first = m68020_info(nullptr, CPU_INFO_REG + M68K_D2);
    // The first answer and these 31 fill 32 buffers, so the next one wraps round to the first.
    for (int i = 0; i < 31; i++)
        m68020_info(nullptr, CPU_INFO_REG + M68K_A0);
    EXPECT_STREQ(first, "D2 :000012AB") << "31 later answers leave it alone";
    const char *again = m68020_info(nullptr, CPU_INFO_REG + M68K_A0);
    EXPECT_EQ(again, first) << "the 33rd answer reuses the first buffer";
}

// The listing gives the bare word and a length of 2 even for 0x6000, a branch that takes an
// extension word.
TEST(M68020Glue, TheListingShowsTheOpcodeWord)
{
    m68020test::Machine m(M68K_CPU_TYPE_68020);
    poke16(0x2000, 0x4e71);
    poke16(0x2002, 0x6000);
    char text[16];
    EXPECT_EQ(m68020_dasm(text, 0x2002), 2u);
    EXPECT_STREQ(text, "$6000");
    EXPECT_EQ(m68020_dasm(text, 0x2000), 2u);
    EXPECT_STREQ(text, "$4E71");
}

TEST(M68020Glue, AContextSwitchPutsBackTheBusInterface)
{
    m68020test::Machine m(M68K_CPU_TYPE_68020);
    // A null pointer asks only for the size; the second call fills the buffer.
    std::vector<uint8_t> ctx(m68020_get_context(nullptr));
    m68020_get_context(ctx.data());
    EXPECT_EQ(ctx.size(), sizeof(M68kContext));
    m68020_set_context(ctx.data());
    EXPECT_EQ(m68k_memory.read8, interface_a32_d32.read8);
    EXPECT_EQ(m68k_memory.read32, interface_a32_d32.read32);
    EXPECT_EQ(m68k_memory.opcode_xor, 2u);
}

}  // namespace
