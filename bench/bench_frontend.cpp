// The front end over a synthetic game list the size of the real one (334
// games, every third a clone): the whole "-listinfo" listing with a history
// file in place, and the index of a 20 MB history file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/fileio.h"
#include "core/driver.h"
#include "core/input/inptport.h"
#include "core/romload.h"
#include "core/scheduling/cpuintrf.h"
#include "frontend/config.h"
#include "frontend/datafile.h"
#include "frontend/info.h"

namespace fs = std::filesystem;

namespace {

// The driver table at the end of the file is written out for exactly this many games; the
// assertion there fails if only one of them changes.
constexpr int GAMES = 334;
constexpr int FILES_PER_GAME = 24;

// A fixed array, so that the constant driver table can hold the addresses of its elements before
// build_games fills them in.
GameDriver games[GAMES];

INPUT_PORTS_START(panel)
    PORT_START
    PORT_BIT(0x0001, IP_ACTIVE_LOW, IPT_JOYSTICK_UP)
    PORT_BIT(0x0002, IP_ACTIVE_LOW, IPT_BUTTON1)
    PORT_BIT(0x0004, IP_ACTIVE_LOW, IPT_BUTTON6 | IPF_PLAYER2)
    PORT_BIT(0x0008, IP_ACTIVE_LOW, IPT_COIN2)
    PORT_START
    PORT_DIPNAME(0x0007, 0x0007, "Coin A")
    PORT_DIPSETTING(0x0000, "4 Coins/1 Credit")
    PORT_DIPSETTING(0x0001, "3 Coins/1 Credit")
    PORT_DIPSETTING(0x0007, "1 Coin/1 Credit")
    PORT_DIPNAME(0x0018, 0x0018, "Difficulty")
    PORT_DIPSETTING(0x0000, "Hard")
    PORT_DIPSETTING(0x0018, "Normal")
INPUT_PORTS_END

BoardSpec make_board()
{
    BoardSpec b{};
    b.cpu[0].cpu_type = CPU_M68000;
    b.cpu[0].cpu_clock = 10000000;
    b.cpu[1].cpu_type = CPU_Z80 | CPU_AUDIO_CPU;
    b.cpu[1].cpu_clock = 3579545;
    b.frames_per_second = 59.6f;
    // Columns 64 to 447 and rows 16 to 239, both ends included, make a 384 x 224 picture.
    b.default_visible_area = {64, 447, 16, 239};
    b.total_colors = 4096;
    return b;
}
const BoardSpec board = make_board();

// Owns the text and ROM tables that the game entries refer to by raw pointer, so it has to live as
// long as the list is used.
struct Storage {
    std::vector<std::string> names, descriptions, files;
    std::vector<std::vector<RomModule>> roms;
};
Storage storage;

void build_games()
{
    // All vectors get their final size before any pointer is taken. Growing one later could move
    // its strings, and a short string may keep its characters inside itself, so c_str() pointers
    // would dangle.
    storage.names.resize(GAMES);
    storage.descriptions.resize(GAMES);
    storage.roms.resize(GAMES);
    storage.files.resize(size_t(GAMES) * FILES_PER_GAME);
    for (int g = 0; g < GAMES; g++) {
        char name[16];
        std::snprintf(name, sizeof name, "game%03d", g);
        storage.names[size_t(g)] = name;
        storage.descriptions[size_t(g)] = "The Game \"" + std::string(name) + "\" (World 910522)";
        std::vector<RomModule> &rom = storage.roms[size_t(g)];
        // Games come in families of three: 6, 7 and 8 all have parent 6, and 6 is its own parent.
        // The parent never comes after g, so its name is already filled in.
        const int parent = g - g % 3;
        for (int f = 0; f < FILES_PER_GAME; f++) {
            // A region opens before files 0, 8 and 16. The eight files of 0x80000 bytes that
            // follow, placed by f % 8, fill its 0x400000 bytes exactly.
            if (f % 8 == 0)
                rom.push_back({ROMENTRY_REGION, nullptr, 0, 0x400000, uint32_t(REGION_CPU1 + f / 8)});
            std::string &file = storage.files[size_t(g * FILES_PER_GAME + f)];
            // A clone shares its parent's files but the last few.
            const int owner = f < FILES_PER_GAME - 4 ? parent : g;
            // For game 7, file 3 is "game6_3.rom" from the parent and file 21 is its own
            // "game7_21.rom".
            file = storage.names[size_t(owner)].substr(0, 4) + std::to_string(owner) + "_" + std::to_string(f) + ".rom";
            // The checksum depends on the owner and file number alone, so a shared file matches
            // its parent's in name and checksum. Other files differ: f stays below 7919 and
            // multiplying by an odd number keeps 32-bit values distinct.
            rom.push_back({ROMENTRY_FILE, file.c_str(), uint32_t(f % 8) * 0x80000, ROM_LENGTH(0x80000),
                           uint32_t(owner * 7919 + f) * 2654435761u});
        }
        rom.push_back({ROMENTRY_END, nullptr, 0, 0, 0});
        // rom.data() is taken only after the last push_back, which could have moved the table. A
        // parent refers to empty_driver instead of to itself, which ends the clone chain.
        games[g] = GameDriver{"src/drivers/cps1", g == parent ? &empty_driver : &games[parent],
                              storage.names[size_t(g)].c_str(), storage.descriptions[size_t(g)].c_str(), "1991",
                              "Maker", &board, input_ports_panel, nullptr, rom.data(), 0};
    }
}

// A history file of about 20 MB: an entry for every game of the list among
// many entries for games it does not know.
std::string write_history(const fs::path &dir)
{
    const std::string path = (dir / "history.dat").string();
    std::ofstream out(path, std::ios::binary);
    std::string paragraph;
    for (int i = 0; i < 12; i++)
        paragraph += "This is a line of the history text, with words, commas and the odd number 1991.\r\n";
    size_t written = 0;
    // Entries are just under 2,000 bytes, so about 10,500 are written before the size is reached.
    // The last game sits in entry 333 x 25 = 8325; much longer entries would end the file before
    // all the games had one.
    for (int e = 0; written < 20u * 1024 * 1024; e++) {
        std::string entry = "$info=other" + std::to_string(e);
        // Entry 25 starts "$info=other25,game001,", so a known game is found as the second name of
        // its entry.
        if (e % 25 == 0 && e / 25 < GAMES)
            entry += "," + storage.names[size_t(e / 25)];
        entry += ",\r\n$bio\r\n\r\n" + paragraph + "\r\n" + paragraph + "\r\n$end\r\n\r\n";
        out << entry;
        written += entry.size();
    }
    return path;
}

// The order of the constructor matters: write_history needs the names made by build_games, and
// historyfile points into the history string, which must stay unchanged afterwards.
struct Fixture {
    fs::path dir;
    std::string history;
    Fixture()
    {
        build_games();
        std::string tmpl = (fs::temp_directory_path() / "kizo-bench-XXXXXX").string();
        // mkdtemp replaces the X characters in the buffer it is given, hence the writable string.
        dir = mkdtemp(tmpl.data());
        history = write_history(dir);
        historyfile = history.c_str();
        kizoinfofile = "no-such-file.dat";
    }
    ~Fixture() { fs::remove_all(dir); }
};

// Built on first use, so the 20 MB file is written once for both benchmarks and not at all if
// neither runs. The directory is removed when the program exits.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_HistoryIndex20MB(benchmark::State &state)
{
    Fixture &f = fixture();
    std::vector<DataIndexEntry> index;
    for (auto _ : state) {
        // Opening and closing are timed along with the indexing; a new handle lets every pass read
        // the whole file.
        FakeFileHandle *file = osd_fopen(nullptr, f.history.c_str(), OSD_FILETYPE_HISTORY, 0);
        benchmark::DoNotOptimize(datafile_build_index(file, index));
        osd_fclose(file);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(f.history)));
    state.counters["entries"] = double(index.size());
}
BENCHMARK(BM_HistoryIndex20MB)->Unit(benchmark::kMillisecond);

