// ADPCM voices and the OKIM6295: the decoder tables against the datasheet,
// decoding and interpolation against a reference built from the published
// algorithm, a 1 kHz tone, the command port, bad sample ROMs, the status
// port, save states and the plain voices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "adpcm_fixture.h"
#include "core/memory/memregion.h"
#include "core/state.h"
#include "sound/adpcm.h"
#include "sound_machine.h"
#include "sound_state.h"
#include "support/state_registry.h"

namespace {

using namespace adpcm_fixture;

// ---- tables ---------------------------------------------------------------------------------

TEST(AdpcmTables, MatchTheDatasheet)
{
    adpcm_compute_tables();
    const ADPCMTables &t = adpcm_tables();
    for (int i = 0; i < 49; i++)
        EXPECT_EQ(t.step_sizes[i], kDialogicSteps[i]) << "step " << i;
    // 3 dB attenuation steps from 256.
    const int attenuation[16] = {256, 181, 128, 90, 64, 45, 32, 22, 16, 11, 8, 5, 4, 2, 2, 1};
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(t.attenuation_steps[i], attenuation[i]) << "attenuation " << i;
    // Deltas worked by hand: step size 16 gives 2 + 16 + 8 + 4 for magnitude 7.
    EXPECT_EQ(t.nibble_deltas[0][0], 2);
    EXPECT_EQ(t.nibble_deltas[0][7], 30);
    EXPECT_EQ(t.nibble_deltas[0][15], -30);
    EXPECT_EQ(t.nibble_deltas[0][8], -2);
    EXPECT_EQ(t.nibble_deltas[48][5], 1552 + 388 + 194);
    EXPECT_EQ(t.nibble_deltas[48][10], -(776 + 194));
}

// ---- a machine with one OKIM6295 --------------------------------------------------------------

class OkiMachine {
public:
    explicit OkiMachine(const std::vector<uint8_t> &rom, int output_rate = 44100, int chip_rate = 7576,
                        bool with_rom = true)
        : m(output_rate)
    {
        state_save_reset();
        if (with_rom) {
            EXPECT_EQ(new_memory_region(REGION_SOUND1, uint32_t(rom.size()), 0), 0);
            std::memcpy(memory_region(REGION_SOUND1), rom.data(), rom.size());
        }
        intf = OKIM6295Interface{1, {chip_rate, chip_rate}, {REGION_SOUND1, REGION_SOUND1}, {30, 30}};
        m.add_sound(SOUND_OKIM6295, &intf);
        started = m.start();
    }
    ~OkiMachine()
    {
        free_memory_region(REGION_SOUND1);
        state_save_reset();
    }

    void write(std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            OKIM6295_data_w(0, b);
    }

    // The next n samples of a voice, straight from its generator.
    static std::vector<int16_t> run(int voice, int n, int chunk = 0)
    {
        std::vector<int16_t> out(static_cast<size_t>(n));
        for (int done = 0; done < n;) {
            const int len = chunk > 0 ? std::min(chunk, n - done) : n;
            adpcm_update(voice, out.data() + done, len);
            done += len;
        }
        return out;
    }

    SoundMachine m;
    OKIM6295Interface intf{};
    int started = -1;
};

// ---- decoding and interpolation --------------------------------------------------------------------

// Where two sample lists first differ, for a readable failure; -1 when equal.
testing::AssertionResult same_samples(const std::vector<int16_t> &got, const std::vector<int16_t> &want)
{
    for (size_t i = 0; i < std::max(got.size(), want.size()); i++) {
        if (i >= got.size() || i >= want.size())
            return testing::AssertionFailure() << "lengths " << got.size() << " and " << want.size();
        if (got[i] != want[i])
            return testing::AssertionFailure() << "sample " << i << ": " << got[i] << ", expected " << want[i];
    }
    return testing::AssertionSuccess();
}

std::vector<uint8_t> repeated(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<uint8_t> n;
    for (auto [nibble, count] : runs)
        n.insert(n.end(), size_t(count), uint8_t(nibble));
    return n;
}

struct SignalCase {
    const char *label;
    std::vector<uint8_t> nibbles;
};

const SignalCase signals[] = {
    {"sine_1khz", encode(sine(1000, 7576, 600))},
    {"silence", encode(std::vector<int>(300, 0))},
    // Full-scale runs hold the signal at its limits and the step at 48.
    {"saturating_runs", repeated({{7, 120}, {15, 160}, {7, 40}, {0, 20}})},
    {"one_byte", {0x7, 0x3}},
};

struct DecodeCase {
    SignalCase signal;
    int output_rate;
    int chunk;  // output per generator call; 0 one call
};

class OkiDecode : public ::testing::TestWithParam<DecodeCase> {};

// The interpolation is exact at every call boundary: chunked calls give what
// one long call gives, and both what the reference decoder and resampler give.
TEST_P(OkiDecode, OutputIsTheReferenceDecodeInterpolatedToTheOutputRate)
{
    const DecodeCase &c = GetParam();
    PhraseRom rom;
    rom.add(3, c.signal.nibbles);
    OkiMachine oki(rom.bytes, c.output_rate);
    ASSERT_EQ(oki.started, 0);
    oki.write({0x83, 0x11});  // sample 3, voice 0, attenuation 1
    const ADPCMVoice *v = adpcm_voice(0);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->volume, 181);

