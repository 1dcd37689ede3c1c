; The CPS2 demo's QSound program: at the 68000's command 1 (shared RAM c000)
; it plays the 64-byte wave at the sample ROM's start in a loop on channel 0,
; centred, at pitch 0x1000, then answers 1 at c001.
        org 0
        ld sp,0xfff0
wait:   ld a,(0xc000)
        cp 1
        jr nz,wait
        ld hl,regs
next:   ld a,(hl)               ; (register, high, low) up to register 0xff
        cp 0xff
        jr z,done
        ld c,a
        inc hl
        ld a,(hl)
        ld (0xd000),a
        inc hl
        ld a,(hl)
        ld (0xd001),a
        inc hl
        ld a,c
        ld (0xd002),a
        jr next
done:   ld a,1
        ld (0xc001),a
halt:   jr halt

regs:   db 0x78,0x00,0x00       ; channel 15's bank register sets channel 0's: bank 0
        db 0x01,0x00,0x00       ; start address 0
        db 0x05,0x00,0x40       ; end 64
        db 0x04,0x00,0x40       ; loop 64 back from the end
        db 0x02,0x10,0x00       ; pitch 0x1000
        db 0x80,0x00,0x20       ; pan: centre
        db 0x06,0x10,0x00       ; volume, which keys the channel on
        db 0xff
