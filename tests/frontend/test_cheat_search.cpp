// Memory searches on a machine whose 68000 program changes its work RAM
// between frames: the five kinds with the comparisons of each, the areas
// the speeds pick, the restore, the cap on results, and reads that never
// reach a handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frontend/cheat.h"
#include "frontend/cheat_machine.h"

using namespace cheat_test;

// The front end without games: an empty game list.
const GameDriver *const drivers[] = {nullptr};

namespace {

// Runs each test on a freshly started machine with the work RAM selected for searching. The
// searches work on the global cheat_search, so the helpers below are static and read the results
// from there rather than from the machine.
class Search : public ::testing::Test {
protected:
    void SetUp() override
    {
        m.start();
        // The speed has to be set first, because cheat_select_memory_areas() turns it into the
        // choice of areas.
        cheat_search.speed = SEARCH_FAST;
        cheat_select_memory_areas(0);
    }
    static std::vector<uint32_t> candidates()
    {
        std::vector<uint32_t> out;
        for (const CheatCandidate &c : cheat_search_candidates(MAX_SEARCH_RESULTS))
            out.push_back(c.address);
        return out;
    }
    // Looks only at the first MAX_SEARCH_RESULTS candidates, so an address beyond that cap would
    // count as dropped even if the search still held it.
    static bool candidate(uint32_t address)
    {
        const auto all = candidates();
        return std::find(all.begin(), all.end(), address) != all.end();
    }
    // Finds the row whose inclusive range holds the address and indexes its flags by the offset
    // from the row's start. The result 0 stands both for an address in no row and for a byte
    // without flags.
    static uint8_t flags_of(uint32_t address)
    {
        for (const CheatSearchRow &row : cheat_search.rows)
            if (address >= row.first && address <= row.last)
                return row.flags[address - row.first];
        return 0;
    }
    CheatMachine m;
};

TEST_F(Search, LivesKeepsTheValueAndOneBelowUnlessShiftIsHeld)
{
    // Without shift a byte matches at the value or one below it, here 3 or 2, which gives two
    // matches. Two matches are only reported; the cheat table stays empty.
    cheat_search.lives = 3;
    EXPECT_EQ(cheat_search_start(SEARCH_LIVES, false), 2);
    EXPECT_EQ(candidates(), (std::vector<uint32_t>{LIVES, BELOW_LIVES}));
    EXPECT_EQ(m.messages.messages().back(), "Matches found: 2");
    EXPECT_TRUE(cheat_table.empty());

    // A new start searches from scratch. With shift held only the value 3 itself matches, and a
    // single match goes straight into the cheat table.
    EXPECT_EQ(cheat_search_start(SEARCH_LIVES, true), 1);
    EXPECT_EQ(candidates(), std::vector<uint32_t>{LIVES});
    EXPECT_EQ(m.messages.messages().back(), "One match found - added to list");
    ASSERT_EQ(cheat_table.size(), 1u);
    EXPECT_EQ(cheat_table[0].name, "010013 (0) = 03");
    EXPECT_EQ(cheat_table[0].subs[0].type, 0);
}

struct StepCase {
    const char *what;
    int kind;
    // One number serves all kinds; the test stores it in the field of each, and the kind under
    // test gives it its meaning.
    int setting;                  // the step, the comparison or the "NE" choice
    // {2} is one comparison after two frames, while {1, 1} is two comparisons one frame apart.
    std::vector<int> frames;      // frames run before each continue step
    std::vector<uint32_t> kept;   // candidates that stay after the last step
    std::vector<uint32_t> dropped;
};

TEST_F(Search, EachKindNarrowsTheCandidatesAsTheProgramChangesItsBytes)
{
    // The machine runs on from case to case, so ENERGY is listed only where two frames pass: it
    // then falls exactly once, whatever frame the case begins on. FE keeps a byte that is equal or
    // one lower, so TIMER stays after one frame but goes after two, having fallen by 2. In the
    // last case STATUS differs after the first step but is back at its starting value after the
    // second, and is dropped: Slow But Sure compares with the start, whereas Timers +2 compares
    // with the step before.
    const StepCase cases[] = {
        // The timer falls by 1 per frame, the score climbs by 2, the energy
        // falls on odd frames, the status toggles bit 0, the lives stay.
        {"Timers -1", SEARCH_TIMERS, -1, {1}, {TIMER}, {SCORE, LIVES, STATUS}},
        {"Timers +2", SEARCH_TIMERS, 2, {1, 1}, {SCORE}, {TIMER, LIVES}},
        {"Timers -1 over two frames", SEARCH_TIMERS, -1, {2}, {}, {TIMER}},
        {"Energy FE, one frame", SEARCH_ENERGY, CMP_FE, {1}, {TIMER, LIVES}, {SCORE}},
        {"Energy FE, two frames", SEARCH_ENERGY, CMP_FE, {2}, {ENERGY, LIVES, STATUS}, {TIMER, SCORE}},
        {"Energy L", SEARCH_ENERGY, CMP_L, {2}, {ENERGY, TIMER}, {SCORE, LIVES, STATUS}},
        {"Energy G", SEARCH_ENERGY, CMP_G, {1}, {SCORE}, {TIMER, LIVES}},
        {"Energy NE", SEARCH_ENERGY, CMP_NE, {1}, {TIMER, SCORE, STATUS}, {LIVES}},
        {"Slow But Sure E", SEARCH_SLOW_BUT_SURE, 0, {2}, {LIVES, STATUS}, {TIMER, SCORE}},
        {"Slow But Sure NE", SEARCH_SLOW_BUT_SURE, 1, {1, 1}, {TIMER, SCORE}, {LIVES, STATUS}},
    };
    for (const StepCase &c : cases) {
        SCOPED_TRACE(c.what);
        cheat_table.clear();
        cheat_search.timer_step = c.setting;
        cheat_search.energy = c.setting;
        cheat_search.sure_ne = c.setting;
        cheat_search_start(c.kind, false);
        // These kinds have no value to look for at the start, so the first step only saves memory
        // for later comparison.
        EXPECT_EQ(m.messages.messages().back(), "All values saved");
        for (int frames : c.frames) {
            for (int f = 0; f < frames; f++)
                m.emulate_frame();
            cheat_search_continue(c.kind, false);
        }
        for (uint32_t a : c.kept)
            EXPECT_TRUE(candidate(a)) << std::hex << a;
        for (uint32_t a : c.dropped)
            EXPECT_FALSE(candidate(a)) << std::hex << a;
        EXPECT_EQ(cheat_search.state, 3);
    }
}

TEST_F(Search, StatusKeepsTheBitsThatChangedThenTheBitsThatStayed)
{
    // The "E" step compares with the step before it, not with the start. If bit 0 went from 0 to 1
    // before the "NE" step, no further frame leaves it at 1 and it stays; one more frame returns
    // it to 0 and the byte is dropped.
    struct Case {
        int second_frames;  // frames before the "E" step
        bool kept;
    } cases[] = {{0, true}, {1, false}};
    for (const Case &c : cases) {
        cheat_search_start(SEARCH_STATUS, false);
        m.emulate_frame();
        cheat_search.status_ne = 1;
        cheat_search_continue(SEARCH_STATUS, false);
        EXPECT_TRUE(candidate(STATUS));
        // The flags of a byte are a mask of the bits still in the search, so the seven bits that
        // did not change are gone.
        EXPECT_EQ(flags_of(STATUS), 0x01) << "only bit 0 toggled";
        EXPECT_FALSE(candidate(LIVES));
        for (int f = 0; f < c.second_frames; f++)
            m.emulate_frame();
        cheat_search.status_ne = 0;
        cheat_search_continue(SEARCH_STATUS, false);
        EXPECT_EQ(candidate(STATUS), c.kept) << c.second_frames;
    }
}

TEST_F(Search, RestoreSaysWhereTheSearchStandsAndBringsBackTheLastStepOnce)
{
    cheat_search_restore();
    cheat_search.lives = 3;
    cheat_search_start(SEARCH_LIVES, false);
    cheat_search_restore();
    m.emulate_frame();
    // A search begun as one kind can go on as another. Both bytes hold still, so "NE" drops them
    // and leaves something to restore.
    cheat_search.energy = CMP_NE;
    cheat_search_continue(SEARCH_ENERGY, false);
    EXPECT_TRUE(candidates().empty()) << "neither byte moved";
    cheat_search_restore();
    EXPECT_EQ(candidates(), (std::vector<uint32_t>{LIVES, BELOW_LIVES}));
    // Only one step is kept, so a second restore changes nothing and says so.
    cheat_search_restore();
    // Each of the six calls above shows one message, and the last six are compared in call order.
    const std::vector<std::string> shown(m.messages.messages().end() - 6, m.messages.messages().end());
    EXPECT_EQ(shown, (std::vector<std::string>{"Search not initialized", "Matches found: 2",
                                               "No previous values saved", "Matches found: 0",
                                               "Restoration successful", "Previous values already restored"}));
}

TEST_F(Search, TheSpeedsPickTheirRowsOfTheWriteMap)
{
    // Rows: ROM, work RAM, bank 1, a handler with a base, NOP, a handler
    // without one.
    struct Case {
        int speed;
        // One entry per row of the write map, in the order given above.
        std::vector<bool> areas;
    } cases[] = {
        {SEARCH_FAST, {false, true, false, false, false, false}},
        {SEARCH_MEDIUM, {false, true, true, false, false, false}},
        {SEARCH_SLOW, {false, true, true, true, false, false}},
        {SEARCH_VERY_SLOW, {false, true, true, true, false, true}},
        {SEARCH_ALL_MEMORY, {true, true, true, true, true, true}},
    };
    for (const Case &c : cases) {
        cheat_search.speed = c.speed;
        cheat_select_memory_areas(0);
        EXPECT_EQ(std::vector<bool>(cheat_search.area, cheat_search.area + 6), c.areas) << c.speed;
    }
    EXPECT_STREQ(cheat_handler_name(MAP_BANK1 + 2, false), "BANK3");
    EXPECT_STREQ(cheat_handler_name(MAP_RAMROM, false), "RAMROM");
    EXPECT_STREQ(cheat_handler_name(0, true), "CUSTOM");
}

TEST_F(Search, SearchesReadNoHandlerAndAllocateNoMoreThanTheMemoryThereIs)
{
    // Both speeds select the row of the handler without a base, so these are the searches that
    // could wrongly read it.
    for (int speed : {SEARCH_VERY_SLOW, SEARCH_ALL_MEMORY}) {
        cheat_search.speed = speed;
        cheat_select_memory_areas(0);
        cheat_search_start(SEARCH_ENERGY, false);
        m.emulate_frame();
        cheat_search_continue(SEARCH_ENERGY, false);
        size_t bytes = 0;
        for (const CheatSearchRow &row : cheat_search.rows) {
            // There is one flag byte per address searched, so the sum shows how much memory the
            // search covers.
            bytes += row.flags.size();
            EXPECT_TRUE(row.last < LATCH || row.first > LATCH + 0xff) << "the handler without memory is not read";
        }
        EXPECT_LE(bytes, REGION_LENGTH) << speed;
        EXPECT_GT(bytes, 0u);
    }
    EXPECT_EQ(latch_reads, 0);
    // The bank and the handler's base are read in the bus's byte order.
    cheat_search.speed = SEARCH_SLOW;
    cheat_select_memory_areas(0);
    m.set_byte(BANK + 1, 0x7e);
    // The 68000's byte at offset 2 lies at host index 2 ^ 1 = 3, since the two bytes of each word
    // are swapped in host memory. The peek at HANDLED + 2 must find it there.
    reinterpret_cast<uint8_t *>(handled_ram)[2 ^ 1] = 0x6d;
    cheat_search_start(SEARCH_ENERGY, false);
    EXPECT_EQ(cheat_search_peek(0, BANK + 1), 0x7e);
    EXPECT_EQ(cheat_search_peek(0, HANDLED + 2), 0x6d);
    EXPECT_EQ(cheat_search_peek(0, LIVES), 3);
}

TEST_F(Search, ResultsAreCappedInAddressOrderAndKeysActOnThem)
{
    cheat_search.speed = SEARCH_MEDIUM;
    cheat_select_memory_areas(0);
    cheat_search_start(SEARCH_ENERGY, false);
    // The start drops nothing, so every byte of both areas is a candidate. The limit of 100000
    // lies far above their number and shows the full count, 12 more than the capped list below.
    const auto all = cheat_search_candidates(100000);
    EXPECT_EQ(all.size(), 512u) << "work RAM and the bank";
    const auto shown = cheat_search_candidates(MAX_SEARCH_RESULTS);
    ASSERT_EQ(shown.size(), 500u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(),
                               [](const CheatCandidate &a, const CheatCandidate &b) { return a.address < b.address; }));
    // Dropping the lowest address moves the next one to the front, which is then the result added
    // to the cheat table.
    cheat_search_drop(RAM);
    EXPECT_EQ(cheat_search_candidates(1)[0].address, RAM + 1);
    cheat_add_search_result(cheat_search_candidates(1)[0]);
    ASSERT_EQ(cheat_table.size(), 1u);
    EXPECT_EQ(cheat_table[0].subs[0].address, RAM + 1);
}

}  // namespace
