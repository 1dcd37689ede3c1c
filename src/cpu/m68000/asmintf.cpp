// The CPU-interface glue of the 68000 core: the CPU_M68000 row and its slot
// functions (reset, execute, contexts, registers, interrupt lines, texts),
// the bus interface for a 16-bit big-endian bus with 24-bit addresses, and
// the save-state entries.
#include <cstdio>
#include <cstring>

#include "cpu/m68000/core.h"

#include "core/state.h"

namespace {

using namespace m68k;

uint32_t read8_a24_d16(uint32_t address) { return cpu_readmem24bew(address); }
uint32_t read16_a24_d16(uint32_t address) { return cpu_readmem24bew_word(address); }
void write8_a24_d16(uint32_t address, uint32_t data) { cpu_writemem24bew(address, data8_t(data)); }
void write16_a24_d16(uint32_t address, uint32_t data) { cpu_writemem24bew_word(address, data16_t(data)); }

uint32_t m68000_state_dummy;   // the entries of registers this core does not have
int m68000_stopped_save;       // filled by the pre-save hook; "INT_LEVEL" carries the bit itself

// The supervisor and user stack pointers as they are now: one of them is A7.
uint32_t live_isp(const M68000Context &c) { return c.sr_high & 0x20 ? c.a[7] : c.isp; }
uint32_t live_usp(const M68000Context &c) { return c.sr_high & 0x20 ? c.usp : c.a[7]; }

uint32_t sr_of(const M68000Context &c)
{
    const uint32_t f = c.ccr;
    return (c.sr_high & 0xff) << 8 | (c.x_flag & 1) << 4 | (f & NF ? 8 : 0) | (f & ZF ? 4 : 0) |
           (f & VF ? 2 : 0) | (f & CF);
}

// Register layout for state dumps: ids, -1 a line break, 0 the end.
const signed char m68000_reg_layout[] = {
    M68K_PC, M68K_ISP, -1,
    M68K_SR, M68K_USP, -1,
    M68K_D0, M68K_A0, -1,
    M68K_D1, M68K_A1, -1,
    M68K_D2, M68K_A2, -1,
    M68K_D3, M68K_A3, -1,
    M68K_D4, M68K_A4, -1,
    M68K_D5, M68K_A5, -1,
    M68K_D6, M68K_A6, -1,
    M68K_D7, M68K_A7, 0,
};


char info_buffers[32][48];
int info_next;

}  // namespace

// Debugger windows: x, y, width, height.
const uint8_t m68k_family_win_layout[20] = {
    48, 0, 32, 13,
    0, 0, 47, 13,
    0, 14, 47, 8,
    48, 14, 32, 8,
    0, 23, 80, 1,
};

unsigned m68k_family_dasm_word(char *buffer, unsigned pc, const M68kMemoryInterface &memory)
{
    // The listing needs the opcode base of pc; the running CPU's is put back.
    uint8_t *const saved_base = opcode_base, *const saved_arg_base = opcode_arg_base;
    const uint8_t saved_entry = opcode_entry;
    memory.changepc(pc);
    // Only memory behind the base is read, never the bus: a PC in I/O or
    // past the end of its memory lists as 0.
    const offs_t a = (pc ^ memory.opcode_xor) & mem_amask;
    uint16_t w = 0;
    uintptr_t lo, hi;
    if (memory_fetch_block(opcode_base, a, &lo, &hi) && hi - (uintptr_t(opcode_base) + a) >= 2)
        std::memcpy(&w, opcode_base + a, 2);
    std::sprintf(buffer, "$%04X", unsigned(w));
    opcode_base = saved_base;
    opcode_arg_base = saved_arg_base;
    opcode_entry = saved_entry;
    return 2;
}

M68kMemoryInterface interface_a24_d16 = {
    .opcode_xor = 0,
    .read8 = read8_a24_d16,
    .read16 = read16_a24_d16,
    .read32 = readlong_a24_d16,
    .write8 = write8_a24_d16,
    .write16 = write16_a24_d16,
    .write32 = writelong_a24_d16,
    .changepc = changepc_a24_d16,
    .read8pc = read8_a24_d16,
    .read16pc = read16_a24_d16,
    .read32pc = readlong_a24_d16,
    .read16d = read16_a24_d16,
    .read32d = readlong_a24_d16,
};

