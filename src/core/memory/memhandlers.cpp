// The handlers the memory system serves itself: banks, RAM, ROM, RAM/ROM,
// no-op and unmapped, with their error-log lines.
#include "core/memory/memhandlers.h"

#include <cstring>

#include "base/errorlog.h"
#include "core/memory/memaccess.h"
#include "core/scheduling/cpuintrf.h"

namespace {

// Serves the accesses that need no board function: bytes in a bank or in the active CPU's program
// region, accesses that are dropped, and accesses to nothing, which are logged with processor
// number and program counter. The handlers reach memory through cpu_bankbase and mem_context,
// shared state that follows the active CPU, so one function serves each processor in turn. The 16-
// and 32-bit handlers take offsets counted in words and dwords and multiply them by 2 or 4 to get
// bytes. In mem_mask a set bit means "keep the old bit", which is why the log lines print its
// complement.
unsigned active_pc() { return activecpu_get_reg(REG_PC); }

// On a CPU with at most 20 address bits an unmapped address behaves as RAM of
// the program region; only as far as the region reaches, though: a small
// region must not be written past its end.
bool small_cpu_ram(offs_t byte, offs_t bytes)
{
    // Beyond the bounds test this needs a narrow address bus: with 21 or more address bits the
    // unmapped handlers return 0 and drop the data.
    return mem_context.abits <= 20 && cpu_bankbase[MAP_RAM] && byte < mem_context.ramlength &&
           mem_context.ramlength - byte >= bytes;
}

// Compares by subtraction after byte < ramlength is known, so a sum cannot wrap past the top. With
// a ramlength of 0x10000, a word at 0xFFFF leaves 0x10000 - 0xFFFF = 1 byte, less than 2, and is
// refused. A null base or a zero length also gives false.
bool region_holds(offs_t byte, offs_t bytes)
{
    return cpu_bankbase[MAP_RAM] && byte < mem_context.ramlength && mem_context.ramlength - byte >= bytes;
}

template <class T>
T load(const uint8_t *p)
{
    // The copy works at any alignment, where a dereferenced T pointer would need an aligned p. The
    // value comes out in the host's byte order.
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Merges data into memory under the inverted mask: set bits of mem_mask keep the old value, clear
// bits take the new one. With old 0x1234, data 0xABCD and mem_mask 0xFF00 the result is 0x1200 |
// 0x00CD = 0x12CD.
template <class T>
void combine(uint8_t *p, T data, T mem_mask)
{
    const T old = load<T>(p);
    const T v = T((old & mem_mask) | (data & ~mem_mask));
    std::memcpy(p, &v, sizeof v);
}

// The opcode image at the same place as a RAM byte.
uint8_t *opcode_image(offs_t byte)
{
    // Adds the distance between opcode_base and opcode_arg_base to the RAM address. The sum is
    // done on integers because the two pointers may belong to different blocks. When the bases are
    // equal the result is the RAM byte itself.
    return reinterpret_cast<uint8_t *>(uintptr_t(cpu_bankbase[MAP_RAM]) + byte + uintptr_t(opcode_base) -
                                       uintptr_t(opcode_arg_base));
}

// The bank number is a template argument because a handler receives nothing but an offset. Neither
// the base nor the offset is tested, so a bank needs its base in cpu_bankbase before an access can
// reach it.
template <int N>
data8_t bank_read(offs_t offset) { return cpu_bankbase[N][offset]; }
template <int N>
void bank_write(offs_t offset, data8_t data) { cpu_bankbase[N][offset] = data; }

}  // namespace

HandlerEntry<read8_handler>   rmemhandler8[SUBTABLE_BASE];
HandlerEntry<read16_handler>  rmemhandler16[SUBTABLE_BASE];
HandlerEntry<read32_handler>  rmemhandler32[SUBTABLE_BASE];
HandlerEntry<write8_handler>  wmemhandler8[SUBTABLE_BASE];
HandlerEntry<write16_handler> wmemhandler16[SUBTABLE_BASE];
HandlerEntry<write32_handler> wmemhandler32[SUBTABLE_BASE];
HandlerEntry<read8_handler>   rporthandler8[SUBTABLE_BASE];
HandlerEntry<read16_handler>  rporthandler16[SUBTABLE_BASE];
HandlerEntry<read32_handler>  rporthandler32[SUBTABLE_BASE];
HandlerEntry<write8_handler>  wporthandler8[SUBTABLE_BASE];
HandlerEntry<write16_handler> wporthandler16[SUBTABLE_BASE];
HandlerEntry<write32_handler> wporthandler32[SUBTABLE_BASE];
read8_handler static_read8_handlers[32];
write8_handler static_write8_handlers[32];

// Stamps out one named read and write function per bank, giving each bank its own address to store
// in the handler tables.
#define KIZO_BANK_DEF(n)                                                     \
    data8_t bank##n##_read8(offs_t offset) { return bank_read<n>(offset); } \
    void bank##n##_write8(offs_t offset, data8_t data) { bank_write<n>(offset, data); }
KIZO_BANK_DEF(1) KIZO_BANK_DEF(2) KIZO_BANK_DEF(3) KIZO_BANK_DEF(4) KIZO_BANK_DEF(5) KIZO_BANK_DEF(6)
KIZO_BANK_DEF(7) KIZO_BANK_DEF(8) KIZO_BANK_DEF(9) KIZO_BANK_DEF(10) KIZO_BANK_DEF(11) KIZO_BANK_DEF(12)
KIZO_BANK_DEF(13) KIZO_BANK_DEF(14) KIZO_BANK_DEF(15) KIZO_BANK_DEF(16) KIZO_BANK_DEF(17) KIZO_BANK_DEF(18)
KIZO_BANK_DEF(19) KIZO_BANK_DEF(20) KIZO_BANK_DEF(21) KIZO_BANK_DEF(22) KIZO_BANK_DEF(23) KIZO_BANK_DEF(24)
#undef KIZO_BANK_DEF

const read8_handler bank_read8_handlers[MAX_BANKS + 1] = {
    nullptr,       bank1_read8,  bank2_read8,  bank3_read8,  bank4_read8,  bank5_read8,  bank6_read8,
    bank7_read8,   bank8_read8,  bank9_read8,  bank10_read8, bank11_read8, bank12_read8, bank13_read8,
    bank14_read8,  bank15_read8, bank16_read8, bank17_read8, bank18_read8, bank19_read8, bank20_read8,
    bank21_read8,  bank22_read8, bank23_read8, bank24_read8,
};
// Slot 0 is null because banks count from 1: the bank number is the index, as init_handler_tables
// relies on.
const write8_handler bank_write8_handlers[MAX_BANKS + 1] = {
    nullptr,        bank1_write8,  bank2_write8,  bank3_write8,  bank4_write8,  bank5_write8,  bank6_write8,
    bank7_write8,   bank8_write8,  bank9_write8,  bank10_write8, bank11_write8, bank12_write8, bank13_write8,
    bank14_write8,  bank15_write8, bank16_write8, bank17_write8, bank18_write8, bank19_write8, bank20_write8,
    bank21_write8,  bank22_write8, bank23_write8, bank24_write8,
};

// ---- RAM, RAM/ROM, ROM --------------------------------------------------------------

data8_t ram_read8(offs_t offset) { return region_holds(offset, 1) ? cpu_bankbase[MAP_RAM][offset] : 0; }

// A write outside the program region is dropped without a log line, just as ram_read8 answers 0
// there.
void ram_write8(offs_t offset, data8_t data)
{
    if (region_holds(offset, 1))
        cpu_bankbase[MAP_RAM][offset] = data;
}

// Writes the byte twice, to the RAM and to the opcode image, so that code the CPU writes and then
// executes is the same in both. The one bounds test on the RAM offset covers both stores.
void ramrom_write8(offs_t offset, data8_t data)
{
    if (!region_holds(offset, 1))
        return;
    cpu_bankbase[MAP_RAM][offset] = data;
    *opcode_image(offset) = data;
}

void ramrom_write16(offs_t offset, data16_t data, data16_t mem_mask)
{
    const offs_t byte = offset * 2;
    if (!region_holds(byte, 2))
        return;
    // Each copy is merged with its own old contents. The two may differ in the bits that mem_mask
    // keeps, so the merged RAM word must not simply be copied to the opcode image.
    combine<data16_t>(cpu_bankbase[MAP_RAM] + byte, data, mem_mask);
    combine<data16_t>(opcode_image(byte), data, mem_mask);
}

void ramrom_write32(offs_t offset, data32_t data, data32_t mem_mask)
{
    const offs_t byte = offset * 4;
    if (!region_holds(byte, 4))
        return;
    combine<data32_t>(cpu_bankbase[MAP_RAM] + byte, data, mem_mask);
    combine<data32_t>(opcode_image(byte), data, mem_mask);
}

// The write handlers for ROM store nothing; the log line is their whole effect.
void rom_write8(offs_t offset, data8_t data)
{
    errorlog_write("cpu #%d (PC=%08X): byte write to ROM %08X = %02X\n", activecpu, active_pc(), offset, data);
}

void rom_write16(offs_t offset, data16_t data, data16_t mem_mask)
{
    errorlog_write("cpu #%d (PC=%08X): word write to %08X = %04X & %04X\n", activecpu, active_pc(), offset * 2,
                   data, data16_t(~mem_mask));
}

void rom_write32(offs_t offset, data32_t data, data32_t mem_mask)
{
    errorlog_write("cpu #%d (PC=%08X): dword write to %08X = %08X & %08X\n", activecpu, active_pc(), offset * 4,
                   data, ~mem_mask);
}

// ---- no-op ----------------------------------------------------------------------------

data8_t nop_read8(offs_t) { return 0; }
// The mask goes unused: all bits read as 0, whichever lanes were asked for.
data16_t nop_read16(offs_t, data16_t) { return 0; }
data32_t nop_read32(offs_t, data32_t) { return 0; }
void nop_write8(offs_t, data8_t) {}
void nop_write16(offs_t, data16_t, data16_t) {}
void nop_write32(offs_t, data32_t, data32_t) {}

// ---- unmapped memory ----------------------------------------------------------------

data8_t unmapped_mem_read8(offs_t offset)
{
    errorlog_write("cpu #%d (PC=%08X): unmapped memory byte read from %08X\n", activecpu, active_pc(), offset);
    // The access is logged even when the small-CPU rule then finds real memory for it.
    return small_cpu_ram(offset, 1) ? cpu_bankbase[MAP_RAM][offset] : 0;
}

data16_t unmapped_mem_read16(offs_t offset, data16_t mem_mask)
{
    errorlog_write("cpu #%d (PC=%08X): unmapped memory word read from %08X & %04X\n", activecpu, active_pc(),
                   offset * 2, data16_t(~mem_mask));
    // The bounds test takes the byte offset and the full access width, so a word that straddles
    // the end of the region reads as 0 in whole, not in part.
    return small_cpu_ram(offset * 2, 2) ? load<data16_t>(cpu_bankbase[MAP_RAM] + offset * 2) : 0;
}

data32_t unmapped_mem_read32(offs_t offset, data32_t mem_mask)
{
    errorlog_write("cpu #%d (PC=%08X): unmapped memory dword read from %08X & %08X\n", activecpu, active_pc(),
                   offset * 4, ~mem_mask);
    return small_cpu_ram(offset * 4, 4) ? load<data32_t>(cpu_bankbase[MAP_RAM] + offset * 4) : 0;
}

void unmapped_mem_write8(offs_t offset, data8_t data)
{
    errorlog_write("cpu #%d (PC=%08X): unmapped memory byte write to %08X = %02X\n", activecpu, active_pc(), offset,
                   data);
    if (small_cpu_ram(offset, 1))
        cpu_bankbase[MAP_RAM][offset] = data;
}

void unmapped_mem_write16(offs_t offset, data16_t data, data16_t mem_mask)
{
    errorlog_write("cpu #%d (PC=%08X): unmapped memory word write to %08X = %04X & %04X\n", activecpu, active_pc(),
                   offset * 2, data, data16_t(~mem_mask));
    if (small_cpu_ram(offset * 2, 2))
        combine<data16_t>(cpu_bankbase[MAP_RAM] + offset * 2, data, mem_mask);
}

void unmapped_mem_write32(offs_t offset, data32_t data, data32_t mem_mask)
{
    errorlog_write("cpu #%d (PC=%08X): unmapped memory dword write to %08X = %08X & %08X\n", activecpu, active_pc(),
                   offset * 4, data, ~mem_mask);
    // The masked merge leaves the unselected byte lanes of the dword untouched.
    if (small_cpu_ram(offset * 4, 4))
        combine<data32_t>(cpu_bankbase[MAP_RAM] + offset * 4, data, mem_mask);
}

// ---- unmapped ports -------------------------------------------------------------------

data8_t unmapped_port_read8(offs_t offset)
{
    // Ports have no RAM to fall back on, unlike unmapped memory: reads give 0 and writes end with
    // the log line.
    errorlog_write("cpu #%d (PC=%08X): unmapped port byte read from %08X\n", activecpu, active_pc(), offset);
    return 0;
}

data16_t unmapped_port_read16(offs_t offset, data16_t mem_mask)
{
    errorlog_write("cpu #%d (PC=%08X): unmapped port word read from %08X & %04X\n", activecpu, active_pc(),
                   offset * 2, data16_t(~mem_mask));
    return 0;
}

data32_t unmapped_port_read32(offs_t offset, data32_t mem_mask)
{
    errorlog_write("cpu #%d (PC=%08X): unmapped port dword read from %08X & %08X\n", activecpu, active_pc(),
                   offset * 4, ~mem_mask);
    return 0;
}

void unmapped_port_write8(offs_t offset, data8_t data)
{
    errorlog_write("cpu #%d (PC=%08X): unmapped port byte write to %08X = %02X\n", activecpu, active_pc(), offset,
                   data);
}

void unmapped_port_write16(offs_t offset, data16_t data, data16_t mem_mask)
{
    errorlog_write("cpu #%d (PC=%08X): unmapped port word write to %08X = %04X & %04X\n", activecpu, active_pc(),
                   offset * 2, data, data16_t(~mem_mask));
}

void unmapped_port_write32(offs_t offset, data32_t data, data32_t mem_mask)
{
    errorlog_write("cpu #%d (PC=%08X): unmapped port dword write to %08X = %08X & %08X\n", activecpu, active_pc(),
                   offset * 4, data, ~mem_mask);
}

void memory_log_opcode_on_io()
{
    errorlog_write("cpu #%d (PC=%08X): warning - op-code execute on mapped I/O\n", activecpu, active_pc());
}
