// The file layer: opens files by type and name from folders, zip archives and
// ".zif" folders along the search paths, and hands out plain or in-memory
// handles. File names match folder entries in any case, as they did on DOS.
#include "base/fileio.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <zlib.h>

#include "base/errorlog.h"
#include "base/hiscore_gate.h"
#include "base/options.h"
#include "base/unzip.h"

namespace {

constexpr int SCATTER_BLOCK = 4096;

std::vector<std::string> rom_list;
std::vector<std::string> sample_list;
bool paths_decomposed;

// The stat cache: most recently used first. Its size is fixed by the first
// decompose_rom_sample_path call.
struct StatEntry {
    bool used;
    std::string path;       // as asked
    int result;             // 0 exists, -1 not
    struct stat info;
    std::string found;      // the path on disk, when it exists
};
std::vector<StatEntry> stat_cache;

// The last osd_faccess search, continued by a call without a name; a call
// without a name and no search begun finds nothing.
std::string faccess_name;
size_t faccess_next;
bool faccess_begun;

std::string join(const std::string &a, const std::string &b)
{
    if (a.empty())
        return b;
    return a.back() == '/' ? a + b : a + "/" + b;
}

// Finds a path on disk, taking for each component that is missing in the
// case given the folder entry that equals it in any case (the first in
// name order when several do). False when there is none.
bool find_path_nocase(const std::string &path, std::string &found, struct stat *info)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0) {
        found = path;
        if (info)
            *info = st;
        return true;
    }

    std::string result;
    size_t pos = 0;
    if (!path.empty() && path[0] == '/') {
        result = "/";
        pos = 1;
    }
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos)
            slash = path.size();
        const std::string part = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty())
            continue;

        const std::string exact = join(result, part);
        if (stat(exact.c_str(), &st) == 0) {
            result = exact;
            continue;
        }
        if (part == "." || part == "..")
            return false;
        DIR *dir = opendir(result.empty() ? "." : result.c_str());
        if (!dir)
            return false;
        std::string best;
        while (const dirent *de = readdir(dir))
            if (strcasecmp(de->d_name, part.c_str()) == 0 && (best.empty() || best > de->d_name))
                best = de->d_name;
        closedir(dir);
        if (best.empty())
            return false;
        result = join(result, best);
    }
    if (result.empty() || stat(result.c_str(), &st) != 0)
        return false;
    found = result;
    if (info)
        *info = st;
    return true;
}

// Where a file to be written goes: the existing file or folder in any case
// when there is one, else the name given inside its folder found in any case.
std::string path_for_write(const std::string &path)
{
    std::string found;
    if (find_path_nocase(path, found, nullptr))
        return found;
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return path;
    if (find_path_nocase(path.substr(0, slash), found, nullptr))
        return found + path.substr(slash);
    return path;
}

// cache_stat's lookup, also giving the path as found on disk.
int cached_find(const std::string &path, struct stat *info, std::string *found)
{
    std::string on_disk;
    struct stat st;
    if (stat_cache.empty()) {
        if (!find_path_nocase(path, on_disk, &st))
            return -1;
        if (info)
            *info = st;
        if (found)
            *found = on_disk;
        return 0;
    }

    auto hit = std::find_if(stat_cache.begin(), stat_cache.end(),
                            [&](const StatEntry &e) { return e.used && e.path == path; });
    if (hit == stat_cache.end()) {
        hit = stat_cache.end() - 1;
        StatEntry &e = *hit;
        e.used = true;
        e.path = path;
        e.result = find_path_nocase(path, e.found, &e.info) ? 0 : -1;
    }
    std::rotate(stat_cache.begin(), hit, hit + 1);
    const StatEntry &e = stat_cache.front();
    if (e.result == 0) {
        if (info)
            *info = e.info;
        if (found)
            *found = e.found;
    }
    return e.result;
}

bool path_exists(const std::string &path, std::string *found = nullptr)
{
    return cached_find(path, nullptr, found) == 0;
}

bool path_is_dir(const std::string &path)
{
    struct stat st;
    return cached_find(path, &st, nullptr) == 0 && S_ISDIR(st.st_mode);
}

// Opens a path only when it is a regular file: with O_NONBLOCK, so that a
// FIFO never waits for its other end, and checked on the open descriptor, so
// that nothing can take the file's place between the check and the open.
int open_regular(const char *path, int flags, struct stat *info)
{
    const int fd = open(path, flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    struct stat st;
    const int error = fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : ENODEV;
    if (error) {
        close(fd);
        errno = error;
        return -1;
    }
    // A regular file is read and written as always.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (info)
        *info = st;
    return fd;
}

FILE *open_regular_stream(const std::string &path, int flags, const char *mode, struct stat *info = nullptr)
{
    const int fd = open_regular(path.c_str(), flags, info);
    if (fd < 0)
        return nullptr;
    FILE *f = fdopen(fd, mode);
    if (!f) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return f;
}

// Reading finds the file in any case; writing (snapshots, recordings, and
// cheat files, which are appended to) goes into a regular file or a new one,
// never into a FIFO or a device named like the file: such a name is not even
// opened, and a file is cut only once its open descriptor shows it regular.
// Null with errno set when nothing opens.
FILE *open_plain(const std::string &path, const char *mode)
{
    if (mode[0] == 'r') {
        std::string found;
        if (!find_path_nocase(path, found, nullptr)) {
            errno = ENOENT;
            return nullptr;
        }
        return open_regular_stream(found, O_RDONLY, mode);
    }
    const std::string target = path_for_write(path);
    struct stat st;
    if (stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        errno = S_ISDIR(st.st_mode) ? EISDIR : ENODEV;
        return nullptr;
    }
    const bool append = mode[0] == 'a';
    FILE *f = open_regular_stream(target, O_WRONLY | O_CREAT | (append ? O_APPEND : 0), mode);
    if (f && !append && ftruncate(fileno(f), 0) != 0) {
        const int error = errno;
        std::fclose(f);
        errno = error;
        return nullptr;
    }
    return f;
}

// The write that the test seam makes fail, counted down by osd_fwrite.
int writes_until_failure;
// The error that the test seam gives every temporary file's creation, or 0.
int temporary_failure;
// Whether the last open for writing found its folder but could not write there.
bool write_refused;

}  // namespace

