// A flat 16 MB memory behind the 68000 core's memory seam, for tests and
// benchmarks: bytes are kept as the 16-bit bus keeps them (host-order words),
// so the opcode base points straight at the array. Word and long accesses
// at odd addresses are made byte by byte (the core passes them on as they
// are). Accesses can be counted and a write can call back into the test.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "cpu/m68000/m68000.h"

namespace flatmem {

inline constexpr uint32_t SIZE = 0x1000000;

// Two guard words past the end: an opcode fetch at the last word stays inside.
inline std::vector<uint8_t> &bytes()
{
    static std::vector<uint8_t> mem(SIZE + 4);
    return mem;
}

struct Counters {
    int reads = 0;
    int writes = 0;
};
inline Counters counters;
inline std::function<void(uint32_t address, int size, uint32_t data)> on_write;

inline uint32_t peek8(uint32_t a) { return bytes()[(a & (SIZE - 1)) ^ 1]; }
inline void poke8(uint32_t a, uint32_t v) { bytes()[(a & (SIZE - 1)) ^ 1] = uint8_t(v); }
inline uint32_t peek16(uint32_t a) { return peek8(a) << 8 | peek8(a + 1); }
inline uint32_t peek32(uint32_t a) { return peek16(a) << 16 | peek16(a + 2); }
inline void poke16(uint32_t a, uint32_t v) { poke8(a, v >> 8); poke8(a + 1, v); }
inline void poke32(uint32_t a, uint32_t v) { poke16(a, v >> 16); poke16(a + 2, v); }

inline uint32_t read8(uint32_t a) { counters.reads++; return peek8(a); }
inline uint32_t read16(uint32_t a) { counters.reads++; return peek16(a); }
inline uint32_t read32(uint32_t a) { counters.reads++; return peek32(a); }
inline void write8(uint32_t a, uint32_t v)
{
    counters.writes++;
    if (on_write) on_write(a, 1, v);
    poke8(a, v);
}
inline void write16(uint32_t a, uint32_t v)
{
    counters.writes++;
    if (on_write) on_write(a, 2, v);
    poke16(a, v);
}
inline void write32(uint32_t a, uint32_t v)
{
    counters.writes++;
    if (on_write) on_write(a, 4, v);
    poke32(a, v);
}
inline void changepc(uint32_t) {}

inline M68kMemoryInterface interface()
{
    return M68kMemoryInterface{0, read8, read16, read32, write8, write16, write32, changepc,
                               read8, read16, read32, read16, read32};
}

// Puts the flat memory behind the core's seam, clears it and makes the core
// fetch from it. The previous seam comes back when the object goes.
class Installed {
public:
    Installed()
    {
        saved_ = interface_a24_d16;
        interface_a24_d16 = interface();
        std::memset(bytes().data(), 0, bytes().size());
        opcode_base = bytes().data();
        mem_amask = SIZE - 1;
        counters = {};
        on_write = nullptr;
    }
    ~Installed()
    {
        interface_a24_d16 = saved_;
        m68000_memory = saved_;
        on_write = nullptr;
    }
    Installed(const Installed &) = delete;
    Installed &operator=(const Installed &) = delete;

private:
    M68kMemoryInterface saved_;
};

// Loads a raw big-endian image at an address.
inline void load(uint32_t address, const std::vector<uint8_t> &image)
{
    for (size_t i = 0; i < image.size(); i++)
        poke8(address + uint32_t(i), image[i]);
}

inline std::vector<uint8_t> read_file(const std::string &path)
{
    std::vector<uint8_t> data;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        uint8_t buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
            data.insert(data.end(), buf, buf + n);
        std::fclose(f);
    }
    return data;
}

}  // namespace flatmem
