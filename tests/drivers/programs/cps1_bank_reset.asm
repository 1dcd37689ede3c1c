; The CPS1 sound Z80 from reset: reads the banked window before any bank
; write, then selects bank 1 and reads it again.
        org 0
        ld sp,0xd7f0
        ld a,(0x8000)
        ld (0xd010),a           ; before any bank write
        ld a,1
        ld (0xf004),a
        ld a,(0x8000)
        ld (0xd011),a           ; bank 1
done:   jr done
