// Decimal arithmetic and TAS on the 68000-family core: ABCD, SBCD and NBCD
// over every pair of decimal bytes against decimal arithmetic, their
// behaviour on digits above 9, the A7 byte steps, PACK and UNPK with their
// adjustment and model gate, and TAS's flags and write.
#include <gtest/gtest.h>

#include "cpu/m68020/harness.h"

using namespace m68020test;

namespace {

constexpr int D0 = M68K_REG_D0, D1 = M68K_REG_D1, A0 = M68K_REG_A0, A1 = M68K_REG_A1, A3 = M68K_REG_A3,
              A4 = M68K_REG_A4, A7 = M68K_REG_A7, PC = M68K_REG_PC;

uint32_t bcd(int v) { return uint32_t(v / 10 << 4 | v % 10); }

// Every decimal byte pair and X: the decimal sum or difference, C and X the
// carry or borrow, N bit 7, Z only cleared.
TEST(M68020Decimal, AbcdAndSbcdAreDecimalArithmeticOnEveryDecimalPair)
{
    Machine m(M000, "bcd");
    recording = false;
    for (const char *label : {"abcd_rr", "sbcd_rr"}) {
        const bool add = label[0] == 'a';
        int failures = 0;
        for (int a = 0; a < 100 && failures < 10; a++)
            for (int b = 0; b < 100; b++)
                for (int x = 0; x < 2; x++)
                    for (uint32_t z : {0u, ZF}) {
                        m.at(label);
                        m68k_set_reg(D0, 0x12345600 | bcd(a));
                        m68k_set_reg(D1, bcd(b));
                        set_reg(CCR, (x ? XF : 0) | z | VF);
                        Machine::step();
                        const int raw = add ? a + b + x : a - b - x;
                        const bool carry = add ? raw > 99 : raw < 0;
                        const uint32_t r = bcd((raw + 100) % 100);
                        const uint32_t ccr = (carry ? XF | CF : 0) | (r & 0x80 ? NF : 0) | (r == 0 ? z : 0) | VF;
                        if (m68k_cpu.dar[0] != (0x12345600 | r) || get_reg(CCR) != ccr) {
                            ADD_FAILURE() << label << " " << a << ", " << b << ", X " << x << std::hex << ": got "
                                          << m68k_cpu.dar[0] << " ccr " << get_reg(CCR) << ", want " << r << " ccr " << ccr;
                            failures++;
                        }
                    }
    }
    recording = true;
}

// NBCD is 0 - operand - X; an operand and X that make 0 write nothing and
// leave Z as it was, with N reading as set.
TEST(M68020Decimal, NbcdNegatesEveryDecimalByte)
{
    Machine m(M020, "bcd");
    recording = false;
    for (int v = 0; v < 100; v++)
        for (int x = 0; x < 2; x++) {
            m.at("nbcd_d0");
            m68k_set_reg(D0, 0xabcd0000 | bcd(v));
            set_reg(CCR, (x ? XF : 0) | ZF);
            Machine::step();
            const int raw = -v - x;
            const uint32_t r = bcd((raw + 100) % 100);
            const uint32_t ccr = raw == 0 ? NF | ZF : XF | CF | (r & 0x80 ? NF : 0) | (r == 0 ? ZF : 0);
            EXPECT_EQ(m68k_cpu.dar[0], 0xabcd0000 | r) << v << " X " << x;
            EXPECT_EQ(get_reg(CCR), ccr) << v << " X " << x;
        }
    recording = true;
}

class M68020DecimalForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(M68020DecimalForms, DoWhatTheInstructionSays)
{
    run_form_case(GetParam(), "bcd");
}

const FormCase decimal_cases[] = {
    // Digits above 9 go through the same arithmetic.
    {"abcd_rr", M000, {{D0, 0x4a}, {D1, 0x4a}}, {{D0, 0xfa}, {CCR, XF | CF | NF}}, 6},
    {"abcd_rr", M020, {{D0, 0x45}, {D1, 0x45}, {CCR, XF}}, {{D0, 0x91}, {CCR, NF}}, 4},
    // -(A7),-(A7): the source at A7-2, the destination and result at A7-4.
    {"abcd_mm_a7", M000, {}, {{A7, 0x3ffc}, {CCR, 0}}, 18, {{0x3ffc, 0x12003400}}, {{0x3ffc, 0x46003400}}, "r1r1w1"},
    {"abcd_mm", M020, {{A0, 0x3001}, {A1, 0x3002}}, {{A0, 0x3000}, {A1, 0x3001}}, 16, {{0x3000, 0x99010000}}, {{0x3000, 0x00010000}}},
    {"sbcd_mm", M010, {{A0, 0x3001}, {A1, 0x3002}}, {{A0, 0x3000}, {CCR, 0}}, 18, {{0x3000, 0x45170000}}, {{0x3000, 0x28170000}}},
    {"sbcd_mm_a7", M020, {{CCR, ZF}}, {{A7, 0x3ffc}, {CCR, ZF}}, 16, {{0x3ffc, 0x33003300}}, {{0x3ffc, 0x00003300}}},
    // NBCD of 0xff with X set is the zero case: no write at all.
    {"nbcd_ai", M000, {{A0, 0x3000}, {CCR, XF}}, {{CCR, NF}}, 12, {{0x3000, 0xff000000}}, {{0x3000, 0xff000000}}, "r1"},
    {"nbcd_ai", M020, {{A0, 0x3000}}, {{CCR, XF | CF | NF}}, 10, {{0x3000, 0x01000000}}, {{0x3000, 0x99000000}}, "r1w1"},
    {"nbcd_pi7", M000, {}, {{A7, 0x4002}}, 12},
    {"nbcd_pd7", M020, {}, {{A7, 0x3ffe}}, 11},
    {"nbcd_pi", M010, {{A3, 0x3000}}, {{A3, 0x3001}}, 12},
    // PACK and UNPK: the 68020 alone, no flag changes.
    {"pack_rr", M020, {{D0, 0xffffffff}, {D1, 0x0304}, {CCR, 0x1f}}, {{D0, 0xffffff34}, {CCR, 0x1f}}, 6},
    {"pack_rr_adj", M020, {{D1, 0x3132}}, {{D0, 0x12}}, 6},
    {"pack_mm", M020, {{A0, 0x3002}, {A1, 0x3006}}, {{A0, 0x3000}, {A1, 0x3005}, {PC, 4}}, 13,
     {{0x3000, 0x03070000}, {0x3004, 0}}, {{0x3004, 0x00370000}}, "r1r1w1"},
    {"unpk_rr", M020, {{D0, 0xabcd0000}, {D1, 0x12}}, {{D0, 0xabcd3132}}, 8},
    {"unpk_mm", M020, {{A0, 0x3001}, {A1, 0x3006}}, {{A0, 0x3000}, {A1, 0x3004}}, 13, {{0x3000, 0x37000000}}, {{0x3004, 0x03070000}}, "r1w1w1"},
    {"unpk_mm_a7", M020, {}, {{A7, 0x4000 - 6}}, 13},
    {"pack_mm", M000, {{A0, 0x3002}}, {{A0, 0x3002}, {PC, handler_of(4)}}, 34},
    {"unpk_rr", MEC, {{D0, 5}}, {{D0, 5}, {PC, handler_of(4)}}, 20},
    // TAS: N and Z of the byte before bit 7 is set; the write is made every time.
    {"tas_d0", M000, {{D0, 0x12345600}, {CCR, XF | VF | CF}}, {{D0, 0x12345680}, {CCR, XF | ZF}}, 4},
    {"tas_d0", M020, {{D0, 0x80}}, {{D0, 0x80}, {CCR, NF}}, 4},
    {"tas_ai", M000, {{A0, 0x3000}}, {{CCR, 0}}, 18, {{0x3000, 0x7f000000}}, {{0x3000, 0xff000000}}, "r1w1"},
    {"tas_ai", M020, {{A0, 0x3000}}, {{CCR, NF}}, 16, {{0x3000, 0x80000000}}, {{0x3000, 0x80000000}}, "r1w1"},
    {"tas_pi7", M010, {}, {{A7, 0x4002}}, 18},
    {"tas_pd7", M020, {}, {{A7, 0x3ffe}}, 17},
    {"tas_pi", M000, {{A4, 0x3000}}, {{A4, 0x3001}}, 18},
};

INSTANTIATE_TEST_SUITE_P(Forms, M68020DecimalForms, ::testing::ValuesIn(decimal_cases), [](const auto &info) {
    return std::string(info.param.label) + "_" + model_name(info.param.model) + "_" + std::to_string(info.index);
});

// UNPK then PACK with the opposite adjustment gives back the packed byte.
TEST(M68020Decimal, PackUndoesUnpk)
{
    Machine m(M020, "bcd");
    for (uint32_t b = 0; b < 256; b++) {
        m.at("unpk_rr");
        m68k_set_reg(D1, b);
        Machine::step();
        m.at("pack_rr_adj");
        m68k_set_reg(D1, m68k_cpu.dar[0]);
        Machine::step();
        EXPECT_EQ(m68k_cpu.dar[0] & 0xff, b);
    }
}

}  // namespace
