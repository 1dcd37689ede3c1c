| The test-ROM kit's Neo-Geo busiest scene, for the raster board: 380
| sprites of 32 tiles side by side over the screen, each shrunk across and
| most of them down; IRQ2 on every line, whose handler moves a strip
| sideways and changes another one's vertical shrink, the writes a raster
| game makes between the bands; each vblank scrolls every strip one pixel
| and pulses the vertical shrink of every fourth.
|
| Work RAM 0x100000: frames (long), IRQ2s this frame (word), IRQ2s the last
| frame (word), the done marker 0x600d (word), the idle counter (long); from
| 0x100100 the strips' x positions.
        .equ    RAM_FRAMES,  0x100000
        .equ    RAM_LINE,    0x100004
        .equ    RAM_LINES,   0x100006
        .equ    RAM_DONE,    0x100008
        .equ    RAM_COUNTER, 0x10000a
        .equ    RAM_X,       0x100100
        .equ    VRAM_ADDR,   0x3c0000
        .equ    VRAM_DATA,   0x3c0002
        .equ    VRAM_MOD,    0x3c0004
        .equ    CONTROL,     0x3c0006
        .equ    IRQ2POS,     0x3c0008
        .equ    IRQACK,      0x3c000c
        .equ    PALETTE,     0x400000
        .equ    SPRITES,     380

        .text
        .long   0x10f300                        | initial stack
        .long   start                           | reset
        .org    0x64
        .long   vblank                          | level 1 autovector
        .long   irq2                            | level 2 autovector

        .org    0x100
start:  move.w  #0x2700,%sr
        | Colours 0-31: sixteen pens each from a scrambled ramp; the background dark blue.
        lea     PALETTE,%a0
        moveq   #0,%d0
pal:    move.w  %d0,%d1
        mulu.w  #0x2f1b,%d1
        andi.w  #0x7fff,%d1
        move.w  %d1,(%a0)+
        addq.w  #1,%d0
        cmpi.w  #512,%d0
        bne.s   pal
        move.w  #0x0113,PALETTE+0x1ffe

        | Block 1: tile row r of strip s shows tile (37s + 11r) mod 8192 in
        | colour s mod 32, flipped by bits 1-2 of s.
        move.w  #1,VRAM_MOD
        move.w  #0,VRAM_ADDR
        moveq   #0,%d2                          | s
        moveq   #0,%d4                          | 37s
tiles:  move.w  %d4,%d0                         | 37s + 11r
        move.w  %d2,%d1                         | the attribute word
        andi.w  #31,%d1
        lsl.w   #8,%d1
        move.w  %d2,%d3
        lsr.w   #1,%d3
        andi.w  #3,%d3
        or.w    %d3,%d1
        moveq   #31,%d3
row:    andi.w  #0x1fff,%d0
        move.w  %d0,VRAM_DATA
        move.w  %d1,VRAM_DATA
        addi.w  #11,%d0
        dbf     %d3,row
        addi.w  #37,%d4
        addq.w  #1,%d2
        cmpi.w  #SPRITES,%d2
        bne.s   tiles

        | Block 2: across, 11 + s mod 5 columns kept; down, 0xff - 0x20 (s mod 4).
        move.w  #0x8000,VRAM_ADDR
        moveq   #0,%d2
shrink: move.l  %d2,%d0
        divu.w  #5,%d0
        swap    %d0
        addi.w  #11,%d0
        lsl.w   #8,%d0
        move.w  %d2,%d1
        andi.w  #3,%d1
        lsl.w   #5,%d1
        neg.w   %d1
        addi.w  #0xff,%d1
        or.w    %d1,%d0
        move.w  %d0,VRAM_DATA
        addq.w  #1,%d2
        cmpi.w  #SPRITES,%d2
        bne.s   shrink

        | Block 3: every strip 32 tiles tall from line 16, none chained.
        move.w  #0x8200,VRAM_ADDR
        move.w  #SPRITES-1,%d2
tall:   move.w  #0xf820,VRAM_DATA
        dbf     %d2,tall

        | The strips' x: 13s mod 336, less 16; block 4 is written at each vblank.
        lea     RAM_X,%a0
        moveq   #0,%d2
xstart: move.l  %d2,%d0
        mulu.w  #13,%d0
        divu.w  #336,%d0
        swap    %d0
        subi.w  #16,%d0
        move.w  %d0,(%a0)+
        addq.w  #1,%d2
        cmpi.w  #SPRITES,%d2
        bne.s   xstart

        | IRQ2 on every line: one line's worth of position, reloaded at each
        | frame's start and repeated after every interrupt.
        move.w  #0,IRQ2POS
        move.w  #0x17d,IRQ2POS+2
        move.w  #0x00d0,CONTROL
        move.w  #0x600d,RAM_DONE
        move.w  #0x2000,%sr
idle:   addq.l  #1,RAM_COUNTER
        bra.s   idle

| The vblank writes each word with its address, IRQ2 held off only between
| the two, so that the raster interrupt runs on through it.
vblank: movem.l %d0-%d3/%a0,-(%sp)
        move.w  #4,IRQACK
        addq.l  #1,RAM_FRAMES
        move.w  RAM_LINE,RAM_LINES
        clr.w   RAM_LINE
        | Every strip one pixel to the right, wrapping over 336 pixels.
        lea     RAM_X,%a0
        move.w  #0x8400,%d3
        move.w  #SPRITES-1,%d2
xs:     move.w  (%a0),%d0
        addq.w  #1,%d0
        cmpi.w  #320,%d0
        blt.s   1f
        subi.w  #336,%d0
1:      move.w  %d0,(%a0)+
        andi.w  #0x1ff,%d0
        lsl.w   #7,%d0
        move.w  #0x2700,%sr
        move.w  %d3,VRAM_ADDR
        move.w  %d0,VRAM_DATA
        move.w  #0x2100,%sr
        addq.w  #1,%d3
        dbf     %d2,xs
        | Every fourth strip's vertical shrink from 0x80 to 0xff with the frame.
        move.l  RAM_FRAMES,%d0
        andi.w  #0x7f,%d0
        ori.w   #0x0d80,%d0
        move.w  #0x8000,%d3
        move.w  #SPRITES/4-1,%d2
ys:     move.w  #0x2700,%sr
        move.w  %d3,VRAM_ADDR
        move.w  %d0,VRAM_DATA
        move.w  #0x2100,%sr
        addq.w  #4,%d3
        dbf     %d2,ys
        movem.l (%sp)+,%d0-%d3/%a0
        rte

| IRQ2 n of the frame: strip n moves to x = 3n, strip n + 118 gets the
| vertical shrink 0x90 + n mod 64.
irq2:   movem.l %d0-%d1,-(%sp)
        move.w  #2,IRQACK
        move.w  RAM_LINE,%d0
        addq.w  #1,RAM_LINE
        move.w  %d0,%d1
        addi.w  #0x8400,%d1
        move.w  %d1,VRAM_ADDR
        move.w  %d0,%d1
        mulu.w  #3,%d1
        andi.w  #0x1ff,%d1
        lsl.w   #7,%d1
        move.w  %d1,VRAM_DATA
        move.w  %d0,%d1
        addi.w  #0x8000+118,%d1
        move.w  %d1,VRAM_ADDR
        andi.w  #0x3f,%d0
        addi.w  #0x0c90,%d0
        move.w  %d0,VRAM_DATA
        movem.l (%sp)+,%d0-%d1
        rte
