// The root record of the parent chains, the running-machine record and the
// board-record helpers.
#include "core/driver.h"

const GameDriver empty_driver = {
    .source_file = "src/driver",
    .clone_of = nullptr,
    .name = "",
    .description = "",
    .year = "",
    .manufacturer = "",
    .drv = nullptr,
    .input_ports = nullptr,
    .driver_init = nullptr,
    .rom = nullptr,
    .flags = GAMEFLAG_NOT_LISTED,
};

namespace {
MachineState machine_state;
}

MachineState *Machine = &machine_state;

int boardspec_cpu_count(const BoardSpec &drv)
{
    int n = 0;
    while (n < MAX_CPU && boardcpu_type(drv.cpu[n]) != 0)
        n++;
    return n;
}
