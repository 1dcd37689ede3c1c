// The Intel 8255 PPI in mode 0: ports A, B and C (C in two halves), each an
// input or an output by the control word, and the bit set/reset command of
// port C. Up to four chips; the board supplies the port callbacks.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

inline constexpr int MAX_8255 = 4;

struct PpiInterface {
    int num;                            // chips, 1-4
    read8_handler portAread[MAX_8255];  // called with offset 0
    read8_handler portBread[MAX_8255];
    read8_handler portCread[MAX_8255];
    write8_handler portAwrite[MAX_8255];
    write8_handler portBwrite[MAX_8255];
    write8_handler portCwrite[MAX_8255];
};

struct PpiState {
    read8_handler port_read[3];
    write8_handler port_write[3];
    int groupA_mode;
    int groupB_mode;
    int in_mask[3];     // set bits are inputs
    int latch[3];       // the last value written
};

extern PpiState ppi8255[MAX_8255];
extern int ppi8255_num;

void ppi8255_init(const PpiInterface *intf);
int ppi8255_read(int which, int offset);
void ppi8255_write(int which, int offset, int data);
void ppi8255_set_mode(int which, int mode, int update_outputs);

void ppi8255_set_portAread(int which, read8_handler fn);
void ppi8255_set_portBread(int which, read8_handler fn);
void ppi8255_set_portCread(int which, read8_handler fn);
void ppi8255_set_portAwrite(int which, write8_handler fn);
void ppi8255_set_portBwrite(int which, write8_handler fn);
void ppi8255_set_portCwrite(int which, write8_handler fn);

// The registers of chip N: offset 0 A, 1 B, 2 C, 3 control.
data8_t ppi8255_0_r(offs_t offset);
data8_t ppi8255_1_r(offs_t offset);
data8_t ppi8255_2_r(offs_t offset);
data8_t ppi8255_3_r(offs_t offset);
void ppi8255_0_w(offs_t offset, data8_t data);
void ppi8255_1_w(offs_t offset, data8_t data);
void ppi8255_2_w(offs_t offset, data8_t data);
void ppi8255_3_w(offs_t offset, data8_t data);