int osd_open_regular(const char *path, struct stat *info)
{
    return open_regular(path, O_RDONLY, info);
}

FILE *osd_fopen_regular(const char *path) { return open_regular_stream(path, O_RDONLY, "rb"); }

FILE *osd_fopen_output(const char *path)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE *f = fdopen(fd, "wb");
    if (!f) {
        const int error = errno;
        close(fd);
        errno = error;
    }
    return f;
}

size_t osd_write_fully(int fd, const void *data, size_t size, off_t offset)
{
    const char *p = static_cast<const char *>(data);
    size_t done = 0;
    while (done < size) {
        errno = 0;
        const ssize_t n = offset < 0 ? write(fd, p + done, size - done)
                                     : pwrite(fd, p + done, size - done, offset + off_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (errno == 0)
                errno = EIO;
            break;
        }
        done += size_t(n);
    }
    return done;
}

namespace {

// The folder a path's last part sits in.
std::string folder_of(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The links followed to a file that does not exist yet, at most this many.
constexpr int MAX_LINKS_FOLLOWED = 5;

// The file a link to a file not made yet names, when a plain write would
// have made it under the kernel's protected-link rule: each link on the way
// belongs to the running user or to the owner of the folder it sits in (so
// that no run, root's least of all, makes a file through a link someone else
// put in a shared folder), and the folder of the file exists. False otherwise.
bool file_a_link_would_make(const std::string &path, std::string &target)
{
    std::string at = path;
    for (int followed = 0; followed <= MAX_LINKS_FOLLOWED; followed++) {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0) {
            struct stat folder;
            if (errno != ENOENT || followed == 0 || stat(folder_of(at).c_str(), &folder) != 0
                || !S_ISDIR(folder.st_mode))
                return false;
            target = at;
            return true;
        }
        struct stat folder;
        if (!S_ISLNK(st.st_mode) || followed == MAX_LINKS_FOLLOWED || stat(folder_of(at).c_str(), &folder) != 0
            || (st.st_uid != geteuid() && st.st_uid != folder.st_uid))
            return false;
        std::string named(size_t(st.st_size) + 1, '\0');
        const ssize_t n = readlink(at.c_str(), named.data(), named.size());
        if (n <= 0 || size_t(n) >= named.size())
            return false;
        named.resize(size_t(n));
        at = named[0] == '/' ? named : join(folder_of(at), named);
    }
    return false;
}

}  // namespace

std::string osd_replacement_target(const std::string &path)
{
    // A link is followed, so that the file it names is replaced, not the link.
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char *real = realpath(path.c_str(), nullptr)) {
            std::string target = real;
            std::free(real);
            return target;
        }
        std::string target;
        if (file_a_link_would_make(path, target))
            return target;
    }
    return path;
}

