// The map builder: turns the boards' constant maps into per-CPU two-level
// lookup tables, hands out dynamic handler numbers and sparse RAM banks,
// allocates the memory that lies outside the program regions, and switches
// the active context between CPUs.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <iterator>

#include "core/driver.h"
#include "core/memory/memaccess.h"
#include "core/memory/memmap.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuintrf.h"

// ---- the active context ----------------------------------------------------------

namespace {
// Stands behind the context while no memory system is built: every entry is
// MAP_NOP, so a stray access reads 0 and is dropped, and nothing is logged. It
// is as long as the largest first level of any geometry and has no subtables.
constexpr size_t NOP_TABLE_SIZE = size_t(1) << 17;
// The constexpr constructor fills the table at compile time, so the cur_ pointers below are valid
// before a static initialiser runs. 1 << 17 gives 131072 entries, none of them a subtable number,
// so a lookup ends at the first level.
struct NopTable {
    uint8_t bytes[NOP_TABLE_SIZE];
    constexpr NopTable() : bytes{}
    {
        for (uint8_t &b : bytes)
            b = MAP_NOP;
    }
};
constexpr NopTable nop_table;
}  // namespace

// Indexed by lookup entry number: the bank numbers hold the bank bases and MAP_RAM holds the
// program region of the active CPU. memory_set_context swaps the MAP_RAM slot alone, so the bank
// bases are common to all processors.
uint8_t *cpu_bankbase[32];
// Both opcode pointers are indexed with a CPU address, not with an offset into a bank, so they can
// point before the memory they serve. Their difference is the distance to a separate opcode image,
// which cpu_setbank keeps intact.
uint8_t *opcode_base;
uint8_t *opcode_arg_base;
offs_t mem_amask;
offs_t port_amask;
// The lookup entry of the range the active CPU executes from. cpu_setbank compares it with the
// bank being moved, and memory_opcode_window with the entries of the read table.
uint8_t opcode_entry;
const uint8_t *cur_mrhard = nop_table.bytes;
const uint8_t *cur_mwhard = nop_table.bytes;
const uint8_t *cur_prhard = nop_table.bytes;
const uint8_t *cur_pwhard = nop_table.bytes;
opbase_handler opbasefunc;
// May be null. It is called once both opcode bases hold their new values, so the function can read
// them.
void (*opcode_bases_moved)();
// A range runs from start up to but not including end, and equal bounds mean there is none. The
// setter tests its index against MAX_CPU, so MAX_CPU must not exceed the 8 entries here.
offs_t encrypted_opcode_start[8];
offs_t encrypted_opcode_end[8];
// The values are, in order, processor number, address bits, data bits, program region length and
// whether a memory system stands behind the context.
MemContextInfo mem_context = {-1, 0, 0, 0, false};
uint64_t memory_fetch_stamp;

