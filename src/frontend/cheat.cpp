// The cheat table and its records: what each cheat type means, switching a
// cheat on (with the test for cheats that fight over one byte) and off, the
// table operations, and the three ways a cheat reaches memory: the CPU's
// bus, its memory region and its write map.
#include "frontend/cheat.h"

#include <algorithm>
#include <cstdio>

#include "base/errorlog.h"
#include "base/hiscore_gate.h"
#include "base/ui_message.h"
#include "core/driver.h"
#include "core/lifecycle.h"
#include "core/memory/memory.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuintrf.h"
#include "frontend/ui_strings.h"

// Each cheat holds sub-cheats whose numeric type is decoded once by cheat_set_type into flags, a
// delay and value limits; switching and conflict tests then work mainly from those flags. Memory
// access goes by the type itself: path_of picks the bus, the CPU's region or its write map, and
// both the read and the write follow that choice. Switching on first clears rivals, then saves the
// bytes that the direct types will change; switching off writes some of them back and frees the
// cheat's watches. Cheats are addressed by their index in the shared table, which must be filled
// before cheat_set_type is called for an entry.
std::vector<CheatEntry> cheat_table;
// Kept equal to the number of entries with CHEAT_ACTIVE set, so code that sets, clears or erases
// such an entry must adjust it too.
int cheat_active_count;
CheatWatch cheat_watches[MAX_WATCHES];
int cheats_enabled = 1;
int watches_shown = 1;
// Set when a watch is added and cleared by cheat_init; freeing a slot leaves it set.
bool watches_in_use;

// cheat_set_type does not test against this list: an unlisted number such as 50 gets no sub-cheat
// type flags, no delay and the bus path.
const int cheat_types[47] = {
    0,   1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,               // plain writes
    15,  16,  17,                                                             // wait, then write once
    20,  21,  22,  23,  24,                                                   // set bits
    40,  41,  42,  43,  44,                                                   // clear bits
    60,  61,  62,  63,  64,  65,                                              // value select on change
    70,  71,  72,  73,  74,  75,                                              // value select at once
    100, 101, 102, 103,                                                       // memory region
    110, 111, 112, 113,                                                       // write map
    998, 999,                                                                 // watch, comment
};

namespace {

// Both ends are included.
bool in_range(int type, int first, int last) { return type >= first && type <= last; }

// Seconds a type waits between its writes: 1, 2 or 5, else none.
int delay_seconds(int type)
{
    switch (type) {
    case 2: case 5: case 15: case 22: case 42: return 1;
    case 3: case 6: case 16: case 23: case 43: return 2;
    case 4: case 7: case 17: case 24: case 44: return 5;
    default: return 0;
    }
}

bool is_one_shot(int type)
{
    return type == 1 || in_range(type, 15, 17) || type == 21 || type == 41 || in_range(type, 60, 75) ||
           type == 101 || type == 111 || type == 113;
}

// Direct types bypass the CPU's bus and write through a host pointer, which is why their old byte
// is saved at activation.
bool is_direct(int type) { return in_range(type, 100, 103) || in_range(type, 110, 113); }

// The way a type reaches memory.
enum class Path { bus, region_checked, region, map_checked, map };

// The checked and unchecked variants reach the same byte; they differ only in whether byte_by_path
// tests the bus width first.
Path path_of(int type)
{
    switch (type) {
    case 100: case 101: return Path::region_checked;
    case 102: case 103: return Path::region;
    case 110: case 111: return Path::map_checked;
    case 112: case 113: return Path::map;
    default: return Path::bus;
    }
}

bool valid_cpu(int cpu) { return cpu >= 0 && cpu < totalcpu; }

// The bus-width test of the checked paths: only 8-, 16- and 32-bit buses.
bool width_supported(int cpu)
{
    const unsigned width = cpunum_databus_width(cpu);
    if (width == 8 || width == 16 || width == 32)
        return true;
    errorlog_write("poke_endian_fix: cpu %d databus width (%d) unsupported\n", cpu, int(width));
    return false;
}

uint8_t *byte_by_path(const SubCheat &sub, Path path)
{
    // The CPU number is tested before the width because width_supported asks the CPU interface
    // about that CPU. The unchecked paths rely on the CPU test inside the two lookup functions.
    if ((path == Path::region_checked || path == Path::map_checked) && (!valid_cpu(sub.cpu) || !width_supported(sub.cpu)))
        return nullptr;
    if (path == Path::region || path == Path::region_checked)
        return cheat_region_byte(sub);
    return cheat_map_byte(sub);
}

}  // namespace

