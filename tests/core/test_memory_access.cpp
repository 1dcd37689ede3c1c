// The accessors: byte lanes and host order of all 24 memory and port members,
// handler calls with their offsets and masks, the built-in handlers and their
// log lines, and the set-opcode-base contract with the cores.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "memory_machine.h"
#include "support/capture.h"

namespace {

// ---- one table of lanes for every member ---------------------------------------------

struct BusCase {
    const char *name;            // the member under test, a row of mem_bus_accessors
    bool port;
    int dbits;
    unsigned endian;
    const char *row;             // the memory family that gives the CPU its bus
    offs_t byte_xor, word_xor;   // host place of a byte and a word
    int byte_shift[4];           // lane of byte n inside the handler's bus word
    int word_shift[2];           // lane of word n on a 32-bit bus
};

#define LANES_8     0, 0, {0, 0, 0, 0}, {0, 0}
#define LANES_16BE  1, 0, {8, 0, 0, 0}, {0, 0}
#define LANES_16LE  0, 0, {0, 8, 0, 0}, {0, 0}
#define LANES_32BE  3, 2, {24, 16, 8, 0}, {16, 0}
#define LANES_32LE  0, 0, {0, 8, 16, 24}, {0, 16}

const BusCase bus_cases[] = {
    {"mem16",      false, 8,  0, "mem16",    LANES_8},
    {"mem20",      false, 8,  0, "mem20",    LANES_8},
    {"mem21",      false, 8,  0, "mem21",    LANES_8},
    {"mem24",      false, 8,  0, "mem24",    LANES_8},
    {"mem16bew",   false, 16, 1, "mem16bew", LANES_16BE},
    {"mem24bew",   false, 16, 1, "mem24bew", LANES_16BE},
    {"mem32bew",   false, 16, 1, "mem32bew", LANES_16BE},
    {"mem16lew",   false, 16, 0, "mem16lew", LANES_16LE},
    {"mem17lew",   false, 16, 0, "mem17lew", LANES_16LE},
    {"mem29lew",   false, 16, 0, "mem29lew", LANES_16LE},
    {"mem32lew",   false, 16, 0, "mem32lew", LANES_16LE},
    {"mem18bedw",  false, 32, 1, "mem18bedw", LANES_32BE},
    {"mem24bedw",  false, 32, 1, "mem24bedw", LANES_32BE},
    {"mem29bedw",  false, 32, 1, "mem29bedw", LANES_32BE},
    {"mem32bedw",  false, 32, 1, "mem32bedw", LANES_32BE},
    {"mem26ledw",  false, 32, 0, "mem26ledw", LANES_32LE},
    {"mem29ledw",  false, 32, 0, "mem29ledw", LANES_32LE},
    {"mem32ledw",  false, 32, 0, "mem32ledw", LANES_32LE},
    {"port16",     true,  8,  0, "mem16",    LANES_8},
    {"port16bew",  true,  16, 1, "mem24bew", LANES_16BE},
    {"port16lew",  true,  16, 0, "mem16lew", LANES_16LE},
    {"port16bedw", true,  32, 1, "mem32bedw", LANES_32BE},
    {"port16ledw", true,  32, 0, "mem32ledw", LANES_32LE},
    {"port24ledw", true,  32, 0, "mem32ledw", LANES_32LE},
};

// The accessor row of that name; a name missing from the table fails here.
const MemBusAccessors &accessors(const char *name)
{
    for (const MemBusAccessors &a : mem_bus_accessors)
        if (std::strcmp(a.name, name) == 0)
            return a;
    ADD_FAILURE() << "no accessor row " << name;
    return mem_bus_accessors[0];
}

// Every row of the accessor table is one case here, with the members its
// width allows and no others.
TEST(MemoryAccessors, EveryBusHasOneCaseAndTheMembersOfItsWidth)
{
    ASSERT_EQ(std::size(mem_bus_accessors), std::size(bus_cases));
    for (const BusCase &c : bus_cases) {
    const MemBusAccessors &a = accessors(c.name);
        EXPECT_TRUE(a.read8 && a.write8) << c.name;
        EXPECT_EQ(a.read16 != nullptr, c.dbits >= 16) << c.name;
        EXPECT_EQ(a.write16 != nullptr, c.dbits >= 16) << c.name;
        EXPECT_EQ(a.read32 != nullptr, c.dbits == 32) << c.name;
        EXPECT_EQ(a.write32 != nullptr, c.dbits == 32) << c.name;
        EXPECT_EQ(a.setopbase != nullptr, !c.port) << c.name;
    }
}

// What the recording handlers saw last.
struct Seen {
    offs_t offset;
    uint32_t data;
    uint32_t mask;
    int calls;
} seen;

void PrintTo(const BusCase &c, std::ostream *os) { *os << c.name; }

data8_t rec_read8(offs_t o) { seen = {o, 0, 0, seen.calls + 1}; return data8_t(o ^ 0x5a); }
void rec_write8(offs_t o, data8_t d) { seen = {o, d, 0, seen.calls + 1}; }
data16_t rec_read16(offs_t o, data16_t m) { seen = {o, 0, m, seen.calls + 1}; return 0xa1b2; }
void rec_write16(offs_t o, data16_t d, data16_t m) { seen = {o, d, m, seen.calls + 1}; }
data32_t rec_read32(offs_t o, data32_t m) { seen = {o, 0, m, seen.calls + 1}; return 0xa1b2c3d4; }
void rec_write32(offs_t o, data32_t d, data32_t m) { seen = {o, d, m, seen.calls + 1}; }

MemReadHandler recording_reader(int dbits)
{
    if (dbits == 8) return rec_read8;
    if (dbits == 16) return rec_read16;
    return rec_read32;
}
MemWriteHandler recording_writer(int dbits)
{
    if (dbits == 8) return rec_write8;
    if (dbits == 16) return rec_write16;
    return rec_write32;
}

uint16_t host16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t host32(const uint8_t *p) { return uint32_t(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24); }

// The write half of the lane table: bytes, words and long words written
// through the member land in host order in every image given (the region,
// and for RAM/ROM rows the opcode image as well).
void expect_writes_in_host_order(const BusCase &c, std::initializer_list<const uint8_t *> images)
{
    const MemBusAccessors &a = accessors(c.name);
    const int bytes = c.dbits / 8;
    for (int k = 0; k < bytes; k++)
        a.write8(0x200 + k, uint8_t(0xa0 + k));
    if (a.write16) {
        a.write16(0x300, 0xb1b2);
        if (bytes == 4)
            a.write16(0x302, 0xc1c2);
    }
    if (a.write32)
        a.write32(0x400, 0xd1d2d3d4);
    for (const uint8_t *ram : images) {
        for (int k = 0; k < bytes; k++)
            EXPECT_EQ(ram[(0x200 + k) ^ c.byte_xor], 0xa0 + k) << "byte write " << k;
        if (a.write16) {
            EXPECT_EQ(host16(ram + (0x300 ^ c.word_xor)), 0xb1b2);
            if (bytes == 4) {
                EXPECT_EQ(host16(ram + (0x302 ^ c.word_xor)), 0xc1c2);
            }
        }
        if (a.write32) {
            EXPECT_EQ(host32(ram + 0x400), 0xd1d2d3d4u);
        }
    }
}

class EveryMember : public testing::TestWithParam<BusCase> {
protected:
    // One machine whose space under test has a single row over 0-0xffff.
    void build(MemoryMachine &m, MemReadHandler rh, MemWriteHandler wh)
    {
        const BusCase &c = GetParam();
        const MemBusAccessors &r = accessors(c.row);
        m.configure_bus({c.dbits, c.endian, r.read8, r.write8, r.setopbase});
        mr_ = std::make_unique<MapBuilder<MemReadRow>>(mem_read_flags(c.dbits));
        mw_ = std::make_unique<MapBuilder<MemWriteRow>>(mem_write_flags(c.dbits));
        pr_ = std::make_unique<MapBuilder<PortReadRow>>(port_read_flags(c.dbits));
        pw_ = std::make_unique<MapBuilder<PortWriteRow>>(port_write_flags(c.dbits));
        if (c.port) {
            pr_->add({0x0000, 0xffff, rh});
            pw_->add({0x0000, 0xffff, wh});
        } else {
            mr_->add({0x0000, 0xffff, rh});
            mw_->add({0x0000, 0xffff, wh});
        }
        m.add_cpu(CPU_M68020, 0x10000, mr_->done(), mw_->done(), pr_->done(), pw_->done());
        ASSERT_EQ(m.build(), 1);
        m.activate(0);
    }
    std::unique_ptr<MapBuilder<MemReadRow>> mr_;
    std::unique_ptr<MapBuilder<MemWriteRow>> mw_;
    std::unique_ptr<MapBuilder<PortReadRow>> pr_;
    std::unique_ptr<MapBuilder<PortWriteRow>> pw_;
};

TEST_P(EveryMember, RamHoldsBusWordsInHostOrder)
{
    const BusCase &c = GetParam();
    const MemBusAccessors &a = accessors(c.name);
    MemoryMachine m;
    build(m, MAP_RAM, MAP_RAM);
    uint8_t *ram = m.region(0);
    for (int i = 0; i < 0x10000; i++)
        ram[i] = uint8_t(i * 7 + 3);

    for (int k = 0; k < 4; k++)
        EXPECT_EQ(a.read8(0x100 + k), ram[(0x100 + k) ^ c.byte_xor]) << "byte " << k;
    if (a.read16) {
        for (int k = 0; k < 4; k += 2)
            EXPECT_EQ(a.read16(0x100 + k), host16(ram + ((0x100 + k) ^ c.word_xor))) << "word " << k;
    }
    if (a.read32) {
        EXPECT_EQ(a.read32(0x100), host32(ram + 0x100));
    }

    expect_writes_in_host_order(c, {ram});
}

// RAM/ROM rows store through their own handlers at every bus width, into the
// region and into a separate opcode image alike; a byte write leaves its
// neighbours in the same bus word alone.
TEST_P(EveryMember, RamRomWritesLandInTheirLanes)
{
    const BusCase &c = GetParam();
    if (c.port)
        GTEST_SKIP() << "RAM/ROM rows are memory rows";
    MemoryMachine m;
    build(m, MAP_RAM, MAP_RAMROM);
    uint8_t *ram = m.region(0);
    std::memset(ram, 0, 0x10000);
    std::vector<uint8_t> image(0x10000);
    memory_set_opcode_base(0, image.data());
    memory_set_context(0);
    expect_writes_in_host_order(c, {ram, image.data()});
    accessors(c.name).write8(0x501, 0x77);
    for (const uint8_t *p : {static_cast<const uint8_t *>(ram), static_cast<const uint8_t *>(image.data())}) {
        EXPECT_EQ(p[0x501 ^ c.byte_xor], 0x77);
        EXPECT_EQ(p[0x500 ^ c.byte_xor], 0);
    }
}

TEST_P(EveryMember, HandlersSeeTheirBusWordWithALaneMask)
{
    const BusCase &c = GetParam();
    const MemBusAccessors &a = accessors(c.name);
    MemoryMachine m;
    build(m, recording_reader(c.dbits), recording_writer(c.dbits));
    const int bytes = c.dbits / 8;
    const offs_t index = 0x100 / bytes;
    const uint32_t value = c.dbits == 16 ? 0xa1b2 : 0xa1b2c3d4;
    const uint32_t width_mask = c.dbits == 16 ? 0xffff : 0xffffffff;

    if (bytes == 1) {
        EXPECT_EQ(a.read8(0x123), (0x123 ^ 0x5a) & 0xff);
        EXPECT_EQ(seen.offset, 0x123u);
        a.write8(0x124, 0x77);
        EXPECT_EQ(seen.offset, 0x124u);
        EXPECT_EQ(seen.data, 0x77u);
        return;
    }
    for (int k = 0; k < bytes; k++) {
        const int shift = c.byte_shift[k];
        const uint32_t lane = ~(0xffu << shift) & width_mask;
        EXPECT_EQ(a.read8(0x100 + k), (value >> shift) & 0xff) << "byte " << k;
        EXPECT_EQ(seen.offset, index);
        EXPECT_EQ(seen.mask, lane) << "byte " << k;
        a.write8(0x100 + k, 0x5c);
        EXPECT_EQ(seen.data, 0x5cu << shift) << "byte " << k;
        EXPECT_EQ(seen.mask, lane) << "byte " << k;
    }
    if (bytes == 2) {
        EXPECT_EQ(a.read16(0x100), 0xa1b2);
        EXPECT_EQ(seen.mask, 0u);
        a.write16(0x100, 0x1234);
        EXPECT_EQ(seen.data, 0x1234u);
        EXPECT_EQ(seen.mask, 0u);
        return;
    }
    for (int k = 0; k < 2; k++) {
        const int shift = c.word_shift[k];
        const uint32_t lane = ~(0xffffu << shift);
        EXPECT_EQ(a.read16(0x100 + 2 * k), (value >> shift) & 0xffff) << "word " << k;
        EXPECT_EQ(seen.offset, index);
        EXPECT_EQ(seen.mask, lane);
        a.write16(0x100 + 2 * k, 0x1234);
        EXPECT_EQ(seen.data, 0x1234u << shift);
        EXPECT_EQ(seen.mask, lane);
    }
    EXPECT_EQ(a.read32(0x100), value);
    EXPECT_EQ(seen.mask, 0u);
    a.write32(0x104, 0x01020304);
    EXPECT_EQ(seen.offset, index + 1);
    EXPECT_EQ(seen.data, 0x01020304u);
    EXPECT_EQ(seen.mask, 0u);
}

// Words and dwords at the region's last bytes: RAM is read and written at the
// unaligned host place, and the bytes past the region's end land inside its
// allocation (the sanitizer build sees any that do not).
TEST_P(EveryMember, WideAccessesAtTheRegionsLastBytesStayInsideItsAllocation)
{
    const BusCase &c = GetParam();
    const MemBusAccessors &a = accessors(c.name);
    if (c.port || !a.write16)
        GTEST_SKIP() << "no wide RAM access of the region through this member";
    MemoryMachine m;
    build(m, MAP_RAM, MAP_RAM);
    for (offs_t at = 0xfffd; at <= 0xffff; at++) {
        a.write16(at, 0xa1b2);
        EXPECT_EQ(a.read16(at), 0xa1b2) << "word at " << std::hex << at;
        if (a.write32) {
            a.write32(at, 0xc1c2c3c4);
            EXPECT_EQ(a.read32(at), 0xc1c2c3c4u) << "dword at " << std::hex << at;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllMembers, EveryMember, testing::ValuesIn(bus_cases),
                         [](const testing::TestParamInfo<BusCase> &info) { return std::string(info.param.name); });

// ---- built-in handlers and their log lines ---------------------------------------------------

data8_t io_read(offs_t) { return 0x3c; }

class Z80Access : public testing::Test {
protected:
    MemoryMachine m;
    MapBuilder<MemReadRow> r{mem_read_flags(8)};
    MapBuilder<MemWriteRow> w{mem_write_flags(8)};
    ErrorLogCapture log;

    void build(uint32_t region = 0x10000)
    {
        r.add({0x0000, 0x3fff, MAP_ROM}).add({0x4000, 0x40ff, io_read}).add({0x8000, 0xbfff, MAP_BANK1});
        r.add({0xc000, 0xdfff, MAP_RAM}).add({0xe000, 0xe0ff, MAP_NOP});
        w.add({0x0000, 0x3fff, MAP_ROM}).add({0x8000, 0xbfff, MAP_BANK1}).add({0xc000, 0xdfff, MAP_RAMROM});
        w.add({0xe000, 0xe0ff, MAP_NOP});
        m.add_cpu(CPU_Z80, region, r.done(), w.done());
        ASSERT_EQ(m.build(), 1);
        m.activate(0, 0x1234);
        log.clear();
    }
};

TEST_F(Z80Access, UnmappedReadLogsAndReturnsTheRegionByte)
{
    build();
    m.region(0)[0xf000] = 0x66;
    EXPECT_EQ(cpu_readmem16(0xf000), 0x66);
    cpu_writemem16(0xf001, 0x67);
    EXPECT_EQ(m.region(0)[0xf001], 0x67);
    EXPECT_EQ(log.text(), "cpu #0 (PC=00001234): unmapped memory byte read from 0000F000\n"
                          "cpu #0 (PC=00001234): unmapped memory byte write to 0000F001 = 67\n");
}

TEST_F(Z80Access, RomWritesAreLoggedAndDropped)
{
    build();
    m.region(0)[0x0100] = 0x11;
    cpu_writemem16(0x0100, 0x12);
    EXPECT_EQ(m.region(0)[0x0100], 0x11);
    EXPECT_EQ(cpu_readmem16(0x0100), 0x11);
    EXPECT_EQ(log.text(), "cpu #0 (PC=00001234): byte write to ROM 00000100 = 12\n");
}

TEST_F(Z80Access, NopAndBanksAreQuiet)
{
    build();
    uint8_t bank[0x4000] = {};
    bank[0x0001] = 0x42;
    cpu_bankbase[1] = bank;
    EXPECT_EQ(cpu_readmem16(0x8001), 0x42);
    cpu_writemem16(0x8002, 0x43);
    EXPECT_EQ(bank[2], 0x43);
    uint8_t other[0x4000] = {};
    other[0x0001] = 0x99;
    cpu_bankbase[1] = other;   // a board switches the bank
    EXPECT_EQ(cpu_readmem16(0x8001), 0x99);
    EXPECT_EQ(cpu_readmem16(0xe010), 0);
    cpu_writemem16(0xe010, 1);
    EXPECT_EQ(log.text(), "");
}

TEST_F(Z80Access, RamRomWritesReachBothImages)
{
    build();
    std::vector<uint8_t> image(0x10000);
    memory_set_opcode_base(0, image.data());
    memory_set_context(0);  // reaches the context at the next switch
    EXPECT_EQ(opcode_base, image.data());
    cpu_writemem16(0xc010, 0x5e);
    EXPECT_EQ(m.region(0)[0xc010], 0x5e);
    EXPECT_EQ(image[0xc010], 0x5e);
}

TEST_F(Z80Access, RamRomWriteWithOneImageWritesTheSameByteTwice)
{
    build();
    EXPECT_EQ(opcode_base, opcode_arg_base);
    cpu_writemem16(0xc020, 0x71);
    EXPECT_EQ(m.region(0)[0xc020], 0x71);
    EXPECT_EQ(cpu_readmem16(0xc020), 0x71);
}

// ---- set opcode base --------------------------------------------------------------------------

TEST_F(Z80Access, ContextSwitchForcesANewOpcodeBase)
{
    build();
    EXPECT_EQ(opcode_entry, MAP_ROM);
    EXPECT_TRUE((opcode_entry_changed<16, 8>(0x0100)));
    cpu_setopbase16(0x0100);
    EXPECT_EQ(opcode_entry, MAP_RAM);
    EXPECT_EQ(opcode_base, m.region(0));
    EXPECT_FALSE((opcode_entry_changed<16, 8>(0x0200)));
    EXPECT_TRUE((opcode_entry_changed<16, 8>(0x8000)));

    // Switching away and back forgets the entry again.
    memory_set_context(0);
    EXPECT_EQ(opcode_entry, MAP_ROM);
    EXPECT_TRUE((opcode_entry_changed<16, 8>(0x0200)));
}

TEST_F(Z80Access, ExecutingFromABankFollowsTheBank)
{
    build();
    std::vector<uint8_t> bank(0x4000), other(0x4000);
    cpu_bankbase[1] = bank.data();
    cpu_setopbase16(0x8010);
    EXPECT_EQ(opcode_entry, MAP_BANK1);
    EXPECT_EQ(opcode_arg_base + 0x8010, bank.data() + 0x10);
    EXPECT_EQ(opcode_base + 0x8010, bank.data() + 0x10);

    cpu_setbank(2, other.data());              // another bank: the bases stay
    EXPECT_EQ(opcode_arg_base + 0x8010, bank.data() + 0x10);
    cpu_setbank(1, other.data());              // the executing bank: re-based
    EXPECT_EQ(cpu_bankbase[1], other.data());
    EXPECT_EQ(opcode_arg_base + 0x8010, other.data() + 0x10);
    EXPECT_EQ(opcode_base + 0x8010, other.data() + 0x10);
}

TEST_F(Z80Access, OpcodeFetchFromIoWarnsOnceAndKeepsTheBases)
{
    build();
    cpu_setopbase16(0x0100);
    uint8_t *const base = opcode_base;
    cpu_setopbase16(0x4000);
    EXPECT_EQ(opcode_base, base);
    EXPECT_EQ(opcode_arg_base, base);
    EXPECT_EQ(opcode_entry, memory_lookup_entry(0, false, false, 0x4000));
    // A further jump inside the same block does not ask again.
    EXPECT_FALSE((opcode_entry_changed<16, 8>(0x4008)));
    EXPECT_EQ(log.text(), "cpu #0 (PC=00001234): warning - op-code execute on mapped I/O\n");
}

offs_t redirect_to_rom(offs_t) { return 0x0040; }
offs_t handled_itself(offs_t)
{
    static uint8_t own[16];
    opcode_base = opcode_arg_base = own;
    return OPBASE_HANDLED;
}

TEST_F(Z80Access, OpbaseHandlerRedirectsOrTakesOver)
{
    build();
    EXPECT_EQ(memory_set_opbase_handler(0, redirect_to_rom), nullptr);
    EXPECT_EQ(opbasefunc, redirect_to_rom);      // the active CPU's
    cpu_setopbase16(0x4000);                     // would be I/O; the handler says ROM
    EXPECT_EQ(opcode_entry, MAP_RAM);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(memory_set_opbase_handler(0, handled_itself), redirect_to_rom);
    opcode_entry = MAP_UNMAP;
    cpu_setopbase16(0x0100);
    EXPECT_EQ(opcode_entry, MAP_UNMAP);          // untouched: the handler did the work
}

// ---- the 68000 bus ------------------------------------------------------------------------------

class M68kAccess : public testing::Test {
protected:
    MemoryMachine m;
    MapBuilder<MemReadRow> r{mem_read_flags(16)};
    MapBuilder<MemWriteRow> w{mem_write_flags(16)};
    ErrorLogCapture log;

    void build()
    {
        r.add({0x000000, 0x0fffff, MAP_ROM}).add({0xff0000, 0xffffff, MAP_RAM});
        w.add({0x000000, 0x0fffff, MAP_ROM}).add({0xff0000, 0xffffff, MAP_RAM});
        m.add_cpu(CPU_M68000, 0x100000, r.done(), w.done());
        ASSERT_EQ(m.build(), 1);
        m.activate(0, 0x00c0ffee);
        log.clear();
    }
};

TEST_F(M68kAccess, UnmappedReadLogsAndReturnsZero)
{
    build();
    EXPECT_EQ(cpu_readmem24bew(0x500001), 0);
    EXPECT_EQ(cpu_readmem24bew_word(0x500002), 0);
    cpu_writemem24bew(0x500005, 0x12);
    EXPECT_EQ(log.text(), "cpu #0 (PC=00C0FFEE): unmapped memory word read from 00500000 & 00FF\n"
                          "cpu #0 (PC=00C0FFEE): unmapped memory word read from 00500002 & FFFF\n"
                          "cpu #0 (PC=00C0FFEE): unmapped memory word write to 00500004 = 0012 & 00FF\n");
}

TEST_F(M68kAccess, RomWriteLogsTheWordAndLeavesTheRom)
{
    build();
    m.region(0)[0x100] = 0x34;
    m.region(0)[0x101] = 0x12;
    cpu_writemem24bew_word(0x000100, 0xbeef);
    cpu_writemem24bew(0x000100, 0x99);
    EXPECT_EQ(cpu_readmem24bew_word(0x000100), 0x1234);
    EXPECT_EQ(log.text(), "cpu #0 (PC=00C0FFEE): word write to 00000100 = BEEF & FFFF\n"
                          "cpu #0 (PC=00C0FFEE): word write to 00000100 = 9900 & FF00\n");
}

TEST_F(M68kAccess, SparseRamBankIsServedInline)
{
    build();
    cpu_writemem24bew_word(0xff0000, 0x1234);
    EXPECT_EQ(cpu_readmem24bew(0xff0000), 0x12);
    EXPECT_EQ(cpu_readmem24bew(0xff0001), 0x34);
    cpu_setopbase24bew(0xff0000);
    EXPECT_EQ(opcode_entry, MAP_BANK1);
    uint16_t op;
    std::memcpy(&op, opcode_base + 0xff0000, 2);
    EXPECT_EQ(op, 0x1234);
    EXPECT_EQ(log.text(), "");
}

// The 68000 passes odd data addresses on as they are: a word at the odd last
// byte of the block behind a sparse bank is the host word there, its low
// byte at the host place of 0xfffffe, its high byte past the block's end but
// inside its allocation.
TEST_F(M68kAccess, WordAtTheLastByteOfABankStaysInsideItsBlock)
{
    build();
    cpu_writemem24bew(0xffffff, 0x77);
    cpu_writemem24bew_word(0xffffff, 0xa1b2);
    EXPECT_EQ(cpu_readmem24bew_word(0xffffff), 0xa1b2);
    EXPECT_EQ(cpu_readmem24bew(0xfffffe), 0xb2) << "the host word's low byte";
    EXPECT_EQ(cpu_readmem24bew(0xffffff), 0x77) << "the byte at the host place before it";
}

}  // namespace
