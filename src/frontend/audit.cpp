// The ROM set audit. A file is looked for the way the loader looks for it:
// under the short name of the game and of each parent record that has one,
// by its name and then by its CRC, so that a set the audit calls good is one
// the loader can load.
#include "frontend/audit.h"

#include <cstdio>
#include <new>
#include <vector>

#include "base/fileio.h"
#include "core/driver.h"
#include "core/romload.h"

namespace {

// Grows with the largest set audited; kept for the rest of the run.
std::vector<RomAuditRecord> audit_records;

bool has_set_name(const GameDriver *g) { return g && g->name && g->name[0]; }

// The parent whose set may hold the game's shared files: a clone-of record
// with a set name of its own. The root record has none.
const GameDriver *set_parent(const GameDriver *game)
{
    return has_set_name(game->clone_of) ? game->clone_of : nullptr;
}

bool checksum_along_chain(const GameDriver *game, const char *filename, unsigned expected, unsigned *length,
                          unsigned *crc)
{
    for (const GameDriver *g = game; g; g = g->clone_of) {
        if (!has_set_name(g))
            continue;
        *crc = expected;  // lets an archive member be found by its CRC
        if (osd_fchecksum(g->name, filename, length, crc) == 0)
            return true;
    }
    return false;
}

// The loader's search: the file's name along the chain, then its CRC as a name.
bool find_rom(const GameDriver *game, const RomModule *file, unsigned *length, unsigned *crc)
{
    if (checksum_along_chain(game, file->name, file->crc, length, crc))
        return true;
    char crcname[16];
    std::snprintf(crcname, sizeof crcname, "%08x", file->crc);
    return checksum_along_chain(game, crcname, file->crc, length, crc);
}

int rom_status(const RomAuditRecord &r, bool found)
{
    if (!found)
        return r.expchecksum == 0 ? ROM_STATUS_MISSING_NODUMP : ROM_STATUS_MISSING;
    if (r.length != r.explength)
        return ROM_STATUS_BAD_LENGTH;
    if (r.checksum == r.expchecksum)
        return ROM_STATUS_GOOD;
    if (r.expchecksum == 0)
        return ROM_STATUS_NODUMP;
    if (r.checksum == ~r.expchecksum)
        return ROM_STATUS_REDUMP;
    return ROM_STATUS_BAD_CRC;
}

const GameDriver *game_at(int game) { return game >= 0 ? drivers[game] : nullptr; }

}  // namespace

unsigned rom_file_length(const RomModule *file)
{
    uint64_t length = 0;
    for (const RomModule *chunk = rom_first_chunk(file); chunk; chunk = rom_next_chunk(chunk))
        length += rom_unpack_length(chunk->length);
    return unsigned(length);
}

int rom_in_set(const GameDriver *game, unsigned crc)
{
    bool found = false;
    if (game)
        for_each_rom_file(game, [&](const RomModule *file) { found = found || file->crc == crc; });
    return found ? 1 : 0;
}

int audit_rom_set(const GameDriver *game, const RomAuditRecord **records)
{
    *records = nullptr;
    if (!game)
        return 0;
    if (!game->rom)
        return -1;
    const GameDriver *parent = set_parent(game);
    if (!has_set_name(game) ||
        (!osd_faccess(game->name, OSD_FILETYPE_ROM) && !(parent && osd_faccess(parent->name, OSD_FILETYPE_ROM))))
        return 0;

    try {
        audit_records.clear();
        for (const RomModule *region = rom_first_region(game); region; region = rom_next_region(region)) {
            for (const RomModule *file = rom_first_file(region); file; file = rom_next_file(file)) {
                RomAuditRecord r{file->name ? file->name : "", rom_file_length(file), 0, file->crc, file->crc, 0};
                const bool found = file->name && find_rom(game, file, &r.length, &r.checksum);
                if (!found)
                    r.length = 0;
                r.status = rom_status(r, found);
                audit_records.push_back(std::move(r));
            }
        }
    } catch (const std::bad_alloc &) {
        return 0;  // no room for the records: the set counts as not found
    }
    *records = audit_records.data();
    return int(audit_records.size());
}

int audit_rom_set(int game, const RomAuditRecord **records) { return audit_rom_set(game_at(game), records); }

int verify_rom_set(const GameDriver *game, verify_printf_proc print)
{
    const RomAuditRecord *records = nullptr;
    const int count = audit_rom_set(game, &records);
    if (count == 0)
        return SET_NOT_FOUND;
    if (count < 0)
        return SET_CORRECT;

    if (const GameDriver *parent = game->clone_of) {
        int own = 0, own_found = 0;
        for (int i = 0; i < count; i++)
            if (!rom_in_set(parent, records[i].expchecksum)) {
                own++;
                if (records[i].status != ROM_STATUS_MISSING)
                    own_found++;
            }
        if (own > 0 && own_found == 0)
            return SET_CLONE_NOT_FOUND;
    }

    int combined = 0;
    for (int i = 0; i < count; i++) {
        const RomAuditRecord &r = records[i];
        const char *set = game->name;
        const char *file = r.name.c_str();
        const int explength = int(r.explength);
        switch (r.status) {
        case ROM_STATUS_REDUMP:
            print("%-8s: %-12s %7d bytes ROM NEEDS REDUMP\n", set, file, explength);
            break;
        case ROM_STATUS_MISSING:
            print("%-8s: %-12s %7d bytes %08x NOT FOUND\n", set, file, explength, r.expchecksum);
            break;
        case ROM_STATUS_MISSING_NODUMP:
            print("%-8s: %-12s %7d bytes NOT FOUND - NO GOOD DUMP KNOWN\n", set, file, explength);
            break;
        case ROM_STATUS_BAD_CRC:
            print("%-8s: %-12s %7d bytes %08x INCORRECT CHECKSUM: %08x\n", set, file, explength, r.expchecksum,
                  r.checksum);
            break;
        case ROM_STATUS_BAD_LENGTH:
            print("%-8s: %-12s %7d bytes %08x INCORRECT LENGTH: %8d\n", set, file, explength, r.expchecksum,
                  int(r.length));
            break;
        case ROM_STATUS_NODUMP:
            print("%-8s: %-12s %7d bytes NO GOOD DUMP KNOWN\n", set, file, explength);
            break;
        default:
            break;
        }
        combined |= r.status;
    }
    if (combined & (ROM_STATUS_MISSING | ROM_STATUS_BAD_CRC | ROM_STATUS_BAD_LENGTH))
        return SET_INCORRECT;
    if (combined & (ROM_STATUS_REDUMP | ROM_STATUS_MISSING_NODUMP | ROM_STATUS_NODUMP))
        return SET_BEST_AVAILABLE;
    return SET_CORRECT;
}

int verify_rom_set(int game, verify_printf_proc print) { return verify_rom_set(game_at(game), print); }

int romset_missing(int game)
{
    const GameDriver *g = game_at(game);
    if (!g)
        return 1;
    if (!g->clone_of)
        return has_set_name(g) && osd_faccess(g->name, OSD_FILETYPE_ROM) ? 0 : 1;
    const RomAuditRecord *records = nullptr;
    const int count = audit_rom_set(g, &records);
    if (count == 0)
        return 1;
    if (count < 0)
        return 0;
    for (int i = 0; i < count; i++)
        if (records[i].status != ROM_STATUS_MISSING && !rom_in_set(g->clone_of, records[i].expchecksum))
            return 0;
    return 1;
}

int audit_sample_set(int) { return 0; }

int verify_sample_set(int, verify_printf_proc) { return 0; }
