// The Z80 CTC: four counter/timer channels per chip, each a down counter
// clocked by the system clock through a prescaler (timer mode) or by its
// CLK/TRG input (counter mode), raising a daisy-chain interrupt at zero.
// Up to two chips; their reset, interrupt entry and RETI go into a Z80's
// daisy-chain list with the chip number as the parameter.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "core/scheduling/timer.h"

inline constexpr int MAX_CTC = 2;

// Channel mode bits: the last control word, plus the trigger wait.
inline constexpr int CTC_INTERRUPT     = 0x80;
inline constexpr int CTC_COUNTER       = 0x40;   // clear: timer mode
inline constexpr int CTC_PRESCALER_256 = 0x20;   // clear: 16
inline constexpr int CTC_EDGE_RISING   = 0x10;
inline constexpr int CTC_TRIGGER_START = 0x08;   // a timer waits for a CLK/TRG edge
inline constexpr int CTC_CONSTANT      = 0x04;   // a time constant follows
inline constexpr int CTC_RESET         = 0x02;
inline constexpr int CTC_CONTROL       = 0x01;   // clear: a vector word
inline constexpr int CTC_WAITING       = 0x100;  // timer armed, waiting for the trigger

struct Z80CtcInterface {
    int num;                                // chips, 1-2
    int32_t baseclock[MAX_CTC];             // Hz
    int notimer[MAX_CTC];                   // bit n: channel n never runs a timer
    void (*intr[MAX_CTC])(int state);       // the chip's combined interrupt state
    write8_handler zc0[MAX_CTC];            // zero-count outputs (offset, data);
    write8_handler zc1[MAX_CTC];            // channel 3 has none
    write8_handler zc2[MAX_CTC];
};

struct Z80CtcChannel {
    int mode;
    int tconst;         // 1-256
    int down;
    int extclk;         // CLK/TRG input level
    TimerEntry *timer;
    int int_state;      // Z80_DAISY_REQUEST / Z80_DAISY_IN_SERVICE
};

struct Z80CtcState {
    int32_t vector;
    int32_t clock;
    double invclock16;   // prescaler periods, seconds
    double invclock256;
    void (*intr)(int state);
    write8_handler zc[4];
    int notimer;
    Z80CtcChannel ch[4];
};

extern Z80CtcState z80ctc[MAX_CTC];

void z80ctc_init(const Z80CtcInterface *intf);
void z80ctc_reset(int chip);
void z80ctc_0_reset(int param);
void z80ctc_1_reset(int param);

void z80ctc_w(int chip, offs_t offset, int data);
void z80ctc_0_w(offs_t offset, data8_t data);
void z80ctc_1_w(offs_t offset, data8_t data);
int z80ctc_r(int chip, offs_t offset);
data8_t z80ctc_0_r(offs_t offset);
data8_t z80ctc_1_r(offs_t offset);

void z80ctc_trg_w(int chip, int channel, offs_t offset, int data);
void z80ctc_0_trg0_w(offs_t offset, data8_t data);
void z80ctc_0_trg1_w(offs_t offset, data8_t data);
void z80ctc_0_trg2_w(offs_t offset, data8_t data);
void z80ctc_0_trg3_w(offs_t offset, data8_t data);
void z80ctc_1_trg0_w(offs_t offset, data8_t data);
void z80ctc_1_trg1_w(offs_t offset, data8_t data);
void z80ctc_1_trg2_w(offs_t offset, data8_t data);
void z80ctc_1_trg3_w(offs_t offset, data8_t data);

// Daisy chain: the vector of the channel taken, and the return from it.
int z80ctc_interrupt(int chip);
void z80ctc_reti(int chip);

double z80ctc_getperiod(int chip, int channel);
void z80ctc_timer_callback(int32_t param);
