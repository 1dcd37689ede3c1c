// The accessor family: every named cpu_readmem* / cpu_writemem* /
// cpu_readport* / cpu_writeport* / cpu_setopbase* member is a thin wrapper
// over one instance of the MemBus template. Each definition must match a
// declaration of memory.h: a misspelt one is an error, not a new function.
#include "core/memory/memaccess.h"

#pragma GCC diagnostic error "-Wmissing-declarations"

// program space, 16 address bits, 8-bit bus
data8_t cpu_readmem16(offs_t address) { return MemBus<false, 16, 8, false>::read8(address); }
// Writes resolve through cur_mwhard while reads use cur_mrhard, so one address can be plain memory
// for reading and a handler for writing. On an 8-bit bus only the MAP_RAM entry is stored
// directly, at the masked address itself; every other entry, banks included, goes to its handler
// with the range's offset subtracted.
void cpu_writemem16(offs_t address, data8_t data) { MemBus<false, 16, 8, false>::write8(address, data); }
// Does nothing until mem_context.built is set. An installed opbasefunc runs first: it may
// substitute another pc, or return OPBASE_HANDLED, in which case the bases are left as it set them
// and only the opcode_bases_moved notice follows.
void cpu_setopbase16(offs_t pc) { MemBus<false, 16, 8, false>::setopbase(pc); }
// program space, 20 address bits, 8-bit bus
data8_t cpu_readmem20(offs_t address) { return MemBus<false, 20, 8, false>::read8(address); }
// The 20 fixes how the lookup table is indexed, not where addresses wrap; wrapping comes from
// mem_amask at run time. The table behind cur_mwhard must therefore be laid out for the same
// width, or the lookup picks entries belonging to other addresses.
void cpu_writemem20(offs_t address, data8_t data) { MemBus<false, 20, 8, false>::write8(address, data); }
// For a bank the range start is taken off the base, so the full pc can be used as the index. With
// a bank at B mapped from 0x8000, opcode_arg_base becomes B - 0x8000, and pc 0x8123 lands on B +
// 0x123.
void cpu_setopbase20(offs_t pc) { MemBus<false, 20, 8, false>::setopbase(pc); }
// program space, 21 address bits, 8-bit bus
data8_t cpu_readmem21(offs_t address) { return MemBus<false, 21, 8, false>::read8(address); }
void cpu_writemem21(offs_t address, data8_t data) { MemBus<false, 21, 8, false>::write8(address, data); }
void cpu_setopbase21(offs_t pc) { MemBus<false, 21, 8, false>::setopbase(pc); }
// program space, 24 address bits, 8-bit bus
data8_t cpu_readmem24(offs_t address) { return MemBus<false, 24, 8, false>::read8(address); }
void cpu_writemem24(offs_t address, data8_t data) { MemBus<false, 24, 8, false>::write8(address, data); }
// opcode_base keeps its distance from opcode_arg_base across the move, which preserves a separate
// opcode image. With the bases at 0x5000 and 0x3000 and a new argument base of 0x7000, opcode_base
// becomes 0x9000. It has to be computed before opcode_arg_base is overwritten, since it needs the
// old value.
void cpu_setopbase24(offs_t pc) { MemBus<false, 24, 8, false>::setopbase(pc); }
// program space, 16 address bits, 16-bit big-endian bus
data8_t cpu_readmem16bew(offs_t address) { return MemBus<false, 16, 16, true>::read8(address); }
data16_t cpu_readmem16bew_word(offs_t address) { return MemBus<false, 16, 16, true>::read16(address); }
// RAM and banks take the byte at offset ^ 1, so offset 0x1000 is stored at host byte 0x1001. A
// handler gets a whole bus word instead: 0x12 at an even offset arrives as 0x1200 with mask
// 0x00ff. Set mask bits mark the lanes that are not being written.
void cpu_writemem16bew(offs_t address, data8_t data) { MemBus<false, 16, 16, true>::write8(address, data); }
// A full-width access needs no swap, because host memory already holds the bus word in host order.
// Handlers receive the word index, offset >> 1, and a mask of 0, meaning that both lanes are
// written.
void cpu_writemem16bew_word(offs_t address, data16_t data) { MemBus<false, 16, 16, true>::write16(address, data); }
// Byte order plays no part in the bases: they are moved without the ^ 1 that read8 applies. A core
// fetching single bytes through them on this bus has to apply that swap itself.
void cpu_setopbase16bew(offs_t pc) { MemBus<false, 16, 16, true>::setopbase(pc); }
// program space, 24 address bits, 16-bit big-endian bus
data8_t cpu_readmem24bew(offs_t address) { return MemBus<false, 24, 16, true>::read8(address); }
data16_t cpu_readmem24bew_word(offs_t address) { return MemBus<false, 24, 16, true>::read16(address); }
void cpu_writemem24bew(offs_t address, data8_t data) { MemBus<false, 24, 16, true>::write8(address, data); }
void cpu_writemem24bew_word(offs_t address, data16_t data) { MemBus<false, 24, 16, true>::write16(address, data); }
void cpu_setopbase24bew(offs_t pc) { MemBus<false, 24, 16, true>::setopbase(pc); }
// program space, 32 address bits, 16-bit big-endian bus
data8_t cpu_readmem32bew(offs_t address) { return MemBus<false, 32, 16, true>::read8(address); }
data16_t cpu_readmem32bew_word(offs_t address) { return MemBus<false, 32, 16, true>::read16(address); }
// The lookup takes one or two steps. A first-level value of SUBTABLE_BASE or more is a subtable
// number, not an entry: SUBTABLE_BASE + 2 leads to the third subtable, which starts 2 << l2bits
// bytes after the l1size first-level bytes.
void cpu_writemem32bew(offs_t address, data8_t data) { MemBus<false, 32, 16, true>::write8(address, data); }
void cpu_writemem32bew_word(offs_t address, data16_t data) { MemBus<false, 32, 16, true>::write16(address, data); }
void cpu_setopbase32bew(offs_t pc) { MemBus<false, 32, 16, true>::setopbase(pc); }
// program space, 16 address bits, 16-bit little-endian bus
data8_t cpu_readmem16lew(offs_t address) { return MemBus<false, 16, 16, false>::read8(address); }
data16_t cpu_readmem16lew_word(offs_t address) { return MemBus<false, 16, 16, false>::read16(address); }
// The lanes mirror the big-endian bus and RAM offsets are used unswapped. For a handler, 0x12 at
// an odd offset arrives as 0x1200 with mask 0x00ff, and at an even offset as 0x0012 with mask
// 0xff00.
void cpu_writemem16lew(offs_t address, data8_t data) { MemBus<false, 16, 16, false>::write8(address, data); }
void cpu_writemem16lew_word(offs_t address, data16_t data) { MemBus<false, 16, 16, false>::write16(address, data); }
void cpu_setopbase16lew(offs_t pc) { MemBus<false, 16, 16, false>::setopbase(pc); }
// program space, 17 address bits, 16-bit little-endian bus
data8_t cpu_readmem17lew(offs_t address) { return MemBus<false, 17, 16, false>::read8(address); }
data16_t cpu_readmem17lew_word(offs_t address) { return MemBus<false, 17, 16, false>::read16(address); }
void cpu_writemem17lew(offs_t address, data8_t data) { MemBus<false, 17, 16, false>::write8(address, data); }
void cpu_writemem17lew_word(offs_t address, data16_t data) { MemBus<false, 17, 16, false>::write16(address, data); }
// Entries from MAP_RAM to MAP_RAMROM share the region base with a range start of 0, so the pc
// indexes the region directly. Only banks have their start subtracted.
void cpu_setopbase17lew(offs_t pc) { MemBus<false, 17, 16, false>::setopbase(pc); }
// program space, 29 address bits, 16-bit little-endian bus
data8_t cpu_readmem29lew(offs_t address) { return MemBus<false, 29, 16, false>::read8(address); }
data16_t cpu_readmem29lew_word(offs_t address) { return MemBus<false, 29, 16, false>::read16(address); }
void cpu_writemem29lew(offs_t address, data8_t data) { MemBus<false, 29, 16, false>::write8(address, data); }
void cpu_writemem29lew_word(offs_t address, data16_t data) { MemBus<false, 29, 16, false>::write16(address, data); }
void cpu_setopbase29lew(offs_t pc) { MemBus<false, 29, 16, false>::setopbase(pc); }
// program space, 32 address bits, 16-bit little-endian bus
data8_t cpu_readmem32lew(offs_t address) { return MemBus<false, 32, 16, false>::read8(address); }
data16_t cpu_readmem32lew_word(offs_t address) { return MemBus<false, 32, 16, false>::read16(address); }
void cpu_writemem32lew(offs_t address, data8_t data) { MemBus<false, 32, 16, false>::write8(address, data); }
void cpu_writemem32lew_word(offs_t address, data16_t data) { MemBus<false, 32, 16, false>::write16(address, data); }
void cpu_setopbase32lew(offs_t pc) { MemBus<false, 32, 16, false>::setopbase(pc); }
// program space, 18 address bits, 32-bit big-endian bus
data8_t cpu_readmem18bedw(offs_t address) { return MemBus<false, 18, 32, true>::read8(address); }
// The two halves of a bus word trade places in host memory: offset 0 loads from host offset 2.
// From a handler, offset 0 is requested with mask 0x0000ffff and the result shifted down by 16;
// offset 2 uses mask 0xffff0000 and no shift.
data16_t cpu_readmem18bedw_word(offs_t address) { return MemBus<false, 18, 32, true>::read16(address); }
data32_t cpu_readmem18bedw_dword(offs_t address) { return MemBus<false, 18, 32, true>::read32(address); }
// Offset 1 is the second most significant byte, so in RAM it goes to host offset 1 ^ 3 = 2. A
// handler sees 0x12 shifted by 8 * (3 - 1) = 16, as 0x00120000 with mask 0xff00ffff.
void cpu_writemem18bedw(offs_t address, data8_t data) { MemBus<false, 18, 32, true>::write8(address, data); }
void cpu_writemem18bedw_word(offs_t address, data16_t data) { MemBus<false, 18, 32, true>::write16(address, data); }
void cpu_writemem18bedw_dword(offs_t address, data32_t data) { MemBus<false, 18, 32, true>::write32(address, data); }
void cpu_setopbase18bedw(offs_t pc) { MemBus<false, 18, 32, true>::setopbase(pc); }
// program space, 24 address bits, 32-bit big-endian bus
data8_t cpu_readmem24bedw(offs_t address) { return MemBus<false, 24, 32, true>::read8(address); }
data16_t cpu_readmem24bedw_word(offs_t address) { return MemBus<false, 24, 32, true>::read16(address); }
data32_t cpu_readmem24bedw_dword(offs_t address) { return MemBus<false, 24, 32, true>::read32(address); }
void cpu_writemem24bedw(offs_t address, data8_t data) { MemBus<false, 24, 32, true>::write8(address, data); }
void cpu_writemem24bedw_word(offs_t address, data16_t data) { MemBus<false, 24, 32, true>::write16(address, data); }
void cpu_writemem24bedw_dword(offs_t address, data32_t data) { MemBus<false, 24, 32, true>::write32(address, data); }
void cpu_setopbase24bedw(offs_t pc) { MemBus<false, 24, 32, true>::setopbase(pc); }
// program space, 29 address bits, 32-bit big-endian bus
data8_t cpu_readmem29bedw(offs_t address) { return MemBus<false, 29, 32, true>::read8(address); }
data16_t cpu_readmem29bedw_word(offs_t address) { return MemBus<false, 29, 32, true>::read16(address); }
data32_t cpu_readmem29bedw_dword(offs_t address) { return MemBus<false, 29, 32, true>::read32(address); }
void cpu_writemem29bedw(offs_t address, data8_t data) { MemBus<false, 29, 32, true>::write8(address, data); }
void cpu_writemem29bedw_word(offs_t address, data16_t data) { MemBus<false, 29, 32, true>::write16(address, data); }
void cpu_writemem29bedw_dword(offs_t address, data32_t data) { MemBus<false, 29, 32, true>::write32(address, data); }
// The opcode_bases_moved hook is optional and runs after both bases are written, so it sees a
// matching pair. When the pc lands on an entry that is neither a bank nor region memory, the event
// is logged, the bases stay put and the hook is not called.
void cpu_setopbase29bedw(offs_t pc) { MemBus<false, 29, 32, true>::setopbase(pc); }
// program space, 32 address bits, 32-bit big-endian bus
data8_t cpu_readmem32bedw(offs_t address) { return MemBus<false, 32, 32, true>::read8(address); }
data16_t cpu_readmem32bedw_word(offs_t address) { return MemBus<false, 32, 32, true>::read16(address); }
data32_t cpu_readmem32bedw_dword(offs_t address) { return MemBus<false, 32, 32, true>::read32(address); }
void cpu_writemem32bedw(offs_t address, data8_t data) { MemBus<false, 32, 32, true>::write8(address, data); }
void cpu_writemem32bedw_word(offs_t address, data16_t data) { MemBus<false, 32, 32, true>::write16(address, data); }
void cpu_writemem32bedw_dword(offs_t address, data32_t data) { MemBus<false, 32, 32, true>::write32(address, data); }
void cpu_setopbase32bedw(offs_t pc) { MemBus<false, 32, 32, true>::setopbase(pc); }
// program space, 26 address bits, 32-bit little-endian bus
data8_t cpu_readmem26ledw(offs_t address) { return MemBus<false, 26, 32, false>::read8(address); }
data16_t cpu_readmem26ledw_word(offs_t address) { return MemBus<false, 26, 32, false>::read16(address); }
data32_t cpu_readmem26ledw_dword(offs_t address) { return MemBus<false, 26, 32, false>::read32(address); }
// The lane shift is 8 times the low two offset bits. Offset 3 gives 24, so a handler sees 0x12 as
// 0x12000000 with mask 0x00ffffff.
void cpu_writemem26ledw(offs_t address, data8_t data) { MemBus<false, 26, 32, false>::write8(address, data); }
void cpu_writemem26ledw_word(offs_t address, data16_t data) { MemBus<false, 26, 32, false>::write16(address, data); }
void cpu_writemem26ledw_dword(offs_t address, data32_t data) { MemBus<false, 26, 32, false>::write32(address, data); }
void cpu_setopbase26ledw(offs_t pc) { MemBus<false, 26, 32, false>::setopbase(pc); }
// program space, 29 address bits, 32-bit little-endian bus
data8_t cpu_readmem29ledw(offs_t address) { return MemBus<false, 29, 32, false>::read8(address); }
data16_t cpu_readmem29ledw_word(offs_t address) { return MemBus<false, 29, 32, false>::read16(address); }
data32_t cpu_readmem29ledw_dword(offs_t address) { return MemBus<false, 29, 32, false>::read32(address); }
void cpu_writemem29ledw(offs_t address, data8_t data) { MemBus<false, 29, 32, false>::write8(address, data); }
void cpu_writemem29ledw_word(offs_t address, data16_t data) { MemBus<false, 29, 32, false>::write16(address, data); }
void cpu_writemem29ledw_dword(offs_t address, data32_t data) { MemBus<false, 29, 32, false>::write32(address, data); }
void cpu_setopbase29ledw(offs_t pc) { MemBus<false, 29, 32, false>::setopbase(pc); }
// program space, 32 address bits, 32-bit little-endian bus
data8_t cpu_readmem32ledw(offs_t address) { return MemBus<false, 32, 32, false>::read8(address); }
data16_t cpu_readmem32ledw_word(offs_t address) { return MemBus<false, 32, 32, false>::read16(address); }
data32_t cpu_readmem32ledw_dword(offs_t address) { return MemBus<false, 32, 32, false>::read32(address); }
void cpu_writemem32ledw(offs_t address, data8_t data) { MemBus<false, 32, 32, false>::write8(address, data); }
void cpu_writemem32ledw_word(offs_t address, data16_t data) { MemBus<false, 32, 32, false>::write16(address, data); }
void cpu_writemem32ledw_dword(offs_t address, data32_t data) { MemBus<false, 32, 32, false>::write32(address, data); }
void cpu_setopbase32ledw(offs_t pc) { MemBus<false, 32, 32, false>::setopbase(pc); }
// ports, 16 address bits, 8-bit bus
data8_t cpu_readport16(offs_t address) { return MemBus<true, 16, 8, false>::read8(address); }
// Ports have their own mask, tables and handlers, and no setopbase, which the template restricts
// to program space. A MAP_RAM write beyond the region is dropped: with ramlength 0x8000, port
// 0x7fff is stored and 0x8000 is ignored.
void cpu_writeport16(offs_t address, data8_t data) { MemBus<true, 16, 8, false>::write8(address, data); }
// ports, 16 address bits, 16-bit big-endian bus
data8_t cpu_readport16bew(offs_t address) { return MemBus<true, 16, 16, true>::read8(address); }
data16_t cpu_readport16bew_word(offs_t address) { return MemBus<true, 16, 16, true>::read16(address); }
void cpu_writeport16bew(offs_t address, data8_t data) { MemBus<true, 16, 16, true>::write8(address, data); }
void cpu_writeport16bew_word(offs_t address, data16_t data) { MemBus<true, 16, 16, true>::write16(address, data); }
// ports, 16 address bits, 16-bit little-endian bus
data8_t cpu_readport16lew(offs_t address) { return MemBus<true, 16, 16, false>::read8(address); }
data16_t cpu_readport16lew_word(offs_t address) { return MemBus<true, 16, 16, false>::read16(address); }
void cpu_writeport16lew(offs_t address, data8_t data) { MemBus<true, 16, 16, false>::write8(address, data); }
void cpu_writeport16lew_word(offs_t address, data16_t data) { MemBus<true, 16, 16, false>::write16(address, data); }
// ports, 16 address bits, 32-bit big-endian bus
data8_t cpu_readport16bedw(offs_t address) { return MemBus<true, 16, 32, true>::read8(address); }
// The region bound is tested on the swapped offset, the one really touched: a word at offset 0
// uses host bytes 2 and 3, so ramlength must be at least 4. Otherwise the read gives 0.
data16_t cpu_readport16bedw_word(offs_t address) { return MemBus<true, 16, 32, true>::read16(address); }
data32_t cpu_readport16bedw_dword(offs_t address) { return MemBus<true, 16, 32, true>::read32(address); }
void cpu_writeport16bedw(offs_t address, data8_t data) { MemBus<true, 16, 32, true>::write8(address, data); }
void cpu_writeport16bedw_word(offs_t address, data16_t data) { MemBus<true, 16, 32, true>::write16(address, data); }
void cpu_writeport16bedw_dword(offs_t address, data32_t data) { MemBus<true, 16, 32, true>::write32(address, data); }
// ports, 16 address bits, 32-bit little-endian bus
data8_t cpu_readport16ledw(offs_t address) { return MemBus<true, 16, 32, false>::read8(address); }
data16_t cpu_readport16ledw_word(offs_t address) { return MemBus<true, 16, 32, false>::read16(address); }
data32_t cpu_readport16ledw_dword(offs_t address) { return MemBus<true, 16, 32, false>::read32(address); }
void cpu_writeport16ledw(offs_t address, data8_t data) { MemBus<true, 16, 32, false>::write8(address, data); }
void cpu_writeport16ledw_word(offs_t address, data16_t data) { MemBus<true, 16, 32, false>::write16(address, data); }
// All four bytes must fit, or nothing is written. The test first checks that the offset is below
// ramlength and only then subtracts, so the unsigned difference cannot wrap.
void cpu_writeport16ledw_dword(offs_t address, data32_t data) { MemBus<true, 16, 32, false>::write32(address, data); }
// ports, 24 address bits, 32-bit little-endian bus
data8_t cpu_readport24ledw(offs_t address) { return MemBus<true, 24, 32, false>::read8(address); }
data16_t cpu_readport24ledw_word(offs_t address) { return MemBus<true, 24, 32, false>::read16(address); }
data32_t cpu_readport24ledw_dword(offs_t address) { return MemBus<true, 24, 32, false>::read32(address); }
void cpu_writeport24ledw(offs_t address, data8_t data) { MemBus<true, 24, 32, false>::write8(address, data); }
void cpu_writeport24ledw_word(offs_t address, data16_t data) { MemBus<true, 24, 32, false>::write16(address, data); }
// Only the MAP_RAM entry is checked against ramlength; bank entries are stored straight through
// cpu_bankbase, and higher entries pass the whole dword to the handler at offset >> 2 with mask 0.
void cpu_writeport24ledw_dword(offs_t address, data32_t data) { MemBus<true, 24, 32, false>::write32(address, data); }
