// Input recording and playback: the frame records and analog records of the
// log, a playback that repeats the recorded values, the end of a log, a
// recording whose write fails, and the CPU reset rows live and in playback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/fileio.h"
#include "base/hiscore_gate.h"
#include "core/scheduling/cpuexec.h"
#include "input_machine.h"
#include "timing_board.h"

namespace {

INPUT_PORTS_START(recorded)
    PORT_START  // port 0
    PORT_BIT(0x01, IP_ACTIVE_LOW, IPT_COIN1)
    PORT_BIT_IMPULSE(0x02, IP_ACTIVE_LOW, IPT_COIN2, 2)
    PORT_BIT(0x10, IP_ACTIVE_LOW, IPT_BUTTON1)
    PORT_BIT(0xec, IP_ACTIVE_LOW, IPT_UNKNOWN)
    PORT_START  // port 1
    PORT_BIT(0x01, IP_ACTIVE_HIGH, IPT_JOYSTICK_UP | IPF_4WAY)
    PORT_BIT(0x02, IP_ACTIVE_HIGH, IPT_JOYSTICK_DOWN | IPF_4WAY)
    PORT_BIT(0x04, IP_ACTIVE_HIGH, IPT_JOYSTICK_LEFT | IPF_4WAY)
    PORT_BIT(0x08, IP_ACTIVE_HIGH, IPT_JOYSTICK_RIGHT | IPF_4WAY)
    PORT_BITX(0x8000, IP_ACTIVE_HIGH, IPT_SERVICE | IPF_RESETCPU, "Reset", KEYCODE_F3, IP_JOY_NONE)
INPUT_PORTS_END

INPUT_PORTS_START(with_dial)
    PORT_START
    PORT_BIT(0xff00, IP_ACTIVE_LOW, IPT_UNKNOWN)
    PORT_ANALOG(0x00ff, 0x00, IPT_DIAL, 100, 10, 0, 0xff)
INPUT_PORTS_END

// A log being written, on a temporary file.
struct RecordLog {
    FakeFileHandle *handle = new FakeFileHandle{};

    RecordLog()
    {
        handle->file = std::tmpfile();
        handle->type = PLAIN_FILE;
        const uint8_t header[32] = {'t', 'e', 's', 't'};
        osd_fwrite(handle, header, sizeof header);
    }
    ~RecordLog() { osd_fclose(handle); }

