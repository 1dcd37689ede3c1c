// The 68020's bit fields, CAS and CAS2, CHK2 and CMP2, the coprocessor
// lines, BKPT and CALLM on the 68000-family core: fields that wrap around a
// register or run into a fifth byte, signed register offsets, the swaps and
// the loads of a failed compare, the bound tests by register kind, what the
// models without them take, and the cycles.
#include <gtest/gtest.h>

#include <algorithm>

#include "cpu/m68020/harness.h"

using namespace m68020test;

namespace {

constexpr int D0 = M68K_REG_D0, D1 = M68K_REG_D1, D2 = M68K_REG_D2, D3 = M68K_REG_D3, A0 = M68K_REG_A0,
              A1 = M68K_REG_A1, A7 = M68K_REG_A7, PC = M68K_REG_PC;
const uint32_t ILLEGAL = handler_of(4), CHK = handler_of(6), LINE_F = handler_of(11);

class M68020Fields : public ::testing::TestWithParam<FormCase> {};

TEST_P(M68020Fields, DoWhatTheInstructionSays)
{
    run_form_case(GetParam(), "fields");
}

// Memory at 0x3000 holds the bytes 12 34 56 78 9a where a case needs them.
const std::vector<Mem> five_bytes = {{0x3000, 0x12345678}, {0x3004, 0x9a000000}};

const FormCase field_cases[] = {
    // {28:8} on a register wraps: bits 3-0, then bits 31-28.
    {"bfextu_d0_28_8", M020, {{D0, 0x8000000f}}, {{D1, 0xf8}, {CCR, NF}}, 8},
    {"bfexts_d0_28_8", M020, {{D0, 0x8000000f}, {CCR, XF}}, {{D1, 0xfffffff8}, {CCR, XF | NF}}, 8},
    {"bfffo_d0_28_8", M020, {{D0, 0x8000000f}}, {{D1, 28}, {CCR, NF}}, 18},
    {"bfchg_d0_28_8", M020, {{D0, 0}, {CCR, VF | CF}}, {{D0, 0xf000000f}, {CCR, ZF}}, 12},
    {"bfins_d1_d0_28_8", M020, {{D0, 0}, {D1, 0x1a5}}, {{D0, 0x5000000a}, {CCR, NF}}, 10},
    // Width 0 is 32; a width register of 33 is 1, of 32 is 32.
    {"bftst_d0_31_0", M020, {{D0, 1}}, {{CCR, NF}}, 6},
    {"bftst_d0_0_d2", M020, {{D0, 0x7fffffff}, {D2, 33}}, {{CCR, ZF}}, 6},
    {"bftst_d0_0_d2", M020, {{D0, 0x00000001}, {D2, 32}}, {{CCR, 0}}, 6},
    // An offset register of 35 is 3 on a register; a zero field gives offset + width.
    {"bfffo_d1_3_8", M020, {{D1, 0x01000000}}, {{D0, 7}}, 18},
    {"bfffo_d1_d3_8", M020, {{D1, 0x01000000}, {D3, 35}}, {{D0, 7}}, 18},
    {"bfffo_d1_4_8", M020, {{D1, 0}}, {{D0, 12}, {CCR, ZF}}, 18},
    {"bfextu_d1_d0_d3_d4", M020, {{D1, 0x00ff0000}, {D3, 8}, {M68K_REG_D4, 8}}, {{D0, 0xff}, {CCR, NF}}, 8},
    // Memory: the long at the field's first byte, and the fifth byte only when reached.
    {"bfextu_a0_4_8", M020, {{A0, 0x3000}}, {{D1, 0x23}}, 19, five_bytes, {}, "r4"},
    {"bfextu_a0_28_8", M020, {{A0, 0x3000}}, {{D1, 0x89}, {CCR, NF}}, 19, five_bytes, {}, "r4"},
    {"bfins_d2_a0_12_8", M020, {{A0, 0x3000}, {D2, 0}}, {{CCR, ZF}}, 21, five_bytes, {{0x3000, 0x12300678}, {0x3004, 0x9a000000}}, "r4w4"},
    {"bfclr_a0_7_26", M020, {{A0, 0x3000}}, {{CCR, NF}}, 24, {{0x3000, 0xffffffff}, {0x3004, 0xffffffff}},
     {{0x3000, 0xfe000000}, {0x3004, 0x7fffffff}}, "r4w4r1w1"},
    {"bfset_a0_1_0", M020, {{A0, 0x3000}}, {{CCR, ZF}}, 24, {}, {{0x3000, 0x7fffffff}, {0x3004, 0x80000000}}, "r4w4r1w1"},
    // A negative register offset reaches the bytes before the address.
    {"bfextu_a0_d1_4", M020, {{A0, 0x3001}, {D1, 0xffffffff}}, {{D2, 8}, {CCR, NF}}, 19, {{0x3000, 0x01120000}}, {}, "r4"},
    {"bfffo_a0_d1_4", M020, {{A0, 0x3001}, {D1, 0xffffffff}}, {{D2, 0xffffffff}}, 32, {{0x3000, 0x01120000}}},
    {"bfffo_a0_d1_4", M020, {{A0, 0x3001}, {D1, 0xffffffff}}, {{D2, 3}, {CCR, ZF}}, 32},
    {"bftst_d0_0_8", MEC, {}, {{PC, ILLEGAL}}, 20},
    {"bftst_d0_0_8", M000, {}, {{PC, ILLEGAL}}, 34},
    // CAS: equal swaps at 3 more cycles; unequal loads Dc's low part.
    {"cas_w_ai", M020, {{A0, 0x3000}, {D1, 0x1234}, {D2, 0xbeef}}, {{D1, 0x1234}, {CCR, ZF}}, 19, {{0x3000, 0x12345678}},
     {{0x3000, 0xbeef5678}}, "r2w2"},
    {"cas_w_ai", M020, {{A0, 0x3000}, {D1, 0xffff0002}}, {{D1, 0xffff0001}, {CCR, NF | CF}}, 16, {{0x3000, 0x00010000}},
     {{0x3000, 0x00010000}}, "r2"},
    {"cas_b_pi7", M020, {{D1, 0}}, {{A7, 0x4002}, {CCR, ZF}}, 19},
    {"cas_l_pd", M020, {{A0, 0x3004}, {D1, 5}, {D2, 6}}, {{A0, 0x3000}}, 20, {{0x3000, 5}}, {{0x3000, 6}}},
    {"cas_l_pd", MEC, {{A0, 0x3004}}, {{A0, 0x3004}, {PC, ILLEGAL}}, 20},
    // CAS2: both read first; both written only when both compare equal.
    {"cas2_w", M020, {{A0, 0x3000}, {A1, 0x3010}, {D0, 0x1111}, {D1, 0x2222}, {D2, 0xaaaa}, {D3, 0xbbbb}}, {{CCR, ZF}}, 15,
     {{0x3000, 0x11110000}, {0x3010, 0x22220000}}, {{0x3000, 0xaaaa0000}, {0x3010, 0xbbbb0000}}, "r2r2w2w2"},
    // The first compare fails: both compare registers load; through an
    // address register (bit 15 of its word) the whole register, sign-extended.
    {"cas2_w", M020, {{A0, 0x3000}, {A1, 0x3010}, {D0, 0x1111}, {D1, 0x2222}}, {{D0, 0xffff8000}, {D1, 0x2222}, {CCR, VF}}, 12,
     {{0x3000, 0x80000000}, {0x3010, 0x22220000}}, {}, "r2r2"},
    {"cas2_l", M020, {{A0, 0x3000}, {A1, 0x3010}, {D0, 1}, {D1, 5}, {D2, 7}, {D3, 8}}, {{D0, 1}, {D1, 2}, {CCR, NF | CF}}, 12,
     {{0x3000, 1}, {0x3010, 2}}, {{0x3000, 1}, {0x3010, 2}}},
    {"cas2_w_same", M020, {{A0, 0x3000}, {A1, 0x3010}, {D0, 0x5555}}, {{D0, 0x2222}}, 12,
     {{0x3000, 0x11110000}, {0x3010, 0x22220000}}},
    // CMP2 and CHK2: Z reports the last test, C an end out of bounds.
    {"cmp2_b_d1", M020, {{A0, 0x3000}, {D1, 0x05}, {CCR, NF | VF | CF}}, {{CCR, NF | VF}}, 22, {{0x3000, 0x007f0000}}, {}, "r1r1"},
    {"chk2_b_d1", M020, {{A0, 0x3000}, {D1, 0x10}}, {{CCR, 0}, {PC, 4}}, 22, {{0x3000, 0x10200000}}},
    {"chk2_b_d1", M020, {{A0, 0x3000}, {D1, 0x20}}, {{CCR, ZF}, {PC, 4}}, 22, {{0x3000, 0x10200000}}},
    {"chk2_b_d1", M020, {{A0, 0x3000}, {D1, 0x80}}, {{PC, CHK}}, 22 + 40, {{0x3000, 0x10f00000}}, {}, "r1r1w4w2w4w2"},
    {"chk2_b_d1", M020, {{A0, 0x3000}, {D1, 0xffffff90}}, {{CCR, 0}, {PC, 4}}, 22, {{0x3000, 0x807f0000}}},
    // An address register is compared whole, with zero-extended bounds.
    {"cmp2_w_a0", M020, {{A0, 0x2000}, {A1, 0x3000}}, {{CCR, 0}}, 22, {{0x3000, 0x10003000}}},
    {"cmp2_w_a0", M020, {{A0, 0x12000}, {A1, 0x3000}}, {{CCR, CF}}, 22, {{0x3000, 0x10003000}}},
    {"cmp2_w_a0", M020, {{A0, 0xffff8000}, {A1, 0x3000}}, {{CCR, ZF | CF}}, 22, {{0x3000, 0x80007fff}}},
    // Long bounds are unsigned.
    {"cmp2_l_d0", M020, {{A0, 0x3000}, {D0, 0xffffffff}}, {{CCR, CF}}, 22, {{0x3000, 0}, {0x3004, 0x7fffffff}}},
    {"cmp2_l_d0", M020, {{A0, 0x3000}, {D0, 0}}, {{CCR, CF}}, 22, {{0x3000, 0x80000000}, {0x3004, 0x7fffffff}}},
    {"chk2_l_ai", M020, {{A0, 0x3000}, {D1, 9}}, {{PC, CHK}}, 22 + 40, {{0x3000, 10}, {0x3004, 20}}},
    {"chk2_a7", M020, {{A0, 0x3000}}, {{CCR, 0}, {PC, 4}}, 22, {{0x3000, 0x1000}, {0x3004, 0x10000}}},
    {"cmp2_pcdi", M020, {{D1, 0}}, {{CCR, ZF}, {PC, 6}}, 23},
    {"cmp2_l_d0", MEC, {{A0, 0x3000}}, {{PC, ILLEGAL}}, 20, {}, {}, ""},
    // Coprocessor lines: passed over as one word on the 68020, line 1111 elsewhere.
    {"cp_bcc", M020, {}, {{PC, 2}}, 4},
    {"cp_gen", M020, {}, {{PC, 2}}, 4},
    {"cp_bcc", MEC, {}, {{PC, LINE_F}}, 20},
    {"cp_bcc", M010, {}, {{PC, LINE_F}}, 4},
    {"cp_save", M020, {}, {{PC, LINE_F}}, 20},
    // BKPT is an illegal instruction on every model.
    {"bkpt_3", M020, {}, {{PC, ILLEGAL}}, 20},
    {"bkpt_3", M000, {}, {{PC, ILLEGAL}}, 34},
    {"bkpt_3", M010, {}, {{PC, ILLEGAL}}, 38},
    // CALLM: its address worked out and dropped, one more word stepped over.
    {"callm_ai", M020, {{A0, 0x3000}}, {{PC, 4}, {A0, 0x3000}}, 64},
    {"callm_aw", MEC, {}, {{PC, 6}}, 64},
    {"callm_al", M020, {}, {{PC, 8}}, 64},
    {"callm_ix", M020, {{A0, 0x3000}}, {{PC, 6}}, 67, {}, {}, ""},
    {"callm_ai", M010, {}, {{PC, ILLEGAL}}, 38},
};

INSTANTIATE_TEST_SUITE_P(Forms, M68020Fields, ::testing::ValuesIn(field_cases), [](const auto &info) {
    return std::string(info.param.label) + "_" + model_name(info.param.model) + "_" + std::to_string(info.index);
});

TEST(M68020Fields, APcRelativeFieldIsReadAsData)
{
    Machine m(M020, "fields");
    m.at("bfextu_pcdi");
    poke32(m.sym("bfextu_pcdi") + 0x100, 0xa5000000);
    encrypted_opcode_start[0] = 0;
    encrypted_opcode_end[0] = 0x100000;  // a decrypted window over the program: not used
    Machine::step();
    encrypted_opcode_end[0] = 0;
    EXPECT_EQ(m68k_cpu.dar[1], 0xa5u);
    ASSERT_FALSE(accesses.empty());
    EXPECT_EQ(accesses.back().kind, 'r');
    EXPECT_EQ(accesses.back().address, m.sym("bfextu_pcdi") + 0x100);
}

// A negative register offset reaches the bytes before the base address on
// the whole 32-bit bus: the first read is at the byte the signed offset
// names (the flat memory mirrors every 16 MB, so only the bus address shows
// an offset taken unsigned).
TEST(M68020Fields, ANegativeRegisterOffsetReadsTheBytesBeforeTheBase)
{
    struct Case {
        uint32_t offset, first_byte, field;
    };
    // Bytes from 0x2ffc: aa bb cc dd 01 12 00 00; the base is 0x3001.
    const Case cases[] = {
        {0xffffffffu, 0x3000, 0x8},  // -1: bit 7 of 0x3000 and three bits of 0x3001
        {0xfffffff4u, 0x2fff, 0xd},  // -12: bits 4-7 of 0x2fff
        {0xffffffdfu, 0x2ffc, 0x5},  // -33: bit 7 of 0x2ffc and three bits of 0x2ffd
    };
    for (const Case &c : cases) {
        Machine m(M020, "fields");
        m.at("bfextu_a0_d1_4");
        set_reg(A0, 0x3001);
        set_reg(D1, c.offset);
        poke32(0x2ffc, 0xaabbccdd);
        poke32(0x3000, 0x01120000);
        accesses.clear();
        Machine::step();
        EXPECT_EQ(get_reg(D2), c.field) << std::hex << "offset " << c.offset;
        // The first data access (the program's own words lie below 0x2000).
        auto data = std::find_if(accesses.begin(), accesses.end(), [](const Access &a) { return a.address >= 0x2000; });
        ASSERT_NE(data, accesses.end());
        EXPECT_EQ(data->kind, 'r');
        EXPECT_EQ(data->address, c.first_byte) << std::hex << "offset " << c.offset;
    }
}

// The coprocessor rows take their parts of line 1111; the save and restore
// group stays with it.
TEST(M68020Fields, TheCoprocessorRowsTakeTheirPartsOfLine1111)
{
    Machine m(M020);
    const M68kHandler line_f = m68k_dispatch[0xf100];
    for (unsigned op : {0xf000u, 0xf040u, 0xf048u, 0xf078u, 0xf080u, 0xfeffu})
        EXPECT_NE(m68k_dispatch[op], line_f) << std::hex << op;
    for (unsigned op : {0xf140u, 0xf1ffu, 0xff00u})
        EXPECT_EQ(m68k_dispatch[op], line_f) << std::hex << op;
}

}  // namespace
