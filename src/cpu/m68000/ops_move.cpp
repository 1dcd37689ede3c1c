// Data movement: MOVE, MOVEA, MOVEQ, MOVEM, MOVEP, LEA, PEA, EXG, SWAP, LINK, UNLK.
#include "cpu/m68000/core.h"
#include "cpu/m68000/form_list.h"

namespace {

using namespace m68k;

// Stores the registers the mask word names. The mask is fetched before the Ea is built because it
// precedes any address extension words. The charge depends on how many registers moved: three
// longs cost fixed + 24.
template <int M, int S>
bool movem_to_memory(uint32_t op, int fixed)
{
    const unsigned mask = fetch16();
    const unsigned reg = op & 7;
    int moved = 0;
    if constexpr (M == PD) {
        // Bit 0 is A7 down to bit 15 D0; An is written back once, at the end.
        uint32_t addr = R.a[reg];
        // Walking down from A7 leaves the lowest register at the lowest address, the same layout
        // the ascending branch makes. If An is itself in the list, its starting value is stored,
        // since R.a[reg] is untouched until the loop ends.
        for (unsigned i = 0; i < 16; i++) {
            if (mask & (1u << i)) {
                addr -= S;
                write<S>(addr, reg16(15 - i));
                moved++;
            }
        }
        R.a[reg] = addr;
    } else {
        Ea<M, S> ea(reg);
        uint32_t addr = ea.addr;
        for (unsigned i = 0; i < 16; i++) {
            if (mask & (1u << i)) {
                write<S>(addr, reg16(i));
                addr += S;
                moved++;
            }
        }
    }
    charge(fixed + moved * (S == 4 ? 8 : 4));
    return next();
}

template <int M, int S>
bool movem_to_registers(uint32_t op, int fixed)
{
    const unsigned mask = fetch16();
    const unsigned reg = op & 7;
    int moved = 0;
    uint32_t addr;
    if constexpr (M == PI)
        addr = R.a[reg];
    else
        addr = Ea<M, S>(reg).addr;
    // Bit 0 is D0 and bit 15 is A7, so a word load with mask 0x0003 fills D0 from addr and D1 from
    // addr + 2.
    for (unsigned i = 0; i < 16; i++) {
        if (mask & (1u << i)) {
            // Words are sign-extended into the whole register, data registers too.
            if constexpr (M == PCDI || M == PCIX)
                reg16(i) = sext<S>(read_pc<S>(addr));
            else
                reg16(i) = sext<S>(read<S>(addr));
            addr += S;
            moved++;
        }
    }
    charge(fixed + moved * (S == 4 ? 8 : 4));
    if constexpr (M == PI) {
        R.a[reg] = addr;  // replaces a value the list loaded into An
        return next_unless_spent();
    } else {
        return next();
    }
}

template <int S, bool ToMemory>
void movep(uint32_t op)
{
    const unsigned dreg = (op >> 9) & 7;
    const uint32_t addr = R.a[op & 7] + sext<2>(fetch16());
    if constexpr (ToMemory) {
        const uint32_t v = R.d[dreg];
        // Bytes go to every other address, high byte first: a long 0x11223344 puts 0x11 at addr,
        // 0x22 at addr + 2 and 0x44 at addr + 6.
        for (int i = 0; i < S; i++)
            write<1>(addr + 2 * i, v >> (8 * (S - 1 - i)));
    } else {
        uint32_t v = 0;
        for (int i = 0; i < S; i++)
            v = v << 8 | read<1>(addr + 2 * i);
        set_d<S>(dreg, v);
    }
}

// Instantiated once per form, with the branch picked at compile time. The MOVEM branches return
// early because they charge by register count; the others fall through to the flat charge.
template <Form F>
bool handler(uint32_t op)
{
    constexpr int S = F.size;
    constexpr int cycles = m68000_cycles(F);
    begin_instruction<F>();
    if constexpr (F.op == MOVE) {
        // The source is read before the destination is built, so its extension words are consumed
        // first.
        Ea<F.m1, S> src(op & 7);
        const uint32_t v = src.read();
        R.ccr = nz_flags<S>(v);
        Ea<F.m2, S> dst((op >> 9) & 7);
        dst.write(v);
    } else if constexpr (F.op == MOVEA) {
        Ea<F.m1, S> src(op & 7);
        // A word of 0x8000 loads 0xffff8000; the flags stay as they were.
        R.a[(op >> 9) & 7] = sext<S>(src.read());
    } else if constexpr (F.op == MOVEQ) {
        const uint32_t v = sext<1>(op);
        R.d[(op >> 9) & 7] = v;
        R.ccr = nz_flags<4>(v);
    } else if constexpr (F.op == MOVEM_RM) {
        return movem_to_memory<F.m1, S>(op, cycles);
    } else if constexpr (F.op == MOVEM_MR) {
        return movem_to_registers<F.m1, S>(op, cycles);
    } else if constexpr (F.op == MOVEP) {
        movep<S, F.x == 1>(op);
    } else if constexpr (F.op == LEA) {
        R.a[(op >> 9) & 7] = Ea<F.m1, 4>(op & 7).addr;
    } else if constexpr (F.op == PEA) {
        push32(Ea<F.m1, 4>(op & 7).addr);
    } else if constexpr (F.op == EXG) {
        const unsigned x = (op >> 9) & 7, y = op & 7;
        // F.m1 of 0 swaps two data registers, 1 two address registers, and any other value Dx with
        // Ay.
        uint32_t &rx = F.m1 == 1 ? R.a[x] : R.d[x];
        uint32_t &ry = F.m1 == 0 ? R.d[y] : R.a[y];
        const uint32_t t = rx;
        rx = ry;
        ry = t;
    } else if constexpr (F.op == SWAP) {
        uint32_t &d = R.d[op & 7];
        d = d >> 16 | d << 16;
        R.ccr = nz_flags<4>(d);
    } else if constexpr (F.op == LINK) {
        const unsigned reg = op & 7;
        const uint32_t disp = sext<2>(fetch16());
        // With A7 at 0x1000 and a displacement of -8, the old register is saved at 0xffc, the
        // register becomes 0xffc and A7 ends at 0xff4.
        R.a[7] -= 4;
        write<4>(R.a[7], R.a[reg]);  // for A7, its value after the decrement
        R.a[reg] = R.a[7];
        R.a[7] += disp;
    } else if constexpr (F.op == UNLK) {
        const unsigned reg = op & 7;
        const uint32_t old = R.a[reg];
        const uint32_t v = read<4>(old);
        R.a[7] = old + 4;
        if (reg != 7)  // UNLK A7 keeps the old A7 + 4
            R.a[reg] = v;
    }
    charge(cycles);
    return next();
}

}  // namespace

// The table builder in table.cpp collects this family and exits if a handler's form is unknown or
// already filled.
M68000_FAMILY_TABLE(m68000_family_move, Family::Move, handler)
