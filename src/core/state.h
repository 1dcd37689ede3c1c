// Save states: the registry in which every part declares its emulated state
// (typed arrays under a module, an instance and an entry name), and the state
// file built from it: a 24-byte header, then every entry's data in registry order.
#pragma once
#include <cstdint>
#include <vector>

struct FakeFileHandle;

// Entry types; the unit size of each is in state_save_unit_size.
enum {
    SS_INT8   = 0,
    SS_UINT8  = 1,
    SS_INT16  = 2,
    SS_UINT16 = 3,
    SS_INT32  = 4,
    SS_UINT32 = 5,
    SS_INT    = 6,  // one int, always stored as 4 bytes little-endian
    SS_DOUBLE = 7,
};

// Instance numbers 0-24 of every module.
inline constexpr int MAX_INSTANCES = 25;

// StateFileHeader.flags
inline constexpr uint8_t SS_NO_SOUND  = 0x01;  // the machine ran with sound off
inline constexpr uint8_t SS_MSB_FIRST = 0x02;  // the data is big-endian

inline constexpr uint8_t SS_VERSION = 1;

// The module of the entries the machines' states gained after users had
// kept state files (board latches): its name sorts after every other
// module's, so that its entries come last and a file saved before they were
// added is exactly the first part of a file saved now. Such a file loads,
// and these entries keep the values they hold.
inline constexpr char STATE_LATE_MODULE[] = "~latches";

struct StateFileHeader {
    char magic[8];          // "KIZOSAVE", no terminating 0
    uint8_t version;        // SS_VERSION
    uint8_t flags;          // SS_NO_SOUND, SS_MSB_FIRST
    char name[10];          // the game's short name, 0-terminated, 0-filled
    uint8_t signature[4];   // registry signature, least significant byte first
};
static_assert(sizeof(StateFileHeader) == 24);

// Bytes of one unit of an SS_* type; 0 for an unknown type.
int state_save_unit_size(int type);

// ---- registration -----------------------------------------------------------
void state_save_register_int8(const char *module, int instance, const char *name, int8_t *data, int count);
void state_save_register_uint8(const char *module, int instance, const char *name, uint8_t *data, int count);
void state_save_register_int16(const char *module, int instance, const char *name, int16_t *data, int count);
void state_save_register_uint16(const char *module, int instance, const char *name, uint16_t *data, int count);
void state_save_register_int32(const char *module, int instance, const char *name, int32_t *data, int count);
void state_save_register_uint32(const char *module, int instance, const char *name, uint32_t *data, int count);
void state_save_register_double(const char *module, int instance, const char *name, double *data, int count);
void state_save_register_int(const char *module, int instance, const char *name, int *data);

// Functions run before a save (to bring packed state into registered form)
// and after a load (to rebuild what depends on it), newest first, each in the
// step of the tag that was current when it was registered.
void state_save_register_func_presave(void (*func)());
void state_save_register_func_postload(void (*func)());
// True when the function already runs after a load in the current tag's step:
// a part set up twice for one machine registers it once.
bool state_save_postload_registered(void (*func)());

// Tag of later registrations and of the next continue step: 0 the machine,
// n + 1 processor n.
void state_save_set_current_tag(int tag);

// ---- saving and loading -------------------------------------------------------
// One sequence: begin, continue once per tag (0, then 1 .. processors), finish.
void state_save_save_begin(FakeFileHandle *file);
void state_save_save_continue();
void state_save_save_finish();

// 0 when the file fits the running game: the whole file has been read and
// checked, so the continue steps that follow cannot fail half-way. 1 when it
// was refused (with a message over the game); the machine is unchanged then.
// A file of the registry's shape without STATE_LATE_MODULE (signature and
// size) fits too, while that module is the last one.
int state_save_load_begin(FakeFileHandle *file);
void state_save_load_continue();
void state_save_load_finish();

// The scheduled save (type 1) or load (type 2) of the state file at the given
// position, performed by the scheduler between slices: the machine's entries
// first, then each processor's with that processor made active.
void state_save_handle_loadsave(int type, char position);

// Connects the module to the scheduler's save-state hooks (the tag of each
// processor's registrations, the "cpu" entries, the save and load step).
// Called once before cpu_init.
void state_save_connect();

// ---- registry life --------------------------------------------------------------
void state_save_reset();
void state_save_dump_registry();

// The byte description of the registry's shape, and its CRC-32.
std::vector<uint8_t> state_save_registry_description();
uint32_t state_save_signature();
// Bytes of a state file for the running registry (header included).
int64_t state_save_file_size();

// ---- the file seam ------------------------------------------------------------
// Every access to a state file goes through this table: the file layer's osd_
// functions once the program has installed them, a memory file in tests.
struct StateFileOps {
    FakeFileHandle *(*open)(const char *gamename, const char *filename, int filetype, int write);
    int (*read)(FakeFileHandle *file, void *buffer, int length);
    int (*write)(FakeFileHandle *file, const void *buffer, int length);
    int (*size)(FakeFileHandle *file);
    int (*close)(FakeFileHandle *file);  // 0, or -1 when a written file could not be saved
};

extern StateFileOps state_file_ops;