// The slot holds the address of a pointer variable, not the memory itself, so it is followed anew
// at each call and gives null while that variable is unset.
uint8_t *cheat_row_base(const MemWriteRow &row)
{
    switch (row.base.width) {
    case 8: return row.base.p8 ? *row.base.p8 : nullptr;
    case 16: return row.base.p16 ? reinterpret_cast<uint8_t *>(*row.base.p16) : nullptr;
    case 32: return row.base.p32 ? reinterpret_cast<uint8_t *>(*row.base.p32) : nullptr;
    default: return nullptr;
    }
}

namespace {

// Tells whether two sub-cheats would fight over a byte. Bit masks clash only where they overlap:
// 0x03 against 0x02 does, 0x01 against 0x02 does not, so two cheats can share a byte of switches.
// A mask of 0 changes nothing and clashes with nothing. Types with neither flag, such as 15 to 17
// or 998, never clash as the cheat being switched on.
bool conflicts(const SubCheat &mine, const SubCheat &other)
{
    if (other.address != mine.address || (other.flags & SUB_DIRECT))
        return false;
    if (mine.flags & SUB_BIT_OP)
        return (mine.data && (other.flags & SUB_PLAIN)) || ((other.flags & SUB_BIT_OP) && (mine.data & other.data));
    if (mine.flags & SUB_PLAIN)
        return (other.flags & SUB_PLAIN) || ((other.flags & SUB_BIT_OP) && other.data);
    return false;
}

// Switches off every other active cheat that writes where this one does.
void resolve_conflicts(int index)
{
    for (const SubCheat &mine : cheat_table[index].subs)
        for (int other = 0; other < int(cheat_table.size()); other++) {
            if (other == index || !(cheat_table[other].flags & CHEAT_ACTIVE))
                continue;
            for (const SubCheat &theirs : cheat_table[other].subs) {
                if (!conflicts(mine, theirs))
                    continue;
                // Switching off neither resizes the table nor a sub-cheat list, so the references
                // held by these loops stay valid. The cleared CHEAT_ACTIVE flag also keeps a later
                // sub-cheat from reporting the same cheat twice.
                cheat_activate(other, 0);
                const std::string &name = cheat_table[other].name;
                ui_show_message_secs(1, "%s %s", ui_getstring(100), name.empty() ? ui_getstring(12) : name.c_str());
                break;
            }
        }
}

}  // namespace

void cheat_add_watch(int owner, uint32_t address, int cpu)
{
    const int slot = cheat_find_free_watch();
    if (slot < 0)
        return;
    // The position is left alone: cheat_init gave each slot its own line on the screen.
    CheatWatch &w = cheat_watches[slot];
    w.owner = owner;
    w.address = address;
    w.cpu = int16_t(cpu);
    w.bytes = 1;
    w.display = 0;
    w.label_type = 0;
    watches_in_use = true;
}

// Rounds up to whole digits: 16 bits give 19 / 4 = 4, 20 bits give 23 / 4 = 5.
int cheat_address_digits(int cpu) { return int(cpunum_address_bits(cpu) + 3) / 4; }

uint8_t *cheat_region_byte(const SubCheat &sub)
{
    if (!valid_cpu(sub.cpu))
        return nullptr;
    uint8_t *base = memory_region(REGION_CPU1 + sub.cpu);
    if (!base || sub.address >= memory_region_length(REGION_CPU1 + sub.cpu))
        return nullptr;
    return base + sub.address;
}

// Walks the rows in order and stops at the first that encloses the address, even if it has no
// memory behind it; later rows are not tried. With a row from 0x8000 to 0x87FF, address 0x8010
// gives the row's base plus 0x10.
uint8_t *cheat_map_byte(const SubCheat &sub)
{
    if (!valid_cpu(sub.cpu) || !Machine->drv)
        return nullptr;
    const MemWriteRow *row = Machine->drv->cpu[sub.cpu].memory_write;
    for (; row; row++) {
        // A marker row is no address range: with an end of 0 it closes the table, otherwise it is
        // stepped over.
        if (row->start == MEMPORT_MARKER) {
            if (row->end == 0)
                return nullptr;
            continue;
        }
        if (sub.address >= row->start && sub.address <= row->end) {
            // A row whose base slot holds nothing has no memory to write.
            uint8_t *base = cheat_row_base(*row);
            return base ? base + (sub.address - row->start) : nullptr;
        }
    }
    return nullptr;
}

int cheat_read_byte(const SubCheat &sub)
{
    const Path path = path_of(sub.type);
    if (path == Path::bus)
        return valid_cpu(sub.cpu) ? cpunum_read_byte(sub.cpu, sub.address) : 0;
    const uint8_t *p = byte_by_path(sub, path);
    return p ? *p : 0;
}

