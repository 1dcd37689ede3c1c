// Running the program under test: fork and exec with the folder as working
// directory; the outputs go to files that are read back once it ended.
#include "program_run.h"

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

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
                                 const std::vector<std::pair<std::string, std::string>> &env) const
{
    const fs::path out = dir_ / ".stdout", err = dir_ / ".stderr";
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<std::string> environment{"KIZO_VIDEO=headless", "KIZO_THROTTLE=0"};
    for (const auto &[name, value] : env)
        environment.push_back(name + "=" + value);

    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir_.c_str()) != 0)
            _exit(127);
        const int in = open("/dev/null", O_RDONLY);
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
    ProgramResult r;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        r.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        r.signal = WTERMSIG(status);
    r.out = read(".stdout");
    r.err = read(".stderr");
    fs::remove(out);
    fs::remove(err);
    return r;
}
