// Arithmetic, logic and decimal instructions on the 68000 core: results,
// the flag rules of each group (X apart, Z only cleared by the extended
// forms), division overflow and the zero divide, and the cycle counts.
#include <gtest/gtest.h>

#include "cpu/m68000/harness.h"

using namespace m68ktest;

namespace {

// Checks single instructions in two ways. Table rows go through run_case, while the separate tests
// set up a Machine themselves, execute one step and read back registers, memory or access
// counters. Most of those load the arith program and find their instruction by symbol; the cycle
// test pokes opcodes into memory instead. Registers, flags and counters have to be set before the
// step, since the checks look at what that one instruction left behind.
class M68000Arith : public ::testing::TestWithParam<Case> {};

// Each row becomes a test of its own, so one failing row does not hide the ones after it.
TEST_P(M68000Arith, Runs)
{
    run_case("arith", GetParam());
}

// A row holds the symbol of the instruction, the registers before, the registers after, the cycle
// count and, where needed, memory before and after as address, size in bytes and value. In the
// first row 0xffffffff + 1 wraps to 0 with X and C set, and Z stays set only because it was set on
// entry; the third row adds 0 + 0 with Z clear and must leave it clear. Flags given on entry are
// often the opposite of those expected, so that an instruction which leaves them alone is caught.
const Case arith_cases[] = {
    // ADDX/SUBX/NEGX: Z is left when the result is zero, cleared otherwise.
    {"addx_l", {{D0, 0xffffffff}, {D1, 1}, {CCR, Z}}, {{D0, 0}, {CCR, X | Z | C}}, 8},
    {"addx_l", {{D0, 1}, {D1, 1}, {CCR, X | Z}}, {{D0, 3}, {CCR, 0}}, 8},
    {"addx_l", {{D0, 0}, {D1, 0}, {CCR, 0}}, {{D0, 0}, {CCR, 0}}, 8},
    {"subx_w", {{D0, 0xabcd0000}, {D1, 1}, {CCR, 0}}, {{D0, 0xabcdffff}, {CCR, X | N | C}}, 4},
    {"addx_mem_b", {{A0, 0x3001}, {A1, 0x3101}, {CCR, X | Z}}, {{A0, 0x3000}, {A1, 0x3100}, {CCR, X | V | C}}, 18,
     {{0x3100, 1, 0x80}, {0x3000, 1, 0x80}}, {{0x3000, 1, 0x01}}},
    {"subx_mem_l", {{A0, 0x3008}, {A1, 0x3108}, {CCR, Z}}, {{A0, 0x3004}, {A1, 0x3104}, {CCR, Z}}, 30,
     {{0x3104, 4, 5}, {0x3004, 4, 5}}, {{0x3004, 4, 0}}},
    {"negx_l", {{D0, 0xffffffff}, {CCR, X}}, {{D0, 0}, {CCR, X | C}}, 6},
    {"negx_l", {{D0, 0xffffffff}, {CCR, X | Z}}, {{D0, 0}, {CCR, X | Z | C}}, 6},
    {"negx_b_zero", {{D0, 0x100}, {CCR, Z}}, {{D0, 0x100}, {CCR, Z}}, 4},
    {"neg_w", {{D0, 0x8000}}, {{D0, 0x8000}, {CCR, X | N | V | C}}, 4},
    {"not_l", {{D0, 0x0f0f0f0f}, {CCR, X | C}}, {{D0, 0xf0f0f0f0}, {CCR, X | N}}, 6},
    {"clr_w_mem", {{A0, 0x3000}, {CCR, N | V | C}}, {{CCR, Z}}, 8, {{0x3000, 4, 0xffffffff}}, {{0x3000, 4, 0x0000ffff}}},
    {"clr_l_d", {{D0, 5}, {CCR, X}}, {{D0, 0}, {CCR, X | Z}}, 6},

    // ADD, SUB, CMP and the address forms.
    {"add_l_imm", {{D0, 1}}, {{D0, 0x80000000}, {CCR, N | V}}, 6},
    {"add_w_mem", {{A0, 0x3000}, {D0, 0x12340001}}, {{D0, 0x12340000}, {CCR, X | Z | C}}, 8, {{0x3000, 2, 0xffff}}},
    {"add_b_to_mem", {{A0, 0x3000}, {D0, 0x7f}}, {{A0, 0x3001}, {CCR, N | V}}, 12, {{0x3000, 1, 1}}, {{0x3000, 1, 0x80}}},
    {"sub_l_reg", {{D0, 5}, {D1, 7}}, {{D0, 0xfffffffe}, {CCR, X | N | C}}, 8},
    {"sub_w_an", {{D0, 0x10}, {A1, 0x10}, {CCR, X}}, {{D0, 0}, {CCR, Z}}, 4},
    {"adda_w", {{A0, 0x1000}, {D0, 0x8000}, {CCR, C}}, {{A0, 0xffff9000}, {CCR, C}}, 4},
    {"suba_l", {{A0, 0x1000}, {D0, 1}}, {{A0, 0xfff}}, 8},
    {"cmpa_w", {{A0, 0xffff8000}, {D0, 0x8000}, {CCR, X}}, {{A0, 0xffff8000}, {CCR, X | Z}}, 4},
    {"cmp_b_an", {{A1, 0x12345680}, {D0, 0x80}}, {{CCR, Z}}, 4},
    {"cmp_l", {{D0, 1}, {D1, 2}, {CCR, X}}, {{D0, 1}, {CCR, X | N | C}}, 8},
    {"cmpi_l_d", {{D0, 0x10000}}, {{CCR, Z}}, 14},
    {"cmpi_w_mem", {{A0, 0x3000}}, {{CCR, N | C}}, 12, {{0x3000, 2, 3}}},
    {"cmpm_b", {{A0, 0x3000}, {A1, 0x3100}}, {{A0, 0x3001}, {A1, 0x3101}, {CCR, 0}}, 12, {{0x3000, 1, 1}, {0x3100, 1, 2}}},
    {"cmpm_l", {{A0, 0x3000}, {A1, 0x3100}}, {{A0, 0x3004}, {A1, 0x3104}, {CCR, Z}}, 20,
     {{0x3000, 4, 0x12345678}, {0x3100, 4, 0x12345678}}},

    // Immediate and quick forms.
    {"addi_l_d", {{D0, 0xffffffff}}, {{D0, 0}, {CCR, X | Z | C}}, 16},
    {"andi_l_d", {{D0, 0x12345678}, {CCR, X | V | C}}, {{D0, 0x5678}, {CCR, X}}, 14},
    {"ori_b_mem", {{A0, 0x3000}}, {{CCR, N}}, 16, {{0x3000, 1, 0}}, {{0x3000, 1, 0x81}}},
    {"eori_w_d", {{D0, 0x12340f0f}}, {{D0, 0x1234f0f0}, {CCR, N}}, 8},
    {"subi_l_mem", {{A0, 0x3000}}, {{CCR, X | N | C}}, 28, {{0x3000, 4, 0}}, {{0x3000, 4, 0xffffffff}}},
    {"addq_b_an", {{A0, 0x0000ffff}, {CCR, N}}, {{A0, 0x00010000}, {CCR, N}}, 8},
    {"addq_w_an", {{A0, 0xfffffffc}}, {{A0, 4}, {CCR, 0}}, 8},
    {"subq_l_d", {{D0, 0}}, {{D0, 0xffffffff}, {CCR, X | N | C}}, 8},
    {"addq_l_mem", {{A0, 0x3000}}, {{CCR, N | V}}, 20, {{0x3000, 4, 0x7ffffffe}}, {{0x3000, 4, 0x80000000}}},

    // Logic, tests.
    {"and_w", {{D0, 0xffff00ff}, {D1, 0x0f0f}, {CCR, V | C}}, {{D0, 0xffff000f}, {CCR, 0}}, 4},
    {"or_l_mem", {{A0, 0x3000}, {D0, 1}}, {{CCR, N}}, 20, {{0x3000, 4, 0x80000000}}, {{0x3000, 4, 0x80000001}}},
    {"eor_l_d", {{D0, 0xffffffff}, {D1, 0xffffffff}}, {{D0, 0}, {CCR, Z}}, 12},
    {"eor_b_mem", {{A0, 0x3000}, {D1, 0x0f}}, {{CCR, N}}, 12, {{0x3000, 1, 0xff}}, {{0x3000, 1, 0xf0}}},
    {"tst_w_an", {{A0, 0x00008000}}, {{CCR, N}}, 4},
    {"tst_l_an", {{A0, 0}, {CCR, X | V | C}}, {{CCR, X | Z}}, 4},
    {"tst_b", {{D0, 0x100}, {CCR, V | C}}, {{CCR, Z}}, 4},
    {"tas_mem", {{A0, 0x3000}}, {{CCR, Z}}, 18, {{0x3000, 1, 0}}, {{0x3000, 1, 0x80}}},
    {"tas_d", {{D0, 0x80}}, {{D0, 0x80}, {CCR, N}}, 4},
    {"ext_w", {{D0, 0x12345680}}, {{D0, 0x1234ff80}, {CCR, N}}, 4},
    {"ext_l", {{D0, 0x00018000}}, {{D0, 0xffff8000}, {CCR, N}}, 4},
    {"ext_l_49c0", {{D0, 0xffff7fff}}, {{D0, 0x00007fff}, {CCR, 0}}, 4},

    // Multiply and divide.
    {"mulu_d", {{D0, 0x1234ffff}, {D1, 0xffff}}, {{D0, 0xfffe0001}, {CCR, N}}, 70},
    {"muls_d", {{D0, 0xffff}, {D1, 2}}, {{D0, 0xfffffffe}, {CCR, N}}, 70},
    {"muls_imm", {{D0, 3}}, {{D0, 0xfffffffa}, {CCR, N}}, 70},
    {"divu_d", {{D0, 100}, {D1, 7}, {CCR, C}}, {{D0, 0x0002000e}, {CCR, 0}}, 133},
    {"divu_ovf", {{D0, 0x00010000}, {CCR, N | Z | C}}, {{D0, 0x00010000}, {CCR, N | Z | V}}, 137},
    {"divs_ovf", {{D0, 0x80000000}}, {{D0, 0x80000000}, {CCR, V}}, 154},
    {"divs_neg", {{D0, 0xfffffff9}}, {{D0, 0xfffffffd}, {CCR, N}}, 154},
    {"divs_d", {{D0, 100}, {D1, 0xfff9}}, {{D0, 0x0002fff2}, {CCR, N}}, 150},
    {"divu_mem", {{A0, 0x3000}, {D0, 101}}, {{D0, 0x0001000a}}, 137, {{0x3000, 2, 10}}},

    // Decimal: X = C, Z only cleared; ABCD and SBCD set N equal to C, NBCD from bit 7.
    {"abcd_d", {{D0, 0x09}, {D1, 0x01}, {CCR, Z}}, {{D0, 0x10}, {CCR, 0}}, 6},
    {"abcd_d", {{D0, 0x99}, {D1, 0x01}, {CCR, Z}}, {{D0, 0x00}, {CCR, X | N | Z | C}}, 6},
    {"abcd_d", {{D0, 0x99}, {D1, 0x01}, {CCR, V}}, {{D0, 0x00}, {CCR, X | N | V | C}}, 6},
    {"abcd_mem", {{A0, 0x3001}, {A1, 0x3101}, {CCR, X | Z}}, {{A0, 0x3000}, {A1, 0x3100}, {CCR, 0}}, 18,
     {{0x3100, 1, 0x45}, {0x3000, 1, 0x38}}, {{0x3000, 1, 0x84}}},
    {"sbcd_d", {{D0, 0x10}, {D1, 0x01}}, {{D0, 0x09}, {CCR, 0}}, 6},
    {"sbcd_d", {{D0, 0x00}, {D1, 0x01}}, {{D0, 0x99}, {CCR, X | N | C}}, 6},
    {"sbcd_mem", {{A0, 0x3001}, {A1, 0x3101}, {CCR, X}}, {{CCR, 0}}, 18,
     {{0x3100, 1, 0x19}, {0x3000, 1, 0x42}}, {{0x3000, 1, 0x22}}},
    {"nbcd_d", {{D0, 0x00}, {CCR, Z}}, {{D0, 0x00}, {CCR, Z}}, 6},
    {"nbcd_d", {{D0, 0x01}}, {{D0, 0x99}, {CCR, X | N | C}}, 6},
    {"nbcd_mem", {{A0, 0x3000}}, {{CCR, X | C}}, 12, {{0x3000, 1, 0x25}}, {{0x3000, 1, 0x75}}},
};

// Several rows share a symbol, such as the three for addx_l, while GoogleTest needs unique test
// names, so case_name has to tell them apart.
INSTANTIATE_TEST_SUITE_P(Cases, M68000Arith, ::testing::ValuesIn(arith_cases), case_name);

// A zero divisor stacks the address after the instruction and an SR with C
// clear, and charges the short count plus the exception.
TEST(M68000Divide, ZeroDivisorTakesTheException)
{
    Machine m("arith");
    const uint32_t at = m.sym("divu_imm0");
    m68000_set_reg(M68K_PC, at);
    // C is set on entry, so the stacked 0x2700 below can only come from the divide clearing it.
    m68000_set_reg(M68K_SR, 0x2701);
    // The exception frame takes six bytes below this address: SR at 0x8ffa and the return address
    // at 0x8ffc.
    m68000_set_reg(M68K_A7, 0x9000);
    m68000_set_reg(M68K_D0, 5);
    EXPECT_EQ(m.step(), 42 + 42);
    EXPECT_EQ(m68000_get_reg(M68K_PC), handler_of(5));
    EXPECT_EQ(flatmem::peek16(0x8ffa), 0x2700u);
    // The instruction is an opcode word and an immediate word, so the next one starts four bytes
    // on.
    EXPECT_EQ(flatmem::peek32(0x8ffc), at + 4);
    // The dividend must survive a divide that never took place.
    EXPECT_EQ(m68000_get_reg(M68K_D0), 5u);
}

// The DIVU/DIVS cycle table by effective address, overflow or not.
TEST(M68000Divide, CyclesByMode)
{
    // Each row is a DIVU into D0 with its cycle count; the opcodes differ only in the low six
    // bits, which select the effective address. Bit 8 turns the same opcode into DIVS further
    // down.
    struct { uint32_t op; int divu; } rows[] = {
        {0x80c1, 133}, {0x80d0, 137}, {0x80d8, 137}, {0x80e0, 139}, {0x80e8, 141},
        {0x80f0, 145}, {0x80f8, 141}, {0x80f9, 145}, {0x80fa, 141}, {0x80fb, 143}, {0x80fc, 137},
    };
    for (const auto &r : rows) {
        for (const bool signed_div : {false, true}) {
            Machine m;
            const uint32_t op = r.op | (signed_div ? 0x100 : 0);
            flatmem::poke16(0x2000, op);
            flatmem::poke32(0x2002, 0x00010000);  // extension words; (xxx).L -> 0x10000
            for (int i = 0; i < 8; i++)
                m68000_set_reg(M68K_A0 + i, 0x5000);
            for (uint32_t a = 0x4f00; a < 0x5100; a += 2)
                flatmem::poke16(a, 3);            // every operand the modes can reach is 3
            flatmem::poke16(0x10000, 3);
            m68000_set_reg(M68K_D1, 3);
            // 0x7fffffff / 3 is 0x2aaaaaaa, too large for a 16-bit quotient. The low word also
            // matters to the indexed A0 form: extension word 0x0001 means D0.W plus 1, and D0.W is
            // -1 here, so the operand address is 0x5000 exactly.
            m68000_set_reg(M68K_D0, 0x7fffffff);  // overflows for small divisors: same count
            m68000_set_reg(M68K_PC, 0x2000);
            const int cycles = m.step();
            // Had the step gone to the zero divide handler, the count below would measure the
            // exception and not the addressing mode.
            EXPECT_NE(m68000_get_reg(M68K_PC), handler_of(5)) << std::hex << op;
            // DIVS costs 17 more in every mode, which agrees with the table above: 133 and 150 for
            // a register, 137 and 154 for an immediate.
            EXPECT_EQ(cycles, r.divu + (signed_div ? 17 : 0)) << std::hex << op;
        }
    }
}

// CLR writes its operand without reading it.
TEST(M68000Clear, WritesOnce)
{
    Machine m("arith");
    m68000_set_reg(M68K_PC, m.sym("clr_w_mem"));
    m68000_set_reg(M68K_A0, 0x3000);
    // Cleared after the setup and right before the step, so the counts belong to this instruction
    // alone. Zero reads also means that opcode fetches are not expected in the read counter.
    flatmem::counters = {};
    m.step();
    EXPECT_EQ(flatmem::counters.reads, 0);
    EXPECT_EQ(flatmem::counters.writes, 1);
}

// 0x80000000 / -1 in DIVS and every divisor of DIVU and DIVS: the results of
// 64-bit host arithmetic, never a host trap.
TEST(M68000Divide, MatchesHostArithmetic)
{
    Machine m("arith");
    const uint32_t dividends[] = {0, 1, 7, 0x7fffffff, 0x80000000, 0xffffffff, 0x12345678, 0xfffffff9, 0x0000ffff};
    // Zero is left out because it would take the exception. DIVS reads the low word as signed, so
    // 0xffff, 0x8000 and 0xfff9 are -1, -32768 and -7 there, but 65535, 32768 and 65529 for DIVU.
    const uint32_t divisors[] = {1, 2, 7, 0x7fff, 0x8000, 0xffff, 0xfff9, 0x1234};
    for (const bool signed_div : {false, true}) {
        for (uint32_t n : dividends) {
            for (uint32_t d : divisors) {
                // The step moves PC on, so it has to be set again for each pair.
                m68000_set_reg(M68K_PC, m.sym(signed_div ? "divs_d" : "divu_d"));
                m68000_set_reg(M68K_D0, n);
                m68000_set_reg(M68K_D1, d);
                // V starts clear, so finding it set afterwards means this divide set it.
                m68000_set_reg(M68K_SR, 0x2700);
                m.step();
                int64_t q, r;
                if (signed_div) {
                    // 64 bits are needed here: 0x80000000 / -1 is 2147483648, which does not fit
                    // in int32_t and may trap on the host.
                    q = int64_t(int32_t(n)) / int16_t(d);
                    r = int64_t(int32_t(n)) % int16_t(d);
                } else {
                    q = int64_t(n / d);
                    r = int64_t(n % d);
                }
                // The quotient has to fit in 16 bits, signed or unsigned. 0xffff / 1 is fine for
                // DIVU, but for DIVS 65535 is above 32767 and overflows.
                const bool overflow = signed_div ? (q < -32768 || q > 32767) : q > 0xffff;
                // On overflow D0 keeps the dividend. Otherwise the remainder goes in the high word
                // and the quotient in the low one: -7 / 2 gives -3 and -1, so 0xfffffffd.
                const uint32_t expect = overflow ? n : (uint32_t(r) & 0xffff) << 16 | (uint32_t(q) & 0xffff);
                EXPECT_EQ(m68000_get_reg(M68K_D0), expect) << std::hex << n << " / " << d;
                EXPECT_EQ((m68000_get_reg(M68K_SR) & V) != 0, overflow) << std::hex << n << " / " << d;
            }
        }
    }
}

}  // namespace
