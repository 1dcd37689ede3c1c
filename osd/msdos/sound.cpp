// Sound output: the device choice and opening, the measurement of the rate
// the device really plays at, the samples asked of the mixer per frame, the
// ring of three frames the voices loop over, the master volume and the OPL
// FM ports silenced at exit.
#include "osd/msdos/sound.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "base/errorlog.h"
#include "base/termination.h"
#include "core/driver.h"
#include "frontend/config.h"
#include "osd/msdos/msdos.h"
#include "osd/osdepend.h"
#include "osd/pc/audio_seal.h"
#include "osd/pc/display_ports.h"

SoundOutput sound_output;
int opl_chips_used;

namespace {

SoundOutput &so = sound_output;

float board_fps()
{
    const BoardSpec *drv = Machine->drv;
    return drv && drv->frames_per_second > 0 ? drv->frames_per_second : 60.0f;
}

int board_stereo() { return Machine->drv && (Machine->drv->sound_attributes & SOUND_SUPPORTS_STEREO) ? 1 : 0; }

int update_count() { return int(double(Machine->sample_rate) / double(board_fps())); }

// The whole part of k x rate / fps, exactly: the frame rate is a float, so
// it is M x 2^E with a whole M, and the quotient is one of whole numbers.
// (A carried fraction in floating point falls a sample short, for a frame,
// wherever k x rate / fps is whole.)
int64_t samples_through_frame(int64_t k)
{
    int e;
    const double m = std::frexp(double(board_fps()), &e);  // fps = m x 2^e, 0.5 <= m < 1
    const __int128 mantissa = __int128(std::ldexp(m, 53));
    e -= 53;
    __int128 num = __int128(k) * Machine->sample_rate, den = mantissa;
    if (e < 0)
        num <<= -e;
    else
        den <<= e;
    return int64_t(num / den);
}

// The next byte of the console. The wait looks at the pending request to end
// the program every tenth of a second (a signal's handler lets the read go
// on), so that a signal ends the menu at once. -1 when the input ends or a
// signal asked the program to end.
int console_byte()
{
    while (!termination_pending()) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&in, 1, 100);
        if (ready < 0 && errno != EINTR)
            return -1;
        if (ready <= 0)
            continue;
        unsigned char c;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n == 1)
            return c;
        if (n == 0 || (errno != EINTR && errno != EAGAIN))
            return -1;
    }
    return -1;
}

// A number as the console's "%d" reads it: blanks skipped, a sign, digits;
// -1 when there is none.
int console_number()
{
    int c;
    while ((c = console_byte()) == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
    }
    const bool negative = c == '-';
    if (c == '-' || c == '+')
        c = console_byte();
    if (c < '0' || c > '9')
        return -1;
    long value = 0;
    for (; c >= '0' && c <= '9'; c = console_byte())
        if (value < 100000000)
            value = value * 10 + (c - '0');
    return int(negative ? -value : value);
}

// One key without echo from a terminal, or the next character of a pipe or
// file; a number typed with Enter. -1 when the input ends or a signal asked
// the program to end.
int console_menu_read(int number)
{
    std::fflush(stdout);
    if (number)
        return console_number();
    termios saved;
    const bool tty = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    }
    const int c = console_byte();
    if (tty)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    return c < 0 ? -1 : c - '0';
}

// The device menu: the answer, or 0 (no sound) when the console has none.
int ask_sound_device()
{
    std::printf("\nSelect the audio device:\n");
    const int count = seal_get_device_count();
    for (int i = 0; i < count; i++) {
        seal_device_caps caps;
        if (seal_get_device_caps(i, &caps) != 0)
            continue;
        char name[20];
        std::memcpy(name, caps.product_name, sizeof name);
        if (std::memcmp(name, "Sound Blaster AWE32", 20) == 0)
            continue;
        std::printf("  %2d. %s\n", i, caps.product_name);
    }
    std::printf("\n");
    const int answer = sound_menu_read(count > 9);
    // A signal that asked the program to end while the menu waited: the
    // start ends before anything is loaded (the ROM loader sees the request).
    if (termination_pending())
        return 0;
    if (answer < 0) {
        errorlog_write("msdos_init_sound: no answer on the console, playing without sound\n");
        return 0;
    }
    return answer;
}

