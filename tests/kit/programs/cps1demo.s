| The CPS1 demo's 68000 program: eight colour bars on scroll2, the word KIZO
| on scroll1 and a ball sprite, the data table's marker copied to work RAM,
| and at every vblank (level 2) the inputs and DIP switches copied to work
| RAM and the coin inputs passed to the coin counters. It sends sound command
| 1 (a YM2151 note) at once and command 2 (an OKIM6295 phrase) at frame 60.
| Work RAM: ff0100 frames, ff0102 players, ff0104 coins, ff0106-ff010a DIP
| banks A-C, ff0200 the marker.
        .text
        .org 0
        .long 0x01000000                | stack: the top of work RAM
        .long start
        .org 0x68
        .long vblank                    | level 2 autovector
        .org 0x400
start:  move.w #0x9200,0x800100         | sprite list at 0x920000
        move.w #0x9000,0x800102         | scroll1 at 0x900000
        move.w #0x9040,0x800104         | scroll2 at 0x904000
        move.w #0x9080,0x800106         | scroll3 at 0x908000
        move.w #0x9100,0x800108         | row scroll at 0x910000
        move.w #0x90c0,0x80010a         | palette at 0x90c000

        lea 0x90c000+2*0x400,%a0        | scroll2 colour 0: the bars
        lea bars(%pc),%a1
        moveq #8-1,%d0
pal:    move.w (%a1)+,(%a0)+
        dbra %d0,pal
        move.w #0xffff,0x90c000+2*(0x200+16+1)  | scroll1 colour 1, pen 1: white
        move.w #0xff00,0x90c000+2*(0x50+2)      | sprite colour 5, pen 2: red
        move.w #0xfff0,0x90c000+2*(0x50+3)      | pen 3: yellow
        move.w #0xf000,0x90c000+2*4095          | the background

        lea 0x904000,%a0                | scroll2: column c, row r at 4 x (r + 16c)
        lea coltab(%pc),%a1
        moveq #64-1,%d1
col:    moveq #0,%d2
        move.b (%a1)+,%d2
        moveq #16-1,%d3
row:    move.w %d2,(%a0)+               | element
        move.w #0,(%a0)+                | colour 0
        dbra %d3,row
        dbra %d1,col

        lea 0x900000+4*(15+32*30),%a0   | scroll1: column c, row r at 4 x (r + 32c)
        move.w #0x41,%d0
        moveq #4-1,%d1
text:   move.w %d0,(%a0)
        move.w #1,2(%a0)
        addq.w #1,%d0
        lea 4*32(%a0),%a0
        dbra %d1,text

        lea 0x920000,%a0                | the ball, then the end of the list
        move.w #300,(%a0)+
        move.w #60,(%a0)+
        move.w #0x100,(%a0)+
        move.w #0x0005,(%a0)+
        move.w #0xff00,6(%a0)
        move.w #0x12c6,0x800166         | scroll1 and scroll2 on; scroll3, scroll2, sprites, scroll1

        move.l 0x80000,0xff0200         | the data table's marker
        move.l 0x80004,0xff0204
        move.w #1,0x800180              | sound command 1: the note
        move.w #0x2000,%sr
idle:   bra.s idle

vblank: move.l %d0,-(%sp)
        addq.w #1,0xff0100
        move.w 0x800000,0xff0102
        move.w 0x800018,%d0
        move.w %d0,0xff0104
        move.w 0x80001a,0xff0106
        move.w 0x80001c,0xff0108
        move.w 0x80001e,0xff010a
        not.w %d0                       | coins are active low in bits 0 and 1
        and.w #0x0003,%d0
        lsl.w #8,%d0                    | coin counters 0 and 1
        or.w #0x0c00,%d0                | both slots open
        move.w %d0,0x800030
        cmp.w #60,0xff0100
        bne.s 1f
        move.w #2,0x800180              | sound command 2: the phrase
1:      move.l (%sp)+,%d0
        rte

bars:   .word 0xffff, 0xfff0, 0xf0ff, 0xf0f0, 0xff0f, 0xff00, 0xf00f, 0xf000
coltab: .byte 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8
.section .note.GNU-stack,"",@progbits
