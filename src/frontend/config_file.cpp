// The configuration-file adapter over the Allegro library.
#include "frontend/config_file.h"

#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/errorlog.h"
#include "base/fileio.h"

namespace {
int started;

// The library reads and writes its file as UTF-8 and holds its texts in a
// format of its own choice. In its 8-bit format a character is one byte of
// any value, so every byte of kizo.cfg is handed to it as the character of
// the same number (written as UTF-8 in its copy of the file): every option
// then reads as the bytes the user wrote, whatever their encoding (a Latin-1
// folder name, CP1252 quotes), and the library writes them back as they came.
// Its own texts (driver names, prompts, messages) are ASCII and read the same
// in it. It is set before the library starts and kept for the whole run.
constexpr int library_text_format = U_ASCII;

// The library holds the settings in memory and writes them back, when a value
// changed, under the name it read them from, truncating that file first. So
// that a kill, a full disk or a device in the file's place never costs the
// user's settings, the library never sees the file itself: it is given the
// file's text in a copy of its own, reads it from there and writes its
// changes back there. When its copy differs from what it was handed (a key
// was added or changed, here or by the library itself, as a joystick
// calibration is saved), its changes replace the settings file at the end
// through the file layer, as the other files written for the user are, once
// it has been read back whole.
//
// The library writes every line in a form of its own ("key = value", no
// blanks around it, "\n" line ends), so what is saved is the user's own
// lines, byte for byte, with the library's lines only where a key was
// added or changed: each line of the text is kept with the library's form of
// it, and the library's new text is walked beside those forms.
struct Line {
    std::string text;      // the line's bytes, without its line end
    std::string end;       // "\n", "\r\n", "\n\r", "\r", or none (the last line)
    std::string library;   // the library's form of the line
    bool in_file;          // false: an empty line added here, not yet saved
};
std::string selected;        // the settings file the user sees; empty: none
int copy_fd = -1;            // the library's copy
std::string copy_path;       // a copy in the temporary folder, removed at the end; empty: a memory file
std::string copy_name;       // the name the library opens its copy by
bool writable;               // false: the file is never written this run
bool changed;                // a key was added or changed here since the last write
std::string copy_text;       // what the library's copy held when it was handed or last saved
std::vector<Line> lines;     // the text the library holds, as it was handed or last saved
bool byte_order_mark;        // the file begins with UTF-8's byte-order mark, kept off the library's text
std::string line_end;        // the file's own line end, for the lines a run adds
std::string written_text;    // what was saved, for the read-back
bool proc_names_refused;     // test seam: as where /proc is not mounted
// Every key set since the file was last written, with its text, by section
// and key in lower case (the library finds both in any case).
std::map<std::pair<std::string, std::string>, std::string> set_keys;
bool commit_at_exit_registered;

constexpr char BYTE_ORDER_MARK[] = "\xef\xbb\xbf";

std::string lower(std::string text)
{
    for (char &c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool blank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string trimmed(const std::string &text, size_t from, size_t to)
{
    while (from < to && blank(text[from]))
        from++;
    while (to > from && blank(text[to - 1]))
        to--;
    return text.substr(from, to - from);
}

// The lines of a text as the library splits them: a line ends at '\n' or
// '\r', and the other of the two right after it belongs to the same end.
std::vector<Line> lines_of(const std::string &text)
{
    std::vector<Line> out;
    for (size_t at = 0; at < text.size();) {
        size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            end++;
        size_t next = end < text.size() ? end + 1 : end;
        if (next < text.size() && (text[next] == '\n' || text[next] == '\r') && text[next] != text[end])
            next++;
        out.push_back({text.substr(at, end - at), text.substr(end, next - end), "", true});
        at = next;
    }
    return out;
}

// A line as the library reads it: blanks around it do not count; a line
// that begins with '#' is a comment; otherwise its first word (up to a
// blank, '=' or '#') is a key, or, in square brackets, a section heading,
// and what follows the blanks and '=' signs after it is the key's value.
struct Parsed {
    enum Kind { EMPTY, COMMENT, OTHER, HEADING, KEY } kind;
    std::string name;    // a key, or a heading with its brackets, as written
    std::string value;
};
Parsed parsed(const std::string &line)
{
    const std::string text = trimmed(line, 0, line.size());
    if (text.empty())
        return {Parsed::EMPTY, "", ""};
    if (text[0] == '#')
        return {Parsed::COMMENT, "", ""};
    size_t end = 0;
    while (end < text.size() && !blank(text[end]) && text[end] != '=' && text[end] != '#')
        end++;
    if (end == 0)
        return {Parsed::OTHER, "", ""};
    std::string name = text.substr(0, end);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        return {Parsed::HEADING, name, ""};
    while (end < text.size() && (blank(text[end]) || text[end] == '='))
        end++;
    return {Parsed::KEY, name, text.substr(end)};
}

// The section a name given to the library stands for: its heading in lower
// case, or "" for the unnamed top section.
std::string section_id(const char *section)
{
    if (!section || !section[0])
        return "";
    std::string id = lower(section);
    id.insert(id.begin(), '[');
    id += ']';
    return id;
}

// Every key of every section of a settings text with its value, in the order
// of the text, the unnamed top section first, read as the library reads it.
using Entries = std::vector<std::array<std::string, 3>>;
Entries config_entries(const std::string &text)
{
    Entries out;
    std::string section;
    const bool marked = text.compare(0, 3, BYTE_ORDER_MARK) == 0;
    for (const Line &line : lines_of(marked ? text.substr(3) : text)) {
        const Parsed p = parsed(line.text);
        if (p.kind == Parsed::HEADING)
            section = lower(p.name);
        else if (p.kind == Parsed::KEY)
            out.push_back({section, lower(p.name), p.value});
    }
    return out;
}

// Whether a settings text gives every key set this run its value: the first
// of a key in its section counts, as for the library.
bool keeps_every_change(const std::string &text)
{
    std::map<std::pair<std::string, std::string>, std::string> first;
    for (const auto &[section, key, value] : config_entries(text))
        first.emplace(std::pair{section, key}, value);
    for (const auto &[where, value] : set_keys) {
        const auto found = first.find(where);
        if (value.empty() ? found != first.end() : found == first.end() || found->second != value)
            return false;
    }
    return true;
}

// The library's copy holds each byte from 0x80 up as the UTF-8 form of the
// character of that number (two bytes), every other byte as itself.
std::string library_form_of(const std::string &bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const unsigned b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            out += char(0xc0 | b >> 6);
            out += char(0x80 | (b & 0x3f));
        }
    }
    return out;
}

// The bytes back from the library's copy; false for a text it cannot have
// written so.
bool bytes_of(const std::string &text, std::string &bytes)
{
    bytes.clear();
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        const unsigned b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            bytes += char(b);
            continue;
        }
        if ((b != 0xc2 && b != 0xc3) || i + 1 == text.size() ||
            (static_cast<unsigned char>(text[i + 1]) & 0xc0) != 0x80)
            return false;
        bytes += char((b & 0x03) << 6 | (static_cast<unsigned char>(text[++i]) & 0x3f));
    }
    return true;
}

