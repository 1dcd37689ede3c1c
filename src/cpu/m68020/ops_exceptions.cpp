// The exception-raising handlers: ILLEGAL (and every opcode no row claims),
// BKPT (no breakpoint cycle is modelled), line 1010 and line 1111, and the
// coprocessor rows of line 1111, which the 68020 passes over as one-word
// instructions since no coprocessor is attached. Their frames hold the
// address of the opcode word itself, so a handler that returns re-executes
// the instruction.
#include "cpu/m68020/core.h"
#include "cpu/m68020/opcode_table.h"

void m68k_op_illegal()
{
    m68k_take_exception(4, m68k_cpu.ppc);
}

namespace {

void m68k_op_1010()
{
    m68k_take_exception(10, m68k_cpu.ppc);
}

void m68k_op_1111()
{
    m68k_take_exception(11, m68k_cpu.ppc);
}

void m68k_op_bkpt()
{
    m68k_take_exception(4, m68k_cpu.ppc);
}

// cpGEN, cpScc, cpDBcc, cpTRAPcc and cpBcc: the words after the opcode are
// run as instructions next.
void m68k_op_coprocessor()
{
    if (!(m68k_cpu.cpu_type & CPU_TYPE_020))
        m68k_op_1111();
}

constexpr M68kOpcodeEntry rows[] = {
    //  handler              mask    match   68000 68010 020
    {m68k_op_1010,        0xf000, 0xa000, {4, 4, 4}},
    {m68k_op_1111,        0xf000, 0xf000, {4, 4, 4}},
    {m68k_op_coprocessor, 0xf1c0, 0xf000, {0, 0, 4}},  // cpGEN
    {m68k_op_coprocessor, 0xf1c0, 0xf040, {0, 0, 4}},  // cpScc
    {m68k_op_coprocessor, 0xf1f8, 0xf048, {0, 0, 4}},  // cpDBcc
    {m68k_op_coprocessor, 0xf1f8, 0xf078, {0, 0, 4}},  // cpTRAPcc
    {m68k_op_coprocessor, 0xf180, 0xf080, {0, 0, 4}},  // cpBcc
    {m68k_op_illegal,     0xffff, 0x4afc, {4, 4, 4}},
    {m68k_op_bkpt,        0xfff8, 0x4848, {0, 10, 10}},
};
// The opcode map's census: line 1010, line 1111 and ILLEGAL, one row each;
// the five coprocessor rows; BKPT.
static_assert(std::size(rows) == 3 + 5 + 1);

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_exceptions()
{
    return rows;
}
