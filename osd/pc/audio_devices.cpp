// The audio library's devices: silence and the timed null device (both take
// mixed sound as fast as the clock says a card would and drop it), the WAV
// writer (exactly the stream's samples as they are published, into the file
// KIZO_WAV names, its play positions on the clock) and Allegro's digital
// audio stream, which takes sound when the card has room and wants unsigned
// samples.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>

#include "base/errorlog.h"
#include "base/fileio.h"
#include "osd/pc/audio_seal.h"

namespace {

constexpr int CHUNK_FRAMES = 1024;

// ---- clock-paced sinks ------------------------------------------------------------

struct PacedSink {
    TICKER start;
    int64_t taken;
    int rate;
    int channels;
    std::vector<int16_t> chunk;
};
PacedSink sink;

TICKER clock_rate() { return seal_clock_rate > 0 ? seal_clock_rate : ticks_per_sec; }

int paced_open(const seal_audio_info *info)
{
    sink = PacedSink{};
    sink.start = seal_clock();
    sink.rate = info->rate;
    sink.channels = (info->format & SEAL_FORMAT_STEREO) ? 2 : 1;
    sink.chunk.resize(size_t(CHUNK_FRAMES) * sink.channels);
    return 0;
}

// Frames a card would have played by now, less those already taken; after a
// stall of more than a second the card is taken to have dropped the rest.
int paced_service()
{
    const TICKER rate = clock_rate();
    if (rate <= 0)
        return 0;
    const int64_t due = int64_t((__int128(seal_clock() - sink.start) * sink.rate) / rate);
    int64_t todo = due - sink.taken;
    if (todo > sink.rate) {
        sink.taken = due - sink.rate;
        todo = sink.rate;
    }
    int done = 0;
    while (todo > 0) {
        const int n = int(todo < CHUNK_FRAMES ? todo : CHUNK_FRAMES);
        seal_mix(sink.chunk.data(), n);
        todo -= n;
        sink.taken += n;
        done += n;
    }
    return done;
}

int silence_open(seal_audio_info *info) { return paced_open(info); }
void paced_close() {}

// ---- the WAV writer -----------------------------------------------------------------

void put32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(v >> (8 * i));
}
void put16(uint8_t *p, uint32_t v) { p[0] = uint8_t(v), p[1] = uint8_t(v >> 8); }

void wav_header(uint8_t h[44], int rate, int channels, uint32_t data_bytes)
{
    std::memcpy(h, "RIFF", 4);
    put32(h + 4, 36 + data_bytes);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, uint32_t(channels));
    put32(h + 24, uint32_t(rate));
    put32(h + 28, uint32_t(rate * channels * 2));
    put16(h + 32, uint32_t(channels * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, data_bytes);
}

// The WAV writer. The file takes exactly the stream's samples: each service
// mixes what has been published into the stream's buffer since the last one
// (the sound output publishes one frame between two services, so nothing is
// overwritten before it is taken), and what is left is taken before a voice
// stops or the device closes. What the voices report as played follows the
// clock, as a card's play position would, so the sound output's wait paces a
// throttled run; a file has no rate of its own to measure, so the rate
// measurement's silent voice (one that plays once) advances by the opened
// rate at each whole second of the clock, and by no more than that from one
// look at its position to the next: the measured second counts exactly the
// opened rate, with nothing written, even when the program was held up
// during it. The samples go to the file unbuffered, so that what reached it
// is known: at the first write that fails (a full disk) the console says so
// and nothing more is written, and the close gives the header the whole
// sample frames that reached the file and cuts it after them.
struct WavWriter {
    std::FILE *file;
    std::string path;
    uint32_t bytes;     // the samples' bytes that reached the file
    bool failed;        // a write failed: nothing more is written
    int rate, channels;
    int epoch;          // the stream being taken
    int64_t taken;      // its samples mixed into the file
    std::vector<int16_t> chunk;
    bool once_seen;         // a voice playing once has been looked at
    TICKER once_started;    // when it started
    int64_t once_seconds;   // the whole seconds the last look at it gave
};
WavWriter wav;

void wav_fail(int error)
{
    if (wav.failed)
        return;
    wav.failed = true;
    std::printf("The WAV file %s could not be written: %s\n", wav.path.c_str(), std::strerror(error));
    std::fflush(stdout);
}

void wav_take_published()
{
    if (!wav.file)
        return;
    if (seal_stream_epoch() != wav.epoch) {
        wav.epoch = seal_stream_epoch();
        wav.taken = 0;
    }
    int64_t todo = seal_stream_published() - wav.taken;
    while (todo > 0) {
        const int n = int(todo < CHUNK_FRAMES ? todo : CHUNK_FRAMES);
        seal_mix(wav.chunk.data(), n);
        if (!wav.failed) {
            const size_t size = size_t(n) * wav.channels * sizeof(int16_t);
            const size_t reached = osd_write_fully(fileno(wav.file), wav.chunk.data(), size);
            wav.bytes += uint32_t(reached);
            if (reached != size)
                wav_fail(errno);
        }
        todo -= n;
        wav.taken += n;
    }
}

int wav_service()
{
    const int64_t before = wav.taken;
    wav_take_published();
    return int(wav.taken - before);
}

int64_t wav_played(TICKER started_at, bool looping)
{
    const TICKER rate = clock_rate();
    if (rate <= 0)
        return 0;
    const TICKER elapsed = seal_clock() - started_at;
    if (elapsed <= 0)
        return 0;
    if (looping)
        return int64_t((__int128(elapsed) * wav.rate) / rate);
    if (!wav.once_seen || wav.once_started != started_at) {
        wav.once_seen = true;
        wav.once_started = started_at;
        wav.once_seconds = 0;
    }
    wav.once_seconds = std::min<int64_t>(elapsed / rate, wav.once_seconds + 1);
    return wav.once_seconds * wav.rate;
}

