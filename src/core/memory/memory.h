// The memory system: the boards' constant address maps, the per-CPU two-level
// lookup tables built from them, the active CPU's context that the processor
// cores read directly, and the accessor family through which every emulated
// memory and port access reaches RAM, ROM, banks or a handler.
#pragma once
#include <cstdint>

using offs_t   = uint32_t;
using data8_t  = uint8_t;
using data16_t = uint16_t;
using data32_t = uint32_t;

// ---- handler functions ------------------------------------------------------
// Offsets are relative to the start of the handler's range: bytes for 8-bit
// handlers, word indexes for 16-bit, dword indexes for 32-bit ones. mem_mask
// has its bits set for the byte lanes the access does NOT touch.
using read8_handler   = data8_t (*)(offs_t offset);
using write8_handler  = void (*)(offs_t offset, data8_t data);
using read16_handler  = data16_t (*)(offs_t offset, data16_t mem_mask);
using write16_handler = void (*)(offs_t offset, data16_t data, data16_t mem_mask);
using read32_handler  = data32_t (*)(offs_t offset, data32_t mem_mask);
using write32_handler = void (*)(offs_t offset, data32_t data, data32_t mem_mask);

// Given the new program counter, returns the address the set-opcode-base
// routine is to use, or OPBASE_HANDLED when it has set opcode_base and
// opcode_arg_base itself.
using opbase_handler = offs_t (*)(offs_t address);
inline constexpr offs_t OPBASE_HANDLED = 0xffffffffu;

// ---- built-in handler numbers -----------------------------------------------
inline constexpr int MAX_BANKS = 24;
enum : uint8_t {
    MAP_BANK1 = 1, MAP_BANK2, MAP_BANK3, MAP_BANK4, MAP_BANK5, MAP_BANK6, MAP_BANK7, MAP_BANK8,
    MAP_BANK9, MAP_BANK10, MAP_BANK11, MAP_BANK12, MAP_BANK13, MAP_BANK14, MAP_BANK15, MAP_BANK16,
    MAP_BANK17, MAP_BANK18, MAP_BANK19, MAP_BANK20, MAP_BANK21, MAP_BANK22, MAP_BANK23, MAP_BANK24,
    MAP_RAM = 25,        // the CPU's program region at the address itself
    MAP_ROM = 26,        // read like RAM; writes logged and dropped
    MAP_RAMROM = 27,     // RAM that also writes the separate opcode image
    MAP_NOP = 28,        // reads 0, writes ignored, nothing logged
    MAP_UNMAP = 31,      // logged; every lookup entry starts as this
    MAP_COUNT = 32,      // first dynamic handler number
    SUBTABLE_BASE = 192, // entries from here on refer to subtables
};
inline constexpr int MAX_SUBTABLES = 64;
inline constexpr int SUBTABLE_ALLOC_STEP = 8;
inline constexpr int MAX_EXT_MEMORY = 64;
inline constexpr int MAX_BOARD_BLOCKS = 8;

// ---- tagged map handlers --------------------------------------------------------
// A map row's handler is either a function of the map's width or a built-in
// number below 32. On this 64-bit host the two are kept apart by a width tag
// rather than by the numeric value of a pointer, so that maps stay constant
// tables written with plain braces: {start, end, MAP_RAM} or {start, end, fn}.
template <class R8, class R16, class R32>
struct TaggedHandler {
    uint8_t width;      // 0: built-in number; 8, 16, 32: function of that width
    uint8_t number;     // the built-in number when width is 0
    union {
        R8 h8;
        R16 h16;
        R32 h32;
        const void *none;
    };
    constexpr TaggedHandler(int n) : width(0), number(uint8_t(n)), none(nullptr) {}
    constexpr TaggedHandler(R8 f) : width(8), number(0), h8(f) {}
    constexpr TaggedHandler(R16 f) : width(16), number(0), h16(f) {}
    constexpr TaggedHandler(R32 f) : width(32), number(0), h32(f) {}
    constexpr bool is_number() const { return width == 0; }
};
using MemReadHandler  = TaggedHandler<read8_handler, read16_handler, read32_handler>;
using MemWriteHandler = TaggedHandler<write8_handler, write16_handler, write32_handler>;

