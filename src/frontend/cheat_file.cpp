// The cheat files: plain text shared by every game, one line per cheat or
// per further sub-cheat of the cheat above it, "game:cpu:address:data:type:
// name[:comment]". Reading takes the running game's lines into the table;
// saving appends a cheat's lines, or a watch as a type 998 line, to the
// first file the "cheatfile" option names.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/fileio.h"
#include "core/driver.h"
#include "core/memory/memregion.h"
#include "core/scheduling/cpuintrf.h"
#include "frontend/cheat.h"
#include "frontend/config.h"
#include "frontend/ui_strings.h"

std::string cheat_save_file;

namespace {

constexpr int line_length = 2048;  // 2,047 characters and the zero

// The next ':'-separated field from p; false at the end of the line.
bool next_field(const char *&p, std::string &field)
{
    if (!p)
        return false;
    const char *end = std::strchr(p, ':');
    field.assign(p, end ? size_t(end - p) : std::strlen(p));
    p = end ? end + 1 : nullptr;
    return true;
}

// A whole field as a number of the base; false when it holds no digit or
// anything after them.
bool parse_number(const std::string &field, int base, long long &value)
{
    if (field.empty())
        return false;
    char *end = nullptr;
    value = std::strtoll(field.c_str(), &end, base);
    return end != field.c_str() && *end == 0;
}

bool is_region_type(int type) { return type >= 100 && type <= 103; }

// One line of a cheat file. `last` is the cheat the file's lines continue
// (-1 before the first one).
void read_line(const char *text, int &last)
{
    if (int(cheat_table.size()) >= MAX_CHEATS)
        return;
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();

    const char *game = Machine->gamedrv->name;
    const size_t name_length = std::strlen(game);
    if (line.empty() || line[0] == ';' || line.compare(0, name_length, game) != 0 || line.size() <= name_length ||
        line[name_length] != ':')
        return;

    const char *p = line.c_str() + name_length + 1;
    std::string field;
    long long cpu, address, data, type;
    if (!next_field(p, field) || !parse_number(field, 10, cpu) || !next_field(p, field) ||
        !parse_number(field, 16, address) || !next_field(p, field) || !parse_number(field, 16, data) ||
        !next_field(p, field) || !parse_number(field, 10, type))
        return;
    // Every line, those that write the memory region included, must name a
    // CPU of the machine: there is no region or map to reach otherwise.
    if (cpu < 0 || cpu >= totalcpu)
        return;
    const uint32_t masked = uint32_t(address) & cpunum_address_mask(int(cpu));

    if (type < 0 || type > 0x7fffffff)
        return;
    const bool continues = type >= 500 && type <= 699;
    const int sub_type = int(continues ? type - 500 : type);
    if (is_region_type(sub_type) && masked >= memory_region_length(REGION_CPU1 + int(cpu)))
        return;

    int index;
    if (continues) {
        if (last < 0 || int(cheat_table[last].subs.size()) >= MAX_SUBCHEATS)
            return;
        index = last;
        cheat_table[index].subs.emplace_back();
    } else {
        std::string name;
        if (!next_field(p, name))
            return;
        CheatEntry cheat;
        cheat.name = name;
        if (std::string comment; next_field(p, comment))
            cheat.comment = comment;
        cheat.subs.resize(1);
        cheat_table.push_back(std::move(cheat));
        index = last = int(cheat_table.size()) - 1;
    }
    SubCheat &sub = cheat_table[index].subs.back();
    sub.cpu = int(cpu);
    sub.address = masked;
    sub.data = uint8_t(data);
    cheat_set_type(sub, sub_type, index);
}

void write_line(FakeFileHandle *f, int cpu, uint32_t address, int data, int type, const std::string &name,
                const std::string &comment)
{
    char line[line_length * 2];
    const int digits = cheat_address_digits(cpu);
    const char *game = Machine->gamedrv->name;
    const int n = comment.empty()
                      ? std::snprintf(line, sizeof line, "%s:%d:%.*X:%02X:%03d:%s\n", game, cpu, digits, address,
                                      data & 0xff, type, name.c_str())
                      : std::snprintf(line, sizeof line, "%s:%d:%.*X:%02X:%03d:%s:%s\n", game, cpu, digits, address,
                                      data & 0xff, type, name.c_str(), comment.c_str());
    if (n > 0)
        osd_fwrite(f, line, std::min(n, int(sizeof line) - 1));
}

FakeFileHandle *open_save_file()
{
    if (cheat_save_file.empty())
        return nullptr;
    return osd_fopen(nullptr, cheat_save_file.c_str(), OSD_FILETYPE_CHEAT, 1);
}

}  // namespace

void cheat_read_lines(const char *text, size_t length)
{
    // Cut as the file reader cuts: at each line end, or after 2,047 characters.
    int last = -1;
    char line[line_length];
    size_t i = 0;
    while (i < length) {
        size_t n = 0;
        while (i < length && n < line_length - 1) {
            line[n++] = text[i++];
            if (line[n - 1] == '\n')
                break;
        }
        line[n] = 0;
        read_line(line, last);
    }
}

void cheat_load_file(bool append, const char *filename)
{
    FakeFileHandle *f = osd_fopen(nullptr, filename, OSD_FILETYPE_CHEAT, 0);
    if (!append) {
        cheat_table.clear();
        cheat_active_count = 0;
    }
    if (!f)
        return;
    int last = -1;
    char line[line_length];
    while (int(cheat_table.size()) < MAX_CHEATS && osd_fgets(line, line_length, f))
        read_line(line, last);
    osd_fclose(f);
}

void cheat_load_files()
{
    cheat_table.clear();
    cheat_active_count = 0;
    const std::string list = cheatfile ? cheatfile : "";
    cheat_save_file.clear();
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(';', start), list.size());
        if (end > start) {
            const std::string name = list.substr(start, end - start);
            if (cheat_save_file.empty())
                cheat_save_file = name;
            cheat_load_file(true, name.c_str());
        }
        start = end + 1;
    }
}

void cheat_save(int index)
{
    if (index < 0 || index >= int(cheat_table.size()))
        return;
    FakeFileHandle *f = open_save_file();
    if (!f)
        return;
    const CheatEntry &cheat = cheat_table[index];
    for (size_t i = 0; i < cheat.subs.size(); i++) {
        const SubCheat &sub = cheat.subs[i];
        const int data = (sub.flags & SUB_VALUE_SELECT) ? sub.max : sub.data;
        write_line(f, sub.cpu, sub.address, data, sub.type + (i ? 500 : 0), cheat.name, cheat.comment);
    }
    osd_fclose(f);
}

void cheat_save_watch(int index)
{
    if (index < 0 || index >= MAX_WATCHES)
        return;
    FakeFileHandle *f = open_save_file();
    if (!f)
        return;
    const CheatWatch &w = cheat_watches[index];
    char name[80];
    std::snprintf(name, sizeof name, "%s - %.*X (%d)", ui_getstring(108), cheat_address_digits(w.cpu), w.address,
                  int(w.cpu));
    write_line(f, w.cpu, w.address, 0, 998, name, "");
    osd_fclose(f);
}
