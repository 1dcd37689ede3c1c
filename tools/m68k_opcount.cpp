// Prints the shape of the 68000 core's opcode table: how many opcodes go to
// the illegal-instruction, line-1010 and line-1111 handlers, how many distinct
// handlers there are and how many records the packed table holds.
#include <cstdio>

#include "cpu/m68000/m68000.h"

int main()
{
    const M68000TableStats s = m68000_table_stats();
    std::printf("illegal=%d lineA=%d lineF=%d\n", s.illegal, s.line_a, s.line_f);
    std::printf("handlers=%d records=%d\n", s.handlers, s.records);
    return 0;
}
