// The file layer: every file other than the configuration file and the error
// log is opened by type and name through it, from folders or zip archives
// along the search paths; the configuration file is read and replaced
// through it by its path.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

// Kinds of FakeFileHandle.
enum {
    PLAIN_FILE = 0,   // an open stream
    RAM_FILE = 1,     // a loose file read whole into memory
    ZIPPED_FILE = 2,  // an archive member unpacked into memory
};

// An open file: a plain file, a loose file read whole, or an archive member
// unpacked into memory. Opened by osd_fopen, freed by osd_fclose.
struct FakeFileHandle {
    FILE *file;                 // PLAIN_FILE only
    std::vector<uint8_t> data;  // the memory kinds: the whole contents
    int offset;                 // read position in data; seeking may move it anywhere
    int length;                 // bytes in data
    int type;                   // PLAIN_FILE, RAM_FILE or ZIPPED_FILE
    unsigned crc;               // CRC-32 of data for ROM and sample handles, else 0
    bool text;                  // opened in text mode: CR LF reads as LF
    // A ZIPPED_FILE left packed because its archive claims another length
    // than the caller asked for: data stays empty, the size is the claim.
    bool packed;
    unsigned claimed_length;
    // A file written for the user (settings, NVRAM, high scores, save states,
    // memory cards; not recordings) is written to a temporary file beside it and
    // replaces it only at the close, when every write and the close
    // succeeded; until then, and after a failure, the old file stays as it was.
    std::string replaces;   // the file to replace; empty for every other handle
    std::string temporary;  // the temporary file being written
    bool write_failed;      // a write fell short: the old file is kept
    // Where the folder takes no new files, an existing writable file is
    // written in place, as a plain write would: what is written is held in
    // memory (file is a memory stream) and goes into the file at the close,
    // after its new length has been reserved on the disk.
    int in_place_fd = -1;
    char *pending = nullptr;
    size_t pending_size = 0;
    // A loose ROM file longer than the caller asked for: data holds only the
    // bytes asked for; the size is the file's and its CRC-32 is taken from
    // the file at path when first asked.
    bool partial = false;
    uint64_t disk_length = 0;
    bool crc_due = false;
    std::string path = {};
};

enum {
    OSD_FILETYPE_ROM = 1,
    OSD_FILETYPE_SAMPLE = 2,
    OSD_FILETYPE_NVRAM = 3,
    OSD_FILETYPE_HIGHSCORE = 4,
    OSD_FILETYPE_HIGHSCORE_DB = 5,
    OSD_FILETYPE_CONFIG = 6,
    OSD_FILETYPE_INPUTLOG = 7,
    OSD_FILETYPE_STATE = 8,
    OSD_FILETYPE_ARTWORK = 9,
    OSD_FILETYPE_MEMCARD = 10,
    OSD_FILETYPE_SCREENSHOT = 11,
    OSD_FILETYPE_HISTORY = 12,
    OSD_FILETYPE_CHEAT = 13,
    OSD_FILETYPE_LANGUAGE = 14,
};

