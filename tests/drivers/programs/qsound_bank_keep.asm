; The QSound Z80 (CPS1 QSound and CPS2 boards) selects bank 1 once, then
; copies the first byte of the banked window into its RAM over and over.
        org 0
        ld sp,0xfff0
        ld a,1
        ld (0xd003),a
loop:   ld a,(0x8000)
        ld (0xc010),a
        jr loop
