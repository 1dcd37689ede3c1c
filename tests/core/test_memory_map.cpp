// Building the memory system: geometry, lookup tables and subtables, handler
// numbers, memory outside the regions, sparse banks, ports, the checks of
// memory_init, run-time installation, boards' own blocks and the stamp of
// what backs the addresses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

#include "memory_machine.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// ---- geometry -------------------------------------------------------------------------

struct GeometryRow {
    // One expected result of mem_geometry. Table sizes are held as entry counts, so the test
    // compares them with 1 << l1bits and 1 << l2bits; the row 16, 24 expects 8192 and 1024, which
    // is 13 and 10 bits.
    int dbits, abits, ebits, l1_entries, l2_entries, l1shift;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const GeometryRow &r, std::ostream *os) { *os << r.dbits << "-bit bus, " << r.abits << " bits"; }

class Geometry : public testing::TestWithParam<GeometryRow> {};

// In the rows below, ebits is abits less the address bits that pick a byte within one bus unit,
// and l1bits + l2bits add up to ebits. l1shift works on byte addresses, so it is l2bits plus those
// byte bits: for a 32-bit bus with 24 bits, 24 - 2 = 22 = 13 + 9, and the shift is 9 + 2 = 11.
TEST_P(Geometry, FollowsTheTwoLevelFormula)
{
    const GeometryRow &r = GetParam();
    const MemGeometry g = mem_geometry(r.abits, r.dbits);
    EXPECT_EQ(g.ebits, r.ebits);
    EXPECT_EQ(1 << g.l1bits, r.l1_entries);
    EXPECT_EQ(1 << g.l2bits, r.l2_entries);
    EXPECT_EQ(g.l1shift, r.l1shift);
}

// The narrow spaces stay at 4096 first-level entries and shrink the second level instead, down to
// 4 entries for 16 bits on a 32-bit bus. The wide ones grow both levels, up to 131072 first-level
// entries.
INSTANTIATE_TEST_SUITE_P(AllBuses, Geometry,
                         testing::Values(GeometryRow{8, 16, 16, 4096, 16, 4},      //
                                         GeometryRow{8, 20, 20, 4096, 256, 8},     //
                                         GeometryRow{8, 21, 21, 4096, 512, 9},     //
                                         GeometryRow{8, 24, 24, 16384, 1024, 10},  //
                                         GeometryRow{16, 16, 15, 4096, 8, 4},      //
                                         GeometryRow{16, 17, 16, 4096, 16, 5},     //
                                         GeometryRow{16, 24, 23, 8192, 1024, 11},  //
                                         GeometryRow{16, 29, 28, 65536, 4096, 13}, //
                                         GeometryRow{16, 32, 31, 131072, 16384, 15},
                                         GeometryRow{32, 16, 14, 4096, 4, 4},      //
                                         GeometryRow{32, 18, 16, 4096, 16, 6},     //
                                         GeometryRow{32, 24, 22, 8192, 512, 11},   //
                                         GeometryRow{32, 26, 24, 16384, 1024, 12}, //
                                         GeometryRow{32, 29, 27, 32768, 4096, 14}, //
                                         GeometryRow{32, 32, 30, 131072, 8192, 15}));

TEST(MemoryBuild, CpuTypesGetTheirAddressBitsFromTheirAccessors)
{
    // The widths asserted here come from the accessor functions in the cpuintrf rows, and
    // cpuintrf_install_row can replace a row, so the test resets the table before it asks.
    cpuintrf_reset_table();
    EXPECT_EQ(memory_address_bits_of_cpu(CPU_Z80), 16);
    // A flag such as CPU_AUDIO_CPU may be or-ed into the type; the lookup must still find the
    // plain 68000 row and its 24 bits.
    EXPECT_EQ(memory_address_bits_of_cpu(CPU_M68000 | CPU_AUDIO_CPU), 24);
    EXPECT_EQ(memory_address_bits_of_cpu(CPU_M68020), 32);
    EXPECT_EQ(port_address_bits_of_cpu(CPU_M68000), 16);

    MemoryMachine m;
    MapBuilder<MemReadRow> r(mem_read_flags(16));
    MapBuilder<MemWriteRow> w(mem_write_flags(16));
    m.add_cpu(CPU_M68000, 0x1000, r.done(), w.done());
    ASSERT_EQ(m.build(), 1);
    // Memory and ports of one CPU have separate spaces with their own width and mask. The 68000
    // here gets 24 bits for memory, mask 0xffffff, and 16 for ports, mask 0xffff.
    const MemSpaceInfo mem = memory_space_info(0, false), port = memory_space_info(0, true);
    EXPECT_EQ(mem.abits, 24);
    EXPECT_EQ(mem.mask, 0xffffffu);
    EXPECT_EQ(mem.geo.l1shift, 11);
    EXPECT_EQ(port.abits, 16);
    EXPECT_EQ(port.mask, 0xffffu);
}

// ---- lookup tables and subtables --------------------------------------------------------

data8_t handler_a(offs_t) { return 0xaa; }
// Returns a different constant from handler_a, so that a read shows which of two overlapping rows
// answered.
data8_t handler_b(offs_t) { return 0xbb; }
offs_t last_offset;
// Echoes the low byte of the offset it is given, which lets a test see whether the core passed an
// address relative to the row's start or an absolute one.
data8_t offset_reader(offs_t offset)
{
    last_offset = offset;
    return data8_t(offset);
}

class Z80Map : public testing::Test {
protected:
    MemoryMachine m;
    MapBuilder<MemReadRow> r{mem_read_flags(8)};
    MapBuilder<MemWriteRow> w{mem_write_flags(8)};

    // Completes the two row lists and builds a machine with one CPU, so rows must be added to r
    // and w before the call. A test that adds none gets maps holding just the flags of the
    // builders. The result is that of the build: 1 on success, 0 on failure.
    int build(uint32_t region = 0x10000, uint32_t type = CPU_Z80)
    {
        m.add_cpu(type, region, r.done(), w.done());
        return m.build();
    }
    // Gives the handler number behind a read address of CPU 0's memory space. The first flag
    // selects ports, the second the write direction. It needs a build that succeeded, but no
    // active context.
    static int entry(offs_t a) { return memory_lookup_entry(0, false, false, a); }
};