// A handler of one fixed width, or a built-in number: the argument of the
// run-time installation functions.
template <class Fn>
struct HandlerOrNumber {
    Fn fn;
    uint8_t number;
    constexpr HandlerOrNumber(int n) : fn(nullptr), number(uint8_t(n)) {}
    constexpr HandlerOrNumber(Fn f) : fn(f), number(0) {}
};

// Where a write row stores the host pointer of the memory behind its start:
// a byte, 16-bit or 32-bit pointer variable of the board.
struct MemBaseTarget {
    uint8_t width;      // 0: none
    union {
        uint8_t **p8;
        uint16_t **p16;
        uint32_t **p32;
    };
    constexpr MemBaseTarget() : width(0), p8(nullptr) {}
    constexpr MemBaseTarget(decltype(nullptr)) : width(0), p8(nullptr) {}
    constexpr MemBaseTarget(uint8_t **p) : width(8), p8(p) {}
    constexpr MemBaseTarget(uint16_t **p) : width(16), p16(p) {}
    constexpr MemBaseTarget(uint32_t **p) : width(32), p32(p) {}
    void store(uint8_t *host) const;
};

// ---- map rows --------------------------------------------------------------------
struct MemReadRow {
    uint32_t start;
    uint32_t end;              // inclusive
    MemReadHandler handler;
};
struct MemWriteRow {
    uint32_t start;
    uint32_t end;              // inclusive
    MemWriteHandler handler;
    MemBaseTarget base = {};   // receives the host pointer behind start
    int32_t *size = nullptr;   // receives end - start + 1
};
struct PortReadRow {
    uint32_t start;
    uint32_t end;
    MemReadHandler handler;
};
struct PortWriteRow {
    uint32_t start;
    uint32_t end;
    MemWriteHandler handler;
};

// Marker rows: start MEMPORT_MARKER and an end that is not 0xffffffff; the
// end word holds the flags. The marker with flags 0 ends a map.
inline constexpr uint32_t MEMPORT_MARKER          = 0xffffffffu;
inline constexpr uint32_t MEMPORT_DIRECTION_MASK  = 0xc0000000u;
inline constexpr uint32_t MEMPORT_DIRECTION_READ  = 0x40000000u;
inline constexpr uint32_t MEMPORT_DIRECTION_WRITE = 0x80000000u;
inline constexpr uint32_t MEMPORT_TYPE_MASK       = 0x30000000u;
inline constexpr uint32_t MEMPORT_TYPE_MEM        = 0x10000000u;
inline constexpr uint32_t MEMPORT_TYPE_IO         = 0x20000000u;
inline constexpr uint32_t MEMPORT_ABITS           = 0x08000000u;
inline constexpr uint32_t MEMPORT_ABITS_MASK      = 0x000000ffu;
inline constexpr uint32_t MEMPORT_WIDTH_MASK      = 0x00000003u;
inline constexpr uint32_t MEMPORT_WIDTH_8         = 0x00000001u;
inline constexpr uint32_t MEMPORT_WIDTH_16        = 0x00000002u;
inline constexpr uint32_t MEMPORT_WIDTH_32        = 0x00000003u;

template <class Row>
constexpr bool is_marker_row(const Row &r) { return r.start == MEMPORT_MARKER && r.end != 0xffffffffu; }
template <class Row>
constexpr bool is_end_row(const Row &r) { return r.start == MEMPORT_MARKER && r.end == 0; }

