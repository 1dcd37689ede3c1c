// A bare OPN core for tests and tools: the FM part of a YM2610 (channel
// indexes 1, 2, 4, 5) behind the chip's four ports, without SSG or ADPCM,
// with the timer and irq requests recorded.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "sound/fm_opn.h"

// Drives an OpnCore directly: register writes pass through an address latch for each port pair,
// samples are computed only when a test asks for them, and the core's timer and irq callbacks are
// appended to vectors for comparison. The constructor sets clocks and handlers before the clock
// tables and the reset. The handlers find their object through one static pointer, so the chip
// constructed last receives the recorded calls.
struct OpnTimerCall {
    int chip, timer, count;
    double seconds_per_count;
    bool operator==(const OpnTimerCall &) const = default;
};

class OpnTestChip {
public:
    explicit OpnTestChip(int clock = 8000000, int rate = 44100, int interval_timers = 1)
        : core_(std::make_unique<OpnCore>()), channels_(std::make_unique<OpnChannel[]>(6))
    {
        current = this;
        fm_build_tables();
        OpnCore &c = *core_;
        c.type = OPN_TYPE_YM2610;
        c.channels = channels_.get();
        c.state.clock = clock;
        c.state.rate = rate;
        c.state.interval_timers = uint8_t(interval_timers);
        // A lambda without captures can become a plain function pointer but cannot hold this,
        // hence the static pointer.
        c.state.timer_handler = [](int chip, int timer, int count, double s) {
            current->timer_calls.push_back({chip, timer, count, s});
        };
        c.state.irq_handler = [](int chip, int state) { current->irq_calls.push_back(chip * 10 + state); };
        opn_set_clock_tables(&c);
        opn_reset_core(&c);
        // Drops whatever setup recorded, so a test sees only calls made after construction.
        timer_calls.clear();
        irq_calls.clear();
    }

    // Ports: 0 address A, 1 data A, 2 address B, 3 data B.
    void write(int port, int v)
    {
        switch (port & 3) {
        case 0: address_ = v; break;
        case 1:
            // Addresses below 0x20 match neither branch, so their data is ignored.
            if ((address_ & 0xF0) == 0x20)
                fm_write_mode_reg(core_.get(), address_, v);
            else if (address_ >= 0x30)
                fm_write_channel_reg(core_.get(), address_, v);
            break;
        case 2: address1_ = v; break;
        case 3:
            // Bit 8 marks the second bank: latched address 0xB4 becomes register 0x1B4.
            if (address1_ >= 0x30)
                fm_write_channel_reg(core_.get(), 0x100 | address1_, v);
            break;
        }
    }
    void reg(int r, int v)
    {
        write(r > 0xFF ? 2 : 0, r & 0xFF);
        write(r > 0xFF ? 3 : 1, v);
    }

    // n samples of left and right, mixed as the YM2610 mixes its FM.
    void render(int16_t *left, int16_t *right, int n)
    {
        static constexpr int computed[4] = {1, 2, 4, 5};
        OpnCore &c = *core_;
        opn_refresh_flagged(&c, computed, 4);
        for (int i = 0; i < n; i++) {
            // Stepped once per sample, ahead of the four channels.
            opn_lfo_step(&c);
            int32_t l = 0, r = 0;
            for (int ch : computed) {
                opn_work.fm_mix[ch] = 0;
                opn_channel_sample(&c, ch);
                const int32_t f = opn_work.fm_mix[ch] >> 1;
                // Pan entries act as bit masks: 0 mutes the side, all ones passes the sample
                // unchanged.
                l += f & c.pan[ch][0];
                r += f & c.pan[ch][1];
            }
            // Clamped after summing, so 40000 gives 32767 instead of wrapping to -25536.
            left[i] = int16_t(l < -32768 ? -32768 : l > 32767 ? 32767 : l);
            right[i] = int16_t(r < -32768 ? -32768 : r > 32767 ? 32767 : r);
        }
    }
    // Returns the left side only; the core still advances by n samples.
    std::vector<int16_t> render(int n)
    {
        std::vector<int16_t> l(n), r(n);
        render(l.data(), r.data(), n);
        return l;
    }

    OpnCore &core() { return *core_; }
    OpnChannel &channel(int i) { return channels_[i]; }

    std::vector<OpnTimerCall> timer_calls;
    std::vector<int> irq_calls;  // chip * 10 + state

private:
    static inline OpnTestChip *current;
    std::unique_ptr<OpnCore> core_;
    std::unique_ptr<OpnChannel[]> channels_;
    int address_ = 0, address1_ = 0;
};
