// The CPU interface table, the per-processor records and the context switch
// that lets several processors of one core take turns with its live state.
#include "core/scheduling/cpuintrf.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <type_traits>

#include "core/driver.h"

#include "base/errorlog.h"

namespace {

// ---- placeholder and dummy rows --------------------------------------------

int dummy_icount;

void dummy_init() {}
void dummy_reset(const void *) {}
void dummy_exit() {}
// Reports the whole grant as used, so a caller that counts cycles still moves on.
int dummy_execute(int cycles) { return cycles; }
// A size of 0 makes cpuintrf_init_cpu fail for a row that uses this function.
unsigned dummy_get_context(void *) { return 0; }
void dummy_set_context(const void *) {}
unsigned dummy_get_reg(int) { return 0; }
void dummy_set_reg(int, unsigned) {}
void dummy_set_irq_line(int, int) {}
void dummy_set_irq_callback(irq_ack_callback) {}
unsigned dummy_dasm(char *buffer, unsigned)
{
    // The buffer needs room for at least four bytes, the three marks and the terminator.
    std::strcpy(buffer, "???");
    return 1;
}

// The texts a row answers for queries 0x81-0x85.
struct CoreTexts {
    const char *name, *family, *version, *file, *credits;
};

// Indexed directly by CPU type, so the order has to follow the CPU_ constants.
constexpr CoreTexts core_texts[CPU_COUNT] = {
    {"Dummy", "no CPU",       "0.0",  "src/cpuintrf",            "The KIZO developers"},
    {"Z80",   "Zilog Z80",    "3.3",  "src/cpu/z80/z80",         "The KIZO developers"},
    {"68000", "Motorola 68K", "0.16", "src/cpu/m68000/asmintf",  "The KIZO developers"},
    {"68020", "Motorola 68K", "3.2",  "src/cpu/m68000/m68kkizo", "The KIZO developers"},
};

// A query without a text here yields an empty string rather than null. Callers pass the result
// straight to strcmp, strlen and "%s", and an empty register layout ends the dump loop at once.
const char *texts_info(const CoreTexts &t, int query)
{
    switch (query) {
    case CPU_INFO_NAME:    return t.name;
    case CPU_INFO_FAMILY:  return t.family;
    case CPU_INFO_VERSION: return t.version;
    case CPU_INFO_FILE:    return t.file;
    case CPU_INFO_CREDITS: return t.credits;
    }
    return "";
}

// The row's info pointer carries no type argument, so each type gets its own instantiation with
// the index into core_texts fixed at compile time.
template <int Type>
const char *placeholder_info(const void *, int query)
{
    return texts_info(core_texts[Type], query);
}

// A row with the type's constants and do-nothing functions. Its context size
// of 0 keeps a processor of a core that is not installed from being created.
constexpr CpuInterface placeholder_row(uint32_t id, const char *(*info)(const void *, int),
                                       unsigned irqs, int vector, int *icount, int irqline,
                                       int width, data8_t (*rd)(offs_t), void (*wr)(offs_t, data8_t),
                                       void (*opbase)(offs_t), unsigned abits, unsigned endian,
                                       unsigned align, unsigned maxlen)
{
    // The entries left null are optional: the accessors below test the cycle table functions
    // before they call them, while the others are called directly.
    return CpuInterface{
        .cpu_id = id,
        .init = dummy_init,
        .reset = dummy_reset,
        .exit_cpu = dummy_exit,
        .execute = dummy_execute,
        .burn = nullptr,
        .get_context = dummy_get_context,
        .set_context = dummy_set_context,
        .get_cycle_table = nullptr,
        .set_cycle_tbl = nullptr,
        .get_reg = dummy_get_reg,
        .set_reg = dummy_set_reg,
        .set_irq_line = dummy_set_irq_line,
        .set_irq_callback = dummy_set_irq_callback,
        .info = info,
        .dasm = dummy_dasm,
        .num_irqs = irqs,
        .default_irq_vector = vector,
        .icount = icount,
        .overclock = 1.0,
        .default_irq_line = irqline,
        .databus_width = width,
        .read_byte = rd,
        .write_byte = wr,
        .internal_read = nullptr,
        .internal_write = nullptr,
        .pgm_memory_base = 0,
        .set_op_base = opbase,
        .address_shift = 0,
        .address_bits = abits,
        .endianess = endian,
        .align_unit = align,
        .max_inst_len = maxlen,
    };
}

// The shared 68000-family counter lives with the cores; until they are
// installed, their placeholder rows count on this one.
int placeholder_icount;

// Constant copies of the starting rows, in type order. They stay apart from the table cpuintrf,
// which installed cores overwrite, so cpuintrf_reset_table can bring them back.
const CpuInterface placeholder_rows[CPU_COUNT] = {
    //               id          info                          irqs vec   icount             line   bus read               write               opbase               bits end al len
    placeholder_row(CPU_DUMMY,  placeholder_info<CPU_DUMMY>,  1,   0,    &dummy_icount,       -1,    8, cpu_readmem16,    cpu_writemem16,    cpu_setopbase16,    16, 0, 1, 1),
    placeholder_row(CPU_Z80,    placeholder_info<CPU_Z80>,    1,   255,  &placeholder_icount, -1000, 8, cpu_readmem16,    cpu_writemem16,    cpu_setopbase16,    16, 0, 1, 4),
    placeholder_row(CPU_M68000, placeholder_info<CPU_M68000>, 8,   -1,   &placeholder_icount, -1,   16, cpu_readmem24bew, cpu_writemem24bew, cpu_setopbase24bew, 24, 1, 2, 10),
    placeholder_row(CPU_M68020, placeholder_info<CPU_M68020>, 8,   -1,   &placeholder_icount, -1,   32, cpu_readmem32bedw, cpu_writemem32bedw, cpu_setopbase32bedw, 32, 1, 4, 10),
};

// ---- module state ------------------------------------------------------------

CpuRecord cpu[MAX_CPU];
// Indexed by family: the number of the processor whose state is now live inside the core, or -1
// when no buffer needs saving before the next load. It can differ from activecpu, since a state
// stays in its core while a processor of another family runs.
int family_context_owner[CPU_COUNT];
// Holds the activecpu value from before each push, which may be -1, so nested switches unwind in
// reverse order.
int context_stack[4];
int context_stack_depth;

// Static storage: a returned dump stays valid until the next call that writes the same buffer.
char dump_buffer[1024];
char cpunum_dump_buffer[1024];

// Valid numbers run from 0 to totalcpu - 1, so nothing passes before the first processor has been
// created.
bool cpunum_ok(int cpunum) { return cpunum >= 0 && cpunum < totalcpu; }

// Drops bits 8 to 15, which may carry flags beside the type: 0x8001 becomes 1. Higher bits survive
// and then fail the range test in cputype_ok.
int type_index(int cputype) { return cputype & ~0xff00; }
bool cputype_ok(int cputype) { return type_index(cputype) >= 0 && type_index(cputype) < CPU_COUNT; }

const char *row_info(const CpuInterface &row, int query) { return row.info(nullptr, query); }

// Switches to cpunum: saves the family owner's live state when another
// processor owns it, then loads cpunum's buffer.
void switch_to(int cpunum)
{
    // Choosing the processor that is already active costs nothing. Choosing -1 leaves the core's
    // live state and its owner alone, so coming back to the same processor later needs no copy.
    if (cpunum != activecpu && cpunum != -1) {
        CpuRecord &rec = cpu[cpunum];
        const int owner = family_context_owner[rec.family];
        // The state to save belongs to the family's owner, not to the processor that ran last. If
        // 0 and 2 share a core and 1 uses another, going from 0 to 1 saves nothing of 0; the step
        // from 1 to 2 then saves 0 and loads 2.
        if (owner != cpunum && owner != -1)
            cpu[owner].intf.get_context(cpu[owner].context);
        // The active number and the memory map change before the state is loaded, so a core that
        // reads memory inside set_context reaches the new processor's map.
        activecpu = cpunum;
        memory_set_context(cpunum);
        if (owner != cpunum) {
            rec.intf.set_context(rec.context);
            family_context_owner[rec.family] = cpunum;
        }
    }
    // Needed for -1, which skips the block above.
    activecpu = cpunum;
}

// Runs f with cpunum active, restoring the previous processor afterwards.
template <class F>
auto with_context(int cpunum, F f)
{
    // Push and pop must stay paired on both branches. The void case is separate because a void
    // result can't be kept in a variable while the context is restored.
    cpuintrf_push_context(cpunum);
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        cpuintrf_pop_context();
    } else {
        auto result = f();
        cpuintrf_pop_context();
        return result;
    }
}

