| MOVE, MOVEA and MOVEQ forms, one per label; the tests set the registers,
| run one instruction from a label and check what it did.
        .text
        .globl  move_b_d1_d0, move_w_imm_d0, move_l_pi_pi, move_b_pi7_d0, move_b_d0_pd7, move_l_d0_pd
        .globl  move_w_pcdi_d0, pcdi_data, move_l_ix_scaled, move_l_full_post, move_l_full_pre
        .globl  move_w_d0_al, movea_w_imm, movea_l_pi_same, moveq_m1, move_l_aw_d0, move_b_pi_pi
move_b_d1_d0:     move.b  %d1,%d0
move_w_imm_d0:    move.w  #0x8000,%d0
move_l_pi_pi:     move.l  (%a0)+,(%a0)+
move_b_pi7_d0:    move.b  (%a7)+,%d0
move_b_d0_pd7:    move.b  %d0,-(%a7)
move_l_d0_pd:     move.l  %d0,-(%a1)
move_w_pcdi_d0:   .word   0x303a, pcdi_data - .   | move.w (d16,pc),d0 with a word displacement
move_l_ix_scaled: move.l  (8,%a0,%d1.w*4),%d2
move_l_full_post: move.l  ([4,%a0],%d1.l*2,8),%d3
move_l_full_pre:  move.l  ([4,%a0,%d1.l*2],8),%d3
move_w_d0_al:     move.w  %d0,0x12345678
movea_w_imm:      movea.w #0x8000,%a0
movea_l_pi_same:  movea.l (%a0)+,%a0
moveq_m1:         moveq   #-1,%d0
move_l_aw_d0:     move.l  0x8000:w,%d0
move_b_pi_pi:     move.b  (%a0)+,(%a0)+
pcdi_data:        .word   0x8123
