// The cycle model: what each handler form charges, from the effective-address
// cost table and the per-family bases. Parts that depend on a run-time count
// (shift counts, MOVEM registers, taken branches) are added by the handlers.
#pragma once
#include "cpu/m68000/forms.h"

namespace m68k {

// Effective-address cost of an operand: byte and word, then long. The
// immediate mode costs nothing, and -(An) costs 6/10 also as a MOVE destination.
constexpr int ea_cost(int mode, int size)
{
    constexpr int bw[16] = {0, 0, 4, 4, 6, 8, 10, 8, 12, 8, 10, 0, 4, 6, 0, 0};
    constexpr int l[16]  = {0, 0, 8, 8, 10, 12, 14, 12, 16, 12, 14, 0, 8, 10, 0, 0};
    return size == 4 ? l[mode & 15] : bw[mode & 15];
}

// The modes that share a line in the per-mode tables (LEA/PEA, JMP/JSR, MOVEM, DIV).
constexpr int mode_row(int mode)
{
    //               DN AN AI PI PD DI IX AW AL PCDI PCIX IMM PI7 PD7
    constexpr int r[16] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 2, 3, 0, 0};
    return r[mode & 15];
}

// Rows: -, (An), (An)+, -(An), (d16,An), (d8,An,Xn), (xxx).W, (xxx).L, (d16,PC), (d8,PC,Xn), #imm
inline constexpr int lea_cycles[11]      = {0, 12, 0, 0, 20, 26, 20, 24, 20, 22, 0};
inline constexpr int pea_cycles[11]      = {0, 20, 0, 0, 28, 34, 28, 32, 28, 30, 0};
inline constexpr int jmp_cycles[11]      = {0, 16, 0, 0, 22, 28, 22, 26, 22, 24, 0};
inline constexpr int jsr_cycles[11]      = {0, 24, 0, 0, 30, 36, 30, 34, 30, 32, 0};
inline constexpr int movem_rm_cycles[11] = {0, 16, 0, 8, 24, 28, 24, 28, 0, 0, 0};
inline constexpr int movem_mr_cycles[11] = {0, 16, 0, 0, 24, 28, 24, 28, 24, 26, 0};
inline constexpr int divu_cycles[11]     = {133, 137, 137, 139, 141, 145, 141, 145, 141, 143, 137};
// DIVS takes 17 more than DIVU; a zero divisor charges 95 less than DIVU before the exception.
inline constexpr int DIVS_EXTRA = 17;
inline constexpr int DIV_ZERO_LESS = 95;

// The fixed cycles of a form (for the count-dependent forms, the fixed part).
constexpr int m68000_cycles(const Form &f)
{
    const int s = f.size;
    const bool l = s == 4;
    const bool reg = f.m1 == DN || f.m1 == AN;
    switch (f.op) {
    case MOVE:      return 4 + ea_cost(f.m1, s) + ea_cost(f.m2, s);
    case MOVEA:     return 4 + ea_cost(f.m1, s);
    case MOVEQ:     return 4;
    case MOVEM_RM:  return movem_rm_cycles[mode_row(f.m1)];
    case MOVEM_MR:  return movem_mr_cycles[mode_row(f.m1)];
    case MOVEP:     return l ? 36 : 28;
    case LEA:       return lea_cycles[mode_row(f.m1)];
    case PEA:       return pea_cycles[mode_row(f.m1)];
    case EXG:       return 6;
    case SWAP:      return 4;
    case LINK:      return 16;
    case UNLK:      return 12;

    case ALU_ER:    return !l ? 4 + ea_cost(f.m1, s) : reg ? 8 : 6 + ea_cost(f.m1, 4);
    case ALU_RE:
        if (f.m1 == DN) return l ? 12 : 8;  // EOR Dn,Dn
        return l ? 12 + ea_cost(f.m1, 4) : 8 + ea_cost(f.m1, s);
    case ALUA:      return s == 2 ? 4 + ea_cost(f.m1, 2) : reg ? 8 : 6 + ea_cost(f.m1, 4);
    case ALU_IMM:
        if (f.x == CMP)
            return f.m1 == DN ? (l ? 14 : 8) : (l ? 12 + ea_cost(f.m1, 4) : 8 + ea_cost(f.m1, s));
        if (f.m1 == DN) return !l ? 8 : f.x == AND ? 14 : 16;
        return l ? 20 + ea_cost(f.m1, 4) : 12 + ea_cost(f.m1, s);
    case QUICK:     return f.m1 == DN ? (l ? 8 : 4) : (l ? 12 + ea_cost(f.m1, 4) : 8 + ea_cost(f.m1, s));
    case QUICKA:    return 8;
    case ALUX:      return f.m1 == 0 ? (l ? 8 : 4) : (l ? 30 : 18);
    case CMPM:      return l ? 20 : 12;
    case UNARY:     return f.m1 == DN ? (l ? 6 : 4) : (l ? 6 + ea_cost(f.m1, 4) : 4 + ea_cost(f.m1, s));
    case TST:       return 4 + ea_cost(f.m1, s);
    case TAS:       return f.m1 == DN ? 4 : 14 + ea_cost(f.m1, 1);
    case EXT:       return 4;
    case MUL:       return 70 + ea_cost(f.m1, 2);
    case DIV:       return divu_cycles[mode_row(f.m1)] + (f.x ? DIVS_EXTRA : 0);
    case BCD:       return f.m1 == 0 ? 6 : 18;
    case NBCD:      return f.m1 == DN ? 6 : 8 + ea_cost(f.m1, 1);

    case SHIFT_REG: return f.m2 == COUNT_ASL1 ? 8 : l ? 8 : 6;  // + 2 per bit counted
    case SHIFT_MEM: return 8 + ea_cost(f.m2, 2);
    case BIT_DYN:
    case BIT_STAT: {
        const bool imm = f.op == BIT_STAT;
        if (f.m1 == DN) {
            constexpr int dyn[4] = {6, 8, 10, 8}, stat[4] = {10, 12, 14, 12};
            return imm ? stat[f.x] : dyn[f.x];
        }
        if (f.m1 == IMM) return 4;  // BTST Dn,#imm
        return (imm ? 8 : 4) + (f.x == BTST ? 0 : 4) + ea_cost(f.m1, 1);
    }

    case BCC:       return f.x == 1 ? 18 : 10;   // BSR 18; not taken is 2 less
    case DBCC:      return 12;                   // taken is 2 less
    case SCC:       return f.m1 == DN ? 4 : 8 + ea_cost(f.m1, 1);  // Dn true is 2 more
    case JMP:       return jmp_cycles[mode_row(f.m1)];
    case JSR:       return jsr_cycles[mode_row(f.m1)];
    case RTS:       return 16;
    case RTR:
    case RTE:       return 20;
    case RTD:       return 16;
    case TRAP:      return 0;
    case TRAPV:     return 4;
    case CHK:       return 10 + ea_cost(f.m1, 2);
    case NOP:       return 4;
    case STOP:      return 4;
    case RESET:     return 132;
    case MOVE_TO_SR:
    case MOVE_TO_CCR:   return 12 + ea_cost(f.m1, 2);
    case MOVE_FROM_SR:
    case MOVE_FROM_CCR: return f.m1 == DN ? 6 : 8 + ea_cost(f.m1, 2);
    case MOVE_USP:  return 4;
    case MOVEC:     return 4;
    case SR_IMM:
    case CCR_IMM:   return 20;
    default:        return 0;  // ILLEGAL, LINE_A, LINE_F: the exception's cycles only
    }
}

}  // namespace m68k
