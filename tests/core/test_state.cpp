// The save-state registry, the state file it lays out and the load checks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>
#include <string>
#include <vector>

#include "base/errorlog.h"
#include "base/fileio.h"
#include "base/options.h"
#include "core/driver.h"
#include "core/scheduling/cpuexec.h"
#include "core/scheduling/cpuintrf.h"
#include "core/state.h"
#include "core/timing_board.h"
#include "support/capture.h"
#include "support/state_memfile.h"
#include "support/test_cpu.h"

namespace {

// Driver name "sf2" is what the tests look for in bytes 10 to 19 of the file header, padded there
// with zeros, and in the file name sf2.sta.
const GameDriver game_a = {"src/drivers/cps1", &empty_driver, "sf2", "Game A", "1991",
                           "Capcom", nullptr, nullptr, nullptr, nullptr, ROT0};
const GameDriver game_b = {"src/drivers/cps1", &empty_driver, "ffight", "Game B", "1989",
                           "Capcom", nullptr, nullptr, nullptr, nullptr, ROT0};

class StateTest : public ::testing::Test {
protected:
    // Every test starts with an empty registry, game_a running and a nonzero sample rate, which
    // counts as sound on and leaves the flags byte of a saved header at 0.
    void SetUp() override
    {
        state_save_reset();
        Machine->gamedrv = &game_a;
        Machine->sample_rate = 44100;
    }
    void TearDown() override
    {
        // Registered entries point at variables of the test body, and those are gone by the time
        // this runs. Resetting here keeps the next user of the registry from reaching them.
        state_save_reset();
        Machine->gamedrv = nullptr;
        Machine->sample_rate = 0;
    }
};

// ---- the registry's shape -------------------------------------------------------

TEST_F(StateTest, SpecimenRegistryHasItsKnownDescriptionSignatureAndFile)
{
    uint8_t irq_enable[2] = {0xa5, 0x3c};
    // The description is built from this one entry: "cpu" and a NUL (4 bytes), instance 0 (1),
    // "irq enable" and a NUL (11), type 1 (1) and the count 2 as four bytes, low byte first (4).
    // That makes 21, and the numbers of the 24 remaining instances bring it to 45.
    state_save_register_uint8("cpu", 0, "irq enable", irq_enable, 2);

    // python3 -c "import zlib; print(hex(zlib.crc32(b'cpu\0' + b'\0' + b'irq enable\0'
    //             + bytes([1, 2, 0, 0, 0]) + bytes(range(1, 25)))))"   ->  0x19dc63ad
    std::vector<uint8_t> expected = {'c', 'p', 'u', 0, 0, 'i', 'r', 'q', ' ', 'e', 'n', 'a', 'b', 'l', 'e', 0, 1, 2, 0, 0, 0};
    // A module lists all its instance numbers from 0 to 24, even those without entries, so 1 to 24
    // follow as bare bytes.
    for (int i = 1; i < 25; i++)
        expected.push_back(uint8_t(i));
    ASSERT_EQ(expected.size(), 45u);
    EXPECT_EQ(state_save_registry_description(), expected);
    // The signature is the CRC-32 of the description above. It covers names, instances, types and
    // counts but not the registered values, so a changed value keeps old files loadable while a
    // changed layout does not.
    EXPECT_EQ(state_save_signature(), 0x19dc63adu);

    MemStateFile f;
    f.save();
    // 24 header bytes plus the two bytes of irq_enable.
    ASSERT_EQ(f.data.size(), 26u);
    EXPECT_EQ(f.writes, 1);  // header and data in one write
    EXPECT_EQ(std::string(f.data.begin(), f.data.begin() + 8), "KIZOSAVE");
    EXPECT_EQ(f.data[8], 1);  // version
    EXPECT_EQ(f.data[9], 0);  // sound on, host order
    const uint8_t name[10] = {'s', 'f', '2', 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&f.data[10], name, 10), 0);
    // Bytes 20 to 23 hold the signature 0x19dc63ad, low byte first.
    EXPECT_EQ(f.data[20], 0xad);
    EXPECT_EQ(f.data[21], 0x63);
    EXPECT_EQ(f.data[22], 0xdc);
    EXPECT_EQ(f.data[23], 0x19);
    EXPECT_EQ(f.data[24], 0xa5);
    EXPECT_EQ(f.data[25], 0x3c);
}

// Sorting goes by module, then instance, then entry name. That is why ("memory", 1, "b") comes at
// 6, after ("memory", 0, "z") at 5, although "b" sorts before "z". The file must not depend on the
// order in which drivers happen to register.
TEST_F(StateTest, ModulesSortByUnsignedBytesAndEntriesByNameWhateverTheRegistrationOrder)
{
    // Each entry holds its expected position in the file's data.
    struct Row {
        const char *module;
        int instance;
        const char *name;
        uint8_t position;
    };
    static Row rows[] = {
        {"palette",        0, "colors",  7},
        {"memory",         1, "b",       6},
        {"memory",         0, "z",       5},
        {"m68000",         1, "pc",      3},
        {"memory",         0, "a",       4},
        {"generic_video",  0, "buffer",  2},
        {"cpu",            0, "irq",     1},
        {"Z80",            2, "af",      0},   // upper case sorts before lower case
        {"\xe9t\xe9",      0, "x",       8},   // a byte above 0x7f sorts last
    };
    for (Row &r : rows)
        state_save_register_uint8(r.module, r.instance, r.name, &r.position, 1);

    MemStateFile f;
    f.save();
    ASSERT_EQ(f.data.size(), 24u + 9u);
    // The value stored in a row is its expected position, so a correctly sorted file holds 0 to 8
    // in sequence after the header.
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(f.data[24 + i], i) << "data byte " << i;
}