#define KIZO_MAP_START(type, name, flags) const type name[] = { {MEMPORT_MARKER, (flags), MAP_NOP},
#define MEMORY_READ_START(name)    KIZO_MAP_START(MemReadRow, name, MEMPORT_DIRECTION_READ | MEMPORT_TYPE_MEM | MEMPORT_WIDTH_8)
#define MEMORY_WRITE_START(name)   KIZO_MAP_START(MemWriteRow, name, MEMPORT_DIRECTION_WRITE | MEMPORT_TYPE_MEM | MEMPORT_WIDTH_8)
#define MEMORY_READ16_START(name)  KIZO_MAP_START(MemReadRow, name, MEMPORT_DIRECTION_READ | MEMPORT_TYPE_MEM | MEMPORT_WIDTH_16)
#define MEMORY_WRITE16_START(name) KIZO_MAP_START(MemWriteRow, name, MEMPORT_DIRECTION_WRITE | MEMPORT_TYPE_MEM | MEMPORT_WIDTH_16)
#define MEMORY_READ32_START(name)  KIZO_MAP_START(MemReadRow, name, MEMPORT_DIRECTION_READ | MEMPORT_TYPE_MEM | MEMPORT_WIDTH_32)
#define MEMORY_WRITE32_START(name) KIZO_MAP_START(MemWriteRow, name, MEMPORT_DIRECTION_WRITE | MEMPORT_TYPE_MEM | MEMPORT_WIDTH_32)
#define PORT_READ_START(name)      KIZO_MAP_START(PortReadRow, name, MEMPORT_DIRECTION_READ | MEMPORT_TYPE_IO | MEMPORT_WIDTH_8)
#define PORT_WRITE_START(name)     KIZO_MAP_START(PortWriteRow, name, MEMPORT_DIRECTION_WRITE | MEMPORT_TYPE_IO | MEMPORT_WIDTH_8)
#define PORT_READ16_START(name)    KIZO_MAP_START(PortReadRow, name, MEMPORT_DIRECTION_READ | MEMPORT_TYPE_IO | MEMPORT_WIDTH_16)
#define PORT_WRITE16_START(name)   KIZO_MAP_START(PortWriteRow, name, MEMPORT_DIRECTION_WRITE | MEMPORT_TYPE_IO | MEMPORT_WIDTH_16)
#define PORT_READ32_START(name)    KIZO_MAP_START(PortReadRow, name, MEMPORT_DIRECTION_READ | MEMPORT_TYPE_IO | MEMPORT_WIDTH_32)
#define PORT_WRITE32_START(name)   KIZO_MAP_START(PortWriteRow, name, MEMPORT_DIRECTION_WRITE | MEMPORT_TYPE_IO | MEMPORT_WIDTH_32)
#define MEMORY_ADDRESS_BITS(bits)  {MEMPORT_MARKER, MEMPORT_ABITS | (bits), MAP_NOP},
#define MEMORY_END                 {MEMPORT_MARKER, 0, MAP_NOP} };
#define PORT_END                   MEMORY_END

// ---- lookup geometry ----------------------------------------------------------
// s = log2(bus bytes); E = A - s; L1 = 12 below E = 20, else (E + 4) / 2;
// L2 = E - L1. First-level index = address >> (L2 + s), second-level index =
// (address >> s) & (2^L2 - 1).
struct MemGeometry {
    int shift;      // s
    int ebits;      // E
    int l1bits;     // L1
    int l2bits;     // L2
    int l1shift;    // L2 + s
};
constexpr MemGeometry mem_geometry(int abits, int dbits)
{
    const int s = dbits == 32 ? 2 : dbits == 16 ? 1 : 0;
    const int e = abits - s;
    const int l1 = e < 20 ? 12 : (e + 4) / 2;
    return MemGeometry{s, e, l1, e - l1, e - l1 + s};
}

// ---- the active context -----------------------------------------------------------
// Host pointers: entries 1-24 the bases of banks 1-24 (boards switch a bank by
// storing here), entry 25 the active processor's RAM base.
extern uint8_t *cpu_bankbase[32];

