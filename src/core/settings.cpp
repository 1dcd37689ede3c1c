// Settings files: reading and writing of "default.cfg" and the game's own
// file, in the current format and in the older ones. Numbers go out and come
// in byte by byte, high byte first, whatever the host's order.
#include "core/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/errorlog.h"
#include "base/fileio.h"
#include "core/common.h"
#include "core/driver.h"
#include "osd/osdepend.h"

InputPortDefault inputport_defaults_backup[INPUTPORT_DEFAULT_ROWS + 1];
int32_t dispensed_tickets;
void (*settings_mixer_read_config)(FakeFileHandle *file) = nullptr;
void (*settings_mixer_write_config)(FakeFileHandle *file) = nullptr;

namespace {

constexpr int GAME_VERSION = 8;     // written; 5-8 read
constexpr int DEFAULT_VERSION = 7;  // written; 4-7 read
constexpr char GAME_MAGIC[] = "KIZOCFG";
constexpr char DEFAULT_MAGIC[] = "KIZODEF";
constexpr int MAGIC_LENGTH = 8;     // seven letters and the version byte
// The most records of the default file that are read: twice its rows.
constexpr int MAX_DEFAULT_RECORDS = 2 * INPUTPORT_DEFAULT_ROWS;

// Whether load_default_keys has taken the backup yet.
bool backup_taken;
// A settings file was found but refused (damaged, or of a version this build
// does not know): it is moved aside before a new one is written over it.
bool default_file_refused;
bool game_file_refused;

// ---- big-endian numbers -----------------------------------------------------------

bool read_u16(FakeFileHandle *f, uint16_t &v)
{
    uint8_t b[2];
    if (osd_fread(f, b, 2) != 2)
        return false;
    v = uint16_t(b[0] << 8 | b[1]);
    return true;
}

bool read_u32(FakeFileHandle *f, uint32_t &v)
{
    uint8_t b[4];
    if (osd_fread(f, b, 4) != 4)
        return false;
    v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return true;
}

void write_u16(FakeFileHandle *f, uint16_t v)
{
    const uint8_t b[2] = {uint8_t(v >> 8), uint8_t(v)};
    osd_fwrite(f, b, 2);
}

void write_u32(FakeFileHandle *f, uint32_t v)
{
    const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    osd_fwrite(f, b, 4);
}

// The version byte of a header that carries the magic and one of the
// versions first..last; -1 otherwise.
int header_version(FakeFileHandle *f, const char *magic, int first, int last)
{
    uint8_t b[MAGIC_LENGTH];
    if (osd_fread(f, b, MAGIC_LENGTH) != MAGIC_LENGTH || std::memcmp(b, magic, MAGIC_LENGTH - 1) != 0)
        return -1;
    const int version = b[MAGIC_LENGTH - 1];
    return version >= first && version <= last ? version : -1;
}

void write_header(FakeFileHandle *f, const char *magic, int version)
{
    uint8_t b[MAGIC_LENGTH];
    std::memcpy(b, magic, MAGIC_LENGTH - 1);
    b[MAGIC_LENGTH - 1] = uint8_t(version);
    osd_fwrite(f, b, MAGIC_LENGTH);
}

// ---- codes ----------------------------------------------------------------------

bool is_standard(InputCode c) { return c < CODE_STANDARD_COUNT; }
bool is_special(InputCode c) { return c >= CODE_NONE && c <= CODE_OR; }

// The old code of an operator or end marker, shared by both lists; -1 when
// the value is none of them.
int old_special(unsigned old)
{
    switch (old) {
    case 0xffff: return int(CODE_DEFAULT);
    case 0xfffe: return int(CODE_NONE);
    case 0xfffd: return int(CODE_PREVIOUS);
    case 0xfffc: return int(CODE_NOT);
    case 0xfffb: return int(CODE_OR);
    default: return -1;
    }
}

// Appends a code while the sequence has room; codes past its end are lost.
void seq_put(InputSeq *seq, int *position, InputCode code)
{
    if (*position < SEQ_MAX)
        (*seq)[*position] = code;
    ++*position;
}

// The number of records before the end record; 0 for none.
int record_count(const InputPort *ports)
{
    int n = 0;
    while (ports && ports[n].type != IPT_END)
        n++;
    return n;
}

bool same_record(const InputPort &a, const InputPort &b)
{
    return a.type == b.type && a.mask == b.mask && a.default_value == b.default_value &&
           seq_cmp(&a.seq, &b.seq) == 0;
}

// Reads a record with the sequence form of a version (0 current, else the
// old form's codes per list) into a copy, so a failed read changes nothing.
int input_port_read_form(FakeFileHandle *file, InputPort *in, int form)
{
    InputPort rec = *in;
    uint32_t type;
    uint16_t mask, value;
    if (!read_u32(file, type) || !read_u16(file, mask) || !read_u16(file, value))
        return -1;
    rec.type = type;
    rec.mask = mask;
    rec.default_value = value;
    if (seq_read_by_version(file, &rec.seq, form) != 0)
        return -1;
    *in = rec;
    return 0;
}

// The form of the sequences of a default-file version: versions 4, 5 and 6
// keep 1, 2 and 8 codes per old list.
int default_form(int version) { return version == 4 ? 1 : version == 5 ? 2 : version == 6 ? 8 : 0; }

// The record readers of game-file versions 5 to 8.
int (*const game_readers[])(FakeFileHandle *, InputPort *) = {
    input_port_read_v5,  // version 5
    input_port_read_v6,  // version 6
    input_port_read_v7,  // version 7
    input_port_read_v8,  // version 8
};

// A live record from the file may change the user's settings of a row (its
// sequence, DIP or toggle setting, analog flags and range settings) but not
// what the row is: its kind and its bits. Anything else would reshape the
// ports (an early end, an extra port start).
bool live_record_fits(const InputPort &read, const InputPort &reference)
{
    return IP_GET_KIND(read.type) == IP_GET_KIND(reference.type) && read.type != IPT_END &&
           read.mask == reference.mask;
}

// Steps 3-6 of loading the game's file: header, record count, the reference
// records, the live records, the counters and the mixer block. Stops at the
// first thing that does not fit; false then.
bool read_game_file(FakeFileHandle *f)
{
    const int version = header_version(f, GAME_MAGIC, 5, GAME_VERSION);
    if (version < 0)
        return false;
    int (*const read_record)(FakeFileHandle *, InputPort *) = game_readers[version - 5];

    InputPort *reference = Machine->input_ports_default;
    InputPort *live = Machine->input_ports;
    const int n = record_count(reference);
    uint32_t stored;
    if (!read_u32(f, stored) || stored != uint32_t(n) || record_count(live) != n)
        return false;

    for (int i = 0; i < n; i++) {
        InputPort rec = reference[i];
        if (read_record(f, &rec) != 0 || !same_record(rec, reference[i]))
            return false;
    }
    for (int i = 0; i < n; i++) {
        InputPort rec = live[i];
        if (read_record(f, &rec) != 0 || !live_record_fits(rec, reference[i]))
            return false;
        live[i] = rec;
    }

    for (int i = 0; i < COIN_COUNTERS; i++)
        coin_locked_out[i] = coin_last_signal[i] = coin_count[i] = 0;
    dispensed_tickets = 0;
    uint32_t counters[COIN_COUNTERS + 1];
    for (uint32_t &c : counters)
        if (!read_u32(f, c))
            return false;
    for (int i = 0; i < COIN_COUNTERS; i++)
        coin_count[i] = counters[i];
    dispensed_tickets = int32_t(counters[COIN_COUNTERS]);

    if (settings_mixer_read_config)
        settings_mixer_read_config(f);
    return true;
}

}  // namespace

