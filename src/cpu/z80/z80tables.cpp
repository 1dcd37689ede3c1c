// Flag tables, the decimal-adjust table, the block-I/O parity helpers and the
// built-in cycle tables of the Z80 core. Everything here is computed at
// compile time or written out as data.
#include "cpu/z80/z80core.h"

namespace z80core {
namespace {

constexpr bool even_parity(unsigned v)
{
    int n = 0;
    for (; v; v >>= 1)
        n += v & 1;
    return (n & 1) == 0;
}

constexpr uint8_t sz_of(unsigned v) { return uint8_t((v ? (v & SF) : ZF) | (v & (YF | XF))); }

template <typename F>
constexpr std::array<uint8_t, 256> table_of(F f)
{
    std::array<uint8_t, 256> t{};
    for (unsigned v = 0; v < 256; v++)
        t[v] = f(v);
    return t;
}

// Decimal adjust of A after an addition (N = 0) or a subtraction (N = 1).
constexpr std::array<uint16_t, 2048> make_daa()
{
    std::array<uint16_t, 2048> t{};
    for (unsigned idx = 0; idx < 2048; idx++) {
        unsigned a = idx & 0xff, c = (idx >> 8) & 1, h = (idx >> 9) & 1, n = (idx >> 10) & 1;
        unsigned corr = 0, carry = c;
        if (h || (a & 0x0f) > 9)
            corr |= 0x06;
        if (c || a > 0x99) {
            corr |= 0x60;
            carry = 1;
        }
        unsigned res = (n ? a - corr : a + corr) & 0xff;
        unsigned half = n ? (h && (a & 0x0f) < 6) : ((a & 0x0f) > 9);
        unsigned f = sz_of(res) | (even_parity(res) ? VF : 0) | (half ? HF : 0) | (n ? NF : 0) | carry;
        t[idx] = uint16_t((res << 8) | f);
    }
    return t;
}

}  // namespace

constinit const std::array<uint8_t, 256> flags_sz = table_of([](unsigned v) { return sz_of(v); });
constinit const std::array<uint8_t, 256> flags_sz_bit =
    table_of([](unsigned v) { return uint8_t(v ? sz_of(v) : (ZF | VF)); });
constinit const std::array<uint8_t, 256> flags_szp =
    table_of([](unsigned v) { return uint8_t(sz_of(v) | (even_parity(v) ? VF : 0)); });
constinit const std::array<uint8_t, 256> flags_inc8 = table_of([](unsigned v) {
    return uint8_t(sz_of(v) | (v == 0x80 ? VF : 0) | ((v & 0x0f) == 0 ? HF : 0));
});
constinit const std::array<uint8_t, 256> flags_dec8 = table_of([](unsigned v) {
    return uint8_t(sz_of(v) | NF | (v == 0x7f ? VF : 0) | ((v & 0x0f) == 0x0f ? HF : 0));
});

constinit const std::array<uint16_t, 2048> daa_table = make_daa();

// Part of the P/V flag of INI, IND, OUTI, OUTD and their repeats, by
// [C & 3][value & 3]; combined with block_io_b_flags and bit 2 of C and of
// the value, this gives the parity of ((value + k) & 7) ^ (B - 1).
constinit const uint8_t block_io_inc_flags[4][4] = {
    {0, 0, 1, 0},
    {0, 1, 0, 1},
    {1, 0, 1, 1},
    {0, 1, 1, 0},
};
constinit const uint8_t block_io_dec_flags[4][4] = {
    {0, 1, 0, 0},
    {1, 0, 0, 1},
    {0, 0, 1, 0},
    {0, 1, 0, 1},
};

// Indexed by B as the instruction found it (before its decrement).
constinit const std::array<uint8_t, 256> block_io_b_flags = {
    /* 00 */ 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* 10 */ 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* 20 */ 1, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* 30 */ 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* 40 */ 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* 50 */ 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* 60 */ 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* 70 */ 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* 80 */ 1, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* 90 */ 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* A0 */ 0, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* B0 */ 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* C0 */ 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
    /* D0 */ 0, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* E0 */ 1, 1, 0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0,
    /* F0 */ 1, 0, 1, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 1,
};

// Unprefixed instructions. Conditional jumps, calls and returns hold their
// not-taken cost (the taken extra is in cycles_extra); the prefixes cost 0
// here because their instruction's whole cost is in its own table.
constinit const std::array<uint8_t, 256> cycles_main = {
    /* 00 */  4, 10,  7,  6,  4,  4,  7,  4,  4, 11,  7,  6,  4,  4,  7,  4,
    /* 10 */  8, 10,  7,  6,  4,  4,  7,  4, 12, 11,  7,  6,  4,  4,  7,  4,
    /* 20 */  7, 10, 16,  6,  4,  4,  7,  4,  7, 11, 16,  6,  4,  4,  7,  4,
    /* 30 */  7, 10, 13,  6, 11, 11, 10,  4,  7, 11, 13,  6,  4,  4,  7,  4,
    /* 40 */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* 50 */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* 60 */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* 70 */  7,  7,  7,  7,  7,  7,  4,  7,  4,  4,  4,  4,  4,  4,  7,  4,
    /* 80 */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* 90 */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* A0 */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* B0 */  4,  4,  4,  4,  4,  4,  7,  4,  4,  4,  4,  4,  4,  4,  7,  4,
    /* C0 */  5, 10, 10, 10, 10, 11,  7, 11,  5, 10, 10,  0, 10, 17,  7, 11,
    /* D0 */  5, 10, 10, 11, 10, 11,  7, 11,  5,  4, 10, 11, 10,  0,  7, 11,
    /* E0 */  5, 10, 10, 19, 10, 11,  7, 11,  5,  4, 10,  4, 10,  0,  7, 11,
    /* F0 */  5, 10, 10,  4, 10, 11,  7, 11,  5,  6, 10,  4, 10,  0,  7, 11,
};

// DD- and FD-prefixed instructions, prefix included. The undefined entries
// cost 4 and that is all they cost: the unprefixed handler they fall back
// to charges only its taken-branch extras.
constinit const std::array<uint8_t, 256> cycles_xy = {
    /* 00 */  4,  4,  4,  4,  4,  4,  4,  4,  4, 15,  4,  4,  4,  4,  4,  4,
    /* 10 */  4,  4,  4,  4,  4,  4,  4,  4,  4, 15,  4,  4,  4,  4,  4,  4,
    /* 20 */  4, 14, 20, 10,  9,  9,  9,  4,  4, 15, 20, 10,  9,  9,  9,  4,
    /* 30 */  4,  4,  4,  4, 23, 23, 19,  4,  4, 15,  4,  4,  4,  4,  4,  4,
    /* 40 */  4,  4,  4,  4,  9,  9, 19,  4,  4,  4,  4,  4,  9,  9, 19,  4,
    /* 50 */  4,  4,  4,  4,  9,  9, 19,  4,  4,  4,  4,  4,  9,  9, 19,  4,
    /* 60 */  9,  9,  9,  9,  9,  9, 19,  9,  9,  9,  9,  9,  9,  9, 19,  9,
    /* 70 */ 19, 19, 19, 19, 19, 19,  4, 19,  4,  4,  4,  4,  9,  9, 19,  4,
    /* 80 */  4,  4,  4,  4,  9,  9, 19,  4,  4,  4,  4,  4,  9,  9, 19,  4,
    /* 90 */  4,  4,  4,  4,  9,  9, 19,  4,  4,  4,  4,  4,  9,  9, 19,  4,
    /* A0 */  4,  4,  4,  4,  9,  9, 19,  4,  4,  4,  4,  4,  9,  9, 19,  4,
    /* B0 */  4,  4,  4,  4,  9,  9, 19,  4,  4,  4,  4,  4,  9,  9, 19,  4,
    /* C0 */  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  0,  4,  4,  4,  4,
    /* D0 */  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,  4,
    /* E0 */  4, 14,  4, 23,  4, 15,  4,  4,  4,  8,  4,  4,  4,  4,  4,  4,
    /* F0 */  4,  4,  4,  4,  4,  4,  4,  4,  4, 10,  4,  4,  4,  4,  4,  4,
};

// CB: 8, the (HL) forms 15, BIT n,(HL) 12.
constinit const std::array<uint8_t, 256> cycles_cb =
    table_of([](unsigned op) { return uint8_t((op & 7) != 6 ? 8 : (op >> 6) == 1 ? 12 : 15); });

// ED: 8 for every entry (undefined ones, NEG, RETN, RETI, IM included) but
// the ones below; the block instructions cost 16 per execution.
constinit const std::array<uint8_t, 256> cycles_ed = table_of([](unsigned op) {
    if (op >= 0x40 && op < 0x80) {
        switch (op & 0x0f) {
        case 0x0: case 0x1: case 0x8: case 0x9: return uint8_t(12);  // IN r,(C) / OUT (C),r
        case 0x2: case 0xa: return uint8_t(15);                       // SBC HL,rr / ADC HL,rr
        case 0x3: case 0xb: return uint8_t(20);                       // LD (nn),rr / LD rr,(nn)
        case 0x7: case 0xf:
            if (op <= 0x5f) return uint8_t(9);                        // LD I,A .. LD A,R
            if (op == 0x67 || op == 0x6f) return uint8_t(18);         // RRD, RLD
            return uint8_t(8);
        default: return uint8_t(8);
        }
    }
    if (op >= 0xa0 && op < 0xc0 && (op & 0x04) == 0)
        return uint8_t(16);                                           // block instructions
    return uint8_t(8);
});

// DD CB / FD CB: 23, BIT n,(XY+d) 20.
constinit const std::array<uint8_t, 256> cycles_xycb =
    table_of([](unsigned op) { return uint8_t((op >> 6) == 1 ? 20 : 23); });

// Extra costs: taken DJNZ, JR cc, RET cc, CALL cc; a repeating block step
// (by its ED opcode); interrupt acceptance (by restart address).
constinit const std::array<uint8_t, 256> cycles_extra = table_of([](unsigned op) {
    if (op == 0x10 || op == 0x20 || op == 0x28 || op == 0x30 || op == 0x38)
        return uint8_t(5);
    if (op >= 0xb0 && op < 0xc0 && (op & 0x04) == 0)
        return uint8_t(5);
    if ((op & 0xc7) == 0xc0)
        return uint8_t(6);
    if ((op & 0xc7) == 0xc4)
        return uint8_t(7);
    if ((op & 0xc7) == 0xc7)
        return uint8_t(2);
    return uint8_t(0);
});

constinit const uint8_t *cycle_tables[6] = {
    cycles_main.data(), cycles_cb.data(), cycles_ed.data(),
    cycles_xy.data(),   cycles_xycb.data(), cycles_extra.data(),
};

}  // namespace z80core