// Expands inside the accessor, so __func__ names that accessor and the return leaves it. It
// expects a parameter called cpunum; an empty fallback gives a plain return for void functions.
#define CHECK_CPUNUM(fallback)                                                  \
    if (!cpunum_ok(cpunum)) {                                                   \
        errorlog_write("%s() called for invalid cpu num!\n", __func__);         \
        return fallback;                                                        \
    }
// Between slices activecpu is -1, which would index before the start of the records.
#define CHECK_ACTIVE(fallback)                                                  \
    if (activecpu < 0) {                                                        \
        errorlog_write("%s() called with no active cpu!\n", __func__);          \
        return fallback;                                                        \
    }
// The same guard for functions that take a type; flag bits are ignored because cputype_ok strips
// them.
#define CHECK_TYPE(fallback)                                                    \
    if (!cputype_ok(cputype)) {                                                 \
        errorlog_write("%s() called with invalid cpu type!\n", __func__);       \
        return fallback;                                                        \
    }

// Call only after CHECK_ACTIVE, as the index isn't tested here.
const CpuInterface &active_intf() { return cpu[activecpu].intf; }
const CpuInterface &type_intf(int cputype) { return cpuintrf[type_index(cputype)]; }

// Zero is handled apart because shifting a 32-bit value by 32 is undefined. 24 bits shift by 8 and
// give 0x00ffffff; 32 bits shift by 0 and give the full mask.
unsigned mask_of_bits(unsigned bits) { return bits ? 0xffffffffu >> (32 - bits) : 0; }

