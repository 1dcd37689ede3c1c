| Arithmetic and logic on memory, address registers and immediates, and
| to CCR and SR: one instruction per label. Forms that an assembler would
| rewrite are given as words.
        .text
        .globl  add_b_d_pi7, add_b_d_pi, addi_l_di, addq_w_a, subq_w_a, addq_b_8, adda_w_d, adda_w_pi_self
        .globl  suba_w_i, add_b_i, add_l_pcdi, addx_b_a7_a7, subx_b_a1_a7, subx_l_a1_a1, cmpm_b_a7_a7
        .globl  cmpm_w_a0_a0, cmpa_w_d, cmpa_l_i, cmpi_b_hi, cmpi_l_d, cmpi_w_pcdi, cmpi_b_pd7, clr_l_di
        .globl  clr_b_al, clr_l_pd, tst_w_a, tst_l_i, tst_b_pi7, neg_l_di, not_b_pi7, ori_b_di, eori_w_d
        .globl  andi_l_d, and_b_di, or_l_d_pd, eor_b_d_di, sub_w_ix, andi_ccr_0, andi_ccr_ffff, eori_ccr_10
        .globl  eori_ccr_ff00, andi_sr_dfff, eori_sr_5000, andi_sr_f8ff
add_b_d_pi7:    add.b   %d0,(%a7)+
add_b_d_pi:     add.b   %d0,(%a0)+
addi_l_di:      .word   0x06a8, 0x1234, 0x5678, 16      | addi.l #0x12345678,(16,a0)
addq_w_a:       addq.w  #8,%a0
subq_w_a:       subq.w  #1,%a0
addq_b_8:       addq.b  #8,%d0
adda_w_d:       adda.w  %d1,%a0
adda_w_pi_self: adda.w  (%a0)+,%a0
suba_w_i:       .word   0x90fc, 0x8000                  | suba.w #0x8000,a0
add_b_i:        .word   0xd03c, 0x0001                  | add.b #1,d0
add_l_pcdi:     add.l   (add_data,%pc),%d0
addx_b_a7_a7:   addx.b  -(%a7),-(%a7)
subx_b_a1_a7:   subx.b  -(%a1),-(%a7)
subx_l_a1_a1:   subx.l  -(%a1),-(%a1)
cmpm_b_a7_a7:   cmpm.b  (%a7)+,(%a7)+
cmpm_w_a0_a0:   cmpm.w  (%a0)+,(%a0)+
cmpa_w_d:       cmpa.w  %d1,%a0
cmpa_l_i:       .word   0xb1fc, 0, 5                    | cmpa.l #5,a0
cmpi_b_hi:      .word   0x0c00, 0xab05                  | cmpi.b #5,d0, 0xab in the high byte
cmpi_l_d:       .word   0x0c80, 0, 1                    | cmpi.l #1,d0
cmpi_w_pcdi:    .word   0x0c7a, 0x1234, 0xfffe          | cmpi.w #0x1234,(-2,pc): its own immediate
cmpi_b_pd7:     .word   0x0c27, 0x0007                  | cmpi.b #7,-(a7)
clr_l_di:       clr.l   (4,%a0)
clr_b_al:       clr.b   0x3000:l
clr_l_pd:       clr.l   -(%a0)
tst_w_a:        .word   0x4a48                          | tst.w a0
tst_l_i:        .word   0x4abc, 0x8000, 0x0000          | tst.l #0x80000000
tst_b_pi7:      tst.b   (%a7)+
neg_l_di:       neg.l   (16,%a1)
not_b_pi7:      not.b   (%a7)+
ori_b_di:       .word   0x0028, 0xab12, 0x0004          | ori.b #0x12,(4,a0), 0xab in the high byte
eori_w_d:       eori.w  #0xffff,%d0
andi_l_d:       andi.l  #0x80000000,%d0
and_b_di:       and.b   (16,%a0),%d0
or_l_d_pd:      or.l    %d0,-(%a1)
eor_b_d_di:     eor.b   %d1,(4,%a0)
sub_w_ix:       sub.w   (2,%a0,%d2.w),%d0
andi_ccr_0:     .word   0x023c, 0x0000
andi_ccr_ffff:  .word   0x023c, 0xffff
eori_ccr_10:    .word   0x0a3c, 0x0010
eori_ccr_ff00:  .word   0x0a3c, 0xff00
andi_sr_dfff:   .word   0x027c, 0xdfff
eori_sr_5000:   .word   0x0a7c, 0x5000
andi_sr_f8ff:   .word   0x027c, 0xf8ff
                nop
add_data:       .long   0x12345678
