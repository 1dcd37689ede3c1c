// The machine lifecycle: depth and orientation rules, LEDs, the allocation
// tracker, and run_game over a board of the scripted test processor: what
// reaches the display, the one start-up failure line, the sprite buffers,
// NVRAM and the quit at the start-up notices.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "base/options.h"
#include "core/driver.h"
#include "core/lifecycle.h"
#include "core/romload.h"
#include "core/scheduling/cpuexec.h"
#include "osd/headless/null_platform.h"
#include "osd/osdepend.h"
#include "support/capture.h"
#include "support/test_cpu.h"

namespace fs = std::filesystem;

namespace {

// Tests of machine start-up, frame processing and shutdown that work through global records rather
// than objects of their own. A test shapes the one board, the one game, the run options and the
// service hooks, then calls run(), which hands the game to run_game as entry 0 of the game list.
// What happened is read back from null_platform, the captured console, the error log and the call
// list that the hooks append to. The RunGame fixture resets this state before each of its tests,
// but a test that runs the game twice must set frames_seen back itself.
BoardSpec board;
GameDriver game;

}  // namespace

// The game list of this test: one record that each test shapes.
const GameDriver *const drivers[] = {&game, nullptr};

namespace {

// ---- depth and orientation ------------------------------------------------------------------------

struct DepthCase {
    // The board's video flags, which limit the depths the option may choose.
    uint32_t attributes;
    int option;
    int depth;
};

TEST(Lifecycle, ScreenDepthFollowsTheBoardAndOnlyTheOptionsItCanTake)
{
    constexpr uint32_t direct = VIDEO_RGB_DIRECT, six = VIDEO_RGB_DIRECT | VIDEO_NEEDS_6BITS_PER_GUN;
    // An option the board cannot take falls back to the board's default and is no error. A board
    // without the direct flag gets 16 whatever is asked. With direct alone the default is 15 and
    // 32 is accepted, so 16 gives 15. With the six-bit flag too the default is 32 and 15 is
    // accepted, so 16 gives 32.
    static constexpr DepthCase cases[] = {
        {0, 0, 16},       {0, 8, 16},       {0, 15, 16},      {0, 16, 16},      {0, 32, 16},
        {direct, 0, 15},  {direct, 16, 15}, {direct, 32, 32}, {direct, 8, 15},  {six, 0, 32},
        {six, 16, 32},    {six, 15, 15},    {six, 32, 32},
    };
    for (const DepthCase &c : cases)
        EXPECT_EQ(lifecycle_color_depth(c.attributes, c.option), c.depth)
            << "attributes " << c.attributes << " option " << c.option;
}

struct OrientationCase {
    int flags, norotate, ror, rol, flipx, flipy;
    // The two results differ because the user interface ignores the game's own rotation and takes
    // just the user's options.
    int game, ui;
};

TEST(Lifecycle, RotationOptionsTurnTheGameAndTheUserInterface)
{
    // The values are bit sets: 1 and 2 are the flips and 4 swaps the axes. ROT90 with ror becomes
    // ROT180 for the game, while the interface, starting from 0, becomes 5. norotate drops the
    // game's own rotation but still lets ror act. ror and rol together cancel out. ROT90, which is
    // 5, with flipy gives 7. The last row shows that flags unrelated to orientation do not leak
    // into the result.
    static constexpr OrientationCase cases[] = {
        {int(ROT270), 0, 1, 0, 0, 0, 0, 5},
        {int(ROT90), 0, 1, 0, 0, 0, int(ROT180), 5},
        {int(ROT0), 0, 0, 1, 0, 0, int(ROT270), 6},
        {int(ROT90), 1, 0, 0, 0, 0, 0, 0},
        {int(ROT90), 1, 1, 0, 0, 0, int(ROT90), 5},
        {int(ROT0), 0, 1, 1, 0, 0, 0, 0},
        {int(ROT90), 0, 0, 0, 0, 1, 7, 2},
        {int(ROT180), 0, 0, 0, 1, 1, 0, 3},
        {int(ROT0) | int(GAMEFLAG_NOT_WORKING), 0, 0, 0, 1, 0, 1, 1},
    };
    for (const OrientationCase &c : cases) {
        const LifecycleOrientation o = lifecycle_orientation(c.flags, c.norotate, c.ror, c.rol, c.flipx, c.flipy);
        EXPECT_EQ(o.game, c.game) << "flags " << c.flags << " ror " << c.ror << " rol " << c.rol;
        EXPECT_EQ(o.ui, c.ui) << "flags " << c.flags << " ror " << c.ror << " rol " << c.rol;
    }
}

TEST(Lifecycle, LedNumbersWrapAtThirtyTwo)
{
    led_status = 0;
    // 33 wraps to LED 1, which is bit 0x02. LED 4 below is bit 0x10, and its state 5 counts simply
    // as on, so the sum is 0x12.
    set_led_status(33, 1);
    set_led_status(4, 5);
    EXPECT_EQ(led_status, 0x12u);
    // 36 wraps to LED 4, so this clears the bit set through number 4 and leaves 0x02.
    set_led_status(36, 0);
    EXPECT_EQ(led_status, 0x02u);
    // The LED state is global, so it is put back for the tests that follow.
    led_status = 0;
}

// ---- allocation tracking ----------------------------------------------------------------------------

TEST(Lifecycle, TrackedBlocksAreAlignedAndFreedByLevelUntilACorruptHeader)
{
    // Levels are compared with the one found on entry, so the test does not depend on the tracker
    // starting at 0.
    const int base = resource_tracking_tag;
    begin_resource_tracking();
    // Sizes that are no multiple of the alignment show that the tracker itself rounds, since
    // packed blocks would soon be misaligned.
    for (size_t size : {1u, 3u, 17u, 100u}) {
        void *p = tracked_malloc(size);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
    }
    // A second level, base + 2, holds just the block that is about to be damaged; the four blocks
    // above belong to base + 1.
    begin_resource_tracking();
    // The 32-bit pointer type makes index -1 the four bytes directly in front of the block.
    auto *inner = static_cast<uint32_t *>(tracked_malloc(8));
    ASSERT_NE(inner, nullptr);
    // The check word ends the header, just before the block.
    const uint32_t check = inner[-1];
    // With the check word gone the tracker must refuse to free the block, and reports that on
    // stderr.
    inner[-1] = 0;
    testing::internal::CaptureStderr();
    end_resource_tracking();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Can't free all memory due to memory corruption\n");
    EXPECT_EQ(resource_tracking_tag, base + 1) << "the level closes all the same";

    // Mended, the block is freed with its own level again.
    inner[-1] = check;
    // Opening a level brings the tag back to base + 2, the level the block was allocated at. The
    // first end below therefore frees it, and the second frees the four outer blocks.
    begin_resource_tracking();
    testing::internal::CaptureStderr();
    end_resource_tracking();
    end_resource_tracking();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(resource_tracking_tag, base);
    // Adding the header to a size this close to the maximum would wrap round to a tiny allocation,
    // so the request has to fail.
    EXPECT_EQ(tracked_malloc(SIZE_MAX - 4), nullptr);
}

// ---- run_game ---------------------------------------------------------------------------------------

int frames_seen;
// Number of the frame at which count_frames asks to quit, counted from 1.
int quit_after;
// Kept at namespace scope so that hooks written as lambdas without captures can append to it.
std::vector<std::string> calls;

// A nonzero result from the user interface hook ends the run. With quit_after at 2 the first call
// returns 0 and the second 1.
int count_frames(osd_bitmap *)
{
    frames_seen++;
    return frames_seen >= quit_after ? 1 : 0;
}

// A board of one scripted processor, an empty ROM list and no input ports.
class RunGame : public ::testing::Test {
protected:
    // Members are built before the constructor body and destroyed after the destructor body, so
    // the scripted processor and the log capture span all runs of a test.
    ScopedTestCpu cpu{CPU_Z80};
    ErrorLogCapture log;

