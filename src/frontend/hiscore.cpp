// High scores: a game's section of "hiscore.dat" lists the ranges of its
// table; the ".hi" file holds their bytes back to back. The table is loaded
// only once the game's own initialisation has written the expected first and
// last bytes, so the game does not wipe what was loaded.
#include "frontend/hiscore.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/errorlog.h"
#include "base/fileio.h"
#include "core/scheduling/cpuintrf.h"

const char *hiscore_db_filename = "hiscore.dat";

namespace {

// The longest database line kept; the rest of a longer line is dropped.
constexpr int MAX_LINE = 47;
// The most bytes one game's ranges may hold together: the boards' work RAM.
constexpr int64_t MAX_TABLE_BYTES = 64 * 1024;

struct HiscoreState {
    std::vector<HiscoreRange> ranges;
    std::string game;
    bool loaded;
    // A ".hi" file was there but not loaded: it is kept, never overwritten.
    bool kept;
};
HiscoreState hs;

// Reads one line of at most MAX_LINE characters, without its line end; a
// longer line is cut there and its rest skipped, so that the rest is not
// taken for a line of its own. False at the end of the file.
bool read_line(FakeFileHandle *f, std::string &line)
{
    char buffer[MAX_LINE + 1];
    if (!osd_fgets(buffer, sizeof buffer, f))
        return false;
    line = buffer;
    const bool whole = !line.empty() && line.back() == '\n';
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    if (!whole) {
        int c;
        while ((c = osd_fgetc(f)) != EOF && c != '\n') {
        }
    }
    return true;
}

bool is_hex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// A range line has a hexadecimal digit right after its first ':'.
bool is_range_line(const std::string &line)
{
    const size_t colon = line.find(':');
    return colon != std::string::npos && colon + 1 < line.size() && is_hex(line[colon + 1]);
}

// Five hexadecimal fields from the start of the line: each runs up to the
// first other character, which is skipped; fields missing at the end read 0.
HiscoreRange parse_range(const std::string &line)
{
    int fields[5] = {};
    size_t at = 0;
    for (int &field : fields) {
        unsigned value = 0;
        while (at < line.size() && is_hex(line[at])) {
            const char c = char(std::tolower(static_cast<unsigned char>(line[at])));
            value = value * 16 + unsigned(c <= '9' ? c - '0' : c - 'a' + 10);
            at++;
        }
        field = int(value);
        if (at < line.size())
            at++;
    }
    return {fields[0], fields[1], fields[2], fields[3], fields[4]};
}

// A range must name an existing CPU and lie inside its address space, so that
// every byte it reads or writes is one the CPU can address.
bool range_fits(const HiscoreRange &r)
{
    if (r.cpu < 0 || r.cpu >= totalcpu || r.length <= 0)
        return false;
    const uint64_t last = uint64_t(unsigned(r.address)) + unsigned(r.length) - 1;
    return last <= cpunum_address_mask(r.cpu);
}

int read_byte(int cpu, int address) { return cpunum_read_byte(cpu, offs_t(address)); }

}  // namespace

const std::vector<HiscoreRange> &hiscore_ranges() { return hs.ranges; }

void hiscore_init(const char *gamename)
{
    hs.ranges.clear();
    hs.game = gamename ? gamename : "";
    FakeFileHandle *db = osd_fopen(nullptr, hiscore_db_filename, OSD_FILETYPE_HIGHSCORE_DB, 0);
    if (!db)
        return;
    const std::string prefix = hs.game + ":";
    bool found = false;
    int64_t total = 0;
    std::string line;
    while (read_line(db, line)) {
        if (!found) {
            found = line.compare(0, prefix.size(), prefix) == 0;
            continue;
        }
        if (is_range_line(line)) {
            const HiscoreRange r = parse_range(line);
            if (!range_fits(r)) {
                errorlog_write("hiscore.dat: range \"%s\" of %s lies outside its CPU's memory; "
                               "high scores are not kept\n",
                               line.c_str(), hs.game.c_str());
                hs.ranges.clear();
                break;
            }
            total += r.length;
            if (total > MAX_TABLE_BYTES) {
                errorlog_write("hiscore.dat: the ranges of %s hold more than %d bytes; high scores are not kept\n",
                               hs.game.c_str(), int(MAX_TABLE_BYTES));
                hs.ranges.clear();
                break;
            }
            hs.ranges.push_back(r);
        } else if (!hs.ranges.empty()) {
            break;  // the section ends at its first line that is not a range
        }
    }
    osd_fclose(db);
}

void hiscore_open()
{
    hs.loaded = false;
    hs.kept = false;
    for (const HiscoreRange &r : hs.ranges) {
        cpunum_write_byte(r.cpu, offs_t(r.address), ~r.start_value & 0xff);
        cpunum_write_byte(r.cpu, offs_t(r.address + r.length - 1), ~r.end_value & 0xff);
    }
}

void hiscore_update()
{
    if (hs.ranges.empty() || hs.loaded)
        return;
    for (const HiscoreRange &r : hs.ranges)
        if (read_byte(r.cpu, r.address) != r.start_value || read_byte(r.cpu, r.address + r.length - 1) != r.end_value)
            return;
    hiscore_load();
}

void hiscore_load()
{
    hs.loaded = true;
    FakeFileHandle *f = osd_fopen(hs.game.c_str(), nullptr, OSD_FILETYPE_HIGHSCORE, 0);
    if (!f)
        return;
    size_t total = 0;
    for (const HiscoreRange &r : hs.ranges)
        total += size_t(r.length);
    // A file of another length than the ranges (or one that cannot be read
    // whole) is not loaded, leaving memory as the game set it up, and it is
    // kept as it is at the end of the run. Its size is judged before
    // anything is read, so that a huge file costs nothing.
    const int64_t size = osd_fsize64(f);
    std::vector<uint8_t> data;
    int got = 0;
    if (size == int64_t(total)) {
        data.resize(total);
        got = total ? osd_fread(f, data.data(), int(total)) : 0;
    }
    osd_fclose(f);
    if (size != int64_t(total) || size_t(got) != total) {
        errorlog_write("%s.hi holds %lld bytes, its ranges %u: high scores not loaded\n", hs.game.c_str(),
                       static_cast<long long>(size == int64_t(total) ? got : size), unsigned(total));
        hs.kept = true;
        return;
    }
    size_t at = 0;
    for (const HiscoreRange &r : hs.ranges)
        for (int i = 0; i < r.length; i++)
            cpunum_write_byte(r.cpu, offs_t(r.address + i), data[at++]);
}

void hiscore_close()
{
    // A table that was not loaded keeps its file as it is. A save that fails
    // is told on the console, one whose folder is missing is not (the user
    // makes the folder to keep high scores).
    if (hs.loaded && !hs.kept) {
        FakeFileHandle *f = osd_fopen(hs.game.c_str(), nullptr, OSD_FILETYPE_HIGHSCORE, 1);
        if (f) {
            for (const HiscoreRange &r : hs.ranges) {
                std::vector<uint8_t> bytes(size_t(r.length));
                for (int i = 0; i < r.length; i++)
                    bytes[size_t(i)] = uint8_t(read_byte(r.cpu, r.address + i));
                osd_fwrite(f, bytes.data(), r.length);
            }
        }
        if (f ? osd_fclose_checked(f) != 0 : osd_fwrite_refused()) {
            std::printf("The high scores could not be saved to %s.hi\n", hs.game.c_str());
            std::fflush(stdout);
        }
    }
    hs.ranges.clear();
    hs.loaded = false;
    hs.kept = false;
}
