| A Neo-Geo test game: its own vectors at 0, then it sends sound command 3
| to the Z80 (after a word write that must send nothing), waits for the
| reply, keeps it in SRAM, reads the calendar's 48 bits into SRAM, programs
| IRQ2 for raster line 100 of every frame and counts interrupts in work RAM.
|
| Work RAM 0x100000: frames (long), IRQ2 count (long), the control word read
| in the last IRQ2, then the done marker 0x600d.
| SRAM 0xd00000: reply byte, 0x5a; 0xd00010: the 48 calendar bits, one byte each.
        .equ    RAM_FRAMES,  0x100000
        .equ    RAM_IRQ2,    0x100004
        .equ    RAM_CONTROL, 0x100008
        .equ    RAM_DONE,    0x10000a
        .equ    RAM_COUNTER, 0x10000c
        .equ    SOUND,       0x320000
        .equ    CALENDAR,    0x380050
        .equ    CONTROL,     0x3c0006
        .equ    IRQ2POS,     0x3c0008
        .equ    IRQACK,      0x3c000c
        .equ    SRAM,        0xd00000
        .equ    SRAM_UNLOCK, 0x3a001c
        .equ    IRQ2_LINE,   100

        .text
        .long   0x10f300                        | initial stack
        .long   start                           | reset
        .org    0x64
        .long   vblank                          | level 1 autovector
        .long   irq2                            | level 2 autovector

        .org    0x100
start:  move.w  #0x2700,%sr
        move.w  #0,SRAM_UNLOCK
        move.w  #0x7700,SOUND                   | a word write: no command
        move.b  #3,SOUND                        | byte write: command 3
wait:   move.b  SOUND,%d0                       | the reply (or bit 0 without sound)
        btst    #0,%d0
        beq.s   wait
        move.b  %d0,SRAM
        move.b  #0x5a,SRAM+1

        lea     SRAM+0x10,%a0                   | the calendar, bit by bit
        move.w  #4,CALENDAR
        moveq   #47,%d1
bits:   move.w  #0,CALENDAR
        move.w  SOUND,%d0
        lsr.w   #7,%d0
        andi.b  #1,%d0
        move.b  %d0,(%a0)+
        move.w  #2,CALENDAR
        dbf     %d1,bits

        move.w  #0,IRQ2POS                      | IRQ2 on line 100 of every frame
        move.w  #(0x180*IRQ2_LINE-3),IRQ2POS+2
        move.w  #0x0050,CONTROL
        move.w  #0x600d,RAM_DONE
        move.w  #0x2000,%sr
idle:   addq.l  #1,RAM_COUNTER
        bra.s   idle

vblank: move.w  #4,IRQACK
        addq.l  #1,RAM_FRAMES
        rte

irq2:   move.w  CONTROL,RAM_CONTROL
        addq.l  #1,RAM_IRQ2
        move.w  #2,IRQACK
        rte