    RunGame()
    {
        test_cpu_reset_world();
        null_platform_reset();
        // Assigning a fresh record drops the hooks and flags that an earlier test left in the
        // global board.
        board = BoardSpec{};
        board.cpu[0].cpu_type = CPU_Z80;
        board.cpu[0].cpu_clock = 1000000;
        board.cpu[0].memory_read = no_read;
        board.cpu[0].memory_write = no_write;
        board.frames_per_second = 60;
        board.cpu_slices_per_frame = 1;
        board.screen_width = 320;
        board.screen_height = 240;
        // Left, right, top and bottom, all inclusive: 320 columns and 231 - 8 + 1 = 224 lines,
        // fewer than the screen's 240.
        board.default_visible_area = {0, 319, 8, 231};
        board.total_colors = 16;
        game = GameDriver{};
        game.clone_of = &empty_driver;
        // The name also forms the file names CFG/lcycle.cfg and NVRAM/lcycle.nv that later tests
        // look for.
        game.name = "lcycle";
        game.description = "Lifecycle";
        game.drv = &board;
        game.rom = nullptr;
        run_options = RunOptions{};
        run_options.samplerate = 0;
        lifecycle_services = LifecycleServices{};
        lifecycle_services.ui_frame = count_frames;
        scheduler_services = SchedulerServices{};
        // The reset above also clears the scheduler's hooks, so the end-of-frame work must be
        // connected again for frames to be processed.
        scheduler_services.frame_update = frame_update;
        frames_seen = 0;
        quit_after = 2;
        calls.clear();
    }
    // Hooks and Machine pointers are global and would outlive the test, so they are cleared before
    // other tests can follow them.
    ~RunGame() override
    {
        lifecycle_services = LifecycleServices{};
        scheduler_services = SchedulerServices{};
        Machine->drv = nullptr;
        Machine->gamedrv = nullptr;
        Machine->orientation = 0;
        run_options = RunOptions{};
    }

