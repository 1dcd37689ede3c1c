| Two-operand and one-operand arithmetic and logic on data registers: D1
| into D0 for each size, one instruction per label.
        .text
        .macro  sizes op
        .globl  \op\()_b, \op\()_w, \op\()_l
\op\()_b:       \op\().b %d1,%d0
\op\()_w:       \op\().w %d1,%d0
\op\()_l:       \op\().l %d1,%d0
        .endm
        .macro  unary op
        .globl  \op\()_b, \op\()_w, \op\()_l
\op\()_b:       \op\().b %d0
\op\()_w:       \op\().w %d0
\op\()_l:       \op\().l %d0
        .endm
        .irp    op, add, addx, sub, subx, cmp, and, or, eor
        sizes   \op
        .endr
        .irp    op, neg, negx, not, tst, clr
        unary   \op
        .endr
