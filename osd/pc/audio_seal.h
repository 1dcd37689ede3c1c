// The audio library under the sound output: numbered devices, voices that
// play 8- or 16-bit sample buffers (looping or once) through a software mixer
// into the open device, a master volume, and each voice's play position.
// Devices: 0 silence, 1 Allegro digital audio, 2 the timed null device,
// 3 the WAV writer (its file named by KIZO_WAV), which writes exactly what is
// published into the stream's looping buffer while its play positions follow
// the clock as a card's would.
#pragma once
#include <cstdint>

#include "base/ticker.h"

// Open parameters; the open may change format and rate to what the device does.
struct seal_audio_info {
    uint32_t device;
    uint16_t format;   // SEAL_FORMAT_*
    uint16_t rate;
};
inline constexpr uint16_t SEAL_FORMAT_16BITS = 0x0001;
inline constexpr uint16_t SEAL_FORMAT_STEREO = 0x0100;
inline constexpr uint16_t SEAL_FORMAT_DEFAULT = 0x4000;  // always set by the caller

struct seal_device_caps {
    char product_name[30];
};

// One sample buffer. Lengths and loop points in bytes. The program writes
// into `data`; the voices play the library's own copy, which takes what
// seal_write_sample publishes, as a card with sample memory of its own does.
struct seal_wave {
    uint8_t *data;     // filled by seal_create_sample
    uint32_t length;
    uint32_t loop_start;
    uint32_t loop_end;
    uint16_t rate;
    uint16_t format;   // SEAL_WAVE_*
    uint8_t *device_data = nullptr;  // the library's copy
};
inline constexpr uint16_t SEAL_WAVE_16BITS = 0x01;
inline constexpr uint16_t SEAL_WAVE_LOOP = 0x10;

using seal_voice = int;  // handle: 1-based slot number, 0 for none

inline constexpr int SEAL_MIXER_MASTER_VOLUME = 1;
inline constexpr int SEAL_MAX_VOICES = 8;
inline constexpr int SEAL_DEVICE_COUNT = 4;

enum : uint32_t { SEAL_DEVICE_SILENCE = 0, SEAL_DEVICE_ALLEGRO = 1, SEAL_DEVICE_NULL = 2, SEAL_DEVICE_WAV = 3 };

// Each returns 0 on success, nonzero on failure.
int seal_initialize();
int seal_get_device_count();
int seal_get_device_caps(int device, seal_device_caps *caps);
int seal_open_audio(seal_audio_info *info);
// Why the last seal_open_audio failed, in words for the user; "" after a
// success. A device's open that fails says why through seal_set_open_error.
const char *seal_open_error();
void seal_set_open_error(const char *reason);
int seal_close_audio();
int seal_open_voices(int count);
int seal_close_voices();
// Mixes what the device can take now and hands it over; play positions advance.
int seal_update(int samples);
int seal_set_mixer_value(int control, int value);
int seal_create_voice(seal_voice *voice);
int seal_destroy_voice(seal_voice voice);
int seal_create_sample(seal_wave *wave);
int seal_destroy_sample(seal_wave *wave);
// Publishes bytes written into a buffer: they reach the copy the voices play.
int seal_write_sample(seal_wave *wave, uint32_t offset, uint32_t count);
int seal_prime_voice(seal_voice voice, seal_wave *wave);
int seal_start_voice(seal_voice voice);
int seal_stop_voice(seal_voice voice);
int seal_set_voice_frequency(seal_voice voice, int rate);
int seal_set_voice_volume(seal_voice voice, int volume);    // 0..64
int seal_set_voice_panning(seal_voice voice, int panning);  // 0 left .. 255 right
int seal_get_voice_position(seal_voice voice, int *position);  // in samples

// ---- what the devices and tests see -----------------------------------------------

// The clock the clock-paced devices follow; ticker unless a test steps it.
extern TICKER (*seal_clock)();
extern TICKER seal_clock_rate;   // its ticks per second; ticks_per_sec when 0

// The mixer, as a device pulls from it: fills `frames` output frames
// (interleaved left, right when the device is stereo).
void seal_mix(int16_t *out, int frames);

// A device: how it opens and how it takes mixed sound. `service` pulls what
// the device can take now through seal_mix and answers the frames taken.
// `drain`, when the device has one, takes what it still holds back before a
// voice stops, a stream's buffer is primed or the device closes. `played`,
// when the device has one, answers the output frames a voice started at that
// clock time has played (looping or once), in place of the frames mixed.
struct SealDevice {
    const char *name;
    int (*open)(seal_audio_info *info);
    void (*close)();
    int (*service)();
    void (*drain)();
    int64_t (*played)(TICKER started_at, bool looping);
};
extern const SealDevice seal_silence_device;
extern const SealDevice seal_allegro_device;
extern const SealDevice seal_null_device;
extern const SealDevice seal_wav_device;

// Allegro's 16-bit stream samples are unsigned: the signed value with its
// top bit flipped.
void seal_to_unsigned16(const int16_t *in, uint16_t *out, int count);

// The stream: the first created voice that plays a looping buffer. The
// samples published into its buffer since it was primed, and a number that
// changes each time a looping buffer is primed.
int64_t seal_stream_published();
int seal_stream_epoch();

// Frames the open device has taken since it opened.
int64_t seal_frames_played();
// The opened format and rate, for devices.
int seal_output_channels();
int seal_output_rate();
