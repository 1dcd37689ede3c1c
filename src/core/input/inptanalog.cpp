// Analog inputs: once per frame each analog row's position moves by the
// trackball, the analog joystick or its keys, within its range and scaled by
// its sensitivity; a read interpolates between the previous and the new
// position by how far the frame has run.
#include <cmath>
#include <cstdlib>

#include "base/errorlog.h"
#include "base/options.h"
#include "core/input/inptport.h"
#include "core/scheduling/cpuexec.h"

namespace {

// Per player: this frame's trackball movement, the analog stick now and at
// the previous frame.
int trak_x[4], trak_y[4];
int analogjoy_x[4], analogjoy_y[4];
int analogjoy_previous_x[4], analogjoy_previous_y[4];

struct AnalogClass {
    bool vertical;
    bool stick;    // moved by the analog joystick, may return to the centre
    bool bounded;  // held within the range row's limits
};

AnalogClass classify(uint32_t kind)
{
    switch (kind) {
    case IPT_PADDLE:
    case IPT_AD_STICK_X: return {false, true, true};
    case IPT_PADDLE_V:
    case IPT_AD_STICK_Y: return {true, true, true};
    case IPT_DIAL:
    case IPT_TRACKBALL_X: return {false, false, false};
    case IPT_DIAL_V:
    case IPT_TRACKBALL_Y: return {true, false, false};
    case IPT_PEDAL: return {true, false, true};
    default:
        errorlog_write("Oops, polling non analog device in update_analog_port()????\n");
        return {false, false, false};
    }
}

// x / d to the nearest integer, halves away from zero.
int32_t div_round(int64_t x, int64_t d) { return int32_t((x + (x >= 0 ? d / 2 : -(d / 2))) / d); }

}  // namespace

void update_analog_port(int port)
{
    if (port < 0 || port >= MAX_INPUT_PORTS || !input_analog[port])
        return;
    InputPort *in = input_analog[port];
    InputPort *range = in + 1;
    if ((in->type & IPF_CHEAT) && !run_options.cheat)
        return;

    const uint32_t kind = IP_GET_KIND(in->type);
    const AnalogClass c = classify(kind);
    const int s = analog_sensitivity(in);
    const int delta = IP_GET_DELTA(range->type);
    const int player = IP_GET_PLAYER(in->type);
    const int32_t centre = in->default_value * 100 / s;
    int32_t min = range->mask;
    const int32_t max = range->default_value;
    if (min > max)
        min -= in->mask > 0xff ? 65536 : 256;  // a range that wraps

    int32_t current = input_analog_current[port];
    input_analog_previous[port] = current;
    if ((in->type & IPF_CENTER) && !c.stick)
        current = centre;

    int32_t move = c.vertical ? trak_y[player] : trak_x[player];
    if (seq_pressed(input_port_seq(in)))
        move -= delta;
    if (kind == IPT_PEDAL) {
        // With auto-release on, a released pedal returns by itself.
        if (move == 0 && (*input_port_seq(range))[0] == KEYCODE_Y)
            move = delta;
        move = -move;
    } else if (seq_pressed(input_port_seq(range))) {
        move += delta;
    }
    if (in->type & IPF_REVERSE)
        move = -move;

    if (c.stick) {
        if (move == 0 && (in->type & IPF_CENTER)) {
            if (current > centre)
                move = -100 / s;
            if (current < centre)
                move = 100 / s;
        }
        const int now = c.vertical ? analogjoy_y[player] : analogjoy_x[player];
        const int before = c.vertical ? analogjoy_previous_y[player] : analogjoy_previous_x[player];
        if (now != 0 || now != before) {
            // A response curve from the centre to the limits whose steepness
            // follows the sensitivity.
            const int v = (in->type & IPF_REVERSE) ? -now : now;
            const double f = v / (in->mask > 0xff ? 32768.0 : 128.0);
            const double e = 100.0 / s;
            const int32_t limit = v > 0 ? max : min;
            current = int32_t(std::trunc((std::pow(std::fabs(f), e) * (limit - in->default_value) + in->default_value) *
                                         100.0 / s));
            move = 0;
        }
    }

    current += move;

    if (c.bounded) {
        const int32_t value = div_round(int64_t(current) * s, 100);
        if (value < min)
            current = div_round(int64_t(min) * 100, s);
        if (value > max)
            current = div_round(int64_t(max) * 100, s);
    }
    input_analog_current[port] = current;
}

void inputport_update_analog()
{
    for (int player = 0; player < 4; player++) {
        analogjoy_previous_x[player] = analogjoy_x[player];
        analogjoy_previous_y[player] = analogjoy_y[player];
        osd_analogjoy_read(player, &analogjoy_x[player], &analogjoy_y[player]);
        osd_trak_read(player, &trak_x[player], &trak_y[player]);
    }
    for (int port = 0; port < MAX_INPUT_PORTS; port++)
        if (input_analog[port])
            update_analog_port(port);
}

void inputport_interpolate_analog(int port)
{
    const InputPort *in = input_analog[port];
    const int32_t previous = input_analog_previous[port];
    const int32_t diff = input_analog_current[port] - previous;
    const int32_t t = diff < 0 ? -cpu_scalebyfcount(-diff) : cpu_scalebyfcount(diff);
    const int32_t value = div_round(int64_t(previous + t) * analog_sensitivity(in), 100);
    input_port_value[port] = uint16_t((input_port_value[port] & ~in->mask) | (value & in->mask));
    inputport_log_analog(port);
}

void inputport_reset_analog_devices()
{
    for (int p = 0; p < 4; p++)
        trak_x[p] = trak_y[p] = analogjoy_x[p] = analogjoy_y[p] = analogjoy_previous_x[p] = analogjoy_previous_y[p] = 0;
}
