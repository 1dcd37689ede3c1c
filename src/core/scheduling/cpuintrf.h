// The CPU interface: one CpuInterface row per CPU type, a per-processor record
// holding a copy of its row and its saved context, and the cpunum_* /
// activecpu_* / cputype_* operations that switch contexts where a core must
// be asked.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

// CPU types: the index into the table.
enum {
    CPU_DUMMY   = 0,
    CPU_Z80     = 1,
    CPU_M68000  = 2,
    CPU_M68020  = 3,
    CPU_COUNT
};

// Generic register ids of get_reg/set_reg.
inline constexpr int REG_PREVIOUSPC = -1;
inline constexpr int REG_PC = -2;
inline constexpr int REG_SP = -3;
inline constexpr int REG_SP_CONTENTS = -4;  // -4 - n: the n-th stack entry

// Queries of CpuInterface.info.
inline constexpr int CPU_INFO_REG        = 0;
inline constexpr int CPU_INFO_FLAGS      = 0x80;
inline constexpr int CPU_INFO_NAME       = 0x81;
inline constexpr int CPU_INFO_FAMILY     = 0x82;
inline constexpr int CPU_INFO_VERSION    = 0x83;
inline constexpr int CPU_INFO_FILE       = 0x84;
inline constexpr int CPU_INFO_CREDITS    = 0x85;
inline constexpr int CPU_INFO_REG_LAYOUT = 0x86;
inline constexpr int CPU_INFO_WIN_LAYOUT = 0x87;

// Line states of cpu_set_irq_line; the cores see only clear and assert,
// passed through activecpu_set_irq_line as the internal states 100 and 101.
inline constexpr int LINE_CLEAR  = 0;
inline constexpr int LINE_ASSERT = 1;
inline constexpr int LINE_HOLD   = 2;
inline constexpr int LINE_PULSE  = 3;
inline constexpr int LINE_INTERNAL_CLEAR  = 100;
inline constexpr int LINE_INTERNAL_ASSERT = 101;

// The acknowledge callback a core calls when it takes an interrupt: gets the
// line, returns the vector.
using irq_ack_callback = int (*)(int line);

struct CpuInterface {
    uint32_t cpu_id;                                   // must equal the row's index
    void (*init)();
    void (*reset)(const void *param);
    void (*exit_cpu)();
    int (*execute)(int cycles);
    void (*burn)(int cycles);                          // may be null
    unsigned (*get_context)(void *buffer);             // null buffer: size only
    void (*set_context)(const void *buffer);
    const void *(*get_cycle_table)(int which);         // may be null
    void (*set_cycle_tbl)(int which, const void *table);  // may be null
    unsigned (*get_reg)(int id);
    void (*set_reg)(int id, unsigned value);
    void (*set_irq_line)(int line, int state);
    void (*set_irq_callback)(irq_ack_callback callback);
    const char *(*info)(const void *context, int query);  // null context: live state
    unsigned (*dasm)(char *buffer, unsigned pc);
    unsigned num_irqs;
    int default_irq_vector;
    int *icount;
    double overclock;
    int default_irq_line;                              // -1000: the latched vector
    int databus_width;
    data8_t (*read_byte)(offs_t address);
    void (*write_byte)(offs_t address, data8_t data);
    const void *internal_read;                         // null in every row
    const void *internal_write;                        // null in every row
    uint32_t pgm_memory_base;
    void (*set_op_base)(offs_t address);
    int address_shift;                                 // > 0 right, < 0 left
    unsigned address_bits;
    unsigned endianess;                                // 0 little, 1 big
    unsigned align_unit;
    unsigned max_inst_len;
};

struct CpuRecord {
    CpuInterface intf;
    int cputype;
    int family;
    uint8_t *context;
};

// The table. It is mutable so that a core installs its row at start-up and a
// test can put a scripted core into a row; the rows of cores that are not
// installed keep their constants and report a context size of 0.
extern CpuInterface cpuintrf[CPU_COUNT];

// Copies a core's row into the table at the index its cpu_id names.
void cpuintrf_install_row(const CpuInterface &row);
// Installs every processor core of this build (defined with the cores).
void cpuintrf_install_cores();
// Restores the table to its placeholder rows.
void cpuintrf_reset_table();

extern int activecpu;
extern int totalcpu;

