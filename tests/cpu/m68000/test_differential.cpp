// Random differential test against an independent 68000 implementation:
// random register states and short straight-line sequences of user-state
// instructions are assembled into one program per batch, run on the core and
// as a static Linux program under qemu-m68k -cpu m68000, and every block's
// data and address registers, X N Z V C and the scratch memory are compared.
//
// KIZO_M68K_DIFF_SEQUENCES (default 100000) and KIZO_M68K_DIFF_SEED choose
// the run; cycle counts are not compared.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "cpu/m68000/harness.h"

using namespace m68ktest;

namespace {

// Gen writes random instructions as assembly text and tracks which flags have become incomparable.
// generate joins them into blocks that load the registers, run a sequence and store a result
// record. For each batch the test builds the program, takes qemu's output as the reference, runs
// the same binary on the core and compares records and scratch memory. Registers are reloaded for
// every block, but scratch memory carries over, so an early wrong store can disturb later blocks.
// A batch depends only on its seed, and an added or removed r call changes everything generated
// after it.
constexpr uint32_t TEXT_ADDRESS = 0x100000;
constexpr int BLOCKS_PER_PROGRAM = 10000;
constexpr int SCRATCH_BYTES = 4096;
// Fifteen registers take 60 bytes and the flags bytes 60 to 64. The three spare bytes keep each
// record on a long boundary relative to the first, which MOVEM needs to be at least even.
constexpr int RESULT_BYTES = 68;  // D0-D7, A0-A6, then N Z V C X as bytes

// Fields the comparison leaves out, and why.
enum Mask : unsigned { MASK_N = 1, MASK_Z = 2, MASK_V = 4 };

// Printed at the start of each run, so the log itself says what was not compared.
const char *const masked_fields[] = {
    "N and V after ABCD, SBCD and NBCD (until an instruction defines them again): "
    "undefined on the real chip; the core sets N equal to C (N from bit 7 for NBCD) and keeps V",
    "ABCD, SBCD and NBCD operands are decimal digits only: for other digits the real chip's results "
    "are its own, and the core follows its own stated rules",
    "N and Z after DIVU and DIVS (until an instruction defines them again): undefined on the real chip "
    "after an overflow; the core leaves them unchanged",
    "memory-word shifts and rotates (ASL <ea> and its siblings) are not generated: qemu 7.2 gives them wrong "
    "flags in some contexts (LSR.W (A1) of 0x8001 followed by SMI reports N set, ASL.W (A1) of 0x4001 "
    "leaves V clear); the core's forms are checked by the shift table tests",
};

// One generator serves a whole batch; generate clears mask between blocks while the random stream
// runs on.
struct Gen {
    std::mt19937 rng;
    unsigned mask = 0;  // flags not comparable at the end of the block

    explicit Gen(uint32_t seed) : rng(seed) {}
    // Gives 0 to n - 1, and n must not be zero. The plain modulo gives the same numbers with every
    // standard library, which std::uniform_int_distribution does not promise.
    uint32_t r(uint32_t n) { return uint32_t(rng() % n); }
    uint32_t value()
    {
        static const uint32_t special[] = {0, 1, 0xffffffff, 0x80000000, 0x7fffffff, 0x8000, 0x7fff,
                                           0xff, 0x80, 0x7f, 0x99, 0x09, 0x10, 0xffff, 32, 63};
        // A quarter of the values are edge cases, a quarter fit in a byte and half are full 32-bit
        // numbers.
        switch (r(4)) {
        case 0: return special[r(16)];
        case 1: return r(256);
        default: return uint32_t(rng());
        }
    }
    std::string d() { return "%d" + std::to_string(r(8)); }
    // Only A4 to A6 are handed out for arbitrary values; A0 to A3 have to remain pointers into
    // scratch.
    std::string a_data() { return "%a" + std::to_string(4 + r(3)); }
    std::string size() { static const char *s[] = {".b", ".w", ".l"}; return s[r(3)]; }
    std::string size_wl() { return r(2) ? ".w" : ".l"; }
    std::string imm(const std::string &sz)
    {
        const uint32_t v = value();
        // The value is cut to the operand size, so the assembler never sees an immediate that is
        // out of range.
        const uint32_t m = sz == ".b" ? 0xff : sz == ".w" ? 0xffff : 0xffffffff;
        return "#" + std::to_string(v & m);
    }
    // Word and long memory operands go through A0/A1 (kept even), bytes through A2/A3.
    std::string mem(const std::string &sz, bool allow_inc_dec = true)
    {
        const std::string an = sz == ".b" ? "%a" + std::to_string(2 + r(2)) : "%a" + std::to_string(r(2));
        // Without increment and decrement, r(2) * 3 yields 0 or 3, which leaves the plain and the
        // displacement forms.
        switch (allow_inc_dec ? r(4) : r(2) * 3) {
        case 0: return "(" + an + ")";
        case 1: return "(" + an + ")+";
        case 2: return "-(" + an + ")";
        // The displacement is even, from -64 to 62, so an even address register gives an even
        // operand address.
        default: return "(" + std::to_string(int(r(64)) * 2 - 64) + "," + an + ")";
        }
    }
    // Makes flags comparable again. Call it for instructions that set these flags from their own
    // result, whatever they held before.
    void defines(unsigned flags) { mask &= ~flags; }

