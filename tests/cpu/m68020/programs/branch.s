| Branches and DBcc, one per label; the targets are labels of their own.
        .text
        .globl  bra_w_self, bra_b_self, bra_w_next, bne_w, bne_b, bsr_w, bsr_l, beq_l, bhi_l
        .globl  bge_b, bgt_b, dbf_d0, dbne_d1
| dbf_top and target stay local, so that the assembler keeps every branch to
| them as written instead of relaxing it for a symbol that could move.
bra_w_self:     bra.w   bra_w_self
bra_b_self:     bra.s   bra_b_self
bra_w_next:     .word   0x6000, 0x0000      | bra.w with displacement 0: lands on its displacement word
bne_w:          bne.w   target
bne_b:          bne.s   target
bsr_w:          bsr.w   target
bsr_l:          bsr.l   target
beq_l:          beq.l   target
bhi_l:          bhi.l   target
bge_b:          bge.s   target
bgt_b:          bgt.s   target
dbf_top:        nop
dbf_d0:         dbf     %d0, dbf_top
dbne_d1:        dbne    %d1, dbf_top
                nop
target:         nop
