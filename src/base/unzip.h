// The zip archive reader: finds an archive's end-of-central-directory record,
// walks its central directory, and unpacks stored or deflated members into
// memory. A cache of the five most recently used archives keeps their
// directories, so a set of many ROM files costs one directory parse.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// One central-directory file header, fields in the header's order and widths.
struct ZipEntry {
    uint32_t signature;
    uint8_t version_made_by;
    uint8_t host_system;
    uint8_t version_needed;
    uint8_t system_needed;
    uint16_t flags;
    uint16_t method;
    uint16_t mod_time;
    uint16_t mod_date;
    uint32_t crc32;
    uint32_t compressed_size;
    uint32_t uncompressed_size;
    uint16_t name_length;
    uint16_t extra_length;
    uint16_t comment_length;
    uint16_t disk_start;
    uint16_t internal_attributes;
    uint32_t external_attributes;
    uint32_t local_header_offset;
    const char *name;           // zero-terminated; points into the ZipFile
};

// One open archive with its directory in memory.
struct ZipFile {
    std::string zip_name;            // path the archive was opened by
    FILE *fp;                        // null while suspended
    int64_t length;                  // archive length in bytes
    std::vector<uint8_t> ecd;        // the end-of-central-directory record and the comment
    std::vector<uint8_t> cd;         // the central directory
    uint32_t cd_pos;                 // offset of the next entry in cd
    ZipEntry ent;                    // the current entry
    std::string ent_name;            // owns ent.name

    // The end-of-central-directory record, decoded.
    uint32_t end_of_cent_dir_sig;
    uint16_t number_of_this_disk;
    uint16_t number_of_disk_start_cent_dir;
    uint16_t total_entries_cent_dir_this_disk;
    uint16_t total_entries_cent_dir;
    uint32_t size_of_cent_dir;
    uint32_t offset_to_start_of_cent_dir;
    uint16_t zipfile_comment_length;
    const uint8_t *zipfile_comment;  // inside ecd; as much of it as the archive holds
};

// Set to suppress the reader's console lines (the error log still gets its
// lines). Nothing in the emulator sets it; the fuzz driver does.
extern int unzip_quiet;

// ---- archives ----------------------------------------------------------------
ZipFile *zip_open(const char *path);
ZipEntry *zip_next_entry(ZipFile *zip);
void zip_rewind(ZipFile *zip);
void zip_close(ZipFile *zip);
// Closes the stream but keeps the directory; the next read reopens it.
void zip_suspend(ZipFile *zip);
int ecd_read(ZipFile *zip);

// ---- member data ---------------------------------------------------------------
int zip_seek_entry_data(ZipFile *zip, const ZipEntry *ent);
int zip_read_stored_data(ZipFile *zip, const ZipEntry *ent, uint8_t *data);
// 0 success, -1 read error, -2 unsupported entry, -3 damaged data. The buffer
// holds the entry's uncompressed size.
int zip_read_entry(ZipFile *zip, const ZipEntry *ent, uint8_t *data);
// Checks what zip_read_entry checks before it reads anything, and that the
// sizes the directory claims fit in the archive; same results and messages.
// A caller that allocates the uncompressed size asks this first.
int zip_check_entry(ZipFile *zip, const ZipEntry *ent);
int inflate_file(FILE *in, unsigned in_size, uint8_t *out, unsigned out_size);

// Prints "Error in zipfile %s\n%s\n" and logs "Error in zipfile %s: %s\n".
void zip_report_error(const char *technical, const char *user, const ZipFile *zip);
// Between these two calls each error of each archive is reported once: a ROM
// load opens one archive for every file of its set.
void zip_report_once_begin();
void zip_report_once_end();

// ---- the archive cache -----------------------------------------------------------
ZipFile *zip_cache_open(const char *path);
void zip_cache_close(ZipFile *zip);
void zip_cache_clear();

// ---- whole members -----------------------------------------------------------------
// A caller of load_zipped_file that takes a member of any length.
inline constexpr uint32_t ZIP_ANY_LENGTH = 0xffffffff;
// The largest member unpacked for such a caller: far above any ROM, sample or
// recording of these boards, far below what a damaged directory can claim.
inline constexpr uint32_t ZIP_MEMBER_LIMIT = 32u << 20;

// One member, found by its name after the last '/' (any case) or by its CRC
// written "%08x", unpacked into data: 0, or -1 when it is missing or cannot
// be read. A caller that knows the length it needs passes it as expected: a
// member claiming another length is not unpacked (nothing is allocated), its
// claimed length and CRC-32 go to claimed_length and claimed_crc, and the
// result is 1. Without an expected length, a member claiming more than
// ZIP_MEMBER_LIMIT bytes is refused with a message.
int load_zipped_file(const char *zipfile, const char *filename, std::vector<uint8_t> &data,
                     uint32_t expected = ZIP_ANY_LENGTH, unsigned *claimed_length = nullptr,
                     unsigned *claimed_crc = nullptr);
// The uncompressed length and CRC-32 of a member found by name, or else by the
// CRC passed in (when not 0), without unpacking it. 0 or -1.
int checksum_zipped_file(const char *zipfile, const char *filename, unsigned *length,
                         unsigned *sum);