namespace {

// The stamp is this count of changes and, in its low bits, the active
// processor (its number + 1, 0 for none).
uint64_t backing_changes;
// With 5 changes and processor 1 active the stamp is 5 << 4 | 2 = 0x52. Both a processor switch
// and a change of backing alter it, so one comparison finds either. The four low bits keep
// processors 0 to 14 apart.
void publish_fetch_stamp() { memory_fetch_stamp = backing_changes << 4 | (uint64_t(mem_context.cpu + 1) & 0xf); }

using AnyFn = void (*)();

// A map handler reduced to what installation needs: a built-in number, or a
// function of a given width kept as a generic function pointer (converted
// back to its own type when stored in a table of that width).
struct Handler {
    int width;      // 0: number
    int number;
    AnyFn fn;
};

template <class R8, class R16, class R32>
Handler to_handler(const TaggedHandler<R8, R16, R32> &t)
{
    switch (t.width) {
    case 8: return {8, 0, reinterpret_cast<AnyFn>(t.h8)};
    case 16: return {16, 0, reinterpret_cast<AnyFn>(t.h16)};
    case 32: return {32, 0, reinterpret_cast<AnyFn>(t.h32)};
    }
    // Any width other than 8, 16 or 32 is taken to mean a built-in number.
    return {0, t.number, nullptr};
}

template <class Fn>
Handler to_handler(const HandlerOrNumber<Fn> &h, int width)
{
    // A non-null function wins; the number counts only without one.
    if (h.fn)
        return {width, 0, reinterpret_cast<AnyFn>(h.fn)};
    return {0, h.number, nullptr};
}

// One allocation holds both levels: first 1 << l1bits entries, then the subtables of 1 << l2bits
// entries each. A first-level entry below SUBTABLE_BASE is a handler number for the whole block;
// from there up, entry - SUBTABLE_BASE is the index of a subtable. Growing the allocation can move
// it, so a copy of the pointer is stale after an installation.
struct LookupTable {
    uint8_t *table;
    uint8_t subtable_count;
    // How many subtables the allocation has room for; subtable_count reaches it before the block
    // grows again.
    uint8_t subtable_alloc;
    int handlers;            // handler table id (see with_handler_table)
};

struct AddressSpace {
    int cpunum;
    int abits;
    int dbits;
    int ebits;
    // Applied to an address before the lookup. It may be narrower than abits, through a marker row
    // or the port rule for the Z80, while the tables keep the size that abits gives.
    offs_t mask;
    bool port;
    MemGeometry geo;
    LookupTable read;
    LookupTable write;
};

struct CpuMemoryData {
    // Becomes opcode_base when the CPU is made active. It equals ram until memory_set_opcode_base
    // names another image. Neither pointer is owned here, so memory_shutdown does not free them.
    uint8_t *rom;
    uint8_t *ram;
    uint32_t ramlength;      // length of the program region behind ram
    opbase_handler opbase;
    AddressSpace mem;
    AddressSpace port;
};

struct BankRecord {
    uint8_t used;
    uint8_t cpunum;          // 0xff when a map names the bank
    // Start address of a sparse range. Together with cpunum it lets the read and the write row of
    // the same RAM find the same bank.
    offs_t base;
    offs_t readoffset;
    // The address each direction of the bank was last installed at. The two are kept apart because
    // a bank may be mapped for reading and writing at different addresses.
    offs_t writeoffset;
};

// Slots are filled from the front and freed all together, so there are no gaps and a scan may stop
// at the first slot without data.
struct ExtMemory {
    offs_t start;
    offs_t end;              // inclusive
    uint8_t region;
    uint8_t *data;
};

// A board's own block: memory_alloc_board_block's.
struct BoardBlock {
    uint8_t *data;
    uint32_t length;
};

CpuMemoryData cpudata[MAX_CPU];
// Slot 0 stays unused, which makes the bank number its own index.
BankRecord bankdata[MAX_BANKS + 1];
ExtMemory ext_memory[MAX_EXT_MEMORY];
BoardBlock board_blocks[MAX_BOARD_BLOCKS];

// Handler table ids: port * 6 + write * 3 + width index.
int table_id(bool port, bool write, int dbits) { return (port ? 6 : 0) + (write ? 3 : 0) + (dbits == 32 ? 2 : dbits == 16 ? 1 : 0); }

// The twelve tables have different element types, so a table cannot be returned as one pointer
// type. The caller passes a generic lambda instead, which is compiled once per table type and run
// for the one that id selects.
template <class F>
void with_handler_table(int id, F f)
{
    switch (id) {
    case 0: f(rmemhandler8); break;
    case 1: f(rmemhandler16); break;
    case 2: f(rmemhandler32); break;
    case 3: f(wmemhandler8); break;
    case 4: f(wmemhandler16); break;
    case 5: f(wmemhandler32); break;
    case 6: f(rporthandler8); break;
    case 7: f(rporthandler16); break;
    case 8: f(rporthandler32); break;
    case 9: f(wporthandler8); break;
    case 10: f(wporthandler16); break;
    case 11: f(wporthandler32); break;
    }
}

void set_entry_offset(int table, int number, offs_t offset)
{
    with_handler_table(table, [&](auto *t) { t[number].offset = offset; });
}

// The dynamic number of (fn, start): the first entry holding that pair, or
// the first empty entry, claimed. 0 when every entry is taken.
int dynamic_number(int table, AnyFn fn, offs_t start)
{
    int number = 0;
    with_handler_table(table, [&](auto *t) {
        using Fn = decltype(t->handler);
        // The function goes back to the type of its table before it is stored, as it may only be
        // called through its own type. The width test before each installation makes sure that the
        // table fits.
        const Fn f = reinterpret_cast<Fn>(fn);
        for (int n = MAP_COUNT; n < SUBTABLE_BASE; n++) {
            // This search fills entries from MAP_COUNT upward and empties none, so an empty entry
            // means the pair does not stand further on and the slot can be claimed.
            if (!t[n].handler) {
                t[n].handler = f;
                t[n].offset = start;
                number = n;
                return;
            }
            // The start address is part of the key because an entry has room for one offset: the
            // same function installed at 0x1000 and at 0x2000 takes two numbers.
            if (t[n].handler == f && t[n].offset == start) {
                number = n;
                return;
            }
        }
    });
    return number;
}

// ---- handler tables: step 1 of memory_init -------------------------------------------

template <class T, class Fn>
void put(T *table, int n, Fn fn) { table[n].handler = fn; }

// Zero-initialised before any constructor runs, so static_entries can test it whatever the order
// of static initialisers between files.
bool handler_tables_ready;

void init_handler_tables()
{
    // Set at the very start, so that static_entries, if constructed later, leaves the tables as
    // they are.
    handler_tables_ready = true;
    // Clearing also gives back the dynamic numbers of the machine before, since a null handler is
    // what marks an entry as free.
    std::memset(rmemhandler8, 0, sizeof rmemhandler8);
    std::memset(rmemhandler16, 0, sizeof rmemhandler16);
    std::memset(rmemhandler32, 0, sizeof rmemhandler32);
    std::memset(wmemhandler8, 0, sizeof wmemhandler8);
    std::memset(wmemhandler16, 0, sizeof wmemhandler16);
    std::memset(wmemhandler32, 0, sizeof wmemhandler32);
    std::memset(rporthandler8, 0, sizeof rporthandler8);
    std::memset(rporthandler16, 0, sizeof rporthandler16);
    std::memset(rporthandler32, 0, sizeof rporthandler32);
    std::memset(wporthandler8, 0, sizeof wporthandler8);
    std::memset(wporthandler16, 0, sizeof wporthandler16);
    std::memset(wporthandler32, 0, sizeof wporthandler32);
    std::memset(static_read8_handlers, 0, sizeof static_read8_handlers);
    std::memset(static_write8_handlers, 0, sizeof static_write8_handlers);

    // Bank functions exist for bytes only. In the 16- and 32-bit tables the bank numbers and
    // MAP_RAM stay null, so no access of those widths may be dispatched through them.
    for (int b = MAP_BANK1; b <= MAP_BANK24; b++) {
        for (auto *t : {rmemhandler8, rporthandler8})
            put(t, b, bank_read8_handlers[b]);
        for (auto *t : {wmemhandler8, wporthandler8})
            put(t, b, bank_write8_handlers[b]);
        static_read8_handlers[b] = bank_read8_handlers[b];
        static_write8_handlers[b] = bank_write8_handlers[b];
    }
    for (auto *t : {rmemhandler8, rporthandler8}) {
        put(t, MAP_RAM, ram_read8);
        put(t, MAP_NOP, nop_read8);
    }
    // ROM and RAM/ROM get functions on the write side alone. For memory reads install_mem_handler
    // turns both into MAP_RAM, so those read entries are not needed.
    for (auto *t : {wmemhandler8, wporthandler8}) {
        put(t, MAP_RAM, ram_write8);
        put(t, MAP_ROM, rom_write8);
        put(t, MAP_RAMROM, ramrom_write8);
        put(t, MAP_NOP, nop_write8);
    }
    for (auto *t : {rmemhandler16, rporthandler16})
        put(t, MAP_NOP, nop_read16);
    for (auto *t : {rmemhandler32, rporthandler32})
        put(t, MAP_NOP, nop_read32);
    for (auto *t : {wmemhandler16, wporthandler16}) {
        put(t, MAP_ROM, rom_write16);
        put(t, MAP_RAMROM, ramrom_write16);
        put(t, MAP_NOP, nop_write16);
    }
    for (auto *t : {wmemhandler32, wporthandler32}) {
        put(t, MAP_ROM, rom_write32);
        put(t, MAP_RAMROM, ramrom_write32);
        put(t, MAP_NOP, nop_write32);
    }
    // MAP_UNMAP is the one number whose function differs between memory and ports: the log text
    // differs, and only memory can fall back to RAM.
    put(rmemhandler8, MAP_UNMAP, unmapped_mem_read8);
    put(rmemhandler16, MAP_UNMAP, unmapped_mem_read16);
    put(rmemhandler32, MAP_UNMAP, unmapped_mem_read32);
    put(wmemhandler8, MAP_UNMAP, unmapped_mem_write8);
    put(wmemhandler16, MAP_UNMAP, unmapped_mem_write16);
    put(wmemhandler32, MAP_UNMAP, unmapped_mem_write32);
    put(rporthandler8, MAP_UNMAP, unmapped_port_read8);
    put(rporthandler16, MAP_UNMAP, unmapped_port_read16);
    put(rporthandler32, MAP_UNMAP, unmapped_port_read32);
    put(wporthandler8, MAP_UNMAP, unmapped_port_write8);
    put(wporthandler16, MAP_UNMAP, unmapped_port_write16);
    put(wporthandler32, MAP_UNMAP, unmapped_port_write32);

    static_read8_handlers[MAP_RAM] = ram_read8;
    static_read8_handlers[MAP_NOP] = nop_read8;
    static_read8_handlers[MAP_UNMAP] = unmapped_mem_read8;
    static_write8_handlers[MAP_RAM] = ram_write8;
    static_write8_handlers[MAP_ROM] = rom_write8;
    static_write8_handlers[MAP_RAMROM] = ramrom_write8;
    static_write8_handlers[MAP_NOP] = nop_write8;
    static_write8_handlers[MAP_UNMAP] = unmapped_mem_write8;
}

// ---- address spaces and lookup tables ---------------------------------------------------

bool init_space(AddressSpace &space, int cpunum, int abits, int dbits, bool port)
{
    space.cpunum = cpunum;
    space.abits = abits;
    space.dbits = dbits;
    space.port = port;
    space.geo = mem_geometry(abits, dbits);
    space.ebits = space.geo.ebits;
    // For 16 address bits this is 0xffffffff >> 16 = 0xffff; for 32 bits the shift is 0 and all
    // bits stay.
    space.mask = offs_t(0xffffffffull >> (32 - abits));
    const size_t l1size = size_t(1) << space.geo.l1bits;
    // Both table pointers become null before the first allocation, so free_space can clean up when
    // the second one fails. An older table has to be freed beforehand, because its pointer is
    // overwritten here; memory_init calls memory_shutdown first for that reason.
    space.read = LookupTable{nullptr, 0, 0, table_id(port, false, dbits)};
    space.write = LookupTable{nullptr, 0, 0, table_id(port, true, dbits)};
    space.read.table = static_cast<uint8_t *>(std::malloc(l1size));
    if (!space.read.table) {
        std::printf("cpu #%d couldn't allocate read table\n", cpunum);
        return false;
    }
    space.write.table = static_cast<uint8_t *>(std::malloc(l1size));
    if (!space.write.table) {
        std::printf("cpu #%d couldn't allocate write table\n", cpunum);
        return false;
    }
    // Everything starts out unmapped, so an address that no row covers reaches the logging
    // handlers. Only the first level exists so far; subtables follow on demand.
    std::memset(space.read.table, MAP_UNMAP, l1size);
    std::memset(space.write.table, MAP_UNMAP, l1size);
    return true;
}

void free_space(AddressSpace &space)
{
    std::free(space.read.table);
    std::free(space.write.table);
    // Null pointers allow a second call and make cpu_built answer false.
    space.read.table = space.write.table = nullptr;
}

// The subtable of first-level block b, made when it has none: -1 on failure.
int subtable_of(const AddressSpace &space, LookupTable &lt, offs_t b)
{
    // An entry from SUBTABLE_BASE up shows that the block is already split, and the existing
    // subtable is used again.
    const uint8_t entry = lt.table[b];
    if (entry >= SUBTABLE_BASE)
        return entry - SUBTABLE_BASE;
    if (lt.subtable_count >= MAX_SUBTABLES) {
        std::printf("error: ran out of memory subtables\n");
        return -1;
    }
    const size_t l1size = size_t(1) << space.geo.l1bits;
    const size_t l2size = size_t(1) << space.geo.l2bits;
    if (lt.subtable_count == lt.subtable_alloc) {
        const int alloc = lt.subtable_alloc + SUBTABLE_ALLOC_STEP;
        // On failure realloc leaves the old block valid, and lt.table still points to it, so
        // free_space can release it later. On success the table may have moved;
        // refresh_context_tables brings the active context up to date after a run-time
        // installation.
        auto *grown = static_cast<uint8_t *>(std::realloc(lt.table, l1size + size_t(alloc) * l2size));
        if (!grown) {
            std::printf("error: ran out of memory allocating memory subtable\n");
            return -1;
        }
        lt.table = grown;
        lt.subtable_alloc = uint8_t(alloc);
    }
    const int k = lt.subtable_count++;
    // The new subtable starts as copies of the block's former entry, so the addresses around the
    // range about to be written keep their handler. Only then does the block's entry change to the
    // subtable number.
    std::memset(lt.table + l1size + size_t(k) * l2size, entry, l2size);
    lt.table[b] = uint8_t(SUBTABLE_BASE + k);
    return k;
}

bool fill_subtable(const AddressSpace &space, LookupTable &lt, offs_t block, offs_t from, offs_t to, uint8_t number)
{
    // This call must come before any address is worked out from lt.table, since it may move the
    // allocation.
    const int k = subtable_of(space, lt, block);
    if (k < 0)
        return false;
    const size_t l1size = size_t(1) << space.geo.l1bits;
    const size_t l2size = size_t(1) << space.geo.l2bits;
    std::memset(lt.table + l1size + size_t(k) * l2size + from, number, size_t(to - from + 1));
    return true;
}

// Writes number into the lookup table for start..end.
bool populate_table(AddressSpace &space, bool write, offs_t start, offs_t end, int number)
{
    // An empty range is a success that changes nothing.
    if (start > end)
        return true;
    // Addresses beyond the space cannot be reached; clip rather than index
    // past the first level.
    const offs_t full = offs_t(0xffffffffull >> (32 - space.abits));
    if (start > full)
        return true;
    end = std::min(end, full);

    LookupTable &lt = write ? space.write : space.read;
    // RAM, ROM and RAM/ROM keep offset 0 because their functions index the program region with the
    // full address. All other numbers count from the start of the range, so a bank installed at
    // 0x8000 sees address 0x8010 as offset 0x10. The offset belongs to the number, not to the
    // range: the latest installation in that table decides it.
    if (number < MAP_RAM || number > MAP_RAMROM)
        set_entry_offset(lt.handlers, number, start);
    // Kept a second time for set_mem_read8_handler_entry and set_mem_write8_handler_entry, which
    // build table entries from a bank number.
    if (number >= MAP_BANK1 && number <= MAP_BANK24)
        (write ? bankdata[number].writeoffset : bankdata[number].readoffset) = start;

    const MemGeometry &g = space.geo;
    const offs_t l2max = (offs_t(1) << g.l2bits) - 1;
    // Splits both ends into a block and a position inside it. With l1shift 8, shift 0 and l2bits
    // 8, the range 0x1080..0x32FF gives l1s 0x10, l2s 0x80, l1e 0x32 and l2e 0xFF.
    offs_t l1s = start >> g.l1shift, l2s = (start >> g.shift) & l2max;
    offs_t l1e = end >> g.l1shift, l2e = (end >> g.shift) & l2max;

    // The range starts inside a block, so that block needs a subtable. In the example block 0x10
    // gets positions 0x80..0xFF and l1s moves on to 0x11. A range that also ends in this block is
    // finished here.
    if (l2s != 0) {
        if (l1s == l1e)
            return fill_subtable(space, lt, l1s, l2s, l2e, uint8_t(number));
        if (!fill_subtable(space, lt, l1s, l2s, l2max, uint8_t(number)))
            return false;
        l1s++;
    }
    // The range ends inside a block, so its last block is split in the same way. In the example
    // l2e is already 0xFF and the step is skipped.
    if (l2e != l2max) {
        if (!fill_subtable(space, lt, l1e, 0, l2e, uint8_t(number)))
            return false;
        // The last block was the only one left. Returning here also keeps l1e from wrapping below
        // 0 when that block is block 0.
        if (l1s == l1e)
            return true;
        l1e--;
    }
    // The whole blocks between the ends take one first-level byte each, without subtables: 0x11 to
    // 0x32 in the example, 0x22 entries. Any subtable number standing there is replaced.
    if (l1s <= l1e)
        std::memset(lt.table + l1s, number, size_t(l1e - l1s + 1));
    return true;
}

// ---- memory outside the regions ----------------------------------------------------------

template <class Row>
bool row_needs_memory(const Row &row, int abits)
{
    const Handler h = to_handler(row.handler);
    // Bank, RAM, ROM and RAM/ROM numbers all read or write memory directly.
    if (h.width == 0 && h.number >= 1 && h.number <= MAP_RAMROM)
        return true;
    // On a CPU with more than 20 address bits every other row except a no-op gets memory too, even
    // one served by a board function.
    if (!(h.width == 0 && h.number == MAP_NOP) && abits > 20)
        return true;
    // Rows that have a base field ask for memory when the board wants a pointer to the range. The
    // requires test lets the same template accept rows without that field.
    if constexpr (requires { row.base; })
        return row.base.width != 0;
    return false;
}

template <class Row>
int map_length(const Row *map)
{
    int n = 0;
    // A null map counts as empty, so a board may leave a map out.
    if (map)
        while (!is_end_row(map[n]))
            n++;
    return n;
}

// Visits every non-marker row of a map.
template <class Row, class F>
void for_each_range(const Row *map, F f)
{
    for (int i = 0, n = map_length(map); i < n; i++)
        if (!is_marker_row(map[i]))
            f(map[i]);
}

bool allocate_ext_memory(int cpunum, const BoardCpu &bc, uint32_t region_length)
{
    const int abits = cpudata[cpunum].mem.abits;
    // Addresses below size are taken care of, at first by the program region and then by the
    // blocks made so far. Each pass makes one block for the lowest remaining rows and raises size
    // past it, until no row ends at or above size.
    uint64_t size = region_length;
    for (;;) {
        uint64_t lowest = UINT64_MAX;
        auto find_lowest = [&](const auto &row) {
            // The test is on the row's end, so a row that begins in the region and ends beyond it
            // gets a block from its own start. With a region of 0x10000 bytes, a row
            // 0xF000..0x11FFF gets a block of 0x3000 bytes at 0xF000.
            if (row_needs_memory(row, abits) && row.end >= size)
                lowest = std::min<uint64_t>(lowest, row.start);
        };
        for_each_range(bc.memory_read, find_lowest);
        for_each_range(bc.memory_write, find_lowest);
        if (lowest == UINT64_MAX)
            return true;

        // 64-bit arithmetic: a row that ends at 0xffffffff must not wrap.
        uint64_t end = lowest;
        // Rows that overlap or directly follow the range found so far join it, so that their
        // memory is contiguous. A row joined late can bring others into reach, hence the repeat
        // until a pass changes nothing.
        for (bool changed = true; changed;) {
            changed = false;
            auto grow = [&](const auto &row) {
                if (row_needs_memory(row, abits) && row.end >= size && row.start <= end + 1 && row.end > end) {
                    end = row.end;
                    changed = true;
                }
            };
            for_each_range(bc.memory_read, grow);
            for_each_range(bc.memory_write, grow);
        }

        ExtMemory *slot = nullptr;
        // The last slot is left empty, so the list ends with a slot without data even when it is
        // full.
        for (int i = 0; i < MAX_EXT_MEMORY - 1 && !slot; i++)
            if (!ext_memory[i].data)
                slot = &ext_memory[i];
        if (!slot) {
            std::printf("error: ran out of memory blocks outside the regions\n");
            return false;
        }
        const uint64_t bytes = end - lowest + 1;
        // The block belongs to ext_memory from here on and is released with std::free in
        // memory_shutdown.
        uint8_t *data = memory_block_alloc(bytes);
        if (!data) {
            std::printf("malloc(%d) failed (lowest: %x - end: %x)\n", int(bytes), unsigned(lowest), unsigned(end));
            return false;
        }
        *slot = ExtMemory{offs_t(lowest), offs_t(end), uint8_t(REGION_CPU1 + cpunum), data};
        // The next pass looks only at rows that end above this block, which is what brings the
        // loop to an end.
        size = end + 1;
    }
}

// ---- installation ---------------------------------------------------------------------------

bool context_is(int cpunum) { return mem_context.built && mem_context.cpu == cpunum; }

// Installation can move a lookup block; the active context must follow.
void refresh_context_tables(int cpunum)
{
    if (!context_is(cpunum))
        return;
    // Only the table pointers are renewed. Masks, opcode bases and the opbase function are not
    // affected by an installation.
    const CpuMemoryData &cd = cpudata[cpunum];
    cur_mrhard = cd.mem.read.table;
    cur_mwhard = cd.mem.write.table;
    cur_prhard = cd.port.read.table;
    cur_pwhard = cd.port.write.table;
}

bool install_mem_handler(AddressSpace &space, bool write, offs_t start, offs_t end, Handler h)
{
    const int cpunum = space.cpunum;
    // A function must match the data width of the space because it is stored, after a cast, in the
    // table of that width. Built-in numbers have width 0 and fit any space.
    if (h.width != 0 && h.width != space.dbits) {
        std::printf("cpu #%d has a %d-bit handler in a %d-bit memory map!\n", cpunum, h.width, space.dbits);
        return false;
    }
    int number = h.number;
    // The read tables have no entry for ROM or RAM/ROM; reading them is reading RAM.
    // memory_set_context counts on this when it uses MAP_ROM as an entry that no read lookup can
    // match.
    if (h.width == 0 && !write && (number == MAP_ROM || number == MAP_RAMROM))
        number = MAP_RAM;

    // RAM that does not lie wholly inside the program region gets a sparse
    // bank onto the memory allocated for it outside the region.
    if (h.width == 0 && number == MAP_RAM) {
        const uint32_t region_length = cpudata[cpunum].ramlength;
        // One byte past the region makes the whole row sparse, since a single number serves the
        // row and must find all its bytes in one block.
        const bool sparse = space.abits > 20 ? (start >= region_length || end >= region_length)
                                             : end >= region_length;
        if (sparse) {
            int bank = 0;
            for (int b = MAP_BANK1; b <= MAP_BANK24 && !bank; b++) {
                const BankRecord &r = bankdata[b];
                // Takes the first bank that is free or already serves this start address for this
                // CPU. Banks are claimed in order and not released one by one, so an existing
                // match comes before the first free bank. Banks named by a map carry 0xff as
                // processor and cannot match.
                if (!r.used || (r.cpunum == cpunum && r.base == start))
                    bank = b;
            }
            if (!bank) {
                std::printf("cpu #%d: ran out of banks for sparse memory regions!\n", cpunum);
                return false;
            }
            // memory_init has made memory for every such row; a range
            // installed later may have none, and a bank onto nothing would
            // be a bank onto a null pointer.
            if (!memory_find_base(cpunum, start)) {
                std::printf("cpu #%d: no memory behind RAM at %08x-%08x\n", cpunum, start, end);
                return false;
            }
            // Claimed only after memory has been found behind the range, so a refused installation
            // does not use up a bank.
            bankdata[bank].used = 1;
            bankdata[bank].cpunum = uint8_t(cpunum);
            bankdata[bank].base = start;
            number = bank;
        }
    }

    if (h.width != 0) {
        // Memory and port functions of all processors with this width and direction draw their
        // numbers from the table for their space; 0 is free to mean failure because dynamic
        // numbers begin at MAP_COUNT.
        number = dynamic_number(write ? space.write.handlers : space.read.handlers, h.fn, start);
        if (!number) {
            std::printf("error: ran out of memory handler entries\n");
            return false;
        }
    }

    // When the subtables run out part way, the part already written stays in the table.
    if (!populate_table(space, write, start, end, number))
        return false;
    // Points the bank at the memory behind start, for sparse banks and for banks a row names.
    // Installing a bank again therefore replaces a base that cpu_setbank gave it.
    if (number >= MAP_BANK1 && number <= MAP_BANK24)
        cpu_bankbase[number] = memory_find_base(cpunum, start);
    return true;
}

bool install_port_handler(AddressSpace &space, bool write, offs_t start, offs_t end, Handler h)
{
    if (h.width != 0 && h.width != space.dbits) {
        std::printf("cpu #%d has a %d-bit handler in a %d-bit port map!\n", space.cpunum, h.width, space.dbits);
        return false;
    }
    // Numbers go into the table as they are: ports have no region or outside blocks behind them,
    // so there is neither a sparse bank nor a base to set.
    int number = h.number;
    if (h.width != 0) {
        number = dynamic_number(write ? space.write.handlers : space.read.handlers, h.fn, start);
        if (!number) {
            std::printf("error: ran out of memory handler entries\n");
            return false;
        }
    }
    return populate_table(space, write, start, end, number);
}

// ---- checks: steps 3 and 4 of memory_init --------------------------------------------------

int width_code(int dbits) { return dbits == 8 ? 1 : dbits == 16 ? 2 : dbits == 32 ? 3 : 0; }

template <class Row>
bool check_marker(const Row *map, int cpunum, int dbits, uint32_t type, uint32_t direction, const char *type_msg,
                  const char *dir_msg, const char *width_msg)
{
    // A map is checked only if it opens with a marker that has flags; a map without one is
    // accepted as it stands.
    if (!map || !is_marker_row(map[0]) || map[0].end == 0)
        return true;
    const uint32_t flags = map[0].end;
    if ((flags & MEMPORT_TYPE_MASK) != type) {
        std::printf(type_msg, cpunum);
        return false;
    }
    if ((flags & MEMPORT_DIRECTION_MASK) != direction) {
        std::printf(dir_msg, cpunum);
        return false;
    }
    // The type and direction tests come first, so a map put in the wrong place is reported as such
    // and not as a width problem.
    if (int(flags & MEMPORT_WIDTH_MASK) != width_code(dbits)) {
        std::printf(width_msg, cpunum, dbits, flags);
        return false;
    }
    return true;
}

// A marker can narrow the space, never widen it past its lookup geometry.
template <class Row>
void apply_abits_markers(const Row *map, AddressSpace &space)
{
    for (int i = 0, n = map_length(map); i < n; i++)
        if (is_marker_row(map[i]) && (map[i].end & MEMPORT_ABITS)) {
            // A marker for 16 bits in a 24-bit space gives the mask 0xffff; one for 32 bits is cut
            // to 24. Only the mask changes, so rows above the narrowed range are still written to
            // the tables, which populate_table clips by abits.
            const uint32_t bits = std::min<uint32_t>(map[i].end & MEMPORT_ABITS_MASK, uint32_t(space.abits));
            space.mask = offs_t(0xffffffffull >> (32 - bits));
        }
}

const BoardCpu *board_cpu(int cpunum)
{
    // Null when no driver is set, which callers take as a processor without maps.
    return Machine->drv ? &Machine->drv->cpu[cpunum] : nullptr;
}

// The messages of the marker checks, for the memory and the port maps.
struct MarkerMessages {
    const char *read_other_type, *read_other_direction, *write_other_type, *write_other_direction, *wrong_width;
};
constexpr MarkerMessages memory_messages = {
    "cpu #%d has port handlers in place of memory read handlers!\n",
    "cpu #%d has memory write handlers in place of memory read handlers!\n",
    "cpu #%d has port handlers in place of memory write handlers!\n",
    "cpu #%d has memory read handlers in place of memory write handlers!\n",
    "cpu #%d uses wrong data width memory handlers! (width = %d, memory = %08x)\n",
};
constexpr MarkerMessages port_messages = {
    "cpu #%d has memory handlers in place of I/O read handlers!\n",
    "cpu #%d has port write handlers in place of port read handlers!\n",
    "cpu #%d has memory handlers in place of I/O write handlers!\n",
    "cpu #%d has port read handlers in place of port write handlers!\n",
    "cpu #%d uses wrong data width port handlers! (width = %d, memory = %08x)\n",
};

// Checks the read and write maps of one space of every processor; the
// memory space also marks the banks its maps use.
template <class ReadRow, class WriteRow>
bool check_space(bool memory, const ReadRow *BoardCpu::*read_map, const WriteRow *BoardCpu::*write_map)
{
    // The two spaces differ only in their messages, the type code and the bank marking, so one
    // template serves both through pointers to the map members.
    const MarkerMessages &msg = memory ? memory_messages : port_messages;
    const int type = memory ? MEMPORT_TYPE_MEM : MEMPORT_TYPE_IO;
    for (int cpunum = 0; cpunum < totalcpu; cpunum++) {
        const int dbits = memory ? cpudata[cpunum].mem.dbits : cpudata[cpunum].port.dbits;
        if (!width_code(dbits)) {
            std::printf("cpu #%d has invalid memory width!\n", cpunum);
            return false;
        }
        const BoardCpu *bc = board_cpu(cpunum);
        if (!bc)
            continue;
        if (!check_marker(bc->*read_map, cpunum, dbits, type, MEMPORT_DIRECTION_READ, msg.read_other_type,
                          msg.read_other_direction, msg.wrong_width) ||
            !check_marker(bc->*write_map, cpunum, dbits, type, MEMPORT_DIRECTION_WRITE, msg.write_other_type,
                          msg.write_other_direction, msg.wrong_width))
            return false;
        if (!memory)
            continue;
        // Reserves the banks that maps name. This has to be complete for all processors before the
        // first installation, or a sparse RAM row could be given a bank that a later map uses.
        auto mark_bank = [](const auto &row) {
            const Handler h = to_handler(row.handler);
            if (h.width == 0 && h.number >= MAP_BANK1 && h.number <= MAP_BANK24) {
                bankdata[h.number].used = 1;
                bankdata[h.number].cpunum = 0xff;
            }
        };
        for_each_range(bc->*read_map, mark_bank);
        for_each_range(bc->*write_map, mark_bank);
    }
    return true;
}

bool check_maps()
{
    // Clears the reservations first, since the memory pass below marks them afresh.
    std::memset(bankdata, 0, sizeof bankdata);
    return check_space(true, &BoardCpu::memory_read, &BoardCpu::memory_write) &&
           check_space(false, &BoardCpu::port_read, &BoardCpu::port_write);
}

// Installs a map from its last row to its first, so that an earlier row wins
// where ranges overlap.
template <class Row, class F>
bool install_map_backwards(const Row *map, F install)
{
    for (int i = map_length(map) - 1; i >= 0; i--)
        if (!is_marker_row(map[i]) && !install(map[i]))
            return false;
    return true;
}

bool install_program_maps()
{
    for (int cpunum = 0; cpunum < totalcpu; cpunum++) {
        const BoardCpu *bc = board_cpu(cpunum);
        if (!bc)
            continue;
        AddressSpace &space = cpudata[cpunum].mem;
        // The read map's markers come first and the write map's later, so where both narrow the
        // space the last marker of the write map decides the mask.
        apply_abits_markers(bc->memory_read, space);
        if (!install_map_backwards(bc->memory_read, [&](const MemReadRow &row) {
                return install_mem_handler(space, false, row.start, row.end, to_handler(row.handler));
            }))
            return false;
        apply_abits_markers(bc->memory_write, space);
        if (!install_map_backwards(bc->memory_write, [&](const MemWriteRow &row) {
                if (!install_mem_handler(space, true, row.start, row.end, to_handler(row.handler)))
                    return false;
                // Hands the board a host pointer to the start of the row, or null if there is no
                // memory there. It is looked up after the installation but depends only on the
                // region and the outside blocks, not on which row wins an overlap.
                row.base.store(memory_find_base(cpunum, row.start));
                // The size is in bytes with both ends counted: 0x8000..0x87FF gives 0x800.
                if (row.size)
                    *row.size = int32_t(row.end - row.start + 1);
                return true;
            }))
            return false;
    }
    return true;
}

bool install_port_maps()
{
    for (int cpunum = 0; cpunum < totalcpu; cpunum++) {
        const BoardCpu *bc = board_cpu(cpunum);
        if (!bc)
            continue;
        AddressSpace &space = cpudata[cpunum].port;
        apply_abits_markers(bc->port_read, space);
        if (!install_map_backwards(bc->port_read, [&](const PortReadRow &row) {
                return install_port_handler(space, false, row.start, row.end, to_handler(row.handler));
            }))
            return false;
        apply_abits_markers(bc->port_write, space);
        if (!install_map_backwards(bc->port_write, [&](const PortWriteRow &row) {
                return install_port_handler(space, true, row.start, row.end, to_handler(row.handler));
            }))
            return false;
    }
    return true;
}

void reset_context()
{
    // Puts the no-op tables back behind the accessors, because the old tables have been freed and
    // must not be read again.
    cur_mrhard = cur_mwhard = cur_prhard = cur_pwhard = nop_table.bytes;
    mem_context = MemContextInfo{-1, 0, 0, 0, false};
    opbasefunc = nullptr;
    opcode_base = opcode_arg_base = nullptr;
    cpu_bankbase[MAP_RAM] = nullptr;
}

// ---- run-time installation -----------------------------------------------------------------

bool cpu_built(int cpu) { return cpu >= 0 && cpu < MAX_CPU && cpudata[cpu].mem.read.table; }

[[noreturn]] void fatal_width(const char *name, int width)
{
    std::printf("fatal: %s called on %d-bit cpu\n", name, width);
    std::fflush(stdout);
    std::exit(1);
}

template <class Fn>
uint8_t *install_mem(const char *name, int width, bool write, int cpu, offs_t start, offs_t end,
                     HandlerOrNumber<Fn> handler)
{
    // Without a built memory system for this CPU the request is ignored and null returned, so
    // boards must install after memory_init has run.
    if (!cpu_built(cpu))
        return nullptr;
    AddressSpace &space = cpudata[cpu].mem;
    // Tested here as well as in install_mem_handler because a built-in number carries no width.
    // Calling the entry point of the wrong width ends the program.
    if (space.dbits != width)
        fatal_width(name, space.dbits);
    // The result is kept until the context and the stamp are up to date: even a failed
    // installation may have moved the lookup table before it gave up.
    const bool ok = install_mem_handler(space, write, start, end, to_handler(handler, width));
    refresh_context_tables(cpu);
    memory_backing_changed();
    // The pointer is to the memory behind start, and may be null after a successful installation
    // too, when a function covers addresses without memory.
    return ok ? memory_find_base(cpu, start) : nullptr;
}

template <class Fn>
void install_port(const char *name, int width, bool write, int cpu, offs_t start, offs_t end,
                  HandlerOrNumber<Fn> handler)
{
    if (!cpu_built(cpu))
        return;
    AddressSpace &space = cpudata[cpu].port;
    if (space.dbits != width)
        fatal_width(name, space.dbits);
    // Gives no result to the caller; a failure shows only in the printed message.
    install_port_handler(space, write, start, end, to_handler(handler, width));
    refresh_context_tables(cpu);
    memory_backing_changed();
}

// The handler tables hold their static entries from program start, so that
// the no-op context works before the first memory_init.
// A machine built by another file's static initialiser may come first; its
// tables must not be cleared afterwards.
struct StaticEntries {
    StaticEntries()
    {
        if (!handler_tables_ready)
            init_handler_tables();
    }
} static_entries;

// The program-space address bits of each byte-read accessor.
struct ReadmemBits {
    int bits;
    read8_handler accessor;
};
// The key is the CPU core's byte-read accessor, so a core gets its address width from the function
// it reads with. A core with a new accessor needs a row here, or memory_address_bits_of_cpu ends
// the program.
constexpr ReadmemBits readmem_to_bits[] = {
    {16, cpu_readmem16},     {20, cpu_readmem20},     {21, cpu_readmem21},     {24, cpu_readmem24},
    {16, cpu_readmem16bew},  {24, cpu_readmem24bew},  {32, cpu_readmem32bew},  {16, cpu_readmem16lew},
    {17, cpu_readmem17lew},  {29, cpu_readmem29lew},  {32, cpu_readmem32lew},  {24, cpu_readmem24bedw},
    {29, cpu_readmem29bedw}, {32, cpu_readmem32bedw}, {26, cpu_readmem26ledw}, {29, cpu_readmem29ledw},
    {32, cpu_readmem32ledw}, {18, cpu_readmem18bedw},
};
static_assert(std::size(readmem_to_bits) == 18);

// The known memory that holds host address p (a block outside the regions, a
// board's block, a region): its start and length in bytes, guard not counted.
bool find_known_block(uintptr_t p, uintptr_t *lo, uint64_t *length)
{
    auto holds = [&](const uint8_t *block, uint64_t bytes) {
        const auto b = uintptr_t(block);
        // The test p < b comes first because p - b is unsigned and would otherwise wrap to a large
        // number. The end itself is outside the block.
        if (!block || p < b || p - b >= bytes)
            return false;
        *lo = b;
        *length = bytes;
        return true;
    };
    // Blocks outside the regions are searched first, then board blocks, then regions; the first
    // that holds the address wins.
    for (const ExtMemory &ext : ext_memory) {
        if (!ext.data)
            break;
        if (holds(ext.data, uint64_t(ext.end) - ext.start + 1))
            return true;
    }
    for (const BoardBlock &block : board_blocks)
        if (holds(block.data, block.length))
            return true;
    for (const MemoryRegion &r : Machine->memory_region)
        if (holds(r.base, r.length))
            return true;
    return false;
}

}  // namespace

