// The cheat engine: a table of cheats read from cheat files, each a list of
// sub-cheats that change one byte of the emulated machine's memory in a way
// its type names; the menus that switch, edit and search for them; and the
// per-frame work that applies the active ones and draws the memory watches.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct osd_bitmap;
struct MemWriteRow;

inline constexpr int MAX_CHEATS = 3000;
inline constexpr int MAX_SUBCHEATS = 80;
inline constexpr int MAX_WATCHES = 20;
inline constexpr int MAX_WATCH_BYTES = 16;
inline constexpr int MAX_WATCH_LABEL = 254;

// CheatEntry.flags
enum : uint8_t {
    CHEAT_ACTIVE = 0x01,
    CHEAT_HAS_WATCH = 0x02,     // holds a watch-only sub-cheat (998)
    CHEAT_COMMENT = 0x04,       // comment line (999)
    CHEAT_VALUE_SELECT = 0x08,  // 60-62, 70-72
    CHEAT_VALUE_BCD = 0x10,     // 63-65, 73-75
    CHEAT_ONE_SHOT = 0x20,
    CHEAT_KEY_HELD = 0x40,
    CHEAT_PLUS_ONE = 0x80,      // the value is shown plus one (61, 64, 71, 74)
};

// SubCheat.flags
enum : uint16_t {
    SUB_DONE = 0x01,
    SUB_WAITING = 0x02,
    SUB_BIT_OP = 0x04,          // 20-24, 40-44
    SUB_PLAIN = 0x08,           // 0-11, 60-75, 100-103, 110-113
    SUB_DIRECT = 0x10,          // memory region or write map: 100-103, 110-113
    SUB_VALUE_SELECT = 0x20,    // 60-75
    SUB_WATCH = 0x40,           // 998
    SUB_KEEP = 0x80,            // kept unchanged by type decoding
};

struct SubCheat {
    int32_t cpu = 0;
    uint32_t address = 0;
    uint8_t data = 0;           // the value written or the bit mask
    uint8_t backup = 0;         // the byte found at activation (100-103, 110-113)
    uint8_t remembered = 0;     // a value noted by the comparing types
    int32_t type = 0;
    uint16_t flags = 0;
    uint8_t min = 0;
    uint8_t max = 255;
    int32_t delay = 0;          // frames
    int32_t countdown = 0;      // frames
};

struct CheatEntry {
    std::string name;
    std::string comment;
    uint8_t flags = 0;
    std::vector<SubCheat> subs;  // 1 to 80
    int32_t key = -1;            // activation key: an input code, or -1
};

struct CheatWatch {
    int32_t owner = -1;          // cheat index, or -1
    uint32_t address = 0;
    int16_t cpu = 0;
    uint8_t bytes = 0;           // 0: slot free
    uint8_t display = 0;         // 0 hexadecimal, 1 decimal, 2 binary
    uint8_t label_type = 0;      // 0 none, 1 the address, 2 the label text
    std::string label;
    uint16_t x = 0, y = 0;       // UI pixels
};

// ---- cheat.cpp: records, types, switching and memory access ---------------------------------
extern std::vector<CheatEntry> cheat_table;
extern int cheat_active_count;
extern CheatWatch cheat_watches[MAX_WATCHES];
extern int cheats_enabled;
extern int watches_shown;
extern bool watches_in_use;

// The 47 valid cheat types, in the order the editor steps through them.
extern const int cheat_types[47];

void cheat_init();
void cheat_exit();
void cheat_set_type(SubCheat &sub, int type, int cheat);
void cheat_activate(int cheat, int on);
void cheat_insert_new(int index);
void cheat_delete(int index);
void subcheat_insert_new(int cheat, int position);
void subcheat_delete(int cheat, int position);
void cheat_add_address(uint32_t address, int value, int cpu);
void cheat_add_watches(int cheat);
int cheat_find_free_watch();
// A watch of one byte in hexadecimal without label in the first free slot
// (none when all 20 are in use); the watches count as in use.
void cheat_add_watch(int owner, uint32_t address, int cpu);
void cheat_free_watch(int slot);

// The hexadecimal digits an address of the CPU takes (6 for 24 bits).
int cheat_address_digits(int cpu);
// The byte of the CPU's memory region at the sub-cheat's address, or null
// when the CPU or the address lies outside the machine's memory.
uint8_t *cheat_region_byte(const SubCheat &sub);
// The byte that the CPU's write map puts at the sub-cheat's address, or null
// when no row with memory behind it encloses the address.
uint8_t *cheat_map_byte(const SubCheat &sub);
// The host pointer a write-map row's base slot received, or null.
uint8_t *cheat_row_base(const MemWriteRow &row);
// Reads and writes by the sub-cheat's own path (bus, region or write map,
// with or without the bus-width check). A refused read gives 0.
int cheat_read_byte(const SubCheat &sub);
void cheat_write_byte(const SubCheat &sub, int value);