extern uint8_t *opcode_base;         // opcode fetches: opcode_base + pc
extern uint8_t *opcode_arg_base;     // operand fetches and the program region
extern offs_t mem_amask;
extern offs_t port_amask;
extern uint8_t opcode_entry;         // lookup entry that opcode_base was set for
extern const uint8_t *cur_mrhard;    // lookup blocks of the active CPU
extern const uint8_t *cur_mwhard;
extern const uint8_t *cur_prhard;
extern const uint8_t *cur_pwhard;
extern opbase_handler opbasefunc;
// Called, when set, after the memory system has moved opcode_base and
// opcode_arg_base: in a set-opcode-base function, in cpu_setbank for the bank
// the active processor runs from, in memory_set_context. A core that keeps
// what it found about the bases sets it while its slice runs.
extern void (*opcode_bases_moved)();

// Per CPU: a window of program addresses whose pc-relative operands the
// 68020-type core reads from opcode_base.
extern offs_t encrypted_opcode_start[8];
extern offs_t encrypted_opcode_end[8];

// True when the program counter's first-level read entry differs from the one
// the opcode base was set for: the cores then call their set-opcode-base.
template <int ABITS, int DBITS>
inline bool opcode_entry_changed(offs_t pc)
{
    constexpr MemGeometry g = mem_geometry(ABITS, DBITS);
    return cur_mrhard[(pc & mem_amask) >> g.l1shift] != opcode_entry;
}

// ---- building and switching --------------------------------------------------------
// 1 on success, 0 on failure (the failing step has printed its message).
int memory_init();
void memory_shutdown();
void memory_set_context(int cpunum);

// Stores a new base for a bank; re-bases the opcode pointers when the active
// processor is executing from that bank.
void cpu_setbank(int bank, void *base);

// ---- what backs the addresses ---------------------------------------------------------
// Changes whenever what backs an address may have changed: a bank given a new
// base, handlers installed, a region or a board's block allocated or freed,
// the maps built or torn down, an opcode image or opbase handler given, and
// whenever another processor's context is made active (a processor that
// comes back to a memory nothing changed in finds the stamp it left). A core
// that keeps across its slices where its opcode fetches land keeps it only
// under the stamp it found it under.
extern uint64_t memory_fetch_stamp;
// The memory system calls it for all of the above; code that frees or moves
// such memory by other means calls it too.
void memory_backing_changed();

// A board's own memory behind its map (RAM it reaches through a bank of its
// own): zeroed bytes from the block allocator, guard bytes included, known to
// the fetch lookup (memory_fetch_block, memory_host_extent) and freed by
// memory_shutdown. Null when memory runs out or MAX_BOARD_BLOCKS are taken.
uint8_t *memory_alloc_board_block(uint32_t length);

// Run-time installation, after memory_init. The handler width in the name must
// equal the CPU's data width, or the process ends. The memory versions return
// the host pointer behind start (null when no memory lies there).
uint8_t *install_mem_read_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<read8_handler> handler);
uint8_t *install_mem_read16_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<read16_handler> handler);
uint8_t *install_mem_read32_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<read32_handler> handler);
uint8_t *install_mem_write_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<write8_handler> handler);
uint8_t *install_mem_write16_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<write16_handler> handler);
uint8_t *install_mem_write32_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<write32_handler> handler);
void install_port_read_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<read8_handler> handler);
void install_port_read16_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<read16_handler> handler);
void install_port_read32_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<read32_handler> handler);
void install_port_write_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<write8_handler> handler);
void install_port_write16_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<write16_handler> handler);
void install_port_write32_handler(int cpu, offs_t start, offs_t end, HandlerOrNumber<write32_handler> handler);

opbase_handler memory_set_opbase_handler(int cpu, opbase_handler handler);
void memory_set_opcode_base(int cpu, uint8_t *base);
void memory_set_encrypted_opcode_range(int cpu, offs_t start, offs_t end);
uint8_t *memory_find_base(int cpu, offs_t address);