// Starting from one entry, the test changes the instance, then the count, then the type, and
// expects a different signature from the first one for each change. The registry is reset in
// between so that a signature describes a single entry.
TEST_F(StateTest, EveryInstanceNumberContributesToTheSignature)
{
    uint8_t v = 0;
    state_save_register_uint8("cpu", 0, "x", &v, 1);
    uint32_t at0 = state_save_signature();
    state_save_reset();
    state_save_register_uint8("cpu", 3, "x", &v, 1);
    uint32_t at3 = state_save_signature();
    state_save_reset();
    // Two units are registered over a one-byte variable. That works here because computing a
    // signature reads the description and not the memory; a save added to this test would read
    // past v.
    state_save_register_uint8("cpu", 0, "x", &v, 2);
    uint32_t count2 = state_save_signature();
    state_save_reset();
    state_save_register_int8("cpu", 0, "x", reinterpret_cast<int8_t *>(&v), 1);
    uint32_t signed_type = state_save_signature();
    EXPECT_NE(at0, at3);
    EXPECT_NE(at0, count2);
    EXPECT_NE(at0, signed_type);
}

TEST_F(StateTest, TypesAreLaidOutWithTheirUnitSizes)
{
    int8_t i8[3] = {};
    uint16_t u16[2] = {};
    int32_t i32[1] = {};
    double d[2] = {};
    int i = 0;
    state_save_register_int8("m", 0, "a", i8, 3);
    state_save_register_uint16("m", 0, "b", u16, 2);
    state_save_register_int32("m", 0, "c", i32, 1);
    state_save_register_double("m", 0, "d", d, 2);
    state_save_register_int("m", 0, "e", &i);
    // The header's 24 bytes, then three int8 (3), two uint16 (4), one int32 (4), two doubles (16)
    // and one int (4), with no padding between entries: 55 in all.
    EXPECT_EQ(state_save_file_size(), 24 + 3 + 4 + 4 + 16 + 4);
    EXPECT_EQ(state_save_unit_size(SS_INT), 4);
    EXPECT_EQ(state_save_unit_size(SS_DOUBLE), 8);
    // A type number without a unit size yields 0 instead of ending the process.
    EXPECT_EQ(state_save_unit_size(8), 0);
}

TEST_F(StateTest, IntIsStoredLittleEndianInFourBytes)
{
    int value = 0x12345678;
    int negative = -2;
    state_save_register_int("cpu", 0, "a", &value);
    state_save_register_int("cpu", 0, "b", &negative);
    MemStateFile f;
    f.save();
    ASSERT_EQ(f.data.size(), 32u);
    // 0x12345678 is stored from its low byte up, and -2 is 0xfffffffe in two's complement, hence
    // fe ff ff ff.
    const uint8_t expected[8] = {0x78, 0x56, 0x34, 0x12, 0xfe, 0xff, 0xff, 0xff};
    EXPECT_EQ(std::memcmp(&f.data[24], expected, 8), 0);
}

TEST_F(StateTest, SoundOffIsFlaggedInTheHeader)
{
    uint8_t v = 0;
    state_save_register_uint8("cpu", 0, "x", &v, 1);
    // Changed after the registration and before the save: the flag reflects the sample rate at the
    // time of saving.
    Machine->sample_rate = 0;
    MemStateFile f;
    f.save();
    ASSERT_GE(f.data.size(), 10u);
    EXPECT_EQ(f.data[9], SS_NO_SOUND);
}

// Module, instance and name together identify an entry; the count does not. The second
// registration therefore clashes with the first although it has four bytes instead of two, and it
// is dropped with a log line.
TEST_F(StateTest, DuplicateEntryIsLoggedAndTheFirstKept)
{
    ErrorLogCapture log;
    uint8_t first[2] = {1, 2};
    uint8_t second[4] = {9, 9, 9, 9};
    state_save_register_uint8("cpu", 0, "irq enable", first, 2);
    state_save_register_uint8("cpu", 0, "irq enable", second, 4);
    EXPECT_EQ(log.text(), "Duplicate save state registration entry (cpu, 0, irq enable)\n");
    // This is the specimen's signature, which was computed for a count of 2. Had the second
    // registration replaced the first, the count of 4 would have changed it.
    EXPECT_EQ(state_save_signature(), 0x19dc63adu);
    MemStateFile f;
    f.save();
    ASSERT_EQ(f.data.size(), 26u);
    EXPECT_EQ(f.data[24], 1);
    EXPECT_EQ(f.data[25], 2);
}

// Instances run from 0 to 24, so 25 and -1 fall outside. A negative count, a null pointer with a
// count above 0, a null module and a null name are refused as well, and none of them leaves a
// trace in the description.
TEST_F(StateTest, RegistrationsThatCannotBeLaidOutAreDropped)
{
    ErrorLogCapture log;
    uint8_t v[2] = {};
    state_save_register_uint8("cpu", 25, "x", v, 1);
    state_save_register_uint8("cpu", -1, "x", v, 1);
    state_save_register_uint8("cpu", 0, "x", v, -1);
    state_save_register_uint8("cpu", 0, "x", nullptr, 1);
    state_save_register_uint8(nullptr, 0, "x", v, 1);
    state_save_register_uint8("cpu", 0, nullptr, v, 1);
    EXPECT_TRUE(state_save_registry_description().empty());
    // With nothing registered, the file size is that of the header alone.
    EXPECT_EQ(state_save_file_size(), 24);
    // An empty array is a valid registration, with or without memory.
    state_save_register_uint8("cpu", 0, "empty", nullptr, 0);
    EXPECT_FALSE(state_save_registry_description().empty());
}

// ---- functions ------------------------------------------------------------------------

std::vector<std::string> calls;
// These four functions record their calls in a global list that outlives a single test, so a test
// that inspects the list clears it first.
void presave_a() { calls.push_back("pre a"); }
void presave_b() { calls.push_back("pre b"); }
void postload_a() { calls.push_back("post a"); }
void postload_b() { calls.push_back("post b"); }

