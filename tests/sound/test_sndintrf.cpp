// The sound interface: chip queries over the table, the start/stop/update/
// reset cycle over a board's entries, and the intra-frame clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/common.h"
#include "sound/sndchips.h"
#include "sound/streams.h"
#include "sound_machine.h"

namespace {

// ---- chip queries ------------------------------------------------------------------------

struct TwoWords {
    // The fields are matched by position, not by name: a chip's record starts with its count and
    // the clock follows. The same layout carries the ADPCM record, whose second word must not be
    // reported as a clock.
    int32_t count;
    int32_t clock;
};
// Two frequencies follow the count, so a query that picked the wrong element would show up.
struct OkiLike {
    int32_t num;
    int32_t frequency[2];
    int32_t region[2];
    int32_t mixing_level[2];
};
// The clock comes first and there is no count, so a query that read the first word as a count
// would return 4000000 instead of 0.
struct QSoundLike {
    int32_t clock;
    int32_t region;
    int32_t mixing_level[2];
};

// These records have static storage because the query cases keep only their addresses, which must
// still be valid when the parameterised tests run.
const TwoWords ym2151_rec{1, 3579580};
const TwoWords ay_rec{2, 1500000};
const TwoWords ym2610_rec{1, 8000000};
const TwoWords adpcm_rec{8, 8000};
// The two rates differ on purpose: 7576 is the expected answer, and 6061 would mean the second
// element was read.
const OkiLike oki_rec{1, {7576, 6061}, {0, 0}, {30, 30}};
const QSoundLike qsound_rec{4000000, 0, {100, 100}};

struct QueryCase {
    const char *label;
    int type;
    // Untyped, so the compiler cannot check that the record's layout suits the type beside it; a
    // new case has to pair them correctly. Null stands for an entry without a record, which still
    // has a name but gives 0 for count and clock.
    const void *record;
    const char *name;
    int num;
    int clock;
};

class ChipQueries : public ::testing::TestWithParam<QueryCase> {};

TEST_P(ChipQueries, NameCountAndClockComeFromTheRowAndTheRecord)
{
    const QueryCase &c = GetParam();
    const BoardSound entry{c.type, c.record};
    EXPECT_STREQ(sound_name(&entry), c.name);
    EXPECT_EQ(sound_num(&entry), c.num);
    EXPECT_EQ(sound_clock(&entry), c.clock);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChipQueries,
    ::testing::Values(QueryCase{"none", SOUND_NONE, nullptr, "", 0, 0},
                      QueryCase{"ay8910", SOUND_AY8910, &ay_rec, "AY-8910", 2, 1500000},
                      QueryCase{"ym2151", SOUND_YM2151, &ym2151_rec, "YM2151", 1, 3579580},
                      QueryCase{"ym2610", SOUND_YM2610, &ym2610_rec, "YM2610", 1, 8000000},
                      QueryCase{"ym2610b", SOUND_YM2610B, &ym2610_rec, "YM2610B", 1, 8000000},
                      QueryCase{"adpcm_has_no_clock", SOUND_ADPCM, &adpcm_rec, "ADPCM", 8, 0},
                      // The OKIM6295's "clock" is the sample rate of its first chip.
                      QueryCase{"okim6295_sample_rate", SOUND_OKIM6295, &oki_rec, "OKI6295", 1, 7576},
                      QueryCase{"qsound_has_no_count", SOUND_QSOUND, &qsound_rec, "QSound", 0, 4000000},
                      QueryCase{"beyond_the_table", 8, &ym2151_rec, "", 0, 0},
                      QueryCase{"negative_type", -1, &ym2151_rec, "", 0, 0},
                      QueryCase{"no_record", SOUND_YM2151, nullptr, "YM2151", 0, 0}),
    [](const auto &info) { return std::string(info.param.label); });

// A row's index has to equal its type number. The loop names the offending row, while the call to
// the checker shows that it accepts the real table.
TEST(SoundTable, EveryRowServesItsOwnType)
{
    for (int i = 0; i < SOUND_COUNT; i++)
        EXPECT_EQ(sound_interface[i].sound_num, i) << "row " << i;
    EXPECT_EQ(sound_check_table(sound_interface, SOUND_COUNT), 0);
}

// Row 2 carries ID 5, so the check returns 1 and logs the bad row first, then rows 0 and 1 as
// context. The text is compared whole, so a change of wording or order fails here.
TEST(SoundTable, AMisnumberedRowIsLoggedWithTheRowsBeforeIt)
{
    ErrorLogCapture log;
    SoundInterface rows[3] = {{0, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                              {1, "First", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
                              {5, "Wrong", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}};
    EXPECT_EQ(sound_check_table(rows, 3), 1);
    EXPECT_EQ(log.text(), "Sound #2 wrong ID 5: check enum SOUND_... in src/sndintrf!\n"
                          "ID  0: \n"
                          "ID  1: First\n");
}

// ---- life cycle over recording rows -----------------------------------------------------------

std::vector<std::string> calls;
// -1 matches no entry index, so every start succeeds until a test sets this.
int fail_start_of = -1;  // entry index whose start fails

// The entry's record is just an int holding its index, which lets the log tell apart entries
// served by the same row. The call is logged before the result is chosen, so a failing start
// appears in the log too.
int record_start(const BoardSound *msound)
{
    const int index = *static_cast<const int *>(msound->sound_interface);
    calls.push_back("start " + std::to_string(index));
    return index == fail_start_of ? 1 : 0;
}
void record_stop() { calls.push_back("stop"); }
void record_update() { calls.push_back("update"); }
void record_reset() { calls.push_back("reset"); }
// Updates receive no entry, so row 2 needs its own text to be distinguishable from row 1.
void record_update_b() { calls.push_back("update b"); }

// Row 1 has every function, row 2 only a start and an update.
const SoundInterface recording_rows[SOUND_COUNT] = {
    {0, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {1, "Full", nullptr, nullptr, record_start, record_stop, record_update, record_reset},
    {2, "Sparse", nullptr, nullptr, record_start, nullptr, record_update_b, nullptr},
    {3, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {4, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {5, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {6, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {7, "", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
};

// Each element holds its own position. The entries point into this array, so it must outlive the
// machine.
const int entry_index[MAX_SOUND] = {0, 1, 2, 3, 4};

class Lifecycle : public ::testing::Test {
protected:
    // The member m is built before this body runs, so the table is replaced after the machine
    // exists but before a test calls start().
    Lifecycle()
    {
        calls.clear();
        fail_start_of = -1;
        sound_table = recording_rows;
    }
    SoundMachine m;
};

// Entry 1 uses the sparse row, whose stop and reset are null and must be skipped; hence one
// "reset" and one "stop" for two started entries.
TEST_F(Lifecycle, EntriesRunInListOrderUpToTheFirstNone)
{
    m.add_sound(1, &entry_index[0]);
    m.add_sound(2, &entry_index[1]);
    m.add_sound(SOUND_NONE, nullptr);
    m.add_sound(1, &entry_index[3]);  // beyond the end of the list
    ASSERT_EQ(m.start(), 0);
    sound_update();
    sound_reset();
    sound_stop();
    EXPECT_EQ(calls, (std::vector<std::string>{"start 0", "start 1", "update", "update b", "reset", "stop"}));
}

// With all MAX_SOUND slots filled, no SOUND_NONE ends the list, so the walk has to stop at the
// array's size. The types alternate 1, 2, 1, 2, 1.
TEST_F(Lifecycle, FiveEntriesWithoutATerminatorAllStart)
{
    for (int i = 0; i < MAX_SOUND; i++)
        m.add_sound(1 + (i & 1), &entry_index[i]);
    ASSERT_EQ(m.start(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"start 0", "start 1", "start 2", "start 3", "start 4"}));
}

TEST_F(Lifecycle, AFailedStartLeavesTheLaterEntriesUnstarted)
{
    for (int i = 0; i < 4; i++)
        m.add_sound(1, &entry_index[i]);
    fail_start_of = 1;
    EXPECT_EQ(m.start(), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"start 0", "start 1"}));
}

// The board uses only row 1, yet the wrong number in row 3 stops the start: the whole table is
// checked, before the platform's audio is opened.
TEST_F(Lifecycle, AMisnumberedTableFailsBeforeAnythingStarts)
{
    SoundInterface rows[SOUND_COUNT];
    std::copy(std::begin(recording_rows), std::end(recording_rows), rows);
    rows[3].sound_num = 4;
    sound_table = rows;
    m.add_sound(1, &entry_index[0]);
    EXPECT_EQ(m.start(), 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(null_platform.audio_open, 0);
    // The fixture's machine is destroyed after this body, when the local rows are gone, so the
    // pointer must not be left on them.
    sound_table = recording_rows;
}

// With no entries, each update still delivers one full frame of 800 zero samples.
TEST_F(Lifecycle, ABoardWithoutSoundStillHandsAFrameToThePlatform)
{
    ASSERT_EQ(m.start(), 0);
    EXPECT_EQ(null_platform.audio_open, 1);
    sound_update();
    sound_update();
    EXPECT_EQ(null_platform.audio_frames, 2);
    EXPECT_EQ(mixer_samples_this_frame(), 800);
    EXPECT_EQ(SoundMachine::last_frame(800), std::vector<int>(800, 0));
}

TEST_F(Lifecycle, StopClosesTheOutputAndClearsTheSampleSet)
{
    ASSERT_EQ(m.start(), 0);
    EXPECT_EQ(Machine->samples, nullptr);
    // The sample set is the sound system's to free (the sanitizer build
    // catches a leak).
    Machine->samples = new WaveSampleList{};
    sound_stop();
    EXPECT_EQ(null_platform.audio_open, 0);
    EXPECT_EQ(Machine->samples, nullptr);
    // Stopped: the clock reads the start of a frame.
    EXPECT_EQ(sound_frame_position(800), 0);
    // A stopped system can be started again.
    ASSERT_EQ(m.start(), 0);
}

// ---- the intra-frame clock ------------------------------------------------------------------

struct PositionCase {
    const char *label;
    double frames_elapsed;
    // The full-frame value to be scaled; its sign carries over to the result.
    int value;
    int expected;
};

class FramePosition : public ::testing::TestWithParam<PositionCase> {};

// The value is multiplied by the elapsed share of the frame, limited to 1, and truncated: 0.25 x
// 127 = 31.75 gives 31, and three frames of 800 give 800, not 2400.
TEST_P(FramePosition, ShareOfTheFrameThatEmulatedTimeReached)
{
    const PositionCase &c = GetParam();
    SoundMachine m;
    ASSERT_EQ(m.start(), 0);
    if (c.frames_elapsed > 0)
        SoundMachine::advance(c.frames_elapsed * SoundMachine::frame_time());
    EXPECT_EQ(sound_frame_position(c.value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Clock, FramePosition,
    ::testing::Values(PositionCase{"frame_start", 0, 800, 0}, PositionCase{"half_frame", 0.5, 800, 400},
                      PositionCase{"quarter_frame", 0.25, 127, 31},
                      PositionCase{"long_slice_stays_at_the_frame", 3.0, 800, 800},
                      PositionCase{"negative_half", 0.5, -800, -400},
                      PositionCase{"negative_long_slice", 3.0, -800, -800}),
    [](const auto &info) { return std::string(info.param.label); });

// If sound_update() did not restart the clock, the second advance would bring it to 1.25 frames
// and the position would stick at 800 instead of reading 400.
TEST(FrameClock, EachFrameEndRestartsTheClock)
{
    SoundMachine m;
    ASSERT_EQ(m.start(), 0);
    SoundMachine::advance(0.75 * SoundMachine::frame_time());
    EXPECT_EQ(sound_frame_position(800), 600);
    sound_update();
    EXPECT_EQ(sound_frame_position(800), 0);
    SoundMachine::advance(0.5 * SoundMachine::frame_time());
    EXPECT_EQ(sound_frame_position(800), 400);
}

}  // namespace