// The addresses [*start, *end) around pc whose opcode words the current
// opcode base serves, for a core that fetches straight from it: the run of
// first-level lookup blocks sharing the entry the base was set for, kept on
// pc's side of the encrypted opcode range's bounds. Empty when pc lies in no
// such run (I/O, a block of mixed entries, a base set for other memory); the
// whole address space when no memory system stands behind the active CPU.
void memory_opcode_window(offs_t pc, offs_t *start, offs_t *end);
// The host block [*lo, *hi) that holds the byte at base + address, for a core
// that fetches straight from an opcode base: the region, the block of memory
// outside the regions or the board's block that holds it (its guard bytes not
// counted);
// the whole address space from base when no memory system stands behind the
// active CPU. False, the block empty, where the byte lies in no such memory.
bool memory_fetch_block(const uint8_t *base, offs_t address, uintptr_t *lo, uintptr_t *hi);

void set_mem_read8_handler_entry(int index, offs_t offset, HandlerOrNumber<read8_handler> handler);
void set_mem_write8_handler_entry(int index, offs_t offset, HandlerOrNumber<write8_handler> handler);

int memory_address_bits_of_cpu(int cputype);
int port_address_bits_of_cpu(int cputype);

// The state-registration step of memory_init: registers RAM and banks with
// the save-state registry; 1 on success.
int register_banks();

