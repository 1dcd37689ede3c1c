// ROM lists and the ROM loader: the constant RomModule rows that say which
// regions a board has and which image files fill them, the walkers over a
// list, and rom_load, which allocates the regions, reads the files with
// their interleave, checks lengths and CRCs and reports what was wrong.
#pragma once
#include <cstdint>

#include "core/memory/memregion.h"

struct GameDriver;
struct FakeFileHandle;

// ---- rows ---------------------------------------------------------------------------
// On this 64-bit host a row keeps its kind and its file name apart rather
// than telling them by the numeric value of the name pointer.
enum : uint32_t {
    ROMENTRY_REGION = 1,    // opens a region
    ROMENTRY_END = 2,       // ends the list
    ROMENTRY_RELOAD = 3,    // reads the previous file again from its start
    ROMENTRY_CONTINUE = 4,  // the previous file goes on at another offset
    ROMENTRY_FILL = 5,
    ROMENTRY_COPY = 6,
    ROMENTRY_FILE = 7,      // a file row: name is the file name
};

struct RomModule {
    uint32_t kind;
    const char *name;     // file rows only
    uint32_t offset;      // destination offset; region rows: the region flags
    uint32_t length;      // packed length and load flags; region rows: the length in bytes
    uint32_t crc;         // file: expected CRC-32; region: number; fill: byte; copy: source offset
};

// Packed length word: mantissa bits 0-7 shifted left by 4 x bits 8-10;
// all of bits 0-10 set means 0.
inline constexpr uint32_t ROM_NOLENGTH       = 0x000007ff;
inline constexpr uint32_t ROM_LENGTHMASK     = 0x000007ff;
inline constexpr uint32_t ROM_OPTIONAL       = 0x00000800;
inline constexpr uint32_t ROM_GROUPMASK      = 0x0000f000;
inline constexpr uint32_t ROM_SKIPMASK       = 0x000f0000;
inline constexpr uint32_t ROM_REVERSE        = 0x00100000;
inline constexpr uint32_t ROM_BITWIDTHMASK   = 0x00e00000;
inline constexpr uint32_t ROM_BITSHIFTMASK   = 0x07000000;
inline constexpr uint32_t ROM_INHERITFLAGS   = 0x08000000;
inline constexpr uint32_t ROM_INHERITEDFLAGS = 0x07fff000;  // bits 12-26
inline constexpr uint32_t ROM_COPYREGIONMASK = 0xff000000;

constexpr uint32_t ROM_GROUPSIZE(uint32_t n) { return ((n - 1) & 15) << 12; }
inline constexpr uint32_t ROM_GROUPWORD = ROM_GROUPSIZE(2);
constexpr uint32_t ROM_SKIP(uint32_t n) { return (n & 15) << 16; }
constexpr uint32_t ROM_BITWIDTH(uint32_t n) { return (n & 7) << 21; }
constexpr uint32_t ROM_BITSHIFT(uint32_t n) { return (n & 7) << 24; }

// Packs a byte count; ROM_NO_PACKED_FORM when the count has none.
inline constexpr uint32_t ROM_NO_PACKED_FORM = 0xffffffff;
constexpr uint32_t rom_pack_length(uint32_t length)
{
    if (length == 0)
        return ROM_NOLENGTH;
    for (uint32_t e = 0; e < 8; e++) {
        const uint32_t unit = 4 * e;
        if ((length & ((uint32_t(1) << unit) - 1)) == 0 && (length >> unit) <= 0xff)
            return (e << 8) | (length >> unit);
    }
    return ROM_NO_PACKED_FORM;
}

// Never defined and not constexpr: reaching it in a compile-time evaluation
// stops the compile with its name in the message.
void rom_length_has_no_packed_form();

// The packed length of a constant ROM list row; a count without a packed
// form stops the compile.
consteval uint32_t ROM_LENGTH(uint32_t length)
{
    const uint32_t word = rom_pack_length(length);
    if (word == ROM_NO_PACKED_FORM)
        rom_length_has_no_packed_form();
    return word;
}

// The byte count of a packed length word.
constexpr uint64_t rom_unpack_length(uint32_t word)
{
    if ((word & ROM_LENGTHMASK) == ROM_NOLENGTH)
        return 0;
    return uint64_t(word & 0xff) << (4 * ((word >> 8) & 7));
}

