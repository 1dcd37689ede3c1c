| The CPS2 busiest scene's 68000 program: the three scroll layers filled
| with tiles and scrolled every frame, scroll2 by rows through the row-scroll
| table, and all 1024 entries of the object RAM moved every frame with
| their priorities mixed over eight levels under layer priorities that
| differ. Each frame the main loop moves the whole list in the buffer not
| being drawn, changes 32 tiles of scroll1 and of scroll2 and flips the
| object-RAM bank; at every vblank (level 2) it counts the frame and sets the
| scroll registers. The QSound Z80 plays the demo's tone. The program runs
| from the opcode image, whose key file is zero: its words are its opcodes.
| Work RAM: ff0100 frames, ff0102 sprite lists written, ff0104 the bank.
        .include "busy_scene.inc"
        .text
        .org 0
        .long 0x01000000                | stack: the top of work RAM
        .long start
        .org 0x68
        .long vblank                    | level 2 autovector
        .org 0x400
start:  move.w #0,0x8040e0              | bank 0: 0x700000 the first buffer
        move.w #0x9000,0x804102         | scroll1 at 0x900000
        move.w #0x9040,0x804104         | scroll2 at 0x904000
        move.w #0x9080,0x804106         | scroll3 at 0x908000
        move.w #0x9100,0x804108         | row scroll at 0x910000
        move.w #0x90c0,0x80410a         | palette at 0x90c000
        move.w #1,0x804122              | row scroll on for scroll2
        move.w #0x3520,0x400004         | priorities: scroll1 2, scroll2 5, scroll3 3
        busy_fill_gfxram
        busy_sprites 0x700000, 1024, 1
        busy_sprites 0x708000, 1024, 1
        move.w #0x12ce,0x804166         | all three on; scroll3, scroll2, sprites, scroll1
        move.w #1,0x618000              | the Z80's command byte at c000: the tone
        move.w #0x2000,%sr

main:   move.w 0xff0100,%d7
1:      cmp.w 0xff0100,%d7              | wait for the next frame
        beq.s 1b
        move.w 0xff0100,%d7
        busy_move 0x708000, 1024        | the buffer not being drawn
        busy_tiles
        eori.w #1,0xff0104
        move.w 0xff0104,0x8040e0
        addq.w #1,0xff0102
        bra main

vblank: addq.w #1,0xff0100
        busy_scroll 0x804100
        rte
.section .note.GNU-stack,"",@progbits