// ---- public interface ---------------------------------------------------------------------------

void MemBaseTarget::store(uint8_t *host) const
{
    // A width of 0 matches no case, so a row that names no target stores nothing.
    switch (width) {
    case 8: *p8 = host; break;
    case 16: *p16 = reinterpret_cast<uint16_t *>(host); break;
    case 32: *p32 = reinterpret_cast<uint32_t *>(host); break;
    }
}

int memory_init()
{
    // A failed build leaves nothing allocated behind.
    auto fail = [] {
        memory_shutdown();
        return 0;
    };
    // Starts from an empty state so that a second call does not lose the first one's allocations.
    // It also frees board blocks, so memory_alloc_board_block has to be called after this
    // function.
    memory_shutdown();
    // The order from here on matters: tables and spaces, then the map checks that reserve banks,
    // then memory outside the regions, and last the installation, which needs both the
    // reservations and the memory.
    init_handler_tables();

    for (int cpunum = 0; cpunum < totalcpu && cpunum < MAX_CPU; cpunum++) {
        CpuMemoryData &cd = cpudata[cpunum];
        const BoardCpu *bc = board_cpu(cpunum);
        if (!bc)
            continue;
        const int type = int(boardcpu_type(*bc));
        cd.rom = cd.ram = memory_region(REGION_CPU1 + cpunum);
        cd.ramlength = memory_region_length(REGION_CPU1 + cpunum);
        cd.opbase = nullptr;
        // An opcode range set for an earlier machine is dropped, as are its opbase functions, so
        // boards have to set them after this call.
        encrypted_opcode_start[cpunum] = encrypted_opcode_end[cpunum] = 0;
        const int dbits = int(cpunum_databus_width(cpunum));
        if (!init_space(cd.mem, cpunum, memory_address_bits_of_cpu(type), dbits, false) ||
            !init_space(cd.port, cpunum, port_address_bits_of_cpu(type), dbits, true))
            return fail();
        // A Z80 without the 16-bit port flag decodes 8 port address bits, so port 0x1234 is looked
        // up as 0x34. The mask is set before the port maps are installed, whose markers may still
        // replace it.
        if (type == CPU_Z80 && !(bc->cpu_type & CPU_16BIT_PORT))
            cd.port.mask = 0xff;
    }

    if (!check_maps())
        return fail();

    // Memory outside the regions. Every game has its program region, but the
    // blocks are made whatever the ROM list says, so that no RAM row is ever
    // left without memory behind it.
    for (int cpunum = 0; cpunum < totalcpu; cpunum++) {
        const BoardCpu *bc = board_cpu(cpunum);
        if (bc && !allocate_ext_memory(cpunum, *bc, cpudata[cpunum].ramlength))
            return fail();
    }

    // Stops at the first step that fails; fail then releases what was built and the function
    // returns 0.
    if (!install_program_maps() || !install_port_maps() || !register_banks())
        return fail();
    memory_backing_changed();
    return 1;
}

