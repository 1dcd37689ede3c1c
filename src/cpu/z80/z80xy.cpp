// The index-register instructions: DD (IX) and FD (IY) share one set of
// templates, including the undocumented forms on the register halves; the
// four-byte DD CB / FD CB forms work on the address the prefix computed.
#include "base/errorlog.h"
#include "cpu/z80/z80ops.h"

namespace z80core {
namespace {

constexpr bool xy_defined(int op)
{
    const int x = op >> 6, y = (op >> 3) & 7, z = op & 7;
    if (x == 1)
        return op != 0x76 && (y == 4 || y == 5 || y == 6 || z == 4 || z == 5 || z == 6);
    if (x == 2)
        return z == 4 || z == 5 || z == 6;
    if (x == 0) {
        switch (op) {
        case 0x09: case 0x19: case 0x29: case 0x39:
        case 0x21: case 0x22: case 0x23: case 0x24: case 0x25: case 0x26:
        case 0x2a: case 0x2b: case 0x2c: case 0x2d: case 0x2e:
        case 0x34: case 0x35: case 0x36:
            return true;
        default:
            return false;
        }
    }
    return op == 0xcb || op == 0xe1 || op == 0xe3 || op == 0xe5 || op == 0xe9 || op == 0xf9;
}

constexpr int xy_defined_count()
{
    int n = 0;
    for (int op = 0; op < 256; op++)
        n += xy_defined(op);
    return n;
}
static_assert(xy_defined_count() == 86);

// (XY+d): the displacement is an operand byte; the address goes to z80_ea.
template <int X> uint32_t indexed()
{
    z80_ea = (xy<X>() + uint32_t(int8_t(arg8()))) & 0xffff;
    return z80_ea;
}

template <int X> void xycb_prefix()
{
    // The displacement and the fourth byte are operands, not opcode fetches.
    z80_ea = (xy<X>() + uint32_t(int8_t(arg_byte(Z.pc)))) & 0xffff;
    uint8_t op = arg_byte(Z.pc + 1);
    Z.pc = (Z.pc + 2) & 0xffff;
    z80_icount -= cost(Z80_CYCLES_XYCB, op);
    z80_xycb_handlers[op]();
}

// An undefined DD/FD opcode is logged and runs as the unprefixed instruction.
// Another DD or FD starts a new prefix at once, but at most one lap of the
// address space from where the instruction began: memory full of prefixes
// would otherwise never let the slice end. The run loop then fetches that
// prefix anew (its refresh count taken back here).
template <int Op> void xy_illegal()
{
    errorlog_write("Z80 #%d ill. opcode $%02x $%02x\n", activecpu,
                   op_byte((Z.pc - 1) & 0xffff), op_byte(Z.pc));
    if constexpr (Op == 0xdd || Op == 0xfd) {
        if (((Z.pc - uint32_t(Z.prepc)) & 0xffff) >= 0xfff0) {
            Z.pc = (Z.pc - 1) & 0xffff;
            Z.r--;
            return;
        }
    }
    z80_main_handlers[Op]();
}

template <int Op, int X> void xyop()
{
    constexpr int x = Op >> 6, y = (Op >> 3) & 7, z = Op & 7, p = y >> 1;
    if constexpr (!xy_defined(Op)) {
        xy_illegal<Op>();
        return;
    } else {
        uint32_t &r = xy<X>();
        Z.r++;
        if constexpr (x == 1) {
            if constexpr (z == 6) set_r<y>(rm(indexed<X>()));        // LD r,(XY+d)
            else if constexpr (y == 6) {                             // LD (XY+d),r
                uint32_t a = indexed<X>();
                wm(a, get_r<z>());
            } else set_r<y, X>(get_r<z, X>());
        } else if constexpr (x == 2) {
            if constexpr (z == 6) alu<y>(rm(indexed<X>()));
            else alu<y>(get_r<z, X>());
        } else if constexpr (Op == 0x09 || Op == 0x19 || Op == 0x29 || Op == 0x39) {
            add16(r, rp<p, X>());
        } else if constexpr (Op == 0x21) {
            r = arg16();
        } else if constexpr (Op == 0x22) {
            z80_ea = arg16();
            wm16(z80_ea, r);
        } else if constexpr (Op == 0x2a) {
            z80_ea = arg16();
            r = rm16(z80_ea);
        } else if constexpr (Op == 0x23) {
            r = (r + 1) & 0xffff;
        } else if constexpr (Op == 0x2b) {
            r = (r - 1) & 0xffff;
        } else if constexpr (Op == 0x24 || Op == 0x2c) {
            set_r<y, X>(inc8(get_r<y, X>()));
        } else if constexpr (Op == 0x25 || Op == 0x2d) {
            set_r<y, X>(dec8(get_r<y, X>()));
        } else if constexpr (Op == 0x26 || Op == 0x2e) {
            set_r<y, X>(arg8());
        } else if constexpr (Op == 0x34) {
            uint32_t a = indexed<X>();
            wm(a, inc8(rm(a)));
        } else if constexpr (Op == 0x35) {
            uint32_t a = indexed<X>();
            wm(a, dec8(rm(a)));
        } else if constexpr (Op == 0x36) {
            uint32_t a = indexed<X>();
            wm(a, arg8());
        } else if constexpr (Op == 0xcb) {
            xycb_prefix<X>();
        } else if constexpr (Op == 0xe1) {
            r = pop();
        } else if constexpr (Op == 0xe5) {
            push(r);
        } else if constexpr (Op == 0xe3) {
            uint32_t v = rm16(Z.sp);
            wm16(Z.sp, r);
            r = v;
        } else if constexpr (Op == 0xe9) {
            jump(r);
        } else {
            static_assert(Op == 0xf9);
            Z.sp = r;
        }
    }
}

template <int Op> void xycb()
{
    constexpr int x = Op >> 6, y = (Op >> 3) & 7, z = Op & 7;
    uint8_t m = rm(z80_ea);
    if constexpr (x == 1) {
        // BIT n,(XY+d): bits 5 and 3 come from the high byte of the address.
        set_F(uint8_t((F() & CF) | HF | (flags_sz_bit[m & (1u << y)] & ~(YF | XF)) |
                      ((z80_ea >> 8) & (YF | XF))));
    } else {
        uint8_t r;
        if constexpr (x == 0) r = rot<y>(m);
        else if constexpr (x == 2) r = uint8_t(m & ~(1u << y));
        else r = uint8_t(m | (1u << y));
        if constexpr (z != 6) set_r<z>(r);
        wm(z80_ea, r);
    }
}

template <int I> struct PickDd { static constexpr Handler fn = &xyop<I, 1>; };
template <int I> struct PickFd { static constexpr Handler fn = &xyop<I, 2>; };
template <int I> struct PickXycb { static constexpr Handler fn = &xycb<I>; };

}  // namespace

constinit const HandlerTable z80_dd_handlers = make_table<PickDd>(std::make_index_sequence<256>{});
constinit const HandlerTable z80_fd_handlers = make_table<PickFd>(std::make_index_sequence<256>{});
constinit const HandlerTable z80_xycb_handlers = make_table<PickXycb>(std::make_index_sequence<256>{});

}  // namespace z80core
