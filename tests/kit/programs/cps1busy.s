| The CPS1 busiest scene's 68000 program: the three scroll layers filled
| with tiles and scrolled every frame, scroll2 by rows through the row-scroll
| table, and all 256 entries of the sprite list moved every frame. At every
| vblank (level 2) it counts the frame and sets the scroll registers; the main
| loop then moves every entry of the sprite list and changes 32 tiles of scroll1 and of
| scroll2. It asks the sound program for its note at once and its phrase at
| frame 60 (the demo's sound program).
| Work RAM: ff0100 frames, ff0102 sprite lists written.
        .include "busy_scene.inc"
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
        move.w #0x00f0,0x800168         | split group 0: pens 4-7 in front of the sprites
        move.w #1,0x800122              | row scroll on for scroll2
        busy_fill_gfxram
        busy_sprites 0x920000, 256, 0
        move.w #0x12ce,0x800166         | all three on; scroll3, scroll2, sprites, scroll1
        move.w #1,0x800180              | sound command 1: the note
        move.w #0x2000,%sr

main:   move.w 0xff0100,%d7
1:      cmp.w 0xff0100,%d7              | wait for the next frame
        beq.s 1b
        move.w 0xff0100,%d7
        busy_move 0x920000, 256
        busy_tiles
        addq.w #1,0xff0102
        bra main

vblank: addq.w #1,0xff0100
        busy_scroll 0x800100
        cmp.w #60,0xff0100
        bne.s 1f
        move.w #2,0x800180              | sound command 2: the phrase
1:      rte
.section .note.GNU-stack,"",@progbits
