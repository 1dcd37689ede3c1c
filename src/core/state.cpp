// The save-state registry and the state file. Modules are kept sorted by name
// (unsigned byte order), entries of each instance by entry name, so that the
// file layout and the signature depend only on what was registered, never on
// the order in which the parts of the machine registered it.
#include "core/state.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include <zlib.h>

#include "base/errorlog.h"
#include "base/ui_message.h"
#include "core/driver.h"

// The file layer is reached only through this table, which the program
// fills; an empty entry acts as a file that cannot be opened, read or written.
StateFileOps state_file_ops = {};

namespace {

constexpr char kMagic[8] = {'K', 'I', 'Z', 'O', 'S', 'A', 'V', 'E'};
constexpr int kHeaderSize = int(sizeof(StateFileHeader));

struct StateEntry {
    std::string name;
    int32_t type;
    void *data;      // owned by the registering part
    int32_t count;   // units; 1 for SS_INT
    int32_t tag;
    int32_t offset;  // byte position in the file, assigned before each save and load
};

struct StateModule {
    std::string name;
    std::vector<StateEntry> instances[MAX_INSTANCES];
};

struct StateFunc {
    void (*func)();
    int tag;
};

struct Registry {
    std::vector<StateModule> modules;   // ascending by name
    std::vector<StateFunc> presave;     // oldest first; run from the back
    std::vector<StateFunc> postload;
    int current_tag = 0;

    // During a save or a load.
    std::unique_ptr<uint8_t[]> buffer;
    int buffer_size = 0;
    FakeFileHandle *file = nullptr;
    bool swap = false;
};

Registry ss;

// Byte-wise unsigned comparison, as the file layout requires.
int compare_names(const std::string &a, const char *b)
{
    return std::strcmp(a.c_str(), b);
}

bool valid_type(int type) { return type >= SS_INT8 && type <= SS_DOUBLE; }

// The module of that name, created at its place in name order when new.
StateModule *find_or_create_module(const char *name)
{
    auto it = ss.modules.begin();
    while (it != ss.modules.end() && compare_names(it->name, name) < 0)
        ++it;
    if (it != ss.modules.end() && compare_names(it->name, name) == 0)
        return &*it;
    StateModule module;
    module.name = name;
    return &*ss.modules.insert(it, std::move(module));
}

void register_entry(const char *module, int instance, const char *name, int type, void *data, int count)
{
    // A registration that could not be laid out in a file is dropped: these
    // come from the machine's own code, so the log line is for its developer.
    if (!module || !name || (!data && count > 0) || count < 0 || instance < 0 || instance >= MAX_INSTANCES) {
        errorlog_write("Invalid save state registration entry (%s, %d, %s)\n", module ? module : "(null)",
                       instance, name ? name : "(null)");
        return;
    }
    try {
        StateModule *mod = find_or_create_module(module);
        std::vector<StateEntry> &list = mod->instances[instance];
        auto it = list.begin();
        while (it != list.end() && compare_names(it->name, name) < 0)
            ++it;
        if (it != list.end() && compare_names(it->name, name) == 0) {
            errorlog_write("Duplicate save state registration entry (%s, %d, %s)\n", module, instance, name);
            return;
        }
        list.insert(it, StateEntry{name, type, data, count, ss.current_tag, 0});
    } catch (const std::bad_alloc &) {
        // Dropped, like any registration that finds no memory.
    }
}

void register_func(std::vector<StateFunc> &list, void (*func)())
{
    if (!func)
        return;
    for (const StateFunc &f : list) {
        if (f.func == func && f.tag == ss.current_tag) {
            // The table of registrations contradicts itself: a function would
            // run twice and undo its own work.
            errorlog_write("Duplicate save state function (%d, 0x%x)\n", ss.current_tag,
                           unsigned(reinterpret_cast<uintptr_t>(func)));
            std::exit(1);
        }
    }
    try {
        list.push_back(StateFunc{func, ss.current_tag});
    } catch (const std::bad_alloc &) {
        errorlog_write("malloc failed in ss_register_func\n");
    }
}

void run_funcs(const std::vector<StateFunc> &list)
{
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (it->tag == ss.current_tag)
            it->func();
}

template <typename Fn>
void for_each_entry(Fn &&fn)
{
    for (StateModule &mod : ss.modules)
        for (std::vector<StateEntry> &list : mod.instances)
            for (StateEntry &e : list)
                fn(e);
}

int64_t entry_bytes(const StateEntry &e)
{
    return e.type == SS_INT ? 4 : int64_t(e.count) * state_save_unit_size(e.type);
}

// Gives every entry its place in the file; the total file size in bytes.
int64_t assign_offsets()
{
    int64_t offset = kHeaderSize;
    for_each_entry([&](StateEntry &e) {
        // Offsets past the int range only occur in a registry that cannot be
        // saved at all; the caller refuses it on the total.
        e.offset = offset <= INT32_MAX ? int32_t(offset) : 0;
        offset += entry_bytes(e);
    });
    return offset;
}

void put_le32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        p[i] = uint8_t(v >> (8 * i));
}