namespace {

bool refuse_write(const std::string &target, const char *why)
{
    write_refused = true;
    errorlog_write("Error: could not write %s: %s\n", target.c_str(), why);
    return false;
}

// The process id in a temporary file's name, NAME.tmp<pid> or
// NAME.tmp<pid>-<n>, given the part after ".tmp"; 0 for any other name.
pid_t temporary_owner(const char *rest)
{
    long pid = 0;
    const char *p = rest;
    for (; *p >= '0' && *p <= '9' && p - rest < 10; p++)
        pid = pid * 10 + (*p - '0');
    if (p == rest || pid > INT_MAX)
        return 0;
    if (*p == '-') {
        const char *n = ++p;
        while (*p >= '0' && *p <= '9')
            p++;
        if (p == n)
            return 0;
    }
    return *p ? 0 : pid_t(pid);
}

// The kernel's bound on process ids: every id it gives is below it.
pid_t pid_limit()
{
    static const pid_t limit = [] {
        long value = 0;
        if (std::FILE *f = std::fopen("/proc/sys/kernel/pid_max", "r")) {
            if (std::fscanf(f, "%ld", &value) != 1)
                value = 0;
            std::fclose(f);
        }
        // The largest limit the kernel allows, where it cannot be read.
        return pid_t(value > 1 && value <= INT_MAX ? value : 4194304);
    }();
    return limit;
}

// A replacing write lasts well under a second: a temporary file younger than
// this may be a live one of a run that kill cannot see (in another PID
// namespace, on another host sharing the folder).
constexpr time_t STALE_AFTER_SECONDS = 5 * 60;

// A killed run leaves its temporary file beside the file it was writing;
// the next save of that file removes it, and the error log says so. Only
// regular files of the runs' own naming with a process id the kernel could
// have given (a user's dated copy "NAME.tmp20241228" is none), older than a
// replacing write can be, never through a link, and never while their
// process still runs.
void remove_stale_temporaries(const std::string &target)
{
    const size_t slash = target.rfind('/');
    const std::string folder = folder_of(target);
    const std::string prefix = target.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp";
    DIR *dir = opendir(folder.c_str());
    if (!dir)
        return;
    const time_t stale_before = std::time(nullptr) - STALE_AFTER_SECONDS;
    std::vector<std::string> stale;
    while (const dirent *de = readdir(dir)) {
        if (std::strncmp(de->d_name, prefix.c_str(), prefix.size()) != 0)
            continue;
        const pid_t pid = temporary_owner(de->d_name + prefix.size());
        if (pid <= 0 || pid >= pid_limit() || kill(pid, 0) == 0 || errno == EPERM)
            continue;
        struct stat st;
        if (fstatat(dirfd(dir), de->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
            && st.st_mtime < stale_before)
            stale.emplace_back(de->d_name);
    }
    for (const std::string &name : stale)
        if (unlinkat(dirfd(dir), name.c_str(), 0) == 0)
            errorlog_write("Removed %s, the temporary file of a run that ended\n", join(folder, name).c_str());
    closedir(dir);
}

// Where no temporary file can be made beside it, an existing file that the
// user may write is written in place, as a plain write would: the data is
// held in memory until the close.
bool open_in_place(FakeFileHandle *f, const std::string &target, const struct stat &checked)
{
    const int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse_write(target, std::strerror(errno));
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != checked.st_dev || st.st_ino != checked.st_ino) {
        close(fd);
        return refuse_write(target, "not a file");
    }
    f->file = open_memstream(&f->pending, &f->pending_size);
    if (!f->file) {
        close(fd);
        return refuse_write(target, std::strerror(ENOMEM));
    }
    f->in_place_fd = fd;
    f->replaces = target;
    return true;
}

// Opens a file for writing through a temporary file in the same folder, so
// that a kill or a failed write never leaves a half-written file in place of
// the old one: the close renames the temporary file over the old. What a
// plain write refused stays refused: a target that is not a regular file,
// and a file the user may not write.
bool open_replacing_target(FakeFileHandle *f, const std::string &target)
{
    struct stat st;
    // A link still standing here is one that a plain write would not follow.
    if (lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && stat(target.c_str(), &st) != 0)
        return refuse_write(target, "a link that is not followed to a new file");
    const bool exists = stat(target.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return refuse_write(target, "not a file");
    if (exists && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        return refuse_write(target, std::strerror(errno));
    remove_stale_temporaries(target);

    const std::string stem = target + ".tmp" + std::to_string(getpid());
    std::string temporary;
    int fd = -1;
    for (int n = 0; n < 100 && fd < 0; n++) {
        temporary = n ? stem + "-" + std::to_string(n) : stem;
        if (temporary_failure) {
            errno = temporary_failure;
            break;
        }
        fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        // A missing folder is no error: those files are written only where
        // the user made their folder.
        if (error == ENOENT || error == ENOTDIR)
            return false;
        // A folder that takes no new files: the file itself, as before. Never
        // for a full disk, a quota, a read-only file system, a name too long
        // or a failing disk: the old file stays.
        if ((error == EACCES || error == EPERM) && exists)
            return open_in_place(f, target, st);
        return refuse_write(target, std::strerror(error));
    }
    // The new file keeps the owner, the group and the permissions of the one
    // it replaces, as far as the user may give them; the permissions last,
    // as a change of owner clears some of them.
    if (exists) {
        if ((st.st_uid != geteuid() || st.st_gid != getegid()) && fchown(fd, st.st_uid, st.st_gid) != 0) {
            errorlog_write("Warning: %s gets a new owner\n", target.c_str());
            if (fchown(fd, uid_t(-1), st.st_gid) != 0)
                errorlog_write("Warning: %s gets a new group\n", target.c_str());
        }
        if (fchmod(fd, st.st_mode & 07777) != 0)
            errorlog_write("Warning: %s gets new permissions\n", target.c_str());
    }
    f->file = fdopen(fd, "wb");
    if (!f->file) {
        close(fd);
        unlink(temporary.c_str());
        return false;
    }
    f->replaces = target;
    f->temporary = temporary;
    return true;
}

bool open_replacing(FakeFileHandle *f, const std::string &path)
{
    return open_replacing_target(f, osd_replacement_target(path_for_write(path)));
}

constexpr const char *NOT_READ_BACK = "not read back whole";

// Ends a handle written in place: the new length is reserved first, and a
// file that cannot have it is left untouched; the data is written, and only
// then is the file cut to its new length.
int finish_in_place(FakeFileHandle *f, bool (*check)(const std::string &))
{
    int error = f->write_failed ? ENOSPC : 0;
    if (std::fclose(f->file) != 0 && !error)
        error = errno ? errno : ENOMEM;
    f->file = nullptr;
    const int fd = f->in_place_fd;
    f->in_place_fd = -1;
    const size_t size = f->pending_size;
    bool touched = false;
    struct stat before;
    if (!error && fstat(fd, &before) != 0)
        error = errno;
    if (!error && size > 0) {
        const int reserved = posix_fallocate(fd, 0, off_t(size));
        if (reserved != 0) {
            error = reserved;
            // A reservation that failed part-way may have grown the file.
            struct stat now;
            if (fstat(fd, &now) == 0 && now.st_size != before.st_size && ftruncate(fd, before.st_size) != 0)
                touched = true;
        }
    }
    if (!error && size > 0) {
        touched = true;
        if (osd_write_fully(fd, f->pending, size, 0) != size)
            error = errno;
    }
    if (!error) {
        touched = true;
        if (ftruncate(fd, off_t(size)) != 0 || fsync(fd) != 0)
            error = errno;
    }
    if (close(fd) != 0 && !error)
        error = errno;
    std::free(f->pending);
    f->pending = nullptr;
    f->pending_size = 0;
    const char *reason = error ? std::strerror(error) : check && !check(f->replaces) ? NOT_READ_BACK : nullptr;
    if (!reason)
        return 0;
    if (touched)
        errorlog_write("Error: could not write %s (%s)\n", f->replaces.c_str(), reason);
    else
        errorlog_write("Error: could not write %s (%s); the old file is kept\n", f->replaces.c_str(), reason);
    return -1;
}

// Ends a replacing handle: the temporary file takes the old one's place when
// every write, the flush to the disk and the close succeeded (and the check,
// when given, found it whole); otherwise it is removed and the old file stays.
// 0 or -1.
int finish_replacing(FakeFileHandle *f, bool (*check)(const std::string &))
{
    if (f->in_place_fd >= 0)
        return finish_in_place(f, check);
    int error = f->write_failed ? ENOSPC : 0;
    if (!error && (std::fflush(f->file) != 0 || fsync(fileno(f->file)) != 0))
        error = errno;
    if (std::fclose(f->file) != 0 && !error)
        error = errno;
    f->file = nullptr;
    const char *reason = error ? std::strerror(error) : check && !check(f->temporary) ? NOT_READ_BACK : nullptr;
    // Whatever now stands in the file's place must still be a regular file.
    struct stat st;
    if (!reason && lstat(f->replaces.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        reason = "not a file";
    if (!reason && std::rename(f->temporary.c_str(), f->replaces.c_str()) != 0)
        reason = std::strerror(errno);
    if (!reason)
        return 0;
    unlink(f->temporary.c_str());
    errorlog_write("Error: could not write %s (%s); the old file is kept\n", f->replaces.c_str(), reason);
    return -1;
}

void ensure_search_paths()
{
    if (!paths_decomposed)
        decompose_rom_sample_path(rompath, samplepath);
}

void split_path(const char *text, std::vector<std::string> &list)
{
    list.clear();
    if (!text)
        return;
    const char *p = text;
    for (;;) {
        const char *end = std::strchr(p, ';');
        const size_t n = end ? size_t(end - p) : std::strlen(p);
        if (n)
            list.emplace_back(p, n);
        if (!end)
            break;
        p = end + 1;
    }
}

bool is_memory(const FakeFileHandle *f) { return f->type == RAM_FILE || f->type == ZIPPED_FILE; }

unsigned crc_of(const std::vector<uint8_t> &data)
{
    return unsigned(crc32(0, data.data(), uInt(data.size())));
}

void swap_pairs(uint8_t *p, int length)
{
    for (int i = 0; i + 1 < length; i += 2)
        std::swap(p[i], p[i + 1]);
}

// Bytes a memory handle can still give, never negative.
int memory_left(const FakeFileHandle *f)
{
    if (f->offset < 0 || f->offset >= f->length)
        return 0;
    return f->length - f->offset;
}

// Looks a file up the way of the types that keep one file per game in their
// folder: "dir/game.ext", then "dir.zip/game.ext", then "dir.zif/game.ext".
std::vector<std::string> game_file_paths(const char *dir, const char *game, const char *ext)
{
    const std::string name = std::string(game) + ext;
    const std::string d = dir ? dir : ".";
    return {join(d, name), join(d + ".zip", name), join(d + ".zif", name)};
}

bool open_game_file(FakeFileHandle *f, const char *dir, const char *game, const char *ext, const char *mode)
{
    if (!game)
        return false;
    for (const std::string &path : game_file_paths(dir, game, ext)) {
        if (mode[0] == 'w' ? open_replacing(f, path) : (f->file = open_plain(path, mode)) != nullptr)
            return true;
    }
    return false;
}

// A member of an archive, when the archive exists and holds it.
bool open_zip_member(FakeFileHandle *f, const std::string &archive, const char *member,
                     uint32_t expected = ZIP_ANY_LENGTH)
{
    std::string found;
    struct stat st;
    if (cached_find(archive, &st, &found) != 0 || !S_ISREG(st.st_mode))
        return false;
    unsigned claimed = 0, crc = 0;
    const int result = load_zipped_file(found.c_str(), member, f->data, expected, &claimed, &crc);
    if (result < 0)
        return false;
    f->type = ZIPPED_FILE;
    f->length = int(f->data.size());
    if (result == 1) {
        f->packed = true;
        f->claimed_length = claimed;
        f->crc = crc;
    }
    return true;
}

// A file found in any case and opened only when it is a regular file: a
// folder, FIFO or device named like a file is no file.
FILE *open_found_regular(const std::string &path, struct stat *info, std::string *found = nullptr)
{
    std::string on_disk;
    if (!find_path_nocase(path, on_disk, nullptr))
        return nullptr;
    if (found)
        *found = on_disk;
    return open_regular_stream(on_disk, O_RDONLY, "rb", info);
}

// The CRC-32 and length of an open stream from its current position on,
// read in blocks.
bool stream_crc(FILE *f, uint64_t *length, unsigned *sum)
{
    std::vector<uint8_t> block(1 << 20);
    uLong crc = crc32(0, nullptr, 0);
    uint64_t total = 0;
    size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), f)) > 0) {
        crc = crc32(crc, block.data(), uInt(got));
        total += got;
    }
    if (std::ferror(f))
        return false;
    *length = total;
    *sum = unsigned(crc);
    return true;
}

// A loose ROM file: only the bytes the caller will read are held (all of a
// file when it asks for any length, up to what a handle can hold). The size
// is the file's length on disk; the CRC-32 of a file held in part is
// streamed from the file when it is asked for.
bool open_loose(FakeFileHandle *f, const std::string &path, uint32_t expected)
{
    std::string found;
    struct stat st;
    FILE *file = open_found_regular(path, &st, &found);
    if (!file)
        return false;
    const uint64_t size = uint64_t(st.st_size);
    uint64_t want = expected == ZIP_ANY_LENGTH ? size : std::min<uint64_t>(size, expected);
    if (want > uint64_t(INT_MAX))
        want = 0;
    bool read = false;
    try {
        f->data.resize(size_t(want));
        read = want == 0 || std::fread(f->data.data(), 1, size_t(want), file) == want;
    } catch (const std::bad_alloc &) {
    }
    std::fclose(file);
    if (!read)
        return false;
    f->type = RAM_FILE;
    f->length = int(want);
    f->disk_length = size;
    f->partial = want != size;
    if (f->partial) {
        f->crc_due = true;
        f->path = found;
    } else {
        f->crc = crc_of(f->data);
    }
    return true;
}

// ROM and sample sets: for each entry of the list, the set's folder, then its
// archive, then its ".zif" folder.
bool open_set_file(FakeFileHandle *f, const std::vector<std::string> &list, const char *set, const char *file,
                   bool loose_in_memory, uint32_t expected = ZIP_ANY_LENGTH)
{
    if (!set || !file)
        return false;
    for (const std::string &entry : list) {
        const std::string set_dir = join(entry, set);
        if (path_is_dir(set_dir)) {
            if (loose_in_memory ? open_loose(f, join(set_dir, file), expected)
                                : (f->file = open_plain(join(set_dir, file), "rb")) != nullptr)
                return true;
        }
        if (open_zip_member(f, set_dir + ".zip", file, expected)) {
            if (!f->packed)
                f->crc = crc_of(f->data);
            return true;
        }
        const std::string zif = set_dir + ".zif";
        if (path_is_dir(zif)) {
            if (loose_in_memory ? open_loose(f, join(zif, file), expected)
                                : (f->file = open_plain(join(zif, file), "rb")) != nullptr)
                return true;
        }
    }
    return false;
}

// Artwork: the file itself, the ".png" forms, then the member in an archive
// named after the file, then in the game's archive.
bool open_artwork(FakeFileHandle *f, const char *game, const char *file)
{
    if (!file)
        return false;
    const std::string dir = artworkdir ? artworkdir : ".";
    const std::string png = std::string(file) + ".png";
    for (const std::string &path : {join(dir, file), join(dir + ".zip", png), join(dir + ".zif", png)}) {
        f->file = open_plain(path, "rb");
        if (f->file)
            return true;
    }
    // The extension is cut from the file name only, never from a folder
    // name such as "." or "../art".
    std::string archive = join(dir, file);
    const size_t slash = archive.rfind('/');
    const size_t dot = archive.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        archive.erase(dot);
    archive += ".zip";
    if (open_zip_member(f, archive, file))
        return true;
    return game && open_zip_member(f, join(dir, std::string(game) + ".zip"), file);
}

// ---- recordings written in place ----------------------------------------------------------

// An input recording is a stream the user wants even from a run that was
// killed: it is written under its own name as it is made, never through a
// temporary file, so that what the stream has flushed survives a kill. A
// name that exists and is not a regular file is never written. The three
// forms of the other per-game types are tried; when none opens, errno tells
// why the first did not.
bool open_recording(FakeFileHandle *f, const char *dir, const char *game)
{
    if (!game)
        return false;
    int first_error = 0;
    for (const std::string &path : game_file_paths(dir, game, ".inp")) {
        if ((f->file = open_plain(path, "wb")))
            return true;
        if (!first_error) {
            first_error = errno;
            // A missing folder is no error: the user makes the folder to record.
            if (first_error != ENOENT && first_error != ENOTDIR) {
                write_refused = true;
                errorlog_write("Error: could not write %s: %s\n", path_for_write(path).c_str(),
                               std::strerror(first_error));
            }
        }
    }
    errno = first_error;
    return false;
}

// Which directions each type allows: 1 read, 2 write.
int directions_of(int filetype)
{
    switch (filetype) {
    case OSD_FILETYPE_ROM:
    case OSD_FILETYPE_SAMPLE:
    case OSD_FILETYPE_HIGHSCORE_DB:
    case OSD_FILETYPE_ARTWORK:
    case OSD_FILETYPE_HISTORY:
    case OSD_FILETYPE_LANGUAGE:
        return 1;
    case OSD_FILETYPE_SCREENSHOT:
        return 2;
    default:
        return 3;
    }
}

bool open_by_type(FakeFileHandle *f, const char *gamename, const char *filename, int filetype, int write,
                  uint32_t expected = ZIP_ANY_LENGTH)
{
    const char *mode = write ? "wb" : "rb";
    const char *set = gamename;
    if ((filetype == OSD_FILETYPE_ROM || filetype == OSD_FILETYPE_SAMPLE) && romdir)
        set = romdir;

    switch (filetype) {
    case OSD_FILETYPE_ROM:
        ensure_search_paths();
        return open_set_file(f, rom_list, set, filename, true, expected);
    case OSD_FILETYPE_SAMPLE:
        ensure_search_paths();
        return open_set_file(f, sample_list, set, filename, false);
    case OSD_FILETYPE_NVRAM:
        return open_game_file(f, nvramdir, gamename, ".nv", mode);
    case OSD_FILETYPE_HIGHSCORE:
        return highscore_enabled() && open_game_file(f, hidir, gamename, ".hi", mode);
    case OSD_FILETYPE_CONFIG:
        return open_game_file(f, cfgdir, gamename, ".cfg", mode);
    case OSD_FILETYPE_INPUTLOG:
        if (write)
            return open_recording(f, inpdir, gamename);
        if (gamename) {
            const std::string dir = inpdir ? inpdir : ".";
            const std::string member = std::string(gamename) + ".inp";
            if (open_zip_member(f, join(dir, std::string(gamename) + ".zip"), member.c_str()))
                return true;
        }
        return open_game_file(f, inpdir, gamename, ".inp", mode);
    case OSD_FILETYPE_STATE:
        return open_game_file(f, stadir, gamename, ".sta", mode);
    case OSD_FILETYPE_ARTWORK:
        return open_artwork(f, gamename, filename);
    case OSD_FILETYPE_HIGHSCORE_DB:
    case OSD_FILETYPE_HISTORY:
        return filename && (f->file = open_plain(filename, "rb")) != nullptr;
    case OSD_FILETYPE_MEMCARD: {
        if (!filename)
            return false;
        const std::string path = join(memcarddir ? memcarddir : ".", filename);
        return write ? open_replacing(f, path) : (f->file = open_plain(path, mode)) != nullptr;
    }
    case OSD_FILETYPE_SCREENSHOT:
        return filename
            && (f->file = open_plain(join(snapdir ? snapdir : ".", std::string(filename) + ".png"), "wb")) != nullptr;
    case OSD_FILETYPE_CHEAT:
        if (!filename)
            return false;
        f->text = true;
        f->file = open_plain(join(cheatdir ? cheatdir : ".", filename), write ? "a" : "r");
        return f->file != nullptr;
    case OSD_FILETYPE_LANGUAGE: {
        if (!filename)
            return false;
        const std::string path = std::string(filename) + ".lng";
        f->text = true;
        f->file = open_plain(path, "r");
        // The line shows the stream's address; on a 64-bit host only its low
        // 32 bits fit the field, which still tells an open from a failure.
        errorlog_write("fopen %s = %08x\n", path.c_str(), unsigned(reinterpret_cast<uintptr_t>(f->file)));
        return f->file != nullptr;
    }
    default:
        return false;
    }
}

}  // namespace

