// Conformance against the host compiler: each program in programs/*.c is
// cross-compiled for the 68000 and run on the core, and compiled for the host
// and run natively; both must leave the same results.
#include <gtest/gtest.h>

#include <string>

#include "cpu/m68000/harness.h"

extern "C" {
void crc32_run(uint32_t *out);
void sort_run(uint32_t *out);
void interp_run(uint32_t *out);
void math_run(uint32_t *out);
void bcd_run(uint32_t *out);
void recursion_run(uint32_t *out);
}

using namespace m68ktest;

namespace {

constexpr uint32_t RESULTS = 0x80000;
constexpr int RESULT_WORDS = 256;
constexpr uint32_t PROGRAM_STACK = 0x100000;

struct Conformance {
    const char *name;
    void (*host)(uint32_t *out);
};

void PrintTo(const Conformance &c, std::ostream *os) { *os << c.name; }

class M68000Conformance : public ::testing::TestWithParam<Conformance> {};

TEST_P(M68000Conformance, MatchesTheHost)
{
    const Conformance &c = GetParam();
    Machine m(c.name);
    flatmem::poke32(0, PROGRAM_STACK);
    m68000_reset(nullptr);
    m68000_set_reg(M68K_PC, m.sym("_start"));
    const uint32_t done = m.sym("_done");
    long slices = 0;
    while (m68000_get_reg(M68K_PC) != done && slices < 20000) {
        m68000_execute(100000);
        slices++;
    }
    ASSERT_EQ(m68000_get_reg(M68K_PC), done) << c.name << " did not finish";

    uint32_t expect[RESULT_WORDS] = {};
    c.host(expect);
    int mismatches = 0;
    for (int i = 0; i < RESULT_WORDS && mismatches < 10; i++) {
        const uint32_t got = flatmem::peek32(RESULTS + 4 * i);
        if (got != expect[i]) {
            ADD_FAILURE() << c.name << " word " << i << ": 0x" << std::hex << got << ", host 0x" << expect[i];
            mismatches++;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, M68000Conformance, ::testing::Values(
    Conformance{"crc32", crc32_run},
    Conformance{"sort", sort_run},
    Conformance{"interp", interp_run},
    Conformance{"math", math_run},
    Conformance{"bcd", bcd_run},
    Conformance{"recursion", recursion_run}),
    [](const auto &info) { return std::string(info.param.name); });

// The CRC-32 check value, so that the host side is right as well.
TEST(M68000Conformance, HostCrcIsTheStandardOne)
{
    uint32_t out[RESULT_WORDS] = {};
    crc32_run(out);
    EXPECT_EQ(out[0], 0xcbf43926u);
    EXPECT_EQ(out[1], 0xcbf43926u);
}

}  // namespace
