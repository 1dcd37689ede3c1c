// Runs assembled programs on the 68000-family core of CPU_M68020: a flat
// 16 MB memory on a 32-bit big-endian bus behind the live memory interface,
// the vectors pointing at a table of handler addresses, the program image at
// 0x1000 and its symbols by name.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "core/state.h"
#include "cpu/m68020/m68020.h"
#include "cpu/m68020/opcode_table.h"
#include "cpu/program_image.h"
#include "support/m68k_flat_memory32.h"

namespace m68020test {

using Program = ProgramImage;

inline const Program &program(const std::string &name) { return program_image(M68020_PROGRAM_DIR, name); }

// The core initialised for a model on the flat memory, reset, with the
// program loaded. The memory system's globals come back when it goes.
class Machine {
public:
    explicit Machine(unsigned model, const std::string &name = "")
        : Machine(model, name.empty() ? nullptr : &program(name))
    {
        EXPECT_TRUE(name.empty() || !prog_->image.empty()) << "program " << name << " was not built";
    }
    // A program image from elsewhere (the 68000 core's conformance programs).
    Machine(unsigned model, const Program *image)
        : saved_base_(opcode_base), saved_amask_(mem_amask), saved_mrhard_(cur_mrhard)
    {
        state_save_reset();
        std::memset(bytes().data(), 0, bytes().size());
        opcode_base = bytes().data();
        mem_amask = SIZE - 1;
        cur_mrhard = nullptr;  // no memory map: the opcode base covers everything
        accesses.clear();
        m68k_cpu = M68kContext{};
        m68020_init();
        m68k_memory = flat_interface();
        m68k_set_cpu_type(model);
        poke32(0, RESET_SSP);
        poke32(4, LOAD_ADDRESS);
        for (unsigned v = 2; v < 256; v++)
            poke32(4 * v, handler_of(v));
        if (image) {
            prog_ = image;
            for (size_t i = 0; i < prog_->image.size(); i++)
                poke8(LOAD_ADDRESS + uint32_t(i), prog_->image[i]);
        }
        m68k_pulse_reset();
        accesses.clear();
    }
    ~Machine()
    {
        opcode_base = saved_base_;
        mem_amask = saved_amask_;
        cur_mrhard = saved_mrhard_;
    }
    Machine(const Machine &) = delete;
    Machine &operator=(const Machine &) = delete;

    uint32_t sym(const std::string &s) const
    {
        auto it = prog_->symbols.find(s);
        EXPECT_NE(it, prog_->symbols.end()) << "no symbol " << s;
        return it == prog_->symbols.end() ? 0 : it->second;
    }

    // Starts at a label: the PC is set as a debugger would.
    void at(const std::string &label) { m68k_set_reg(M68K_REG_PC, sym(label)); }

    // Runs one instruction (every instruction charges more than one cycle)
    // and returns the cycles it cost.
    static int step() { return m68k_execute(1); }

private:
    uint8_t *saved_base_;
    offs_t saved_amask_;
    const uint8_t *saved_mrhard_;
    const Program *prog_ = nullptr;
};

// ---- for the case tables --------------------------------------------------------------
inline constexpr unsigned M000 = M68K_CPU_TYPE_68000, M010 = M68K_CPU_TYPE_68010, MEC = M68K_CPU_TYPE_68EC020,
                          M020 = M68K_CPU_TYPE_68020;

inline std::string model_name(unsigned model)
{
    static const char *names[] = {"", "m68000", "m68010", "m68ec020", "m68020"};
    return model < 5 ? names[model] : "?";
}

// A register id of the tables: the engine's M68K_REG_*, or CCR (X N Z V C in bits 4-0).
inline constexpr int CCR = 100;
inline constexpr uint32_t XF = 0x10, NF = 8, ZF = 4, VF = 2, CF = 1;

inline uint32_t get_reg(int id) { return id == CCR ? m68k_get_sr() & 0x1f : m68k_get_reg(nullptr, id); }

inline void set_reg(int id, uint32_t value)
{
    if (id == CCR)
        m68k_set_reg(M68K_REG_SR, (m68k_get_sr() & 0xff00) | value);
    else
        m68k_set_reg(id, value);
}

struct Reg {
    int id;
    uint32_t value;
};

// ---- one instruction from a label, checked -------------------------------------------------
struct Mem {
    uint32_t address;
    uint32_t value;  // a long
};

struct FormCase {
    const char *label;
    unsigned model;
    std::vector<Reg> in;
    std::vector<Reg> out;  // PC values below 0x100 are offsets from the label
    int cycles;
    std::vector<Mem> mem_in = {};
    std::vector<Mem> mem_out = {};
    const char *accesses = "";  // the data accesses in order: r or w, size, e.g. "r1w1"
};

inline void PrintTo(const FormCase &c, std::ostream *os) { *os << c.label; }

// The data accesses recorded (those above the program at 0x2000), as "r1w1".
inline std::string data_accesses()
{
    std::string s;
    for (const Access &a : accesses)
        if (a.address >= 0x2000)
            s += a.kind + std::to_string(a.size);
    return s;
}

// Runs the case's instruction with A7 at 0x4000 and checks what it says.
inline void run_form_case(const FormCase &c, const std::string &program)
{
    Machine m(c.model, program);
    m.at(c.label);
    m68k_set_reg(M68K_REG_A7, 0x4000);
    for (const Reg &r : c.in)
        set_reg(r.id, r.value);
    for (const Mem &x : c.mem_in)
        poke32(x.address, x.value);
    accesses.clear();
    EXPECT_EQ(m68k_execute(1), c.cycles);
    for (const Reg &r : c.out) {
        const uint32_t expected = r.id == M68K_REG_PC && r.value < 0x100 ? m.sym(c.label) + r.value : r.value;
        EXPECT_EQ(get_reg(r.id), expected) << std::hex << "register " << std::dec << r.id;
    }
    for (const Mem &x : c.mem_out)
        EXPECT_EQ(peek32(x.address), x.value) << std::hex << "memory at " << x.address;
    if (*c.accesses) {
        EXPECT_EQ(data_accesses(), c.accesses);
    }
}

}  // namespace m68020test
