// Operands of the 68000-family core's handlers: the addressing modes as
// template parameters, the indexed address of every model, PC-relative reads
// with the decrypted-opcode window, and the flags of a moved value.
#pragma once
#include <cstdint>

#include "cpu/m68020/core.h"

namespace m68020 {

// Addressing modes. PI7 and PD7 are the byte forms through A7, which step it by 2.
enum Mode : uint8_t { D, A, AI, PI, PD, DI, IX, AW, AL, PCDI, PCIX, I, PI7, PD7 };

// The 6-bit mode/register field of a mode (register 0 where the register is free).
constexpr unsigned mode_field(int m)
{
    constexpr uint8_t f[14] = {0x00, 0x08, 0x10, 0x18, 0x20, 0x28, 0x30, 0x38, 0x39, 0x3a, 0x3b, 0x3c, 0x1f, 0x27};
    return f[m];
}

// Whether the mode leaves the register field free.
constexpr bool register_free(int m) { return m <= IX; }

template <int S> inline constexpr uint32_t MASK = S == 1 ? 0xffu : S == 2 ? 0xffffu : 0xffffffffu;

template <int S>
constexpr uint32_t sext(uint32_t v)
{
    if constexpr (S == 1) return uint32_t(int32_t(int8_t(v)));
    else if constexpr (S == 2) return uint32_t(int32_t(int16_t(v)));
    else return v;
}

template <int S>
inline uint32_t read(uint32_t a)
{
    if constexpr (S == 1) return read8(a);
    else if constexpr (S == 2) return read16(a);
    else return read32(a);
}

template <int S>
inline void write(uint32_t a, uint32_t v)
{
    if constexpr (S == 1) write8(a, v);
    else if constexpr (S == 2) write16(a, v);
    else write32(a, v);
}

// The opcode-space word at an address, without the address mask.
inline uint32_t opcode_space_word(uint32_t address)
{
    uint16_t w;
    std::memcpy(&w, opcode_base + ((address ^ m68k_memory.opcode_xor) & mem_amask), 2);
    return w;
}

// A PC-relative operand: from the decrypted opcodes inside the active CPU's
// window, else through the bus with the address unmasked.
template <int S>
inline uint32_t read_pcrel(uint32_t address)
{
    const bool cpu_ok = activecpu >= 0 && activecpu < 8;
    if (cpu_ok && address >= encrypted_opcode_start[activecpu] && address < encrypted_opcode_end[activecpu]) {
        if constexpr (S == 1) {
            const uint32_t w = opcode_space_word(address & ~1u);
            return address & 1 ? w & 0xff : w >> 8;
        } else if constexpr (S == 2) {
            return opcode_space_word(address);
        } else {
            return opcode_space_word(address) << 16 | opcode_space_word(address + 2);
        }
    }
    if constexpr (S == 1) return m68k_memory.read8(address) & 0xff;
    else if constexpr (S == 2) return m68k_memory.read16(address) & 0xffff;
    else return m68k_memory.read32(address);
}

// The indexed address of the ix and pcix modes, for the model in force.
uint32_t get_ea_ix(uint32_t base);

// An operand of mode M and size S in register field reg. Constructing it
// fetches its extension words and steps the register; read and write then
// use the address.
template <int M, int S>
struct Ea {
    uint32_t addr = 0;
    unsigned reg;

    explicit Ea(unsigned r) : reg(r)
    {
        uint32_t *const dar = m68k_cpu.dar;
        if constexpr (M == AI) addr = dar[8 + reg];
        else if constexpr (M == PI) { addr = dar[8 + reg]; dar[8 + reg] += S; }
        else if constexpr (M == PI7) { addr = dar[15]; dar[15] += 2; }
        else if constexpr (M == PD) { dar[8 + reg] -= S; addr = dar[8 + reg]; }
        else if constexpr (M == PD7) { dar[15] -= 2; addr = dar[15]; }
        else if constexpr (M == DI) addr = dar[8 + reg] + sext<2>(m68k_read_imm_16());
        else if constexpr (M == IX) addr = get_ea_ix(dar[8 + reg]);
        else if constexpr (M == AW) addr = sext<2>(m68k_read_imm_16());
        else if constexpr (M == AL) addr = m68k_read_imm_32();
        else if constexpr (M == PCDI) {
            const uint32_t base = m68k_cpu.pc;
            addr = base + sext<2>(m68k_read_imm_16());
        } else if constexpr (M == PCIX) addr = get_ea_ix(m68k_cpu.pc);
    }

    uint32_t read()
    {
        if constexpr (M == D) return m68k_cpu.dar[reg] & MASK<S>;
        else if constexpr (M == A) return m68k_cpu.dar[8 + reg] & MASK<S>;
        else if constexpr (M == I) {
            if constexpr (S == 4) return m68k_read_imm_32();
            else return m68k_read_imm_16() & MASK<S>;
        } else if constexpr (M == PCDI || M == PCIX) return read_pcrel<S>(addr);
        else return m68020::read<S>(addr);
    }

    void write(uint32_t v)
    {
        static_assert(M != I && M != PCDI && M != PCIX && M != A, "not a data-alterable mode");
        if constexpr (M == D) {
            uint32_t &d = m68k_cpu.dar[reg];
            d = (d & ~MASK<S>) | (v & MASK<S>);
        } else {
            m68020::write<S>(addr, v);
        }
    }
};

// N and Z from a value of S bytes; V and C cleared; X kept.
template <int S>
inline void set_logic_flags(uint32_t v)
{
    M68kContext &c = m68k_cpu;
    c.n_flag = v >> (8 * (S - 1));
    c.not_z_flag = v & MASK<S>;
    c.v_flag = 0;
    c.c_flag = 0;
}

}  // namespace m68020