// An input recording (OSD_FILETYPE_INPUTLOG) opened for writing is written in
// place, under its own name, so that a killed run leaves what was flushed;
// when it cannot be opened, errno tells why.
FakeFileHandle *osd_fopen(const char *gamename, const char *filename, int filetype, int write);
// A ROM file that the caller will read expected_length bytes of: opened as
// osd_fopen would, except that a zip member claiming another length is not
// unpacked (its handle reads nothing, and has the claimed size and the
// directory's CRC-32), so a damaged archive never costs its claimed size.
// A loose file (only a regular file counts) is read only as far as the
// expected length; a longer one has the length on disk as its size.
FakeFileHandle *osd_fopen_rom(const char *gamename, const char *filename, uint32_t expected_length);
int osd_faccess(const char *filename, int filetype);
// Moves a game's settings file (OSD_FILETYPE_CONFIG) that could not be read
// aside to the same name with ".bad" added, replacing an older one, so that
// writing a new file never destroys it; 0 when a file was moved, 1 when there
// is none, -1 when it is there and could not be moved (it must then not be
// written over).
int osd_fset_aside(const char *gamename, int filetype);
int osd_fread(FakeFileHandle *file, void *buffer, int length);
int osd_fwrite(FakeFileHandle *file, const void *buffer, int length);
// As osd_fread / osd_fwrite, exchanging the bytes of every 16-bit pair; the
// caller's buffer is left as it was by the write.
int osd_fread_swap(FakeFileHandle *file, void *buffer, int length);
int osd_fwrite_swap(FakeFileHandle *file, const void *buffer, int length);
// Stores the i-th byte read at buffer[i * increment].
int osd_fread_scatter(FakeFileHandle *file, void *buffer, int length, int increment);
// whence: 0 from the start, 1 from the current position, 2 from the end.
int osd_fseek(FakeFileHandle *file, int offset, int whence);
int osd_fsize(FakeFileHandle *file);
// The length in 64 bits; osd_fsize gives INT_MAX for a longer file.
int64_t osd_fsize64(FakeFileHandle *file);
unsigned osd_fcrc(FakeFileHandle *file);
void osd_fclose(FakeFileHandle *file);
// As osd_fclose, telling whether a file opened for writing reached the disk:
// 0 when it did (or the handle was one for reading), -1 when a write or the
// close failed: a replacing handle kept the old file (logged), a plain one
// has errno set.
int osd_fclose_checked(FakeFileHandle *file);
// Writes out what the stream of a plain handle holds: 0, or -1 with errno set.
int osd_fflush(FakeFileHandle *file);
// Ends the writing of a plain file at length bytes: what its stream still
// holds is dropped and the file, written in place, is cut there. The handle
// writes nothing more; osd_fclose frees it. 0, or -1 with errno set.
int osd_fcut(FakeFileHandle *file, int64_t length);
// Closes a file opened for writing without replacing the old one: what was
// written is dropped.
void osd_fdiscard(FakeFileHandle *file);
// 1 when the last osd_fopen for writing failed although the folder exists
// (a write-protected file, a full disk, something that is no regular file),
// 0 when it succeeded or the folder is missing.
int osd_fwrite_refused();
// The file that a write replacing `path` replaces: the path itself, or the
// file a link at it names. A link to a file not made yet is followed only as
// a plain write would follow it where links in shared folders are protected
// (every link on the way the running user's or its folder owner's, at most a
// few of them, and the folder of the file there); otherwise the path itself,
// which the write then refuses.
std::string osd_replacement_target(const std::string &path);
// Opens the file at path for writing as the files written for the user are:
// it replaces the old one at the close, only when every write succeeded; a
// target that is not a regular file, or that the user may not write, is
// refused. Null when it can't be written (osd_fwrite_refused tells why).
FakeFileHandle *osd_fopen_replacing(const char *path);
// As osd_fclose_checked, reading the new file back first: check is given its
// path and the new file takes the old one's place only when it says so.
int osd_fclose_verified(FakeFileHandle *file, bool (*check)(const std::string &written));
// Opens a file for reading only when it is a regular file, without waiting
// on a FIFO or a device: the descriptor (its information in info, when
// given), or -1 with errno set: the open's own error, or ENODEV when the
// path names something that is no regular file (a folder, a FIFO, a device).
int osd_open_regular(const char *path, struct stat *info);
// The same as a stream opened "rb": null with errno set.
FILE *osd_fopen_regular(const char *path);
// An output the user names by its path (the last frame's snapshot, the sound
// of a run), opened as "wb" would open it but never waiting there: a FIFO
// that no one reads at the moment (or a device not ready) is refused with
// errno set, where the open would wait for ever. Once open, it is written
// as any stream, so that a slow reader still gets every byte; a terminal or
// a device is written as it is.
FILE *osd_fopen_output(const char *path);
// Writes size bytes to a descriptor at offset (at -1, where the file stands),
// again after an interrupted call: how many reached the file; errno says why
// the rest did not (EIO where the system gave no reason).
size_t osd_write_fully(int fd, const void *data, size_t size, off_t offset = -1);
// Test seam: the n-th osd_fwrite from now on (1: the next one) writes half
// its bytes and reports the shortfall, as a full disk does; 0 disarms it.
void osd_fail_write_at(int n);
// Test seam: while error is not 0, making a temporary file beside a file
// being replaced fails with that error (ENOSPC as on a full disk, EACCES as
// in a folder that takes no new files); 0 disarms it.
void osd_fail_temporary_with(int error);
// Removes a file that osd_fopen wrote (snapshots only): 0 when it is gone.
int osd_fremove(const char *filename, int filetype);

// Plain handles only; on a memory handle they answer -1, -1, null, 1 and -1.
int osd_fgetc(FakeFileHandle *file);
int osd_ungetc(int c, FakeFileHandle *file);
char *osd_fgets(char *s, int n, FakeFileHandle *file);
int osd_feof(FakeFileHandle *file);
int osd_ftell(FakeFileHandle *file);

// Length and CRC-32 of a ROM of the set along the ROM path, without opening
// it for the caller; a zip member is found by name, else by the CRC passed in.
// 0 found, -1 not.
int osd_fchecksum(const char *game, const char *filename, unsigned *length, unsigned *sum);

// A loose regular file's length, its CRC-32 and, when data is not null, its
// contents (read whole). Without data the file is read in blocks; a length of
// 4 GiB or more reads 0xffffffff. 0, or -1 for a missing file or one that is
// not a regular file (a folder, a FIFO, a device).
int checksum_file(const char *file, std::vector<uint8_t> *data, unsigned *length, unsigned *sum);

// Splits the ';'-separated ROM and sample paths into their entry lists; the
// first call also sizes the stat cache. The file layer builds the lists from
// rompath and samplepath itself when nobody has called this yet.
void decompose_rom_sample_path(const char *rompath, const char *samplepath);

// Whether a path exists (0, with its information) or not (-1); answers are
// remembered. A path missing in the case given is matched in any case.
int cache_stat(const char *path, struct stat *info);
