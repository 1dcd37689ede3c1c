// The CPU-interface glue of the 68000-family core: the CPU_M68020 row and its
// slot functions, the memory interfaces of a 32-bit big-endian bus (32- and
// 24-bit addresses) that split unaligned accesses, and the register texts.
#include <cstdio>
#include <cstring>

#include "core/driver.h"
#include "cpu/m68020/core.h"

namespace {

// Unaligned words and longs become what the bus accepts, in address order.
template <data8_t (*R8)(offs_t), data16_t (*R16)(offs_t), data32_t (*R32)(offs_t)>
uint32_t read_word(uint32_t a)
{
    // Only bit 0 matters here: a word on an even address goes out as one bus read, even when it is
    // not long-aligned.
    if (!(a & 1))
        return R16(a);
    // The bus is big-endian, so the byte at the lower address is the high half: 0x12 at 0x1001 and
    // 0x34 at 0x1002 give 0x1234.
    return uint32_t(R8(a)) << 8 | R8(a + 1);
}

template <data8_t (*R8)(offs_t), data16_t (*R16)(offs_t), data32_t (*R32)(offs_t)>
uint32_t read_long(uint32_t a)
{
    if (!(a & 3))
        return R32(a);
    if (!(a & 1))
        return uint32_t(R16(a)) << 16 | R16(a + 2);
    // From an odd address the middle two bytes form an aligned word, so three accesses do. A long
    // at 0x1001 is the byte at 0x1001, the word at 0x1002 and the byte at 0x1004. The two locals
    // make each read finish before the next one starts, which matters where a read has side
    // effects.
    const uint32_t b0 = R8(a);
    const uint32_t w = R16(a + 1);
    return b0 << 24 | w << 8 | R8(a + 3);
}

template <void (*W8)(offs_t, data8_t), void (*W16)(offs_t, data16_t), void (*W32)(offs_t, data32_t)>
void write_word(uint32_t a, uint32_t v)
{
    if (!(a & 1)) {
        W16(a, data16_t(v));
        return;
    }
    W8(a, data8_t(v >> 8));
    W8(a + 1, data8_t(v));
}

template <void (*W8)(offs_t, data8_t), void (*W16)(offs_t, data16_t), void (*W32)(offs_t, data32_t)>
void write_long(uint32_t a, uint32_t v)
{
    if (!(a & 3)) {
        W32(a, v);
    } else if (!(a & 1)) {
        W16(a, data16_t(v >> 16));
        W16(a + 2, data16_t(v));
    } else {
        // The same split as in read_long. The cast to 16 bits drops the top byte already written:
        // 0x12345678 goes out as 0x12, 0x3456 and 0x78.
        W8(a, data8_t(v >> 24));
        W16(a + 1, data16_t(v >> 8));
        W8(a + 3, data8_t(v));
    }
}

// The bus functions work in bytes; these wrappers give them the 32-bit signatures of the memory
// interface's slots.
uint32_t read8_a32(uint32_t a) { return cpu_readmem32bedw(a); }
void write8_a32(uint32_t a, uint32_t v) { cpu_writemem32bedw(a, data8_t(v)); }
uint32_t read8_a24(uint32_t a) { return cpu_readmem24bedw(a); }
void write8_a24(uint32_t a, uint32_t v) { cpu_writemem24bedw(a, data8_t(v)); }

// The interface register ids and the engine registers they stand for, with
// the texts of the information query.
struct RegName {
    int engine;
    const char *format;
};

// Indexed by interface register id, so the order of the rows has to follow those ids. Row 0 stands
// for no register and has no format text, which is why lookups start at 1.
const RegName reg_names[30] = {
    {-1, nullptr},
    {M68K_REG_PC, "PC :%08X"},   {M68K_REG_SP, "SP :%08X"},     {M68K_REG_ISP, "ISP:%08X"},
    {M68K_REG_USP, "USP:%08X"},  {M68K_REG_MSP, "MSP:%08X"},    {M68K_REG_SR, "SR :%04X"},
    {M68K_REG_VBR, "VBR:%08X"},  {M68K_REG_SFC, "SFC:%X"},      {M68K_REG_DFC, "DFC:%X"},
    {M68K_REG_CACR, "CCR:%08X"}, {M68K_REG_CAAR, "CAR:%08X"},   {M68K_REG_PREF_ADDR, "PAR:%08X"},
    {M68K_REG_PREF_DATA, "PDA:%08X"},
    {M68K_REG_D0, "D0 :%08X"}, {M68K_REG_D1, "D1 :%08X"}, {M68K_REG_D2, "D2 :%08X"}, {M68K_REG_D3, "D3 :%08X"},
    {M68K_REG_D4, "D4 :%08X"}, {M68K_REG_D5, "D5 :%08X"}, {M68K_REG_D6, "D6 :%08X"}, {M68K_REG_D7, "D7 :%08X"},
    {M68K_REG_A0, "A0 :%08X"}, {M68K_REG_A1, "A1 :%08X"}, {M68K_REG_A2, "A2 :%08X"}, {M68K_REG_A3, "A3 :%08X"},
    {M68K_REG_A4, "A4 :%08X"}, {M68K_REG_A5, "A5 :%08X"}, {M68K_REG_A6, "A6 :%08X"}, {M68K_REG_A7, "A7 :%08X"},
};

// Turns an interface id into an engine register number, or -1 for an id that names none. The
// generic ids are tried first; the previous PC has no row in the table and is reachable only
// through its generic id.
int engine_reg(int id)
{
    switch (id) {
    case REG_PREVIOUSPC: return M68K_REG_PPC;
    case REG_PC: return M68K_REG_PC;
    case REG_SP: return M68K_REG_SP;
    }
    return id >= 1 && id < 30 ? reg_names[id].engine : -1;
}

// The address of stack entry n (id -4 - n), or false when it lies above the
// last long of the model's address space (24 or 32 bits). The entry number
// is taken in unsigned arithmetic, so no id overflows.
bool stack_entry(int id, uint32_t &address)
{
    // With the first entry at id -4, id -6 gives n = 2 and the address A7 + 8.
    const uint32_t n = uint32_t(REG_SP_CONTENTS) - uint32_t(id);
    address = m68k_cpu.dar[15] + 4 * n;
    // The limit is where the last whole long starts: 0xFFFFFC for a 24-bit mask.
    return address <= (m68k_cpu.address_mask & ~3u);
}

// Pairs of register ids, each pair closed by -1 and the whole list by 0. The element type is
// explicitly signed so that -1 can be stored whatever the sign of plain char.
const signed char reg_layout[] = {
    M68K_PC, M68K_MSP, -1,
    M68K_SR, M68K_ISP, -1,
    M68K_SFC, M68K_USP, -1,
    M68K_DFC, M68K_VBR, -1,
    M68K_D0, M68K_A0, -1,
    M68K_D1, M68K_A1, -1,
    M68K_D2, M68K_A2, -1,
    M68K_D3, M68K_A3, -1,
    M68K_D4, M68K_A4, -1,
    M68K_D5, M68K_A5, -1,
    M68K_D6, M68K_A6, -1,
    M68K_D7, M68K_A7, 0,
};

// A ring of text buffers: a text returned by m68020_info stays intact for the next 31 calls and is
// overwritten by the 32nd.
char info_buffers[32][48];
int info_next;

}  // namespace

