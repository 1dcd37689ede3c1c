// Settings files: the game's file and "default.cfg" byte for byte, a round
// trip through both, the checks that make a game's file be ignored, damaged
// and truncated files, and the old sequence forms of earlier versions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/fileio.h"
#include "core/settings.h"
#include "input_machine.h"
#include "support/ordinary_user.h"

namespace {

namespace fs = std::filesystem;

// Saves and loads a small game's settings in a temporary folder and compares files, ports,
// counters and the mixer block with what the tests expect. Expected files are built by hand with
// Bytes, so the saving code is checked against an independent layout. The Settings fixture points
// cfgdir at the folder, installs the mixer stubs and rebuilds the ports; tests then put a file
// there, load or save, and look at Machine->input_ports and the global counters. Those globals and
// the default key table are shared by all tests, so SetUp and TearDown both restore the table.
INPUT_PORTS_START(sgame)
    PORT_START  // port 0
    PORT_BIT(0x01, IP_ACTIVE_LOW, IPT_COIN1)
    PORT_BIT(0x02, IP_ACTIVE_LOW, IPT_BUTTON1)
    PORT_BITX(0x04, IP_ACTIVE_LOW, IPT_BUTTON2, "Fire", KEYCODE_Z, IP_JOY_NONE)
    PORT_START  // port 1
    PORT_DIPNAME(0x03, 0x03, DEF_STR(Lives))
    PORT_DIPSETTING(0x03, "3")
    PORT_DIPSETTING(0x02, "4")
    PORT_START  // port 2
    PORT_ANALOG(0x00ff, 0x80, IPT_DIAL, 50, 10, 0, 0xff)
INPUT_PORTS_END

// The same game after its Lives switch got another factory setting.
INPUT_PORTS_START(sgame_changed)
    PORT_START
    PORT_BIT(0x01, IP_ACTIVE_LOW, IPT_COIN1)
    PORT_BIT(0x02, IP_ACTIVE_LOW, IPT_BUTTON1)
    PORT_BITX(0x04, IP_ACTIVE_LOW, IPT_BUTTON2, "Fire", KEYCODE_Z, IP_JOY_NONE)
    PORT_START
    PORT_DIPNAME(0x03, 0x02, DEF_STR(Lives))
    PORT_DIPSETTING(0x03, "3")
    PORT_DIPSETTING(0x02, "4")
    PORT_START
    PORT_ANALOG(0x00ff, 0x80, IPT_DIAL, 50, 10, 0, 0xff)
INPUT_PORTS_END

constexpr int RECORDS = 11;          // ports, rows and the dial's range row
// Counted over the rows of sgame: port 0 takes records 0-3, port 1 records 4-7 and port 2 records
// 8-10, because the analog row expands to two. The end mark is record 11. Adding or moving a row
// shifts these indexes and the byte offsets in the Damage table.
constexpr int BUTTON1 = 2;           // record indexes
constexpr int LIVES = 5;
constexpr int DIAL_RANGE = 10;

// A file's bytes, built big-endian.
struct Bytes {
    // Grows at the end only. The writers return *this, so a chained expression lists the fields in
    // file order.
    std::vector<uint8_t> b;

    Bytes &text(const char *s)
    {
        while (*s)
            b.push_back(uint8_t(*s++));
        return *this;
    }
    Bytes &u8(unsigned v)
    {
        b.push_back(uint8_t(v));
        return *this;
    }
    // The cast in u8 drops the high bits, so the second call needs no mask: 0x1234 gives 0x12,
    // then 0x34.
    Bytes &u16(unsigned v) { return u8(v >> 8).u8(v); }
    Bytes &u32(uint32_t v) { return u16(v >> 16).u16(v & 0xffff); }
    // Current form: the codes before the first CODE_NONE.
    Bytes &seq(const InputSeq &s)
    {
        // A full sequence has no CODE_NONE at all, so the SEQ_MAX test must come first or the scan
        // would read past the last code.
        int n = 0;
        while (n < SEQ_MAX && s[n] != CODE_NONE)
            n++;
        u16(unsigned(n));
        // The tag 0x10000000 marks a standard code. One code takes six bytes in all: KEYCODE_B,
        // which is 1, becomes 00 01 10 00 00 01.
        for (int i = 0; i < n; i++)
            u32(0x10000000 | s[i]);
        return *this;
    }
    // Old form: a keyboard list and a joystick list of k codes each, padded.
    Bytes &old(int k, std::vector<unsigned> keys, std::vector<unsigned> joys)
    {
        // The lists are taken by value so that they can be padded here. 0xfffe stands for no code,
        // and the result is 4 * k bytes whatever was passed: 4 for k = 1, 32 for k = 8.
        keys.resize(size_t(k), 0xfffe);
        joys.resize(size_t(k), 0xfffe);
        for (unsigned v : keys)
            u16(v);
        for (unsigned v : joys)
            u16(v);
        return *this;
    }
    Bytes &append(const Bytes &o)
    {
        b.insert(b.end(), o.b.begin(), o.b.end());
        return *this;
    }
};

// The old form of the sequences this game's records have.
Bytes old_seq(int k, const InputSeq &s)
{
    // Covers just the shapes found in sgame: the default sequence, an empty one and a single key.
    // A key is stored as its code plus 0xff01, so KEYCODE_B (1) becomes 0xff02. Anything else
    // fails the test through the EXPECT, which still lets the function return.
    Bytes out;
    if (s[0] == CODE_DEFAULT && s[1] == CODE_NONE)
        return out.old(k, {0xffff}, {});
    if (s[0] == CODE_NONE)
        return out.old(k, {}, {});
    EXPECT_TRUE(s[0] <= KEYCODE_CAPSLOCK && s[1] == CODE_NONE) << "no old form in this test";
    return out.old(k, {0xff01 + s[0]}, {});
}

// One record in the form of a game-file version.
Bytes record(int version, const InputPort &in)
{
    // The fixed part is 8 bytes. Version 8 adds a count and 4 bytes per code, so a record is 10 +
    // 4n bytes; versions 5, 6 and 7 add two lists of 1, 2 or 8 codes, for 12, 16 or 40 bytes.
    Bytes out;
    out.u32(in.type).u16(in.mask).u16(in.default_value);
    static constexpr int per_list[] = {1, 2, 8};
    // Must come before the table lookup: version 8 would give index 3, one past the end of
    // per_list.
    if (version == 8)
        return out.seq(in.seq);
    return out.append(old_seq(per_list[version - 5], in.seq));
}

Bytes game_header(int version, int n)
{
    // Seven letters, the version at byte 7 and the record count in bytes 8-11, so the first record
    // starts at byte 12.
    return Bytes{}.text("KIZOCFG").u8(unsigned(version)).u32(uint32_t(n));
}

// The 32-byte mixer block this test's sound system writes.
std::vector<uint8_t> mixer_block()
{
    // The values are 0xff down to 0xf0, then 0x50 up to 0x5f. No value occurs twice, so a shifted
    // or swapped byte shows in a comparison.
    std::vector<uint8_t> m(32);
    for (int i = 0; i < 32; i++)
        m[size_t(i)] = uint8_t(i < 16 ? 0xff - i : 0x40 + i);
    return m;
}

// Set by the stubs, which are free functions and have no fixture to write to. An empty mixer_read
// together with a true mixer_called means that the loader got as far as the mixer but the file had
// no bytes left for it.
std::vector<uint8_t> mixer_read;  // what the mixer read back, -1 when not called
bool mixer_called;

void mixer_write_stub(FakeFileHandle *f)
{
    const std::vector<uint8_t> m = mixer_block();
    osd_fwrite(f, m.data(), int(m.size()));
}

void mixer_read_stub(FakeFileHandle *f)
{
    // Set before reading, so that a call on an exhausted file is still recorded.
    mixer_called = true;
    uint8_t m[32];
    // Only the n bytes that were really read are kept; the rest of m is uninitialized.
    const int n = osd_fread(f, m, 32);
    mixer_read.assign(m, m + n);
}

// A memory file holding the bytes.
FakeFileHandle *memory_file(const std::vector<uint8_t> &bytes)
{
    // Allocated with new and handed to the caller, who ends its use with osd_fclose. The length
    // has to be set along with the data, since it is a separate field.
    auto *f = new FakeFileHandle{};
    f->type = RAM_FILE;
    f->data = bytes;
    f->length = int(bytes.size());
    return f;
}

// Gives each test its own folder and a freshly loaded sgame. Tests act out a new run of the game
// by calling use_list again, which discards changes to the live records but leaves the counters as
// they are.
class Settings : public InputMachine {
protected:
    void SetUp() override
    {
        InputMachine::SetUp();
        // mkdtemp writes the final name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/kizo_settings_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
        saved_cfgdir = cfgdir;
        // cfgdir borrows the buffer of dir, so dir must not be changed while a test runs.
        cfgdir = dir.c_str();
        restore_default_table();
        Machine->gamedrv = &game;
        // Loads the ports after the default table has been put back, so that they start from the
        // built-in keys and not from what an earlier test left.
        use_list(input_ports_sgame);
        for (int i = 0; i < COIN_COUNTERS; i++)
            coin_count[i] = coin_last_signal[i] = coin_locked_out[i] = 0;
        dispensed_tickets = 0;
        // Tests that want a game without a mixer set both hooks to null again.
        settings_mixer_read_config = mixer_read_stub;
        settings_mixer_write_config = mixer_write_stub;
        mixer_read.clear();
        mixer_called = false;
    }

