| Calls the last word of each memory of the CPS1 68000's map: the program
| ROM (the test puts an rts at 0x1ffffe), the graphics RAM and the work RAM
| (the program writes an rts there). Then it jumps to 0xfffffe, where it has
| written the opcode of jmp abs.L: the address words lie past the top of the
| 24-bit space and wrap to 0, the reset SSP, which holds `wrapped`.
        .text
        .org 0
        .long wrapped
        .long start
        .org 0x68
        .long vblank
        .org 0x400
start:  lea 0xff8000,%sp
        jsr 0x1ffffe
        move.w #1,0xff0000
        move.w #0x4e75,0x92fffe         | rts
        jsr 0x92fffe
        move.w #2,0xff0002
        move.w #0x4e75,0xfffffe
        jsr 0xfffffe
        move.w #3,0xff0004
        move.w #0x4ef9,0xfffffe         | jmp abs.L
        jmp 0xfffffe
wrapped:
        move.w #4,0xff0006
halt:   bra.s halt
vblank: rte
.section .note.GNU-stack,"",@progbits
