// Interrupt, reset and halt lines of the processors, the interrupt
// generators of the board records and the standard acknowledge callbacks.
// Changes land between slices through zero-time timers (irq.cpp).
#pragma once
#include <cstdint>

#include "core/driver.h"
#include "core/memory/memory.h"
#include "core/scheduling/cpuintrf.h"

// Per processor: interrupts enabled, the vector latched by interrupt_vector_w,
// and the last state and the vector of lines 0-7.
extern uint8_t irq_enable[MAX_CPU];
extern int32_t irq_vector[MAX_CPU];
extern uint8_t irqline_state[MAX_CPU][8];
extern int32_t irqline_vector[MAX_CPU][8];

// Line changes; all are dropped for a processor that does not exist or is
// suspended for halt, reset or disable.
void cpu_set_irq_line(int cpunum, int line, int state);
void cpu_set_irq_line_and_vector(int cpunum, int line, int state, int vector);
void cpu_irq_line_vector_w(int cpunum, int line, int vector);
void cpu_set_irq_callback(int cpunum, irq_ack_callback callback);
void cpu_interrupt_enable(int cpunum, int enabled);
void interrupt_enable_w(offs_t offset, data8_t data);
void interrupt_vector_w(offs_t offset, data8_t data);
// Reset and halt inputs; dropped only for a processor that does not exist.
void cpu_set_reset_line(int cpunum, int state);
void cpu_set_halt_line(int cpunum, int state);

// Interrupt generators and what they use.
void raise_interrupt(int cpunum, int value);
int cpu_interrupt_value_to_line(int cpunum, int value, int *vector);
int interrupt();
int nmi_interrupt();
int ignore_interrupt();
int m68_level1_irq();
int m68_level2_irq();
int m68_level3_irq();
int m68_level4_irq();
int m68_level5_irq();
int m68_level6_irq();
int m68_level7_irq();

// The standard acknowledge callbacks of processors 0-7.
int cpu_0_irq_callback(int line);
int cpu_1_irq_callback(int line);
int cpu_2_irq_callback(int line);
int cpu_3_irq_callback(int line);
int cpu_4_irq_callback(int line);
int cpu_5_irq_callback(int line);
int cpu_6_irq_callback(int line);
int cpu_7_irq_callback(int line);
extern const irq_ack_callback cpu_irq_callbacks[MAX_CPU];

// Timer callbacks of the deferred changes.
void cpu_manualirqcallback(int32_t param);
void cpu_clearintcallback(int32_t param);
void cpu_resetcallback(int32_t param);
void cpu_haltcallback(int32_t param);

// Used by the scheduler: every line of processor cpunum clear with the type's
// default vector (once per game), and the per-reset values (enable 1,
// vector 0xff, no board callback).
void irq_init_cpu(int cpunum, int cputype);
void irq_reset_cpu(int cpunum);
