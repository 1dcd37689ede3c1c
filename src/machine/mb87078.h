// The MB87078 electronic volume control: four channels per unit attenuated
// in 0.5 dB steps by serial data and control bytes; the board hears of each
// channel's new gain in percent. Up to four units.
#pragma once
#include <cstdint>

inline constexpr int MAX_MB87078 = 4;

struct Mb87078Interface {
    void (*gain_changed_cb)(int channel, int percent);
};

struct Mb87078State {
    const Mb87078Interface *intf;
    int32_t gain[4];        // index 0-65 into the gain tables
    int32_t channel_latch;  // the channel data bytes go to
    uint8_t latch[2][4];    // [0] attenuation (6 bits), [1] control (5 bits)
    uint8_t reset_comp;     // reset input level; 0 holds the chip in reset
};

extern Mb87078State mb87078[MAX_MB87078];

void mb87078_start(int which, const Mb87078Interface *intf);
void mb87078_reset_comp_w(int which, int level);
// dsel non-zero: a control byte, else an attenuation byte.
void mb87078_data_w(int which, int data, int dsel);
float mb87078_gain_decibel_r(int which, int channel);
int32_t mb87078_gain_percent_r(int which, int channel);
