// The table-built 68000-family core that serves CPU type CPU_M68020: one
// interpreter for the 68000, 68010, 68EC020 and 68020 models. Its live state
// is one record, copied whole when the scheduler switches CPUs; it shares the
// cycle counter and the memory-interface layout with the 68000 core.
#pragma once
#include <array>
#include <cstdint>

#include "core/scheduling/cpuintrf.h"
#include "cpu/m68000/m68000.h"

// ---- models ---------------------------------------------------------------------
inline constexpr unsigned M68K_CPU_TYPE_68000 = 1;
inline constexpr unsigned M68K_CPU_TYPE_68010 = 2;
inline constexpr unsigned M68K_CPU_TYPE_68EC020 = 3;
inline constexpr unsigned M68K_CPU_TYPE_68020 = 4;

// The model bits of M68kContext::cpu_type.
inline constexpr uint32_t CPU_TYPE_000 = 1;
inline constexpr uint32_t CPU_TYPE_010 = 2;
inline constexpr uint32_t CPU_TYPE_EC020 = 4;
inline constexpr uint32_t CPU_TYPE_020 = 8;

// An acknowledge-callback result that takes the spurious-interrupt vector.
inline constexpr int M68K_INT_ACK_SPURIOUS = -2;

using M68kHandler = void (*)();

// The live state. Plain words only: it is copied as one block.
struct M68kContext {
    uint32_t cpu_type;          // model bit; 0 until a model is selected
    uint32_t dar[16];           // D0-D7, A0-A7; A7 is the active stack pointer
    uint32_t ppc;               // address of the instruction being executed
    uint32_t pc;
    uint32_t sp_bank[7];        // inactive stack pointers: 0 USP, 4 ISP, 6 MSP
    uint32_t vbr;
    uint32_t sfc, dfc;          // 0-7
    uint32_t cacr, caar;        // stored only
    uint32_t ir;                // opcode word of the current instruction
    uint32_t t1_flag;           // 0 or 0x8000
    uint32_t t0_flag;           // 0 or 0x4000
    uint32_t s_flag;            // 0 or 4
    uint32_t m_flag;            // 0 or 2
    uint32_t x_flag;            // X is bit 8
    uint32_t n_flag;            // N is bit 7
    uint32_t not_z_flag;        // Z is set when this word is 0
    uint32_t v_flag;            // V is bit 7
    uint32_t c_flag;            // C is bit 8
    uint32_t int_mask;          // interrupt mask << 8
    uint32_t int_level;         // pending level << 8
    int32_t int_cycles;         // cycles of interrupts taken since the last charge
    uint32_t stopped;           // bit 0 stopped by STOP, bit 1 halted
    uint32_t pref_addr;         // long-aligned address of the prefetched long
    uint32_t pref_data;         // the prefetched long, first word high
    uint32_t address_mask;      // applied to every data address and new PC
    uint32_t sr_mask;           // the SR bits the model implements
    int32_t cyc_bcc_notake_b;
    int32_t cyc_bcc_notake_w;
    int32_t cyc_dbcc_f_noexp;
    int32_t cyc_dbcc_f_exp;
    int32_t cyc_movem_w;
    int32_t cyc_movem_l;
    int32_t cyc_shift;
    int32_t cyc_reset;
    const uint8_t *cyc_instruction;  // the model's cycles per opcode word
    const uint8_t *cyc_exception;    // the model's cycles per vector
    int (*int_ack_callback)(int level);
    void (*reset_instr_callback)();
};

// Engine register numbers.
enum {
    M68K_REG_D0 = 0, M68K_REG_D1, M68K_REG_D2, M68K_REG_D3, M68K_REG_D4, M68K_REG_D5, M68K_REG_D6, M68K_REG_D7,
    M68K_REG_A0, M68K_REG_A1, M68K_REG_A2, M68K_REG_A3, M68K_REG_A4, M68K_REG_A5, M68K_REG_A6, M68K_REG_A7,
    M68K_REG_PC, M68K_REG_SR, M68K_REG_SP, M68K_REG_USP, M68K_REG_ISP, M68K_REG_MSP, M68K_REG_SFC, M68K_REG_DFC,
    M68K_REG_VBR, M68K_REG_CACR, M68K_REG_CAAR, M68K_REG_PREF_ADDR, M68K_REG_PREF_DATA, M68K_REG_PPC, M68K_REG_IR,
    M68K_REG_CPU_TYPE,
};

