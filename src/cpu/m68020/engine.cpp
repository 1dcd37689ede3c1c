// The engine of the 68000-family core: the run loop over a one-long opcode
// prefetch, interrupts with their acknowledge protocol and per-model frames,
// the exception entry of the handlers, reset and halt, the time slice,
// context copies, the callbacks and the save-state entries.
#include <algorithm>
#include <cstring>

#include "core/state.h"
#include "cpu/m68020/core.h"

using namespace m68020;

M68kMemoryInterface m68k_memory;
M68kHandler m68k_dispatch[0x10000];
int m68k_slice_cycles;

namespace {

bool tables_built;
int last_int_ack_level;  // kept by the default acknowledge, read by nobody

// Stands for the split state in the save file.
struct {
    uint16_t sr;
    int stopped;
    int halted;
} substate;

// The opcode-space word at an address, from the memory system's opcode base.
uint32_t opcode_word(uint32_t address)
{
    uint16_t w;
    const uint32_t a = ((address & m68k_cpu.address_mask) ^ m68k_memory.opcode_xor) & mem_amask;
    std::memcpy(&w, opcode_base + a, 2);
    return w;
}

// Whether a lookup entry names memory (a bank, RAM or ROM) rather than a handler.
bool memory_entry(uint8_t e)
{
    return e >= MAP_BANK1 && e <= MAP_RAMROM;
}

// Loads the long at an aligned address into the prefetch. A program that ran
// or branched into another region without a re-base gets the base moved
// first; where no memory lies behind the region (I/O) the words are read
// through the bus, never from past the end of the old region's memory.
// Without a memory map (a test's flat memory) the base covers everything;
// a board's own opcode-base handler is trusted with its base.
void refill(uint32_t aligned)
{
    M68kContext &c = m68k_cpu;
    c.pref_addr = aligned;
    const uint32_t a = aligned & c.address_mask;
    if (cur_mrhard) {
        if (opcode_entry_changed<32, 32>(a))
            m68k_memory.changepc(a);
        if (!opbasefunc && !memory_entry(opcode_entry)) {
            c.pref_data = read16(aligned) << 16 | read16(aligned + 2);
            return;
        }
    }
    c.pref_data = opcode_word(aligned) << 16 | opcode_word(aligned + 2);
}

uint32_t fetch_word(uint32_t address)
{
    M68kContext &c = m68k_cpu;
    if ((address & ~3u) != c.pref_addr)
        refill(address & ~3u);
    return address & 2 ? c.pref_data & 0xffff : c.pref_data >> 16;
}

// The frames and stack switch of a taken interrupt (the mask is set by the
// caller's level).
void interrupt_entry(unsigned vector, unsigned level)
{
    M68kContext &c = m68k_cpu;
    const uint32_t sr = m68k_get_sr();
    const bool was_master = c.m_flag;
    enter_supervisor();
    c.int_mask = level << 8;
    uint32_t target = read32(vector * 4 + c.vbr);
    if (target == 0)
        target = read32(c.vbr + 0x3c);  // the uninitialised-interrupt vector
    stack_frame_0(vector, c.pc, sr);
    if ((c.cpu_type & CPU_TYPE_020) && was_master) {
        // A throwaway frame on the interrupt stack; the handler runs there.
        c.sp_bank[6] = c.dar[15];
        c.m_flag = 0;
        c.dar[15] = c.sp_bank[4];
        push16(vector * 4 | 0x1000);
        push32(c.pc);
        push16(sr | 0x2000);
    }
    c.pc = target;
    m68k_memory.changepc(target & c.address_mask);
    c.int_cycles += c.cyc_exception[vector];
}

// Steps 4 and 5 of taking an interrupt: the acknowledge and the entry.
void acknowledge_and_enter(unsigned level, bool edge)
{
    const int result = m68k_cpu.int_ack_callback(int(level));
    unsigned vector;
    if (result == M68K_INT_ACK_AUTOVECTOR)
        vector = 24 + level;
    else if (result == M68K_INT_ACK_SPURIOUS)
        vector = 24;
    else if (result >= 0 && result <= 255)
        vector = unsigned(result);
    else
        return;  // abandoned: nothing pushed, the level stays pending
    interrupt_entry(vector, edge ? 7 : level);
}

}  // namespace

