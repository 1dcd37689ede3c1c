| The CPS2 demo's 68000 program. Its instructions run from the opcode image
| only: the ROM set's program file holds them scrambled, the opcode file the
| words that undo it. It writes a red ball sprite into each object-RAM
| buffer (the first at 100,60, the second at 250,120), asks the QSound Z80
| for its tone, clocks the data table's first word into EEPROM cell 0
| (command 0101, 6 address bits, 16 data bits) and at every vblank (level 2)
| counts the frame and flips the object-RAM bank.
| Work RAM: ff0100 frames, ff0102 the data word, ff0104 the bank last
| written, ff0106 1 once the set-up is done, ff0200 the data table's marker.
        .include "cps2_eeprom.inc"
        .text
        .org 0
        .long 0x01000000                | stack: the top of work RAM
        .long start
        .org 0x68
        .long vblank                    | level 2 autovector
        .org 0x400
start:  move.w #0,0x8040e0              | bank 0: 0x700000 the first buffer
        move.w #0xff00,0x90c000+2*(0x50+2)      | sprite colour 5, pen 2: red
        move.w #0xfff0,0x90c000+2*(0x50+3)      | pen 3: yellow
        move.w #0xf000,0x90c000+2*4095          | the background: black
        lea 0x700000,%a0
        move.w #100,%d0
        move.w #60,%d1
        bsr.s sprite
        lea 0x708000,%a0
        move.w #250,%d0
        move.w #120,%d1
        bsr.s sprite

        move.l 0x1000.l,0xff0200        | the data table, read from the program file
        move.l 0x1004.l,0xff0204
        move.w 0x1000.l,%d0
        move.w %d0,0xff0102
        cps2_eeprom_write_cell0

        move.w #1,0x618000              | the Z80's command byte at c000: the tone
        move.w #1,0xff0106
        move.w #0x2000,%sr
idle:   bra.s idle

| One ball at (d0, d1) and the end of the list, from a0.
sprite: move.w %d0,(%a0)+
        move.w %d1,(%a0)+
        move.w #0x100,(%a0)+            | the ball element
        move.w #0x0005,(%a0)+           | colour 5
        move.w #0,(%a0)+
        move.w #0,(%a0)+
        move.w #0,(%a0)+
        move.w #0xff00,(%a0)+           | end of the list
        rts

vblank: addq.w #1,0xff0100
        eori.w #1,0xff0104
        move.w 0xff0104,0x8040e0
        rte
codeend:
        .org 0x1000
table:  .ascii "KIZO2DEM"
.section .note.GNU-stack,"",@progbits