// The library's text in lines: it ends every line with "\n".
std::vector<std::string> library_lines(const std::string &bytes)
{
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t end; (end = bytes.find('\n', at)) != std::string::npos; at = end + 1)
        out.push_back(bytes.substr(at, end - at));
    if (at < bytes.size())
        out.push_back(bytes.substr(at));
    return out;
}

// The line end for a line the run adds after another: that line's own, so
// that an empty line after it can never join its end ("\r" then "\n").
std::string end_after(const std::vector<Line> &text)
{
    return text.empty() || text.back().end.empty() ? line_end : text.back().end;
}

// The text of some lines. A line with no end that is not the last one ends
// as the file's lines do; an empty line whose end would join the one before
// (as where a line between them was taken out) ends as that one.
std::string joined(const std::vector<Line> &text, size_t count)
{
    std::string out, before;
    for (size_t i = 0; i < count; i++) {
        std::string end = text[i].end.empty() && i + 1 < count ? line_end : text[i].end;
        if (text[i].text.empty() && before.size() == 1 && !end.empty() && end[0] != before[0])
            end = before;
        out += text[i].text + end;
        before = end;
    }
    return out;
}

// The settings file's text: the lines the library holds, without an empty
// line added at the end that is still the last one.
std::string saved_text(const std::vector<Line> &text)
{
    size_t count = text.size();
    if (count && !text[count - 1].in_file && text[count - 1].text.empty())
        count--;
    return (byte_order_mark ? BYTE_ORDER_MARK : "") + joined(text, count);
}