uint32_t m68k_read_imm_16()
{
    const uint32_t w = fetch_word(m68k_cpu.pc);
    m68k_cpu.pc += 2;
    return w;
}

uint32_t m68k_read_imm_32()
{
    const uint32_t hi = m68k_read_imm_16();
    return hi << 16 | m68k_read_imm_16();
}

int m68k_execute(int cycles)
{
    M68kContext &c = m68k_cpu;
    if (c.stopped) {
        m68k_icount = 0;
        c.int_cycles = 0;
        return cycles;
    }
    m68k_slice_cycles = cycles;
    m68k_icount = cycles - c.int_cycles;
    c.int_cycles = 0;
    do {
        c.ppc = c.pc;
        c.ir = m68k_read_imm_16();
        m68k_dispatch[c.ir]();
        m68k_icount -= c.cyc_instruction[c.ir];
    } while (m68k_icount > 0);
    c.ppc = c.pc;
    m68k_icount -= c.int_cycles;
    c.int_cycles = 0;
    return m68k_slice_cycles - m68k_icount;
}

void m68k_set_irq(unsigned level)
{
    M68kContext &c = m68k_cpu;
    const uint32_t old = c.int_level;
    c.int_level = level << 8;
    const bool edge = c.int_level == 0x700 && old != 0x700;  // level 7 is not maskable
    if (!edge && c.int_level <= c.int_mask)
        return;
    c.stopped &= ~1u;
    if (c.stopped)
        return;  // halted: no interrupt is taken
    acknowledge_and_enter(edge ? 7 : level, edge);
}

void m68k_service_interrupt()
{
    M68kContext &c = m68k_cpu;
    if (c.int_level <= c.int_mask)
        return;
    c.stopped &= ~1u;
    if (c.stopped)
        return;
    acknowledge_and_enter(c.int_level >> 8, false);
}

void m68k_take_exception(unsigned vector, uint32_t frame_pc)
{
    M68kContext &c = m68k_cpu;
    const uint32_t sr = m68k_get_sr();
    enter_supervisor();
    stack_frame_0(vector, frame_pc, sr);
    jump_vector(vector);
    m68k_icount -= c.cyc_exception[vector] - c.cyc_instruction[c.ir];
}

void m68k_take_trap(unsigned vector)
{
    M68kContext &c = m68k_cpu;
    const uint32_t sr = m68k_get_sr();
    enter_supervisor();
    stack_frame_0(vector, c.pc, sr);
    jump_vector(vector);
    m68k_icount -= c.cyc_exception[vector];
}

void m68k_take_trap_fmt2(unsigned vector)
{
    M68kContext &c = m68k_cpu;
    if (!(c.cpu_type & (CPU_TYPE_EC020 | CPU_TYPE_020)))
        return m68k_take_trap(vector);
    const uint32_t sr = m68k_get_sr();
    enter_supervisor();
    push32(c.ppc);  // the address of the instruction that trapped
    push16(0x2000 | vector * 4);
    push32(c.pc);
    push16(sr);
    jump_vector(vector);
    m68k_icount -= c.cyc_exception[vector];
}

void m68k_pulse_reset()
{
    M68kContext &c = m68k_cpu;
    c.stopped = 0;
    c.t1_flag = c.t0_flag = 0;
    c.int_mask = 0x700;
    c.vbr = 0;
    c.sp_bank[sp_index()] = c.dar[15];
    c.dar[15] = c.sp_bank[4];
    m68k_icount = 0;
    c.s_flag = 4;
    c.m_flag = 0;
    c.pref_addr = 0x1000;  // not the long at 0: the first fetch reloads
    c.pc = 0;
    m68k_memory.changepc(0);
    c.dar[15] = m68k_read_imm_32();
    c.pc = m68k_read_imm_32();
    m68k_memory.changepc(c.pc & c.address_mask);
}

void m68k_pulse_halt()
{
    m68k_cpu.stopped |= 2;
}

int m68k_cycles_run() { return m68k_slice_cycles - m68k_icount; }
int m68k_cycles_remaining() { return m68k_icount; }

void m68k_modify_timeslice(int cycles)
{
    m68k_slice_cycles += cycles;
    m68k_icount += cycles;
}

void m68k_end_timeslice()
{
    m68k_slice_cycles -= m68k_icount;
    m68k_icount = 0;
}