    // A condition that reads no flag the comparison has given up on.
    std::string cond()
    {
        static const char *conds[] = {"t", "f", "hi", "ls", "cc", "cs", "ne", "eq",
                                      "vc", "vs", "pl", "mi", "ge", "lt", "gt", "le"};
        // Runs parallel to conds, entry by entry. C has no mask bit, so cc and cs count as free,
        // and hi and ls depend on Z alone.
        static const unsigned reads[] = {0, 0, MASK_Z, MASK_Z, 0, 0, MASK_Z, MASK_Z,
                                         MASK_V, MASK_V, MASK_N, MASK_N, MASK_N | MASK_V, MASK_N | MASK_V,
                                         MASK_N | MASK_V | MASK_Z, MASK_N | MASK_V | MASK_Z};
        // Always ends, because t, f, cc and cs read no flag that can be masked.
        for (;;) {
            const unsigned c = r(16);
            if (!(reads[c] & mask))
                return conds[c];
        }
    }

    // Decimal instructions get operands of decimal digits: the real chip's
    // results for other digits are its own.
    std::string bcd()
    {
        // ANDing with a nibble of 9 or less cannot give more than that nibble, so any register
        // byte turns into two decimal digits: 0xff & 0x59 is 0x59.
        static const char *digit_masks[] = {"0x99", "0x77", "0x59", "0x95", "0x98", "0x33"};
        const std::string x = d(), y = d();
        std::string s = "andi.b #" + std::string(digit_masks[r(6)]) + "," + x + "\n        ";
        if (r(3) == 0) {
            mask |= MASK_N | MASK_V;
            return s + "nbcd " + x;
        }
        s += "andi.b #" + std::string(digit_masks[r(6)]) + "," + y + "\n        ";
        mask |= MASK_N | MASK_V;
        return s + (r(2) ? "abcd " : "sbcd ") + y + "," + x;
    }