// Releases the lookup tables, the memory outside the regions and the board blocks, then turns the
// context back to the no-op tables. The program regions are not touched. It may run when nothing
// is built, since freeing a null pointer has no effect.
void memory_shutdown()
{
    for (CpuMemoryData &cd : cpudata) {
        free_space(cd.mem);
        free_space(cd.port);
        cd = CpuMemoryData{};
    }
    for (ExtMemory &ext : ext_memory) {
        // Pointers handed out by memory_find_base or stored through row.base lead into these
        // blocks and end with them.
        std::free(ext.data);
        ext = ExtMemory{};
    }
    for (BoardBlock &block : board_blocks) {
        std::free(block.data);
        block = BoardBlock{};
    }
    // Bank bases may lead into memory just freed, so all of them go.
    for (uint8_t *&base : cpu_bankbase)
        base = nullptr;
    std::memset(bankdata, 0, sizeof bankdata);
    reset_context();
    memory_backing_changed();
}

void memory_set_context(int cpunum)
{
    if (!cpu_built(cpunum)) {
        // No memory system stands behind this CPU: the context is left as it
        // is (the no-op tables, or whatever a test put behind a core), and
        // set-opcode-base leaves the bases alone.
        mem_context.cpu = cpunum;
        // With built false, cpu_setbank stores a base but leaves the opcode bases alone, and
        // memory_opcode_window answers from mem_amask.
        mem_context.built = false;
        publish_fetch_stamp();
        return;
    }
    const CpuMemoryData &cd = cpudata[cpunum];
    // 26 is in no read lookup table: the next comparison a core makes fails
    // and the opcode base is set anew.
    opcode_entry = MAP_ROM;
    // RAM and operand fetches start from the region base, and opcodes from rom, which may be a
    // separate image. Both are indexed with the full address, so no start is subtracted.
    cpu_bankbase[MAP_RAM] = opcode_arg_base = cd.ram;
    opcode_base = cd.rom;
    cur_mrhard = cd.mem.read.table;
    cur_mwhard = cd.mem.write.table;
    cur_prhard = cd.port.read.table;
    cur_pwhard = cd.port.write.table;
    mem_amask = cd.mem.mask;
    port_amask = cd.port.mask;
    opbasefunc = cd.opbase;
    mem_context = MemContextInfo{cpunum, cd.mem.abits, cd.mem.dbits, cd.ramlength, true};
    publish_fetch_stamp();
    // Called last, when the tables, masks and mem_context already describe the new processor.
    if (opcode_bases_moved)
        opcode_bases_moved();
}