void decompose_rom_sample_path(const char *rom_path, const char *sample_path)
{
    try {
        split_path(rom_path, rom_list);
        split_path(sample_path, sample_list);
        if (!paths_decomposed)
            stat_cache.resize(6 * rom_list.size() + 6);
    } catch (const std::bad_alloc &) {
        errorlog_write("decompose_rom_sample_path: failed to malloc!\n");
        std::raise(SIGABRT);
    }
    paths_decomposed = true;
    // New path lists end any search begun over the old ones.
    faccess_begun = false;
}

int cache_stat(const char *path, struct stat *info)
{
    return cached_find(path, info, nullptr);
}

int checksum_file(const char *file, std::vector<uint8_t> *data, unsigned *length, unsigned *sum)
{
    struct stat st;
    FILE *f = open_found_regular(file, &st);
    if (!f)
        return -1;

    int result = -1;
    if (!data) {
        uint64_t total = 0;
        if (stream_crc(f, &total, sum)) {
            *length = unsigned(std::min<uint64_t>(total, 0xffffffff));
            result = 0;
        }
        std::fclose(f);
        return result;
    }
    if (uint64_t(st.st_size) <= uint64_t(INT_MAX)) {
        try {
            std::vector<uint8_t> block(static_cast<size_t>(st.st_size));
            if (block.empty() || std::fread(block.data(), 1, block.size(), f) == block.size()) {
                *length = unsigned(block.size());
                *sum = crc_of(block);
                *data = std::move(block);
                result = 0;
            }
        } catch (const std::bad_alloc &) {
        }
    }
    std::fclose(f);
    return result;
}