    std::vector<uint8_t> bytes() const
    {
        std::fflush(handle->file);
        const long here = std::ftell(handle->file);
        std::vector<uint8_t> out(static_cast<size_t>(here));
        std::rewind(handle->file);
        const size_t n = std::fread(out.data(), 1, out.size(), handle->file);
        out.resize(n);
        std::fseek(handle->file, here, SEEK_SET);
        return out;
    }
};

// A log being played back, from memory, past its header.
FakeFileHandle *playback_log(const std::vector<uint8_t> &bytes)
{
    auto *f = new FakeFileHandle{};
    f->type = RAM_FILE;
    f->data = bytes;
    f->length = int(bytes.size());
    f->offset = 32;
    return f;
}

std::vector<uint16_t> ports_now()
{
    return std::vector<uint16_t>(input_port_value, input_port_value + MAX_INPUT_PORTS);
}

class InputRecording : public InputMachine {};

TEST_F(InputRecording, EveryFrameAddsTheTwentyPortsBigEndian)
{
    load(input_ports_recorded);
    RecordLog log;
    record_file = log.handle;
    frame();
    press("LCTRL");
    frame();
    const std::vector<uint8_t> b = log.bytes();
    ASSERT_EQ(b.size(), 32u + 2 * 40);
    EXPECT_EQ(b[32], 0x00);
    EXPECT_EQ(b[33], 0xff);
    EXPECT_EQ(b[72], 0x00);
    EXPECT_EQ(b[73], 0xef);
    for (size_t i = 36; i < 72; i++)
        EXPECT_EQ(b[i], 0) << i;  // ports 2-19 and the high byte of port 1
}

TEST_F(InputRecording, PlaybackRepeatsImpulsesLockoutsAndFourWayRules)
{
    load(input_ports_recorded);
    RecordLog log;
    record_file = log.handle;
    struct Step { std::vector<const char *> keys; int lock2; };
    const Step script[] = {
        {{}, 0}, {{"5"}, 0}, {{"6"}, 0}, {{"6"}, 0}, {{"6", "UP"}, 0},
        {{"UP", "LEFT"}, 0}, {{"LEFT", "6"}, 1}, {{"LCTRL", "RIGHT"}, 0}, {{}, 0},
    };
    std::vector<std::vector<uint16_t>> recorded;
    for (const Step &s : script) {
        null_platform_reset();
        for (const char *k : s.keys)
            press(k);
        coin_locked_out[1] = s.lock2;
        frame();
        recorded.push_back(ports_now());
    }
    record_file = nullptr;

    // Played back with no controls touched (and another lockout), on a fresh state.
    inputport_reset_state();
    null_platform_reset();
    coin_locked_out[1] = 1;
    playback_file = playback_log(log.bytes());
    for (size_t f = 0; f < std::size(script); f++) {
        frame();
        EXPECT_EQ(ports_now(), recorded[f]) << "frame " << f;
    }
    osd_fclose(playback_file);
}

TEST_F(InputRecording, AtTheEndOfTheLogTheLiveControlsTakeOver)
{
    load(input_ports_recorded);
    std::vector<uint8_t> bytes(32 + 40 + 3, 0);
    bytes[32] = 0x12;
    bytes[33] = 0x34;
    bytes[72] = 0xab;  // second frame: port 0 complete, port 1 only half there
    bytes[73] = 0xcd;
    bytes[74] = 0x80;
    playback_file = playback_log(bytes);
    press("LCTRL");
    press("UP");
    frame();
    EXPECT_EQ(readinputport(0), 0x1234);
    EXPECT_EQ(readinputport(1), 0x0000);
    frame();
    EXPECT_EQ(readinputport(0), 0xabcd);
    EXPECT_EQ(readinputport(1), 0x0001) << "a partly read value keeps the live one";
    frame();
    EXPECT_EQ(readinputport(0), 0x00ef);
    osd_fclose(playback_file);
}

TEST_F(InputRecording, PlayingBackWhileRecordingRecordsThePlayedValues)
{
    load(input_ports_recorded);
    std::vector<uint8_t> played(32 + 2 * 40, 0);
    played[32] = 0x0f;
    played[33] = 0xf0;
    played[72 + 2] = 0x80;
    playback_file = playback_log(played);
    RecordLog log;
    record_file = log.handle;
    press("LCTRL");
    frame();
    frame();
    frame();  // the playback has ended: live values
    const std::vector<uint8_t> b = log.bytes();
    ASSERT_EQ(b.size(), 32u + 3 * 40);
    EXPECT_TRUE(std::equal(played.begin() + 32, played.end(), b.begin() + 32));
    EXPECT_EQ(b[32 + 80 + 1], 0xef);
    osd_fclose(playback_file);
}

TEST_F(InputRecording, EachAnalogReadAddsTwoBytes)
{
    load(input_ports_with_dial);
    RecordLog log;
    record_file = log.handle;
    frame();
    inputport_vblank_end();
    ASSERT_EQ(log.bytes().size(), 32u + 40);
    for (int i = 0; i < 3; i++)
        readinputport(0);
    frame();
    const std::vector<uint8_t> b = log.bytes();
    ASSERT_EQ(b.size(), 32u + 40 + 3 * 2 + 40);
    EXPECT_EQ(b[72], 0xff);  // the analog record: the port's whole value
    EXPECT_EQ(b[73], 0x00);

    // In playback the analog record replaces the value the read computes.
    record_file = nullptr;
    inputport_reset_state();
    for (int32_t &f : input_analog_init)
        f = 1;
    std::vector<uint8_t> played = b;
    played[74] = 0x12;  // the second analog record
    played[75] = 0x34;
    playback_file = playback_log(played);
    frame();
    EXPECT_EQ(readinputport(0), 0xff00);
    EXPECT_EQ(readinputport(0), 0x1234);
    osd_fclose(playback_file);
}

// A recording whose n-th write fails (the file layer's seam writes half of it
// and reports the shortfall, as a full disk does): the console says so once,
// nothing more is written, and the file ends after its last whole frame (a
// frame record and the analog records of the frame it begins). High scores
// stay off to the run's end, as while a recording is made.
struct FailedWrite {
    const char *label;
    int failing;    // 1 the header, then the records in the order of the test's run
    size_t kept;    // the recording's length after its close
};

class RecordingThatFails : public InputMachine, public ::testing::WithParamInterface<FailedWrite> {};

TEST_P(RecordingThatFails, IsToldOnceAndKeepsItsWholeFrames)
{
    const FailedWrite &c = GetParam();
    load(input_ports_with_dial);
    std::string folder = (std::filesystem::temp_directory_path() / "kizo_record_XXXXXX").string();
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    const std::filesystem::path take = std::filesystem::path(folder) / "take.inp";
    auto *f = new FakeFileHandle{};
    f->type = PLAIN_FILE;
    f->file = std::fopen(take.c_str(), "wb");
    ASSERT_NE(f->file, nullptr);
    run_options.record = f;

    const uint8_t header[32] = {'t', 'e', 's', 't'};
    osd_fail_write_at(c.failing);
    testing::internal::CaptureStdout();
    inputport_record_start(f, "INP/take.inp", header, sizeof header);  // write 1
    record_file = f;
    frame();                                // 2: frame 0
    readinputport(0);                       // 3, 4: its analog records
    readinputport(0);
    frame();                                // 5: frame 1
    readinputport(0);                       // 6
    frame();                                // 7: frame 2
    const int highscores = highscore_enabled();
    inputport_record_close(f);
    osd_fail_write_at(0);
    run_options.record = nullptr;
    const std::string console = testing::internal::GetCapturedStdout();

    EXPECT_EQ(console, c.failing ? "The recording INP/take.inp could not be written: No space left on device\n" : "");
    EXPECT_EQ(highscores, 0);
    EXPECT_EQ(record_file, nullptr);
    EXPECT_EQ(std::filesystem::file_size(take), c.kept);
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(InputRecording, RecordingThatFails,
                         ::testing::Values(FailedWrite{"NoWrite", 0, 32 + (40 + 4) + (40 + 2) + 40},
                                           FailedWrite{"TheHeader", 1, 0},
                                           FailedWrite{"TheFirstFrameRecord", 2, 32},
                                           FailedWrite{"AnAnalogRecord", 4, 32},
                                           FailedWrite{"TheNextFrameRecord", 5, 32 + (40 + 4)},
                                           FailedWrite{"TheLastAnalogRecord", 6, 32 + (40 + 4)},
                                           FailedWrite{"TheLastFrameRecord", 7, 32 + (40 + 4) + (40 + 2)}),
                         [](const auto &info) { return std::string(info.param.label); });

// The reset rows pulse processor 0 of a running board.
class ResetRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        null_platform_reset();
        b.add_cpu(CPU_M68000, 10000000);
        b.start();
        scheduler_reset();
        ASSERT_EQ(code_init(), 0);
        record_file = playback_file = nullptr;
        inputport_reset_state();
        Machine->input_ports = input_port_allocate(input_ports_recorded);
    }
    void TearDown() override
    {
        input_port_free(Machine->input_ports);
        Machine->input_ports = nullptr;
        inputport_reset_state();
        code_close();
        playback_file = nullptr;
        null_platform_reset();
    }
    // The processor's resets after one port update and a moment of running.
    int resets_after_frame()
    {
        inputports_update_frame();
        TimingBoard::run_until(timer_get_time() + 1e-4);
        return test_cpu_state_of(0).resets;
    }

