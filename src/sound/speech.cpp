// The speech-sample player: each phoneme byte starts that phoneme's recorded
// sample, the intonation raising its rate and volume.
#include "sound/speech.h"

#include "core/common.h"
#include "base/errorlog.h"
#include "sound/mixer.h"

// clang-format off
const char *const speech_phoneme_names[SPEECH_PHONEMES + 1] = {
    "EH3", "EH2", "EH1", "PA0", "DT",  "A1",  "A2",  "ZH",   // 0x00
    "AH2", "I3",  "I2",  "I1",  "M",   "N",   "B",   "V",    // 0x08
    "CH",  "SH",  "Z",   "AW1", "NG",  "AH1", "OO1", "OO",   // 0x10
    "L",   "K",   "J",   "H",   "G",   "F",   "D",   "S",    // 0x18
    "A",   "AY",  "Y1",  "UH3", "AH",  "P",   "O",   "I",    // 0x20
    "U",   "Y",   "T",   "R",   "E",   "W",   "AE",  "AE1",  // 0x28
    "AW2", "UH2", "UH1", "UH",  "O2",  "O1",  "IU",  "U1",   // 0x30
    "THV", "TH",  "ER",  "EH",  "E1",  "AW",  "PA1", "STOP", // 0x38
    nullptr,
};
// clang-format on

namespace {

constexpr int PHONEME_STOP = 63;

struct SpeechPlayer {
    WaveSampleList *samples;  // null when none could be loaded
    int channel;
    int base_frequency;
    int base_volume;
};

SpeechPlayer speech;

}  // namespace

void speech_samples_start(int channel)
{
    // The loader takes a mutable list; it only reads it.
    speech.samples = readsamples(const_cast<const char **>(speech_phoneme_names), "votrax");
    speech.channel = channel;
    speech.base_frequency = SPEECH_BASE_FREQUENCY;
    speech.base_volume = SPEECH_BASE_VOLUME;
}

void speech_samples_stop()
{
    freesamples(speech.samples);
    speech.samples = nullptr;
}

void speech_phoneme_w(int data)
{
    const int phoneme = data & 0x3f;
    const int intonation = (data & 0xff) >> 6;
    errorlog_write("Speech : %s at intonation %d\n", speech_phoneme_names[phoneme], intonation);
    if (phoneme == PHONEME_STOP)
        mixer_stop_sample(speech.channel);
    if (!speech.samples || phoneme >= speech.samples->total)
        return;
    const WaveSample *s = speech.samples->sample[size_t(phoneme)].get();
    if (!s)
        return;
    mixer_set_volume(speech.channel, speech_volume(intonation));
    const int frequency = speech_frequency(intonation);
    // A 16-bit recording is played as 16-bit samples, not as its bytes.
    if (s->resolution == 16)
        mixer_play_sample_16(speech.channel, reinterpret_cast<const int16_t *>(s->data.data()), s->length,
                             frequency, 0);
    else
        mixer_play_sample(speech.channel, s->data.data(), s->length, frequency, 0);
}

int speech_volume(int intonation) { return intonation * 800 / 255 + speech.base_volume; }
int speech_frequency(int intonation) { return intonation * 256 + speech.base_frequency; }

int speech_playing_r() { return mixer_is_sample_playing(speech.channel); }