uint32_t readword_a32_d32(uint32_t a) { return read_word<cpu_readmem32bedw, cpu_readmem32bedw_word, cpu_readmem32bedw_dword>(a); }
uint32_t readlong_a32_d32(uint32_t a) { return read_long<cpu_readmem32bedw, cpu_readmem32bedw_word, cpu_readmem32bedw_dword>(a); }
void writeword_a32_d32(uint32_t a, uint32_t v) { write_word<cpu_writemem32bedw, cpu_writemem32bedw_word, cpu_writemem32bedw_dword>(a, v); }
void writelong_a32_d32(uint32_t a, uint32_t v) { write_long<cpu_writemem32bedw, cpu_writemem32bedw_word, cpu_writemem32bedw_dword>(a, v); }
uint32_t readword_a24_d32(uint32_t a) { return read_word<cpu_readmem24bedw, cpu_readmem24bedw_word, cpu_readmem24bedw_dword>(a); }
uint32_t readlong_a24_d32(uint32_t a) { return read_long<cpu_readmem24bedw, cpu_readmem24bedw_word, cpu_readmem24bedw_dword>(a); }
void writeword_a24_d32(uint32_t a, uint32_t v) { write_word<cpu_writemem24bedw, cpu_writemem24bedw_word, cpu_writemem24bedw_dword>(a, v); }
void writelong_a24_d32(uint32_t a, uint32_t v) { write_long<cpu_writemem24bedw, cpu_writemem24bedw_word, cpu_writemem24bedw_dword>(a, v); }

