// The Z80 PIO: two 8-bit ports, each in output, input, bidirectional or bit
// control mode, with ready/strobe handshakes and a daisy-chain interrupt
// per port. One chip; its reset, interrupt entry and RETI go into a Z80's
// daisy-chain list with the chip number as the parameter.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

inline constexpr int MAX_PIO = 1;

// Port modes; bit control waits for its direction word first.
inline constexpr int PIO_MODE0 = 0x00;   // output
inline constexpr int PIO_MODE1 = 0x01;   // input
inline constexpr int PIO_MODE2 = 0x02;   // bidirectional
inline constexpr int PIO_MODE3 = 0x03;   // bit control
inline constexpr int PIO_MODE3_SET = 0x13;

// Interrupt control bits.
inline constexpr int PIO_INT_ENABLE = 0x80;
inline constexpr int PIO_INT_AND    = 0x40;
inline constexpr int PIO_INT_HIGH   = 0x20;
inline constexpr int PIO_INT_MASK   = 0x10;   // the mask word follows

struct Z80PioInterface {
    int num;                                  // chips, at most 1
    void (*intr[MAX_PIO])(int state);         // the chip's combined interrupt state
    void (*rdyA[MAX_PIO])(int state);         // port A ready line
    void (*rdyB[MAX_PIO])(int state);         // port B ready line
};

struct Z80PioPort {
    int vector;
    void (*rdy_cb)(int state);
    int mode;
    int enable;         // interrupt control
    int mask;           // bit control: 1 = not monitored
    int dir;            // bit control: 1 = input
    int rdy;
    int in;
    int out;
    int strobe;
    int int_state;
};

struct Z80PioState {
    Z80PioPort port[2];
    void (*intr)(int state);
};

extern Z80PioState z80pio[MAX_PIO];

void z80pio_init(const Z80PioInterface *intf);
void z80pio_reset(int chip);
void z80pio_0_reset(int param);

// Processor side: control and data registers; a port number is 0 for A,
// anything else for B.
void z80pio_c_w(int chip, int port, int data);
int z80pio_c_r(int chip, int port);
void z80pio_d_w(int chip, int port, int data);
int z80pio_d_r(int chip, int port);
// Peripheral side.
void z80pio_p_w(int chip, int port, int data);
int z80pio_p_r(int chip, int port);
void z80pio_astb_w(int chip, int level);
void z80pio_bstb_w(int chip, int level);

// Daisy chain: the vector of the port taken, and the return from it.
int z80pio_interrupt(int chip);
void z80pio_reti(int chip);

// Chip 0 in a map: offset bit 0 control (1) or data (0), bit 1 the port.
void z80pio_0_w(offs_t offset, data8_t data);
data8_t z80pio_0_r(offs_t offset);
data8_t z80pioA_0_p_r();
data8_t z80pioB_0_p_r();
void z80pioA_0_p_w(offs_t offset, data8_t data);
void z80pioB_0_p_w(offs_t offset, data8_t data);
