// Program control and system instructions on the 68000 core: branches and
// their conditions, DBcc, Scc, JMP/JSR and the returns, TRAPV and CHK, the
// SR/CCR/USP moves and immediates, and their cycle counts.
#include <gtest/gtest.h>

#include "cpu/m68000/harness.h"

using namespace m68ktest;

namespace {

class M68000Flow : public ::testing::TestWithParam<Case> {};

TEST_P(M68000Flow, Runs)
{
    run_case("flow", GetParam());
}

constexpr int ISP = M68K_ISP, USP = M68K_USP, SR = M68K_SR;

const Case flow_cases[] = {
    {"bne_w", {{CCR, Z}}, {}, 8, {}, {}, 1, "bne_w", 4},
    {"bne_w", {{CCR, 0}}, {}, 10, {}, {}, 1, "flow_far"},
    {"beq_b", {{CCR, Z}}, {}, 10, {}, {}, 1, "beq_b_target"},
    {"beq_b", {{CCR, 0}}, {}, 8, {}, {}, 1, "beq_b", 2},
    {"bra_w", {}, {}, 10, {}, {}, 1, "flow_far"},
    {"bsr_b", {{A7, 0x9000}}, {{A7, 0x8ffc}}, 18, {}, {}, 1, "bsr_target"},
    {"dbf_d0", {{D0, 0x12340000}}, {{D0, 0x1234ffff}}, 12, {}, {}, 1, "dbf_d0", 4},
    {"dbf_d0", {{D0, 5}}, {{D0, 4}}, 10, {}, {}, 1, "dbf_d0"},
    {"dbne_d0", {{D0, 5}, {CCR, 0}}, {{D0, 5}}, 12, {}, {}, 1, "dbne_d0", 4},
    {"seq_d", {{D0, 0x12345600}, {CCR, Z}}, {{D0, 0x123456ff}}, 6},
    {"seq_d", {{D0, 0x123456aa}, {CCR, 0}}, {{D0, 0x12345600}}, 4},
    {"sne_mem", {{A0, 0x3000}, {CCR, Z}}, {}, 12, {{0x3000, 1, 0xaa}}, {{0x3000, 1, 0}}},
    {"shi_d", {{D1, 0}, {CCR, 0}}, {{D1, 0xff}}, 6},
    {"jmp_ai", {{A0, 0x3000}}, {{M68K_PC, 0x3000}}, 16},
    {"jmp_absl", {}, {}, 26, {}, {}, 1, "flow_far"},
    {"jmp_pcix", {{D0, 2}}, {}, 24, {}, {}, 1, "pcix_target", 2},
    {"jsr_ai", {{A0, 0x3000}, {A7, 0x9000}}, {{M68K_PC, 0x3000}, {A7, 0x8ffc}}, 24},
    {"jsr_d16", {{A0, 0x3000}, {A7, 0x9000}}, {{M68K_PC, 0x3004}}, 30},
    {"jsr_absw", {{A7, 0x9000}}, {}, 30, {}, {}, 1, "flow_far"},
    {"rts_op", {{A7, 0x9000}}, {{M68K_PC, 0x3000}, {A7, 0x9004}}, 16, {{0x9000, 4, 0x3000}}},
    {"rtr_op", {{A7, 0x9000}}, {{M68K_PC, 0x3000}, {A7, 0x9006}, {SR, 0x271f}}, 20,
     {{0x9000, 2, 0xff1f}, {0x9002, 4, 0x3000}}},
    {"rte_op", {{A7, 0x9000}}, {{M68K_PC, 0x3000}, {A7, 0x9006}, {SR, 0x2015}}, 20,
     {{0x9000, 2, 0x2015}, {0x9002, 4, 0x3000}}},
    {"rte_op", {{A7, 0x9000}, {USP, 0x7000}}, {{M68K_PC, 0x3000}, {A7, 0x7000}, {ISP, 0x9006}, {SR, 0x0008}}, 20,
     {{0x9000, 2, 0x0008}, {0x9002, 4, 0x3000}}},
    {"trapv_op", {{CCR, 0}}, {}, 4, {}, {}, 1, "trapv_op", 2},
    {"chk_d", {{D0, 5}, {D1, 10}, {CCR, Z | C}}, {{CCR, Z | C}}, 10, {}, {}, 1, "chk_d", 2},
    {"chk_d", {{D0, 0xffff}, {D1, 10}, {A7, 0x9000}}, {{M68K_PC, handler_of(6)}, {CCR, N}}, 44 + 10},
    {"chk_d", {{D0, 11}, {D1, 10}, {A7, 0x9000}, {CCR, N | V | Z}}, {{M68K_PC, handler_of(6)}, {CCR, Z}}, 44 + 10},
    {"chk_imm", {{D0, 101}, {A7, 0x9000}}, {{M68K_PC, handler_of(6)}}, 44 + 10},
    {"move_to_sr", {{A7, 0x9000}, {USP, 0x7000}}, {{SR, 0x0700}, {A7, 0x7000}, {ISP, 0x9000}}, 12},
    {"move_to_ccr", {{D0, 0xff15}}, {{SR, 0x2715}}, 12},
    {"move_from_sr_d", {{D0, 0x12340000}, {CCR, Z}}, {{D0, 0x12342704}}, 6},
    {"move_from_sr_m", {{A0, 0x3000}, {CCR, X | C}}, {}, 12, {}, {{0x3000, 2, 0x2711}}},
    {"andi_ccr", {{CCR, 0x1f}}, {{SR, 0x271b}}, 20},
    {"ori_ccr", {{CCR, 0}}, {{SR, 0x2704}}, 20},
    {"eori_ccr", {{CCR, V | N}}, {{SR, 0x2715}}, 20},
    {"andi_sr", {{CCR, 0x15}}, {{SR, 0x2015}}, 20},
    {"ori_sr", {}, {{SR, 0x2710}}, 20},
    {"eori_sr", {{A7, 0x9000}, {USP, 0x7000}}, {{SR, 0x0700}, {A7, 0x7000}}, 20},
    {"move_to_usp", {{A0, 0x1234}}, {{USP, 0x1234}}, 4},
    {"move_from_usp", {{USP, 0x5678}}, {{A1, 0x5678}}, 4},
    {"nop_op", {{CCR, 0x1f}}, {{CCR, 0x1f}}, 4, {}, {}, 1, "nop_op", 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, M68000Flow, ::testing::ValuesIn(flow_cases), case_name);

// Every condition of Bcc and Scc over every combination of N, Z, V and C.
TEST(M68000Conditions, BranchAndSetFollowTheFlags)
{
    Machine m;
    for (unsigned cc = 0; cc < 16; cc++) {
        for (unsigned f = 0; f < 16; f++) {
            const bool n = f & 8, z = f & 4, v = f & 2, c = f & 1;
            const bool expect[16] = {true, false, !c && !z, c || z, !c, c, !z, z,
                                     !v, v, !n, n, n == v, n != v, !z && n == v, z || n != v};
            // Scc D0
            flatmem::poke16(0x2000, 0x50c0 | cc << 8);
            m68000_set_reg(M68K_PC, 0x2000);
            m68000_set_reg(M68K_SR, 0x2700 | f);
            m68000_set_reg(M68K_D0, 0x55);
            EXPECT_EQ(m.step(), expect[cc] ? 6 : 4);
            EXPECT_EQ(m68000_get_reg(M68K_D0), expect[cc] ? 0xffu : 0u) << "cc " << cc << " flags " << f;
            if (cc < 2)
                continue;  // BRA and BSR
            flatmem::poke16(0x2000, 0x6010 | cc << 8);
            m68000_set_reg(M68K_PC, 0x2000);
            m68000_set_reg(M68K_SR, 0x2700 | f);
            EXPECT_EQ(m.step(), expect[cc] ? 10 : 8);
            EXPECT_EQ(m68000_get_reg(M68K_PC), expect[cc] ? 0x2012u : 0x2002u) << "cc " << cc << " flags " << f;
        }
    }
}

// BSR and JSR push a return address that keeps the top byte of the last
// change of flow: a program in a mirror above 24 bits returns to the mirror.
TEST(M68000Flow, ReturnAddressesKeepTheMirror)
{
    Machine m("flow");
    m68000_set_reg(M68K_PC, m.sym("jmp_a1"));
    m68000_set_reg(M68K_A1, 0xff000000 | m.sym("jsr_mirror"));
    m68000_set_reg(M68K_A0, 0x3000);
    m68000_set_reg(M68K_A7, 0x9000);
    m.run_steps(2);
    EXPECT_EQ(flatmem::peek32(0x8ffc), 0xff000000 | (m.sym("jsr_mirror") + 2));
    EXPECT_EQ(m68000_regs.full_pc, 0x3000u);

    m68000_set_reg(M68K_PC, m.sym("bsr_b"));
    m.step();
    EXPECT_EQ(flatmem::peek32(m68000_get_reg(M68K_A7)), m.sym("bsr_b") + 2);
}

// A PC set by register number is a change of flow of its own: the return
// address of a BSR or JSR right after it takes its top byte from the PC set,
// not from the jump before.
TEST(M68000Flow, ReturnAddressesFollowAPcSetByNumber)
{
    for (const uint32_t jumped : {0u, 0xff000000u})
        for (const uint32_t set : {0u, 0xff000000u})
            for (const char *call : {"bsr_b", "jsr_ai"}) {
                Machine m("flow");
                m68000_set_reg(M68K_PC, m.sym("jmp_a1"));
                m68000_set_reg(M68K_A1, jumped | m.sym("jsr_mirror"));
                m68000_set_reg(M68K_A0, 0x3000);
                m68000_set_reg(M68K_A7, 0x9000);
                m.step();
                m68000_set_reg(M68K_PC, set | m.sym(call));
                m.step();
                EXPECT_EQ(flatmem::peek32(0x8ffc), set | (m.sym(call) + 2))
                    << call << " after a jump to " << std::hex << jumped << " and a PC set to " << set;
            }
}

// TRAPV with V set stacks the address after it; RTE from the handler returns there.
TEST(M68000Flow, TrapvReturnsAfterItself)
{
    Machine m("flow");
    flatmem::poke16(handler_of(7), 0x4e73);  // RTE
    m68000_set_reg(M68K_PC, m.sym("trapv_op"));
    m68000_set_reg(M68K_A7, 0x9000);
    m68000_set_reg(M68K_SR, 0x2702);
    EXPECT_EQ(m.step(), 38 + 4);
    EXPECT_EQ(m68000_get_reg(M68K_PC), handler_of(7));
    m.step();
    EXPECT_EQ(m68000_get_reg(M68K_PC), m.sym("trapv_op") + 2);
    EXPECT_EQ(m68000_get_reg(M68K_A7), 0x9000u);
    EXPECT_EQ(m68000_get_reg(M68K_SR), 0x2702u);
}

// Scc and MOVE from SR write a memory operand without reading it.
TEST(M68000Flow, WriteOnlyOperandsAreNotRead)
{
    for (const char *label : {"sne_mem", "move_from_sr_m"}) {
        Machine m("flow");
        m68000_set_reg(M68K_PC, m.sym(label));
        m68000_set_reg(M68K_A0, 0x3000);
        flatmem::counters = {};
        m.step();
        EXPECT_EQ(flatmem::counters.reads, 0) << label;
        EXPECT_EQ(flatmem::counters.writes, 1) << label;
    }
}

}  // namespace