// The lines of the library's new text: each line that is the library's form
// of a line it was given is that line, byte for byte; a key whose value
// changed takes the library's line and keeps its own line end; a key cleared
// this run is gone; every other line of the library's is new. False, with
// the index of the first given line that would so be lost, when a given
// line has no place in the new text.
bool restored(const std::vector<std::string> &now, std::vector<Line> &out, size_t &lost)
{
    out.clear();
    out.reserve(now.size());
    std::string section;
    size_t j = 0;
    const auto take = [&](const Parsed &p) {
        if (p.kind == Parsed::HEADING)
            section = lower(p.name);
        j++;
    };
    const auto cleared = [&](const Parsed &p) {
        if (p.kind != Parsed::KEY)
            return false;
        const auto found = set_keys.find({section, lower(p.name)});
        return found != set_keys.end() && found->second.empty();
    };
    for (size_t i = 0; i < now.size();) {
        const Parsed p = j < lines.size() ? parsed(lines[j].library) : Parsed{Parsed::EMPTY, "", ""};
        if (j < lines.size() && now[i] == lines[j].library) {
            out.push_back(lines[j]);
            take(p);
            i++;
            continue;
        }
        if (j < lines.size() && p.kind == Parsed::KEY) {
            const Parsed q = parsed(now[i]);
            if (q.kind == Parsed::KEY && q.name == p.name) {
                out.push_back({now[i], lines[j].end, now[i], true});
                take(p);
                i++;
                continue;
            }
            if (cleared(p)) {
                take(p);
                continue;
            }
        }
        out.push_back({now[i], end_after(out), now[i], true});
        i++;
    }
    while (j < lines.size()) {
        const Parsed p = parsed(lines[j].library);
        if (!cleared(p) && (lines[j].in_file || !lines[j].text.empty())) {
            lost = j;
            return false;
        }
        take(p);
    }
    return true;
}

// The number in the settings file of a line the library holds.
size_t line_number(size_t index)
{
    size_t n = 1;
    for (size_t i = 0; i < index; i++)
        n += lines[i].in_file ? 1 : 0;
    return n;
}

// Reads a settings file whole, only when it is a regular file: 0 read (or
// no file there), 1 something else stands there, -1 it could not be read.
int read_whole(const std::string &path, std::string &text)
{
    text.clear();
    struct stat st;
    const int fd = osd_open_regular(path.c_str(), &st);
    if (fd < 0)
        return errno == ENOENT ? 0 : errno == ENODEV ? 1 : -1;
    int result = 0;
    try {
        // The size on disk bounds the read: a file that grows meanwhile is
        // read as it was.
        text.resize(size_t(st.st_size));
        for (size_t at = 0; at < text.size();) {
            const ssize_t n = read(fd, text.data() + at, text.size() - at);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = -1;
                break;
            }
            if (n == 0) {
                text.resize(at);
                break;
            }
            at += size_t(n);
        }
    } catch (const std::bad_alloc &) {
        result = -1;
    }
    close(fd);
    return result;
}

// The file read back: every byte saved, and every key set this run in its
// place.
bool holds_the_settings(const std::string &path)
{
    std::string text;
    return read_whole(path, text) == 0 && text == written_text && keeps_every_change(text);
}

// What the library has written into its copy.
bool library_text(std::string &text)
{
    struct stat st;
    if (fstat(copy_fd, &st) != 0)
        return false;
    text.assign(size_t(st.st_size), '\0');
    return pread(copy_fd, text.data(), text.size(), 0) == ssize_t(text.size());
}

