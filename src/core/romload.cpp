// The ROM loader: allocates the regions of a ROM list, finds each image file
// under the game's name, its parents' names or its CRC, reads it with the
// row's interleave, fills and copies, checks lengths and CRCs, post-processes
// the regions and reports on the console what was missing or wrong.
#include "core/romload.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "base/fileio.h"
#include "base/unzip.h"
#include "base/options.h"
#include "base/termination.h"
#include "core/driver.h"
#include "core/scheduling/cpuintrf.h"

// Turns a game's RomModule rows into filled memory regions. readroms picks the list and rom_load
// walks it: for each region row it allocates memory and hands the rows below to
// process_region_entries, which opens files, reads chunks, fills and copies. These steps share
// romdata, which holds the current file, the current region's base and length, and the counters,
// so one load runs at a time. Missing files and mismatches are collected in a report and the load
// goes on, while a faulty definition ends it at once. Inverting and byte swapping wait until the
// last region is loaded.
int startup_failed;
RomFileAccess rom_file_access = {};

namespace {

// Highest region number whose header row rom_load keeps for post-processing; it sizes the array
// there, so a region with a higher number is loaded but neither inverted nor swapped.
constexpr int MAX_REGION_NUMBER = 161;          // REGION_USER8
constexpr size_t READ_BUFFER_SIZE = 65536;

// State of the load in progress. regionbase and regionlength describe the region being filled and
// later the one being post-processed, and the bounds checks compare against them, so both must be
// set before any row is handled.
struct RomLoadState {
    int warnings;
    int errors;
    int romsloaded;
    int romstotal;
    FakeFileHandle *file;
    uint8_t *regionbase;
    uint32_t regionlength;
    // Gathers the lines about missing and mismatching files until display_rom_load_results prints
    // them together. A load that ends through fail_load does not print it.
    std::string report;
    uint8_t readbuffer[READ_BUFFER_SIZE];
};

// Static, so it outlives a load; rom_load resets the counters, pointers and report at its start,
// or a second load would add to the first one's results.
RomLoadState romdata;

const char *romdata_name(const RomModule *row) { return row->name ? row->name : ""; }

bool is_file(const RomModule *r) { return r->kind == ROMENTRY_FILE; }
bool is_region_or_end(const RomModule *r) { return r->kind == ROMENTRY_REGION || r->kind == ROMENTRY_END; }

// Formats into a fixed buffer, so an addition longer than 511 characters is cut rather than
// overrunning it. The attribute lets the compiler check the arguments against the format.
void appendf(const char *format, ...) __attribute__((format(printf, 1, 2)));
void appendf(const char *format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    romdata.report += line;
}

// Fills a span with pseudo-random bytes, as an absent file reads.
void fill_random(uint8_t *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        p[i] = uint8_t(std::rand());
}

// ---- opening files -----------------------------------------------------------------------

// The bytes a file row and its continue rows read from the file.
uint64_t file_length_of(const RomModule *row)
{
    // The first row counts unconditionally, then each continue row directly after it. A reload row
    // ends the sum, because it reads the same file again from its start.
    uint64_t length = 0;
    do {
        length += rom_unpack_length(row->length);
        row++;
    } while (row->kind == ROMENTRY_CONTINUE);
    return length;
}

// Tries the game's own name first and then each clone_of ancestor, so a clone's own file wins over
// its parent's. The expected length goes to open_sized when it fits in 32 bits; 0xffffffff and
// above use the plain open, as does an access table without open_sized.
FakeFileHandle *open_along_chain(const char *filename, uint64_t expected)
{
    for (const GameDriver *drv = Machine->gamedrv; drv; drv = drv->clone_of) {
        if (!drv->name || !*drv->name)
            continue;
        FakeFileHandle *f = nullptr;
        if (rom_file_access.open_sized && expected < 0xffffffff)
            f = rom_file_access.open_sized(drv->name, filename, uint32_t(expected));
        else if (rom_file_access.open)
            f = rom_file_access.open(drv->name, filename, OSD_FILETYPE_ROM, 0);
        if (f)
            return f;
    }
    return nullptr;
}

// Looks for the file by its listed name through the whole chain before trying the CRC as a name. A
// null result is handled by the caller as a file not found.
FakeFileHandle *open_rom_file(const RomModule *row)
{
    // Counted before the progress call, so the first file is shown as number 1, and counted
    // whether or not the file is found.
    romdata.romsloaded++;
    if (rom_file_access.progress && rom_file_access.progress(row->name, romdata.romsloaded, romdata.romstotal))
        return nullptr;
    if (!rom_file_access.open && !rom_file_access.open_sized)
        return nullptr;
    const uint64_t expected = file_length_of(row);
    if (FakeFileHandle *f = open_along_chain(row->name, expected))
        return f;
    char crcname[16];
    // The name is eight lower-case hex digits with leading zeros: a CRC of 0x1a2b becomes
    // "00001a2b".
    std::snprintf(crcname, sizeof crcname, "%08x", row->crc);
    return open_along_chain(crcname, expected);
}

// ---- reading chunks --------------------------------------------------------------------------

// Reads one chunk with its interleave; -1 on a definition error.
int64_t read_rom_data(const RomModule *row, uint32_t flags)
{
    const uint64_t length = rom_unpack_length(flags);
    // The group field is stored less one, so a field of 0 means single bytes and 1 means pairs.
    const uint32_t group = ((flags & ROM_GROUPMASK) >> 12) + 1;
    const uint32_t skip = (flags & ROM_SKIPMASK) >> 16;
    const bool reverse = flags & ROM_REVERSE;
    // A width field of 0 stands for whole bytes.
    const uint32_t width = ((flags & ROM_BITWIDTHMASK) >> 21) ? ((flags & ROM_BITWIDTHMASK) >> 21) : 8;
    const uint32_t shift = (flags & ROM_BITSHIFTMASK) >> 24;
    // The destination bits this chunk may change. Width 4 with shift 4 gives 0x0f << 4 = 0xf0, the
    // upper half; width 8 with shift 0 gives 0xff.
    const uint8_t mask = uint8_t(((1u << width) - 1) << shift);
    const uint64_t groups = (length + group - 1) / group;
    const char *name = romdata_name(row);

    if (length % group) {
        std::printf("Error in RomModule definition: %s length not an even multiple of group size\n", name);
        return -1;
    }
    // The end of the last group, without a skip after it: offset 0, length 8, group 2 and skip 2
    // make 4 groups and 8 + 3 x 2 = 14 bytes. Signed 64-bit arithmetic keeps the sum from wrapping
    // and lets the group count less one be negative for an empty chunk, which is refused below.
    const int64_t span = int64_t(row->offset) + int64_t(groups * group) + (int64_t(groups) - 1) * int64_t(skip);
    if (span > int64_t(romdata.regionlength)) {
        std::printf("Error in RomModule definition: %s out of memory region space\n", name);
        return -1;
    }
    if (length == 0) {
        std::printf("Error in RomModule definition: %s has an invalid length\n", name);
        return -1;
    }

    uint8_t *dest = romdata.regionbase + row->offset;
    // Whole bytes, no gaps and no reversal within a group: file order is memory order, so the
    // chunk can be read straight into the region without the buffer.
    if (mask == 0xff && skip == 0 && (group == 1 || !reverse)) {
        if (!romdata.file) {
            // With no file open the chunk is still processed, so a missing file has its definition
            // checked and its rows consumed like any other.
            fill_random(dest, size_t(length));
            return int64_t(length);
        }
        // The file layer counts in ints: read in pieces it can count.
        int64_t total = 0;
        for (uint64_t left = length; left;) {
            const int piece = int(left < 0x40000000 ? left : 0x40000000);
            const int n = rom_file_access.read(romdata.file, dest + total, piece);
            if (n > 0)
                total += n;
            // A short read ends the loop; the count returned is then smaller than the chunk but
            // not negative, so read_chunks does not take it for a definition error.
            if (n != piece)
                break;
            left -= uint64_t(piece);
        }
        return total;
    }

    const uint32_t stride = group + skip;
    // Rounded down to whole groups so that no group is split between two batches: with groups of 3
    // a batch is 21845 x 3 = 65535 bytes.
    const uint64_t batch_max = (READ_BUFFER_SIZE / group) * group;
    uint64_t remaining = length;
    while (remaining) {
        const uint64_t batch = remaining < batch_max ? remaining : batch_max;
        if (romdata.file) {
            if (rom_file_access.read(romdata.file, romdata.readbuffer, int(batch)) != int(batch))
                return 0;  // a short read: the length check reports it
        } else {
            fill_random(romdata.readbuffer, size_t(batch));
        }
        remaining -= batch;
        const uint8_t *src = romdata.readbuffer;
        // The batch is a whole number of groups, because both the chunk length and batch_max are;
        // left therefore lands exactly on 0 instead of wrapping below it. dest carries on across
        // batches.
        for (uint64_t left = batch; left; left -= group, dest += stride) {
            for (uint32_t i = 0; i < group; i++) {
                // Reversal works inside one group: with groups of 2, file bytes A B are stored as
                // B A.
                uint8_t &d = dest[reverse ? group - 1 - i : i];
                const uint8_t byte = *src++;
                // A partial mask merges with what is already there, so two files can share a byte.
                // With mask 0xf0 and shift 4, old value 0x0a and file byte 0x0c give 0x0a | 0xc0 =
                // 0xca.
                d = mask == 0xff ? byte : uint8_t((d & ~mask) | ((byte << shift) & mask));
            }
        }
    }
    return int64_t(length);
}

// ---- one region's rows ------------------------------------------------------------------------

bool fill_region(const RomModule *row)
{
    const uint64_t length = rom_unpack_length(row->length);
    // Added in 64 bits, so a large offset plus length cannot wrap round and pass the check.
    if (uint64_t(row->offset) + length > romdata.regionlength) {
        std::printf("Error in RomModule definition: FILL out of memory region space\n");
        return false;
    }
    if (length == 0) {
        std::printf("Error in RomModule definition: FILL has an invalid length\n");
        return false;
    }
    // A fill row has no checksum; the low byte of its crc field is the fill value.
    std::memset(romdata.regionbase + row->offset, int(row->crc & 0xff), size_t(length));
    return true;
}

// Copies from a region that is already in memory, so the source has to come earlier in the list.
// The row's fields are reused: the top 8 bits of length name the source region and crc is the
// offset within it. The bytes copied are as loaded, since post-processing has not run yet.
bool copy_region(const RomModule *row)
{
    const uint64_t length = rom_unpack_length(row->length & ROM_LENGTHMASK);
    const int source = int(row->length >> 24);
    if (uint64_t(row->offset) + length > romdata.regionlength) {
        std::printf("Error in RomModule definition: COPY out of target memory region space\n");
        return false;
    }
    if (length == 0) {
        std::printf("Error in RomModule definition: COPY has an invalid length\n");
        return false;
    }
    const uint8_t *src = memory_region(source);
    if (!src) {
        std::printf("Error in RomModule definition: COPY from an invalid region\n");
        return false;
    }
    if (uint64_t(row->crc) + length > memory_region_length(source)) {
        std::printf("Error in RomModule definition: COPY out of source memory region space\n");
        return false;
    }
    // memmove, because source and target may be the same region and overlap.
    std::memmove(romdata.regionbase + row->offset, src + row->crc, size_t(length));
    return true;
}

// Reads a file row (or a reload row) and its continue rows; returns the row
// after them, or null on a definition error. explen sums the chunk lengths.
const RomModule *read_chunks(const RomModule *row, uint32_t &remembered, uint64_t &explen)
{
    do {
        // A row with the inherit flag keeps its own length but takes the inheritable bits from the
        // last row that set them. The caller owns remembered, so the bits carry over to reload
        // rows and to later files of the same region.
        uint32_t flags = row->length;
        if (flags & ROM_INHERITFLAGS)
            flags = (flags & ~ROM_INHERITEDFLAGS) | remembered;
        else
            remembered = flags & ROM_INHERITEDFLAGS;
        explen += rom_unpack_length(flags);
        // Only a negative result stops the walk. The file position is left alone between chunks,
        // so each continue row reads on where the previous one ended.
        if (read_rom_data(row, flags) < 0)
            return nullptr;
        row++;
    } while (row->kind == ROMENTRY_CONTINUE);
    return row;
}

// Compares the open file with its row; each mismatch adds a warning, not an error, so it does not
// block the start. The file must still be open here.
void check_file(const RomModule *file, uint64_t explen)
{
    // Without size64 the size passes through uint32_t, so a file of 2 GiB or more whose size came
    // back as a negative int is not sign-extended to a huge 64-bit value.
    const uint64_t found_len = rom_file_access.size64 ? uint64_t(rom_file_access.size64(romdata.file))
                                                      : uint32_t(rom_file_access.size(romdata.file));
    const uint32_t found_crc = rom_file_access.crc(romdata.file);
    if (explen != found_len) {
        appendf("%-12s WRONG LENGTH (expected: %08x found: %08llx)\n", file->name, unsigned(explen),
                static_cast<unsigned long long>(found_len));
        romdata.warnings++;
    }
    if (file->crc != found_crc) {
        // A listed CRC of 0 means that no good dump is known. One that is the bitwise complement
        // of the CRC found marks a known bad dump: listed edcba987 against found 12345678.
        if (file->crc == 0)
            appendf("%-12s NO GOOD DUMP KNOWN\n", file->name);
        else if (file->crc == ~found_crc)
            appendf("%-12s ROM NEEDS REDUMP\n", file->name);
        else
            appendf("%-12s WRONG CRC (expected: %08x found: %08x)\n", file->name, file->crc, found_crc);
        romdata.warnings++;
    }
}

// Clears the pointer after closing, so fail_load can call it again after an earlier close without
// closing the file twice.
void close_file()
{
    if (romdata.file)
        rom_file_access.close(romdata.file);
    romdata.file = nullptr;
}

// Processes the rows of one region; returns the next region or end row, or
// null on a definition error.
const RomModule *process_region_entries(const RomModule *row)
{
    // Starts at 0 for each region, so inherited flags do not leak from one region into the next.
    uint32_t remembered = 0;
    while (!is_region_or_end(row)) {
        switch (row->kind) {
        // read_chunks consumes the continue rows after a file and the loop at the end consumes the
        // reloads, so either kind seen here has no file before it.
        case ROMENTRY_CONTINUE:
            std::printf("Error in RomModule definition: ROM_CONTINUE not preceded by ROM_LOAD\n");
            return nullptr;
        case ROMENTRY_RELOAD:
            std::printf("Error in RomModule definition: ROM_RELOAD not preceded by ROM_LOAD\n");
            return nullptr;
        case ROMENTRY_FILL:
            if (!fill_region(row))
                return nullptr;
            row++;
            continue;
        case ROMENTRY_COPY:
            if (!copy_region(row))
                return nullptr;
            row++;
            continue;
        case ROMENTRY_FILE:
            break;
        default:
            std::printf("Error in RomModule definition: unknown entry type %u\n", row->kind);
            return nullptr;
        }
        // A signal that asked the program to end stops the load between two
        // files: the game will not start, so nothing more is read.
        if (termination_pending())
            return nullptr;

        const RomModule *file = row;
        romdata.file = open_rom_file(file);
        if (!romdata.file) {
            // The optional flag is tested first, so an optional file only warns whatever its CRC.
            // A file with no known good dump also only warns; any other missing file is an error
            // that stops the start, though the remaining files are still tried so that the report
            // covers them.
            if (file->length & ROM_OPTIONAL) {
                appendf("OPTIONAL %-12s NOT FOUND\n", file->name);
                romdata.warnings++;
            } else if (file->crc == 0) {
                appendf("%-12s NOT FOUND (NO GOOD DUMP KNOWN)\n", file->name);
                romdata.warnings++;
            } else {
                appendf("%-12s NOT FOUND\n", file->name);
                romdata.errors++;
            }
        }
        uint64_t explen = 0;
        row = read_chunks(file, remembered, explen);
        if (!row) {
            close_file();
            return nullptr;
        }
        if (romdata.file)
            check_file(file, explen);
        // A reload puts the same file at another place in the region, so reading restarts at
        // offset 0. Its length is summed separately and dropped, as the file has already been
        // checked.
        while (row->kind == ROMENTRY_RELOAD) {
            if (romdata.file)
                rom_file_access.seek(romdata.file, 0, 0);
            uint64_t reloaded = 0;
            row = read_chunks(row, remembered, reloaded);
            if (!row) {
                close_file();
                return nullptr;
            }
        }
        close_file();
    }
    return row;
}

// ---- post-processing --------------------------------------------------------------------------

void region_post_process(const RomModule *regionrow, int number)
{
    // In a region row the offset field holds the region flags and crc holds the region number.
    const uint32_t flags = regionrow->offset;
    uint32_t width = 1u << (flags & ROMREGION_WIDTHMASK);
    bool big_endian = flags & ROMREGION_BE;
    // For a CPU region the data bus width and byte order of the machine's CPU override the
    // region's own flags; a slot with CPU type 0 keeps the flags.
    if (number >= REGION_CPU1 && number <= REGION_CPU8 && Machine->drv) {
        const uint32_t type = Machine->drv->cpu[number - REGION_CPU1].cpu_type & ~CPU_FLAGS_MASK;
        if (type) {
            width = cputype_databus_width(int(type)) / 8;
            big_endian = cputype_endianess(int(type)) != 0;
        }
    }
    uint8_t *base = romdata.regionbase;
    const uint32_t length = romdata.regionlength;
    if (flags & ROMREGION_INVERT)
        for (uint32_t i = 0; i < length; i++)
            base[i] = uint8_t(~base[i]);
    // Reverses the bytes of each word: with width 4, 12 34 56 78 becomes 78 56 34 12. A tail
    // shorter than a word is left as it is.
    if (width > 1 && big_endian)
        for (uint32_t i = 0; i + width <= length; i += width)
            for (uint32_t a = 0, b = width - 1; a < b; a++, b--)
                std::swap(base[i + a], base[i + b]);
}

// The slots this load has allocated, so that a failed start frees them.
bool allocated_here[MAX_MEMORY_REGIONS];

void free_allocated_regions()
{
    for (int i = 0; i < MAX_MEMORY_REGIONS; i++)
        if (allocated_here[i])
            free_memory_region(i);
}

// The slot a new region of this number takes: the numbered slot, or the
// first free one for a region type.
int free_slot_for(int number)
{
    if (number >= 0 && number < MAX_MEMORY_REGIONS)
        return number;
    for (int i = 0; i < MAX_MEMORY_REGIONS; i++)
        if (!Machine->memory_region[i].base)
            return i;
    return -1;
}

// The counterpart of free_slot_for once regions exist: a number too large to be a slot is looked
// up by its stored type, and -1 means that no such region was loaded.
int slot_of(int number)
{
    if (number >= 0 && number < MAX_MEMORY_REGIONS)
        return number;
    for (int i = 0; i < MAX_MEMORY_REGIONS; i++)
        if (Machine->memory_region[i].base && Machine->memory_region[i].type == uint32_t(number))
            return i;
    return -1;
}

int fail_load()
{
    close_file();
    free_allocated_regions();
    return 1;
}

// Ends the progress display and prints the report. Returns 1 if the machine must not start,
// because files are missing or the user cancelled at the prompt, and 0 to go on, also after mere
// warnings.
int display_rom_load_results()
{
    if (rom_file_access.progress)
        rom_file_access.progress(nullptr, romdata.romsloaded, romdata.romstotal);
    if (romdata.warnings == 0 && romdata.errors == 0)
        return 0;
    if (romdata.errors) {
        romdata.report += "ERROR: required files are missing, the game cannot be run.\n";
        startup_failed = 1;
    } else {
        romdata.report += "WARNING: the game might not run correctly.\n";
    }
    std::printf("%s", romdata.report.c_str());
    // The prompt appears only for warnings; with errors there is nothing to continue to. A nonzero
    // answer from wait_for_key cancels the start.
    if (!run_options.skip_rom_prompt && !startup_failed) {
        std::printf("Press any key to continue\n");
        std::fflush(stdout);
        if (rom_file_access.wait_for_key && rom_file_access.wait_for_key())
            return 1;
    }
    std::fflush(stdout);
    if (romdata.errors) {
        // Every region goes, as the machine will not start.
        for (int i = 0; i < MAX_MEMORY_REGIONS; i++)
            free_memory_region(i);
        return 1;
    }
    return 0;
}

}  // namespace

