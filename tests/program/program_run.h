// Runs the program under test in a folder of its own: the test games' ROM
// sets under ROMS, the settings, recording and NVRAM folders, standard input
// from /dev/null and the environment settings of the headless platform.
#pragma once
#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>
#include <vector>

struct ProgramResult {
    int exit_code = -1;   // when it exited
    int signal = 0;       // when a signal ended it
    std::string out;      // standard output
    std::string err;      // standard error
};

using ProgramEnv = std::vector<std::pair<std::string, std::string>>;

class ProgramFolder {
public:
    // A fresh folder; with_sets copies the test games' ROM sets into ROMS.
    explicit ProgramFolder(bool with_sets = true);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder &) = delete;
    ProgramFolder &operator=(const ProgramFolder &) = delete;

    const std::filesystem::path &path() const { return dir_; }
    std::filesystem::path operator/(const std::string &name) const { return dir_ / name; }

    // Runs program with the arguments and the environment variables (name,
    // value) added to a clean headless environment, in place of its
    // defaults (KIZO_VIDEO, KIZO_THROTTLE) where they name one.
    ProgramResult run(const std::string &program, const std::vector<std::string> &args,
                      const ProgramEnv &env = {}) const;

    // As run, on a disk that takes no file past limit bytes: a write beyond
    // it fails (EFBIG) as on a full disk. Standard output and error are no
    // files of that disk: they hold all the program wrote.
    ProgramResult run_with_file_limit(const std::string &program, const std::vector<std::string> &args,
                                      const ProgramEnv &env, off_t limit) const;

    // As run, but as an ordinary user (uid and gid 65534) through setpriv
    // when the tests run as root, the folder first given to that user; as
    // run for any other user. False when no ordinary user can be had.
    bool run_as_ordinary_user(const std::string &program, const std::vector<std::string> &args,
                              const ProgramEnv &env, ProgramResult &result) const;

    std::string read(const std::string &name) const;
    void write(const std::string &name, const std::string &contents) const;

private:
    std::filesystem::path dir_;
};

// The program started as ProgramFolder::run starts it and left running, its
// standard input read from `input` (a FIFO the test holds open, say), so
// that the test can act while it runs. Every wait here lasts until its
// condition holds or the program ends: the test's time limit bounds it.
class ProgramProcess {
public:
    ProgramProcess(const ProgramFolder &folder, const std::string &program, const std::vector<std::string> &args,
                   const ProgramEnv &env = {}, const std::string &input = "/dev/null");
    // A program still running is killed.
    ~ProgramProcess();
    ProgramProcess(const ProgramProcess &) = delete;
    ProgramProcess &operator=(const ProgramProcess &) = delete;

    // Waits until the condition holds (true) or the program has ended (false).
    bool wait_until(const std::function<bool()> &condition);
    // What the program has written to its standard output so far.
    std::string output() const;
    void signal(int sig) const;
    // Waits for the end and gives what the program left.
    ProgramResult wait();
    // As wait, for a program that must end by itself: one still running
    // after the given (generous) seconds is killed, which the result shows.
    ProgramResult wait_at_most(int seconds);

private:
    const ProgramFolder &folder_;
    pid_t pid_ = -1;
    bool ended_ = false;
    int status_ = 0;
};

// What stands at the path of an output the program writes, in the test's
// folder: a FIFO or a terminal of the test's own (a link to it) that the test
// reads all along, so that the program may write more than either holds at
// once, or a device node that takes every byte (the null device's numbers).
enum class OutputKind { FIFO, TERMINAL, DEVICE };

class OutputReader {
public:
    OutputReader(const std::filesystem::path &path, OutputKind kind);
    ~OutputReader();
    OutputReader(const OutputReader &) = delete;
    OutputReader &operator=(const OutputReader &) = delete;

    // False when the node cannot be made here (only root makes device
    // nodes); why() then tells.
    bool made() const { return made_; }
    const std::string &why() const { return why_; }
    // Every byte written to it, once the program has ended (nothing for a device).
    std::string received();

private:
    void read_all();
    std::filesystem::path path_;
    OutputKind kind_;
    bool made_ = false;
    std::string why_;
    int read_fd_ = -1;    // the FIFO's reading end, or the terminal's master
    int held_fd_ = -1;    // the terminal itself, held open in raw mode
    std::string bytes_;
    std::thread reader_;
};
