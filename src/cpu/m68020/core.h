// What the engine and the handlers of the 68000-family core share: the stack
// pointer slots, the exception entry's first steps, stack pushes and data
// accesses through the live memory interface, and opcode-space words.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/memory/memory.h"
#include "cpu/m68020/m68020.h"

namespace m68020 {

// The sp_bank slot of the current mode: 0 user, 4 interrupt, 6 master.
inline unsigned sp_index()
{
    const uint32_t s = m68k_cpu.s_flag;
    return s | ((s >> 1) & m68k_cpu.m_flag);
}

// ---- data accesses -------------------------------------------------------------------
inline uint32_t read8(uint32_t a) { return m68k_memory.read8(a & m68k_cpu.address_mask) & 0xff; }
inline uint32_t read16(uint32_t a) { return m68k_memory.read16(a & m68k_cpu.address_mask) & 0xffff; }
inline uint32_t read32(uint32_t a) { return m68k_memory.read32(a & m68k_cpu.address_mask); }
inline void write8(uint32_t a, uint32_t v) { m68k_memory.write8(a & m68k_cpu.address_mask, v & 0xff); }
inline void write16(uint32_t a, uint32_t v) { m68k_memory.write16(a & m68k_cpu.address_mask, v & 0xffff); }
inline void write32(uint32_t a, uint32_t v) { m68k_memory.write32(a & m68k_cpu.address_mask, v); }

inline void push16(uint32_t v)
{
    m68k_cpu.dar[15] -= 2;
    write16(m68k_cpu.dar[15], v);
}

inline void push32(uint32_t v)
{
    m68k_cpu.dar[15] -= 4;
    write32(m68k_cpu.dar[15], v);
}

inline uint32_t pull16()
{
    const uint32_t v = read16(m68k_cpu.dar[15]);
    m68k_cpu.dar[15] += 2;
    return v;
}

inline uint32_t pull32()
{
    const uint32_t v = read32(m68k_cpu.dar[15]);
    m68k_cpu.dar[15] += 4;
    return v;
}

// The whole SR with the stack switch of a change of S or M, and no
// interrupt check.
inline void set_sr_noint(uint32_t v)
{
    M68kContext &c = m68k_cpu;
    c.sp_bank[sp_index()] = c.dar[15];
    m68k_set_sr_flags(v);
    c.dar[15] = c.sp_bank[sp_index()];
}

// ---- exception entry -----------------------------------------------------------------
// Clears the trace bits and enters supervisor state on the interrupt stack,
// or the master stack when M is set; returns nothing of the old SR, which the
// caller composes first.
inline void enter_supervisor()
{
    M68kContext &c = m68k_cpu;
    c.t1_flag = c.t0_flag = 0;
    c.sp_bank[sp_index()] = c.dar[15];
    c.s_flag = 4;
    c.dar[15] = c.sp_bank[sp_index()];
}

// A format-0 frame: the format/vector-offset word on every model but the
// 68000, then the PC and the SR.
inline void stack_frame_0(unsigned vector, uint32_t frame_pc, uint32_t sr)
{
    if (m68k_cpu.cpu_type != CPU_TYPE_000)
        push16(vector * 4);
    push32(frame_pc);
    push16(sr);
}

// Loads the PC from a vector and tells the memory system.
inline void jump_vector(unsigned vector)
{
    M68kContext &c = m68k_cpu;
    c.pc = read32(c.vbr + vector * 4);
    m68k_memory.changepc(c.pc & c.address_mask);
}

}  // namespace m68020