// A function belongs to the tag that is current when it is registered, and a save or load step
// runs the functions of its own tag, last registered first. With a before b under tag 0, the order
// is b, then a.
TEST_F(StateTest, FunctionsRunNewestFirstInTheStepOfTheirTag)
{
    calls.clear();
    uint8_t v = 0;
    state_save_register_uint8("cpu", 0, "x", &v, 1);
    state_save_register_func_presave(presave_a);
    state_save_register_func_presave(presave_b);
    state_save_register_func_postload(postload_a);
    state_save_register_func_postload(postload_b);
    state_save_set_current_tag(1);
    state_save_register_func_presave(presave_a);  // same function, other tag: allowed
    state_save_set_current_tag(0);

    MemStateFile f;
    f.save();
    // Two calls and not three: save() without a list of tags runs the step of tag 0, so the
    // presave_a registered under tag 1 stays out.
    EXPECT_EQ(calls, (std::vector<std::string>{"pre b", "pre a"}));
    calls.clear();
    ASSERT_EQ(f.load(), 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"post b", "post a"}));

    calls.clear();
    // Naming tag 1 runs its single function and leaves the two of tag 0 alone.
    f.save({1});
    EXPECT_EQ(calls, (std::vector<std::string>{"pre a"}));
}

TEST_F(StateTest, DuplicateFunctionUnderOneTagEndsTheProcess)
{
    // EXPECT_EXIT runs the block in a child process, so neither the exit nor the registrations
    // touch this one. It matches the pattern against the child's stderr, which is why errorlog is
    // pointed there. The 0 in the message is the current tag.
    EXPECT_EXIT(
        {
            errorlog = stderr;
            state_save_register_func_postload(postload_a);
            state_save_register_func_postload(postload_a);
        },
        ::testing::ExitedWithCode(1), "Duplicate save state function \\(0, 0x[0-9a-f]+\\)");
}

// A part set up twice for one machine asks before it registers its function again.
TEST_F(StateTest, AFunctionIsKnownRegisteredUnderItsOwnTagOnly)
{
    EXPECT_FALSE(state_save_postload_registered(postload_a));
    state_save_register_func_presave(postload_a);
    EXPECT_FALSE(state_save_postload_registered(postload_a)) << "a pre-save function is another list";
    state_save_register_func_postload(postload_a);
    // The query looks at post-load functions under the current tag. Once the tag is 1 the same
    // function counts as unknown, so a caller has to set its tag before asking.
    EXPECT_TRUE(state_save_postload_registered(postload_a));
    EXPECT_FALSE(state_save_postload_registered(postload_b));
    state_save_set_current_tag(1);
    EXPECT_FALSE(state_save_postload_registered(postload_a));
    state_save_set_current_tag(0);
}

// ---- saving and loading ------------------------------------------------------------

// A machine whose registered memory holds every type.
struct Specimen {
    int8_t i8[3];
    uint8_t u8[5];
    int16_t i16[2];
    uint16_t u16[3];
    int32_t i32[2];
    uint32_t u32[2];
    int value;
    double d[2];

    // Fills the whole object with a byte pattern that depends on the seed, then overwrites the
    // doubles with ordinary numbers. fill(1) gives 38, 49, 60 and so on and the doubles 1.5 and
    // -0.125; fill(2) starts at 75. Tests use one seed for the saved state and another for the
    // state a load has to replace or leave alone.
    void fill(int seed)
    {
        uint8_t *p = reinterpret_cast<uint8_t *>(this);
        for (size_t i = 0; i < sizeof *this; i++)
            p[i] = uint8_t(seed * 37 + i * 11 + 1);
        d[0] = 1.5 * seed;
        d[1] = -0.25 / (seed + 1);
    }
    // The registry keeps the addresses of these members, so the object must stay in place until
    // the last save or load that uses them. The entries add up to 3 + 5 + 4 + 6 + 8 + 8 + 4 + 16 =
    // 54 data bytes, a file of 78. Instance 24 is the highest one accepted.
    void register_all()
    {
        state_save_register_int8("board", 0, "i8", i8, 3);
        state_save_register_uint8("board", 0, "u8", u8, 5);
        state_save_register_int16("board", 1, "i16", i16, 2);
        state_save_register_uint16("board", 1, "u16", u16, 3);
        state_save_register_int32("chip", 0, "i32", i32, 2);
        state_save_register_uint32("chip", 0, "u32", u32, 2);
        state_save_register_int("chip", 4, "value", &value);
        state_save_register_double("chip", 24, "d", d, 2);
    }
    // Field by field: the padding between them is not registered state.
    bool operator==(const Specimen &o) const
    {
        // Arrays arrive by reference and keep their type, so sizeof covers the whole array and not
        // a pointer. Comparing bytes also tells apart doubles that == would call equal, such as
        // 0.0 and -0.0.
        auto same = [](const auto &a, const auto &b) { return std::memcmp(&a, &b, sizeof a) == 0; };
        return same(i8, o.i8) && same(u8, o.u8) && same(i16, o.i16) && same(u16, o.u16) && same(i32, o.i32) &&
               same(u32, o.u32) && same(value, o.value) && same(d, o.d);
    }
};

TEST_F(StateTest, LoadIntoAChangedMachineRestoresEveryRegisteredByte)
{
    Specimen live{};
    live.fill(1);
    live.register_all();
    // A plain copy that was not registered, so later loads do not write to it.
    const Specimen saved = live;
    MemStateFile f;
    f.save();
    EXPECT_EQ(int64_t(f.data.size()), state_save_file_size());

    live.fill(2);
    // Makes sure that the machine really differs before the load; otherwise a load that copied
    // nothing would pass.
    ASSERT_FALSE(live == saved);
    UiMessageRecorder ui;
    ASSERT_EQ(f.load(), 0);
    EXPECT_TRUE(live == saved);
    EXPECT_TRUE(ui.messages().empty());
}