int wav_open(seal_audio_info *info)
{
    const char *path = std::getenv("KIZO_WAV");
    if (!path || !path[0]) {
        errorlog_write("seal_open_audio: the WAV writer needs a file name in KIZO_WAV\n");
        seal_set_open_error("KIZO_WAV names no file to write");
        return 1;
    }
    info->format |= SEAL_FORMAT_16BITS;
    wav = WavWriter{};
    wav.rate = info->rate;
    wav.channels = (info->format & SEAL_FORMAT_STEREO) ? 2 : 1;
    wav.epoch = seal_stream_epoch();
    wav.chunk.resize(size_t(CHUNK_FRAMES) * wav.channels);
    wav.file = osd_fopen_output(path);
    if (!wav.file) {
        const std::string reason = std::string("cannot create ") + path + ": " + std::strerror(errno);
        errorlog_write("seal_open_audio: %s\n", reason.c_str());
        seal_set_open_error(reason.c_str());
        return 1;
    }
    wav.path = path;
    // A header that does not fit fails as any later write: the run goes on.
    uint8_t header[44];
    wav_header(header, wav.rate, wav.channels, 0);
    if (osd_write_fully(fileno(wav.file), header, sizeof header) != sizeof header)
        wav_fail(errno);
    return 0;
}

void wav_close()
{
    if (!wav.file)
        return;
    const int fd = fileno(wav.file);
    const uint32_t data = wav.bytes - wav.bytes % uint32_t(wav.channels * 2);
    uint8_t header[44];
    wav_header(header, wav.rate, wav.channels, data);
    struct stat st;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    // A stream (a FIFO, a terminal) keeps the header it began with, which
    // gives no length. A file ends after the whole sample frames it holds;
    // one that cannot hold its header holds nothing.
    if (osd_write_fully(fd, header, sizeof header, 0) == sizeof header) {
        if (regular && ftruncate(fd, off_t(sizeof header + data)) != 0)
            wav_fail(errno);
    } else if (errno != ESPIPE) {
        wav_fail(errno);
        if (regular && ftruncate(fd, 0) != 0)
            errorlog_write("seal_close_audio: %s could not be emptied: %s\n", wav.path.c_str(), std::strerror(errno));
    }
    if (std::fclose(wav.file) != 0)
        wav_fail(errno);
    wav.file = nullptr;
}

// ---- Allegro digital audio ------------------------------------------------------------

struct AllegroOut {
    AUDIOSTREAM *stream;
    int channels;
    bool sound_installed;
    std::vector<int16_t> chunk;
};
AllegroOut al;

void allegro_close()
{
    if (al.stream)
        stop_audio_stream(al.stream);
    if (al.sound_installed)
        remove_sound();
    al = AllegroOut{};
}

int allegro_open(seal_audio_info *info)
{
    al = AllegroOut{};
    if (!system_driver) {
        errorlog_write("seal_open_audio: Allegro is not started\n");
        return 1;
    }
    // Allegro's digital drivers decide the rate from the stream; the mixer
    // is asked for 16-bit output so the stream's samples need no scaling.
    set_volume_per_voice(0);
    if (install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) != 0) {
        errorlog_write("seal_open_audio: %s\n", allegro_error);
        return 1;
    }
    al.sound_installed = true;
    if (!digi_driver || digi_driver->id == DIGI_NONE) {
        errorlog_write("seal_open_audio: Allegro found no digital audio driver\n");
        allegro_close();
        return 1;
    }
    info->format |= SEAL_FORMAT_16BITS;
    al.channels = (info->format & SEAL_FORMAT_STEREO) ? 2 : 1;
    al.stream = play_audio_stream(CHUNK_FRAMES, 16, al.channels == 2, info->rate, 255, 128);
    if (!al.stream) {
        errorlog_write("seal_open_audio: Allegro cannot play a stream at %u Hz\n", unsigned(info->rate));
        allegro_close();
        return 1;
    }
    al.chunk.resize(size_t(CHUNK_FRAMES) * al.channels);
    errorlog_write("seal_open_audio: Allegro digital audio through %s\n", digi_driver->name);
    return 0;
}

// Fills every stream buffer the card has freed. Allegro's 16-bit stream
// samples are unsigned: the signed mix is flipped in its top bit.
int allegro_service()
{
    if (!al.stream)
        return 0;
    int done = 0;
    while (void *p = get_audio_stream_buffer(al.stream)) {
        seal_mix(al.chunk.data(), CHUNK_FRAMES);
        seal_to_unsigned16(al.chunk.data(), static_cast<uint16_t *>(p), int(al.chunk.size()));
        free_audio_stream_buffer(al.stream);
        done += CHUNK_FRAMES;
    }
    return done;
}

}  // namespace

void seal_to_unsigned16(const int16_t *in, uint16_t *out, int count)
{
    for (int i = 0; i < count; i++)
        out[i] = uint16_t(uint16_t(in[i]) ^ 0x8000u);
}

const SealDevice seal_silence_device = {"Silence", silence_open, paced_close, paced_service, nullptr, nullptr};
const SealDevice seal_allegro_device = {"Allegro digital audio", allegro_open, allegro_close, allegro_service,
                                        nullptr, nullptr};
const SealDevice seal_null_device = {"Timed null device", silence_open, paced_close, paced_service, nullptr, nullptr};
const SealDevice seal_wav_device = {"WAV writer", wav_open, wav_close, wav_service, wav_take_published, wav_played};