    void TearDown() override
    {
        settings_mixer_read_config = nullptr;
        settings_mixer_write_config = nullptr;
        Machine->gamedrv = nullptr;
        restore_default_table();
        // Put back before the fixture and its dir string go away, since cfgdir would otherwise
        // point to freed memory.
        cfgdir = saved_cfgdir;
        fs::remove_all(dir);
        InputMachine::TearDown();
    }

    static void restore_default_table()
    {
        // Copies whole rows, the end row included, so types and any other fields are restored
        // along with the sequences.
        std::copy(std::begin(inputport_defaults_builtin), std::end(inputport_defaults_builtin),
                  std::begin(inputport_defaults));
    }

    void use_list(const InputPortRow *list)
    {
        // Replaces the factory copy first and then loads the live list from the same rows. The two
        // must come from one list, because the loader checks a file's reference records against
        // the factory copy.
        input_port_free(Machine->input_ports_default);
        Machine->input_ports_default = input_port_allocate(list);
        ASSERT_NE(Machine->input_ports_default, nullptr);
        load(list);
    }

    void put(const char *name, const Bytes &bytes) const
    {
        // An existing file is replaced. The stream closes at the end of this function, so the
        // bytes are on disk before the caller starts loading.
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out.write(reinterpret_cast<const char *>(bytes.b.data()), std::streamsize(bytes.b.size()));
    }