// The console line says why when the user can mend it.
void settings_not_saved(const std::string &why, bool told_on_the_console = false)
{
    errorlog_write("Error: could not write %s (%s); the old file is kept\n", selected.c_str(), why.c_str());
    if (told_on_the_console)
        std::printf("The settings could not be saved to %s: %s\n", selected.c_str(), why.c_str());
    else
        std::printf("The settings could not be saved to %s\n", selected.c_str());
    std::fflush(stdout);
}

// Writes the library's changes and puts them in place of the settings file.
// Without a change nothing is written, and no file is opened for writing.
void commit()
{
    if (!started || copy_fd < 0)
        return;
    // The library writes what it holds into its copy only, whoever changed it.
    flush_config_file();
    if (selected.empty() || !writable)
        return;
    std::string text;
    const bool read = library_text(text);
    if (!changed && (!read || text == copy_text))
        return;
    changed = false;
    // Told once: the same text is no new change.
    if (read)
        copy_text = text;
    std::string bytes;
    std::vector<Line> next;
    size_t lost = 0;
    if (!read || !bytes_of(text, bytes)) {
        settings_not_saved("not read back whole");
        return;
    }
    if (!restored(library_lines(bytes), next, lost)) {
        settings_not_saved("line " + std::to_string(line_number(lost)) + " would not be kept", true);
        return;
    }
    written_text = saved_text(next);
    if (!keeps_every_change(written_text)) {
        settings_not_saved("not read back whole");
        return;
    }
    FakeFileHandle *f = osd_fopen_replacing(selected.c_str());
    if (!f) {
        settings_not_saved("not written");
        changed = true;
        return;
    }
    osd_fwrite(f, written_text.data(), int(written_text.size()));
    // A short write fails the close, which keeps the old file.
    if (osd_fclose_verified(f, holds_the_settings) != 0) {
        settings_not_saved("the write fell short");
        changed = true;
        return;
    }
    // An empty line added at the end that is still the last one was not saved.
    const bool end_left_out = !next.empty() && !next.back().in_file && next.back().text.empty();
    for (Line &line : next)
        line.in_file = true;
    if (end_left_out)
        next.back().in_file = false;
    lines = std::move(next);
    set_keys.clear();
}

// A copy in the temporary folder goes at the end; the library, which has
// just written what it held, writes nothing more.
void remove_the_copy()
{
    if (!copy_path.empty())
        unlink(copy_path.c_str());
    copy_path.clear();
}

void commit_at_exit()
{
    commit();
    remove_the_copy();
}

// The library adds a key at the end of its section: after every line that
// follows the heading up to the first empty one, headings and comments
// included. It adds a section after the last line, and sets it apart with an
// empty line only when that line gives a key. A heading that does not follow
// an empty line, or that ends the text (as when its last key is cleared),
// would so have its section's new keys written under the next heading, where
// the library reads them from next time. So the text it is given has an
// empty line before every heading but a first one, and after the last line
// when it has a heading (the file saved goes without that one while it is
// still the last line).
void set_sections_apart(std::vector<Line> &text)
{
    std::vector<Line> out;
    out.reserve(text.size() + 64);
    bool after_empty = true, any_heading = false;
    for (Line &line : text) {
        const bool heading = parsed(line.text).kind == Parsed::HEADING;
        if (heading && !after_empty)
            out.push_back({"", end_after(out), "", false});
        any_heading |= heading;
        // A line of blanks may be none for the library.
        after_empty = line.text.empty();
        out.push_back(std::move(line));
    }
    if (any_heading && !after_empty)
        out.push_back({"", end_after(out), "", false});
    text = std::move(out);
}

// Writes a text over the start of a file.
bool write_whole(int fd, const std::string &text)
{
    return osd_write_fully(fd, text.data(), text.size(), 0) == text.size();
}