namespace {

FakeFileHandle *open_handle(const char *gamename, const char *filename, int filetype, int write, uint32_t expected)
{
    FakeFileHandle *f = new (std::nothrow) FakeFileHandle{};
    if (!f) {
        errorlog_write("osd_fopen: failed to malloc FakeFileHandle!\n");
        return nullptr;
    }

    if (filetype < OSD_FILETYPE_ROM || filetype > OSD_FILETYPE_LANGUAGE) {
        errorlog_write("osd_fopen(): unknown filetype %02x\n", filetype);
        delete f;
        return nullptr;
    }
    const int allowed = directions_of(filetype);
    if (write && !(allowed & 2)) {
        errorlog_write("osd_fopen: type %02x write not supported\n", filetype);
        delete f;
        return nullptr;
    }
    if (!write && !(allowed & 1)) {
        errorlog_write("osd_fopen: type %02x read not supported\n", filetype);
        delete f;
        return nullptr;
    }

    bool found = false;
    if (write)
        write_refused = false;
    try {
        found = open_by_type(f, gamename, filename, filetype, write, expected);
    } catch (const std::bad_alloc &) {
        found = false;
    }
    if (!found) {
        osd_fclose(f);
        return nullptr;
    }
    return f;
}

}  // namespace

FakeFileHandle *osd_fopen(const char *gamename, const char *filename, int filetype, int write)
{
    return open_handle(gamename, filename, filetype, write, ZIP_ANY_LENGTH);
}

