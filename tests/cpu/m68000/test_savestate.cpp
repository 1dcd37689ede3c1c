// The 68000 core's entries in the save-state registry: a state saved while a
// program runs and loaded again makes the program continue exactly as it did
// the first time.
#include <gtest/gtest.h>

#include <cstring>

#include "cpu/m68000/harness.h"

#include "core/driver.h"
#include "core/state.h"
#include "support/state_memfile.h"
#include "support/state_registry.h"

using namespace m68ktest;

namespace {

// A registry that holds the core's entries alone, under tag 1.
void register_the_core()
{
    ::Machine->gamedrv = nullptr;
    ::Machine->sample_rate = 0;
    state_save_reset();
    state_save_set_current_tag(1);
    activecpu = 0;
    m68000_state_register("m68000");
    activecpu = -1;
}

TEST(M68000SaveState, RoundTripRestoresARunningProgram)
{
    m68ktest::Machine m("engine");
    register_the_core();

    m68000_set_reg(M68K_PC, m.sym("busy"));
    m68000_set_reg(M68K_SR, 0x2715);
    m68000_execute(3000);
    MemStateFile f;
    f.save({0, 1});
    const std::vector<uint8_t> mem_saved(flatmem::bytes().begin() + 0x3000, flatmem::bytes().begin() + 0x3400);
    m68000_execute(5000);
    const M68000Context first = m68000_regs;

    std::memset(static_cast<void *>(&m68000_regs), 0, offsetof(M68000Context, int_ack_callback));
    ASSERT_EQ(f.load({0, 1}), 0);
    std::copy(mem_saved.begin(), mem_saved.end(), flatmem::bytes().begin() + 0x3000);
    m68000_execute(5000);
    EXPECT_EQ(std::memcmp(m68000_regs.d, first.d, sizeof first.d), 0);
    EXPECT_EQ(std::memcmp(m68000_regs.a, first.a, sizeof first.a), 0);
    EXPECT_EQ(m68000_regs.pc, first.pc);
    EXPECT_EQ(m68000_regs.sr_high, first.sr_high);
    EXPECT_EQ(m68000_regs.ccr, first.ccr);
    EXPECT_EQ(m68000_regs.x_flag & 1, first.x_flag & 1);
    state_save_reset();
}

// The 68000 has no vector base register: whatever a state file holds for it,
// the vectors lie at 0 after the load, and the next interrupt goes through
// its own vector. The 68010 (cpu_version not 0) keeps the loaded base.
struct LoadedVbr {
    const char *label;
    uint32_t cpu_version;
    uint32_t file_vbr;
    uint32_t vbr;  // after the load
};

class M68000LoadedVbr : public ::testing::TestWithParam<LoadedVbr> {};

TEST_P(M68000LoadedVbr, PutsTheVectorsWhereTheModelHasThem)
{
    const LoadedVbr &row = GetParam();
    m68ktest::Machine m("engine");
    register_the_core();
    m68000_regs.cpu_version = row.cpu_version;
    m68000_set_reg(M68K_PC, m.sym("nops"));
    MemStateFile f;
    f.save({0, 1});
    ASSERT_TRUE(state_put_value(f.data, "m68000", 0, "VBR", 0, row.file_vbr));
    ASSERT_EQ(f.load({0, 1}), 0);
    EXPECT_EQ(m68000_regs.vbr, row.vbr);

    m68000_set_reg(M68K_SR, 0x2000);
    m68000_regs.int_level = 4;
    m68000_execute(1);
    EXPECT_EQ(m68000_get_reg(M68K_PC), flatmem::peek32(row.vbr + 0x70) & 0xffffff) << "the level-4 autovector";
    state_save_reset();
}

INSTANTIATE_TEST_SUITE_P(State, M68000LoadedVbr,
                         ::testing::Values(LoadedVbr{"AsSaved", 0, 0, 0}, LoadedVbr{"TwoOn68000", 0, 2, 0},
                                           LoadedVbr{"PastTheTableOn68000", 0, 0x400, 0},
                                           LoadedVbr{"KeptOn68010", 1, 0x400, 0x400}),
                         [](const auto &info) { return std::string(info.param.label); });

}  // namespace
