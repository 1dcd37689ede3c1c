// Installs the processor cores of this build into the CPU interface table.
#include "core/cpuintrf.h"
#include "cpu/z80/z80.h"

void cpuintrf_install_cores()
{
    // Each core adds its row here as it is built.
    cpuintrf_install_row(z80_cpu_row);
}
