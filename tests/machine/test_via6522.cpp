// The 6522 VIA in emulated time at a 1 MHz processor clock: timer periods,
// flag clearing by register, IFR bit 7 and the interrupt line, PB7 under
// T1, and the CA handshakes.
#include <gtest/gtest.h>

#include <vector>

#include "machine/via6522.h"
#include "time_machine.h"

namespace {

constexpr double CYCLE = 1e-6;

std::vector<int> irq_calls, port_b, ca2;
std::vector<double> t2_elapsed;
int port_a_input;

void irq(int state) { irq_calls.push_back(state); }
void out_b(offs_t, data8_t d) { port_b.push_back(d); }
void out_ca2(offs_t, data8_t d) { ca2.push_back(d); }
data8_t in_a(offs_t) { return data8_t(port_a_input); }
void t2_done(double seconds) { t2_elapsed.push_back(seconds); }

ViaInterface intf()
{
    ViaInterface i{};
    i.in_a_func = in_a;
    i.out_b_func = out_b;
    i.out_ca2_func = out_ca2;
    i.irq_func = irq;
    i.t2_callback = t2_done;
    return i;
}
const ViaInterface via_intf = intf();

class Via : public ::testing::Test {
protected:
    Via() : machine(1000000)
    {
        via_reset();
        via_config(0, &via_intf);
        irq_calls.clear();
        port_b.clear();
        ca2.clear();
        t2_elapsed.clear();
        port_a_input = 0;
    }
    ~Via() override { via_reset(); }
    static int ifr() { return via_read(0, 13); }
    // Latch 0x0100 into T1 and start it.
    static void start_t1() { via_write(0, 6, 0x00), via_write(0, 5, 0x01); }
    TimeMachine machine;
};

TEST_F(Via, T1FiresLatchPlusThreeCyclesAfterTheHighByteWrite)
{
    via_write(0, 14, 0xc0);  // enable T1
    start_t1();
    TimeMachine::advance(258.5 * CYCLE);
    EXPECT_EQ(ifr(), 0);
    EXPECT_EQ(via_read(0, 4), 0);  // 0.5 cycles left
    TimeMachine::advance(1 * CYCLE);
    EXPECT_EQ(ifr(), 0xc0);
    EXPECT_EQ(irq_calls.back(), 1);

    // One-shot: it does not fire again.
    via_write(0, 13, 0x40);
    TimeMachine::advance(1000 * CYCLE);
    EXPECT_EQ(ifr(), 0);
}

TEST_F(Via, CounterReadsCountDownAndFreeRunningRepeats)
{
    via_write(0, 11, 0x40);  // free-running
    start_t1();
    TimeMachine::advance(100.5 * CYCLE);
    EXPECT_EQ(via_read(0, 4), 158);  // 158.5 cycles left
    EXPECT_EQ(via_read(0, 5), 0);
    for (int period = 1; period <= 3; period++) {
        TimeMachine::advance(259 * CYCLE);
        EXPECT_EQ(ifr() & 0x40, 0x40) << "period " << period;
        via_read(0, 4);
    }
}

TEST_F(Via, FlagsClearByRegister)
{
    via_write(0, 14, 0xff);
    start_t1();
    via_write(0, 8, 0x10);
    via_write(0, 9, 0x00);  // T2: 19 cycles
    TimeMachine::advance(300 * CYCLE);
    ASSERT_EQ(ifr(), 0xe0);

    via_read(0, 5);  // T1C-H leaves the flag
    EXPECT_EQ(ifr(), 0xe0);
    via_read(0, 4);  // T1C-L clears it
    EXPECT_EQ(ifr(), 0xa0);
    via_read(0, 9);
    EXPECT_EQ(ifr(), 0xa0);
    via_read(0, 8);
    EXPECT_EQ(ifr(), 0x00);
    EXPECT_EQ(irq_calls.back(), 0);
    ASSERT_EQ(t2_elapsed.size(), 1u);
    EXPECT_NEAR(t2_elapsed[0], 19 * CYCLE, 1e-9);

    // IFR bit 7 written clears every flag.
    via_set_input_ca1(0, 1);
    via_set_input_ca1(0, 0);  // the active (falling) edge
    via_set_input_sr(0, 0x12);
    ASSERT_EQ(ifr(), 0x86);
    via_write(0, 13, 0x80);
    EXPECT_EQ(ifr(), 0x00);
    EXPECT_EQ(irq_calls.back(), 0);
}

TEST_F(Via, DisablingThePendingFlagLowersTheInterrupt)
{
    via_write(0, 14, 0xc0);
    start_t1();
    TimeMachine::advance(300 * CYCLE);
    ASSERT_EQ(ifr(), 0xc0);
    via_write(0, 14, 0x40);  // disable T1
    EXPECT_EQ(ifr(), 0x40);
    EXPECT_EQ(irq_calls.back(), 0);
    EXPECT_EQ(via_read(0, 14), 0x80);
    via_write(0, 14, 0xc0);  // enable again: up at once
    EXPECT_EQ(ifr(), 0xc0);
    EXPECT_EQ(irq_calls.back(), 1);
}

TEST_F(Via, PB7BelongsToT1WhileTheTimerDrivesIt)
{
    via_write(0, 2, 0xff);   // DDRB
    via_write(0, 11, 0xc0);  // free-running with PB7
    start_t1();              // PB7 goes low at the load
    port_b.clear();
    via_write(0, 0, 0xff);
    EXPECT_EQ(port_b, std::vector<int>{0x7f});
    TimeMachine::advance(259.5 * CYCLE);
    EXPECT_EQ(port_b.back(), 0xff);  // the expiry toggles it
    EXPECT_EQ(via_read(0, 0) & 0x80, 0x80);
    TimeMachine::advance(259 * CYCLE);
    EXPECT_EQ(port_b.back(), 0x7f);
}

// With DDRB bit 7 clear, PB7 still reads as the timer drives it, not as the
// pin's input; bits 0-6 are inputs as DDRB says.
TEST_F(Via, PB7ReadsTheTimersLevelWhileItsDirectionBitIsClear)
{
    via_write(0, 2, 0x00);   // DDRB: all inputs
    via_write(0, 11, 0xc0);  // free-running with PB7
    via_set_input_b(0, 0xff);
    start_t1();              // PB7 goes low at the load
    EXPECT_EQ(via_read(0, 0), 0x7f);
    TimeMachine::advance(259.5 * CYCLE);  // the expiry raises it
    via_set_input_b(0, 0x00);
    EXPECT_EQ(via_read(0, 0), 0x80);
    via_write(0, 11, 0x40);  // PB7 given back to the port: the input again
    EXPECT_EQ(via_read(0, 0), 0x00);
}

TEST_F(Via, PortAHandshakeAndLatching)
{
    via_write(0, 12, 0x09);  // CA1 rising; CA2 handshake output
    via_write(0, 11, 0x01);  // latch port A on CA1
    port_a_input = 0x5a;
    via_set_input_ca1(0, 1);
    EXPECT_EQ(ifr() & 0x02, 0x02);
    EXPECT_EQ(ca2, std::vector<int>{1});  // the edge ends the handshake
    port_a_input = 0x00;                  // changes after the latch
    EXPECT_EQ(via_read(0, 15), 0x5a);
    EXPECT_EQ(ifr() & 0x02, 0x02);        // no handshake through register 15
    EXPECT_EQ(via_read(0, 1), 0x5a);
    EXPECT_EQ(ifr() & 0x02, 0);
    EXPECT_EQ(ca2, (std::vector<int>{1, 0}));

    via_write(0, 12, 0x0e);  // CA2 manual high
    via_write(0, 12, 0x0e);  // no change: no call
    EXPECT_EQ(ca2, (std::vector<int>{1, 0, 1}));
}

}  // namespace

namespace {

TEST_F(Via, ResetStopsTheRunningTimers)
{
    start_t1();
    via_write(0, 9, 0x00);
    via_reset();
    TimeMachine::advance(70000 * CYCLE);
    EXPECT_EQ(ifr(), 0);
    // The latches survive the reset.
    EXPECT_EQ(via_read(0, 7), 0x01);
}

}  // namespace
