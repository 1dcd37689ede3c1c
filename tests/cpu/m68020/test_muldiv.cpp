// Multiplies and divides of the 68000-family core against the host's own
// 64-bit (and, for 64-bit dividends, 128-bit) arithmetic over sampled inputs
// with the edge values mixed in: products, quotients, remainders, every
// flag, overflow and the zero-divide trap. The core's deliberate departures
// from the processor are applied to the reference in one place, below.
#include <gtest/gtest.h>

#include "cpu/m68020/harness.h"

using namespace m68020test;

namespace {

// The operands as each form finds them: D0 holds the multiplicand or the low long of the dividend,
// D1 the multiplier or divisor, and D2 the high long of a 64-bit dividend. Forms without a second
// result must hand D2 back unchanged.
struct Inputs {
    uint32_t d0, d1, d2, ccr;
};

// What an instruction leaves behind, compared field by field. Leaving out the last initializer
// means no trap; on a trap the other three fields repeat the inputs, because a zero divisor
// changes neither registers nor flags.
struct Outcome {
    uint32_t d0, d2, ccr;
    bool zero_divide = false;
    bool operator==(const Outcome &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Outcome &o)
{
    return os << std::hex << "d0 " << o.d0 << " d2 " << o.d2 << " ccr " << o.ccr << (o.zero_divide ? " zero divide" : "");
}

// The value must already be cut to the operand size, because Z tests all 32 bits while N looks at
// top_bit alone: a word quotient of 0x8000 with top_bit 15 gives N.
uint32_t nz(uint32_t value, int top_bit) { return (value >> top_bit & 1 ? NF : 0) | (value == 0 ? ZF : 0); }
uint32_t nz64(uint64_t value) { return (value >> 63 ? NF : 0) | (value == 0 ? ZF : 0); }

// Overflow sets V and keeps the registers, N and Z.
Outcome overflow(const Inputs &in, uint32_t c_after)
{
    return {in.d0, in.d2, (in.ccr & (XF | NF | ZF)) | VF | c_after};
}

// ---- the departures, in one place --------------------------------------------------------
// 1. Division overflow leaves C as it was; the processor clears it.
uint32_t overflow_c(const Inputs &in) { return in.ccr & CF; }
// 2. DIVS.W of 0x80000000 by -1 gives 0 with Z set; the processor overflows.
bool divs_w_min_by_minus_one(int64_t n, int64_t d) { return n == INT32_MIN && d == -1; }
// 3. DIVS.L of a 32-bit 0x80000000 by -1 gives 0x80000000 (remainder 0) with N
//    set and V clear; the processor overflows.
bool divs_l_min_by_minus_one(int64_t n, int64_t d) { return n == INT32_MIN && d == -1; }
// 4. DIVS.L of a 64-bit dividend overflows on a true quotient of -2^31 (which
//    the processor delivers), except for 2^31 by -1.
bool divs_l64_refuses(__int128 n, int64_t d, __int128 q) { return q == INT32_MIN && !(n == (__int128(1) << 31) && d == -1); }

// ---- the reference -------------------------------------------------------------------------
enum Kind { MULU_W, MULS_W, MULU_L, MULS_L, MULU_L64, MULS_L64, DIVU_W, DIVS_W, DIVU_L, DIVS_L, DIVUL_L, DIVSL_L, DIVU_L64, DIVS_L64 };

// Computes the expected outcome in types wider than the operands, so that the host's own division
// cannot overflow. Results start from X alone, which clears V and C unless they are added;
// overflow() and the zero-divide returns are the exceptions and build on the incoming flags.
Outcome reference(Kind k, const Inputs &in)
{
    const uint32_t x = in.ccr & XF;
    switch (k) {
    case MULU_W:
    case MULS_W: {
        // Neither product can overflow its host type: 0xffff * 0xffff is 0xfffe0001 in unsigned
        // arithmetic, and -32768 * -32768 is 0x40000000 in signed.
        const uint32_t p = k == MULU_W ? (in.d0 & 0xffff) * (in.d1 & 0xffff)
                                       : uint32_t(int32_t(int16_t(in.d0)) * int16_t(in.d1));
        return {p, in.d2, x | nz(p, 31)};
    }
    case MULU_L:
    case MULS_L:
    case MULU_L64:
    case MULS_L64: {
        const bool s = k == MULS_L || k == MULS_L64;
        const uint64_t p = s ? uint64_t(int64_t(int32_t(in.d0)) * int32_t(in.d1)) : uint64_t(in.d0) * in.d1;
        if (k == MULU_L64 || k == MULS_L64)
            return {uint32_t(p), uint32_t(p >> 32), x | nz64(p)};
        // A signed product fits when sign-extending its low long gives the whole product back.
        // 0x10000 * 0x8000 is 0x80000000, which fits unsigned but sets V signed. Unlike a division
        // overflow, the low long is still written.
        const bool fits = s ? int64_t(p) == int32_t(uint32_t(p)) : p >> 32 == 0;
        return {uint32_t(p), in.d2, x | nz(uint32_t(p), 31) | (fits ? 0 : VF)};
    }
    case DIVU_W:
    case DIVS_W: {
        const bool s = k == DIVS_W;
        const int64_t d = s ? int16_t(in.d1) : int64_t(in.d1 & 0xffff);
        // Must come before the division below, which is undefined on the host for a zero divisor.
        if (d == 0)
            return {in.d0, in.d2, in.ccr, true};
        const int64_t n = s ? int64_t(int32_t(in.d0)) : int64_t(in.d0);
        // Must come before the range check, which would see the quotient 2^31 and report an
        // overflow instead.
        if (s && divs_w_min_by_minus_one(n, d))
            return {0, in.d2, x | ZF};
        const int64_t q = n / d, r = n % d;
        if (s ? q < -32768 || q > 32767 : q > 0xffff)
            return overflow(in, overflow_c(in));
        // The remainder goes in the high word and the quotient in the low word, and only the
        // quotient sets the flags. C++ truncates towards zero, so the remainder has the dividend's
        // sign: -7 by 2 gives -3 and -1, packed as 0xfffffffd.
        return {uint32_t(r) << 16 | (uint32_t(q) & 0xffff), in.d2, x | nz(uint32_t(q) & 0xffff, 15)};
    }
    case DIVU_L:
    case DIVS_L:
    case DIVUL_L:
    case DIVSL_L: {
        const bool s = k == DIVS_L || k == DIVSL_L;
        const int64_t d = s ? int64_t(int32_t(in.d1)) : int64_t(in.d1);
        if (d == 0)
            return {in.d0, in.d2, in.ccr, true};
        const int64_t n = s ? int64_t(int32_t(in.d0)) : int64_t(in.d0);
        // In 64 bits, -2^31 by -1 is simply 2^31, so the host divides without overflow before the
        // departure below replaces the result. No other 32-bit dividend gives a quotient too large
        // for a long, so this group has no overflow path.
        int64_t q = n / d, r = n % d;
        if (s && divs_l_min_by_minus_one(n, d))
            q = INT32_MIN, r = 0;
        const bool with_remainder = k == DIVUL_L || k == DIVSL_L;
        // DIVU_L and DIVS_L drop the remainder and keep D2; the other two kinds store it there.
        return {uint32_t(q), with_remainder ? uint32_t(r) : in.d2, x | nz(uint32_t(q), 31)};
    }
    case DIVU_L64:
    case DIVS_L64: {
        const bool s = k == DIVS_L64;
        const int64_t d = s ? int64_t(int32_t(in.d1)) : int64_t(in.d1);
        if (d == 0)
            return {in.d0, in.d2, in.ccr, true};
        const uint64_t raw = uint64_t(in.d2) << 32 | in.d0;
        // 128 bits are needed because a signed dividend of -2^63 by -1 would overflow a 64-bit
        // host division.
        const __int128 n = s ? __int128(int64_t(raw)) : __int128(raw);
        const __int128 q = n / d, r = n % d;
        // A signed quotient of exactly -2^31 passes this test, and the next one then turns it into
        // an overflow, except for 2^31 by -1.
        const bool fits = s ? q >= INT32_MIN && q <= INT32_MAX : q <= UINT32_MAX;
        if (!fits || (s && divs_l64_refuses(n, d, q)))
            return overflow(in, overflow_c(in));
        return {uint32_t(q), uint32_t(r), x | nz(uint32_t(q), 31)};
    }
    }
    return {};
}

// ---- sampling ------------------------------------------------------------------------------
const uint32_t edges[] = {0, 1, 2, 5, 7, 0x7f, 0x80, 0xff, 0x7fff, 0x8000, 0xffff, 0x10000, 0x1ffff, 0x7fffffff,
                          0x80000000, 0x80000001, 0xfffffffe, 0xffffffff, 0xffff8000, 0xffff7fff};

// A generator with a fixed seed, so every form sees the same sequence on every run and a failing
// sample can be reproduced. The multiplication is meant to wrap modulo 2^32.
struct Sampler {
    uint32_t state = 0x2468ace0;
    uint32_t next()
    {
        state = state * 1103515245u + 12345u;
        return state >> 1 ^ state << 17;
    }
    // An edge value one time in three, else a random long, its high half
    // sometimes cleared or set so that small and negative values come often.
    uint32_t value()
    {
        const uint32_t r = next(), pick = next() % 6;
        if (pick < 2)
            return edges[r % std::size(edges)];
        if (pick == 2)
            return r & 0xffff;
        // Read as a signed long, this is a value from -65536 to -1.
        if (pick == 3)
            return r | 0xffff0000;
        return r;
    }
};

// The label serves twice: as the symbol of the instruction in the muldiv program and as the name
// of the test instance.
struct Form {
    const char *label;
    Kind kind;
};

const Form forms[] = {
    {"mulu_w", MULU_W}, {"muls_w", MULS_W}, {"mulu_l", MULU_L}, {"muls_l", MULS_L},
    {"mulu_l64", MULU_L64}, {"muls_l64", MULS_L64}, {"divu_w", DIVU_W}, {"divs_w", DIVS_W},
    {"divu_l", DIVU_L}, {"divs_l", DIVS_L}, {"divul_l", DIVUL_L}, {"divsl_l", DIVSL_L},
    {"divu_l64", DIVU_L64}, {"divs_l64", DIVS_L64},
};

constexpr int SAMPLES = 20000;

class M68020MulDiv : public ::testing::TestWithParam<Form> {};

// Runs one instruction again and again on a single machine and compares each result with
// reference(). Every sample therefore sets the stack, flags, operands and PC afresh, since a trap
// leaves a frame on the stack and the PC in the handler.
TEST_P(M68020MulDiv, MatchesTheHostOverSampledInputs)
{
    const Form &f = GetParam();
    const bool word_form = f.kind == MULU_W || f.kind == MULS_W || f.kind == DIVU_W || f.kind == DIVS_W;
    Machine m(M020, "muldiv");
    const uint32_t at = m.sym(f.label);
    // Switched back on after the loop. Nothing in between may return early, or the tests that
    // follow would run with recording off; ADD_FAILURE and EXPECT carry on, ASSERT would not.
    recording = false;
    Sampler s;
    int failures = 0, overflows = 0, traps = 0;
    for (int i = 0; i < SAMPLES && failures < 10; i++) {
        // Braced initializers are evaluated left to right, which keeps the sample sequence the
        // same with every compiler.
        Inputs in{s.value(), s.value(), s.value(), s.next() & 0x1f};
        // Half the 64-bit dividends get a high long below the divisor, so that
        // most of them divide instead of overflowing.
        if ((f.kind == DIVU_L64 || f.kind == DIVS_L64) && (i & 1) && in.d1 != 0)
            in.d2 = f.kind == DIVU_L64 ? s.next() % in.d1 : uint32_t(int32_t(s.next() % 0x10000) - 0x8000);
        m68k_set_reg(M68K_REG_A7, 0x4000);
        m68k_set_reg(M68K_REG_SR, 0x2700 | in.ccr);
        m68k_set_reg(M68K_REG_D0, in.d0);
        m68k_set_reg(M68K_REG_D1, in.d1);
        m68k_set_reg(M68K_REG_D2, in.d2);
        m68k_set_reg(M68K_REG_PC, at);
        Machine::step();
        const bool trapped = m68k_cpu.pc == handler_of(5);
        // After a trap A7 points at the frame, whose first word is the stacked SR, so the flags
        // come from there; otherwise they come from the live SR.
        const Outcome got{m68k_cpu.dar[0], m68k_cpu.dar[2], trapped ? peek16(m68k_cpu.dar[15]) & 0x1f : m68k_get_sr() & 0x1f,
                          trapped};
        const Outcome want = reference(f.kind, in);
        // A zero divide hands back the incoming flags, which may already contain V, so it must not
        // count as an overflow. Both counters follow the reference, not the core, and so measure
        // the samples.
        overflows += (want.ccr & VF) && !want.zero_divide;
        traps += want.zero_divide;
        if (!(got == want)) {
            ADD_FAILURE() << f.label << std::hex << " d0 " << in.d0 << " d1 " << in.d1 << " d2 " << in.d2 << " ccr "
                          << in.ccr << ": got " << got << ", want " << want;
            failures++;
        }
        // The word forms are one opcode word; the long forms have an extension word too. After a
        // trap the PC is in the handler and says nothing about length.
        if (!trapped) {
            EXPECT_EQ(m68k_cpu.pc, at + (word_form ? 2u : 4u));
        }
    }
    recording = true;
    // The samples reach the outcomes that matter.
    const bool divides = f.kind >= DIVU_W;
    // Only these kinds can make the reference set V. A 64-bit product or a 32-bit by 32-bit
    // quotient has room for its result, so demanding an overflow there would always fail.
    const bool can_overflow = f.kind == MULU_L || f.kind == MULS_L || f.kind == DIVU_W || f.kind == DIVS_W ||
                              f.kind == DIVU_L64 || f.kind == DIVS_L64;
    if (divides) {
        EXPECT_GT(traps, 0) << "no zero divisor sampled";
    }
    if (can_overflow) {
        EXPECT_GT(overflows, 0) << "no overflow sampled";
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, M68020MulDiv, ::testing::ValuesIn(forms),
                         [](const auto &info) { return std::string(info.param.label); });

// The departures of the signed divisions, each shown once on its own input.
TEST(M68020MulDiv, TheSignedDivisionsDepartFromTheProcessorWhereListed)
{
    struct Case {
        const char *label;
        Inputs in;
        Outcome want;
    };
    // The expected values are written out instead of taken from reference(), so its special cases
    // are checked independently. In the last row 0x10000 by 1 does not fit a word: D0, C and Z
    // stay and V is added.
    const Case cases[] = {
        {"divs_w", {0x80000000, 0xffff, 0, CF}, {0, 0, ZF}},
        {"divs_l", {0x80000000, 0xffffffff, 0, 0}, {0x80000000, 0, NF}},
        {"divsl_l", {0x80000000, 0xffffffff, 7, 0}, {0x80000000, 0, NF}},
        {"divs_l64", {0x80000000, 0xffffffff, 0, 0}, {0x80000000, 0, NF}},               // 2^31 by -1
        {"divs_l64", {0x80000000, 1, 0xffffffff, CF}, {0x80000000, 0xffffffff, VF | CF}},  // -2^31 by 1
        {"divu_w", {0x10000, 1, 0, CF | ZF}, {0x10000, 0, CF | ZF | VF}},
    };
    Machine m(M020, "muldiv");
    for (const Case &c : cases) {
        m.at(c.label);
        m68k_set_reg(M68K_REG_SR, 0x2700 | c.in.ccr);
        m68k_set_reg(M68K_REG_D0, c.in.d0);
        m68k_set_reg(M68K_REG_D1, c.in.d1);
        m68k_set_reg(M68K_REG_D2, c.in.d2);
        Machine::step();
        EXPECT_EQ((Outcome{m68k_cpu.dar[0], m68k_cpu.dar[2], m68k_get_sr() & 0x1f}), c.want) << c.label;
    }
}

TEST(M68020MulDiv, TheWordFormsRunOnEveryModelAtTheirCycles)
{
    struct Case {
        const char *label;
        int cycles[4];  // 68000, 68010, 68EC020, 68020
    };
    for (const Case &c : {Case{"mulu_w", {54, 30, 27, 27}}, Case{"muls_w", {54, 32, 27, 27}},
                          Case{"divu_w", {140, 108, 44, 44}}, Case{"divs_w", {158, 122, 56, 56}}}) {
        // Models are numbered from 1 in the order of the cycle columns, hence the index model - 1.
        for (unsigned model = 1; model <= 4; model++) {
            Machine m(model, "muldiv");
            m.at(c.label);
            m68k_set_reg(M68K_REG_D0, 100);
            m68k_set_reg(M68K_REG_D1, 7);
            EXPECT_EQ(m68k_execute(1), c.cycles[model - 1]) << c.label << " on " << model_name(model);
            // 100 * 7 is 700; 100 / 7 is 14 with remainder 2, packed as 0x0002000e. The first
            // letter of the label tells multiplies from divides.
            EXPECT_EQ(m68k_cpu.dar[0], c.label[0] == 'm' ? 700u : 2u << 16 | 14u) << c.label;
        }
    }
}

// The zero divide: format 2 on the 68020 with the division's own address,
// format 0 on the 68010; the source's step stands; the cost is the row's
// plus the exception's.
TEST(M68020MulDiv, AZeroDivisorTrapsAfterTheSourceIsFetched)
{
    // No divisor is stored here, so the test relies on the machine's memory reading as zero at
    // 0x3000. The step is the operand size: 2 for a word, 4 for a long.
    for (auto [label, model, step, cycles] : {std::tuple{"divu_w_pi", M010, 2u, 112 + 44}, std::tuple{"divu_w_pi", M020, 2u, 48 + 38},
                                              std::tuple{"divl_pi", M020, 4u, 88 + 38}}) {
        Machine m(model, "muldiv");
        m.at(label);
        m68k_set_reg(M68K_REG_A0, 0x3000);
        m68k_set_reg(M68K_REG_A7, 0x4000);
        m68k_set_reg(M68K_REG_D0, 1234);
        EXPECT_EQ(m68k_execute(1), cycles) << label;
        EXPECT_EQ(m68k_cpu.pc, handler_of(5));
        EXPECT_EQ(m68k_cpu.dar[8], 0x3000 + step);
        EXPECT_EQ(m68k_cpu.dar[0], 1234u);
        const uint32_t at = m.sym(label), next = at + (step == 4 ? 4 : 2);  // past DIVL's extension word
        EXPECT_EQ(peek32(m68k_cpu.dar[15] + 2), next);
        if (model == M010) {
            // The top digit is the frame format and the rest the vector offset: vector 5 times 4
            // is 0x14.
            EXPECT_EQ(peek16(m68k_cpu.dar[15] + 6), 0x0014u);
        } else {
            EXPECT_EQ(peek16(m68k_cpu.dar[15] + 6), 0x2014u);
            EXPECT_EQ(peek32(m68k_cpu.dar[15] + 8), at);
        }
    }
}

TEST(M68020MulDiv, TheLongFormsAreThe68020sAlone)
{
    for (const char *label : {"mulu_l", "divs_l64", "mull_ai"}) {
        // The cost depends on the model and not on the label, because only the illegal-instruction
        // exception is charged.
        for (auto [model, cycles] : {std::pair{M000, 34}, std::pair{M010, 38}, std::pair{MEC, 20}}) {
            Machine m(model, "muldiv");
            m.at(label);
            m68k_set_reg(M68K_REG_D0, 5);
            EXPECT_EQ(m68k_execute(1), cycles) << label;
            EXPECT_EQ(m68k_cpu.pc, handler_of(4));
            EXPECT_EQ(peek32(m68k_cpu.dar[15] + 2), m.sym(label)) << "no extension word read";
            EXPECT_EQ(m68k_cpu.dar[0], 5u);
        }
    }
    Machine m(M020, "muldiv");
    m.at("mulu_l64_same");
    // The product is 0x200000004, so the high long would be 2 and the low long is 4.
    m68k_set_reg(M68K_REG_D0, 0x80000001);
    m68k_set_reg(M68K_REG_D1, 4);
    EXPECT_EQ(m68k_execute(1), 43);
    EXPECT_EQ(m68k_cpu.dar[0], 4u) << "Dh equal to Dl keeps the low long";
    EXPECT_EQ(m68k_get_sr() & 0x1f, 0u) << "N and Z of the whole product";
}

}  // namespace
