// Analog inputs: dials wrapping through the mask, paddles held at their
// limits, the return to the centre, the analog joystick's response curve,
// pedals with and without auto-release, trackballs, reversal, cheat rows,
// and a read interpolated within a running frame.
#include <gtest/gtest.h>

#include <vector>

#include "core/scheduling/cpuexec.h"
#include "input_machine.h"
#include "timing_board.h"

namespace {

INPUT_PORTS_START(dial)
    PORT_START
    PORT_ANALOG(0xff, 0x00, IPT_DIAL, 100, 10, 0, 0xff)
    PORT_START
    PORT_ANALOG(0xff, 0x80, IPT_DIAL | IPF_REVERSE, 100, 10, 0, 0xff)
    PORT_START
    PORT_ANALOG(0xff, 0x80, IPT_DIAL | IPF_PLAYER2 | IPF_CHEAT, 100, 10, 0, 0xff)
    PORT_START
    PORT_ANALOG(0xff, 0x80, IPT_TRACKBALL_X, 100, 10, 0, 0xff)
INPUT_PORTS_END

INPUT_PORTS_START(paddle)
    PORT_START
    PORT_BIT(0xff00, IP_ACTIVE_LOW, IPT_UNKNOWN)
    PORT_ANALOG(0x00ff, 0x80, IPT_PADDLE, 100, 16, 0x20, 0xe0)
    PORT_START
    PORT_ANALOG(0xff, 0x80, IPT_AD_STICK_X | IPF_CENTER | IPF_PLAYER2, 100, 8, 0x00, 0xff)
    PORT_START
    PORT_ANALOG(0xff, 0x80, IPT_PADDLE | IPF_PLAYER3, 100, 16, 0x00, 0xff)
INPUT_PORTS_END

INPUT_PORTS_START(pedals)
    PORT_START
    PORT_ANALOG(0xff, 0x00, IPT_PEDAL, 100, 16, 0x00, 0xff)
    PORT_START
    PORT_ANALOGX(0xff, 0x00, IPT_PEDAL | IPF_PLAYER2, 100, 16, 0x00, 0xff, KEYCODE_A, KEYCODE_N, IP_JOY_NONE,
                 IP_JOY_NONE)
INPUT_PORTS_END

class AnalogPorts : public InputMachine {
protected:
    // The port's value once the frame has run to its end: the whole of the
    // frame's movement is due.
    static uint16_t end_of_frame(int port)
    {
        input_analog_previous[port] = input_analog_current[port];
        return readinputport(port);
    }
    // Port values at the end of each of n frames.
    static std::vector<int> frames(int n, int port, int mask = 0xff)
    {
        std::vector<int> out;
        for (int f = 0; f < n; f++) {
            full_frame();
            out.push_back(end_of_frame(port) & mask);
        }
        return out;
    }
};

TEST_F(AnalogPorts, DialMovesByItsDeltaAndWrapsThroughTheMask)
{
    load(input_ports_dial);
    frame();
    EXPECT_EQ(readinputport(0), 0);
    press("RIGHT");  // the dial's increment
    const std::vector<int> v = frames(30, 0);
    for (int f = 0; f < 30; f++)
        EXPECT_EQ(v[f], (10 * (f + 1)) & 0xff) << f;
}

TEST_F(AnalogPorts, ReverseAndTrackballAndCheatRows)
{
    load(input_ports_dial);
    frame();
    press("RIGHT");
    null_platform.trak_dx[0] = 7;
    full_frame();
    EXPECT_EQ(end_of_frame(1), 0x80 - 7 - 10);  // the mouse moves every dial too; reversed
    EXPECT_EQ(end_of_frame(3), 0x80 + 7 + 10);  // mouse and keys
    press("G");                                  // player 2's increment
    full_frame();
    EXPECT_EQ(end_of_frame(2), 0x80) << "a cheat row stays without the option";
    run_options.cheat = 1;
    full_frame();
    EXPECT_EQ(end_of_frame(2), 0x80 + 10);
}

TEST_F(AnalogPorts, PaddleStopsAtItsLimits)
{
    load(input_ports_paddle);
    frame();
    EXPECT_EQ(readinputport(0), 0xff80);
    press("RIGHT");
    const std::vector<int> right = frames(8, 0, 0xffff);
    EXPECT_EQ(right, (std::vector<int>{0xff90, 0xffa0, 0xffb0, 0xffc0, 0xffd0, 0xffe0, 0xffe0, 0xffe0}));
    press("RIGHT", false);
    press("LEFT");
    const std::vector<int> left = frames(14, 0);
    EXPECT_EQ(left.back(), 0x20);
    EXPECT_EQ(left[11], 0x20);
    EXPECT_EQ(left[10], 0x30);
}

TEST_F(AnalogPorts, CentredStickDriftsBackWhenReleased)
{
    load(input_ports_paddle);
    frame();
    press("G");  // player 2's increment
    frames(3, 1);
    EXPECT_EQ(end_of_frame(1), 0x80 + 24);
    press("G", false);
    std::vector<int> expected;
    for (int f = 1; f <= 27; f++)
        expected.push_back(0x80 + std::max(24 - f, 0));
    EXPECT_EQ(frames(27, 1), expected);
}

struct StickCurveCase {
    int reading;
    int value;
};

TEST_F(AnalogPorts, AnalogJoystickSetsThePositionOnACurve)
{
    load(input_ports_paddle);
    frame();
    const StickCurveCase cases[] = {
        {64, 0xbf},  // 0x80 + 0.5 x (0xff - 0x80), truncated
        {128, 0xff},
        {-64, 0x40}, // 0x80 + 0.5 x (0x00 - 0x80)
        {-128, 0x00},
        {0, 0x80},   // a reading of 0 right after another sets the centre
        {0, 0x80},
    };
    for (const auto &c : cases) {
        null_platform.analog_x[2] = c.reading;
        full_frame();
        EXPECT_EQ(end_of_frame(2), c.value) << c.reading;
    }
    // A resting stick leaves the keys in charge.
    press("L");
    full_frame();
    EXPECT_EQ(end_of_frame(2), 0x90);
}

TEST_F(AnalogPorts, PedalReturnsOnlyWithAutoRelease)
{
    load(input_ports_pedals);
    frame();
    press("LCTRL");  // pedal 1
    press("A");      // pedal 2
    EXPECT_EQ(frames(4, 0), (std::vector<int>{16, 32, 48, 64}));
    EXPECT_EQ(end_of_frame(1), 64);
    press("LCTRL", false);
    press("A", false);
    EXPECT_EQ(frames(5, 0), (std::vector<int>{48, 32, 16, 0, 0}));
    EXPECT_EQ(end_of_frame(1), 64) << "auto-release switched to another key: the pedal stays";
}

TEST_F(AnalogPorts, OtherKindsAreLoggedAndMovedAsUnboundedInputs)
{
    static constexpr InputPortRow rows[] = {
        {0, 0, IPT_PORT, nullptr},
        {0xff, 0x10, IPT_BUTTON1, IP_NAME_DEFAULT},
        {0, 0xff, IPT_EXTENSION | 100 << 8 | 5 << 16, IP_NAME_DEFAULT},
        {0, 0, IPT_END, nullptr},
    };
    load(rows);
    input_analog[0] = Machine->input_ports + 1;
    input_analog_current[0] = 0xfe;
    null_platform.trak_dx[0] = 9;
    inputport_update_analog();
    EXPECT_EQ(input_analog_current[0], 0xfe + 9);
    EXPECT_NE(log.text().find("Oops, polling non analog device in update_analog_port()????\n"), std::string::npos);
}

TEST_F(AnalogPorts, ZeroSensitivityIsTakenAsOne)
{
    static constexpr InputPortRow rows[] = {
        {0, 0, IPT_PORT, nullptr},
        PORT_ANALOG(0xff, 0x40, IPT_DIAL, 0, 3, 0, 0xff)
        {0, 0, IPT_END, nullptr},
    };
    load(rows);
    frame();
    EXPECT_EQ(input_analog_current[0], 0x40 * 100);
    press("RIGHT");
    full_frame();
    EXPECT_EQ(end_of_frame(0), 0x40);  // 3 units of 1/100
}

// On a running board: the scheduler rebuilds the ports at the start of the
// vblank and moves the analog inputs at its end; a read in between
// interpolates by how far the frame has run.
TEST(AnalogFrame, ReadHalfwayThroughTheFrameIsHalfwayBetweenThePositions)
{
    static constexpr InputPortRow rows[] = {
        {0, 0, IPT_PORT, nullptr},
        PORT_ANALOG(0xff, 0x00, IPT_DIAL, 100, 100, 0, 0xff)
        {0, 0, IPT_END, nullptr},
    };
    null_platform_reset();
    TimingBoard b;
    b.board.vblank_duration = 0;
    b.add_cpu(CPU_M68000, 10000000);
    b.start();
    ASSERT_EQ(code_init(), 0);
    inputport_reset_state();
    Machine->input_ports = input_port_allocate(rows);
    input_analog_init[0] = 1;
    inputport_connect();
    scheduler_reset();
    const double t0 = timer_get_time();
    const double frame = 1.0 / 60;
    ASSERT_EQ(test_cpu_state_of(0).cycles, 0u);

    // The game's reads happen inside the processor's slices, at these
    // points of the frames (in frames since the reset).
    const double points[] = {0.5, 1.505, 1.905, 2.255};
    std::vector<int> reads;
    for (double p : points)
        test_cpu_at(0, uint64_t(p * frame * 10000000), [&reads] { reads.push_back(readinputport(0)); });
    null_platform_press("RIGHT");
    TimingBoard::run_until(t0 + 3 * frame);
    // Nothing moved before the first vblank; then 100 per frame.
    EXPECT_EQ(reads, (std::vector<int>{0, 50, 90, 125}));

    input_port_free(Machine->input_ports);
    Machine->input_ports = nullptr;
    inputport_reset_state();
    code_close();
    null_platform_reset();
}

}  // namespace