    const int n = int(c.signal.nibbles.size() * uint64_t(c.output_rate) / 7576) + 40;
    const std::vector<int16_t> want = resample(decode(c.signal.nibbles, 181), v->source_step, n);
    EXPECT_TRUE(same_samples(OkiMachine::run(0, n, c.chunk), want));
    EXPECT_EQ(OKIM6295_status_r(0), 0xf0) << "the sample has ended";
}

std::vector<DecodeCase> decode_cases()
{
    std::vector<DecodeCase> cases;
    for (const SignalCase &s : signals)
        for (auto [rate, chunk] : {std::pair{44100, 0}, {44100, 7}, {7576, 0}, {7576, 1}, {6000, 13}})
            cases.push_back({s, rate, chunk});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, OkiDecode, ::testing::ValuesIn(decode_cases()), [](const auto &info) {
    return std::string(info.param.signal.label) + "_" + std::to_string(info.param.output_rate) + "_chunk" +
           std::to_string(info.param.chunk);
});

TEST(OkiDecode, TheFirstDecodedSampleStartsFromMinusTwo)
{
    PhraseRom rom;
    rom.add(0, {0x4, 0x0});
    OkiMachine oki(rom.bytes, 7576);
    oki.write({0x80, 0x10});
    // At equal rates the output trails the decoder by one sample.
    const std::vector<int16_t> out = OkiMachine::run(0, 3);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], int16_t(((-2 + 18) * 256) >> 4));      // step size 16: 16 + 16 / 8
    EXPECT_EQ(out[2], int16_t(((-2 + 18 + 2) * 256) >> 4));  // step size 19 after +2: 19 / 8
}

// The frequency of a tone from its upward zero crossings, placed between
// samples by interpolation; 0 with fewer than two crossings.
double tone_hz(const std::vector<int16_t> &out, int rate)
{
    std::vector<double> crossings;
    for (size_t i = 1; i < out.size(); i++)
        if (out[i - 1] < 0 && out[i] >= 0)
            crossings.push_back(double(i - 1) + double(-out[i - 1]) / double(out[i] - out[i - 1]));
    if (crossings.size() < 2)
        return 0;
    return double(crossings.size() - 1) / ((crossings.back() - crossings.front()) / rate);
}

// A 1 kHz tone keeps its frequency through the codec and the resampling and
// still looks like the source.
TEST(OkiDecode, AOneKilohertzToneKeepsItsPitchAndShape)
{
    const std::vector<int> source = sine(1000, 7576, 3788);
    PhraseRom rom;
    rom.add(1, encode(source));
    OkiMachine oki(rom.bytes, 44100);
    oki.write({0x81, 0x10});
    const std::vector<int16_t> out = OkiMachine::run(0, 21000);
    EXPECT_NEAR(tone_hz(out, 44100), 1000.0, 10.0);

    // At the chip's own rate the output is the decoded signal one sample late.
    OkiMachine same_rate(rom.bytes, 7576);
    same_rate.write({0x81, 0x10});
    const std::vector<int16_t> decoded = OkiMachine::run(0, int(source.size()) + 1);
    double sxy = 0, sxx = 0, syy = 0;
    for (size_t i = 0; i < source.size(); i++) {
        const double x = source[i], y = decoded[i + 1];
        sxy += x * y;
        sxx += x * x;
        syy += y * y;
    }
    EXPECT_GT(sxy / std::sqrt(sxx * syy), 0.99);
}

