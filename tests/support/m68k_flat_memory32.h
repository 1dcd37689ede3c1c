// A flat 16 MB memory on a 32-bit big-endian bus for the 68000-family core
// of CPU_M68020, for tests and benchmarks: bytes kept as the bus keeps them
// (host-order longs, so the opcode word at x is the 16-bit value at x ^ 2),
// every access recorded in order, the vectors at HANDLERS + 4n.
#pragma once
#include <cstdint>
#include <vector>

#include "cpu/m68020/m68020.h"

namespace m68020test {

inline constexpr uint32_t LOAD_ADDRESS = 0x1000;
inline constexpr uint32_t RESET_SSP = 0x10000;
// Exception vector n points at HANDLERS + 4n.
inline constexpr uint32_t HANDLERS = 0x800;
inline uint32_t handler_of(unsigned vector) { return HANDLERS + 4 * vector; }

inline constexpr uint32_t SIZE = 0x1000000;

// Bytes kept as the 32-bit bus keeps them: host-order longs, so the opcode
// word at x is the 16-bit value at x ^ 2.
inline std::vector<uint8_t> &bytes()
{
    static std::vector<uint8_t> mem(SIZE + 8);
    return mem;
}

inline uint32_t peek8(uint32_t a) { return bytes()[(a & (SIZE - 1)) ^ 3]; }
inline void poke8(uint32_t a, uint32_t v) { bytes()[(a & (SIZE - 1)) ^ 3] = uint8_t(v); }
inline uint32_t peek16(uint32_t a) { return peek8(a) << 8 | peek8(a + 1); }
inline uint32_t peek32(uint32_t a) { return peek16(a) << 16 | peek16(a + 2); }
inline void poke16(uint32_t a, uint32_t v) { poke8(a, v >> 8); poke8(a + 1, v); }
inline void poke32(uint32_t a, uint32_t v) { poke16(a, v >> 16); poke16(a + 2, v); }

// Every access the core makes, in order (when recording is on).
struct Access {
    char kind;  // 'r' or 'w'
    int size;
    uint32_t address;
    uint32_t value;
};
inline std::vector<Access> accesses;
inline bool recording = true;

inline void note(char kind, int size, uint32_t a, uint32_t v)
{
    if (recording)
        accesses.push_back({kind, size, a, v});
}

inline uint32_t read8(uint32_t a) { note('r', 1, a, peek8(a)); return peek8(a); }
inline uint32_t read16(uint32_t a) { note('r', 2, a, peek16(a)); return peek16(a); }
inline uint32_t read32(uint32_t a) { note('r', 4, a, peek32(a)); return peek32(a); }
inline void write8(uint32_t a, uint32_t v) { note('w', 1, a, v); poke8(a, v); }
inline void write16(uint32_t a, uint32_t v) { note('w', 2, a, v); poke16(a, v); }
inline void write32(uint32_t a, uint32_t v) { note('w', 4, a, v); poke32(a, v); }
inline void changepc(uint32_t) {}

inline M68kMemoryInterface flat_interface()
{
    return M68kMemoryInterface{2, read8, read16, read32, write8, write16, write32, changepc,
                               nullptr, nullptr, nullptr, nullptr, nullptr};
}

}  // namespace m68020test