uint32_t readlong_a24_d16(uint32_t address)
{
    const uint32_t hi = cpu_readmem24bew_word(address);
    return hi << 16 | cpu_readmem24bew_word(address + 2);
}

void writelong_a24_d16(uint32_t address, uint32_t data)
{
    cpu_writemem24bew_word(address, data16_t(data >> 16));
    cpu_writemem24bew_word(address + 2, data16_t(data));
}

void changepc_a24_d16(uint32_t pc)
{
    // The memory system is asked only when the new PC lies in another region.
    if (!cur_mrhard || cur_mrhard[(pc & mem_amask) >> 11] != opcode_entry)
        cpu_setopbase24bew(pc);
}

void m68000_state_register(const char *module)
{
    const int cpu = activecpu;
    state_save_register_uint32(module, cpu, "D", R.d, 8);
    state_save_register_uint32(module, cpu, "A", R.a, 8);
    state_save_register_uint32(module, cpu, "PPC", &R.previous_pc, 1);
    state_save_register_uint32(module, cpu, "PC", &R.pc, 1);
    state_save_register_uint32(module, cpu, "USP", &R.usp, 1);
    state_save_register_uint32(module, cpu, "ISP", &R.isp, 1);
    state_save_register_uint32(module, cpu, "MSP", &m68000_state_dummy, 1);
    state_save_register_uint32(module, cpu, "VBR", &R.vbr, 1);
    state_save_register_uint32(module, cpu, "SFC", &R.sfc, 1);
    state_save_register_uint32(module, cpu, "DFC", &R.dfc, 1);
    state_save_register_uint32(module, cpu, "CACR", &m68000_state_dummy, 1);
    state_save_register_uint32(module, cpu, "CAAR", &m68000_state_dummy, 1);
    state_save_register_uint16(module, cpu, "SR", &R.sr, 1);
    state_save_register_uint32(module, cpu, "INT_LEVEL", &R.int_level, 1);
    state_save_register_uint32(module, cpu, "INT_CYCLES", reinterpret_cast<uint32_t *>(&m68k_icount), 1);
    state_save_register_int(module, cpu, "STOPPED", &m68000_stopped_save);
    state_save_register_int(module, cpu, "HALTED", &R.halted);
    state_save_register_uint32(module, cpu, "PREF_ADDR", &m68000_state_dummy, 1);
    state_save_register_uint32(module, cpu, "PREF_DATA", &m68000_state_dummy, 1);
    state_save_register_func_presave(m68000_presave);
    state_save_register_func_postload(m68000_postload);
}

void m68000_presave()
{
    m68000_stopped_save = (R.int_level >> 7) & 1;
    R.sr = uint16_t(get_sr());
}

void m68000_postload()
{
    R.sr_high = (R.sr >> 8) & 0xff;
    set_ccr(R.sr);
    // The 68000 has no vector base register: its vectors lie at 0 whatever
    // the file holds. Only the 68010's MOVEC can move them.
    if (R.cpu_version == 0)
        R.vbr = 0;
}

void m68000_init()
{
    // A fresh context already holds a usable memory interface and table, so
    // that nothing asked of the CPU before its first reset calls through null.
    if (!m68000_memory.read8)
        m68000_memory = interface_a24_d16;
    R.memory_intf = m68000_memory;
    m68000_build_dispatch_table();
    m68000_state_register("m68000");
}

void m68000_reset(const void *param)
{
    if (m68000_memory.read8 != interface_a24_d16.read8)
        m68000_memory = interface_a24_d16;
    if (param) {
        const auto *p = static_cast<const m68000_reset_param *>(param);
        m68000_memory.read8pc = p->read8pc;
        m68000_memory.read16pc = p->read16pc;
        m68000_memory.read32pc = p->read32pc;
        m68000_memory.read16d = p->read16d;
        m68000_memory.read32d = p->read32d;
    }
    R = M68000Context{};
    R.sr_high = 0x27;
    m68k::forget_fetch_windows();

    // The vectors are data: read through the bus, not the opcode base (a
    // board with a separate opcode image keeps them in the data image). The
    // opcode base is set for address 0 first, as after a soft reset it may
    // still point at the region of the old PC.
    const uint32_t x = m68000_memory.opcode_xor;
    m68000_memory.changepc(x & mem_amask);
    auto word = [](uint32_t address) { return m68000_memory.read16(address & mem_amask) & 0xffff; };
    R.isp = R.a[7] = word(x) << 16 | word(x ^ 2);
    R.pc = (word(x ^ 4) << 16 | word(x ^ 6)) & 0xffffff;

    m68000_build_dispatch_table();
    R.memory_intf = m68000_memory;
}

