| Runs straight off the end of the CPS2 program region. The test puts the
| region's last instruction at 0x3ffffc: move.l #0x1234xxxx,%d0, whose
| immediate's low word lies past the end, in the RAM at 0x400000. The program
| writes that word and the code after it into the RAM, then jumps there; the
| code stores d0 and comes back through a1.
        .text
        .org 0
        .long 0x01000000
        .long start
        .org 0x68
        .long vblank
        .org 0x400
start:  lea 0x400000,%a0
        move.w #0x5678,(%a0)+           | the immediate's low word
        move.w #0x23c0,(%a0)+           | move.l %d0,0xff0000
        move.w #0x00ff,(%a0)+
        move.w #0x0000,(%a0)+
        move.w #0x4ed1,(%a0)+           | jmp (%a1)
        lea back,%a1
        jmp 0x3ffffc
back:   move.w #1,0xff0004
halt:   bra.s halt
vblank: rte
.section .note.GNU-stack,"",@progbits
