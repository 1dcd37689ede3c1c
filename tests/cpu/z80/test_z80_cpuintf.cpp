// The Z80 row in the CPU interface table: two Z80s taking turns through the
// context switch keep their own registers, and the by-number and by-type
// queries answer from the row.
#include <gtest/gtest.h>

#include <string>

#include "core/state.h"
#include "z80_machine.h"

namespace {

int acks = 0;
int ack(int) { return ++acks, 0xff; }

class Z80Interface : public ::testing::Test {
protected:
    void SetUp() override
    {
        Z80Machine::setup();
        cpuintrf_reset_table();
        cpuintrf_install_row(z80_cpu_row);
        ASSERT_EQ(cpuintrf_init(), 0);
        // Each processor registers its save state under its own tag, as
        // cpu_init has it: one core's functions twice under one tag would end
        // the process.
        state_save_reset();
        state_save_set_current_tag(1);
        ASSERT_EQ(cpuintrf_init_cpu(0, CPU_Z80), 0);
        state_save_set_current_tag(2);
        ASSERT_EQ(cpuintrf_init_cpu(1, CPU_Z80 | CPU_AUDIO_CPU), 0);
        state_save_set_current_tag(0);
        cpunum_reset(0, nullptr, ack);
        cpunum_reset(1, nullptr, ack);
        // The interface re-points the opcode base through the row; keep the
        // flat machine behind it.
        opcode_base = opcode_arg_base = Z80Machine::mem;
    }
    void TearDown() override
    {
        cpuintrf_exit_cpu(0);
        cpuintrf_exit_cpu(1);
        cpuintrf_reset_table();
        z80_bus_reset();
        state_save_reset();
    }
};

TEST_F(Z80Interface, TwoProcessorsKeepTheirOwnState)
{
    Z80Machine::load(0, {0x3c, 0x18, 0xfd});   // INC A; JR -3
    // 16 cycles per pass; the JR speed-up never applies (it does not jump to
    // itself), so A counts the passes of each processor.
    cpunum_execute(0, 160);
    cpunum_execute(1, 80);
    cpunum_execute(0, 160);
    EXPECT_EQ(cpunum_get_reg(0, Z80_AF) >> 8, 20u);
    EXPECT_EQ(cpunum_get_reg(1, Z80_AF) >> 8, 5u);
    EXPECT_EQ(activecpu, -1);
}

TEST_F(Z80Interface, QueriesAnswerFromTheRow)
{
    EXPECT_STREQ(cpunum_name(0), "Z80");
    EXPECT_STREQ(cputype_name(CPU_Z80), "Z80");
    EXPECT_STREQ(cputype_core_file(CPU_Z80), "src/cpu/z80/z80");
    EXPECT_EQ(cpunum_address_mask(1), 0xffffu);
    EXPECT_EQ(cpunum_default_irq_line(0), -1000);
    EXPECT_EQ(cpunum_get_cycle_table(0, Z80_CYCLES_EXTRA), nullptr);
    EXPECT_NE(cpunum_get_cycle_table(0, Z80_CYCLES_MAIN), nullptr);
    cpunum_set_reg(1, Z80_HL, 0xabcd);
    const std::string dump = cpunum_dump_state(1);
    EXPECT_NE(dump.find("CPU #1 [Z80]"), std::string::npos) << dump;
    EXPECT_NE(dump.find("HL:ABCD"), std::string::npos) << dump;
    EXPECT_NE(dump.find("0000: $00"), std::string::npos) << dump;
}

}  // namespace
