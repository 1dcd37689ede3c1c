// Sound latches: writes land through a zero-delay timer, unread overwrites
// are logged, word writes keep the unwritten lanes of the last word.
#include <gtest/gtest.h>

#include <string>

#include "sound/soundlatch.h"
#include "sound_machine.h"
#include "sound_state.h"

namespace {

// Each row carries one latch's handlers and the fixed start of its warning, so the same test
// bodies run against all four latches through GetParam().
struct Latch {
    const char *label;
    read8_handler read;
    read16_handler read_word;
    write8_handler write;
    write16_handler write_word;
    write8_handler clear;
    const char *warning;  // text before the numbers
};

class SoundLatches : public ::testing::TestWithParam<Latch> {
protected:
    // Every test starts from the state of a fresh process: value 0, unread.
    SoundLatches()
    {
        // Order matters here: the read marks whatever an earlier test left as read, then the
        // landed zero makes the latch unread again. That unread zero is why a first nonzero
        // command warns. The log is emptied last, so a test sees only its own messages.
        const Latch &l = GetParam();
        soundlatch_setclearedvalue(0);
        l.read(0);
        l.write(0, 0);
        SoundMachine::fire_due();
        m.log.clear();
    }

    // Firing the timer inside the helper makes two calls in a row two separate landings, the
    // second of which can find the first unread.
    void write(int data)
    {
        GetParam().write(0, data);
        SoundMachine::fire_due();
    }

    std::string warning(int previous, int next)
    {
        char text[160];
        // %02x is a minimum width, so a value set by a word write is printed whole: 0xab12 appears
        // as "ab12".
        std::snprintf(text, sizeof text, "%s Previous: %02x, new: %02x\n", GetParam().warning, previous, next);
        return text;
    }