FakeFileHandle *osd_fopen_rom(const char *gamename, const char *filename, uint32_t expected_length)
{
    return open_handle(gamename, filename, OSD_FILETYPE_ROM, 0, expected_length);
}

int osd_fset_aside(const char *gamename, int filetype)
{
    if (!gamename || filetype != OSD_FILETYPE_CONFIG)
        return -1;
    for (const std::string &path : game_file_paths(cfgdir, gamename, ".cfg")) {
        std::string found;
        if (!find_path_nocase(path, found, nullptr))
            continue;
        const std::string aside = found + ".bad";
        if (std::rename(found.c_str(), aside.c_str()) != 0) {
            errorlog_write("Warning: could not move %s aside to %s\n", found.c_str(), aside.c_str());
            return -1;
        }
        errorlog_write("Warning: %s could not be read and is kept as %s\n", found.c_str(), aside.c_str());
        return 0;
    }
    return 1;
}

int osd_faccess(const char *filename, int filetype)
{
    if (filetype == OSD_FILETYPE_SCREENSHOT) {
        if (!filename)
            return 0;
        FILE *f = open_plain(join(snapdir ? snapdir : ".", std::string(filename) + ".png"), "rb");
        if (!f)
            return 0;
        std::fclose(f);
        return 1;
    }
    if (filetype != OSD_FILETYPE_ROM && filetype != OSD_FILETYPE_SAMPLE)
        return 0;

    ensure_search_paths();
    if (filename) {
        faccess_name = filename;
        faccess_next = 0;
        faccess_begun = true;
    } else if (!faccess_begun) {
        return 0;
    }
    const std::vector<std::string> &list = filetype == OSD_FILETYPE_ROM ? rom_list : sample_list;
    for (size_t i = faccess_next; i < list.size(); i++) {
        const std::string set_dir = join(list[i], faccess_name);
        if (path_exists(set_dir) || path_exists(set_dir + ".zip") || path_exists(set_dir + ".zif")) {
            faccess_next = i + 1;
            return int(i + 1);
        }
    }
    faccess_next = list.size();
    return 0;
}

