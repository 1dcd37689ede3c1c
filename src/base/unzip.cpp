// The zip archive reader. Every size, offset and length an archive claims is
// checked against the archive's real length before it is used to read or to
// allocate, so a damaged archive gives an error message, never a wild read.
#include "base/unzip.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <memory>
#include <new>
#include <strings.h>
#include <zlib.h>

#include "base/errorlog.h"
#include "base/fileio.h"

// Opens a zip by finding its end record from the back and loading the whole central directory into
// memory; the walk over the entries then needs no stream. The walk position and the current entry
// sit in the ZipFile, so each step overwrites the entry returned before. A member is read by
// checking its claimed sizes, seeking past its local header and then copying or inflating. Loads
// by file name go through a small cache of records, whose streams are closed between uses and
// reopened by path when data is needed.
int unzip_quiet;

namespace {

constexpr uint8_t ECD_SIGNATURE[4] = {0x50, 0x4b, 0x05, 0x06};
constexpr int ECD_SIZE = 22;
constexpr int CDH_SIZE = 46;              // central directory file header
constexpr int LFH_SIZE = 30;              // local file header
constexpr int64_t ECD_FIRST_WINDOW = 1024;
// The record can lie no further back than its own size plus the longest
// comment; a window this large that does not hold it never will.
constexpr int64_t ECD_LAST_WINDOW = ECD_SIZE + 65535;
constexpr unsigned INFLATE_INPUT_BUFFER_MAX = 16384;
// Deflate emits at most 258 bytes per two bits of a match; this bounds what a
// member can honestly unpack to, so a claimed size above it is refused
// before anything is allocated.
constexpr uint64_t MAX_DEFLATE_RATIO = 1032;
constexpr int CACHE_SLOTS = 5;

constexpr const char *FS_CORRUPT = "Your filesystem seems to be corrupt, please check it";
constexpr const char *ZIP_CORRUPT = "The zipfile seems to be corrupt, please check it";
constexpr const char *ZIP_UNSUPPORTED = "The format of this zipfile is not supported, please recompress it";

// Most recently used first; a null slot is free. The cache owns these records, so a caller of
// zip_cache_open ends with zip_suspend or zip_cache_close. A plain zip_close would leave a
// dangling pointer in the slot.
ZipFile *zip_cache[CACHE_SLOTS];

uint16_t read_u16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t read_u32(const uint8_t *p)
{
    // Each byte is widened before its shift: as an int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Reads exactly size bytes; an empty read needs no buffer.
bool read_exact(FILE *f, void *buffer, size_t size)
{
    return size == 0 || std::fread(buffer, 1, size, f) == size;
}

// Inside a zip_report_once_begin/end pair, the errors already reported: a
// ROM load opens one archive for every file of its set.
bool report_once;
std::set<std::string> reported;

// unzip_quiet silences only the user's text on standard output; the technical text still goes to
// the error log.
void report(const char *path, const char *technical, const char *user)
{
    // The insertion fails for a key already present, so a repeat of the same fault in the same
    // archive is dropped from both outputs, while a different fault still gets through.
    if (report_once && !reported.insert(std::string(path) + '\n' + technical).second)
        return;
    if (!unzip_quiet)
        std::printf("Error in zipfile %s\n%s\n", path, user);
    errorlog_write("Error in zipfile %s: %s\n", path, technical);
}

// The name after the last '/'.
const char *base_name(const char *name)
{
    const char *slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

bool matches_crc_name(uint32_t crc, const char *filename)
{
    // A zero checksum identifies nothing, so a file named 00000000 is not matched by it.
    if (crc == 0)
        return false;
    char text[9];
    // Eight lower-case digits with leading zeros, compared with case: 0x12ab matches "000012ab"
    // but neither "12ab" nor "000012AB".
    std::snprintf(text, sizeof text, "%08x", unsigned(crc));
    return std::strcmp(text, filename) == 0;
}

// Where an entry's local header ends at the earliest: its offset plus the
// fixed header, which must lie inside the archive for any data to follow.
uint64_t data_start_at_least(const ZipEntry *ent) { return uint64_t(ent->local_header_offset) + LFH_SIZE; }

// The caller must have CDH_SIZE bytes at p, as the last field ends at byte 46. The name is not set
// here; zip_next_entry adds it once it has checked the name's length.
void decode_entry(const uint8_t *p, ZipEntry &e)
{
    e.signature = read_u32(p + 0);
    e.version_made_by = p[4];
    e.host_system = p[5];
    e.version_needed = p[6];
    e.system_needed = p[7];
    e.flags = read_u16(p + 8);
    e.method = read_u16(p + 10);
    e.mod_time = read_u16(p + 12);
    e.mod_date = read_u16(p + 14);
    e.crc32 = read_u32(p + 16);
    e.compressed_size = read_u32(p + 20);
    e.uncompressed_size = read_u32(p + 24);
    e.name_length = read_u16(p + 28);
    e.extra_length = read_u16(p + 30);
    e.comment_length = read_u16(p + 32);
    e.disk_start = read_u16(p + 34);
    e.internal_attributes = read_u16(p + 36);
    e.external_attributes = read_u32(p + 38);
    e.local_header_offset = read_u32(p + 42);
}

void decode_ecd(ZipFile &zip)
{
    const uint8_t *p = zip.ecd.data();
    zip.end_of_cent_dir_sig = read_u32(p + 0);
    zip.number_of_this_disk = read_u16(p + 4);
    zip.number_of_disk_start_cent_dir = read_u16(p + 6);
    zip.total_entries_cent_dir_this_disk = read_u16(p + 8);
    zip.total_entries_cent_dir = read_u16(p + 10);
    zip.size_of_cent_dir = read_u32(p + 12);
    zip.offset_to_start_of_cent_dir = read_u32(p + 16);
    zip.zipfile_comment_length = read_u16(p + 20);
    // Points into zip.ecd and not at a copy, so that buffer must stay unchanged while the record
    // lives.
    zip.zipfile_comment = p + ECD_SIZE;
}

}  // namespace

void zip_report_error(const char *technical, const char *user, const ZipFile *zip)
{
    report(zip->zip_name.c_str(), technical, user);
}

// Searches a growing tail of the file: 1024 bytes, then doubled until it covers the whole file or
// reaches at least 65,557 bytes, which makes 131,072 the largest window. On success zip->ecd holds
// everything from the signature to the end of the file. A failed allocation leaves as an
// exception, which zip_open catches.
int ecd_read(ZipFile *zip)
{
    int64_t window = std::min(ECD_FIRST_WINDOW, zip->length);
    for (;;) {
        if (fseeko(zip->fp, zip->length - window, SEEK_SET) != 0)
            return -1;
        std::vector<uint8_t> buf(static_cast<size_t>(window));
        if (!read_exact(zip->fp, buf.data(), buf.size()))
            return -1;

        // Going backwards, the signature nearest the end wins, and starting 22 bytes before the
        // end leaves room for a whole record. In a file shorter than that, i starts negative and
        // nothing is compared.
        for (int64_t i = window - ECD_SIZE; i >= 0; i--) {
            if (std::memcmp(&buf[size_t(i)], ECD_SIGNATURE, 4) == 0) {
                zip->ecd.assign(buf.begin() + i, buf.end());
                return 0;
            }
        }

        if (window >= zip->length || window >= ECD_LAST_WINDOW)
            return -1;
        window = std::min(window * 2, zip->length);
        errorlog_write("Retry reading of zip ecd for %d bytes\n", int(window));
    }
}

// Returns a record that the caller owns, with its stream still open, or null after a failure.
ZipFile *zip_open(const char *path)
{
    std::unique_ptr<ZipFile> zip;
    try {
        zip.reset(new ZipFile{});
    } catch (const std::bad_alloc &) {
        return nullptr;
    }

    // Closes the stream of an archive that fails to open; the record goes
    // with the unique_ptr.
    auto fail = [&](const char *technical, const char *user) -> ZipFile * {
        if (technical)
            report(path, technical, user);
        if (zip->fp)
            std::fclose(zip->fp);
        return nullptr;
    };

    // Only a regular file: a FIFO or a device named like an archive is never
    // waited on.
    zip->fp = osd_fopen_regular(path);
    if (!zip->fp)
        return fail("Opening for reading", FS_CORRUPT);
    if (fseeko(zip->fp, 0, SEEK_END) != 0)
        return fail("Seeking to end", FS_CORRUPT);
    zip->length = ftello(zip->fp);
    if (zip->length < 0)
        return fail("Get file size", FS_CORRUPT);
    if (zip->length == 0)
        return fail("Empty file", ZIP_CORRUPT);

    try {
        if (ecd_read(zip.get()) != 0)
            return fail("Reading ECD (end of central directory)", ZIP_CORRUPT);
        decode_ecd(*zip);

        // Only an archive in one piece is accepted; one without entries is refused here as well.
        if (zip->number_of_this_disk != zip->number_of_disk_start_cent_dir
            || zip->total_entries_cent_dir_this_disk != zip->total_entries_cent_dir
            || zip->total_entries_cent_dir == 0)
            return fail("Cannot span disks", ZIP_UNSUPPORTED);

        // Held in 64 bits so that the sum of two 32-bit claims cannot wrap: in 32 bits, 0xffffffff
        // + 2 would come out as 1.
        const uint64_t cd_offset = zip->offset_to_start_of_cent_dir;
        const uint64_t cd_size = zip->size_of_cent_dir;
        if (cd_offset > uint64_t(zip->length) || fseeko(zip->fp, off_t(cd_offset), SEEK_SET) != 0)
            return fail("Seeking to central directory", ZIP_CORRUPT);
        // A directory that would run past the end of the archive is refused
        // before its size is allocated.
        if (cd_offset + cd_size > uint64_t(zip->length))
            return fail("Reading central directory", ZIP_CORRUPT);
        zip->cd.resize(size_t(cd_size));
        if (!read_exact(zip->fp, zip->cd.data(), zip->cd.size()))
            return fail("Reading central directory", ZIP_CORRUPT);

        // Kept because zip_seek_entry_data reopens a suspended archive by this name, and the cache
        // finds the record by it.
        zip->zip_name = path;
    } catch (const std::bad_alloc &) {
        // Running out of memory is no fault of the archive, so nothing is reported and only the
        // stream is closed.
        return fail(nullptr, nullptr);
    }
    zip->cd_pos = 0;
    return zip.release();
}

// The result points at the one entry inside the record and holds until the next call or the close.
// Null means the end or a damaged directory; damage does not move the position, so a further call
// meets the same fault again.
ZipEntry *zip_next_entry(ZipFile *zip)
{
    const uint64_t size = zip->cd.size();
    const uint64_t pos = zip->cd_pos;
    if (pos >= size)
        return nullptr;

    if (pos + CDH_SIZE > size) {
        zip_report_error("Invalid filename length in directory", ZIP_CORRUPT, zip);
        return nullptr;
    }
    const uint8_t *p = &zip->cd[size_t(pos)];
    decode_entry(p, zip->ent);
    if (pos + CDH_SIZE + zip->ent.name_length > size) {
        zip_report_error("Invalid filename length in directory", ZIP_CORRUPT, zip);
        return nullptr;
    }
    zip->ent_name.assign(reinterpret_cast<const char *>(p + CDH_SIZE), zip->ent.name_length);
    zip->ent.name = zip->ent_name.c_str();
    // The extra field and comment are skipped unread, so lengths that are too large only end the
    // walk. In a directory of 100 bytes, an entry at 0 with a 10-byte name and a 60-byte extra
    // field would lead to 116 and is held at 100.
    zip->cd_pos = uint32_t(std::min<uint64_t>(
        size, pos + CDH_SIZE + zip->ent.name_length + zip->ent.extra_length + zip->ent.comment_length));
    return &zip->ent;
}

void zip_rewind(ZipFile *zip) { zip->cd_pos = 0; }

// The directory, the walk position and the current entry survive, so an entry pointer can still be
// read afterwards. The null stream is what tells zip_seek_entry_data to reopen the file.
void zip_suspend(ZipFile *zip)
{
    if (zip->fp) {
        std::fclose(zip->fp);
        zip->fp = nullptr;
    }
}

// Null is accepted, which lets the cache close its slots without looking whether they are filled.
void zip_close(ZipFile *zip)
{
    if (!zip)
        return;
    zip_suspend(zip);
    delete zip;
}

// Leaves the stream at the first byte of the member's data, reopening a suspended archive first.
int zip_seek_entry_data(ZipFile *zip, const ZipEntry *ent)
{
    if (!zip->fp) {
        zip->fp = osd_fopen_regular(zip->zip_name.c_str());
        if (!zip->fp) {
            zip_report_error("Opening for reading", FS_CORRUPT, zip);
            return -1;
        }
    }
    if (fseeko(zip->fp, off_t(ent->local_header_offset), SEEK_SET) != 0) {
        zip_report_error("Seeking to header", ZIP_CORRUPT, zip);
        return -1;
    }
    uint8_t header[LFH_SIZE];
    if (std::fread(header, 1, LFH_SIZE, zip->fp) != LFH_SIZE) {
        zip_report_error("Reading header", ZIP_CORRUPT, zip);
        return -1;
    }
    // The lengths come from the local header because its extra field may differ from the
    // directory's. A header at 100 with an 8-byte name and a 12-byte extra field puts the data at
    // 100 + 30 + 8 + 12 = 150.
    const uint64_t data_offset = data_start_at_least(ent) + read_u16(header + 26) + read_u16(header + 28);
    if (fseeko(zip->fp, off_t(data_offset), SEEK_SET) != 0) {
        zip_report_error("Seeking to compressed data", ZIP_CORRUPT, zip);
        return -1;
    }
    return 0;
}

// Fills compressed_size bytes of data. zip_check_entry must have passed first: it makes that size
// equal to the uncompressed size, by which load_zipped_file allocates the buffer.
int zip_read_stored_data(ZipFile *zip, const ZipEntry *ent, uint8_t *data)
{
    if (zip_seek_entry_data(zip, ent) != 0)
        return -1;
    if (!read_exact(zip->fp, data, ent->compressed_size)) {
        zip_report_error("Reading compressed data", ZIP_CORRUPT, zip);
        return -1;
    }
    return 0;
}

// Judges an entry by its directory fields alone: 0 passes, -1 is stored data past the end, -2 an
// unsupported format, -3 sizes that cannot be right or deflated data past the end. The end used
// here is the earliest possible, so a long local name or extra field can still lead to a short
// read later.
int zip_check_entry(ZipFile *zip, const ZipEntry *ent)
{
    const uint64_t data_end = data_start_at_least(ent) + ent->compressed_size;
    switch (ent->method) {
    case 0:  // stored
        if (ent->compressed_size != ent->uncompressed_size) {
            zip_report_error("Wrong uncompressed size in store compression", ZIP_CORRUPT, zip);
            return -3;
        }
        if (data_end > uint64_t(zip->length)) {
            zip_report_error("Reading compressed data", ZIP_CORRUPT, zip);
            return -1;
        }
        return 0;
    case 8:  // deflated
        if (ent->version_needed > 20) {
            zip_report_error("Version too new", ZIP_UNSUPPORTED, zip);
            return -2;
        }
        if (ent->system_needed != 0) {
            zip_report_error("OS not supported", ZIP_UNSUPPORTED, zip);
            return -2;
        }
        if (ent->disk_start != zip->number_of_this_disk) {
            zip_report_error("Cannot span disks", ZIP_UNSUPPORTED, zip);
            return -2;
        }
        // The added 1 gives small members some slack: 10 compressed bytes may claim up to 11 x
        // 1032 = 11,352 bytes.
        if (data_end > uint64_t(zip->length)
            || ent->uncompressed_size > (uint64_t(ent->compressed_size) + 1) * MAX_DEFLATE_RATIO) {
            zip_report_error("Inflating compressed data", ZIP_CORRUPT, zip);
            return -3;
        }
        return 0;
    default:
        zip_report_error("Compression method unsupported", ZIP_UNSUPPORTED, zip);
        return -2;
    }
}

// The check comes before any data is written, and its code is passed on unchanged. data must have
// room for uncompressed_size bytes.
int zip_read_entry(ZipFile *zip, const ZipEntry *ent, uint8_t *data)
{
    const int check = zip_check_entry(zip, ent);
    if (check != 0)
        return check;
    if (ent->method == 0)
        return zip_read_stored_data(zip, ent, data);

    if (zip_seek_entry_data(zip, ent) != 0)
        return -1;
    if (inflate_file(zip->fp, ent->compressed_size, data, ent->uncompressed_size) != 0) {
        zip_report_error("Inflating compressed data", ZIP_CORRUPT, zip);
        return -3;
    }
    return 0;
}

// Reads from the stream's current position, so the caller seeks first. Returns 0 only when the
// deflate stream ends properly, out_size bytes were produced and in_size bytes were read.
int inflate_file(FILE *in, unsigned in_size, uint8_t *out, unsigned out_size)
{
    // inflate refuses a null output pointer even for an empty member.
    uint8_t empty_out;
    // The zeroed allocator fields make zlib use its own memory functions.
    z_stream d{};
    d.next_out = out_size ? out : &empty_out;
    d.avail_out = out_size;

    // Raw deflate data: no zlib header, a 32 KB window. The macro passes the
    // installed zlib's own version and stream record size.
    int err = inflateInit2(&d, -MAX_WBITS);
    if (err != Z_OK) {
        errorlog_write("inflateInit error: %d\n", err);
        return -1;
    }

    // One byte larger than the biggest read, to leave room for the spare byte after the last
    // input.
    std::unique_ptr<uint8_t[]> in_buffer(new (std::nothrow) uint8_t[INFLATE_INPUT_BUFFER_MAX + 1]);
    if (!in_buffer) {
        inflateEnd(&d);
        return -1;
    }

    for (;;) {
        // Arriving here with nothing left means the input ran out before the stream's end marker.
        // A member with a compressed size of 0 fails here in the first round.
        if (in_size == 0) {
            errorlog_write("inflate error: compressed size too small\n");
            inflateEnd(&d);
            return -1;
        }
        const unsigned want = std::min(in_size, INFLATE_INPUT_BUFFER_MAX);
        const unsigned got = unsigned(std::fread(in_buffer.get(), 1, want, in));
        if (got == 0) {
            // The archive ends before the member's data does.
            inflateEnd(&d);
            return -1;
        }
        in_size -= got;
        d.next_in = in_buffer.get();
        d.avail_in = got;
        // A member of 20,000 bytes arrives as 16,384 and then 3,616 bytes; only the second read
        // gets the spare byte, so avail_in becomes 3,617.
        if (in_size == 0) {
            // The spare byte after the last input: older inflaters read one
            // byte past the end of a raw stream.
            in_buffer[got] = 0;
            d.avail_in++;
        }

        err = inflate(&d, Z_NO_FLUSH);
        if (err == Z_STREAM_END)
            break;
        if (err != Z_OK) {
            errorlog_write("inflate error: %d\n", err);
            inflateEnd(&d);
            return -1;
        }
    }

    err = inflateEnd(&d);
    if (err != Z_OK) {
        errorlog_write("inflateEnd error: %d\n", err);
        return -1;
    }
    // A stream can end without an error and still contradict the directory: free output means it
    // unpacked to less than claimed, leftover input means it ended early.
    if (d.avail_out > 0 || in_size > 0) {
        errorlog_write("zip size mismatch. %i\n", int(in_size));
        return -1;
    }
    return 0;
}

// A hit needs exactly the same path string. It is rewound, so the caller's walk starts at the
// first entry, and its stream may be closed.
ZipFile *zip_cache_open(const char *path)
{
    for (int i = 0; i < CACHE_SLOTS; i++) {
        ZipFile *zip = zip_cache[i];
        if (zip && zip->zip_name == path) {
            // Shifts the slots in front of the hit back by one: a hit in slot 2 moves 0 and 1 to 1
            // and 2, then takes slot 0.
            std::move_backward(zip_cache, zip_cache + i, zip_cache + i + 1);
            zip_cache[0] = zip;
            zip_rewind(zip);
            return zip;
        }
    }

    ZipFile *zip = zip_open(path);
    if (!zip)
        return nullptr;
    // The new archive is opened before the oldest is closed, so a failed open costs no cached
    // record. The last slot is given up even when an earlier one is free.
    zip_close(zip_cache[CACHE_SLOTS - 1]);
    std::move_backward(zip_cache, zip_cache + CACHE_SLOTS - 1, zip_cache + CACHE_SLOTS);
    zip_cache[0] = zip;
    return zip;
}

// The slot is emptied before the record is deleted, so no later lookup can reach freed memory.
void zip_cache_close(ZipFile *zip)
{
    for (ZipFile *&slot : zip_cache)
        if (slot == zip)
            slot = nullptr;
    zip_close(zip);
}

// Starts with an empty list, so faults from an earlier load are reported anew. Pairs do not nest:
// the first end switches the filter off.
void zip_report_once_begin()
{
    report_once = true;
    reported.clear();
}

void zip_report_once_end()
{
    report_once = false;
    reported.clear();
}

void zip_cache_clear()
{
    for (ZipFile *&slot : zip_cache) {
        zip_close(slot);
        slot = nullptr;
    }
}

// Returns 0 with the member in data, 1 when its size differs from expected, with the claimed size
// and checksum handed out and data untouched, and -1 otherwise. Archives with faulty members leave
// the cache, so the next attempt reads them afresh; the other outcomes keep the record and close
// only its stream.
int load_zipped_file(const char *zipfile, const char *filename, std::vector<uint8_t> &data, uint32_t expected,
                     unsigned *claimed_length, unsigned *claimed_crc)
{
    ZipFile *zip = zip_cache_open(zipfile);
    if (!zip)
        return -1;

    while (const ZipEntry *ent = zip_next_entry(zip)) {
        // The first entry in directory order that fits either way wins, so one matching by
        // checksum can come before one with the right name.
        if (strcasecmp(base_name(ent->name), filename) != 0 && !matches_crc_name(ent->crc32, filename))
            continue;

        // Refuse a claimed size the archive cannot hold before allocating it.
        if (zip_check_entry(zip, ent) != 0) {
            zip_cache_close(zip);
            return -1;
        }
        // Never allocate more than the caller can use.
        if (expected != ZIP_ANY_LENGTH && ent->uncompressed_size != expected) {
            if (claimed_length)
                *claimed_length = ent->uncompressed_size;
            if (claimed_crc)
                *claimed_crc = ent->crc32;
            zip_suspend(zip);
            return 1;
        }
        if (expected == ZIP_ANY_LENGTH && ent->uncompressed_size > ZIP_MEMBER_LIMIT) {
            // Both messages come before the close, because ent and its name live inside the record
            // that is freed there.
            if (!unzip_quiet)
                std::printf("load_zipped_file(): %s in %s claims %u bytes, more than any file may have\n",
                            ent->name, zipfile, unsigned(ent->uncompressed_size));
            errorlog_write("load_zipped_file(): %s in %s claims %u bytes\n", ent->name, zipfile,
                           unsigned(ent->uncompressed_size));
            zip_cache_close(zip);
            return -1;
        }
        try {
            data.assign(ent->uncompressed_size, 0);
        } catch (const std::bad_alloc &) {
            if (!unzip_quiet)
                std::printf("load_zipped_file(): Unable to allocate %u bytes of RAM\n", unsigned(ent->uncompressed_size));
            zip_cache_close(zip);
            return -1;
        }
        if (zip_read_entry(zip, ent, data.data()) != 0) {
            // Gives the memory back too, so the caller never sees a partly filled member.
            data.clear();
            data.shrink_to_fit();
            zip_cache_close(zip);
            return -1;
        }
        zip_suspend(zip);
        return 0;
    }

    zip_suspend(zip);
    return -1;
}

// On entry *sum holds the checksum to fall back on, or 0 for none. Both outputs come from the
// directory without unpacking the member, and they stay unchanged when nothing is found.
int checksum_zipped_file(const char *zipfile, const char *filename, unsigned *length, unsigned *sum)
{
    ZipFile *zip = zip_cache_open(zipfile);
    if (!zip)
        return -1;

    const ZipEntry *found = nullptr;
    while (const ZipEntry *ent = zip_next_entry(zip)) {
        if (strcasecmp(base_name(ent->name), filename) == 0) {
            found = ent;
            break;
        }
    }

    // A file stored under another name is still found by its checksum.
    if (!found && *sum != 0) {
        // Opening through the cache again finds the same record and rewinds it, so the second pass
        // starts at the first entry. Two passes give a name anywhere in the directory precedence
        // over a checksum.
        zip_suspend(zip);
        zip = zip_cache_open(zipfile);
        if (!zip)
            return -1;
        while (const ZipEntry *ent = zip_next_entry(zip)) {
            if (ent->crc32 == *sum) {
                found = ent;
                break;
            }
        }
    }

    // found points at the record's current entry, which still holds the match because both loops
    // stop at once.
    if (found) {
        *length = found->uncompressed_size;
        *sum = found->crc32;
    }
    zip_suspend(zip);
    return found ? 0 : -1;
}
