; The QSound Z80 (CPS1 QSound and CPS2 boards) from reset: reads the banked
; window before any bank write, then selects bank 1 and reads it again.
        org 0
        ld sp,0xfff0
        ld a,(0x8000)
        ld (0xc010),a           ; before any bank write
        ld a,1
        ld (0xd003),a
        ld a,(0x8000)
        ld (0xc011),a           ; bank 1
done:   jr done
