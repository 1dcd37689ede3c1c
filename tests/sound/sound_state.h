// A save and a load of the machine's state entries (no processors) through a
// state file held in memory.
#pragma once
#include "core/state.h"
#include "support/state_memfile.h"

inline void save_sound_state(MemStateFile &f)
{
    f.data.clear();
    f.rewind();
    state_save_save_begin(f.handle());
    state_save_save_continue();
    state_save_save_finish();
}

// 0 when the file was taken.
inline int load_sound_state(MemStateFile &f)
{
    f.rewind();
    if (int refused = state_save_load_begin(f.handle()))
        return refused;
    state_save_load_continue();
    state_save_load_finish();
    return 0;
}
