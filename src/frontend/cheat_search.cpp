// Memory searches: the searched ranges picked from a CPU's write map by the
// search speed, five buffers per range (start values, last values,
// candidate flags and the copies a restore brings back), and the steps that
// narrow the candidates by the kind of value looked for. Searched bytes are
// read straight from the memory behind a range, never through a handler, so
// a search has no effect on the machine.
#include <algorithm>
#include <cstring>
#include <new>

#include "base/ui_message.h"
#include "core/driver.h"
#include "core/memory/memmap.h"
#include "core/memory/memory.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuintrf.h"
#include "frontend/cheat.h"
#include "frontend/ui_strings.h"

// All the functions below share this one search. cheat_select_memory_areas marks map rows by
// speed, cheat_search_alloc turns the marked ones into rows, cheat_search_start takes the first
// snapshot and cheat_search_continue narrows the flags. The state field records the last step: a
// start sets 1, a continue 3, and a restore moves 3 to 2.
CheatSearch cheat_search;

namespace {

// A row's source is one of these two values or a bank number that indexes cpu_bankbase, so both
// must stay outside MAP_BANK1 to MAP_BANK24.
constexpr int source_region = 0;
constexpr int source_base = 32;

const MemWriteRow *write_map(int cpu)
{
    // A CPU number out of range gives a null map, which for_each_row treats as a map without rows.
    if (cpu < 0 || cpu >= totalcpu || !Machine->drv)
        return nullptr;
    return Machine->drv->cpu[cpu].memory_write;
}

// Calls fn(row, n) for each row of the write map, n counting the rows that
// are not markers.
template <class Fn>
void for_each_row(int cpu, Fn fn)
{
    int n = 0;
    // The test on row only catches a null map. The walk itself stops at a marker row whose end is
    // 0, so a map must finish with one.
    for (const MemWriteRow *row = write_map(cpu); row; row++) {
        if (row->start == MEMPORT_MARKER) {
            if (row->end == 0)
                return;
            // Other marker rows are skipped without using up a number, so n means the same row in
            // cheat_select_memory_areas and in cheat_search_alloc.
            continue;
        }
        fn(*row, n++);
    }
}

bool neogeo_game()
{
    // The name compared is that of the driver in clone_of, not the running game's own name.
    const GameDriver *parent = Machine->gamedrv ? Machine->gamedrv->clone_of : nullptr;
    return parent && parent->name && std::strcmp(parent->name, "neogeo") == 0;
}

bool row_selected(const MemWriteRow &row, int cpu, int speed)
{
    const bool number = row.handler.is_number();
    const int h = number ? row.handler.number : -1;
    switch (speed) {
    case SEARCH_FAST:
        return h == MAP_RAM || (h == MAP_BANK1 && cpu == 0 && neogeo_game());
    case SEARCH_MEDIUM:
        // This relies on the order of the MAP_ constants: each number from MAP_BANK1 up to MAP_RAM
        // is accepted.
        return number && h >= MAP_BANK1 && h <= MAP_RAM;
    case SEARCH_SLOW:
        // A function handler row counts here only if it has memory behind it. The default case
        // accepts it either way, and cheat_search_alloc then drops it when row_host finds no
        // memory.
        if (!number)
            return cheat_row_base(row) != nullptr;
        return h != MAP_NOP && h != MAP_ROM;
    default:
        return !number || (h != MAP_NOP && h != MAP_ROM);
    }
}

// Where a row's bytes lie: RAM-like rows in the CPU's region at their
// address, banks at the bank's base, handler rows at the base the memory
// system gave them (none: the row cannot be read without its handler).
int source_of(const MemWriteRow &row)
{
    if (!row.handler.is_number())
        return source_base;
    const int h = row.handler.number;
    // The bank number itself is the source, and row_host uses it as the index into cpu_bankbase.
    if (h >= MAP_BANK1 && h <= MAP_BANK24)
        return h;
    return source_region;
}

// The host byte that address `origin` maps to and the bytes readable from
// there on.
const uint8_t *row_host(const CheatSearchRow &row, uint32_t &origin, uint64_t &available)
{
    const uint8_t *host = nullptr;
    // Bank and handler memory begins at the row's first address, while a CPU region is indexed by
    // the address itself. For a row starting at 0x8000, address 0x8010 is offset 0x10 in a bank
    // but offset 0x8010 in the region, hence origin 0 there.
    origin = row.first;
    if (row.source == source_region) {
        origin = 0;
        host = memory_region(row.region);
        available = host ? memory_region_length(row.region) : 0;
        return host;
    }
    // The bank base is looked up on each call, so a search reads whatever the bank points to at
    // that moment.
    host = row.source == source_base ? (row.map_row ? cheat_row_base(*row.map_row) : nullptr) : cpu_bankbase[row.source];
    available = host ? memory_host_extent(host) : 0;
    return host;
}

// The bus order of bytes within the host-order words of a big-endian bus.
uint32_t byte_xor(int cpu)
{
    if (cpunum_endianess(cpu) != 1)
        return 0;
    // The result is XORed into a byte offset. On a 16-bit big-endian bus offset 5 becomes 4, on a
    // 32-bit one it becomes 6.
    const unsigned width = cpunum_databus_width(cpu);
    return width == 32 ? 3 : width == 16 ? 1 : 0;
}

// Reads the row's bytes now into `out`.
void read_row(const CheatSearchRow &row, std::vector<uint8_t> &out)
{
    uint32_t origin;
    uint64_t available;
    const uint8_t *host = row_host(row, origin, available);
    // Taking REGION_CPU1 off the region gives back the CPU number that cheat_search_alloc added to
    // it.
    const uint32_t x = byte_xor(row.region - REGION_CPU1);
    // The counter is 64 bits wide so that the loop still ends when row.last is 0xFFFFFFFF. The
    // caller must have sized `out` to the row's length.
    for (uint64_t a = row.first; a <= row.last; a++) {
        const uint64_t offset = (a - origin) ^ x;
        // A byte without memory behind it reads as 0, which can happen when a bank has moved since
        // the row was made.
        out[a - row.first] = host && offset < available ? host[offset] : 0;
    }
}

void show_count(int cpu, int count)
{
    // The count must equal the number of nonzero flags. With 1, the loops find that single
    // candidate and add it as a cheat with its latest value.
    if (count == 1) {
        for (const CheatSearchRow &row : cheat_search.rows)
            for (size_t i = 0; i < row.flags.size(); i++)
                if (row.flags[i])
                    cheat_add_address(row.first + uint32_t(i), row.last_value[i], cpu);
        ui_show_message_secs(1, "%s", ui_getstring(131));
    } else {
        ui_show_message_secs(1, "%s: %d", ui_getstring(124), count);
    }
}

// A game may store the lives left after the current one, so with 3 lives both 3 and 2 match. With
// shift set, 3 alone does.
bool lives_match(int value, int lives, bool shift) { return value == lives || (!shift && value == lives - 1); }

bool energy_match(int now, int last, int compare)
{
    switch (compare) {
    case CMP_E: return now == last;
    case CMP_L: return now < last;
    case CMP_G: return now > last;
    case CMP_LE: return now <= last;
    case CMP_GE: return now >= last;
    case CMP_NE: return now != last;
    // With a last value of 10, both 10 and 9 pass.
    default: return now == last || now + 1 == last;  // FE
    }
}

void keep_previous()
{
    // One step is kept: each call overwrites the copies of the call before.
    for (CheatSearchRow &row : cheat_search.rows) {
        row.prev_last = row.last_value;
        row.prev_flags = row.flags;
    }
}

}  // namespace

