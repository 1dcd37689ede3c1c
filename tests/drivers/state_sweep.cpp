// Save states from hostile hands, on every board's demo or test set: a state
// saved by the running game is loaded again with one element of one integer
// entry of the registry (the first and the last of an array) set to a value
// far outside anything the game writes, or to a small one it may not write
// there, and a few frames are run. Under the sanitizers nothing may read or
// write outside its memory and no arithmetic may overflow; in any build
// nothing may die, and the frames may cost no more than a bounded multiple
// of the good state's. Afterwards the good state still loads every value as
// saved and runs as it ran before the sweep.
//
// A board's rows are shared among the parts that KIZO_SWEEP_PART names
// ("part/parts", from 0; the whole sweep without it), so that the parts run
// side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <unistd.h>

#include "cps1_run.h"
#include "kit/cps1_demo_games.h"
#include "kit/cps2_demo_games.h"
#include "kit/neogeo_busy_games.h"
#include "neogeo/neogeo_machine.h"
#include "support/state_memfile.h"
#include "support/state_registry.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// Memory contents, every value of which the game itself may write through
// its map: left out of the sweep, and compared after it.
struct MemoryContents {
    const char *module;
    const char *name;  // null: every entry of the module
    const char *what;
};
// clang-format off
constexpr MemoryContents memory_contents[] = {
    {"memory",        nullptr,          "the processors' RAM and the register blocks mapped as RAM"},
    {"bank",          "ram",            "the memory behind a bank"},
    {"neogeo",        "ram",            "the 68000's work RAM"},
    {"neogeo",        "memcard",        "the memory card's bytes"},
    {"neogeo video",  "vram",           "video RAM"},
    {"neogeo video",  "palette bank 0", "palette RAM"},
    {"neogeo video",  "palette bank 1", "palette RAM"},
    {"palette",       nullptr,          "the colours as set and as shown"},
    {"eeprom",        "data",           "the EEPROM's cells"},
    {"generic_video", nullptr,          "buffered sprite RAM"},
};
// clang-format on

bool memory_entry(const StateRegistryEntry &e)
{
    for (const MemoryContents &m : memory_contents)
        if (e.module == m.module && (!m.name || e.name == m.name))
            return true;
    return false;
}

// The entries swept: every integer one that is not memory contents.
bool swept(const StateRegistryEntry &e) { return e.type != SS_DOUBLE && e.count > 0 && !memory_entry(e); }

// Far outside every range; and two small values, in range for an address or
// a count, that put a base (the vectors' at 2 or 0x400) where nothing is.
constexpr uint32_t hostile_values[] = {0x7fffffff, 0x80000000, 0xffffffff, 0xffff0000, 2, 0x400};

// Frames run after each load: every job of a frame runs in them, and their
// cost lies far above the clock's grain.
constexpr int frames_per_row = 8;

// What a row's load and frames may cost, as a multiple of what a load of the
// good state and as many frames cost (the least of five measures). A value
// that sets how much work a frame does (a step, a rate, the vectors' base) is
// made again or bounded by the load, so a row costs about what the good
// state costs; a row above the bound is measured twice more and its least
// cost counts, so that only a cost it has every time fails it.
constexpr double cost_bound = 20;
constexpr int measures_of_a_costly_row = 3;
constexpr int measures_of_the_good_state = 5;

// The processor time this thread has used: the machine's other work does not
// count in it as it would in a wall clock's time.
double thread_seconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The share of the rows this process runs.
struct SweepPart {
    int part = 0, parts = 1;
    bool valid = true;
};

SweepPart sweep_part()
{
    SweepPart p;
    const char *text = std::getenv("KIZO_SWEEP_PART");
    if (!text)
        return p;
    char rest = 0;
    p.valid = std::sscanf(text, "%d/%d%c", &p.part, &p.parts, &rest) == 2 && p.parts > 0 && p.part >= 0 &&
              p.part < p.parts;
    return p;
}

// The row being run, named when the process dies on it: after the address
// sanitizer's report, or on a fatal signal in a plain build (a report of the
// undefined-behaviour sanitizer names the place by its stack alone).
char current_row[200];

void name_the_row()
{
    static constexpr char prefix[] = "state sweep: died on the row ";
    [[maybe_unused]] ssize_t n = write(2, prefix, sizeof prefix - 1);
    n = write(2, current_row, std::strlen(current_row));
    n = write(2, "\n", 1);
}

