; The QSound Z80 side of the ping-pong: waits for the 68000's byte at c000,
; answers it plus one at c001 and f000, then reads the banked area after a
; bank number past the region's end (the overflow falls back to the first
; bank) and after bank 1.
        org 0
        ld sp,0xfff0
wait:   ld a,(0xc000)
        or a
        jr z,wait
        ld b,a
        ld a,0x0f
        ld (0xd003),a           ; past the end of a 0x28000 region
        ld a,(0x8000)
        ld (0xc002),a
        ld a,1
        ld (0xd003),a
        ld a,(0x8000)
        ld (0xc003),a
        ld a,b
        inc a
        ld (0xf000),a
        ld (0xc001),a           ; last: the 68000 waits for this one
done:   jr done
