| The 68020's bit fields, CAS and CAS2, CHK2 and CMP2, coprocessor lines,
| BKPT and CALLM, one per label; the tests run one instruction from a label.
        .text
        .globl  bfextu_d0_28_8, bfexts_d0_28_8, bfffo_d0_28_8, bfchg_d0_28_8, bfins_d1_d0_28_8, bftst_d0_31_0
        .globl  bftst_d0_0_d2, bfffo_d1_3_8, bfffo_d1_d3_8, bfffo_d1_4_8, bfextu_a0_4_8, bfextu_a0_28_8
        .globl  bfins_d2_a0_12_8, bfclr_a0_7_26, bfset_a0_1_0, bfextu_a0_d1_4, bfffo_a0_d1_4, bfextu_pcdi
        .globl  bftst_d0_0_8, bfextu_d1_d0_d3_d4
        .globl  cas_w_ai, cas_b_pi7, cas_l_pd, cas2_w, cas2_l, cas2_w_same
        .globl  cmp2_b_d1, chk2_b_d1, cmp2_w_a0, cmp2_l_d0, chk2_l_ai, chk2_a7, cmp2_pcdi, cmp2_data
        .globl  cp_bcc, cp_gen, cp_save, bkpt_3, callm_ai, callm_aw, callm_al, callm_ix
bfextu_d0_28_8:  bfextu  %d0{#28:#8},%d1
bfexts_d0_28_8:  bfexts  %d0{#28:#8},%d1
bfffo_d0_28_8:   bfffo   %d0{#28:#8},%d1
bfchg_d0_28_8:   bfchg   %d0{#28:#8}
bfins_d1_d0_28_8: bfins  %d1,%d0{#28:#8}
bftst_d0_31_0:   bftst   %d0{#31:#0}
bftst_d0_0_d2:   bftst   %d0{#0:%d2}
bfffo_d1_3_8:    bfffo   %d1{#3:#8},%d0
bfffo_d1_d3_8:   bfffo   %d1{%d3:#8},%d0
bfffo_d1_4_8:    bfffo   %d1{#4:#8},%d0
bfextu_a0_4_8:   bfextu  (%a0){#4:#8},%d1
bfextu_a0_28_8:  bfextu  (%a0){#28:#8},%d1
bfins_d2_a0_12_8: bfins  %d2,(%a0){#12:#8}
bfclr_a0_7_26:   bfclr   (%a0){#7:#26}
bfset_a0_1_0:    bfset   (%a0){#1:#0}
bfextu_a0_d1_4:  bfextu  (%a0){%d1:#4},%d2
bfffo_a0_d1_4:   bfffo   (%a0){%d1:#4},%d2
bfextu_pcdi:     .word   0xe9fa, 0x1008, bfextu_pcdi + 0x100 - .   | bfextu (d16,pc){#0:#8},d1
bftst_d0_0_8:    bftst   %d0{#0:#8}
bfextu_d1_d0_d3_d4: bfextu %d1{%d3:%d4},%d0
cas_w_ai:        cas.w   %d1,%d2,(%a0)
cas_b_pi7:       cas.b   %d1,%d2,(%a7)+
cas_l_pd:        cas.l   %d1,%d2,-(%a0)
cas2_w:          cas2.w  %d0:%d1,%d2:%d3,(%a0):(%a1)
cas2_l:          cas2.l  %d0:%d1,%d2:%d3,(%a0):(%a1)
cas2_w_same:     cas2.w  %d0:%d0,%d2:%d3,(%a0):(%a1)
cmp2_b_d1:       cmp2.b  (%a0),%d1
chk2_b_d1:       chk2.b  (%a0),%d1
cmp2_w_a0:       cmp2.w  (%a1),%a0
cmp2_l_d0:       cmp2.l  (%a0),%d0
chk2_l_ai:       chk2.l  (%a0),%d1
chk2_a7:         .word   0x04d0, 0xf800         | chk2.l (a0),a7
cmp2_pcdi:       .word   0x00fa, 0x1000, 0      | cmp2.b (0,pc),d1: the bounds are the displacement word
cmp2_data:
cp_bcc:          .word   0xf280
                 nop
cp_gen:          .word   0xf000
cp_save:         .word   0xf100
bkpt_3:          bkpt    #3
callm_ai:        callm   #0,(%a0)
callm_aw:        callm   #0,0x1234:w
callm_al:        callm   #0,0x12345678:l
callm_ix:        callm   #5,(8,%a0,%d1.w)
