// Shifts, rotates and single-bit instructions on the 68000 core: counts of 0,
// of the operand width and above, the flag rules at the edges, bit numbers
// modulo 8 and 32, and the cycle counts.
#include <gtest/gtest.h>

#include "cpu/m68000/harness.h"

using namespace m68ktest;

namespace {

// Checks the core's shift, rotate and bit instructions in two ways. The table holds hand-worked
// rows, each giving the registers, cycles and sometimes memory for one labelled instruction, and
// the parameterised test runs every row as a case of its own. The second test needs no assembled
// program: it builds register-count opcodes itself, runs each on the core, and compares result,
// flags and cycles with a small loop that moves one bit per step. Memory operands, immediate
// counts and single-bit instructions are covered by the table alone.
class M68000Shift : public ::testing::TestWithParam<Case> {};

TEST_P(M68000Shift, Runs)
{
    run_case("shift", GetParam());
}

// A label may serve several rows with different inputs. Cycles are mostly written as a base plus
// two per step, so 8 + 126 is a long shifted 63 times. ROXL.W turns 17 bits, the word and X, which
// is why counts of 17 and 34 give the operand back, while 16 turns 0x0001 with X set into 0x8000.
const Case shift_cases[] = {
    // A count of 0: operand kept, C clear (ROXL/ROXR: C = X), V clear, X kept.
    {"lsl_w_reg", {{D1, 0}, {D0, 0x8000}, {CCR, X | V | C}}, {{D0, 0x8000}, {CCR, X | N}}, 6},
    {"asl_b_reg", {{D1, 0}, {D0, 0x01}, {CCR, C}}, {{D0, 0x01}, {CCR, 0}}, 6},
    {"roxr_b_reg", {{D1, 0}, {D0, 0x00}, {CCR, X}}, {{D0, 0}, {CCR, X | Z | C}}, 6},
    {"roxr_b_reg", {{D1, 64}, {D0, 0x00}, {CCR, X}}, {{D0, 0}, {CCR, X | Z | C}}, 6},  // counts are modulo 64
    // ASL sets V when the sign changed at any step.
    {"asl_w_2", {{D0, 0x4000}}, {{D0, 0}, {CCR, X | Z | V | C}}, 10},
    {"asl_w_2", {{D0, 0xe000}}, {{D0, 0x8000}, {CCR, X | N | C}}, 10},
    {"asl_w_2", {{D0, 0x2000}}, {{D0, 0x8000}, {CCR, N | V}}, 10},
    // Counts at and beyond the width.
    {"asr_l_reg", {{D1, 63}, {D0, 0x80000000}}, {{D0, 0xffffffff}, {CCR, X | N | C}}, 8 + 126},
    {"asr_l_reg", {{D1, 40}, {D0, 0x40000000}}, {{D0, 0}, {CCR, Z}}, 8 + 80},
    {"asr_l_reg", {{D1, 31}, {D0, 0x40000000}}, {{D0, 0}, {CCR, X | Z | C}}, 8 + 62},
    {"lsl_l_reg", {{D1, 32}, {D0, 0x00000001}}, {{D0, 0}, {CCR, X | Z | C}}, 8 + 64},
    {"lsl_l_reg", {{D1, 32}, {D0, 0xfffffffe}}, {{D0, 0}, {CCR, Z}}, 8 + 64},
    {"lsl_l_reg", {{D1, 33}, {D0, 0xffffffff}}, {{D0, 0}, {CCR, Z}}, 8 + 66},
    {"lsr_l_reg", {{D1, 40}, {D0, 0xffffffff}, {CCR, X | C}}, {{D0, 0}, {CCR, Z}}, 8 + 80},
    {"lsr_l_reg", {{D1, 32}, {D0, 0x80000000}}, {{D0, 0}, {CCR, X | Z | C}}, 8 + 64},
    {"roxl_w_reg", {{D1, 34}, {D0, 0x1234}, {CCR, X}}, {{D0, 0x1234}, {CCR, X | C}}, 6 + 68},
    {"roxl_w_reg", {{D1, 17}, {D0, 0xffff1234}, {CCR, 0}}, {{D0, 0xffff1234}, {CCR, 0}}, 6 + 34},
    {"roxl_w_reg", {{D1, 16}, {D0, 0x0001}, {CCR, X}}, {{D0, 0x8000}, {CCR, X | N | C}}, 6 + 32},
    // ASL #1 has a flat 8 cycles.
    {"asl_l_1", {{D0, 0x40000000}}, {{D0, 0x80000000}, {CCR, N | V}}, 8},
    {"asl_w_1", {{D0, 0x8000}}, {{D0, 0}, {CCR, X | Z | V | C}}, 8},
    {"asl_b_8", {{D0, 0x01}}, {{D0, 0}, {CCR, X | Z | V | C}}, 6 + 16},
    {"lsr_b_imm", {{D0, 0x0f}}, {{D0, 0x01}, {CCR, X | C}}, 6 + 6},
    {"asr_w_imm", {{D0, 0x8010}}, {{D0, 0xf801}, {CCR, N}}, 6 + 8},
    // Rotates leave X alone.
    {"rol_l_reg", {{D1, 4}, {D0, 0x80000001}, {CCR, X}}, {{D0, 0x00000018}, {CCR, X}}, 8 + 8},
    {"ror_w_imm", {{D0, 0x1234}}, {{D0, 0x3412}, {CCR, 0}}, 6 + 16},
    {"rol_b_reg", {{D1, 8}, {D0, 0x81}}, {{D0, 0x81}, {CCR, N | C}}, 6 + 16},
    {"roxl_l_imm", {{D0, 0x80000000}}, {{D0, 0}, {CCR, X | Z | C}}, 8 + 2},
    {"roxr_w_reg", {{D1, 1}, {D0, 0x0001}, {CCR, X}}, {{D0, 0x8000}, {CCR, X | N | C}}, 6 + 2},
    // Memory words shift by one.
    {"asl_mem", {{A0, 0x3000}}, {{CCR, X | N | C}}, 12, {{0x3000, 2, 0xc000}}, {{0x3000, 2, 0x8000}}},
    {"lsr_mem", {{A0, 0x3000}}, {{A0, 0x3002}, {CCR, X | Z | C}}, 12, {{0x3000, 2, 1}}, {{0x3000, 2, 0}}},
    {"roxl_mem", {{A0, 0x3000}}, {{CCR, X | Z | C}}, 12, {{0x3000, 2, 0x8000}}, {{0x3000, 2, 0}}},
    {"ror_mem", {{A0, 0x3000}}, {{CCR, N | C}}, 16, {{0x3004, 2, 1}}, {{0x3004, 2, 0x8000}}},

    // Bit numbers: modulo 32 in a register, modulo 8 in memory; only Z changes.
    {"btst_d_d", {{D1, 33}, {D0, 0x2}, {CCR, Z | C}}, {{CCR, C}}, 6},
    {"btst_d_d", {{D1, 33}, {D0, 0x1}, {CCR, N}}, {{CCR, N | Z}}, 6},
    {"btst_d_mem", {{D1, 9}, {A0, 0x3000}}, {{CCR, Z}}, 8, {{0x3000, 1, 0xfd}}},
    {"btst_d_mem", {{D1, 9}, {A0, 0x3000}, {CCR, Z}}, {{CCR, 0}}, 8, {{0x3000, 1, 0x02}}},
    {"btst_d_imm", {{D1, 9}, {CCR, Z}}, {{CCR, 0}}, 4},
    {"btst_i_d", {{D0, 0x80000000}, {CCR, Z}}, {{CCR, 0}}, 10},
    {"bset_i_mem", {{A0, 0x3000}}, {{CCR, Z}}, 16, {{0x3000, 1, 0x01}}, {{0x3000, 1, 0x81}}},
    {"bclr_d_d", {{D1, 37}, {D0, 0xffffffff}, {CCR, Z}}, {{D0, 0xffffffdf}, {CCR, 0}}, 10},
    {"bchg_i_d", {{D0, 0}}, {{D0, 2}, {CCR, Z}}, 12},
    {"bset_d_mem", {{D1, 11}, {A0, 0x3000}}, {{A0, 0x3001}, {CCR, Z}}, 12, {}, {{0x3000, 1, 0x08}}},
    {"bclr_i_mem", {{A0, 0x3000}, {CCR, Z}}, {{CCR, 0}}, 20, {{0x3002, 1, 0x01}}, {{0x3002, 1, 0}}},
    {"bchg_d_a7", {{D1, 0}, {A7, 0x9000}}, {{A7, 0x8ffe}, {CCR, Z}}, 14, {}, {{0x8ffe, 1, 0x01}}},
};

// GoogleTest requires distinct case names, and labels such as asl_w_2 occur in several rows, so
// the label alone could not name a case here.
INSTANTIATE_TEST_SUITE_P(Cases, M68000Shift, ::testing::ValuesIn(shift_cases), case_name);

// Every register shift and rotate, every count 0-63, each size, against a
// bit-by-bit model of the published definitions.
TEST(M68000ShiftModel, EveryCountMatchesStepByStepShifting)
{
    // One machine serves all the combinations, so each pass must set again whatever the previous
    // instruction changed: PC, D0, D1 and the flags.
    Machine m;
    const uint32_t values[] = {0x00000000, 0x80000001, 0x7fffffff, 0x12345678, 0xffffffff, 0x00008080};
    const struct { unsigned code; int bytes; } sizes[] = {{0, 1}, {1, 2}, {2, 4}};
    for (unsigned type = 0; type < 4; type++) {
        for (unsigned dir = 0; dir < 2; dir++) {
            for (const auto &sz : sizes) {
                // Bit 5 selects a count taken from a register and bits 9-11 name that register.
                // For example, type 3, left, word size gives 0xe378, ROL.W D1,D0.
                const uint32_t op = 0xe000 | 1 << 9 | dir << 8 | sz.code << 6 | 1 << 5 | type << 3;  // Dx=D1 count, D0
                const int w = sz.bytes * 8;
                // The long mask is a case of its own because shifting a 32-bit value by 32 is
                // undefined in C++.
                const uint32_t mask = w == 32 ? 0xffffffff : (1u << w) - 1, sign = 1u << (w - 1);
                for (uint32_t v0 : values) {
                    for (unsigned n = 0; n < 64; n++) {
                        for (unsigned x0 = 0; x0 < 2; x0++) {
                            flatmem::poke16(0x2000, op);
                            m68000_set_reg(M68K_PC, 0x2000);
                            m68000_set_reg(M68K_D0, v0);
                            m68000_set_reg(M68K_D1, n);
                            // Supervisor state with interrupt mask 7. X alone varies among the
                            // flags, so N, Z, V and C start clear.
                            m68000_set_reg(M68K_SR, 0x2700 | x0 << 4);
                            const int cycles = m.step();
                            // The model: one bit at a time.
                            uint32_t v = v0 & mask, x = x0, c = type == 2 ? x0 : 0, vf = 0;
                            // With a count of 0 the loop is skipped: X keeps x0, V stays 0, and C
                            // stays 0, or x0 for the rotates through X.
                            for (unsigned i = 0; i < n; i++) {
                                // Both end bits are read before v moves, since one of them becomes
                                // the carry.
                                const uint32_t msb = (v & sign) ? 1 : 0, lsb = v & 1;
                                if (dir) {  // left
                                    const uint32_t in = type == 2 ? x : type == 3 ? msb : 0;
                                    v = ((v << 1) | in) & mask;
                                    c = msb;
                                    // V is sticky. A word of 0x4000 shifted twice goes to 0x8000
                                    // and then 0, so it ends with the sign it began with and still
                                    // sets V.
                                    if (type == 0 && (((v & sign) ? 1 : 0) != msb)) vf = 1;
                                } else {
                                    // ASR feeds the sign back in, so counts past the width settle
                                    // at all ones or zero.
                                    const uint32_t in = type == 0 ? msb : type == 2 ? x : type == 3 ? lsb : 0;
                                    v = (v >> 1) | (in ? sign : 0);
                                    c = lsb;
                                }
                                // X has to be updated within the loop, because the next ROXL or
                                // ROXR step shifts it in. Plain rotates leave it as it was.
                                if (type != 3) x = c;
                            }
                            // Packed as X N Z V C in bits 4-0. ASL.B #1 of 0x80 leaves 0 with X,
                            // Z, V and C set, which is 0x17.
                            const uint32_t ccr = x << 4 | ((v & sign) ? 8 : 0) | (v == 0 ? 4 : 0) | vf << 1 | c;
                            // Bits above the operand size must survive: LSR.B by 4 on 0x12345678
                            // gives 0x12345607.
                            const uint32_t expect = (v0 & ~mask) | v;
                            ASSERT_EQ(m68000_get_reg(M68K_D0), expect) << std::hex << "op " << op << " v " << v0 << " n " << std::dec << n << " x " << x0;
                            ASSERT_EQ(m68000_get_reg(M68K_SR) & 0x1f, ccr) << std::hex << "op " << op << " v " << v0 << " n " << std::dec << n << " x " << x0;
                            // The charge follows the full count even beyond the width, so a long
                            // by 63 costs 134 and a byte by 0 costs 6.
                            ASSERT_EQ(cycles, (w == 32 ? 8 : 6) + 2 * int(n));
                        }
                    }
                }
            }
        }
    }
}

}  // namespace
