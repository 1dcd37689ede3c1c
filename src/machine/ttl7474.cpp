// The 7474 flip-flop. Preset and clear together drive both outputs high, as
// the part does.
#include "machine/ttl7474.h"

// Holds the last input levels and both outputs of every flip-flop. ttl7474_set_inputs merges new
// levels into that state, works out Q and Q-bar, and notifies the board only when either of them
// changed.
Ttl7474State ttl7474[MAX_TTL7474];

namespace {
bool valid(int which) { return which >= 0 && which < MAX_TTL7474; }
}  // namespace

void ttl7474_config(int which, const Ttl7474Interface *intf)
{
    if (!valid(which))
        return;
    ttl7474[which] = Ttl7474State{intf ? intf->output_cb : nullptr, 0, 0, 1, 1, -1, -1};
}

void ttl7474_set_inputs(int which, int clear, int preset, int clock, int d)
{
    if (!valid(which))
        return;
    Ttl7474State &u = ttl7474[which];
    if (clear != -1)
        u.clear = clear;
    if (preset != -1)
        u.preset = preset;
    if (d != -1)
        u.d = d;

    int q = u.output;
    int qbar = u.output_comp;
    if (u.preset) {
        q = 1;
        qbar = u.clear ? 1 : 0;
    } else if (u.clear) {
        q = 0;
        qbar = 1;
    } else if (clock != -1 && u.clock == 0 && clock) {
        q = u.d;
        qbar = u.d == 0;
    }
    // Stored after the edge test, which needs the old level. It is kept under preset or clear too,
    // so releasing those while the clock stays high latches nothing.
    if (clock != -1)
        u.clock = clock;

    if (q != u.output || qbar != u.output_comp) {
        // Stored before the callback, so a board reading the outputs from inside it gets the new
        // levels.
        u.output = q;
        u.output_comp = qbar;
        if (u.output_cb)
            u.output_cb();
    }
}

int ttl7474_output_r(int which) { return valid(which) ? ttl7474[which].output : 0; }
int ttl7474_output_comp_r(int which) { return valid(which) ? ttl7474[which].output_comp : 0; }
