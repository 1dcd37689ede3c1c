// The twelve handler tables the accessors dispatch through, and the built-in
// handlers that fill them: RAM, RAM/ROM, ROM, no-op, unmapped and the 24 bank
// handlers (memhandlers.cpp).
#pragma once
#include "core/memory/memory.h"

// Pairs a function with the address it counts from, and declares the tables that hold such pairs
// for memory and ports, reads and writes, and three data widths. A lookup entry below
// SUBTABLE_BASE is the index into the table for its space, direction and width; the entry's offset
// is subtracted from the address, and the function gets the remainder. Numbers below MAP_COUNT
// belong to the built-in handlers declared further down, and the rest are handed out while maps
// are installed. The tables are shared by all processors.
template <class Fn>
struct HandlerEntry {
    // Null marks a free entry, which the search for a dynamic number may claim.
    Fn handler;
    offs_t offset;   // subtracted from the address before the call
};

// The length is SUBTABLE_BASE because lookup values from there up name subtables, not handlers;
// such a value must be resolved to its second-level entry before it indexes a table.
extern HandlerEntry<read8_handler>   rmemhandler8[SUBTABLE_BASE];
extern HandlerEntry<read16_handler>  rmemhandler16[SUBTABLE_BASE];
extern HandlerEntry<read32_handler>  rmemhandler32[SUBTABLE_BASE];
extern HandlerEntry<write8_handler>  wmemhandler8[SUBTABLE_BASE];
extern HandlerEntry<write16_handler> wmemhandler16[SUBTABLE_BASE];
extern HandlerEntry<write32_handler> wmemhandler32[SUBTABLE_BASE];
extern HandlerEntry<read8_handler>   rporthandler8[SUBTABLE_BASE];
extern HandlerEntry<read16_handler>  rporthandler16[SUBTABLE_BASE];
extern HandlerEntry<read32_handler>  rporthandler32[SUBTABLE_BASE];
extern HandlerEntry<write8_handler>  wporthandler8[SUBTABLE_BASE];
extern HandlerEntry<write16_handler> wporthandler16[SUBTABLE_BASE];
extern HandlerEntry<write32_handler> wporthandler32[SUBTABLE_BASE];

// The 8-bit memory functions of the static numbers, for the two
// set_mem_*8_handler_entry functions.
extern read8_handler static_read8_handlers[32];
// Indexed by the same built-in numbers as the tables above, but without an offset, since the
// caller works out its own.
extern write8_handler static_write8_handlers[32];

// ---- built-in handlers --------------------------------------------------------------
data8_t ram_read8(offs_t offset);
void ram_write8(offs_t offset, data8_t data);
void ramrom_write8(offs_t offset, data8_t data);
// The offset counts 16-bit words, so offset 3 means bytes 6 and 7 of the region. The dword
// handlers scale by 4 in the same way.
void ramrom_write16(offs_t offset, data16_t data, data16_t mem_mask);
void ramrom_write32(offs_t offset, data32_t data, data32_t mem_mask);
void rom_write8(offs_t offset, data8_t data);
void rom_write16(offs_t offset, data16_t data, data16_t mem_mask);
void rom_write32(offs_t offset, data32_t data, data32_t mem_mask);
data8_t nop_read8(offs_t offset);
data16_t nop_read16(offs_t offset, data16_t mem_mask);
data32_t nop_read32(offs_t offset, data32_t mem_mask);
void nop_write8(offs_t offset, data8_t data);
void nop_write16(offs_t offset, data16_t data, data16_t mem_mask);
void nop_write32(offs_t offset, data32_t data, data32_t mem_mask);
data8_t unmapped_mem_read8(offs_t offset);
data16_t unmapped_mem_read16(offs_t offset, data16_t mem_mask);
data32_t unmapped_mem_read32(offs_t offset, data32_t mem_mask);
void unmapped_mem_write8(offs_t offset, data8_t data);
void unmapped_mem_write16(offs_t offset, data16_t data, data16_t mem_mask);
void unmapped_mem_write32(offs_t offset, data32_t data, data32_t mem_mask);
data8_t unmapped_port_read8(offs_t offset);
data16_t unmapped_port_read16(offs_t offset, data16_t mem_mask);
data32_t unmapped_port_read32(offs_t offset, data32_t mem_mask);
void unmapped_port_write8(offs_t offset, data8_t data);
void unmapped_port_write16(offs_t offset, data16_t data, data16_t mem_mask);
void unmapped_port_write32(offs_t offset, data32_t data, data32_t mem_mask);

// bank1_read8 .. bank24_read8 and the write functions, by bank number.
extern const read8_handler bank_read8_handlers[MAX_BANKS + 1];
// Slot 0 is null, so a number must be at least 1 before it is used as an index here.
extern const write8_handler bank_write8_handlers[MAX_BANKS + 1];
// The list of numbers below must match the one that defines the functions, and both must reach
// MAX_BANKS for the two arrays to be complete.
#define KIZO_BANK_DECL(n) data8_t bank##n##_read8(offs_t offset); void bank##n##_write8(offs_t offset, data8_t data);
KIZO_BANK_DECL(1) KIZO_BANK_DECL(2) KIZO_BANK_DECL(3) KIZO_BANK_DECL(4) KIZO_BANK_DECL(5) KIZO_BANK_DECL(6)
KIZO_BANK_DECL(7) KIZO_BANK_DECL(8) KIZO_BANK_DECL(9) KIZO_BANK_DECL(10) KIZO_BANK_DECL(11) KIZO_BANK_DECL(12)
KIZO_BANK_DECL(13) KIZO_BANK_DECL(14) KIZO_BANK_DECL(15) KIZO_BANK_DECL(16) KIZO_BANK_DECL(17) KIZO_BANK_DECL(18)
KIZO_BANK_DECL(19) KIZO_BANK_DECL(20) KIZO_BANK_DECL(21) KIZO_BANK_DECL(22) KIZO_BANK_DECL(23) KIZO_BANK_DECL(24)
#undef KIZO_BANK_DECL

// Logs the opcode-fetch-from-I/O warning (kept out of line: a cold path).
void memory_log_opcode_on_io();
