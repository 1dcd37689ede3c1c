// The MC6821 PIA: two 8-bit ports with data-direction registers, the control
// lines CA1/CA2 and CB1/CB2, and an interrupt output per side. Up to eight
// chips, each wired to the board through a PiaInterface of callbacks.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

inline constexpr int MAX_PIA = 8;

// Addressing flag: offsets 1 and 2 swapped (port B at 1, control A at 2).
inline constexpr int PIA_ALTERNATE_ORDERING = 1;

// Each entry may be null; inputs are called with offset 0.
struct PiaInterface {
    read8_handler in_a_func;
    read8_handler in_b_func;
    read8_handler in_ca1_func;
    read8_handler in_cb1_func;
    read8_handler in_ca2_func;
    read8_handler in_cb2_func;
    write8_handler out_a_func;
    write8_handler out_b_func;
    write8_handler out_ca2_func;    // (offset, level)
    write8_handler out_cb2_func;
    void (*irq_a_func)(int state);
    void (*irq_b_func)(int state);
};

// One side (A or B) of a PIA.
struct PiaSide {
    uint8_t in;         // input latch
    uint8_t c1;         // C1 input level
    uint8_t c2;         // C2 input level
    uint8_t out;        // output register
    uint8_t c2_out;     // C2 output level
    uint8_t ddr;        // 1 = output
    uint8_t ctl;        // control register, 6 bits
    uint8_t irq1;       // IRQ 1 flag (C1 edge)
    uint8_t irq2;       // IRQ 2 flag (C2 edge)
    uint8_t irq_state;  // the side's interrupt output
};

struct PiaState {
    const PiaInterface *intf;
    int addr;           // addressing flags
    PiaSide a, b;
};

extern PiaState pia[MAX_PIA];

void pia_config(int which, int addressing, const PiaInterface *intf);
void pia_unconfig();
void pia_reset();
int pia_read(int which, offs_t offset);
void pia_write(int which, offs_t offset, int data);
void pia_set_input_a(int which, int data);
void pia_set_input_b(int which, int data);
void pia_set_input_ca1(int which, int level);
void pia_set_input_ca2(int which, int level);
void pia_set_input_cb1(int which, int level);
void pia_set_input_cb2(int which, int level);
void pia_update_irq(PiaState &p);

// The handlers of chip N for the maps: pia_N_r, pia_N_w, the 16-bit lane
// forms pia_N_lsb_r/_w and pia_N_msb_r/_w, the input latches pia_N_porta_w,
// pia_N_portb_w, pia_N_porta_r, pia_N_portb_r, and the control lines
// pia_N_ca1_w ... pia_N_cb2_w and pia_N_ca1_r ... pia_N_cb2_r.
#define KIZO_PIA_HANDLERS(N)                                                     \
    data8_t pia_##N##_r(offs_t offset);                                          \
    void pia_##N##_w(offs_t offset, data8_t data);                               \
    data16_t pia_##N##_lsb_r(offs_t offset, data16_t mem_mask);                  \
    void pia_##N##_lsb_w(offs_t offset, data16_t data, data16_t mem_mask);       \
    data16_t pia_##N##_msb_r(offs_t offset, data16_t mem_mask);                  \
    void pia_##N##_msb_w(offs_t offset, data16_t data, data16_t mem_mask);       \
    void pia_##N##_porta_w(offs_t offset, data8_t data);                         \
    void pia_##N##_portb_w(offs_t offset, data8_t data);                         \
    data8_t pia_##N##_porta_r();                                                 \
    data8_t pia_##N##_portb_r();                                                 \
    void pia_##N##_ca1_w(offs_t offset, data8_t data);                           \
    void pia_##N##_ca2_w(offs_t offset, data8_t data);                           \
    void pia_##N##_cb1_w(offs_t offset, data8_t data);                           \
    void pia_##N##_cb2_w(offs_t offset, data8_t data);                           \
    data8_t pia_##N##_ca1_r();                                                   \
    data8_t pia_##N##_ca2_r();                                                   \
    data8_t pia_##N##_cb1_r();                                                   \
    data8_t pia_##N##_cb2_r();
KIZO_PIA_HANDLERS(0)
KIZO_PIA_HANDLERS(1)
KIZO_PIA_HANDLERS(2)
KIZO_PIA_HANDLERS(3)
KIZO_PIA_HANDLERS(4)
KIZO_PIA_HANDLERS(5)
KIZO_PIA_HANDLERS(6)
KIZO_PIA_HANDLERS(7)
#undef KIZO_PIA_HANDLERS