// ---- accessors -------------------------------------------------------------------------
// The accessor family, one group per bus (memaccess.cpp makes each one an
// instance of the accessor template). Byte-wide functions take byte
// addresses on every bus; _word and _dword ones aligned addresses.
// program space, 16 address bits, 8-bit bus
data8_t cpu_readmem16(offs_t address);
void cpu_writemem16(offs_t address, data8_t data);
void cpu_setopbase16(offs_t pc);
// program space, 20 address bits, 8-bit bus
data8_t cpu_readmem20(offs_t address);
void cpu_writemem20(offs_t address, data8_t data);
void cpu_setopbase20(offs_t pc);
// program space, 21 address bits, 8-bit bus
data8_t cpu_readmem21(offs_t address);
void cpu_writemem21(offs_t address, data8_t data);
void cpu_setopbase21(offs_t pc);
// program space, 24 address bits, 8-bit bus
data8_t cpu_readmem24(offs_t address);
void cpu_writemem24(offs_t address, data8_t data);
void cpu_setopbase24(offs_t pc);
// program space, 16 address bits, 16-bit big-endian bus
data8_t cpu_readmem16bew(offs_t address);
data16_t cpu_readmem16bew_word(offs_t address);
void cpu_writemem16bew(offs_t address, data8_t data);
void cpu_writemem16bew_word(offs_t address, data16_t data);
void cpu_setopbase16bew(offs_t pc);
// program space, 24 address bits, 16-bit big-endian bus
data8_t cpu_readmem24bew(offs_t address);
data16_t cpu_readmem24bew_word(offs_t address);
void cpu_writemem24bew(offs_t address, data8_t data);
void cpu_writemem24bew_word(offs_t address, data16_t data);
void cpu_setopbase24bew(offs_t pc);
// program space, 32 address bits, 16-bit big-endian bus
data8_t cpu_readmem32bew(offs_t address);
data16_t cpu_readmem32bew_word(offs_t address);
void cpu_writemem32bew(offs_t address, data8_t data);
void cpu_writemem32bew_word(offs_t address, data16_t data);
void cpu_setopbase32bew(offs_t pc);
// program space, 16 address bits, 16-bit little-endian bus
data8_t cpu_readmem16lew(offs_t address);
data16_t cpu_readmem16lew_word(offs_t address);
void cpu_writemem16lew(offs_t address, data8_t data);
void cpu_writemem16lew_word(offs_t address, data16_t data);
void cpu_setopbase16lew(offs_t pc);
// program space, 17 address bits, 16-bit little-endian bus
data8_t cpu_readmem17lew(offs_t address);
data16_t cpu_readmem17lew_word(offs_t address);
void cpu_writemem17lew(offs_t address, data8_t data);
void cpu_writemem17lew_word(offs_t address, data16_t data);
void cpu_setopbase17lew(offs_t pc);
// program space, 29 address bits, 16-bit little-endian bus
data8_t cpu_readmem29lew(offs_t address);
data16_t cpu_readmem29lew_word(offs_t address);
void cpu_writemem29lew(offs_t address, data8_t data);
void cpu_writemem29lew_word(offs_t address, data16_t data);
void cpu_setopbase29lew(offs_t pc);
// program space, 32 address bits, 16-bit little-endian bus
data8_t cpu_readmem32lew(offs_t address);
data16_t cpu_readmem32lew_word(offs_t address);
void cpu_writemem32lew(offs_t address, data8_t data);
void cpu_writemem32lew_word(offs_t address, data16_t data);
void cpu_setopbase32lew(offs_t pc);
// program space, 18 address bits, 32-bit big-endian bus
data8_t cpu_readmem18bedw(offs_t address);
data16_t cpu_readmem18bedw_word(offs_t address);
data32_t cpu_readmem18bedw_dword(offs_t address);
void cpu_writemem18bedw(offs_t address, data8_t data);
void cpu_writemem18bedw_word(offs_t address, data16_t data);
void cpu_writemem18bedw_dword(offs_t address, data32_t data);
void cpu_setopbase18bedw(offs_t pc);
// program space, 24 address bits, 32-bit big-endian bus
data8_t cpu_readmem24bedw(offs_t address);
data16_t cpu_readmem24bedw_word(offs_t address);
data32_t cpu_readmem24bedw_dword(offs_t address);
void cpu_writemem24bedw(offs_t address, data8_t data);
void cpu_writemem24bedw_word(offs_t address, data16_t data);
void cpu_writemem24bedw_dword(offs_t address, data32_t data);
void cpu_setopbase24bedw(offs_t pc);
// program space, 29 address bits, 32-bit big-endian bus
data8_t cpu_readmem29bedw(offs_t address);
data16_t cpu_readmem29bedw_word(offs_t address);
data32_t cpu_readmem29bedw_dword(offs_t address);
void cpu_writemem29bedw(offs_t address, data8_t data);
void cpu_writemem29bedw_word(offs_t address, data16_t data);
void cpu_writemem29bedw_dword(offs_t address, data32_t data);
void cpu_setopbase29bedw(offs_t pc);
// program space, 32 address bits, 32-bit big-endian bus
data8_t cpu_readmem32bedw(offs_t address);
data16_t cpu_readmem32bedw_word(offs_t address);
data32_t cpu_readmem32bedw_dword(offs_t address);
void cpu_writemem32bedw(offs_t address, data8_t data);
void cpu_writemem32bedw_word(offs_t address, data16_t data);
void cpu_writemem32bedw_dword(offs_t address, data32_t data);
void cpu_setopbase32bedw(offs_t pc);
// program space, 26 address bits, 32-bit little-endian bus
data8_t cpu_readmem26ledw(offs_t address);
data16_t cpu_readmem26ledw_word(offs_t address);
data32_t cpu_readmem26ledw_dword(offs_t address);
void cpu_writemem26ledw(offs_t address, data8_t data);
void cpu_writemem26ledw_word(offs_t address, data16_t data);
void cpu_writemem26ledw_dword(offs_t address, data32_t data);
void cpu_setopbase26ledw(offs_t pc);
// program space, 29 address bits, 32-bit little-endian bus
data8_t cpu_readmem29ledw(offs_t address);
data16_t cpu_readmem29ledw_word(offs_t address);
data32_t cpu_readmem29ledw_dword(offs_t address);
void cpu_writemem29ledw(offs_t address, data8_t data);
void cpu_writemem29ledw_word(offs_t address, data16_t data);
void cpu_writemem29ledw_dword(offs_t address, data32_t data);
void cpu_setopbase29ledw(offs_t pc);
// program space, 32 address bits, 32-bit little-endian bus
data8_t cpu_readmem32ledw(offs_t address);
data16_t cpu_readmem32ledw_word(offs_t address);
data32_t cpu_readmem32ledw_dword(offs_t address);
void cpu_writemem32ledw(offs_t address, data8_t data);
void cpu_writemem32ledw_word(offs_t address, data16_t data);
void cpu_writemem32ledw_dword(offs_t address, data32_t data);
void cpu_setopbase32ledw(offs_t pc);
// ports, 16 address bits, 8-bit bus
data8_t cpu_readport16(offs_t address);
void cpu_writeport16(offs_t address, data8_t data);
// ports, 16 address bits, 16-bit big-endian bus
data8_t cpu_readport16bew(offs_t address);
data16_t cpu_readport16bew_word(offs_t address);
void cpu_writeport16bew(offs_t address, data8_t data);
void cpu_writeport16bew_word(offs_t address, data16_t data);
// ports, 16 address bits, 16-bit little-endian bus
data8_t cpu_readport16lew(offs_t address);
data16_t cpu_readport16lew_word(offs_t address);
void cpu_writeport16lew(offs_t address, data8_t data);
void cpu_writeport16lew_word(offs_t address, data16_t data);
// ports, 16 address bits, 32-bit big-endian bus
data8_t cpu_readport16bedw(offs_t address);
data16_t cpu_readport16bedw_word(offs_t address);
data32_t cpu_readport16bedw_dword(offs_t address);
void cpu_writeport16bedw(offs_t address, data8_t data);
void cpu_writeport16bedw_word(offs_t address, data16_t data);
void cpu_writeport16bedw_dword(offs_t address, data32_t data);
// ports, 16 address bits, 32-bit little-endian bus
data8_t cpu_readport16ledw(offs_t address);
data16_t cpu_readport16ledw_word(offs_t address);
data32_t cpu_readport16ledw_dword(offs_t address);
void cpu_writeport16ledw(offs_t address, data8_t data);
void cpu_writeport16ledw_word(offs_t address, data16_t data);
void cpu_writeport16ledw_dword(offs_t address, data32_t data);
// ports, 24 address bits, 32-bit little-endian bus
data8_t cpu_readport24ledw(offs_t address);
data16_t cpu_readport24ledw_word(offs_t address);
data32_t cpu_readport24ledw_dword(offs_t address);
void cpu_writeport24ledw(offs_t address, data8_t data);
void cpu_writeport24ledw_word(offs_t address, data16_t data);
void cpu_writeport24ledw_dword(offs_t address, data32_t data);