// The library's form of each line it holds: it writes the text it was given
// once, with a section of its own added after it, and its copy then takes
// that text again and is read anew. False when its text does not come back
// so.
bool learn_the_library_forms(const std::string &name)
{
    std::string own = "kizo-line-forms";
    const std::string given = lower(copy_text);
    while (given.find("[" + own + "]") != std::string::npos)
        own += '-';
    set_config_string(own.c_str(), "k", "1");
    flush_config_file();
    std::string text, bytes;
    if (!library_text(text) || !bytes_of(text, bytes))
        return false;
    const std::vector<std::string> forms = library_lines(bytes);
    const size_t n = lines.size();
    // After the lines: an empty line when the last one gives a key, then the
    // heading and its key.
    if (forms.size() < n + 2 || forms.size() > n + 3 || forms[forms.size() - 2] != "[" + own + "]" ||
        forms.back() != "k = 1" || (forms.size() == n + 3 && !forms[n].empty()))
        return false;
    for (size_t i = 0; i < n; i++)
        lines[i].library = forms[i];
    if (ftruncate(copy_fd, 0) != 0 || !write_whole(copy_fd, copy_text))
        return false;
    set_config_file(name.c_str());
    return true;
}

// The library's copy of a text, a file it opens by name: an anonymous memory
// file by its name under /proc, or, where /proc is not there (a chroot, some
// containers), a private file in the temporary folder, never beside the
// settings file, where a save's clean-up could take it for a killed run's
// temporary file. False, with the reason, when neither can be had.
bool give_the_library(const std::string &text, std::string &why)
{
    const std::string copied = library_form_of(text);
    std::string name, path;
    int fd = memfd_create("kizo.cfg", MFD_CLOEXEC);
    if (fd >= 0) {
        name = "/proc/self/fd/" + std::to_string(fd);
        if (!write_whole(fd, copied) || proc_names_refused || access(name.c_str(), R_OK | W_OK) != 0) {
            close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        const char *folder = std::getenv("TMPDIR");
        const std::string place = folder && folder[0] ? folder : "/tmp";
        path = place + "/kizo.cfg-XXXXXX";
        fd = mkostemp(path.data(), O_CLOEXEC);
        if (fd < 0) {
            why = "no working copy could be made in " + place + ": " + std::strerror(errno);
            return false;
        }
        if (!write_whole(fd, copied)) {
            why = "no working copy could be written in " + place + ": " + std::strerror(errno);
            close(fd);
            unlink(path.c_str());
            return false;
        }
        name = path;
    }
    set_config_file(name.c_str());
    copy_fd = fd;
    copy_path = path;
    copy_text = copied;
    copy_name = name;
    return true;
}

void forget_the_file()
{
    if (copy_fd >= 0)
        close(copy_fd);
    copy_fd = -1;
    remove_the_copy();
    copy_name.clear();
    selected.clear();
    writable = false;
    changed = false;
    copy_text.clear();
    lines.clear();
    byte_order_mark = false;
    set_keys.clear();
}

// Notes a key set to a new text; the same text again is no change.
void set_text(const char *section, const char *key, const std::string &value)
{
    const char *now = get_config_string(section, key, nullptr);
    if (now ? value == now : value.empty())
        return;
    set_config_string(section, key, value.c_str());
    changed = true;
    set_keys[{section_id(section), lower(key ? key : "")}] = value;
}

// The text the library gives a number, as its own setter writes it.
template <class T>
std::string library_form(void (*set)(const char *, const char *, T), T value)
{
    push_config_state();
    set_config_data("", 0);
    set("s", "k", value);
    std::string text = get_config_string("s", "k", "");
    pop_config_state();
    return text;
}
}  // namespace

int config_system_start(int want_display)
{
    if (started)
        return 0;
    set_uformat(library_text_format);
    // Automatic detection finds no system driver without a display; the null
    // driver then gives the configuration functions everything they need.
    if (want_display && install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) == 0) {
        started = 1;
        return 0;
    }
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return 1;
    started = 1;
    return 0;
}

void config_system_stop()
{
    if (started) {
        commit();
        allegro_exit();
        forget_the_file();
    }
    started = 0;
}

int config_system_started() { return started; }

