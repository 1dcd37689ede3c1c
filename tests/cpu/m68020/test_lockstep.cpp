// The two 68000-family cores in lockstep: this core in its 68000 model and
// the 68000 core run the same instruction streams one instruction at a time,
// and after every instruction the data and address registers, the PC, the
// SR (flags the processor leaves undefined masked) and every byte either
// core wrote must agree. Cycles are not compared: the two cycle models
// differ on purpose in places. The streams are random legal instructions
// with random extension words, written just ahead of the PC, and the
// assembled 68000 programs.
//
// Known divergences, each skipped or evened out where it occurs and counted:
// - An odd target of a jump, branch or return: the 68000 core takes the
//   address error there; this core has no address error and goes on.
// - A value moved into SR with bits 11, 12 or 14 set: the 68000 core keeps
//   them, though the processor has none of them; this core drops them.
// - ABCD, SBCD and NBCD on digits above 9: the two cores carry such digits
//   differently (the processor's results there are not documented).
// - MOVEM (An)+ to registers with an empty list: the 68000 core's count for
//   that form has no fixed part, so it charges no cycles and a
//   one-instruction slice runs on into the next instruction. Not drawn; the
//   other MOVEM forms charge their fixed part and are drawn with any list.
// - A PC above the 24-bit space (a jump through a register with its top
//   byte set): this core keeps all 32 bits, and stacks them in exception
//   frames; the 68000 core keeps the top byte for return addresses only.
//   Both PCs are brought back into the 24-bit space after such a jump.
// - UNLK A7: the 68000 core leaves A7 four above its old value, this core
//   loads it from the stack; the manual's register transfers (SP := An,
//   An := (SP), SP := SP + 4) leave the order open when An is SP. Not drawn.
// - T through an exception's entry: the 68000 core keeps it; the processor
//   clears it, as this core does (neither takes trace exceptions).
// - Flags the processor leaves undefined (N and V of the decimal
//   instructions, N, Z, V and C of CHK, N and Z of a division's overflow,
//   N, Z and V of a zero divide) are evened out, and so is C after a
//   division's overflow or zero divide, which this core keeps on purpose.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <cstring>
#include <sstream>

#include "cpu/m68020/harness.h"
#include "support/m68k_flat_memory.h"

namespace {

using m68020test::M000;

// ---- the two machines ------------------------------------------------------------------
constexpr uint32_t HANDLERS = 0x1000;  // vector n points at HANDLERS + 4n
constexpr uint32_t CODE = 0x2000, CODE_END = 0x3000;
constexpr uint32_t DATA = 0x10000, DATA_SIZE = 0x10000;
constexpr uint32_t SSP = 0x80000, USP = 0x70000;

struct Write {
    uint32_t address;
    int size;
};

// Both cores on their own flat memories, written alike.
class Pair {
public:
    Pair() : machine_(M000)
    {
        flatmem::on_write = [this](uint32_t a, int size, uint32_t) { writes_.push_back({a & 0xffffff, size}); };
        vectors();
        poke32(4, CODE);
        with_68000([] { m68000_reset(nullptr); });
        with_this([] { m68k_pulse_reset(); });
    }

    void vectors()
    {
        for (unsigned v = 0; v < 256; v++)
            poke32(4 * v, HANDLERS + 4 * v);
        poke32(0, SSP);
        poke32(4, CODE);
    }

    // Stores a byte in both memories.
    void poke8(uint32_t a, uint32_t v)
    {
        flatmem::poke8(a, v);
        m68020test::poke8(a, v);
    }
    void poke16(uint32_t a, uint32_t v)
    {
        poke8(a, v >> 8);
        poke8(a + 1, v);
    }
    void poke32(uint32_t a, uint32_t v)
    {
        poke16(a, v >> 16);
        poke16(a + 2, v);
    }