int osd_fchecksum(const char *game, const char *filename, unsigned *length, unsigned *sum)
{
    const char *set = romdir ? romdir : game;
    if (!set || !filename)
        return -1;
    ensure_search_paths();
    for (const std::string &entry : rom_list) {
        const std::string set_dir = join(entry, set);
        if (path_is_dir(set_dir) && checksum_file(join(set_dir, filename).c_str(), nullptr, length, sum) == 0)
            return 0;
        std::string archive;
        struct stat st;
        if (cached_find(set_dir + ".zip", &st, &archive) == 0 && S_ISREG(st.st_mode)
            && checksum_zipped_file(archive.c_str(), filename, length, sum) == 0)
            return 0;
        const std::string zif = set_dir + ".zif";
        if (path_exists(zif) && checksum_file(join(zif, filename).c_str(), nullptr, length, sum) == 0)
            return 0;
    }
    return -1;
}

int osd_fread(FakeFileHandle *f, void *buffer, int length)
{
    if (length <= 0)
        return 0;
    if (!is_memory(f))
        return f->file ? int(std::fread(buffer, 1, size_t(length), f->file)) : 0;
    if (f->data.empty())
        return 0;
    const int n = std::min(length, memory_left(f));
    if (n > 0) {
        std::memcpy(buffer, f->data.data() + f->offset, size_t(n));
        f->offset += n;
    }
    return n;
}

int osd_fread_swap(FakeFileHandle *f, void *buffer, int length)
{
    const int n = osd_fread(f, buffer, length);
    swap_pairs(static_cast<uint8_t *>(buffer), length);
    return n;
}

int osd_fwrite(FakeFileHandle *f, const void *buffer, int length)
{
    if (is_memory(f) || !f->file || length <= 0 || f->write_failed)
        return 0;
    size_t want = size_t(length);
    const bool fail = writes_until_failure > 0 && --writes_until_failure == 0;
    if (fail)
        want /= 2;
    int written = int(std::fwrite(buffer, 1, want, f->file));
    if (fail)
        errno = ENOSPC;
    // One short write spoils the file: nothing more is written to it.
    if (written < length)
        f->write_failed = true;
    return written;
}

int osd_fwrite_refused() { return write_refused ? 1 : 0; }

void osd_fail_write_at(int n) { writes_until_failure = n > 0 ? n : 0; }

void osd_fail_temporary_with(int error) { temporary_failure = error; }

FakeFileHandle *osd_fopen_replacing(const char *path)
{
    write_refused = false;
    if (!path)
        return nullptr;
    FakeFileHandle *f = new (std::nothrow) FakeFileHandle{};
    if (!f) {
        errorlog_write("osd_fopen: failed to malloc FakeFileHandle!\n");
        return nullptr;
    }
    bool opened = false;
    try {
        opened = open_replacing_target(f, osd_replacement_target(path));
    } catch (const std::bad_alloc &) {
    }
    if (!opened) {
        delete f;
        return nullptr;
    }
    return f;
}

int osd_fwrite_swap(FakeFileHandle *f, const void *buffer, int length)
{
    if (length <= 0)
        return 0;
    std::vector<uint8_t> swapped(static_cast<const uint8_t *>(buffer), static_cast<const uint8_t *>(buffer) + length);
    swap_pairs(swapped.data(), length);
    return osd_fwrite(f, swapped.data(), length);
}

int osd_fread_scatter(FakeFileHandle *f, void *buffer, int length, int increment)
{
    uint8_t *out = static_cast<uint8_t *>(buffer);
    if (length <= 0)
        return 0;
    if (is_memory(f)) {
        if (f->data.empty())
            return 0;
        const int n = std::min(length, memory_left(f));
        for (int i = 0; i < n; i++)
            out[ptrdiff_t(i) * increment] = f->data[size_t(f->offset + i)];
        f->offset += n;
        return n;
    }
    if (!f->file)
        return 0;
    uint8_t block[SCATTER_BLOCK];
    int total = 0;
    while (total < length) {
        const int want = std::min(length - total, SCATTER_BLOCK);
        const int got = int(std::fread(block, 1, size_t(want), f->file));
        if (got <= 0)
            break;
        for (int i = 0; i < got; i++)
            out[ptrdiff_t(total + i) * increment] = block[i];
        total += got;
    }
    return total;
}