void m68000_exit() {}

int m68000_execute(int cycles)
{
    if (R.int_level == 0x80 || R.halted)
        return cycles;  // stopped with nothing pending, or halted: the slice passes
    m68k_icount = cycles;
    m68000_run();
    return cycles - m68k_icount;
}

unsigned m68000_get_context(void *dst)
{
    if (dst)
        std::memcpy(dst, &R, sizeof(M68000Context));
    return sizeof(M68000Context);
}

void m68000_set_context(const void *src)
{
    if (!src)
        return;
    std::memcpy(static_cast<void *>(&R), src, sizeof(M68000Context));
    m68k::forget_fetch_windows();  // another processor's state: its memory, its windows
    // A context that never saw a reset carries no interface: keep the bus one.
    if (!R.memory_intf.read8 || !R.memory_intf.changepc)
        R.memory_intf = interface_a24_d16;
    m68000_memory = R.memory_intf;
}

unsigned m68000_get_reg(int regnum)
{
    switch (regnum) {
    case REG_PREVIOUSPC: return R.previous_pc;
    case REG_PC:
    case M68K_PC: return R.pc;
    case REG_SP:
    case M68K_ISP: return live_isp(R);
    case M68K_USP: return live_usp(R);
    case M68K_SR: return get_sr();
    case M68K_VBR: return R.vbr;
    case M68K_SFC: return R.sfc;
    case M68K_DFC: return R.dfc;
    }
    if (regnum >= M68K_D0 && regnum <= M68K_D7) return R.d[regnum - M68K_D0];
    if (regnum >= M68K_A0 && regnum <= M68K_A7) return R.a[regnum - M68K_A0];
    if (regnum <= REG_SP_CONTENTS) {
        const uint32_t address = live_isp(R) + 4u * unsigned(REG_SP_CONTENTS - regnum);
        return address <= 0xfffffc ? m68000_memory.read32(address) : 0;
    }
    return 0;
}

void m68000_set_reg(int regnum, unsigned value)
{
    switch (regnum) {
    case REG_PC:
    case M68K_PC:
        // A change of flow of its own: return addresses take their top byte
        // from it. No changepc: the next execute sets the base.
        R.pc = value;
        R.full_pc = value;
        m68k::forget_fetch_windows();
        return;
    case REG_SP:
    case M68K_ISP: (R.sr_high & 0x20 ? R.a[7] : R.isp) = value; return;
    case M68K_USP: (R.sr_high & 0x20 ? R.usp : R.a[7]) = value; return;
    case M68K_SR:
        R.sr = uint16_t(value);
        set_sr(value);
        return;
    case M68K_VBR: R.vbr = value; return;
    case M68K_SFC: R.sfc = value; return;
    case M68K_DFC: R.dfc = value; return;
    }
    if (regnum >= M68K_D0 && regnum <= M68K_D7) { R.d[regnum - M68K_D0] = value; return; }
    if (regnum >= M68K_A0 && regnum <= M68K_A7) { R.a[regnum - M68K_A0] = value; return; }
    if (regnum <= REG_SP_CONTENTS) {
        const uint32_t address = live_isp(R) + 4u * unsigned(REG_SP_CONTENTS - regnum);
        if (address <= 0xfffffc)
            m68000_memory.write32(address, value);
    }
}

void m68000_assert_irq(int level)
{
    // The level is the whole interrupt word (the stopped bit goes); the run
    // with the counter at -1 takes it at once when the mask allows.
    R.int_level = uint32_t(level);
    if (R.halted)
        return;
    const int saved = m68k_icount;
    m68k_icount = -1;
    m68000_run();
    m68k_icount = saved;
}

void m68000_clear_irq()
{
    R.int_level = 0;
}

void m68000_set_irq_line(int irqline, int state)
{
    if (irqline == 127)  // LINE_NMI
        irqline = 7;
    if (state == LINE_CLEAR)
        m68000_clear_irq();
    else
        m68000_assert_irq(irqline);
}

