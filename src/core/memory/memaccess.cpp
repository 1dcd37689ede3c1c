// The accessor family: every named cpu_readmem* / cpu_writemem* /
// cpu_readport* / cpu_writeport* / cpu_setopbase* member is a thin wrapper
// over one instance of the MemBus template.
#include "core/memory/memaccess.h"

#define KIZO_MEM8(bits)                                                                                   \
    data8_t cpu_readmem##bits(offs_t address) { return MemBus<false, bits, 8, false>::read8(address); }  \
    void cpu_writemem##bits(offs_t address, data8_t data) { MemBus<false, bits, 8, false>::write8(address, data); } \
    void cpu_setopbase##bits(offs_t pc) { MemBus<false, bits, 8, false>::setopbase(pc); }

#define KIZO_MEMW(bits, bus, width, be)                                                                    \
    data8_t cpu_readmem##bits##bus(offs_t address) { return MemBus<false, bits, width, be>::read8(address); } \
    data16_t cpu_readmem##bits##bus##_word(offs_t address) { return MemBus<false, bits, width, be>::read16(address); } \
    void cpu_writemem##bits##bus(offs_t address, data8_t data) { MemBus<false, bits, width, be>::write8(address, data); } \
    void cpu_writemem##bits##bus##_word(offs_t address, data16_t data) { MemBus<false, bits, width, be>::write16(address, data); } \
    void cpu_setopbase##bits##bus(offs_t pc) { MemBus<false, bits, width, be>::setopbase(pc); }

#define KIZO_MEMDW(bits, bus, be)                                                                          \
    KIZO_MEMW(bits, bus, 32, be)                                                                           \
    data32_t cpu_readmem##bits##bus##_dword(offs_t address) { return MemBus<false, bits, 32, be>::read32(address); } \
    void cpu_writemem##bits##bus##_dword(offs_t address, data32_t data) { MemBus<false, bits, 32, be>::write32(address, data); }

#define KIZO_PORTW(bits, bus, width, be)                                                                   \
    data8_t cpu_readport##bits##bus(offs_t port) { return MemBus<true, bits, width, be>::read8(port); }   \
    data16_t cpu_readport##bits##bus##_word(offs_t port) { return MemBus<true, bits, width, be>::read16(port); } \
    void cpu_writeport##bits##bus(offs_t port, data8_t data) { MemBus<true, bits, width, be>::write8(port, data); } \
    void cpu_writeport##bits##bus##_word(offs_t port, data16_t data) { MemBus<true, bits, width, be>::write16(port, data); }

#define KIZO_PORTDW(bits, bus, be)                                                                         \
    KIZO_PORTW(bits, bus, 32, be)                                                                          \
    data32_t cpu_readport##bits##bus##_dword(offs_t port) { return MemBus<true, bits, 32, be>::read32(port); } \
    void cpu_writeport##bits##bus##_dword(offs_t port, data32_t data) { MemBus<true, bits, 32, be>::write32(port, data); }

// 8-bit bus
KIZO_MEM8(16)
KIZO_MEM8(20)
KIZO_MEM8(21)
KIZO_MEM8(24)
// 16-bit big-endian and little-endian buses
KIZO_MEMW(16, bew, 16, true)
KIZO_MEMW(24, bew, 16, true)
KIZO_MEMW(32, bew, 16, true)
KIZO_MEMW(16, lew, 16, false)
KIZO_MEMW(17, lew, 16, false)
KIZO_MEMW(29, lew, 16, false)
KIZO_MEMW(32, lew, 16, false)
// 32-bit big-endian and little-endian buses
KIZO_MEMDW(18, bedw, true)
KIZO_MEMDW(24, bedw, true)
KIZO_MEMDW(29, bedw, true)
KIZO_MEMDW(32, bedw, true)
KIZO_MEMDW(26, ledw, false)
KIZO_MEMDW(29, ledw, false)
KIZO_MEMDW(32, ledw, false)

// Ports
data8_t cpu_readport16(offs_t port) { return MemBus<true, 16, 8, false>::read8(port); }
void cpu_writeport16(offs_t port, data8_t data) { MemBus<true, 16, 8, false>::write8(port, data); }
KIZO_PORTW(16, bew, 16, true)
KIZO_PORTW(16, lew, 16, false)
KIZO_PORTDW(16, bedw, true)
KIZO_PORTDW(16, ledw, false)
KIZO_PORTDW(24, ledw, false)
