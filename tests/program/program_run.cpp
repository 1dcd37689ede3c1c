// Running the program under test: fork and exec with the folder as working
// directory; the outputs go to files that are read back once it ended.
#include "program_run.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A run on a disk that takes no file past a limit: its outputs go through
// pipes (which no limit bounds) that the caller reads.
struct FileLimit {
    rlim_t bytes;
    int out, err;   // the write ends of the pipes
};

// Starts the program in the folder; its outputs go to the folder's
// ".stdout" and ".stderr", or with a file limit to its pipes. A write past
// the limit then fails where the signal it raises would end the program.
pid_t start(const fs::path &dir, const std::string &program, const std::vector<std::string> &args,
            const ProgramEnv &env, const std::string &input, const FileLimit *file_limit = nullptr)
{
    const fs::path out = dir / ".stdout", err = dir / ".stderr";
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    // A variable the caller gives takes the place of a default of the same
    // name: of two, a program reads only the first.
    std::vector<std::string> environment{"KIZO_VIDEO=headless", "KIZO_THROTTLE=0"};
    for (const auto &[name, value] : env) {
        const std::string prefix = name + "=";
        const auto same = std::find_if(environment.begin(), environment.end(),
                                       [&](const std::string &e) { return e.compare(0, prefix.size(), prefix) == 0; });
        if (same != environment.end())
            *same = prefix + value;
        else
            environment.push_back(prefix + value);
    }

    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir.c_str()) != 0)
            _exit(127);
        const int in = open(input.c_str(), O_RDONLY);
        const int o = file_limit ? file_limit->out : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = file_limit ? file_limit->err : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        if (file_limit) {
            const struct rlimit limit{file_limit->bytes, file_limit->bytes};
            std::signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
                _exit(127);
        }
        std::vector<char *> argv, envp;
        for (std::string &w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        for (std::string &v : environment)
            envp.push_back(v.data());
        envp.push_back(nullptr);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

ProgramResult result_of(const ProgramFolder &folder, int status)
{
    ProgramResult r;
    if (WIFEXITED(status))
        r.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        r.signal = WTERMSIG(status);
    r.out = folder.read(".stdout");
    r.err = folder.read(".stderr");
    fs::remove(folder / ".stdout");
    fs::remove(folder / ".stderr");
    return r;
}

}  // namespace

ProgramFolder::ProgramFolder(bool with_sets)
{
    std::string tmpl = (fs::temp_directory_path() / "kizo-program-XXXXXX").string();
    dir_ = mkdtemp(tmpl.data());
    for (const char *folder : {"CFG", "INP", "NVRAM"})
        fs::create_directory(dir_ / folder);
    if (with_sets)
        fs::copy(KIZO_TESTGAMES_ROMS, dir_ / "ROMS", fs::copy_options::recursive);
}

ProgramFolder::~ProgramFolder()
{
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
}

std::string ProgramFolder::read(const std::string &name) const
{
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void ProgramFolder::write(const std::string &name, const std::string &contents) const
{
    std::ofstream(dir_ / name, std::ios::binary) << contents;
}

ProgramResult ProgramFolder::run(const std::string &program, const std::vector<std::string> &args,
                                 const ProgramEnv &env) const
{
    const pid_t pid = start(dir_, program, args, env, "/dev/null");
    int status = 0;
    waitpid(pid, &status, 0);
    return result_of(*this, status);
}

ProgramResult ProgramFolder::run_with_file_limit(const std::string &program, const std::vector<std::string> &args,
                                                 const ProgramEnv &env, off_t limit) const
{
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0)
        return ProgramResult{};
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        return ProgramResult{};
    }
    const FileLimit file_limit{rlim_t(limit), out[1], err[1]};
    const pid_t pid = start(dir_, program, args, env, "/dev/null", &file_limit);
    close(out[1]);
    close(err[1]);
    // Both pipes are read to their ends, so that the program never waits on a full one.
    std::string text[2];
    struct pollfd ends[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    for (int open_ends = 2; open_ends > 0;) {
        if (poll(ends, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; i++) {
            if (ends[i].fd < 0 || !ends[i].revents)
                continue;
            char block[4096];
            const ssize_t n = ::read(ends[i].fd, block, sizeof block);
            if (n > 0) {
                text[i].append(block, size_t(n));
            } else if (n == 0 || errno != EINTR) {
                close(ends[i].fd);
                ends[i].fd = -1;
                open_ends--;
            }
        }
    }
    for (const struct pollfd &end : ends)
        if (end.fd >= 0)
            close(end.fd);
    int status = 0;
    waitpid(pid, &status, 0);
    write(".stdout", text[0]);
    write(".stderr", text[1]);
    return result_of(*this, status);
}

bool ProgramFolder::run_as_ordinary_user(const std::string &program, const std::vector<std::string> &args,
                                         const ProgramEnv &env, ProgramResult &result) const
{
    if (geteuid() != 0) {
        result = run(program, args, env);
        return true;
    }
#ifdef KIZO_SETPRIV
    constexpr uid_t ordinary = 65534;
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir_))
        if (lchown(e.path().c_str(), ordinary, ordinary) != 0)
            return false;
    if (chown(dir_.c_str(), ordinary, ordinary) != 0)
        return false;
    std::vector<std::string> words{"--reuid=65534", "--regid=65534", "--clear-groups", program};
    words.insert(words.end(), args.begin(), args.end());
    result = run(KIZO_SETPRIV, words, env);
    return result.err.find("setpriv:") == std::string::npos;
