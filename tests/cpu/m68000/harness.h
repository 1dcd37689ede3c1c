// Runs assembled 68000 programs on the core through its CPU-interface row:
// a flat memory with vectors set up, the program image loaded at 0x1000,
// its symbols looked up by name, and single-instruction steps that report
// the cycles each instruction charged.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/state.h"
#include "cpu/m68000/m68000.h"
#include "cpu/program_image.h"
#include "support/m68k_flat_memory.h"

namespace m68ktest {

inline constexpr uint32_t LOAD_ADDRESS = 0x1000;
inline constexpr uint32_t RESET_SSP = 0x10000;
inline constexpr uint32_t USER_SP = 0x8000;
// Exception vector n points at HANDLERS + 4n, where a NOP waits.
inline constexpr uint32_t HANDLERS = 0x400;

inline uint32_t handler_of(unsigned vector) { return HANDLERS + 4 * vector; }

// Empties the save-state registry, so that a test
// may initialise the core again: init registers the core's entries.
inline void fresh_state_registry()
{
    state_save_reset();
}

// Register ids the tables use: the M68K_* ids, and CCR (X N Z V C in bits 4-0).
inline constexpr int CCR = 200;

struct RegVal {
    int id;
    uint32_t value;
};

struct MemVal {
    uint32_t address;
    int size;
    uint32_t value;
};

using Program = ProgramImage;

inline const Program &program(const std::string &name) { return program_image(M68K_PROGRAM_DIR, name); }

inline const char *reg_name(int id)
{
    static const char *names[] = {"?", "PC", "SP", "ISP", "USP", "MSP", "SR", "VBR", "SFC", "DFC", "CACR",
                                  "CAAR", "PREF_ADDR", "PREF_DATA", "D0", "D1", "D2", "D3", "D4", "D5",
                                  "D6", "D7", "A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"};
    if (id == CCR) return "CCR";
    return id >= 0 && id < int(sizeof names / sizeof *names) ? names[id] : "?";
}

// A machine with the core installed on flat memory and the program loaded.
class Machine {
public:
    explicit Machine(const std::string &name = "") : prog_(name.empty() ? nullptr : &program(name))
    {
        flatmem::poke32(0, RESET_SSP);
        flatmem::poke32(4, LOAD_ADDRESS);
        for (unsigned v = 2; v < 256; v++) {
            flatmem::poke32(4 * v, handler_of(v));
            flatmem::poke16(handler_of(v), 0x4e71);  // NOP
        }
        if (prog_) {
            EXPECT_FALSE(prog_->image.empty()) << "program " << name << " was not built";
            flatmem::load(LOAD_ADDRESS, prog_->image);
        }
        m68000_reset(nullptr);
        m68000_set_irq_callback(nullptr);
    }

    uint32_t sym(const std::string &s) const
    {
        auto it = prog_->symbols.find(s);
        EXPECT_NE(it, prog_->symbols.end()) << "no symbol " << s;
        return it == prog_->symbols.end() ? 0 : it->second;
    }

    // Runs exactly one instruction (every instruction but MOVEM (An)+ to
    // registers with an empty list charges at least 4 cycles, so a budget of
    // 1 ends the run after it) and returns its cycles.
    int step() { return m68000_execute(1); }

    int run_steps(int n)
    {
        int total = 0;
        for (int i = 0; i < n; i++)
            total += step();
        return total;
    }

    // Runs until the PC reaches an address; returns the cycles spent.
    long run_to(uint32_t address, long max_instructions = 50000000)
    {
        long total = 0;
        for (long i = 0; i < max_instructions && m68000_get_reg(M68K_PC) != address; i++)
            total += step();
        EXPECT_EQ(m68000_get_reg(M68K_PC), address) << "did not reach the end address";
        return total;
    }

    static void set(const std::vector<RegVal> &regs)
    {
        for (const RegVal &r : regs) {
            if (r.id == CCR)
                m68000_set_reg(M68K_SR, (m68000_get_reg(M68K_SR) & 0xff00) | (r.value & 0x1f));
            else
                m68000_set_reg(r.id, r.value);
        }
    }

    static uint32_t get(int id)
    {
        return id == CCR ? m68000_get_reg(M68K_SR) & 0x1f : m68000_get_reg(id);
    }

    static void expect(const std::vector<RegVal> &regs, const std::string &what)
    {
        for (const RegVal &r : regs) {
            EXPECT_EQ(get(r.id), r.value) << what << ": " << reg_name(r.id) << " is 0x" << std::hex << get(r.id)
                                          << ", expected 0x" << r.value;
        }
    }

    static void poke(const std::vector<MemVal> &mem)
    {
        for (const MemVal &m : mem) {
            if (m.size == 1) flatmem::poke8(m.address, m.value);
            else if (m.size == 2) flatmem::poke16(m.address, m.value);
            else flatmem::poke32(m.address, m.value);
        }
    }

    static void expect_mem(const std::vector<MemVal> &mem, const std::string &what)
    {
        for (const MemVal &m : mem) {
            const uint32_t v = m.size == 1 ? flatmem::peek8(m.address)
                               : m.size == 2 ? flatmem::peek16(m.address) : flatmem::peek32(m.address);
            EXPECT_EQ(v, m.value) << what << ": memory at 0x" << std::hex << m.address << " is 0x" << v
                                  << ", expected 0x" << m.value;
        }
    }

private:
    flatmem::Installed mem_;
    const Program *prog_;
};

// One table row: start at a label, set registers and memory, run some
// instructions, then check registers, memory and the cycles they charged.
struct Case {
    const char *label;
    std::vector<RegVal> in;
    std::vector<RegVal> out;
    int cycles = -1;            // -1: not checked
    std::vector<MemVal> mem_in = {};
    std::vector<MemVal> mem_out = {};
    int steps = 1;
    const char *pc_label = nullptr;  // when set: the PC must end at this label + pc_offset
    int pc_offset = 0;
};

inline void PrintTo(const Case &c, std::ostream *os) { *os << c.label; }

// Test names for a table of cases: the label and the row number.
inline std::string case_name(const ::testing::TestParamInfo<Case> &info)
{
    return std::string(info.param.label) + "_" + std::to_string(info.index);
}

// Register ids by name for the case tables.
enum : int {
    D0 = M68K_D0, D1, D2, D3, D4, D5, D6, D7,
    A0 = M68K_A0, A1, A2, A3, A4, A5, A6, A7,
};
inline constexpr uint32_t X = 0x10, N = 0x08, Z = 0x04, V = 0x02, C = 0x01;

// Runs one case of the named program.
inline void run_case(const std::string &prog, const Case &c)
{
    Machine m(prog);
    m68000_set_reg(M68K_PC, m.sym(c.label));
    Machine::set(c.in);
    Machine::poke(c.mem_in);
    const int cycles = m.run_steps(c.steps);
    Machine::expect(c.out, c.label);
    Machine::expect_mem(c.mem_out, c.label);
    if (c.cycles >= 0) {
        EXPECT_EQ(cycles, c.cycles) << c.label << ": cycles";
    }
    if (c.pc_label) {
        EXPECT_EQ(m68000_get_reg(M68K_PC), m.sym(c.pc_label) + c.pc_offset) << c.label << ": PC";
    }
}

}  // namespace m68ktest
