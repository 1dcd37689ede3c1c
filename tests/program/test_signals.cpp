// The program's signals as a user meets them: a file-size limit that a save
// runs into, a signal while a start-up screen waits, the frame count reached
// there.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "program_run.h"

namespace fs = std::filesystem;

namespace {

bool contains(const std::string &text, const std::string &part) { return text.find(part) != std::string::npos; }

ino_t inode_of(const fs::path &path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Under a file-size limit that the default settings file exceeds, its write
// fails as on a full disk: the old file stays, the temporary file goes, the
// console says so, and the run ends normally.
TEST(ProgramSignals, AFileSizeLimitFailsTheSaveItStopsAndTheRunEndsNormally)
{
    ProgramFolder f;
    ProgramResult r = f.run(KIZO_TESTGAMES, {"tparent"}, {{"KIZO_FRAMES", "3"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const std::string old = f.read("CFG/default.cfg");
    ASSERT_GT(old.size(), 4096u) << "the limit below must cut this file";
    const ino_t inode = inode_of(f / "CFG/default.cfg");

    // 4 blocks of 1,024 bytes: the game's own settings and kizo.cfg fit.
    r = f.run("/bin/bash", {"-c", "ulimit -f 4 && exec \"$0\" \"$@\"", KIZO_TESTGAMES, "tparent"},
              {{"KIZO_FRAMES", "3"}});
    EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal << "\n" << r.out << r.err;
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, "The settings could not be saved to default.cfg\n")) << r.out;
    EXPECT_EQ(f.read("CFG/default.cfg"), old);
    EXPECT_EQ(inode_of(f / "CFG/default.cfg"), inode) << "the old file was replaced";
    for (const auto &e : fs::directory_iterator(f / "CFG"))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
}

}  // namespace