TEST_F(Z80Map, OneAddressRangeMakesOneSubtableThatASecondRangeReuses)
{
    // With 16-byte blocks, 0x1005 and 0x1008-0x1009 both lie in block 0x1000-0x100f and share its
    // subtable. The ROM row covers whole blocks and takes none.
    r.add({0x0000, 0x0fff, MAP_ROM}).add({0x1005, 0x1005, handler_a}).add({0x1008, 0x1009, handler_b});
    ASSERT_EQ(build(), 1);
    const MemSpaceInfo info = memory_space_info(0, false);
    EXPECT_EQ(info.read_subtables, 1);
    // Room for subtables is reserved eight at a time, so a single one in use already shows an
    // allocation of 8.
    EXPECT_EQ(info.read_subtable_alloc, 8);
    EXPECT_EQ(entry(0x1004), MAP_UNMAP);  // the rest of the block keeps its number
    EXPECT_EQ(entry(0x1005), MAP_COUNT + 1);
    EXPECT_EQ(entry(0x1006), MAP_UNMAP);
    EXPECT_EQ(entry(0x1008), MAP_COUNT);  // installed first (last row)
    EXPECT_EQ(entry(0x1009), MAP_COUNT);
    EXPECT_EQ(entry(0x0fff), MAP_RAM);    // ROM reads are served as RAM
}

TEST_F(Z80Map, RangeOverWholeAndPartBlocksUsesTwoSubtables)
{
    // The row splits into a tail of block 0x1000 (0x1008-0x100f), the whole blocks 0x1010-0x1fff
    // and a head of block 0x2000 (0x2000-0x2007). The two partial blocks need a subtable each,
    // while the whole ones are entered directly in the first level.
    r.add({0x1008, 0x2007, handler_a});
    ASSERT_EQ(build(), 1);
    EXPECT_EQ(memory_space_info(0, false).read_subtables, 2);
    EXPECT_EQ(entry(0x1007), MAP_UNMAP);
    EXPECT_EQ(entry(0x1008), MAP_COUNT);
    EXPECT_EQ(entry(0x1800), MAP_COUNT);
    EXPECT_EQ(entry(0x2007), MAP_COUNT);
    EXPECT_EQ(entry(0x2008), MAP_UNMAP);
}

TEST_F(Z80Map, RangeWithStartAboveEndChangesNothing)
{
    r.add({0x2000, 0x1000, handler_a});
    ASSERT_EQ(build(), 1);
    // The probes are the address just below the reversed range, both of its ends and one between
    // them, so treating the ends as swapped would show up here.
    for (offs_t a : {0x0fffu, 0x1000u, 0x1800u, 0x2000u})
        EXPECT_EQ(entry(a), MAP_UNMAP);
    EXPECT_EQ(memory_space_info(0, false).read_subtables, 0);
}

TEST_F(Z80Map, SubtablesGrowInStepsOfEightUpToSixtyFour)
{
    // One single-byte row in each of 64 consecutive 16-byte blocks: no block is covered whole, so
    // each needs a subtable of its own.
    for (offs_t b = 0; b < 64; b++)
        r.add({b * 16 + 3, b * 16 + 3, handler_a});
    CaptureStdout();
    ASSERT_EQ(build(), 1);
    EXPECT_EQ(GetCapturedStdout(), "");  // the 64th subtable is no error
    const MemSpaceInfo info = memory_space_info(0, false);
    EXPECT_EQ(info.read_subtables, 64);
    EXPECT_EQ(info.read_subtable_alloc, 64);
    for (offs_t b = 0; b < 64; b++) {
        // Rows are installed from the last to the first, so block 63 gets MAP_COUNT and block 0
        // gets MAP_COUNT + 63. The same function at a different start counts as a different
        // handler.
        EXPECT_EQ(entry(b * 16 + 3), int(MAP_COUNT + 63 - b));  // one number per start, last row first
        EXPECT_EQ(entry(b * 16 + 4), MAP_UNMAP);
    }
}

TEST_F(Z80Map, SixtyFifthSubtableFailsTheBuild)
{
    // Same pattern as above with one block more, which asks for a 65th subtable. 65 handler
    // numbers still fit, so the subtables are what runs out.
    for (offs_t b = 0; b < 65; b++)
        r.add({b * 16 + 3, b * 16 + 3, handler_a});
    CaptureStdout();
    EXPECT_EQ(build(), 0);
    EXPECT_EQ(GetCapturedStdout(), "error: ran out of memory subtables\n");
    EXPECT_FALSE(memory_space_info(0, false).built);  // nothing left behind
}

TEST_F(Z80Map, EarlierRowWinsWhereRangesOverlap)
{
    // As in the CPS1 68000 map: the two small rows stand before the wide one.
    r.add({0x0176, 0x0177, handler_a}).add({0x01fc, 0x01fd, handler_a}).add({0x0100, 0x01ff, handler_b});
    // Installing the last row first is what gives the earlier rows priority: handler_b fills
    // 0x0100-0x01ff, then the two small rows overwrite their own bytes in it.
    ASSERT_EQ(build(), 1);
    // The cpu_readmem and cpu_writemem functions take no CPU number and work on the current
    // context, so a CPU has to be activated before they are used.
    m.activate(0);
    EXPECT_EQ(cpu_readmem16(0x0100), 0xbb);
    EXPECT_EQ(cpu_readmem16(0x0176), 0xaa);
    EXPECT_EQ(cpu_readmem16(0x0177), 0xaa);
    EXPECT_EQ(cpu_readmem16(0x0178), 0xbb);
    EXPECT_EQ(cpu_readmem16(0x01fd), 0xaa);
    EXPECT_EQ(cpu_readmem16(0x01ff), 0xbb);
}

TEST_F(Z80Map, OneFunctionAtTwoStartsTakesTwoNumbersAndSeesRelativeOffsets)
{
    r.add({0x4000, 0x40ff, offset_reader}).add({0x5000, 0x50ff, offset_reader});
    ASSERT_EQ(build(), 1);
    EXPECT_NE(entry(0x4000), entry(0x5000));
    // The start of the row is kept per handler number and subtracted from the address before the
    // call. That is why one number cannot serve two starts: 0x4012 arrives as 0x12 and 0x50fe as
    // 0xfe.
    EXPECT_EQ(memory_handler_offset(0, false, false, entry(0x4000)), 0x4000u);
    EXPECT_EQ(memory_handler_offset(0, false, false, entry(0x5000)), 0x5000u);
    m.activate(0);
    EXPECT_EQ(cpu_readmem16(0x4012), 0x12);
    EXPECT_EQ(cpu_readmem16(0x50fe), 0xfe);
}