// ---- codes of the old form ---------------------------------------------------------

int old_keycode_to_code(unsigned old)
{
    if (old >= 0xff01 && old <= 0xff01 + 101)
        return int(old - 0xff01);
    if (old == 0xff67)
        return int(CODE_OTHER);
    if (old == 0xff68 || old == 0)
        return int(CODE_NONE);
    if (const int special = old_special(old); special >= 0)
        return special;
    const InputCode code = keyoscode_to_code(old);
    return code == CODE_NONE ? -1 : int(code);
}

int old_joycode_to_code(unsigned old)
{
    if (old >= 0xff01 && old <= 0xff01 + 39)
        return int(JOYCODE_FIRST + (old - 0xff01));
    if (old == 0xff29)
        return int(CODE_OTHER);
    if (old == 0xff2a || old == 0)
        return int(CODE_NONE);
    if (const int special = old_special(old); special >= 0)
        return special;
    const InputCode code = joyoscode_to_code(old);
    return code == CODE_NONE ? -1 : int(code);
}

// ---- sequences ---------------------------------------------------------------------

int seq_read(FakeFileHandle *file, InputSeq *seq)
{
    seq_set_0(seq);
    uint16_t count;
    if (!read_u16(file, count) || count > SEQ_MAX)
        return -1;
    for (int i = 0; i < count; i++) {
        uint32_t saved;
        if (!read_u32(file, saved))
            return -1;
        (*seq)[i] = savecode_to_code(saved);
    }
    return 0;
}

