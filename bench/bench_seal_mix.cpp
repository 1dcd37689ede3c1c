// The audio library's mixer on the sound output's workload: one frame of a
// 44.1 kHz stream from one looping voice (mono) or two panned voices
// (stereo), pulled as a device pulls it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "osd/pc/audio_seal.h"

namespace {

void mix_frames(benchmark::State &state)
{
    const bool stereo = state.range(0) != 0;
    seal_initialize();
    seal_audio_info info{SEAL_DEVICE_NULL, uint16_t(SEAL_FORMAT_DEFAULT | SEAL_FORMAT_16BITS | (stereo ? SEAL_FORMAT_STEREO : 0)),
                         44100};
    seal_open_audio(&info);
    seal_open_voices(2);
    const int ring = 3 * 735 + 20;
    seal_wave waves[2];
    for (int i = 0; i <= int(stereo); i++) {
        waves[i] = seal_wave{nullptr, uint32_t(2 * ring), 0, uint32_t(2 * ring), 44100, SEAL_WAVE_16BITS | SEAL_WAVE_LOOP};
        seal_create_sample(&waves[i]);
        for (int s = 0; s < ring; s++) {
            const int16_t v = int16_t((s * 97) & 0x3fff);
            std::memcpy(waves[i].data + 2 * s, &v, 2);
        }
        seal_write_sample(&waves[i], 0, waves[i].length);
        seal_voice voice;
        seal_create_voice(&voice);
        seal_prime_voice(voice, &waves[i]);
        seal_set_voice_volume(voice, stereo ? 32 : 64);
        seal_set_voice_panning(voice, stereo ? 255 * i : 128);
        seal_start_voice(voice);
    }
    std::vector<int16_t> out(2 * 735);
    for (auto _ : state) {
        seal_mix(out.data(), 735);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 735);
    seal_close_voices();
    seal_close_audio();
    for (int i = 0; i <= int(stereo); i++)
        seal_destroy_sample(&waves[i]);
}
BENCHMARK(mix_frames)->Arg(0)->Arg(1);

}  // namespace
