| Shifts and rotates of D0: by the count in D1, by every immediate count,
| and of the word at (A0) by one; one instruction per label.
        .text
        .macro  by_reg op
        .globl  \op\()_b_r, \op\()_w_r, \op\()_l_r, \op\()_m
\op\()_b_r:     \op\().b %d1,%d0
\op\()_w_r:     \op\().w %d1,%d0
\op\()_l_r:     \op\().l %d1,%d0
\op\()_m:       \op\().w (%a0)
        .endm
        .macro  by_imm op, n
        .globl  \op\()_b_\n, \op\()_w_\n, \op\()_l_\n
\op\()_b_\n:    \op\().b #\n,%d0
\op\()_w_\n:    \op\().w #\n,%d0
\op\()_l_\n:    \op\().l #\n,%d0
        .endm
        .irp    op, asl, asr, lsl, lsr, rol, ror, roxl, roxr
        by_reg  \op
        .irp    n, 1, 2, 3, 4, 5, 6, 7, 8
        by_imm  \op, \n
        .endr
        .endr
        .globl  asr_di, lsl_ix, rol_pi_a7, ror_pd, roxr_al
asr_di:         asr.w   (4,%a0)
lsl_ix:         lsl.w   (2,%a0,%d2.w)
rol_pi_a7:      rol.w   (%a7)+
ror_pd:         ror.w   -(%a0)
roxr_al:        roxr.w  0x2000:l