// Turns the program counter into a byte address. The register is read from the core's live state,
// so the processor must be switched in first.
offs_t pc_byte_of(const CpuInterface &intf)
{
    const unsigned pc = intf.get_reg(REG_PC);
    // A positive shift goes right and a negative one left: with PC 0x100, a shift of 3 gives 0x20
    // and a shift of -1 gives 0x200.
    const unsigned shifted = intf.address_shift >= 0 ? pc >> intf.address_shift : pc << -intf.address_shift;
    return intf.pgm_memory_base + shifted;
}

}  // namespace

// The row fields and information queries every accessor family answers.
#define CPU_FIELDS(X)                                              \
    X(int, default_irq_line, intf.default_irq_line)                \
    X(int, default_irq_vector, intf.default_irq_vector)            \
    X(unsigned, address_bits, intf.address_bits)                   \
    X(unsigned, address_mask, mask_of_bits(intf.address_bits))     \
    X(int, address_shift, intf.address_shift)                      \
    X(unsigned, endianess, intf.endianess)                         \
    X(unsigned, databus_width, unsigned(intf.databus_width))       \
    X(unsigned, align_unit, intf.align_unit)                       \
    X(unsigned, max_inst_len, intf.max_inst_len)
// Pairs of function suffix and query number. Adding a line here creates the cpunum_, activecpu_
// and cputype_ versions together, each of which also needs a declaration.
#define CPU_INFOS(X)                   \
    X(name, CPU_INFO_NAME)             \
    X(core_family, CPU_INFO_FAMILY)    \
    X(core_version, CPU_INFO_VERSION)  \
    X(core_file, CPU_INFO_FILE)        \
    X(core_credits, CPU_INFO_CREDITS)  \
    X(reg_layout, CPU_INFO_REG_LAYOUT) \
    X(win_layout, CPU_INFO_WIN_LAYOUT)

// The table in use. Each processor copies its row when it is created, so later changes here affect
// only processors created afterwards.
CpuInterface cpuintrf[CPU_COUNT] = {
    placeholder_rows[0], placeholder_rows[1], placeholder_rows[2], placeholder_rows[3],
};

// -1 means no processor is switched in.
int activecpu = -1;
int totalcpu = 0;
// While this is null, cpu_set_m68k_reset makes its checks but sets nothing.
void (*cpuintrf_m68k_reset_setter)(void (*callback)()) = nullptr;

// The row chooses its own slot through cpu_id; one outside the table is ignored.
void cpuintrf_install_row(const CpuInterface &row)
{
    if (row.cpu_id < CPU_COUNT)
        cpuintrf[row.cpu_id] = row;
}

// Processors already created keep the rows they copied, so create them again for this to take
// effect.
void cpuintrf_reset_table()
{
    for (int i = 0; i < CPU_COUNT; i++)
        cpuintrf[i] = placeholder_rows[i];
}