#if defined(__SANITIZE_ADDRESS__)
void note_deaths() { __sanitizer_set_death_callback(name_the_row); }
#else
void name_the_row_and_die(int sig)
{
    name_the_row();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

void note_deaths()
{
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        std::signal(sig, name_the_row_and_die);
}
#endif

// Bytes of a memory entry that move with the few cycles a processor overran
// its last slice by, which the scheduler does not carry across a load: they
// differ between two runs of one state and are not compared.
struct MovingBytes {
    const char *module;
    const char *name;
    size_t from, to;  // byte offsets in the entry, to excluded
};

// The board under the sweep, started once for all rows. picture draws the
// whole frame from the machine's state; touch makes the accesses a game
// makes now and then but the set's frames do not (a bank window read, a bit
// clocked into the EEPROM), through the memory system as the game's own go.
struct SweepBoard {
    void (*run_frames)(int frames);
    std::vector<uint8_t> (*picture)();
    void (*touch)();
    std::vector<MovingBytes> moving;
};

std::vector<uint8_t> saved(MemStateFile &state)
{
    state_save_handle_loadsave(1, 'a');
    return state.data;
}

void load(MemStateFile &state, const std::vector<uint8_t> &bytes)
{
    state.data = bytes;
    state_save_handle_loadsave(2, 'a');
}

// What a load of the good state leaves after the row's frames: the picture
// and the memory contents.
struct Outcome {
    std::vector<uint8_t> picture, memory;
};

Outcome run_good(const SweepBoard &board, MemStateFile &state, const std::vector<uint8_t> &good,
                 const std::vector<StateRegistryEntry> &entries)
{
    load(state, good);
    board.run_frames(frames_per_row);
    Outcome o{board.picture(), {}};
    const std::vector<uint8_t> after = saved(state);
    for (const StateRegistryEntry &e : entries) {
        if (!memory_entry(e))
            continue;
        std::vector<uint8_t> bytes(after.begin() + long(e.offset), after.begin() + long(e.offset + e.bytes()));
        for (const MovingBytes &m : board.moving)
            if (e.module == m.module && e.name == m.name)
                std::fill(bytes.begin() + long(m.from), bytes.begin() + long(m.to), 0);
        o.memory.insert(o.memory.end(), bytes.begin(), bytes.end());
    }
    return o;
}

// What a load of the file and the row's frames cost: the board's touch
// comes after the load, as in every row.
double cost_of(const SweepBoard &board, MemStateFile &state, const std::vector<uint8_t> &file)
{
    const double start = thread_seconds();
    load(state, file);
    board.touch();
    board.run_frames(frames_per_row);
    return thread_seconds() - start;
}

void sweep(const SweepBoard &board, int frames_before_save)
{
    note_deaths();
    const SweepPart part = sweep_part();
    ASSERT_TRUE(part.valid) << "KIZO_SWEEP_PART is \"" << std::getenv("KIZO_SWEEP_PART")
                            << "\", not a part and a count of parts such as 2/5";
    MemStateFile state;
    board.run_frames(frames_before_save);
    const std::vector<uint8_t> good = saved(state);
    const std::vector<StateRegistryEntry> entries = state_registry_entries();
    ASSERT_FALSE(entries.empty()) << "the registry's description does not read";

    load(state, good);
    ASSERT_TRUE(saved(state) == good) << "a load keeps every value of a good state";
    const Outcome before = run_good(board, state, good, entries);
    double good_cost = cost_of(board, state, good);
    for (int i = 1; i < measures_of_the_good_state; i++)
        good_cost = std::min(good_cost, cost_of(board, state, good));
    ASSERT_GT(good_cost, 0.0) << "the thread's processor time does not move";

    int rows = 0, entry_number = 0;
    std::vector<uint8_t> bad = good;
    for (const StateRegistryEntry &e : entries) {
        if (!swept(e) || entry_number++ % part.parts != part.part)
            continue;
        for (int element : {0, e.count - 1}) {
            for (uint32_t value : hostile_values) {
                std::snprintf(current_row, sizeof current_row, "%s %d \"%s\"[%d] = 0x%x", e.module.c_str(),
                              e.instance, e.name.c_str(), element, value);
                e.put(bad, element, value);
                double cost = cost_of(board, state, bad);
                for (int i = 1; i < measures_of_a_costly_row && cost > cost_bound * good_cost; i++)
                    cost = std::min(cost, cost_of(board, state, bad));
                char ratio[16];
                std::snprintf(ratio, sizeof ratio, "%.1f", cost / good_cost);
                EXPECT_LE(cost, cost_bound * good_cost)
                    << current_row << ": its frames cost " << ratio << " times the good state's";
                rows++;
            }
            const size_t at = e.offset + size_t(element) * size_t(e.unit_bytes());
            std::copy(good.begin() + long(at), good.begin() + long(at) + e.unit_bytes(), bad.begin() + long(at));
            if (e.count == 1)
                break;
        }
    }
    std::snprintf(current_row, sizeof current_row, "the good state after the sweep");
    EXPECT_GT(rows, 0);

    load(state, good);
    EXPECT_TRUE(saved(state) == good) << "after the sweep a good state still loads every value";
    const Outcome after = run_good(board, state, good, entries);
    EXPECT_TRUE(after.picture == before.picture) << "the good state draws what it drew before the sweep";
    EXPECT_TRUE(after.memory == before.memory) << "and leaves the memory as it did";
}

// The 68000 writes a word to a port of its map.
void m68000_write(offs_t address, data16_t data)
{
    cpuintrf_push_context(0);
    cpu_writemem24bew_word(address, data);
    cpuintrf_pop_context();
}

// ---- the CPS boards: the kit's demo sets ----------------------------------------------------------

Cps1Run *cps_run;

void sweep_cps(const GameDriver &game, void (*touch)(), int frames_before_save)
{
    Cps1Run run(game, 44100);
    state_save_connect();  // the processors' state goes to the registry, as a run wires it
    ASSERT_TRUE(run.start()) << run.failed << "\n" << run.log.text();
    cps_run = &run;
    const SweepBoard board{[](int n) { ASSERT_TRUE(cps_run->run_frames(n)); }, [] { return cps_run->picture(); },
                           touch, {}};
    sweep(board, frames_before_save);
    cps_run = nullptr;
}

void no_touch() {}

// A bit clocked into the EEPROM through the board's port: chip select and
// data, then the clock's rising edge.
void touch_qsound_eeprom()
{
    m68000_write(0xf1c006, 0x81);
    m68000_write(0xf1c006, 0xc1);
}

void touch_cps2_eeprom()
{
    m68000_write(0x804040, 0x5000);
    m68000_write(0x804040, 0x7000);
}

// Saved while the OKIM6295 plays the phrase.
TEST(StateSweep, Cps1Demo) { sweep_cps(driver_cps1demo, no_touch, 70); }
TEST(StateSweep, Cps1QSoundDemo) { sweep_cps(driver_cps1qdem, touch_qsound_eeprom, 3); }
// Saved while QSound plays the looped wave.
TEST(StateSweep, Cps2Demo) { sweep_cps(driver_cps2demo, touch_cps2_eeprom, 12); }

// ---- the Neo-Geo board: the kit's busiest scene -----------------------------------------------------

// A read of each of the Z80's four bank windows and of the 68000's program bank.
void touch_neogeo_banks()
{
    cpuintrf_push_context(1);
    for (offs_t window : {0x8000u, 0xc000u, 0xe000u, 0xf000u})
        cpu_readmem16(window);
    cpuintrf_pop_context();
    cpuintrf_push_context(0);
    cpu_readmem24bew_word(0x200000);
    cpuintrf_pop_context();
}

// Saved with the set-up done and every part of the YM2610 playing.
TEST(StateSweep, NeoGeoBusiestScene)
{
    NeoGeoMachine m(driver_neobusy, KIZO_KIT_ROMS, 44100);
    m.depth = 32;  // the raster board's direct colours
    ASSERT_TRUE(m.start());
    // The idle loop's count; the stacks, where the interrupts push the PC
    // they interrupted and the registers they keep (the 68000's below
    // 0x10f300, the Z80's below 0x10000).
    const std::vector<MovingBytes> moving = {{"neogeo", "ram", 0x000a, 0x000e},
                                             {"neogeo", "ram", 0xf2c0, 0xf300},
                                             {"memory", "0000f800-0000ffff", 0x7f0, 0x800}};
    sweep(SweepBoard{NeoGeoMachine::run_frames, neogeo_test::plain_picture, touch_neogeo_banks, moving}, 30);
}

}  // namespace
