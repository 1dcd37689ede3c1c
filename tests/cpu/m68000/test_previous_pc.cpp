// The previous PC over the whole opcode map: every one of the 65,536 opcode
// words runs once in each of a few machine states chosen so that the
// exceptions an instruction may raise (privilege violation, TRAPV, divide by
// zero, CHK, odd branch targets, the 68010 instructions on a 68000) are taken
// in one of them. A memory handler asks for the previous PC at the first
// access, as a board's handler would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scheduling/cpuintrf.h"
#include "cpu/m68000/forms.h"
#include "cpu/m68000/harness.h"

using namespace m68ktest;

namespace {

constexpr uint32_t OPCODE_AT = LOAD_ADDRESS;
constexpr uint32_t UNTOUCHED = 0x00abcdee;  // what previous_pc holds before the instruction

// The previous PC that the first memory access of the instruction saw.
bool accessed;
uint32_t seen_at_first_access;

void note_access()
{
    if (!accessed)
        seen_at_first_access = m68000_get_reg(REG_PREVIOUSPC);
    accessed = true;
}

uint32_t read8(uint32_t a) { note_access(); return flatmem::read8(a); }
uint32_t read16(uint32_t a) { note_access(); return flatmem::read16(a); }
uint32_t read32(uint32_t a) { note_access(); return flatmem::read32(a); }
void write8(uint32_t a, uint32_t v) { note_access(); flatmem::write8(a, v); }
void write16(uint32_t a, uint32_t v) { note_access(); flatmem::write16(a, v); }
void write32(uint32_t a, uint32_t v) { note_access(); flatmem::write32(a, v); }

struct Scenario {
    const char *name;
    uint32_t sr;         // S, mask and CCR
    uint32_t data;       // every data register holds this (a zero divides by zero, a negative word fails CHK)
    uint16_t extension;  // every extension word (odd: odd branch targets and displacements)
    uint32_t cpu_version;
};

// Between them the states make every condition code true somewhere.
const Scenario scenarios[] = {
    {"supervisor, flags clear", 0x2700, 0x00000030, 0x2002, 0},
    {"user, NZVC set, zero data", 0x001f, 0x00000000, 0x2001, 0},
    {"supervisor 68010, N set, negative data", 0x2708, 0xffff8000, 0x2001, 1},
    {"supervisor, zero extension words", 0x2700, 0x00000001, 0x0000, 0},  // DIVU #0 and the like
};

std::string hex(uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", v);
    return buf;
}

TEST(M68000PreviousPc, EveryOpcodeRecordsItsOwnAddressBeforeItsFirstAccess)
{
    Machine m;
    m68000_memory.read8 = m68000_memory.read8pc = read8;
    m68000_memory.read16 = m68000_memory.read16pc = read16;
    m68000_memory.read32 = m68000_memory.read32pc = read32;
    m68000_memory.write8 = write8;
    m68000_memory.write16 = write16;
    m68000_memory.write32 = write32;
    const M68000Context fresh = m68000_regs;

    for (const Scenario &s : scenarios) {
        std::vector<std::string> wrong;
        int accessing = 0;
        for (uint32_t op = 0; op < 0x10000; op++) {
            for (unsigned v = 2; v < 16; v++)  // (xxx).W 0 may have stored over them
                flatmem::poke32(4 * v, handler_of(v));
            flatmem::poke16(OPCODE_AT, op);
            for (uint32_t i = 1; i <= 6; i++)
                flatmem::poke16(OPCODE_AT + 2 * i, s.extension);
            m68000_regs = fresh;
            for (int i = 0; i < 8; i++)
                m68000_regs.d[i] = s.data;
            for (int i = 0; i < 7; i++)
                m68000_regs.a[i] = 0x5000 + 0x400 * i;
            m68000_regs.a[7] = 0x9000;  // the supervisor stack until SR is set
            m68000_regs.usp = 0x8800;
            m68000_regs.cpu_version = s.cpu_version;
            m68000_set_reg(M68K_SR, s.sr);
            m68000_regs.pc = OPCODE_AT;
            m68000_regs.previous_pc = UNTOUCHED;
            accessed = false;

            m68000_execute(1);

            const m68k::Form f = m68k::m68000_decode(op);
            // MOVEM records when it starts, before it reads its register list,
            // so an empty list (zero extension words) records without an access.
            const bool records_anyway = f.op == m68k::JMP || f.op == m68k::RESET || f.op == m68k::MOVEM_RM ||
                                        f.op == m68k::MOVEM_MR;
            const uint32_t expected_after = accessed || records_anyway ? OPCODE_AT : UNTOUCHED;
            accessing += accessed;
            if ((accessed && seen_at_first_access != OPCODE_AT) || m68000_get_reg(REG_PREVIOUSPC) != expected_after)
                wrong.push_back(hex(op) + (accessed ? " saw " + hex(seen_at_first_access) : std::string(" no access")) +
                                ", after " + hex(m68000_get_reg(REG_PREVIOUSPC)));
        }
        std::string first;
        for (size_t i = 0; i < wrong.size() && i < 24; i++)
            first += "\n  " + wrong[i];
        EXPECT_TRUE(wrong.empty()) << s.name << ": " << wrong.size() << " opcodes record the wrong previous PC"
                                   << " (the instruction is at " << hex(OPCODE_AT) << ")" << first;
        // The states are of use only if most instructions reach memory in them.
        EXPECT_GT(accessing, 0x8000) << s.name;
    }
}

}  // namespace
