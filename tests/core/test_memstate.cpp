// Memory state registration: RAM classification of the maps, the "memory"
// and "bank" entries, and bank latches re-applied after a load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/driver.h"
#include "core/memory/memory.h"
#include "core/memory/memstate.h"
#include "core/memory_machine.h"
#include "core/state.h"
#include "support/capture.h"
#include "support/state_memfile.h"

namespace {

// The numbers stand for the handler column of a map row. Small values select a bank, so the
// literal 3 in a later test is bank 3. FUNC is the marker for a row with its own handler function.
constexpr uint32_t BANK1 = 1, BANK2 = 2, RAM = 25, ROM = 26, RAMROM = 27, NOP = 28, FUNC = RAM_ROW_FUNCTION;

// ---- the range list -------------------------------------------------------------

struct AddCase {
    const char *what;
    // Bounds are inclusive at both ends. The flags hold two halves, the low byte for reads and the
    // bits from 0x100 up for writes; a half given as zero leaves what the list already has.
    std::vector<RamRange> adds;      // applied in order (flags as given)
    std::vector<RamRange> expected;
};

// GoogleTest finds this overload by argument lookup and prints the case's text in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const AddCase &c, std::ostream *os) { *os << c.what; }

class RamRangeAdd : public ::testing::TestWithParam<AddCase> {};

TEST_P(RamRangeAdd, GivesDisjointSortedRanges)
{
    std::vector<RamRange> list;
    for (const RamRange &a : GetParam().adds)
        ram_range_add(list, a.start, a.end, a.flags);
    const std::vector<RamRange> &want = GetParam().expected;
    // This has to be fatal, because the loop below indexes both vectors by the expected size and
    // would read past a shorter list.
    ASSERT_EQ(list.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(list[i].start, want[i].start) << "range " << i;
        EXPECT_EQ(list[i].end, want[i].end) << "range " << i;
        EXPECT_EQ(list[i].flags, want[i].flags) << "range " << i;
    }
}

// In the split case, 0x40-0x7f with flags 0x002 lands inside 0x00-0xff with 0x101. The outer range
// is cut into three, and the middle piece becomes 0x102: its read half is replaced and its write
// half kept. The cases ending at 0xffffffff matter because an inclusive end plus one wraps to 0 in
// 32 bits, so a careless "next start" would loop or misplace a range.
INSTANTIATE_TEST_SUITE_P(
    Cases, RamRangeAdd,
    ::testing::Values(
        AddCase{"into an empty list", {{0x10, 0x1f, 0x001}}, {{0x10, 0x1f, 0x001}}},
        AddCase{"split at both ends, only the given half replaced",
                {{0x00, 0xff, 0x101}, {0x40, 0x7f, 0x002}},
                {{0x00, 0x3f, 0x101}, {0x40, 0x7f, 0x102}, {0x80, 0xff, 0x101}}},
        AddCase{"write half over a read range", {{0x00, 0x0f, 0x002}, {0x00, 0x0f, 0x100}}, {{0x00, 0x0f, 0x102}}},
        AddCase{"gaps filled around and between ranges",
                {{0x10, 0x1f, 0x001}, {0x30, 0x3f, 0x002}, {0x00, 0x4f, 0x200}},
                {{0x00, 0x0f, 0x200}, {0x10, 0x1f, 0x201}, {0x20, 0x2f, 0x200}, {0x30, 0x3f, 0x202},
                 {0x40, 0x4f, 0x200}}},
        AddCase{"a range starting inside one and ending inside another",
                {{0x00, 0x0f, 0x001}, {0x10, 0x1f, 0x002}, {0x08, 0x17, 0x100}},
                {{0x00, 0x07, 0x001}, {0x08, 0x0f, 0x101}, {0x10, 0x17, 0x102}, {0x18, 0x1f, 0x002}}},
        AddCase{"one address", {{0x00, 0xff, 0x101}, {0x80, 0x80, 0x200}},
                {{0x00, 0x7f, 0x101}, {0x80, 0x80, 0x201}, {0x81, 0xff, 0x101}}},
        AddCase{"start above end changes nothing", {{0x00, 0x0f, 0x001}, {0x20, 0x10, 0x100}}, {{0x00, 0x0f, 0x001}}},
        AddCase{"top of a 32-bit space does not wrap",
                {{0xfffffff0u, 0xffffffffu, 0x001}, {0xfffffff8u, 0xffffffffu, 0x100}, {0x00000000, 0x0000000f, 0x002}},
                {{0x00000000, 0x0000000f, 0x002}, {0xfffffff0u, 0xfffffff7u, 0x001}, {0xfffffff8u, 0xffffffffu, 0x101}}},
        AddCase{"the whole 32-bit space",
                {{0x100, 0x1ff, 0x001}, {0x00000000, 0xffffffffu, 0x200}},
                {{0x00000000, 0x000000ff, 0x200}, {0x100, 0x1ff, 0x201}, {0x200, 0xffffffffu, 0x200}}}),
    [](const ::testing::TestParamInfo<AddCase> &info) {
        // GoogleTest accepts just letters, digits and underscores in parameter names, so the other
        // characters are replaced. Two descriptions that differ only in punctuation would collide
        // and must be avoided.
        std::string name = info.param.what;
        for (char &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// ---- registration ------------------------------------------------------------------

// The registry description the entries below give (they must be in registry order).
struct Entry {
    const char *module;
    int instance;
    const char *name;
    int type;
    // Counts elements, not bytes: 0x4002 bytes of 16-bit units give 8193.
    int count;
};

// Builds the expected bytes by hand. Each module name with its terminating zero is followed by one
// byte for every instance number up to MAX_INSTANCES, including instances without entries, and
// after that byte come the instance's own entries. An empty list gives an empty vector.
std::vector<uint8_t> description_of(const std::vector<Entry> &entries)
{
    std::vector<uint8_t> d;
    for (size_t i = 0; i < entries.size();) {
        const char *module = entries[i].module;
        d.insert(d.end(), module, module + std::strlen(module) + 1);
        for (int inst = 0; inst < MAX_INSTANCES; inst++) {
            d.push_back(uint8_t(inst));
            // Scans the module's adjacent entries once per instance, so entries of one module may
            // mix instances but must stand together; a module that reappears later would be
            // written as a second group.
            for (size_t j = i; j < entries.size() && std::strcmp(entries[j].module, module) == 0; j++) {
                const Entry &e = entries[j];
                if (e.instance != inst)
                    continue;
                d.insert(d.end(), e.name, e.name + std::strlen(e.name) + 1);
                d.push_back(uint8_t(e.type));
                // The count goes out low byte first whatever the host's byte order: 16384, or
                // 0x4000, becomes 00 40 00 00.
                for (int k = 0; k < 4; k++)
                    d.push_back(uint8_t(uint32_t(e.count) >> (8 * k)));
            }
        }
        // Moves on to the next module. The inner loops leave i at the group's first entry, so
        // without this step the same group would be written forever.
        while (i < entries.size() && std::strcmp(entries[i].module, module) == 0)
            i++;
    }
    return d;
}

// Host memory of the test machines, as the memory system would hand it out:
// each CPU's region from address 0, blocks beyond it, and memory that only a
// bank points into (cpu -1).
struct Block {
    int cpu;
    uint32_t start;
    uint8_t *data;
    uint64_t bytes;
};
// Shared by locate and extent. SetUp replaces the whole list, so a block that one test adds for a
// local array is gone before the next test looks anything up.
std::vector<Block> blocks;

uint8_t region0[0x10000];
uint8_t region1[0x10000];
// Exactly long enough for 0x660000-0x664001, the RAM of the main CPU example, including the two
// bytes of its last row.
uint8_t ext_block[0x4002];
constexpr uint32_t kExtStart = 0x660000;

// Returns the host pointer for a CPU address and stores how many bytes follow it in the same
// block. CPU 1 at 0x660010 gives ext_block + 0x10 with 0x3ff2 bytes available. Checking the start
// first keeps the unsigned subtraction from wrapping. An address in no block gives null and 0.
uint8_t *locate(int cpu, uint32_t address, uint64_t *available)
{
    for (const Block &b : blocks)
        if (b.cpu == cpu && address >= b.start && address - b.start < b.bytes) {
            *available = b.bytes - (address - b.start);
            return b.data + (address - b.start);
        }
    *available = 0;
    return nullptr;
}

// Answers the same question for a host pointer, whichever CPU the block belongs to. This is how
// the size behind a bank base is found: a pointer 0x10 bytes into a 0x80-byte block gives 0x70,
// and a pointer outside the blocks gives 0.
uint64_t extent(const uint8_t *host)
{
    for (const Block &b : blocks)
        if (host >= b.data && host < b.data + b.bytes)
            return b.bytes - uint64_t(host - b.data);
    return 0;
}

const RamMemoryInfo test_memory = {locate, extent};

class MemStateTest : public ::testing::Test {
protected:
    // The registry, the latch list and the bank bases are global, so each test clears them first;
    // entries left by another test would appear in the description it compares.
    void SetUp() override
    {
        blocks = {{0, 0, region0, sizeof region0}, {1, 0, region1, sizeof region1},
                  {1, kExtStart, ext_block, sizeof ext_block}};
        state_save_reset();
        memstate_reset_bank_latches();
        // The reference to the pointer is needed so that the assignment changes the array element
        // and not a copy.
        for (uint8_t *&b : cpu_bankbase)
            b = nullptr;
    }
    // Clears the globals again because tests register and select memory that lives on their own
    // stack, which is gone once the test body returns.
    void TearDown() override
    {
        state_save_reset();
        memstate_reset_bank_latches();
        for (uint8_t *&b : cpu_bankbase)
            b = nullptr;
    }
};

// The sound CPU of the example: ROM, a bank, RAM, handlers, RAM.
RamCpuSpace z80_example()
{
    // The fields are address bits, data bus width, region size, then the read and the write map.
    // In a row, the last value says whether a handler row also has a memory base.
    RamCpuSpace z80{16, 8, 0x10000, {}, {}};
    z80.read = {
        {0x0000, 0x7fff, ROM, false},
        {0x8000, 0xbfff, BANK1, false},
        {0xc000, 0xcfff, RAM, false},
        {0xd007, 0xd007, FUNC, false},
        {0xf000, 0xffff, RAM, false},
    };
    // Neither map covers 0xd004-0xd006 or 0xd008-0xefff, and each handler row appears in one map
    // only. In a 16-bit space, region addresses without a row count as RAM, so one half of every
    // address from 0xc000 to 0xffff is RAM and the whole stretch forms a single run.
    z80.write = {
        {0x0000, 0xbfff, ROM, false},
        {0xc000, 0xcfff, RAM, false},
        {0xd000, 0xd003, FUNC, false},
        {0xf000, 0xffff, RAM, false},
    };
    return z80;
}

// The main CPU of the example: 24 address bits, 16-bit bus, adjoining RAM
// rows outside the region with further RAM rows inside the first.
RamCpuSpace m68000_example()
{
    RamCpuSpace m68k{24, 16, 0x200000, {}, {}};
    m68k.read = {
        {0x000000, 0x1fffff, ROM, false},
        {0x660000, 0x660fff, RAM, false},
        {0x660000, 0x663fff, RAM, false},
        {0x664000, 0x664001, RAM, false},
        {0x800000, 0x800001, FUNC, false},
    };
    // The inner row differs from the read map's inner row, so the two halves are cut at different
    // addresses. The pieces must still join into one run from 0x660000 to 0x664001.
    m68k.write = {
        {0x000000, 0x1fffff, ROM, false},
        {0x661000, 0x6610ff, RAM, false},
        {0x660000, 0x663fff, RAM, false},
        {0x664000, 0x664001, RAM, false},
        {0x800000, 0x800001, FUNC, false},
    };
    return m68k;
}

TEST_F(MemStateTest, SoundCpuExampleGivesOneRunAndItsBank)
{
    // A separate array, not part of region 0, so the saved bytes show that the bank entry follows
    // cpu_bankbase and not the region at 0x8000.
    uint8_t bank_memory[0x4000];
    blocks.push_back({-1, 0, bank_memory, sizeof bank_memory});
    cpu_bankbase[1] = bank_memory;
    register_ram_and_banks({z80_example()}, test_memory);
    EXPECT_EQ(state_save_registry_description(),
              description_of({{"bank", 1, "ram", SS_UINT8, 16384},
                              {"memory", 0, "0000c000-0000ffff", SS_UINT8, 16384}}));

    // The entries point at the region behind the run and at the bank's memory.
    for (size_t i = 0; i < sizeof region0; i++)
        region0[i] = uint8_t(i * 7);
    // Uses another pattern than the region, so swapped entries would fail the comparisons below.
    for (size_t i = 0; i < sizeof bank_memory; i++)
        bank_memory[i] = uint8_t(i ^ 0x5a);
    MemStateFile f;
    f.save();
    // The file is a 24-byte header followed by the data in registry order: 0x4000 bytes of the
    // bank, then 0x4000 bytes of the run.
    ASSERT_EQ(f.data.size(), 24u + 0x4000 + 0x4000);
    EXPECT_EQ(std::memcmp(&f.data[24], bank_memory, 0x4000), 0);
    EXPECT_EQ(std::memcmp(&f.data[24 + 0x4000], region0 + 0xc000, 0x4000), 0);
}

TEST_F(MemStateTest, MainCpuExampleGivesOneRunOf16BitUnitsInItsBlock)
{
    RamCpuSpace none{16, 8, 0, {}, {}};  // CPU 0: no region, no maps, no entries
    register_ram_and_banks({none, m68000_example()}, test_memory);
    // 0x660000 to 0x664001 is 0x4002 bytes, which makes 8193 units on a 16-bit bus. The instance
    // is the CPU's index, so CPU 0 without entries does not shift it.
    EXPECT_EQ(state_save_registry_description(),
              description_of({{"memory", 1, "00660000-00664001", SS_UINT16, 8193}}));

    for (size_t i = 0; i < sizeof ext_block; i++)
        ext_block[i] = uint8_t(i * 3 + 1);
    MemStateFile f;
    f.save();
    ASSERT_EQ(f.data.size(), 24u + sizeof ext_block);
    EXPECT_EQ(std::memcmp(&f.data[24], ext_block, sizeof ext_block), 0);
}

struct HalfCase {
    const char *what;
    unsigned address_bits;
    RamMapRow read, write;
    bool saved;
};

void PrintTo(const HalfCase &c, std::ostream *os) { *os << c.what << " " << c.address_bits << " bits"; }

class MemStateHalves : public MemStateTest, public ::testing::WithParamInterface<HalfCase> {};

// Registers one CPU with a single row per map and looks for the range's name. An address is saved
// as soon as its read or its write half is RAM.
TEST_P(MemStateHalves, RangeIsSavedWhenEitherHalfIsRam)
{
    const HalfCase &c = GetParam();
    // A region too small to reach the range: only the rows decide.
    RamCpuSpace cpu{c.address_bits, 8, 0x100, {c.read}, {c.write}};
    register_ram_and_banks({cpu}, test_memory);
    std::vector<uint8_t> d = state_save_registry_description();
    // Built from iterators so that the zero bytes between the names stay in the string; the search
    // would otherwise end at the first module name. A search is used because with 16 address bits
    // the small region without rows is registered as well.
    const std::string text(d.begin(), d.end());
    EXPECT_EQ(text.find("00001000-00001fff") != std::string::npos, c.saved) << text;
}

// A handler with a memory base counts as RAM and one without does not, which is what separates the
// two "rom read" outcomes with 24 address bits.
INSTANTIATE_TEST_SUITE_P(
    Rows, MemStateHalves,
    ::testing::Values(
        HalfCase{"ram read, write handler with base", 16, {0x1000, 0x1fff, RAM, false}, {0x1000, 0x1fff, FUNC, true}, true},
        HalfCase{"ram read, write handler with base", 24, {0x1000, 0x1fff, RAM, false}, {0x1000, 0x1fff, FUNC, true}, true},
        HalfCase{"rom read, write handler without base", 16, {0x1000, 0x1fff, ROM, false}, {0x1000, 0x1fff, FUNC, false}, false},
        HalfCase{"rom read, write handler without base", 24, {0x1000, 0x1fff, ROM, false}, {0x1000, 0x1fff, FUNC, false}, false},
        HalfCase{"rom read, write handler with base", 24, {0x1000, 0x1fff, ROM, false}, {0x1000, 0x1fff, FUNC, true}, true},
        HalfCase{"read handler, ram write", 24, {0x1000, 0x1fff, FUNC, false}, {0x1000, 0x1fff, RAM, false}, true},
        HalfCase{"ramrom both ways", 24, {0x1000, 0x1fff, RAMROM, false}, {0x1000, 0x1fff, RAMROM, false}, true},
        HalfCase{"nop both ways", 24, {0x1000, 0x1fff, NOP, false}, {0x1000, 0x1fff, NOP, false}, false}));

TEST_F(MemStateTest, AnEarlierRamRowInsideALaterHandlerRowWins)
{
    // As in installation, the first row of a map wins where rows overlap: the
    // RAM inside the handler's range is saved, the rest of that range is not
    // (no region: only the rows decide).
    RamCpuSpace cpu{16, 8, 0,
                    {{0xc000, 0xc0ff, RAM, false}, {0xc000, 0xcfff, FUNC, false}},
                    {{0xc000, 0xc0ff, RAM, false}, {0xc000, 0xcfff, FUNC, false}}};
    register_ram_and_banks({cpu}, test_memory);
    EXPECT_EQ(state_save_registry_description(),
              description_of({{"memory", 0, "0000c000-0000c0ff", SS_UINT8, 0x100}}));
}

// CPU 0 maps 0x2000 bytes of bank 2 and CPU 1 maps 0x1000, so the larger size is kept. The width
// comes from CPU 1, the last one to name the bank; CPU 2 has a 16-bit bus but names no bank. The
// memory entry is CPU 1's region without rows, which counts as RAM with 16 address bits but not
// with 24.
TEST_F(MemStateTest, ABankNamedByTwoCpusIsSavedOnceWithTheLargerSizeInTheLaterWidth)
{
    uint8_t bank_memory[0x2000];
    blocks.push_back({-1, 0, bank_memory, sizeof bank_memory});
    cpu_bankbase[2] = bank_memory;
    RamCpuSpace a{24, 16, 0x100, {{0x100000, 0x101fff, BANK2, false}}, {}};
    RamCpuSpace b{16, 8, 0x100, {{0x8000, 0x8fff, BANK2, false}}, {{0x8000, 0x8fff, BANK2, false}}};
    RamCpuSpace c{24, 16, 0x100, {}, {}};
    register_ram_and_banks({a, b, c}, test_memory);
    EXPECT_EQ(state_save_registry_description(),
              description_of({{"bank", 2, "ram", SS_UINT8, 0x2000},
                              {"memory", 1, "00000000-000000ff", SS_UINT8, 0x100}}));
}

TEST_F(MemStateTest, RunOverTwoBlocksIsRegisteredPerBlockAndNothingBeyondMemory)
{
    ErrorLogCapture log;
    uint8_t above[0x100];
    uint8_t small_bank[0x80];
    // The run 0x000-0x2ff meets two blocks of 0x100 bytes each, so it is cut at 0x100, where the
    // host memory changes, and its last third is logged instead of registered. Bank 3 needs 0x100
    // bytes but has 0x80, so it gets no entry at all.
    blocks = {{0, 0, region0, 0x100}, {0, 0x100, above, sizeof above}, {-1, 0, small_bank, sizeof small_bank}};
    cpu_bankbase[3] = small_bank;
    // RAM in the region, adjoining RAM in a block beyond it, adjoining RAM
    // behind which no memory lies; a bank row longer than the bank's memory.
    RamCpuSpace cpu{24, 8, 0x100, {{0x000, 0x2ff, RAM, false}, {0x8000, 0x80ff, 3, false}}, {}};
    register_ram_and_banks({cpu}, test_memory);
    EXPECT_EQ(state_save_registry_description(),
              description_of({{"memory", 0, "00000000-000000ff", SS_UINT8, 0x100},
                              {"memory", 0, "00000100-000001ff", SS_UINT8, 0x100}}));
    EXPECT_EQ(log.text(), "No memory behind save state range (cpu 0, 00000200-000002ff)\n"
                          "No memory behind save state bank 3\n");
}

TEST_F(MemStateTest, ACpuOfAnotherWidthGetsNoEntries)
{
    // With a bus of 8 bits the same space would have its region registered, since 16 address bits
    // without rows count as RAM. The empty description therefore comes from the width of 12.
    RamCpuSpace odd{16, 12, 0x1000, {}, {}};
    register_ram_and_banks({odd}, test_memory);
    EXPECT_TRUE(state_save_registry_description().empty());
}

class MemStateFaultyRow : public MemStateTest, public ::testing::WithParamInterface<uint32_t> {};

// EXPECT_DEATH runs the call in a child process, and the empty pattern accepts whatever it prints.
// The read row is valid, so the number in the write row is what has to stop the program.
TEST_P(MemStateFaultyRow, StopsTheProgram)
{
    RamCpuSpace cpu{16, 8, 0x100, {{0x0000, 0x00ff, RAM, false}}, {{0x0000, 0x00ff, GetParam(), false}}};
    EXPECT_DEATH(register_ram_and_banks({cpu}, test_memory), "");
}

INSTANTIATE_TEST_SUITE_P(Numbers, MemStateFaultyRow, ::testing::Values(0u, 29u, 30u, 31u));

// ---- bank latches --------------------------------------------------------------------

uint8_t banked_rom[4][0x4000];
int sound_latch;

// Turns a latch value into a bank base. The mask keeps the index within the four banks for
// whatever value the latch holds.
uint8_t *sound_bank_base(int latch) { return banked_rom[latch & 3]; }

TEST_F(MemStateTest, BankLatchIsSavedAndReselectedAfterALoad)
{
    const GameDriver game = {"src/drivers/cps1", &empty_driver, "sf2", "Game", "1991",
                             "Capcom", nullptr, nullptr, nullptr, nullptr, ROT0};
    // The fixture does not handle these Machine fields, so the test puts them back at its end;
    // game is local and must not stay referenced.
    Machine->gamedrv = &game;
    Machine->sample_rate = 1;
    // One block spans all four banks, so a base in any of them is found with enough memory behind
    // it.
    blocks.push_back({-1, 0, banked_rom[0], sizeof banked_rom});
    cpu_bankbase[1] = banked_rom[0];
    register_ram_and_banks({z80_example()}, test_memory);
    memstate_register_bank_latch(1, &sound_latch, sound_bank_base);

    sound_latch = 2;
    cpu_setbank(1, sound_bank_base(sound_latch));
    MemStateFile f;
    f.save();

    // Both the latch and the bank are moved away before the load. Loading brings back the latch
    // value 2, and the base must then be worked out again through sound_bank_base, since a host
    // pointer selected earlier would still be bank 3.
    sound_latch = 3;
    cpu_setbank(1, sound_bank_base(sound_latch));
    ASSERT_EQ(f.load(), 0);
    EXPECT_EQ(sound_latch, 2);
    EXPECT_EQ(cpu_bankbase[1], banked_rom[2]);
    Machine->gamedrv = nullptr;
    Machine->sample_rate = 0;
}

// ---- through memory_init ------------------------------------------------------------

data8_t z80_port_read(offs_t) { return 0; }
// The handlers do nothing; they exist so that the map rows hold real functions.
void z80_port_write(offs_t, data8_t) {}
data16_t io_read16(offs_t, data16_t) { return 0; }
void io_write16(offs_t, data16_t, data16_t) {}

TEST_F(MemStateTest, MemoryInitRegistersTheExamplesAndALoadRestoresTheirMemory)
{
    MemoryMachine m;
    MapBuilder<MemReadRow> m68k_read(mem_read_flags(16));
    m68k_read.add({0x000000, 0x1fffff, MAP_ROM})
        .add({0x660000, 0x660fff, MAP_RAM})
        .add({0x660000, 0x663fff, MAP_RAM})
        .add({0x664000, 0x664001, MAP_RAM})
        .add({0x800000, 0x800001, io_read16});
    MapBuilder<MemWriteRow> m68k_write(mem_write_flags(16));
    m68k_write.add({0x000000, 0x1fffff, MAP_ROM})
        .add({0x660000, 0x663fff, MAP_RAM})
        .add({0x664000, 0x664001, MAP_RAM})
        .add({0x800000, 0x800001, io_write16});
    MapBuilder<MemReadRow> z80_read(mem_read_flags(8));
    z80_read.add({0x0000, 0x7fff, MAP_ROM})
        .add({0x8000, 0xbfff, MAP_BANK1})
        .add({0xc000, 0xcfff, MAP_RAM})
        .add({0xd007, 0xd007, z80_port_read})
        .add({0xf000, 0xffff, MAP_RAM});
    MapBuilder<MemWriteRow> z80_write(mem_write_flags(8));
    z80_write.add({0x0000, 0xbfff, MAP_ROM})
        .add({0xc000, 0xcfff, MAP_RAM})
        .add({0xd000, 0xd003, z80_port_write})
        .add({0xf000, 0xffff, MAP_RAM});
    // The order of these calls sets the CPU numbers: the 68000 is CPU 0 and the Z80 CPU 1, so the
    // memory instances are the reverse of the earlier sound CPU test.
    m.add_cpu(CPU_M68000, 0x200000, m68k_read.done(), m68k_write.done());
    m.add_cpu(CPU_Z80, 0x10000, z80_read.done(), z80_write.done());
    ASSERT_EQ(m.build(), 1);

    EXPECT_EQ(state_save_registry_description(),
              description_of({{"bank", 1, "ram", SS_UINT8, 16384},
                              {"memory", 0, "00660000-00664001", SS_UINT16, 8193},
                              {"memory", 1, "0000c000-0000ffff", SS_UINT8, 16384}}));

    uint8_t *work = memory_find_base(0, 0x660000);
    uint8_t *sound = m.region(1);
    ASSERT_NE(work, nullptr);
    // The test selects no bank itself, so bank 1 still points at the region behind its own map
    // address. The bank entry thus holds 0x8000-0xbfff and the run 0xc000-0xffff, which together
    // cover the bytes filled below.
    ASSERT_EQ(cpu_bankbase[1], sound + 0x8000);
    for (int i = 0; i < 0x4002; i++)
        work[i] = uint8_t(i * 5);
    for (int i = 0x8000; i < 0x10000; i++)
        sound[i] = uint8_t(i * 3);
    std::vector<uint8_t> work_saved(work, work + 0x4002);
    std::vector<uint8_t> sound_saved(sound + 0x8000, sound + 0x10000);
    MemStateFile f;
    f.save();

    // Overwrites everything that was saved, so matching contents afterwards can come from the load
    // alone.
    std::memset(work, 0xee, 0x4002);
    std::memset(sound + 0x8000, 0xee, 0x8000);
    ASSERT_EQ(f.load(), 0);
    EXPECT_EQ(std::vector<uint8_t>(work, work + 0x4002), work_saved);
    EXPECT_EQ(std::vector<uint8_t>(sound + 0x8000, sound + 0x10000), sound_saved);
}

}  // namespace
