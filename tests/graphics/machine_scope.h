// Test helper: sets the machine-record fields the graphics code reads and
// puts the old values back when the scope ends.
#pragma once
#include "core/driver.h"

// A board record that only carries video attributes.
inline BoardSpec board_with_attributes(uint32_t video_attributes)
{
    BoardSpec drv{};
    drv.video_attributes = video_attributes;
    return drv;
}

class MachineScope {
public:
    MachineScope() : saved_(*Machine) {}
    ~MachineScope() { *Machine = saved_; }
    MachineScope(const MachineScope &) = delete;
    MachineScope &operator=(const MachineScope &) = delete;

    void set(int orientation, int depth = 16, const BoardSpec *drv = nullptr)
    {
        Machine->orientation = orientation;
        Machine->color_depth = depth;
        Machine->drv = drv;
    }

private:
    MachineState saved_;
};