// The real rate of the device over one second, after a tenth of a second to
// settle, read from a silent voice's play position.
int measure_sample_rate()
{
    const int rate = Machine->sample_rate;
    const int per_update = update_count();
    seal_voice voice;
    if (seal_create_voice(&voice) != 0)
        return 1;
    seal_wave *wave = static_cast<seal_wave *>(std::calloc(1, sizeof(seal_wave)));
    if (!wave) {
        seal_destroy_voice(voice);
        return 1;
    }
    *wave = seal_wave{.data = nullptr, .length = uint32_t(3 * rate), .loop_start = 0,
                      .loop_end = uint32_t(3 * rate), .rate = uint16_t(rate), .format = 0};
    if (seal_create_sample(wave) != 0) {
        std::free(wave);
        seal_destroy_voice(voice);
        return 1;
    }
    std::memset(wave->data, 0, wave->length);
    seal_write_sample(wave, 0, wave->length);
    seal_prime_voice(voice, wave);
    seal_set_voice_frequency(voice, rate);
    seal_set_voice_volume(voice, 0);
    seal_start_voice(voice);

    TICKER t0 = sound_ticker();
    do
        seal_update(per_update);
    while (sound_ticker() - t0 < ticks_per_sec / 10);
    t0 = sound_ticker();
    int p0 = 0, p1 = 0;
    seal_get_voice_position(voice, &p0);
    do
        seal_update(per_update);
    while (sound_ticker() - t0 < ticks_per_sec);
    seal_get_voice_position(voice, &p1);

    so.voice_rate = rate;
    const int measured = p1 - p0;
    // A device that stalled or raced during the second would set a rate far
    // from any card's: such a count is not taken.
    if (measured >= rate - rate / 10 && measured <= rate + rate / 10) {
        Machine->sample_rate = measured;
        errorlog_write("actual sample rate: %d\n", measured);
    } else {
        errorlog_write("actual sample rate: %d is not within 10%% of %d, keeping %d\n", measured, rate, rate);
    }

    seal_stop_voice(voice);
    seal_destroy_sample(wave);
    std::free(wave);
    seal_destroy_voice(voice);
    return 0;
}

void publish(int voice, int start, int end)
{
    seal_wave *wave = so.stream_wave[voice];
    const int length = so.ring_length;
    if (start < end) {
        seal_write_sample(wave, uint32_t(2 * start), uint32_t(2 * (end - start)));
    } else {
        seal_write_sample(wave, uint32_t(2 * start), uint32_t(2 * (length - start)));
        seal_write_sample(wave, 0, uint32_t(2 * end));
    }
}

bool inside_span(int p, int start, int end)
{
    return start < end ? p >= start && p < end : p >= start || p < end;
}

// Waits while voice 0 plays inside the span about to be written. The wait
// ends after two frame periods whatever the device does, so a stalled device
// slows the emulation but never holds it. Only a position that has not moved
// since the wait began is a device standing still: one that moved came round
// into the span again while the program was held up (a loaded machine).
void wait_clear_of_play_position(int start, int end)
{
    const TICKER limit = TICKER(2.0 * double(ticks_per_sec) / double(board_fps()));
    const TICKER t0 = sound_ticker();
    int first = -1;
    for (;;) {
        int p = 0;
        if (seal_get_voice_position(so.stream_voice[0], &p) != 0 || !inside_span(p, start, end))
            return;
        if (first < 0)
            first = p;
        if (sound_ticker() - t0 > limit) {
            if (p == first && !so.stall_logged) {
                errorlog_write("copy_audio_stream: the device's play position stands still, writing without waiting\n");
                so.stall_logged = 1;
            }
            return;
        }
        seal_update(update_count());
    }
}

}  // namespace

int (*sound_menu_read)(int number) = console_menu_read;
TICKER (*sound_ticker)() = ticker;

int msdos_init_seal() { return seal_initialize() != 0 ? 1 : 0; }

