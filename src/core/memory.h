// The memory system: the active CPU's address-space context and the accessor
// family through which the processor cores reach RAM, ROM, banks and handlers.
// (Provisional surface: the accessors the CPU interface rows name and the
// context switch; the memory-map builder fills in the rest.)
#pragma once
#include <cstdint>

using offs_t   = uint32_t;
using data8_t  = uint8_t;
using data16_t = uint16_t;
using data32_t = uint32_t;

inline constexpr int MAX_BANKS = 24;

// Host pointers: entries 1-24 the bases of banks 1-24, entry 25 the active
// processor's RAM base.
extern uint8_t *cpu_bankbase[32];

// The active processor's opcode-fetch context, read directly by the cores.
extern uint8_t *opcode_base;
extern uint8_t *opcode_arg_base;
extern offs_t mem_amask;
extern uint8_t opcode_entry;
extern const uint8_t *cur_mrhard;

// Makes processor cpunum's address spaces the current ones.
void memory_set_context(int cpunum);

// Stores a new base for a bank; re-bases the opcode pointers when the active
// processor is executing from that bank.
void cpu_setbank(int bank, void *base);

// Accessors named by the CPU interface rows.
data8_t cpu_readmem16(offs_t address);
void cpu_writemem16(offs_t address, data8_t data);
void cpu_setopbase16(offs_t pc);

data8_t cpu_readmem24bew(offs_t address);
data16_t cpu_readmem24bew_word(offs_t address);
void cpu_writemem24bew(offs_t address, data8_t data);
void cpu_writemem24bew_word(offs_t address, data16_t data);
void cpu_setopbase24bew(offs_t pc);

data8_t cpu_readmem32bedw(offs_t address);
data16_t cpu_readmem32bedw_word(offs_t address);
data32_t cpu_readmem32bedw_dword(offs_t address);
void cpu_writemem32bedw(offs_t address, data8_t data);
void cpu_writemem32bedw_word(offs_t address, data16_t data);
void cpu_writemem32bedw_dword(offs_t address, data32_t data);
void cpu_setopbase32bedw(offs_t pc);

data8_t cpu_readport16(offs_t port);
void cpu_writeport16(offs_t port, data8_t data);
