// Installs the processor cores of this build into the CPU interface table.
#include "core/cpuintrf.h"

void cpuintrf_install_cores()
{
    // Each core adds its row here as it is built.
}
