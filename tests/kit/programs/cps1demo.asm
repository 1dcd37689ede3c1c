; The CPS1 demo's sound program: at command 1 it sets a sine voice on YM2151
; channel 0 and keys A4 (440 Hz) on; at command 2 it keys the note off and
; plays OKIM6295 phrase 1 on voice 0.
        org 0
        ld sp,0xd7f0
w1:     ld a,(0xf008)
        cp 1
        jr nz,w1
        ld hl,patch
next:   ld a,(hl)               ; (register, value) pairs up to a 0 register
        or a
        jr z,w2
        ld (0xf000),a
        inc hl
        ld a,(hl)
        ld (0xf001),a
        inc hl
        jr next
w2:     ld a,(0xf008)
        cp 2
        jr nz,w2
        ld a,0x08               ; key off channel 0
        ld (0xf000),a
        xor a
        ld (0xf001),a
        ld a,0x81               ; phrase 1
        ld (0xf002),a
        ld a,0x10               ; on voice 0, full volume
        ld (0xf002),a
done:   jr done

patch:  db 0x20,0xc7            ; both outputs, algorithm 7
        db 0x28,0x4a            ; A4
        db 0x40,0x01,0x48,0x01,0x50,0x01,0x58,0x01      ; MUL 1
        db 0x60,0x7f,0x68,0x7f,0x70,0x7f,0x78,0x00      ; only C2 heard
        db 0x80,0x1f,0x88,0x1f,0x90,0x1f,0x98,0x1f      ; AR 31
        db 0xe0,0x0f,0xe8,0x0f,0xf0,0x0f,0xf8,0x0f      ; RR 15
        db 0x08,0x40            ; key on C2 of channel 0
        db 0