    // The same registers on both: supervisor state, mask 7.
    void set_state(const uint32_t (&d)[8], const uint32_t (&a)[8], uint32_t ccr, uint32_t pc)
    {
        with_68000([&] {
            m68000_set_reg(M68K_SR, 0x2700 | ccr);
            m68000_set_reg(M68K_USP, USP);
            for (int i = 0; i < 8; i++) {
                m68000_set_reg(M68K_D0 + i, d[i]);
                m68000_set_reg(M68K_A0 + i, a[i]);
            }
            m68000_set_reg(M68K_PC, pc);
            m68000_regs.halted = 0;    // after a double fault of the last block
            m68000_regs.int_level = 0;
        });
        with_this([&] {
            m68k_set_reg(M68K_REG_SR, 0x2700 | ccr);
            m68k_set_reg(M68K_REG_USP, USP);
            for (int i = 0; i < 8; i++) {
                m68k_set_reg(M68K_REG_D0 + i, d[i]);
                m68k_set_reg(M68K_REG_A0 + i, a[i]);
            }
            m68k_set_reg(M68K_REG_PC, pc);
        });
    }

    // One instruction on each core; the addresses either wrote.
    std::vector<Write> step()
    {
        writes_.clear();
        m68020test::accesses.clear();
        with_68000([] { m68000_execute(1); });
        // The words just written ahead of the PC are not in this core's
        // prefetch yet: it refills, as after a debugger's write.
        m68k_cpu.pref_addr = 1;
        with_this([] { m68k_execute(1); });
        std::vector<Write> all = writes_;
        for (const m68020test::Access &x : m68020test::accesses)
            if (x.kind == 'w')
                all.push_back({x.address & 0xffffff, x.size});
        return all;
    }

    uint32_t pc_68000() const { return m68000_get_reg(M68K_PC); }
    uint32_t pc_this() const { return m68k_cpu.pc & 0xffffff; }

private:
    template <class F>
    void with_68000(F f)
    {
        opcode_base = flatmem::bytes().data();
        f();
    }
    template <class F>
    void with_this(F f)
    {
        opcode_base = m68020test::bytes().data();
        f();
    }

    flatmem::Installed flat_;
    m68020test::Machine machine_;
    std::vector<Write> writes_;
};

// ---- what is compared -----------------------------------------------------------------
using m68020test::CF;
using m68020test::NF;
using m68020test::VF;
using m68020test::XF;
using m68020test::ZF;

bool is_division(uint32_t op) { return (op & 0xf0c0) == 0x80c0 && (op & 0x38) != 0x08; }

// The flags of the CCR that may differ after the instruction op: those the
// processor leaves undefined, and where this core departs on purpose.
uint32_t loose_flags(uint32_t op, bool wrote)
{
    const uint32_t ccr = m68000_get_reg(M68K_SR) & 0x1f;
    if ((op & 0xf1f0) == 0xc100 || (op & 0xf1f0) == 0x8100 || (op & 0xffc0) == 0x4800)
        return NF | VF;  // ABCD, SBCD, NBCD
    if ((op & 0xf1c0) == 0x4180)
        return NF | ZF | VF | CF;  // CHK: N too when within the bounds
    if (is_division(op) && (ccr & VF))
        return NF | ZF | CF;  // overflow: N and Z undefined; this core keeps C
    if (is_division(op) && wrote)
        return NF | ZF | VF | CF;  // a zero divide (its frame): N, Z and V undefined; this core keeps C
    return 0;
}

std::string state_of(uint32_t pc, uint32_t sr, const uint32_t *d, const uint32_t *a)
{
    std::ostringstream os;
    os << std::hex << "pc " << pc << " sr " << sr;
    for (int i = 0; i < 8; i++)
        os << " d" << i << " " << d[i];
    for (int i = 0; i < 8; i++)
        os << " a" << i << " " << a[i];
    return os.str();
}

struct Tally {
    long compared = 0;
    long odd_targets = 0;
    long sr_bits = 0;
    long bcd_digits = 0;
    long trace_kept = 0;
    long high_pc = 0;
    long loose = 0;
    int mismatches = 0;
};

// Copies what may differ from the 68000 core into this core: the loose
// flags, live and in a frame just stacked (its SR's low byte at A7 + 1).
void align_loose_flags(uint32_t loose, const std::vector<Write> &writes)
{
    const uint32_t want = m68000_get_reg(M68K_SR) & loose;
    const uint32_t ccr = (m68k_get_sr() & 0x1f & ~loose) | want;
    m68k_set_sr_flags((m68k_get_sr() & ~0x1fu) | ccr);
    const uint32_t sr_low = (m68k_cpu.dar[15] + 1) & 0xffffff;
    for (const Write &w : writes)
        if (sr_low >= w.address && sr_low < w.address + uint32_t(w.size)) {
            const uint32_t theirs = flatmem::peek8(sr_low), ours = m68020test::peek8(sr_low);
            m68020test::poke8(sr_low, (ours & ~loose) | (theirs & loose));
        }
}

// This core's state before an instruction, for the report of a mismatch.
struct Before {
    uint32_t pc, sr, dar[16], words[4];

