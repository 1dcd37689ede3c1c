// The Z80 CTC and PIO on their own: CTC time constants, prescalers, counter
// mode, trigger waits, the read-back, the channel order of the interrupt
// entry and the RETIs of nested services; PIO control words that expect a
// second byte, bit control interrupts, the handshakes and the port order.
#include <gtest/gtest.h>

#include <vector>

#include "cpu/z80/z80.h"
#include "machine/z80ctc.h"
#include "machine/z80pio.h"
#include "time_machine.h"

namespace {

constexpr int CLOCK = 1000000;

std::vector<int> ctc_states;
std::vector<int> zc_writes;
void ctc_intr(int state) { ctc_states.push_back(state); }
void zc0(offs_t, data8_t data) { zc_writes.push_back(data); }

class Ctc : public ::testing::Test {
protected:
    void SetUp() override
    {
        ctc_states.clear();
        zc_writes.clear();
        const Z80CtcInterface intf = {1, {CLOCK}, {0}, {ctc_intr}, {zc0}, {nullptr}, {nullptr}};
        z80ctc_init(&intf);
        ctc_states.clear();
    }
    // Control word then time constant on a channel.
    static void program(int ch, int control, int tc)
    {
        z80ctc_w(0, offs_t(ch), control);
        z80ctc_w(0, offs_t(ch), tc);
    }
    static void edge(int ch, int level) { z80ctc_trg_w(0, ch, 0, level); }
    TimeMachine machine;
};

struct PeriodCase {
    int control, tc;
    double period;  // seconds
};

TEST_F(Ctc, PeriodIsTimeConstantTimesPrescalerWithZeroCounting256)
{
    const PeriodCase cases[] = {
        {0x05, 1, 16.0 / CLOCK},
        {0x05, 100, 1600.0 / CLOCK},
        {0x05, 0, 256 * 16.0 / CLOCK},
        {0x25, 0, 256 * 256.0 / CLOCK},
        {0x25, 3, 3 * 256.0 / CLOCK},
    };
    for (const PeriodCase &c : cases) {
        program(0, c.control, c.tc);
        EXPECT_DOUBLE_EQ(z80ctc_getperiod(0, 0), c.period) << "control " << c.control << " tc " << c.tc;
    }
    // A channel in reset or in counter mode has no period.
    EXPECT_EQ(z80ctc_getperiod(0, 1), 0.0);
    program(1, 0x45, 10);
    EXPECT_EQ(z80ctc_getperiod(0, 1), 0.0);
    EXPECT_NE(machine.log.text().find("CTC 1 is CounterMode"), std::string::npos);
}

TEST_F(Ctc, TimerRaisesItsInterruptAndPulsesZeroCountEachPeriod)
{
    program(0, 0x85, 10);  // interrupts, prescaler 16: 160 us
    TimeMachine::advance(159e-6);
    EXPECT_TRUE(zc_writes.empty());
    TimeMachine::advance(2e-6);
    EXPECT_EQ(zc_writes, (std::vector<int>{1, 0}));
    EXPECT_EQ(ctc_states, std::vector<int>{Z80_DAISY_REQUEST});
    TimeMachine::advance(160e-6);
    EXPECT_EQ(zc_writes.size(), 4u);
    EXPECT_EQ(ctc_states.size(), 1u);  // still requesting: not reported again
}

struct ReadCase {
    int tc;
    double periods_elapsed;
    int expected;
};

TEST_F(Ctc, TimerReadIsWholePrescalerPeriodsLeftPlusOneIn8Bits)
{
    const ReadCase cases[] = {
        {100, 10.25, 90},  // 89.75 periods left
        {100, 0.5, 100},
        {0, 0.25, 0},      // 255.75 left: 256 in 8 bits
        {0, 1.5, 255},
    };
    for (const ReadCase &c : cases) {
        program(0, 0x05, c.tc);
        TimeMachine::advance(c.periods_elapsed * 16.0 / CLOCK);
        EXPECT_EQ(z80ctc_r(0, 0), c.expected) << "tc " << c.tc << " after " << c.periods_elapsed;
    }
    EXPECT_EQ(z80ctc_r(0, 1), 0);  // no timer
}

TEST_F(Ctc, CounterModeCountsActiveEdgesAndReloads)
{
    for (int rising : {0, 1}) {
        SetUp();
        const int active = rising, idle = !rising;
        edge(0, idle);
        program(0, 0xc5 | rising << 4, 3);  // interrupts, counter mode
        for (int n = 0; n < 2; n++) {
            edge(0, active);
            edge(0, idle);
        }
        EXPECT_EQ(z80ctc_r(0, 0), 1);
        EXPECT_TRUE(zc_writes.empty());
        edge(0, active);  // the third counting edge
        EXPECT_EQ(zc_writes, (std::vector<int>{1, 0})) << "rising " << rising;
        EXPECT_EQ(ctc_states, std::vector<int>{Z80_DAISY_REQUEST});
        EXPECT_EQ(z80ctc_r(0, 0), 3);  // reloaded
        edge(0, active);                // no change of level: no count
        EXPECT_EQ(z80ctc_r(0, 0), 3);
    }
}

TEST_F(Ctc, TriggeredTimerWaitsForItsEdge)
{
    edge(2, 1);
    program(2, 0x8d, 10);  // interrupts, timer, start on a falling edge
    TimeMachine::advance(1e-3);
    EXPECT_TRUE(ctc_states.empty());
    EXPECT_EQ(z80ctc_r(0, 2), 0);
    edge(2, 0);
    EXPECT_EQ(z80ctc_r(0, 2), 11);
    TimeMachine::advance(161e-6);
    EXPECT_EQ(ctc_states, std::vector<int>{Z80_DAISY_REQUEST});
}

TEST_F(Ctc, VectorOnlyOnChannelZeroAndEntriesInChannelOrder)
{
    z80ctc_w(0, 0, 0x46);  // vector 0x40: bits 1-2 are the chip's
    z80ctc_w(0, 2, 0x80);  // ignored on channel 2
    program(1, 0x85, 1);
    program(3, 0x85, 1);
    z80ctc_timer_callback(3);
    z80ctc_timer_callback(1);
    ctc_states.clear();

    EXPECT_EQ(z80ctc_interrupt(0), 0x42);
    // Channel 1 in service hides channel 3's request behind it.
    EXPECT_EQ(ctc_states.back(), Z80_DAISY_IN_SERVICE);
    z80ctc_reti(0);
    EXPECT_EQ(ctc_states.back(), Z80_DAISY_REQUEST);
    EXPECT_EQ(z80ctc_interrupt(0), 0x46);
    z80ctc_reti(0);
    EXPECT_EQ(ctc_states.back(), 0);

    machine.log.clear();
    EXPECT_EQ(z80ctc_interrupt(0), 0x40);
    EXPECT_NE(machine.log.text().find("CTC entry INT : non IRQ"), std::string::npos);
}

// A higher channel's request taken while a lower one is in service nests:
// each RETI ends the service of the channel taken last, the higher one first.
TEST_F(Ctc, NestedServicesEndOneRetiAtATimeTheLastTakenFirst)
{
    z80ctc_w(0, 0, 0x40);
    program(0, 0x85, 1);
    program(1, 0x85, 1);
    z80ctc_timer_callback(1);
    EXPECT_EQ(z80ctc_interrupt(0), 0x42);
    z80ctc_timer_callback(0);
    EXPECT_EQ(z80ctc_interrupt(0), 0x40) << "channel 0 goes before channel 1's service";
    struct Step {
        int channel0, channel1;  // int_state after the RETI
        int reported;
    };
    static constexpr Step after_reti[] = {
        {0, Z80_DAISY_IN_SERVICE, Z80_DAISY_IN_SERVICE},
        {0, 0, 0},
    };
    for (const Step &s : after_reti) {
        z80ctc_reti(0);
        EXPECT_EQ(z80ctc[0].ch[0].int_state, s.channel0);
        EXPECT_EQ(z80ctc[0].ch[1].int_state, s.channel1);
        EXPECT_EQ(ctc_states.back(), s.reported);
    }
}

// Bits 3-7 of the vector word are the vector's: a base with bit 3 set keeps
// it on every channel's entry.
TEST_F(Ctc, EveryChannelsVectorKeepsBit3OfTheBase)
{
    z80ctc_w(0, 0, 0xae);  // base 0xa8: bits 1-2 are the chip's, bit 0 clear
    for (int ch = 0; ch < 4; ch++) {
        program(ch, 0x85, 1);
        z80ctc_timer_callback(ch);
        EXPECT_EQ(z80ctc_interrupt(0), 0xa8 + 2 * ch) << "channel " << ch;
        z80ctc_reti(0);
        z80ctc_w(0, offs_t(ch), 0x03);  // reset: the channel stops
    }
}

TEST_F(Ctc, SoftwareResetClearsAPendingRequestAndStopsTheTimer)
{
    program(0, 0x85, 1);
    TimeMachine::advance(20e-6);
    ASSERT_EQ(ctc_states, std::vector<int>{Z80_DAISY_REQUEST});
    z80ctc_w(0, 0, 0x03);
    EXPECT_EQ(ctc_states.back(), 0);
    zc_writes.clear();
    TimeMachine::advance(1e-3);
    EXPECT_TRUE(zc_writes.empty());
}

// ---- PIO ----------------------------------------------------------------------------

std::vector<int> pio_states, rdy_a, rdy_b;
void pio_intr(int state) { pio_states.push_back(state); }
void ready_a(int state) { rdy_a.push_back(state); }
void ready_b(int state) { rdy_b.push_back(state); }

class Pio : public ::testing::Test {
protected:
    void SetUp() override
    {
        pio_states.clear();
        rdy_a.clear();
        rdy_b.clear();
        // Each callback is taken from its own field of the record.
        const Z80PioInterface intf = {1, {pio_intr}, {ready_a}, {ready_b}};
        z80pio_init(&intf);
    }
    ErrorLogCapture log;
};

TEST_F(Pio, InitResetsThroughTheRecordsCallbacks)
{
    EXPECT_EQ(rdy_a, std::vector<int>{0});
    EXPECT_EQ(rdy_b, std::vector<int>{0});
    EXPECT_EQ(pio_states, std::vector<int>{0});
}

TEST_F(Pio, ModeWordForBitControlTakesTheNextByteAsDirections)
{
    z80pio_c_w(0, 0, 0xcf);
    z80pio_c_w(0, 0, 0xf0);  // directions, not a vector
    z80pio_p_w(0, 0, 0xaa);
    z80pio_d_w(0, 0, 0x55);
    EXPECT_EQ(z80pio_d_r(0, 0), 0xa5);  // high nibble in, low nibble out
    EXPECT_EQ(log.text().find("vector"), std::string::npos);
}

TEST_F(Pio, InterruptControlWithMaskFollowingTakesTheNextByteAsMask)
{
    z80pio_c_w(0, 1, 0x97);
    z80pio_c_w(0, 1, 0x0f);  // the mask, not a mode word
    EXPECT_NE(log.text().find("PIO-B interrupt mask 0f"), std::string::npos);
    z80pio_p_w(0, 1, 0x3c);
    EXPECT_EQ(z80pio_d_r(0, 1), 0x3c);  // still an input port
}

struct BitCase {
    int control;  // interrupt control word
    int input;
    bool request;
};

TEST_F(Pio, BitControlRequestsOnTheMonitoredBits)
{
    // Directions all in, mask 0xF0: only the low nibble is monitored.
    const BitCase cases[] = {
        {0xf7, 0x0f, true},  {0xf7, 0x07, false}, {0xf7, 0xf7, false},  // AND, active high
        {0xb7, 0x01, true},  {0xb7, 0xf0, false},                       // OR, active high
        {0xd7, 0xf0, true},  {0xd7, 0x01, false},                       // AND, active low
        {0x97, 0x0e, true},  {0x97, 0x0f, false},                       // OR, active low
    };
    for (const BitCase &c : cases) {
        SetUp();
        z80pio_c_w(0, 0, 0xcf);
        z80pio_c_w(0, 0, 0xff);
        z80pio_p_w(0, 0, c.input);
        z80pio_c_w(0, 0, c.control);
        z80pio_c_w(0, 0, 0xf0);
        z80pio_p_w(0, 0, c.input);
        EXPECT_EQ(z80pio[0].port[0].int_state, c.request ? Z80_DAISY_REQUEST : 0)
            << "control " << std::hex << c.control << " input " << c.input;
    }
}

TEST_F(Pio, OutputHandshakeRequestsWhenThePeripheralStrobes)
{
    z80pio_c_w(0, 0, 0x20);  // vector
    z80pio_c_w(0, 0, 0x0f);  // output
    z80pio_d_w(0, 0, 0x12);
    rdy_a.clear();
    pio_states.clear();
    z80pio_c_w(0, 0, 0x87);  // interrupts on; ready is high: no request
    EXPECT_TRUE(pio_states.empty());
    z80pio_astb_w(0, 1);
    EXPECT_EQ(rdy_a, std::vector<int>{0});
    EXPECT_EQ(pio_states.back(), Z80_DAISY_REQUEST);
    EXPECT_EQ(z80pio_p_r(0, 0), 0x12);

    EXPECT_EQ(z80pio_interrupt(0), 0x20);
    EXPECT_EQ(pio_states.back(), Z80_DAISY_IN_SERVICE);
    z80pio_d_w(0, 0, 0x34);  // the next byte: ready high, the request ends
    z80pio_reti(0);
    EXPECT_EQ(pio_states.back(), 0);
}

TEST_F(Pio, PortAIsServedBeforePortB)
{
    for (int port : {0, 1}) {
        z80pio_c_w(0, port, port ? 0x22 : 0x20);
        z80pio_c_w(0, port, 0x4f);  // input
        z80pio_c_w(0, port, 0x87);  // ready low after reset: requests
    }
    EXPECT_EQ(z80pio_interrupt(0), 0x20);
    // Port A in service hides port B.
    EXPECT_EQ(pio_states.back(), Z80_DAISY_IN_SERVICE);
    z80pio_d_r(0, 0);  // the processor reads: port A's ready goes high
    z80pio_reti(0);
    EXPECT_EQ(pio_states.back(), Z80_DAISY_REQUEST);
    EXPECT_EQ(z80pio_interrupt(0), 0x22);
}

TEST_F(Pio, MappedFormsSelectControlOrDataAndThePort)
{
    z80pio_0_w(3, 0x0f);  // control B: output
    z80pio_0_w(2, 0x99);  // data B
    EXPECT_EQ(z80pioB_0_p_r(), 0x99);
    EXPECT_EQ(z80pio_0_r(2), 0x99);
    EXPECT_EQ(z80pio_0_r(1), 0);
    EXPECT_NE(log.text().find("PIO-A controll read"), std::string::npos);
}

}  // namespace
