// The dispatch-table builder: every opcode starts as the illegal instruction
// with no cycles, then the rows are written from the least specific mask to
// the most specific, so the more specific row wins where patterns overlap.
// The builder checks that no row is shadowed entirely and ends the program
// with a message otherwise.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cpu/m68020/opcode_table.h"

uint8_t m68k_cycles_000[0x10000];
uint8_t m68k_cycles_010[0x10000];
uint8_t m68k_cycles_020[0x10000];

namespace {

// The specificity groups in the order they are written; any other mask is
// one of the general rows, written first.
constexpr uint32_t group_masks[] = {0xff00, 0xf1f8, 0xfff0, 0xf1ff, 0xfff8, 0xffff};

int group_of(uint32_t mask)
{
    for (int g = 0; g < int(std::size(group_masks)); g++)
        if (mask == group_masks[g])
            return g + 1;
    return 0;
}

M68kTableCensus census;

std::vector<M68kOpcodeEntry> all_rows()
{
    std::vector<M68kOpcodeEntry> rows;
    for (auto family : {m68k_rows_exceptions(), m68k_rows_move(), m68k_rows_branch(), m68k_rows_control(),
                        m68k_rows_alu(), m68k_rows_unary(), m68k_rows_shift(), m68k_rows_bit(), m68k_rows_sr(),
                        m68k_rows_movem(), m68k_rows_return(), m68k_rows_trap(), m68k_rows_muldiv(),
                        m68k_rows_bcd(), m68k_rows_bitfield(), m68k_rows_cas()})
        rows.insert(rows.end(), family.begin(), family.end());
    return rows;
}

}  // namespace

void m68k_build_opcode_table()
{
    const std::vector<M68kOpcodeEntry> rows = all_rows();
    std::vector<int> owner(0x10000, -1);
    for (unsigned o = 0; o < 0x10000; o++) {
        m68k_dispatch[o] = m68k_op_illegal;
        m68k_cycles_000[o] = m68k_cycles_010[o] = m68k_cycles_020[o] = 0;
    }
    auto set = [&](unsigned o, int r) {
        const M68kOpcodeEntry &e = rows[r];
        m68k_dispatch[o] = e.handler;
        m68k_cycles_000[o] = e.cycles[0];
        m68k_cycles_010[o] = e.cycles[1];
        m68k_cycles_020[o] = e.cycles[2];
        // A shift or rotate of a data register by an immediate count (0
        // meaning 8) charges 2 per bit on the 68000 and 68010.
        if (e.mask == 0xf1f8 && (o & 0xf020) == 0xe000) {
            const int count = (((o >> 9) - 1) & 7) + 1;
            m68k_cycles_000[o] = uint8_t(e.cycles[0] + 2 * count);
            m68k_cycles_010[o] = uint8_t(e.cycles[1] + 2 * count);
        }
        owner[o] = r;
    };
    for (int g = 0; g <= int(std::size(group_masks)); g++) {
        for (int r = 0; r < int(rows.size()); r++) {
            const uint32_t mask = rows[r].mask & 0xffff, match = rows[r].match & mask;
            if (group_of(mask) != g)
                continue;
            // Every opcode of the row: match with each combination of the free bits.
            const uint32_t free = ~mask & 0xffff;
            uint32_t bits = 0;
            do {
                set(match | bits, r);
                bits = (bits - free) & free;
            } while (bits != 0);
        }
    }

    std::vector<int> kept(rows.size(), 0);
    census = {int(rows.size()), {}, 0};
    for (const M68kOpcodeEntry &row : rows)
        census.group_rows[group_of(row.mask & 0xffff)]++;
    for (unsigned o = 0; o < 0x10000; o++) {
        if (m68k_dispatch[o] == m68k_op_illegal)
            census.illegal_opcodes++;
        if (owner[o] >= 0)
            kept[owner[o]]++;
    }
    for (size_t r = 0; r < rows.size(); r++) {
        if (kept[r] == 0) {
            std::fprintf(stderr, "68020 opcode table: the row of mask %04X match %04X serves no opcode\n",
                         unsigned(rows[r].mask), unsigned(rows[r].match));
            std::exit(1);
        }
    }
    const M68kTableCensus &want = m68k_expected_census;
    bool groups_match = true;
    for (int g = 0; g < 7; g++)
        groups_match = groups_match && census.group_rows[g] == want.group_rows[g];
    if (census.rows != want.rows || !groups_match || census.illegal_opcodes != want.illegal_opcodes) {
        std::fprintf(stderr, "68020 opcode table: %d rows in groups", census.rows);
        for (int g = 0; g < 7; g++)
            std::fprintf(stderr, " %d", census.group_rows[g]);
        std::fprintf(stderr, " with %d illegal opcodes; the opcode map has %d rows in groups", census.illegal_opcodes, want.rows);
        for (int g = 0; g < 7; g++)
            std::fprintf(stderr, " %d", want.group_rows[g]);
        std::fprintf(stderr, " with %d\n", want.illegal_opcodes);
        std::exit(1);
    }
}

M68kTableCensus m68k_table_census()
{
    return census;
}
