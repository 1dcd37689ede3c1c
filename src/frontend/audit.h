// The ROM and sample set audit: whether every file of a game's ROM set is
// present along the ROM path with the length and CRC-32 its ROM list
// expects, looked up where the loader would load it from, without loading
// anything into the machine.
#pragma once
#include <string>

#include "core/romload.h"

struct GameDriver;

// The status of one ROM file: one bit each, so that a set's can be combined.
inline constexpr int ROM_STATUS_GOOD = 1;
inline constexpr int ROM_STATUS_REDUMP = 2;
inline constexpr int ROM_STATUS_MISSING = 4;
inline constexpr int ROM_STATUS_MISSING_NODUMP = 8;
inline constexpr int ROM_STATUS_BAD_CRC = 16;
inline constexpr int ROM_STATUS_OUT_OF_MEMORY = 32;  // never produced
inline constexpr int ROM_STATUS_BAD_LENGTH = 64;
inline constexpr int ROM_STATUS_NODUMP = 128;

// The result of verify_rom_set.
inline constexpr int SET_CORRECT = 0;
inline constexpr int SET_NOT_FOUND = 1;
inline constexpr int SET_INCORRECT = 2;
inline constexpr int SET_CLONE_NOT_FOUND = 3;
inline constexpr int SET_BEST_AVAILABLE = 4;

struct RomAuditRecord {
    std::string name;        // the file name
    unsigned explength;      // the sum of its loading chunks
    unsigned length;         // length of the file found, 0 when none
    unsigned expchecksum;    // expected CRC-32: 0 no good dump known, complement a known bad dump
    unsigned checksum;       // CRC-32 of the file found
    int status;              // ROM_STATUS_*
};

// The console's formatted output, or one that prints nothing.
using verify_printf_proc = int (*)(const char *format, ...);

// Fills *records (valid until the next audit) with one record per ROM file;
// the count, 0 when neither the set nor its parent's exists, -1 when the game
// has no ROM list.
int audit_rom_set(int game, const RomAuditRecord **records);
int audit_rom_set(const GameDriver *game, const RomAuditRecord **records);

// One of the SET_* results; one line per problem through print.
int verify_rom_set(int game, verify_printf_proc print);
int verify_rom_set(const GameDriver *game, verify_printf_proc print);

// 1 when none of the ROM files that belong to the game alone was found.
int romset_missing(int game);
// Calls fn with every ROM file row of the game's list, region by region.
template <class Fn> void for_each_rom_file(const GameDriver *game, Fn fn)
{
    for (const RomModule *region = rom_first_region(game); region; region = rom_next_region(region))
        for (const RomModule *file = rom_first_file(region); file; file = rom_next_file(file))
            fn(file);
}

// The length a ROM file row expects: the sum of its loading chunks.
unsigned rom_file_length(const RomModule *file);
// 1 when a ROM file of the game's list expects that CRC.
int rom_in_set(const GameDriver *game, unsigned crc);

// This system has no sample lists: no samples to audit, nothing to report.
int audit_sample_set(int game);
int verify_sample_set(int game, verify_printf_proc print);