// ---- set-up and switching -------------------------------------------------------

int cpuintrf_init()
{
    for (int type = 0; type < CPU_COUNT; type++) {
        // Every later lookup trusts that a row sits at the index of its own id, so a mismatch ends
        // the program here.
        if (cpuintrf[type].cpu_id != unsigned(type)) {
            std::printf("CPU #%d [%s] wrong ID %d: check enum CPU_... in src/cpuintrf!\n", type,
                        cputype_name(type), int(cpuintrf[type].cpu_id));
            std::fflush(stdout);
            std::exit(1);
        }
        family_context_owner[type] = -1;
    }
    for (CpuRecord &rec : cpu) {
        // The buffers must be freed before the records are cleared, or their pointers would be
        // lost. Freeing null is harmless for unused slots.
        std::free(rec.context);
        rec = CpuRecord{};
    }
    totalcpu = 0;
    for (int &entry : context_stack)
        entry = -1;
    context_stack_depth = 0;
    return 0;
}

// Returns 0 on success and 1 on failure. Create processors in ascending order from 0, because
// totalcpu is set to cpunum + 1 rather than counted.
int cpuintrf_init_cpu(int cpunum, int cputype)
{
    const int type = type_index(cputype);
    if (cpunum < 0 || cpunum >= MAX_CPU || type < 0 || type >= CPU_COUNT)
        return 1;
    CpuRecord &rec = cpu[cpunum];
    std::free(rec.context);
    rec.context = nullptr;
    // A private copy: the record no longer depends on the table.
    rec.intf = cpuintrf[type];
    rec.cputype = type;

    const char *file = row_info(rec.intf, CPU_INFO_FILE);
    rec.family = type;
    // Processors share live state when their cores name the same source file, and the lowest such
    // type stands for the family. If types 2 and 3 both reported one file, both would get family
    // 2. The search stops at the processor's own type at the latest, since a row matches itself.
    for (int t = 0; t < CPU_COUNT; t++)
        if (std::strcmp(row_info(cpuintrf[t], CPU_INFO_FILE), file) == 0) {
            rec.family = t;
            break;
        }

    // With a null buffer get_context only reports how many bytes it needs; the same function fills
    // the buffer further down.
    const unsigned size = rec.intf.get_context(nullptr);
    if (size == 0) {
        errorlog_write("CPU #%d claims to need no context buffer!\n", cpunum);
        return 1;
    }
    rec.context = static_cast<uint8_t *>(std::calloc(1, size));
    if (!rec.context) {
        errorlog_write("CPU #%d failed to allocate context buffer (%d bytes)!\n", cpunum, int(size));
        return 1;
    }

    // Made active for the length of init, so code that asks for the current processor gets the new
    // number.
    activecpu = cpunum;
    rec.intf.init();
    // Keeps the freshly initialised state as the processor's first saved context.
    rec.intf.get_context(rec.context);
    // Init has overwritten whatever state the shared core held. With the old owner still recorded,
    // the next switch would save this new state into that owner's buffer; -1 skips the save and
    // forces a load.
    family_context_owner[rec.family] = -1;
    activecpu = -1;
    totalcpu = cpunum + 1;
    return 0;
}

void cpuintrf_exit_cpu(int cpunum)
{
    // The limit is MAX_CPU, not totalcpu, so a slot whose creation failed can still be released.
    if (cpunum < 0 || cpunum >= MAX_CPU)
        return;
    CpuRecord &rec = cpu[cpunum];
    if (rec.intf.exit_cpu)
        rec.intf.exit_cpu();
    std::free(rec.context);
    // Cleared so that a second call, or cpuintrf_init, doesn't free the same block again.
    rec.context = nullptr;
}

void cpuintrf_push_context(int cpunum)
{
    if (context_stack_depth >= 4) {
        // Nesting deeper than the stack is a programming error; refuse loudly
        // rather than write past the stack.
        std::printf("cpuintrf_push_context() nested too deep!\n");
        std::exit(1);
    }
    // The caller's processor is recorded before switch_to changes activecpu. The stack holds four
    // entries, so a fifth nested push ends the program.
    context_stack[context_stack_depth++] = activecpu;
    switch_to(cpunum);
}

