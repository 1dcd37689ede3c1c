// chipplay row of the speech-sample player: port 0 takes the phoneme byte.
// It has no chip of the sound interface: the player starts on a mixer
// channel of its own at the first byte and plays the phoneme samples of the
// sample set "votrax" found along the sample path (".;SAMPLES").
#include <string>

#include "base/options.h"
#include "chipplay/chipplay.h"
#include "sound/mixer.h"
#include "sound/speech.h"

namespace {

bool started;
int saved_use_samples;

const char *build(const ChipplaySetup &setup, BoardSound &entry)
{
    if (!setup.rom.empty())
        return "the speech player takes no --rom: its samples are the sample set \"votrax\"";
    saved_use_samples = run_options.use_samples;
    run_options.use_samples = 1;
    entry = BoardSound{SOUND_NONE, nullptr};
    started = false;
    return nullptr;
}

void release()
{
    speech_samples_stop();
    started = false;
    run_options.use_samples = saved_use_samples;
}

void phoneme_w(offs_t, data8_t data)
{
    if (!started) {
        speech_samples_start(mixer_allocate_channel(100));
        started = true;
    }
    speech_phoneme_w(data);
}

// Every phoneme in turn, at each intonation.
const std::string bench_text = [] {
    std::string s;
    for (int i = 0; i < 600; i++)
        s += "w 0 " + std::to_string((i * 37) & 0xff) + "\nt 100\n";
    return s;
}();

const ChipplayChip row = {
    "speech", 0, false, build, release, {phoneme_w}, bench_text.c_str(),
};

}  // namespace

CHIPPLAY_REGISTER(row)