int osd_fseek(FakeFileHandle *f, int offset, int whence)
{
    if (!is_memory(f)) {
        static constexpr int origins[3] = {SEEK_SET, SEEK_CUR, SEEK_END};
        if (!f->file || whence < 0 || whence > 2)
            return -1;
        return std::fseek(f->file, offset, origins[whence]);
    }
    int64_t to;
    switch (whence) {
    case 0: to = offset; break;
    case 1: to = int64_t(f->offset) + offset; break;
    case 2: to = int64_t(f->length) + offset; break;
    default: return 0;
    }
    f->offset = int(std::clamp<int64_t>(to, INT32_MIN, INT32_MAX));
    return 0;
}

int osd_fclose_checked(FakeFileHandle *f)
{
    if (!f)
        return 0;
    return osd_fclose_verified(f, nullptr);
}

int osd_fclose_verified(FakeFileHandle *f, bool (*check)(const std::string &written))
{
    if (!f)
        return 0;
    int result = 0;
    if (f->type == PLAIN_FILE && f->file) {
        if (!f->replaces.empty())
            result = finish_replacing(f, check);
        else if (std::fclose(f->file) != 0)
            result = -1;
    }
    const int error = errno;
    delete f;
    errno = error;
    return result;
}

int osd_fflush(FakeFileHandle *f)
{
    if (!f || f->type != PLAIN_FILE || !f->file) {
        errno = EBADF;
        return -1;
    }
    return std::fflush(f->file) == 0 ? 0 : -1;
}

int osd_fcut(FakeFileHandle *f, int64_t length)
{
    if (!f || f->type != PLAIN_FILE || !f->file || !f->replaces.empty()) {
        errno = EBADF;
        return -1;
    }
    // The stream is closed before the cut, so that nothing it still holds
    // can land past it; the file stays open through a copy of its descriptor.
    const int fd = dup(fileno(f->file));
    std::fclose(f->file);
    f->file = nullptr;
    if (fd < 0)
        return -1;
    const int result = ftruncate(fd, off_t(length)) == 0 ? 0 : -1;
    const int error = errno;
    close(fd);
    errno = error;
    return result;
}

void osd_fclose(FakeFileHandle *f) { osd_fclose_checked(f); }

void osd_fdiscard(FakeFileHandle *f)
{
    if (!f)
        return;
    if (f->type == PLAIN_FILE && f->file) {
        std::fclose(f->file);
        if (f->in_place_fd >= 0) {
            close(f->in_place_fd);
            std::free(f->pending);
        } else if (!f->replaces.empty()) {
            unlink(f->temporary.c_str());
        }
    }
    delete f;
}

int osd_fsize(FakeFileHandle *f)
{
    return int(std::min<int64_t>(osd_fsize64(f), INT_MAX));
}

int64_t osd_fsize64(FakeFileHandle *f)
{
    if (f->partial)
        return int64_t(f->disk_length);
    if (f->packed)
        return int(std::min<unsigned>(f->claimed_length, INT_MAX));
    if (is_memory(f))
        return f->length;
    if (!f->file)
        return 0;
    const long here = std::ftell(f->file);
    std::fseek(f->file, 0, SEEK_END);
    const long end = std::ftell(f->file);
    std::fseek(f->file, here, SEEK_SET);
    return end;
}

unsigned osd_fcrc(FakeFileHandle *f)
{
    if (f->crc_due) {
        f->crc_due = false;
        uint64_t length = 0;
        if (FILE *file = open_regular_stream(f->path, O_RDONLY, "rb")) {
            if (!stream_crc(file, &length, &f->crc))
                f->crc = 0;
            std::fclose(file);
        }
    }
    return f->crc;
}

int osd_fgetc(FakeFileHandle *f)
{
    if (f->type != PLAIN_FILE || !f->file)
        return -1;
    int c = std::fgetc(f->file);
    if (c == '\r' && f->text) {
        // Text mode: a CR before LF is dropped.
        const int next = std::fgetc(f->file);
        if (next == '\n')
            return '\n';
        if (next != EOF)
            std::ungetc(next, f->file);
    }
    return c == EOF ? -1 : c;
}

int osd_ungetc(int c, FakeFileHandle *f)
{
    if (f->type != PLAIN_FILE || !f->file)
        return -1;
    const int r = std::ungetc(c, f->file);
    return r == EOF ? -1 : r;
}

char *osd_fgets(char *s, int n, FakeFileHandle *f)
{
    if (f->type != PLAIN_FILE || !f->file || n <= 0)
        return nullptr;
    if (!f->text)
        return std::fgets(s, n, f->file);

    int i = 0;
    while (i < n - 1) {
        const int c = osd_fgetc(f);
        if (c < 0)
            break;
        s[i++] = char(c);
        if (c == '\n')
            break;
    }
    if (i == 0)
        return nullptr;
    s[i] = 0;
    return s;
}

int osd_feof(FakeFileHandle *f)
{
    if (f->type != PLAIN_FILE || !f->file)
        return 1;
    return std::feof(f->file);
}

int osd_ftell(FakeFileHandle *f)
{
    if (f->type != PLAIN_FILE || !f->file)
        return -1;
    return int(std::ftell(f->file));
}

int osd_fremove(const char *filename, int filetype)
{
    if (filetype != OSD_FILETYPE_SCREENSHOT || !filename)
        return -1;
    return std::remove(join(snapdir ? snapdir : ".", std::string(filename) + ".png").c_str()) == 0 ? 0 : -1;
}