const char *cheat_handler_name(int number, bool function)
{
    // The bank name lives in a static buffer, so the text holds only until the next call for a
    // bank.
    static char bank[8];
    if (function)
        return "CUSTOM";
    if (number >= MAP_BANK1 && number <= MAP_BANK24) {
        std::snprintf(bank, sizeof bank, "BANK%d", number);
        return bank;
    }
    switch (number) {
    case MAP_RAM: return "RAM";
    case MAP_ROM: return "ROM";
    case MAP_RAMROM: return "RAMROM";
    case MAP_NOP: return "NOP";
    default: return "CUSTOM";
    }
}

void cheat_select_memory_areas(int cpu)
{
    // Flags beyond the map's last row stay true, which does no harm because no row has their
    // number.
    std::fill(std::begin(cheat_search.area), std::end(cheat_search.area), true);
    if (cheat_search.speed == SEARCH_ALL_MEMORY)
        return;
    // Rows past the 32 area flags are never searched.
    for_each_row(cpu, [&](const MemWriteRow &row, int n) {
        if (n < MAX_MEMORY_AREAS)
            cheat_search.area[n] = row_selected(row, cpu, cheat_search.speed);
    });
}

void cheat_search_free()
{
    // clear alone would keep the capacity, so shrink_to_fit asks for the storage to be given back.
    cheat_search.rows.clear();
    cheat_search.rows.shrink_to_fit();
    cheat_search.allocated = false;
}

