// The start-up screens in the program's window, typed at as a user does:
// under an X server (its own Xvfb), xdotool types into the window of the
// window test build of the program, whose demo game writes the count of its
// emulated frames to "frames.txt". The legal notice holds every frame back
// until "O" and "K" are typed, a second run with settings skips it, and a
// game flagged not working waits at its warning. The test waits on what the
// program does (its window shown, its frames running, its end), never on the
// clock: a key the program missed on a loaded machine is typed again, and
// the test's time limit is the only bound.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/driver.h"
#include "program/program_run.h"
#include "support/png_oracle.h"

// The program of this test has no games: its list is empty.
const GameDriver *const drivers[] = {nullptr};

namespace fs = std::filesystem;

namespace {

// Runs xdotool, given at most the seconds when they are set.
bool xdotool(const std::string &args, int seconds = 0)
{
    const std::string limit = seconds > 0 ? "timeout " + std::to_string(seconds) + " " : "";
    return std::system((limit + "xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

// A key held long enough for a frame's poll to see it, then let go.
void type_key(const char *name)
{
    xdotool(std::string("keydown ") + name);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    xdotool(std::string("keyup ") + name);
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
}

// The program running in its window, in the folder of a ProgramFolder.
class WindowRun {
public:
    WindowRun(const ProgramFolder &folder, const std::vector<std::string> &args,
              const std::vector<std::string> &extra_env = {})
    {
        std::vector<std::string> words{KIZO_WINDOW_PC};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<std::string> env{"KIZO_VIDEO=window", "KIZO_SCALE=1",
                                     // Ends a run the test lost hold of, as the user's quitting does,
                                     // after five minutes of frames: never one the test still drives.
                                     "KIZO_FRAMES=18000"};
        for (const char *name : {"DISPLAY", "XAUTHORITY", "HOME", "PATH"})
            if (const char *value = std::getenv(name))
                env.push_back(std::string(name) + "=" + value);
        // The test's own settings come first: they are the ones read.
        env.insert(env.begin(), extra_env.begin(), extra_env.end());
        const std::string out = (folder / ".stdout").string();
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(folder.path().c_str()) != 0)
                _exit(127);
            const int in = open("/dev/null", O_RDONLY);
            const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(in, 0);
            dup2(o, 1);
            dup2(o, 2);
            std::vector<char *> argv, envp;
            for (std::string &w : words)
                argv.push_back(w.data());
            argv.push_back(nullptr);
            for (std::string &v : env)
                envp.push_back(v.data());
            envp.push_back(nullptr);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }
    ~WindowRun()
    {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // The window is up and has the keyboard focus; false when the program
    // ended first. The window exists a moment before it is mapped, and with
    // no window manager focusing it then fails, so only a visible window is
    // taken, and the attempt is made again until it holds; each attempt is
    // bounded, as "--sync" alone could wait for ever on a window that went.
    bool focus()
    {
        while (running()) {
            if (xdotool("search --sync --onlyvisible --limit 1 --name '^KIZO$' windowfocus --sync", 5))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
        return false;
    }

    // Whether the program still runs.
    bool running()
    {
        if (exited_)
            return false;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_)
            return true;
        exited_ = true;
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return false;
    }

    // The exit code once the program ended, however long that takes (the
    // test's time limit bounds it); -1 when a signal ended it.
    int wait_for_end()
    {
        if (!exited_) {
            int status = 0;
            waitpid(pid_, &status, 0);
            exited_ = true;
            exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return exit_code_;
    }

    // Escape, the user's quit, typed until the program has ended: its exit code.
    int quit()
    {
        while (running())
            type_key("Escape");
        return exit_code_;
    }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int exit_code_ = -1;
};

class StartupWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only under the X server of its own (msdos.startup_screens_on_xvfb):
        // typed keys go to the focused window, which no other test may take.
        const char *display = std::getenv("DISPLAY");
        if (!std::getenv("KIZO_EXPECT_WINDOW"))
            GTEST_SKIP() << "runs under its own X server";
        ASSERT_TRUE(display && display[0]) << "no X display reachable";
        fs::copy(KIZO_KIT_ROMS, folder / "ROMS", fs::copy_options::recursive);
    }

    // The game's emulated frames so far; 0 before the first.
    int frames() const { return fs::exists(folder / "frames.txt") ? std::atoi(folder.read("frames.txt").c_str()) : 0; }

    // Types the keys in turn, again and again, until the game's frames run:
    // false when the program ended first.
    bool type_until_frames_run(WindowRun &run, const std::vector<const char *> &keys)
    {
        while (frames() == 0) {
            if (!run.running())
                return frames() > 0;
            for (const char *key : keys)
                type_key(key);
        }
        return true;
    }

    ProgramFolder folder{false};
};

TEST_F(StartupWindow, NoFrameRunsUntilOkIsTypedAndASecondRunSkipsTheNotice)
{
    {
        WindowRun run(folder, {"cps1demo"});
        ASSERT_TRUE(run.focus());
        // Keys that do not answer the notice: K before O, other letters.
        for (const char *key : {"space", "k", "x", "Return"})
            type_key(key);
        type_key("o");
        for (int i = 0; i < 5; i++)
            type_key("space");
        EXPECT_EQ(frames(), 0) << "a frame ran before \"OK\" was typed";
        // "K" answers the notice; the information screen follows, and any key
        // starts the game. Should the window have missed the "O" or the "K",
        // the "O" after the "K" makes them a pair the next time round.
        ASSERT_TRUE(type_until_frames_run(run, {"k", "o", "space"}));
        ASSERT_EQ(run.quit(), 0) << folder.read(".stdout");
    }
    ASSERT_TRUE(fs::exists(folder / "CFG" / "cps1demo.cfg"));

    // With the settings the run left, no "OK" is asked: any key starts it.
    fs::remove(folder / "frames.txt");
    WindowRun again(folder, {"cps1demo"});
    ASSERT_TRUE(again.focus());
    EXPECT_TRUE(type_until_frames_run(again, {"space"}));
    EXPECT_EQ(again.quit(), 0) << folder.read(".stdout");
}

TEST_F(StartupWindow, AGameFlaggedNotWorkingWaitsAtItsWarning)
{
    // The settings come from a run without a window, which shows no screen:
    // the legal notice is then skipped and the warning comes first.
    const ProgramResult seed = folder.run(KIZO_WINDOW_PC, {"cps1demx"}, {{"KIZO_FRAMES", "2"}});
    ASSERT_EQ(seed.exit_code, 0) << seed.out << seed.err;
    ASSERT_TRUE(fs::exists(folder / "CFG" / "cps1demx.cfg"));
    fs::remove(folder / "frames.txt");

    {
        WindowRun run(folder, {"cps1demx"});
        ASSERT_TRUE(run.focus());
        for (int i = 0; i < 8; i++)
            type_key("space");
        EXPECT_EQ(frames(), 0) << "a frame ran before the warning was answered";
        ASSERT_TRUE(type_until_frames_run(run, {"o", "k", "space"}));
        ASSERT_EQ(run.quit(), 0) << folder.read(".stdout");
    }

    // Quitting at the warning leaves it on the screen: the last frame shows
    // the message window (white text on its black box).
    fs::remove(folder / "frames.txt");
    WindowRun quit(folder, {"cps1demx"}, {"KIZO_SNAPSHOT=warning.png"});
    ASSERT_TRUE(quit.focus());
    for (int i = 0; i < 3; i++)
        type_key("space");
    ASSERT_EQ(quit.quit(), 0) << folder.read(".stdout");
    EXPECT_EQ(frames(), 0);
    const std::string file = folder.read("warning.png");
    const png_oracle::Decoded png = png_oracle::decode(png_oracle::Bytes(file.begin(), file.end()));
    ASSERT_TRUE(png.ok) << png.error;
    size_t white = 0;
    for (size_t i = 0; i + 3 < png.rgba.size(); i += 4)
        white += png.rgba[i] > 200 && png.rgba[i + 1] > 200 && png.rgba[i + 2] > 200;
    EXPECT_GT(white, 500u);
}

// The frame count of KIZO_FRAMES reached while the game information waits
// ends the run, as the user's quitting does: nobody types at the window.
TEST_F(StartupWindow, TheFrameCountEndsARunWaitingAtTheInformationScreen)
{
    const ProgramResult seed = folder.run(KIZO_WINDOW_PC, {"cps1demo"}, {{"KIZO_FRAMES", "2"}});
    ASSERT_EQ(seed.exit_code, 0) << seed.out << seed.err;
    fs::remove(folder / "frames.txt");
    WindowRun run(folder, {"cps1demo"}, {"KIZO_FRAMES=30"});
    EXPECT_EQ(run.wait_for_end(), 0) << folder.read(".stdout");
}

}  // namespace
