| The 68000 side of the QSound board's shared RAM: it writes a ping byte into
| the Z80's RAM at 0xc000 through 0xf18001, waits for the Z80's answer in both
| shared blocks, and clocks the answer into EEPROM cell 0 through 0xf1c006
| (command 0101, 7 address bits, 8 data bits).
        .text
        .org 0
        .long 0x01000000
        .long start
        .org 0x68
        .long vblank
        .org 0x400
start:  move.b #0x5a,0xf18001           | ping, low byte lane
        move.b #0x77,0xf18008           | high byte lane of word 4: ignored
wait:   move.w 0xf18002,%d0             | the pong, 0xff00 | byte
        cmp.w #0xff5b,%d0
        bne.s wait
        move.w %d0,0xff0000
        move.w 0xf1e000,0xff0002        | the second block's first byte
        move.w 0xf18004,0xff0004        | the bank the Z80 saw past the region's end
        move.w 0xf18006,0xff0006        | and bank 1
        move.w 0xf1c006,0xff0008        | EEPROM ready bit
        move.l #0x28000,%d1             | 0101, address 0, then the data byte
        move.b %d0,%d1
        moveq #19-1,%d2                 | 4 + 7 + 8 bits
bit:    btst %d2,%d1
        sne %d3
        and.w #1,%d3
        move.w %d3,%d4
        or.w #0x80,%d4                  | selected, clock low
        move.w %d4,0xf1c006
        or.w #0x40,%d4                  | clock high: the bit goes in
        move.w %d4,0xf1c006
        dbra %d2,bit
        move.w #0x00,0xf1c006           | deselect
        move.w #1,0xff000a              | done
        move.w #0x2000,%sr
idle:   bra.s idle

vblank: addq.w #1,0xff0100
        rte
.section .note.GNU-stack,"",@progbits