void seq_write(FakeFileHandle *file, const InputSeq *seq)
{
    int count = 0;
    while (count < SEQ_MAX && (*seq)[count] != CODE_NONE)
        count++;
    write_u16(file, uint16_t(count));
    for (int i = 0; i < count; i++)
        write_u32(file, code_to_savecode((*seq)[i]));
}

int seq_read_old(FakeFileHandle *file, InputSeq *seq, int *position, int k, int (*convert)(unsigned))
{
    uint16_t raw;
    if (!read_u16(file, raw))
        return -1;
    int read = 1;
    const int first = convert(raw);
    if (first < 0)
        return -1;
    const InputCode code = InputCode(first);

    // A real input after a lone default replaces the default.
    if (*position == 1 && (*seq)[0] == CODE_DEFAULT && (*seq)[1] == CODE_NONE &&
        (is_standard(code) || code == CODE_NOT))
        *position = 0;

    bool take = (*position == 0 || is_standard((*seq)[0]) || (*seq)[0] == CODE_NOT) && code != CODE_NONE;
    // An operator or marker cannot start an alternative.
    if (take && *position > 0 && is_special(code) && code != CODE_NOT)
        take = false;
    if (take) {
        if (*position > 0)
            seq_put(seq, position, CODE_OR);
        seq_put(seq, position, code);
        while (read < k) {
            if (!read_u16(file, raw))
                return -1;
            read++;
            const int next = convert(raw);
            if (next < 0)
                return -1;
            if (InputCode(next) == CODE_NONE)
                break;
            seq_put(seq, position, InputCode(next));
        }
    }
    for (; read < k; read++)
        if (!read_u16(file, raw))
            return -1;
    return 0;
}

int seq_read_by_version(FakeFileHandle *file, InputSeq *seq, int form)
{
    if (form == 0)
        return seq_read(file, seq);
    seq_set_0(seq);
    int position = 0;
    if (seq_read_old(file, seq, &position, form, old_keycode_to_code) != 0)
        return -1;
    return seq_read_old(file, seq, &position, form, old_joycode_to_code);
}

// ---- records -----------------------------------------------------------------------

int input_port_read_v5(FakeFileHandle *file, InputPort *in) { return input_port_read_form(file, in, 1); }
int input_port_read_v6(FakeFileHandle *file, InputPort *in) { return input_port_read_form(file, in, 2); }
int input_port_read_v7(FakeFileHandle *file, InputPort *in) { return input_port_read_form(file, in, 8); }
int input_port_read_v8(FakeFileHandle *file, InputPort *in) { return input_port_read_form(file, in, 0); }

void input_port_write(FakeFileHandle *file, const InputPort *in)
{
    write_u32(file, in->type);
    write_u16(file, in->mask);
    write_u16(file, in->default_value);
    seq_write(file, &in->seq);
}

// ---- the default file --------------------------------------------------------------

void load_default_keys()
{
    osd_customize_inputport_defaults(inputport_defaults);
    std::copy(std::begin(inputport_defaults), std::end(inputport_defaults), inputport_defaults_backup);
    backup_taken = true;

    default_file_refused = false;
    FakeFileHandle *f = osd_fopen("default", nullptr, OSD_FILETYPE_CONFIG, 0);
    if (!f)
        return;
    const int version = header_version(f, DEFAULT_MAGIC, 4, DEFAULT_VERSION);
    default_file_refused = version < 0;
    if (version >= 0) {
        const int form = default_form(version);
        for (int records = 0;; records++) {
            uint32_t type;
            InputSeq builtin, user;
            // The records end with the file; one cut short marks it damaged.
            if (osd_ftell(f) >= osd_fsize(f))
                break;
            // The writer puts down one record per row: a file with far more
            // (padded or damaged) keeps what its first records set.
            if (records == MAX_DEFAULT_RECORDS) {
                errorlog_write("default.cfg holds more than %d records: the rest is ignored\n", MAX_DEFAULT_RECORDS);
                break;
            }
            if (!read_u32(f, type) || seq_read_by_version(f, &builtin, form) != 0 ||
                seq_read_by_version(f, &user, form) != 0) {
                default_file_refused = true;
                break;
            }
            // A user's sequence counts only while the built-in default is still
            // the one it replaced.
            for (InputPortDefault *d = inputport_defaults; d->type != IPT_END; d++)
                if (d->type == type && seq_cmp(&d->seq, &builtin) == 0)
                    d->seq = user;
        }
    }
    osd_fclose(f);
}