unsigned m68k_context_size() { return sizeof(M68kContext); }

unsigned m68k_get_context(void *dst)
{
    if (dst)
        std::memcpy(dst, &m68k_cpu, sizeof(M68kContext));
    return sizeof(M68kContext);
}

void m68k_set_context(const void *src)
{
    if (src)
        std::memcpy(static_cast<void *>(&m68k_cpu), src, sizeof(M68kContext));
}

int m68k_default_int_ack(int level)
{
    last_int_ack_level = level;
    m68k_cpu.int_level = 0;  // the request counts as released once acknowledged
    return M68K_INT_ACK_AUTOVECTOR;
}

void m68k_default_reset_instr() {}

void m68k_set_int_ack_callback(int (*callback)(int level))
{
    m68k_cpu.int_ack_callback = callback ? callback : m68k_default_int_ack;
}

void m68k_set_reset_instr_callback(void (*callback)())
{
    m68k_cpu.reset_instr_callback = callback ? callback : m68k_default_reset_instr;
}

void m68k_init()
{
    if (!tables_built) {
        m68k_build_opcode_table();
        tables_built = true;
    }
    m68k_set_int_ack_callback(nullptr);
    m68k_set_reset_instr_callback(nullptr);
}

void m68k_state_register(const char *module)
{
    M68kContext &c = m68k_cpu;
    const int cpu = activecpu;
    state_save_register_uint32(module, cpu, "D", c.dar, 8);
    state_save_register_uint32(module, cpu, "A", c.dar + 8, 8);
    state_save_register_uint32(module, cpu, "PPC", &c.ppc, 1);
    state_save_register_uint32(module, cpu, "PC", &c.pc, 1);
    state_save_register_uint32(module, cpu, "USP", &c.sp_bank[0], 1);
    state_save_register_uint32(module, cpu, "ISP", &c.sp_bank[4], 1);
    state_save_register_uint32(module, cpu, "MSP", &c.sp_bank[6], 1);
    state_save_register_uint32(module, cpu, "VBR", &c.vbr, 1);
    state_save_register_uint32(module, cpu, "SFC", &c.sfc, 1);
    state_save_register_uint32(module, cpu, "DFC", &c.dfc, 1);
    state_save_register_uint32(module, cpu, "CACR", &c.cacr, 1);
    state_save_register_uint32(module, cpu, "CAAR", &c.caar, 1);
    state_save_register_uint16(module, cpu, "SR", &substate.sr, 1);
    state_save_register_uint32(module, cpu, "INT_LEVEL", &c.int_level, 1);
    state_save_register_uint32(module, cpu, "INT_CYCLES", reinterpret_cast<uint32_t *>(&c.int_cycles), 1);
    state_save_register_int(module, cpu, "STOPPED", &substate.stopped);
    state_save_register_int(module, cpu, "HALTED", &substate.halted);
    state_save_register_uint32(module, cpu, "PREF_ADDR", &c.pref_addr, 1);
    state_save_register_uint32(module, cpu, "PREF_DATA", &c.pref_data, 1);
    state_save_register_func_presave(m68k_presave);
    state_save_register_func_postload(m68k_postload);
}

void m68k_presave()
{
    substate.sr = uint16_t(m68k_get_sr());
    substate.stopped = m68k_cpu.stopped & 1;
    substate.halted = (m68k_cpu.stopped >> 1) & 1;
}

void m68k_postload()
{
    M68kContext &c = m68k_cpu;
    m68k_set_sr_flags(substate.sr);  // A7 and the slots came back as saved
    c.stopped = (substate.stopped ? 1 : 0) | (substate.halted ? 2 : 0);
    // A state file may hold any number: the pending level is one of the
    // eight the acknowledge can name, and the cycles of the interrupts taken
    // since the last charge are what a run of them between two slices can
    // add up to, so that the next slice's count cannot overflow.
    c.int_level &= 0x700;
    c.int_cycles = std::clamp(c.int_cycles, 0, 0xffff);
    // The 68000 has no vector base register (MOVEC is the 68010's): its
    // vectors lie at 0 whatever the file holds.
    if (c.cpu_type == CPU_TYPE_000)
        c.vbr = 0;
    m68k_memory.changepc(c.pc & c.address_mask);
}
