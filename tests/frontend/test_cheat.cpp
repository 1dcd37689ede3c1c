// The cheat engine on a machine whose 68000 program changes its work RAM
// between frames: the write schedules of the cheat types, conflicts, the
// memory-region and write-map paths with their refusals, the cheat file and
// its round trip, watches and the Toggle Cheat key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/hiscore_gate.h"
#include "frontend/cheat.h"
#include "frontend/cheat_machine.h"
#include "support/key_script.h"

using namespace cheat_test;

// The front end without games: an empty game list.
const GameDriver *const drivers[] = {nullptr};

namespace {

// Each test gets its own machine. The usual order is to write the cheat file, start the machine,
// activate by table index and then run frames; a test that starts it repeatedly calls cheat_exit
// between rounds.
class Cheats : public ::testing::Test {
protected:
    // One cheat line of the machine's game.
    static std::string line(int cpu, uint32_t address, int data, int type, const char *name)
    {
        // Address and data are hexadecimal but the type is decimal: line(0, SPARE, 0x77, 2,
        // "Test") gives "cheatgm:0:010020:77:002:Test".
        char text[200];
        std::snprintf(text, sizeof text, "cheatgm:%d:%06X:%02X:%03d:%s\n", cpu, address, data, type, name);
        return text;
    }
    int index_of(const char *name)
    {
        for (size_t i = 0; i < cheat_table.size(); i++)
            if (cheat_table[i].name == name)
                return int(i);
        return -1;
    }
    CheatMachine m;
};

// ---- write schedules -----------------------------------------------------------------------

struct ScheduleCase {
    int type;
    int data;
    uint8_t before;     // the byte is set to this before every frame
    uint8_t written;    // what a write leaves
    int first;          // the first frame with a write; -1 none
    int period;         // frames between writes; 0 once
};

TEST_F(Cheats, EachTypeWritesOnItsFramesAndOneShotCheatsSwitchThemselvesOff)
{
    // A row's first and period predict the frames: 61 and 62 mean writes on 61, 123, 185 and 247
    // within the 250 frames run, and 0 and 121 mean 0, 121 and 242.
    const ScheduleCase cases[] = {
        {0, 0x77, 0x11, 0x77, 0, 1},      // every frame
        {1, 0x77, 0x11, 0x77, 0, 0},      // once
        {2, 0x77, 0x11, 0x77, 0, 61},     // a write, then 60 frames of countdown
        {3, 0x77, 0x11, 0x77, 0, 121},
        {5, 0x77, 0x11, 0x77, 61, 62},    // differs: wait a second, then write
        {15, 0x77, 0x11, 0x77, 61, 0},
        {8, 0x77, 0x11, 0x77, 2, 3},      // unchanged is not "one less": written
        {9, 0x77, 0x11, 0x77, -1, 0},     // unchanged: left alone
        {20, 0x0f, 0x10, 0x1f, 0, 1},     // bits set
        {21, 0x0f, 0x10, 0x1f, 0, 0},
        {22, 0x0f, 0x10, 0x1f, 0, 61},
        {40, 0x0f, 0xff, 0xf0, 0, 1},     // bits cleared
        {41, 0x0f, 0xff, 0xf0, 0, 0},
        {60, 0x09, 0x11, 0x00, -1, 0},    // value select: waits for a change that never comes
    };
    for (const ScheduleCase &c : cases) {
        SCOPED_TRACE(c.type);
        m.file("CHEAT.DAT", line(0, SPARE, c.data, c.type, "Test"));
        m.start();
        ASSERT_EQ(cheat_table.size(), 1u);
        cheat_activate(0, 1);
        std::vector<int> writes;
        for (int frame = 0; frame < 250; frame++) {
            // Putting the old value back before every frame makes a write visible on its own frame
            // only. It also means the comparing types see a byte that never moves.
            m.set_byte(SPARE, c.before);
            m.frame();
            if (m.byte(SPARE) == c.written && c.written != c.before)
                writes.push_back(frame);
        }
        std::vector<int> expected;
        // A first frame of -1 skips the loop and expects no write; a period of 0 has to leave
        // after one entry, or f would never advance.
        for (int f = c.first; f >= 0 && f < 250; f += c.period) {
            expected.push_back(f);
            if (!c.period)
                break;
        }
        EXPECT_EQ(writes, expected);
        // Still active are the repeating types and those still waiting for their first write; a
        // one-shot type that has written is not.
        EXPECT_EQ(bool(cheat_table[0].flags & CHEAT_ACTIVE), c.period != 0 || c.first < 0)
            << "a one-shot cheat is switched off once applied";
        cheat_exit();
    }
}

TEST_F(Cheats, TheByteTheProgramMovesDecidesTheComparingTypes)
{
    // Types 8-11 note the byte, then two frames later leave it alone when it
    // moved by exactly -1, 0, +1 or +2 since. The program's timer falls by 1
    // and its score climbs by 2 per frame, so over two frames by -2 and +4.
    m.file("CHEAT.DAT", line(0, LIVES, 0x09, 9, "Lives") + line(0, SCORE, 0x01, 11, "Score") +
                            line(0, TIMER, 0x50, 8, "Timer"));
    m.start();
    for (int i = 0; i < 3; i++)
        cheat_activate(i, 1);
    // Three frames are just enough: the byte is noted on the first, and the third compares and
    // writes, as the first write on frame 2 of type 8 in the schedule table shows.
    for (int frame = 0; frame < 3; frame++)
        m.frame();
    // The cheat's value is 9, so a write would show here as 9 in place of 3.
    EXPECT_EQ(m.byte(LIVES), 3) << "lives did not move: not written";
    EXPECT_EQ(m.byte(SCORE), 0x01) << "+4 is not +2: written";
    EXPECT_EQ(m.byte(TIMER), 0x50) << "-2 is not -1: written";
}

TEST_F(Cheats, ValueSelectWritesTheChosenValueWhenTheByteChanges)
{
    m.file("CHEAT.DAT", line(0, TIMER, 0x09, 60, "Timer"));
    m.start();
    EXPECT_EQ(cheat_table[0].subs[0].max, 0x09) << "the file's data is the maximum";
    // Choosing 7, below the maximum of 9, tells the two fields apart: the byte written must come
    // from data and not from max.
    cheat_table[0].subs[0].data = 0x07;
    cheat_activate(0, 1);
    m.frame();  // notes the timer
    m.frame();  // countdown
    m.frame();  // the timer has moved: written, done
    EXPECT_EQ(m.byte(TIMER), 0x07);
    EXPECT_FALSE(cheat_table[0].flags & CHEAT_ACTIVE);
}

// ---- type decoding -------------------------------------------------------------------------

TEST_F(Cheats, ACheatsFlagsFollowItsLastSubCheat)
{
    // A type from 500 up continues the cheat before it, with 500 taken off: 561 adds a sub-cheat
    // of type 61 and 500 one of type 0. Four lines therefore make two cheats.
    m.file("CHEAT.DAT", line(0, SPARE, 0x05, 0, "Mixed") + line(0, SPARE + 1, 0x09, 561, "Mixed") +
                            line(0, SPARE, 0x05, 63, "Bcd") + line(0, SPARE + 1, 0x05, 500, "Bcd"));
    m.start();
    ASSERT_EQ(cheat_table.size(), 2u);
    EXPECT_EQ(cheat_table[0].subs.size(), 2u);
    // The first sub-cheat is a plain type 0, so these three flags can come only from the second,
    // of type 61.
    EXPECT_EQ(cheat_table[0].flags & (CHEAT_VALUE_SELECT | CHEAT_ONE_SHOT | CHEAT_PLUS_ONE),
              CHEAT_VALUE_SELECT | CHEAT_ONE_SHOT | CHEAT_PLUS_ONE);
    EXPECT_EQ(cheat_table[1].flags & (CHEAT_VALUE_BCD | CHEAT_VALUE_SELECT), 0)
        << "a plain last sub-cheat clears the first one's value-select flags";
    EXPECT_EQ(cheat_table[0].subs[1].type, 61);
}

// ---- conflicts --------------------------------------------------------------------------------

struct ConflictCase {
    const char *what;
    int type_a, data_a, type_b, data_b;
    uint32_t address_b;
    bool conflict;
};

TEST_F(Cheats, ACheatOnTheSameByteSwitchesTheOtherOff)
{
    // For two bit operations the data bytes are masks: 0x03 and 0x02 share a bit and collide, 0x01
    // and 0x02 do not. A plain value claims the whole byte, yet a mask of 0 touches nothing and
    // collides with nothing.
    const ConflictCase cases[] = {
        {"two plain values", 0, 0x01, 0, 0x02, SPARE, true},
        {"plain values on two bytes", 0, 0x01, 0, 0x02, SPARE + 1, false},
        {"bits in common", 20, 0x03, 40, 0x02, SPARE, true},
        {"different bits of one byte", 20, 0x01, 20, 0x02, SPARE, false},
        {"a plain value over a bit operation", 20, 0x01, 0, 0x02, SPARE, true},
        {"a bit operation of no bits", 20, 0x00, 0, 0x02, SPARE, false},
        {"the other writes the region", 102, 0x01, 0, 0x02, SPARE, false},
    };
    for (const ConflictCase &c : cases) {
        SCOPED_TRACE(c.what);
        m.file("CHEAT.DAT", line(0, SPARE, c.data_a, c.type_a, "First") +
                                line(0, c.address_b, c.data_b, c.type_b, "Second"));
        m.start();
        // Counted before the activations, because messages from earlier rounds may still be in the
        // list.
        const size_t shown = m.messages.messages().size();
        cheat_activate(0, 1);
        cheat_activate(1, 1);
        // The cheat switched on later wins: the second stays active and the first is the one
        // disabled.
        EXPECT_EQ(!(cheat_table[0].flags & CHEAT_ACTIVE), c.conflict);
        EXPECT_EQ(cheat_active_count, c.conflict ? 1 : 2);
        if (c.conflict) {
            ASSERT_EQ(m.messages.messages().size(), shown + 1);
            EXPECT_EQ(m.messages.messages().back(), "Cheat conflict found: disabling First");
        }
        cheat_exit();
    }
}

// ---- the memory region and the write map -----------------------------------------------------

TEST_F(Cheats, SwitchingOffType100PutsTheByteBackAndType101LeavesIt)
{
    uint8_t *region = memory_region(REGION_CPU1);
    // Both bytes start with values different from the cheats' data, so that a restored byte and
    // one left alone can be told apart.
    region[SPARE] = 0x21;
    region[SPARE + 2] = 0x43;
    m.file("CHEAT.DAT", line(0, SPARE, 0x99, 100, "Keep") + line(0, SPARE + 2, 0x88, 101, "Once"));
    m.start();
    cheat_activate(0, 1);
    cheat_activate(1, 1);
    m.frame();
    EXPECT_EQ(region[SPARE], 0x99);
    EXPECT_EQ(region[SPARE + 2], 0x88);
    EXPECT_FALSE(cheat_table[1].flags & CHEAT_ACTIVE) << "101 writes once";
    // Type 100 keeps the byte it replaced and puts it back here. The other cheat has already
    // switched itself off, and its 0x88 remains.
    cheat_activate(0, 0);
    EXPECT_EQ(region[SPARE], 0x21) << "the byte found at activation";
    EXPECT_EQ(region[SPARE + 2], 0x88);
}

TEST_F(Cheats, TheWriteMapPathWritesBehindTheRowsBase)
{
    m.file("CHEAT.DAT", line(0, HANDLED + 4, 0x5a, 112, "Handled") + line(0, RAM + 0x30, 0xa5, 110, "Ram"));
    m.start();
    cheat_activate(0, 1);
    cheat_activate(1, 1);
    m.frame();
    // The write lands at the address's offset from the start of its map row: HANDLED + 4 is byte 4
    // of the row's memory, whatever the element type of the array.
    EXPECT_EQ(reinterpret_cast<uint8_t *>(handled_ram)[4], 0x5a);
    EXPECT_EQ(reinterpret_cast<uint8_t *>(workram)[0x30], 0xa5);
}

TEST_F(Cheats, NothingIsWrittenOutsideTheMachinesMemory)
{
    // Lines for a CPU the machine lacks, past the region's end, through a
    // map row without a base, and through no row at all.
    m.file("CHEAT.DAT", line(7, 0x10, 0x01, 100, "Cpu seven") + line(0, REGION_LENGTH, 0x01, 100, "Past end") +
                            line(0, REGION_LENGTH - 1, 0x01, 102, "Last byte") +
                            line(0, LATCH + 2, 0x01, 112, "No base") + line(0, 0x900000, 0x01, 110, "No row") +
                            line(-1, 0x10, 0x01, 0, "Negative cpu"));
    m.start();
    std::vector<std::string> names;
    for (const CheatEntry &c : cheat_table)
        names.push_back(c.name);
    // Loading drops the lines with an impossible CPU or an address past the region. The two
    // write-map lines are kept although nothing can be written through them, so the refusal must
    // also happen at the write.
    EXPECT_EQ(names, (std::vector<std::string>{"Last byte", "No base", "No row"}));
    for (int i = 0; i < int(cheat_table.size()); i++)
        cheat_activate(i, 1);
    m.frame();
    // The highest valid offset is REGION_LENGTH - 1; the limit itself is already outside.
    EXPECT_EQ(memory_region(REGION_CPU1)[REGION_LENGTH - 1], 0x01);
    EXPECT_EQ(cheat_map_byte(cheat_table[1].subs[0]), nullptr) << "a row without a base has no memory to write";

    // A sub-cheat the editor points elsewhere is refused on every path.
    for (int type : {100, 101, 102, 103, 110, 111, 112, 113}) {
        // The four are a CPU the machine lacks, the first address past the region, the largest
        // 32-bit address and a negative CPU. They bypass the file loader, so the read and write
        // functions have to check for themselves.
        for (SubCheat sub : {SubCheat{.cpu = 7, .address = 0x10}, SubCheat{.cpu = 0, .address = REGION_LENGTH},
                             SubCheat{.cpu = 0, .address = 0xffffffff}, SubCheat{.cpu = -3, .address = 0}}) {
            sub.type = type;
            cheat_write_byte(sub, 0x42);
            // A refused read gives 0, and 0x42 here would mean that the write had reached some
            // memory.
            EXPECT_EQ(cheat_read_byte(sub), 0);
        }
    }
}

// ---- watches -----------------------------------------------------------------------------------

TEST_F(Cheats, AWatchOnlyCheatHoldsAWatchWhileItIsOn)
{
    m.file("CHEAT.DAT", line(0, LIVES, 0x00, 998, "See lives"));
    m.start();
    EXPECT_EQ(cheat_find_free_watch(), 0);
    cheat_activate(0, 1);
    // The owner is the cheat's index in cheat_table, which ties the watch to the cheat that
    // switches it on and off.
    EXPECT_EQ(cheat_watches[0].owner, 0);
    EXPECT_EQ(cheat_watches[0].address, LIVES);
    EXPECT_EQ(cheat_watches[0].bytes, 1);
    cheat_activate(0, 0);
    // A byte count of 0 marks a watch as free, which is why slot 0 is offered again below.
    EXPECT_EQ(cheat_watches[0].bytes, 0);
    EXPECT_EQ(cheat_find_free_watch(), 0);
}

// From the cases: display 0 is hexadecimal, 1 three-digit decimal and 2 binary; label type 0 shows
// no label, 1 the address and 2 the label's own text.
struct WatchCase {
    uint8_t bytes, display, label_type;
    const char *label;
    const char *text;
};

TEST_F(Cheats, WatchesShowTheirBytesAsTheyAreSetAndAreDrawnWhereTheyStand)
{
    m.start();
    // STATUS, ENERGY and LIVES are consecutive bytes, so the three-byte watch on STATUS reads
    // 0x80, 0x40 and 3 and shows "128 064 003".
    m.set_byte(STATUS, 0x80);
    m.set_byte(ENERGY, 0x40);
    const WatchCase cases[] = {
        {3, 1, 0, "", "128 064 003"},
        {2, 2, 0, "", "10000000 01000000"},
        {1, 0, 1, "", "40 (010012)"},
        {2, 0, 2, "lives", "03 02 (lives)"},
    };
    const uint32_t addresses[] = {STATUS, STATUS, ENERGY, LIVES};
    for (size_t i = 0; i < std::size(cases); i++) {
        CheatWatch &w = cheat_watches[i];
        w.address = addresses[i];
        w.bytes = cases[i].bytes;
        w.display = cases[i].display;
        w.label_type = cases[i].label_type;
        w.label = cases[i].label;
        // Only x is set here. The row is left as m.start() had it, and the check below reads the
        // text back from the watch's own x and y.
        w.x = uint16_t(8 * i);
    }
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(cheat_watch_text(cheat_watches[i]), cases[i].text);

    m.ui.clear(UiMachine::background);
    cheat_display_watches(m.ui.bitmap());
    EXPECT_EQ(m.ui.text_at(0, 0, 5), "?????") << "no watch counts as in use yet";
    // Drawing depends on this flag and not on the byte counts alone. The test filled the watches
    // directly, so it has to raise the flag itself.
    watches_in_use = true;
    cheat_display_watches(m.ui.bitmap());
    for (size_t i = 0; i < std::size(cases); i++)
        EXPECT_EQ(m.ui.text_at(cheat_watches[i].x, cheat_watches[i].y, int(std::strlen(cases[i].text))),
                  cases[i].text);
}

// ---- keys ------------------------------------------------------------------------------------

TEST_F(Cheats, ToggleCheatActsOnlyWithAnActiveCheatAndShiftTogglesTheWatches)
{
    KeyScript keys;
    m.file("CHEAT.DAT", line(0, SPARE, 0x01, 0, "Any"));
    m.start();
    // Three presses give two messages. The first finds no active cheat and does nothing; the one
    // with Shift toggles the watches, which needs no active cheat; the last comes after the
    // activation on frame 5 and turns the cheats off.
    keys.tap(1, "F6").down(3, "LSHIFT").tap(3, "F6").up(5, "LSHIFT").tap(6, "F6");
    for (int frame = 1; frame <= 9; frame++) {
        if (frame == 5)
            cheat_activate(0, 1);
        m.frame();
        // Ends the frame for the scripted keys; a key set for frame n is seen by the next pass of
        // the loop.
        frame_output();
    }
    EXPECT_EQ(m.messages.messages(), (std::vector<std::string>{"Watchpoints Off", "Cheats Off"}));
    EXPECT_EQ(watches_shown, 0);
    EXPECT_EQ(cheats_enabled, 0);
}

TEST_F(Cheats, AnActivationKeyFiresAOneShotCheatAtEachPressButNotAfterTheMenu)
{
    KeyScript keys;
    m.file("CHEAT.DAT", line(0, SPARE, 0x66, 1, "Once"));
    m.start();
    cheat_table[0].key = KEYCODE_K;
    keys.tap(1, "K").tap(4, "K").tap(7, "K");
    int writes = 0;
    for (int frame = 1; frame <= 10; frame++) {
        // The key scripted for frame 7 is seen on pass 8, so the flag is raised before that pass
        // runs the cheats.
        if (frame == 8)
            cheat_menu_ran = true;  // the cheat menu was shown this frame
        // Clearing the byte first means that each 0x66 counted below is a write of this very
        // frame.
        m.set_byte(SPARE, 0);
        m.frame();
        frame_output();
        writes += m.byte(SPARE) == 0x66;
    }
    EXPECT_EQ(writes, 2) << "the third press came on the frame the menu ran";
    EXPECT_EQ(cheat_was_used, 1);
}

// ---- the cheat file --------------------------------------------------------------------------

TEST_F(Cheats, TheFileRoundTripKeepsEveryLineForm)
{
    // Holds both line ends, comments, continued types and a 300-character name. These seven lines
    // make five cheats, since types 502 and 699 join the cheat above them and 700 starts a new
    // one.
    const std::string text =
        "cheatgm:0:010013:03:000:Infinite Lives:Player one\r\n"
        "cheatgm:0:010014:02:502:Infinite Lives:Player one\r\n"
        "cheatgm:0:010010:09:063:Select Level\n"
        "cheatgm:0:010011:09:699:Select Level\n"          // the last type that continues
        "cheatgm:0:010012:00:700:Past the continuations\n"  // and the first that does not
        "cheatgm:0:010020:00:998:" + std::string(300, 'N') + "\n"
        "cheatgm:0:000000:00:999:Comment only\n";
    // None of these lines may load: one is commented out, two have longer game names, one a
    // shorter name, and the last breaks off after the address.
    m.file("CHEAT.DAT", std::string("; cheatgm:0:0:0:000:commented out\n") +
                            "cheatgmx:0:010013:03:000:A longer name\n" +
                            "cheatgmx0:0:010013:03:000:A longer name\n" +
                            "cheatg:0:010013:03:000:A shorter name\n" +
                            "cheatgm:0:010013\n" + text);
    m.start();
    ASSERT_EQ(cheat_table.size(), 5u);
    EXPECT_EQ(cheat_table[0].name, "Infinite Lives") << "CR stripped";
    EXPECT_EQ(cheat_table[0].comment, "Player one");
    EXPECT_EQ(cheat_table[0].subs[1].type, 2);
    cheat_table[1].subs[0].data = 0x05;  // the value chosen in use
    // Saving appends, so the file is emptied first and then holds nothing but what the saves
    // write.
    m.file("CHEAT.DAT", "");
    for (int i = 0; i < 5; i++)
        cheat_save(i);
    std::string expected = text;
    // Saved lines end in a bare line feed, so the carriage returns are the one difference expected
    // from the text loaded.
    expected.erase(std::remove(expected.begin(), expected.end(), '\r'), expected.end());
    EXPECT_EQ(m.read_file("CHEAT.DAT"), expected) << "the maximum is saved, not the value chosen";
}

TEST_F(Cheats, TwoFilesAreReadInOrderAndSavesGoToTheFirst)
{
    m.file("A.DAT", line(0, SPARE, 1, 0, "From A"));
    m.file("B.DAT", line(0, SPARE, 2, 0, "From B") + line(0, SPARE, 3, 500, "From B"));
    // Names are separated by semicolons. Empty names are passed over, and a file that does not
    // exist adds nothing and stops nothing.
    m.start(";A.DAT;;B.DAT;MISSING.DAT");
    EXPECT_EQ(cheat_save_file, "A.DAT") << "the first name given";
    ASSERT_EQ(cheat_table.size(), 2u);
    EXPECT_EQ(cheat_table[0].name, "From A");
    EXPECT_EQ(cheat_table[1].subs.size(), 2u);
    cheat_watches[3].address = LIVES;
    cheat_watches[3].bytes = 1;
    cheat_save(1);
    cheat_save_watch(3);
    // The cheat read from B.DAT is appended to A.DAT with its continuation still written as 500.
    // The watch is saved as a type 998 line with data 00, the form that loads as a one-byte watch.
    EXPECT_EQ(m.read_file("A.DAT"), line(0, SPARE, 1, 0, "From A") + "cheatgm:0:010020:02:000:From B\n" +
                                        "cheatgm:0:010020:03:500:From B\n" +
                                        "cheatgm:0:010013:00:998:Watch - 010013 (0)\n");
}

TEST_F(Cheats, TheTableAndASubCheatListStopAtTheirLimits)
{
    std::string text = line(0, SPARE, 0, 0, "Long");
    // With the first line this offers 101 sub-cheats to one cheat; those beyond MAX_SUBCHEATS are
    // dropped.
    for (int i = 0; i < 100; i++)
        text += line(0, SPARE, 0, 500, "Long");
    text += "cheatgm:0:010020:00:500:Orphan continuation of the next file\n";
    for (int i = 0; i < MAX_CHEATS + 10; i++)
        text += line(0, SPARE, 0, 0, "Many");
    m.file("CHEAT.DAT", text);
    // A continuation as the very first line read has no cheat to join, so it must be dropped and
    // not reach into an empty table.
    m.file("B.DAT", "cheatgm:0:010020:00:500:Orphan\n");
    m.start("B.DAT;CHEAT.DAT");
    ASSERT_EQ(int(cheat_table.size()), MAX_CHEATS);
    EXPECT_EQ(int(cheat_table[0].subs.size()), MAX_SUBCHEATS);
    // Called with the table already full, so the insertion has to be refused and the size must
    // stay the same.
    cheat_insert_new(0);
    cheat_add_address(0, 0, 0);
    EXPECT_EQ(int(cheat_table.size()), MAX_CHEATS);
}

}  // namespace