void m68000_set_irq_callback(irq_ack_callback callback)
{
    R.int_ack_callback = callback;
}

void m68000_set_reset_callback(void (**callback)())
{
    R.reset_callback = callback;
}

const char *m68000_info(const void *context, int query)
{
    const M68000Context &c = context ? *static_cast<const M68000Context *>(context) : R;
    char *buf = info_buffers[info_next];
    info_next = (info_next + 1) % 32;
    buf[0] = 0;
    const int n = sizeof info_buffers[0];
    switch (query) {
    case CPU_INFO_REG + M68K_PC: std::snprintf(buf, n, "PC:%06X", c.pc); break;
    case CPU_INFO_REG + M68K_ISP: std::snprintf(buf, n, "ISP:%08X", live_isp(c)); break;
    case CPU_INFO_REG + M68K_USP: std::snprintf(buf, n, "USP:%08X", live_usp(c)); break;
    case CPU_INFO_REG + M68K_SR: std::snprintf(buf, n, "SR:%08X", sr_of(c)); break;
    case CPU_INFO_REG + M68K_VBR: std::snprintf(buf, n, "VBR:%08X", c.vbr); break;
    case CPU_INFO_REG + M68K_SFC: std::snprintf(buf, n, "SFC:%08X", c.sfc); break;
    case CPU_INFO_REG + M68K_DFC: std::snprintf(buf, n, "DFC:%08X", c.dfc); break;
    case CPU_INFO_FLAGS: {
        static constexpr char letters[] = "T?S??III???XNZVC";
        const uint32_t sr = sr_of(c);
        for (int i = 0; i < 16; i++)
            buf[i] = sr & (0x8000u >> i) ? letters[i] : '.';
        buf[16] = 0;
        break;
    }
    case CPU_INFO_NAME: return "68000";
    case CPU_INFO_FAMILY: return "Motorola 68K";
    case CPU_INFO_VERSION: return "0.16";
    case CPU_INFO_FILE: return "src/cpu/m68000/asmintf.cpp";
    case CPU_INFO_CREDITS: return "68000 core by the KIZO developers";
    case CPU_INFO_REG_LAYOUT: return reinterpret_cast<const char *>(m68000_reg_layout);
    case CPU_INFO_WIN_LAYOUT: return reinterpret_cast<const char *>(m68k_family_win_layout);
    default:
        if (query >= CPU_INFO_REG + M68K_D0 && query <= CPU_INFO_REG + M68K_D7)
            std::snprintf(buf, n, "D%d:%08X", query - M68K_D0, c.d[query - M68K_D0]);
        else if (query >= CPU_INFO_REG + M68K_A0 && query <= CPU_INFO_REG + M68K_A7)
            std::snprintf(buf, n, "A%d:%08X", query - M68K_A0, c.a[query - M68K_A0]);
        break;
    }
    return buf;
}

unsigned m68000_dasm(char *buffer, unsigned pc)
{
    return m68k_family_dasm_word(buffer, pc, m68000_memory);
}

const CpuInterface m68000_cpu_row = {
    .cpu_id = CPU_M68000,
    .init = m68000_init,
    .reset = m68000_reset,
    .exit_cpu = m68000_exit,
    .execute = m68000_execute,
    .burn = nullptr,
    .get_context = m68000_get_context,
    .set_context = m68000_set_context,
    .get_cycle_table = nullptr,
    .set_cycle_tbl = nullptr,
    .get_reg = m68000_get_reg,
    .set_reg = m68000_set_reg,
    .set_irq_line = m68000_set_irq_line,
    .set_irq_callback = m68000_set_irq_callback,
    .info = m68000_info,
    .dasm = m68000_dasm,
    .num_irqs = 8,
    .default_irq_vector = -1,
    .icount = &m68k_icount,
    .overclock = 1.0,
    .default_irq_line = -1,
    .databus_width = 16,
    .read_byte = cpu_readmem24bew,
    .write_byte = cpu_writemem24bew,
    .internal_read = nullptr,
    .internal_write = nullptr,
    .pgm_memory_base = 0,
    .set_op_base = cpu_setopbase24bew,
    .address_shift = 0,
    .address_bits = 24,
    .endianess = 1,
    .align_unit = 2,
    .max_inst_len = 10,
};
