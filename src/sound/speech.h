// The speech-sample player: instead of synthesising the phonemes of an SC-01
// type speech chip, it plays one recorded sample per phoneme from the sample
// set "votrax" on one mixer channel.
#pragma once

inline constexpr int SPEECH_PHONEMES = 64;
inline constexpr int SPEECH_BASE_FREQUENCY = 8000;  // Hz at intonation 0
inline constexpr int SPEECH_BASE_VOLUME = 230;

// The phoneme names by code 0-63, then a null pointer: also the sample names
// of the set.
extern const char *const speech_phoneme_names[SPEECH_PHONEMES + 1];

void speech_samples_start(int channel);
void speech_samples_stop();
// A phoneme code in bits 0-5, the intonation in bits 6-7.
void speech_phoneme_w(int data);
int speech_playing_r();  // the busy state: 1 while a phoneme plays

// The volume and the playback rate of a phoneme at an intonation 0-3. The
// volume lies above the mixer's 0-100 range, which takes it as 100.
int speech_volume(int intonation);
int speech_frequency(int intonation);