    // run_game with the console captured, without the ROM loader's progress
    // line (ended by a carriage return).
    int run(std::string &console)
    {
        testing::internal::CaptureStdout();
        run_game_list = drivers;
        const int result = run_game(0);
        console = testing::internal::GetCapturedStdout();
        // The last carriage return counts, so several progress updates go in one cut. Without one
        // the text stays as it is, which lets callers compare the console exactly.
        const size_t progress = console.rfind('\r');
        if (progress != std::string::npos)
            console.erase(0, progress + 1);
        return result;
    }

    // The whole 16-bit space maps to the quiet handler, so stray accesses by the processor add no
    // lines to the error log. A marker row with the bus flags opens the table and one with 0 ends
    // it.
    static constexpr MemReadRow no_read[] = {
        {MEMPORT_MARKER, MEMPORT_DIRECTION_READ | MEMPORT_TYPE_MEM | MEMPORT_WIDTH_8, MAP_NOP},
        {0x0000, 0xffff, MAP_NOP},
        {MEMPORT_MARKER, 0, MAP_NOP},
    };
    static constexpr MemWriteRow no_write[] = {
        {MEMPORT_MARKER, MEMPORT_DIRECTION_WRITE | MEMPORT_TYPE_MEM | MEMPORT_WIDTH_8, MAP_NOP},
        {0x0000, 0xffff, MAP_NOP},
        {MEMPORT_MARKER, 0, MAP_NOP},
    };
};

TEST_F(RunGame, OpensTheDisplayInTheChosenDepthAndOrientationAndRunsUntilTheQuit)
{
    board.video_attributes = VIDEO_RGB_DIRECT | VIDEO_NEEDS_6BITS_PER_GUN;
    game.flags = ROT270;
    run_options.ror = 1;
    // Not a depth this board can take, so the display must open at 32.
    run_options.color_depth = 16;
    quit_after = 3;
    std::string console;
    EXPECT_EQ(run(console), 0);
    EXPECT_EQ(console, "");
    EXPECT_EQ(null_platform.depth, 32);
    EXPECT_EQ(null_platform.orientation, 0) << "ROT270 turned back by ror";
    EXPECT_EQ(Machine->ui_orientation, 5);
    EXPECT_EQ(null_platform.width, 320);
    EXPECT_EQ(null_platform.height, 224) << "the visible area's height";
    EXPECT_EQ(null_platform.frames, 2) << "the quitting frame is not output";
    EXPECT_EQ(null_platform.display_open, 0);
    // Zero means that each tracking level opened during the run was closed again.
    EXPECT_EQ(resource_tracking_tag, 0);
    EXPECT_EQ(Machine->scrbitmap, nullptr);
    // Neither size is set by the test, so these are the values used when the user chooses none.
    EXPECT_EQ(run_options.vector_width, 640);
    EXPECT_EQ(run_options.vector_height, 480);
}

TEST_F(RunGame, EndOfFrameUpdatesSoundDrawsUnlessSkippedThenUserInterfaceOutputAndBoard)
{
    lifecycle_services.sound_update = [] { calls.push_back("sound"); };
    board.vh_update = [](osd_bitmap *, int32_t full) { calls.push_back(full ? "draw full" : "draw"); };
    board.vh_eof_callback = [] { calls.push_back("eof"); };
    // Replaces count_frames, so quit_after has no effect here and the lambda decides when to stop.
    lifecycle_services.ui_frame = [](osd_bitmap *) {
        calls.push_back("ui");
        // The second frame asks for a full redraw, the third is skipped, the fourth quits.
        if (++frames_seen == 1)
            schedule_full_refresh();
        // Set during frame 2, after its drawing, so it is frame 3 that goes without a draw call.
        if (frames_seen == 2)
            null_platform.skip_frames = 1;
        // The quit comes before the output and the board's end-of-frame callback, so the fourth
        // group in the expected list has no "eof".
        return frames_seen >= 4 ? 1 : 0;
    };
    std::string console;
    EXPECT_EQ(run(console), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"sound", "draw", "ui", "eof",        //
                                               "sound", "draw full", "ui", "eof",   //
                                               "sound", "ui", "eof",                //
                                               "sound", "draw", "ui"}));
    // Frames 1 to 3 reach the output step, the skipped one included; the quitting fourth does not.
    EXPECT_EQ(null_platform.frames, 3);
    // The full redraw asked for in frame 1 was used up by frame 2, which is why frame 4 draws
    // normally.
    EXPECT_EQ(full_refresh_pending, 0);
}

