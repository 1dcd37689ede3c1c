// The MOS 6522 VIA: two 8-bit ports with direction registers and input
// latching, CA1/CA2/CB1/CB2 with handshakes, timer T1 (one-shot or
// free-running, optionally on PB7), timer T2 (one-shot or pulse counting),
// the shift register and the interrupt flag and enable registers. Timers run
// in emulated time at the chip's clock. Up to eight chips.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

inline constexpr int MAX_VIA = 8;

// Interrupt flag bits.
inline constexpr int VIA_INT_CA2 = 0x01;
inline constexpr int VIA_INT_CA1 = 0x02;
inline constexpr int VIA_INT_SR  = 0x04;
inline constexpr int VIA_INT_CB2 = 0x08;
inline constexpr int VIA_INT_CB1 = 0x10;
inline constexpr int VIA_INT_T2  = 0x20;
inline constexpr int VIA_INT_T1  = 0x40;
inline constexpr int VIA_INT_ANY = 0x80;

// Each entry may be null.
struct ViaInterface {
    read8_handler in_a_func;        // called with offset 0
    read8_handler in_b_func;
    read8_handler in_ca1_func;      // not read by the emulation
    read8_handler in_cb1_func;
    read8_handler in_ca2_func;
    read8_handler in_cb2_func;
    write8_handler out_a_func;
    write8_handler out_b_func;
    write8_handler out_ca2_func;    // (offset, level)
    write8_handler out_cb2_func;
    void (*irq_func)(int state);
    void (*out_shift_func)(int data);       // shift out under the processor clock
    void (*t2_callback)(double elapsed);    // seconds the T2 timer ran
    void (*out_shift_func2)(int data);      // shift out under an external clock
    void (*si_ready_func)();                // shift in under an external clock
};

struct ViaState {
    const ViaInterface *intf;
    uint8_t in_a, in_ca1, in_ca2, out_a, out_ca2, ddr_a;
    uint8_t in_b, in_cb1, in_cb2, out_b, out_cb2, ddr_b;
    uint8_t t1cl, t1ch, t1ll, t1lh;
    uint8_t t2cl, t2ch, t2ll, t2lh;
    uint8_t sr, pcr, acr, ier, ifr;
    struct TimerEntry *t1;
    double time1;       // when T1 was last started or expired
    struct TimerEntry *t2;
    double time2;       // when T2 was last started
    double cycles_to_sec;
    double sec_to_cycles;
};

extern ViaState via[MAX_VIA];

void via_config(int which, const ViaInterface *intf);
void via_set_clock(int which, int clock);
void via_reset();
int via_read(int which, int offset);
void via_write(int which, int offset, int data);
void via_set_input_a(int which, int data);
void via_set_input_b(int which, int data);
void via_set_input_ca1(int which, int data);
void via_set_input_ca2(int which, int data);
void via_set_input_cb1(int which, int data);
void via_set_input_cb2(int which, int data);
void via_set_input_sr(int which, int data);
void via_t1_timeout(int32_t which);
void via_t2_timeout(int32_t which);

// The handlers of chip N for the maps: via_N_r, via_N_w, the input latches
// via_N_porta_w, via_N_portb_w, via_N_porta_r, via_N_portb_r, and the
// control lines via_N_ca1_w ... via_N_cb2_w and via_N_ca1_r ... via_N_cb2_r.
#define KIZO_VIA_HANDLERS(N)                                \
    data8_t via_##N##_r(offs_t offset);                     \
    void via_##N##_w(offs_t offset, data8_t data);          \
    void via_##N##_porta_w(offs_t offset, data8_t data);    \
    void via_##N##_portb_w(offs_t offset, data8_t data);    \
    data8_t via_##N##_porta_r();                            \
    data8_t via_##N##_portb_r();                            \
    void via_##N##_ca1_w(offs_t offset, data8_t data);      \
    void via_##N##_ca2_w(offs_t offset, data8_t data);      \
    void via_##N##_cb1_w(offs_t offset, data8_t data);      \
    void via_##N##_cb2_w(offs_t offset, data8_t data);      \
    data8_t via_##N##_ca1_r();                              \
    data8_t via_##N##_ca2_r();                              \
    data8_t via_##N##_cb1_r();                              \
    data8_t via_##N##_cb2_r();
KIZO_VIA_HANDLERS(0)
KIZO_VIA_HANDLERS(1)
KIZO_VIA_HANDLERS(2)
KIZO_VIA_HANDLERS(3)
KIZO_VIA_HANDLERS(4)
KIZO_VIA_HANDLERS(5)
KIZO_VIA_HANDLERS(6)
KIZO_VIA_HANDLERS(7)
#undef KIZO_VIA_HANDLERS
