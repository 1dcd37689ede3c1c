// The demo build of the program on the PC platform, run as a user runs it:
// the CPS1 demo's 384 x 224 picture goes through the mode choice, the VESA
// set-up on the chosen card, the pens and the blitter into the adapter, and
// the snapshot of what the adapter shows holds the picture at 2 x 2.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "kit/cps1_demo_layout.h"
#include "program/program_run.h"
#include "sound/audio_analysis.h"
#include "support/png_oracle.h"

namespace {

struct CardRun {
    const char *card;
    const char *log;   // a line the run logs
};

const CardRun runs[] = {
    {"vbe3", "Found matching VESA 3.0 mode\n"},
    {"vbe12", "Trying VESA1  800x600, 16 bit\nFound matching VESA 1.x mode\n"},
    {"nosuchcard", "Warning: unknown display card profile \"nosuchcard\", using \"vbe3\"\n"},
};

class DemoProgram : public ::testing::TestWithParam<CardRun> {};

TEST_P(DemoProgram, ShowsTheDemoPictureThroughTheAdapter)
{
    ProgramFolder folder(false);
    std::filesystem::copy(KIZO_KIT_ROMS, folder / "ROMS", std::filesystem::copy_options::recursive);
    const ProgramResult r = folder.run(KIZO_DEMO_PC, {"cps1demo", "-log"},
                                       {{"KIZO_FRAMES", "60"}, {"KIZO_SNAPSHOT", "snap.png"}, {"KIZO_CARD", GetParam().card}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string log = folder.read("error.log");
    EXPECT_NE(log.find(GetParam().log), std::string::npos) << log;
    EXPECT_NE(log.find("xmultiply 2 ymultiply 2\n"), std::string::npos);

    const std::string file = folder.read("snap.png");
    const png_oracle::Decoded png = png_oracle::decode(png_oracle::Bytes(file.begin(), file.end()));
    ASSERT_TRUE(png.ok) << png.error;
    ASSERT_EQ(png.width, 800);
    ASSERT_EQ(png.height, 600);
    // 384 x 224 at 2 x 2 is 768 x 448, centred: x from 16, y from 76; every
    // second line is a dark scanline, so the picture is on the even lines.
    std::vector<uint8_t> picture;
    for (int y = 0; y < 224; y++)
        for (int x = 0; x < 384; x++)
            for (int c = 0; c < 3; c++)
                picture.push_back(png.rgba[((size_t(76 + 2 * y) * 800) + 16 + 2 * x + 1) * 4 + c]);
    EXPECT_EQ(cps1demo_fnv1a(picture.data(), picture.size()), CPS1DEMO_PICTURE_FNV1A);
    EXPECT_EQ(png.rgba[(size_t(40) * 800 + 400) * 4], 0);   // the border stays black
    const auto red = [&](int x, int y) { return png.rgba[(size_t(y) * 800 + x) * 4]; };
    EXPECT_LT(red(40, 77), red(40, 76));                     // the white bar's scanline is dimmer
}

INSTANTIATE_TEST_SUITE_P(Cards, DemoProgram, ::testing::ValuesIn(runs));

// The snapshot of a run with the given extra arguments, decoded.
png_oracle::Decoded demo_snapshot(const std::vector<std::string> &extra, std::string *log)
{
    ProgramFolder folder(false);
    std::filesystem::copy(KIZO_KIT_ROMS, folder / "ROMS", std::filesystem::copy_options::recursive);
    std::vector<std::string> args{"cps1demo", "-log", "-soundcard", "0"};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProgramResult r = folder.run(KIZO_DEMO_PC, args,
                                       {{"KIZO_FRAMES", "60"}, {"KIZO_SNAPSHOT", "snap.png"}, {"KIZO_VIDEO", "headless"}});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    *log = folder.read("error.log");
    const std::string file = folder.read("snap.png");
    return png_oracle::decode(png_oracle::Bytes(file.begin(), file.end()));
}

// The 15.75 kHz monitors: the Generic driver retimes the 640 x 480 mode to
// 240 lines of 1,280 pixels and doubles the CRTC's row offset, so the lines
// shown lie two lines apart in the frame buffer as the mode laid it out. The
// game is drawn at 3 x 2 with scanlines from x 64, y 16: the shown lines
// hold every game row (the scanlines between them are not shown), game row r
// on line 8 + r. The snapshot holds the whole picture, row by row the
// reference run's, with all eight bars, the whole text and the ball.
TEST(DemoProgramMonitor, RetimedLinesShowTheWholePicture)
{
    std::string log;
    const png_oracle::Decoded ref = demo_snapshot({}, &log);
    ASSERT_TRUE(ref.ok) << ref.error;
    ASSERT_EQ(ref.width, 800);
    const auto ref_px = [&](int x, int y, int c) {
        return ref.rgba[((size_t(76 + 2 * y) * 800) + 16 + 2 * x) * 4 + c];
    };
    // The text: white glyph pixels over the green and magenta bars (columns 144-239).
    const auto text_pixel = [](const auto &px, int x, int y) {
        return px(x, y, 0) == 255 && px(x, y, 1) == 255 && px(x, y, 2) == 255;
    };
    int text_pixels = 0;
    for (int y = 0; y < 224; y++)
        for (int x = 144; x < 240; x++)
            text_pixels += text_pixel(ref_px, x, y);
    ASSERT_GT(text_pixels, 40);

    for (const char *monitor : {"ntsc", "arcade"}) {
        SCOPED_TRACE(monitor);
        const png_oracle::Decoded png = demo_snapshot({"-monitor", monitor}, &log);
        ASSERT_TRUE(png.ok) << png.error;
        EXPECT_NE(log.find("Using Generic 15.75KHz SVGA driver\n"), std::string::npos) << log;
        EXPECT_NE(log.find("xmultiply 3 ymultiply 2\n"), std::string::npos) << log;
        ASSERT_EQ(png.width, 1280);
        ASSERT_EQ(png.height, 240);
        const auto at = [&](int x, int y, int c) { return png.rgba[(size_t(y) * 1280 + x) * 4 + c]; };
        const auto px = [&](int x, int y, int c) { return at(64 + 3 * x, 8 + y, c); };
        // Row by row against the reference; each game pixel three wide.
        std::vector<int> differing_rows;
        std::vector<uint8_t> picture;
        int shown_text = 0;
        for (int y = 0; y < 224; y++) {
            int differing = 0;
            for (int x = 0; x < 384; x++) {
                for (int c = 0; c < 3; c++) {
                    differing += px(x, y, c) != ref_px(x, y, c);
                    differing += at(64 + 3 * x + 1, 8 + y, c) != px(x, y, c);
                    differing += at(64 + 3 * x + 2, 8 + y, c) != px(x, y, c);
                    picture.push_back(px(x, y, c));
                }
                shown_text += x >= 144 && x < 240 && text_pixel(px, x, y);
            }
            if (differing)
                differing_rows.push_back(y);
        }
        EXPECT_TRUE(differing_rows.empty()) << differing_rows.size() << " game rows differ, the first "
                                            << differing_rows.front();
        EXPECT_EQ(cps1demo_fnv1a(picture.data(), picture.size()), CPS1DEMO_PICTURE_FNV1A);
        EXPECT_EQ(shown_text, text_pixels);
        static constexpr uint8_t bars[8][3] = {{255, 255, 255}, {255, 255, 0}, {0, 255, 255}, {0, 255, 0},
                                               {255, 0, 255},   {255, 0, 0},   {0, 0, 255},   {0, 0, 0}};
        for (int b = 0; b < 8; b++)
            for (int c = 0; c < 3; c++)
                EXPECT_EQ(px(48 * b + 24, 4, c), bars[b][c]) << "bar " << b;
        // The lines above and below the picture stay black.
        int lit = 0;
        for (const int y : {0, 7, 232, 239})
            for (int x = 0; x < 1280; x++)
                lit += at(x, y, 0) | at(x, y, 1) | at(x, y, 2);
        EXPECT_EQ(lit, 0);
    }
}

// The WAV writer (audio device 3) records exactly the samples each frame
// hands to the sound output, with throttling and without: 120 frames at
// 44,100 Hz and 60 frames a second are 88,200 samples, the YM2151 note of
// frames 10-50 is at its pitch, and both runs write the same file.
TEST(DemoProgramWav, RecordsWhatTheGamePlayedThrottledOrNot)
{
    std::string files[2];
    for (const int throttle : {0, 1}) {
        SCOPED_TRACE(throttle ? "throttled" : "KIZO_THROTTLE=0");
        ProgramFolder folder(false);
        std::filesystem::copy(KIZO_KIT_ROMS, folder / "ROMS", std::filesystem::copy_options::recursive);
        const ProgramResult r = folder.run(KIZO_DEMO_PC, {"cps1demo", "-log", "-soundcard", "3"},
                                           {{"KIZO_FRAMES", "120"}, {"KIZO_WAV", "run.wav"},
                                            {"KIZO_THROTTLE", throttle ? "1" : "0"}, {"KIZO_VIDEO", "headless"}});
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        const std::string log = folder.read("error.log");
        EXPECT_NE(log.find("actual sample rate: 44100\n"), std::string::npos) << log;
        EXPECT_EQ(log.find("stands still"), std::string::npos) << log;
        const std::string file = folder.read("run.wav");
        ASSERT_GE(file.size(), 44u);
        std::vector<int16_t> samples((file.size() - 44) / 2);
        std::memcpy(samples.data(), file.data() + 44, 2 * samples.size());
        EXPECT_EQ(samples.size(), 120u * 735u);
        ASSERT_GE(samples.size(), 50u * 735u);
        const std::vector<int16_t> note(samples.begin() + 10 * 735, samples.begin() + 50 * 735);
        EXPECT_NEAR(pitch_hz(note, 44100), 439.6, 1.0);
        files[throttle] = file;
    }
    EXPECT_TRUE(files[0] == files[1]) << "the two runs wrote different sound";
}

// The WAV writer on a full disk, which takes no more in the middle of a
// sample frame, after one, or in the header: the console says so once, the
// run ends as it would, and the header gives the whole sample frames the
// file holds, which ends after them (a file without its header is empty).
struct WavFullDisk {
    const char *label;
    off_t limit;    // the bytes a file may hold
    size_t kept;    // the WAV file's length after the run
};

class DemoProgramWavOnAFullDisk : public ::testing::TestWithParam<WavFullDisk> {};

TEST_P(DemoProgramWavOnAFullDisk, IsToldAndItsHeaderGivesWhatTheFileHolds)
{
    const WavFullDisk &c = GetParam();
    ProgramFolder folder(false);
    std::filesystem::copy(KIZO_KIT_ROMS, folder / "ROMS", std::filesystem::copy_options::recursive);
    const ProgramResult r = folder.run_with_file_limit(
        KIZO_DEMO_PC, {"cps1demo", "-soundcard", "3"},
        {{"KIZO_FRAMES", "120"}, {"KIZO_WAV", "run.wav"}, {"KIZO_VIDEO", "headless"}}, c.limit);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string line = "The WAV file run.wav could not be written: File too large\n";
    size_t told = 0;
    for (size_t at = r.out.find(line); at != std::string::npos; at = r.out.find(line, at + 1))
        told++;
    EXPECT_EQ(told, 1u) << r.out;
    const std::string file = folder.read("run.wav");
    ASSERT_EQ(file.size(), c.kept);
    if (c.kept == 0)
        return;
    EXPECT_EQ(file.substr(0, 4), "RIFF");
    EXPECT_EQ(wav_field(file, 4, 4), file.size() - 8) << "the RIFF size";
    EXPECT_EQ(wav_field(file, 40, 4), file.size() - 44) << "the data size";
    EXPECT_EQ((file.size() - 44) % wav_field(file, 32, 2), 0u) << "whole sample frames";
}

INSTANTIATE_TEST_SUITE_P(Sound, DemoProgramWavOnAFullDisk,
                         ::testing::Values(WavFullDisk{"InASampleFrame", 44 + 100001, 44 + 100000},
                                           WavFullDisk{"AfterASampleFrame", 44 + 100000, 44 + 100000},
                                           WavFullDisk{"InTheHeader", 20, 0}),
                         [](const auto &info) { return std::string(info.param.label); });

// An audio device that cannot be opened: one line names it and says why,
// then the start fails as the sound output's failure does.
struct DeviceFailure {
    const char *label;
    const char *device;
    ProgramEnv env;
    const char *line;
    const char *fifo = nullptr;   // a FIFO no one reads stands at this name
};

class DemoProgramAudioDevice : public ::testing::TestWithParam<DeviceFailure> {};

TEST_P(DemoProgramAudioDevice, ThatCannotBeOpenedIsNamedWithTheCause)
{
    const DeviceFailure &c = GetParam();
    ProgramFolder folder(false);
    std::filesystem::copy(KIZO_KIT_ROMS, folder / "ROMS", std::filesystem::copy_options::recursive);
    ProgramEnv env{{"KIZO_FRAMES", "5"}, {"KIZO_VIDEO", "headless"}};
    env.insert(env.end(), c.env.begin(), c.env.end());
    if (c.fifo) {
        ASSERT_EQ(mkfifo((folder / c.fifo).c_str(), 0666), 0);
    }
    const ProgramResult r = folder.run(KIZO_DEMO_PC, {"cps1demo", "-soundcard", c.device}, env);
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    const std::string expected =
        std::string(c.line) + "audio initialization failed\nUnable to initialize system\n";
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Sound, DemoProgramAudioDevice,
    ::testing::Values(
        DeviceFailure{"WavWriterWithoutAFile", "3", {},
                      "The audio device 3 (WAV writer) could not be opened: KIZO_WAV names no file to write\n"},
        DeviceFailure{"WavWriterIntoAMissingFolder", "3", {{"KIZO_WAV", "nowhere/run.wav"}},
                      "The audio device 3 (WAV writer) could not be opened: cannot create nowhere/run.wav: No such "
                      "file or directory\n"},
        // The start never waits for a reader (the test's timeout catches a wait).
        DeviceFailure{"WavWriterIntoAFifoNoOneReads", "3", {{"KIZO_WAV", "run.wav"}},
                      "The audio device 3 (WAV writer) could not be opened: cannot create run.wav: No such device or "
                      "address\n", "run.wav"},
        DeviceFailure{"NoSuchDevice", "7", {}, "The audio device 7 could not be opened: there is no such device\n"}),
    [](const auto &info) { return std::string(info.param.label); });

// The snapshot the user named, into a folder that does not exist or into a
// FIFO no one reads: the run ends normally (never waiting for a reader; the
// test's timeout catches a wait) and the console says why no picture was
// written.
struct SnapshotFailure {
    const char *label;
    const char *snapshot;   // KIZO_SNAPSHOT
    bool fifo;              // a FIFO no one reads stands there
    const char *line;
};

class DemoProgramSnapshot : public ::testing::TestWithParam<SnapshotFailure> {};

TEST_P(DemoProgramSnapshot, ThatCannotBeWrittenIsToldOnTheConsole)
{
    const SnapshotFailure &c = GetParam();
    ProgramFolder folder(false);
    std::filesystem::copy(KIZO_KIT_ROMS, folder / "ROMS", std::filesystem::copy_options::recursive);
    if (c.fifo) {
        ASSERT_EQ(mkfifo((folder / c.snapshot).c_str(), 0666), 0);
    }
    const ProgramResult r = folder.run(KIZO_DEMO_PC, {"cps1demo", "-soundcard", "0"},
                                       {{"KIZO_FRAMES", "5"}, {"KIZO_SNAPSHOT", c.snapshot}, {"KIZO_VIDEO", "headless"}});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Snapshot, DemoProgramSnapshot,
    ::testing::Values(SnapshotFailure{"IntoAMissingFolder", "nowhere/snap.png", false,
                                      "Cannot write the snapshot nowhere/snap.png: No such file or directory\n"},
                      SnapshotFailure{"IntoAFifoNoOneReads", "snap.png", true,
                                      "Cannot write the snapshot snap.png: No such device or address\n"}),
    [](const auto &info) { return std::string(info.param.label); });

// The run's sound and its last frame go into a FIFO that someone reads, a
// terminal or a device as into a file: the reader receives every byte a file
// holds, the sound's header apart (a stream keeps the one it began with,
// which gives no length).
struct NamedOutput {
    const char *label;
    OutputKind kind;
    bool sound;   // the WAV writer's file, else the snapshot
};

class DemoProgramOutput : public ::testing::TestWithParam<NamedOutput> {
protected:
    static ProgramResult run(const ProgramFolder &folder, const std::string &wav, const std::string &snapshot)
    {
        std::filesystem::copy(KIZO_KIT_ROMS, folder / "ROMS", std::filesystem::copy_options::recursive);
        return folder.run(KIZO_DEMO_PC, {"cps1demo", "-soundcard", "3"},
                          {{"KIZO_FRAMES", "30"}, {"KIZO_WAV", wav}, {"KIZO_SNAPSHOT", snapshot}, {"KIZO_VIDEO", "headless"}});
    }
    // The same run into files: what each output holds.
    static void SetUpTestSuite()
    {
        const ProgramFolder folder(false);
        const ProgramResult r = run(folder, "run.wav", "snap.png");
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        files[1] = folder.read("run.wav");
        files[0] = folder.read("snap.png");
    }
    static std::string files[2];   // the snapshot, the sound
};

std::string DemoProgramOutput::files[2];

TEST_P(DemoProgramOutput, ReceivesWhatAFileHolds)
{
    const NamedOutput &c = GetParam();
    const std::string &file = files[c.sound];
    ASSERT_GT(file.size(), 44u);
    const ProgramFolder folder(false);
    OutputReader output(folder / "out", c.kind);
    if (!output.made())
        GTEST_SKIP() << "cannot be made here: " << output.why();
    const ProgramResult r = run(folder, c.sound ? "out" : "run.wav", c.sound ? "snap.png" : "out");
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.find("could not"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Cannot write"), std::string::npos) << r.out;
    const std::string received = output.received();
    if (c.kind == OutputKind::DEVICE)
        return;
    ASSERT_EQ(received.size(), file.size());
    if (c.sound) {
        EXPECT_EQ(received.substr(0, 4), "RIFF");
        EXPECT_EQ(received.substr(8, 32), file.substr(8, 32)) << "the format";
        EXPECT_TRUE(received.compare(44, std::string::npos, file, 44, std::string::npos) == 0) << "the samples";
    } else {
        EXPECT_TRUE(received == file) << "the picture";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, DemoProgramOutput,
    ::testing::Values(NamedOutput{"SoundIntoAFifo", OutputKind::FIFO, true},
                      NamedOutput{"SoundIntoATerminal", OutputKind::TERMINAL, true},
                      NamedOutput{"SoundIntoADevice", OutputKind::DEVICE, true},
                      NamedOutput{"SnapshotIntoAFifo", OutputKind::FIFO, false},
                      NamedOutput{"SnapshotIntoATerminal", OutputKind::TERMINAL, false},
                      NamedOutput{"SnapshotIntoADevice", OutputKind::DEVICE, false}),
    [](const auto &info) { return std::string(info.param.label); });

// A KIZO_FRAMES that is not a whole number of frames from 1 up is told once,
// though the platform reads its settings at the program's start and again at
// the game's, and sets no count: the run goes on until the user ends it.
TEST(DemoProgramFrames, ACountThatIsNoWholeNumberIsToldOnceAndIgnored)
{
    ProgramFolder folder(false);
    std::filesystem::copy(KIZO_KIT_ROMS, folder / "ROMS", std::filesystem::copy_options::recursive);
    ProgramProcess run(folder, KIZO_DEMO_PC, {"cps1demo", "-soundcard", "0"},
                       {{"KIZO_FRAMES", "40abc"}, {"KIZO_VIDEO", "headless"}});
    // The ROMs load after both reads.
    ASSERT_TRUE(run.wait_until([&] { return run.output().find("loading ") != std::string::npos; })) << run.output();
    run.signal(SIGTERM);
    const ProgramResult r = run.wait();
    EXPECT_EQ(r.signal, SIGTERM) << "the run ended by itself, exit " << r.exit_code << "\n" << r.out;
    const std::string line = "Warning: KIZO_FRAMES \"40abc\" is not a whole number of frames from 1 up; it is ignored\n";
    size_t told = 0;
    for (size_t at = r.out.find(line); at != std::string::npos; at = r.out.find(line, at + 1))
        told++;
    EXPECT_EQ(told, 1u) << r.out;
}

// A signal while the sound-device menu waits for its answer (standard input a
// FIFO that the test holds open, so no answer and no end of input ever
// comes): the program ends by the signal at once, before any ROM is loaded,
// with no CPU dump (no CPU exists yet) and no settings written.
struct PromptSignal {
    const char *label;
    int sig;
};

class DemoProgramPrompt : public ::testing::TestWithParam<PromptSignal> {};

TEST_P(DemoProgramPrompt, ASignalEndsTheSoundDeviceMenuAndTheStart)
{
    ProgramFolder folder(false);
    std::filesystem::copy(KIZO_KIT_ROMS, folder / "ROMS", std::filesystem::copy_options::recursive);
    const std::string fifo = (folder / "input").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int held = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ProgramProcess run(folder, KIZO_DEMO_PC, {"cps1demo", "-soundcard", "-1"},
                       {{"KIZO_FRAMES", "600"}, {"KIZO_VIDEO", "headless"}}, fifo);
    ASSERT_TRUE(run.wait_until([&] { return run.output().find("Select the audio device:") != std::string::npos; }))
        << run.output();
    run.signal(GetParam().sig);
    const ProgramResult r = run.wait();
    close(held);
    EXPECT_EQ(r.signal, GetParam().sig) << "exit " << r.exit_code << "\n" << r.out << r.err;
    EXPECT_EQ(r.out.find("loading "), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("CPU #"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Unable to"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
    for (const char *settings : {"CFG", "NVRAM"})
        EXPECT_TRUE(std::filesystem::is_empty(folder / settings)) << settings << " written";
}

INSTANTIATE_TEST_SUITE_P(Signals, DemoProgramPrompt,
                         ::testing::Values(PromptSignal{"Interrupt", SIGINT}, PromptSignal{"Termination", SIGTERM}),
                         [](const auto &info) { return std::string(info.param.label); });

}  // namespace
