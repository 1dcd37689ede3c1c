// Arithmetic and logic on the 68000-family core: the register forms of
// ADD, ADDX, SUB, SUBX, CMP, AND, OR, EOR, NEG, NEGX, NOT, TST and CLR
// against a model of wide integer arithmetic over pairs of edge values; the
// addressing, access and cycle rules of the other forms from a table of
// cases; and the model gates and privilege rules.
#include <gtest/gtest.h>

#include "cpu/m68020/harness.h"

using namespace m68020test;

namespace {

constexpr int D0 = M68K_REG_D0, D1 = M68K_REG_D1, D2 = M68K_REG_D2, A0 = M68K_REG_A0, A1 = M68K_REG_A1,
              A7 = M68K_REG_A7, PC = M68K_REG_PC, SR = M68K_REG_SR;

// The numeric order is used twice: names[] is indexed by it, and the register test walks from ADD
// to CLR. A new kind needs its name at the same position and has to sit between those two ends.
enum Kind { ADD, ADDX, SUB, SUBX, CMP, AND, OR, EOR, NEG, NEGX, NOT, TST, CLR };
// A name plus _b, _w or _l forms the label that the register test looks up in the "alu" program.
constexpr const char *names[] = {"add", "addx", "sub", "subx", "cmp", "and", "or", "eor",
                                 "neg", "negx", "not", "tst", "clr"};

// What one instruction should leave behind. The value covers just the operand size; the caller
// puts back the bits of D0 above it.
struct Outcome {
    uint32_t value;  // the low part of D0
    // X in bit 4, then N, Z, V and C down to bit 0, as in the CCR itself.
    uint32_t ccr;
};

// The instruction on wide integers: d the destination, s the source.
Outcome reference(Kind k, int size, uint32_t d, uint32_t s, uint32_t ccr)
{
    const unsigned w = 8 * size;
    // Built in 64 bits because w reaches 32, and shifting a 32-bit 1 by 32 would be undefined.
    const uint64_t mask = (uint64_t(1) << w) - 1;
    d &= uint32_t(mask);
    s &= uint32_t(mask);
    // Reads a w-bit value as signed: its top bit is moved to bit 63 and the arithmetic shift
    // copies it back down. For a byte, 0x80 becomes -128 and 0x7f stays 127.
    auto sig = [&](uint64_t v) { return int64_t(v << (64 - w)) >> (64 - w); };
    const uint32_t x_in = (ccr >> 4) & 1;
    const bool extend = k == ADDX || k == SUBX || k == NEGX;
    uint64_t r = 0;
    bool carry = false, ovf = false, arith = true;
    switch (k) {
    case ADD: case ADDX: {
        const uint32_t xi = k == ADDX ? x_in : 0;
        r = uint64_t(d) + s + xi;
        // The sum is still unmasked here, so a carry shows as a bit above the operand: for bytes
        // 0xff + 1 is 0x100, which exceeds 0xff.
        carry = r > mask;
        const int64_t sr = sig(d) + sig(s) + xi;
        // Overflow means that the exact signed sum does not survive being cut to w bits. For bytes
        // 0x7f + 1 is 128, but the kept 0x80 reads as -128.
        ovf = sr != sig(r & mask);
        break;
    }
    case SUB: case SUBX: case CMP: case NEG: case NEGX: {
        // Negation is treated as 0 - operand, so it shares the borrow and overflow rules below.
        // NEG of byte 0x80 gives 0x80 with both C and V set.
        if (k == NEG || k == NEGX) {
            s = d;
            d = 0;
        }
        const uint32_t xi = k == SUBX || k == NEGX ? x_in : 0;
        r = (uint64_t(d) - s - xi) & mask;
        // The comparison is done in 64 bits so that s = 0xffffffff plus X stays 0x100000000
        // instead of wrapping to 0 and losing the borrow.
        carry = uint64_t(d) < uint64_t(s) + xi;
        ovf = sig(d) - sig(s) - int64_t(xi) != sig(r);
        break;
    }
    // The logical forms, TST and CLR leave carry and ovf false, so V and C come out clear. CLR is
    // the last arm of the chain and gives 0.
    default:
        arith = false;
        r = k == AND ? d & s : k == OR ? d | s : k == EOR ? d ^ s : k == NOT ? ~d & mask : k == TST ? d : 0;
    }
    // Drops the carry bit of an addition, which must happen after carry was read from it and
    // before N and Z are taken.
    r &= mask;
    const uint32_t n = uint32_t(r >> (w - 1)) & 1;
    uint32_t z = r == 0;
    // The extended forms can clear Z but never set it, so a chain of them ends with Z set only if
    // each part was zero. 0 + 0 with X and Z clear on entry therefore leaves Z clear.
    if (extend)
        z = r == 0 && (ccr & 4);
    // Arithmetic copies C into X; CMP and the logical group pass the incoming X through.
    uint32_t x = arith && k != CMP ? carry : x_in;
    const uint32_t value = k == CMP || k == TST ? d : uint32_t(r);
    return {value, x << 4 | n << 3 | z << 2 | uint32_t(ovf) << 1 | uint32_t(carry)};
}

// The values on both sides of the sign and carry limits of each size, then mixed patterns whose
// upper bits would show a byte or word form writing too much.
const uint32_t values[] = {0, 1, 2, 0x7f, 0x80, 0xff, 0x7fff, 0x8000, 0xffff, 0x7fffffff, 0x80000000, 0xffffffff,
                           0x12345678, 0xedcba987, 0x00ff00ff};

TEST(M68020Alu, RegisterFormsMatchWideArithmetic)
{
    // One machine serves all the combinations, so each pass has to set the PC, both registers and
    // the CCR again before it steps.
    Machine m(M000, "alu");
    for (int k = ADD; k <= CLR; k++) {
        for (int size : {1, 2, 4}) {
            const std::string label = std::string(names[k]) + (size == 1 ? "_b" : size == 2 ? "_w" : "_l");
            for (uint32_t d : values) {
                for (uint32_t s : values) {
                    // No flags, all flags, X and Z alone, and N, V and C alone. Stale N, V or C
                    // must not leak into the result, while X and Z feed the extended forms.
                    for (uint32_t ccr : {0u, 0x1fu, 0x14u, 0x0bu}) {
                        m.at(label);
                        m68k_set_reg(D0, d);
                        m68k_set_reg(D1, s);
                        set_reg(CCR, ccr);
                        Machine::step();
                        const Outcome want = reference(Kind(k), size, d, s, ccr);
                        // The bits of D0 that must survive: 0xffff0000 for a word. Long is handled
                        // apart because a shift by 32 would be undefined.
                        const uint32_t keep = size == 4 ? 0 : ~((1u << (8 * size)) - 1);
                        SCOPED_TRACE(label + " d " + std::to_string(d) + " s " + std::to_string(s) + " ccr " +
                                     std::to_string(ccr));
                        // ASSERT ends the test at the first mismatch, so one broken form does not
                        // report thousands of failures.
                        ASSERT_EQ(m68k_cpu.dar[0], (d & keep) | want.value);
                        ASSERT_EQ(get_reg(CCR), want.ccr);
                        // The source register must come through unchanged.
                        ASSERT_EQ(m68k_cpu.dar[1], s);
                    }
                }
            }
        }
    }
}

// ---- the other forms, case by case --------------------------------------------------------
class M68020Forms : public ::testing::TestWithParam<FormCase> {};

TEST_P(M68020Forms, DoWhatTheInstructionSays)
{
    run_form_case(GetParam(), "alu_forms");
}

// A row gives the label, the model, registers before and after, cycles, memory before and after,
// and the accesses in order; trailing fields may be left out. In the first row D0 = 1 is added to
// the byte 0x7f at 0x4000: memory becomes 0x80, N and V are set, A7 moves to 0x4002, and the 68000
// takes 12 cycles with one byte read and one byte write.
const FormCase form_cases[] = {
    // Read-modify-write: one read, one write; A7 steps 2 for a byte.
    {"add_b_d_pi7", M000, {{D0, 0x01}}, {{A7, 0x4002}, {CCR, NF | VF}}, 12, {{0x4000, 0x7f000000}}, {{0x4000, 0x80000000}}, "r1w1"},
    {"add_b_d_pi7", M020, {{D0, 0x01}}, {{A7, 0x4002}, {CCR, 0}}, 8},  // 0 + 1
    {"add_b_d_pi", M000, {{A0, 0x3000}, {D0, 1}}, {{A0, 0x3001}}, 12},
    {"addi_l_di", M000, {{A0, 0x3000}}, {{PC, 8}}, 32, {{0x3010, 1}}, {{0x3010, 0x12345679}}},
    {"addi_l_di", M020, {{A0, 0x3000}}, {{PC, 8}}, 9, {{0x3010, 1}}, {{0x3010, 0x12345679}}},
    {"addq_w_a", M000, {{A0, 0xffff}, {CCR, ZF}}, {{A0, 0x10007}, {CCR, ZF}}, 4},
    {"subq_w_a", M000, {{A0, 0x10000}}, {{A0, 0xffff}}, 8},
    {"subq_w_a", M010, {{A0, 0x10000}}, {{A0, 0xffff}}, 4},
    {"addq_b_8", M000, {{D0, 0xf8}}, {{D0, 0}, {CCR, XF | ZF | CF}}, 4},
    {"adda_w_d", M000, {{A0, 0x10000}, {D1, 0x12348000}, {CCR, NF}}, {{A0, 0x8000}, {CCR, NF}}, 8},
    {"adda_w_pi_self", M000, {{A0, 0x3000}}, {{A0, 0x3012}}, 12, {{0x3000, 0x00100000}}},
    {"suba_w_i", M000, {{A0, 0x10000}}, {{A0, 0x18000}}, 14},
    {"suba_w_i", M010, {{A0, 0x10000}}, {{A0, 0x18000}}, 12},
    {"add_b_i", M000, {{D0, 1}}, {{D0, 2}}, 10},
    {"add_b_i", M010, {{D0, 1}}, {{D0, 2}}, 8},
    {"add_l_pcdi", M020, {{D0, 1}}, {{D0, 0x12345679}}, 7},
    // ADDX and SUBX through -(A7) step it by 2 for each byte operand.
    {"addx_b_a7_a7", M000, {{CCR, XF | ZF}}, {{A7, 0x3ffc}, {CCR, XF | ZF | CF}}, 18, {{0x3ffc, 0x0000ff00}}, {}, "r1r1w1"},
    {"addx_b_a7_a7", M020, {{CCR, XF}}, {{A7, 0x3ffc}, {CCR, XF | CF}}, 12, {{0x3ffc, 0x0100ff00}}, {{0x3ffc, 0x0100ff00}}},
    {"subx_b_a1_a7", M000, {{A1, 0x3001}, {CCR, ZF}}, {{A1, 0x3000}, {A7, 0x3ffe}, {CCR, NF | XF | CF}}, 18, {{0x3000, 0x01000000}}, {{0x3ffc, 0x0000ff00}}},
    {"subx_l_a1_a1", M020, {{A1, 0x3008}}, {{A1, 0x3000}}, 12, {{0x3000, 5}, {0x3004, 3}}, {{0x3000, 2}}},
    // CMP family: no write, X kept, A7 steps of CMPM.
    {"cmpm_b_a7_a7", M000, {{CCR, XF}}, {{A7, 0x4004}, {CCR, XF | NF | CF}}, 12, {{0x4000, 0x02000100}}, {}, "r1r1"},
    {"cmpm_w_a0_a0", M000, {{A0, 0x3000}}, {{A0, 0x3004}, {CCR, ZF}}, 12, {{0x3000, 0x12341234}}},
    {"cmpa_w_d", M000, {{A0, 0xffff8000}, {D1, 0x8000}}, {{CCR, ZF}}, 6},
    {"cmpa_w_d", M000, {{A0, 0x00008000}, {D1, 0x8000}}, {{CCR, CF}}, 6},
    {"cmpa_l_i", M020, {{A0, 5}}, {{CCR, ZF}}, 8},
    {"cmpi_b_hi", M000, {{D0, 0x05}}, {{CCR, ZF}}, 8},
    {"cmpi_l_d", M000, {{D0, 1}}, {{CCR, ZF}}, 14},
    {"cmpi_l_d", M010, {{D0, 1}}, {{CCR, ZF}}, 12},
    {"cmpi_w_pcdi", M020, {}, {{CCR, ZF}, {PC, 6}}, 7},
    {"cmpi_b_pd7", M000, {{CCR, XF}}, {{A7, 0x3ffe}, {CCR, XF | ZF}}, 14, {{0x3ffc, 0x00000700}}},
    // CLR: one write, no read; the 68010's own column.
    {"clr_l_di", M000, {{A0, 0x3000}, {CCR, XF | NF | CF}}, {{CCR, XF | ZF}}, 24, {{0x3004, 0xffffffff}}, {{0x3004, 0}}, "w4"},
    {"clr_l_di", M010, {{A0, 0x3000}}, {}, 16, {}, {}, "w4"},
    {"clr_b_al", M010, {}, {}, 14, {}, {}, "w1"},
    {"clr_l_pd", M020, {{A0, 0x3004}}, {{A0, 0x3000}}, 9, {{0x3000, 0xffffffff}}, {{0x3000, 0}}, "w4"},
    // TST: the 68020's forms.
    {"tst_w_a", M020, {{A0, 0x12348000}}, {{CCR, NF}}, 2},
    {"tst_l_i", M020, {}, {{CCR, NF}, {PC, 6}}, 6},
    {"tst_b_pi7", M000, {{CCR, XF | VF | CF}}, {{A7, 0x4002}, {CCR, XF | ZF}}, 8, {}, {}, "r1"},
    // NEG and NOT to memory; NOT keeps X.
    {"neg_l_di", M000, {{A1, 0x3000}}, {{CCR, XF | NF | VF | CF}}, 24, {{0x3010, 0x80000000}}, {{0x3010, 0x80000000}}, "r4w4"},
    {"not_b_pi7", M020, {{CCR, XF}}, {{A7, 0x4002}, {CCR, XF | NF}}, 8, {{0x4000, 0x0f000000}}, {{0x4000, 0xf0000000}}},
    // The immediates take their words before the destination's.
    {"ori_b_di", M000, {{A0, 0x3000}}, {{PC, 6}, {CCR, NF}}, 20, {{0x3004, 0x80000000}}, {{0x3004, 0x92000000}}},
    {"eori_w_d", M000, {{D0, 0x1234ffff}}, {{D0, 0x12340000}, {CCR, ZF}}, 8},
    {"andi_l_d", M000, {{D0, 0xffffffff}}, {{D0, 0x80000000}, {CCR, NF}}, 14},
    {"and_b_di", M000, {{A0, 0x3000}, {D0, 0xabcdef78}, {CCR, XF}}, {{D0, 0xabcdef08}, {CCR, XF}}, 12, {{0x3010, 0x0f000000}}},
    {"or_l_d_pd", M000, {{A1, 0x3004}, {D0, 0x10}}, {{A1, 0x3000}}, 22, {{0x3000, 0x01}}, {{0x3000, 0x11}}, "r4w4"},
    {"eor_b_d_di", M000, {{A0, 0x3000}, {D1, 0x80}}, {{CCR, ZF}}, 16, {{0x3004, 0x80000000}}, {{0x3004, 0}}},
    {"sub_w_ix", M020, {{A0, 0x3000}, {D2, 2}, {D0, 0x8000}}, {{D0, 0x7fff}, {CCR, VF}}, 9, {{0x3004, 0x00010000}}},
    // CCR and SR immediates.
    {"andi_ccr_0", M000, {{CCR, 0x1f}}, {{CCR, 0}, {SR, 0x2700}}, 20},
    {"andi_ccr_ffff", M010, {{CCR, 0x15}}, {{CCR, 0x15}}, 16},
    {"eori_ccr_10", M020, {{CCR, 0x05}}, {{CCR, 0x15}}, 12},
    {"eori_ccr_ff00", M020, {{CCR, 0x05}}, {{CCR, 0x05}}, 12},
    {"andi_sr_dfff", M000, {{M68K_REG_USP, 0x5000}, {CCR, 0}}, {{SR, 0x0700}, {A7, 0x5000}, {M68K_REG_ISP, 0x4000}}, 20},
    {"eori_sr_5000", M000, {{CCR, 0}}, {{SR, 0x2700}}, 20},  // T0 and M lie outside the 68000's SR
    {"eori_sr_5000", M020, {{M68K_REG_MSP, 0x6000}, {CCR, 0}}, {{SR, 0x7700}, {A7, 0x6000}, {M68K_REG_ISP, 0x4000}}, 12},
};

// The index keeps the names unique, since a label such as add_b_d_pi7 appears once per model.
INSTANTIATE_TEST_SUITE_P(Cases, M68020Forms, ::testing::ValuesIn(form_cases), [](const auto &info) {
    return std::string(info.param.label) + "_" + std::to_string(info.index);
});

TEST(M68020Alu, The68020OnlyFormsTakeTheIllegalInstructionElsewhere)
{
    for (const char *label : {"cmpi_w_pcdi", "tst_w_a", "tst_l_i"}) {
        for (auto [model, cycles] : {std::pair{M000, 34}, std::pair{M010, 38}, std::pair{MEC, 20}}) {
            Machine m(model, "alu_forms");
            m.at(label);
            // All five flags are set so that the check on the stacked SR can see any that were
            // lost on the way into the exception.
            set_reg(CCR, 0x1f);
            m68k_set_reg(A0, 0x1234);
            EXPECT_EQ(m68k_execute(1), cycles) << label << " " << model_name(model);
            EXPECT_EQ(m68k_cpu.pc, handler_of(4)) << label;
            // The 68000 pushes the PC and then the SR, 6 bytes in all. The other models first push
            // a format word, which moves both fields 2 bytes lower. The stacked PC is the address
            // of the illegal instruction itself, not of the next one.
            EXPECT_EQ(peek32(RESET_SSP - (model == M000 ? 4 : 6)), m.sym(label)) << label << ": the frame's PC";
            EXPECT_EQ(peek16(RESET_SSP - (model == M000 ? 6 : 8)) & 0x1f, 0x1fu) << label << ": the frame's SR";
        }
    }
}

TEST(M68020Alu, StatusRegisterImmediatesInUserModeArePrivilegeViolations)
{
    for (const char *label : {"andi_sr_dfff", "eori_sr_5000"}) {
        for (unsigned model : {M000, M020}) {
            Machine m(model, "alu_forms");
            m.at(label);
            // Set after the machine is placed at the label. Clearing S makes A7 the user stack
            // pointer, yet the frame is still expected just below RESET_SSP, on the supervisor
            // stack.
            m68k_set_reg(SR, 0x0015);  // user mode
            // The expected cycles come from the core's own table for vector 8, so this checks that
            // the entry is charged, not what its number is.
            EXPECT_EQ(m68k_execute(1), m68k_cpu.cyc_exception[8]) << label;
            EXPECT_EQ(m68k_cpu.pc, handler_of(8)) << label;
            EXPECT_EQ(m68k_get_sr(), 0x2015u) << label << ": supervisor, the flags kept";
            // The stacked SR must still have S clear, which shows that it was saved before the
            // switch to supervisor mode.
            EXPECT_EQ(peek16(RESET_SSP - (model == M000 ? 6 : 8)), 0x0015u) << label << ": the SR before";
            EXPECT_EQ(peek32(RESET_SSP - (model == M000 ? 4 : 6)), m.sym(label)) << label << ": the frame's PC";
        }
    }
}

TEST(M68020Alu, LoweringTheMaskTakesAPendingInterruptInTheSameInstruction)
{
    Machine m(M020, "alu_forms");
    m.at("andi_sr_f8ff");
    m68k_set_irq(3);  // masked at 7
    // Raising the request must not move the PC while level 3 is masked; it stays pending until the
    // mask drops.
    EXPECT_EQ(m68k_cpu.pc, m.sym("andi_sr_f8ff"));
    // A single call has to both lower the mask and enter the handler. If the pending level were
    // looked at only on the next call, the PC would stop 4 bytes past the label.
    m68k_execute(1);
    // Level 3 uses autovector 24 + 3 = 27.
    EXPECT_EQ(m68k_cpu.pc, handler_of(24 + 3));
    // The frame holds the address of the next instruction.
    EXPECT_EQ(peek32(RESET_SSP - 6), m.sym("andi_sr_f8ff") + 4);
}

}  // namespace
