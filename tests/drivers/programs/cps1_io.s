| A 68000 program for the CPS1 board's map: it copies the input words into
| work RAM (the two rows that lie inside the register block among them),
| resets and reads dial 0, sends a sound command after a write to the wrong
| byte lane, sets the fade byte, writes coin control on both lanes, then
| counts frames at the level-2 vblank interrupt.
        .text
        .org 0
        .long 0x01000000                | stack: the top of work RAM
        .long start
        .org 0x68
        .long vblank                    | level 2 autovector
        .org 0x400
start:  lea 0xff0000,%a0
        move.w 0x800000,(%a0)+          | ff0000 players 1 and 2
        move.w 0x800010,(%a0)+          | ff0002 the same, mirrored
        move.w 0x800018,(%a0)+          | ff0004 port 0 in both halves
        move.w 0x80001a,(%a0)+          | ff0006 DIP A
        move.w 0x80001c,(%a0)+          | ff0008 DIP B
        move.w 0x80001e,(%a0)+          | ff000a DIP C
        move.w 0x800176,(%a0)+          | ff000c port 5, inside the register block
        move.w 0x8001fc,(%a0)+          | ff000e port 5
        move.w 0xf1c000,(%a0)+          | ff0010 port 5
        move.w 0xf1c002,(%a0)+          | ff0012 port 6
        move.w #0,0x800040              | dial 0 latches port 5
        move.w 0x800052,(%a0)+          | ff0014 dial 0 low byte: 0
        move.w 0x800054,(%a0)+          | ff0016 dial 0 high byte: 0
        move.b #0x55,0x800180           | high byte: no sound command
        move.b #0x42,0x800181           | sound command 0x42
        move.b #0x33,0x800189           | fade byte
        move.b #0x03,0x800030           | coin counters 0 and 1 up, both slots locked
        move.b #0x0c,0x800030           | counters down, both slots open
        move.b #0x0a,0x800031           | LEDs 0 and 2
        move.w #0x2000,%sr              | interrupts on
idle:   bra.s idle

vblank: addq.w #1,0xff0100              | frames
        rte
.section .note.GNU-stack,"",@progbits