    SoundMachine m;
};

TEST_P(SoundLatches, AWriteLandsWhenItsZeroDelayTimerFires)
{
    const Latch &l = GetParam();
    l.write(0, 0x5a);
    EXPECT_EQ(l.read(0), 0x00) << "the write landed before the writing instruction ended";
    SoundMachine::fire_due();
    EXPECT_EQ(l.read(0), 0x5a);
    EXPECT_EQ(l.read_word(0, 0), 0x5a);
}

TEST_P(SoundLatches, TheFirstCommandBeforeAnyReadWarnsWithPreviousZero)
{
    write(0x12);
    EXPECT_EQ(m.log.text(), warning(0x00, 0x12));
}

TEST_P(SoundLatches, WritingZeroFirstOrTheSameValueTwiceIsQuiet)
{
    // The start value is an unread 0, so writing 0 changes nothing and stays quiet. After the
    // read, 0x34 replaces a read value, and the second 0x34 equals the unread one.
    write(0x00);
    GetParam().read(0);
    write(0x34);
    write(0x34);
    EXPECT_EQ(m.log.text(), "");
}

TEST_P(SoundLatches, AnUnreadDifferentValueWarnsOnceWithTheFirstAsPrevious)
{
    // This read uses up the unread zero of the constructor, so 0x21 lands quietly and only 0x43
    // finds an unread, different value. The later read does the same for 0x65, which leaves
    // exactly one line in the log.
    GetParam().read(0);
    write(0x21);
    write(0x43);
    GetParam().read(0);
    write(0x65);
    EXPECT_EQ(m.log.text(), warning(0x21, 0x43));
}

TEST_P(SoundLatches, AMaskedWordWriteKeepsTheHighByteOfTheLastWordWritten)
{
    const Latch &l = GetParam();
    // Set bits in the mask mark the bits to keep, so a mask of 0x0000 writes all sixteen.
    l.write_word(0, 0x1234, 0x0000);
    SoundMachine::fire_due();
    EXPECT_EQ(l.read_word(0, 0), 0x1234);
    // A byte write changes the value but not the word buffer.
    write(0x99);
    EXPECT_EQ(l.read(0), 0x99);
    // The word buffer still holds 0x1234, so its high byte 0x12 joins the new low byte 0x56. The
    // 0xff in the data lies under the mask and is dropped.
    l.write_word(0, 0xff56, 0xff00);  // only the low byte written
    SoundMachine::fire_due();
    EXPECT_EQ(l.read_word(0, 0), 0x1256);
}

TEST_P(SoundLatches, ClearStoresTheClearedValueAtOnceAndKeepsTheReadFlag)
{
    const Latch &l = GetParam();
    l.read(0);
    soundlatch_setclearedvalue(0x7f);
    // No timer is fired before the next read, so the cleared value must be in place as soon as the
    // handler returns.
    l.clear(0, 0);
    EXPECT_EQ(l.read(0), 0x7f);
    // Read before the clear: replacing the cleared value is quiet.
    write(0x01);
    EXPECT_EQ(m.log.text(), "");
    // Unread after a write: a clear does not mark it read.
    l.clear(0, 0);
    // 0x01 landed unread and the clear replaced it with 0x7f without touching the flag, so the
    // warning names 7f and not 01.
    write(0x02);
    EXPECT_EQ(m.log.text(), warning(0x7f, 0x02));
    // The cleared value is one setting for all four latches and outlives the test, so it goes back
    // to 0.
    soundlatch_setclearedvalue(0);
}

TEST_P(SoundLatches, ASaveStateRestoresTheValueTheReadFlagAndTheWordBuffer)
{
    const Latch &l = GetParam();
    state_save_reset();
    ASSERT_EQ(m.start(), 0);
    l.write_word(0, 0xab12, 0x0000);
    SoundMachine::fire_due();
    MemStateFile f;
    save_sound_state(f);

    // The read and the masked write move the flag, the value and the buffer (now 0xab34) away from
    // what was saved, so the load has something to undo.
    l.read(0);
    l.write_word(0, 0x0034, 0xff00);
    SoundMachine::fire_due();
    ASSERT_EQ(load_sound_state(f), 0);
    m.log.clear();
    write(0x56);  // the restored latch was never read
    EXPECT_EQ(m.log.text(), warning(0xab12, 0x56));
    l.write_word(0, 0x0078, 0xff00);  // over the restored word buffer
    SoundMachine::fire_due();
    EXPECT_EQ(l.read_word(0, 0), 0xab78);
    state_save_reset();
}

INSTANTIATE_TEST_SUITE_P(
    All, SoundLatches,
    ::testing::Values(Latch{"latch1", soundlatch_r, soundlatch_word_r, soundlatch_w, soundlatch_word_w,
                            soundlatch_clear_w, "Warning: sound latch written before being read."},
                      Latch{"latch2", soundlatch2_r, soundlatch2_word_r, soundlatch2_w, soundlatch2_word_w,
                            soundlatch2_clear_w, "Warning: sound latch 2 written before being read."},
                      Latch{"latch3", soundlatch3_r, soundlatch3_word_r, soundlatch3_w, soundlatch3_word_w,
                            soundlatch3_clear_w, "Warning: sound latch 3 written before being read."},
                      Latch{"latch4", soundlatch4_r, soundlatch4_word_r, soundlatch4_w, soundlatch4_word_w,
                            soundlatch4_clear_w, "Warning: sound latch 4 written before being read."}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(SoundLatchIndependence, EachLatchKeepsItsOwnValue)
{
    SoundMachine m;
    soundlatch_w(0, 0x11);
    soundlatch2_w(0, 0x22);
    soundlatch3_w(0, 0x33);
    soundlatch4_w(0, 0x44);
    // Four writes are pending at this point, one per latch, and a single call lands them all.
    SoundMachine::fire_due();
    EXPECT_EQ(soundlatch_r(0), 0x11);
    EXPECT_EQ(soundlatch2_r(0), 0x22);
    EXPECT_EQ(soundlatch3_r(0), 0x33);
    EXPECT_EQ(soundlatch4_r(0), 0x44);
}

}  // namespace
