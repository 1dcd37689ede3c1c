// The YM2151 (OPM) FM synthesiser: 8 channels of 4 operators, 8 connection
// algorithms, self-feedback on the first operator, an LFO for amplitude and
// pitch modulation, noise on the last operator of channel 7, two timers with
// IRQ and CSM key-on, stereo output. Chips are addressed by number, below
// the count given to YM2151_init.
#pragma once
#include <cstdint>

// 0 on success; -1 when chips already exist, 1 when memory runs out.
int YM2151_init(int num, int clock, int rate);
void YM2151_shutdown();
void YM2151_reset_chip(int chip);
void YM2151_write_reg(int chip, int reg, int value);
int YM2151_read_status(int chip);
void YM2151_set_irq_handler(int chip, void (*handler)(int irq));
void YM2151_set_port_write_handler(int chip, void (*handler)(int offset, int data));

// The stream callback: length samples into the left and right buffers.
void YM2151_update_one(int chip, int16_t **buffers, int length);

// Scheduler callbacks of the two timers.
void YM2151_timer_A_callback(int32_t chip);
void YM2151_timer_B_callback(int32_t chip);

// After a state load: the channels' routing and the running timers rebuilt
// from the loaded registers.
void YM2151_postload();

// ---- for tests and tools ---------------------------------------------------------------
// The phase increment of one 1/64 semitone of the reference octave (0-767).
unsigned YM2151_phase_rom(int index);
