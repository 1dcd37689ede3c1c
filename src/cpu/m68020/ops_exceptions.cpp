// The exception-raising handlers: ILLEGAL (and every opcode no row claims),
// line 1010 and line 1111. Their frames hold the address of the opcode word
// itself, so a handler that returns re-executes the instruction.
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

constexpr M68kOpcodeEntry rows[] = {
    //  handler          mask    match   68000 68010 020
    {m68k_op_1010,    0xf000, 0xa000, {4, 4, 4}},
    {m68k_op_1111,    0xf000, 0xf000, {4, 4, 4}},
    {m68k_op_illegal, 0xffff, 0x4afc, {4, 4, 4}},
};
// The opcode map's census: line 1010, line 1111 and ILLEGAL, one row each.
static_assert(std::size(rows) == 3);

}  // namespace

std::span<const M68kOpcodeEntry> m68k_rows_exceptions()
{
    return rows;
}
