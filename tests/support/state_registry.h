// The save-state registry as a state file lays it out, read back from the
// registry's own description: every entry with its module, instance, name,
// type, count and the place of its data in the file, so that a test can
// change one value of a saved state the way a user's hex editor would.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/state.h"
#include "support/state_memfile.h"

struct StateRegistryEntry {
    std::string module;
    int instance;
    std::string name;
    int type;
    int count;
    size_t offset;  // of the first unit in the state file

    int unit_bytes() const { return type == SS_INT ? 4 : state_save_unit_size(type); }
    size_t bytes() const { return size_t(count) * size_t(unit_bytes()); }

    // Stores value, cut to the unit's width, as element i of the entry in a
    // state file of the host's byte order.
    void put(std::vector<uint8_t> &file, int element, uint32_t value) const
    {
        for (int b = 0; b < unit_bytes(); b++)
            file[offset + size_t(element) * size_t(unit_bytes()) + size_t(b)] = uint8_t(value >> (8 * b));
    }
};

namespace state_registry_detail {

// The description is each module's name and a 0, then for instances 0-24 the
// instance's number followed by its entries (name, 0, type, 4 count bytes).
// Only after instance 24 can a name be either an entry's or the next
// module's; the walk takes it as an entry first and goes back when the rest
// of the description does not then read.
class Walk {
public:
    explicit Walk(const std::vector<uint8_t> &d) : d_(d) {}

    bool modules(size_t pos, std::vector<StateRegistryEntry> &out)
    {
        if (pos == d_.size())
            return true;
        std::string name;
        if (!text(pos, name) || pos >= d_.size() || d_[pos] != 0)
            return false;
        return entries(pos + 1, name, 0, out);
    }

private:
    const std::vector<uint8_t> &d_;

    bool text(size_t &pos, std::string &s)
    {
        const size_t start = pos;
        while (pos < d_.size() && d_[pos] >= 0x20)
            pos++;
        if (pos == start || pos >= d_.size() || d_[pos] != 0)
            return false;
        s.assign(d_.begin() + long(start), d_.begin() + long(pos));
        pos++;
        return true;
    }

    // From pos: the entries of instance i (whose number has been read), then the rest.
    bool entries(size_t pos, const std::string &module, int i, std::vector<StateRegistryEntry> &out)
    {
        for (;;) {
            if (i < MAX_INSTANCES - 1 && pos < d_.size() && d_[pos] == i + 1) {
                pos++;
                i++;
                continue;
            }
            const size_t kept = out.size();
            size_t p = pos;
            std::string name;
            if (text(p, name) && p + 5 <= d_.size() && d_[p] <= SS_DOUBLE) {
                const uint32_t count = uint32_t(d_[p + 1]) | uint32_t(d_[p + 2]) << 8 | uint32_t(d_[p + 3]) << 16 |
                                       uint32_t(d_[p + 4]) << 24;
                out.push_back(StateRegistryEntry{module, i, name, d_[p], int(count), 0});
                if (i < MAX_INSTANCES - 1) {
                    pos = p + 5;
                    continue;
                }
                if (entries(p + 5, module, i, out))
                    return true;
                out.resize(kept);
            }
            return i == MAX_INSTANCES - 1 && modules(pos, out);
        }
    }
};

}  // namespace state_registry_detail

// Every entry of the running registry in file order, with its offset; empty
// when the description does not read.
inline std::vector<StateRegistryEntry> state_registry_entries()
{
    std::vector<StateRegistryEntry> entries;
    const std::vector<uint8_t> d = state_save_registry_description();
    if (!state_registry_detail::Walk(d).modules(0, entries))
        return {};
    size_t offset = sizeof(StateFileHeader);
    for (StateRegistryEntry &e : entries) {
        e.offset = offset;
        offset += e.bytes();
    }
    return entries;
}

// The entry of that module, instance and name; null when there is none.
inline const StateRegistryEntry *state_registry_find(const std::vector<StateRegistryEntry> &entries,
                                                     const std::string &module, int instance, const std::string &name)
{
    for (const StateRegistryEntry &e : entries)
        if (e.module == module && e.instance == instance && e.name == name)
            return &e;
    return nullptr;
}

// Stores value as element i of the entry of that module, instance and name
// in a state file of the running registry, as a user's editor would change
// it; false when there is no such element.
inline bool state_put_value(std::vector<uint8_t> &file, const std::string &module, int instance,
                            const std::string &entry, int element, uint32_t value)
{
    const std::vector<StateRegistryEntry> entries = state_registry_entries();
    const StateRegistryEntry *e = state_registry_find(entries, module, instance, entry);
    if (!e || element < 0 || element >= e->count || e->offset + e->bytes() > file.size())
        return false;
    e->put(file, element, value);
    return true;
}

// The running machine's state saved, one element of one entry changed in the
// file, and the file loaded again, each through the scheduler's save and
// load steps. False when no such element exists.
inline bool state_load_with_value(const char *module, int instance, const char *entry, int element, uint32_t value)
{
    MemStateFile state;
    state_save_handle_loadsave(1, 'a');
    if (!state_put_value(state.data, module, instance, entry, element, value))
        return false;
    state_save_handle_loadsave(2, 'a');
    return true;
}
