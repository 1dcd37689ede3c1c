// kizo_pace: the platform's pacing measured without a game. A 60 Hz board's
// frames of a 1 kHz tone go through the sound output and the frame output
// on the chosen audio device (the timed null device by default) for a number
// of frames; the run's real time is printed against the frames' own time.
// Throttled, it passes within 3%; with KIZO_THROTTLE=0 it passes when it
// takes less than half that time. With the WAV writer (--device 3 and
// KIZO_WAV) the recording's length and pitch are printed too. --nodetect
// skips the start-up measurement of the device's rate.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/ticker.h"
#include "core/driver.h"
#include "core/input/input.h"
#include "frontend/config.h"
#include "frontend/config_file.h"
#include "osd/msdos/input.h"
#include "osd/msdos/msdos.h"
#include "osd/osdepend.h"
#include "osd/pc/audio_seal.h"
#include "osd/pc/input_device.h"
#include "support/tone.h"

// The program has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

int main(int argc, char **argv)
{
    int frames = 600, device = SEAL_DEVICE_NULL, detect = 1;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--device") == 0 && i + 1 < argc)
            device = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--nodetect") == 0)
            detect = 0;
        else
            frames = 0;
    }
    if (frames <= 0 || device <= 0 || device >= SEAL_DEVICE_COUNT) {
        std::fprintf(stderr, "usage: kizo_pace [--frames N] [--device 1..%d] [--nodetect]\n", SEAL_DEVICE_COUNT - 1);
        return 2;
    }

    init_ticker();
    // Allegro's full system (and its sound drivers) only where a display is.
    const char *display = std::getenv("DISPLAY");
    config_system_start(display && display[0] ? 1 : 0);
    static BoardSpec board{};
    board.frames_per_second = 60.0f;
    Machine->drv = &board;
    Machine->sample_rate = 44100;
    cfg_soundcard = device;
    cfg_stereo = 0;
    cfg_volume = 0;
    cfg_sampleratedetect = detect;
    input_device = &scripted_input_device;
    if (msdos_init_seal() != 0 || osd_init() != 0 || code_init() != 0) {
        std::fprintf(stderr, "kizo_pace: the platform did not start\n");
        return 1;
    }
    osd_create_display(320, 224, 16, 60, 0, 0);
    osd_bitmap *bitmap = osd_alloc_bitmap(320, 224, 16);
    Machine->scrbitmap = bitmap;
    timing_reset = 1;
    const int rate = Machine->sample_rate;
    const int throttled = throttle_enabled;

    int n = osd_start_audio_stream(0);
    std::vector<int16_t> frame(4096);
    long position = 0;
    const TICKER start = ticker();
    for (int f = 0; f < frames; f++) {
        tone_fill(frame.data(), n, 1000.0, rate, &position);
        n = osd_update_audio_stream(frame.data());
        osd_frame_output(bitmap, nullptr, 0);
    }
    const double seconds = double(ticker() - start) / double(ticks_per_sec);
    osd_stop_audio_stream();
    osd_exit();
    code_close();
    Machine->scrbitmap = nullptr;
    osd_free_bitmap(bitmap);

    const double due = frames / 60.0;
    const double off = 100.0 * (seconds - due) / due;
    std::printf("%d frames at 60 fps, %s, on device %d at %d Hz: %.3f s (the frames' own time %.3f s, %+.2f%%)\n",
                frames, throttled ? "throttled" : "not throttled", device, rate, seconds, due, off);
    if (device == SEAL_DEVICE_WAV) {
        if (const char *path = std::getenv("KIZO_WAV")) {
            const ToneReading tone = tone_read_wav(path, size_t(rate) / 10);
            std::printf("%s: %.3f s at %d Hz, tone %.2f Hz, periods within %.3f samples\n", path,
                        double(tone.samples) / tone.rate, tone.rate, tone.hz, tone.period_spread);
        }
    }
    const bool pass = throttled ? std::fabs(off) <= 3.0 : seconds < due / 2;
    std::printf("%s\n", pass ? "pass" : "FAIL");
    return pass ? 0 : 1;
}