TEST_F(StateTest, MsbFirstFileLoadsEveryUnitByteReversed)
{
    int16_t i16 = 0;
    uint32_t u32 = 0;
    double d = 0;
    uint8_t bytes[2] = {};
    int value = 0;
    state_save_register_int16("m", 0, "a", &i16, 1);
    state_save_register_uint32("m", 0, "b", &u32, 1);
    state_save_register_double("m", 0, "c", &d, 1);
    state_save_register_uint8("m", 0, "d", bytes, 2);
    state_save_register_int("m", 0, "e", &value);
    MemStateFile f;
    // Saving first yields a header with the right signature and game name. The data behind it can
    // then be replaced freely, since the signature does not depend on it.
    f.save();
    ASSERT_EQ(f.data.size(), 24u + 2 + 4 + 8 + 2 + 4);

    // A file written big-endian: the same values, every unit reversed but SS_INT.
    f.data[9] |= SS_MSB_FIRST;
    const uint8_t data[] = {0x12, 0x34,                                      // int16 0x1234
                            0xde, 0xad, 0xbe, 0xef,                          // uint32 0xdeadbeef
                            0x40, 0x09, 0x21, 0xfb, 0x54, 0x44, 0x2d, 0x18,  // double pi
                            0xab, 0xcd,                                      // two bytes
                            0x78, 0x56, 0x34, 0x12};                         // SS_INT, little-endian always
    // The entries sort as "a" to "e", so the array follows that order: 2 + 4 + 8 + 2 + 4 = 20
    // bytes, exactly the space behind the header.
    std::memcpy(&f.data[24], data, sizeof data);
    ASSERT_EQ(f.load(), 0);
    EXPECT_EQ(i16, 0x1234);
    EXPECT_EQ(u32, 0xdeadbeefu);
    EXPECT_EQ(d, M_PI);
    // A uint8 unit is one byte long, so reversing it changes nothing and the two array elements
    // keep their order.
    EXPECT_EQ(bytes[0], 0xab);
    EXPECT_EQ(bytes[1], 0xcd);
    EXPECT_EQ(value, 0x12345678);
}

// Offsets come from the sorted registry as a whole, whichever tag is being copied: "cpu" at 24,
// "m68000" at 25 and 26, "z80" at 27. The tag decides which of these ranges a step touches, so
// steps can run separately and still fill one common file.
TEST_F(StateTest, EachTagIsCopiedOnlyInItsOwnStepAtTheWholeRegistrysOffsets)
{
    uint8_t machine = 0x11, cpu1 = 0x22;
    uint16_t cpu0 = 0x3344;
    state_save_register_uint8("cpu", 0, "irq", &machine, 1);  // tag 0
    state_save_set_current_tag(2);
    state_save_register_uint8("z80", 1, "r", &cpu1, 1);
    state_save_set_current_tag(1);
    state_save_register_uint16("m68000", 0, "sr", &cpu0, 1);
    state_save_set_current_tag(0);

    MemStateFile f;
    f.save({2});  // only the second processor's step
    // Registry order: "cpu", "m68000", "z80"; only the tag-2 byte is filled.
    ASSERT_EQ(f.data.size(), 24u + 1 + 2 + 1);
    // The ranges of tags 0 and 1 read as zero: the buffer is cleared before the steps fill it, so
    // a step that is left out saves zeros and not stray memory.
    EXPECT_EQ(f.data[24], 0);
    EXPECT_EQ(f.data[25], 0);
    EXPECT_EQ(f.data[26], 0);
    EXPECT_EQ(f.data[27], 0x22);

    f.save();  // every tag
    machine = 0;
    cpu1 = 0;
    cpu0 = 0;
    f.rewind();
    // A load goes in stages: begin reads and checks the file, continue copies the entries of the
    // current tag, and finish ends the load. The tag has to be set before the continue that is
    // meant for it.
    ASSERT_EQ(state_save_load_begin(f.handle()), 0);
    state_save_set_current_tag(1);
    state_save_load_continue();
    EXPECT_EQ(cpu0, 0u);  // saved with tag 0 only: the tag-1 data was not copied
    EXPECT_EQ(machine, 0);
    state_save_set_current_tag(0);
    state_save_load_continue();
    EXPECT_EQ(machine, 0x11);
    // No step was run for tag 2, so cpu1 keeps the 0 it was given above.
    EXPECT_EQ(cpu1, 0);
    state_save_load_finish();
}

TEST_F(StateTest, SaveBufferThatCannotBeAllocatedSavesNothing)
{
    ErrorLogCapture log;
    calls.clear();
    uint8_t v = 0;
    double far = 0;
    state_save_register_uint8("cpu", 0, "x", &v, 1);
    // More than one write call can hold: the buffer is never made, and the
    // registered memory (one double here) is never read.
    state_save_register_double("huge", 0, "x", &far, 0x10000000);
    state_save_register_func_presave(presave_a);
    MemStateFile f;
    f.save();
    EXPECT_EQ(log.text(), "malloc failed in state_save_save_begin\n");
    EXPECT_EQ(f.writes, 0);
    EXPECT_TRUE(f.data.empty());
    // The buffer is requested before the pre-save functions run, so a save that fails here has not
    // disturbed the machine.
    EXPECT_TRUE(calls.empty());
}

// ---- refused files ------------------------------------------------------------------------

struct Damage {
    const char *what;
    // A plain function pointer, so the lambdas in the table cannot capture anything. It edits the
    // saved bytes between the save and the load.
    void (*apply)(std::vector<uint8_t> &file);
    std::string message;  // the message shown, or its start where it names running values
};

// GoogleTest finds this overload through the argument's type and uses it to print the parameter;
// otherwise it would dump the bytes of the struct.
void PrintTo(const Damage &d, std::ostream *os) { *os << d.what; }

