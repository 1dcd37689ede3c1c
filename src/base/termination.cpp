// The pending request to end the program, set by the signal handler.
#include "base/termination.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t pending;
}

int termination_pending() { return pending; }

int termination_request(int sig)
{
    // The handler runs with the other ending signals blocked, so nothing can
    // come between the test and the store.
    if (pending)
        return 1;
    pending = sig;
    return 0;
}

void termination_clear() { pending = 0; }