uint32_t get_le32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void reverse_units(uint8_t *data, int64_t bytes, int unit)
{
    for (int64_t i = 0; i + unit <= bytes; i += unit)
        for (int a = 0, b = unit - 1; a < b; a++, b--)
            std::swap(data[i + a], data[i + b]);
}

const char *game_name()
{
    const GameDriver *game = Machine->gamedrv;
    return game && game->name ? game->name : "";
}

// The name field as the header holds it: the name, then zero bytes.
void fill_name_field(char field[10])
{
    std::memset(field, 0, 10);
    std::strncpy(field, game_name(), 9);
}

// A file's name field made safe to show: printable, at most 9 characters.
void printable_name(const char field[10], char out[10])
{
    int n = 0;
    for (; n < 9 && field[n]; n++)
        out[n] = (field[n] >= 0x20 && field[n] < 0x7f) ? field[n] : '?';
    out[n] = 0;
}

void free_buffer()
{
    ss.buffer.reset();
    ss.buffer_size = 0;
    ss.file = nullptr;
    ss.swap = false;
}

// The registry's description, without the late module when asked.
std::vector<uint8_t> describe(bool with_late_module)
{
    std::vector<uint8_t> d;
    for (const StateModule &mod : ss.modules) {
        if (!with_late_module && mod.name == STATE_LATE_MODULE)
            continue;
        d.insert(d.end(), mod.name.begin(), mod.name.end());
        d.push_back(0);
        for (int i = 0; i < MAX_INSTANCES; i++) {
            d.push_back(uint8_t(i));
            for (const StateEntry &e : mod.instances[i]) {
                d.insert(d.end(), e.name.begin(), e.name.end());
                d.push_back(0);
                d.push_back(uint8_t(e.type));
                uint8_t count[4];
                put_le32(count, uint32_t(e.count));
                d.insert(d.end(), count, count + 4);
            }
        }
    }
    return d;
}

uint32_t crc_of(const std::vector<uint8_t> &d) { return uint32_t(crc32(0, d.data(), uInt(d.size()))); }

// The shape of a file the registry accepts: its signature and its size.
struct FileShape {
    uint32_t signature;
    int64_t size;
};

// The shape of the files saved before the late module's entries existed:
// the registry without that module. Only while the module is the last one
// do the other entries keep their offsets, so that such a file is the first
// part of a file of today's shape; false otherwise.
bool earlier_shape(int64_t full_size, FileShape *shape)
{
    if (ss.modules.empty() || ss.modules.back().name != STATE_LATE_MODULE)
        return false;
    int64_t late_bytes = 0;
    for (const std::vector<StateEntry> &list : ss.modules.back().instances)
        for (const StateEntry &e : list)
            late_bytes += entry_bytes(e);
    *shape = FileShape{crc_of(describe(false)), full_size - late_bytes};
    return true;
}

// Reads the file, but never more than a file for this registry can hold: a
// longer one is refused on its size anyway. False when the read fell short.
bool read_file(FakeFileHandle *file, int64_t expected_size, int *file_size)
{
    const int size = state_file_ops.size ? state_file_ops.size(file) : -1;
    if (size < 0)
        return false;
    *file_size = size;
    const int wanted = int(std::min<int64_t>(size, expected_size));
    ss.buffer.reset(new (std::nothrow) uint8_t[size_t(wanted) + 1]);
    if (!ss.buffer)
        return false;
    ss.buffer_size = wanted;
    const int got = wanted > 0 && state_file_ops.read ? state_file_ops.read(file, ss.buffer.get(), wanted) : 0;
    return got == wanted;
}