// A write that cannot be placed is dropped silently. The value is cut to its low 8 bits on either
// route.
void cheat_write_byte(const SubCheat &sub, int value)
{
    const Path path = path_of(sub.type);
    if (path == Path::bus) {
        if (valid_cpu(sub.cpu))
            cpunum_write_byte(sub.cpu, sub.address, value & 0xff);
        return;
    }
    if (uint8_t *p = byte_by_path(sub, path))
        *p = uint8_t(value);
}

// Rebuilds everything the type implies, for the sub-cheat and for the cheat at the index that owns
// it. The data byte must be set beforehand, since the value-select types turn it into their upper
// limit.
void cheat_set_type(SubCheat &sub, int type, int index)
{
    CheatEntry &cheat = cheat_table[index];
    // Only the run state survives here and on the next line, so nothing of a former type is
    // carried over.
    cheat.flags &= CHEAT_ACTIVE | CHEAT_KEY_HELD;
    sub.flags &= SUB_DONE | SUB_WAITING | SUB_KEEP;

    // Frames, cut to a whole number: type 16 at 60 frames per second waits 2 * 60 = 120.
    sub.delay = int(Machine->drv->frames_per_second * float(delay_seconds(type)));
    if (type == 998) {
        sub.data = 0;
        cheat.flags |= CHEAT_HAS_WATCH;
        sub.flags |= SUB_WATCH;
    }
    if (type == 999) {
        sub.address = 0;
        sub.data = 0;
        cheat.flags |= CHEAT_COMMENT;
    }
    if (is_one_shot(type))
        cheat.flags |= CHEAT_ONE_SHOT;
    sub.min = (type == 62 || type == 65 || type == 72 || type == 75) ? 1 : 0;
    if (in_range(type, 60, 75)) {
        // The data of a value-select type is the highest value on offer: type 62 with data 9
        // offers 1 to 9 and starts with data 0. cheat_save writes max back as the data, so a saved
        // line decodes to the same range.
        sub.max = sub.data;
        sub.data = 0;
        sub.flags |= SUB_VALUE_SELECT;
        const bool bcd = in_range(type, 63, 65) || in_range(type, 73, 75);
        cheat.flags |= bcd ? CHEAT_VALUE_BCD : CHEAT_VALUE_SELECT;
        if (type == 61 || type == 64 || type == 71 || type == 74)
            cheat.flags |= CHEAT_PLUS_ONE;
    } else {
        sub.max = 255;
    }
    if (in_range(type, 20, 24) || in_range(type, 40, 44))
        sub.flags |= SUB_BIT_OP;
    if (in_range(type, 0, 11) || in_range(type, 60, 75) || is_direct(type))
        sub.flags |= SUB_PLAIN;
    if (is_direct(type))
        sub.flags |= SUB_DIRECT;
    sub.type = type;
}

// Switching on does nothing for a cheat that is already active; a second pass would save the
// cheat's own value as the backup and add its watches twice.
void cheat_activate(int index, int on)
{
    if (index < 0 || index >= int(cheat_table.size()))
        return;
    CheatEntry &cheat = cheat_table[index];
    if (on) {
        if (cheat.flags & CHEAT_ACTIVE)
            return;
        // Must precede the backups below: switching a rival off may write back bytes it had saved,
        // and the backup should hold what remains after that.
        resolve_conflicts(index);
        for (SubCheat &sub : cheat_table[index].subs) {
            sub.countdown = 0;
            sub.remembered = 0;
            // Clears the progress of an earlier run, so that types which write once start over.
            sub.flags &= ~(SUB_DONE | SUB_WAITING);
            if (sub.flags & SUB_WATCH)
                cheat_add_watch(index, sub.address, sub.cpu);
            if (is_direct(sub.type))
                sub.backup = uint8_t(cheat_read_byte(sub));
        }
        cheat_active_count++;
        cheat_was_used = 1;
        cheat_table[index].flags |= CHEAT_ACTIVE;
        return;
    }
    for (SubCheat &sub : cheat.subs) {
        sub.countdown = 0;
        sub.remembered = 0;
        // Of all types only these four put the old byte back; 101, 103, 111, 113 and the bus types
        // leave memory as they last wrote it.
        if (sub.type == 100 || sub.type == 102 || sub.type == 110 || sub.type == 112)
            cheat_write_byte(sub, sub.backup);
    }
    // The off branch also runs for a cheat that is not active, so the count may only drop when the
    // flag was set.
    if (cheat.flags & CHEAT_ACTIVE) {
        cheat_active_count--;
        cheat.flags &= ~CHEAT_ACTIVE;
    }
    // Watches with owner -1 do not belong to a cheat and stay, as the index is never negative
    // here.
    for (int slot = 0; slot < MAX_WATCHES; slot++)
        if (cheat_watches[slot].owner == index)
            cheat_free_watch(slot);
    schedule_full_refresh();
}