// Moves a bank for all processors at once, as there is one base per bank number. Numbers outside
// the bank range are ignored. The caller keeps ownership of base and has to keep it alive while
// the bank is in use.
void cpu_setbank(int bank, void *base)
{
    if (bank < MAP_BANK1 || bank > MAP_BANK24)
        return;
    // Setting the same base again leaves the stamp alone, so cached fetch data stays valid when a
    // game rewrites its bank register with the same value.
    if (cpu_bankbase[bank] != base)
        memory_backing_changed();
    cpu_bankbase[bank] = static_cast<uint8_t *>(base);
    if (mem_context.built && opcode_entry == bank) {
        // The active CPU executes from this bank: move both opcode bases, as
        // set-opcode-base would at the current program counter.
        offs_t start = 0;
        // The start address of the bank comes from the read table of the active CPU's width, where
        // populate_table stored it.
        switch (mem_context.dbits) {
        case 8: start = rmemhandler8[bank].offset; break;
        case 16: start = rmemhandler16[bank].offset; break;
        case 32: start = rmemhandler32[bank].offset; break;
        }
        // The start is taken off so that the pointer can be indexed with a CPU address: for a bank
        // at 0x8000, arg + 0x8000 is base itself. It is done on integers because arg may lie
        // before the memory block.
        const uintptr_t arg = uintptr_t(base) - start;
        // Must run before opcode_arg_base changes, because it needs the old distance between the
        // two bases to carry it over to the new one.
        opcode_base = reinterpret_cast<uint8_t *>(uintptr_t(opcode_base) - uintptr_t(opcode_arg_base) + arg);
        opcode_arg_base = reinterpret_cast<uint8_t *>(arg);
        if (opcode_bases_moved)
            opcode_bases_moved();
    }
}

