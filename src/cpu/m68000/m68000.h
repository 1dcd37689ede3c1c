// The 68000 processor core: its register block, the memory interface through
// which it reaches the bus, the shared cycle counter and the CPU-interface row
// that serves CPU type CPU_M68000.
#pragma once
#include <cstdint>

#include "core/scheduling/cpuintrf.h"

// The 13 memory slots of a 68000-family core. Addresses are passed unmasked;
// reads return the value in the low 8, 16 or 32 bits.
struct M68kMemoryInterface {
    uint32_t opcode_xor;                           // XORed into the reset-vector addresses
    uint32_t (*read8)(uint32_t address);
    uint32_t (*read16)(uint32_t address);
    uint32_t (*read32)(uint32_t address);
    void (*write8)(uint32_t address, uint32_t data);
    void (*write16)(uint32_t address, uint32_t data);
    void (*write32)(uint32_t address, uint32_t data);
    void (*changepc)(uint32_t pc);                 // after every change of flow
    uint32_t (*read8pc)(uint32_t address);         // operands through (d16,PC) and (d8,PC,Xn)
    uint32_t (*read16pc)(uint32_t address);
    uint32_t (*read32pc)(uint32_t address);
    uint32_t (*read16d)(uint32_t address);         // not called by this core
    uint32_t (*read32d)(uint32_t address);         // not called by this core
};

// The reset parameter a board may give: replacements for the PC-relative
// (and the two d) slots of the live memory interface.
struct m68000_reset_param {
    uint32_t (*read8pc)(uint32_t address);
    uint32_t (*read16pc)(uint32_t address);
    uint32_t (*read32pc)(uint32_t address);
    uint32_t (*read16d)(uint32_t address);
    uint32_t (*read32d)(uint32_t address);
};

// The flags word keeps C, Z, N and V where the host's arithmetic puts them.
inline constexpr uint32_t M68K_FLAG_C = 0x001;
inline constexpr uint32_t M68K_FLAG_Z = 0x040;
inline constexpr uint32_t M68K_FLAG_N = 0x080;
inline constexpr uint32_t M68K_FLAG_V = 0x800;

// The register block: the whole processor state.
struct M68000Context {
    uint32_t d[8];                    // D0-D7
    uint32_t a[8];                    // A0-A7; A7 is the active stack pointer
    uint32_t isp;                     // supervisor SP while in user state (copy of A7 on exit in supervisor)
    uint32_t sr_high;                 // SR bits 8-15: T 0x80, S 0x20, mask bits 0-2
    uint32_t ccr;                     // flags word: M68K_FLAG_*
    uint32_t x_flag;                  // X in bit 0
    uint32_t pc;
    uint32_t int_level;               // bits 0-2 pending level, bit 7 stopped by STOP
    uint16_t sr;                      // 68000-format SR, composed for save states only
    irq_ack_callback int_ack_callback;
    uint32_t previous_pc;             // address of the instruction being executed
    void (**reset_callback)();        // called through by RESET when set
    uint32_t sfc, dfc;                // 68010 MOVEC only
    uint32_t usp;                     // user SP while in supervisor state (copy of A7 on exit in user)
    uint32_t vbr;                     // vector base register
    uint32_t cpu_version;             // 0: 68000; other values enable the 68010 instructions
    uint32_t full_pc;                 // unmasked target of the last change of flow
    M68kMemoryInterface memory_intf;  // the memory interface that goes with this state
    int halted;                       // double fault: nothing runs until the next reset
};

// Register ids of the 68000 family (get_reg, set_reg, info).
enum {
    M68K_PC = 1, M68K_SP, M68K_ISP, M68K_USP, M68K_MSP, M68K_SR, M68K_VBR, M68K_SFC, M68K_DFC,
    M68K_CACR, M68K_CAAR, M68K_PREF_ADDR, M68K_PREF_DATA,
    M68K_D0, M68K_D1, M68K_D2, M68K_D3, M68K_D4, M68K_D5, M68K_D6, M68K_D7,
    M68K_A0, M68K_A1, M68K_A2, M68K_A3, M68K_A4, M68K_A5, M68K_A6, M68K_A7,
};

// An acknowledge-callback result that selects the autovector of the level.
inline constexpr int M68K_INT_ACK_AUTOVECTOR = -1;

// ---- engine ---------------------------------------------------------------
extern M68000Context m68000_regs;       // the live register block
extern int m68k_icount;                 // signed cycle down-counter
extern M68kMemoryInterface m68000_memory;

// The bus interface that reset installs. It is the core's one memory seam:
// a test may point its slots at a flat array before resetting the core.
extern M68kMemoryInterface interface_a24_d16;

extern const uint8_t m68000_exception_cycles[48];
extern const uint32_t m68000_ccr_to_flags[32];

// The dispatch table: one handler per opcode word, expanded from the packed
// table at every reset. A handler returns whether the run goes on.
using M68000Handler = bool (*)(uint32_t opcode);
extern M68000Handler m68000_dispatch[0x10000];

void m68000_build_dispatch_table();
void m68000_run();
void m68000_exception(unsigned vector, uint32_t stacked_pc);

// Statistics of the opcode table, checked while it is built.
struct M68000TableStats {
    int handlers;       // distinct handlers
    int records;        // records of the packed table
    int illegal;        // opcodes of the illegal-instruction handler
    int line_a;         // opcodes of the line-1010 handler
    int line_f;         // opcodes of the line-1111 handler
};
M68000TableStats m68000_table_stats();

// ---- CPU-interface glue ---------------------------------------------------
extern const CpuInterface m68000_cpu_row;

void m68000_init();
void m68000_state_register(const char *module);
void m68000_reset(const void *param);
void m68000_exit();
int m68000_execute(int cycles);
unsigned m68000_get_context(void *dst);
void m68000_set_context(const void *src);
unsigned m68000_get_reg(int regnum);
void m68000_set_reg(int regnum, unsigned value);
void m68000_set_irq_line(int irqline, int state);
void m68000_set_irq_callback(irq_ack_callback callback);
const char *m68000_info(const void *context, int query);
unsigned m68000_dasm(char *buffer, unsigned pc);

// Shared by the 68000-family cores: the debugger windows (x, y, width,
// height), and a listing of one opcode word as "$XXXX" read through a memory
// interface's opcode base (the active CPU's base is put back afterwards).
extern const uint8_t m68k_family_win_layout[20];
unsigned m68k_family_dasm_word(char *buffer, unsigned pc, const M68kMemoryInterface &memory);
void m68000_presave();
void m68000_postload();

void m68000_assert_irq(int level);
void m68000_clear_irq();
void m68000_set_reset_callback(void (**callback)());

uint32_t readlong_a24_d16(uint32_t address);
void writelong_a24_d16(uint32_t address, uint32_t data);
void changepc_a24_d16(uint32_t pc);