// ---- walkers --------------------------------------------------------------------------------------

// A list that is only its end row has no region.
const RomModule *rom_first_region(const GameDriver *drv)
{
    return drv && drv->rom && drv->rom->kind != ROMENTRY_END ? drv->rom : nullptr;
}

const RomModule *rom_next_region(const RomModule *row)
{
    if (!row || row->kind == ROMENTRY_END)
        return nullptr;
    row++;
    while (!is_region_or_end(row))
        row++;
    return row->kind == ROMENTRY_END ? nullptr : row;
}

const RomModule *rom_first_file(const RomModule *region) { return rom_next_file(region); }

// Takes a region row or a file row, as it steps forward before looking. Continue, reload, fill and
// copy rows are passed over, and the search stops at the next region.
const RomModule *rom_next_file(const RomModule *row)
{
    if (!row || row->kind == ROMENTRY_END)
        return nullptr;
    row++;
    while (!is_region_or_end(row)) {
        if (is_file(row))
            return row;
        row++;
    }
    return nullptr;
}

const RomModule *rom_first_chunk(const RomModule *file) { return file && is_file(file) ? file : nullptr; }

// Only a continue row directly after this one belongs to the file; a reload ends the chunks, so
// its bytes are not counted twice in a size.
const RomModule *rom_next_chunk(const RomModule *row)
{
    if (!row)
        return nullptr;
    row++;
    return row->kind == ROMENTRY_CONTINUE ? row : nullptr;
}