uint8_t *memory_find_base(int cpu, offs_t address)
{
    if (cpu < 0 || cpu >= MAX_CPU)
        return nullptr;
    // The outside blocks go before the region because a block may begin inside the region. For a
    // row 0xF000..0x11FFF over a region of 0x10000 bytes, address 0xF000 must give the block's
    // first byte, not the region's copy.
    for (const ExtMemory &ext : ext_memory) {
        if (!ext.data)
            break;
        if (ext.region == REGION_CPU1 + cpu && address >= ext.start && address <= ext.end)
            return ext.data + (address - ext.start);
    }
    // Beyond the region and every block there is no memory to point at.
    const CpuMemoryData &cd = cpudata[cpu];
    if (!cd.ram || address >= cd.ramlength)
        return nullptr;
    return cd.ram + address;
}

void memory_opcode_window(offs_t pc, offs_t *start, offs_t *end)
{
    *start = *end = 0;
    // Without a memory system the window is the whole masked space. A mask of all ones stays as it
    // is, because adding 1 would wrap to 0.
    if (!mem_context.built) {
        *end = mem_amask == ~offs_t(0) ? mem_amask : mem_amask + 1;
        return;
    }
    const uint8_t e = opcode_entry;
    // Only banks and the region's own entries are plain memory. For function, no-op or unmapped
    // entries the window stays empty, with start and end both 0.
    const bool memory = (e >= MAP_BANK1 && e <= MAP_BANK24) || (e >= MAP_RAM && e <= MAP_RAMROM);
    if (!memory || !opcode_base)
        return;
    const MemGeometry g = mem_geometry(mem_context.abits, mem_context.dbits);
    const offs_t blocks = offs_t(1) << g.l1bits;
    pc &= mem_amask;
    // Works in whole first-level blocks. With l1shift 8, pc 0x1234 lies in block 0x12; if blocks
    // 0x10 to 0x1F hold the same entry, the run grows to lo 0x10 and hi 0x20, which is
    // 0x1000..0x2000 with the end excluded.
    offs_t lo = pc >> g.l1shift, hi = lo + 1;
    // A split block holds a subtable number here and never equals a handler number, so code in
    // such a block gets no window.
    if (cur_mrhard[lo] != e)
        return;
    while (lo > 0 && cur_mrhard[lo - 1] == e)
        lo--;
    while (hi < blocks && cur_mrhard[hi] == e)
        hi++;
    // 64-bit values, because the end of a run at the top of a 32-bit space is 1 << 32.
    uint64_t from = uint64_t(lo) << g.l1shift, to = uint64_t(hi) << g.l1shift;
    // The program region's own entry reaches no further than the region.
    if (e >= MAP_RAM)
        to = std::min<uint64_t>(to, mem_context.ramlength);
    // A separate opcode image covers only its range; outside it the region
    // serves: a run never crosses the range's bounds.
    const int cpu = mem_context.cpu;
    // With an opcode range of 0x1100..0x1800 the run 0x1000..0x2000 is cut into three: pc 0x1234
    // gets 0x1100..0x1800, a pc below gets the part before 0x1100, and a pc from 0x1800 on the
    // part after.
    if (cpu >= 0 && cpu < 8 && encrypted_opcode_end[cpu] > encrypted_opcode_start[cpu]) {
        const offs_t s = encrypted_opcode_start[cpu], t = encrypted_opcode_end[cpu];
        if (pc >= t)
            from = std::max<uint64_t>(from, t);
        else if (pc >= s)
            from = std::max<uint64_t>(from, s), to = std::min<uint64_t>(to, t);
        else
            to = std::min<uint64_t>(to, s);
    }
    // The cut at ramlength can leave pc outside the run, and then the window stays empty.
    if (pc < from || pc >= to)
        return;
    *start = offs_t(from);
    *end = offs_t(to);
}

