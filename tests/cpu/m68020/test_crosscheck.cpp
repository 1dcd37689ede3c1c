// The two 68000-family cores against each other: a program assembled for the
// 68000 that uses only the moves and program flow runs on the 68000 core and
// on this core's 68000 model, and both must end with the same registers,
// flags and memory. (Their cycle models differ on purpose in places, so the
// cycles are not compared.)
#include <gtest/gtest.h>

#include "cpu/m68020/harness.h"
#include "support/m68k_flat_memory.h"

namespace {

struct Outcome {
    uint32_t d[8], a[8];
    uint32_t ccr;
    std::vector<uint8_t> memory;  // 0x3000-0x3200 and 0x6f00-0x8000
};

std::vector<uint8_t> snapshot(uint32_t (*peek8)(uint32_t))
{
    std::vector<uint8_t> out;
    for (uint32_t a = 0x3000; a < 0x3200; a++)
        out.push_back(uint8_t(peek8(a)));
    for (uint32_t a = 0x6f00; a < 0x8000; a++)
        out.push_back(uint8_t(peek8(a)));
    return out;
}

constexpr int MAX_STEPS = 5000;

Outcome on_the_68000_core(const m68020test::Program &p)
{
    flatmem::Installed mem;
    flatmem::poke32(0, 0x10000);
    flatmem::poke32(4, m68020test::LOAD_ADDRESS);
    flatmem::load(m68020test::LOAD_ADDRESS, p.image);
    m68000_reset(nullptr);
    const uint32_t done = p.symbols.at("done");
    for (int i = 0; i < MAX_STEPS && m68000_get_reg(M68K_PC) != done; i++)
        m68000_execute(1);
    EXPECT_EQ(m68000_get_reg(M68K_PC), done) << "the 68000 core did not reach the end";
    Outcome o{};
    for (int i = 0; i < 8; i++) {
        o.d[i] = m68000_regs.d[i];
        o.a[i] = m68000_regs.a[i];
    }
    o.ccr = m68000_get_reg(M68K_SR) & 0x1f;
    o.memory = snapshot(flatmem::peek8);
    return o;
}

Outcome on_this_core(const m68020test::Program &p)
{
    m68020test::Machine m(M68K_CPU_TYPE_68000, "walk_68000");
    const uint32_t done = p.symbols.at("done");
    for (int i = 0; i < MAX_STEPS && m68k_cpu.pc != done; i++)
        m68k_execute(1);
    EXPECT_EQ(m68k_cpu.pc, done) << "this core did not reach the end";
    Outcome o{};
    for (int i = 0; i < 8; i++) {
        o.d[i] = m68k_cpu.dar[i];
        o.a[i] = m68k_cpu.dar[8 + i];
    }
    o.ccr = m68k_get_sr() & 0x1f;
    o.memory = snapshot(m68020test::peek8);
    return o;
}

TEST(M68020CrossCheck, BothCoresRunTheSame68000ProgramToTheSameEnd)
{
    const m68020test::Program &p = m68020test::program("walk_68000");
    ASSERT_FALSE(p.image.empty());
    const Outcome a = on_the_68000_core(p);
    const Outcome b = on_this_core(p);
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(a.d[i], b.d[i]) << "D" << i;
        EXPECT_EQ(a.a[i], b.a[i]) << "A" << i;
    }
    EXPECT_EQ(a.ccr, b.ccr);
    EXPECT_EQ(a.memory, b.memory);
    // The program did its work: the reversed copy starts with the last entry.
    EXPECT_EQ(m68020test::peek32(p.symbols.at("copy")), m68020test::peek32(p.symbols.at("table") + 60));
    EXPECT_NE(m68020test::peek32(p.symbols.at("table") + 60), 0u);
    EXPECT_EQ(b.d[1], 0x71u) << "the jump table's second entry ran";
}

}  // namespace
