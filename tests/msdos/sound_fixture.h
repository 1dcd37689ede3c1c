// A board of a chosen frame rate and sound capability with the sound output
// opened on the timed null device, whose clock the test holds: it moves on
// by `step` at every read, as real time moves while the program runs.
#pragma once
#include <gtest/gtest.h>

#include "core/driver.h"
#include "frontend/config.h"
#include "osd/msdos/msdos.h"
#include "osd/msdos/sound.h"
#include "osd/osdepend.h"
#include "osd/pc/display_ports.h"
#include "osd/pc/audio_seal.h"

class SoundOutputTest : public ::testing::Test {
protected:
    static constexpr TICKER CLOCK_RATE = 1'000'000;
    static inline TICKER now = 0;
    static inline TICKER step = 20;
    static TICKER stepping_clock() { return now += step; }

    void SetUp() override
    {
        init_ticker_with(0);
        board_ = BoardSpec{};
        board_.frames_per_second = 60.0f;
        Machine->drv = &board_;
        Machine->sample_rate = 44100;
        cfg_soundcard = SEAL_DEVICE_NULL;
        cfg_stereo = 1;
        cfg_volume = 0;
        cfg_sampleratedetect = 0;
        throttle_enabled = 1;
        sound_output = SoundOutput{};
        now = 0;
        step = 20;
        seal_clock = stepping_clock;
        seal_clock_rate = CLOCK_RATE;
        seal_initialize();
    }
    void TearDown() override
    {
        osd_stop_audio_stream();
        msdos_shutdown_sound();
        seal_clock = ticker;
        seal_clock_rate = 0;
        sound_ticker = ticker;
        Machine->drv = nullptr;
        Machine->sample_rate = 0;
    }
    // Opens the device and starts the stream: the first frame's count.
    int start(float fps, int rate, bool stereo_board)
    {
        board_.frames_per_second = fps;
        board_.sound_attributes = stereo_board ? SOUND_SUPPORTS_STEREO : 0;
        Machine->sample_rate = rate;
        EXPECT_EQ(msdos_init_sound(), 0);
        return osd_start_audio_stream(stereo_board);
    }
    // What the device holds of a voice's ring: only what was published.
    const int16_t *ring(int voice) const
    {
        return reinterpret_cast<const int16_t *>(sound_output.stream_wave[voice]->device_data);
    }

    BoardSpec board_{};
};