    std::string instruction()
    {
        // cmp has to stay last: the memory form below picks from the first four only, since CMP
        // cannot write to memory.
        static const char *alu[] = {"add", "sub", "and", "or", "cmp"};
        static const char *imm_ops[] = {"addi", "subi", "andi", "ori", "eori", "cmpi"};
        static const char *unary[] = {"neg", "negx", "not", "clr", "tst"};
        static const char *shifts[] = {"asl", "asr", "lsl", "lsr", "rol", "ror", "roxl", "roxr"};
        static const char *bits[] = {"btst", "bchg", "bclr", "bset"};
        const unsigned all = MASK_N | MASK_Z | MASK_V;
        const std::string s = size();
        // Some choices fill two cases and so come up more often, such as shifts by an immediate
        // count.
        switch (r(30)) {
        case 0: defines(all); return std::string(alu[r(5)]) + s + " " + d() + "," + d();
        case 1: defines(all); return "eor" + s + " " + d() + "," + d();
        case 2: defines(all); return std::string(imm_ops[r(6)]) + s + " " + imm(s) + "," + d();
        case 3: defines(all); return std::string(r(2) ? "addq" : "subq") + s + " #" + std::to_string(1 + r(8)) + "," + d();
        // These only ever clear Z, so a Z that was already unknown may still be unknown afterwards
        // and stays masked.
        case 4: defines(MASK_N | MASK_V); return std::string(r(2) ? "addx" : "subx") + s + " " + d() + "," + d();
        case 5: defines(all); return std::string(unary[r(5)]) + s + " " + d();
        case 6: defines(all); return std::string(r(2) ? "ext.w " : "ext.l ") + d();
        case 7: defines(all); return "swap " + d();
        // EXG changes no flags, so mask is left as it is.
        case 8: return r(2) ? "exg " + d() + "," + d() : "exg " + d() + "," + a_data();
        case 9: defines(all); return "moveq #" + std::to_string(int(r(256)) - 128) + "," + d();
        case 10: defines(all); return "move" + s + " " + (r(2) ? d() : imm(s)) + "," + d();
        case 11: defines(all); return std::string(r(2) ? "mulu.w " : "muls.w ") + (r(2) ? d() : imm(".w")) + "," + d();
        case 12: {
            // V tells whether the divide overflowed and is comparable, while N and Z are given up.
            // The divisor is between 1 and 0xfffe, so the zero divide exception cannot occur in
            // the middle of a block.
            mask = (mask | MASK_N | MASK_Z) & ~MASK_V;
            return std::string(r(2) ? "divu.w #" : "divs.w #") + std::to_string(1 + r(0xfffe)) + "," + d();
        }
        case 13: return bcd();
        case 14:
        // 1 to 8 are the counts an immediate shift can encode; larger ones come from the register
        // form below.
        case 15: defines(all); return std::string(shifts[r(8)]) + s + " #" + std::to_string(1 + r(8)) + "," + d();
        case 16: defines(all); return std::string(shifts[r(8)]) + s + " " + d() + "," + d();
        case 17: return std::string(bits[r(4)]) + " " + d() + "," + d();
        case 18: return std::string(bits[r(4)]) + " #" + std::to_string(r(32)) + "," + d();
        case 19: return "s" + cond() + " " + d();
        case 20: {
            static const char *aops[] = {"adda", "suba", "movea"};
            // Writes to address registers leave the flags alone, and only A4 to A6 are targets, so
            // the memory pointers survive.
            return std::string(aops[r(3)]) + size_wl() + " " + (r(2) ? d() : a_data()) + "," + a_data();
        }
        case 21: defines(all); return "cmpa" + size_wl() + " " + d() + "," + a_data();
        // Any of A0 to A6 may be the base, because LEA only computes the address and never
        // accesses it.
        case 22: return "lea (" + std::to_string(int(r(200)) - 100) + ",%a" + std::to_string(r(7)) + ")," + a_data();
        case 23: defines(all); return "move" + s + " " + d() + "," + mem(s);
        case 24: defines(all); return "move" + s + " " + mem(s) + "," + d();
        case 25: defines(all); return std::string(alu[r(4)]) + s + " " + (r(2) ? d() + "," + mem(s) : mem(s) + "," + d());
        case 26: {
            defines(all);
            switch (r(5)) {
            case 0: return std::string(unary[r(5)]) + s + " " + mem(s);
            case 1: return std::string(r(2) ? "addq" : "subq") + s + " #" + std::to_string(1 + r(8)) + "," + mem(s);
            case 2: return std::string(shifts[r(8)]) + s + " #1," + d();  // no memory shifts: see masked_fields
            case 3: return s == ".b" ? "cmpm.b (%a2)+,(%a3)+" : "cmpm" + s + " (%a0)+,(%a1)+";
            default: return std::string(imm_ops[r(6)]) + s + " " + imm(s) + "," + mem(s);
            }
        }
        case 27: {
            switch (r(5)) {
            // On memory the bit instructions work on a single byte, hence the byte pointers A2 and
            // A3.
            case 0: return std::string(bits[r(4)]) + " " + d() + "," + mem(".b");
            case 1: return std::string(bits[r(4)]) + " #" + std::to_string(r(8)) + "," + mem(".b");
            case 2: defines(all); return "tas " + mem(".b");
            case 3: return "s" + cond() + " " + mem(".b");
            default: return bcd();
            }
        }
        case 28: {
            defines(MASK_N | MASK_V);
            return s == ".b" ? std::string(r(2) ? "addx" : "subx") + ".b -(%a2),-(%a3)"
                             : std::string(r(2) ? "addx" : "subx") + s + " -(%a0),-(%a1)";
        }
        default: {
            switch (r(3)) {
            // MOVEM cannot store through (An)+, so increment and decrement are switched off.
            // Passing .w selects the even pointers, which the long form needs as well.
            case 0: return "movem" + size_wl() + " %d0-%d3," + mem(".w", false);
            case 1: return "movem" + size_wl() + " (%a1)+,%d4-%d6";
            // MOVEP writes alternate bytes, so odd displacements are valid here.
            default: return "movep" + size_wl() + " " + d() + ",(" + std::to_string(int(r(64)) - 32) + ",%a0)";
            }
        }
        }
    }
};

struct Batch {
    std::string source;
    std::vector<unsigned> masks;        // per block
    std::vector<std::string> sequences; // per block, for the report
};

// Builds one program from a seed. Text and data grow side by side, with init and result record i
// belonging to block i.
Batch generate(uint32_t seed, int blocks)
{
    Gen g(seed);
    Batch b;
    std::string text = "        .text\n        .globl _start\n_start:\n";
    std::string data = "        .data\n        .even\nscratch:\n";
    for (int i = 0; i < SCRATCH_BYTES; i += 16) {
        data += "        .byte ";
        for (int j = 0; j < 16; j++)
            data += std::to_string(g.r(256)) + (j < 15 ? "," : "\n");
    }
    for (int i = 0; i < blocks; i++) {
        const std::string res = "results+" + std::to_string(RESULT_BYTES * i);
        // The fifteen longs must follow the register order of the MOVEM that loads them: D0 to D7,
        // then A0 to A6.
        data += "init" + std::to_string(i) + ":\n        .long ";
        for (int k = 0; k < 8; k++)
            data += std::to_string(g.value()) + ",";
        // Pointers start at least 1024 bytes from either end of scratch. At most eight
        // instructions follow, each moving a pointer by a few bytes, so accesses stay inside the
        // area.
        for (int k = 0; k < 2; k++)
            data += "scratch+" + std::to_string(1024 + 2 * g.r(1024)) + ",";
        for (int k = 0; k < 2; k++)
            data += "scratch+" + std::to_string(1024 + g.r(2048)) + ",";
        for (int k = 0; k < 3; k++)
            data += std::to_string(g.value()) + (k < 2 ? "," : "\n");
        text += "        movem.l init" + std::to_string(i) + ",%d0-%d7/%a0-%a6\n";
        // Loads all five flags, after a MOVEM that would not have changed them.
        text += "        move.w #" + std::to_string(g.r(32)) + ",%ccr\n";
        // Every flag has a known value at the start of a block, so nothing is masked yet.
        g.mask = 0;
        const int n = 1 + int(g.r(8));
        std::string seq;
        for (int k = 0; k < n; k++)
            seq += "        " + g.instruction() + "\n";
        text += seq;
        // This is the state after the last instruction, the moment at which the flags are stored.
        b.masks.push_back(g.mask);
        b.sequences.push_back(seq);
        // Registers are saved first because D0 is reused below. Neither MOVEM nor Scc changes the
        // flags, so they still hold the values the sequence left.
        text += "        movem.l %d0-%d7/%a0-%a6," + res + "\n";
        text += "        smi " + res + "+60\n        seq " + res + "+61\n";
        text += "        svs " + res + "+62\n        scs " + res + "+63\n";
        // No condition code reads X, so it is added into a zero byte, giving 1 or 0. MOVEQ leaves
        // X alone but overwrites N, Z, V and C, so it has to follow the Scc instructions.
        text += "        moveq #0,%d0\n        addx.b %d0,%d0\n        move.b %d0," + res + "+64\n";
    }
    // write(1, results, ...), write(1, scratch, ...), exit(0)
    text += "        moveq #4,%d0\n        moveq #1,%d1\n        move.l #results,%d2\n";
    text += "        move.l #" + std::to_string(RESULT_BYTES * blocks) + ",%d3\n        trap #0\n";
    text += "        moveq #4,%d0\n        moveq #1,%d1\n        move.l #scratch,%d2\n";
    text += "        move.l #" + std::to_string(SCRATCH_BYTES) + ",%d3\n        trap #0\n";
    text += "        moveq #1,%d0\n        moveq #0,%d1\n        trap #0\n";
    // Results sit in .bss, so they take no room in the flat binary.
    b.source = text + data + "        .bss\n        .even\nresults:\n        .skip " +
               std::to_string(RESULT_BYTES * blocks) + "\n";
    return b;
}

bool run(const std::string &cmd)
{
    return std::system(cmd.c_str()) == 0;
}

// Looks a name up in nm output. It returns 0 when the file or the name is not found, and the last
// match wins.
uint32_t symbol(const std::string &symfile, const std::string &name)
{
    uint32_t found = 0;
    if (FILE *f = std::fopen(symfile.c_str(), "r")) {
        char line[512], kind[8], sym[400];
        unsigned addr;
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "%x %7s %399s", &addr, kind, sym) == 3 && name == sym)
                found = addr;
        std::fclose(f);
    }
    return found;
}