struct FailureCase {
    const char *name;
    int where;                 // 0 platform, 1 UI strings, 2 board video, 3 sound, 4 graphics decode
    const char *console;       // exactly what is printed
    const char *log;           // a line the error log holds, or ""
};

class StartupFailure : public RunGame, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartupFailure, PrintsOnlyTheFirstLineAndClosesEverything)
{
    const FailureCase &c = GetParam();
    // Makes exactly one start-up stage fail and leaves the others working, so the console line can
    // be tied to that stage.
    switch (c.where) {
    case 0: null_platform.init_fails = 1; break;
    case 1: lifecycle_services.uisting_init = [](FakeFileHandle *) { return 1; }; break;
    // The cast fixes the lambda's return type to the one the board's hook has.
    case 2: board.vh_start = [] { return int32_t(1); }; break;
    case 3: lifecycle_services.sound_start = [] { return 1; }; break;
    case 4: lifecycle_services.decode_gfx = [] { return 1; }; break;
    }
    lifecycle_services.tilemap_init = [] {
        calls.push_back("tilemap_init");
        return 0;
    };
    lifecycle_services.tilemap_close = [] { calls.push_back("tilemap_close"); };
    // A start that fails never begins the recording.
    lifecycle_services.open_record = [] {
        calls.push_back("open_record");
        return static_cast<FakeFileHandle *>(nullptr);
    };
    std::string console;
    EXPECT_EQ(run(console), 1);
    EXPECT_EQ(console, c.console);
    // An empty expected line is found at position 0, so cases without a log line pass this check.
    EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
    EXPECT_EQ(resource_tracking_tag, 0);
    EXPECT_EQ(null_platform.display_open, 0);
    EXPECT_EQ(frames_seen, 0);
    // Tilemaps start before the board video and the sound but after the other three stages. Just
    // these two cases therefore see an init, and it must be matched by one close; elsewhere
    // neither may be called.
    const bool tilemaps = c.where == 2 || c.where == 3;
    const std::vector<std::string> opened{"tilemap_init", "tilemap_close"};
    EXPECT_EQ(calls, tilemaps ? opened : std::vector<std::string>{});
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Lifecycle, StartupFailure,
    ::testing::Values(FailureCase{"Platform", 0, "Unable to initialize system\n", ""},
                      FailureCase{"Machine", 1, "Unable to initialize machine emulation\n", "uisting_init failed\n"},
                      FailureCase{"BoardVideo", 2, "Unable to start video emulation\n", ""},
                      FailureCase{"Sound", 3, "Unable to start audio emulation\n", ""},
                      FailureCase{"GraphicsDecode", 4, "Out of memory decoding gfx\n", ""}),
    [](const ::testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

TEST_F(RunGame, SpriteBuffersWithoutASizeAreLoggedAndTheGameStillRuns)
{
    // The flag asks for buffers while no size is set, which must be logged without stopping the
    // run.
    board.video_attributes = VIDEO_BUFFERS_SPRITERAM;
    std::string console;
    EXPECT_EQ(run(console), 0);
    EXPECT_NE(log.text().find("vh_open():  Video buffers spriteram but spriteram_size is 0\n"), std::string::npos);
    EXPECT_EQ(buffered_spriteram, nullptr);

    // With sizes set before the display opens, both buffers exist while it is open.
    board.vh_start = [] {
        // Also checks that the 16-bit pointer is a view of the same memory and not a second
        // buffer.
        calls.push_back(buffered_spriteram && buffered_spriteram16 == static_cast<void *>(buffered_spriteram) &&
                                buffered_spriteram_2
                            ? "buffers"
                            : "none");
        return int32_t(0);
    };
    // The driver's init hook runs before the display opens, early enough for the sizes to be used
    // for the allocation.
    game.driver_init = [] {
        spriteram_size = 0x800;
        spriteram_2_size = 0x100;
    };
    // Left at 2, the counter would reach 3 on the first frame and end the second run at once.
    frames_seen = 0;
    EXPECT_EQ(run(console), 0);
    EXPECT_EQ(calls, std::vector<std::string>{"buffers"});
    EXPECT_EQ(buffered_spriteram, nullptr) << "freed with the display";
    // The 32-bit view must be cleared along with the buffer, or it would dangle.
    EXPECT_EQ(buffered_spriteram32_2, nullptr);
}

// Runs in a folder of its own with the settings and NVRAM folders.
class RunGameInFolder : public RunGame {
protected:
    // Initialised before the constructor body changes the folder, so it holds the place to return
    // to.
    fs::path previous = fs::current_path();
    // The process id keeps test processes running at the same time out of each other's files.
    fs::path folder = fs::temp_directory_path() / ("kizo-lifecycle-" + std::to_string(getpid()));
    RunGameInFolder()
    {
        fs::create_directories(folder / "CFG");
        fs::create_directories(folder / "NVRAM");
        fs::current_path(folder);
    }
    ~RunGameInFolder() override
    {
        // Leave the folder before deleting it; otherwise the process would stand in a folder that
        // no longer exists and later relative paths would fail.
        fs::current_path(previous);
        fs::remove_all(folder);
    }
};

TEST_F(RunGameInFolder, TheNoticeShowsUntilTheGameHasSettingsTheWarningsAlwaysAndNvramGoesAroundTheRun)
{
    // Records the direction and whether a file was passed. In the first run nothing is saved yet,
    // so the read gets a null file; the write at its end creates the one that the second run
    // reads.
    board.nvram_handler = [](FakeFileHandle *file, int32_t write) {
        calls.push_back(std::string(write ? "write" : "read") + (file ? " file" : " none"));
    };
    lifecycle_services.ui_show_copyright = [](osd_bitmap *) {
        calls.push_back("copyright");
        return 0;
    };
    lifecycle_services.ui_show_game_warnings = [](osd_bitmap *) {
        calls.push_back("warnings");
        return 0;
    };
    // The recording begins once the game has started, before its notices.
    lifecycle_services.open_record = [] {
        calls.push_back("open_record");
        return static_cast<FakeFileHandle *>(nullptr);
    };
    std::string console;
    EXPECT_EQ(run(console), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"open_record", "copyright", "warnings", "read none", "write file"}));
    EXPECT_TRUE(fs::exists("CFG/lcycle.cfg"));

