| Short sequences for the engine and CPU-interface tests.
        .text
nops:       nop
            nop
            nop
            nop
stop_2000:  stop #0x2000
after_stop: nop
            nop
stop_2700:  stop #0x2700
            nop
jmp_a0:     jmp (%a0)
jsr_a0:     jsr (%a0)
bra_odd:    .word 0x60ff
divu_d1:    divu.w %d1,%d0
            nop
trap_5:     trap #5
trapv_op:   trapv
            nop
illegal_op: illegal
linea_op:   .word 0xa123
linef_op:   .word 0xf456
movec_op:   .word 0x4e7a, 0x0801
reset_op:   reset
            nop
sr_from_d0: move.w %d0,%sr
            nop
sr_from_a0: move.w (%a0)+,%sr
rte_op:     rte
pcrel:      move.w (pcrel_data,%pc),%d0
            nop
pcrel_data: .word 0x1234

| A loop that keeps registers, flags and memory changing, for the
| context and save-state round trips.
busy:       moveq #0,%d0
            moveq #0,%d1
            lea 0x3000,%a0
busy1:      addq.l #3,%d0
            move.l %d0,(%a0)+
            eor.w %d0,%d1
            roxl.w #1,%d1
            cmpa.l #0x3400,%a0
            bne.s busy1
            lea 0x3000,%a0
            bra.s busy1