// Inherits the fixture's SetUp and TearDown, so each row of the table starts from an empty
// registry.
class StateRefusal : public StateTest, public ::testing::WithParamInterface<Damage> {};

// Saves a good file, damages it as the row says, gives the machine other values and tries to load.
// A refusal must return 1, show one message, run no post-load function and leave memory untouched,
// which requires all checks to come before the first copy.
TEST_P(StateRefusal, FileIsRefusedWithItsMessageAndChangesNothing)
{
    calls.clear();
    Specimen live{};
    live.fill(1);
    live.register_all();
    state_save_register_func_postload(postload_a);
    MemStateFile f;
    f.save();
    GetParam().apply(f.data);

    live.fill(3);
    const Specimen before = live;
    UiMessageRecorder ui;
    EXPECT_EQ(f.load(), 1);
    EXPECT_TRUE(live == before);
    EXPECT_TRUE(calls.empty());
    ASSERT_EQ(ui.messages().size(), 1u);
    // rfind with position 0 can match only at the start, so this tests for a prefix. Rows whose
    // message goes on with a signature or a size give just the fixed part.
    EXPECT_EQ(ui.messages()[0].rfind(GetParam().message, 0), 0u) << ui.messages()[0];
    // A continue step after a refusal has nothing to copy.
    state_save_load_continue();
    EXPECT_TRUE(live == before);
}

// The rows aim at header offsets: 0 to 7 magic, 8 version, 9 flags, 10 to 19 game name, 20 to 23
// signature. The version row also breaks the signature, which shows that the version is checked
// first. A file of 23 bytes lacks a full header and is not recognised at all, while one of exactly
// 24 passes as a header and fails on its size. Ten newlines leave the name without a NUL; the
// message then shows nine characters, the unprintable ones as question marks.
INSTANTIATE_TEST_SUITE_P(
    Checks, StateRefusal,
    ::testing::Values(
        Damage{"magic", [](std::vector<uint8_t> &d) { d[3] = 'E'; }, "Error: This is not a kizo save file"},
        Damage{"empty", [](std::vector<uint8_t> &d) { d.clear(); }, "Error: This is not a kizo save file"},
        Damage{"short header", [](std::vector<uint8_t> &d) { d.resize(23); }, "Error: This is not a kizo save file"},
        Damage{"version", [](std::vector<uint8_t> &d) { d[8] = 2; d[20] ^= 1; },
               "Error: Wrong version in save file (2, 1 expected)"},
        Damage{"signature", [](std::vector<uint8_t> &d) { d[20] = 0x01; d[21] = 0x02; d[22] = 0x03; d[23] = 0x04; },
               "Error: Incompatible save file (signature 04030201, expected "},
        Damage{"other game", [](std::vector<uint8_t> &d) { std::memcpy(&d[10], "ffight\0\0\0", 10); },
               "Error: This save file is for another game (ffight)"},
        Damage{"unprintable name", [](std::vector<uint8_t> &d) { std::memset(&d[10], '\n', 10); },
               "Error: This save file is for another game (" + std::string(9, '?') + ")"},
        Damage{"truncated", [](std::vector<uint8_t> &d) { d.pop_back(); }, "Error: Damaged save file ("},
        Damage{"header only", [](std::vector<uint8_t> &d) { d.resize(24); }, "Error: Damaged save file ("},
        Damage{"trailing bytes", [](std::vector<uint8_t> &d) { d.push_back(0); }, "Error: Damaged save file ("}),
    [](const ::testing::TestParamInfo<Damage> &info) {
        // GoogleTest accepts only letters, digits and underscores in a test name, so "short
        // header" becomes "short_header".
        std::string name = info.param.what;
        for (char &c : name)
            if (c == ' ')
                c = '_';
        return name;
    });

// Checks in full the two messages that the table above compares by their beginning, because the
// expected signature and sizes are known only once the registry is filled.
TEST_F(StateTest, MessagesThatNameTheRunningValues)
{
    Specimen live{};
    live.register_all();
    MemStateFile f;
    f.save();
    const int64_t size = state_save_file_size();

    UiMessageRecorder ui;
    std::vector<uint8_t> good = f.data;
    f.data[20] = 0x01;
    f.data[21] = 0x02;
    f.data[22] = 0x03;
    f.data[23] = 0x04;
    EXPECT_EQ(f.load(), 1);
    char expected[80];
    std::snprintf(expected, sizeof expected, "Error: Incompatible save file (signature 04030201, expected %08x)",
                  state_save_signature());
    // Putting the good bytes back undoes the signature change, so the second load gets past that
    // check and fails on the size: 77 bytes where 78 are expected.
    f.data = good;
    f.data.pop_back();
    EXPECT_EQ(f.load(), 1);
    char truncated[80];
    std::snprintf(truncated, sizeof truncated, "Error: Damaged save file (%lld bytes, %lld expected)",
                  static_cast<long long>(size - 1), static_cast<long long>(size));
    ASSERT_EQ(ui.messages().size(), 2u);
    EXPECT_EQ(ui.messages()[0], expected);
    EXPECT_EQ(ui.messages()[1], truncated);
}

// ---- files saved before the late module ------------------------------------------------------

// Latches added to a machine's state after its users kept state files.
struct LateLatches {
    uint8_t bank[2];
    int latch;

    // The entries take 2 + 4 = 6 bytes. The module has to sort after "board" and "chip", so that
    // registering it appends to the data and moves none of the earlier entries.
    void register_all()
    {
        state_save_register_uint8(STATE_LATE_MODULE, 0, "bank", bank, 2);
        state_save_register_int(STATE_LATE_MODULE, 3, "latch", &latch);
    }
};