TEST_F(Z80Map, ExhaustedHandlerNumbersFailTheBuild)
{
    // 160 distinct (function, start) pairs fit; the 161st does not.
    for (offs_t i = 0; i < 161; i++)
        r.add({0x8000 + i * 16, 0x8000 + i * 16 + 15, offset_reader});
    CaptureStdout();
    EXPECT_EQ(build(), 0);
    EXPECT_EQ(GetCapturedStdout(), "error: ran out of memory handler entries\n");
}

TEST_F(Z80Map, WriteRowsReportBaseAndSize)
{
    static uint8_t *videoram;
    static uint16_t *paletteram;
    static int32_t videoram_size;
    // A write row can carry the address of a pointer, and of a size, that the build fills in. The
    // size is in bytes with both ends counted, 0xc7ff - 0xc000 + 1 = 0x800, and the second row
    // shows that it may be left out.
    w.add({0xc000, 0xc7ff, MAP_RAM, &videoram, &videoram_size}).add({0xd000, 0xd0ff, MAP_RAM, &paletteram});
    ASSERT_EQ(build(), 1);
    EXPECT_EQ(videoram, m.region(0) + 0xc000);
    EXPECT_EQ(videoram_size, 0x800);
    EXPECT_EQ(reinterpret_cast<uint8_t *>(paletteram), m.region(0) + 0xd000);
}

// ---- memory at the edge of a small region ------------------------------------------------

TEST_F(Z80Map, UnmappedAccessActsAsRegionRamOnlyWithinTheRegion)
{
    // A 16 KB region on a 64 KB space: unmapped addresses inside it behave as
    // RAM, those beyond it read 0 and drop writes.
    ASSERT_EQ(build(0x4000), 1);
    m.activate(0);
    cpu_writemem16(0x1000, 0x5a);
    EXPECT_EQ(m.region(0)[0x1000], 0x5a);
    EXPECT_EQ(cpu_readmem16(0x1000), 0x5a);
    cpu_writemem16(0xf000, 0x77);   // past the region: must not touch the heap
    // 0x4000 is the first address past the region and 0x3fff, read below, the last one inside it,
    // so the pair pins the limit to the exact byte.
    cpu_writemem16(0x4000, 0x77);
    EXPECT_EQ(cpu_readmem16(0xf000), 0);
    // This one is inside the region and reads 0 because region memory starts out zeroed, not
    // because the access was refused.
    EXPECT_EQ(cpu_readmem16(0x3fff), 0);
}

TEST_F(Z80Map, RamRowRunningPastTheRegionGetsMemoryOfItsOwn)
{
    // The RAM row starts inside the 0x4000-byte region and ends outside it. It is not split: the
    // block made for it starts at 0x2000, so 0x2000-0x3fff is also served from the new block and
    // not from the region.
    r.add({0x0000, 0x3fff, MAP_ROM}).add({0x2000, 0xffff, MAP_RAM});
    w.add({0x2000, 0xffff, MAP_RAM});
    ASSERT_EQ(build(0x4000), 1);
    MemExtInfo ext[4];
    ASSERT_EQ(memory_ext_blocks(ext, 4), 1);
    EXPECT_EQ(ext[0].start, 0x2000u);
    EXPECT_EQ(ext[0].end, 0xffffu);
    m.activate(0);
    cpu_writemem16(0xfff0, 0x42);
    EXPECT_EQ(cpu_readmem16(0xfff0), 0x42);
    // The block is indexed from the start of the row, not from address 0: 0xfff0 is byte 0xdff0 of
    // it.
    EXPECT_EQ(ext[0].data[0xfff0 - 0x2000], 0x42);
    m.region(0)[0x1000] = 0x99;     // the ROM row keeps the region
    EXPECT_EQ(cpu_readmem16(0x1000), 0x99);
}

TEST_F(Z80Map, RamRowEndingAtTheRegionEndStaysInsideIt)
{
    // The region is exactly as long as the RAM row reaches: its last byte is
    // the region's last byte, not one past it.
    r.add({0x0000, 0xbfff, MAP_ROM}).add({0xc000, 0xdfff, MAP_RAM});
    w.add({0x0000, 0xbfff, MAP_ROM}).add({0xc000, 0xdfff, MAP_RAM});
    // Size 0xe000 makes 0xdfff the last valid index. A bounds check that is off by one would
    // either drop the write or move the row out to a block of its own.
    ASSERT_EQ(build(0xe000), 1);
    m.activate(0);
    cpu_writemem16(0xdfff, 0xa5);
    EXPECT_EQ(m.region(0)[0xdfff], 0xa5);
    EXPECT_EQ(cpu_readmem16(0xdfff), 0xa5);
    uint8_t *base = memory_find_base(0, 0xdfff);
    ASSERT_EQ(base, m.region(0) + 0xdfff);
    EXPECT_EQ(*base, 0xa5);
}

TEST_F(Z80Map, ResetBankEntriesKeepTheirOwnDirectionsOffset)
{
    // Bank 1 is read at 0x8000 and written at 0x4000: re-setting either entry
    // must keep the offset of its own direction.
    r.add({0x0000, 0x3fff, MAP_ROM}).add({0x8000, 0xbfff, MAP_BANK1});
    w.add({0x4000, 0x7fff, MAP_BANK1});
    ASSERT_EQ(build(), 1);
    m.activate(0);
    std::vector<uint8_t> bank(0x4000);
    // The multiplier gives neighbouring bytes different values (1, 4, 7 and so on), so a read that
    // is off by a byte fails.
    for (size_t i = 0; i < bank.size(); i++)
        bank[i] = uint8_t(i * 3 + 1);
    cpu_bankbase[1] = bank.data();

    // The offset passed here is 0, yet the entry must go on subtracting 0x8000 for reads and
    // 0x4000 for writes. With the write offset, a read of 0x8001 would index 0x4001, past the end
    // of the 0x4000-byte buffer.
    set_mem_read8_handler_entry(MAP_BANK1, 0, MAP_BANK1);
    set_mem_write8_handler_entry(MAP_BANK1, 0, MAP_BANK1);
    EXPECT_EQ(cpu_readmem16(0x8001), bank[1]);
    EXPECT_EQ(cpu_readmem16(0xbfff), bank[0x3fff]);
    cpu_writemem16(0x4002, 0xee);
    EXPECT_EQ(bank[2], 0xee);
    // Written through 0x4002 and read back through 0x8002: both are byte 2 of the same bank.
    EXPECT_EQ(cpu_readmem16(0x8002), 0xee);
}

