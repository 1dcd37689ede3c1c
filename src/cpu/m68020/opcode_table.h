// The opcode table of the 68000-family core: rows of handler, mask, match and
// base cycles per model column, kept beside their handlers by family, and
// the builder's view of them.
#pragma once
#include <cstdint>
#include <span>

#include "cpu/m68020/m68020.h"

struct M68kOpcodeEntry {
    M68kHandler handler;
    uint32_t mask;
    uint32_t match;
    uint8_t cycles[3];  // 68000, 68010, 68EC020 and 68020
};

// Each family's rows (one source file each); the builder takes them all.
std::span<const M68kOpcodeEntry> m68k_rows_exceptions();
std::span<const M68kOpcodeEntry> m68k_rows_move();
std::span<const M68kOpcodeEntry> m68k_rows_branch();
std::span<const M68kOpcodeEntry> m68k_rows_control();
std::span<const M68kOpcodeEntry> m68k_rows_alu();
std::span<const M68kOpcodeEntry> m68k_rows_unary();
std::span<const M68kOpcodeEntry> m68k_rows_shift();
std::span<const M68kOpcodeEntry> m68k_rows_bit();
std::span<const M68kOpcodeEntry> m68k_rows_sr();
std::span<const M68kOpcodeEntry> m68k_rows_movem();
std::span<const M68kOpcodeEntry> m68k_rows_return();
std::span<const M68kOpcodeEntry> m68k_rows_trap();
std::span<const M68kOpcodeEntry> m68k_rows_muldiv();
std::span<const M68kOpcodeEntry> m68k_rows_bcd();
std::span<const M68kOpcodeEntry> m68k_rows_bitfield();
std::span<const M68kOpcodeEntry> m68k_rows_cas();

// What the builder found. (A row that keeps no opcode ends the program while
// the table is built; each family's row count is checked where its rows are.)
struct M68kTableCensus {
    int rows;
    int group_rows[7];         // the general rows, then masks FF00, F1F8, FFF0, F1FF, FFF8, FFFF
    int illegal_opcodes;       // opcodes run by the illegal instruction: ILLEGAL's own and those no row claims
};

// The census of the complete opcode map, which the builder checks.
inline constexpr M68kTableCensus m68k_expected_census = {1962, {6, 16, 533, 2, 343, 592, 470}, 9925};
M68kTableCensus m68k_table_census();

void m68k_op_illegal();