#else
    return false;
#endif
}

ProgramProcess::ProgramProcess(const ProgramFolder &folder, const std::string &program,
                               const std::vector<std::string> &args, const ProgramEnv &env, const std::string &input)
    : folder_(folder), pid_(start(folder.path(), program, args, env, input))
{
}

ProgramProcess::~ProgramProcess()
{
    if (pid_ > 0 && !ended_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
}

bool ProgramProcess::wait_until(const std::function<bool()> &condition)
{
    for (;;) {
        if (condition())
            return true;
        if (ended_ || waitpid(pid_, &status_, WNOHANG) == pid_) {
            ended_ = true;
            return condition();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::string ProgramProcess::output() const { return folder_.read(".stdout"); }

void ProgramProcess::signal(int sig) const
{
    if (!ended_)
        kill(pid_, sig);
}

ProgramResult ProgramProcess::wait()
{
    if (!ended_)
        waitpid(pid_, &status_, 0);
    ended_ = true;
    return result_of(folder_, status_);
}

ProgramResult ProgramProcess::wait_at_most(int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!ended_ && waitpid(pid_, &status_, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status_, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ended_ = true;
    return result_of(folder_, status_);
}

namespace {

// Written to the terminal by the test itself once the program has ended:
// what the program wrote stands before it.
constexpr char END_OF_OUTPUT[] = "\n--- the test's end of the output ---\n";

}  // namespace

OutputReader::OutputReader(const std::filesystem::path &path, OutputKind kind) : path_(path), kind_(kind)
{
    switch (kind) {
    case OutputKind::FIFO:
        // Opened at once without a writer; poll reports the end only once a
        // writer has come and gone.
        if (mkfifo(path.c_str(), 0666) != 0 || (read_fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK)) < 0) {
            why_ = std::strerror(errno);
            return;
        }
        break;
    case OutputKind::TERMINAL: {
        // A terminal of the test's own; the kernel opens one only by its
        // name among the terminals, which a link in the folder gives.
        read_fd_ = posix_openpt(O_RDWR | O_NOCTTY);
        const char *name = read_fd_ >= 0 && grantpt(read_fd_) == 0 && unlockpt(read_fd_) == 0 ? ptsname(read_fd_) : nullptr;
        if (!name || (held_fd_ = open(name, O_RDWR | O_NOCTTY)) < 0 || symlink(name, path.c_str()) != 0) {
            why_ = std::strerror(errno);
            return;
        }
        // Raw, so that the bytes reach the other end as they were written.
        struct termios raw{};
        tcgetattr(held_fd_, &raw);
        cfmakeraw(&raw);
        tcsetattr(held_fd_, TCSANOW, &raw);
        break;
    }
    case OutputKind::DEVICE:
        if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
            why_ = std::strerror(errno);
            return;
        }
        break;
    }
    made_ = true;
    if (kind != OutputKind::DEVICE)
        reader_ = std::thread([this] { read_all(); });
}

void OutputReader::read_all()
{
    char block[65536];
    for (;;) {
        if (kind_ == OutputKind::FIFO) {
            struct pollfd p{read_fd_, POLLIN, 0};
            if (poll(&p, 1, -1) < 0 && errno != EINTR)
                return;
        }
        const ssize_t n = read(read_fd_, block, sizeof block);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return;
        bytes_.append(block, size_t(n));
        const size_t end = sizeof END_OF_OUTPUT - 1;
        if (kind_ == OutputKind::TERMINAL && bytes_.size() >= end
            && bytes_.compare(bytes_.size() - end, end, END_OF_OUTPUT) == 0) {
            bytes_.resize(bytes_.size() - end);
            return;
        }
    }
}

std::string OutputReader::received()
{
    if (reader_.joinable()) {
        // A writer that comes and goes ends the FIFO's reading even when the
        // program never opened it; the terminal reads up to the test's mark.
        if (kind_ == OutputKind::FIFO) {
            const int w = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (w >= 0)
                close(w);
        } else if (write(held_fd_, END_OF_OUTPUT, sizeof END_OF_OUTPUT - 1) < 0) {
            return "<the test could not end the terminal's output>";
        }
        reader_.join();
    }
    return bytes_;
}

OutputReader::~OutputReader()
{
    received();
    if (read_fd_ >= 0)
        close(read_fd_);
    if (held_fd_ >= 0)
        close(held_fd_);
}
