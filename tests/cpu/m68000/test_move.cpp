// Data movement on the 68000 core: MOVE and its addressing forms, MOVEA,
// MOVEQ, MOVEM, MOVEP, LEA, PEA, EXG, SWAP, LINK and UNLK, each checked for
// registers, memory, flags and the cycles it charged; and the MOVE cycle
// matrix over every source and destination mode.
#include <gtest/gtest.h>

#include "cpu/m68000/harness.h"

using namespace m68ktest;

namespace {

class M68000Move : public ::testing::TestWithParam<Case> {};

TEST_P(M68000Move, Runs)
{
    run_case("move", GetParam());
}

const Case move_cases[] = {
    // MOVE through every addressing form; a byte through A7 steps it by 2.
    {"move_b_a7_inc", {{A7, 0x9000}}, {{D0, 0x12}, {A7, 0x9002}}, 8, {{0x9000, 1, 0x12}}},
    {"move_b_a0_inc", {{A0, 0x3000}}, {{D0, 0x80}, {A0, 0x3001}, {CCR, N}}, 8, {{0x3000, 1, 0x80}}},
    {"move_l_a0_inc", {{A0, 0x3000}, {D0, 7}}, {{D0, 0}, {A0, 0x3004}, {CCR, Z}}, 12},
    {"move_b_a7_dec", {{A7, 0x9000}, {D0, 0x55}}, {{A7, 0x8ffe}}, 10, {}, {{0x8ffe, 1, 0x55}}},
    {"move_b_d0_dec", {{A1, 0x3001}, {D0, 0x1ff}}, {{A1, 0x3000}, {CCR, N}}, 10, {}, {{0x3000, 1, 0xff}}},
    {"move_w_inc_inc", {{A0, 0x3000}, {A1, 0x3100}}, {{A0, 0x3002}, {A1, 0x3102}, {CCR, N}}, 12,
     {{0x3000, 2, 0x8001}}, {{0x3100, 2, 0x8001}}},
    {"move_l_d16_abs", {{A0, 0x3000}}, {}, 32, {{0x3008, 4, 0x12345678}}, {{0x12340, 4, 0x12345678}}},
    {"move_l_imm", {}, {{D0, 0x80000000}, {CCR, N}}, 4},
    {"move_w_imm", {{D0, 0xffffffff}, {CCR, V | C}}, {{D0, 0xffff0000}, {CCR, Z}}, 4},
    {"move_b_imm", {{D0, 0}}, {{D0, 0x85}, {CCR, N}}, 4},
    {"move_ix_w", {{A0, 0x20000}, {D1, 0x00018000}}, {{D0, 0x42}}, 14, {{0x18004, 1, 0x42}}},
    {"move_ix_l", {{A0, 0x20000}, {D1, 0x00018000}}, {{D0, 0x43}}, 14, {{0x38004, 1, 0x43}}},
    {"move_ix_a", {{A0, 0x3000}, {A2, 0x00010004}}, {{D0, 0xcafe0001}}, 18, {{0x3002, 4, 0xcafe0001}}},
    {"move_pc_d16", {}, {{D0, 0xbeef}, {CCR, N}}, 12},
    {"move_pc_ix", {{D1, 2}}, {{D0, 0x5678}}, 14},
    {"move_b_an", {{A3, 0x12345680}}, {{D0, 0x80}, {CCR, N}}, 4},
    {"move_w_abs_w", {{D0, 0x1234}}, {}, 12, {}, {{0x7ffe, 2, 0x1234}}},
    {"move_l_abs_w_neg", {{D0, 0x0badf00d}}, {}, 16, {}, {{0xfffff0, 4, 0x0badf00d}}},
    {"move_keeps_x", {{CCR, X | N | Z | V | C}, {D0, 0x5555}, {D1, 0}}, {{D0, 0}, {CCR, X | Z}}, 4},
    {"movea_w", {{D0, 0x8000}, {CCR, X | V | C}}, {{A0, 0xffff8000}, {CCR, X | V | C}}, 4},
    {"movea_l", {{A1, 0x3000}}, {{A0, 0x12345678}}, 12, {{0x3000, 4, 0x12345678}}},
    {"moveq_neg", {{CCR, X | Z | V | C}}, {{D3, 0xffffffff}, {CCR, X | N}}, 4},
    {"moveq_bit8", {}, {{D0, 0xffffff80}, {CCR, N}}, 4},
    {"moveq_zero", {{D5, 9}, {CCR, X | N | C}}, {{D5, 0}, {CCR, X | Z}}, 4},

    // MOVEM: 4 cycles per word register, 8 per long, over each mode's fixed part.
    {"movem_w_inc", {{A0, 0x3000}, {CCR, C}}, {{D0, 0xffff8000}, {D1, 1}, {A0, 0x3004}, {CCR, C}}, 8,
     {{0x3000, 2, 0x8000}, {0x3002, 2, 0x0001}}},
    {"movem_l_dec", {{A0, 0x3010}, {A1, 0xaaaa}}, {{A0, 0x3008}}, 24, {},
     {{0x300c, 4, 0xaaaa}, {0x3008, 4, 0x3010}}},
    {"movem_l_empty", {{A0, 0x3000}, {D0, 0x1234}}, {{A0, 0x3000}}, 16, {}, {{0x3000, 4, 0}}},
    {"movem_l_all",
     {{D0, 1}, {D1, 2}, {D2, 3}, {D3, 4}, {D4, 5}, {D5, 6}, {D6, 7}, {D7, 8},
      {A0, 9}, {A1, 10}, {A2, 11}, {A3, 12}, {A4, 13}, {A5, 14}, {A6, 15}, {A7, 0x9000}},
     {{A7, 0x9000 - 60}}, 8 + 15 * 8, {}, {{0x8fc4, 4, 1}, {0x8fe0, 4, 8}, {0x8fe4, 4, 9}, {0x8ffc, 4, 15}}},
    {"movem_l_load", {{A7, 0x8fc4}},
     {{D0, 0x100}, {D7, 0x107}, {A0, 0x108}, {A6, 0x10e}, {A7, 0x9000}}, 15 * 8,
     {{0x8fc4, 4, 0x100}, {0x8fe0, 4, 0x107}, {0x8fe4, 4, 0x108}, {0x8ffc, 4, 0x10e}}},
    {"movem_w_d16", {{D0, 0x11112222}, {A1, 0x33334444}, {A2, 0x3000}}, {}, 24 + 8, {},
     {{0x3010, 2, 0x2222}, {0x3012, 2, 0x4444}}},
    {"movem_w_load_d16", {{A2, 0x3000}, {D2, 0x12345678}}, {{D2, 0xffff8001}, {A3, 0x7fff}}, 24 + 8,
     {{0x3010, 2, 0x8001}, {0x3012, 2, 0x7fff}}},
    {"movem_l_abs", {{D1, 0x1111}, {D2, 0x2222}}, {}, 24 + 16, {}, {{0x3000, 4, 0x1111}, {0x3004, 4, 0x2222}}},
    {"movem_l_pc", {}, {{D4, 0x11111111}, {D5, 0x22222222}}, 24 + 16},
    {"movem_l_inc_self", {{A0, 0x3000}}, {{D0, 5}, {A0, 0x3008}}, 16, {{0x3000, 4, 5}, {0x3004, 4, 0x7777}}},

    // MOVEP: every other byte, most significant first; no flags.
    {"movep_w_to_mem", {{D0, 0x1234}, {A0, 0x3000}, {CCR, Z}}, {{CCR, Z}}, 28, {},
     {{0x3001, 1, 0x12}, {0x3002, 1, 0}, {0x3003, 1, 0x34}}},
    {"movep_l_to_mem", {{D0, 0x11223344}, {A0, 0x3000}}, {}, 36, {},
     {{0x3000, 1, 0x11}, {0x3002, 1, 0x22}, {0x3004, 1, 0x33}, {0x3006, 1, 0x44}, {0x3001, 1, 0}}},
    {"movep_w_to_reg", {{D1, 0xffffffff}, {A0, 0x3000}}, {{D1, 0xffffabcd}}, 28,
     {{0x3001, 1, 0xab}, {0x3003, 1, 0xcd}, {0x3002, 1, 0x99}}},
    {"movep_l_to_reg", {{A0, 0x3000}}, {{D1, 0x11223344}}, 36,
     {{0x3000, 1, 0x11}, {0x3002, 1, 0x22}, {0x3004, 1, 0x33}, {0x3006, 1, 0x44}}},

    // LEA and PEA have tables of their own.
    {"lea_ai", {{A1, 0x3000}}, {{A0, 0x3000}}, 12},
    {"lea_d16", {{A1, 0x3000}}, {{A0, 0x2ffc}}, 20},
    {"lea_ix", {{A1, 0x3000}, {D0, 0x10}}, {{A0, 0x3012}}, 26},
    {"lea_absw", {}, {{A0, 0x1234}}, 20},
    {"lea_absl", {}, {{A0, 0x123456}}, 24},
    {"pea_ai", {{A1, 0x3000}, {A7, 0x9000}}, {{A7, 0x8ffc}}, 20, {}, {{0x8ffc, 4, 0x3000}}},
    {"pea_d16", {{A1, 0x3000}, {A7, 0x9000}}, {{A7, 0x8ffc}}, 28, {}, {{0x8ffc, 4, 0x3008}}},
    {"pea_absl", {{A7, 0x9000}}, {{A7, 0x8ffc}}, 32, {}, {{0x8ffc, 4, 0x123456}}},

    {"exg_dd", {{D0, 1}, {D1, 2}, {CCR, N}}, {{D0, 2}, {D1, 1}, {CCR, N}}, 6},
    {"exg_aa", {{A0, 3}, {A1, 4}}, {{A0, 4}, {A1, 3}}, 6},
    {"exg_da", {{D2, 5}, {A3, 6}}, {{D2, 6}, {A3, 5}}, 6},
    {"swap_d0", {{D0, 0x12348000}, {CCR, X | Z | V | C}}, {{D0, 0x80001234}, {CCR, X | N}}, 4},

    // LINK and UNLK, A7 included.
    {"link_a6", {{A6, 0xaaaa0000}, {A7, 0x9000}}, {{A6, 0x8ffc}, {A7, 0x8ff4}}, 16, {}, {{0x8ffc, 4, 0xaaaa0000}}},
    {"link_a7", {{A7, 0x9000}}, {{A7, 0x9000}}, 16, {}, {{0x8ffc, 4, 0x8ffc}}},
    {"unlk_a6", {{A6, 0x8ffc}, {A7, 0x1234}}, {{A7, 0x9000}, {A6, 0x12345678}}, 12, {{0x8ffc, 4, 0x12345678}}},
    {"unlk_a7", {{A7, 0x9000}}, {{A7, 0x9004}}, 12, {{0x9000, 4, 0xdead}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, M68000Move, ::testing::ValuesIn(move_cases),
                         [](const auto &info) { return std::string(info.param.label); });

// PC-relative effective addresses are the address of the extension word plus
// the displacement (and the index).
TEST(M68000MovePcRelative, AddressesFollowTheExtensionWord)
{
    struct { const char *label; int extra; uint32_t index; int cycles; bool push; } rows[] = {
        {"lea_pc", 0, 0, 20, false},
        {"lea_pcix", 6, 6, 22, false},
        {"pea_pcix", 6, 6, 30, true},
    };
    for (const auto &r : rows) {
        Machine m("move");
        const uint32_t at = m.sym(r.label);
        m68000_set_reg(M68K_PC, at);
        m68000_set_reg(M68K_D0, r.index);
        m68000_set_reg(M68K_A7, 0x9000);
        EXPECT_EQ(m.step(), r.cycles) << r.label;
        const uint32_t ea = r.push ? flatmem::peek32(0x8ffc) : m68000_get_reg(M68K_A0);
        EXPECT_EQ(ea, at + r.extra) << r.label;
    }
}

// A handler that asks for the PC during the write of MOVE.W D0,(xxx).L gets
// the address after the instruction, and the instruction's own as previous PC.
TEST(M68000MoveBus, PcIsCurrentDuringAWrite)
{
    Machine m("move");
    const uint32_t at = m.sym("move_w_d0_absl");
    m68000_set_reg(M68K_PC, at);
    uint32_t pc = 0, ppc = 0;
    flatmem::on_write = [&](uint32_t, int, uint32_t) {
        pc = m68000_get_reg(REG_PC);
        ppc = m68000_get_reg(REG_PREVIOUSPC);
    };
    m.step();
    EXPECT_EQ(pc, at + 6);
    EXPECT_EQ(ppc, at);
}

// The MOVE cycle matrix: 4 + EA(source) + EA(destination) for every source
// mode and every data-alterable destination, in each size, with the
// extension words of both operands consumed.
TEST(M68000MoveMatrix, CyclesAndLengthFollowTheEffectiveAddresses)
{
    // Cost and extension words of each mode: Dn An (An) (An)+ -(An) (d16,An) (d8,An,Xn) .W .L (d16,PC) (d8,PC,Xn) #
    constexpr int cost_bw[12] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 0};
    constexpr int cost_l[12] = {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 0};
    constexpr int ext_words[12] = {0, 0, 0, 0, 0, 1, 1, 1, 2, 1, 1, 1};
    const struct { unsigned line; int bytes; } sizes[] = {{1, 1}, {3, 2}, {2, 4}};
    int combinations = 0;
    for (const auto &size : sizes) {
        for (int src = 0; src < 12; src++) {
            for (int dst = 0; dst < 9; dst++) {
                if (dst == 1)
                    continue;  // An is MOVEA
                const unsigned smode = src < 7 ? src : 7, sreg = src < 7 ? 1 : src - 7;
                const unsigned dmode = dst < 7 ? dst : 7, dreg = dst < 7 ? 2 : dst - 7;
                const uint32_t op = size.line << 12 | dreg << 9 | dmode << 6 | smode << 3 | sreg;
                Machine m;
                for (int r = 0; r < 8; r++)
                    m68000_set_reg(M68K_A0 + r, 0x4000 + 0x100 * r);
                flatmem::poke16(0x2000, op);  // extension words are all 0 after it
                m68000_set_reg(M68K_PC, 0x2000);
                const int cycles = m.step();
                const int *cost = size.bytes == 4 ? cost_l : cost_bw;
                const int src_ext = src == 11 && size.bytes == 4 ? 2 : ext_words[src];
                EXPECT_EQ(cycles, 4 + cost[src] + cost[dst]) << std::hex << "opcode " << op;
                EXPECT_EQ(m68000_get_reg(M68K_PC), 0x2002u + 2 * (src_ext + ext_words[dst])) << std::hex << "opcode " << op;
                combinations++;
            }
        }
    }
    EXPECT_EQ(combinations, 3 * 12 * 8);
}

}  // namespace