int msdos_init_sound()
{
    if (cfg_soundcard == -1)
        cfg_soundcard = ask_sound_device();
    if (cfg_soundcard == 0) {
        Machine->sample_rate = 0;
        return 0;
    }

    seal_audio_info info{};
    info.device = uint32_t(cfg_soundcard);
    info.format = cfg_stereo && board_stereo() ? 0x4101 : 0x4001;
    info.rate = uint16_t(Machine->sample_rate);
    if (seal_open_audio(&info) != 0) {
        // The device the user chose, and why it did not open, before the
        // failure itself (an answer of the menu is any number at all).
        seal_device_caps caps{};
        if (seal_get_device_caps(cfg_soundcard, &caps) == 0)
            std::printf("The audio device %d (%s) could not be opened: %s\n", cfg_soundcard, caps.product_name,
                        seal_open_error());
        else
            std::printf("The audio device %d could not be opened: %s\n", cfg_soundcard, seal_open_error());
        std::printf("audio initialization failed\n");
        return 1;
    }
    seal_device_caps caps{};
    seal_get_device_caps(int(info.device), &caps);
    errorlog_write("Using %s at %d-bit %s %u Hz\n", caps.product_name, (info.format & 1) ? 16 : 8,
                   (info.format & 0x100) ? "stereo" : "mono", unsigned(info.rate));

    if (seal_open_voices(2) != 0) {
        std::printf("voices initialization failed\n");
        return 1;
    }
    so.stream_wave[0] = so.stream_wave[1] = nullptr;
    so.stream_playing = 0;
    so.stream_frame = nullptr;
    so.stream_frame_samples = 0;
    so.stream_stereo = 0;
    Machine->sample_rate = info.rate;
    errorlog_write("set sample rate: %d\n", Machine->sample_rate);

    if (cfg_sampleratedetect) {
        if (measure_sample_rate() != 0)
            return 1;
    } else {
        so.voice_rate = Machine->sample_rate;
    }
    opl_chips_used = 0;
    osd_set_mastervolume(cfg_volume);
    return 0;
}

void msdos_shutdown_sound()
{
    if (Machine->sample_rate == 0)
        return;
    for (int chip = 0; chip < opl_chips_used; chip++) {
        struct Range { int first, last, value; };
        static constexpr Range silence[] = {
            {0x40, 0x55, 63},   // total level: most attenuation
            {0x60, 0x95, 255},  // attack, decay, sustain, release: fastest
            {0xa0, 0xb0, 0},    // frequency low bits, key-on off
        };
        for (const Range &r : silence)
            for (int reg = r.first; reg <= r.last; reg++) {
                osd_opl_control(chip, reg);
                osd_opl_write(chip, r.value);
            }
    }
    seal_close_voices();
    seal_close_audio();
}

int osd_start_audio_stream(int stereo)
{
    stereo = stereo ? 1 : 0;
    so.samples_per_frame = double(Machine->sample_rate) / double(board_fps());
    so.frames_given = 1;
    so.samples_next_frame = int(samples_through_frame(1));
    so.samples_carry = so.samples_per_frame - so.samples_next_frame;
    so.ring_length = int(3 * so.samples_per_frame + 20);
    so.stream_stereo = stereo;
    if (Machine->sample_rate == 0)
        return 0;

    for (int i = 0; i <= stereo; i++) {
        if (seal_create_voice(&so.stream_voice[i]) != 0)
            return 0;
        seal_wave *wave = static_cast<seal_wave *>(std::calloc(1, sizeof(seal_wave)));
        if (!wave) {
            seal_destroy_voice(so.stream_voice[i]);
            return 0;
        }
        *wave = seal_wave{.data = nullptr, .length = uint32_t(2 * so.ring_length), .loop_start = 0,
                          .loop_end = uint32_t(2 * so.ring_length), .rate = uint16_t(so.voice_rate),
                          .format = SEAL_WAVE_16BITS | SEAL_WAVE_LOOP};
        if (seal_create_sample(wave) != 0) {
            std::free(wave);
            so.stream_wave[i] = nullptr;
            return 0;
        }
        so.stream_wave[i] = wave;
        std::memset(wave->data, 0, wave->length);
        seal_prime_voice(so.stream_voice[i], wave);
        seal_set_voice_frequency(so.stream_voice[i], so.voice_rate);
    }
    if (!stereo) {
        seal_set_voice_volume(so.stream_voice[0], 64);
        seal_set_voice_panning(so.stream_voice[0], 128);
        seal_start_voice(so.stream_voice[0]);
    } else {
        seal_set_voice_volume(so.stream_voice[0], 32);
        seal_set_voice_volume(so.stream_voice[1], 32);
        seal_set_voice_panning(so.stream_voice[0], 0);
        seal_set_voice_panning(so.stream_voice[1], 255);
        seal_start_voice(so.stream_voice[0]);
        seal_start_voice(so.stream_voice[1]);
    }
    so.stream_playing = 1;
    so.ring_write_pos = 0;
    return so.samples_next_frame;
}

