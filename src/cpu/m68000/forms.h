// The opcode map of the 68000: what handler form each of the 65,536 opcode
// words gets (instruction, operand size, addressing modes). The decoder is
// constexpr and cheap; the list of every form it yields is collected once, in
// form_list.h, by the translation units that instantiate the handlers, and
// the rest of the core sees a copy of it through m68000_forms.
#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "cpu/m68000/m68000.h"

namespace m68k {

// Effective-address modes as the handlers see them. (A7)+ and -(A7) of a
// byte operand step A7 by 2 and get their own modes.
enum Mode : uint8_t {
    DN, AN, AI, PI, PD, DI, IX, AW, AL, PCDI, PCIX, IMM, PI7, PD7,
    NO_MODE = 15,
};

// Addressing categories, as bit sets over the modes DN..IMM.
inline constexpr unsigned EA_ALL  = 0xFFF;
inline constexpr unsigned EA_DATA = EA_ALL & ~(1u << AN);
inline constexpr unsigned EA_ALT  = 0x1FF;                     // Dn .. (xxx).L
inline constexpr unsigned EA_DALT = EA_ALT & ~(1u << AN);
inline constexpr unsigned EA_MALT = EA_ALT & ~3u;
inline constexpr unsigned EA_CTRL = (1u << AI) | (1u << DI) | (1u << IX) | (1u << AW) | (1u << AL) | (1u << PCDI) | (1u << PCIX);
inline constexpr unsigned EA_CALT = EA_CTRL & EA_ALT;

// Handler kinds.
enum Op : uint8_t {
    // data movement
    MOVE, MOVEA, MOVEQ, MOVEM_RM, MOVEM_MR, MOVEP, LEA, PEA, EXG, SWAP, LINK, UNLK,
    // arithmetic and logic
    ALU_ER, ALU_RE, ALU_IMM, ALUA, QUICK, QUICKA, ALUX, CMPM, UNARY, TST, TAS, EXT,
    MUL, DIV, BCD, NBCD,
    // shifts and bits
    SHIFT_REG, SHIFT_MEM, BIT_DYN, BIT_STAT,
    // program control and system
    BCC, DBCC, SCC, JMP, JSR, RTS, RTR, RTE, RTD, TRAP, TRAPV, CHK, NOP, STOP, RESET,
    MOVE_TO_SR, MOVE_TO_CCR, MOVE_FROM_SR, MOVE_FROM_CCR, MOVE_USP, MOVEC, SR_IMM, CCR_IMM,
    ILLEGAL, LINE_A, LINE_F,
};

// The x field of the ALU and unary forms.
enum Alu : uint8_t { ADD, SUB, AND, OR, EOR, CMP };
enum Unary : uint8_t { NEG, NEGX, NOT, CLR };
enum Shift : uint8_t { SH_AS, SH_LS, SH_ROX, SH_RO };
enum Bit : uint8_t { BTST, BCHG, BCLR, BSET };
// m2 of SHIFT_REG: where the count comes from.
enum Count : uint8_t { COUNT_IMM, COUNT_REG, COUNT_ASL1 };

// One handler form. Within a form only register numbers, quick values, short
// branch displacements and trap numbers vary, all read from the opcode.
struct Form {
    uint8_t op;         // Op
    uint8_t x = 0;      // sub-operation, condition code
    uint8_t size = 0;   // operand bytes 1, 2, 4 (0: none)
    uint8_t m1 = NO_MODE;  // source / only operand mode (or a selector)
    uint8_t m2 = NO_MODE;  // destination mode (or a selector)

