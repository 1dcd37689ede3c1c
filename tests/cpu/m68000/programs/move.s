| Data movement: each label starts one case of the data-movement tests.
        .text
move_b_a7_inc:  move.b (%a7)+,%d0
move_b_a0_inc:  move.b (%a0)+,%d0
move_l_a0_inc:  move.l (%a0)+,%d0
move_b_a7_dec:  move.b %d0,-(%a7)
move_b_d0_dec:  move.b %d0,-(%a1)
move_w_inc_inc: move.w (%a0)+,(%a1)+
move_l_d16_abs: move.l (8,%a0),0x00012340
move_l_imm:     move.l #0x80000000,%d0
move_w_imm:     move.w #0,%d0
move_b_imm:     move.b #0x85,%d0
move_ix_w:      move.b (4,%a0,%d1.w),%d0
move_ix_l:      move.b (4,%a0,%d1.l),%d0
move_ix_a:      move.l (-2,%a0,%a2.w),%d0
move_pc_d16:    move.w (move_pc_data,%pc),%d0
move_pc_data:   .word 0xbeef
move_pc_ix:     move.w (move_pc_ix_data,%pc,%d1.w),%d0
move_pc_ix_data: .word 0x1234, 0x5678
move_b_an:      .word 0x100b                    | move.b %a3,%d0 (the core accepts it)
move_w_abs_w:   move.w %d0,0x7ffe
move_l_abs_w_neg: move.l %d0,0xfffffff0:w
move_w_d0_absl: move.w %d0,0x00020000
move_keeps_x:   move.w %d1,%d0
movea_w:        movea.w %d0,%a0
movea_l:        movea.l (%a1),%a0
moveq_neg:      moveq #-1,%d3
moveq_bit8:     .word 0x7180                    | moveq #-128,%d0 with bit 8 set
moveq_zero:     moveq #0,%d5

movem_w_inc:    movem.w (%a0)+,%d0-%d1
movem_l_dec:    movem.l %a0-%a1,-(%a0)
movem_l_empty:  .word 0x48d0, 0x0000            | movem.l <no registers>,(%a0)
movem_l_all:    movem.l %d0-%d7/%a0-%a6,-(%a7)
movem_l_load:   movem.l (%a7)+,%d0-%d7/%a0-%a6
movem_w_d16:    movem.w %d0/%a1,(16,%a2)
movem_w_load_d16: movem.w (16,%a2),%d2/%a3
movem_l_abs:    movem.l %d1-%d2,0x00003000
movem_l_pc:     movem.l (movem_pc_data,%pc),%d4-%d5
movem_pc_data:  .long 0x11111111, 0x22222222
movem_l_inc_self: movem.l (%a0)+,%d0/%a0

movep_w_to_mem: movep.w %d0,(1,%a0)
movep_l_to_mem: movep.l %d0,(0,%a0)
movep_w_to_reg: movep.w (1,%a0),%d1
movep_l_to_reg: movep.l (0,%a0),%d1

lea_ai:         lea (%a1),%a0
lea_d16:        lea (-4,%a1),%a0
lea_ix:         lea (2,%a1,%d0.l),%a0
lea_absw:       lea 0x1234,%a0
lea_absl:       lea 0x00123456,%a0
lea_pc:         lea (lea_pc,%pc),%a0
lea_pcix:       lea (lea_pcix,%pc,%d0.w),%a0
pea_ai:         pea (%a1)
pea_d16:        pea (8,%a1)
pea_absl:       pea 0x00123456
pea_pcix:       pea (pea_pcix,%pc,%d0.w)

exg_dd:         exg %d0,%d1
exg_aa:         exg %a0,%a1
exg_da:         exg %d2,%a3
swap_d0:        swap %d0
link_a6:        link %a6,#-8
link_a7:        link %a7,#4
unlk_a6:        unlk %a6
unlk_a7:        unlk %a7
