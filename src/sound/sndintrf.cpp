// The sound interface table and the sound system's life cycle: chips start in
// the board's order after the mixer and streams, update once per frame, and a
// never-firing timer restarted at each frame end serves as the clock that
// places register changes inside the frame.
#include "sound/sndintrf.h"

#include <cstring>

#include "base/errorlog.h"
#include "core/common.h"
#include "core/driver.h"
#include "sound/mixer.h"
#include "sound/sndchips.h"
#include "sound/soundlatch.h"
#include "sound/streams.h"

// clang-format off
constexpr SoundInterface sound_interface[SOUND_COUNT] = {
    //  type            name       count         clock           start                stop              update               reset
    { SOUND_NONE,     "",        nullptr,      nullptr,        nullptr,             nullptr,          nullptr,             nullptr           },
    { SOUND_AY8910,   "AY-8910", AY8910_num,   AY8910_clock,   AY8910_chip_start,   AY8910_chip_stop, nullptr,             AY8910_chip_reset },
    { SOUND_YM2151,   "YM2151",  YM2151_num,   YM2151_clock,   YM2151_chip_start,   YM2151_chip_stop, nullptr,             YM2151_chip_reset },
    { SOUND_YM2610,   "YM2610",  YM2610_num,   YM2610_clock,   YM2610_chip_start,   YM2610_chip_stop, nullptr,             YM2610_chip_reset },
    { SOUND_YM2610B,  "YM2610B", YM2610_num,   YM2610_clock,   YM2610B_chip_start,  YM2610_chip_stop, nullptr,             YM2610_chip_reset },
    { SOUND_ADPCM,    "ADPCM",   ADPCM_num,    nullptr,        ADPCM_chip_start,    ADPCM_chip_stop,  ADPCM_chip_update,   nullptr           },
    { SOUND_OKIM6295, "OKI6295", OKIM6295_num, OKIM6295_clock, OKIM6295_chip_start, OKIM6295_chip_stop, OKIM6295_chip_update, nullptr         },
    { SOUND_QSOUND,   "QSound",  nullptr,      qsound_clock,   qsound_chip_start,   qsound_chip_stop, nullptr,             nullptr           },
};
// clang-format on

constexpr bool rows_in_type_order()
{
    // row_of indexes the table directly with a sound type, so a row in the wrong place would start
    // and stop another chip's functions.
    for (int i = 0; i < SOUND_COUNT; i++)
        if (sound_interface[i].sound_num != i)
            return false;
    return true;
}
// This guards only the built-in rows. sound_table can point elsewhere at run time, which is why
// sound_start repeats the test through sound_check_table.
static_assert(rows_in_type_order(), "every row of sound_interface must serve the type of its index");

const SoundInterface *sound_table = sound_interface;

namespace {

// Word n of the entry's chip record (see BoardSound); 0 without a record.
int record_word(const BoardSound *msound, int n)
{
    // An entry with no record reads as zero chips and a zero clock.
    if (!msound || !msound->sound_interface)
        return 0;
    int32_t word;
    // Each chip has its own record struct, reached here through an untyped pointer, so the word is
    // copied out by byte offset: word 1 starts at byte 4. The leading fields of every record
    // queried this way must therefore stay 32-bit integers in their present order.
    std::memcpy(&word, static_cast<const char *>(msound->sound_interface) + n * sizeof(int32_t), sizeof word);
    return word;
}

const SoundInterface *row_of(const BoardSound *msound)
{
    // The range is checked before the index is used; callers take null to mean that no row serves
    // the entry.
    if (!msound || msound->sound_type < 0 || msound->sound_type >= SOUND_COUNT)
        return nullptr;
    return &sound_table[msound->sound_type];
}

// The board's entries up to the first SOUND_NONE, at most MAX_SOUND. An entry
// whose type lies outside the table also ends the list: nothing serves it.
template <typename F>
void for_each_entry(F &&f)
{
    if (!Machine || !Machine->drv)
        return;
    for (const BoardSound &e : Machine->drv->sound) {
        const SoundInterface *row = row_of(&e);
        // The list ends here rather than skipping the entry, so a chip listed after a SOUND_NONE
        // gap is neither started, updated, reset nor stopped.
        if (!row || e.sound_type == SOUND_NONE)
            return;
        // The callback returns false to end the walk early; only sound_start makes use of that.
        if (!f(e, *row))
            return;
    }
}

}  // namespace

// ---- count and clock queries ----------------------------------------------------------

