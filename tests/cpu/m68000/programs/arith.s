| Arithmetic, logic and decimal cases: one label per case.
        .text
addx_l:         addx.l %d1,%d0
subx_w:         subx.w %d1,%d0
addx_mem_b:     addx.b -(%a1),-(%a0)
subx_mem_l:     subx.l -(%a1),-(%a0)
negx_l:         negx.l %d0
negx_b_zero:    negx.b %d0
neg_w:          neg.w %d0
not_l:          not.l %d0
clr_w_mem:      clr.w (%a0)
clr_l_d:        clr.l %d0
add_l_imm:      .word 0xd0bc, 0x7fff, 0xffff       | add.l #0x7fffffff,%d0 (as would pick ADDI)
add_w_mem:      add.w (%a0),%d0
add_b_to_mem:   add.b %d0,(%a0)+
sub_l_reg:      sub.l %d1,%d0
sub_w_an:       sub.w %a1,%d0
adda_w:         adda.w %d0,%a0
suba_l:         suba.l %d0,%a0
cmpa_w:         cmpa.w %d0,%a0
cmp_b_an:       .word 0xb009                    | cmp.b %a1,%d0 (the core accepts it)
cmp_l:          cmp.l %d1,%d0
cmpi_l_d:       cmpi.l #0x10000,%d0
cmpi_w_mem:     cmpi.w #5,(%a0)
cmpm_b:         cmpm.b (%a0)+,(%a1)+
cmpm_l:         cmpm.l (%a0)+,(%a1)+
addi_l_d:       addi.l #1,%d0
andi_l_d:       andi.l #0x0000ffff,%d0
ori_b_mem:      ori.b #0x81,(%a0)
eori_w_d:       eori.w #0xffff,%d0
subi_l_mem:     subi.l #1,(%a0)
addq_b_an:      .word 0x5208                    | addq.b #1,%a0 (the core accepts it)
addq_w_an:      addq.w #8,%a0
subq_l_d:       subq.l #1,%d0
addq_l_mem:     addq.l #2,(%a0)
and_w:          and.w %d1,%d0
or_l_mem:       or.l %d0,(%a0)
eor_l_d:        eor.l %d1,%d0
eor_b_mem:      eor.b %d1,(%a0)
tst_w_an:       .word 0x4a48                    | tst.w %a0 (the core accepts it)
tst_l_an:       .word 0x4a88                    | tst.l %a0
tst_b:          tst.b %d0
tas_mem:        tas (%a0)
tas_d:          tas %d0
ext_w:          ext.w %d0
ext_l:          ext.l %d0
ext_l_49c0:     .word 0x49c0                    | runs as ext.l %d0
mulu_d:         mulu.w %d1,%d0
muls_d:         muls.w %d1,%d0
muls_imm:       muls.w #-2,%d0
divu_d:         divu.w %d1,%d0
divu_imm0:      divu.w #0,%d0
                nop
divu_ovf:       divu.w #1,%d0
divs_ovf:       divs.w #-1,%d0
divs_neg:       divs.w #2,%d0
divs_d:         divs.w %d1,%d0
divu_mem:       divu.w (%a0),%d0
abcd_d:         abcd %d1,%d0
abcd_mem:       abcd -(%a1),-(%a0)
sbcd_d:         sbcd %d1,%d0
sbcd_mem:       sbcd -(%a1),-(%a0)
nbcd_d:         nbcd %d0
nbcd_mem:       nbcd (%a0)