int count_roms(const RomModule *list)
{
    int count = 0;
    if (list)
        for (const RomModule *row = list; row->kind != ROMENTRY_END; row++)
            if (is_file(row))
                count++;
    return count;
}

void print_rom_list(const RomModule *list, const char *gamename)
{
    if (!list)
        return;
    std::printf("This is the list of the ROMs required for driver \"%s\".\n", gamename);
    std::printf("Name              Size       Checksum\n");
    for (const RomModule *region = list; region; region = rom_next_region(region)) {
        if (region->kind != ROMENTRY_REGION)
            break;
        for (const RomModule *file = rom_first_file(region); file; file = rom_next_file(file)) {
            uint64_t length = 0;
            for (const RomModule *chunk = rom_first_chunk(file); chunk; chunk = rom_next_chunk(chunk))
                length += rom_unpack_length(chunk->length);
            if (file->crc)
                std::printf("%-12s  %7d bytes  %08x\n", file->name, int(length), file->crc);
            else
                std::printf("%-12s  %7d bytes  NO GOOD DUMP KNOWN\n", file->name, int(length));
        }
    }
}

// ---- loading ---------------------------------------------------------------------------------------

namespace {

// A load opens the same archive for every file of its set: each of its
// errors is printed once per load.
struct ZipErrorsOncePerLoad {
    // The constructor and destructor bracket the load, so reporting is restored on every return
    // path of rom_load. Copying is deleted because a copy would end it a second time.
    ZipErrorsOncePerLoad() { zip_report_once_begin(); }
    ~ZipErrorsOncePerLoad() { zip_report_once_end(); }
    ZipErrorsOncePerLoad(const ZipErrorsOncePerLoad &) = delete;
    ZipErrorsOncePerLoad &operator=(const ZipErrorsOncePerLoad &) = delete;
};

}  // namespace

