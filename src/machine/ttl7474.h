// The 7474 D-type flip-flop: preset and clear override, else D is latched on
// a rising clock edge. Up to four units; the board hears of every output
// change through a callback and reads Q and Q-bar back.
#pragma once
#include <cstdint>

inline constexpr int MAX_TTL7474 = 4;

struct Ttl7474Interface {
    void (*output_cb)();
};

struct Ttl7474State {
    void (*output_cb)();
    int32_t clear;      // non-zero: asserted
    int32_t preset;     // non-zero: asserted
    int32_t clock;
    int32_t d;
    int32_t output;     // Q; -1 before the first level
    int32_t output_comp;
};

extern Ttl7474State ttl7474[MAX_TTL7474];

void ttl7474_config(int which, const Ttl7474Interface *intf);
// Arguments of -1 leave that input as it is.
void ttl7474_set_inputs(int which, int clear, int preset, int clock, int d);
int ttl7474_output_r(int which);
int ttl7474_output_comp_r(int which);
