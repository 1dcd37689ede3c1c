// Installs the processor cores of this build into the CPU interface table.
#include "core/cpuintrf.h"
#include "cpu/m68000/m68000.h"

void cpuintrf_install_cores()
{
    // Each core adds its row here as it is built.
    cpuintrf_install_row(m68000_cpu_row);
}