int rom_load(const RomModule *list)
{
    const ZipErrorsOncePerLoad once;
    romdata.warnings = romdata.errors = romdata.romsloaded = 0;
    romdata.file = nullptr;
    romdata.regionbase = nullptr;
    romdata.regionlength = 0;
    romdata.report.clear();
    romdata.romstotal = count_roms(list);
    std::memset(allocated_here, 0, sizeof allocated_here);
    // Header rows by region number, kept for the post-processing pass after the walk.
    const RomModule *remembered[MAX_REGION_NUMBER + 1] = {};

    const RomModule *row = list;
    while (row && row->kind != ROMENTRY_END) {
        if (row->kind != ROMENTRY_REGION) {
            std::printf("Error: missing ROM_REGION header\n");
            return fail_load();
        }
        const RomModule *regionrow = row;
        const int number = int(regionrow->crc);
        const uint32_t flags = regionrow->offset;

        // With sound off, a sound-only region is neither allocated nor read; the walk jumps to the
        // next region row.
        if (Machine->sample_rate == 0 && (flags & ROMREGION_SOUNDONLY)) {
            row = rom_next_region(row);
            if (!row)
                break;
            continue;
        }

        // Worked out before the allocation, while the slot is still free. It has to be the slot
        // new_memory_region picks, because the base and length are read back from it below.
        const int slot = free_slot_for(number);
        if (slot < 0 || new_memory_region(number, regionrow->length, flags) != 0) {
            std::printf("Error: unable to allocate memory for region %d\n", number);
            return fail_load();
        }
        allocated_here[slot] = true;
        romdata.regionbase = Machine->memory_region[slot].base;
        romdata.regionlength = Machine->memory_region[slot].length;
        // New regions always start zeroed, whatever their size, so that short
        // files never leave heap contents for the game to see.
        std::memset(romdata.regionbase, (flags & ROMREGION_ERASE) ? int((flags & ROMREGION_ERASEVALMASK) >> 8) : 0,
                    romdata.regionlength);

        // Null stands for a definition error or a requested termination; both give back what this
        // load allocated.
        row = process_region_entries(row + 1);
        if (!row)
            return fail_load();
        if (number >= 0 && number <= MAX_REGION_NUMBER)
            remembered[number] = regionrow;
    }

    // Runs after all rows are read, so that copy rows between regions work on unswapped,
    // uninverted data.
    for (int number = 0; number <= MAX_REGION_NUMBER; number++) {
        if (!remembered[number])
            continue;
        const int slot = slot_of(number);
        if (slot < 0)
            continue;
        romdata.regionbase = Machine->memory_region[slot].base;
        romdata.regionlength = Machine->memory_region[slot].length;
        region_post_process(remembered[number], number);
    }

    if (display_rom_load_results()) {
        free_allocated_regions();
        return 1;
    }
    return 0;
}

// Entry point for the running machine: 0 lets the start go on, 1 stops it. A null list passes
// through rom_load without allocating anything and succeeds.
int readroms()
{
    const GameDriver *game = Machine->gamedrv;
    const RomModule *list = game ? game->rom : nullptr;
    // A list that holds no file is a set whose files are not known (a null
    // list is a board without ROMs): nothing could be loaded, so the start
    // stops here with one line, before any region is made.
    if (list && count_roms(list) == 0) {
        std::printf("%s: the files of this set are not known, the game cannot be run.\n", game->name);
        std::fflush(stdout);
        startup_failed = 1;
        return 1;
    }
    return rom_load(list);
}