// ---- rates ------------------------------------------------------------------------------------------

struct RateCase {
    int chip_rate;
    int output_rate;
    uint32_t source_step;
};

class OkiRates : public ::testing::TestWithParam<RateCase> {};

TEST_P(OkiRates, SourceStepIsTheRateRatioWithFourteenFractionBits)
{
    PhraseRom rom;
    OkiMachine oki(rom.bytes, GetParam().output_rate, GetParam().chip_rate);
    for (int v = 0; v < 4; v++)
        EXPECT_EQ(adpcm_voice(v)->source_step, GetParam().source_step);
}

// The CPS1 boards' two rates.
INSTANTIATE_TEST_SUITE_P(Rates, OkiRates,
                         ::testing::Values(RateCase{7576, 44100, 2814}, RateCase{6061, 44100, 2251},
                                           RateCase{7576, 22050, 5629}, RateCase{7576, 7576, 16384}));

TEST(OkiRates, SetFrequencyChangesEveryVoiceOfTheChip)
{
    PhraseRom rom;
    OkiMachine oki(rom.bytes, 44100, 7576);
    OKIM6295_set_frequency(0, 6061);
    for (int v = 0; v < 4; v++)
        EXPECT_EQ(adpcm_voice(v)->source_step, 2251u);
}

// ---- the command port -----------------------------------------------------------------------------

struct CommandCase {
    const char *label;
    std::vector<int> bytes;
    int status;
    int volume0;      // -1: not checked
    int sample0;      // the sample voice 0 plays; -1: not checked
    const char *log;  // "" none
};

class OkiCommands : public ::testing::TestWithParam<CommandCase> {};

PhraseRom command_rom()
{
    PhraseRom rom;
    for (int s = 0; s < 8; s++)
        rom.add(s, std::vector<uint8_t>(200, uint8_t(s)));
    rom.set_entry(9, 0x40000, 0x40010);  // beyond the 18-bit addresses
    rom.set_entry(10, 0x100, 0x40000);
    return rom;
}

TEST_P(OkiCommands, BytesGiveStatusVolumeAndSample)
{
    const CommandCase &c = GetParam();
    const PhraseRom rom = command_rom();
    OkiMachine oki(rom.bytes);
    oki.m.log.clear();
    for (int b : c.bytes)
        OKIM6295_data_w(0, b);
    EXPECT_EQ(OKIM6295_status_r(0), c.status);
    const ADPCMVoice *v = adpcm_voice(0);
    if (c.volume0 >= 0) {
        EXPECT_EQ(v->volume, c.volume0);
    }
    if (c.sample0 >= 0) {
        const uint8_t *e = &rom.bytes[size_t(8 * c.sample0)];
        const uint32_t start = uint32_t(e[0] << 16 | e[1] << 8 | e[2]);
        const uint32_t end = uint32_t(e[3] << 16 | e[4] << 8 | e[5]);
        EXPECT_EQ(v->data, start);
        EXPECT_EQ(v->count, int(2 * (end - start) + 1));
        EXPECT_EQ(v->sample, 0);
        EXPECT_EQ(v->signal, -2);
        EXPECT_EQ(v->step, 0);
    }
    EXPECT_EQ(oki.m.log.text(), c.log);
}

