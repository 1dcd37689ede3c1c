// MOVE, MOVEA and MOVEQ on the 68000-family core: what each form reads and
// writes, the A7 byte steps, the order of two memory operands, PC-relative
// and indexed operands (brief with and without scale, full format pre- and
// post-indexed), the flags, and the cycles of every model.
#include <gtest/gtest.h>

#include "cpu/m68020/harness.h"

using namespace m68020test;

namespace {

struct Mem {
    uint32_t address;
    int size;
    uint32_t value;
};

struct MoveCase {
    const char *label;
    unsigned model;
    std::vector<Reg> in;
    std::vector<Reg> out;
    int cycles;
    std::vector<Mem> mem_in = {};
    std::vector<Mem> mem_out = {};
};

void PrintTo(const MoveCase &c, std::ostream *os) { *os << c.label; }

class M68020Move : public ::testing::TestWithParam<MoveCase> {};

TEST_P(M68020Move, DoesWhatTheFormSays)
{
    const MoveCase &c = GetParam();
    Machine m(c.model, "move");
    m.at(c.label);
    for (const Reg &r : c.in)
        set_reg(r.id, r.value);
    for (const Mem &x : c.mem_in)
        x.size == 1 ? poke8(x.address, x.value) : x.size == 2 ? poke16(x.address, x.value) : poke32(x.address, x.value);
    EXPECT_EQ(Machine::step(), c.cycles);
    for (const Reg &r : c.out)
        EXPECT_EQ(get_reg(r.id), r.value) << "register " << r.id;
    for (const Mem &x : c.mem_out) {
        const uint32_t v = x.size == 1 ? peek8(x.address) : x.size == 2 ? peek16(x.address) : peek32(x.address);
        EXPECT_EQ(v, x.value) << std::hex << "memory at " << x.address;
    }
}

constexpr int D0 = M68K_REG_D0, D1 = M68K_REG_D1, D2 = M68K_REG_D2, D3 = M68K_REG_D3, A0 = M68K_REG_A0,
              A1 = M68K_REG_A1, A7 = M68K_REG_A7;

const MoveCase move_cases[] = {
    // Only the low byte changes; N from the byte; V and C cleared, X kept.
    {"move_b_d1_d0", M000, {{D0, 0x12345678}, {D1, 0xaaaaaa80}, {CCR, XF | VF | CF}}, {{D0, 0x12345680}, {CCR, XF | NF}}, 4},
    {"move_b_d1_d0", M020, {{D0, 0x12345678}, {D1, 0x00000000}}, {{D0, 0x12345600}, {CCR, ZF}}, 2},
    {"move_w_imm_d0", M010, {{D0, 0xffff0000}}, {{D0, 0xffff8000}, {CCR, NF}}, 8},
    {"move_w_imm_d0", MEC, {}, {{D0, 0x8000}}, 4},
    // The source is read before the destination is stepped: reads 0x3000, writes 0x3004.
    {"move_l_pi_pi", M000, {{A0, 0x3000}}, {{A0, 0x3008}}, 20, {{0x3000, 4, 0xcafef00d}}, {{0x3004, 4, 0xcafef00d}}},
    {"move_l_pi_pi", M020, {{A0, 0x3000}}, {{A0, 0x3008}}, 8, {{0x3000, 4, 0x1}}, {{0x3004, 4, 0x1}}},
    {"move_b_pi_pi", M000, {{A0, 0x3000}}, {{A0, 0x3002}}, 12, {{0x3000, 1, 0x5a}}, {{0x3001, 1, 0x5a}}},
    // A byte through A7 steps it by 2.
    {"move_b_pi7_d0", M000, {{A7, 0x4000}}, {{A7, 0x4002}, {D0, 0x7f}}, 8, {{0x4000, 1, 0x7f}}},
    {"move_b_d0_pd7", M020, {{A7, 0x4000}, {D0, 0x99}}, {{A7, 0x3ffe}}, 5, {}, {{0x3ffe, 1, 0x99}}},
    // A long to -(An) costs 2 more on the 68010.
    {"move_l_d0_pd", M000, {{A1, 0x4000}, {D0, 0x01020304}}, {{A1, 0x3ffc}}, 12, {}, {{0x3ffc, 4, 0x01020304}}},
    {"move_l_d0_pd", M010, {{A1, 0x4000}}, {{A1, 0x3ffc}}, 14},
    {"move_l_d0_pd", M020, {{A1, 0x4000}}, {{A1, 0x3ffc}}, 5},
    {"move_w_pcdi_d0", M000, {}, {{D0, 0x8123}, {CCR, NF}}, 12},
    // Brief index with scale 4: the 68020 scales, the 68EC020 and 68000 do not.
    {"move_l_ix_scaled", M020, {{A0, 0x3000}, {D1, 0x10}}, {{D2, 0x44}}, 9, {{0x3048, 4, 0x44}, {0x3018, 4, 0x11}}},
    {"move_l_ix_scaled", MEC, {{A0, 0x3000}, {D1, 0x10}}, {{D2, 0x11}}, 9, {{0x3048, 4, 0x44}, {0x3018, 4, 0x11}}},
    {"move_l_ix_scaled", M000, {{A0, 0x3000}, {D1, 0x10}}, {{D2, 0x11}}, 18, {{0x3048, 4, 0x44}, {0x3018, 4, 0x11}}},
    // ([4,A0],D1.L*2,8): the pointer at A0+4, then index and outer displacement
    // (a word base and outer displacement cost 9 more on top of the row's 9).
    {"move_l_full_post", M020, {{A0, 0x3000}, {D1, 0x10}}, {{D3, 0xbeef}}, 9 + 9,
     {{0x3004, 4, 0x5000}, {0x5028, 4, 0xbeef}}},
    // ([4,A0,D1.L*2],8): the pointer at A0+4+D1*2, then the outer displacement.
    {"move_l_full_pre", M020, {{A0, 0x3000}, {D1, 0x10}}, {{D3, 0xf00d}}, 9 + 9,
     {{0x3024, 4, 0x6000}, {0x6008, 4, 0xf00d}}},
    {"move_w_d0_al", M000, {{D0, 0xabcd}}, {{CCR, NF}}, 16, {}, {{0x345678, 2, 0xabcd}}},
    // MOVEA sign-extends a word and leaves the flags alone.
    {"movea_w_imm", M000, {{CCR, ZF}}, {{A0, 0xffff8000}, {CCR, ZF}}, 8},
    {"movea_w_imm", M020, {}, {{A0, 0xffff8000}}, 4},
    // MOVEA.L (A0)+,A0 keeps the value read, not the step.
    {"movea_l_pi_same", M000, {{A0, 0x3000}}, {{A0, 0x12345678}}, 12, {{0x3000, 4, 0x12345678}}},
    {"moveq_m1", M000, {{D0, 0}}, {{D0, 0xffffffff}, {CCR, NF}}, 4},
    {"moveq_m1", M020, {{CCR, XF | CF}}, {{D0, 0xffffffff}, {CCR, XF | NF}}, 2},
    {"move_l_aw_d0", M000, {}, {{D0, 0x13572468}}, 16, {{0xff8000, 4, 0x13572468}}},
};

INSTANTIATE_TEST_SUITE_P(Forms, M68020Move, ::testing::ValuesIn(move_cases), [](const auto &info) {
    return std::string(info.param.label) + "_" + std::to_string(info.index);
});

TEST(M68020Move, AbsoluteWordAddressesAreMaskedByTheModel)
{
    for (auto [model, address] : {std::pair{M000, 0xff8000u}, std::pair{MEC, 0xff8000u}, std::pair{M020, 0xffff8000u}}) {
        Machine m(model, "move");
        m.at("move_l_aw_d0");
        Machine::step();
        ASSERT_FALSE(accesses.empty());
        EXPECT_EQ(accesses[0].address, address) << "model " << model;
    }
}

TEST(M68020Move, TheTableHasEveryRowAndTheIllegalDefaultsElsewhere)
{
    Machine m(M020);
    // Unclaimed opcodes cost nothing of their own; every row has 68020 cycles
    // but RESET's, whose whole cost is the model's reset time.
    int unclaimed = 0;
    for (unsigned op = 0; op < 0x10000; op++) {
        if (m68k_dispatch[op] == m68k_op_illegal && op != 0x4afc) {
            unclaimed++;
            EXPECT_EQ(m68k_cycles_000[op] | m68k_cycles_010[op] | m68k_cycles_020[op], 0) << std::hex << op;
        } else if (op != 0x4e70) {
            EXPECT_GT(m68k_cycles_020[op], 0) << std::hex << op;
        }
    }
    EXPECT_EQ(unclaimed + 1, m68k_table_census().illegal_opcodes) << "and ILLEGAL's own opcode";
    // No MOVE.B from An, no byte MOVEA, no MOVEQ with bit 8 set.
    for (unsigned op : {0x1008u, 0x1048u, 0x7100u, 0x11fcu + 0x0e00u})
        EXPECT_EQ(m68k_dispatch[op], m68k_op_illegal) << std::hex << op;
    // The A7 byte rows take their opcodes from the general ones.
    EXPECT_NE(m68k_dispatch[0x101f], m68k_dispatch[0x1018]);
    EXPECT_EQ(m68k_dispatch[0x2018], m68k_dispatch[0x201f]);
}

}  // namespace