// The memory system is asked only when the new PC lies in another region.
void changepc_a32_d32(uint32_t pc)
{
    // Without a memory map there is no region to compare with, so the null test comes first and
    // the base is set unconditionally.
    if (!cur_mrhard || opcode_entry_changed<32, 32>(pc))
        cpu_setopbase32bedw(pc);
}

void changepc_a24_d32(uint32_t pc)
{
    if (!cur_mrhard || opcode_entry_changed<24, 32>(pc))
        cpu_setopbase24bedw(pc);
}

// The opcode_xor of 2 swaps the two words within each long of opcode memory: the engine fetches
// the opcode word of 0x1000 from offset 0x1002 of the base.
const M68kMemoryInterface interface_a32_d32 = {
    .opcode_xor = 2,
    .read8 = read8_a32,
    .read16 = readword_a32_d32,
    .read32 = readlong_a32_d32,
    .write8 = write8_a32,
    .write16 = writeword_a32_d32,
    .write32 = writelong_a32_d32,
    .changepc = changepc_a32_d32,
    .read8pc = nullptr, .read16pc = nullptr, .read32pc = nullptr, .read16d = nullptr, .read32d = nullptr,
};

const M68kMemoryInterface interface_a24_d32 = {
    .opcode_xor = 2,
    .read8 = read8_a24,
    .read16 = readword_a24_d32,
    .read32 = readlong_a24_d32,
    .write8 = write8_a24,
    .write16 = writeword_a24_d32,
    .write32 = writelong_a24_d32,
    .changepc = changepc_a24_d32,
    .read8pc = nullptr, .read16pc = nullptr, .read32pc = nullptr, .read16d = nullptr, .read32d = nullptr,
};

// The tables and default callbacks come first, then the model and the bus. All of it must precede
// a reset, which already fetches through m68k_memory.
void m68020_init()
{
    m68k_init();
    m68k_set_cpu_type(M68K_CPU_TYPE_68020);
    m68k_memory = interface_a32_d32;
    m68k_state_register("m68020");
}

void m68020_reset(const void *)
{
    m68k_pulse_reset();
}

// Nothing is released: the opcode tables are built once and serve a later init as well.
void m68020_exit() {}

int m68020_execute(int cycles)
{
    // The result can exceed the request, because the last instruction always completes: a slice of
    // 100 that ends with the counter at -6 returns 106. A stopped CPU reports the whole slice as
    // used.
    return m68k_execute(cycles);
}

unsigned m68020_get_context(void *dst)
{
    return m68k_get_context(dst);
}

// The memory interface lives outside M68kContext, so copying the context does not bring it back;
// comparing one function pointer is enough to tell whose interface is installed.
void m68020_set_context(const void *src)
{
    // Another CPU of the family may have installed its own interface.
    if (m68k_memory.read8 != interface_a32_d32.read8)
        m68k_memory = interface_a32_d32;
    m68k_set_context(src);
}

unsigned m68020_get_reg(int id)
{
    // Ids from REG_SP_CONTENTS downwards name stack entries, not registers. They are read over the
    // live bus, and one beyond the address space reads as 0.
    if (id <= REG_SP_CONTENTS) {
        uint32_t address;
        return stack_entry(id, address) ? m68k_memory.read32(address) : 0;
    }
    const int reg = engine_reg(id);
    return reg < 0 ? 0 : m68k_get_reg(nullptr, reg);
}

void m68020_set_reg(int id, unsigned value)
{
    if (id <= REG_SP_CONTENTS) {
        uint32_t address;
        if (stack_entry(id, address))
            m68k_memory.write32(address, value);
        return;
    }
    // These can be read but not set. The prefetch address and data belong together: fetch_word
    // uses the held data whenever the address matches, so changing one alone would feed wrong
    // opcodes to the run loop.
    if (id == REG_PREVIOUSPC || id == M68K_PREF_ADDR || id == M68K_PREF_DATA)
        return;
    const int reg = engine_reg(id);
    if (reg >= 0)
        m68k_set_reg(reg, value);
}