uint8_t *install_mem_read_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<read8_handler> handler)
{
    // This and the eleven entry points after it differ only in width, direction and space. The
    // name is passed along for the message printed when the CPU's data width does not match.
    return install_mem("install_mem_read_handler", 8, false, cpu, start, end, handler);
}
uint8_t *install_mem_read16_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<read16_handler> handler)
{
    return install_mem("install_mem_read16_handler", 16, false, cpu, start, end, handler);
}
uint8_t *install_mem_read32_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<read32_handler> handler)
{
    return install_mem("install_mem_read32_handler", 32, false, cpu, start, end, handler);
}
uint8_t *install_mem_write_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<write8_handler> handler)
{
    return install_mem("install_mem_write_handler", 8, true, cpu, start, end, handler);
}
uint8_t *install_mem_write16_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<write16_handler> handler)
{
    return install_mem("install_mem_write16_handler", 16, true, cpu, start, end, handler);
}
uint8_t *install_mem_write32_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<write32_handler> handler)
{
    return install_mem("install_mem_write32_handler", 32, true, cpu, start, end, handler);
}
void install_port_read_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<read8_handler> handler)
{
    install_port("install_port_read_handler", 8, false, cpu, start, end, handler);
}
void install_port_read16_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<read16_handler> handler)
{
    install_port("install_port_read16_handler", 16, false, cpu, start, end, handler);
}
void install_port_read32_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<read32_handler> handler)
{
    install_port("install_port_read32_handler", 32, false, cpu, start, end, handler);
}
void install_port_write_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<write8_handler> handler)
{
    install_port("install_port_write_handler", 8, true, cpu, start, end, handler);
}
void install_port_write16_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<write16_handler> handler)
{
    install_port("install_port_write16_handler", 16, true, cpu, start, end, handler);
}
void install_port_write32_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<write32_handler> handler)
{
    install_port("install_port_write32_handler", 32, true, cpu, start, end, handler);
}

opbase_handler memory_set_opbase_handler(int cpu, opbase_handler handler)
{
    if (cpu < 0 || cpu >= MAX_CPU)
        return nullptr;
    const opbase_handler old = cpudata[cpu].opbase;
    // Kept per CPU, so that memory_set_context can load it at each switch; for the active CPU it
    // takes effect at once.
    cpudata[cpu].opbase = handler;
    if (context_is(cpu))
        opbasefunc = handler;
    memory_backing_changed();
    return old;
}

void memory_set_opcode_base(int cpu, uint8_t *base)
{
    // Stores the image for the next memory_set_context, which copies it to opcode_base; the base
    // in use now does not change here. The image is indexed from CPU address 0 and stays the
    // caller's.
    if (cpu >= 0 && cpu < MAX_CPU)
        cpudata[cpu].rom = base;
    memory_backing_changed();
}

void memory_set_encrypted_opcode_range(int cpu, offs_t start, offs_t end)
{
    // The end is exclusive, as memory_opcode_window reads it. Passing equal bounds takes the range
    // away.
    if (cpu >= 0 && cpu < MAX_CPU) {
        encrypted_opcode_start[cpu] = start;
        encrypted_opcode_end[cpu] = end;
    }
    memory_backing_changed();
}

void set_mem_read8_handler_entry(int index, offs_t offset, HandlerOrNumber<read8_handler> handler)
{
    if (index < 0 || index >= SUBTABLE_BASE)
        return;
    HandlerEntry<read8_handler> &e = rmemhandler8[index];
    // A function is marked as -1 so that it falls past the number tests to the last branch.
    const int n = handler.fn ? -1 : handler.number;
    if (n == MAP_RAM || n == MAP_ROM) {
        // Dispatch subtracts the entry's offset, so storing the negated offset adds it: in
        // unsigned arithmetic address - (0 - 0x4000) is address + 0x4000. ROM reads use the RAM
        // function, as in the maps.
        e = {ram_read8, offs_t(0) - offset};
    } else if (n >= MAP_BANK1 && n <= MAP_BANK24) {
        // The bank function expects an offset from the bank's start, so the address becomes
        // address + offset - readoffset. The bank has to be installed for reading first, as
        // readoffset is taken over now and does not follow a later installation.
        e = {bank_read8_handlers[n], bankdata[n].readoffset - offset};
    } else if (n >= 0 && n < MAP_COUNT) {
        e = {static_read8_handlers[n], offs_t(0) - offset};
    } else {
        e = {handler.fn, offs_t(0) - offset};
    }
}

void set_mem_write8_handler_entry(int index, offs_t offset, HandlerOrNumber<write8_handler> handler)
{
    if (index < 0 || index >= SUBTABLE_BASE)
        return;
    HandlerEntry<write8_handler> &e = wmemhandler8[index];
    const int n = handler.fn ? -1 : handler.number;
    if (n == MAP_RAM || n == MAP_ROM || n == MAP_RAMROM) {
        // Writes keep RAM, ROM and RAM/ROM apart, unlike reads: a write to ROM is logged and
        // dropped, and one to RAM/ROM also updates the opcode image.
        e = {static_write8_handlers[n], offs_t(0) - offset};
    } else if (n >= MAP_BANK1 && n <= MAP_BANK24) {
        e = {bank_write8_handlers[n], bankdata[n].writeoffset - offset};
    } else if (n >= 0 && n < MAP_COUNT) {
        e = {static_write8_handlers[n], offs_t(0) - offset};
    } else {
        e = {handler.fn, offs_t(0) - offset};
    }
}

int memory_address_bits_of_cpu(int cputype)
{
    // The flag bits are removed to get an index into cpuintrf. The type is then identified by its
    // byte-read function; a type without a row ends the program, since no lookup table could be
    // sized for it.
    const int type = cputype & ~int(CPU_FLAGS_MASK);
    if (type >= 0 && type < CPU_COUNT)
        for (const ReadmemBits &row : readmem_to_bits)
            if (row.accessor == cpuintrf[type].read_byte)
                return row.bits;
    std::printf("CPU #%d memory handlers don't have a table entry in readmem_to_bits!\n", cputype);
    std::fflush(stdout);
    std::exit(1);
}

