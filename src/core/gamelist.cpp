// The game list. The boards' game records are added here as their drivers
// are built; the list ends with a null pointer.
#include "core/driver.h"

const GameDriver *const drivers[] = {
    nullptr,
};