void m68020_set_irq_line(int line, int state)
{
    unsigned level = line == LINE_NMI ? 7 : unsigned(line);
    // The engine holds a single pending level, not one per line, so clearing any line drops the
    // whole request. Going back to 0 also lets the next level 7 count as a new edge.
    if (state == LINE_CLEAR)
        level = 0;
    // An unmasked request is entered at once, pushing its frame on the current stack, so this
    // CPU's context must be the live one.
    m68k_set_irq(level);
}

void m68020_set_irq_callback(irq_ack_callback callback)
{
    // A null callback restores the default, which clears the pending level and autovectors. Any
    // other callback decides the vector, and the level stays pending unless something lowers it.
    m68k_set_int_ack_callback(callback);
}

const char *m68020_info(const void *context, int query)
{
    char *buf = info_buffers[info_next];
    info_next = (info_next + 1) % 32;
    // An unknown query falls through to the end and returns this empty text.
    buf[0] = 0;
    const int n = sizeof info_buffers[0];
    // The lower bound is exclusive because row 0 has no format to print with.
    if (query > CPU_INFO_REG && query < CPU_INFO_REG + 30) {
        const RegName &r = reg_names[query - CPU_INFO_REG];
        std::snprintf(buf, n, r.format, m68k_get_reg(context, r.engine));
        return buf;
    }
    switch (query) {
    case CPU_INFO_FLAGS: {
        static constexpr char letters[] = "TtSM?III???XNZVC";
        const uint32_t sr = m68k_get_reg(context, M68K_REG_SR);
        // Bit 15 comes first, and a clear bit shows as a dot: 0x2700 gives "..S..III........".
        for (int i = 0; i < 16; i++)
            buf[i] = sr & (0x8000u >> i) ? letters[i] : '.';
        buf[16] = 0;
        return buf;
    }
    case CPU_INFO_NAME: return "68020";
    case CPU_INFO_FAMILY: return "Motorola 68K";
    case CPU_INFO_VERSION: return "3.2";
    case CPU_INFO_FILE: return "src/cpu/m68000/m68kkizo";
    case CPU_INFO_CREDITS: return "68000-family core by the KIZO developers";
    // The layouts are byte lists passed through the text return type, not printable strings.
    case CPU_INFO_REG_LAYOUT: return reinterpret_cast<const char *>(reg_layout);
    case CPU_INFO_WIN_LAYOUT: return reinterpret_cast<const char *>(m68k_family_win_layout);
    }
    return buf;
}

unsigned m68020_dasm(char *buffer, unsigned pc)
{
    return m68k_family_dasm_word(buffer, pc, m68k_memory);
}

// The byte accessors and set_op_base are the same 32-bit functions that interface_a32_d32 is built
// on, so users of the row and the core see one address space. A change of bus width has to be made
// in both, and in m68020_init and m68020_set_context, which install that interface.
const CpuInterface m68020_cpu_row = {
    .cpu_id = CPU_M68020,
    .init = m68020_init,
    .reset = m68020_reset,
    .exit_cpu = m68020_exit,
    .execute = m68020_execute,
    .burn = nullptr,
    .get_context = m68020_get_context,
    .set_context = m68020_set_context,
    .get_cycle_table = nullptr,
    .set_cycle_tbl = nullptr,
    .get_reg = m68020_get_reg,
    .set_reg = m68020_set_reg,
    .set_irq_line = m68020_set_irq_line,
    .set_irq_callback = m68020_set_irq_callback,
    .info = m68020_info,
    .dasm = m68020_dasm,
    .num_irqs = 8,
    .default_irq_vector = -1,
    .icount = &m68k_icount,
    .overclock = 1.0,
    .default_irq_line = -1,
    .databus_width = 32,
    .read_byte = cpu_readmem32bedw,
    .write_byte = cpu_writemem32bedw,
    .internal_read = nullptr,
    .internal_write = nullptr,
    .pgm_memory_base = 0,
    .set_op_base = cpu_setopbase32bedw,
    .address_shift = 0,
    .address_bits = 32,
    .endianess = 1,
    .align_unit = 4,
    .max_inst_len = 10,
};
