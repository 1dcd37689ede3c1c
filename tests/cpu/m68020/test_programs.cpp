// Whole programs on the 68000-family core: the exception tour prints PASS
// on every model, and the C programs cross-compiled for the 68000 (the 68000
// core's conformance set) leave on this core's 68000 model the results that
// the host build of the same sources computes; cross-compiled for the 68020
// with this folder's own (bit fields, long multiplies and divides, full
// extension formats), they do so on the 68020 model.
#include <gtest/gtest.h>

#include <string>

#include "cpu/m68020/harness.h"

extern "C" {
void crc32_run(uint32_t *out);
void sort_run(uint32_t *out);
void interp_run(uint32_t *out);
void math_run(uint32_t *out);
void bcd_run(uint32_t *out);
void recursion_run(uint32_t *out);
void wide_run(uint32_t *out);
}

using namespace m68020test;

namespace {

constexpr uint32_t PORT = 0xfff000;

// Runs until the program reaches done; whenever it waits in STOP, level 3
// is raised. Returns what it wrote to the port.
std::string run_tour(unsigned model)
{
    Machine m(model, "tour");
    m68k_set_reg(M68K_REG_D7, model);
    const uint32_t done = m.sym("done");
    for (int slice = 0; slice < 200 && m68k_cpu.pc != done; slice++) {
        if (m68k_cpu.stopped & 1)
            m68k_set_irq(3);
        m68k_execute(1000);
    }
    EXPECT_EQ(m68k_cpu.pc, done) << "the tour did not end";
    std::string out;
    for (const Access &a : accesses)
        if (a.kind == 'w' && a.size == 1 && a.address == PORT)
            out += char(a.value);
    return out;
}

class M68020Tour : public ::testing::TestWithParam<unsigned> {};

TEST_P(M68020Tour, PrintsPass)
{
    EXPECT_EQ(run_tour(GetParam()), "PASS");
}

INSTANTIATE_TEST_SUITE_P(Models, M68020Tour, ::testing::Values(M000, M010, MEC, M020),
                         [](const auto &info) { return model_name(info.param); });

// ---- the C programs -------------------------------------------------------------------------
constexpr uint32_t RESULTS = 0x80000;
constexpr int RESULT_WORDS = 256;
constexpr uint32_t PROGRAM_STACK = 0x100000;

struct Conformance {
    const char *name;
    void (*host)(uint32_t *out);
};

// Runs a cross-compiled program from _start to _done on a model and checks
// its result area against the host's.
void run_conformance(unsigned model, const Program &p, const Conformance &c)
{
    ASSERT_FALSE(p.image.empty()) << c.name << " was not built";
    Machine m(model, &p);
    m68k_set_reg(M68K_REG_A7, PROGRAM_STACK);
    m68k_set_reg(M68K_REG_PC, m.sym("_start"));
    recording = false;
    const uint32_t done = m.sym("_done");
    for (int slices = 0; slices < 20000 && m68k_cpu.pc != done; slices++)
        m68k_execute(100000);
    recording = true;
    ASSERT_EQ(m68k_cpu.pc, done) << c.name << " did not finish";

    uint32_t expect[RESULT_WORDS] = {};
    c.host(expect);
    int mismatches = 0;
    for (int i = 0; i < RESULT_WORDS && mismatches < 10; i++) {
        const uint32_t got = peek32(RESULTS + 4 * i);
        if (got != expect[i]) {
            ADD_FAILURE() << c.name << " word " << i << ": 0x" << std::hex << got << ", host 0x" << expect[i];
            mismatches++;
        }
    }
}

const Conformance shared_programs[] = {
    {"crc32", crc32_run}, {"sort", sort_run}, {"interp", interp_run},
    {"math", math_run},   {"bcd", bcd_run},   {"recursion", recursion_run},
};

class M68020Conformance : public ::testing::TestWithParam<Conformance> {};

TEST_P(M68020Conformance, The68000ModelMatchesTheHost)
{
    run_conformance(M000, program_image(M68K_PROGRAM_DIR, GetParam().name), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Programs, M68020Conformance, ::testing::ValuesIn(shared_programs),
                         [](const auto &info) { return std::string(info.param.name); });

class M68020Conformance020 : public ::testing::TestWithParam<Conformance> {};

TEST_P(M68020Conformance020, The68020ModelMatchesTheHost)
{
    run_conformance(M020, program(std::string(GetParam().name) + "_020"), GetParam());
}

std::vector<Conformance> programs_020()
{
    std::vector<Conformance> out(std::begin(shared_programs), std::end(shared_programs));
    out.push_back({"wide", wide_run});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Programs, M68020Conformance020, ::testing::ValuesIn(programs_020()),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
