// A fresh folder for one test, made current for its lifetime and removed
// afterwards with everything the test wrote into it.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>

class TempWorkDir {
public:
    TempWorkDir()
    {
        std::string name = (std::filesystem::temp_directory_path() / "kizo_XXXXXX").string();
        if (mkdtemp(name.data())) {
            path_ = name;
            saved_ = std::filesystem::current_path();
            std::filesystem::current_path(path_);
        }
    }
    ~TempWorkDir()
    {
        if (path_.empty())
            return;
        std::error_code ec;
        std::filesystem::current_path(saved_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempWorkDir(const TempWorkDir &) = delete;
    TempWorkDir &operator=(const TempWorkDir &) = delete;

    // Empty when the folder could not be made.
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path saved_;
};