    constexpr uint64_t key() const
    {
        return uint64_t(op) << 32 | uint64_t(x) << 24 | uint64_t(size) << 16 | uint64_t(m1) << 8 | m2;
    }
    constexpr bool operator==(const Form &) const = default;
};

// ---- decoder ---------------------------------------------------------------
namespace decode_detail {

// The mode of an opcode's 6-bit mode/register field for an operand of the
// given size, or NO_MODE when the field names no mode in the allowed set.
constexpr uint8_t ea(unsigned mode, unsigned reg, int size, unsigned allowed)
{
    uint8_t m;
    if (mode < 7)
        m = uint8_t(mode);
    else if (reg <= 4)
        m = uint8_t(AW + reg);
    else
        return NO_MODE;
    if (!(allowed & (1u << m)))
        return NO_MODE;
    if (size == 1 && reg == 7 && m == PI) return PI7;
    if (size == 1 && reg == 7 && m == PD) return PD7;
    return m;
}

constexpr Form illegal() { return Form{ILLEGAL}; }

// A form with an operand mode, or the illegal form when the mode is not allowed.
constexpr Form with_ea(Form f, unsigned op, unsigned allowed)
{
    f.m1 = ea((op >> 3) & 7, op & 7, f.size, allowed);
    return f.m1 == NO_MODE ? illegal() : f;
}

constexpr int size_of(unsigned code) { return code == 0 ? 1 : code == 1 ? 2 : 4; }

constexpr Form line0(unsigned op)
{
    const unsigned mode = (op >> 3) & 7, sz = (op >> 6) & 3;
    if (op & 0x100) {
        if (mode == 1)  // MOVEP: bit 7 register to memory, bit 6 long
            return Form{MOVEP, uint8_t((op >> 7) & 1), uint8_t(op & 0x40 ? 4 : 2)};
        const unsigned allowed = sz == BTST ? EA_DATA : EA_DALT;
        return with_ea(Form{BIT_DYN, uint8_t(sz), uint8_t(mode == 0 ? 4 : 1)}, op, allowed);
    }
    const unsigned sel = (op >> 9) & 7;
    if (sel == 4) {
        const unsigned allowed = sz == BTST ? EA_DATA & ~(1u << IMM) : EA_DALT;
        return with_ea(Form{BIT_STAT, uint8_t(sz), uint8_t(mode == 0 ? 4 : 1)}, op, allowed);
    }
    constexpr uint8_t alu_of_sel[8] = {OR, AND, SUB, ADD, 0xff, EOR, CMP, 0xff};
    const uint8_t alu = alu_of_sel[sel];
    if (alu == 0xff || sz == 3)
        return illegal();
    if ((op & 0xff) == 0x3c && sz == 0 && (alu == OR || alu == AND || alu == EOR))
        return Form{CCR_IMM, alu};
    if ((op & 0xff) == 0x7c && sz == 1 && (alu == OR || alu == AND || alu == EOR))
        return Form{SR_IMM, alu};
    return with_ea(Form{ALU_IMM, alu, uint8_t(size_of(sz))}, op, EA_DALT);
}

constexpr Form move(unsigned op)
{
    const unsigned line = op >> 12;
    const int size = line == 1 ? 1 : line == 3 ? 2 : 4;
    const uint8_t src = ea((op >> 3) & 7, op & 7, size, EA_ALL);  // MOVE.B An,<ea> is accepted
    const unsigned dmode = (op >> 6) & 7, dreg = (op >> 9) & 7;
    if (src == NO_MODE)
        return illegal();
    if (dmode == 1)
        return size == 1 ? illegal() : Form{MOVEA, 0, uint8_t(size), src};
    const uint8_t dst = ea(dmode, dreg, size, EA_DALT);
    return dst == NO_MODE ? illegal() : Form{MOVE, 0, uint8_t(size), src, dst};
}

constexpr Form line4(unsigned op)
{
    const unsigned mode = (op >> 3) & 7, sz = (op >> 6) & 3;
    if (op & 0x100) {
        if ((op & 0x1c0) == 0x1c0) {
            if (mode == 0 && ((op >> 9) & 7) == 4)
                return Form{EXT, 0, 4};  // 0x49C0-0x49C7 run as EXT.L
            return with_ea(Form{LEA, 0, 4}, op, EA_CTRL);
        }
        if ((op & 0x1c0) == 0x180)
            return with_ea(Form{CHK, 0, 2}, op, EA_DATA);
        return illegal();
    }
    switch ((op >> 8) & 0xf) {
    case 0x0:
        return sz == 3 ? with_ea(Form{MOVE_FROM_SR, 0, 2}, op, EA_DALT)
                       : with_ea(Form{UNARY, NEGX, uint8_t(size_of(sz))}, op, EA_DALT);
    case 0x2:
        return sz == 3 ? with_ea(Form{MOVE_FROM_CCR, 0, 2}, op, EA_DALT)
                       : with_ea(Form{UNARY, CLR, uint8_t(size_of(sz))}, op, EA_DALT);
    case 0x4:
        return sz == 3 ? with_ea(Form{MOVE_TO_CCR, 0, 2}, op, EA_DATA)
                       : with_ea(Form{UNARY, NEG, uint8_t(size_of(sz))}, op, EA_DALT);
    case 0x6:
        return sz == 3 ? with_ea(Form{MOVE_TO_SR, 0, 2}, op, EA_DATA)
                       : with_ea(Form{UNARY, NOT, uint8_t(size_of(sz))}, op, EA_DALT);
    case 0x8:
        switch (sz) {
        case 0: return with_ea(Form{NBCD, 0, 1}, op, EA_DALT);
        case 1: return mode == 0 ? Form{SWAP, 0, 4} : with_ea(Form{PEA, 0, 4}, op, EA_CTRL);
        default:
            if (mode == 0)
                return Form{EXT, 0, uint8_t(sz == 2 ? 2 : 4)};
            return with_ea(Form{MOVEM_RM, 0, uint8_t(sz == 2 ? 2 : 4)}, op, EA_CALT | (1u << PD));
        }
    case 0xa:
        if (sz == 3)
            return with_ea(Form{TAS, 0, 1}, op, EA_DALT);
        return with_ea(Form{TST, 0, uint8_t(size_of(sz))}, op, sz == 0 ? EA_DALT : EA_ALT);
    case 0xc:
        if (sz < 2)
            return illegal();
        return with_ea(Form{MOVEM_MR, 0, uint8_t(sz == 2 ? 2 : 4)}, op, EA_CTRL | (1u << PI));
    case 0xe:
        if (sz == 2) return with_ea(Form{JSR}, op, EA_CTRL);
        if (sz == 3) return with_ea(Form{JMP}, op, EA_CTRL);
        if (sz == 0) return illegal();
        switch ((op >> 3) & 7) {
        case 0: case 1: return Form{TRAP};
        case 2: return Form{LINK};
        case 3: return Form{UNLK};
        case 4: return Form{MOVE_USP, 0, 0, 0};  // An to USP
        case 5: return Form{MOVE_USP, 0, 0, 1};  // USP to An
        default:
            switch (op & 0xff) {
            case 0x70: return Form{RESET};
            case 0x71: return Form{NOP};
            case 0x72: return Form{STOP};
            case 0x73: return Form{RTE};
            case 0x74: return Form{RTD};
            case 0x75: return Form{RTS};
            case 0x76: return Form{TRAPV};
            case 0x77: return Form{RTR};
            case 0x7a: return Form{MOVEC, 0, 0, 0};  // control register to general
            case 0x7b: return Form{MOVEC, 0, 0, 1};  // general to control register
            }
            return illegal();
        }
    }
    return illegal();
}

constexpr Form line5(unsigned op)
{
    const unsigned sz = (op >> 6) & 3, cond = (op >> 8) & 15;
    if (sz == 3) {
        if (((op >> 3) & 7) == 1)
            return Form{DBCC, uint8_t(cond)};
        return with_ea(Form{SCC, uint8_t(cond), 1}, op, EA_DALT);
    }
    const uint8_t alu = op & 0x100 ? SUB : ADD;
    if (((op >> 3) & 7) == 1)
        return Form{QUICKA, alu, 4};  // to An: every size adds to all 32 bits
    return with_ea(Form{QUICK, alu, uint8_t(size_of(sz))}, op, EA_DALT);
}

// Lines 8, 9, B, C and D: the two-operand ALU lines.
constexpr Form alu_line(unsigned op)
{
    const unsigned line = op >> 12, opmode = (op >> 6) & 7, mode = (op >> 3) & 7;
    const int size = size_of(opmode & 3);
    const uint8_t alu = line == 0x8 ? OR : line == 0x9 ? SUB : line == 0xb ? CMP : line == 0xc ? AND : ADD;
    if ((opmode & 3) == 3) {
        const uint8_t wl = opmode == 3 ? 2 : 4;
        switch (line) {
        case 0x8: return with_ea(Form{DIV, uint8_t(opmode == 3 ? 0 : 1), 2}, op, EA_DATA);  // 0 DIVU, 1 DIVS
        case 0xc: return with_ea(Form{MUL, uint8_t(opmode == 3 ? 0 : 1), 2}, op, EA_DATA);  // 0 MULU, 1 MULS
        default: return with_ea(Form{ALUA, alu, wl}, op, EA_ALL);
        }
    }
    if (opmode < 4) {
        unsigned allowed = EA_ALL;
        if (alu == AND || alu == OR || (size == 1 && alu != CMP))
            allowed = EA_DATA;  // CMP.B An,Dn is accepted
        return with_ea(Form{ALU_ER, alu, uint8_t(size)}, op, allowed);
    }
    if (mode <= 1) {
        switch (line) {
        case 0x8:
        case 0xc:
            if (opmode == 4)
                return Form{BCD, uint8_t(line == 0xc ? 0 : 1), 1, uint8_t(mode)};  // 0 ABCD, 1 SBCD
            if (line == 0xc && opmode == 5)
                return Form{EXG, 0, 4, uint8_t(mode)};  // 0 Dx,Dy  1 Ax,Ay
            if (line == 0xc && opmode == 6 && mode == 1)
                return Form{EXG, 0, 4, 2};              // Dx,Ay
            return illegal();
        case 0xb:
            if (mode == 1)
                return Form{CMPM, 0, uint8_t(size)};
            return Form{ALU_RE, EOR, uint8_t(size), DN};
        default:
            return Form{ALUX, alu, uint8_t(size), uint8_t(mode)};  // 0 Dy,Dx  1 -(Ay),-(Ax)
        }
    }
    return with_ea(Form{ALU_RE, uint8_t(alu == CMP ? uint8_t(EOR) : alu), uint8_t(size)}, op, EA_MALT);
}

constexpr Form line_e(unsigned op)
{
    const unsigned sz = (op >> 6) & 3, dir = (op >> 8) & 1;
    if (sz == 3) {
        const unsigned type = (op >> 9) & 7;
        if (type >= 4)
            return illegal();
        Form f{SHIFT_MEM, uint8_t(type), 2, 0};
        f.m2 = ea((op >> 3) & 7, op & 7, 2, EA_MALT);
        f.m1 = uint8_t(dir);
        return f.m2 == NO_MODE ? illegal() : f;
    }
    const unsigned type = (op >> 3) & 3;
    uint8_t count = op & 0x20 ? COUNT_REG : COUNT_IMM;
    if (type == SH_AS && dir == 1 && count == COUNT_IMM && ((op >> 9) & 7) == 1)
        count = COUNT_ASL1;
    return Form{SHIFT_REG, uint8_t(type), uint8_t(size_of(sz)), uint8_t(dir), count};
}

}  // namespace decode_detail

constexpr Form m68000_decode(unsigned op)
{
    using namespace decode_detail;
    op &= 0xffff;
    switch (op >> 12) {
    case 0x0: return line0(op);
    case 0x1: case 0x2: case 0x3: return move(op);
    case 0x4: return line4(op);
    case 0x5: return line5(op);
    case 0x6: return Form{BCC, uint8_t((op >> 8) & 15), uint8_t((op & 0xff) == 0 ? 2 : 1)};
    case 0x7: return Form{MOVEQ, 0, 4};  // bit 8 plays no part
    case 0xa: return Form{LINE_A};
    case 0xe: return line_e(op);
    case 0xf: return Form{LINE_F};
    default: return alu_line(op);
    }
}

// True for the modes whose operand lives in memory.
constexpr bool in_memory(int m) { return m >= AI && m != IMM && m != NO_MODE; }

// Whether a form always reaches the memory interface (operands, stack, the
// exception frame). Such an instruction records its own address as the
// previous PC before anything else; JMP and RESET record it too. Exceptions
// that only some executions raise record it where they are raised.
constexpr bool accesses_memory(const Form &f)
{
    switch (f.op) {
    case MOVE:
        return in_memory(f.m1) || in_memory(f.m2);
    case MOVEM_RM: case MOVEM_MR: case MOVEP: case PEA: case LINK: case UNLK: case CMPM: case SHIFT_MEM:
    case JMP: case JSR: case RTS: case RTR: case RTE: case RTD: case TRAP: case RESET:
    case ILLEGAL: case LINE_A: case LINE_F:
        return true;
    case ALUX: case BCD:
        return f.m1 == 1;  // -(Ay),-(Ax)
    case BCC:
        return f.x == 1;   // BSR pushes its return address
    // m1 is a selector or no operand here, or the operand's address is only computed.
    case MOVEQ: case LEA: case EXG: case SWAP: case QUICKA: case EXT: case SHIFT_REG: case DBCC:
    case TRAPV: case NOP: case STOP: case MOVE_USP: case MOVEC: case SR_IMM: case CCR_IMM:
        return false;
    default:
        return in_memory(f.m1);
    }
}

// The collected list of forms, in ascending key order.
inline constexpr int M68000_MAX_FORMS = 2048;

struct FormList {
    std::array<Form, M68000_MAX_FORMS> form{};
    int count = 0;
};

// The list as the handler families collect it (defined in forms.cpp).
extern const FormList m68000_forms;

// The handler families, one source file each.
enum class Family { Move, Arith, ShiftBit, Flow };

constexpr Family family_of(uint8_t op)
{
    if (op <= UNLK) return Family::Move;
    if (op <= NBCD) return Family::Arith;
    if (op <= BIT_STAT) return Family::ShiftBit;
    return Family::Flow;
}

struct HandlerEntry {
    Form form;
    M68000Handler fn;
};

// Each family's handlers, in the order of its forms.
std::span<const HandlerEntry> m68000_family_move();
std::span<const HandlerEntry> m68000_family_arith();
std::span<const HandlerEntry> m68000_family_shiftbit();
std::span<const HandlerEntry> m68000_family_flow();

}  // namespace m68k
