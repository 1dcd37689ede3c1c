| Multiplies and divides, one per label, with the operands in D0, D1 and D2:
| the tests run one instruction from a label over sampled inputs.
        .text
        .globl  mulu_w, muls_w, mulu_l, muls_l, mulu_l64, muls_l64, mulu_l64_same, divu_w, divs_w
        .globl  divu_l, divs_l, divul_l, divsl_l, divu_l64, divs_l64, divu_w_pi, divl_pi, mull_ai
mulu_w:         mulu.w  %d1,%d0
muls_w:         muls.w  %d1,%d0
mulu_l:         mulu.l  %d1,%d0
muls_l:         muls.l  %d1,%d0
mulu_l64:       mulu.l  %d1,%d2:%d0
muls_l64:       muls.l  %d1,%d2:%d0
mulu_l64_same:  mulu.l  %d1,%d0:%d0
divu_w:         divu.w  %d1,%d0
divs_w:         divs.w  %d1,%d0
divu_l:         divu.l  %d1,%d0
divs_l:         divs.l  %d1,%d0
divul_l:        divul.l %d1,%d2:%d0
divsl_l:        divsl.l %d1,%d2:%d0
divu_l64:       divu.l  %d1,%d2:%d0
divs_l64:       divs.l  %d1,%d2:%d0
divu_w_pi:      divu.w  (%a0)+,%d0
divl_pi:        divu.l  (%a0)+,%d0
mull_ai:        mulu.l  (%a0),%d0
