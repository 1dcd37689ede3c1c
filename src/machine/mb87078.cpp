// The MB87078. Gain index 0 is 0 dB, each step 0.5 dB down to index 64
// (-32 dB); index 65 is the channel switched off.
#include "machine/mb87078.h"

#include <array>
#include <cmath>

Mb87078State mb87078[MAX_MB87078];

namespace {

constexpr int GAIN_OFF = 65;
constexpr int CTL_ENABLE = 0x04;
constexpr int CTL_0DB = 0x08;
constexpr int CTL_32DB = 0x10;

// 100 x 10^(-index / 40), truncated: 0.5 dB per step.
const std::array<int32_t, 66> percent_table = [] {
    std::array<int32_t, 66> t{};
    // Index 64 still lets about 2 percent through, so only the switched-off entry is 0.
    for (int i = 0; i < 65; i++)
        t[size_t(i)] = int32_t(100.0 * std::pow(10.0, -i / 40.0));
    t[GAIN_OFF] = 0;
    return t;
}();

constexpr float decibels(int index) { return index == GAIN_OFF ? -256.0f : -0.5f * float(index); }

bool valid(int which) { return which >= 0 && which < MAX_MB87078; }

// The enable bit outranks both overrides, and the 32 dB override outranks the 0 dB one. Otherwise
// the attenuation latch counts inverted: 0x3d gives index 2, which is -1 dB or 89 percent.
int gain_index(const Mb87078State &u, int ch)
{
    const int ctl = u.latch[1][ch];
    if (!(ctl & CTL_ENABLE))
        return GAIN_OFF;
    if (ctl & CTL_32DB)
        return 64;
    if (ctl & CTL_0DB)
        return 0;
    return u.latch[0][ch] ^ 0x3f;
}

void recompute(Mb87078State &u)
{
    for (int ch = 0; ch < 4; ch++) {
        const int index = gain_index(u, ch);
        if (index == u.gain[ch])
            continue;
        // Stored before the callback runs, so a callback that reads the gain back gets the new
        // one.
        u.gain[ch] = index;
        if (u.intf && u.intf->gain_changed_cb)
            u.intf->gain_changed_cb(ch, percent_table[size_t(index)]);
    }
}

}  // namespace

void mb87078_start(int which, const Mb87078Interface *intf)
{
    if (!valid(which))
        return;
    mb87078[which].intf = intf;
    // Level 0 loads the default latches, then level 1 releases the chip so that data writes are
    // accepted. A channel already at index 0 gets no callback from this.
    mb87078_reset_comp_w(which, 0);
    mb87078_reset_comp_w(which, 1);
}

void mb87078_reset_comp_w(int which, int level)
{
    if (!valid(which))
        return;
    Mb87078State &u = mb87078[which];
    u.reset_comp = uint8_t(level);
    if (level == 0)
        for (int ch = 0; ch < 4; ch++) {
            u.latch[0][ch] = 0x3f;
            // Enabled with neither override bit set, so the 0x3f above gives index 0.
            u.latch[1][ch] = uint8_t(CTL_ENABLE + ch);
        }
    recompute(u);
}

void mb87078_data_w(int which, int data, int dsel)
{
    if (!valid(which))
        return;
    Mb87078State &u = mb87078[which];
    if (u.reset_comp == 0)
        return;
    if (dsel) {
        // The low two bits pick the channel for this byte and for later attenuation bytes: 0x06
        // enables channel 2.
        u.channel_latch = data & 3;
        u.latch[1][u.channel_latch] = uint8_t(data & 0x1f);
    } else {
        u.latch[0][u.channel_latch] = uint8_t(data & 0x3f);
    }
    recompute(u);
}

float mb87078_gain_decibel_r(int which, int channel)
{
    // The channel number wraps to 0-3.
    return valid(which) ? decibels(mb87078[which].gain[channel & 3]) : 0.0f;
}

int32_t mb87078_gain_percent_r(int which, int channel)
{
    return valid(which) ? percent_table[size_t(mb87078[which].gain[channel & 3])] : 0;
}
