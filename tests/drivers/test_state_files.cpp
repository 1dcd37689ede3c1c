// Save states carried from one session to the next, each session a process of
// its own (the probe, drivers_state_probe): a state loaded in a new process
// and saved again at once gives back its bytes, and the first frame drawn
// after the load is the unbroken run's; the board latches come back with it
// (the sound CPU's bank, the fade byte, the dial); and the state files kept
// from before those latches were saved still load, and run on as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zlib.h>

#include "core/state.h"
#include "program/program_run.h"

namespace {

// One run of the probe on a set in the folder; the files it names lie there.
void probe(const ProgramFolder &folder, const std::string &set, ProgramEnv env)
{
    env.push_back({"KIZO_PROBE_SET", set});
    const ProgramResult r = folder.run(KIZO_STATE_PROBE, {}, env);
    ASSERT_EQ(r.exit_code, 0) << set << "\n" << r.out << r.err;
}

// ---- a state loaded in a new process -----------------------------------------------------------

struct SetCase {
    const char *set;
    bool same_frame;  // the first frame after the load is the unbroken run's
};

void PrintTo(const SetCase &c, std::ostream *os) { *os << c.set; }

class StateInANewProcess : public ::testing::TestWithParam<SetCase> {};

// Saved after frame 71: the CPS2 sets show their second object-RAM bank then.
TEST_P(StateInANewProcess, SavedAgainAtOnceGivesBackItsBytesAndDrawsTheUnbrokenRunsFrame)
{
    const SetCase &c = GetParam();
    ProgramFolder folder(false);
    ASSERT_NO_FATAL_FAILURE(probe(folder, c.set,
                                  {{"KIZO_PROBE_FRAMES", "72"},
                                   {"KIZO_PROBE_SAVE_AT", "71:saved.sta"},
                                   {"KIZO_PROBE_PICTURE", "unbroken.pic"}}));
    ASSERT_NO_FATAL_FAILURE(probe(folder, c.set,
                                  {{"KIZO_PROBE_FRAMES", "1"},
                                   {"KIZO_PROBE_LOAD", "saved.sta"},
                                   {"KIZO_PROBE_RESAVE", "resaved.sta"},
                                   {"KIZO_PROBE_PICTURE", "loaded.pic"}}));
    const std::string saved = folder.read("saved.sta");
    ASSERT_GT(saved.size(), 24u);
    EXPECT_TRUE(folder.read("resaved.sta") == saved);
    const std::string unbroken = folder.read("unbroken.pic");
    ASSERT_FALSE(unbroken.empty());
    // On the Neo-Geo raster board the bands fall where the processors'
    // overrun puts the interrupts, which no state holds.
    if (c.same_frame) {
        EXPECT_TRUE(folder.read("loaded.pic") == unbroken) << "the first frame after the load";
    }
}

INSTANTIATE_TEST_SUITE_P(Sets, StateInANewProcess,
                         ::testing::Values(SetCase{"cps1demo", true}, SetCase{"cps1qdem", true},
                                           SetCase{"cps2demo", true},
                                           SetCase{"cps2busy", true},  // layer priorities over mixed sprites
                                           SetCase{"neobusy", false}),
                         [](const ::testing::TestParamInfo<SetCase> &info) { return std::string(info.param.set); });

// ---- the board latches ----------------------------------------------------------------------------

struct LatchCase {
    const char *set;
    std::vector<uint8_t> reads;  // what the programs read before the save, and after the load
};

void PrintTo(const LatchCase &c, std::ostream *os) { *os << c.set; }

class BoardLatchesInANewProcess : public ::testing::TestWithParam<LatchCase> {};

// The programs set the latches in their first frame; after the load the new
// process's machine has run nothing, its latches as a reset left them.
TEST_P(BoardLatchesInANewProcess, ComeBackWithTheState)
{
    const LatchCase &c = GetParam();
    ProgramFolder folder(false);
    ASSERT_NO_FATAL_FAILURE(probe(folder, c.set,
                                  {{"KIZO_PROBE_FRAMES", "2"},
                                   {"KIZO_PROBE_SAVE_AT", "2:saved.sta"},
                                   {"KIZO_PROBE_PICTURE", "before.bin"}}));
    ASSERT_NO_FATAL_FAILURE(probe(folder, c.set,
                                  {{"KIZO_PROBE_FRAMES", "1"},
                                   {"KIZO_PROBE_LOAD", "saved.sta"},
                                   {"KIZO_PROBE_PICTURE", "after.bin"}}));
    const std::string expected(c.reads.begin(), c.reads.end());
    EXPECT_TRUE(folder.read("before.bin") == expected);
    EXPECT_TRUE(folder.read("after.bin") == expected) << "read after the load in a new process";
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BoardLatchesInANewProcess,
    ::testing::Values(
        // Bank 1's first byte, the fade byte, and dial 0 not moved since its reset.
        LatchCase{"cps1latches", {0xb1, 0x5a, 0x00, 0x00}},
        LatchCase{"qsoundbank", {0xb1}}),
    [](const ::testing::TestParamInfo<LatchCase> &info) { return std::string(info.param.set); });

// ---- state files of the earlier shape ------------------------------------------------------------

class EarlierStateFile : public ::testing::TestWithParam<const char *> {};

std::string gunzipped(const std::string &path)
{
    std::string bytes;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f)
        return bytes;
    char chunk[16384];
    for (int n; (n = gzread(f, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, size_t(n));
    gzclose(f);
    return bytes;
}

// A file saved after frame 71 before the latches were saved (states/):
// it loads with no message, and saved again at once it holds every entry
// of the file, in today's shape, with the latches at what the new process's
// machine held before the load; three frames on, the picture is the
// unbroken run's, as before.
TEST_P(EarlierStateFile, LoadsAndRunsOnAsBefore)
{
    const std::string set = GetParam();
    const std::string path = std::string(KIZO_STATE_FILES) + "/" + set + "-71.sta.gz";
    const std::string kept = gunzipped(path);
    ASSERT_GT(kept.size(), 24u) << path;
    ProgramFolder folder(false);
    ASSERT_NO_FATAL_FAILURE(probe(folder, set, {{"KIZO_PROBE_FRAMES", "0"}, {"KIZO_PROBE_SAVE_AT", "0:fresh.sta"}}));
    ASSERT_NO_FATAL_FAILURE(probe(folder, set,
                                  {{"KIZO_PROBE_FRAMES", "3"},
                                   {"KIZO_PROBE_LOAD", path},
                                   {"KIZO_PROBE_RESAVE", "resaved.sta"},
                                   {"KIZO_PROBE_MESSAGES", "shown.txt"},
                                   {"KIZO_PROBE_PICTURE", "loaded.pic"}}));
    ASSERT_NO_FATAL_FAILURE(probe(folder, set, {{"KIZO_PROBE_FRAMES", "74"}, {"KIZO_PROBE_PICTURE", "unbroken.pic"}}));

    EXPECT_EQ(folder.read("shown.txt"), "");
    const std::string fresh = folder.read("fresh.sta"), resaved = folder.read("resaved.sta");
    ASSERT_EQ(resaved.size(), fresh.size()) << "saved again in today's shape";
    ASSERT_LE(kept.size(), fresh.size());
    EXPECT_EQ(resaved.substr(20, 4), fresh.substr(20, 4)) << "today's signature";
    EXPECT_TRUE(resaved.compare(24, kept.size() - 24, kept, 24) == 0) << "every entry the file holds";
    EXPECT_TRUE(resaved.substr(kept.size()) == fresh.substr(kept.size())) << "the latches as they were";
    EXPECT_TRUE(folder.read("loaded.pic") == folder.read("unbroken.pic"));
}

INSTANTIATE_TEST_SUITE_P(Files, EarlierStateFile, ::testing::Values("cps1demo", "cps1qdem", "cps2demo", "neobusy"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

}  // namespace
