// A machine without processors for the sound tests: a board record with the
// sound entries a test gives, the timer system, and emulated time moved on
// by timers fired through the scheduler.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "base/options.h"
#include "core/driver.h"
#include "core/scheduling/cpuintrf.h"
#include "core/scheduling/timer.h"
#include "osd/headless/null_platform.h"
#include "sound/mixer.h"
#include "sound/sndintrf.h"
#include "sound/streams.h"
#include "support/capture.h"

class SoundMachine {
public:
    explicit SoundMachine(int sample_rate = 48000, int frame_samples = 0, bool stereo = false)
    {
        null_platform_reset();
        null_platform.audio_frame_samples = frame_samples;
        board.frames_per_second = 60.0f;
        board.cpu_slices_per_frame = 1;
        board.sound_attributes = stereo ? SOUND_SUPPORTS_STEREO : 0;
        game.name = "sound";
        game.drv = &board;
        Machine->drv = &board;
        Machine->gamedrv = &game;
        Machine->sample_rate = sample_rate;
        run_options.use_filter = 0;
        totalcpu = 0;
        timer_init();
    }

    ~SoundMachine()
    {
        if (started_)
            sound_stop();
        sound_table = sound_interface;
        run_options.use_filter = 0;
        Machine->drv = nullptr;
        Machine->gamedrv = nullptr;
        Machine->sample_rate = 0;
        Machine->samples = nullptr;
        null_platform_reset();
    }

    SoundMachine(const SoundMachine &) = delete;
    SoundMachine &operator=(const SoundMachine &) = delete;

    void add_sound(int type, const void *record)
    {
        ASSERT_LT(sounds_, MAX_SOUND);
        board.sound[sounds_++] = BoardSound{type, record};
    }

    int start()
    {
        started_ = true;
        return sound_start();
    }

    // Fires every timer due now (zero-delay timers among them).
    static void fire_due()
    {
        int cpu, cycles;
        scheduler_pick_slice(&cpu, &cycles);
    }

    // Moves emulated time on by the given seconds.
    static void advance(double seconds)
    {
        static bool reached;
        reached = false;
        timer_set(seconds, 0, [](int) { reached = true; });
        for (int guard = 0; !reached && guard < 1000; guard++)
            fire_due();
        ASSERT_TRUE(reached);
    }

    static double frame_time() { return 1.0 / 60.0; }

    // The last frame the platform received: mono samples, or one side of a
    // stereo frame (0 left, 1 right).
    static std::vector<int> last_frame(int samples, int side = -1)
    {
        std::vector<int> out;
        for (int i = 0; i < samples; i++)
            out.push_back(side < 0 ? null_platform.audio_last[i] : null_platform.audio_last[2 * i + side]);
        return out;
    }

    BoardSpec board{};
    GameDriver game{};
    ErrorLogCapture log;

private:
    int sounds_ = 0;
    bool started_ = false;
};
