// Runs the program under test in a folder of its own: the test games' ROM
// sets under ROMS, the settings, recording and NVRAM folders, standard input
// from /dev/null and the environment settings of the headless platform.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

struct ProgramResult {
    int exit_code = -1;   // when it exited
    int signal = 0;       // when a signal ended it
    std::string out;      // standard output
    std::string err;      // standard error
};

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
    // value) added to a clean headless environment.
    ProgramResult run(const std::string &program, const std::vector<std::string> &args,
                      const std::vector<std::pair<std::string, std::string>> &env = {}) const;

    std::string read(const std::string &name) const;
    void write(const std::string &name, const std::string &contents) const;

private:
    std::filesystem::path dir_;
};