// The checks of a loaded file, in order; the first failure is shown and
// refuses it. A file of the earlier shape is checked against that shape's size.
bool check_file(const FileShape &shape, const FileShape *earlier, int size)
{
    const uint8_t *p = ss.buffer.get();
    if (ss.buffer_size < kHeaderSize || std::memcmp(p, kMagic, sizeof kMagic) != 0) {
        ui_show_message("Error: This is not a kizo save file");
        return false;
    }
    StateFileHeader header;
    std::memcpy(&header, p, sizeof header);
    if (header.version != SS_VERSION) {
        ui_show_message("Error: Wrong version in save file (%d, 1 expected)", header.version);
        return false;
    }
    const uint32_t file_signature = get_le32(header.signature);
    int64_t expected_size = shape.size;
    if (file_signature != shape.signature) {
        if (!earlier || file_signature != earlier->signature) {
            ui_show_message("Error: Incompatible save file (signature %08x, expected %08x)", file_signature,
                            shape.signature);
            return false;
        }
        expected_size = earlier->size;
    }
    // Games of one board share the registry's shape, so the signature alone
    // would let another game's state in.
    char expected_name[10];
    fill_name_field(expected_name);
    if (std::memcmp(header.name, expected_name, sizeof expected_name) != 0) {
        char shown[10];
        printable_name(header.name, shown);
        ui_show_message("Error: This save file is for another game (%s)", shown);
        return false;
    }
    if (size != expected_size) {
        ui_show_message("Error: Damaged save file (%d bytes, %lld expected)", size,
                        static_cast<long long>(expected_size));
        return false;
    }
    const bool sound_off = Machine->sample_rate == 0;
    if ((header.flags & SS_NO_SOUND) && !sound_off)
        ui_show_message("Warning: Game was saved with sound off, but sound is on.  Result may be interesting.");
    if (!(header.flags & SS_NO_SOUND) && sound_off)
        ui_show_message("Warning: Game was saved with sound on, but sound is off.  Result may be interesting.");
    ss.swap = (header.flags & SS_MSB_FIRST) != 0;
    return true;
}

// True when the entry's data lies inside the buffer: offsets assigned by the
// last begin step and not disturbed by a registration since.
bool entry_in_buffer(const StateEntry &e)
{
    return e.offset >= kHeaderSize && e.offset + entry_bytes(e) <= ss.buffer_size;
}

}  // namespace

int state_save_unit_size(int type)
{
    static constexpr int units[] = {
        1,  // SS_INT8
        1,  // SS_UINT8
        2,  // SS_INT16
        2,  // SS_UINT16
        4,  // SS_INT32
        4,  // SS_UINT32
        4,  // SS_INT (as stored)
        8,  // SS_DOUBLE
    };
    return valid_type(type) ? units[type] : 0;
}

void state_save_register_int8(const char *module, int instance, const char *name, int8_t *data, int count)
{
    register_entry(module, instance, name, SS_INT8, data, count);
}

void state_save_register_uint8(const char *module, int instance, const char *name, uint8_t *data, int count)
{
    register_entry(module, instance, name, SS_UINT8, data, count);
}

void state_save_register_int16(const char *module, int instance, const char *name, int16_t *data, int count)
{
    register_entry(module, instance, name, SS_INT16, data, count);
}

void state_save_register_uint16(const char *module, int instance, const char *name, uint16_t *data, int count)
{
    register_entry(module, instance, name, SS_UINT16, data, count);
}

void state_save_register_int32(const char *module, int instance, const char *name, int32_t *data, int count)
{
    register_entry(module, instance, name, SS_INT32, data, count);
}

void state_save_register_uint32(const char *module, int instance, const char *name, uint32_t *data, int count)
{
    register_entry(module, instance, name, SS_UINT32, data, count);
}

void state_save_register_double(const char *module, int instance, const char *name, double *data, int count)
{
    register_entry(module, instance, name, SS_DOUBLE, data, count);
}