long env_long(const char *name, long fallback)
{
    const char *v = std::getenv(name);
    // Base 0 also accepts hexadecimal with 0x, and an empty variable counts as unset.
    return v && *v ? std::strtol(v, nullptr, 0) : fallback;
}

TEST(M68000Differential, MatchesQemuOnRandomSequences)
{
    const std::string qemu = M68K_QEMU;
    if (qemu.empty())
        GTEST_SKIP() << "qemu-m68k (Debian package qemu-user) is not installed";
    const long total = env_long("KIZO_M68K_DIFF_SEQUENCES", 100000);
    const uint32_t seed = uint32_t(env_long("KIZO_M68K_DIFF_SEED", 20261227));
    std::printf("differential test: %ld sequences, seed %u; masked fields:\n", total, seed);
    for (const char *m : masked_fields)
        std::printf("  - %s\n", m);

    const std::string dir = M68K_DIFF_DIR;
    run("mkdir -p " + dir);
    long compared = 0, mismatches = 0;
    for (int batch = 0; compared < total; batch++) {
        // The last batch is cut short so that exactly total blocks are compared.
        const int blocks = int(std::min<long>(BLOCKS_PER_PROGRAM, total - compared));
        // Each batch gets its own seed, so a later batch can be reproduced without generating the
        // earlier ones.
        const Batch b = generate(seed + uint32_t(batch) * 7919u, blocks);
        const std::string base = dir + "/batch" + std::to_string(batch);
        if (FILE *f = std::fopen((base + ".s").c_str(), "w")) {
            std::fputs(b.source.c_str(), f);
            std::fclose(f);
        }
        ASSERT_TRUE(run(std::string(M68K_AS_PATH) + " -m68000 -o " + base + ".o " + base + ".s")) << "assembling " << base;
        // The linker wants hexadecimal, so the text is the decimal quotient followed by five
        // zeros: 1 and 00000 make 0x100000. TEXT_ADDRESS must therefore remain a multiple of
        // 0x100000 with a quotient below 10.
        ASSERT_TRUE(run(std::string(M68K_LD_PATH) + " -static -e _start -Ttext=0x" + std::to_string(TEXT_ADDRESS / 0x100000) +
                        "00000 -o " + base + ".elf " + base + ".o"));
        ASSERT_TRUE(run(std::string(M68K_OBJCOPY_PATH) + " -O binary " + base + ".elf " + base + ".bin"));
        ASSERT_TRUE(run(std::string(M68K_NM_PATH) + " " + base + ".elf > " + base + ".sym"));
        ASSERT_TRUE(run(qemu + " -cpu m68000 " + base + ".elf > " + base + ".out")) << "qemu run";
        const std::vector<uint8_t> ref = flatmem::read_file(base + ".out");
        // The output is all result records followed by scratch. Checking its size first keeps the
        // indexing below in range.
        ASSERT_EQ(ref.size(), size_t(RESULT_BYTES * blocks + SCRATCH_BYTES));

        // The same program on the core.
        Machine m;
        flatmem::load(TEXT_ADDRESS, flatmem::read_file(base + ".bin"));
        // 0x60fe is a branch to itself, so PC stays on the handler and the loop below can see that
        // the program has ended. The system calls are never carried out; results are read from
        // memory instead.
        flatmem::poke16(handler_of(32), 0x60fe);  // the first system call ends the run
        m68000_set_reg(M68K_PC, TEXT_ADDRESS);
        // The slice limit turns a runaway program into a failed assertion rather than an endless
        // test.
        for (int slice = 0; slice < 100000 && m68000_get_reg(M68K_PC) != handler_of(32); slice++)
            m68000_execute(100000);
        ASSERT_EQ(m68000_get_reg(M68K_PC), handler_of(32)) << "the core did not reach the end of batch " << batch;
        const uint32_t results = symbol(base + ".sym", "results"), scratch = symbol(base + ".sym", "scratch");

        static const char *names[] = {"D0", "D1", "D2", "D3", "D4", "D5", "D6", "D7",
                                      "A0", "A1", "A2", "A3", "A4", "A5", "A6"};
        for (int i = 0; i < blocks; i++) {
            const uint32_t at = results + RESULT_BYTES * i;
            const uint8_t *want = &ref[size_t(RESULT_BYTES) * i];
            std::string diff;
            for (int k = 0; k < 15; k++) {
                const uint32_t got = flatmem::peek32(at + 4 * k);
                // The 68000 stores the high byte first. The cast keeps the shift by 24 from
                // running into the sign bit of an int.
                const uint32_t exp = uint32_t(want[4 * k]) << 24 | want[4 * k + 1] << 16 | want[4 * k + 2] << 8 | want[4 * k + 3];
                if (got != exp) {
                    char buf[64];
                    std::snprintf(buf, sizeof buf, " %s=%08X (qemu %08X)", names[k], got, exp);
                    diff += buf;
                }
            }
            static const char *flags[] = {"N", "Z", "V", "C", "X"};
            const unsigned mask = b.masks[size_t(i)];
            for (int k = 0; k < 5; k++) {
                // Follows the order in which the flags were stored; C and X are compared in every
                // block.
                if ((k == 0 && (mask & MASK_N)) || (k == 1 && (mask & MASK_Z)) || (k == 2 && (mask & MASK_V)))
                    continue;
                // Scc stores 0xff for true while X is stored as 1, so only zero against nonzero
                // counts.
                const bool got = flatmem::peek8(at + 60 + k) != 0, exp = want[60 + k] != 0;
                if (got != exp)
                    diff += std::string(" ") + flags[k] + "=" + (got ? "1" : "0");
            }
            if (!diff.empty()) {
                // Every bad block is counted, but only the first 20 are reported in full.
                if (++mismatches <= 20)
                    ADD_FAILURE() << "batch " << batch << " block " << i << ":" << diff << "\n" << b.sequences[size_t(i)]
                                  << "  (see " << base << ".s, init" << i << ")";
            }
        }
        int memory_diffs = 0;
        // In qemu's output scratch comes right after the last record. It is compared once per
        // batch, so a difference here does not tell which block caused it.
        for (int k = 0; k < SCRATCH_BYTES; k++)
            memory_diffs += flatmem::peek8(scratch + k) != ref[size_t(RESULT_BYTES) * blocks + k];
        EXPECT_EQ(memory_diffs, 0) << "scratch memory of batch " << batch;
        compared += blocks;
    }
    std::printf("differential test: %ld sequences compared, %ld mismatches\n", compared, mismatches);
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
