| The CPS2 board's two program images: PC-relative reads (a word and both
| of its bytes) and the opcode
| words come from the opcode image, an absolute read and the vectors from the
| data image. A routine copied to work RAM runs there and reads its own word
| PC-relatively; the PC-relative word is clocked into EEPROM cell 0 through
| 0x804040 (command 0101, 6 address bits, 16 data bits).
        .include "cps2_eeprom.inc"
        .text
        .org 0
        .long 0x01000000
        .long start
        .org 0x68
        .long vblank
        .org 0x400
start:  move.w (probe,%pc),%d0          | the opcode image's word
        move.w 0x1000.l,%d1             | absolute (probe): the data image's word
        move.w %d0,0xff0000
        move.w %d1,0xff0002
        moveq #0,%d6
        move.b (probe,%pc),%d6          | the image's bytes: the even one
        move.w %d6,0xff0012
        move.b (probe+1,%pc),%d6        | and the odd one
        move.w %d6,0xff0014
        move.w 0x804030,0xff0004
        move.l 0x8040b0,0xff0006
        moveq #0x5b,%d5                 | the test changes this opcode in the image
        move.w %d5,0xff0010
        lea ramcode,%a0
        lea 0xff8000,%a1
        moveq #(ramend-ramcode)/2-1,%d2
copy:   move.w (%a0)+,(%a1)+
        dbra %d2,copy
        jsr 0xff8000
        cps2_eeprom_write_cell0
        moveq #8-1,%d2
ready:  move.w 0x804020,%d4             | past the reset delay
        dbra %d2,ready
        move.w %d4,0xff000c
        move.w #1,0xff000e
halt:   bra.s halt
vblank: rte
ramcode:
        move.w (rdata,%pc),%d4          | inside RAM: the RAM's own word
        move.w %d4,0xff000a
        rts
rdata:  .word 0x5a5a
ramend:
        .org 0x1000
probe:  .word 0x1144