INSTANTIATE_TEST_SUITE_P(
    Port, OkiCommands,
    ::testing::Values(
        CommandCase{"play_at_attenuation_15", {0x85, 0x1f}, 0xf1, 1, 5, ""},
        CommandCase{"play_at_attenuation_3", {0x82, 0x13}, 0xf1, 90, 2, ""},
        CommandCase{"voices_0_and_2", {0x81, 0x50}, 0xf5, 256, 1, ""},
        CommandCase{"all_four_voices", {0x81, 0xf0}, 0xff, 256, 1, ""},
        CommandCase{"stop_all", {0x81, 0xf0, 0x78}, 0xf0, -1, -1, ""},
        CommandCase{"stop_voice_0_only", {0x81, 0xf0, 0x08}, 0xfe, -1, -1, ""},
        CommandCase{"stop_voices_1_and_3", {0x81, 0xf0, 0x50}, 0xf5, -1, -1, ""},
        CommandCase{"a_playing_voice_restarts", {0x81, 0x10, 0x86, 0x12}, 0xf1, 128, 6, ""},
        // The byte after a sample number always ends the latch, even with no voice.
        CommandCase{"latch_ends_without_voices", {0x81, 0x00, 0x10}, 0xf0, -1, -1, ""},
        CommandCase{"start_beyond_18_bits", {0x81, 0x10, 0x89, 0x10}, 0xf0, -1, -1,
                    "OKIM6295: requested to play invalid sample 09\n"},
        CommandCase{"end_beyond_18_bits", {0x8a, 0x10}, 0xf0, -1, -1,
                    "OKIM6295: requested to play invalid sample 0a\n"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(OkiCommands, ASampleWhoseEndIsItsStartPlaysOneByte)
{
    PhraseRom rom;
    rom.add(0, {0x7, 0x7, 0x7, 0x7});
    rom.set_entry(0, 1024, 1024);
    OkiMachine oki(rom.bytes, 7576);
    oki.write({0x80, 0x10});
    EXPECT_EQ(adpcm_voice(0)->count, 1);
    EXPECT_EQ(OkiMachine::run(0, 5), resample(decode({0x7, 0x7}, 256), 16384, 5));
    EXPECT_EQ(adpcm_voice(0)->sample, 2);
    EXPECT_EQ(OKIM6295_status_r(0), 0xf0);
}

// The last 18-bit address is a phrase's end like any other: a phrase in the
// last two bytes of a full 256 KB ROM plays its four nibbles, then stops.
TEST(OkiCommands, APhraseEndingAtTheLast18BitAddressPlays)
{
    PhraseRom rom;
    rom.bytes.resize(0x40000);
    rom.bytes[0x3fffe] = 0x77;
    rom.bytes[0x3ffff] = 0x31;
    rom.set_entry(3, 0x3fffe, 0x3ffff);
    OkiMachine oki(rom.bytes, 7576);
    oki.m.log.clear();
    oki.write({0x83, 0x10});
    EXPECT_EQ(OKIM6295_status_r(0), 0xf1);
    EXPECT_EQ(adpcm_voice(0)->count, 3);
    EXPECT_EQ(OkiMachine::run(0, 8), resample(decode({0x7, 0x7, 0x3, 0x1}, 256), 16384, 8));
    EXPECT_EQ(OKIM6295_status_r(0), 0xf0);
    EXPECT_EQ(oki.m.log.text(), "");
}

// ---- bad sample ROMs -----------------------------------------------------------------------------------

struct RomFaultCase {
    const char *label;
    size_t rom_length;  // 0: no region at all
    uint32_t start, end;
    const char *log;
};

class OkiRomFaults : public ::testing::TestWithParam<RomFaultCase> {};

TEST_P(OkiRomFaults, TheVoiceDoesNotStartAndSaysWhy)
{
    const RomFaultCase &c = GetParam();
    PhraseRom rom;
    rom.set_entry(4, c.start, c.end);
    rom.bytes.resize(std::max<size_t>(c.rom_length, 1));
    OkiMachine oki(rom.bytes, 44100, 7576, c.rom_length > 0);
    ASSERT_EQ(oki.started, 0);
    oki.m.log.clear();
    oki.write({0x84, 0x10});
    EXPECT_EQ(OKIM6295_status_r(0), 0xf0);
    EXPECT_EQ(oki.m.log.text(), c.log);
    for (int16_t s : OkiMachine::run(0, 100))
        ASSERT_EQ(s, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Roms, OkiRomFaults,
    ::testing::Values(RomFaultCase{"no_sound_region", 0, 0x400, 0x500, "OKIM6295: no sample ROM to play sample 04\n"},
                      RomFaultCase{"entry_beyond_the_rom", 16, 0x400, 0x500,
                                   "OKIM6295: sample 04 lies beyond the sample ROM\n"},
                      RomFaultCase{"start_beyond_the_rom", 2048, 0x800, 0x900,
                                   "OKIM6295: sample 04 lies beyond the sample ROM\n"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(OkiRomFaults, APhraseRunningPastTheRomDecodesZeroNibbles)
{
    PhraseRom rom;
    rom.add(2, {0x7, 0x7, 0x3, 0x1});
    rom.set_entry(2, 1024, 1024 + 9);  // 8 bytes past the end of the region
    OkiMachine oki(rom.bytes, 7576);
    oki.write({0x82, 0x10});
    std::vector<uint8_t> nibbles{0x7, 0x7, 0x3, 0x1};
    nibbles.resize(20, 0);
    EXPECT_EQ(OkiMachine::run(0, 24), resample(decode(nibbles, 256), 16384, 24));
}

// ---- status, chip numbers, handlers and sound off ---------------------------------------------------------

TEST(OkiPort, ChipNumbersBeyondTheChipsAreLoggedAndAnswer0xff)
{
    PhraseRom rom;
    OkiMachine oki(rom.bytes);
    oki.m.log.clear();
    OKIM6295_data_w(1, 0x81);
    EXPECT_EQ(OKIM6295_status_r(1), 0xff);
    EXPECT_EQ(OKIM6295_status_1_msb_r(0, 0), 0xff00);
    EXPECT_EQ(OKIM6295_status_0_msb_r(0, 0), 0xf000);
    EXPECT_EQ(OKIM6295_status_0_lsb_r(0, 0), 0x00f0);
    EXPECT_EQ(oki.m.log.text(),
              "error: OKIM6295_data_w() called with chip = 1, but only 1 chips allocated\n"
              "error: OKIM6295_status_r() called with chip = 1, but only 1 chips allocated\n"
              "error: OKIM6295_status_r() called with chip = 1, but only 1 chips allocated\n");
}

TEST(OkiPort, WordHandlersWriteOnlyTheirOwnLane)
{
    const PhraseRom rom = command_rom();
    OkiMachine oki(rom.bytes);
    OKIM6295_data_0_lsb_w(0, 0x8100, 0xff00);  // low lane: 0x00, no sample number
    OKIM6295_data_0_msb_w(0, 0x8100, 0x00ff);  // high lane: sample 1
    OKIM6295_data_0_lsb_w(0, 0x0020, 0x00ff);  // the low lane is not written
    OKIM6295_data_0_msb_w(0, 0x2000, 0x00ff);  // voice 1
    EXPECT_EQ(OKIM6295_status_0_r(0), 0xf2);
}

TEST(OkiPort, WithSoundOffNoVoiceStarts)
{
    const PhraseRom rom = command_rom();
    OkiMachine oki(rom.bytes, 0);
    ASSERT_EQ(oki.started, 0);
    oki.write({0x81, 0x10});
    EXPECT_EQ(OKIM6295_status_r(0), 0xf0);
}

TEST(OkiPort, WritesAndStatusReadsBringTheStreamsUpToDate)
{
    const PhraseRom rom = command_rom();
    OkiMachine oki(rom.bytes);
    const int stream = adpcm_voice(2)->stream;
    SoundMachine::advance(0.5 * SoundMachine::frame_time());
    OKIM6295_data_w(0, 0x81);
    EXPECT_EQ(stream_channel(stream)->buffer_pos, 0) << "the sample number changes nothing yet";
    OKIM6295_data_w(0, 0x40);
    const int need = mixer_need_samples_this_frame(stream, 44100);
    EXPECT_EQ(stream_channel(stream)->buffer_pos, sound_frame_position(need));
    SoundMachine::advance(0.25 * SoundMachine::frame_time());
    OKIM6295_status_r(0);
    EXPECT_EQ(stream_channel(stream)->buffer_pos, sound_frame_position(need));
    EXPECT_GT(sound_frame_position(need), need / 2);
}

TEST(OkiPort, MoreChipsThanTheVoiceTableHoldsRefuseToStart)
{
    SoundMachine m(44100);
    const OKIM6295Interface three{3, {7576, 7576}, {REGION_SOUND1, REGION_SOUND1}, {30, 30}};
    m.add_sound(SOUND_OKIM6295, &three);
    EXPECT_EQ(m.start(), 1);
    EXPECT_EQ(m.log.text(), "error: OKIM6295_chip_start() asked for 3 chips, at most 2 exist\n");
}

// ---- save states ------------------------------------------------------------------------------------------

TEST(OkiState, ALoadResumesEveryVoiceWhereItWasSaved)
{
    PhraseRom rom;
    rom.add(1, encode(sine(1000, 7576, 400)));
    rom.add(2, encode(sine(700, 7576, 500, 1800)));
    OkiMachine oki(rom.bytes);
    oki.write({0x81, 0x10, 0x82, 0x2c});
    OkiMachine::run(0, 333);
    OkiMachine::run(1, 333);
    oki.write({0x85});  // a latched sample number is state too

    MemStateFile f;
    save_sound_state(f);
    const std::vector<int16_t> v0 = OkiMachine::run(0, 900), v1 = OkiMachine::run(1, 900);
    oki.write({0x00, 0x08});  // ends the latch, stops voice 0
    ASSERT_EQ(OKIM6295_status_r(0), 0xf2);

    ASSERT_EQ(load_sound_state(f), 0);
    EXPECT_EQ(OkiMachine::run(0, 900), v0);
    EXPECT_EQ(OkiMachine::run(1, 900), v1);
    oki.write({0x40});  // the restored latch takes this as the voice byte
    EXPECT_EQ(OKIM6295_status_r(0), 0xf7);
}

// A damaged file may hold any decoder state: the step index is kept inside
// the 49-row tables and the signal inside 12 bits (the sanitizer build sees
// any read outside them), and data beyond the ROM reads as zero nibbles.
TEST(OkiState, ADamagedStateKeepsTheDecoderInsideItsTables)
{
    PhraseRom rom;
    rom.add(1, encode(sine(1000, 7576, 400)));
    OkiMachine oki(rom.bytes, 7576);
    oki.write({0x81, 0x10});
    OkiMachine::run(0, 10);
    MemStateFile f;
    save_sound_state(f);

    // Voice 0's entries follow the 24-byte header in name order: base_offset,
    // count, curr_sample, last_sample, playing, sample, signal, source_pos,
    // source_step, step, volume.
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++)
            f.data[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    put32(24, 0x7fffff00);           // base_offset: far beyond the ROM
    put32(24 + 13, uint32_t(-5));    // sample
    put32(24 + 17, 0x40000000);      // signal
    put32(24 + 29, 1000);            // step
    ASSERT_EQ(load_sound_state(f), 0);
    ASSERT_EQ(adpcm_voice(0)->step, 1000);
    ASSERT_EQ(adpcm_voice(0)->sample, -5);
    ASSERT_EQ(adpcm_voice(0)->data, 0x7fffff00u);

    OkiMachine::run(0, 50);
    EXPECT_GE(adpcm_voice(0)->step, 0);
    EXPECT_LE(adpcm_voice(0)->step, 48);
    EXPECT_GE(adpcm_voice(0)->signal, -2048);
    EXPECT_LE(adpcm_voice(0)->signal, 2047);
}

// A damaged file may hold any volume, sample position or latched sample
// number: a voice plays on at any volume (64-bit products), one past its last
// sample stops there, and a sample number beyond the phrase table starts
// nothing (the sanitizer build sees any sum that would overflow).
struct LoadedVoice {
    const char *label;
    const char *module;
    const char *entry;
    uint32_t value;
    int status;  // after 2000 samples and a voice byte for voice 1
};

class OkiLoadedValue : public ::testing::TestWithParam<LoadedVoice> {};

TEST_P(OkiLoadedValue, PlaysOnInsideTheDecoder)
{
    const LoadedVoice &row = GetParam();
    PhraseRom rom;
    rom.add(1, encode(sine(1000, 7576, 4000)));
    OkiMachine oki(rom.bytes, 7576);
    oki.write({0x81, 0x10});
    OkiMachine::run(0, 10);
    oki.write({0x81});  // latched for the voice byte after the load
    MemStateFile f;
    save_sound_state(f);
    ASSERT_TRUE(state_put_value(f.data, row.module, 0, row.entry, 0, row.value));
    ASSERT_EQ(load_sound_state(f), 0);
    OkiMachine::run(0, 2000);
    oki.write({0x20});
    EXPECT_EQ(OKIM6295_status_r(0), row.status);
}

INSTANTIATE_TEST_SUITE_P(State, OkiLoadedValue,
                         ::testing::Values(LoadedVoice{"AsSaved", "OKIM6295", "command", 1, 0xf3},
                                           LoadedVoice{"VolumePastTheTable", "ADPCM", "volume", 0x7fffffff, 0xf3},
                                           LoadedVoice{"SamplePastItsCount", "ADPCM", "sample", 0x7fffffff, 0xf2},
                                           LoadedVoice{"NumberPastTheTable", "OKIM6295", "command", 0x7fffffff, 0xf1}),
                         [](const auto &info) { return std::string(info.param.label); });

// The step is made from the chip's rate and the output rate after a load,
// not taken from the file: a damaged step costs no more passes than a good
// one and the phrase keeps its pitch; a state saved at another output rate
// plays at the pitch it had; a rate the board set holds after the load.
struct LoadedStep {
    const char *label;
    int saved_at;             // the output rate of the run that saves
    uint32_t file_step;       // put into the file for voice 0; 0: as saved
    int board_frequency;      // the chip's rate the board sets in both runs; 0: the record's
    uint32_t source_step;     // after the load into a run at 44100 Hz
    double hz;                // the 1 kHz phrase's pitch then
};

class OkiLoadedStep : public ::testing::TestWithParam<LoadedStep> {};

TEST_P(OkiLoadedStep, IsMadeFromTheChipsRate)
{
    const LoadedStep &row = GetParam();
    PhraseRom rom;
    rom.add(1, encode(sine(1000, 7576, 3788)));
    MemStateFile f;
    {
        OkiMachine saving(rom.bytes, row.saved_at);
        if (row.board_frequency)
            OKIM6295_set_frequency(0, row.board_frequency);
        saving.write({0x81, 0x10});
        OkiMachine::run(0, 100);
        save_sound_state(f);
        if (row.file_step) {
            ASSERT_TRUE(state_put_value(f.data, "ADPCM", 0, "source_step", 0, row.file_step));
        }
    }
    OkiMachine loading(rom.bytes, 44100);
    if (row.board_frequency)
        OKIM6295_set_frequency(0, row.board_frequency);
    ASSERT_EQ(load_sound_state(f), 0);
    for (int v = 0; v < 4; v++)
        EXPECT_EQ(adpcm_voice(v)->source_step, row.source_step) << "voice " << v;
    EXPECT_NEAR(tone_hz(OkiMachine::run(0, 15000), 44100), row.hz, row.hz / 100);
}

INSTANTIATE_TEST_SUITE_P(State, OkiLoadedStep,
                         ::testing::Values(LoadedStep{"AsSaved", 44100, 0, 0, 2814, 1000},
                                           LoadedStep{"DamagedStep", 44100, 0x01000000, 0, 2814, 1000},
                                           LoadedStep{"SavedAtAnotherRate", 22050, 0, 0, 2814, 1000},
                                           LoadedStep{"RateTheBoardSet", 44100, 0x01000000, 6061, 2251, 800}),
                         [](const auto &info) { return std::string(info.param.label); });

// ---- plain voices ------------------------------------------------------------------------------------------

TEST(AdpcmVoices, TriggerSetvolStopAndPlaying)
{
    SoundMachine m(7576);
    state_save_reset();
    std::vector<uint8_t> rom(64, 0x77);
    ASSERT_EQ(new_memory_region(REGION_SOUND2, uint32_t(rom.size()), 0), 0);
    std::memcpy(memory_region(REGION_SOUND2), rom.data(), rom.size());
    const ADPCMInterface intf{2, 7576, REGION_SOUND2, {50, 50}};
    m.add_sound(SOUND_ADPCM, &intf);
    ASSERT_EQ(m.start(), 0);
    EXPECT_STREQ(mixer_get_name(adpcm_voice(1)->stream), "ADPCM #1");

    ADPCM_setvol(1, 128);
    ADPCM_trigger(1, 10, 5);
    EXPECT_EQ(ADPCM_playing(1), 1);
    EXPECT_EQ(OkiMachine::run(1, 8), resample(decode(std::vector<uint8_t>(6, 0x7), 128), 16384, 8));
    EXPECT_EQ(ADPCM_playing(1), 0);
    ADPCM_trigger(0, 0, 100);
    ADPCM_stop(0);
    EXPECT_EQ(ADPCM_playing(0), 0);

    m.log.clear();
    ADPCM_trigger(2, 0, 1);
    EXPECT_EQ(m.log.text(), "error: ADPCM_trigger() called with channel = 2, but only 2 channels allocated\n");
    free_memory_region(REGION_SOUND2);
    state_save_reset();
}

}  // namespace