void cpuintrf_pop_context()
{
    if (context_stack_depth <= 0) {
        std::printf("cpuintrf_pop_context() without a push!\n");
        std::exit(1);
    }
    // Restoring -1 deactivates the processor but leaves its state live in the core.
    switch_to(context_stack[--context_stack_depth]);
}

// ---- by CPU number ----------------------------------------------------------------

int cpunum_execute(int cpunum, int cycles)
{
    CHECK_CPUNUM(0);
    return with_context(cpunum, [&] {
        const CpuInterface &intf = cpu[cpunum].intf;
        // The opcode base may still point into another processor's memory, so it is set from this
        // processor's program counter before any instruction is fetched.
        intf.set_op_base(pc_byte_of(intf));
        return intf.execute(cycles);
    });
}

void cpunum_reset(int cpunum, const void *param, irq_ack_callback irqack)
{
    CHECK_CPUNUM();
    with_context(cpunum, [&] {
        // The callback goes in after the reset, so a reset that clears the core's state can't wipe
        // it. A null irqack leaves the core's callback alone.
        cpu[cpunum].intf.reset(param);
        if (irqack)
            cpu[cpunum].intf.set_irq_callback(irqack);
    });
}

int cpunum_read_byte(int cpunum, offs_t address)
{
    CHECK_CPUNUM(0);
    // The handler takes only an address and works on the active memory map, hence the switch
    // around a single read.
    return with_context(cpunum, [&] { return int(cpu[cpunum].intf.read_byte(address)); });
}

void cpunum_write_byte(int cpunum, offs_t address, int data)
{
    CHECK_CPUNUM();
    // Only the low eight bits are written: 0x1ff stores 0xff.
    with_context(cpunum, [&] { cpu[cpunum].intf.write_byte(address, data8_t(data)); });
}

const void *cpunum_get_cycle_table(int cpunum, int which)
{
    CHECK_CPUNUM(nullptr);
    return with_context(cpunum, [&]() -> const void * {
        const CpuInterface &intf = cpu[cpunum].intf;
        // Null tells the caller that the core has no cycle tables.
        return intf.get_cycle_table ? intf.get_cycle_table(which) : nullptr;
    });
}

void cpunum_set_cycle_tbl(int cpunum, int which, const void *table)
{
    CHECK_CPUNUM();
    with_context(cpunum, [&] {
        const CpuInterface &intf = cpu[cpunum].intf;
        // A core without changeable tables ignores the request.
        if (intf.set_cycle_tbl)
            intf.set_cycle_tbl(which, table);
    });
}

unsigned cpunum_get_reg(int cpunum, int regnum)
{
    CHECK_CPUNUM(0);
    return with_context(cpunum, [&] { return cpu[cpunum].intf.get_reg(regnum); });
}

void cpunum_set_reg(int cpunum, int regnum, unsigned val)
{
    CHECK_CPUNUM();
    with_context(cpunum, [&] { cpu[cpunum].intf.set_reg(regnum, val); });
}

void cpunum_set_op_base(int cpunum, offs_t val)
{
    CHECK_CPUNUM();
    with_context(cpunum, [&] { cpu[cpunum].intf.set_op_base(val); });
}

unsigned cpunum_dasm(int cpunum, char *buffer, unsigned pc)
{
    // The fallback length is 1, not 0, so a listing loop that adds the result to its address still
    // advances. The buffer is left untouched in that case.
    CHECK_CPUNUM(1);
    return with_context(cpunum, [&] { return cpu[cpunum].intf.dasm(buffer, pc); });
}

const char *cpunum_flags(int cpunum)
{
    CHECK_CPUNUM("");
    return with_context(cpunum, [&] { return cpu[cpunum].intf.info(nullptr, CPU_INFO_FLAGS); });
}

const char *cpunum_dump_reg(int cpunum, int regnum)
{
    CHECK_CPUNUM("");
    // Register texts are queried as CPU_INFO_REG plus the register number, and come from the live
    // state just switched in.
    return with_context(cpunum, [&] { return cpu[cpunum].intf.info(nullptr, CPU_INFO_REG + regnum); });
}

const char *cpunum_dump_state(int cpunum)
{
    CHECK_CPUNUM("");
    with_context(cpunum, [&] {
        // Copied out of the shared dump buffer, so a later activecpu_dump_state doesn't overwrite
        // this result. The next cpunum_dump_state does.
        std::snprintf(cpunum_dump_buffer, sizeof cpunum_dump_buffer, "%s", activecpu_dump_state());
    });
    return cpunum_dump_buffer;
}

