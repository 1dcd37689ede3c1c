// The Z80 core's save-state entries through the registry: a round trip of
// the registers, and a state that claims 200 daisy-chain devices, which the
// post-load step brings back to the devices actually installed.
#include <gtest/gtest.h>

#include "core/driver.h"
#include "core/state.h"
#include "support/state_memfile.h"

#include "cpu/z80/z80core.h"
#include "z80_machine.h"

namespace {

int dev_entry(int) { return 0x40; }
const Z80DaisyChain one_device[] = {
    {nullptr, dev_entry, nullptr, 0},
    {nullptr, nullptr, nullptr, -1},
};
int ack(int) { return Z80_DAISY_VECTOR(0, Z80_DAISY_REQUEST); }

const GameDriver game = {"src/drivers/cps1", &empty_driver, "z80test", "Z80 test", "1991",
                         "none", nullptr, nullptr, nullptr, nullptr, ROT0};

class Z80State : public ::testing::Test {
protected:
    void SetUp() override
    {
        state_save_reset();
        Machine->gamedrv = &game;
        saved_cpu_ = activecpu;
        activecpu = 0;
        Z80Machine::setup(one_device);
        state_save_set_current_tag(1);
        z80_init();
        state_save_set_current_tag(0);
    }
    void TearDown() override
    {
        state_save_reset();
        Machine->gamedrv = nullptr;
        activecpu = saved_cpu_;
        z80_bus_reset();
    }
    int saved_cpu_ = -1;
};

TEST_F(Z80State, RoundTripOfTheRegisters)
{
    z80_set_reg(Z80_AF, 0x1234);
    z80_set_reg(Z80_HL2, 0xbeef);
    z80_set_reg(Z80_PC, 0x4321);
    z80_set_reg(Z80_R, 0x85);
    z80_set_reg(Z80_IM, 2);
    z80_set_reg(Z80_IFF2, 1);
    MemStateFile f;
    f.save({1});
    // Header, 12 pairs, 8 bytes, 2 signed bytes, 4 device states, 2 lines.
    EXPECT_EQ(f.data.size(), 24u + 12 * 2 + 8 + 2 + 4 + 2);

    z80_reset(one_device);
    ASSERT_EQ(f.load({1}), 0);
    EXPECT_EQ(z80_get_reg(Z80_AF), 0x1234u);
    EXPECT_EQ(z80_get_reg(Z80_HL2), 0xbeefu);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x4321u);
    EXPECT_EQ(z80_get_reg(Z80_R), 0x85u);
    EXPECT_EQ(z80_get_reg(Z80_IM), 2u);
    EXPECT_EQ(z80_get_reg(Z80_IFF2), 1u);
    EXPECT_EQ(z80core::Z.irq_max, 1);
}

TEST_F(Z80State, DamagedDaisyChainFieldsAreClamped)
{
    z80core::Z.irq_max = 200;
    z80core::Z.request_irq = 100;
    z80core::Z.service_irq = 99;
    MemStateFile f;
    f.save({1});
    z80_reset(one_device);
    ASSERT_EQ(f.load({1}), 0);
    EXPECT_EQ(z80core::Z.irq_max, 1);
    EXPECT_EQ(z80core::Z.request_irq, -1);
    EXPECT_EQ(z80core::Z.service_irq, -1);

    // The chain still works on the one installed device.
    Z80Machine::load(0x0040, {0x00, 0x20});
    z80_set_irq_callback(ack);
    z80_set_reg(Z80_SP, 0x8000);
    z80_set_reg(Z80_IM, 2);
    z80_set_reg(Z80_IFF1, 1);
    z80_set_irq_line(0, LINE_ASSERT);
    EXPECT_EQ(z80_get_reg(Z80_PC), 0x2000u);
}


}  // namespace
