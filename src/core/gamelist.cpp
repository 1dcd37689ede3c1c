// The empty game list of a program or test that links no boards. The boards'
// library defines the real list (drivers/gamelist.h); linked before the core,
// its definition is the one taken and this file is never pulled in.
#include "core/driver.h"

const GameDriver *const drivers[] = {
    nullptr,
};
