| Interrupt order: with the interrupts masked the program sets IRQ2 for
| line 30 of every frame and waits past a vblank, so that both are pending
| when it unmasks; each handler then appends its level to a log in work RAM
| and acknowledges its own interrupt.
|
| Work RAM 0x100000: the levels taken, one word each, in order.
        .equ    LOG,         0x100000
        .equ    CONTROL,     0x3c0006
        .equ    IRQ2POS,     0x3c0008
        .equ    IRQACK,      0x3c000c

        .text
        .long   0x10f300                        | initial stack
        .long   start                           | reset
        .org    0x64
        .long   vblank                          | level 1 autovector
        .long   irq2                            | level 2 autovector

        .org    0x100
start:  move.w  #0x2700,%sr
        lea     LOG,%a5
        move.w  #0,IRQ2POS                      | IRQ2 on line 30 of every frame
        move.w  #(0x180*30-3),IRQ2POS+2
        move.w  #0x0050,CONTROL
        move.l  #60000,%d0                      | about five frames
wait:   subq.l  #1,%d0
        bne.s   wait
        move.w  #0x2000,%sr
idle:   bra.s   idle

vblank: move.w  #1,(%a5)+
        move.w  #4,IRQACK
        rte

irq2:   move.w  #2,(%a5)+
        move.w  #2,IRQACK
        rte