    std::vector<uint8_t> contents(const char *name) const
    {
        // A missing file gives an empty vector instead of an error, so a comparison with expected
        // bytes simply fails.
        std::ifstream in(dir + "/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The game's file as this version writes it, with the given live records.
    Bytes game_file(const InputPort *live, uint32_t coins = 7, uint32_t tickets = 3) const
    {
        // The sections are header, factory records, live records, coin counters, ticket count and
        // mixer block. The factory records come from the list loaded at the time of the call, so
        // use_list with another list changes what this builds.
        Bytes f = game_header(8, RECORDS);
        for (int i = 0; i < RECORDS; i++)
            f.append(record(8, Machine->input_ports_default[i]));
        for (int i = 0; i < RECORDS; i++)
            f.append(record(8, live[i]));
        // Each counter differs by one, so with the default argument they are 7, 8, 9 and 10 and a
        // mixed-up order would be noticed.
        for (int i = 0; i < COIN_COUNTERS; i++)
            f.u32(coins + uint32_t(i));
        f.u32(tickets);
        const std::vector<uint8_t> m = mixer_block();
        f.b.insert(f.b.end(), m.begin(), m.end());
        return f;
    }

    // Live records with the user's settings: Button 1 on B, Lives at 4, the
    // dial's sensitivity at 75.
    std::vector<InputPort> user_records() const
    {
        // One more than RECORDS, to take the end mark along; tests copy this vector over the live
        // list, which still needs its end.
        std::vector<InputPort> live(Machine->input_ports_default, Machine->input_ports_default + RECORDS + 1);
        live[BUTTON1].seq = seq_of(KEYCODE_B);
        live[LIVES].default_value = 0x02;
        // The sensitivity sits in bits 8-15 of the type field. The old value is cleared first,
        // then 75 goes in as 0x4b00.
        live[DIAL_RANGE].type = (live[DIAL_RANGE].type & ~0xff00u) | (75u << 8);
        return live;
    }

    void expect_ports_as_defined() const
    {
        // Runs to RECORDS inclusive, so the end mark is compared too and a list that grew or
        // shrank is caught.
        for (int i = 0; i <= RECORDS; i++) {
            const InputPort &a = Machine->input_ports[i], &b = Machine->input_ports_default[i];
            EXPECT_EQ(a.type, b.type) << "record " << i;
            EXPECT_EQ(a.mask, b.mask) << "record " << i;
            EXPECT_EQ(a.default_value, b.default_value) << "record " << i;
            EXPECT_EQ(seq_cmp(&a.seq, &b.seq), 0) << "record " << i;
        }
    }

    // The short name "sgame" is what makes the settings file sgame.cfg.
    static constexpr GameDriver game = {"src/drivers/cps1", &empty_driver, "sgame", "Settings Game", "1990",
                                        "Test", nullptr, nullptr, nullptr, nullptr, 0};
    std::string dir;
    const char *saved_cfgdir = nullptr;
};

// ---- the current format ---------------------------------------------------------------

TEST_F(Settings, GameFileIsWrittenByteForByte)
{
    // Every kind of change a user can make here is present, so the factory and live sections
    // differ and exchanging them would not pass.
    const std::vector<InputPort> live = user_records();
    std::copy(live.begin(), live.end(), Machine->input_ports);
    // The multiples 0x01020304, 0x02040608 and so on have four different bytes each, which exposes
    // a wrong byte order.
    for (int i = 0; i < COIN_COUNTERS; i++)
        coin_count[i] = 0x01020304u * uint32_t(i + 1);
    dispensed_tickets = 0x7f00aa55;

    save_input_port_settings();

    // Built step by step instead of with game_file, whose counters rise by one and cannot hold
    // these values.
    Bytes expected = game_header(8, RECORDS);
    for (int i = 0; i < RECORDS; i++)
        expected.append(record(8, Machine->input_ports_default[i]));
    for (int i = 0; i < RECORDS; i++)
        expected.append(record(8, live[size_t(i)]));
    for (int i = 0; i < COIN_COUNTERS; i++)
        expected.u32(0x01020304u * uint32_t(i + 1));
    expected.u32(0x7f00aa55);
    const std::vector<uint8_t> m = mixer_block();
    expected.b.insert(expected.b.end(), m.begin(), m.end());
    EXPECT_EQ(contents("sgame.cfg"), expected.b);
}

TEST_F(Settings, DefaultFileListsEveryTypeWithBuiltInAndUserSequence)
{
    // Comes before the change, because loading is what fills the backup table with the built-in
    // sequences. The file's first sequence of each pair is the built-in one, not the user's.
    load_default_keys();
    InputSeq *button1 = input_port_type_seq(IPT_BUTTON1);
    *button1 = seq_of(KEYCODE_SPACE, CODE_OR, joycode(2, JOY_BUTTON3));

    save_default_keys();

    // Unlike the game's file there is no record count: after the version at byte 7 the records run
    // to the end. Each has a type, the built-in sequence and the user's.
    Bytes expected = Bytes{}.text("KIZODEF").u8(7);
    for (int i = 0; i < INPUTPORT_DEFAULT_ROWS; i++) {
        const InputPortDefault &d = inputport_defaults_builtin[i];
        expected.u32(d.type).seq(d.seq);
        expected.seq(d.type == IPT_BUTTON1 ? seq_of(KEYCODE_SPACE, CODE_OR, joycode(2, JOY_BUTTON3)) : d.seq);
    }
    EXPECT_EQ(contents("default.cfg"), expected.b);
    // Saving puts the built-in defaults back.
    for (int i = 0; i <= INPUTPORT_DEFAULT_ROWS; i++)
        EXPECT_EQ(seq_cmp(&inputport_defaults[i].seq, &inputport_defaults_builtin[i].seq), 0) << "row " << i;
}

// A file that was found but refused is kept beside the new one, so that a
// newer version's file or a damaged one is never lost by the save at exit.
TEST_F(Settings, RefusedFilesAreMovedAsideBeforeTheNewOnesAreWritten)
{
    const Bytes good = game_file(user_records().data());
    Bytes cut = good;
    // Takes off the 32 mixer bytes and one more, so the ticket count has three of its four bytes.
    cut.b.resize(cut.b.size() - mixer_block().size() - 1);   // the counters lose a byte
    Bytes newer = good;
    newer.b[7] = 9;                                      // a version this build does not know
    const Bytes unknown_default = Bytes{}.text("KIZODEF").u8(8).u32(IPT_BUTTON1);

    // Each pass refuses both files at once. An older .bad file is already in place, to show that
    // the newly refused file replaces it.
    for (const Bytes *refused : {&cut, &newer}) {
        put("sgame.cfg", *refused);
        put("sgame.cfg.bad", Bytes{}.text("an older refused file"));
        put("default.cfg", unknown_default);
        use_list(input_ports_sgame);
        // A refused file still returns 1, because the result tells whether a file was there and
        // not whether it was used.
        EXPECT_EQ(load_input_port_settings(), 1);
        save_input_port_settings();
        EXPECT_EQ(contents("sgame.cfg.bad"), refused->b);
        EXPECT_EQ(contents("default.cfg.bad"), unknown_default.b);
        const std::vector<uint8_t> fresh = contents("sgame.cfg");
        // Stops the test here if the file is missing or too short, since the next lines index into
        // it.
        ASSERT_GE(fresh.size(), 8u);
        EXPECT_EQ(std::string(fresh.begin(), fresh.begin() + 7), "KIZOCFG");
        EXPECT_EQ(fresh[7], 8);
        EXPECT_NE(log.text().find("sgame.cfg.bad"), std::string::npos);
        // Both are removed so that the next pass cannot be satisfied by files from this one, and
        // so that the final checks find no .bad file unless the last save made it.
        std::filesystem::remove(dir + "/sgame.cfg.bad");
        std::filesystem::remove(dir + "/default.cfg.bad");
    }

    // A file read whole is simply rewritten.
    put("sgame.cfg", good);
    // default.cfg is by now the version 7 file written in the last pass, so neither file has a
    // reason to be refused.
    use_list(input_ports_sgame);
    EXPECT_EQ(load_input_port_settings(), 1);
    save_input_port_settings();
    EXPECT_FALSE(std::filesystem::exists(dir + "/sgame.cfg.bad"));
    EXPECT_FALSE(std::filesystem::exists(dir + "/default.cfg.bad"));
}

// Where the folder takes no new files the files are written in place; a
// refused file that cannot be moved aside there is kept as it is instead.
TEST_F(Settings, RefusedFilesThatCannotBeMovedAsideAreNotWrittenOver)
{
    Bytes cut = game_file(user_records().data());
    cut.b.resize(cut.b.size() - mixer_block().size() - 1);   // the counters lose a byte
    const Bytes unknown_default = Bytes{}.text("KIZODEF").u8(8).u32(IPT_BUTTON1);
    put("sgame.cfg", cut);
    put("default.cfg", unknown_default);
    // Root is not held back by permission bits, so the folder and both files are given to an
    // ordinary user, who then does the loading and saving.
    if (geteuid() == 0) {
        for (const char *name : {"", "/sgame.cfg", "/default.cfg"})
            ASSERT_EQ(chown((dir + name).c_str(), ORDINARY_USER, ORDINARY_USER), 0);
    }
    // Without write permission the folder allows no new names and no renaming, yet the files in it
    // can still be written. Leaving them unchanged is therefore a decision of the saving code.
    ASSERT_EQ(chmod(dir.c_str(), 0555), 0);
    // The checks are folded into one number, 0 for success and 1 for failure, leaving -1 to say
    // that the user could not be changed.
    const int result = as_ordinary_user([] {
        testing::internal::CaptureStdout();
        const bool opened = load_input_port_settings() == 1;
        save_input_port_settings();
        const std::string out = testing::internal::GetCapturedStdout();
        return opened && out == "The settings could not be saved to default.cfg\n"
                                "The settings could not be saved to sgame.cfg\n" ? 0 : 1;
    });
    // Must come before the skip below, which leaves the test at once; TearDown needs a writable
    // folder to remove the files.
    chmod(dir.c_str(), 0755);
    if (result == -1)
        GTEST_SKIP() << "no ordinary user to run as (setresuid refused)";
    EXPECT_EQ(result, 0) << "both files reported as not saved";
    EXPECT_EQ(contents("sgame.cfg"), cut.b);
    EXPECT_EQ(contents("default.cfg"), unknown_default.b);
    EXPECT_FALSE(fs::exists(dir + "/sgame.cfg.bad"));
}

// A save that cannot be completed keeps the old file byte for byte and tells
// the user; the other file is saved all the same.
TEST_F(Settings, AFailedSaveKeepsTheOldFileAndSaysSo)
{
    // The part after the version is not a valid record. That does not matter, since this test only
    // saves and compares bytes.
    const Bytes old_default = Bytes{}.text("KIZODEF").u8(7).text("the user's keys");
    const Bytes old_game = game_file(user_records().data());
    put("default.cfg", old_default);
    put("sgame.cfg", old_game);
    // The old file has 3 tickets, so a successful save must differ from it.
    dispensed_tickets = 77;

    testing::internal::CaptureStdout();
    // Makes the very first write fail. default.cfg is saved before the game's file, so the failure
    // hits that one and the later writes succeed.
    osd_fail_write_at(1);
    save_input_port_settings();
    osd_fail_write_at(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The settings could not be saved to default.cfg\n");
    EXPECT_EQ(contents("default.cfg"), old_default.b);
    EXPECT_NE(contents("sgame.cfg"), old_game.b) << "the game's file was saved";
    // Exactly the two settings files remain, so whatever the failed save had started was cleaned
    // up.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2) << "no temporary file left";

    // A folder where the game's file should be: nothing can be written there.
    fs::remove(dir + "/sgame.cfg");
    // The failure is switched off by now and default.cfg saves normally, so one message is
    // expected.
    fs::create_directory(dir + "/sgame.cfg");
    testing::internal::CaptureStdout();
    save_input_port_settings();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "The settings could not be saved to sgame.cfg\n");
    EXPECT_TRUE(fs::is_directory(dir + "/sgame.cfg"));
}

TEST_F(Settings, RoundTripRestoresPortsCountersAndLevels)
{
    // The saved values all differ from the factory ones, so a load that did nothing would fail
    // below.
    const std::vector<InputPort> live = user_records();
    std::copy(live.begin(), live.end(), Machine->input_ports);
    for (int i = 0; i < COIN_COUNTERS; i++)
        coin_count[i] = uint32_t(100 + i);
    dispensed_tickets = 42;
    save_input_port_settings();

    // A new run of the same game.
    use_list(input_ports_sgame);
    for (uint32_t &c : coin_count)
        c = 0;
    // A lock flag is not part of the file. It is set here to show that a successful load clears
    // it.
    coin_locked_out[2] = 1;
    dispensed_tickets = 0;

    EXPECT_EQ(load_input_port_settings(), 1);
    // The type comparison covers the dial's sensitivity, which is stored inside the type of its
    // range record.
    for (int i = 0; i <= RECORDS; i++) {
        EXPECT_EQ(Machine->input_ports[i].type, live[size_t(i)].type) << "record " << i;
        EXPECT_EQ(Machine->input_ports[i].default_value, live[size_t(i)].default_value) << "record " << i;
        EXPECT_EQ(seq_cmp(&Machine->input_ports[i].seq, &live[size_t(i)].seq), 0) << "record " << i;
    }
    for (int i = 0; i < COIN_COUNTERS; i++) {
        EXPECT_EQ(coin_count[i], uint32_t(100 + i));
        EXPECT_EQ(coin_locked_out[i], 0u);
    }
    EXPECT_EQ(dispensed_tickets, 42);
    EXPECT_EQ(mixer_read, mixer_block());
    // The loader rebuilt the ports: the Lives switch reads its loaded setting.
    EXPECT_EQ(input_port_value[1] & 0x03, 0x02);
}

TEST_F(Settings, NoGameFileReportsAFirstRun)
{
    // 0 means that no game file was found, unlike the 1 returned for a file that was found and
    // refused.
    EXPECT_EQ(load_input_port_settings(), 0);
    expect_ports_as_defined();
    EXPECT_FALSE(mixer_called);
    // The ports hold their values before the first frame.
    EXPECT_EQ(input_port_value[0] & 0x07, 0x07);
}

TEST_F(Settings, WithoutAMixerTheBlockIsLeftOut)
{
    settings_mixer_write_config = nullptr;
    settings_mixer_read_config = nullptr;
    dispensed_tickets = 9;
    save_input_port_settings();
    const std::vector<uint8_t> bytes = contents("sgame.cfg");
    // Used for its length only: game_file would number the counters 0, 1, 2, 3, while the saved
    // ones are all 0.
    const Bytes full = game_file(Machine->input_ports, 0, 9);
    ASSERT_EQ(bytes.size() + 32, full.b.size());
    dispensed_tickets = 0;
    // A file that ends right after the ticket count is complete when no mixer is there to read
    // more.
    EXPECT_EQ(load_input_port_settings(), 1);
    EXPECT_EQ(dispensed_tickets, 9);
}

// ---- what makes the game's file be ignored ---------------------------------------------

TEST_F(Settings, ChangedFactorySettingMakesTheWholeFileBeIgnored)
{
    const std::vector<InputPort> live = user_records();
    std::copy(live.begin(), live.end(), Machine->input_ports);
    coin_count[0] = 5;
    save_input_port_settings();

    use_list(input_ports_sgame_changed);
    coin_count[0] = 0;
    // The file's factory record for Lives says 0x03 and the game now says 0x02. That single
    // difference also drops the key for Button 1 and the counters.
    EXPECT_EQ(load_input_port_settings(), 1);
    expect_ports_as_defined();
    EXPECT_EQ(coin_count[0], 0u);
    EXPECT_FALSE(mixer_called);
}

// One changed byte in an otherwise good file, so each case tests a single check. Multi-byte fields
// are big-endian, which is why the offsets aim at their last byte.
struct Damage {
    const char *label;
    size_t offset;   // byte to change; the header is 12 bytes, a record at least 10
    uint8_t value;
};

class DamagedHeader : public Settings, public ::testing::WithParamInterface<Damage> {};

// Counters and lock flags keep the values they had, because a refused header or factory section
// ends the load before they are touched. An accepted file would clear the flag set here.
TEST_P(DamagedHeader, FileIsIgnored)
{
    const std::vector<InputPort> live = user_records();
    Bytes f = game_file(live.data());
    f.b[GetParam().offset] = GetParam().value;
    put("sgame.cfg", f);
    coin_locked_out[1] = 1;

    EXPECT_EQ(load_input_port_settings(), 1);
    expect_ports_as_defined();
    EXPECT_EQ(coin_count[0], 0u);
    EXPECT_EQ(coin_locked_out[1], 1u);
    EXPECT_FALSE(mixer_called);
}

// Within a record the type is bytes 0-3, the mask 4-5, the default 6-7, the code count 8-9 and the
// first code 10-13. So 22 + 5 is the low byte of Coin 1's mask, changed from 0x01 to 0x08, and 36
// + 9 raises Button 1's count from 1 to 2.
INSTANTIATE_TEST_SUITE_P(
    Settings, DamagedHeader,
    ::testing::Values(Damage{"Magic", 3, 'X'}, Damage{"VersionFour", 7, 4}, Damage{"VersionNine", 7, 9},
                      Damage{"RecordCount", 11, RECORDS + 1},
                      // Record 0 (a port start, no codes) is bytes 12-21, record 1
                      // (Coin 1, one code) 22-35, record 2 (Button 1, one code) 36-49.
                      Damage{"ReferenceType", 12 + 3, IPT_BUTTON3},
                      Damage{"ReferenceMask", 22 + 5, 0x08},
                      Damage{"ReferenceDefault", 22 + 7, 0x00},
                      Damage{"ReferenceCodeCount", 36 + 9, 2},
                      Damage{"ReferenceCode", 36 + 13, KEYCODE_X}),
    [](const auto &info) { return std::string(info.param.label); });

// Records are taken over one by one, so those before the bad one stay loaded. From the bad one on
// everything is as defined, including the dial's range, although the file holds 75 for it.
TEST_F(Settings, DamagedLiveRecordKeepsTheRecordsBeforeIt)
{
    std::vector<InputPort> live = user_records();
    live[LIVES + 1].type = IPT_END;  // would end the list early
    put("sgame.cfg", game_file(live.data()));

    EXPECT_EQ(load_input_port_settings(), 1);
    EXPECT_EQ(seq_cmp(&Machine->input_ports[BUTTON1].seq, &live[BUTTON1].seq), 0);
    EXPECT_EQ(Machine->input_ports[LIVES].default_value, 0x02);
    EXPECT_EQ(Machine->input_ports[LIVES + 1].type, uint32_t(IPT_DIPSWITCH_SETTING));
    EXPECT_EQ(Machine->input_ports[DIAL_RANGE].type, Machine->input_ports_default[DIAL_RANGE].type);
    EXPECT_EQ(coin_count[0], 0u);
    EXPECT_FALSE(mixer_called);
}

TEST_F(Settings, LiveRecordMayNotMoveItsBits)
{
    std::vector<InputPort> live = user_records();
    // Button 1 is record 2 and the first with a user setting, so stopping there leaves all ports
    // as defined.
    live[BUTTON1].mask = 0x80;
    put("sgame.cfg", game_file(live.data()));
    EXPECT_EQ(load_input_port_settings(), 1);
    expect_ports_as_defined();
}

TEST_F(Settings, DialWithSensitivityZeroReadsSafely)
{
    std::vector<InputPort> live = user_records();
    // The record keeps its kind and mask, so the loader accepts it with the zero in place.
    live[DIAL_RANGE].type &= ~0xff00u;  // sensitivity 0: only a damaged file has it
    put("sgame.cfg", game_file(live.data()));
    EXPECT_EQ(load_input_port_settings(), 1);
    EXPECT_EQ(Machine->input_ports[DIAL_RANGE].type, live[DIAL_RANGE].type);
    // The position arithmetic divides by the sensitivity, which counts as 1.
    full_frame();
    // With no movement of the dial its value is the default position, 0x80.
    EXPECT_EQ(input_port_value[2] & 0xff, 0x80);
}

TEST_F(Settings, TruncatedLiveSectionKeepsTheRecordsReadSoFar)
{
    const std::vector<InputPort> live = user_records();
    Bytes f = game_file(live.data());
    // Cut inside the Lives record of the live section: the file holds the
    // header, 11 reference records and the live records before it.
    Bytes head = game_header(8, RECORDS);
    for (int i = 0; i < RECORDS; i++)
        head.append(record(8, Machine->input_ports_default[i]));
    for (int i = 0; i < LIVES; i++)
        head.append(record(8, live[size_t(i)]));
    // Seven bytes of the Lives record remain: the type, the mask and half of the default value. A
    // loader that stored fields as they came would leave a mixed record.
    f.b.resize(head.b.size() + 7);
    put("sgame.cfg", f);
    // A value that the file does not contain, to show that the counters are left alone when the
    // live section is cut.
    coin_count[3] = 11;

    EXPECT_EQ(load_input_port_settings(), 1);
    EXPECT_EQ(seq_cmp(&Machine->input_ports[BUTTON1].seq, &live[BUTTON1].seq), 0);
    EXPECT_EQ(Machine->input_ports[LIVES].default_value, 0x03);  // whole, as defined
    EXPECT_EQ(coin_count[3], 11u);
}

TEST_F(Settings, TruncatedCountersLoadNone)
{
    Bytes f = game_file(user_records().data());
    // Removes the mixer block and the lower two bytes of the ticket count.
    f.b.resize(f.b.size() - 32 - 2);  // the ticket count cut in half
    put("sgame.cfg", f);
    coin_count[0] = 99;
    dispensed_tickets = 5;

    EXPECT_EQ(load_input_port_settings(), 1);
    EXPECT_EQ(Machine->input_ports[LIVES].default_value, 0x02);
    // The counters stand in the file as 7, 8, 9 and 10, but they are accepted only together with
    // the ticket count. The earlier 99 is cleared too, unlike in a file whose live section is
    // already cut.
    EXPECT_EQ(coin_count[0], 0u);
    EXPECT_EQ(dispensed_tickets, 0);
    EXPECT_FALSE(mixer_called);
}

// Every cut of a whole file loads without harm: the ports keep their shape.
TEST_F(Settings, EveryTruncationLoadsSafely)
{
    const Bytes f = game_file(user_records().data());
    for (size_t cut = 0; cut < f.b.size(); cut += 3) {
        // Starts each pass from factory ports, so that settings loaded from one cut cannot hide a
        // problem in the next.
        use_list(input_ports_sgame);
        // The first pass writes an empty file. It still counts as found, so the load returns 1
        // there as well.
        put("sgame.cfg", Bytes{std::vector<uint8_t>(f.b.begin(), f.b.begin() + long(cut))});
        ASSERT_EQ(load_input_port_settings(), 1);
        for (int i = 0; i <= RECORDS; i++) {
            ASSERT_EQ(IP_GET_KIND(Machine->input_ports[i].type), IP_GET_KIND(Machine->input_ports_default[i].type))
                << "cut at " << cut << ", record " << i;
            ASSERT_EQ(Machine->input_ports[i].mask, Machine->input_ports_default[i].mask);
        }
    }
}

// ---- sequences ----------------------------------------------------------------------------

TEST_F(Settings, SequenceOfSixteenCodesAsSavedReadsBack)
{
    // A full sequence, written the way saving writes it, then read again.
    InputSeq full;
    // Fills every slot, which leaves no CODE_NONE to mark the end; writer and reader must both
    // stop at SEQ_MAX.
    for (int i = 0; i < SEQ_MAX; i++)
        full[i] = InputCode(KEYCODE_A + i);
    // Written to a real temporary file, since memory_file only wraps bytes that already exist.
    FakeFileHandle out{};
    out.type = PLAIN_FILE;
    out.file = std::tmpfile();
    ASSERT_NE(out.file, nullptr);
    seq_write(&out, &full);
    // The position after writing is the number of bytes written, so this must come before the
    // rewind.
    std::vector<uint8_t> bytes(size_t(std::ftell(out.file)));
    std::rewind(out.file);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), out.file), bytes.size());
    std::fclose(out.file);
    ASSERT_EQ(bytes.size(), 2u + 4u * SEQ_MAX);

