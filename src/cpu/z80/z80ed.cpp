// The ED-prefixed instructions: 16-bit arithmetic with carry and loads, port
// I/O through C, NEG, RETN/RETI, the interrupt modes, I and R, RLD/RRD and
// the block instructions. Undefined ED opcodes are logged 8-cycle NOPs.
#include "base/errorlog.h"
#include "cpu/z80/z80ops.h"

namespace z80core {
namespace {

// Two ranges hold the defined opcodes: 0x40-0x7f without 0x77 and 0x7f, and those of 0xa0-0xbf
// with bit 2 clear. `ed` tests this first, so its later branches never see another opcode.
constexpr bool ed_defined(int op)
{
    if (op >= 0x40 && op < 0x80)
        return op != 0x77 && op != 0x7f;
    return op >= 0xa0 && op < 0xc0 && (op & 0x04) == 0;
}

constexpr int ed_defined_count()
{
    int n = 0;
    for (int op = 0; op < 256; op++)
        n += ed_defined(op);
    return n;
}
// 62 opcodes from the first range and 16 from the second; a slip in the ranges that changes the
// total stops the build.
static_assert(ed_defined_count() == 78);

void adc16(uint32_t v)
{
    uint32_t hl = Z.hl, res = hl + v + (F() & CF);
    // The sum is kept in 32 bits, so bit 16 is the carry out. Overflow needs operands of equal
    // sign and a result of the other: 0x7fff + 1 gives 0x8000, and bit 15 shifted down by 13 lands
    // on 4, the P/V bit.
    set_F(uint8_t(((res >> 8) & SF) | ((res & 0xffff) ? 0 : ZF) | (((hl ^ v ^ res) >> 8) & HF) |
                  ((~(hl ^ v) & (hl ^ res) & 0x8000) >> 13) | ((res >> 16) & CF) |
                  ((res >> 8) & (YF | XF))));
    Z.hl = res & 0xffff;
}

void sbc16(uint32_t v)
{
    uint32_t hl = Z.hl, res = hl - v - (F() & CF);
    // A borrow wraps the 32-bit result, which sets bit 16: 0 - 1 gives 0xffffffff, so carry is set
    // and HL becomes 0xffff. Overflow here needs operands of different sign.
    set_F(uint8_t(NF | ((res >> 8) & SF) | ((res & 0xffff) ? 0 : ZF) | (((hl ^ v ^ res) >> 8) & HF) |
                  (((hl ^ v) & (hl ^ res) & 0x8000) >> 13) | ((res >> 16) & CF) |
                  ((res >> 8) & (YF | XF))));
    Z.hl = res & 0xffff;
}

// One step of LDI/LDD (D = +1 / -1).
template <int D> void ldx()
{
    uint8_t v = rm(Z.hl);
    wm(Z.de, v);
    Z.hl = (Z.hl + D) & 0xffff;
    Z.de = (Z.de + D) & 0xffff;
    // BC is decremented before it is tested, so a repeating copy started with BC = 0 moves 65536
    // bytes.
    Z.bc = (Z.bc - 1) & 0xffff;
    unsigned n = A() + v;
    set_F(uint8_t((F() & (SF | ZF | CF)) | (n & XF) | ((n << 4) & YF) | (Z.bc ? VF : 0)));
}

// One step of CPI/CPD.
template <int D> void cpx()
{
    uint8_t v = rm(Z.hl);
    uint8_t t = uint8_t(A() - v);
    Z.hl = (Z.hl + D) & 0xffff;
    Z.bc = (Z.bc - 1) & 0xffff;
    uint8_t f = uint8_t((F() & CF) | (flags_sz[t] & (SF | ZF)) | ((A() ^ v ^ t) & HF) | NF);
    // S and Z come from the true difference, but X and Y from the difference less the half borrow:
    // A = 0x20 against 0x18 gives 8 with H set, so they are taken from 7.
    if (f & HF)
        t--;
    set_F(uint8_t(f | (t & XF) | ((t << 4) & YF) | (Z.bc ? VF : 0)));
}

// Flags of the block I/O instructions; b_before is B as the instruction
// found it, k the C register stepped the instruction's way.
template <int D> void ioblk_flags(uint8_t value, uint8_t b_before)
{
    // The caller must have decremented B already: S and Z describe the new B, while the parity
    // lookup takes the old one.
    uint8_t c = lo(Z.bc);
    unsigned k = (c + D) & 0xff;
    uint8_t f = uint8_t(flags_sz[hi(Z.bc)] | ((value & 0x80) >> 6));
    if (value + k > 255)
        f |= HF | CF;
    const uint8_t (&part)[4][4] = D > 0 ? block_io_inc_flags : block_io_dec_flags;
    unsigned pv = part[c & 3][value & 3] ^ block_io_b_flags[b_before] ^ ((c >> 2) & 1) ^ ((value >> 2) & 1);
    set_F(uint8_t(f | ((pv & 1) << 2)));
}

template <int D> void inx()
{
    uint8_t b = hi(Z.bc);
    // The port address still carries the undecremented B; `outx` decrements first, so its port
    // sees the new value.
    uint8_t v = z80_bus.in(Z.bc);
    set_hi(Z.bc, uint8_t(b - 1));
    wm(Z.hl, v);
    Z.hl = (Z.hl + D) & 0xffff;
    ioblk_flags<D>(v, b);
}

template <int D> void outx()
{
    uint8_t b = hi(Z.bc);
    uint8_t v = rm(Z.hl);
    set_hi(Z.bc, uint8_t(b - 1));
    z80_bus.out(Z.bc, v);
    Z.hl = (Z.hl + D) & 0xffff;
    ioblk_flags<D>(v, b);
}

// A repeating block instruction steps back over its two opcode bytes so that
// the run loop fetches it again.
void repeat(uint8_t opcode)
{
    // PC is already past both bytes, so this lands on the ED prefix. Each pass is thus a whole
    // instruction, and a slice can end between passes with the progress held in the registers.
    Z.pc = (Z.pc - 2) & 0xffff;
    charge_extra(opcode);
}

void ed_illegal()
{
    errorlog_write("Z80 #%d ill. opcode $ed $%02x\n", activecpu,
                   op_byte((Z.pc - 1) & 0xffff));
}

template <int Op> void ed()
{
    // The opcode's bit fields pick the branch at compile time: 0x5a has y = 3, z = 2, so p = 1 and
    // q = 1, which is ADC HL,DE.
    constexpr int y = (Op >> 3) & 7, z = Op & 7, p = y >> 1, q = y & 1;
    if constexpr (!ed_defined(Op)) {
        ed_illegal();
    } else if constexpr (Op >= 0xa0) {
        constexpr int D = (Op & 0x08) ? -1 : 1;
        constexpr bool rep = Op >= 0xb0;
        if constexpr (z == 0) {
            ldx<D>();
            if (rep && Z.bc) repeat(Op);
        } else if constexpr (z == 1) {
            cpx<D>();
            // `cpx` has just set Z, so the search ends on a match or when BC runs out.
            if (rep && Z.bc && !(F() & ZF)) repeat(Op);
        } else if constexpr (z == 2) {
            inx<D>();
            if (rep && hi(Z.bc)) repeat(Op);
        } else {
            outx<D>();
            if (rep && hi(Z.bc)) repeat(Op);
        }
    } else if constexpr (z == 0) {                                   // IN r,(C) / IN (C)
        uint8_t v = z80_bus.in(Z.bc);
        set_F(uint8_t((F() & CF) | flags_szp[v]));
        // With y = 6 the byte read only sets the flags and no register changes.
        if constexpr (y != 6) set_r<y>(v);
    } else if constexpr (z == 1) {                                   // OUT (C),r / OUT (C),0
        if constexpr (y == 6) z80_bus.out(Z.bc, 0);
        else z80_bus.out(Z.bc, get_r<y>());
    } else if constexpr (z == 2) {
        if constexpr (q == 0) sbc16(rp<p>());
        else adc16(rp<p>());
    } else if constexpr (z == 3) {
        z80_ea = arg16();
        if constexpr (q == 0) wm16(z80_ea, rp<p>());
        else rp<p>() = rm16(z80_ea);
    } else if constexpr (z == 4) {                                   // NEG
        uint8_t a = A();
        // A is cleared first so that the subtraction yields 0 - a.
        set_A(0);
        sub8(a, 0);
    } else if constexpr (z == 5) {
        if constexpr (q == 0) retn();
        else reti();
    } else if constexpr (z == 6) {
        Z.im = (y & 3) == 2 ? 1 : (y & 3) == 3 ? 2 : 0;
    } else if constexpr (y == 0) {                                   // LD I,A
        Z.i = A();
    } else if constexpr (y == 1) {                                   // LD R,A
        Z.r = A();
        // Opcode fetches increment `Z.r` as a whole byte, so bit 7 is kept apart, where a carry
        // cannot reach it; LD A,R joins the two again.
        Z.r2 = A() & 0x80;
    } else if constexpr (y == 2 || y == 3) {                         // LD A,I / LD A,R
        uint8_t v = y == 2 ? Z.i : uint8_t((Z.r & 0x7f) | Z.r2);
        set_A(v);
        // P/V receives IFF2, which must be 0 or 1 for the shift to hit only that bit.
        set_F(uint8_t((F() & CF) | flags_sz[v] | (Z.iff2 << 2)));
    } else if constexpr (y == 4) {                                   // RRD
        uint8_t m = rm(Z.hl), a = A();
        // With A = 0x12 and 0x34 in memory, RRD leaves 0x23 in memory and 0x14 in A; RLD would
        // leave 0x42 and 0x13.
        wm(Z.hl, uint8_t((m >> 4) | (a << 4)));
        a = uint8_t((a & 0xf0) | (m & 0x0f));
        set_A(a);
        set_F(uint8_t((F() & CF) | flags_szp[a]));
    } else {                                                         // RLD
        uint8_t m = rm(Z.hl), a = A();
        wm(Z.hl, uint8_t((m << 4) | (a & 0x0f)));
        a = uint8_t((a & 0xf0) | (m >> 4));
        set_A(a);
        set_F(uint8_t((F() & CF) | flags_szp[a]));
    }
}

template <int I> struct PickEd { static constexpr Handler fn = &ed<I>; };

}  // namespace

// Indexed directly by the byte after the prefix, so all 256 entries must exist, undefined opcodes
// included.
constinit const HandlerTable z80_ed_handlers = make_table<PickEd>(std::make_index_sequence<256>{});

}  // namespace z80core
