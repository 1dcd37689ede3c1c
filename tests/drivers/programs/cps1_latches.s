| The CPS1 68000 sets the board's latches once: the fade byte for the sound
| Z80, and dial 0's reset, which latches input port 5 as it stands. Then
| over and over it copies what dial 0 has moved since (low byte, high byte)
| into work RAM at ff0000 and ff0002.
        .text
        .org 0
        .long 0x01000000                | stack: the top of work RAM
        .long start
        .org 0x400
start:  move.w #0x5a,0x800188           | the fade byte, in the low byte
        move.w #0,0x800040              | dial 0's reset
loop:   move.w 0x800052,0xff0000
        move.w 0x800054,0xff0002
        bra.s loop
.section .note.GNU-stack,"",@progbits