#define ROM_START(name) constexpr RomModule rom_##name[] = {
#define ROM_END {ROMENTRY_END, nullptr, 0, 0, 0}};
#define ROM_REGION(length, type, flags) {ROMENTRY_REGION, nullptr, (flags), (length), (type)},
#define ROMX_LOAD(name, offset, length, crc, flags) {ROMENTRY_FILE, (name), (offset), ROM_LENGTH(length) | (flags), (crc)},
#define ROM_LOAD(name, offset, length, crc) ROMX_LOAD(name, offset, length, crc, 0)
#define ROM_LOAD_OPTIONAL(name, offset, length, crc) ROMX_LOAD(name, offset, length, crc, ROM_OPTIONAL)
#define ROM_LOAD16_BYTE(name, offset, length, crc) ROMX_LOAD(name, offset, length, crc, ROM_SKIP(1))
#define ROM_LOAD16_WORD_SWAP(name, offset, length, crc) ROMX_LOAD(name, offset, length, crc, ROM_GROUPWORD | ROM_REVERSE)
#define ROM_LOAD64_WORD(name, offset, length, crc) ROMX_LOAD(name, offset, length, crc, ROM_GROUPWORD | ROM_SKIP(6))
#define ROMX_CONTINUE(offset, length, flags) {ROMENTRY_CONTINUE, nullptr, (offset), ROM_LENGTH(length) | (flags), 0},
#define ROM_CONTINUE(offset, length) ROMX_CONTINUE(offset, length, ROM_INHERITFLAGS)
#define ROMX_RELOAD(offset, length, flags) {ROMENTRY_RELOAD, nullptr, (offset), ROM_LENGTH(length) | (flags), 0},
#define ROM_RELOAD(offset, length) ROMX_RELOAD(offset, length, ROM_INHERITFLAGS)
#define ROM_FILL(offset, length, value) {ROMENTRY_FILL, nullptr, (offset), ROM_LENGTH(length), (value)},
#define ROM_COPY(source, srcoffset, offset, length) \
    {ROMENTRY_COPY, nullptr, (offset), ROM_LENGTH(length) | (uint32_t(source) << 24), (srcoffset)},

// ---- walkers ---------------------------------------------------------------------------
const RomModule *rom_first_region(const GameDriver *drv);
const RomModule *rom_next_region(const RomModule *row);
const RomModule *rom_first_file(const RomModule *region);
const RomModule *rom_next_file(const RomModule *row);
const RomModule *rom_first_chunk(const RomModule *file);
const RomModule *rom_next_chunk(const RomModule *row);
int count_roms(const RomModule *list);
void print_rom_list(const RomModule *list, const char *gamename);

// ---- loading ------------------------------------------------------------------------------
// What the loader needs of the file layer and the console. Empty until the
// program installs the file layer's osd_ functions and the platform's
// progress line and prompt; tests put their own in its place. Without an
// open function every file counts as not found.
struct RomFileAccess {
    FakeFileHandle *(*open)(const char *gamename, const char *filename, int filetype, int write);
    int (*read)(FakeFileHandle *file, void *buffer, int length);
    int (*seek)(FakeFileHandle *file, int offset, int whence);
    int (*size)(FakeFileHandle *file);
    unsigned (*crc)(FakeFileHandle *file);
    void (*close)(FakeFileHandle *file);
    // Progress line; non-zero when the user asks to stop loading.
    int (*progress)(const char *name, int current, int total);
    // "Press any key" after a warnings-only report; non-zero: the user cancelled.
    int (*wait_for_key)();
    // When set, used in place of open for the file rows: it is told the length
    // the row and its continue rows will read, so that an archive claiming
    // another length is not unpacked (osd_fopen_rom).
    FakeFileHandle *(*open_sized)(const char *gamename, const char *filename, uint32_t expected_length);
    // When set, the length in 64 bits, used in place of size for the length
    // check, so that a file of 4 GiB and more is never taken for a shorter one.
    int64_t (*size64)(FakeFileHandle *file);
};
extern RomFileAccess rom_file_access;

// Set once a start-up failure message has been printed, so that later ones
// are not (the ROM report sets it when required files are missing).
extern int startup_failed;

// Loads the running game's ROM list; 0 success, 1 failure. A list that holds
// no file fails with a line that the set's files are not known.
int readroms();
// Loads a list into the machine's regions; 0 success, 1 failure (every region
// it allocated is freed again).
int rom_load(const RomModule *list);
