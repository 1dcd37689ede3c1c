// Shifts and rotates on the 68000-family core against a model that moves
// one bit at a time: every count 0-63 in a register and 1-8 in the opcode,
// each size, both directions, X in and out, with each model's cycles; and
// the memory forms by one.
#include <gtest/gtest.h>

#include "cpu/m68020/harness.h"

using namespace m68020test;

namespace {

// Checks the core's shift and rotate instructions against a small reference model. Each test walks
// a table of operations, sizes and operands, places the core on the label of the matching
// instruction in the "shift" program, sets the registers and flags, and executes one step. The
// same inputs go through bit_by_bit, whose result and flags must equal the core's, while
// row_cycles supplies the base cost to which the tests add any cost per bit. The last test uses
// fixed addresses, cycles and pointer steps instead of the model.
enum Kind { AS, LS, RO, ROX };

// The name is the first part of a label in the program: "asl" becomes "asl_b_r" for a register
// count, "asl_b_3" for an immediate one and "asl_m" for the memory form.
struct Op {
    const char *name;
    Kind kind;
    bool left;
};

constexpr Op ops[] = {{"asl", AS, true},  {"asr", AS, false},  {"lsl", LS, true},   {"lsr", LS, false},
                      {"rol", RO, true},  {"ror", RO, false},  {"roxl", ROX, true}, {"roxr", ROX, false}};

// The value holds just the bits of the operand size, with zeros above. The ccr is packed as X N Z
// V C in bits 4 to 0.
struct Outcome {
    uint32_t value;
    uint32_t ccr;
};

// One bit per step, as the instruction is defined.
Outcome bit_by_bit(const Op &op, int size, unsigned count, uint32_t value, uint32_t ccr_in)
{
    const unsigned w = 8 * size;
    // A long needs its own case because shifting a 32-bit 1 left by 32 is undefined.
    const uint32_t mask = size == 4 ? 0xffffffffu : (1u << w) - 1;
    // These starting values are the answer for a count of 0: X is unchanged, V is clear, and C is
    // clear except for ROXL and ROXR, where it copies X.
    uint32_t v = value & mask, x = (ccr_in >> 4) & 1, c = op.kind == ROX ? x : 0, ovf = 0;
    for (unsigned i = 0; i < count; i++) {
        const uint32_t msb = (v >> (w - 1)) & 1, lsb = v & 1;
        uint32_t out;
        switch (op.kind) {
        case AS:
        case LS:
            out = op.left ? msb : lsb;
            if (op.left)
                v = (v << 1) & mask;
            else
                v = (v >> 1) | (op.kind == AS ? msb << (w - 1) : 0);
            // V is sticky: one change of the sign bit at any step sets it for good. For example, a
            // word 0x4000 shifted left once becomes 0x8000, so V and N are set, and the flags are
            // 0x0a if X and C are clear.
            if (op.kind == AS && op.left && ((v >> (w - 1)) & 1) != msb)
                ovf = 1;
            c = x = out;
            break;
        case RO:
            // C takes the bit that wraps round, and x is left alone, so plain rotates return X as
            // it came in.
            v = op.left ? ((v << 1) | msb) & mask : (v >> 1) | lsb << (w - 1);
            c = op.left ? msb : lsb;
            break;
        case ROX:
            // The old X enters the value before the next line replaces it with the bit that left.
            // A byte thus rotates through nine bits: 0x80 with X clear goes left to 0 with X set,
            // then to 1.
            v = op.left ? ((v << 1) | x) & mask : (v >> 1) | x << (w - 1);
            c = x = op.left ? msb : lsb;
            break;
        }
    }
    const uint32_t n = (v >> (w - 1)) & 1;
    return {v, x << 4 | n << 3 | (v == 0) << 2 | ovf << 1 | c};
}

const char *suffix(int size) { return size == 1 ? "_b" : size == 2 ? "_w" : "_l"; }

// The row cycles of the register forms: 68000 (byte and word, long), then 68020.
int row_cycles(const Op &op, int size, bool count_in_reg, unsigned model)
{
    if (model != M020)
        return size == 4 ? 8 : 6;
    switch (op.kind) {
    case AS: return op.left ? 8 : 6;
    case LS: return count_in_reg ? 6 : 4;
    case RO: return 8;
    default: return 12;
    }
}

// 0x80, 0x8000 and 0x80000000 are the sign bits of the three sizes. Some values have low parts of
// zero under nonzero upper bits, which shows whether Z looks at the operand size alone.
const uint32_t values[] = {0, 1, 0x80, 0x8000, 0x80000000, 0x7fffffff, 0xffffffff, 0xc0000001, 0x4000a5a5, 0x0123fedc};

TEST(M68020Shift, EveryRegisterCountMatchesTheBitByBitModel)
{
    for (unsigned model : {M000, M020}) {
        Machine m(model, "shift");
        for (const Op &op : ops) {
            for (int size : {1, 2, 4}) {
                const std::string label = std::string(op.name) + suffix(size) + "_r";
                for (unsigned count = 0; count < 64; count++) {
                    for (uint32_t value : values) {
                        // Clear, all set, X alone and all but X: this separates the X that ROXL
                        // and ROXR take in from old flags that the result has to overwrite.
                        for (uint32_t ccr : {0u, 0x1fu, 0x10u, 0x0fu}) {
                            m.at(label);
                            m68k_set_reg(M68K_REG_D0, value);
                            // The constant has bits 0-5 clear and bits 6 and 7 set, so a count
                            // taken from more than six bits would be at least 64.
                            m68k_set_reg(M68K_REG_D1, 0x5a5a5ac0 | count);  // only bits 0-5 count
                            set_reg(CCR, ccr);
                            const int used = Machine::step();
                            const Outcome w = bit_by_bit(op, size, count, value, ccr);
                            // Byte and word forms must leave the rest of D0 as it was: for a byte,
                            // keep is 0xffffff00.
                            const uint32_t keep = size == 4 ? 0 : ~((1u << (8 * size)) - 1);
                            SCOPED_TRACE(label + " count " + std::to_string(count) + " value " + std::to_string(value) +
                                         " ccr " + std::to_string(ccr) + " " + model_name(model));
                            ASSERT_EQ(m68k_cpu.dar[0], (value & keep) | w.value);
                            ASSERT_EQ(get_reg(CCR), w.ccr);
                            const int per_bit = model == M020 ? 1 : 2;
                            // The full count is charged even beyond the operand width: a long by
                            // 63 on the 68000 takes 8 + 63 * 2 = 134 cycles.
                            ASSERT_EQ(used, row_cycles(op, size, true, model) + int(count) * per_bit);
                        }
                    }
                }
            }
        }
    }
}

TEST(M68020Shift, EveryImmediateCountMatchesTheModelAndCostsTwoPerBitBeforeThe68020)
{
    for (unsigned model : {M000, M010, M020}) {
        Machine m(model, "shift");
        for (const Op &op : ops) {
            for (int size : {1, 2, 4}) {
                for (unsigned count = 1; count <= 8; count++) {
                    const std::string label = std::string(op.name) + suffix(size) + "_" + std::to_string(count);
                    for (uint32_t value : values) {
                        for (uint32_t ccr : {0u, 0x1fu}) {
                            m.at(label);
                            m68k_set_reg(M68K_REG_D0, value);
                            set_reg(CCR, ccr);
                            const int used = Machine::step();
                            const Outcome w = bit_by_bit(op, size, count, value, ccr);
                            const uint32_t keep = size == 4 ? 0 : ~((1u << (8 * size)) - 1);
                            SCOPED_TRACE(label + " value " + std::to_string(value) + " " + model_name(model));
                            ASSERT_EQ(m68k_cpu.dar[0], (value & keep) | w.value);
                            ASSERT_EQ(get_reg(CCR), w.ccr);
                            const unsigned row_model = model == M010 ? M000 : model;
                            // The 68020 cost is flat for immediate counts. Before it, a long by 8
                            // takes 8 + 2 * 8 = 24 cycles.
                            ASSERT_EQ(used, row_cycles(op, size, false, row_model) + (model == M020 ? 0 : 2 * int(count)));
                        }
                    }
                }
            }
        }
    }
}

TEST(M68020Shift, MemoryFormsMoveTheWordByOne)
{
    for (unsigned model : {M000, M020}) {
        Machine m(model, "shift");
        for (const Op &op : ops) {
            // Chosen for the edges of a one-bit move: ASL of 0x8000 gives 0 with X, Z, V and C set
            // (0x17), while 0xc000 keeps its sign and leaves V clear.
            for (uint32_t value : {0x0001u, 0x4000u, 0x8000u, 0xc000u, 0x0000u, 0x7ffeu}) {
                for (uint32_t ccr : {0u, 0x10u}) {
                    m.at(std::string(op.name) + "_m");
                    m68k_set_reg(M68K_REG_A0, 0x3000);
                    poke16(0x3000, value);
                    set_reg(CCR, ccr);
                    // Drops what was recorded before this step, so the count of two below belongs
                    // to the instruction alone.
                    accesses.clear();
                    Machine::step();
                    const Outcome w = bit_by_bit(op, 2, 1, value, ccr);
                    SCOPED_TRACE(std::string(op.name) + " " + std::to_string(value));
                    EXPECT_EQ(peek16(0x3000), w.value);
                    EXPECT_EQ(get_reg(CCR), w.ccr);
                    // One read and one write of the word.
                    ASSERT_EQ(accesses.size(), 2u);
                    EXPECT_EQ(accesses[0].kind, 'r');
                    EXPECT_EQ(accesses[1].kind, 'w');
                    EXPECT_EQ(accesses[1].address, 0x3000u);
                }
            }
        }
    }
}

struct MemoryCase {
    const char *label;
    unsigned model;
    uint32_t address;  // of the word
    int cycles;
    // Signed changes in bytes to A0 and A7: 2 after a postincrement, -2 after a predecrement, 0
    // where the mode leaves the register alone.
    int a0_step, a7_step;
};

TEST(M68020Shift, MemoryFormsAddressTheirModesAndChargeTheirRows)
{
    const MemoryCase cases[] = {
        {"asr_di", M000, 0x3004, 16, 0, 0},     {"asr_di", M020, 0x3004, 10, 0, 0},
        {"lsl_ix", M000, 0x3006, 18, 0, 0},     {"lsl_ix", M020, 0x3006, 12, 0, 0},
        {"rol_pi_a7", M000, 0x4000, 12, 0, 2},  {"rol_pi_a7", M020, 0x4000, 11, 0, 2},
        {"ror_pd", M000, 0x2ffe, 14, -2, 0},    {"ror_pd", M020, 0x2ffe, 12, -2, 0},
        {"roxr_al", M000, 0x2000, 20, 0, 0},    {"roxr_al", M020, 0x2000, 9, 0, 0},
    };
    for (const MemoryCase &c : cases) {
        Machine m(c.model, "shift");
        m.at(c.label);
        m68k_set_reg(M68K_REG_A0, 0x3000);
        m68k_set_reg(M68K_REG_A7, 0x4000);
        m68k_set_reg(M68K_REG_D2, 4);
        // Each operation in the table turns 2 into something else, such as 1 or 4, so an unchanged
        // word means the shift went to another address.
        poke16(c.address, 0x0002);
        EXPECT_EQ(Machine::step(), c.cycles) << c.label << " " << model_name(c.model);
        EXPECT_NE(peek16(c.address), 0x0002u) << c.label;
        EXPECT_EQ(m68k_cpu.dar[8], uint32_t(0x3000 + c.a0_step)) << c.label;
        EXPECT_EQ(m68k_cpu.dar[15], uint32_t(0x4000 + c.a7_step)) << c.label;
    }
}

}  // namespace
