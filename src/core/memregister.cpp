// The state-registration step of memory_init. The save-state registry
// provides the classification of the maps; until it is wired in here, nothing
// is registered and the step succeeds.
#include "core/memory.h"

int register_banks() { return 1; }
