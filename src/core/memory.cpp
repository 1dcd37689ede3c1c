// Provisional memory system: holds the context globals and answers every
// access as open bus (0) until the map builder and lookup tables take over.
#include "core/memory.h"

#include "core/cpuintrf.h"

uint8_t *cpu_bankbase[32];
uint8_t *opcode_base;
uint8_t *opcode_arg_base;
offs_t mem_amask;
uint8_t opcode_entry;
const uint8_t *cur_mrhard;

void memory_set_context(int) {}

void cpu_setbank(int bank, void *base)
{
    if (bank >= 1 && bank <= MAX_BANKS)
        cpu_bankbase[bank] = static_cast<uint8_t *>(base);
}

data8_t cpu_readmem16(offs_t) { return 0; }
void cpu_writemem16(offs_t, data8_t) {}
void cpu_setopbase16(offs_t) {}

data8_t cpu_readmem24bew(offs_t) { return 0; }
data16_t cpu_readmem24bew_word(offs_t) { return 0; }
void cpu_writemem24bew(offs_t, data8_t) {}
void cpu_writemem24bew_word(offs_t, data16_t) {}
void cpu_setopbase24bew(offs_t) {}

data8_t cpu_readmem32bedw(offs_t) { return 0; }
data16_t cpu_readmem32bedw_word(offs_t) { return 0; }
data32_t cpu_readmem32bedw_dword(offs_t) { return 0; }
void cpu_writemem32bedw(offs_t, data8_t) {}
void cpu_writemem32bedw_word(offs_t, data16_t) {}
void cpu_writemem32bedw_dword(offs_t, data32_t) {}
void cpu_setopbase32bedw(offs_t) {}

data8_t cpu_readport16(offs_t) { return 0; }
void cpu_writeport16(offs_t, data8_t) {}
