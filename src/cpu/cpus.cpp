// Installs the processor cores of this build into the CPU interface table.
#include "core/scheduling/cpuintrf.h"
#include "cpu/m68000/m68000.h"
#include "cpu/m68020/m68020.h"
#include "cpu/z80/z80.h"

void cpuintrf_install_cores()
{
    cpuintrf_install_row(z80_cpu_row);
    cpuintrf_install_row(m68000_cpu_row);
    cpuintrf_install_row(m68020_cpu_row);
}
