| Status-register moves, MOVEC, MOVEM, MOVEP, MOVES, exception return,
| machine control, traps and CHK, one per label; the tests run one
| instruction from a label.
        .text
        .globl  move_frs_d0, move_frc_di, move_toc_i, move_toc_i_clear, move_tos_d1, move_tos_pi7
        .globl  move_tou_a0, move_fru_a7, movec_d0_sfc, movec_sfc_d1, movec_vbr_d0, movec_d0_cacr
        .globl  movec_a0_isp, movec_a0_msp, movec_msp_d2, movec_bad_d1, movec_a0_vbr, movec_usp_a7
        .globl  movem_l_pd_a7, movem_w_pi, movem_w_pd_a0, movem_l_pi_a0, movem_l_ai_d0a0, movem_l_all_store
        .globl  movem_w_all_load, movem_w_pcdi, movem_data, movep_l_store, movep_w_load, movep_w_neg
        .globl  moves_w_load_a1, moves_w_load_d1, moves_b_pi7, moves_b_pi, moves_l_store_pi, moves_l_ix
        .globl  rte_at, rtd_8, rtd_neg, rtr_at, rtm_d0, stop_2700, stop_2000, stop_0, reset_at
        .globl  ori_ccr, ori_sr_mask, ori_sr_m, trap_0, trap_15, trapv_at, trapt, trapf_l, trapt_w
        .globl  traphi_l, trapeq, trapne, trapcs, chk_w_d1, chk_w_pi, chk_l_d1, chk_l_pi, chk_l_i
move_frs_d0:    move.w  %sr,%d0
move_frc_di:    move.w  %ccr,(16,%a0)
move_toc_i:     move.w  #0x001f,%ccr
move_toc_i_clear: move.w #0xffe0,%ccr
move_tos_d1:    move.w  %d1,%sr
move_tos_pi7:   move.w  (%a7)+,%sr
move_tou_a0:    move.l  %a0,%usp
move_fru_a7:    move.l  %usp,%a7
movec_d0_sfc:   movec   %d0,%sfc
movec_sfc_d1:   movec   %sfc,%d1
movec_vbr_d0:   movec   %vbr,%d0
movec_d0_cacr:  movec   %d0,%cacr
movec_a0_isp:   movec   %a0,%isp
movec_a0_msp:   movec   %a0,%msp
movec_msp_d2:   movec   %msp,%d2
movec_bad_d1:   .word   0x4e7a, 0x1805          | movec code 0x805, which names nothing
movec_a0_vbr:   .word   0x4e7b, 0x8801          | movec a0,vbr: bits 12-15 = 8
movec_usp_a7:   movec   %usp,%a7
movem_l_pd_a7:  movem.l %d0/%a7,-(%a7)
movem_w_pi:     movem.w (%a0)+,%d0
movem_w_pd_a0:  movem.w %a0,-(%a0)
movem_l_pi_a0:  movem.l (%a0)+,%a0
movem_l_ai_d0a0: movem.l (%a0),%d0/%a0
movem_l_all_store: movem.l %d0-%d7/%a0-%a7,(%a1)
movem_w_all_load: movem.w (%a1),%d0-%d7/%a0-%a7
movem_w_pcdi:   .word   0x4cba, 0x0003          | movem.w (d16,pc),d0/d1
                .word   movem_data - .
movem_data:     .word   0x8001, 0x0102
movep_l_store:  movep.l %d0,(0,%a0)
movep_w_load:   movep.w (2,%a0),%d0
movep_w_neg:    movep.w %d0,(-4,%a0)
moves_w_load_a1: moves.w (%a0),%a1
moves_w_load_d1: moves.w (%a0),%d1
moves_b_pi7:    moves.b (%a7)+,%d0
moves_b_pi:     moves.b (%a0)+,%d0
moves_l_store_pi: moves.l %a0,(%a0)+
moves_l_ix:     moves.l (4,%a0,%d1.w),%d2
rte_at:         rte
rtd_8:          rtd     #8
rtd_neg:        rtd     #-4
rtr_at:         rtr
rtm_d0:         rtm     %d0
stop_2700:      stop    #0x2700
stop_2000:      stop    #0x2000
stop_0:         stop    #0
reset_at:       reset
ori_ccr:        ori.b   #0x10,%ccr
ori_sr_mask:    ori.w   #0x0700,%sr
ori_sr_m:       ori.w   #0x1000,%sr
trap_0:         trap    #0
trap_15:        trap    #15
trapv_at:       trapv
trapt:          trapt
trapf_l:        trapf.l #0x12345678
trapt_w:        trapt.w #5
traphi_l:       traphi.l #5
trapeq:         trapeq
trapne:         trapne
trapcs:         trapcs
chk_w_d1:       chk.w   %d1,%d0
chk_w_pi:       chk.w   (%a0)+,%d0
chk_l_d1:       chk.l   %d1,%d0
chk_l_pi:       chk.l   (%a0)+,%d0
chk_l_i:        chk.l   #100,%d0
