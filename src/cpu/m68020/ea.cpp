// The indexed effective address of the 68000-family core: the brief format
// on every model (scaled on the 68020 only) and the 68020's full format with
// base and outer displacements and memory indirection.
#include "cpu/m68020/ea.h"

namespace m68020 {

namespace {

// Extra cycles of a full-format extension word, by its bits 0-5.
constexpr uint8_t full_format_cycles[64] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,        // no base displacement field
    0, 5, 7, 7, 0, 5, 7, 7, 0, 5, 7, 7, 0, 5, 7, 7,        // base displacement "none"
    2, 7, 9, 9, 0, 7, 9, 9, 0, 7, 9, 9, 0, 7, 9, 9,        // word base displacement
    6, 11, 13, 13, 0, 11, 13, 13, 0, 11, 13, 13, 0, 11, 13, 13,  // long base displacement
};

uint32_t index_of(uint32_t ext)
{
    const uint32_t x = m68k_cpu.dar[ext >> 12];
    return ext & 0x800 ? x : sext<2>(x);
}

uint32_t displacement(bool present, bool is_long)
{
    if (!present)
        return 0;
    return is_long ? m68k_read_imm_32() : sext<2>(m68k_read_imm_16());
}

}  // namespace

uint32_t get_ea_ix(uint32_t base)
{
    const uint32_t ext = m68k_read_imm_16();
    const uint32_t cpu = m68k_cpu.cpu_type;
    if (cpu & (CPU_TYPE_000 | CPU_TYPE_010))
        return base + index_of(ext) + sext<1>(ext);
    const unsigned scale = (ext >> 9) & 3;
    if (!(ext & 0x100)) {
        const uint32_t x = index_of(ext) << (cpu & CPU_TYPE_020 ? scale : 0);
        return base + x + sext<1>(ext);
    }
    m68k_icount -= full_format_cycles[ext & 0x3f];
    if (ext & 0x80)
        base = 0;
    const uint32_t x = ext & 0x40 ? 0 : index_of(ext) << scale;
    const uint32_t bd = displacement(ext & 0x20, ext & 0x10);
    if ((ext & 7) == 0)
        return base + bd + x;
    const uint32_t od = displacement(ext & 2, ext & 1);
    if (ext & 4)
        return read32(base + bd) + x + od;  // post-indexed
    return read32(base + bd + x) + od;      // pre-indexed
}

}  // namespace m68020