void *cpunum_get_context_ptr(int cpunum)
{
    CHECK_CPUNUM(nullptr);
    // While the processor owns its core, the buffer is out of date and the true state is in the
    // core. Null tells the caller to go there, though an invalid number returns null too.
    if (family_context_owner[cpu[cpunum].family] == cpunum)
        return nullptr;
    return cpu[cpunum].context;
}

// Reads only the copied row, so no context switch is needed. The expressions in CPU_FIELDS refer
// to the local name intf, which each generator must define.
#define CPUNUM_FIELD(type, suffix, expr)          \
    type cpunum_##suffix(int cpunum)              \
    {                                             \
        CHECK_CPUNUM(0);                          \
        const CpuInterface &intf = cpu[cpunum].intf; \
        return expr;                              \
    }
// Creates functions such as cpunum_address_mask and cpunum_align_unit.
CPU_FIELDS(CPUNUM_FIELD)

#define CPUNUM_INFO(suffix, query)                \
    const char *cpunum_##suffix(int cpunum)       \
    {                                             \
        CHECK_CPUNUM("");                         \
        return cpu[cpunum].intf.info(nullptr, query); \
    }
CPU_INFOS(CPUNUM_INFO)

// ---- on the active CPU ------------------------------------------------------------

void activecpu_adjust_icount(int delta)
{
    // The counter belongs to the core and may be shared by several processors, so it has meaning
    // only for the one now running.
    CHECK_ACTIVE();
    *active_intf().icount += delta;
}

int activecpu_get_icount()
{
    CHECK_ACTIVE(0);
    return *active_intf().icount;
}

void activecpu_reset_banking()
{
    CHECK_ACTIVE();
    // Works the base out again from the current program counter, as is needed when the memory
    // behind it has changed, for instance after a state load.
    active_intf().set_op_base(pc_byte_of(active_intf()));
}

void activecpu_set_irq_line(int irqline, int state)
{
    CHECK_ACTIVE();
    // Ordinary line states are refused here; they have to go through cpu_set_irq_line.
    if (state != LINE_INTERNAL_CLEAR && state != LINE_INTERNAL_ASSERT) {
        errorlog_write("activecpu_set_irq_line called when cpu_set_irq_line should have been used!\n");
        return;
    }
    // Maps the internal pair onto the values the core expects: clear becomes 0, and assert becomes
    // its distance from clear.
    active_intf().set_irq_line(irqline, state - LINE_INTERNAL_CLEAR);
}

const void *activecpu_get_cycle_table(int which)
{
    CHECK_ACTIVE(nullptr);
    return active_intf().get_cycle_table ? active_intf().get_cycle_table(which) : nullptr;
}

void activecpu_set_cycle_tbl(int which, const void *table)
{
    CHECK_ACTIVE();
    if (active_intf().set_cycle_tbl)
        active_intf().set_cycle_tbl(which, table);
}

unsigned activecpu_get_reg(int regnum)
{
    CHECK_ACTIVE(0);
    return active_intf().get_reg(regnum);
}

void activecpu_set_reg(int regnum, unsigned val)
{
    CHECK_ACTIVE();
    active_intf().set_reg(regnum, val);
}

offs_t activecpu_get_pc_byte()
{
    CHECK_ACTIVE(0);
    return pc_byte_of(active_intf());
}

void activecpu_set_op_base(offs_t val)
{
    CHECK_ACTIVE();
    active_intf().set_op_base(val);
}

unsigned activecpu_dasm(char *buffer, unsigned pc)
{
    CHECK_ACTIVE(1);
    return active_intf().dasm(buffer, pc);
}

const char *activecpu_flags()
{
    CHECK_ACTIVE("");
    return active_intf().info(nullptr, CPU_INFO_FLAGS);
}

const char *activecpu_dump_reg(int regnum)
{
    CHECK_ACTIVE("");
    return active_intf().info(nullptr, CPU_INFO_REG + regnum);
}