    static Before now()
    {
        Before b{m68k_cpu.pc, m68k_get_sr(), {}, {}};
        std::memcpy(b.dar, m68k_cpu.dar, sizeof b.dar);
        for (int i = 0; i < 4; i++)
            b.words[i] = m68020test::peek16(m68k_cpu.pc + 2 * i);
        return b;
    }

    std::string text() const
    {
        std::ostringstream os;
        os << state_of(pc, sr, dar, dar + 8) << std::hex << " words";
        for (uint32_t w : words)
            os << " " << w;
        return os.str();
    }
};

// Compares the two cores after the instruction op; false on a mismatch.
bool same_state(uint32_t op, const std::vector<Write> &writes, Tally &t, const char *where, const Before &before)
{
    if (m68k_cpu.pc >> 24) {
        m68k_cpu.pc &= 0xffffff;
        m68000_regs.full_pc = m68000_regs.pc & 0xffffff;
        t.high_pc++;
    }
    if (m68000_get_reg(M68K_SR) & ~0xa71fu) {
        // The 68000 core keeps bits 11, 12 and 14 of a value moved into SR;
        // the processor has none of them (this core drops them).
        m68000_set_reg(M68K_SR, m68000_get_reg(M68K_SR) & 0xa71f);
        t.sr_bits++;
    }
    const uint32_t loose = loose_flags(op, !writes.empty());
    if (loose) {
        t.loose++;
        align_loose_flags(loose, writes);
    }
    if (((m68000_get_reg(M68K_SR) ^ m68k_get_sr()) & 0xa71f) == 0x8000 && !(m68k_get_sr() & 0x8000) && !writes.empty()) {
        // The 68000 core keeps T through an exception's entry; the processor
        // clears it, as this core does.
        m68000_set_reg(M68K_SR, m68000_get_reg(M68K_SR) & 0x7fff);
        t.trace_kept++;
    }
    const uint32_t sr_a = m68000_get_reg(M68K_SR), sr_b = m68k_get_sr() & 0xa71f;
    uint32_t d_a[8], a_a[8];
    for (int i = 0; i < 8; i++) {
        d_a[i] = m68000_regs.d[i];
        a_a[i] = m68000_regs.a[i];
    }
    bool same = sr_a == sr_b && (m68000_get_reg(M68K_PC) & 0xffffff) == (m68k_cpu.pc & 0xffffff);
    for (int i = 0; i < 8; i++)
        same = same && d_a[i] == m68k_cpu.dar[i] && a_a[i] == m68k_cpu.dar[8 + i];
    std::string memory;
    for (const Write &w : writes)
        for (int i = 0; i < w.size; i++) {
            const uint32_t x = w.address + i;
            if (flatmem::peek8(x) != m68020test::peek8(x)) {
                std::ostringstream os;
                os << std::hex << " [" << x << "] " << flatmem::peek8(x) << "/" << m68020test::peek8(x);
                memory += os.str();
                same = false;
            }
        }
    if (!same && t.mismatches++ < 10) {
        ADD_FAILURE() << where << " from " << before.text() << std::hex << "\n  opcode " << op << "\n  68000 core: "
                      << state_of(m68000_get_reg(M68K_PC), sr_a, d_a, a_a)
                      << "\n  this core:  " << state_of(m68k_cpu.pc, sr_b, m68k_cpu.dar, m68k_cpu.dar + 8)
                      << "\n  memory" << memory;
    }
    return same;
}

bool is_decimal(uint32_t op)
{
    return (op & 0xf1f0) == 0xc100 || (op & 0xf1f0) == 0x8100 || (op & 0xffc0) == 0x4800;
}

bool decimal_byte(uint32_t b) { return (b & 0x0f) <= 9 && (b >> 4) <= 9; }

// Whether a decimal instruction saw only decimal digits: its register
// operands from before the step, the bytes it read from this core's record.
bool decimal_operands(uint32_t op, const uint32_t *d_before)
{
    if ((op & 0xf000) != 0x4000 && !(op & 8) && !(decimal_byte(d_before[op & 7] & 0xff) && decimal_byte(d_before[(op >> 9) & 7] & 0xff)))
        return false;
    if ((op & 0xfff8) == 0x4800 && !decimal_byte(d_before[op & 7] & 0xff))
        return false;
    for (const m68020test::Access &x : m68020test::accesses)
        if (x.kind == 'r' && x.size == 1 && !decimal_byte(x.value))
            return false;
    return true;
}

// After a known divergence this core takes the 68000 core's registers, SR
// and PC, and the bytes either wrote.
void adopt(const std::vector<Write> &writes)
{
    for (int i = 0; i < 8; i++) {
        m68k_cpu.dar[i] = m68000_regs.d[i];
        m68k_cpu.dar[8 + i] = m68000_regs.a[i];
    }
    m68k_set_sr_flags(m68000_get_reg(M68K_SR));
    m68k_cpu.sp_bank[0] = m68000_get_reg(M68K_USP);
    m68k_cpu.pc = m68000_get_reg(M68K_PC) & 0xffffff;
    for (const Write &w : writes)
        for (int i = 0; i < w.size; i++)
            m68020test::poke8(w.address + i, flatmem::peek8(w.address + i));
}

// Whether the 68000 core just took an address error that this core, which
// has none, did not.
bool odd_target()
{
    return m68k_cpu.pc & 1;
}

// After a known divergence the memories are made alike again where either
// core wrote, from the 68000 core's side.
void resync(const std::vector<Write> &writes)
{
    for (const Write &w : writes)
        for (int i = 0; i < w.size; i++)
            m68020test::poke8(w.address + i, flatmem::peek8(w.address + i));
}

// ---- the random streams ------------------------------------------------------------------
struct Random {
    uint64_t state;
    uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return uint32_t(state >> 33);
    }
};

