// The sample loops of the OKIM6295 and QSound: four ADPCM voices and sixteen
// PCM channels, each alone (the chip's generator) and through a whole frame
// end (streams and mixer). "realtime" is emulated seconds per real second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/scheduling/cpuintrf.h"
#include "core/driver.h"
#include "core/memory/memregion.h"
#include "core/scheduling/timer.h"
#include "base/options.h"
#include "sound/adpcm.h"
#include "sound/mixer.h"
#include "sound/qsound.h"
#include "sound/sndintrf.h"
#include "osd/headless/null_platform.h"

namespace {

// Measures two sample-playing chips at two depths: the generator called directly, and
// sound_update() doing a whole frame. Each benchmark builds a ChipBench, which starts the sound
// system over a noise ROM, then writes a phrase table or channel registers, runs one of the two
// turn loops and reports. The chip state is global, so the set-up calls reach it without a handle,
// and they must follow the construction of the ChipBench, which creates the ROM and starts the
// chip. One turn is 44100 / 60 = 735 samples.
constexpr int kRate = 44100;
constexpr int kFrameSamples = kRate / 60;

// A started sound system over one chip and a sample ROM of noise.
struct ChipBench {
    ChipBench(int type, const void *record, size_t rom_length)
    {
        null_platform_reset();
        board.frames_per_second = 60.0f;
        board.sound_attributes = SOUND_SUPPORTS_STEREO;
        board.sound[0] = BoardSound{type, record};
        Machine->drv = &board;
        Machine->sample_rate = kRate;
        totalcpu = 0;
        timer_init();
        new_memory_region(REGION_SOUND1, uint32_t(rom_length), 0);
        std::mt19937 noise(7);
        uint8_t *rom = memory_region(REGION_SOUND1);
        for (size_t i = 0; i < rom_length; i++)
            rom[i] = uint8_t(noise());
        // Clears the space of the OKIM6295 phrase table, 128 entries of 8 bytes, so noise is not
        // taken for phrase addresses; set_oki_phrase() then fills entry 0.
        std::memset(rom, 0, 1024);
        started = sound_start() == 0;
    }
    ~ChipBench()
    {
        // The sound system stops before its sample ROM is freed, and while Machine still points at
        // the board.
        sound_stop();
        free_memory_region(REGION_SOUND1);
        Machine->drv = nullptr;
        Machine->sample_rate = 0;
    }
    BoardSpec board{};
    bool started = false;
};

// Items are samples per channel times channels, while "realtime" ignores the channel count: 60
// turns in one real second give 60 * 735 / 44100 = 1.0.
void report(benchmark::State &state, int channels)
{
    state.SetItemsProcessed(state.iterations() * kFrameSamples * channels);
    state.counters["realtime"] =
        benchmark::Counter(double(state.iterations()) * kFrameSamples / kRate, benchmark::Counter::kIsRate);
}

// ---- OKIM6295 ------------------------------------------------------------------------------------

const OKIM6295Interface oki{1, {7576, 7576}, {REGION_SOUND1, REGION_SOUND1}, {30, 30}};

// Sample 0 spans the whole 18-bit ROM; the voices restart when it ends.
void play_four_voices()
{
    // The low four status bits mark busy voices and the high bits read as ones, so 0xff means all
    // four are playing and nothing needs restarting.
    if (OKIM6295_status_r(0) == 0xff)
        return;
    for (int v = 0; v < 4; v++) {
        // Starting a voice takes two writes: 0x80 selects phrase 0, then the high nibble names the
        // voice, so voice 2 gets 0x40. A voice still playing is left alone.
        if (!(OKIM6295_status_r(0) & (1 << v))) {
            OKIM6295_data_w(0, 0x80);
            OKIM6295_data_w(0, 0x10 << v);
        }
    }
}

void set_oki_phrase()
{
    uint8_t *rom = memory_region(REGION_SOUND1);
    // Start and end are three-byte addresses, high byte first: 0x000400, just past the table, to
    // 0x03ffff, the last byte of the 0x40000-byte ROM.
    const uint8_t entry[8] = {0x00, 0x04, 0x00, 0x03, 0xff, 0xff, 0, 0};
    std::memcpy(rom, entry, sizeof entry);
}

// The chip's generator alone, one frame per turn: generate(buffers) makes it.
template <typename Generate>
void generator_turns(benchmark::State &state, Generate generate)
{
    int16_t left[kFrameSamples], right[kFrameSamples];
    int16_t *buffers[2] = {left, right};
    for (auto _ : state) {
        generate(buffers);
        benchmark::DoNotOptimize(left);
        benchmark::DoNotOptimize(right);
    }
}

// Whole frame ends: streams and mixer; before_frame keeps the chip busy.
template <typename Before>
void frame_turns(benchmark::State &state, Before before_frame)
{
    // before_frame() is inside the timed loop, so its cost counts too: status reads for the
    // OKIM6295, nothing for QSound.
    for (auto _ : state) {
        before_frame();
        sound_update();
        benchmark::ClobberMemory();
    }
}

void BM_OkiVoices(benchmark::State &state)
{
    ChipBench bench(SOUND_OKIM6295, &oki, 0x40000);
    set_oki_phrase();
    generator_turns(state, [](int16_t **buffers) {
        play_four_voices();
        for (int v = 0; v < 4; v++)
            adpcm_update(v, buffers[0], kFrameSamples);
    });
    report(state, 4);
}
BENCHMARK(BM_OkiVoices);

void BM_OkiFrame(benchmark::State &state)
{
    ChipBench bench(SOUND_OKIM6295, &oki, 0x40000);
    set_oki_phrase();
    frame_turns(state, play_four_voices);
    report(state, 4);
}
BENCHMARK(BM_OkiFrame);

// ---- QSound --------------------------------------------------------------------------------------

const QSoundInterface qsound{QSOUND_CLOCK, REGION_SOUND1, {100, 100}};

void key_sixteen_channels()
{
    auto set = [](int reg, int value) { qsound_set_command(reg, value); };
    // A channel's bank sits in the register block of the channel before it, hence the wrap:
    // channel 0 uses block 15, register 120. Banks 0 to 3 of 64 KB cover the 0x40000-byte ROM.
    // Register 2 differs per channel, from 0x0800 to 0x190d, so the channels do not step through
    // the ROM in unison.
    for (int ch = 0; ch < QSOUND_CHANNELS; ch++) {
        set(((ch + QSOUND_CHANNELS - 1) % QSOUND_CHANNELS) * 8, ch & 3);  // the bank
        set(ch * 8 + 1, 0x100 * ch);
        set(ch * 8 + 5, 0xff00);
        set(ch * 8 + 4, 0x4000);
        set(ch * 8 + 2, 0x0800 + 0x123 * ch);
        set(0x80 + ch, 0x10 + 2 * ch);
        set(ch * 8 + 6, 0x2000);
    }
}

void BM_QSoundChannels(benchmark::State &state)
{
    ChipBench bench(SOUND_QSOUND, &qsound, 0x40000);
    key_sixteen_channels();
    generator_turns(state, [](int16_t **buffers) { qsound_update(0, buffers, kFrameSamples); });
    report(state, 16);
}
BENCHMARK(BM_QSoundChannels);

void BM_QSoundFrame(benchmark::State &state)
{
    ChipBench bench(SOUND_QSOUND, &qsound, 0x40000);
    // Keyed once, before the loop; unlike the OKIM6295 voices, the channels have a loop length in
    // register 4 and are not restarted between frames.
    key_sixteen_channels();
    frame_turns(state, [] {});
    report(state, 16);
}
BENCHMARK(BM_QSoundFrame);

}  // namespace
