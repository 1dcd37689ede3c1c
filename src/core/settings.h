// Settings files: the user's changes to the default sequence of every input
// type ("default.cfg"), and per game its input-port records, coin counters,
// dispensed tickets and mixer levels ("<game>.cfg"). Loaded once when a game
// starts, saved once when it stops; every number is stored big-endian.
#pragma once
#include <cstdint>

#include "core/input/inptport.h"
#include "core/input/input.h"

struct FakeFileHandle;

// ---- the two files ----------------------------------------------------------------
// Loads both files; 1 when the game's file exists (whether or not its
// contents were accepted), else 0.
int load_input_port_settings();
void save_input_port_settings();

// The default file alone. Loading takes the backup of the built-in table;
// saving puts the backup back.
void load_default_keys();
void save_default_keys();

// The default table as it was built in for this run (after the platform's
// control-panel layouts), taken by load_default_keys.
extern InputPortDefault inputport_defaults_backup[INPUTPORT_DEFAULT_ROWS + 1];

// Tickets paid out by the ticket dispenser, kept in the game's file.
extern int32_t dispensed_tickets;

// The sound system's part of the game's file: 32 bytes of mixer levels.
// Null until the sound system connects its mixer_read_config and
// mixer_write_config here; while null the block is neither written nor read.
extern void (*settings_mixer_read_config)(FakeFileHandle *file);
extern void (*settings_mixer_write_config)(FakeFileHandle *file);

// ---- records and sequences --------------------------------------------------------
// Input-port records: u32 type, u16 mask, u16 default_value, then the
// sequence (old form with 1, 2 or 8 codes per list for versions 5, 6 and 7;
// current form for version 8). 0, or -1 when the file ends or the sequence
// cannot be read; the record is changed only on success.
int input_port_read_v5(FakeFileHandle *file, InputPort *in);
int input_port_read_v6(FakeFileHandle *file, InputPort *in);
int input_port_read_v7(FakeFileHandle *file, InputPort *in);
int input_port_read_v8(FakeFileHandle *file, InputPort *in);
// Writes a record in the current form.
void input_port_write(FakeFileHandle *file, const InputPort *in);

// Current form: u16 count (at most 16), then that many u32 saved codes.
int seq_read(FakeFileHandle *file, InputSeq *seq);
void seq_write(FakeFileHandle *file, const InputSeq *seq);

// One old list of k u16 codes, appended to seq at *position (which moves).
int seq_read_old(FakeFileHandle *file, InputSeq *seq, int *position, int k, int (*convert)(unsigned));
// form 0: current form; else the old form with form codes per list (a
// keyboard list, then a joystick list).
int seq_read_by_version(FakeFileHandle *file, InputSeq *seq, int form);

// Old-form codes of the keyboard and joystick lists; -1 for an OS code that
// has no code.
int old_keycode_to_code(unsigned old);
int old_joycode_to_code(unsigned old);
