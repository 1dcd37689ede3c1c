| Program control cases: one label per case.
        .text
bne_w:          bne.w flow_far
                nop
beq_b:          beq.s beq_b_target
                nop
beq_b_target:   nop
bra_w:          bra.w flow_far
bsr_b:          bsr.s bsr_target
                nop
bsr_target:     nop
dbf_d0:         dbf %d0,dbf_d0
dbne_d0:        dbne %d0,dbne_d0
seq_d:          seq %d0
sne_mem:        sne (%a0)
shi_d:          shi %d1
jmp_ai:         jmp (%a0)
jmp_absl:       .word 0x4ef9                    | jmp flow_far (absolute long; as would make it PC-relative)
                .long flow_far
jmp_pcix:       jmp (pcix_target,%pc,%d0.w)
                nop
pcix_target:    nop
jsr_ai:         jsr (%a0)
jsr_d16:        jsr (4,%a0)
jsr_absw:       jsr flow_far:w
jmp_a1:         jmp (%a1)
jsr_mirror:     jsr (%a0)
rts_op:         rts
rtr_op:         rtr
rte_op:         rte
trapv_op:       trapv
                nop
chk_d:          chk %d1,%d0
                nop
chk_imm:        chk #100,%d0
                nop
move_to_sr:     move.w #0x0700,%sr
move_to_ccr:    move.w %d0,%ccr
move_from_sr_d: move.w %sr,%d0
move_from_sr_m: move.w %sr,(%a0)
andi_ccr:       andi.b #0x1b,%ccr
ori_ccr:        ori.b #0x04,%ccr
eori_ccr:       eori.b #0x1f,%ccr
andi_sr:        andi.w #0xf8ff,%sr
ori_sr:         ori.w #0x0010,%sr
eori_sr:        eori.w #0x2000,%sr
move_to_usp:    move.l %a0,%usp
move_from_usp:  move.l %usp,%a1
nop_op:         nop
        .org 0x400
flow_far:       nop
