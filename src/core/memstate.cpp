// Registration of the CPUs' RAM and the banks with the save-state registry,
// the last step of memory_init. Until the registry lands nothing is
// registered and the step succeeds.
#include "core/memory.h"

int register_banks() { return 1; }