// The opcodes both cores run on the 68000, less RESET and STOP (which wait)
// and UNLK A7 (a known divergence, above): privileged forms, traps and line
// A and F are in.
std::vector<uint16_t> legal_opcodes()
{
    std::vector<uint16_t> out;
    const M68000Handler illegal_68000 = m68000_dispatch[0x4afc];
    for (unsigned op = 0; op < 0x10000; op++) {
        if (op == 0x4e70 || op == 0x4e72 || op == 0x4e5f)
            continue;
        const bool here = m68k_dispatch[op] != m68k_op_illegal && m68k_cycles_000[op] != 0;
        const bool there = m68000_dispatch[op] != illegal_68000;
        if (here && there)
            out.push_back(uint16_t(op));
    }
    return out;
}

constexpr int SHARDS = 8;
constexpr long STEPS_PER_SHARD = 1'100'000 / SHARDS;  // over a million in all
constexpr int BLOCK = 48;                             // instructions before the registers are drawn anew

class M68020Lockstep : public ::testing::TestWithParam<int> {};

TEST_P(M68020Lockstep, RandomLegalStreamsRunAlikeOnBothCores)
{
    Pair p;
    m68020test::recording = true;
    const std::vector<uint16_t> ops = legal_opcodes();
    ASSERT_GT(ops.size(), 40000u) << "the 68000's instruction set";
    Random r{0x9e3779b97f4a7c15ull * uint64_t(GetParam() + 1)};
    Tally t;
    while (t.compared < STEPS_PER_SHARD && t.mismatches < 10) {
        uint32_t d[8], a[8];
        for (int i = 0; i < 8; i++) {
            d[i] = r.next() % 4 == 0 ? r.next() % 16 : r.next() ^ r.next() << 16;
            a[i] = DATA + r.next() % DATA_SIZE;
        }
        a[7] = SSP - 2 * (r.next() % 64);
        p.vectors();  // a random write may have hit them
        for (uint32_t x = 0; x < 64; x += 2)  // fresh data where the registers point most
            p.poke16(DATA + (r.next() % DATA_SIZE & ~1u), r.next());
        p.set_state(d, a, r.next() & 0x1f, CODE + 2 * (r.next() % 64));
        for (int i = 0; i < BLOCK && t.compared < STEPS_PER_SHARD; i++) {
            const uint32_t pc = p.pc_this();
            if (pc < CODE || pc >= CODE_END - 16 || pc != p.pc_68000())
                break;  // left the stream: an exception, a branch away
            const uint16_t op = ops[r.next() % ops.size()];
            p.poke16(pc, op);
            for (uint32_t w = 2; w <= 10; w += 2)
                p.poke16(pc + w, r.next() % 3 == 0 ? r.next() % 64 : r.next());
            if ((op & 0xffb8) == 0x4c98 && m68020test::peek16(pc + 2) == 0)
                p.poke16(pc + 2, 1 + r.next() % 0xffff);  // MOVEM (An)+ with an empty list: not drawn, above
            const Before before = Before::now();
            const std::vector<Write> writes = p.step();
            if (odd_target()) {
                t.odd_targets++;
                resync(writes);
                break;
            }
            if (is_decimal(op) && !decimal_operands(op, before.dar)) {
                t.bcd_digits++;
                adopt(writes);
                continue;
            }
            t.compared++;
            if (!same_state(op, writes, t, "random stream", before))
                break;
        }
    }
    EXPECT_EQ(t.mismatches, 0);
    EXPECT_EQ(t.compared, STEPS_PER_SHARD);
    RecordProperty("odd_targets", int(t.odd_targets));
    RecordProperty("sr_bits", int(t.sr_bits));
    RecordProperty("bcd_digits", int(t.bcd_digits));
    RecordProperty("trace_kept", int(t.trace_kept));
    RecordProperty("high_pc", int(t.high_pc));
    RecordProperty("loose_flags", int(t.loose));
}