    FakeFileHandle *f = memory_file(bytes);
    // Starts with another key, so a read that left the sequence alone would be noticed.
    InputSeq seq = seq_of(KEYCODE_Q);
    EXPECT_EQ(seq_read(f, &seq), 0);
    osd_fclose(f);
    EXPECT_EQ(seq_cmp(&seq, &full), 0);
}

TEST_F(Settings, SequenceLongerThanSixteenCodesIsRejected)
{
    Bytes b;
    // The seventeen codes that follow are valid and complete, so the count alone makes the read
    // fail.
    b.u16(17);
    for (int i = 0; i < 17; i++)
        b.u32(0x10000000 | KEYCODE_A);
    FakeFileHandle *f = memory_file(b.b);
    InputSeq seq = seq_of(KEYCODE_Q);
    EXPECT_EQ(seq_read(f, &seq), -1);
    osd_fclose(f);
}

TEST_F(Settings, SavedCodesOfOsInputsComeBackAsTheirCodes)
{
    // Key-list code 103 ("RWIN") has no standard code; joystick code 3 is J1 Down.
    const InputCode rwin = keyoscode_to_code(103);
    // Checks that the code really is a dynamic one; with a standard code the test would not
    // exercise the intended path.
    ASSERT_GE(rwin, CODE_STANDARD_COUNT);
    Bytes b;
    // The top digit tells how to read the rest: 1 is a standard code, 2 a keyboard code of the OS
    // and 3 a joystick code of the OS. OS codes are stored because dynamic codes are numbered at
    // run time.
    b.u16(3).u32(0x20000000 | 103).u32(0x10000000 | CODE_OR).u32(0x30000000 | 3);
    FakeFileHandle *f = memory_file(b.b);
    InputSeq seq;
    EXPECT_EQ(seq_read(f, &seq), 0);
    osd_fclose(f);
    const InputSeq expected = seq_of(rwin, CODE_OR, joycode(1, JOY_DOWN));
    EXPECT_EQ(seq_cmp(&seq, &expected), 0);
}