int osd_update_audio_stream(int16_t *buffer)
{
    so.stream_frame = buffer;
    so.stream_frame_samples = so.samples_next_frame;
    const int64_t through = samples_through_frame(so.frames_given + 1);
    so.samples_next_frame = int(through - samples_through_frame(so.frames_given));
    so.frames_given++;
    so.samples_carry = double(so.frames_given) * so.samples_per_frame - double(through);
    return so.samples_next_frame;
}

void osd_stop_audio_stream()
{
    if (Machine->sample_rate == 0)
        return;
    for (int i = 0; i < 2; i++) {
        if (!so.stream_wave[i])
            continue;
        seal_stop_voice(so.stream_voice[i]);
        seal_destroy_sample(so.stream_wave[i]);
        std::free(so.stream_wave[i]);
        so.stream_wave[i] = nullptr;
        seal_destroy_voice(so.stream_voice[i]);
    }
    so.stream_playing = 0;
}

void copy_audio_stream()
{
    if (!so.stream_playing)
        return;
    const int length = so.ring_length, n = so.stream_frame_samples;
    const int start = so.ring_write_pos;
    int end = start + n;
    if (end > length)
        end -= length;
    // A frame of no samples writes nothing, so it has nothing to wait for.
    if (throttle_enabled && n > 0)
        wait_clear_of_play_position(start, end);

    int16_t *ring0 = reinterpret_cast<int16_t *>(so.stream_wave[0]->data);
    int16_t *ring1 = so.stream_stereo ? reinterpret_cast<int16_t *>(so.stream_wave[1]->data) : nullptr;
    const int16_t *in = so.stream_frame;
    for (int i = 0, d = start; i < n; i++, d++) {
        if (d >= length)
            d -= length;
        if (ring1) {
            ring0[d] = *in++;
            ring1[d] = *in++;
        } else {
            ring0[d] = *in++;
        }
    }
    if (n > 0) {
        publish(0, start, end);
        if (ring1)
            publish(1, start, end);
    }
    so.ring_write_pos = end == length ? 0 : end;
}

int msdos_update_audio()
{
    if (Machine->sample_rate == 0 || !so.stream_frame)
        return 0;
    seal_update(update_count());
    copy_audio_stream();
    return 1;
}

void osd_set_mastervolume(int attenuation)
{
    attenuation = attenuation > 0 ? 0 : attenuation < -32 ? -32 : attenuation;
    so.attenuation = attenuation;
    float v = 256.0f;
    for (int i = 0; i < -attenuation; i++)
        v = float(v / 1.122018454);
    so.master_volume_value = int(v);
    seal_set_mixer_value(SEAL_MIXER_MASTER_VOLUME, so.master_volume_value);
}

int osd_get_mastervolume() { return so.attenuation; }

void osd_sound_enable(int enable)
{
    seal_set_mixer_value(SEAL_MIXER_MASTER_VOLUME, enable ? so.master_volume_value : 0);
}

namespace {
// The OPL's bus delay, sixteen reads of the POST port, then the byte, on the
// PC's port bus (no FM chip claims the ports; the bus's trace shows them).
void opl_port_write(int port, int value)
{
    for (int i = 0; i < 16; i++)
        inportb(0x80);
    outportb(uint32_t(port), uint8_t(value));
}
}  // namespace

void osd_opl_control(int chip, int reg)
{
    if (Machine->sample_rate == 0 || chip != 0)
        return;
    opl_port_write(0x388 + 2 * chip, reg);
}

void osd_opl_write(int chip, int data)
{
    if (Machine->sample_rate == 0 || chip != 0)
        return;
    opl_port_write(0x389 + 2 * chip, data);
    if (chip >= opl_chips_used)
        opl_chips_used = chip + 1;
}
