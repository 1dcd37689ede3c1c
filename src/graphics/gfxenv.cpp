// The drawing code's environment, wired to the scheduler and the platform.
#include "graphics/gfxenv.h"

#include "core/scheduling/cpuexec.h"
#include "osd/osdepend.h"

GfxEnvironment gfx_environment = {cpu_getcurrentframe, osd_mark_dirty};