    TimingBoard b;
};

TEST_F(ResetRows, APressPulsesTheResetOnce)
{
    const int start = test_cpu_state_of(0).resets;
    null_platform_press("F3");
    EXPECT_EQ(resets_after_frame(), start + 1);
    EXPECT_EQ(resets_after_frame(), start + 1) << "held: no new pulse";
    null_platform_press("F3", false);
    EXPECT_EQ(resets_after_frame(), start + 1);
    null_platform_press("F3");
    EXPECT_EQ(resets_after_frame(), start + 2);
}

TEST_F(ResetRows, PlaybackResetsAtTheRecordedFrameAndIgnoresTheLiveKey)
{
    std::vector<uint8_t> bytes(32 + 4 * 40, 0);
    bytes[32 + 2 * 40 + 2] = 0x80;  // frame 2: port 1 bit 15 set
    bytes[32 + 3 * 40 + 2] = 0x80;  // frame 3: still set
    playback_file = playback_log(bytes);
    null_platform_press("F3");
    const int start = test_cpu_state_of(0).resets;
    std::vector<int> resets;
    for (int f = 0; f < 4; f++)
        resets.push_back(resets_after_frame() - start);
    EXPECT_EQ(resets, (std::vector<int>{0, 0, 1, 1}));
    osd_fclose(playback_file);
}

}  // namespace
