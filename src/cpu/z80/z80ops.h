// The unprefixed and CB-prefixed instructions, one template instance per
// opcode decoded from its x/y/z fields at compile time. The run loop expands
// op<> inline in its switch, in its Whole mode too (unbounded fetches); the
// handler tables hold the bounded instances.
#pragma once
#include <cstddef>

#include "cpu/z80/z80core.h"

namespace z80core {

// Sets the flags for RLCA, RRCA, RLA and RRA: S, Z and P/V stay as they were, H and N are cleared,
// and bits 5 and 3 are copied from the rotated value. The carry is ORed straight into bit 0, so
// callers must pass 0 or 1.
inline void rota_flags(uint8_t res, unsigned carry)
{
    set_F(uint8_t((F() & (SF | ZF | VF)) | carry | (res & (YF | XF))));
}

// The displacement counts from the byte after the instruction, so the operand must be fetched
// before this call. Read as signed, 0xfe is -2: a JR at 0x0100 has PC at 0x0102 by then and lands
// on 0x0100 again.
inline void relative_jump(uint8_t disp)
{
    jump(Z.pc + uint32_t(int8_t(disp)));
}

// Expects PC just past the opcode. The if constexpr chain keeps a single branch per instance: 0x46
// gives x=1, y=0, z=6, which is LD B,(HL). Whole is handed on to the operand fetches and prefix
// handlers. Only the extra cost of taken branches is charged in this body, not the base cost from
// cycles_main.
template <int Op, bool Whole = false> inline void op()
{
    constexpr int x = Op >> 6, y = (Op >> 3) & 7, z = Op & 7, p = y >> 1, q = y & 1;

    if constexpr (x == 1) {
        // HALT sits where LD (HL),(HL) would be, so it has to be tested before the z == 6 and y ==
        // 6 cases. A register loaded from itself matches no branch and does nothing.
        if constexpr (Op == 0x76) halt();
        else if constexpr (z == 6) set_r<y>(rm(Z.hl));
        else if constexpr (y == 6) wm(Z.hl, get_r<z>());
        else if constexpr (y != z) set_r<y>(get_r<z>());
    } else if constexpr (x == 2) {
        if constexpr (z == 6) alu<y>(rm(Z.hl));
        else alu<y>(get_r<z>());
    } else if constexpr (x == 0) {
        if constexpr (z == 0) {
            if constexpr (y == 1) {                                  // EX AF,AF'
                uint32_t t = Z.af; Z.af = Z.af2; Z.af2 = t;
            } else if constexpr (y == 2) {                           // DJNZ e
                // The cast wraps B within eight bits: starting from 0 it becomes 0xff and the jump
                // is taken, which gives 256 passes. No flag changes.
                set_hi(Z.bc, uint8_t(hi(Z.bc) - 1));
                if (hi(Z.bc)) {
                    uint8_t e = arg8<Whole>();
                    charge_extra(0x10);
                    relative_jump(e);
                } else {
                    // The displacement is stepped over without being read.
                    Z.pc = (Z.pc + 1) & 0xffff;
                }
            } else if constexpr (y == 3) {                           // JR e
                relative_jump(arg8<Whole>());
                jr_jp_speedup(0x18);
            } else if constexpr (y >= 4) {                           // JR cc,e
                if (cond<y - 4>()) {
                    uint8_t e = arg8<Whole>();
                    // cycles_main holds the not-taken cost of 7, and cycles_extra adds 5 for a
                    // total of 12.
                    charge_extra(Op);
                    relative_jump(e);
                } else {
                    Z.pc = (Z.pc + 1) & 0xffff;
                }
            }
        } else if constexpr (z == 1) {
            if constexpr (q == 0) rp<p>() = arg16<Whole>();          // LD rr,nn
            else add16(Z.hl, rp<p>());                               // ADD HL,rr
        } else if constexpr (z == 2) {
            // The forms with an nn operand leave their address in z80_ea; those through BC and DE
            // do not touch it.
            if constexpr (Op == 0x02) wm(Z.bc, A());
            else if constexpr (Op == 0x12) wm(Z.de, A());
            else if constexpr (Op == 0x22) { z80_ea = arg16<Whole>(); wm16(z80_ea, Z.hl); }
            else if constexpr (Op == 0x32) { z80_ea = arg16<Whole>(); wm(z80_ea, A()); }
            else if constexpr (Op == 0x0a) set_A(rm(Z.bc));
            else if constexpr (Op == 0x1a) set_A(rm(Z.de));
            else if constexpr (Op == 0x2a) { z80_ea = arg16<Whole>(); Z.hl = rm16(z80_ea); }
            else { z80_ea = arg16<Whole>(); set_A(rm(z80_ea)); }
        } else if constexpr (z == 3) {
            if constexpr (q == 0) rp<p>() = (rp<p>() + 1) & 0xffff;  // INC rr
            else {                                                   // DEC rr
                // The pairs live in 32-bit words, so the mask is what turns 0 - 1 into 0xffff.
                rp<p>() = (rp<p>() - 1) & 0xffff;
                // SP (p = 3) is left out. The call comes after the decrement, so it works with the
                // new count.
                if constexpr (p < 3) dec_loop_speedup<p, Whole>();
            }
        } else if constexpr (z == 4) {
            if constexpr (y == 6) wm(Z.hl, inc8(rm(Z.hl)));
            else set_r<y>(inc8(get_r<y>()));
        } else if constexpr (z == 5) {
            if constexpr (y == 6) wm(Z.hl, dec8(rm(Z.hl)));
            else set_r<y>(dec8(get_r<y>()));
        } else if constexpr (z == 6) {
            if constexpr (y == 6) wm(Z.hl, arg8<Whole>());
            else set_r<y>(arg8<Whole>());
        } else {
            uint8_t a = A();
            if constexpr (y == 0) {                                  // RLCA
                // Old bit 7 is now bit 0, so the result itself supplies the carry: 0x81 becomes
                // 0x03 with carry set.
                a = uint8_t((a << 1) | (a >> 7)); set_A(a); rota_flags(a, a & CF);
            } else if constexpr (y == 1) {                           // RRCA
                unsigned c = a & 1; a = uint8_t((a >> 1) | (c << 7)); set_A(a); rota_flags(a, c);
            } else if constexpr (y == 2) {                           // RLA
                // The old carry enters at bit 0 and must be read from F before rota_flags replaces
                // it.
                unsigned c = a >> 7; a = uint8_t((a << 1) | (F() & CF)); set_A(a); rota_flags(a, c);
            } else if constexpr (y == 3) {                           // RRA
                unsigned c = a & 1; a = uint8_t((a >> 1) | ((F() & CF) << 7)); set_A(a); rota_flags(a, c);
            } else if constexpr (y == 4) {                           // DAA
                // The index is A in bits 0-7, C in bit 8, H in bit 9 and N in bit 10, matching
                // make_daa. An entry holds the new A above the new F, so one store sets both: A =
                // 0x3c with C, H and N clear gives 0x42.
                Z.af = daa_table[a | ((F() & CF) << 8) | ((F() & HF) << 5) | ((F() & NF) << 9)];
            } else if constexpr (y == 5) {                           // CPL
                a = uint8_t(~a); set_A(a);
                set_F(uint8_t((F() & (SF | ZF | VF | CF)) | HF | NF | (a & (YF | XF))));
            } else if constexpr (y == 6) {                           // SCF
                set_F(uint8_t((F() & (SF | ZF | VF)) | CF | (a & (YF | XF))));
            } else {                                                 // CCF
                uint8_t f = F();
                // H receives the old carry, moved from bit 0 to bit 4, while C is inverted.
                set_F(uint8_t((f & (SF | ZF | VF)) | ((f & CF) << 4) | ((f & CF) ^ CF) | (a & (YF | XF))));
            }
        }
    } else {
        if constexpr (z == 0) {                                      // RET cc
            if (cond<y>()) {
                // The stack is popped only when the condition holds; otherwise SP stays put.
                jump(pop());
                charge_extra(Op);
            }
        } else if constexpr (z == 1) {
            // rp2 differs from rp in its last slot: PUSH and POP use AF where the other pair
            // instructions use SP.
            if constexpr (q == 0) rp2<p>() = pop();                  // POP rr
            else if constexpr (p == 0) jump(pop());                  // RET
            else if constexpr (p == 1) {                             // EXX
                uint32_t t;
                t = Z.bc; Z.bc = Z.bc2; Z.bc2 = t;
                t = Z.de; Z.de = Z.de2; Z.de2 = t;
                t = Z.hl; Z.hl = Z.hl2; Z.hl2 = t;
            } else if constexpr (p == 2) jump(Z.hl);                 // JP (HL)
            else Z.sp = Z.hl;                                        // LD SP,HL
        } else if constexpr (z == 2) {                               // JP cc,nn
            // The operand is read even when the jump is not taken, because that moves PC past it.
            // Both outcomes cost 10, so no extra is charged.
            uint32_t nn = arg16<Whole>();
            if (cond<y>())
                jump(nn);
        } else if constexpr (z == 3) {
            if constexpr (y == 0) {                                  // JP nn
                jump(arg16<Whole>());
                jr_jp_speedup(0xc3);
            } else if constexpr (y == 1) prefix_cb<Whole>();
            else if constexpr (y == 2) {                             // OUT (n),A
                uint32_t port = arg8<Whole>() | (uint32_t(A()) << 8);
                z80_bus.out(port, A());
            } else if constexpr (y == 3) {                           // IN A,(n)
                // A forms the upper half of the port address, so the port is built before the
                // input overwrites A.
                uint32_t port = arg8<Whole>() | (uint32_t(A()) << 8);
                set_A(z80_bus.in(port));
            } else if constexpr (y == 4) {                           // EX (SP),HL
                uint32_t v = rm16(Z.sp);
                wm16(Z.sp, Z.hl);
                Z.hl = v;
            } else if constexpr (y == 5) {                           // EX DE,HL
                uint32_t t = Z.de; Z.de = Z.hl; Z.hl = t;
            } else if constexpr (y == 6) {                           // DI
                Z.iff1 = Z.iff2 = 0;
            } else {
                ei();
            }
        } else if constexpr (z == 4) {                               // CALL cc,nn
            // Fetching the operand first leaves PC at the next instruction, which is the return
            // address pushed below.
            uint32_t nn = arg16<Whole>();
            if (cond<y>()) {
                z80_ea = nn;
                push(Z.pc);
                charge_extra(Op);
                jump(nn);
            }
        } else if constexpr (z == 5) {
            if constexpr (q == 0) push(rp2<p>());                    // PUSH rr
            else if constexpr (p == 0) {                             // CALL nn
                z80_ea = arg16<Whole>();
                push(Z.pc);
                jump(z80_ea);
            } else if constexpr (p == 1) prefix_dd<Whole>();
            else if constexpr (p == 2) prefix_ed<Whole>();
            else prefix_fd<Whole>();
        } else if constexpr (z == 6) {
            alu<y>(arg8<Whole>());
        } else {                                                     // RST p
            push(Z.pc);
            // y selects one of eight restart addresses: opcode 0xff has y = 7 and goes to 0x38.
            jump(uint32_t(y * 8));
        }
    }
}

// x picks rotate/shift, BIT, RES or SET, y the bit number or the kind of rotate, and z the
// operand. BIT only sets flags and writes nothing back.
template <int Op> inline void cb()
{
    constexpr int x = Op >> 6, y = (Op >> 3) & 7, z = Op & 7;
    if constexpr (z == 6) {
        // The byte at (HL) is read once, and the result goes back to the same address.
        uint8_t m = rm(Z.hl);
        if constexpr (x == 0) wm(Z.hl, rot<y>(m));
        else if constexpr (x == 1) bit_flags(y, m);
        else if constexpr (x == 2) wm(Z.hl, uint8_t(m & ~(1u << y)));
        else wm(Z.hl, uint8_t(m | (1u << y)));
    } else {
        uint8_t v = get_r<z>();
        if constexpr (x == 0) set_r<z>(rot<y>(v));
        else if constexpr (x == 1) bit_flags(y, v);
        else if constexpr (x == 2) set_r<z>(uint8_t(v & ~(1u << y)));
        else set_r<z>(uint8_t(v | (1u << y)));
    }
}

// Builds a 256-entry table of template instances.
template <template <int> class Pick, std::size_t... I>
constexpr HandlerTable make_table(std::index_sequence<I...>)
{
    // The pack expands in index order, so the handler for opcode n lands at entry n and the table
    // can be indexed by the opcode byte.
    return {{Pick<int(I)>::fn...}};
}

}  // namespace z80core