int cheat_search_alloc(int cpu)
{
    // The old search goes first, so after a failure no rows remain. A return of 0 means success,
    // even when no row qualified, and 1 means a bad CPU number or no memory for the buffers.
    cheat_search_free();
    std::vector<CheatSearchRow> rows;
    const int region = REGION_CPU1 + cpu;
    auto add = [&](uint32_t first, uint32_t last, int source, const MemWriteRow *map_row) {
        if (int(rows.size()) >= MAX_SEARCH_ROWS)
            return;
        CheatSearchRow row{first, last, region, source, map_row, {}, {}, {}, {}, {}};
        // Only as many bytes as there is memory behind the range.
        uint32_t origin;
        uint64_t available;
        if (!row_host(row, origin, available) || first - origin >= available)
            return;
        // In a region of 0x10000 bytes, a row from 0xF000 to 0x1FFFF is cut to end at 0xFFFF.
        row.last = uint32_t(std::min<uint64_t>(last, origin + available - 1));
        rows.push_back(std::move(row));
    };
    if (cpu < 0 || cpu >= totalcpu)
        return 1;
    if (cheat_search.speed == SEARCH_ALL_MEMORY) {
        // Half the address space, as far as the CPU's region reaches.
        const uint64_t half = uint64_t(1) << (std::max(1u, cpunum_address_bits(cpu)) - 1);
        add(0, uint32_t(half - 1), source_region, nullptr);
    } else {
        for_each_row(cpu, [&](const MemWriteRow &row, int n) {
            if (n < MAX_MEMORY_AREAS && cheat_search.area[n])
                add(row.start, row.end, source_of(row), &row);
        });
    }
    try {
        // The rows are still local here, so running out of memory midway never leaves cheat_search
        // with half-sized buffers.
        for (CheatSearchRow &row : rows) {
            const size_t size = size_t(row.last - row.first) + 1;
            row.start.resize(size);
            row.last_value.resize(size);
            row.flags.resize(size);
            row.prev_last.resize(size);
            row.prev_flags.resize(size);
        }
    } catch (const std::bad_alloc &) {
        return 1;
    }
    cheat_search.rows = std::move(rows);
    cheat_search.allocated = true;
    return 0;
}

int cheat_search_peek(int cpu, uint32_t address)
{
    // An address in none of this CPU's searched rows gives 0, the same as a byte that holds 0.
    for (const CheatSearchRow &row : cheat_search.rows)
        if (row.region == REGION_CPU1 + cpu && address >= row.first && address <= row.last) {
            uint32_t origin;
            uint64_t available;
            const uint8_t *host = row_host(row, origin, available);
            const uint64_t offset = uint64_t(address - origin) ^ byte_xor(cpu);
            return host && offset < available ? host[offset] : 0;
        }
    return 0;
}

int cheat_search_start(int kind, bool shift)
{
    const int cpu = cheat_search.cpu;
    // If the allocation fails there are no rows, so the loop does nothing and the count stays 0.
    cheat_search_alloc(cpu);
    int count = 0;
    for (CheatSearchRow &row : cheat_search.rows) {
        read_row(row, row.start);
        row.last_value = row.start;
        // The flag starts with all eight bits set because the status search uses it as a mask of
        // bits still in question. The other kinds only ask whether it is nonzero.
        std::fill(row.flags.begin(), row.flags.end(), uint8_t(0xff));
        if (kind == SEARCH_LIVES)
            for (size_t i = 0; i < row.flags.size(); i++)
                if (!lives_match(row.start[i], cheat_search.lives, shift))
                    row.flags[i] = 0;
        count += int(std::count_if(row.flags.begin(), row.flags.end(), [](uint8_t f) { return f != 0; }));
    }
    if (kind == SEARCH_LIVES)
        show_count(cpu, count);
    else
        ui_show_message_secs(1, "%s", ui_getstring(130));
    keep_previous();
    cheat_search.state = 1;
    return count;
}

