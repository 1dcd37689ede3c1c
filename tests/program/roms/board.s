| The test board's 68000 program: fills work RAM with a known pattern and
| video RAM with one pen per tile, then counts frames at every vblank (level 1
| autovector), folds the inputs into a hash, pulses coin counter 0 and hands
| the frame count to the sound CPU.
        .text
        .org 0
        .long 0x00110000                | initial stack: the top of work RAM
        .long start
        .org 0x64
        .long vblank                    | level 1 autovector
        .org 0x400
start:  lea 0x100000,%a0
        moveq #0,%d0
fill:   move.b %d0,(%a0)+               | 0x100000-0x1000ff: 00 01 .. ff
        addq.b #1,%d0
        bne.s fill
        lea 0x200000,%a1
        move.w #32*28-1,%d1
        moveq #0,%d0
vfill:  move.w %d0,(%a1)+               | tile i of the 32 x 28 screen: pen i & 0xff
        addq.w #1,%d0
        dbra %d1,vfill
        move.w #0x2000,%sr              | interrupts on
idle:   bra.s idle

vblank: addq.l #1,0x100100              | frames
        move.w 0x300000,%d0             | the inputs of this frame
        move.w %d0,0x100104
        move.w 0x100106,%d1             | their history: rotate and fold in
        rol.w #3,%d1
        eor.w %d0,%d1
        move.w %d1,0x100106
        move.w 0x300002,0x100108        | the DIP switches
        move.w #1,0x500000              | one coin per frame
        move.w #0,0x500000
        move.w 0x100102,0x400000        | the frame count's low word to the sound latch
        rte
.section .note.GNU-stack,"",@progbits
