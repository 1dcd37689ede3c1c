// The 6821 PIA: register order, direction registers, the C2 handshakes on
// both sides and the interrupt line shared by several PIAs.
#include <gtest/gtest.h>

#include <vector>

#include "machine/pia6821.h"

namespace {

struct Out {
    int line;  // 'A', 'B', 2 (CA2), 3 (CB2)
    int value;
    bool operator==(const Out &) const = default;
};
std::vector<Out> outs;
std::vector<int> irq_calls;
int port_a_input;

data8_t in_a(offs_t) { return data8_t(port_a_input); }
void out_a(offs_t, data8_t d) { outs.push_back({'A', d}); }
void out_b(offs_t, data8_t d) { outs.push_back({'B', d}); }
void out_ca2(offs_t, data8_t d) { outs.push_back({2, d}); }
void out_cb2(offs_t, data8_t d) { outs.push_back({3, d}); }
void shared_irq(int state) { irq_calls.push_back(state); }

const PiaInterface intf = {in_a,  nullptr, nullptr, nullptr, nullptr,    nullptr,
                           out_a, out_b,   out_ca2, out_cb2, shared_irq, nullptr};

class Pia : public ::testing::Test {
protected:
    void SetUp() override
    {
        pia_unconfig();
        pia_config(0, 0, &intf);
        pia_config(1, 0, &intf);
        pia_reset();
        outs.clear();
        irq_calls.clear();
        port_a_input = 0;
    }
    void TearDown() override { pia_unconfig(); }
};

TEST_F(Pia, AlternateOrderSwapsPortBAndControlA)
{
    pia_config(2, PIA_ALTERNATE_ORDERING, &intf);
    pia_write(2, 2, 0x04);  // control A: data register
    pia_write(2, 1, 0xff);  // port B's direction register
    EXPECT_EQ(pia[2].a.ctl, 0x04);
    EXPECT_EQ(pia[2].b.ddr, 0xff);
    EXPECT_EQ(pia_read(2, 2), 0x04);
}

TEST_F(Pia, DirectionWriteCallsTheOutputOnlyOnAChange)
{
    pia_write(0, 0, 0x0f);  // DDR A
    EXPECT_EQ(outs, (std::vector<Out>{{'A', 0x00}}));
    pia_write(0, 0, 0x0f);
    EXPECT_EQ(outs.size(), 1u);
    pia_write(0, 1, 0x04);
    pia_write(0, 0, 0xa5);
    EXPECT_EQ(outs.back(), (Out{'A', 0x05}));
    port_a_input = 0x30;
    EXPECT_EQ(pia_read(0, 0), 0x35);  // outputs from the register, inputs from the port
}

TEST_F(Pia, ManualC2OutputFollowsTheControlWord)
{
    pia_write(0, 1, 0x3c);  // C2 output, manual, high
    pia_write(0, 3, 0x34);  // CB2 output, manual, low: no change, no call
    EXPECT_EQ(outs, (std::vector<Out>{{2, 1}}));
    pia_write(0, 1, 0x34);
    EXPECT_EQ(outs.back(), (Out{2, 0}));
}

TEST_F(Pia, HandshakeC2DropsOnTheAccessAndRisesOnTheActiveC1Edge)
{
    // Side A drops CA2 on a read of port A, side B drops CB2 on a write of
    // port B; an active C1 edge raises C2 again.
    pia_write(0, 1, 0x26);  // CA1 rising, data register, CA2 handshake
    pia_write(0, 3, 0x26);
    pia_set_input_ca1(0, 1);
    pia_set_input_cb1(0, 1);
    EXPECT_EQ(outs, (std::vector<Out>{{2, 1}, {3, 1}}));
    outs.clear();
    pia_read(0, 0);
    pia_write(0, 2, 0x00);
    EXPECT_EQ(outs, (std::vector<Out>{{2, 0}, {3, 0}}));
    outs.clear();
    pia_set_input_ca1(0, 0);  // the inactive edge
    pia_set_input_cb1(0, 0);
    EXPECT_TRUE(outs.empty());
    pia_set_input_ca1(0, 1);
    pia_set_input_cb1(0, 1);
    EXPECT_EQ(outs, (std::vector<Out>{{2, 1}, {3, 1}}));

    // Pulse mode: the read drops CA2 and raises it again at once.
    outs.clear();
    pia_write(0, 1, 0x2e);
    pia_read(0, 0);
    EXPECT_EQ(outs, (std::vector<Out>{{2, 0}, {2, 1}}));
}

TEST_F(Pia, ControlReadShowsTheFlagsAndAPortReadClearsThem)
{
    pia_write(0, 1, 0x1d);  // CA1 interrupt on falling edge, CA2 input rising with interrupt
    pia_set_input_ca1(0, 1);
    pia_set_input_ca1(0, 0);
    pia_set_input_ca2(0, 1);
    EXPECT_EQ(pia_read(0, 1), 0xdd);
    pia_read(0, 0);
    EXPECT_EQ(pia_read(0, 1), 0x1d);
    // An output C2 hides its flag.
    pia_set_input_ca2(0, 0);
    pia_set_input_ca2(0, 1);
    ASSERT_EQ(pia_read(0, 1), 0x5d);
    pia_write(0, 1, 0x3d);
    pia_set_input_ca1(0, 1);
    pia_set_input_ca1(0, 0);
    EXPECT_EQ(pia_read(0, 1), 0xbd);
}

TEST_F(Pia, SharedInterruptLineStaysUpWhileAnyPiaAsserts)
{
    for (int chip : {0, 1})
        pia_write(chip, 1, 0x07);  // CA1 rising with interrupt
    pia_set_input_ca1(0, 1);
    pia_set_input_ca1(1, 1);
    EXPECT_EQ(irq_calls, (std::vector<int>{1, 1}));
    pia_read(0, 0);  // chip 0 clears; chip 1 still asserts
    EXPECT_EQ(irq_calls.back(), 1);
    pia_read(1, 0);
    EXPECT_EQ(irq_calls.back(), 0);
}

TEST_F(Pia, ByteLaneHandlersWriteOnlyTheirLane)
{
    pia_0_lsb_w(1, 0xff04, 0x00ff);  // high byte only: ignored
    EXPECT_EQ(pia[0].a.ctl, 0);
    pia_0_lsb_w(1, 0xff04, 0xff00);
    EXPECT_EQ(pia[0].a.ctl, 0x04);
    pia_0_msb_w(3, 0x0500, 0x00ff);
    EXPECT_EQ(pia[0].b.ctl, 0x05);
    EXPECT_EQ(pia_0_msb_r(3, 0), 0x0500);
    EXPECT_EQ(pia_0_lsb_r(1, 0), 0x0004);
    pia_0_porta_w(0, 0x77);
    EXPECT_EQ(pia_0_porta_r(), 0x77);
}

}  // namespace