// ---- cheat_file.cpp: the cheat files ---------------------------------------------------------
void cheat_load_files();
void cheat_load_file(bool append, const char *filename);
// Reads cheat lines of the running game from text; the reader of
// cheat_load_file, open to the fuzz target.
void cheat_read_lines(const char *text, size_t length);
void cheat_save(int cheat);
void cheat_save_watch(int watch);
// The file that saved cheats are appended to.
extern std::string cheat_save_file;

// ---- cheat_search.cpp: memory searches ---------------------------------------------------------
enum CheatSearchSpeed { SEARCH_FAST, SEARCH_MEDIUM, SEARCH_SLOW, SEARCH_VERY_SLOW, SEARCH_ALL_MEMORY };
enum CheatSearchKind { SEARCH_LIVES, SEARCH_TIMERS, SEARCH_ENERGY, SEARCH_STATUS, SEARCH_SLOW_BUT_SURE };
// Energy comparisons, in the order Left and Right cycle them.
enum CheatCompare { CMP_E, CMP_L, CMP_G, CMP_LE, CMP_GE, CMP_NE, CMP_FE };

inline constexpr int MAX_SEARCH_ROWS = 64;
inline constexpr int MAX_MEMORY_AREAS = 32;
inline constexpr int MAX_SEARCH_RESULTS = 500;

// One searched range: its five buffers (start values, last values,
// candidate flags and the copies kept for a restore) and where its bytes
// are read from, without any handler.
struct CheatSearchRow {
    uint32_t first, last;
    int region;
    int source;                  // 0 the CPU's region at the address, 1-24 that bank, else the row's base
    const MemWriteRow *map_row;
    std::vector<uint8_t> start, last_value, flags, prev_last, prev_flags;
};

struct CheatSearch {
    int cpu = 0;
    int speed = SEARCH_MEDIUM;
    int state = 0;               // 0 none, 1 started, 2 restored, 3 continued
    int lives = 0;               // 0-255
    int timer_step = 0;
    int energy = CMP_E;
    int status_ne = 0;           // Status: 0 "E", 1 "NE"
    int sure_ne = 0;             // Slow But Sure: 0 "E", 1 "NE"
    bool area[MAX_MEMORY_AREAS] = {};
    bool allocated = false;
    std::vector<CheatSearchRow> rows;
};
extern CheatSearch cheat_search;

void cheat_select_memory_areas(int cpu);
int cheat_search_alloc(int cpu);
void cheat_search_free();
// The side-effect-free read of a searched byte.
int cheat_search_peek(int cpu, uint32_t address);
// A search's first step and its later steps; both return the candidates left
// (or the message they show), with `shift` the state of a Shift key.
int cheat_search_start(int kind, bool shift);
int cheat_search_continue(int kind, bool shift);
// The state-dependent message of a restore; copies back in state 3.
void cheat_search_restore();
// The candidates in address order, at most `limit`.
struct CheatCandidate {
    uint32_t address;
    uint8_t start, last;
};
std::vector<CheatCandidate> cheat_search_candidates(int limit);
void cheat_search_drop(uint32_t address);
void cheat_add_search_result(const CheatCandidate &c);
// The name of a write-map row's handler as the memory-area menu shows it.
const char *cheat_handler_name(int number, bool function);

// ---- cheat_menu.cpp: the cheat menus ----------------------------------------------------------
int cheat_menu(osd_bitmap *bitmap, int state);
// The sub-menus and windows, each with the same state protocol. The value
// and comment windows show the cheat the Enable/Disable list opened them for.
int cheat_enable_menu(osd_bitmap *bitmap, int state);
int cheat_value_menu(osd_bitmap *bitmap, int state);
int cheat_comment_window(osd_bitmap *bitmap, int state);
int cheat_edit_list_menu(osd_bitmap *bitmap, int state);
int cheat_edit_menu(osd_bitmap *bitmap, int state);
int cheat_search_start_menu(osd_bitmap *bitmap, int state);
int cheat_search_continue_menu(osd_bitmap *bitmap, int state);
int cheat_search_results_menu(osd_bitmap *bitmap, int state);
int cheat_watches_menu(osd_bitmap *bitmap, int state);
int cheat_watch_menu(osd_bitmap *bitmap, int state);
int cheat_help_menu(osd_bitmap *bitmap, int state);
int cheat_options_menu(osd_bitmap *bitmap, int state);
int cheat_memory_areas_menu(osd_bitmap *bitmap, int state);
extern bool cheat_menu_ran;
extern const char *const cheat_name_suggestions[34];
// The name of an activation key; "(none)" outside 0-104.
const char *cheat_key_name(int key);
void cheat_add_from_watch(int watch);
// Resets the menus' open states and settings for a new run.
void cheat_menu_reset();

// ---- cheat_update.cpp: the per-frame work -------------------------------------------------------
void cheat_update(osd_bitmap *bitmap);
void cheat_display_watches(osd_bitmap *bitmap);
// The text a watch shows.
std::string cheat_watch_text(const CheatWatch &w);