extern M68kContext m68k_cpu;            // the live state
extern M68kMemoryInterface m68k_memory;  // the live memory interface
extern M68kHandler m68k_dispatch[0x10000];
extern int m68k_slice_cycles;

// ---- state and register access (state.cpp) ---------------------------------------
extern const std::array<uint8_t, 256> m68k_exception_cycles[3];  // 68000, 68010, 68EC020/68020

void m68k_set_cpu_type(unsigned type);
unsigned m68k_get_reg(const void *context, int regnum);
void m68k_set_reg(int regnum, unsigned value);
uint32_t m68k_get_sr();
void m68k_set_sr(uint32_t value);
// SR loaded without the stack switch and the interrupt check (a state load).
void m68k_set_sr_flags(uint32_t value);

// ---- engine (engine.cpp) ------------------------------------------------------------
void m68k_init();
int m68k_execute(int cycles);
void m68k_set_irq(unsigned level);
void m68k_service_interrupt();
void m68k_take_exception(unsigned vector, uint32_t frame_pc);
// The exceptions an instruction raises on purpose (TRAP #n; zero divide,
// CHK, CHK2, TRAPV and TRAPcc with the format-2 frame of the 68EC020 and
// 68020): the frame holds the next instruction's address, and the cost is
// the instruction's row plus the exception.
void m68k_take_trap(unsigned vector);
void m68k_take_trap_fmt2(unsigned vector);
void m68k_pulse_reset();
void m68k_pulse_halt();
int m68k_cycles_run();
int m68k_cycles_remaining();
void m68k_modify_timeslice(int cycles);
void m68k_end_timeslice();
unsigned m68k_context_size();
unsigned m68k_get_context(void *dst);
void m68k_set_context(const void *src);
void m68k_set_int_ack_callback(int (*callback)(int level));
void m68k_set_reset_instr_callback(void (*callback)());
int m68k_default_int_ack(int level);
void m68k_default_reset_instr();
void m68k_state_register(const char *module);
void m68k_presave();
void m68k_postload();

// The opcode word at an address of opcode space, and a long of two of them,
// through the prefetch.
uint32_t m68k_read_imm_16();
uint32_t m68k_read_imm_32();

// ---- the opcode table (table.cpp) ---------------------------------------------------
// Fills m68k_dispatch and the three instruction-cycle tables.
void m68k_build_opcode_table();
extern uint8_t m68k_cycles_000[0x10000];
extern uint8_t m68k_cycles_010[0x10000];
extern uint8_t m68k_cycles_020[0x10000];

// ---- the CPU-interface glue (m68kkizo.cpp) ------------------------------------------
extern const CpuInterface m68020_cpu_row;
extern const M68kMemoryInterface interface_a32_d32;
extern const M68kMemoryInterface interface_a24_d32;

void m68020_init();
void m68020_reset(const void *param);
void m68020_exit();
int m68020_execute(int cycles);
unsigned m68020_get_context(void *dst);
void m68020_set_context(const void *src);
unsigned m68020_get_reg(int id);
void m68020_set_reg(int id, unsigned value);
void m68020_set_irq_line(int line, int state);
void m68020_set_irq_callback(irq_ack_callback callback);
const char *m68020_info(const void *context, int query);
unsigned m68020_dasm(char *buffer, unsigned pc);

uint32_t readword_a32_d32(uint32_t address);
uint32_t readlong_a32_d32(uint32_t address);
void writeword_a32_d32(uint32_t address, uint32_t data);
void writelong_a32_d32(uint32_t address, uint32_t data);
void changepc_a32_d32(uint32_t pc);
uint32_t readword_a24_d32(uint32_t address);
uint32_t readlong_a24_d32(uint32_t address);
void writeword_a24_d32(uint32_t address, uint32_t data);
void writelong_a24_d32(uint32_t address, uint32_t data);
void changepc_a24_d32(uint32_t pc);