constexpr int DYNAMIC = -2;  // a dynamic code made for an OS input

// The same old number means different things in the two lists, so each case gives both results.
struct OldCode {
    unsigned old;
    int key;   // as a keyboard code
    int joy;   // as a joystick code
};

class OldCodes : public Settings, public ::testing::WithParamInterface<OldCode> {};

TEST_P(OldCodes, Convert)
{
    const auto check = [](int got, int want, const char *list) {
        // The number of a dynamic code depends on what was registered before, so only its range
        // can be checked.
        if (want == DYNAMIC)
            EXPECT_GE(got, int(CODE_STANDARD_COUNT)) << list;
        else
            EXPECT_EQ(got, want) << list;
    };
    check(old_keycode_to_code(GetParam().old), GetParam().key, "keyboard");
    check(old_joycode_to_code(GetParam().old), GetParam().joy, "joystick");
}

// The keyboard list has 102 codes, 0xff01 to 0xff66, followed by "other" and "none". The joystick
// list has 40, so its "other" is 0xff29 and its "none" 0xff2a. A number beyond that, such as
// 0xff66 for a joystick, is taken as an OS code and becomes dynamic. The values from 0xfffb up
// mean the same in both.
INSTANTIATE_TEST_SUITE_P(
    Settings, OldCodes,
    ::testing::Values(OldCode{0xff01, KEYCODE_A, joycode(1, JOY_LEFT)},
                      OldCode{0xff28, KEYCODE_3_PAD, JOYCODE_LAST},
                      OldCode{0xff29, KEYCODE_4_PAD, CODE_OTHER},
                      OldCode{0xff2a, KEYCODE_5_PAD, CODE_NONE},
                      OldCode{0xff66, KEYCODE_CAPSLOCK, DYNAMIC},
                      OldCode{0xff67, CODE_OTHER, DYNAMIC},
                      OldCode{0xff68, CODE_NONE, DYNAMIC},
                      OldCode{0, CODE_NONE, CODE_NONE},
                      OldCode{0xffff, CODE_DEFAULT, CODE_DEFAULT},
                      OldCode{0xfffe, CODE_NONE, CODE_NONE},
                      OldCode{0xfffd, CODE_PREVIOUS, CODE_PREVIOUS},
                      OldCode{0xfffc, CODE_NOT, CODE_NOT},
                      OldCode{0xfffb, CODE_OR, CODE_OR},
                      OldCode{25, KEYCODE_Z, joycode(3, JOY_BUTTON2)},  // OS codes of both lists
                      OldCode{103, DYNAMIC, DYNAMIC}));                 // RWIN; no such joystick input