namespace {

// A settings file that could not be written (a read-only folder, a full
// disk): the old file, if any, is kept, and the user is told. A missing
// folder is the user's way of keeping no settings and stays quiet.
void settings_not_saved(const char *name)
{
    std::printf("The settings could not be saved to %s.cfg\n", name);
    std::fflush(stdout);
}

}  // namespace

void save_default_keys()
{
    if (!backup_taken) {
        std::copy(std::begin(inputport_defaults), std::end(inputport_defaults), inputport_defaults_backup);
        backup_taken = true;
    }
    // A refused file that cannot be moved aside (a folder that takes no new
    // files) is kept as it is, never written over.
    const bool keep = default_file_refused && osd_fset_aside("default", OSD_FILETYPE_CONFIG) < 0;
    default_file_refused = false;
    FakeFileHandle *f = keep ? nullptr : osd_fopen("default", nullptr, OSD_FILETYPE_CONFIG, 1);
    if (f) {
        write_header(f, DEFAULT_MAGIC, DEFAULT_VERSION);
        for (int i = 0; inputport_defaults[i].type != IPT_END; i++) {
            write_u32(f, inputport_defaults[i].type);
            seq_write(f, &inputport_defaults_backup[i].seq);
            seq_write(f, &inputport_defaults[i].seq);
        }
    }
    if (keep || (f ? osd_fclose_checked(f) != 0 : osd_fwrite_refused()))
        settings_not_saved("default");
    std::copy(std::begin(inputport_defaults_backup), std::end(inputport_defaults_backup), inputport_defaults);
}

// ---- both files --------------------------------------------------------------------

int load_input_port_settings()
{
    load_default_keys();

    int opened = 0;
    const char *name = Machine->gamedrv ? Machine->gamedrv->name : nullptr;
    game_file_refused = false;
    if (FakeFileHandle *f = name ? osd_fopen(name, nullptr, OSD_FILETYPE_CONFIG, 0) : nullptr) {
        opened = 1;
        game_file_refused = !read_game_file(f);
        osd_fclose(f);
    }

    for (int32_t &flag : input_analog_init)
        flag = 1;
    inputports_update_frame();
    return opened;
}

void save_input_port_settings()
{
    save_default_keys();

    const char *name = Machine->gamedrv ? Machine->gamedrv->name : nullptr;
    const InputPort *reference = Machine->input_ports_default;
    const InputPort *live = Machine->input_ports;
    const int n = record_count(reference);
    // Both arrays come from the same list; a file whose halves differed in
    // length could never be read back.
    if (!name || record_count(live) != n)
        return;
    const bool keep = game_file_refused && osd_fset_aside(name, OSD_FILETYPE_CONFIG) < 0;
    game_file_refused = false;
    if (keep) {
        settings_not_saved(name);
        return;
    }
    FakeFileHandle *f = osd_fopen(name, nullptr, OSD_FILETYPE_CONFIG, 1);
    if (!f) {
        if (osd_fwrite_refused())
            settings_not_saved(name);
        return;
    }
    write_header(f, GAME_MAGIC, GAME_VERSION);
    write_u32(f, uint32_t(n));
    for (int i = 0; i < n; i++)
        input_port_write(f, &reference[i]);
    for (int i = 0; i < n; i++)
        input_port_write(f, &live[i]);
    for (uint32_t c : coin_count)
        write_u32(f, c);
    write_u32(f, uint32_t(dispensed_tickets));
    if (settings_mixer_write_config)
        settings_mixer_write_config(f);
    if (osd_fclose_checked(f) != 0)
        settings_not_saved(name);
}
