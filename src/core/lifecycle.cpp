// The machine lifecycle: run_game fills the running-machine record, starts the
// platform, builds the machine, runs it until the user quits and tears it down.
#include "core/lifecycle.h"

int full_refresh_pending;

void schedule_full_refresh() { full_refresh_pending = 1; }