TEST_F(Settings, OldCodeWithoutAnyCodeFailsTheSequence)
{
    code_close();  // no table: an OS input without a standard code gets no code
    EXPECT_EQ(old_keycode_to_code(103), -1);
    EXPECT_EQ(old_joycode_to_code(0x7000), -1);
    // Standard codes need no table, so these two still convert.
    EXPECT_EQ(old_keycode_to_code(25), KEYCODE_Z);
    EXPECT_EQ(old_keycode_to_code(0xff02), KEYCODE_B);
    // The table must be open again before the test ends, as TearDown and later tests expect it.
    ASSERT_EQ(code_init(), 0);
}

// k is the length of each list, and keys and joys may be shorter because Bytes::old pads them.
struct OldSeq {
    const char *label;
    int k;
    std::vector<unsigned> keys, joys;
    InputSeq expected;
};

class OldSequences : public Settings, public ::testing::WithParamInterface<OldSeq> {};

TEST_P(OldSequences, Read)
{
    const OldSeq &c = GetParam();
    // The two bytes after the lists are a marker: reading them next proves that exactly 4 * k
    // bytes were used.
    FakeFileHandle *f = memory_file(Bytes{}.old(c.k, c.keys, c.joys).u16(0xabcd).b);
    // Two codes to begin with, so that a shorter result must also clear the second one.
    InputSeq seq = seq_of(KEYCODE_Q, KEYCODE_W);
    ASSERT_EQ(seq_read_by_version(f, &seq, c.k), 0);
    // Both lists are read whole, whatever was taken from them.
    uint8_t next[2];
    ASSERT_EQ(osd_fread(f, next, 2), 2);
    EXPECT_EQ(next[0] << 8 | next[1], 0xabcd);
    osd_fclose(f);
    // Compares every slot, not just the codes up to the first CODE_NONE, so leftovers behind the
    // end are found as well.
    for (int i = 0; i < SEQ_MAX; i++)
        EXPECT_EQ(seq[i], c.expected[i]) << "code " << i;
}

// 8 keys, the "or" and 8 buttons would need 17 places. The last button, 0xff10, is dropped and the
// read still succeeds.
const OldSeq eight_each = {
    "EightKeysAndEightButtons", 8,
    {0xff01, 0xff02, 0xff03, 0xff04, 0xff05, 0xff06, 0xff07, 0xff08},
    {0xff05, 0xff06, 0xff07, 0xff08, 0xff09, 0xff0a, 0xff0f, 0xff10},
    // Sixteen codes fit: the eight keys, "or" and the first seven buttons.
    seq_of(0, 1, 2, 3, 4, 5, 6, 7, CODE_OR, joycode(1, JOY_BUTTON1), joycode(1, JOY_BUTTON2),
           joycode(1, JOY_BUTTON3), joycode(1, JOY_BUTTON4), joycode(1, JOY_BUTTON5), joycode(1, JOY_BUTTON6),
           joycode(2, JOY_BUTTON1)),
};

