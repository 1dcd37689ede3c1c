// The four sound latches. They are process state: a machine reset leaves them
// as they are. A write that replaces a different value nobody has read is
// logged, since the sound processor then misses a command.
#include "sound/soundlatch.h"

#include "base/errorlog.h"
#include "core/scheduling/timer.h"
#include "core/state.h"

namespace {

// One slot serves both the byte and the word handlers of a latch, so a word write can be read back
// as a byte and the other way round.
struct SoundLatch {
    int value;
    int read;               // 1 once the value was read, 0 after every write lands
    uint16_t write_buffer;  // assembled by the word writes, apart from value
};

SoundLatch latches[SOUNDLATCH_COUNT];
// Shared by all four latches and 0 until set. It is not registered with the save states.
int soundlatch_cleared_value;

constexpr const char *overwrite_warning[SOUNDLATCH_COUNT] = {
    "Warning: sound latch written before being read. Previous: %02x, new: %02x\n",
    "Warning: sound latch 2 written before being read. Previous: %02x, new: %02x\n",
    "Warning: sound latch 3 written before being read. Previous: %02x, new: %02x\n",
    "Warning: sound latch 4 written before being read. Previous: %02x, new: %02x\n",
};

// Entry N must be the callback that lands in latch N, since the write templates pick it by their
// latch number.
constexpr timer_callback callbacks[SOUNDLATCH_COUNT] = {
    soundlatch_callback, soundlatch2_callback, soundlatch3_callback, soundlatch4_callback,
};

void land(int n, int v)
{
    SoundLatch &l = latches[n];
    // Compared before the new value is stored. With 0x12 unread, writing 0x34 is logged, while
    // writing 0x12 again is not.
    if (!l.read && l.value != v)
        errorlog_write(overwrite_warning[n], l.value, v);
    l.value = v;
    l.read = 0;
}

template <int N>
data8_t read_byte(offs_t)
{
    // Reading does not empty the latch: further reads return the same value until a write lands or
    // the latch is cleared.
    latches[N].read = 1;
    // Only the low byte is returned: after a word write of 0x1234 this gives 0x34, and the whole
    // latch still counts as read.
    return data8_t(latches[N].value & 0xff);
}

template <int N>
data16_t read_word(offs_t, data16_t)
{
    // The mask is ignored, so reading half of the word also marks all of it as read.
    latches[N].read = 1;
    return data16_t(latches[N].value & 0xffff);
}

template <int N>
void write_byte(offs_t, data8_t data)
{
    // The data travels as the timer's parameter and the latch stays unchanged until the callback
    // runs. Two writes made before then each deliver their own byte.
    timer_set(0, data, callbacks[N]);
}

template <int N>
void write_word(offs_t, data16_t data, data16_t mem_mask)
{
    SoundLatch &l = latches[N];
    // Set mask bits keep the old buffer bits: buffer 0x1234, data 0xabcd and mask 0xff00 give
    // 0x12cd. The buffer changes at once, not in the callback, so a second half written before the
    // first timer fires still merges with the first half.
    l.write_buffer = uint16_t((l.write_buffer & mem_mask) | (data & ~mem_mask));
    timer_set(0, l.write_buffer, callbacks[N]);
}

template <int N>
void clear(offs_t, data8_t)
{
    // Takes effect without a timer, so a write still waiting on its timer lands on top of the
    // cleared value. The read flag and the word buffer are left as they were.
    latches[N].value = soundlatch_cleared_value;
}

}  // namespace

data8_t soundlatch_r(offs_t offset) { return read_byte<0>(offset); }
data8_t soundlatch2_r(offs_t offset) { return read_byte<1>(offset); }
data8_t soundlatch3_r(offs_t offset) { return read_byte<2>(offset); }
data8_t soundlatch4_r(offs_t offset) { return read_byte<3>(offset); }
data16_t soundlatch_word_r(offs_t offset, data16_t mem_mask) { return read_word<0>(offset, mem_mask); }
data16_t soundlatch2_word_r(offs_t offset, data16_t mem_mask) { return read_word<1>(offset, mem_mask); }
data16_t soundlatch3_word_r(offs_t offset, data16_t mem_mask) { return read_word<2>(offset, mem_mask); }
data16_t soundlatch4_word_r(offs_t offset, data16_t mem_mask) { return read_word<3>(offset, mem_mask); }

void soundlatch_w(offs_t offset, data8_t data) { write_byte<0>(offset, data); }
void soundlatch2_w(offs_t offset, data8_t data) { write_byte<1>(offset, data); }
void soundlatch3_w(offs_t offset, data8_t data) { write_byte<2>(offset, data); }
void soundlatch4_w(offs_t offset, data8_t data) { write_byte<3>(offset, data); }
void soundlatch_word_w(offs_t offset, data16_t data, data16_t mem_mask) { write_word<0>(offset, data, mem_mask); }
void soundlatch2_word_w(offs_t offset, data16_t data, data16_t mem_mask) { write_word<1>(offset, data, mem_mask); }
void soundlatch3_word_w(offs_t offset, data16_t data, data16_t mem_mask) { write_word<2>(offset, data, mem_mask); }
void soundlatch4_word_w(offs_t offset, data16_t data, data16_t mem_mask) { write_word<3>(offset, data, mem_mask); }

void soundlatch_clear_w(offs_t offset, data8_t data) { clear<0>(offset, data); }
void soundlatch2_clear_w(offs_t offset, data8_t data) { clear<1>(offset, data); }
void soundlatch3_clear_w(offs_t offset, data8_t data) { clear<2>(offset, data); }
void soundlatch4_clear_w(offs_t offset, data8_t data) { clear<3>(offset, data); }
// Changes no latch by itself; the value is used by the next clear of any of the four.
void soundlatch_setclearedvalue(int value) { soundlatch_cleared_value = value; }

// The timer callbacks are the only callers of land, so every write, byte or word, passes the
// overwrite check there.
void soundlatch_callback(int param) { land(0, param); }
void soundlatch2_callback(int param) { land(1, param); }
void soundlatch3_callback(int param) { land(2, param); }
void soundlatch4_callback(int param) { land(3, param); }

void soundlatch_register_state()
{
    for (int n = 0; n < SOUNDLATCH_COUNT; n++) {
        state_save_register_int("soundlatch", n, "value", &latches[n].value);
        state_save_register_int("soundlatch", n, "read", &latches[n].read);
        // Saved along with the value because the next masked word write merges into it.
        state_save_register_uint16("soundlatch", n, "write_buffer", &latches[n].write_buffer, 1);
    }
}