// Ranges whose whole part is exactly one 16-byte first-level block, with and
// without partial blocks around it: every address inside gets the handler,
// every address around keeps the unmapped entry.
struct BlockRange {
    offs_t start, end;
};

class Z80OneBlockRanges : public testing::TestWithParam<BlockRange> {};

// Scans from 0x20 below the range to 0x20 above it, two blocks on each side, so a handler that
// spills into a neighbouring block is caught. With one row in the map, its handler number is
// MAP_COUNT.
TEST_P(Z80OneBlockRanges, EveryAddressHasTheRightEntry)
{
    const BlockRange range = GetParam();
    MemoryMachine m;
    MapBuilder<MemReadRow> r{mem_read_flags(8)};
    MapBuilder<MemWriteRow> w{mem_write_flags(8)};
    r.add({range.start, range.end, handler_a});
    m.add_cpu(CPU_Z80, 0x10000, r.done(), w.done());
    ASSERT_EQ(m.build(), 1);
    for (offs_t a = range.start - 0x20; a <= range.end + 0x20; a++) {
        const bool inside = a >= range.start && a <= range.end;
        EXPECT_EQ(memory_lookup_entry(0, false, false, a), inside ? MAP_COUNT : MAP_UNMAP) << std::hex << a;
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, Z80OneBlockRanges,
                         testing::Values(BlockRange{0x1000, 0x100f},   // the block alone
                                         BlockRange{0x0ff8, 0x100f},   // part, then the block
                                         BlockRange{0x1000, 0x1017},   // the block, then part
                                         BlockRange{0x0ff8, 0x1017},   // part, block, part
                                         BlockRange{0x0ff1, 0x101e}),  // one byte short each side
                         [](const testing::TestParamInfo<BlockRange> &info) {
                             char name[32];
                             std::snprintf(name, sizeof name, "r%04x_%04x", unsigned(info.param.start),
                                           unsigned(info.param.end));
                             return std::string(name);
                         });

TEST_F(Z80Map, PortRamIsBoundedByTheRegion)
{
    MapBuilder<PortReadRow> pr(port_read_flags(8));
    MapBuilder<PortWriteRow> pw(port_write_flags(8));
    // Port rows marked MAP_RAM use the CPU's own region as storage, with the port number as index,
    // so port 0x10 appears at byte 0x10 of the region. The region is cut to 0x40 bytes to put part
    // of the port range outside it.
    pr.add({0x00, 0xff, MAP_RAM});
    pw.add({0x00, 0xff, MAP_RAM});
    m.add_cpu(CPU_Z80, 0x40, r.done(), w.done(), pr.done(), pw.done());
    ASSERT_EQ(m.build(), 1);
    m.activate(0);
    cpu_writeport16(0x10, 0x11);
    cpu_writeport16(0x80, 0x22);    // beyond the 64-byte region
    EXPECT_EQ(m.region(0)[0x10], 0x11);
    EXPECT_EQ(cpu_readport16(0x10), 0x11);
    EXPECT_EQ(cpu_readport16(0x80), 0);
}

// ---- ports ------------------------------------------------------------------------------

offs_t last_port_offset;
// The constant answer is enough to tell a port that reached the handler (0x5a) from an unmapped
// one, which the table below expects to read 0.
data8_t port_reader(offs_t offset)
{
    last_port_offset = offset;
    return 0x5a;
}

// One read of a port on a map with a single one-port row. The row and the port are separate fields
// because masking can make them meet: 0x1234 & 0xff = 0x34.
struct PortMaskCase {
    uint32_t cpu_type;
    offs_t row;
    offs_t port;
    int expected;
};

void PrintTo(const PortMaskCase &c, std::ostream *os) { *os << std::hex << "type " << c.cpu_type << " port " << c.port; }

class Z80Ports : public testing::TestWithParam<PortMaskCase> {};

TEST_P(Z80Ports, EightBitPortsUnlessTheCpuAsksForSixteen)
{
    const PortMaskCase &c = GetParam();
    MemoryMachine m;
    MapBuilder<MemReadRow> r(mem_read_flags(8));
    MapBuilder<MemWriteRow> w(mem_write_flags(8));
    MapBuilder<PortReadRow> pr(port_read_flags(8));
    pr.add({c.row, c.row, port_reader});
    // The write map is a null pointer here, which the build accepts: a CPU may have a read map for
    // its ports and no write map.
    m.add_cpu(c.cpu_type, 0x10000, r.done(), w.done(), pr.done(), nullptr);
    ASSERT_EQ(m.build(), 1);
    m.activate(0);
    EXPECT_EQ(cpu_readport16(c.port), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Masks, Z80Ports,
                         testing::Values(PortMaskCase{CPU_Z80, 0x34, 0x1234, 0x5a},                   // masked to 0x34
                                         PortMaskCase{CPU_Z80 | CPU_16BIT_PORT, 0x34, 0x1234, 0},     // kept: unmapped
                                         PortMaskCase{CPU_Z80 | CPU_16BIT_PORT, 0x1234, 0x1234, 0x5a}));

// ---- memory outside the regions and sparse banks ------------------------------------------

TEST(MemoryBuild, TwoMegabyteProgramGetsExtMemoryAndSparseBanks)
{
    MemoryMachine m;
    MapBuilder<MemReadRow> r(mem_read_flags(16));
    MapBuilder<MemWriteRow> w(mem_write_flags(16));
    r.add({0x000000, 0x1fffff, MAP_ROM}).add({0x900000, 0x92ffff, MAP_RAM}).add({0xff0000, 0xffffff, MAP_RAM});
    w.add({0x000000, 0x1fffff, MAP_ROM}).add({0x900000, 0x92ffff, MAP_RAM}).add({0xff0000, 0xffffff, MAP_RAM});
    // The region is exactly as long as the ROM row, so the two RAM rows have nothing behind them
    // and need blocks of their own.
    m.add_cpu(CPU_M68000, 0x200000, r.done(), w.done());
    ASSERT_EQ(m.build(), 1);

    MemExtInfo ext[4];
    // The blocks are listed by ascending address, while banks are numbered in order of
    // installation. Block 0 therefore belongs to bank 2 and block 1 to bank 1, as the checks below
    // show.
    ASSERT_EQ(memory_ext_blocks(ext, 4), 2);
    EXPECT_EQ(ext[0].start, 0x900000u);
    EXPECT_EQ(ext[0].end, 0x92ffffu);
    EXPECT_EQ(ext[1].start, 0xff0000u);
    EXPECT_EQ(ext[1].end, 0xffffffu);
    EXPECT_EQ(ext[0].region, REGION_CPU1);

    // The later row is installed first, so 0xff0000 takes bank 1.
    EXPECT_EQ(memory_bank_info(1).base, 0xff0000u);
    EXPECT_EQ(memory_bank_info(2).base, 0x900000u);
    EXPECT_FALSE(memory_bank_info(3).used);
    EXPECT_EQ(cpu_bankbase[1], ext[1].data);
    EXPECT_EQ(cpu_bankbase[2], ext[0].data);
    EXPECT_EQ(memory_lookup_entry(0, false, false, 0xff1234), 1);
    EXPECT_EQ(memory_lookup_entry(0, false, true, 0xff1234), 1);  // shared by read and write rows
    EXPECT_EQ(memory_lookup_entry(0, false, true, 0x900000), 2);
    // memory_find_base looks in the region as well as in the extra blocks, and gives null for an
    // address that has neither.
    EXPECT_EQ(memory_find_base(0, 0x900010), ext[0].data + 0x10);
    EXPECT_EQ(memory_find_base(0, 0x000010), m.region(0) + 0x10);
    EXPECT_EQ(memory_find_base(0, 0x500000), nullptr);

    m.activate(0);
    cpu_writemem24bew_word(0xff0010, 0xbeef);
    EXPECT_EQ(cpu_readmem24bew_word(0xff0010), 0xbeef);
    // Words are kept in the byte order of the host, not of the 68000, so on a little-endian host
    // the low byte of 0xbeef comes first. Code that reads these blocks byte by byte has to allow
    // for that.
    EXPECT_EQ(ext[1].data[0x10], 0xef);  // host order
    EXPECT_EQ(ext[1].data[0x11], 0xbe);
}

TEST(MemoryBuild, BlockEndingAtTheTopOfAThirtyTwoBitSpaceIsMadeOnce)
{
    MemoryMachine m;
    MapBuilder<MemReadRow> r(mem_read_flags(32));
    MapBuilder<MemWriteRow> w(mem_write_flags(32));
    // The end of this row is the highest 32-bit value, so end + 1 wraps to 0. Code that steps to
    // the address after a block must cope with that, or it could make the block twice or not at
    // all.
    r.add({0xffff0000, 0xffffffff, MAP_RAM});
    w.add({0xffff0000, 0xffffffff, MAP_RAM});
    m.add_cpu(CPU_M68020, 0x1000, r.done(), w.done());
    ASSERT_EQ(m.build(), 1);
    MemExtInfo ext[2];
    ASSERT_EQ(memory_ext_blocks(ext, 2), 1);
    EXPECT_EQ(ext[0].start, 0xffff0000u);
    EXPECT_EQ(ext[0].end, 0xffffffffu);
    m.activate(0);
    // The last aligned dword of the space, which ends on its very last byte.
    cpu_writemem32bedw_dword(0xfffffffc, 0x01020304);
    EXPECT_EQ(cpu_readmem32bedw_dword(0xfffffffc), 0x01020304u);
}

TEST(MemoryBuild, TouchingRowsShareOneBlock)
{
    MemoryMachine m;
    MapBuilder<MemReadRow> r(mem_read_flags(16));
    MapBuilder<MemWriteRow> w(mem_write_flags(16));
    // The second row starts at 0x664000, right after 0x663fff, and is two bytes long. Adjacent
    // rows are merged into a single block, so memory that a board treats as continuous stays
    // continuous on the host.
    r.add({0x660000, 0x663fff, MAP_RAM}).add({0x664000, 0x664001, MAP_RAM});
    w.add({0x660000, 0x663fff, MAP_RAM}).add({0x664000, 0x664001, MAP_RAM});
    m.add_cpu(CPU_M68000, 0x1000, r.done(), w.done());
    ASSERT_EQ(m.build(), 1);
    MemExtInfo ext[2];
    ASSERT_EQ(memory_ext_blocks(ext, 2), 1);
    EXPECT_EQ(ext[0].start, 0x660000u);
    EXPECT_EQ(ext[0].end, 0x664001u);
}

TEST(MemoryBuild, ExhaustedSparseBanksFailTheBuild)
{
    MemoryMachine m;
    MapBuilder<MemReadRow> r(mem_read_flags(16));
    MapBuilder<MemWriteRow> w(mem_write_flags(16));
    // The rows are 256 bytes long and 0x10000 apart, so they do not merge, and each one asks for a
    // bank.
    for (offs_t i = 0; i < 25; i++)
        r.add({0x800000 + i * 0x10000, 0x800000 + i * 0x10000 + 0xff, MAP_RAM});
    m.add_cpu(CPU_M68000, 0x1000, r.done(), w.done());
    CaptureStdout();
    EXPECT_EQ(m.build(), 0);
    EXPECT_EQ(GetCapturedStdout(), "cpu #0: ran out of banks for sparse memory regions!\n");
}

TEST(MemoryBuild, BanksNamedByAMapAreNotHandedOut)
{
    MemoryMachine m;
    MapBuilder<MemReadRow> r(mem_read_flags(16));
    MapBuilder<MemWriteRow> w(mem_write_flags(16));
    // The RAM row is last and so is installed first, yet it gets bank 2. Banks named in a map must
    // therefore be set aside before any sparse bank is handed out.
    r.add({0x100000, 0x10ffff, MAP_BANK1}).add({0xff0000, 0xffffff, MAP_RAM});
    m.add_cpu(CPU_M68000, 0x1000, r.done(), w.done());
    ASSERT_EQ(m.build(), 1);
    EXPECT_EQ(memory_bank_info(1).cpunum, 0xff);
    EXPECT_EQ(memory_lookup_entry(0, false, false, 0xff0000), 2);
    EXPECT_EQ(memory_bank_info(1).readoffset, 0x100000u);
}

// ---- the checks of memory_init ------------------------------------------------------------

struct MarkerCase {
    const char *what;
    uint32_t read_flags, write_flags, port_read_flags, port_write_flags;
    const char *message;
};

void PrintTo(const MarkerCase &c, std::ostream *os) { *os << c.what; }

class MapChecks : public testing::TestWithParam<MarkerCase> {};

TEST_P(MapChecks, RefuseMapsThatContradictTheCpu)
{
    const MarkerCase &c = GetParam();
    MemoryMachine m;
    // The maps hold no rows besides what the builder makes from its flags; that is enough, since
    // the checks look at the flags and not at the ranges.
    MapBuilder<MemReadRow> r(c.read_flags);
    MapBuilder<MemWriteRow> w(c.write_flags);
    MapBuilder<PortReadRow> pr(c.port_read_flags);
    MapBuilder<PortWriteRow> pw(c.port_write_flags);
    m.add_cpu(CPU_Z80, 0x10000, r.done(), w.done(), pr.done(), pw.done());
    CaptureStdout();
    EXPECT_EQ(m.build(), 0) << c.what;
    EXPECT_EQ(GetCapturedStdout(), c.message) << c.what;
}

constexpr uint32_t R = MEMPORT_DIRECTION_READ, W = MEMPORT_DIRECTION_WRITE;
constexpr uint32_t MEM = MEMPORT_TYPE_MEM, IO = MEMPORT_TYPE_IO;
constexpr uint32_t W8 = MEMPORT_WIDTH_8, W16 = MEMPORT_WIDTH_16;

INSTANTIATE_TEST_SUITE_P(
    Markers, MapChecks,
    testing::Values(
        MarkerCase{"read type", R | IO | W8, W | MEM | W8, R | IO | W8, W | IO | W8,
                   "cpu #0 has port handlers in place of memory read handlers!\n"},
        MarkerCase{"read direction", W | MEM | W8, W | MEM | W8, R | IO | W8, W | IO | W8,
                   "cpu #0 has memory write handlers in place of memory read handlers!\n"},
        MarkerCase{"write type", R | MEM | W8, W | IO | W8, R | IO | W8, W | IO | W8,
                   "cpu #0 has port handlers in place of memory write handlers!\n"},
        MarkerCase{"write direction", R | MEM | W8, R | MEM | W8, R | IO | W8, W | IO | W8,
                   "cpu #0 has memory read handlers in place of memory write handlers!\n"},
        MarkerCase{"memory width", R | MEM | W16, W | MEM | W8, R | IO | W8, W | IO | W8,
                   "cpu #0 uses wrong data width memory handlers! (width = 8, memory = 50000002)\n"},
        MarkerCase{"port read type", R | MEM | W8, W | MEM | W8, R | MEM | W8, W | IO | W8,
                   "cpu #0 has memory handlers in place of I/O read handlers!\n"},
        MarkerCase{"port read direction", R | MEM | W8, W | MEM | W8, W | IO | W8, W | IO | W8,
                   "cpu #0 has port write handlers in place of port read handlers!\n"},
        MarkerCase{"port write type", R | MEM | W8, W | MEM | W8, R | IO | W8, W | MEM | W8,
                   "cpu #0 has memory handlers in place of I/O write handlers!\n"},
        MarkerCase{"port write direction", R | MEM | W8, W | MEM | W8, R | IO | W8, R | IO | W8,
                   "cpu #0 has port read handlers in place of port write handlers!\n"},
        MarkerCase{"port width", R | MEM | W8, W | MEM | W8, R | IO | W8, W | IO | W16,
                   "cpu #0 uses wrong data width port handlers! (width = 8, memory = a0000002)\n"}));

TEST(MemoryBuild, AddressBitsMarkerNarrowsTheMask)
{
    MemoryMachine m;
    MapBuilder<MemReadRow> r(mem_read_flags(8));
    MapBuilder<MemWriteRow> w(mem_write_flags(8));
    // The width marker is given as a row, ahead of the ordinary ones. Twelve bits make the mask
    // 0xfff, so 0x7180 becomes 0x180 and lands in the row at 0x0100-0x01ff.
    r.add({MEMPORT_MARKER, MEMPORT_ABITS | 12, MAP_NOP}).add({0x0100, 0x01ff, handler_a});
    m.add_cpu(CPU_Z80, 0x10000, r.done(), w.done());
    ASSERT_EQ(m.build(), 1);
    EXPECT_EQ(memory_space_info(0, false).mask, 0xfffu);
    m.activate(0);
    EXPECT_EQ(cpu_readmem16(0x7180), 0xaa);  // mirrors every 4 KB
}

// ---- run-time installation ------------------------------------------------------------------

data16_t word_handler(offs_t offset, data16_t) { return data16_t(0x1000 + offset); }

TEST(MemoryInstall, LaterInstallationOverridesTheMapAndReturnsTheBase)
{
    MemoryMachine m;
    MapBuilder<MemReadRow> r(mem_read_flags(16));
    MapBuilder<MemWriteRow> w(mem_write_flags(16));
    r.add({0x000000, 0x0fffff, MAP_ROM});
    w.add({0x000000, 0x0fffff, MAP_RAM});
    m.add_cpu(CPU_M68000, 0x100000, r.done(), w.done());
    ASSERT_EQ(m.build(), 1);
    m.activate(0);
    cpu_writemem24bew_word(0x000400, 0x1234);
    EXPECT_EQ(m.region(0)[0x400], 0x34);
    // The return value points at the host memory behind the start of the range, even though a
    // function now answers reads there.
    EXPECT_EQ(install_mem_read16_handler(0, 0x000200, 0x0002ff, word_handler), m.region(0) + 0x200);
    EXPECT_EQ(cpu_readmem24bew_word(0x000204), 0x1002);
    // 0x300 is the first word after the installed range 0x200-0x2ff, so it also checks the upper
    // end.
    EXPECT_EQ(cpu_readmem24bew_word(0x000300), 0);  // the region (zeroed) still answers here
    // Installing over the whole write range leaves reads alone. The next write is dropped, and the
    // byte stored earlier, the low half of 0x1234, is still there.
    install_mem_write16_handler(0, 0x000000, 0x0fffff, MAP_NOP);
    cpu_writemem24bew_word(0x000400, 0xffff);
    EXPECT_EQ(m.region(0)[0x400], 0x34);
}

TEST(MemoryInstall, RamWithNoMemoryBehindItIsRefused)
{
    MemoryMachine m;
    MapBuilder<MemReadRow> r(mem_read_flags(16));
    MapBuilder<MemWriteRow> w(mem_write_flags(16));
    m.add_cpu(CPU_M68000, 0x1000, r.done(), w.done());
    ASSERT_EQ(m.build(), 1);
    CaptureStdout();
    // Blocks for RAM outside the region are made by the build, not by a later installation. The
    // call reports the range, returns null and leaves the entry as it was; a caller that needs the
    // pointer has to check it.
    EXPECT_EQ(install_mem_read16_handler(0, 0x400000, 0x40ffff, MAP_RAM), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "cpu #0: no memory behind RAM at 00400000-0040ffff\n");
    EXPECT_EQ(memory_lookup_entry(0, false, false, 0x400000), MAP_UNMAP);
}

TEST(MemoryBuild, AddressBitsMarkerCannotWidenTheSpace)
{
    MemoryMachine m;
    MapBuilder<MemReadRow> r(mem_read_flags(8));
    MapBuilder<MemWriteRow> w(mem_write_flags(8));
    r.add({MEMPORT_MARKER, MEMPORT_ABITS | 32, MAP_NOP});
    m.add_cpu(CPU_Z80, 0x10000, r.done(), w.done());
    ASSERT_EQ(m.build(), 1);
    // The marker can lower the width but not raise it: a request for 32 bits leaves the Z80 at 16
    // and its mask at 0xffff.
    EXPECT_EQ(memory_space_info(0, false).mask, 0xffffu);
}

// Pairs an installation of the wrong width with the message it must die with. The message is a
// regular expression, anchored at both ends so that no other output may surround it.
struct WidthCase {
    const char *message;
    void (*install)();
};

void PrintTo(const WidthCase &c, std::ostream *os) { *os << c.message; }

class InstallWidth : public testing::TestWithParam<WidthCase> {};

void z80_mem_read16() { install_mem_read16_handler(0, 0, 1, MAP_NOP); }
void z80_mem_write32() { install_mem_write32_handler(0, 0, 3, MAP_NOP); }
void z80_port_read16() { install_port_read16_handler(0, 0, 1, MAP_NOP); }
// CPU 1 is the 68000 in the machine built below, so the 8-bit installers are aimed at it and the
// 16-bit and 32-bit ones at the Z80, CPU 0.
void m68k_mem_read8() { install_mem_read_handler(1, 0, 1, MAP_NOP); }
void m68k_port_write8() { install_port_write_handler(1, 0, 1, MAP_NOP); }

// A Z80 (cpu 0) and a 68000 (cpu 1), then one installation of the wrong width.
void install_on_wrong_width(void (*install)())
{
    MemoryMachine m;
    MapBuilder<MemReadRow> r8(mem_read_flags(8));
    MapBuilder<MemReadRow> r16(mem_read_flags(16));
    MapBuilder<MemWriteRow> w8(mem_write_flags(8));
    MapBuilder<MemWriteRow> w16(mem_write_flags(16));
    m.add_cpu(CPU_Z80, 0x10000, r8.done(), w8.done());
    m.add_cpu(CPU_M68000, 0x1000, r16.done(), w16.done());
    // Code 2 differs from the expected code 1, so a failed build cannot pass for the fatal exit
    // under test.
    if (m.build() != 1)
        std::exit(2);
    // Text still buffered for standard output would follow the redirection and end up in front of
    // the message, breaking the anchored match. It has to be flushed before dup2.
    std::fflush(stdout);
    dup2(2, 1);  // the message goes to the console: let the death test see it
    install();
}

TEST_P(InstallWidth, MismatchEndsTheProcessWithTheFunctionsOwnMessage)
{
    // In this style GoogleTest runs the test binary again for the child process instead of going
    // on from a plain fork, so the child starts clean and builds its own machine.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const WidthCase &c = GetParam();
    EXPECT_EXIT(install_on_wrong_width(c.install), testing::ExitedWithCode(1), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Names, InstallWidth,
    testing::Values(WidthCase{"^fatal: install_mem_read16_handler called on 8-bit cpu\n$", z80_mem_read16},
                    WidthCase{"^fatal: install_mem_write32_handler called on 8-bit cpu\n$", z80_mem_write32},
                    WidthCase{"^fatal: install_port_read16_handler called on 8-bit cpu\n$", z80_port_read16},
                    WidthCase{"^fatal: install_mem_read_handler called on 16-bit cpu\n$", m68k_mem_read8},
                    WidthCase{"^fatal: install_port_write_handler called on 16-bit cpu\n$", m68k_port_write8}));

TEST(MemoryBuild, MissingAccessorInTheBitsTableEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The altered row lives in the child process alone, so the CPU table of the remaining tests is
    // not touched. A port accessor stands in the read_byte slot because it has no entry in the
    // table that maps memory accessors to address bits.
    EXPECT_EXIT(
        {
            CpuInterface row = cpuintrf[CPU_M68020];
            row.read_byte = cpu_readport16;
            cpuintrf_install_row(row);
            std::fflush(stdout);
            dup2(2, 1);
            memory_address_bits_of_cpu(CPU_M68020);
        },
        testing::ExitedWithCode(1), "^CPU #3 memory handlers don't have a table entry in readmem_to_bits!\n$");
}

// ---- what backs the addresses ---------------------------------------------------------------

// A Z80 with a bank at 0x8000 and a 68000 beside it, the Z80's context active.
class FetchStamp : public testing::Test {
protected:
    MemoryMachine m;
    MapBuilder<MemReadRow> zr{mem_read_flags(8)}, mr{mem_read_flags(16)};
    MapBuilder<MemWriteRow> zw{mem_write_flags(8)}, mw{mem_write_flags(16)};
    void SetUp() override
    {
        zr.add({0x8000, 0xbfff, MAP_BANK1});
        m.add_cpu(CPU_Z80, 0x10000, zr.done(), zw.done());
        m.add_cpu(CPU_M68000, 0x1000, mr.done(), mw.done());
        ASSERT_EQ(m.build(), 1);
        m.activate(0);
    }
};

offs_t opbase_unchanged(offs_t pc) { return pc; }

// Every change of what backs an address moves the stamp a core keeps its
// fetch blocks under; a context switched away and back with nothing changed
// in between, or a bank given the base it has, leaves it as it was.
TEST_F(FetchStamp, MovesWithWhatBacksTheAddressesAndComesBackWithTheContext)
{
    static uint8_t image[0x10000];
    // The changes run in this order on one machine, and some depend on it: the region freed is the
    // one allocated in the row before. The lambdas capture nothing, as conversion to a plain
    // function pointer requires, which is also why image is static.
    const struct {
        const char *what;
        void (*change)();
    } changes[] = {
        {"a bank given a new base", [] { cpu_setbank(1, memory_region(REGION_CPU1) + 0x4000); }},
        {"a handler installed", [] { install_mem_read_handler(0, 0xd000, 0xd0ff, MAP_NOP); }},
        {"a port handler installed", [] { install_port_write_handler(0, 0x10, 0x10, MAP_NOP); }},
        {"a region allocated", [] { EXPECT_EQ(new_memory_region(REGION_USER1, 0x100, 0), 0); }},
        {"a region freed", [] { free_memory_region(REGION_USER1); }},
        {"a board's block allocated", [] { EXPECT_NE(memory_alloc_board_block(0x800), nullptr); }},
        {"an opcode image given", [] { memory_set_opcode_base(0, image); }},
        {"an opbase handler given", [] { memory_set_opbase_handler(0, opbase_unchanged); }},
        {"another processor's context", [] { memory_set_context(1); }},
        {"the maps built again", [] { EXPECT_EQ(memory_init(), 1); }},
    };
    memory_set_context(0);
    for (const auto &c : changes) {
        // The stamp is read afresh before each change, so each row is measured on its own. The
        // check asks for a different value, not a greater one, because the stamp can go back to an
        // earlier value.
        const uint64_t before = memory_fetch_stamp;
        c.change();
        EXPECT_NE(memory_fetch_stamp, before) << c.what;
        // Returns to the Z80 after rows that may have left another context active, so that the
        // next change is measured from the same starting point.
        memory_set_context(0);
    }
    // Switching to CPU 1 changes the stamp, as the table showed, but switching back must restore
    // this exact value. The stamp therefore belongs to the context and is not a plain counter of
    // switches; otherwise each switch would throw away a core's fetch blocks.
    const uint64_t stamp = memory_fetch_stamp;
    memory_set_context(1);
    memory_set_context(0);
    EXPECT_EQ(memory_fetch_stamp, stamp) << "the Z80 came back to what it left";
    cpu_setbank(1, cpu_bankbase[1]);
    EXPECT_EQ(memory_fetch_stamp, stamp) << "a bank given the base it has";
}

// A board's block is zeroed memory the fetch lookup and the host extent know,
// guard bytes not counted, until the maps are torn down; MAX_BOARD_BLOCKS of
// them fit.
TEST_F(FetchStamp, BoardBlocksAreKnownMemoryUntilTheMapsAreTornDown)
{
    uint8_t *ram = memory_alloc_board_block(0x800);
    ASSERT_NE(ram, nullptr);
    // The guard bytes lie behind the 0x800 bytes asked for and are zeroed as well, though the
    // lookups below do not count them as part of the block.
    EXPECT_EQ(std::count(ram, ram + 0x800 + MEMORY_GUARD_BYTES, 0), 0x800 + MEMORY_GUARD_BYTES);
    uintptr_t lo, hi;
    ASSERT_TRUE(memory_fetch_block(ram, 0x7ff, &lo, &hi)) << "its last byte";
    // lo is the first byte of the block and hi is one past its last, so the size is hi - lo =
    // 0x800.
    EXPECT_EQ(lo, uintptr_t(ram));
    EXPECT_EQ(hi, uintptr_t(ram + 0x800));
    EXPECT_FALSE(memory_fetch_block(ram, 0x800, &lo, &hi)) << "the first byte past it";
    // The extent is the number of bytes from the given pointer to the end of the block: 0x800 -
    // 0x10 = 0x7f0.
    EXPECT_EQ(memory_host_extent(ram + 0x10), 0x7f0u);
    // Starts at 1 because the 0x800-byte block above already holds one of the MAX_BOARD_BLOCKS
    // places.
    for (int i = 1; i < MAX_BOARD_BLOCKS; i++)
        EXPECT_NE(memory_alloc_board_block(16), nullptr) << i;
    EXPECT_EQ(memory_alloc_board_block(16), nullptr) << "all blocks taken";
    memory_shutdown();
    // After the shutdown ram is used as a bare address to look up and must not be read through. An
    // extent of 0 means that no known memory contains it.
    EXPECT_EQ(memory_host_extent(ram + 0x10), 0u);
    EXPECT_NE(memory_alloc_board_block(16), nullptr) << "a new run's first block";
}

TEST(MemoryBuild, ShutdownLeavesASafeContext)
{
    {
        MemoryMachine m;
        MapBuilder<MemReadRow> r(mem_read_flags(8));
        MapBuilder<MemWriteRow> w(mem_write_flags(8));
        m.add_cpu(CPU_Z80, 0x100, r.done(), w.done());
        ASSERT_EQ(m.build(), 1);
        // Makes the Z80's context current on purpose, so that it is the one in use when the
        // machine goes out of scope at the brace below.
        memory_set_context(0);
    }
    // No memory system: accesses read 0 and drop writes, and nothing is logged.
    EXPECT_EQ(cpu_readmem16(0x10), 0);
    cpu_writemem16(0x10, 1);
    EXPECT_EQ(cpu_readmem24bew_word(0x10), 0);
    // There is no value to compare here: the test passes if the call returns without touching
    // memory that has been given up.
    cpu_setopbase24bew(0x100);
}

}  // namespace