// One answer for all types; a narrower port space is expressed through the port mask, as
// memory_init does for the Z80.
int port_address_bits_of_cpu(int) { return 16; }

// ---- inspection ----------------------------------------------------------------------------------

int memory_lookup_entry(int cpu, bool port, bool write, offs_t address)
{
    if (!cpu_built(cpu))
        return -1;
    const AddressSpace &space = port ? cpudata[cpu].port : cpudata[cpu].mem;
    const LookupTable &lt = write ? space.write : space.read;
    const MemGeometry &g = space.geo;
    // Masked with the space's own mask, so addresses beyond a narrowed space mirror into it as
    // they do for the CPU.
    const offs_t a = address & space.mask;
    uint8_t e = lt.table[a >> g.l1shift];
    // A subtable number leads to the second level: skip the first level, then the subtables before
    // this one, then add the position in the block. With l1bits 8, l2bits 8, l1shift 8 and shift
    // 0, address 0x1234 in subtable 1 is at 0x100 + 0x100 + 0x34 = 0x234.
    if (e >= SUBTABLE_BASE)
        e = lt.table[(offs_t(1) << g.l1bits) + (offs_t(e - SUBTABLE_BASE) << g.l2bits) +
                     ((a >> g.shift) & ((offs_t(1) << g.l2bits) - 1))];
    return e;
}

MemSpaceInfo memory_space_info(int cpu, bool port)
{
    // For a CPU that is not built the result is a value-initialised record.
    if (!cpu_built(cpu))
        return MemSpaceInfo{};
    const AddressSpace &space = port ? cpudata[cpu].port : cpudata[cpu].mem;
    return MemSpaceInfo{true,         space.abits, space.dbits, space.mask, space.geo, space.read.subtable_count,
                        space.read.subtable_alloc, space.write.subtable_count, space.write.subtable_alloc};
}

void memory_walk_ranges(int cpu, bool port, bool write, void (*visit)(offs_t start, offs_t end, int entry, void *),
                        void *user)
{
    if (!cpu_built(cpu))
        return;
    const AddressSpace &space = port ? cpudata[cpu].port : cpudata[cpu].mem;
    const LookupTable &lt = write ? space.write : space.read;
    const MemGeometry &g = space.geo;
    // Sizes and positions are 64-bit so that the end of a 32-bit space can be expressed.
    const uint64_t unit = uint64_t(1) << g.shift;          // bytes per second-level entry
    const uint64_t block = uint64_t(1) << g.l1shift;       // bytes per first-level entry
    const size_t l1size = size_t(1) << g.l1bits, l2size = size_t(1) << g.l2bits;
    uint64_t run_start = 0;
    int run_entry = -1;
    // Joins neighbouring pieces with the same entry. A piece is reported only when a different
    // entry begins, so its end is the address before at. The -1 at the start keeps the first call
    // from reporting an empty run.
    auto emit = [&](uint64_t at, int entry) {
        if (entry != run_entry) {
            if (run_entry >= 0)
                visit(offs_t(run_start), offs_t(at - 1), run_entry, user);
            run_start = at;
            run_entry = entry;
        }
    };
    for (size_t b = 0; b < l1size; b++) {
        const uint8_t e = lt.table[b];
        if (e < SUBTABLE_BASE) {
            emit(b * block, e);
            continue;
        }
        const uint8_t *sub = lt.table + l1size + size_t(e - SUBTABLE_BASE) * l2size;
        // A split block is fed in unit by unit; equal entries merge with each other and with the
        // blocks on either side, so the caller does not see where blocks were split.
        for (size_t i = 0; i < l2size; i++)
            emit(b * block + i * unit, sub[i]);
    }
    // The last run has no following entry to close it, so it is reported here with the top of the
    // space as its end.
    if (run_entry >= 0)
        visit(offs_t(run_start), offs_t(uint64_t(l1size) * block - 1), run_entry, user);
}

offs_t memory_handler_offset(int cpu, bool port, bool write, int entry)
{
    // Numbers from SUBTABLE_BASE up are subtable references without a handler entry, and they
    // answer 0 like an unbuilt CPU.
    if (!cpu_built(cpu) || entry < 0 || entry >= SUBTABLE_BASE)
        return 0;
    const AddressSpace &space = port ? cpudata[cpu].port : cpudata[cpu].mem;
    offs_t offset = 0;
    with_handler_table(write ? space.write.handlers : space.read.handlers,
                       [&](auto *t) { offset = t[entry].offset; });
    return offset;
}

MemBankInfo memory_bank_info(int bank)
{
    if (bank < MAP_BANK1 || bank > MAP_BANK24)
        return MemBankInfo{};
    // A cpunum of 0xff in the result means that a map names the bank; otherwise a used bank was
    // claimed for sparse RAM of that CPU.
    const BankRecord &r = bankdata[bank];
    return MemBankInfo{r.used != 0, r.cpunum, r.base, r.readoffset, r.writeoffset};
}

int memory_ext_blocks(MemExtInfo *out, int max)
{
    int n = 0;
    for (const ExtMemory &ext : ext_memory) {
        if (!ext.data)
            break;
        // Counts on past max without storing, so the result is the number of blocks in existence
        // and may exceed what was written. With max 0 nothing is stored and out is not touched.
        if (n < max)
            out[n] = MemExtInfo{ext.start, ext.end, ext.region, ext.data};
        n++;
    }
    return n;
}

uint8_t *memory_find_base_extent(int cpu, offs_t address, uint64_t *available)
{
    // Follows the same search order as memory_find_base and must be kept in step with it, so that
    // both give the same pointer. The extent runs to the end of the block or region found: address
    // 0x10 in a region of 0x100 bytes leaves 0xF0.
    uint64_t bytes = 0;
    uint8_t *host = nullptr;
    if (cpu >= 0 && cpu < MAX_CPU) {
        for (const ExtMemory &ext : ext_memory) {
            if (!ext.data)
                break;
            if (ext.region == REGION_CPU1 + cpu && address >= ext.start && address <= ext.end) {
                host = ext.data + (address - ext.start);
                bytes = uint64_t(ext.end) - address + 1;
                break;
            }
        }
        const CpuMemoryData &cd = cpudata[cpu];
        if (!host && cd.ram && address < cd.ramlength) {
            host = cd.ram + address;
            bytes = cd.ramlength - address;
        }
    }
    // The caller may pass null if only the pointer is wanted; without memory the count is 0.
    if (available)
        *available = bytes;
    return host;
}

bool memory_fetch_block(const uint8_t *base, offs_t address, uintptr_t *lo, uintptr_t *hi)
{
    *lo = *hi = 0;
    if (!base)
        return false;
    // An opcode base may lie before its block, as cpu_setbank makes it, so only base plus address
    // is looked up, and as an integer.
    const uintptr_t p = uintptr_t(base) + address;
    uint64_t length = 0;
    // Without a memory system there are no known blocks to search; the caller's base is taken to
    // cover every address up to mem_amask.
    if (!mem_context.built) {
        if (address > mem_amask)
            return false;
        *lo = uintptr_t(base);
        length = uint64_t(mem_amask) + 1;
    } else if (!find_known_block(p, lo, &length)) {
        return false;
    }
    *hi = uintptr_t(*lo + length);
    return true;
}

uint64_t memory_host_extent(const uint8_t *host)
{
    uintptr_t lo;
    uint64_t length;
    // Gives the bytes left from host to the end of its block, or 0 for a pointer in no known
    // block. The count starts at host, so 0x10 bytes into a block of 0x100 it is 0xF0.
    if (!find_known_block(uintptr_t(host), &lo, &length))
        return 0;
    return length - (uintptr_t(host) - lo);
}

void memory_backing_changed()
{
    // To be called whenever memory behind an address changes: the new count gives a new stamp, and
    // whoever kept the old one can tell that its fetch data is stale.
    backing_changes++;
    publish_fetch_stamp();
}

uint8_t *memory_alloc_board_block(uint32_t length)
{
    // Takes the first free slot and gives null when all are in use or the allocation fails. The
    // block belongs to the memory system, which frees it in memory_shutdown, so the caller must
    // not free it.
    for (BoardBlock &block : board_blocks) {
        if (block.data)
            continue;
        block.data = memory_block_alloc(length);
        if (!block.data)
            return nullptr;
        // The length is recorded so that find_known_block can tell which host addresses fall
        // inside the block.
        block.length = length;
        memory_backing_changed();
        return block.data;
    }
    return nullptr;
}