void BM_ListInfoWholeList(benchmark::State &state)
{
    // Called for its side effects: without it the game entries would still be zeroed when the
    // listing walks them.
    fixture();
    // Output is discarded, so formatting and lookups are measured and not the disk.
    FILE *out = std::fopen("/dev/null", "w");
    for (auto _ : state)
        print_listinfo(out, drivers);
    std::fclose(out);
}
BENCHMARK(BM_ListInfoWholeList)->Unit(benchmark::kMillisecond);

}  // namespace

// Each macro ends in a comma, so they can be strung together in the initialiser. The argument is
// pasted without brackets, which works because the uses only add to it.
#define G1(i) &games[i],
#define G10(i) G1(i) G1(i + 1) G1(i + 2) G1(i + 3) G1(i + 4) G1(i + 5) G1(i + 6) G1(i + 7) G1(i + 8) G1(i + 9)
#define G100(i) G10(i) G10(i + 10) G10(i + 20) G10(i + 30) G10(i + 40) G10(i + 50) G10(i + 60) G10(i + 70) \
    G10(i + 80) G10(i + 90)
// Defined outside the unnamed namespace, because it is the global list that the listing benchmark
// above already names. The final nullptr marks its end.
const GameDriver *const drivers[] = {
    G100(0) G100(100) G100(200) G10(300) G10(310) G10(320) G1(330) G1(331) G1(332) G1(333) nullptr,
};
static_assert(sizeof drivers / sizeof drivers[0] == GAMES + 1);
