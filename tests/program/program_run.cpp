// Running the program under test: fork and exec with the folder as working
// directory; the outputs go to files that are read back once it ended.
#include "program_run.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Starts the program in the folder; its outputs go to the folder's
// ".stdout" and ".stderr".
pid_t start(const fs::path &dir, const std::string &program, const std::vector<std::string> &args,
            const ProgramEnv &env, const std::string &input)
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
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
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