int cheat_search_continue(int kind, bool shift)
{
    const int cpu = cheat_search.cpu;
    // The copies must be taken before the flags are narrowed, or a restore would bring back the
    // narrowed ones.
    keep_previous();
    int count = 0;
    std::vector<uint8_t> now;
    for (CheatSearchRow &row : cheat_search.rows) {
        now.resize(row.flags.size());
        read_row(row, now);
        for (size_t i = 0; i < row.flags.size(); i++) {
            uint8_t &flag = row.flags[i];
            if (!flag)
                continue;
            const int n = now[i], last = row.last_value[i];
            bool stays = false;
            switch (kind) {
            case SEARCH_LIVES: stays = lives_match(n, cheat_search.lives, shift); break;
            // The sum is an int and does not wrap: 255 with a step of 1 gives 256, which no byte
            // equals.
            case SEARCH_TIMERS: stays = last + cheat_search.timer_step == n; break;
            case SEARCH_ENERGY: stays = energy_match(n, last, cheat_search.energy); break;
            case SEARCH_STATUS: {
                const uint8_t differ = uint8_t(n ^ last);
                // From 0x0F to 0x0D only bit 1 differs. A search for equal leaves 0xFD of a full
                // flag, one for different leaves 0x02, and later steps narrow what is left.
                flag &= cheat_search.status_ne ? differ : uint8_t(~differ);
                stays = flag != 0;
                break;
            }
            // This kind compares with the value at the start of the search, not with the previous
            // step.
            default: stays = cheat_search.sure_ne ? n != row.start[i] : n == row.start[i]; break;
            }
            if (!stays)
                flag = 0;
            else
                count++;
        }
        // Rejected bytes are updated too, so the whole buffer dates from the same step.
        row.last_value = now;
    }
    cheat_search.state = 3;
    show_count(cpu, count);
    return count;
}

void cheat_search_restore()
{
    static constexpr int messages[] = {125, 126, 127, 128};
    // The state picks the message, and the clamp keeps it inside the table.
    const int state = std::clamp(cheat_search.state, 0, 3);
    ui_show_message_secs(1, "%s", ui_getstring(messages[state]));
    if (state != 3)
        return;
    for (CheatSearchRow &row : cheat_search.rows) {
        row.last_value = row.prev_last;
        row.flags = row.prev_flags;
    }
    // Leaving state 3 makes a second restore show a message and change nothing until another
    // continue.
    cheat_search.state = 2;
}

std::vector<CheatCandidate> cheat_search_candidates(int limit)
{
    std::vector<const CheatSearchRow *> order;
    for (const CheatSearchRow &row : cheat_search.rows)
        order.push_back(&row);
    // Rows are stored in map order, so they are sorted by first address for the list. The limit
    // then keeps the lowest ones.
    std::sort(order.begin(), order.end(), [](auto *a, auto *b) { return a->first < b->first; });
    std::vector<CheatCandidate> out;
    for (const CheatSearchRow *row : order)
        for (size_t i = 0; i < row->flags.size() && int(out.size()) < limit; i++)
            if (row->flags[i])
                out.push_back({row->first + uint32_t(i), row->start[i], row->last_value[i]});
    return out;
}

void cheat_search_drop(uint32_t address)
{
    // The loop does not stop at a match, so an address covered by two rows is cleared in both.
    for (CheatSearchRow &row : cheat_search.rows)
        if (address >= row.first && address <= row.last)
            row.flags[address - row.first] = 0;
}

// The cheat gets the value from the start of the search, whereas show_count uses the latest one.
void cheat_add_search_result(const CheatCandidate &c) { cheat_add_address(c.address, c.start, cheat_search.cpu); }