// The library's configuration functions need it started; without it (no
// system driver at all) the file reads as empty and nothing is written.
void config_select_file(const char *name)
{
    if (!started || !name)
        return;
    // The changes to the file selected before go to it first; its copy
    // stays until the library has let it go.
    commit();
    const int previous = copy_fd;
    const std::string previous_path = copy_path;
    copy_fd = -1;
    copy_path.clear();
    forget_the_file();

    const std::string target = osd_replacement_target(name);
    std::string text;
    const int read = read_whole(target, text);
    if (read == 1) {
        // A device, a FIFO or a folder: never read, and never replaced.
        std::printf("Warning: %s is not a regular file; no settings are read from it or saved to it\n", name);
        errorlog_write("Warning: %s is not a regular file; no settings are read from it or saved to it\n", name);
        text.clear();
    } else if (read < 0) {
        errorlog_write("Error: could not read %s (%s); no settings are saved to it\n", name, std::strerror(errno));
        text.clear();
    }
    bool kept = read == 0;
    // The library's texts end at a NUL byte: a line that holds one would
    // not be written back as it is, so the file is read but never written.
    if (const size_t nul = text.find('\0'); nul != std::string::npos) {
        long line = 1;
        for (const Line &before : lines_of(text.substr(0, nul)))
            line += before.end.empty() ? 0 : 1;
        std::printf("Warning: line %ld of %s holds a NUL byte, which cannot be kept; no settings are saved to it\n",
                    line, name);
        errorlog_write("Warning: line %ld of %s holds a NUL byte, which cannot be kept; no settings are saved to it\n",
                       line, name);
        kept = false;
    }
    // A byte-order mark would make the first line no heading for the
    // library; it stays in the file.
    byte_order_mark = text.compare(0, 3, BYTE_ORDER_MARK) == 0;
    if (byte_order_mark)
        text.erase(0, 3);
    lines = lines_of(text);
    const auto ended = std::find_if(lines.begin(), lines.end(), [](const Line &l) { return !l.end.empty(); });
    line_end = ended != lines.end() ? ended->end : "\n";
    set_sections_apart(lines);
    const std::string handed = joined(lines, lines.size());
    std::string why;
    if (give_the_library(handed, why)) {
        selected = target;
        writable = kept;
        if (writable && !learn_the_library_forms(copy_name)) {
            std::printf("Warning: the working copy of %s could not be read back; no settings are saved to it\n", name);
            errorlog_write("Warning: the working copy of %s could not be read back; no settings are saved to it\n", name);
            writable = false;
        }
    } else {
        if (kept)
            std::printf("Warning: %s; no settings are saved to %s\n", why.c_str(), name);
        errorlog_write("Error: %s; no settings are saved to %s\n", why.c_str(), name);
        set_config_data(handed.data(), int(handed.size()));
    }
    if (previous >= 0)
        close(previous);
    if (!previous_path.empty())
        unlink(previous_path.c_str());
    // Registered after the library's own exit handler, so it runs first.
    if (!commit_at_exit_registered) {
        std::atexit(commit_at_exit);
        commit_at_exit_registered = true;
    }
}

void config_flush() { commit(); }

void config_refuse_proc_names(int refuse) { proc_names_refused = refuse != 0; }

const char *config_get_string(const char *section, const char *key, const char *def)
{
    return started ? get_config_string(section, key, def) : def;
}

int config_get_int(const char *section, const char *key, int def)
{
    return started ? get_config_int(section, key, def) : def;
}

float config_get_float(const char *section, const char *key, float def)
{
    return started ? get_config_float(section, key, def) : def;
}

void config_set_string(const char *section, const char *key, const char *value)
{
    if (started)
        set_text(section, key, value ? value : "");
}

void config_set_int(const char *section, const char *key, int value)
{
    if (started)
        set_text(section, key, library_form(set_config_int, value));
}

void config_set_float(const char *section, const char *key, float value)
{
    if (started)
        set_text(section, key, library_form(set_config_float, value));
}

int config_has_key(const char *section, const char *key)
{
    return started && get_config_string(section, key, nullptr) != nullptr;
}