// "Or" is added only when both lists give codes. A default in the key list gives way to a joystick
// code, so 0xffff with 0xff05 is the button alone, and it stays only when the joystick list has
// nothing else. A default in the joystick list is dropped behind a real key. Either list ends at
// its own "none", 0xff68 for keys and 0xff2a for joysticks.
INSTANTIATE_TEST_SUITE_P(
    Settings, OldSequences,
    ::testing::Values(
        OldSeq{"KeyOrButton", 1, {0xff02}, {0xff05}, seq_of(KEYCODE_B, CODE_OR, joycode(1, JOY_BUTTON1))},
        OldSeq{"DefaultKeyThenButton", 1, {0xffff}, {0xff05}, seq_of(joycode(1, JOY_BUTTON1))},
        OldSeq{"DefaultKeyNoButton", 1, {0xffff}, {0xfffe}, seq_of(CODE_DEFAULT)},
        OldSeq{"DefaultBoth", 1, {0xffff}, {0xffff}, seq_of(CODE_DEFAULT)},
        OldSeq{"NoKeyThenButton", 1, {0}, {0xff05}, seq_of(joycode(1, JOY_BUTTON1))},
        OldSeq{"KeyThenDefaultButton", 1, {0xff02}, {0xffff}, seq_of(KEYCODE_B)},
        OldSeq{"NoneAtAll", 1, {0xfffe}, {0xff2a}, seq_of()},
        OldSeq{"TwoKeysTwoButtons", 2, {0xff01 + KEYCODE_LSHIFT, 0xff01 + KEYCODE_C}, {0xff05, 0xff06},
               seq_of(KEYCODE_LSHIFT, KEYCODE_C, CODE_OR, joycode(1, JOY_BUTTON1), joycode(1, JOY_BUTTON2))},
        OldSeq{"ListEndsAtNone", 2, {0xff02, 0xff68}, {0xff05, 0xff2a},
               seq_of(KEYCODE_B, CODE_OR, joycode(1, JOY_BUTTON1))},
        OldSeq{"NotAfterDefault", 2, {0xffff}, {0xfffc, 0xff05}, seq_of(CODE_NOT, joycode(1, JOY_BUTTON1))},
        eight_each),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(Settings, ShortOldSequenceFails)
{
    // Two lists of two codes take 8 bytes, so the cuts are at 0, 2, 4 and 6. Even at 6, where just
    // a padding code is missing, the read must fail.
    for (size_t len = 0; len < 8; len += 2) {
        const Bytes full = Bytes{}.old(2, {0xff02}, {0xff05});
        FakeFileHandle *f = memory_file(std::vector<uint8_t>(full.b.begin(), full.b.begin() + long(len)));
        InputSeq seq;
        EXPECT_EQ(seq_read_by_version(f, &seq, 2), -1) << len << " bytes";
        osd_fclose(f);
    }
}

// ---- older game files -------------------------------------------------------------------------

class OlderGameFile : public Settings, public ::testing::WithParamInterface<int> {};

TEST_P(OlderGameFile, LoadsItsLiveRecords)
{
    const int version = GetParam();
    static constexpr int per_list[] = {1, 2, 8};
    Bytes f = game_header(version, RECORDS);
    // The factory section uses the old form too, so the loader has to convert it before comparing
    // it with the game's own list.
    for (int i = 0; i < RECORDS; i++)
        f.append(record(version, Machine->input_ports_default[i]));
    for (int i = 0; i < RECORDS; i++) {
        InputPort rec = Machine->input_ports_default[i];
        if (i == LIVES)
            rec.default_value = 0x02;
        // Button 1 is written by hand below, because old_seq can express a single key but not a
        // key together with a button.
        if (i != BUTTON1) {
            f.append(record(version, rec));
            continue;
        }
        // Button 1 on B or joystick 1 button 1.
        f.u32(rec.type).u16(rec.mask).u16(rec.default_value);
        // The current form stores the joined sequence with its "or"; the old forms store two lists
        // that the loader joins. All versions must end with the same sequence.
        if (version == 8)
            f.seq(seq_of(KEYCODE_B, CODE_OR, joycode(1, JOY_BUTTON1)));
        else
            f.old(per_list[version - 5], {0xff02}, {0xff05});
    }
    // Four coin counters, 1 to 4, and then 5 tickets.
    f.u32(1).u32(2).u32(3).u32(4).u32(5);
    put("sgame.cfg", f);

    EXPECT_EQ(load_input_port_settings(), 1);
    const InputSeq expected = seq_of(KEYCODE_B, CODE_OR, joycode(1, JOY_BUTTON1));
    EXPECT_EQ(seq_cmp(&Machine->input_ports[BUTTON1].seq, &expected), 0);
    EXPECT_EQ(Machine->input_ports[LIVES].default_value, 0x02);
    EXPECT_EQ(coin_count[3], 4u);
    EXPECT_EQ(dispensed_tickets, 5);
    EXPECT_TRUE(mixer_called);
    EXPECT_TRUE(mixer_read.empty());  // the file ends before the mixer block
}

// Version 8 is included so that the current form meets the same expectations as the older ones.
INSTANTIATE_TEST_SUITE_P(Settings, OlderGameFile, ::testing::Values(5, 6, 7, 8),
                         [](const auto &info) { return "Version" + std::to_string(info.param); });

// ---- the default file -----------------------------------------------------------------------

const InputSeq builtin_button1 = seq_of(KEYCODE_LCONTROL, CODE_OR, joycode(1, JOY_BUTTON1));

TEST_F(Settings, UserDefaultAppliesWhileTheBuiltInIsUnchanged)
{
    // The file below names this sequence as the built-in one. If the table held another, the
    // user's key would be dropped and the test would fail for the wrong reason.
    ASSERT_EQ(seq_cmp(input_port_type_seq(IPT_BUTTON1), &builtin_button1), 0);
    put("default.cfg", Bytes{}.text("KIZODEF").u8(7).u32(IPT_BUTTON1).seq(builtin_button1).seq(seq_of(KEYCODE_SPACE)));

    load_default_keys();
    const InputSeq space = seq_of(KEYCODE_SPACE);
    // The user's sequence replaces the built-in one entirely: the joystick button is gone too.
    EXPECT_EQ(seq_cmp(input_port_type_seq(IPT_BUTTON1), &space), 0);
    // Only that type: the other rows, player 2's button 1 among them, keep theirs.
    for (int i = 0; i <= INPUTPORT_DEFAULT_ROWS; i++)
        if (inputport_defaults[i].type != IPT_BUTTON1) {
            EXPECT_EQ(seq_cmp(&inputport_defaults[i].seq, &inputport_defaults_builtin[i].seq), 0) << "row " << i;
        }
    // The backup keeps the built-in default.
    for (int i = 0; i <= INPUTPORT_DEFAULT_ROWS; i++)
        EXPECT_EQ(seq_cmp(&inputport_defaults_backup[i].seq, &inputport_defaults_builtin[i].seq), 0) << "row " << i;
}

TEST_F(Settings, PaddedDefaultFileKeepsTheUserKeysAndReadsOnlyABoundedPart)
{
    // The user's button 1, then zero records (type 0, two empty sequences)
    // up to the bound, then a record past it, then 20 MB of zeros.
    Bytes file = Bytes{}.text("KIZODEF").u8(7).u32(IPT_BUTTON1).seq(builtin_button1).seq(seq_of(KEYCODE_SPACE));
    // A zero record is 8 bytes, a type and two empty counts. With the user's record in front, 2 *
    // INPUTPORT_DEFAULT_ROWS records come before the next one, which are the 350 of the message.
    file.b.resize(file.b.size() + size_t(2 * INPUTPORT_DEFAULT_ROWS - 1) * 8);
    const InputSeq builtin_button2 = *input_port_type_seq(IPT_BUTTON2);
    file.u32(IPT_BUTTON2).seq(builtin_button2).seq(seq_of(KEYCODE_ENTER));
    // Zeros continue the pattern of valid empty records, so nothing but the bound stops the
    // reading.
    file.b.resize(file.b.size() + 20 * 1024 * 1024);
    put("default.cfg", file);

    load_default_keys();
    const InputSeq space = seq_of(KEYCODE_SPACE);
    EXPECT_EQ(seq_cmp(input_port_type_seq(IPT_BUTTON1), &space), 0);
    EXPECT_EQ(seq_cmp(input_port_type_seq(IPT_BUTTON2), &builtin_button2), 0) << "past the bound";
    EXPECT_NE(log.text().find("default.cfg holds more than 350 records: the rest is ignored\n"), std::string::npos)
        << log.text();

    // Not refused: the next save writes the user's key back, nothing set aside.
    save_default_keys();
    EXPECT_FALSE(fs::exists(dir + "/default.cfg.bad"));
    // Saving has put the built-in keys back in the table, so the user's key has to come from the
    // new file.
    load_default_keys();
    EXPECT_EQ(seq_cmp(input_port_type_seq(IPT_BUTTON1), &space), 0);
}

TEST_F(Settings, UserDefaultIsDroppedWhenTheBuiltInChanged)
{
    put("default.cfg", Bytes{}.text("KIZODEF").u8(7).u32(IPT_BUTTON1).seq(builtin_button1).seq(seq_of(KEYCODE_SPACE)));
    // A control-panel layout of the platform made ALT the built-in default.
    *input_port_type_seq(IPT_BUTTON1) = seq_of(KEYCODE_LALT);

    // The file gives left Control or button 1 as built-in, and the table now says ALT. A user's
    // choice counts only against the default it was made for.
    load_default_keys();
    const InputSeq alt = seq_of(KEYCODE_LALT);
    EXPECT_EQ(seq_cmp(input_port_type_seq(IPT_BUTTON1), &alt), 0);
}

TEST_F(Settings, UnwritableFolderStillPutsTheBuiltInsBack)
{
    load_default_keys();
    *input_port_type_seq(IPT_BUTTON1) = seq_of(KEYCODE_SPACE);
    // A named string, because cfgdir keeps a pointer into it during the save.
    const std::string missing = dir + "/no/such/folder";
    cfgdir = missing.c_str();
    save_input_port_settings();
    // Set back right after the save, before the string it points into goes out of scope.
    cfgdir = dir.c_str();
    EXPECT_EQ(seq_cmp(input_port_type_seq(IPT_BUTTON1), &builtin_button1), 0);
    EXPECT_FALSE(fs::exists(missing));
}

class OlderDefaultFile : public Settings, public ::testing::WithParamInterface<int> {};

TEST_P(OlderDefaultFile, LoadsUserSequences)
{
    const int version = GetParam();
    // Versions 4, 5 and 6 of this file have the list lengths that versions 5, 6 and 7 have in the
    // game's file, so the two version numbers must not be mixed up.
    const int k = version == 4 ? 1 : version == 5 ? 2 : 8;  // version 7 is the current form
    Bytes f = Bytes{}.text("KIZODEF").u8(unsigned(version));
    // The first pair of lists is the built-in sequence and must match the table once joined: left
    // Control or button 1. The second pair is the user's.
    f.u32(IPT_BUTTON1).old(k, {0xff01 + KEYCODE_LCONTROL}, {0xff05}).old(k, {0xff01 + KEYCODE_SPACE}, {0xff06});
    f.u32(IPT_COIN1).old(k, {0xff01 + KEYCODE_5}, {}).old(k, {0xff01 + KEYCODE_F1}, {});
    f.u32(IPT_START1).old(k, {0xff01 + KEYCODE_1}, {});  // cut short: the user sequence is missing
    put("default.cfg", f);

    load_default_keys();
    const InputSeq button1 = seq_of(KEYCODE_SPACE, CODE_OR, joycode(1, JOY_BUTTON2));
    const InputSeq coin1 = seq_of(KEYCODE_F1);
    const InputSeq start1 = seq_of(KEYCODE_1);
    EXPECT_EQ(seq_cmp(input_port_type_seq(IPT_BUTTON1), &button1), 0);
    EXPECT_EQ(seq_cmp(input_port_type_seq(IPT_COIN1), &coin1), 0);
    // The cut record changes nothing, so Start 1 keeps its built-in key, while the complete
    // records before it stay loaded.
    EXPECT_EQ(seq_cmp(input_port_type_seq(IPT_START1), &start1), 0);
}

INSTANTIATE_TEST_SUITE_P(Settings, OlderDefaultFile, ::testing::Values(4, 5, 6),
                         [](const auto &info) { return "Version" + std::to_string(info.param); });

TEST_F(Settings, DefaultFileOfAnotherKindIsIgnored)
{
    // With version 7 the rest of the file is well formed, so there the magic alone must cause the
    // refusal.
    for (const char *magic : {"KIZOCFG", "KIZODEX"})
        for (unsigned version : {3u, 7u, 8u}) {
            put("default.cfg",
                Bytes{}.text(magic).u8(version).u32(IPT_BUTTON1).seq(builtin_button1).seq(seq_of(KEYCODE_SPACE)));
            load_default_keys();
            const bool accepted = std::string(magic) == "KIZODEF" && version == 7;
            EXPECT_EQ(seq_cmp(input_port_type_seq(IPT_BUTTON1), &builtin_button1), accepted ? -1 : 0)
                << magic << " " << version;
            // Puts the built-in keys back, so that one pass cannot affect the next.
            restore_default_table();
        }
}

TEST_F(Settings, LoadedDefaultsDriveThePortsAndSavingPutsTheBuiltInsBack)
{
    put("default.cfg", Bytes{}.text("KIZODEF").u8(7).u32(IPT_BUTTON1).seq(builtin_button1).seq(seq_of(KEYCODE_SPACE)));
    // Returns 0 because there is no sgame.cfg, yet default.cfg has been loaded all the same.
    EXPECT_EQ(load_input_port_settings(), 0);
    press("SPACE");
    // A key press reaches the port values only when a frame is run.
    frame();
    EXPECT_EQ(input_port_value[0] & 0x02, 0);  // active low
    press("SPACE", false);

    // Writes sgame.cfg as well, so the load further down returns 1 where the first one returned 0.
    save_input_port_settings();
    EXPECT_EQ(seq_cmp(input_port_type_seq(IPT_BUTTON1), &builtin_button1), 0);
    // And the next run finds the user's choice again.
    EXPECT_EQ(load_input_port_settings(), 1);
    const InputSeq space = seq_of(KEYCODE_SPACE);
    EXPECT_EQ(seq_cmp(input_port_type_seq(IPT_BUTTON1), &space), 0);
}

}  // namespace