void state_save_register_int(const char *module, int instance, const char *name, int *data)
{
    static_assert(sizeof(int) == 4);
    register_entry(module, instance, name, SS_INT, data, 1);
}

void state_save_register_func_presave(void (*func)()) { register_func(ss.presave, func); }
void state_save_register_func_postload(void (*func)()) { register_func(ss.postload, func); }

bool state_save_postload_registered(void (*func)())
{
    return std::any_of(ss.postload.begin(), ss.postload.end(),
                       [&](const StateFunc &f) { return f.func == func && f.tag == ss.current_tag; });
}

void state_save_set_current_tag(int tag) { ss.current_tag = tag; }

std::vector<uint8_t> state_save_registry_description() { return describe(true); }

uint32_t state_save_signature() { return crc_of(describe(true)); }

int64_t state_save_file_size()
{
    return assign_offsets();
}

void state_save_save_begin(FakeFileHandle *file)
{
    free_buffer();
    ss.file = file;
    int64_t total = assign_offsets();
    // The file is written in one call whose length is an int.
    if (total <= INT_MAX)
        ss.buffer.reset(new (std::nothrow) uint8_t[size_t(total)]);
    if (!ss.buffer) {
        errorlog_write("malloc failed in state_save_save_begin\n");
        return;
    }
    ss.buffer_size = int(total);
    std::memset(ss.buffer.get(), 0, size_t(total));
}

void state_save_save_continue()
{
    if (!ss.buffer)
        return;
    run_funcs(ss.presave);
    for_each_entry([](StateEntry &e) {
        if (e.tag != ss.current_tag || !entry_in_buffer(e))
            return;
        uint8_t *dst = ss.buffer.get() + e.offset;
        if (e.type == SS_INT)
            put_le32(dst, uint32_t(*static_cast<int *>(e.data)));
        else
            std::memcpy(dst, e.data, size_t(entry_bytes(e)));
    });
}

void state_save_save_finish()
{
    if (ss.buffer) {
        StateFileHeader header{};
        std::memcpy(header.magic, kMagic, sizeof kMagic);
        header.version = SS_VERSION;
        header.flags = Machine->sample_rate == 0 ? SS_NO_SOUND : 0;
        fill_name_field(header.name);
        put_le32(header.signature, state_save_signature());
        std::memcpy(ss.buffer.get(), &header, sizeof header);
        if (state_file_ops.write)
            state_file_ops.write(ss.file, ss.buffer.get(), ss.buffer_size);
    }
    free_buffer();
}

int state_save_load_begin(FakeFileHandle *file)
{
    free_buffer();
    const FileShape shape{state_save_signature(), assign_offsets()};
    FileShape earlier{};
    const bool has_earlier = earlier_shape(shape.size, &earlier);
    int size = 0;
    // A file of the earlier shape is shorter: it is read whole, and the
    // late module's entries, which lie past its end, are not copied.
    if (!read_file(file, shape.size, &size)) {
        ui_show_message("Error: Could not read save file");
        free_buffer();
        return 1;
    }
    if (!check_file(shape, has_earlier ? &earlier : nullptr, size)) {
        free_buffer();
        return 1;
    }
    ss.file = file;
    return 0;
}

void state_save_load_continue()
{
    if (!ss.buffer)
        return;
    for_each_entry([](StateEntry &e) {
        if (e.tag != ss.current_tag || !entry_in_buffer(e))
            return;
        const uint8_t *src = ss.buffer.get() + e.offset;
        if (e.type == SS_INT) {
            *static_cast<int *>(e.data) = int(get_le32(src));
            return;
        }
        int64_t bytes = entry_bytes(e);
        std::memcpy(e.data, src, size_t(bytes));
        int unit = state_save_unit_size(e.type);
        if (ss.swap && unit > 1)
            reverse_units(static_cast<uint8_t *>(e.data), bytes, unit);
    });
    run_funcs(ss.postload);
}

void state_save_load_finish()
{
    free_buffer();
}

void state_save_reset()
{
    free_buffer();
    ss.modules.clear();
    ss.presave.clear();
    ss.postload.clear();
    ss.current_tag = 0;
}

void state_save_dump_registry() {}
