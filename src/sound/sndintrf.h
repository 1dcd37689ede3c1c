// The sound interface: which kinds of sound chip exist, the board's chip list,
// and the start/stop/update/reset cycle that the emulation core drives.
#pragma once
#include <cstdint>

#include "core/boardsound.h"

struct FakeFileHandle;

// One row per sound type. Functions other than start may be null.
struct SoundInterface {
    int sound_num;                               // must equal the row's index
    const char *name;                            // display name
    int (*chips_num)(const BoardSound *msound);  // chips the record describes
    int (*chips_clock)(const BoardSound *msound);// clock (or rate) of the first chip
    int (*start)(const BoardSound *msound);      // starts every chip of the entry; 0 on success
    void (*stop)();
    void (*update)();                            // once per frame, before the streams are filled
    void (*reset)();                             // at every machine reset
};

extern const SoundInterface sound_interface[SOUND_COUNT];

// The table the life cycle and the queries read: sound_interface, unless a
// test puts rows of its own in its place (SOUND_COUNT of them).
extern const SoundInterface *sound_table;

// ---- sndintrf.cpp -------------------------------------------------------------------
// Checks that row i of a sound table serves type i; logs the rows and
// answers 1 when one does not. sound_start runs it on sound_interface.
int sound_check_table(const SoundInterface *table, int rows);

int sound_start();                 // 0 on success, 1 on failure
void sound_stop();
void sound_update();               // once per frame
void sound_reset();                // at every machine reset

const char *sound_name(const BoardSound *msound);  // "" outside the table
int sound_num(const BoardSound *msound);           // 0 outside the table or without a count
int sound_clock(const BoardSound *msound);         // 0 outside the table or without a clock

// ---- mixer.cpp: the mixer-levels block of the per-game settings file -------------------
void mixer_read_config(FakeFileHandle *file);
void mixer_write_config(FakeFileHandle *file);
