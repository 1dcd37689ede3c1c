// The build's version text.
#include "base/version.h"

const char build_version[] = "0.1";