const char *activecpu_dump_state()
{
    CHECK_ACTIVE("");
    const CpuInterface &intf = active_intf();
    // Hex digits needed for an address, rounded up: 16 bits give 4, 24 give 6 and 32 give 8.
    const int width = int(intf.address_bits + 3) / 4;
    size_t len = 0;
    auto append = [&](const char *fmt, auto... args) {
        if (len < sizeof dump_buffer) {
            const int n = std::snprintf(dump_buffer + len, sizeof dump_buffer - len, fmt, args...);
            // snprintf returns the length it wanted, not what fitted. The clamp keeps len at 1023
            // or less: at 1000, a text of 50 is cut and len becomes 1023, so later calls have room
            // only for the terminator.
            if (n > 0)
                len = std::min(sizeof dump_buffer - 1, len + size_t(n));
        }
    };
    dump_buffer[0] = 0;
    append("CPU #%d [%s]\n", activecpu, activecpu_name());

    // Read as signed char because -1 marks a line break and plain char is unsigned on some
    // platforms. Zero ends the list, and a null or empty layout prints no registers.
    const auto *layout = reinterpret_cast<const signed char *>(intf.info(nullptr, CPU_INFO_REG_LAYOUT));
    int column = 0;
    for (; layout && *layout; layout++) {
        if (*layout == -1) {
            append("\n");
            column = 0;
            continue;
        }
        const char *text = intf.info(nullptr, CPU_INFO_REG + *layout);
        const int length = int(std::strlen(text));
        // Skips registers that have no text, so they leave no gap in the row.
        if (length == 0)
            continue;
        // The extra one is the space after each text. At column 70 a text of 8 makes 79 and stays;
        // a text of 9 makes 80 and moves to a new row.
        if (column + length + 1 > 79) {
            append("\n");
            column = 0;
        }
        append("%s ", text);
        column += length + 1;
    }

    // Ends the register block with the instruction at the program counter, its address padded with
    // zeros to the width above.
    append("\n%0*X: ", width, intf.get_reg(REG_PC));
    char dasm[256];
    intf.dasm(dasm, intf.get_reg(REG_PC));
    append("%s\n\n", dasm);
    return dump_buffer;
}

#define ACTIVECPU_FIELD(type, suffix, expr)           \
    type activecpu_##suffix()                         \
    {                                                 \
        CHECK_ACTIVE(0);                              \
        const CpuInterface &intf = active_intf();     \
        return expr;                                  \
    }
// The fallback for these is 0, so a caller can't tell a missing processor from a field that is
// really 0; the error log shows the difference.
CPU_FIELDS(ACTIVECPU_FIELD)

#define ACTIVECPU_INFO(suffix, query)                 \
    const char *activecpu_##suffix()                  \
    {                                                 \
        CHECK_ACTIVE("");                             \
        return active_intf().info(nullptr, query);    \
    }
CPU_INFOS(ACTIVECPU_INFO)

// ---- on a CPU type ------------------------------------------------------------------

#define CPUTYPE_FIELD(type, suffix, expr)             \
    type cputype_##suffix(int cputype)                \
    {                                                 \
        CHECK_TYPE(0);                                \
        const CpuInterface &intf = type_intf(cputype); \
        return expr;                                  \
    }
CPU_FIELDS(CPUTYPE_FIELD)

#define CPUTYPE_INFO(suffix, query)                   \
    const char *cputype_##suffix(int cputype)         \
    {                                                 \
        CHECK_TYPE("");                               \
        return type_intf(cputype).info(nullptr, query); \
    }
CPU_INFOS(CPUTYPE_INFO)

// ---- dumps and the 68000 reset callback -----------------------------------------------

void cpu_dump_states()
{
    // cpunum_dump_state reuses one buffer, so each dump is printed before the next is made.
    for (int cpunum = 0; cpunum < totalcpu; cpunum++)
        std::puts(cpunum_dump_state(cpunum));
    std::fflush(stdout);
}

void cpu_set_m68k_reset(int cpunum, void (*resetfn)())
{
    CHECK_CPUNUM();
    // The record holds the type without its flag bits, so it compares directly with the constants.
    const int type = cpu[cpunum].cputype;
    if (type != CPU_M68000 && type != CPU_M68020) {
        errorlog_write("Trying to set m68k reset vector on non-68k cpu\n");
        std::exit(1);
    }
    // The setter takes no processor number, so cpunum has to be active for the callback to reach
    // the right processor's state.
    with_context(cpunum, [&] {
        if (cpuintrf_m68k_reset_setter)
            cpuintrf_m68k_reset_setter(resetfn);
    });
}