INSTANTIATE_TEST_SUITE_P(Shards, M68020Lockstep, ::testing::Range(0, SHARDS));

// ---- the assembled and cross-compiled programs -------------------------------------------
struct LockstepProgram {
    const char *dir;
    const char *name;
    const char *start, *done;
    uint32_t stack;
};

void PrintTo(const LockstepProgram &p, std::ostream *os) { *os << p.name; }

class M68020LockstepPrograms : public ::testing::TestWithParam<LockstepProgram> {};

TEST_P(M68020LockstepPrograms, RunAlikeOnBothCoresInstructionByInstruction)
{
    const LockstepProgram &lp = GetParam();
    const ProgramImage &image = program_image(lp.dir, lp.name);
    ASSERT_FALSE(image.image.empty()) << lp.name << " was not built";
    Pair p;
    m68020test::recording = true;
    for (size_t i = 0; i < image.image.size(); i++)
        p.poke8(m68020test::LOAD_ADDRESS + uint32_t(i), image.image[i]);
    const uint32_t d[8] = {}, a[8] = {0, 0, 0, 0, 0, 0, 0, lp.stack};
    p.set_state(d, a, 0, image.symbols.at(lp.start));
    const uint32_t done = image.symbols.at(lp.done);
    Tally t;
    constexpr long LIMIT = 20'000'000;
    while (p.pc_this() != done && t.compared < LIMIT && t.mismatches == 0) {
        const uint32_t op = m68020test::peek16(p.pc_this());
        const Before before = Before::now();
        const std::vector<Write> writes = p.step();
        t.compared++;
        same_state(op, writes, t, lp.name, before);
    }
    EXPECT_EQ(p.pc_this(), done) << lp.name << " did not end";
    EXPECT_EQ(t.mismatches, 0);
    RecordProperty("instructions", int(t.compared));
}

INSTANTIATE_TEST_SUITE_P(Programs, M68020LockstepPrograms, ::testing::Values(
    LockstepProgram{M68020_PROGRAM_DIR, "walk_68000", "start", "done", 0x10000},
    LockstepProgram{M68020_PROGRAM_DIR, "arith_68000", "start", "done", 0x10000},
    LockstepProgram{M68K_PROGRAM_DIR, "crc32", "_start", "_done", 0x100000},
    LockstepProgram{M68K_PROGRAM_DIR, "sort", "_start", "_done", 0x100000},
    LockstepProgram{M68K_PROGRAM_DIR, "interp", "_start", "_done", 0x100000},
    LockstepProgram{M68K_PROGRAM_DIR, "math", "_start", "_done", 0x100000},
    LockstepProgram{M68K_PROGRAM_DIR, "bcd", "_start", "_done", 0x100000},
    LockstepProgram{M68K_PROGRAM_DIR, "recursion", "_start", "_done", 0x100000}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