// The machine saves a file, then gains the late module: the file it saved is
// exactly the first part of a file saved now, and it loads every entry it
// holds and leaves the late ones as they are.
TEST_F(StateTest, AFileSavedBeforeTheLateModuleLoadsAndLeavesItsEntriesAsTheyAre)
{
    calls.clear();
    Specimen live{};
    live.fill(1);
    live.register_all();
    MemStateFile earlier;
    earlier.save();
    const Specimen saved = live;

    LateLatches late{{7, 8}, 9};
    late.register_all();
    state_save_register_func_postload(postload_a);
    MemStateFile now;
    now.save();
    ASSERT_EQ(now.data.size(), earlier.data.size() + 6);
    // Compared from byte 24 on, because the headers differ: registering the late module changed
    // the signature.
    EXPECT_TRUE(std::equal(earlier.data.begin() + 24, earlier.data.end(), now.data.begin() + 24));

    live.fill(2);
    UiMessageRecorder ui;
    ASSERT_EQ(earlier.load(), 0);
    // The streamed text is evaluated only if the expectation fails, and then there is a message
    // for front() to return.
    EXPECT_TRUE(ui.messages().empty()) << ui.messages().front();
    EXPECT_TRUE(live == saved);
    EXPECT_EQ(late.bank[0], 7);
    EXPECT_EQ(late.bank[1], 8);
    EXPECT_EQ(late.latch, 9);
    // The post-load function runs for an earlier file too, even though the late entries were not
    // loaded.
    EXPECT_EQ(calls, (std::vector<std::string>{"post a"}));
}

// A file of neither shape is refused with the messages of today's checks;
// one with the earlier shape's signature is held to that shape's size. And
// once a module sorts after the late one, the earlier files no longer lie in
// a file of today's shape: they are refused.
struct EarlierDamage {
    const char *what;
    // Takes today's file size as an argument because it is known only at run time, after the late
    // module has been registered.
    void (*apply)(std::vector<uint8_t> &file, int64_t today_size);
    bool module_after_the_late_one;
    bool incompatible;  // refused on its signature, else on its size against the earlier one
};

void PrintTo(const EarlierDamage &d, std::ostream *os) { *os << d.what; }

class StateEarlierRefusal : public StateTest, public ::testing::WithParamInterface<EarlierDamage> {};

// Saves the file first and registers the late module afterwards, so the file has the earlier shape
// when the row alters it. Without an extra module it has 78 bytes and today's size is 84.
TEST_P(StateEarlierRefusal, FileIsRefusedWithTheMessageOfItsShape)
{
    const EarlierDamage &row = GetParam();
    uint8_t after = 0;
    Specimen live{};
    live.fill(1);
    live.register_all();
    // This entry lies at offset 78 in the saved file. Once the late module's 6 bytes sort in
    // before it, it moves to 84, so the old data is no longer the beginning of today's.
    if (row.module_after_the_late_one)
        state_save_register_uint8("~~after", 0, "x", &after, 1);
    MemStateFile f;
    f.save();
    const int64_t earlier_size = int64_t(f.data.size());
    LateLatches late{{7, 8}, 9};
    late.register_all();
    row.apply(f.data, state_save_file_size());

    live.fill(3);
    const Specimen before = live;
    UiMessageRecorder ui;
    EXPECT_EQ(f.load(), 1);
    EXPECT_TRUE(live == before);
    EXPECT_EQ(late.latch, 9);
    char expected[100];
    // Reads the signature from the altered file, low byte first, so the expected message shows the
    // value that the load found.
    const unsigned signature = unsigned(f.data[20] | f.data[21] << 8 | f.data[22] << 16 | f.data[23] << 24);
    if (row.incompatible)
        std::snprintf(expected, sizeof expected, "Error: Incompatible save file (signature %08x, expected %08x)",
                      signature, state_save_signature());
    else
        std::snprintf(expected, sizeof expected, "Error: Damaged save file (%lld bytes, %lld expected)",
                      static_cast<long long>(f.data.size()), static_cast<long long>(earlier_size));
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0], expected);
}

// The first three rows keep the earlier signature and are measured against the earlier size. Even
// a file stretched to today's 84 bytes is refused, with 78 expected. The last two rows match
// neither signature: one has a bit flipped, the other is unaltered but was saved with a module
// that sorts after the late one.
INSTANTIATE_TEST_SUITE_P(
    Checks, StateEarlierRefusal,
    ::testing::Values(
        EarlierDamage{"one byte short", [](std::vector<uint8_t> &d, int64_t) { d.pop_back(); }, false, false},
        EarlierDamage{"one byte over", [](std::vector<uint8_t> &d, int64_t) { d.push_back(0); }, false, false},
        EarlierDamage{"today's size", [](std::vector<uint8_t> &d, int64_t today) { d.resize(size_t(today)); },
                      false, false},
        EarlierDamage{"neither signature", [](std::vector<uint8_t> &d, int64_t) { d[21] ^= 0x40; }, false, true},
        EarlierDamage{"a module after the late one", [](std::vector<uint8_t> &, int64_t) {}, true, true}),
    [](const ::testing::TestParamInfo<EarlierDamage> &info) {
        std::string name = info.param.what;
        for (char &c : name)
            if (c == ' ' || c == '\'')
                c = '_';
        return name;
    });

TEST_F(StateTest, FileLayerThatCannotSizeOrReadTheFileIsRefused)
{
    uint8_t v = 5;
    state_save_register_uint8("cpu", 0, "x", &v, 1);
    MemStateFile f;
    f.save();
    // Differs from the saved 5, so the check for 6 at the end shows that none of the three loads
    // copied anything.
    v = 6;
    UiMessageRecorder ui;
    f.reported_size = -1;  // the file layer cannot tell the size
    EXPECT_EQ(f.load(), 1);
    const std::vector<uint8_t> good = f.data;
    f.data.resize(22);
    // 24 is exactly the header's size, so the file is not turned away as too short. The read then
    // delivers 22 bytes, which counts as a read error and not as a foreign file.
    f.reported_size = 24;  // longer than the data it then gives
    EXPECT_EQ(f.load(), 1);
    f.data = good;
    // The registry needs 24 + 1 = 25 bytes, and no more than that is read, whatever size is
    // reported. The reported size still decides the refusal and appears in the message.
    f.reported_size = 0x7fffffff;  // only what the registry needs is read
    EXPECT_EQ(f.load(), 1);
    EXPECT_EQ(v, 6);
    ASSERT_EQ(ui.messages().size(), 3u);
    EXPECT_EQ(ui.messages()[0], "Error: Could not read save file");
    EXPECT_EQ(ui.messages()[1], "Error: Could not read save file");
    EXPECT_EQ(ui.messages()[2], "Error: Damaged save file (2147483647 bytes, 25 expected)");
}

