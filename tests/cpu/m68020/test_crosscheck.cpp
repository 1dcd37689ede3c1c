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

Outcome on_this_core(const m68020test::Program &p, const std::string &name, unsigned model = M68K_CPU_TYPE_68000)
{
    m68020test::Machine m(model, name);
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
    const Outcome b = on_this_core(p, "walk_68000");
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

void expect_same(const Outcome &a, const Outcome &b, const char *what)
{
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(a.d[i], b.d[i]) << what << " D" << i;
        EXPECT_EQ(a.a[i], b.a[i]) << what << " A" << i;
    }
    EXPECT_EQ(a.ccr, b.ccr) << what;
    EXPECT_EQ(a.memory, b.memory) << what;
}

uint32_t crc32_of(const char *s)
{
    uint32_t crc = 0xffffffff;
    for (; *s; s++) {
        crc ^= uint8_t(*s);
        for (int i = 0; i < 8; i++)
            crc = crc & 1 ? (crc >> 1) ^ 0xedb88320 : crc >> 1;
    }
    return ~crc;
}

TEST(M68020CrossCheck, AnArithmeticProgramEndsAlikeOnBothCoresAndOnThe68020Model)
{
    const m68020test::Program &p = m68020test::program("arith_68000");
    ASSERT_FALSE(p.image.empty());
    const Outcome a = on_the_68000_core(p);
    const Outcome b = on_this_core(p, "arith_68000");
    expect_same(a, b, "68000 core against the 68000 model");
    // The 68020 model runs the same user-level code to the same end (MOVE
    // from SR is supervisor-only on both; the program runs in supervisor mode).
    const Outcome c = on_this_core(p, "arith_68000", M68K_CPU_TYPE_68020);
    expect_same(b, c, "the 68000 model against the 68020 model");

    // The results against the host's own arithmetic.
    auto out = [&](uint32_t offset) { return uint32_t(b.memory[offset] << 24 | b.memory[offset + 1] << 16 | b.memory[offset + 2] << 8 | b.memory[offset + 3]); };
    const uint64_t x = 0x0123456789abcdefull, y = 0xfedcba9876543211ull;
    EXPECT_EQ(uint64_t(out(0)) << 32 | out(4), x + y);
    EXPECT_EQ(uint64_t(out(8)) << 32 | out(12), x - y);
    EXPECT_EQ(uint64_t(out(16)) << 32 | out(20), 0 - x);
    EXPECT_EQ(b.memory[24], 0x00) << "no carry out of 0x00ff00 + 0x000101";
    EXPECT_EQ(b.memory[25], 0x00) << "the sum is not zero";
    EXPECT_EQ(b.memory[0x101], 0x01);
    EXPECT_EQ(b.memory[0x102], 0x00);
    EXPECT_EQ(b.memory[0x103], 0x01) << "0x00ff00 + 0x000101 = 0x010001";
    EXPECT_EQ(out(28), crc32_of("The quick brown fox jumps over the lazy dog"));
    EXPECT_EQ(out(32), uint32_t(__builtin_popcount(0xc3a5f00fu)));
    EXPECT_EQ(out(40), 22u) << "multiples of 3 below 64";
    EXPECT_EQ(out(44), 6u) << "entries above -3";
    EXPECT_EQ(out(48), 2u) << "entries below 100 unsigned: 0 and 99";
}

}  // namespace