void cheat_insert_new(int index)
{
    if (int(cheat_table.size()) >= MAX_CHEATS)
        return;
    // An index equal to the table size is allowed and appends.
    index = std::min(std::max(index, 0), int(cheat_table.size()));
    CheatEntry cheat;
    cheat.name = ui_getstring(12);
    cheat.subs.resize(1);
    cheat_table.insert(cheat_table.begin() + index, std::move(cheat));
}

void cheat_delete(int index)
{
    if (cheat_table.empty())
        return;
    index = std::min(std::max(index, 0), int(cheat_table.size()) - 1);
    // Read the flag before the erase, which takes it away with the entry.
    if (cheat_table[index].flags & CHEAT_ACTIVE)
        cheat_active_count--;
    cheat_table.erase(cheat_table.begin() + index);
}

void subcheat_insert_new(int index, int position)
{
    if (index < 0 || index >= int(cheat_table.size()))
        return;
    std::vector<SubCheat> &subs = cheat_table[index].subs;
    if (int(subs.size()) >= MAX_SUBCHEATS)
        return;
    position = std::min(std::max(position, 0), int(subs.size()));
    subs.insert(subs.begin() + position, SubCheat{});
}

void subcheat_delete(int index, int position)
{
    if (index < 0 || index >= int(cheat_table.size()))
        return;
    std::vector<SubCheat> &subs = cheat_table[index].subs;
    // A cheat keeps at least one sub-cheat; the last one goes only with cheat_delete.
    if (subs.size() <= 1)
        return;
    position = std::min(std::max(position, 0), int(subs.size()) - 1);
    subs.erase(subs.begin() + position);
}

void cheat_add_address(uint32_t address, int value, int cpu)
{
    if (int(cheat_table.size()) >= MAX_CHEATS)
        return;
    char name[64];
    // For a CPU with 16 address bits, address 0xC010, CPU 0 and value 5 give "C010 (0) = 05".
    std::snprintf(name, sizeof name, "%.*X (%d) = %.2X", cheat_address_digits(cpu), address, cpu, value & 0xff);
    CheatEntry cheat;
    cheat.name = name;
    cheat.subs.resize(1);
    cheat.subs[0].cpu = cpu;
    cheat.subs[0].address = address;
    cheat.subs[0].data = uint8_t(value);
    cheat_table.push_back(std::move(cheat));
    // Comes after the push because cheat_set_type finds the owner by its table index, and the
    // reference must be to the stored sub-cheat, not the moved one.
    cheat_set_type(cheat_table.back().subs[0], 0, int(cheat_table.size()) - 1);
}

void cheat_add_watches(int index)
{
    if (index < 0 || index >= int(cheat_table.size()))
        return;
    // Owner -1 makes these watches outlive the switching off of the cheat. Sub-cheats with neither
    // flag, such as comments and types 15 to 17, get none.
    for (const SubCheat &sub : cheat_table[index].subs)
        if (sub.flags & (SUB_BIT_OP | SUB_PLAIN))
            cheat_add_watch(-1, sub.address, sub.cpu);
}

int cheat_find_free_watch()
{
    for (int slot = 0; slot < MAX_WATCHES; slot++)
        if (cheat_watches[slot].bytes == 0)
            return slot;
    return -1;
}

// A byte count of 0 is what marks the slot as free. The label text and the position stay, but
// label type 0 turns the label off.
void cheat_free_watch(int slot)
{
    CheatWatch &w = cheat_watches[slot];
    w.owner = -1;
    w.address = 0;
    w.cpu = 0;
    w.bytes = 0;
    w.display = 0;
    w.label_type = 0;
    schedule_full_refresh();
}

// Needs Machine set up, for the font height here and the game's name and CPUs while the files are
// read.
void cheat_init()
{
    cheat_was_used = 0;
    cheats_enabled = 1;
    cheat_table.clear();
    cheat_active_count = 0;
    cheat_search_free();
    // The buffers are released first, then the settings return to their defaults; the memory areas
    // are selected last because this reset clears their flags too.
    cheat_search = CheatSearch{};
    watches_in_use = false;
    watches_shown = 1;
    for (int slot = 0; slot < MAX_WATCHES; slot++) {
        cheat_watches[slot] = CheatWatch{};
        // Stacks the slots one text line apart: with a font 8 high, slot 3 starts at 24.
        cheat_watches[slot].y = uint16_t(slot * Machine->uifontheight);
    }
    cheat_menu_reset();
    cheat_load_files();
    cheat_select_memory_areas(0);
}

void cheat_exit()
{
    cheat_table.clear();
    cheat_active_count = 0;
    cheat_search_free();
}