int AY8910_num(const BoardSound *msound) { return record_word(msound, 0); }
int AY8910_clock(const BoardSound *msound) { return record_word(msound, 1); }
int YM2151_num(const BoardSound *msound) { return record_word(msound, 0); }
int YM2151_clock(const BoardSound *msound) { return record_word(msound, 1); }
int YM2610_num(const BoardSound *msound) { return record_word(msound, 0); }
int YM2610_clock(const BoardSound *msound) { return record_word(msound, 1); }
int ADPCM_num(const BoardSound *msound) { return record_word(msound, 0); }
int OKIM6295_num(const BoardSound *msound) { return record_word(msound, 0); }
int OKIM6295_clock(const BoardSound *msound) { return record_word(msound, 1); }
// The QSound record has no count word, so its clock is word 0 where the other chips keep theirs in
// word 1.
int qsound_clock(const BoardSound *msound) { return record_word(msound, 0); }

const char *sound_name(const BoardSound *msound)
{
    const SoundInterface *row = row_of(msound);
    return row ? row->name : "";
}

int sound_num(const BoardSound *msound)
{
    const SoundInterface *row = row_of(msound);
    // A type without a count function gives 0 even when the board has the chip: a QSound entry
    // answers 0 here.
    return row && row->chips_num ? row->chips_num(msound) : 0;
}

int sound_clock(const BoardSound *msound)
{
    const SoundInterface *row = row_of(msound);
    return row && row->chips_clock ? row->chips_clock(msound) : 0;
}

// ---- life cycle ------------------------------------------------------------------------

int sound_check_table(const SoundInterface *table, int rows)
{
    // Stops at the first misplaced row and lists the rows before it, which did match: a fault at
    // row 2 logs rows 0 and 1.
    for (int i = 0; i < rows; i++) {
        if (table[i].sound_num != i) {
            errorlog_write("Sound #%d wrong ID %d: check enum SOUND_... in src/sndintrf!\n", i, table[i].sound_num);
            for (int j = 0; j < i; j++)
                errorlog_write("ID %2d: %s\n", j, table[j].name);
            return 1;
        }
    }
    return 0;
}

int sound_start()
{
    // Checked before anything else is started, because every later step finds its functions
    // through this table.
    if (sound_check_table(sound_table, SOUND_COUNT))
        return 1;

    Machine->samples = nullptr;
    sound_frame_clock_start(Machine->drv ? Machine->drv->frames_per_second : 0);

    // The order matters: chip start functions open streams, as qsound_chip_start does with
    // stream_init_multi, and streams play through mixer channels. Both layers must be up before
    // the walk over the entries.
    if (mixer_start() != 0)
        return 1;
    if (streams_start() != 0)
        return 1;
    soundlatch_register_state();

    int failed = 0;
    // The first start that returns non-zero ends the walk. Later entries are not started, and the
    // earlier ones are not stopped here.
    for_each_entry([&](const BoardSound &e, const SoundInterface &row) {
        if (row.start && row.start(&e) != 0)
            failed = 1;
        return !failed;
    });
    return failed;
}

void sound_stop()
{
    // Every listed entry is visited whether or not its start ran or succeeded, so a stop function
    // must cope with a chip that never started. YM2610 and YM2610B share one stop function, which
    // runs twice on a board listing both.
    for_each_entry([](const BoardSound &, const SoundInterface &row) {
        if (row.stop)
            row.stop();
        return true;
    });
    // Torn down in the reverse of the start order, after the chips that feed them.
    streams_stop();
    mixer_stop();
    sound_frame_clock_stop();
    // Freed after the mixer has stopped, since its channels hold plain pointers to the sample data
    // they play. Clearing the pointer afterwards keeps a second stop from freeing the same list.
    freesamples(static_cast<WaveSampleList *>(Machine->samples));
    Machine->samples = nullptr;
}

void sound_update()
{
    // Chips with an update function go first, so what they change is in place when the streams are
    // filled. The mixer follows, because it needs the streams' samples to finish the frame.
    for_each_entry([](const BoardSound &, const SoundInterface &row) {
        if (row.update)
            row.update();
        return true;
    });
    streams_frame_update();
    mixer_frame_update();
    // Restarted last, so the time of a register change in the next frame counts from that frame's
    // start.
    sound_frame_clock_restart();
}

void sound_reset()
{
    // Only chips with a reset function are touched; streams and mixer channels carry on. QSound
    // has none in the built-in table, so its registers keep their values through a machine reset.
    for_each_entry([](const BoardSound &, const SoundInterface &row) {
        if (row.reset)
            row.reset();
        return true;
    });
}