// The accessor family as a table, one row per bus: the rows the tests and
// tools walk. A bus has the members its width allows and ports have no
// set-opcode-base member; the others are null.
struct MemBusAccessors {
    const char *name;                          // "mem24bew", "port16ledw"
    data8_t (*read8)(offs_t address);
    data16_t (*read16)(offs_t address);
    data32_t (*read32)(offs_t address);
    void (*write8)(offs_t address, data8_t data);
    void (*write16)(offs_t address, data16_t data);
    void (*write32)(offs_t address, data32_t data);
    void (*setopbase)(offs_t pc);
};
inline constexpr MemBusAccessors mem_bus_accessors[] = {
    {"mem16", cpu_readmem16, nullptr, nullptr, cpu_writemem16, nullptr, nullptr, cpu_setopbase16},
    {"mem20", cpu_readmem20, nullptr, nullptr, cpu_writemem20, nullptr, nullptr, cpu_setopbase20},
    {"mem21", cpu_readmem21, nullptr, nullptr, cpu_writemem21, nullptr, nullptr, cpu_setopbase21},
    {"mem24", cpu_readmem24, nullptr, nullptr, cpu_writemem24, nullptr, nullptr, cpu_setopbase24},
    {"mem16bew", cpu_readmem16bew, cpu_readmem16bew_word, nullptr, cpu_writemem16bew, cpu_writemem16bew_word, nullptr, cpu_setopbase16bew},
    {"mem24bew", cpu_readmem24bew, cpu_readmem24bew_word, nullptr, cpu_writemem24bew, cpu_writemem24bew_word, nullptr, cpu_setopbase24bew},
    {"mem32bew", cpu_readmem32bew, cpu_readmem32bew_word, nullptr, cpu_writemem32bew, cpu_writemem32bew_word, nullptr, cpu_setopbase32bew},
    {"mem16lew", cpu_readmem16lew, cpu_readmem16lew_word, nullptr, cpu_writemem16lew, cpu_writemem16lew_word, nullptr, cpu_setopbase16lew},
    {"mem17lew", cpu_readmem17lew, cpu_readmem17lew_word, nullptr, cpu_writemem17lew, cpu_writemem17lew_word, nullptr, cpu_setopbase17lew},
    {"mem29lew", cpu_readmem29lew, cpu_readmem29lew_word, nullptr, cpu_writemem29lew, cpu_writemem29lew_word, nullptr, cpu_setopbase29lew},
    {"mem32lew", cpu_readmem32lew, cpu_readmem32lew_word, nullptr, cpu_writemem32lew, cpu_writemem32lew_word, nullptr, cpu_setopbase32lew},
    {"mem18bedw", cpu_readmem18bedw, cpu_readmem18bedw_word, cpu_readmem18bedw_dword, cpu_writemem18bedw, cpu_writemem18bedw_word, cpu_writemem18bedw_dword, cpu_setopbase18bedw},
    {"mem24bedw", cpu_readmem24bedw, cpu_readmem24bedw_word, cpu_readmem24bedw_dword, cpu_writemem24bedw, cpu_writemem24bedw_word, cpu_writemem24bedw_dword, cpu_setopbase24bedw},
    {"mem29bedw", cpu_readmem29bedw, cpu_readmem29bedw_word, cpu_readmem29bedw_dword, cpu_writemem29bedw, cpu_writemem29bedw_word, cpu_writemem29bedw_dword, cpu_setopbase29bedw},
    {"mem32bedw", cpu_readmem32bedw, cpu_readmem32bedw_word, cpu_readmem32bedw_dword, cpu_writemem32bedw, cpu_writemem32bedw_word, cpu_writemem32bedw_dword, cpu_setopbase32bedw},
    {"mem26ledw", cpu_readmem26ledw, cpu_readmem26ledw_word, cpu_readmem26ledw_dword, cpu_writemem26ledw, cpu_writemem26ledw_word, cpu_writemem26ledw_dword, cpu_setopbase26ledw},
    {"mem29ledw", cpu_readmem29ledw, cpu_readmem29ledw_word, cpu_readmem29ledw_dword, cpu_writemem29ledw, cpu_writemem29ledw_word, cpu_writemem29ledw_dword, cpu_setopbase29ledw},
    {"mem32ledw", cpu_readmem32ledw, cpu_readmem32ledw_word, cpu_readmem32ledw_dword, cpu_writemem32ledw, cpu_writemem32ledw_word, cpu_writemem32ledw_dword, cpu_setopbase32ledw},
    {"port16", cpu_readport16, nullptr, nullptr, cpu_writeport16, nullptr, nullptr, nullptr},
    {"port16bew", cpu_readport16bew, cpu_readport16bew_word, nullptr, cpu_writeport16bew, cpu_writeport16bew_word, nullptr, nullptr},
    {"port16lew", cpu_readport16lew, cpu_readport16lew_word, nullptr, cpu_writeport16lew, cpu_writeport16lew_word, nullptr, nullptr},
    {"port16bedw", cpu_readport16bedw, cpu_readport16bedw_word, cpu_readport16bedw_dword, cpu_writeport16bedw, cpu_writeport16bedw_word, cpu_writeport16bedw_dword, nullptr},
    {"port16ledw", cpu_readport16ledw, cpu_readport16ledw_word, cpu_readport16ledw_dword, cpu_writeport16ledw, cpu_writeport16ledw_word, cpu_writeport16ledw_dword, nullptr},
    {"port24ledw", cpu_readport24ledw, cpu_readport24ledw_word, cpu_readport24ledw_dword, cpu_writeport24ledw, cpu_writeport24ledw_word, cpu_writeport24ledw_dword, nullptr},
};