    calls.clear();
    frames_seen = 0;
    EXPECT_EQ(run(console), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"open_record", "warnings", "read file", "write file"}))
        << "settings exist: no legal notice, the warnings still";
}

// The NVRAM written at the end of the run (an EEPROM's contents go the same
// way): a save that fails keeps the old file and says so on the console; a
// missing folder is no failure to tell.
TEST_F(RunGameInFolder, AFailedNvramSaveKeepsTheOldFileAndIsToldOnTheConsole)
{
    struct Case {
        const char *name;
        bool folder;
        // Counted from 1, so 2 lets the first half of the data through and fails on the rest.
        int failing_write;  // 0: none
        const char *console;
        const char *file;   // NVRAM/lcycle.nv afterwards; null: none
    };
    // Old and new contents have the same length but differ in both halves, so a file overwritten
    // in place and cut off at the second write would show as "new old ".
    const Case cases[] = {
        {"full disk", true, 1, "The NVRAM could not be saved to lcycle.nv\n", "old old "},
        {"full disk at the second write", true, 2, "The NVRAM could not be saved to lcycle.nv\n", "old old "},
        {"saved", true, 0, "", "new new "},
        {"no folder", false, 0, "", nullptr},
    };
    // Saves in two writes so that a failure can fall in the middle. Reading is ignored, as the
    // loaded contents do not matter here.
    board.nvram_handler = [](FakeFileHandle *file, int32_t write) {
        if (write) {
            osd_fwrite(file, "new ", 4);
            osd_fwrite(file, "new ", 4);
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all("NVRAM");
        if (c.folder) {
            fs::create_directory("NVRAM");
            // The temporary stream closes at the end of the statement, so the old contents are on
            // disk before the run.
            std::ofstream("NVRAM/lcycle.nv", std::ios::binary) << "old old ";
        }
        // The NVRAM's are the run's first writes.
        osd_fail_write_at(c.failing_write);
        frames_seen = 0;
        std::string console;
        EXPECT_EQ(run(console), 0);
        // Disarms the failure, so that a count not reached cannot strike a later case.
        osd_fail_write_at(0);
        EXPECT_EQ(console, c.console);
        if (c.file) {
            std::ifstream in("NVRAM/lcycle.nv", std::ios::binary);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.file);
        } else {
            // The run must not create the missing folder either.
            EXPECT_FALSE(fs::exists("NVRAM"));
        }
    }
}

TEST_F(RunGameInFolder, QuittingAtTheNoticesSkipsTheSaves)
{
    // Called for loading as well as saving, so its absence from the list shows that the quit comes
    // before the NVRAM is even read.
    board.nvram_handler = [](FakeFileHandle *, int32_t) { calls.push_back("nvram"); };
    lifecycle_services.ui_show_copyright = [](osd_bitmap *) {
        calls.push_back("copyright");
        return 0;
    };
    lifecycle_services.ui_show_game_warnings = [](osd_bitmap *) {
        calls.push_back("warnings");
        return 1;
    };
    // Sound was already started when the notices appear, so it has to be stopped although no frame
    // was run.
    lifecycle_services.sound_stop = [] { calls.push_back("sound_stop"); };
    std::string console;
    EXPECT_EQ(run(console), 0) << "quitting at the notices is a normal stop";
    EXPECT_EQ(calls, (std::vector<std::string>{"copyright", "warnings", "sound_stop"}));
    EXPECT_EQ(frames_seen, 0);
    EXPECT_FALSE(fs::exists("CFG/lcycle.cfg"));
    EXPECT_FALSE(fs::exists("NVRAM/lcycle.nv"));
    EXPECT_EQ(null_platform.display_open, 0);
}

}  // namespace