// ---- set-up and switching -------------------------------------------------
int cpuintrf_init();
int cpuintrf_init_cpu(int cpunum, int cputype);
void cpuintrf_exit_cpu(int cpunum);
void cpuintrf_push_context(int cpunum);
void cpuintrf_pop_context();

// ---- by CPU number --------------------------------------------------------
int cpunum_execute(int cpunum, int cycles);
void cpunum_reset(int cpunum, const void *param, irq_ack_callback irqack);
int cpunum_read_byte(int cpunum, offs_t address);
void cpunum_write_byte(int cpunum, offs_t address, int data);
const void *cpunum_get_cycle_table(int cpunum, int which);
void cpunum_set_cycle_tbl(int cpunum, int which, const void *table);
unsigned cpunum_get_reg(int cpunum, int regnum);
void cpunum_set_reg(int cpunum, int regnum, unsigned val);
void cpunum_set_op_base(int cpunum, offs_t val);
unsigned cpunum_dasm(int cpunum, char *buffer, unsigned pc);
const char *cpunum_flags(int cpunum);
const char *cpunum_dump_reg(int cpunum, int regnum);
const char *cpunum_dump_state(int cpunum);
void *cpunum_get_context_ptr(int cpunum);
int cpunum_default_irq_line(int cpunum);
int cpunum_default_irq_vector(int cpunum);
unsigned cpunum_address_bits(int cpunum);
unsigned cpunum_address_mask(int cpunum);
int cpunum_address_shift(int cpunum);
unsigned cpunum_endianess(int cpunum);
unsigned cpunum_databus_width(int cpunum);
unsigned cpunum_align_unit(int cpunum);
unsigned cpunum_max_inst_len(int cpunum);
const char *cpunum_name(int cpunum);
const char *cpunum_core_family(int cpunum);
const char *cpunum_core_version(int cpunum);
const char *cpunum_core_file(int cpunum);
const char *cpunum_core_credits(int cpunum);
const char *cpunum_reg_layout(int cpunum);
const char *cpunum_win_layout(int cpunum);

// ---- on the active CPU ----------------------------------------------------
void activecpu_adjust_icount(int delta);
int activecpu_get_icount();
void activecpu_reset_banking();
void activecpu_set_irq_line(int irqline, int state);
const void *activecpu_get_cycle_table(int which);
void activecpu_set_cycle_tbl(int which, const void *table);
unsigned activecpu_get_reg(int regnum);
void activecpu_set_reg(int regnum, unsigned val);
offs_t activecpu_get_pc_byte();
void activecpu_set_op_base(offs_t val);
unsigned activecpu_dasm(char *buffer, unsigned pc);
const char *activecpu_flags();
const char *activecpu_dump_reg(int regnum);
const char *activecpu_dump_state();
int activecpu_default_irq_line();
int activecpu_default_irq_vector();
unsigned activecpu_address_bits();
unsigned activecpu_address_mask();
int activecpu_address_shift();
unsigned activecpu_endianess();
unsigned activecpu_databus_width();
unsigned activecpu_align_unit();
unsigned activecpu_max_inst_len();
const char *activecpu_name();
const char *activecpu_core_family();
const char *activecpu_core_version();
const char *activecpu_core_file();
const char *activecpu_core_credits();
const char *activecpu_reg_layout();
const char *activecpu_win_layout();

// ---- on a CPU type --------------------------------------------------------
int cputype_default_irq_line(int cputype);
int cputype_default_irq_vector(int cputype);
unsigned cputype_address_bits(int cputype);
unsigned cputype_address_mask(int cputype);
int cputype_address_shift(int cputype);
unsigned cputype_endianess(int cputype);
unsigned cputype_databus_width(int cputype);
unsigned cputype_align_unit(int cputype);
unsigned cputype_max_inst_len(int cputype);
const char *cputype_name(int cputype);
const char *cputype_core_family(int cputype);
const char *cputype_core_version(int cputype);
const char *cputype_core_file(int cputype);
const char *cputype_core_credits(int cputype);
const char *cputype_reg_layout(int cputype);
const char *cputype_win_layout(int cputype);

// ---- dumps and the 68000 reset callback -----------------------------------
void cpu_dump_states();
void cpu_set_m68k_reset(int cpunum, void (*resetfn)());

// Set by the 68000-family core that serves CPU_M68020 when it is installed;
// called by cpu_set_m68k_reset.
extern void (*cpuintrf_m68k_reset_setter)(void (*callback)());