// Saves with sound off and loads with it on, then the other way round. Either mismatch gives a
// warning, but the load returns 0 and restores the data.
TEST_F(StateTest, SoundMismatchWarnsAndStillLoads)
{
    uint8_t v = 7;
    state_save_register_uint8("cpu", 0, "x", &v, 1);
    MemStateFile f;
    Machine->sample_rate = 0;
    f.save();
    Machine->sample_rate = 22050;
    UiMessageRecorder ui;
    v = 0;
    EXPECT_EQ(f.load(), 0);
    EXPECT_EQ(v, 7);

    f.save();
    Machine->sample_rate = 0;
    EXPECT_EQ(f.load(), 0);
    ASSERT_EQ(ui.messages().size(), 2u);
    // The message buffer holds 79 characters of the (longer) warnings.
    EXPECT_EQ(ui.messages()[0],
              std::string("Warning: Game was saved with sound off, but sound is on.  Result may be interesting.")
                  .substr(0, 79));
    EXPECT_EQ(ui.messages()[1],
              std::string("Warning: Game was saved with sound on, but sound is off.  Result may be interesting.")
                  .substr(0, 79));
}

TEST_F(StateTest, ResetEmptiesTheRegistry)
{
    uint8_t v = 0;
    state_save_register_uint8("cpu", 0, "x", &v, 1);
    // A tag other than 0 gives the reset something to put back.
    state_save_set_current_tag(3);
    state_save_register_func_postload(postload_a);
    state_save_reset();
    EXPECT_TRUE(state_save_registry_description().empty());
    EXPECT_EQ(state_save_file_size(), 24);
    // The tag is back to 0 and the function list is empty: no duplicate.
    state_save_register_func_postload(postload_a);
    state_save_register_uint8("cpu", 0, "x", &v, 1);
    MemStateFile f;
    f.save();
    EXPECT_EQ(f.data.size(), 25u);
}

// ---- the main loop's step ----------------------------------------------------------

int active_seen[3];
// Global because the processor and machine bytes are registered by address and the callbacks below
// take no arguments through which a test could pass its own variables.
uint8_t cpu_bytes[2];
uint8_t machine_byte;
// Each recorder notes which processor is active during its step, in the slot numbered after its
// tag.
void record_active_tag1() { active_seen[1] = activecpu; }
void record_active_tag2() { active_seen[2] = activecpu; }
void record_active_tag0() { active_seen[0] = activecpu; }

// Tag 0 stands for the machine, and processor n uses tag n + 1. The step must make processor n
// active while that tag is handled, so that its functions see the right activecpu, and must leave
// none active (-1) for the machine and at the end.
TEST_F(StateTest, LoadsaveStepOpensThePositionAndMakesEachProcessorActiveForItsTag)
{
    ScopedTestCpu core(CPU_Z80);
    cpuintrf_init();
    ASSERT_EQ(cpuintrf_init_cpu(0, CPU_Z80), 0);
    ASSERT_EQ(cpuintrf_init_cpu(1, CPU_Z80), 0);
    state_save_register_uint8("cpu", 0, "x", &machine_byte, 1);
    state_save_register_func_presave(record_active_tag0);
    for (int n = 0; n < 2; n++) {
        state_save_set_current_tag(n + 1);
        state_save_register_uint8("z80", n, "r", &cpu_bytes[n], 1);
    }
    state_save_set_current_tag(1);
    state_save_register_func_postload(record_active_tag1);
    state_save_set_current_tag(2);
    state_save_register_func_postload(record_active_tag2);
    state_save_set_current_tag(0);

    MemStateFile f;
    machine_byte = 1;
    cpu_bytes[0] = 2;
    cpu_bytes[1] = 3;
    // -5 is none of the expected values -1, 0 and 1, so a function that did not run shows up.
    std::fill(std::begin(active_seen), std::end(active_seen), -5);
    // The first argument is the request, 1 to save and 2 to load; the second is the character of
    // the position, which becomes the name that is opened.
    state_save_handle_loadsave(1, 'q');
    EXPECT_EQ(f.opened_game, "sf2");
    EXPECT_EQ(f.opened_name, "q");
    EXPECT_EQ(f.opened_type, 8);  // the state file type
    EXPECT_EQ(f.opened_write, 1);
    EXPECT_EQ(f.closes, 1);
    ASSERT_EQ(f.data.size(), 27u);
    EXPECT_EQ(active_seen[0], -1);  // the machine's step runs with no processor active

    // Cleared so that the values checked below can only come from the file.
    machine_byte = cpu_bytes[0] = cpu_bytes[1] = 0;
    state_save_handle_loadsave(2, 'q');
    EXPECT_EQ(f.opened_write, 0);
    EXPECT_EQ(f.closes, 2);
    EXPECT_EQ(machine_byte, 1);
    EXPECT_EQ(cpu_bytes[0], 2);
    EXPECT_EQ(cpu_bytes[1], 3);
    EXPECT_EQ(active_seen[1], 0);
    EXPECT_EQ(active_seen[2], 1);
    EXPECT_EQ(activecpu, -1);

    // A position whose file cannot be opened leaves everything as it was.
    f.openable = false;
    machine_byte = 9;
    state_save_handle_loadsave(2, 'r');
    EXPECT_EQ(machine_byte, 9);
    // Still 2: nothing was opened, so nothing is closed.
    EXPECT_EQ(f.closes, 2);

    cpuintrf_exit_cpu(1);
    cpuintrf_exit_cpu(0);
    // Initialises the processor interface again so that the two processors set up here do not
    // carry over into other tests.
    cpuintrf_init();
}

TEST_F(StateTest, SchedulerRegistersTheCpuEntriesAndSavesAndLoadsAtItsTurn)
{
    TimingBoard b;
    b.add_cpu(CPU_M68000, 1000000);
    b.add_cpu(CPU_Z80, 1000000);
    state_save_connect();
    b.game.name = "sf2";
    b.start();

    std::vector<uint8_t> expected = {'c', 'p', 'u', 0, 0};
    // Appends one entry as the description stores it: the name with its NUL (hence strlen + 1),
    // the type byte and the count as four bytes, low byte first.
    auto entry = [&](const char *name, int type, int count) {
        expected.insert(expected.end(), name, name + std::strlen(name) + 1);
        expected.push_back(uint8_t(type));
        for (int k = 0; k < 4; k++)
            expected.push_back(uint8_t(count >> (8 * k)));
    };
    // Entries are listed in sorted order; "irq vector" precedes "irqline state" because a space
    // sorts before "l". Their data takes 2 + 8 + 16 + 64 + 4 = 94 bytes, so the file has 118.
    entry("irq enable", SS_UINT8, 2);
    entry("irq vector", SS_INT32, 2);
    entry("irqline state", SS_UINT8, 16);
    entry("irqline vector", SS_INT32, 16);
    entry("watchdog count", SS_INT32, 1);
    for (int i = 1; i < 25; i++)
        expected.push_back(uint8_t(i));
    EXPECT_EQ(state_save_registry_description(), expected);

    const CpuStateEntries e = cpu_state_entries();
    e.irqline_state[9] = 1;
    e.irqline_vector[3] = 0x1234;
    *e.watchdog_count = 17;
    MemStateFile f;
    // This files a request, and the following scheduler_turn() carries it out. The values set
    // above are therefore in place when the save reads them.
    cpu_loadsave_schedule(1, 'a');
    scheduler_turn();
    EXPECT_EQ(f.opened_name, "a");
    EXPECT_EQ(int64_t(f.data.size()), state_save_file_size());

    // Overwritten with other values so that the checks after the second turn prove that the load
    // brought the saved ones back.
    e.irqline_state[9] = 0;
    e.irqline_vector[3] = 0;
    *e.watchdog_count = -1;
    cpu_loadsave_schedule(2, 'a');
    scheduler_turn();
    EXPECT_EQ(e.irqline_state[9], 1);
    EXPECT_EQ(e.irqline_vector[3], 0x1234);
    EXPECT_EQ(*e.watchdog_count, 17);
    EXPECT_EQ(f.closes, 2);
}

TEST_F(StateTest, SavesAndLoadsThroughTheFileLayer)
{
    // mkdtemp writes the final name over the X characters, so the template has to be a writable
    // array and not a string literal.
    char dir_template[] = "/tmp/kizo_state_XXXXXX";
    ASSERT_NE(mkdtemp(dir_template), nullptr);
    const std::string dir = dir_template;
    const char *saved_dir = stadir;
    // stadir is a bare pointer into dir's buffer, so dir must stay unchanged while it is set. The
    // old pointer and the old file operations are kept and put back at the end, since both are
    // shared with other tests.
    stadir = dir.c_str();
    const StateFileOps saved_ops = state_file_ops;
    // Routes the state code to the real file functions, so this test covers actual files on disk.
    state_file_ops = StateFileOps{osd_fopen, osd_fread, osd_fwrite, osd_fsize, osd_fclose_checked};

    Specimen live{};
    live.fill(4);
    live.register_all();
    const Specimen saved = live;
    state_save_handle_loadsave(1, '1');
    const std::string path = dir + "/sf2.sta";
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(int64_t(std::filesystem::file_size(path)), state_save_file_size());

    live.fill(5);
    state_save_handle_loadsave(2, '1');
    EXPECT_TRUE(live == saved);

    // A save whose write fails half-way keeps the position's old file as it
    // was, and says so on screen and in the log.
    {
        std::ifstream in(path, std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        UiMessageRecorder ui;
        ErrorLogCapture log;
        // An argument of 1 makes the first write fail, and 0 switches the failure off again.
        // Without the second call, later writes could be affected.
        osd_fail_write_at(1);
        state_save_handle_loadsave(1, '1');
        osd_fail_write_at(0);
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Error: Could not write save file"});
        EXPECT_NE(log.text().find("Error: Could not write save file sf2.sta for position 1"), std::string::npos)
            << log.text();
        std::ifstream again(path, std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);
        // The folder must hold a single file, sf2.sta.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1)
            << "no temporary file is left behind";
    }

    // The file layer creates no folders: a save into a missing one fails, and
    // says so on screen and in the log.
    const std::string missing = dir + "/missing";
    // Points into missing's buffer, which has to live until stadir is restored below.
    stadir = missing.c_str();
    {
        UiMessageRecorder ui;
        ErrorLogCapture log;
        state_save_handle_loadsave(1, '2');
        EXPECT_EQ(ui.messages(), std::vector<std::string>{"Error: Could not create save file"});
        EXPECT_NE(log.text().find("Error: Could not create save file"), std::string::npos);
    }
    EXPECT_FALSE(std::filesystem::exists(missing));

    // Restored before the folder is removed and before dir and missing go out of scope, so stadir
    // does not dangle.
    stadir = saved_dir;
    state_file_ops = saved_ops;
    std::filesystem::remove_all(dir);
}

}  // namespace
